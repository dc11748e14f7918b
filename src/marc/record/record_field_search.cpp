// Field search by tag patterns and the beginning of the comparison form.
#include <cctype>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {
// TagCompare knows only a capital X as wildcard and is case-sensitive, so the list is upper-cased
// here and "6xx" works like "6XX". The cast to unsigned char is needed because toupper is
// undefined for negative values.
std::string PrepareTagList(Utf8MarcRecordClass& r, std::string_view list) {
  std::string out = r.RemoveRepeatedCharacters(list, " ");
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

// True when one pattern of the blank-separated list fits the tag; an empty list fits nothing. A
// pattern need only cover the beginning of the tag, so "6" and "65X" both fit "650", while "651"
// does not.
bool Utf8MarcRecordClass::TagCompare(std::string_view sTagWantedOrListOfTags, std::string_view sComparisonTag,
                                     int64_t /*iTagWantedLength*/) {
  std::string_view list = TrimBlanks(sTagWantedOrListOfTags);
  while (!list.empty()) {
    const size_t blank = list.find(' ');
    const std::string_view pattern = list.substr(0, blank);
    list = blank == std::string_view::npos ? std::string_view() : TrimBlanks(list.substr(blank + 1));
    if (pattern.empty()) continue;
    bool match = true;
    for (size_t i = 0; i < pattern.size() && match; ++i) {
      const char p = pattern[i];
      // The wildcard is tested before the length, so an X also passes where the tag has ended:
      // "24X" fits "24". An X in the tag itself matches any character of the pattern.
      if (p == 'X') continue;
      if (i >= sComparisonTag.size()) {
        match = false;
      } else {
        match = sComparisonTag[i] == p || sComparisonTag[i] == 'X';
      }
    }
    if (match) return true;
  }
  return false;
}

// Starts a new search and leaves the pointer on the match, or at -1. The text is replaced even
// when empty, which drops an earlier text condition, but an empty tag list keeps the tags of the
// last search.
bool Utf8MarcRecordClass::FldFindFirst(std::string_view sTagToFind, std::string_view sNormalizedFieldText) {
  fldAtTop_ = fldAtBottom_ = sfdAtTop_ = sfdAtBottom_ = false;
  NormStringInto(sNormalizedFieldText, true, "V", findNormalizedText_);
  const std::string list = PrepareTagList(*this, sTagToFind);
  if (!list.empty()) findTag_ = list;
  if (findTag_.empty()) {
    FldPointer(-1);
    return false;
  }
  FldMoveFirst(true);
  while (fldPointer_ >= 0) {
    // The tag is tested first, so only fields with a wanted tag are normalized. The text has to
    // match the beginning of the normalized field, not the whole of it.
    if (TagCompare(findTag_, store_.Field(fldPointer_)->Tag) &&
        (findNormalizedText_.empty() || FldNorm().compare(0, findNormalizedText_.size(), findNormalizedText_) == 0))
      return true;
    FldMoveNext(true);
  }
  FldPointer(-1);
  return false;
}

bool Utf8MarcRecordClass::FldFindNext(std::string_view sTagToFind, std::string_view sNormalizedFieldText) {
  // The flag has to be saved before the next line clears it, as it decides below whether the
  // search begins at the first field or after the current one.
  const bool atTop = fldAtTop_;
  fldAtTop_ = fldAtBottom_ = sfdAtTop_ = sfdAtBottom_ = false;
  // An empty text leaves the text of the earlier search in force, so a caller can repeat
  // FldFindFirst's conditions by passing two empty arguments.
  if (!sNormalizedFieldText.empty()) NormStringInto(sNormalizedFieldText, true, "V", findNormalizedText_);
  const std::string list = PrepareTagList(*this, sTagToFind);
  if (!list.empty()) findTag_ = list;
  if (findTag_.empty() || !fldWasFound_) return false;
  if (atTop) {
    FldMoveFirst(true);
  } else {
    FldMoveNext(true);
  }
  while (fldPointer_ >= 0) {
    if (TagCompare(findTag_, store_.Field(fldPointer_)->Tag) &&
        (findNormalizedText_.empty() || FldNorm().compare(0, findNormalizedText_.size(), findNormalizedText_) == 0))
      return true;
    FldMoveNext(true);
  }
  FldPointer(-1);
  return false;
}

bool Utf8MarcRecordClass::FldFindPrev(std::string_view sTagToFind, std::string_view sNormalizedFieldText) {
  const bool atBottom = fldAtBottom_;
  fldAtTop_ = fldAtBottom_ = sfdAtTop_ = sfdAtBottom_ = false;
  if (!sNormalizedFieldText.empty()) NormStringInto(sNormalizedFieldText, true, "V", findNormalizedText_);
  const std::string list = PrepareTagList(*this, sTagToFind);
  if (!list.empty()) findTag_ = list;
  if (findTag_.empty() || (!fldWasFound_ && !atBottom)) return false;
  // Checks for a missing or deleted field as well, since this test is also applied to the current
  // field before any move has been made.
  auto matches = [&] {
    const FieldEntry* f = store_.Field(fldPointer_);
    return f != nullptr && !f->Deleted && TagCompare(findTag_, f->Tag) &&
           (findNormalizedText_.empty() || FldNorm().compare(0, findNormalizedText_.size(), findNormalizedText_) == 0);
  };
  // From the bottom position the current field has not been passed yet, so it is tested before
  // moving back.
  if (atBottom && matches()) return true;
  while (FldMovePrev(true)) {
    if (matches()) return true;
  }
  FldPointer(-1);
  return false;
}

bool Utf8MarcRecordClass::FldFindLast(std::string_view sTagToFind, std::string_view sNormalizedFieldText) {
  fldAtTop_ = fldAtBottom_ = sfdAtTop_ = sfdAtBottom_ = false;
  // Without a text this search sets no text condition, yet findNormalizedText_ keeps its earlier
  // value for later calls of FldFindNext and FldFindPrev. The local copy keeps the two apart.
  std::string norm;
  if (!sNormalizedFieldText.empty()) {
    NormStringInto(sNormalizedFieldText, true, "V", findNormalizedText_);
    norm = findNormalizedText_;
  }
  const std::string list = PrepareTagList(*this, sTagToFind);
  if (!list.empty()) findTag_ = list;
  if (findTag_.empty()) {
    FldPointer(-1);
    return false;
  }
  FldMoveLast(true);
  while (fldPointer_ >= 0) {
    if (TagCompare(findTag_, store_.Field(fldPointer_)->Tag) &&
        (norm.empty() || FldNorm().compare(0, norm.size(), norm) == 0))
      return true;
    FldMovePrev(true);
  }
  FldPointer(-1);
  return false;
}

// Runs a real search and then puts back the pointer, the tag list and the found flag, so the
// caller keeps its place. The result must be read before the pointer is restored, and the flag is
// set last so that moving the pointer cannot leave another value in it.
bool Utf8MarcRecordClass::FldTestWith(bool (Utf8MarcRecordClass::*find)(std::string_view, std::string_view),
                                      std::string_view sTag) {
  const int64_t ptr = fldPointer_;
  const std::string tags = findTag_;
  const bool found = fldWasFound_;
  (this->*find)(sTag, "");
  const bool result = fldWasFound_;
  FldPointer(ptr);
  findTag_ = tags;
  fldWasFound_ = found;
  return result;
}

bool Utf8MarcRecordClass::FldTestFirst(std::string_view sTag) {
  return FldTestWith(&Utf8MarcRecordClass::FldFindFirst, sTag);
}
bool Utf8MarcRecordClass::FldTestNext(std::string_view sTag) {
  return FldTestWith(&Utf8MarcRecordClass::FldFindNext, sTag);
}
bool Utf8MarcRecordClass::FldTestPrev(std::string_view sTag) {
  return FldTestWith(&Utf8MarcRecordClass::FldFindPrev, sTag);
}
bool Utf8MarcRecordClass::FldTestLast(std::string_view sTag) {
  return FldTestWith(&Utf8MarcRecordClass::FldFindLast, sTag);
}

// Looks at the neighbour without moving the pointer; an empty string means there is no next field.
std::string Utf8MarcRecordClass::FldNextTag() const {
  const FieldEntry* n = store_.Field(store_.NextField(fldPointer_));
  return n == nullptr ? std::string() : n->Tag;
}

std::string Utf8MarcRecordClass::FldPrevTag() const {
  const FieldEntry* p = store_.Field(store_.PrevField(fldPointer_));
  return p == nullptr ? std::string() : p->Tag;
}

}  // namespace vellory
