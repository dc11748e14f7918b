// Storing fields: adding a field with its subfields and placing it by the
// field-order rules, replacing the current field, and the record's 008.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {

using marc_internal::IsText;
using marc_internal::kDelimiter;

using marc_internal::IsThreeDigitTag;

// tag < "011" as strings compare, octet by octet without a library call.
bool TagBefore011(std::string_view tag) {
  constexpr std::string_view bound = "011";
  for (size_t i = 0; i < bound.size(); ++i) {
    if (i == tag.size()) return true;
    if (tag[i] != bound[i]) return static_cast<unsigned char>(tag[i]) < static_cast<unsigned char>(bound[i]);
  }
  return false;
}

bool IsControlTag(std::string_view tag) { return tag.size() >= 2 && tag[0] == '0' && tag[1] == '0'; }

// The structural octets of ISO 2709 (end of record, end of field, subfield
// delimiter) can never stand in an indicator: written out they would end
// the field early or open a subfield.
bool IsStructural(char c) { return c == '\x1D' || c == '\x1E' || c == '\x1F'; }

}  // namespace

void Utf8MarcRecordClass::ClearRecord() {
  store_.Clear();
  fldPointer_ = -1;
  sfdPointer_ = -1;
  fldWasFound_ = false;
  sfdWasFound_ = false;
  fldAtTop_ = fldAtBottom_ = sfdAtTop_ = sfdAtBottom_ = false;
  maxSortKey_.clear();
}

size_t Utf8MarcRecordClass::Fld008LengthOfFormat() const {
  return marcRecordFormat_ == "H" ? 32 : marcRecordFormat_ == "Q" ? 15 : marcRecordFormat_ == "W" ? 14 : 40;
}

std::string Utf8MarcRecordClass::PrepareIndicators(std::string_view indicators) const {
  std::string ind;
  PrepareIndicatorsInto(indicators, ind);
  return ind;
}

void Utf8MarcRecordClass::PrepareIndicatorsInto(std::string_view indicators, std::string& ind) const {
  // Both octets made first and stored in one step.
  char two[2] = {' ', ' '};
  for (size_t i = 0; i < 2 && i < indicators.size(); ++i) {
    const char c = indicators[i];
    const bool valid = (c >= '0' && c <= '9') || c == ' ';
    if (!((forceInvalidIndicatorValues_ && !valid) || IsStructural(c))) two[i] = c;
  }
  marc_internal::SetShortText(ind, std::string_view(two, 2));
}

void Utf8MarcRecordClass::FldAdd(std::string_view sNewTag, std::string_view sNewIndicators,
                                 std::string_view sNewFieldText, bool bForceToFirst) {
  std::string tag(sNewTag);
  // Where the text's link marker is, looked up once for the tag and the key.
  const size_t linkAt = FindLinkMarker(sNewFieldText);
  // A field whose $6 names its own tag is the alternate-script field.
  if (!IsText(tag, "880")) {
    if (linkAt != std::string_view::npos && sNewFieldText.substr(linkAt + 2, 3) == tag) tag = "880";
  }
  if (IsText(tag, "008") && store_.Field008Index() >= 0) {
    Change008Value(0, sNewFieldText);
    return;
  }
  if (!IsThreeDigitTag(tag)) return;

  // A record built without a read starts with the default leader.
  if (leader_.empty()) leader_ = defaultLeader_;

  // Computing the key selects the tag's subfield-order rule too.
  const std::string key = ComputeFieldSortKey(tag, sNewIndicators, sNewFieldText, linkAt);
  const bool emptyText = sNewFieldText.empty();

  std::string indicators;
  std::string_view text = sNewFieldText;
  const bool control = IsControlTag(tag);
  if (control) {
    if (!text.empty() && text[0] == kDelimiter) text.remove_prefix(std::min<size_t>(2, text.size()));
    if (IsText(tag, "008")) {
      const size_t length = Fld008LengthOfFormat();
      fldAddText_.assign(text);
      fldAddText_.resize(length, ' ');
      text = fldAddText_;
    }
  } else {
    indicators = PrepareIndicators(sNewIndicators);
    if (!text.empty() && text[0] != kDelimiter) {
      fldAddText_.assign(1, kDelimiter);
      fldAddText_.push_back('a');
      fldAddText_.append(text);
      text = fldAddText_;
    }
  }

  const int64_t slot = StoreNewField(tag, indicators, control, key, bForceToFirst);
  if (!emptyText) AddSubfieldsFromText(slot, text);
}

void Utf8MarcRecordClass::AddEmptyDataField(std::string_view tag, std::string_view indicators) {
  const std::string key = ComputeFieldSortKey(tag, indicators, std::string_view(), std::string_view::npos);
  const int64_t slot = store_.NewField();
  PrepareIndicatorsInto(indicators, store_.Field(slot)->Indicators);
  FillNewField(slot, tag, false, key, false);
}

int64_t Utf8MarcRecordClass::StoreNewField(std::string_view tag, const std::string& indicators, bool control,
                                           const std::string& key, bool bForceToFirst) {
  const int64_t slot = store_.NewField();
  store_.Field(slot)->Indicators = indicators;
  FillNewField(slot, tag, control, key, bForceToFirst);
  return slot;
}

void Utf8MarcRecordClass::SplitFieldKey(const std::string& key, std::string& sortKey, std::string& linkKey) const {
  const size_t marker = key.find(linkSubfieldMarker_);
  if (marker == std::string::npos) {
    sortKey = key;
    linkKey.clear();
  } else {
    sortKey.assign(key, 0, marker);
    linkKey.assign(key, marker, std::string::npos);
  }
}

void Utf8MarcRecordClass::FillNewField(int64_t slot, std::string_view tag, bool control, const std::string& key,
                                       bool bForceToFirst) {
  FieldEntry& f = *store_.Field(slot);
  f.Tag = tag;
  f.IsControl = control;
  const size_t marker = FindLinkMarker(key);
  if (marker == std::string::npos) {
    f.SortKey = key;
  } else {
    f.SortKey.assign(key, 0, marker);
    f.LinkKey.assign(key, marker, std::string::npos);
  }
  f.Changed = true;
  // The new field becomes the current one, without subfields yet. Computing
  // its key above already selected the subfield-order rule of its tag, so
  // the cursor is set directly rather than through FldPointer, which would
  // select the same rule again.
  fldPointer_ = slot;
  fldWasFound_ = true;
  sfdPointer_ = -1;
  sfdWasFound_ = false;
  if (IsText(tag, "008")) store_.SetField008Index(slot);
  store_.LinkFieldLast(slot);
  if (store_.FieldCount() > 1) PlaceNewField(slot, bForceToFirst);
  const std::string& sortKey = store_.Field(slot)->SortKey;
  if (sortKey > maxSortKey_) maxSortKey_ = sortKey;
}

void Utf8MarcRecordClass::PlaceNewField(int64_t slot, bool bForceToFirst) {
  FieldEntry& nf = *store_.Field(slot);
  const bool pairing = FldPairedFlagFor(marcRecordFormat_);
  auto moveBefore = [&](int64_t x) {
    store_.UnlinkField(slot);
    store_.LinkFieldBefore(slot, x);
  };
  auto moveAfter = [&](int64_t x) {
    if (x == store_.PrevField(slot)) return;
    store_.UnlinkField(slot);
    store_.LinkFieldAfter(slot, x);
  };

  if (!nf.LinkKey.empty()) {
    for (const MarcFieldView v : RecordView().LinkedFields()) {
      const int64_t i = v.Slot();
      const FieldEntry* x = &v.Entry();
      if (i == slot) continue;
      if (x->SortKey != nf.SortKey) {
        if (x->SortKey > nf.SortKey) {
          moveBefore(i);
          marcRecordModified_ = fldOrderChanged_ = true;
          return;
        }
        continue;
      }
      if (x->LinkKey == nf.LinkKey) {
        moveBefore(i);
        marcRecordModified_ = fldOrderChanged_ = true;
        return;
      }
      if (!x->LinkKey.empty() && nf.LinkKey.compare(0, x->LinkKey.size(), x->LinkKey) == 0) {
        moveAfter(i);
        return;
      }
      if (!x->LinkKey.empty() && x->LinkKey > nf.LinkKey) {
        moveBefore(i);
        marcRecordModified_ = fldOrderChanged_ = true;
        return;
      }
    }
    return;
  }

  if (nf.Tag == "880" && pairing) {
    for (const MarcFieldView v : RecordView().Fields()) {
      const FieldEntry* x = &v.Entry();
      if (v.Slot() == slot) continue;
      if (x->SortKey == nf.SortKey && x->LinkKey.empty()) {
        moveAfter(v.Slot());
        return;
      }
    }
    return;
  }

  // Rule placement. A key greater than every key stored so far has nothing
  // to go before (and, not being equal to any, nothing to be forced ahead
  // of), so the common case of fields arriving in order costs no walk.
  const int againstMax = nf.SortKey.compare(maxSortKey_);
  if (againstMax > 0 || (!bForceToFirst && againstMax == 0)) return;
  int64_t insertAt = -1;
  for (const MarcFieldView v : RecordView().LinkedFields()) {
    const FieldEntry* x = &v.Entry();
    if (v.Slot() == slot) continue;
    if ((!x->Deleted && x->SortKey > nf.SortKey) || (bForceToFirst && x->SortKey == nf.SortKey)) {
      insertAt = v.Slot();
      break;
    }
  }
  if (insertAt < 0) return;
  if (testFieldOrder_ && !makeNoChange_) {
    moveBefore(insertAt);
    marcRecordModified_ = fldOrderChanged_ = true;
  } else {
    fldsOutOfOrder_ = true;
  }
}

void Utf8MarcRecordClass::AddSubfieldsFromText(int64_t slot, std::string_view text) {
  FieldEntry* f = store_.Field(slot);
  if (f == nullptr) return;
  store_.RestartSubfields(slot);
  const bool keep = TagBefore011(f->Tag);
  struct Adding {
    bool& Flag;
    Adding(bool& f) : Flag(f) { Flag = true; }
    ~Adding() { Flag = false; }
  };
  if (f->IsControl) {
    Adding adding(addingSubfieldsFromText_);
    SfdAdd(std::string_view(), text);
    return;
  }
  size_t p = text.find(kDelimiter);
  if (p == std::string_view::npos || p + 1 >= text.size()) return;
  std::string_view code = text.substr(p + 1, 1);
  std::string_view rest = text.substr(p + 2);
  while (true) {
    std::string_view piece;
    std::string_view nextCode;
    const size_t d = rest.find(kDelimiter);
    if (d == std::string_view::npos) {
      piece = rest;
      rest = std::string_view();
    } else {
      piece = rest.substr(0, d);
      nextCode = rest.substr(d + 1, 1);
      rest = rest.substr(std::min(rest.size(), d + 2));
    }
    {
      Adding adding(addingSubfieldsFromText_);
      if (keep) {
        SfdAdd(code, piece);
      } else {
        SfdAdd(TrimBlanks(code), TrimBlanks(piece));
      }
    }
    if (rest.empty()) break;
    code = nextCode;
  }
}

void Utf8MarcRecordClass::ScanDataFieldText(std::string_view text, FieldTextScan& scan) const {
  scan.Pieces.clear();
  scan.LeadingText = !text.empty() && text[0] != kDelimiter;
  scan.EmptySubfield = false;
  scan.Regular = linkSubfieldMarker_.size() == 2 && linkSubfieldMarker_[0] == kDelimiter;
  scan.LinkAt = std::string_view::npos;
  const char linkCode = scan.Regular ? linkSubfieldMarker_[1] : kDelimiter;
  const size_t n = text.size();
  const char* const data = text.data();
  // The subfield whose text runs up to the next delimiter: its code and
  // where its text starts. Text before the first delimiter is offered as $a.
  bool open = scan.LeadingText;
  char code = 'a';
  size_t start = 0;
  bool first = true;
  const void* hit = n == 0 ? nullptr : std::memchr(data, kDelimiter, n);
  while (hit != nullptr) {
    const size_t d = static_cast<size_t>(static_cast<const char*>(hit) - data);
    if (d + 2 >= n || data[d + 2] == kDelimiter) scan.EmptySubfield = true;
    if (d + 1 < n) {
      if (data[d + 1] == kDelimiter) {
        scan.Regular = false;
      } else if (data[d + 1] == linkCode && scan.LinkAt == std::string_view::npos) {
        scan.LinkAt = d;
      }
    }
    if (open) scan.Pieces.emplace_back(code, text.substr(start, d - start));
    // The splitting takes the octet after a delimiter as its code, and a
    // subfield only when something follows the code (the very first one
    // even with nothing after its code).
    open = (first && !scan.LeadingText) ? d + 1 < n : d + 2 < n;
    first = false;
    if (open) {
      code = data[d + 1];
      start = d + 2;
    }
    hit = d + 1 < n ? std::memchr(data + d + 1, kDelimiter, n - d - 1) : nullptr;
  }
  if (open) scan.Pieces.emplace_back(code, text.substr(std::min(start, n)));
}

bool Utf8MarcRecordClass::StoreDataFieldInOrder(std::string_view tag, std::string_view indicators,
                                                std::string_view text, const FieldTextScan& scan,
                                                std::string_view entry) {
  if (!KeyOfFieldInOrder(tag, indicators, text, scan, readSortKey_)) return false;
  StoreDataFieldWithKey(tag, indicators, text, scan, entry, readSortKey_);
  return true;
}

bool Utf8MarcRecordClass::KeyOfFieldInOrder(std::string_view tag, std::string_view indicators, std::string_view text,
                                            const FieldTextScan& scan, std::string& key) {
  // FldAdd would rename a field linked to its own tag, and place a linked
  // field or an 880 by its link. (The OCLC numbers SfdAdd compares across
  // 035s are compared as each $a is stored.)
  if (!scan.Regular || scan.LinkAt != std::string_view::npos || leader_.empty() || TagBefore011(tag) ||
      IsText(tag, "880"))
    return false;
  // Computing the key selects the tag's subfield-order rule too.
  if (!ReadFieldSortKey(tag, indicators, text, key)) {
    key = ComputeFieldSortKey(tag, indicators, text, std::string_view::npos);
    readSortKeyReadsText_ = true;
  }
  if (FindLinkMarker(key) != std::string::npos) return false;
  // A key below the greatest stored so far may have a field to go before.
  return !(store_.FieldCount() > 0 && key < maxSortKey_);
}

void Utf8MarcRecordClass::StoreDataFieldWithKey(std::string_view tag, std::string_view indicators,
                                                std::string_view text, const FieldTextScan& scan,
                                                std::string_view entry, std::string_view key) {
  int64_t slot = -1;
  FieldEntry& f = store_.TakeFieldToFill(slot);
  marc_internal::SetShortText(f.Tag, tag);
  PrepareIndicatorsInto(indicators, f.Indicators);
  marc_internal::SetShortText(f.SortKey, key);
  marc_internal::SetShortText(f.DirectoryEntry, entry);
  f.Changed = true;
  fldPointer_ = slot;
  fldWasFound_ = true;
  sfdPointer_ = -1;
  sfdWasFound_ = false;
  store_.LinkFieldLast(slot);
  if (f.SortKey > maxSortKey_) maxSortKey_ = f.SortKey;
  if (!text.empty()) AppendSubfieldsInOrder(slot, scan);
}

SubfieldEntry& Utf8MarcRecordClass::AppendReadSubfield(int64_t slot, char code, std::string_view text, bool tPrecedes,
                                                       bool firstOfField, bool formsNow, std::string_view formText) {
  FieldEntry& f = *store_.Field(slot);
  int64_t k = -1;
  SubfieldEntry& s = store_.TakeSubfieldToFill(f, k);
  // Short texts are compared before they are assigned: a slot used again
  // for the same field of the next record often holds them already.
  if (s.Code.size() != 1) {
    s.Code.assign(1, code);
  } else {
    s.Code[0] = code;
  }
  s.Text.assign(text);
  s.NormForm.clear();
  s.NacoForm.clear();
  s.Deleted = false;
  s.Boolean1 = false;
  s.Boolean2 = false;
  // The group of the code, as FindSfdOrderGroup gives it.
  s.OrderGroup = 1;
  s.OrderGroupType = 2;
  s.OrderGroupLetters = {};
  sfdHits_ = 0;
  if (tPrecedes) {
    FindSfdOrderGroup(std::string_view(&code, 1), s.OrderGroup, s.OrderGroupType, s.OrderGroupLetters, sfdHits_, true);
  } else if (!ignoreSfdOrder_) {
    const SubfieldOrderRule& rule = CurrentSfdOrderRule();
    const unsigned char c = static_cast<unsigned char>(code);
    sfdHits_ = rule.GroupsHolding[c];
    if (sfdHits_ > 0) {
      s.OrderGroup = rule.FirstGroupHolding[c];
      const SubfieldOrderGroup& g = rule.Groups[static_cast<size_t>(s.OrderGroup)];
      s.OrderGroupType = g.GroupType;
      s.OrderGroupLetters = g.LastingLetters;
    }
  }
  // The forms, deferred as DeferSubfieldForms defers them.
  const uint32_t context = formContextHeld_ ? formContextHeldValue_ : FormContextNow();
  s.FormsPending = false;
  s.FormNacoPlain = false;
  s.FormContext = 0;
  if (formsNow || context == kNoFormContext) {
    s.FormTag.clear();
    StoreSubfieldForms(s, f.Tag, formsNow ? formText : std::string_view(s.Text), firstOfField, false);
  } else {
    s.FormsPending = true;
    s.FormNacoPlain = true;
    s.FormContext = context;
    marc_internal::SetShortText(s.FormTag, f.Tag);
  }
  store_.LinkSubfieldLast(slot, k);
  sfdPointer_ = k;
  sfdWasFound_ = true;
  return s;
}

bool Utf8MarcRecordClass::SubfieldMovesBack(const SubfieldOrderRule& rule, bool tPrecedes, char c, char before) {
  // The placement test of a subfield that is last: only the one before it
  // can make it move back (as PlacementDirection judges).
  const auto groupOf = [&rule, tPrecedes](char x) -> int64_t {
    const unsigned char u = static_cast<unsigned char>(x);
    if (tPrecedes && rule.RepeatedLetters.find(x) != std::string::npos) return rule.PlacementGroupWithT[u];
    return rule.PlacementGroup[u];
  };
  const int64_t gCur = groupOf(c);
  const int64_t gPrev = groupOf(before);
  if (gCur < gPrev) return true;
  if (gCur != gPrev || gCur <= 0) return false;
  const SubfieldOrderGroup& group = rule.Groups[static_cast<size_t>(gCur)];
  if (group.GroupType == 0) {
    const size_t pc = group.Letters.find(c);
    const size_t pp = group.Letters.find(before);
    return (pc == std::string::npos ? 0 : pc + 1) < (pp == std::string::npos ? 0 : pp + 1);
  }
  if (group.GroupType == 2) return c != before && !group.Letters.empty() && c == group.Letters[0];
  return false;
}

bool Utf8MarcRecordClass::SubfieldsArriveInOrder(const FieldTextScan& scan) const {
  const SubfieldOrderRule& rule = CurrentSfdOrderRule();
  if (ignoreSfdOrder_ || rule.GroupCount < 0 || scan.Pieces.empty()) return true;
  bool tStored = scan.Pieces[0].first == 't';
  char last = scan.Pieces[0].first;
  for (size_t i = 1; i < scan.Pieces.size(); ++i) {
    const char c = scan.Pieces[i].first;
    const bool tPrecedes = tStored && rule.RepeatedLetters.find(c) != std::string::npos;
    if (c == 't') tStored = true;
    if (SubfieldMovesBack(rule, tPrecedes, c, last)) return false;
    last = c;
  }
  return true;
}

void Utf8MarcRecordClass::AppendSubfieldsInOrder(int64_t slot, const FieldTextScan& scan) {
  FieldEntry& f = *store_.Field(slot);
  const std::string_view tag = f.Tag;
  const SubfieldOrderRule& rule = CurrentSfdOrderRule();
  const bool placing = !ignoreSfdOrder_ && rule.GroupCount >= 0;
  // An 035 $a is stored in the standard form of its OCLC number, as SfdAdd
  // stores it.
  const bool oclc = removeDuplicateOclcNumbers_ && IsText(tag, "035");
  // Whether a stored subfield has the code "t" (a repeated letter of the
  // rule after a $t belongs with the $t).
  bool tStored = false;
  bool afterFirst = false;
  // The code of the last subfield stored.
  char last = 0;
  size_t i = 0;
  for (; i < scan.Pieces.size(); ++i) {
    const char c = scan.Pieces[i].first;
    if (c == ' ') break;  // a blank code becomes "9"
    std::string_view text = TrimBlanks(scan.Pieces[i].second);
    if (oclc && c == 'a') text = OclcNumberAsRead(slot, text);
    if (f.SubfieldCount < 0) {
      // The field's first subfield: stored even when empty; a first $a with
      // a nonfiling part has its forms made at once.
      const std::string_view formText = c == 'a' ? RemoveNonfilingForForms(tag, f.Indicators, text) : text;
      const bool formsNow = formText.data() != text.data() || formText.size() != text.size();
      AppendReadSubfield(slot, c, text, false, true, formsNow, formText);
      tStored = c == 't';
      last = c;
      continue;
    }
    afterFirst = true;
    if (text.empty()) {
      if (c == 'a' && IsText(tag, "853")) break;  // kept empty by SfdInsert
      continue;                                   // an empty subfield is not stored
    }
    const bool tPrecedes = tStored && rule.RepeatedLetters.find(c) != std::string::npos;
    AppendReadSubfield(slot, c, text, tPrecedes, false, false, std::string_view());
    if (c == 't') tStored = true;
    const char before = last;
    last = c;
    if (!placing) continue;
    if (SubfieldMovesBack(rule, tPrecedes, c, before)) {
      // The rule moves it (or notes it out of order): SfdAdd from here on.
      PlaceNewSubfield(sfdPointer_, true);
      ++i;
      break;
    }
  }
  // SfdAdd looks up the last subfield for each subfield after the first.
  if (afterFirst) sfdAtTop_ = sfdAtBottom_ = false;
  for (; i < scan.Pieces.size(); ++i) {
    const char c = scan.Pieces[i].first;
    addingSubfieldsFromText_ = true;
    SfdAdd(TrimBlanks(std::string_view(&c, 1)), TrimBlanks(scan.Pieces[i].second));
    addingSubfieldsFromText_ = false;
  }
}

bool Utf8MarcRecordClass::StoreControlFieldInOrder(std::string_view tag, std::string_view text,
                                                   std::string_view entry) {
  // The text holds no delimiter (the reader checked).
  if (text.empty() || leader_.empty() || (IsText(tag, "008") && store_.Field008Index() >= 0)) return false;
  std::string& key = readSortKey_;
  if (!ReadFieldSortKey(tag, std::string_view(), text, key))
    key = ComputeFieldSortKey(tag, std::string_view(), text, std::string_view::npos);
  if (FindLinkMarker(key) != std::string::npos) return false;
  if (store_.FieldCount() > 0 && key < maxSortKey_) return false;
  std::string_view stored = text;
  const bool is008 = IsText(tag, "008");
  if (is008) {
    const size_t length = Fld008LengthOfFormat();
    fldAddText_.assign(text);
    fldAddText_.resize(length, ' ');
    stored = fldAddText_;
  }
  int64_t slot = -1;
  FieldEntry& f = store_.TakeFieldToFill(slot);
  marc_internal::SetShortText(f.Tag, tag);
  f.Indicators.clear();
  f.IsControl = true;
  marc_internal::SetShortText(f.SortKey, key);
  marc_internal::SetShortText(f.DirectoryEntry, entry);
  f.Changed = true;
  fldPointer_ = slot;
  fldWasFound_ = true;
  if (is008) store_.SetField008Index(slot);
  store_.LinkFieldLast(slot);
  if (f.SortKey > maxSortKey_) maxSortKey_ = f.SortKey;
  // A control field's text is its one subfield, with the code "9".
  AppendReadSubfield(slot, '9', stored, false, true, false, std::string_view());
  return true;
}

void Utf8MarcRecordClass::StoreNacoForm(std::string_view tag, std::string_view code, std::string_view text,
                                        std::string& out) {
  NormStringNacoInto(text, true, "P", marcRecordFormat_, tag, code, out);
}

void Utf8MarcRecordClass::ReplaceCurrentField(std::string_view sTag, std::string_view sIndicators,
                                              std::string_view sText) {
  FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr) return;
  const int64_t savedSfd = sfdPointer_;
  std::string tag(sTag);
  std::string indicators(sIndicators);
  std::string text(sText);
  if (tag.empty()) {
    tag = f->Tag;
    indicators = FldInd();
    text = FldText();
  }
  // The new tag must be one FldAdd would take, before anything changes; a
  // second 008 is refused (the record's 008 would be overwritten instead).
  if (!IsThreeDigitTag(tag)) return;
  if (tag == "008" && store_.Field008Index() >= 0 && store_.Field008Index() != fldPointer_) return;
  if (preserveLeadingNumericSubfields_) {
    // Leading numeric subfields the new text lacks are kept in front of it.
    std::string kept;
    for (const MarcSubfieldView s : RecordView().SubfieldsOf(fldPointer_)) {
      if (s.Code() > "9") break;
      if (s.Code().size() == 1 && s.Code()[0] >= '0' && s.Code()[0] <= '9' &&
          text.find(std::string(1, kDelimiter) + s.Code()) == std::string::npos)
        kept += std::string(1, kDelimiter) + s.Code() + s.Text();
    }
    text.insert(0, kept);
  }
  const bool control = IsControlTag(tag);
  if (!control) indicators = PrepareIndicators(indicators);

  const std::string key = ComputeFieldSortKey(tag, indicators, text);
  SelectSfdOrderForTag(tag);
  std::string sortKey, linkKey;
  SplitFieldKey(key, sortKey, linkKey);
  f->Changed = true;

  bool keep = false;
  if (text.find(linkSubfieldMarker_) != std::string::npos) {
    keep = true;
    f->LinkKey = linkKey;
  } else if (sortKey == f->SortKey && linkKey == f->LinkKey) {
    keep = true;
  } else if (!(!f->LinkKey.empty() && !linkKey.empty() && f->LinkKey != linkKey)) {
    const FieldEntry* next = store_.Field(store_.NextField(fldPointer_));
    const FieldEntry* prev = store_.Field(store_.PrevField(fldPointer_));
    keep = (next == nullptr || next->SortKey >= sortKey) && (prev == nullptr || prev->SortKey <= sortKey);
  }

  if (keep) {
    const int64_t slot = fldPointer_;
    store_.RestartSubfields(slot);
    f->Tag = tag;
    f->SortKey = sortKey;
    f->IsControl = control;
    if (control) {
      f->Indicators.clear();
      if (!text.empty() && text[0] == kDelimiter) text.erase(0, 2);
    } else {
      f->Indicators = indicators;
    }
    if (f->SortKey > maxSortKey_) maxSortKey_ = f->SortKey;
    if (tag == "008") {
      store_.SetField008Index(slot);
    } else if (store_.Field008Index() == slot) {
      store_.SetField008Index(-1);
    }
    if (!text.empty()) AddSubfieldsFromText(slot, text);
  } else {
    const bool wasControl = f->IsControl;
    f->Deleted = true;
    if (store_.Field008Index() == fldPointer_) store_.SetField008Index(-1);
    FldAdd(tag, wasControl ? std::string_view() : std::string_view(indicators), text, false);
    FldPointer(store_.FieldCount() - 1);
  }
  SfdPointer(savedSfd);
}

void Utf8MarcRecordClass::Change008Value(int64_t iStartingPosition, std::string_view sNew008Value) {
  const int64_t n = static_cast<int64_t>(sNew008Value.size());
  if (n == 0 || iStartingPosition < 0 || iStartingPosition > 39 || iStartingPosition + n > 40) return;
  FieldEntry* f = store_.Field(store_.Field008Index());
  if (f == nullptr) return;
  SubfieldEntry* s = store_.Subfield(store_.Field008Index(), f->FirstSubfield);
  if (s == nullptr) return;
  SettleSubfieldForms(*s);
  s->Text = SafeStuff(s->Text, iStartingPosition + 1, n, sNew008Value);
  f->Changed = true;
}

}  // namespace vellory
