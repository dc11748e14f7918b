// The field cursor: the current field, the moves along the field chain with
// their top and bottom marks, and the accessors of the current field.
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

void Utf8MarcRecordClass::FldPointer(int64_t vNewValue) {
  const FieldEntry* f = store_.Field(vNewValue);
  if (f == nullptr) {
    fldPointer_ = -1;
    fldWasFound_ = false;
    return;
  }
  fldPointer_ = vNewValue;
  SfdPointer(f->FirstSubfield);
  fldWasFound_ = true;
  SelectSfdOrderForTag(f->Tag);
}

void Utf8MarcRecordClass::SfdPointer(int64_t vNewValue) {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f != nullptr && vNewValue >= 0 && vNewValue <= f->SubfieldCount) {
    sfdPointer_ = vNewValue;
    sfdWasFound_ = true;
  } else {
    sfdPointer_ = -1;
    sfdWasFound_ = false;
  }
}

// Steps over deleted fields in one direction. The class's own walks never
// yield to the window: a record is held in memory and even a long run of
// deleted fields is passed in microseconds.
bool Utf8MarcRecordClass::SkipDeleted(bool forward) {
  for (const FieldEntry* f = store_.Field(fldPointer_); f != nullptr && f->Deleted; f = store_.Field(fldPointer_)) {
    FldPointer(forward ? store_.NextField(fldPointer_) : store_.PrevField(fldPointer_));
  }
  return fldWasFound_;
}

namespace {
struct ClearMarks {
  bool& A;
  bool& B;
  bool& C;
  bool& D;
  void operator()() const { A = B = C = D = false; }
};
}  // namespace

bool Utf8MarcRecordClass::FldMoveFirst(bool bSkipDeletedFields) {
  FldPointer(store_.FirstFieldIndex());
  if (bSkipDeletedFields) SkipDeleted(true);
  ClearMarks{fldAtTop_, fldAtBottom_, sfdAtTop_, sfdAtBottom_}();
  return fldWasFound_;
}

bool Utf8MarcRecordClass::FldMoveLast(bool bSkipDeletedFields) {
  FldPointer(store_.LastFieldIndex());
  if (bSkipDeletedFields) SkipDeleted(false);
  ClearMarks{fldAtTop_, fldAtBottom_, sfdAtTop_, sfdAtBottom_}();
  return fldWasFound_;
}

bool Utf8MarcRecordClass::FldMoveNext(bool bSkipDeletedFields) {
  if (fldAtTop_) {
    FldPointer(store_.FirstFieldIndex());
  } else {
    FldPointer(store_.NextField(fldPointer_));
  }
  if (bSkipDeletedFields) SkipDeleted(true);
  ClearMarks{fldAtTop_, fldAtBottom_, sfdAtTop_, sfdAtBottom_}();
  return fldWasFound_;
}

bool Utf8MarcRecordClass::FldMovePrev(bool bSkipDeletedFields) {
  if (fldAtBottom_) {
    FldPointer(store_.LastFieldIndex());
  } else {
    FldPointer(store_.PrevField(fldPointer_));
  }
  if (bSkipDeletedFields) SkipDeleted(false);
  ClearMarks{fldAtTop_, fldAtBottom_, sfdAtTop_, sfdAtBottom_}();
  return fldWasFound_;
}

bool Utf8MarcRecordClass::FldMoveTop() {
  const bool found = FldMoveFirst(true);
  fldAtTop_ = found;
  fldAtBottom_ = false;
  sfdAtTop_ = false;
  sfdAtBottom_ = false;
  return found;
}

bool Utf8MarcRecordClass::FldMoveBottom() {
  const bool found = FldMoveLast(true);
  fldAtBottom_ = found;
  fldAtTop_ = false;
  sfdAtTop_ = false;
  sfdAtBottom_ = false;
  return found;
}

std::string Utf8MarcRecordClass::FldTag() const {
  const FieldEntry* f = store_.Field(fldPointer_);
  return f == nullptr ? std::string() : f->Tag;
}

std::string Utf8MarcRecordClass::FldInd() const {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr || f->IsControl || (f->Tag.size() >= 2 && f->Tag[0] == '0' && f->Tag[1] == '0'))
    return std::string();
  return f->Indicators;
}

bool Utf8MarcRecordClass::FldIsControl() const {
  const FieldEntry* f = store_.Field(fldPointer_);
  return f != nullptr && f->IsControl;
}

std::string Utf8MarcRecordClass::FldText() const {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr) return std::string();
  const MarcFieldView field(*f, fldPointer_);
  if (field.HasControlTag()) {
    const SubfieldEntry* s = field.FirstSubfield();
    return s == nullptr ? std::string() : s->Text;
  }
  std::string text;
  auto s = field.Subfields().begin();
  for (; s != std::default_sentinel; ++s) {
    const MarcSubfieldView live = *s;
    text.push_back(marc_internal::kDelimiter);
    text += live.Code();
    text += live.Text();
  }
  // A link outside the field's slots, or a chain longer than its slots, is
  // a broken chain: nothing is read from it.
  if (s.Broken()) return std::string();
  return text;
}

void Utf8MarcRecordClass::FldText(std::string_view vNewValue) {
  FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr) return;
  if (vNewValue.empty()) {
    // Every subfield is marked deleted; the field stays and reads as "".
    for (const MarcSubfieldView live : MarcFieldView(*f, fldPointer_).Subfields()) {
      store_.Subfield(fldPointer_, live.Slot())->Deleted = true;
      f->Changed = true;
    }
    return;
  }
  std::string text(vNewValue);
  if (!f->IsControl && text[0] != marc_internal::kDelimiter)
    text.insert(0, std::string(1, marc_internal::kDelimiter) + "a");
  ReplaceCurrentField(f->Tag, f->Indicators, text);
}

void Utf8MarcRecordClass::FldTag(std::string_view vNewValue) {
  if (store_.Field(fldPointer_) == nullptr) return;
  ReplaceCurrentField(vNewValue, FldInd(), FldText());
}

void Utf8MarcRecordClass::FldInd(std::string_view vNewValue) {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr) return;
  ReplaceCurrentField(f->Tag, f->IsControl ? std::string_view() : vNewValue, FldText());
}

void Utf8MarcRecordClass::FldDelete() {
  if (FieldEntry* f = store_.Field(fldPointer_)) {
    f->Deleted = true;
    // A deleted 008 is no longer the record's 008: an 008 added later is a
    // field of its own, not a change to the deleted one.
    if (store_.Field008Index() == fldPointer_) store_.SetField008Index(-1);
  }
}

void Utf8MarcRecordClass::FldUndelete() {
  if (FieldEntry* f = store_.Field(fldPointer_)) {
    f->Deleted = false;
    if (f->Tag == "008" && store_.Field008Index() < 0) store_.SetField008Index(fldPointer_);
  }
}

bool Utf8MarcRecordClass::FldDeleted() const {
  const FieldEntry* f = store_.Field(fldPointer_);
  return f == nullptr || f->Deleted;
}

void Utf8MarcRecordClass::FldLoadInfo(std::string& sTag, std::string& sIndicators, std::string& sField) const {
  sTag = FldTag();
  sIndicators = FldInd();
  sField = FldText();
}

void Utf8MarcRecordClass::FldGetInfo(std::string& sTag, std::string& sIndicators, std::string& sField) const {
  FldLoadInfo(sTag, sIndicators, sField);
}

}  // namespace vellory
