// A folder caption's RTF, made from the row's title, and made together with
// what the caption wrapper takes from it: the pass that makes the title
// RTF-safe knows where every escape it writes or keeps begins and what
// character it stands for, so the wrapper need not read the RTF again to find
// its pieces and measuring text.
#pragma once

#include <string>
#include <string_view>

#include "labels/line_breaking.h"

namespace vellory {

// Makes a caption RTF-safe for a folder label: braces and backslashes escaped
// (octets from 0x80 copied for text sources, escaped for sorted rows), then
// "\i1", "\i0", "\b1", "\b0" codes and "\uN" escapes written in the inventory
// restored.
std::string FolderCaptionToRtf(std::string_view title, bool fromSortedRows);
// The same into `out` (its room kept for the next label); `title` must not
// be `out`.
void FolderCaptionToRtf(std::string_view title, bool fromSortedRows, std::string& out);

// Writes FolderCaptionToRtf(title, fromSortedRows) into `rtf` and, from the
// same pass, the split of it the wrappers would make (SplitCaption, Ready):
// true. False, with `rtf` and `split` left unfinished (not Ready), for the
// forms the wrapper's own reading is left to: emphasis codes, escapes that do
// not stand plainly for a character (controls, surrogates, negative numbers,
// more than five digits, no "?" or blank after the number) and, for sorted
// rows, characters written as such escapes; the RTF is then made with
// FolderCaptionToRtf. `title` must not be `rtf`.
bool SplitFolderCaption(std::string_view title, bool fromSortedRows, std::string& rtf, SplitCaption& split);

// Makes `title` its RTF (FolderCaptionToRtf) and, where it can, the split of
// it (Ready). A title that is its own RTF (a text source's title whose only
// codes are escapes) is left as it is; any other is made in `spare`, which
// then trades places with it (both rooms kept for the next label).
void MakeFolderCaption(std::string& title, bool fromSortedRows, std::string& spare, SplitCaption& split);

}  // namespace vellory
