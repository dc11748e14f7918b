// Standard numbers: the comparison form of the number in an 010, 020, 022
// or 035, the check-digit test of ISBN-10, ISBN-13, ISSN and ISMN, and the
// conversions between ISBN-10 and ISBN-13.
//
// Check digits: ISBN-10 and ISSN modulus 11 with weights descending to 2
// (the check character "X" standing for 10), ISBN-13 and ISMN modulus 10
// with weights 1 and 3 (the EAN-13 rule). A number only converts when it
// passes its check: converting an invalid number would make a valid-looking
// number of another book. Hyphens, and blanks between the digits, are
// separators of the number the check reads.
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Every octet of text that allowed does not hold removed, in place.
void RemoveCharactersNotInSet(std::string& text, std::string_view allowed) {
  size_t out = 0;
  for (const char c : text)
    if (allowed.find(c) != std::string_view::npos) text[out++] = c;
  text.resize(out);
}

// Runs of blanks reduced to one, blanks at both ends removed.
std::string CollapseAndTrim(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string WithoutHyphens(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text)
    if (c != '-') out.push_back(c);
  return out;
}

// The EAN-13 check digit of twelve digits.
char Ean13CheckDigit(std::string_view twelve) {
  int sum = 0;
  for (size_t i = 0; i < 12; ++i) sum += (twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The ISBN-10 check character of nine digits.
char Isbn10CheckCharacter(std::string_view nine) {
  int sum = 0;
  for (size_t i = 0; i < 9; ++i) sum += (nine[i] - '0') * static_cast<int>(10 - i);
  const int check = (11 - sum % 11) % 11;
  return check == 10 ? 'X' : static_cast<char>('0' + check);
}

// A hyphen-free number split from its qualifier: the qualifier starts at
// the first character that cannot be part of an ISBN (a lower-case "x" can:
// it is the check character of an ISBN-10 written in lower case).
void SplitQualifier(std::string_view text, std::string_view& number, std::string_view& qualifier) {
  size_t at = 0;
  while (at < text.size() && (IsDigit(text[at]) || text[at] == 'X' || text[at] == 'x' || text[at] == '-')) ++at;
  number = text.substr(0, at);
  qualifier = text.substr(at);
}

// The number with its separators left out: every hyphen, and the blanks
// between its digits ("0 306 40615 2", "M 060 11561 5").
std::string WithoutSeparators(std::string_view text) {
  const std::string t = WithoutHyphens(text);
  std::string out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == ' ' && !out.empty() && (IsDigit(out.back()) || out == "M")) {
      size_t j = i;
      while (j < t.size() && t[j] == ' ') ++j;
      if (j < t.size() && (IsDigit(t[j]) || t[j] == 'X')) {
        i = j - 1;
        continue;
      }
    }
    out.push_back(t[i]);
  }
  return out;
}

}  // namespace

std::string Utf8MarcRecordClass::NormalizeStandardNumber(std::string_view sStandardNumberTag,
                                                         std::string_view sStandardNumberText) {
  using marc_internal::IsText;
  if (IsText(sStandardNumberTag, "010") || IsText(sStandardNumberTag, "020")) {
    std::string t(TrimBlanks(SafeUCase(sStandardNumberText)));
    RemoveCharactersNotInSet(t, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
    return CollapseAndTrim(t);
  }
  if (IsText(sStandardNumberTag, "022")) {
    std::string t(TrimBlanks(SafeUCase(sStandardNumberText)));
    RemoveCharactersNotInSet(t, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789- ");
    for (char& c : t)
      if (c == '-') c = ' ';
    return CollapseAndTrim(t);
  }
  if (IsText(sStandardNumberTag, "035")) {
    const std::string upper = SafeUCase(sStandardNumberText);
    std::string_view t = TrimBlanks(upper);
    if (!t.empty() && t[0] == '(') {
      const size_t close = t.find(')');
      if (close != std::string_view::npos) t = TrimBlanks(t.substr(close + 1));
    }
    return std::string(t);
  }
  return std::string(TrimBlanks(sStandardNumberText));
}

bool Utf8MarcRecordClass::CheckISXN(std::string_view sIsbnOrIssn) {
  const std::string t = WithoutSeparators(SafeUCase(sIsbnOrIssn));
  const size_t n = t.size();
  if (n != 8 && n != 10 && n != 13) return false;
  if (t[0] == 'M') {
    // The ten-character ISMN: M and nine digits, checked as 979-0 and the
    // digits (the M counts 3, with weight 3).
    if (n != 10) return false;
    int sum = 9;
    for (size_t i = 1; i < 10; ++i) {
      if (!IsDigit(t[i])) return false;
      sum += (t[i] - '0') * (i % 2 == 1 ? 1 : 3);
    }
    return sum % 10 == 0;
  }
  const char last = t[n - 1];
  if (last != 'X' && !IsDigit(last)) return false;
  for (size_t i = 0; i + 1 < n; ++i)
    if (!IsDigit(t[i])) return false;
  if (n == 13) return Ean13CheckDigit(t) == last;
  int sum = last == 'X' ? 10 : last - '0';
  for (size_t i = 0; i + 1 < n; ++i) sum += (t[i] - '0') * static_cast<int>(n - i);
  return sum % 11 == 0;
}

std::string Utf8MarcRecordClass::ConvertISBN13To10(std::string_view s13CharacterISBN) {
  const std::string t = WithoutHyphens(s13CharacterISBN);
  std::string_view number, qualifier;
  SplitQualifier(t, number, qualifier);
  if (number.size() != 13 || number.substr(0, 3) != "978" || !CheckISXN(number)) return std::string(s13CharacterISBN);
  std::string out(number.substr(3, 9));
  out.push_back(Isbn10CheckCharacter(out));
  out.append(qualifier);
  return out;
}

std::string Utf8MarcRecordClass::ConvertISBN10To13(std::string_view s10CharacterISBN) {
  const std::string t = WithoutHyphens(s10CharacterISBN);
  std::string_view number, qualifier;
  SplitQualifier(t, number, qualifier);
  std::string out;
  if (number.size() == 9 && CheckISXN("0" + std::string(number))) {
    // An SBN: the ISBN-10 with a leading 0.
    out = "9780";
    out.append(number.substr(0, 8));
  } else if (number.size() == 10 && CheckISXN(number)) {
    out = "978";
    out.append(number.substr(0, 9));
  } else {
    return t;
  }
  out.push_back(Ean13CheckDigit(out));
  out.append(qualifier);
  return out;
}

}  // namespace vellory
