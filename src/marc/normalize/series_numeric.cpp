// The numeric sorting forms of a series numbering: every number padded to
// eight digits (mode 2), and the same without what precedes the first
// number (mode 3); and the leading chapter caption both take off a
// numbering without digits.
#include "marc/normalize/series_numbering.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"

namespace vellory {

using series_text::IsDigit;

namespace {

// A number run appended: leading zeros dropped, then eight digits (a
// shorter run zero-filled and followed by a blank unless it ends the
// text), or the digits as they are.
void FlushNumber(std::string& out, std::string& digits, bool atEnd) {
  size_t z = 0;
  while (z < digits.size() && digits[z] == '0') ++z;
  const size_t n = digits.size() - z;
  out.push_back(' ');
  if (n >= 8) {
    out.append(digits, z, n);
  } else {
    out.append(8 - n, '0');
    out.append(digits, z, n);
    if (!atEnd) out.push_back(' ');
  }
  digits.clear();
}

bool StartsWithUpper(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string SeriesNumbering::PadNumbersInSeriesNumber(std::string_view sText) {
  std::string out, digits;
  out.reserve(sText.size() + 16);
  for (char c : sText) {
    if (IsDigit(c)) {
      digits.push_back(c);
      continue;
    }
    if (!digits.empty()) FlushNumber(out, digits, false);
    out.push_back(c);
  }
  if (!digits.empty()) FlushNumber(out, digits, true);
  return r_.NormString(out, true, "V");
}

std::string SeriesNumbering::SeriesNumberNumericSortForm(std::string_view sText) {
  const bool hadDigit = series_text::HasDigit(sText);
  std::string t = hadDigit ? PadNumbersInSeriesNumber(sText) : PadNumbersInSeriesNumber(RemoveChapterCaption(sText));
  if (hadDigit) {
    size_t from = 0;
    while (from < t.size() && !IsDigit(t[from])) {
      const size_t blank = t.find(' ', from);
      if (blank == std::string::npos) break;
      from = blank + 1;
    }
    t.erase(0, from);
  }
  return t;
}

std::string SeriesNumbering::RemoveChapterCaption(std::string_view sText) {
  static constexpr std::string_view kCaptions[] = {"CH.", "KAP.", "CHAPTER", "CHAP.", "CHAPITRE", "KAPITEL"};
  for (std::string_view caption : kCaptions)
    if (StartsWithUpper(sText, caption)) return std::string(TrimBlanks(sText.substr(caption.size())));
  return std::string(sText);
}

}  // namespace vellory
