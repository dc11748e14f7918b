// Field search by tag patterns and the beginning of the comparison form.
#include <cctype>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {
// Upper-casing turns "6xx" into "6XX"; TagCompare takes only the capital X as a wildcard.
std::string PrepareTagList(Utf8MarcRecordClass& r, std::string_view list) {
  std::string out = r.RemoveRepeatedCharacters(list, " ");
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

// Tries the blank-separated patterns in turn until one fits. Only the pattern's own length is
// compared, so "6" fits "650", and "65X" fits "651" because the X is passed over. An empty list
// fits nothing.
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
      // Tested before the length check, so an X also passes where the tag has already ended.
      if (p == 'X') continue;
      if (i >= sComparisonTag.size()) {
        match = false;
      } else {
        // The wildcard works from both sides: a comparison tag "6XX" is met by the pattern "650".
        match = sComparisonTag[i] == p || sComparisonTag[i] == 'X';
      }
    }
    if (match) return true;
  }
  return false;
}

// Starts a search and keeps its tag list and normalized text in members, which FldFindNext and
// FldFindPrev use again when called with empty arguments. On success the field pointer stays on
// the match; on failure it is set to -1.
bool Utf8MarcRecordClass::FldFindFirst(std::string_view sTagToFind, std::string_view sNormalizedFieldText) {
  fld_at_top_ = fld_at_bottom_ = sfd_at_top_ = sfd_at_bottom_ = false;
  NormStringInto(sNormalizedFieldText, true, "V", find_normalized_text_);
  const std::string list = PrepareTagList(*this, sTagToFind);
  if (!list.empty()) find_tag_ = list;
  if (find_tag_.empty()) {
    FldPointer(-1);
    return false;
  }
  FldMoveFirst(true);
  while (fld_pointer_ >= 0) {
    // The text condition is a prefix test: the field's normalized form must begin with the wanted
    // text. An empty wanted text leaves the tag as the only condition.
    if (TagCompare(find_tag_, store_.Field(fld_pointer_)->Tag) &&
        (find_normalized_text_.empty() ||
         FldNorm().compare(0, find_normalized_text_.size(), find_normalized_text_) == 0))
      return true;
    FldMoveNext(true);
  }
  FldPointer(-1);
  return false;
}

bool Utf8MarcRecordClass::FldFindNext(std::string_view sTagToFind, std::string_view sNormalizedFieldText) {
  // Read before the next line clears it: at the top the scan begins with the first field,
  // otherwise with the one after the current field.
  const bool atTop = fld_at_top_;
  fld_at_top_ = fld_at_bottom_ = sfd_at_top_ = sfd_at_bottom_ = false;
  if (!sNormalizedFieldText.empty()) NormStringInto(sNormalizedFieldText, true, "V", find_normalized_text_);
  const std::string list = PrepareTagList(*this, sTagToFind);
  if (!list.empty()) find_tag_ = list;
  // New arguments are already stored by now, but without a tag list or a current found field the
  // search ends with the pointer unmoved.
  if (find_tag_.empty() || !fld_was_found_) return false;
  if (atTop) {
    FldMoveFirst(true);
  } else {
    FldMoveNext(true);
  }
  while (fld_pointer_ >= 0) {
    if (TagCompare(find_tag_, store_.Field(fld_pointer_)->Tag) &&
        (find_normalized_text_.empty() ||
         FldNorm().compare(0, find_normalized_text_.size(), find_normalized_text_) == 0))
      return true;
    FldMoveNext(true);
  }
  FldPointer(-1);
  return false;
}

bool Utf8MarcRecordClass::FldFindPrev(std::string_view sTagToFind, std::string_view sNormalizedFieldText) {
  const bool atBottom = fld_at_bottom_;
  fld_at_top_ = fld_at_bottom_ = sfd_at_top_ = sfd_at_bottom_ = false;
  if (!sNormalizedFieldText.empty()) NormStringInto(sNormalizedFieldText, true, "V", find_normalized_text_);
  const std::string list = PrepareTagList(*this, sTagToFind);
  if (!list.empty()) find_tag_ = list;
  // At the bottom the search may go on although no field was found, since it can start from the
  // end.
  if (find_tag_.empty() || (!fld_was_found_ && !atBottom)) return false;
  // The null and Deleted tests are needed because this may run on the current pointer before any
  // move has chosen a field.
  auto matches = [&] {
    const FieldEntry* f = store_.Field(fld_pointer_);
    return f != nullptr && !f->Deleted && TagCompare(find_tag_, f->Tag) &&
           (find_normalized_text_.empty() ||
            FldNorm().compare(0, find_normalized_text_.size(), find_normalized_text_) == 0);
  };
  // At the bottom the current field itself is still a candidate; from anywhere else the search
  // starts with the field before it.
  if (atBottom && matches()) return true;
  while (FldMovePrev(true)) {
    if (matches()) return true;
  }
  FldPointer(-1);
  return false;
}

bool Utf8MarcRecordClass::FldFindLast(std::string_view sTagToFind, std::string_view sNormalizedFieldText) {
  fld_at_top_ = fld_at_bottom_ = sfd_at_top_ = sfd_at_bottom_ = false;
  // A local copy holds the text condition, so an empty argument means no condition for this
  // search, while the stored text stays as it was for later FldFindNext and FldFindPrev calls.
  std::string norm;
  if (!sNormalizedFieldText.empty()) {
    NormStringInto(sNormalizedFieldText, true, "V", find_normalized_text_);
    norm = find_normalized_text_;
  }
  const std::string list = PrepareTagList(*this, sTagToFind);
  if (!list.empty()) find_tag_ = list;
  if (find_tag_.empty()) {
    FldPointer(-1);
    return false;
  }
  FldMoveLast(true);
  while (fld_pointer_ >= 0) {
    if (TagCompare(find_tag_, store_.Field(fld_pointer_)->Tag) &&
        (norm.empty() || FldNorm().compare(0, norm.size(), norm) == 0))
      return true;
    FldMovePrev(true);
  }
  FldPointer(-1);
  return false;
}

// Runs the real search, then puts back the pointer, tag list and found flag, so the caller can ask
// without losing its place.
bool Utf8MarcRecordClass::FldTestFirst(std::string_view sTag) {
  const int64_t ptr = fld_pointer_;
  const std::string tags = find_tag_;
  const bool found = fld_was_found_;
  FldFindFirst(sTag, "");
  // Must be read before the restoring below. The found flag is put back last, so nothing
  // FldPointer does to it remains.
  const bool result = fld_was_found_;
  FldPointer(ptr);
  find_tag_ = tags;
  fld_was_found_ = found;
  return result;
}

bool Utf8MarcRecordClass::FldTestNext(std::string_view sTag) {
  const int64_t ptr = fld_pointer_;
  const std::string tags = find_tag_;
  const bool found = fld_was_found_;
  // The empty text keeps the normalized text of the earlier search in force, so the answer depends
  // on it as well as on the tag; FldTestPrev works the same way.
  FldFindNext(sTag, "");
  const bool result = fld_was_found_;
  FldPointer(ptr);
  find_tag_ = tags;
  fld_was_found_ = found;
  return result;
}

bool Utf8MarcRecordClass::FldTestPrev(std::string_view sTag) {
  const int64_t ptr = fld_pointer_;
  const std::string tags = find_tag_;
  const bool found = fld_was_found_;
  FldFindPrev(sTag, "");
  const bool result = fld_was_found_;
  FldPointer(ptr);
  find_tag_ = tags;
  fld_was_found_ = found;
  return result;
}

bool Utf8MarcRecordClass::FldTestLast(std::string_view sTag) {
  const int64_t ptr = fld_pointer_;
  const std::string tags = find_tag_;
  const bool found = fld_was_found_;
  // Here the empty text means that the tag alone decides, unlike in FldTestNext and FldTestPrev.
  FldFindLast(sTag, "");
  const bool result = fld_was_found_;
  FldPointer(ptr);
  find_tag_ = tags;
  fld_was_found_ = found;
  return result;
}

// Follows the link of the current field without moving the pointer. With no current field or no
// field after it, the result is empty.
std::string Utf8MarcRecordClass::FldNextTag() const {
  const FieldEntry* f = store_.Field(fld_pointer_);
  const FieldEntry* n = f == nullptr ? nullptr : store_.Field(f->NextIndex);
  return n == nullptr ? std::string() : n->Tag;
}

std::string Utf8MarcRecordClass::FldPrevTag() const {
  const FieldEntry* f = store_.Field(fld_pointer_);
  const FieldEntry* p = f == nullptr ? nullptr : store_.Field(f->PrevIndex);
  return p == nullptr ? std::string() : p->Tag;
}

}  // namespace vellory
