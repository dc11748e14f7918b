// The substring and length routines of the record class that count
// characters in UTF-8 mode and octets in the single-byte sets. A position
// or length out of range never fails; it gives a defined text or number.
// The routines that count octets in every set are in text/text_routines.h.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {

// Cuts, measures and compares text by character in UTF-8 mode and by octet otherwise, as utf8Mode_
// decides on each call. The forward walks step by the length Utf8LeadOctets reads from an octet,
// which must be at least 1 for them to advance; SafeRight instead walks back from the end, looking
// for octets that are not continuations. Positions are 1-based, so CLCL can answer 0 for no
// difference.
int64_t Size(std::string_view s) { return static_cast<int64_t>(s.size()); }

bool IsContinuation(unsigned char c) { return c >= 0x80 && (c & 0x40) == 0; }

}  // namespace

std::string Utf8MarcRecordClass::SafeMid(std::string_view sSourceString, int64_t lStart, int64_t lLengthInCharacters,
                                         bool bStartIsGivenInUtf8CharactersNotOctets) const {
  const int64_t len = Size(sSourceString);
  // The octet count can stand for "to the end", since no character takes less than one octet.
  // Other negative lengths give an empty text.
  int64_t count = lLengthInCharacters == -1 ? len : lLengthInCharacters;
  if (count <= 0) return std::string();
  int64_t start = lStart <= 0 ? 1 : lStart;
  if (!utf8Mode_) {
    if (start > len) return std::string();
    return std::string(sSourceString.substr(static_cast<size_t>(start - 1), static_cast<size_t>(std::min(count, len))));
  }
  // Turns a character position into an octet position: in a, e-acute, b, start 3 moves pos from 1
  // to 2 to 4, where the b lies.
  if (bStartIsGivenInUtf8CharactersNotOctets && start > 1) {
    int64_t pos = 1;
    for (int64_t steps = start - 1; steps > 0 && pos <= len; --steps) {
      pos += static_cast<int64_t>(Utf8LeadOctets(static_cast<unsigned char>(sSourceString[pos - 1])));
    }
    start = pos;
  }
  if (start > len) return std::string();
  int64_t end = start;  // one past the last octet taken, 1-based
  for (; count > 0 && end <= len; --count) {
    end += static_cast<int64_t>(Utf8LeadOctets(static_cast<unsigned char>(sSourceString[end - 1])));
  }
  // A cut-off last character carries end beyond the text; without this the length would count
  // octets that are not there.
  end = std::min(end, len + 1);
  return std::string(sSourceString.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start)));
}

std::string Utf8MarcRecordClass::SafeRight(std::string_view sSourceString, int64_t lLengthInCharacters) const {
  if (sSourceString.empty() || lLengthInCharacters <= 0) return std::string();
  const int64_t len = Size(sSourceString);
  if (!utf8Mode_) {
    if (lLengthInCharacters >= len) return std::string(sSourceString);
    return std::string(sSourceString.substr(static_cast<size_t>(len - lLengthInCharacters)));
  }
  int64_t counted = 0;
  for (size_t i = sSourceString.size(); i-- > 0;) {
    // A character is counted at its first octet, so the cut never falls inside a well-formed one.
    if (!IsContinuation(static_cast<unsigned char>(sSourceString[i]))) {
      if (++counted == lLengthInCharacters) return std::string(sSourceString.substr(i));
    }
  }
  return std::string(sSourceString);
}

int64_t Utf8MarcRecordClass::LengthInCharacters(std::string_view sString) const {
  if (!utf8Mode_) return Size(sString);
  int64_t count = 0;
  for (size_t i = 0; i < sString.size(); i += Utf8LeadOctets(static_cast<unsigned char>(sString[i]))) {
    ++count;
  }
  return count;
}

int64_t Utf8MarcRecordClass::CLCL(std::string_view sString1, std::string_view sString2, int64_t /*lMaximumLength*/) {
  const size_t m = std::min(sString1.size(), sString2.size());
  // An empty first string counts as equal to anything, but an empty second one differs at 1.
  if (m == 0) return sString1.empty() ? 0 : 1;
  if (!utf8Mode_) {
    for (size_t i = 0; i < m; ++i) {
      if (sString1[i] != sString2[i]) return static_cast<int64_t>(i + 1);
    }
    return 0;
  }
  Utf8CharClass& cc = CharClass();
  size_t i = 0;
  while (i < m) {
    cc.Utf8Char(sString2.substr(i));
    const std::string second = cc.Utf8Char();
    cc.Utf8Char(sString1.substr(i));
    const std::string first = cc.Utf8Char();
    // The answer is the octet where the differing character starts, even when its first octets
    // agree.
    if (first != second) return static_cast<int64_t>(i + 1);
    i += first.size();
  }
  return 0;
}

}  // namespace vellory
