// A whole record from MARC-8 (or the legacy sets "O" and "V") to UTF-8.
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

namespace vellory {

namespace {

bool IsFixedControlTag(std::string_view tag) { return tag == "005" || tag == "006" || tag == "007" || tag == "008"; }

// Tags whose indicator may count nonfiling characters, in any format.
bool MayCountNonfiling(std::string_view tag) {
  for (const char* t : {"130", "222", "240", "242", "243", "245", "430", "440", "530", "630", "730", "830"})
    if (tag == t) return true;
  return false;
}

}  // namespace

bool Utf8MarcRecordClass::ConvertRecordToUtf8() {
  const bool savedMode = utf8Mode_;
  utf8Mode_ = true;
  const int64_t savedField = fldPointer_;
  BeginRecordConversion();

  const std::string format = MarcRecordFormat();
  bool changed = false;
  std::string tag, indicators, text;
  for (const int64_t slot : convertSlots_) {
    const FieldEntry* f = store_.Field(slot);
    if (f == nullptr || f->Deleted) continue;
    if (f->Tag == "066") {
      // The character sets of the 880s: UTF-8 needs no such list.
      FldPointer(slot);
      FldDelete();
      continue;
    }
    if (IsFixedControlTag(f->Tag)) continue;
    // Most fields are plain ASCII: they are looked at where they lie.
    if (!MayCountNonfiling(f->Tag) && FieldSameInMarc8AndUtf8(slot)) continue;
    FldPointer(slot);
    FldLoadInfo(tag, indicators, text);
    // A field written in UTF-8 among MARC-8 ones, as some files hold: MARC-8
    // text is well-formed UTF-8 only by a rare accident (its marks stand
    // before ASCII letters), so such a field is taken as UTF-8, decomposed
    // as UTF-8 records are when read.
    if (text.find('\x1B') == std::string::npos && !marc_internal::SameInMarc8AndUtf8(text) && IsValidUtf8(text)) {
      bool multi = false;
      for (const char c : text) multi |= static_cast<unsigned char>(c) >= 0xC0;
      if (multi) {
        bool decomposed = false;
        const std::string d = DecomposeUnicodeCharactersInString(text, decomposed);
        if (decomposed && d != text) {
          FldChange(tag, indicators, d);
          changed = true;
        }
        continue;
      }
    }
    bool fieldChanged = false, error = false;
    TranslateMarc2Utf8OneField(format, tag, indicators, text, fieldChanged, error);
    if (fieldChanged) {
      FldChange(tag, indicators, text);
      changed = true;
    }
  }
  gatherTranslationFailures_ = false;
  if (leader_.size() == 24) leader_[9] = 'a';
  FldPointer(savedField);
  utf8Mode_ = savedMode;
  return changed;
}

}  // namespace vellory
