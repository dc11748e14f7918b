// Changing, moving and deleting fields, their flags, and inserting a field
// beside the current one.
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {
using marc_internal::IsThreeDigitTag;
using marc_internal::kDelimiter;
}  // namespace

void Utf8MarcRecordClass::FldAddGeneric(std::string_view sNewTag, std::string_view sNewIndicators,
                                        std::string_view sNewFieldText, int64_t /*iForceTagLength*/) {
  FldAdd(sNewTag, sNewIndicators, sNewFieldText, false);
}

void Utf8MarcRecordClass::FldInsertAfter(std::string_view sNewTag, std::string_view sNewInd,
                                         std::string_view sNewFieldText) {
  StoreFieldTentatively(sNewTag, sNewInd, sNewFieldText, true);
}

void Utf8MarcRecordClass::FldInsertBefore(std::string_view sNewTag, std::string_view sNewInd,
                                          std::string_view sNewFieldText) {
  StoreFieldTentatively(sNewTag, sNewInd, sNewFieldText, false);
}

bool Utf8MarcRecordClass::StoreFieldTentatively(std::string_view tagIn, std::string_view ind, std::string_view textIn,
                                                bool after) {
  if (store_.FieldCount() == 0 || (tagIn == "880" && textIn.find(linkSubfieldMarker_) != std::string_view::npos)) {
    FldAdd(tagIn, ind, textIn, false);
    return true;
  }
  const std::string tag(tagIn);
  if (tag == "008" && store_.Field008Index() >= 0) {
    Change008Value(0, textIn);
    return true;
  }
  if (!IsThreeDigitTag(tag)) return false;
  const bool control = tag[0] == '0' && tag[1] == '0';
  std::string indicators;
  std::string text(textIn);
  if (control) {
    if (!text.empty() && text[0] == kDelimiter) text.erase(0, std::min<size_t>(2, text.size()));
  } else {
    if (!ind.empty()) {
      if (ind.size() != 2) return false;
      for (char c : ind)
        if (!((c >= '0' && c <= '9') || c == ' ')) return false;
      indicators.assign(ind);
    }
    if (!text.empty() && text[0] != kDelimiter) text.insert(0, std::string(1, kDelimiter) + "a");
  }
  if (store_.Field(fldPointer_) == nullptr) FldMoveLast(true);
  const int64_t current = fldPointer_;
  const FieldEntry* c = store_.Field(current);
  const std::string key = ComputeFieldSortKey(tag, indicators, text);
  std::string sortKey, linkKey;
  SplitFieldKey(key, sortKey, linkKey);
  bool fits = false;
  if (c != nullptr) {
    if (after) {
      const FieldEntry* n = store_.Field(store_.NextField(current));
      fits = c->SortKey <= sortKey && (n == nullptr || n->SortKey >= sortKey);
    } else {
      const FieldEntry* p = store_.Field(store_.PrevField(current));
      fits = c->SortKey >= key && (p == nullptr || p->SortKey <= key);
    }
  }
  if (!fits) {
    FldAdd(tag, indicators, text, false);
    return true;
  }
  const int64_t slot = store_.NewField();
  FieldEntry& f = *store_.Field(slot);
  f.Tag = tag;
  f.Indicators = indicators;
  f.IsControl = control;
  f.SortKey = sortKey;
  f.LinkKey = linkKey;
  if (tag == "008") store_.SetField008Index(slot);
  if (after) {
    store_.LinkFieldAfter(slot, current);
  } else {
    store_.LinkFieldBefore(slot, current);
  }
  if (sortKey > maxSortKey_) maxSortKey_ = sortKey;
  FldPointer(slot);
  if (!text.empty()) AddSubfieldsFromText(slot, text);
  return true;
}

void Utf8MarcRecordClass::FldChange(std::string_view sTag, std::string_view sIndicators, std::string_view sField) {
  if (store_.Field(fldPointer_) == nullptr) return;
  ReplaceCurrentField(sTag, sIndicators, sField);
}

void Utf8MarcRecordClass::FldReset(std::string_view sTag, std::string_view sIndicators, std::string_view sField) {
  FldChange(sTag, sIndicators, sField);
}

std::string Utf8MarcRecordClass::FldInd1() const {
  const std::string ind = FldInd();
  return ind.substr(0, 1);
}

std::string Utf8MarcRecordClass::FldInd2() const {
  const std::string ind = FldInd();
  return ind.size() >= 2 ? ind.substr(1, 1) : std::string();
}

void Utf8MarcRecordClass::FldInd1(std::string_view vNewValue) {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr) return;
  if (f->IsControl) {
    ReplaceCurrentField(f->Tag, "", FldText());
    return;
  }
  const std::string ind = std::string(vNewValue.empty() ? std::string_view(" ") : vNewValue.substr(0, 1)) +
                          (FldInd2().empty() ? std::string(" ") : FldInd2());
  ReplaceCurrentField(f->Tag, ind, FldText());
}

void Utf8MarcRecordClass::FldInd2(std::string_view vNewValue) {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr) return;
  if (f->IsControl) {
    ReplaceCurrentField(f->Tag, "", FldText());
    return;
  }
  const std::string ind = (FldInd1().empty() ? std::string(" ") : FldInd1()) +
                          std::string(vNewValue.empty() ? std::string_view(" ") : vNewValue.substr(0, 1));
  ReplaceCurrentField(f->Tag, ind, FldText());
}

void Utf8MarcRecordClass::FldShiftUp() {
  const FieldEntry* c = store_.Field(fldPointer_);
  if (c == nullptr) return;
  const int64_t prev = store_.PrevField(fldPointer_);
  const FieldEntry* p = store_.Field(prev);
  if (p == nullptr || p->SortKey != c->SortKey) return;
  store_.UnlinkField(fldPointer_);
  store_.LinkFieldBefore(fldPointer_, prev);
}

void Utf8MarcRecordClass::FldShiftDown() {
  if (store_.NextField(fldPointer_) == -1) return;
  const int64_t remembered = fldPointer_;
  if (FldMoveNext(true)) FldShiftUp();
  FldPointer(remembered);
}

bool Utf8MarcRecordClass::FldChanged() const {
  const FieldEntry* f = store_.Field(fldPointer_);
  return f != nullptr && f->Changed;
}

void Utf8MarcRecordClass::FldChanged(bool vNewValue) {
  if (FieldEntry* f = store_.Field(fldPointer_)) f->Changed = vNewValue;
}

void Utf8MarcRecordClass::FldChangedClearAll() {
  store_.MarkLiveFieldsUnchanged();
  FldPointer(-1);
}

bool Utf8MarcRecordClass::FldBoolean1() const {
  const FieldEntry* f = store_.Field(fldPointer_);
  return f != nullptr && f->Boolean1;
}

void Utf8MarcRecordClass::FldBoolean1(bool vNewValue) {
  if (FieldEntry* f = store_.Field(fldPointer_)) f->Boolean1 = vNewValue;
}

bool Utf8MarcRecordClass::FldBoolean2() const {
  const FieldEntry* f = store_.Field(fldPointer_);
  return f != nullptr && f->Boolean2;
}

void Utf8MarcRecordClass::FldBoolean2(bool vNewValue) {
  if (FieldEntry* f = store_.Field(fldPointer_)) f->Boolean2 = vNewValue;
}

}  // namespace vellory
