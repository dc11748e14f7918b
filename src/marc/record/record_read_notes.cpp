// What the reader notes of a data field's text from the pieces its one scan
// found (ScanDataFieldText), instead of walking the text again.
#include <string_view>

#include "marc/utf8_marc_record_class.h"

namespace vellory {

void Utf8MarcRecordClass::NoteScannedFieldAlterations(std::string_view tag, std::string_view indicators,
                                                      const FieldTextScan& scan) {
  NoteIndicatorAlterations(tag, indicators);
  // The pieces are the texts the storing splits: the text before the first
  // delimiter (as $a), and after each delimiter its code and the text up to
  // the next. From tag 011 on each text is trimmed of blanks; a blank code
  // of a subfield that is stored (one with text left, and the field's first
  // subfield even without) becomes "9".
  const bool trims = tag >= "011";
  bool trimmed = false, nine = false;
  for (size_t i = 0; i < scan.Pieces.size(); ++i) {
    const auto& [code, text] = scan.Pieces[i];
    bool kept = !text.empty();
    if (trims && kept) {
      if (text.front() == ' ' || text.back() == ' ') trimmed = true;
      kept = text.find_first_not_of(' ') != std::string_view::npos;
    }
    // The first piece of a text that starts with a delimiter is the field's
    // first subfield.
    if (code == ' ' && (kept || (i == 0 && !scan.LeadingText))) nine = true;
  }
  if (trimmed) NoteReadAlteration(kReadSubfieldTextsTrimmed, tag);
  if (nine) NoteReadAlteration(kReadBlankCodeSetTo9, tag);
}

}  // namespace vellory
