// A folder caption's RTF made together with what the caption wrapper takes
// from it: the pass that makes the title RTF-safe knows where every escape it
// writes or keeps begins and what character it stands for, so the wrapper
// need not read the RTF again to find its pieces and measuring text.
#pragma once

#include <string>
#include <string_view>

#include "labels/line_breaking.h"

namespace vellory {

// Writes FolderCaptionToRtf(title, fromSortedRows) into `rtf` and, from the
// same pass, the split of it the wrappers would make (SplitCaption, Ready):
// true. False, with `rtf` and `split` left unfinished (not Ready), for the
// forms the wrapper's own reading is left to: emphasis codes, escapes that do
// not stand plainly for a character (controls, surrogates, negative numbers,
// more than five digits, no "?" or blank after the number) and, for sorted
// rows, characters written as such escapes; the caller then makes the RTF
// with FolderCaptionToRtf. `title` must not be `rtf`.
bool SplitFolderCaption(std::string_view title, bool fromSortedRows, std::string& rtf, SplitCaption& split);

}  // namespace vellory
