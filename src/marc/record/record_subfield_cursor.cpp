// The subfield cursor: moves along the current field's subfield chain,
// searches by code list and comparison form, and the accessors of the
// current subfield.
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {
using marc_internal::kDelimiter;
}  // namespace

// Puts the cursor on the first subfield in chain order. Without skipping, true says only that
// there is a current field; with skipping, it says that a live subfield was reached.
bool Utf8MarcRecordClass::SfdMoveFirst(bool bIgnoreDeletedSubfields) {
  const FieldEntry* f = store_.Field(fldPointer_);
  bool result = false;
  if (f == nullptr) {
    SfdPointer(-1);
  } else {
    SfdPointer(f->FirstSubfield);
    result = true;
    // SfdDeleted also answers true when there is no subfield, so a field without subfields takes
    // this path and ends with false.
    if (bIgnoreDeletedSubfields && SfdDeleted()) {
      // With the flag clear, SfdMoveNext steps on from the deleted first subfield rather than
      // starting at it again.
      sfdAtTop_ = false;
      SfdMoveNext(true);
      result = sfdPointer_ != -1;
    }
  }
  sfdAtTop_ = sfdAtBottom_ = false;
  return result;
}

// Mirror of SfdMoveFirst from the other end of the chain, which also records its result in
// sfdWasFound_.
bool Utf8MarcRecordClass::SfdMoveLast(bool bSkipDeletedSubfields) {
  const FieldEntry* f = store_.Field(fldPointer_);
  bool result = false;
  if (f == nullptr) {
    SfdPointer(-1);
  } else {
    SfdPointer(f->LastSubfield);
    result = true;
    if (bSkipDeletedSubfields && SfdDeleted()) {
      sfdAtBottom_ = false;
      SfdMovePrev(true);
      result = sfdPointer_ != -1;
    }
  }
  sfdWasFound_ = result;
  sfdAtTop_ = sfdAtBottom_ = false;
  return result;
}

// Steps along the chain, not along slot numbers: with the chain 2 0 1, the move from slot 0 leads
// to slot 1. Past the last subfield the pointer becomes -1 and the result is false.
bool Utf8MarcRecordClass::SfdMoveNext(bool bSkipDeletedSubfields) {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr || sfdPointer_ < 0) {
    SfdPointer(-1);
  } else {
    // After SfdMoveTop the cursor counts as standing before the first subfield, so the first step
    // lands on that one and not on the second.
    if (sfdAtTop_) {
      SfdPointer(f->FirstSubfield);
    } else {
      SfdPointer(store_.NextSubfield(fldPointer_, sfdPointer_));
    }
    while (bSkipDeletedSubfields) {
      const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
      // Null means the chain has ended, so a tail of deleted subfields leaves the pointer at -1
      // and the loop stops.
      if (s == nullptr || !s->Deleted) break;
      SfdPointer(store_.NextSubfield(fldPointer_, sfdPointer_));
    }
    sfdWasFound_ = sfdPointer_ != -1;
  }
  sfdAtTop_ = sfdAtBottom_ = false;
  return sfdWasFound_;
}

// Mirror of SfdMoveNext: sfdAtBottom_ makes the first step land on the last subfield, and later
// steps follow the links backwards.
bool Utf8MarcRecordClass::SfdMovePrev(bool bSkipDeletedSubfields) {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr || sfdPointer_ < 0) {
    SfdPointer(-1);
  } else {
    if (sfdAtBottom_) {
      SfdPointer(f->LastSubfield);
    } else {
      SfdPointer(store_.PrevSubfield(fldPointer_, sfdPointer_));
    }
    while (bSkipDeletedSubfields) {
      const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
      if (s == nullptr || !s->Deleted) break;
      SfdPointer(store_.PrevSubfield(fldPointer_, sfdPointer_));
    }
    sfdWasFound_ = sfdPointer_ != -1;
  }
  sfdAtTop_ = sfdAtBottom_ = false;
  return sfdWasFound_;
}

// Lets a loop start with SfdMoveNext: on the chain a b, the first call after this one gives a and
// the second gives b. The pointer already stands on the first live subfield; only the flag says
// that it hasn't been visited.
bool Utf8MarcRecordClass::SfdMoveTop() {
  const bool found = SfdMoveFirst(true);
  // Has to follow SfdMoveFirst, which clears both flags on its way out.
  sfdAtTop_ = found;
  sfdAtBottom_ = false;
  return found;
}

// Counterpart of SfdMoveTop for loops that run backwards with SfdMovePrev. Here too the flag is
// set after the move, which would clear it.
bool Utf8MarcRecordClass::SfdMoveBottom() {
  const bool found = SfdMoveLast(true);
  sfdAtBottom_ = found;
  sfdAtTop_ = false;
  return found;
}

// The codes are a list, so "abc" accepts $a, $b and $c. The text is compared as a prefix of the
// subfield's comparison form, and deleted subfields don't match.
bool Utf8MarcRecordClass::SubfieldMatches(const SubfieldEntry* s, std::string_view codes, std::string_view norm) const {
  if (s == nullptr || s->Deleted) return false;
  if (codes.find(s->Code) == std::string_view::npos) return false;
  // An empty norm is settled before SubfieldNormForm is called, so a search by code alone doesn't
  // make forms that are still pending. A form shorter than norm simply compares unequal.
  return norm.empty() || std::string_view(SubfieldNormForm(*s)).substr(0, norm.size()) == norm;
}

// The code list is remembered, and an empty list repeats the last one, provided that a field was
// found and a list is held. A search that runs to the end without a match leaves the pointer at
// -1; the early return doesn't touch the pointer.
bool Utf8MarcRecordClass::SfdFindFirst(std::string_view sSubfieldCode, std::string_view sNormalizedSubfieldText) {
  sfdAtTop_ = sfdAtBottom_ = false;
  NormStringInto(sNormalizedSubfieldText, true, "V", sfdFindNormalizedText_);
  if (!sSubfieldCode.empty()) {
    sfdFindCode_.assign(sSubfieldCode);
  } else if (!fldWasFound_ || sfdFindCode_.empty()) {
    return false;
  }
  SfdMoveFirst(true);
  while (sfdWasFound_ && sfdPointer_ >= 0) {
    if (SubfieldMatches(store_.Subfield(fldPointer_, sfdPointer_), sfdFindCode_, sfdFindNormalizedText_)) return true;
    SfdMoveNext(true);
  }
  SfdPointer(-1);
  return false;
}

// Searches from the end of the chain backwards, with the same remembered code list as
// SfdFindFirst, so either may be repeated with the other's list.
bool Utf8MarcRecordClass::SfdFindLast(std::string_view sSubfieldCode, std::string_view sNormalizedSubfieldText) {
  sfdAtTop_ = sfdAtBottom_ = false;
  if (!sSubfieldCode.empty()) {
    sfdFindCode_.assign(sSubfieldCode);
  } else if (!fldWasFound_ || sfdFindCode_.empty()) {
    return false;
  }
  NormStringInto(sNormalizedSubfieldText, true, "V", sfdFindNormalizedText_);
  SfdMoveLast(true);
  while (sfdWasFound_ && sfdPointer_ >= 0) {
    if (SubfieldMatches(store_.Subfield(fldPointer_, sfdPointer_), sfdFindCode_, sfdFindNormalizedText_)) return true;
    SfdMovePrev(true);
  }
  SfdPointer(-1);
  return false;
}

// Continues behind the current subfield, so repeated calls visit the matches in turn: on a b a
// with the code "a", SfdFindFirst finds the first $a, this finds the third subfield, and one more
// call returns false with the pointer at -1.
bool Utf8MarcRecordClass::SfdFindNext(std::string_view sSubfieldCode, std::string_view sNormalizedSubfieldText) {
  // From the top (SfdMoveTop) the search starts with the first subfield.
  const bool atTop = sfdAtTop_;
  sfdAtTop_ = sfdAtBottom_ = false;
  // Holds only a text given with this call. Without one the search goes by code alone, although
  // sfdFindNormalizedText_ keeps its earlier value.
  std::string norm;
  if (!sNormalizedSubfieldText.empty()) {
    NormStringInto(sNormalizedSubfieldText, true, "V", sfdFindNormalizedText_);
    norm = sfdFindNormalizedText_;
  }
  if (!sSubfieldCode.empty()) {
    sfdFindCode_.assign(sSubfieldCode);
  } else if (!fldWasFound_ || sfdFindCode_.empty()) {
    return false;
  }
  // Put back just before the first move, which uses it up. The early return above leaves it
  // cleared.
  sfdAtTop_ = atTop;
  while (SfdMoveNext(true)) {
    if (SubfieldMatches(store_.Subfield(fldPointer_, sfdPointer_), sfdFindCode_, norm)) return true;
  }
  SfdPointer(-1);
  return false;
}

// Backward counterpart of SfdFindNext, beginning with the subfield before the current one. As
// there, a text counts only for the call that gives it.
bool Utf8MarcRecordClass::Sfdfindprev(std::string_view sSubfieldCode, std::string_view sNormalizedSubfieldText) {
  sfdAtTop_ = sfdAtBottom_ = false;
  if (!sSubfieldCode.empty()) {
    sfdFindCode_.assign(sSubfieldCode);
  } else if (!fldWasFound_ || sfdFindCode_.empty()) {
    return false;
  }
  std::string norm;
  if (!sNormalizedSubfieldText.empty()) {
    NormStringInto(sNormalizedSubfieldText, true, "V", sfdFindNormalizedText_);
    norm = sfdFindNormalizedText_;
  }
  while (SfdMovePrev(true)) {
    if (SubfieldMatches(store_.Subfield(fldPointer_, sfdPointer_), sfdFindCode_, norm)) return true;
  }
  SfdPointer(-1);
  return false;
}

// Runs the real search and then puts back the pointer, the found flag and the code list, so a
// later find with an empty code still repeats the caller's own list.
bool Utf8MarcRecordClass::SfdTestFirst(std::string_view sSubfieldCode) {
  const int64_t ptr = sfdPointer_;
  const bool found = sfdWasFound_;
  const std::string codes = sfdFindCode_;
  SfdFindFirst(sSubfieldCode, "");
  // Has to be read before the restoring lines below overwrite the search's outcome.
  const bool result = sfdWasFound_ && sfdPointer_ >= 0;
  SfdPointer(ptr);
  sfdWasFound_ = found;
  sfdFindCode_ = codes;
  return result;
}

// Looks behind the current subfield without leaving it. The code list is saved as a full copy
// because SfdFindNext writes over the member.
bool Utf8MarcRecordClass::SfdTestNext(std::string_view sSubfieldCode) {
  const int64_t ptr = sfdPointer_;
  const bool found = sfdWasFound_;
  const std::string codes = sfdFindCode_;
  SfdFindNext(sSubfieldCode, "");
  const bool result = sfdWasFound_ && sfdPointer_ >= 0;
  SfdPointer(ptr);
  sfdWasFound_ = found;
  sfdFindCode_ = codes;
  return result;
}

// Same saving and restoring around a backward search.
bool Utf8MarcRecordClass::SfdTestPrev(std::string_view sSubfieldCode) {
  const int64_t ptr = sfdPointer_;
  const bool found = sfdWasFound_;
  const std::string codes = sfdFindCode_;
  Sfdfindprev(sSubfieldCode, "");
  const bool result = sfdWasFound_ && sfdPointer_ >= 0;
  SfdPointer(ptr);
  sfdWasFound_ = found;
  sfdFindCode_ = codes;
  return result;
}

std::string Utf8MarcRecordClass::SfdCode() const {
  const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  // The condition covers both parts of the "or": no subfield, or a cursor still before the first
  // one, gives an empty string.
  return s == nullptr || sfdAtTop_ ? std::string() : s->Code;
}

std::string Utf8MarcRecordClass::SfdText() const {
  const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  return s == nullptr || sfdAtTop_ ? std::string() : s->Text;
}

// Changes the code and keeps the text. SfdText returns a copy that lives until the call ends, so
// SfdChange may rewrite the field while still reading it.
void Utf8MarcRecordClass::SfdCode(std::string_view vNewValue) {
  const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  if (s == nullptr) return;
  SfdChange(vNewValue, SfdText());
}

void Utf8MarcRecordClass::SfdText(std::string_view vNewValue) {
  const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  if (s == nullptr) return;
  // A value that starts with the delimiter brings its own code: delimiter, "b", "New" sets code b
  // and text "New". With nothing behind the code the text becomes empty.
  if (!vNewValue.empty() && vNewValue[0] == kDelimiter) {
    SfdChange(vNewValue.substr(1, 1), vNewValue.size() > 2 ? vNewValue.substr(2) : std::string_view());
  } else {
    SfdChange(SfdCode(), vNewValue);
  }
}

// Although const, this may first make the pending forms and store them in the entry.
std::string Utf8MarcRecordClass::SfdNorm() const {
  const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  return s == nullptr ? std::string() : SubfieldNormForm(*s);
}

std::string Utf8MarcRecordClass::SfdNormNaco() const {
  const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  return s == nullptr ? std::string() : SubfieldNacoForm(*s);
}

// A missing subfield counts as deleted, which SfdMoveFirst and SfdMoveLast rely on for fields
// without subfields.
bool Utf8MarcRecordClass::SfdDeleted() const {
  const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  return s == nullptr || s->Deleted;
}

// SfdDelete marks the entry and leaves it linked, so clearing the mark brings the subfield back at
// its old place, as long as the field hasn't been stored anew since.
void Utf8MarcRecordClass::SfdUndelete() {
  if (SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_)) s->Deleted = false;
}

// Without a current subfield this reads as false, and the setter does nothing.
bool Utf8MarcRecordClass::SfdBoolean1() const {
  const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  return s != nullptr && s->Boolean1;
}

void Utf8MarcRecordClass::SfdBoolean1(bool vNewValue) {
  if (SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_)) s->Boolean1 = vNewValue;
}

bool Utf8MarcRecordClass::Sfdboolean2() const {
  const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  return s != nullptr && s->Boolean2;
}

void Utf8MarcRecordClass::Sfdboolean2(bool vNewValue) {
  if (SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_)) s->Boolean2 = vNewValue;
}

std::string Utf8MarcRecordClass::SfdDelim(std::string_view sSubfieldCode) const {
  // Only the first byte of the code is used; an empty code gives the delimiter alone.
  return std::string(1, kDelimiter) + std::string(sSubfieldCode.substr(0, 1));
}

// Also rewrites the caller's code to the one that was used, even when an empty text makes the
// result empty.
std::string Utf8MarcRecordClass::SfdMake(std::string& sSubfieldCode, std::string_view sSubfieldText) const {
  std::string code(TrimBlanks(sSubfieldCode));
  if (code.empty()) {
    sSubfieldCode = code;
    return std::string();
  }
  // A leading delimiter is passed over: delimiter and "b" give "b", while "ab" gives "a".
  if (code.size() > 1) code = code[0] == kDelimiter ? code.substr(1, 1) : code.substr(0, 1);
  sSubfieldCode = code;
  if (sSubfieldText.empty()) return std::string();
  return std::string(1, kDelimiter) + code + std::string(sSubfieldText);
}

}  // namespace vellory
