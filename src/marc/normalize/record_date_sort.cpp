// Date sorting form of a name heading's dates ($d) and the era and
// approximation words shared with the chronological subdivision form.
//
// The key is five pieces without separators: the first year (four digits;
// for a B.C. date "0000" and 99999 minus the year as five digits), its
// month and day ("00" when nothing follows the year, else four digits),
// the marker "D" (or "C" for a B.C. date that runs into A.D.), the end year
// (9999 minus the year; for a B.C. date ending B.C. the year itself as
// eight digits) and the end's month and day. A date without a range is its
// own end.
#include <array>
#include <string>
#include <string_view>

#include "marc/normalize/record_sort_numbers.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"

namespace vellory {

namespace {

using marc_internal::AppendSortDigits;
using marc_internal::IsSortDigit;
using marc_internal::SortCollapseBlanks;
using marc_internal::SortDigitsOnly;
using marc_internal::SortNumericValue;

bool Contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

// A comma right before an era word: ", WORD" loses its comma, ",WORD"
// (only when there is no ", WORD") has it turned into a blank.
void AdjustCommaBefore(std::string& text, std::string_view word) {
  std::string key = ", ";
  key += word;
  size_t at = text.find(key);
  if (at != std::string::npos) {
    text.erase(at, 1);
    return;
  }
  key.erase(1, 1);
  at = text.find(key);
  if (at != std::string::npos) text[at] = ' ';
}

// An A.D. word. "C.E." and "C. E." count only where they are not the end
// of "B.C.E." or "B. C. E.", which name B.C.
bool HoldsAdWord(std::string_view text, std::string_view word) {
  std::string_view bcPrefix;
  if (word == "C.E.") bcPrefix = "B.";
  if (word == "C. E.") bcPrefix = "B. ";
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    if (bcPrefix.empty() || at < bcPrefix.size() || text.substr(at - bcPrefix.size(), bcPrefix.size()) != bcPrefix)
      return true;
  }
  return false;
}

bool HoldsBcWord(std::string_view text) {
  return Contains(text, "B.C.") || Contains(text, "B. C.") || Contains(text, " BC") || text.substr(0, 2) == "BC";
}

}  // namespace

void Utf8MarcRecordClass::DetectEraDesignations(std::string& sText, bool& bBc, bool& bAd) const {
  bBc = false;
  bAd = false;
  if (Contains(sText, "B.C.")) {
    bBc = true;
    AdjustCommaBefore(sText, "B.C.");
  } else if (Contains(sText, "B. C.")) {
    bBc = true;
    AdjustCommaBefore(sText, "B. C.");
  } else if (Contains(sText, " BC")) {
    bBc = true;
    const size_t at = sText.find(", BC");
    if (at != std::string::npos) sText.erase(at, 1);
  }
  static constexpr std::array<std::string_view, 4> kAdWords = {"C.E.", "C. E.", "A.D.", "A. D."};
  for (const std::string_view word : kAdWords) {
    if (!HoldsAdWord(sText, word)) continue;
    bAd = true;
    AdjustCommaBefore(sText, word);
    break;
  }
  // A B.C. range without an A.D. word: it ends B.C. when its end names
  // B.C. too ("500-400 B.C."), else it runs into A.D. ("100 B.C.-50").
  if (bBc && !bAd) {
    const size_t hyphen = sText.find('-');
    if (hyphen != std::string::npos && !HoldsBcWord(std::string_view(sText).substr(hyphen + 1))) bAd = true;
  }
}

std::string Utf8MarcRecordClass::RemoveApproximationWords(std::string_view sText) const {
  std::string text(sText);
  const auto blankOut = [&](std::string_view word) {
    if (Contains(text, word)) text = ReplaceCharacters(text, word, " ", false);
  };
  // " BC" too, so that "400 BC" keys as "400 B.C." does.
  static constexpr std::array<std::string_view, 11> kEraWords = {"B.C.E.", "B. C. E.", "BCE",  "B.C.",  "B. C.", " BC",
                                                                 "C.E.",   "C. E.",    "A.D.", "A. D.", " AD"};
  for (const std::string_view word : kEraWords) blankOut(word);
  if (text.compare(0, 3, "CA.") == 0) text = std::string(TrimBlanks(std::string_view(text).substr(3)));
  static constexpr std::array<std::string_view, 7> kApproximationWords = {
      " CA.", "CA. ", " APPROXIMATELY", " ACTIVE", "ACTIVE ", " FL.", "FL. "};
  for (const std::string_view word : kApproximationWords) blankOut(word);
  size_t w = 0;
  for (const char c : text) {
    if (c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}') continue;
    text[w++] = c;
  }
  text.resize(w);
  if (!text.empty() && (text.back() == ',' || text.back() == '.')) {
    text.pop_back();
    text = std::string(TrimBlanks(text));
  }
  SortCollapseBlanks(text);
  return text;
}

std::string Utf8MarcRecordClass::SfdSortingFormDExtension(std::string_view sMonthAndDay) {
  if (sMonthAndDay.empty()) return std::string();
  std::string_view monthWord = sMonthAndDay;
  std::string_view dayText = "00";
  const size_t blank = sMonthAndDay.find(' ');
  if (blank != std::string_view::npos) {
    monthWord = sMonthAndDay.substr(0, blank);
    dayText = sMonthAndDay.substr(blank + 1);
  }
  static constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const std::string norm = NormString(monthWord, true, "V");
  const std::string_view abbreviation = std::string_view(norm).substr(0, 3);
  int64_t month = 0;
  for (size_t i = 0; i < kMonths.size(); ++i)
    if (abbreviation == kMonths[i]) month = static_cast<int64_t>(i + 1);
  std::string out;
  AppendSortDigits(out, month, 2);
  AppendSortDigits(out, SortNumericValue(dayText) % 100, 2);
  return out;
}

std::string Utf8MarcRecordClass::SfdSortingFormD(std::string_view sSfdText) {
  std::string work = SafeUCase(sSfdText);
  bool bc = false, ad = false;
  DetectEraDesignations(work, bc, ad);
  work = RemoveApproximationWords(work);

  // Centuries: "19TH CENT" becomes the years "1800-1899". A B.C. century
  // runs from its 99 year down to its 00 year ("0499-0400"), the first
  // century B.C. down to year 1, so that it keys like the B.C. years in it.
  const size_t lastBlank = work.rfind(' ');
  if (lastBlank != std::string::npos) {
    const std::string word = NormString(std::string_view(work).substr(lastBlank + 1), true, "V");
    if (word == "CENT" || word == "CENTURY" || word == "CENTURIES") {
      work = std::string(TrimBlanks(std::string_view(work).substr(0, lastBlank)));
      int64_t first = 0, second = 0;
      const size_t hyphen = work.find('-');
      if (hyphen != std::string::npos) {
        first = SortNumericValue(std::string_view(work).substr(0, hyphen)) - 1;
        second = SortNumericValue(TrimBlanks(std::string_view(work).substr(hyphen + 1))) - 1;
      } else {
        first = second = SortNumericValue(work) - 1;
      }
      const auto clampCentury = [](int64_t k) { return k < 0 ? 0 : (k > 99 ? 99 : k); };
      first = clampCentury(first);
      second = clampCentury(second);
      work.clear();
      if (bc) {
        AppendSortDigits(work, first * 100 + 99, 4);
        work.push_back('-');
        AppendSortDigits(work, second == 0 ? 1 : second * 100, 4);
      } else {
        AppendSortDigits(work, first * 100, 4);
        work.push_back('-');
        AppendSortDigits(work, second * 100 + 99, 4);
      }
    }
  }

  // The first part and the end part.
  std::string parts[2];
  const size_t hyphen = work.find('-');
  if (hyphen != std::string::npos) {
    parts[0] = NormString(std::string_view(work).substr(0, hyphen), true, "V");
    parts[1] = NormString(std::string_view(work).substr(hyphen + 1), true, "V");
  } else {
    parts[0] = NormString(work, true, "V");
    parts[1] = work;
  }
  if (parts[0].empty()) parts[0] = parts[1];

  std::string monthDay[2];
  for (int i = 0; i < 2; ++i) {
    std::string& part = parts[i];
    // Leading words ("B.", "D.", "FL") go; a part of words alone is 0000.
    size_t start = 0;
    while (start < part.size() && !IsSortDigit(part[start])) {
      ++start;
      while (start < part.size() && part[start] == ' ') ++start;
    }
    part.erase(0, start);
    if (part.empty()) part = "0000";
    if (part.size() > 4) {
      monthDay[i] = SfdSortingFormDExtension(TrimBlanks(std::string_view(part).substr(4)));
      if (monthDay[i].empty()) monthDay[i] = "00";
      part.resize(4);
    } else {
      monthDay[i] = "00";
    }
    part = SortDigitsOnly(part);
    if (part.size() < 4) part.insert(0, 4 - part.size(), '0');
  }

  std::string key;
  key.reserve(32);
  char marker = 'D';
  if (bc) {
    const int64_t n = SortNumericValue(parts[0]);
    key = "0000";
    AppendSortDigits(key, n == 0 ? 99998 : 99999 - n, 5);
    key += monthDay[0];
    if (ad) {
      marker = 'C';
      key.push_back(marker);
      AppendSortDigits(key, 9999 - SortNumericValue(parts[1]), 4);
    } else {
      key.push_back(marker);
      key.append(8 - parts[1].size(), '0');
      key += parts[1];
    }
  } else {
    key = parts[0] == "0000" ? std::string("0001") : parts[0];
    key += monthDay[0];
    key.push_back(marker);
    AppendSortDigits(key, 9999 - SortNumericValue(parts[1]), 4);
  }
  key += monthDay[1];
  return key;
}

}  // namespace vellory
