// A whole record from UTF-8 to MARC-8 (or the legacy sets "O" and "V").
#include <string>
#include <string_view>

#include "marc/record/record_view.h"
#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {

// Fields 000 to 009 keep their octets.
bool IsLeftAlone(std::string_view tag) { return tag >= "000" && tag <= "009"; }

}  // namespace

void Utf8MarcRecordClass::BeginRecordConversion() {
  translationFailures_.clear();
  gatherTranslationFailures_ = true;
  convertSlots_.clear();
  for (const MarcFieldView f : RecordView().LinkedFields()) convertSlots_.push_back(f.Slot());
}

bool Utf8MarcRecordClass::FieldSameInMarc8AndUtf8(int64_t slot) const {
  for (const MarcSubfieldView s : RecordView().SubfieldsOf(slot))
    if (!marc_internal::SameInMarc8AndUtf8(s.Code()) || !marc_internal::SameInMarc8AndUtf8(s.Text())) return false;
  return true;
}

bool Utf8MarcRecordClass::ConvertRecordToMarc8() {
  const int64_t savedField = fldPointer_;
  BeginRecordConversion();

  bool changed = false;
  bool had066 = false;
  std::string setList, tag, indicators, text;
  for (const int64_t slot : convertSlots_) {
    const FieldEntry* f = store_.Field(slot);
    if (f == nullptr || f->Deleted) continue;
    if (f->Tag == "066") {
      // Made again below from the sets the record's text uses.
      FldPointer(slot);
      FldDelete();
      had066 = true;
      continue;
    }
    if (IsLeftAlone(f->Tag)) continue;
    // Most fields are plain ASCII: they are looked at where they lie.
    if (FieldSameInMarc8AndUtf8(slot)) continue;
    FldPointer(slot);
    FldLoadInfo(tag, indicators, text);
    bool fieldChanged = false, error = false;
    TranslateUtf82MarcOneField(setList, tag, text, fieldChanged, error);
    if (fieldChanged) {
      FldText(text);
      changed = true;
    }
  }
  gatherTranslationFailures_ = false;

  // Field 066 names every set besides the default Latin ones that the
  // record's text uses, in the order the text first uses them.
  const std::string codes = ScriptListToEscapeCodes(setList,
                                                    "\x1F"
                                                    "c");
  if (!codes.empty()) {
    FldAddGeneric("066", "  ", codes, 0);
    changed = true;
  } else if (had066) {
    changed = true;
  }
  if (leader_.size() == 24) leader_[9] = ' ';
  FldPointer(savedField);
  return changed;
}

}  // namespace vellory
