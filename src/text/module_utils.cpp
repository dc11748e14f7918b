/*
 * Cuts texts into tokens and CSV fields, joins phrases, and turns loosely written numbers, Roman
 * numerals and control numbers into values or a normal form. The splitters consume their input: a
 * call takes one piece off the front, so a caller can loop until the text is empty. The number
 * readers build on one another: RomanToNumber sums letters first, turns to LeadingNumberValue when
 * that sum is 0, and passes either result through ClampToInt32. Input that cannot be used is
 * answered with 0, false, or an empty or unchanged text.
 */
#include "text/module_utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/ascii.h"

namespace vellory {

namespace {

int RomanValue(char c) { return RomanLetterValue(UpperAscii(c)); }

// The range tests come before the cast because converting an out-of-range double to int32_t is
// undefined. An infinity ends at the nearer limit; a NaN, the one value unequal to itself, gives
// 0.
int32_t ClampToInt32(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

bool ContainsText(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

}  // namespace

double LeadingNumberValue(std::string_view text, bool skipTabs, bool exponent) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && (text[i] == ' ' || (skipTabs && text[i] == '\t'))) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t start = i;
  size_t whole = 0;  // digits before the point, leading zeros left out
  size_t zerosAfterPoint = 0;
  bool digits = false;
  bool point = false;
  bool nonZero = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    digits = true;
    if (c != '0') nonZero = true;
    if (!point && nonZero) ++whole;
    if (point && !nonZero) ++zerosAfterPoint;
  }
  if (!digits) return 0.0;
  // from_chars accepts no leading "+", so the copy starts after the sign, which is applied to the
  // result at the end.
  std::string number(text.substr(start, i - start));
  int64_t power = 0;
  if (exponent && i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    size_t j = i + 1;
    // from_chars does not know "d" as an exponent letter, so "2D-2" is passed on as "2e-2". The
    // size limit in the loop keeps the exponent within the range of stoll.
    std::string written = "e";
    if (j < n && (text[j] == '+' || text[j] == '-')) written.push_back(text[j++]);
    bool expDigits = false;
    while (j < n && text[j] >= '0' && text[j] <= '9' && written.size() < 8) {
      written.push_back(text[j++]);
      expDigits = true;
    }
    // An exponent letter without digits is left out of the number: "2e+" reads as 2.
    if (expDigits) {
      number += written;
      power = std::stoll(written.substr(1));
    }
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    // Too large (an infinity, as strtod gives) or too small (zero).
    const int64_t magnitude =
        power + (whole > 0 ? static_cast<int64_t>(whole) : -static_cast<int64_t>(zerosAfterPoint));
    // The count of decimal places tells the two cases apart: "1e999" gives 999 + 1 = 1000, an
    // infinity; "1e-999" gives -999 + 1 = -998, zero.
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

// text and head must be different strings. With an empty delimiter text never shrinks, so a loop
// that waits for it to become empty would not end.
void SplitOffHead(std::string& text, std::string& head, std::string_view delimiter) {
  if (delimiter.empty()) {
    head.clear();
    return;
  }
  size_t p = text.find(delimiter);
  if (p == std::string::npos) {
    head = std::move(text);
    // A moved-from string has an unspecified value; this call is what makes text empty.
    text.clear();
    return;
  }
  head.assign(text, 0, p);
  text.erase(0, p + delimiter.size());
}

// The returned head and the advanced text still point into the caller's buffer, which must outlive
// both.
std::string_view SplitOffHeadView(std::string_view& text, std::string_view delimiter) {
  if (delimiter.empty()) return {};
  size_t p = text.find(delimiter);
  if (p == std::string_view::npos) {
    std::string_view head = text;
    text = {};
    return head;
  }
  std::string_view head = text.substr(0, p);
  text.remove_prefix(p + delimiter.size());
  return head;
}

void NextCsvField(std::string& line, std::string& field) {
  if (!line.empty() && line.front() == '"') {
    // The search starts at 1 to pass over the opening quote.
    size_t p = line.find("\",", 1);
    if (p != std::string::npos) {
      field.assign(line, 1, p - 1);
      line.erase(0, p + 2);
    } else {
      // The last field of a line has no comma after its closing quote, and an unclosed field runs
      // to the end of the line; both end here.
      field.assign(line, 1, std::string::npos);
      if (!field.empty() && field.back() == '"') field.pop_back();
      line.clear();
    }
    return;
  }
  size_t p = line.find(',');
  if (p != std::string::npos) {
    field.assign(line, 0, p);
    line.erase(0, p + 1);
  } else {
    field = std::move(line);
    line.clear();
  }
}

// Takes one closing mark off, looks at the character before it, then puts the mark back.
// "<i>Title.</i>" splits into "<i>Title." and "</i>", so the full stop is seen and only a blank is
// added. An empty text gives "" even when there is more to append.
std::string AppendSentence(std::string_view text, std::string_view more) {
  if (more.empty()) return std::string(text);
  if (text.empty()) return {};
  std::string_view mark;
  char last = text.back();
  if (last == '"' || last == '\'' || last == ')' || last == ']') {
    // The mark has to be taken before text is shortened on the next line.
    mark = text.substr(text.size() - 1);
    text = TrimBlanks(text.substr(0, text.size() - 1));
  } else if (last == '>') {
    size_t lt = text.rfind('<');
    if (lt != std::string_view::npos && lt + 1 < text.size() && text[lt + 1] == '/') {
      mark = text.substr(lt);
      text = TrimBlanks(text.substr(0, lt));
    } else {
      mark = text.substr(text.size() - 1);
      text = TrimBlanks(text.substr(0, text.size() - 1));
    }
  }
  std::string_view joiner = ". ";
  if (!text.empty()) {
    char c = text.back();
    if (c == '?' || c == '!' || c == '.' || c == '-') joiner = " ";
  }
  std::string out;
  out.reserve(text.size() + mark.size() + joiner.size() + more.size());
  out.append(text).append(mark).append(joiner).append(more);
  return out;
}

// Reads from the right, so that the largest digit met so far decides the sign: "XIV" is 5 - 1 + 10
// = 14.
int32_t RomanNumberValue(std::string_view s) {
  int64_t total = 0;
  int32_t highest = 0;
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] == ' ') continue;
    const int32_t v = RomanLetterValue(s[i]);
    if (v == 0) return 0;
    if (v < highest) {
      total -= v;
    } else {
      total += v;
      highest = v;
    }
    // A numeral long enough to leave 32 bits is no number of this kind.
    if (total > INT32_MAX || total < INT32_MIN) return 0;
  }
  return static_cast<int32_t>(total);
}

// Letters win over digits: "12 c" gives 100, since the decimal reading is tried only when the
// letters add up to 0.
int32_t RomanToNumber(std::string_view text) {
  int64_t sum = 0;
  int largest = 0;
  for (size_t i = text.size(); i-- > 0;) {
    int v = RomanValue(text[i]);
    if (v == 0) continue;
    if (v < largest) {
      sum -= v;
    } else {
      sum += v;
      largest = v;
    }
    // Keep the running sum inside a range that cannot overflow.
    sum = std::clamp<int64_t>(sum, -(int64_t{1} << 40), int64_t{1} << 40);
  }
  if (sum != 0) return ClampToInt32(static_cast<double>(sum));
  return ClampToInt32(std::nearbyint(LeadingNumberValue(text, true)));
}

std::string FormatOclcNumber(std::string_view number, bool padTo8, bool addPrefix, bool addOclcTag) {
  std::string_view rest = number;
  size_t paren = number.find(')');
  if (paren != std::string_view::npos) {
    std::string before(number.substr(0, paren));
    for (char& c : before) c = UpperAscii(c);
    if (!ContainsText(before, "OCLC") && !ContainsText(before, "OCOLC")) return std::string(number);
    rest = number.substr(paren + 1);
  }
  std::string digits;
  for (char c : rest)
    if (c >= '0' && c <= '9') digits.push_back(c);
  size_t nz = digits.find_first_not_of('0');
  // Without a digit other than 0 the input comes back as it was, with no padding, prefix or tag,
  // whatever the flags say.
  if (nz == std::string::npos) return std::string(number);
  // Leading zeros go first because the number of digits left picks the prefix: "ocm00012345"
  // becomes "12345", five digits, and is padded and prefixed afresh.
  digits.erase(0, nz);

  std::string out;
  if (digits.size() <= 8) {  // 1 to 99999999
    if (padTo8) digits.insert(0, 8 - digits.size(), '0');
    out = addPrefix ? "ocm" + digits : digits;
  } else if (digits.size() == 9) {  // 100000000 to 999999999
    out = addPrefix ? "ocn" + digits : digits;
  } else {
    out = addPrefix ? "on" + digits : digits;
  }
  if (addOclcTag) out.insert(0, "(OCoLC)");
  return out;
}

bool IsRomanNumeral(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) return false;
  bool letter = false;
  for (char c : text) {
    char u = UpperAscii(c);
    if (RomanValue(u) != 0) {
      letter = true;
    } else if (u != '.') {
      return false;
    }
  }
  return letter;
}

bool IsAllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Without the zero tests a "not found" would win as the minimum. The result is 0 only when both
// are.
int64_t SmallerNonZero(int64_t a, int64_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  return std::min(a, b);
}

int64_t LargerNonZero(int64_t a, int64_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  return std::max(a, b);
}

std::string RtfColorTableEntry(int64_t color) {
  auto part = [&](int shift) { return std::to_string((color >> shift) & 0xFF); };
  return "\\red" + part(0) + "\\green" + part(8) + "\\blue" + part(16) + ";";
}

bool StringToByteArray(std::string_view text, int64_t length, std::span<uint8_t> bytes) {
  size_t n = text.size();
  // A negative length counts as 0, so the text alone then sets the size needed.
  size_t total = std::max<size_t>(n, length > 0 ? static_cast<size_t>(length) : 0);
  if (bytes.size() < total) return false;
  // An empty view may hold a null pointer, which memcpy must not be given even for zero octets.
  if (n > 0) std::memcpy(bytes.data(), text.data(), n);
  if (total > n) std::memset(bytes.data() + n, 0, total - n);
  return true;
}

}  // namespace vellory
