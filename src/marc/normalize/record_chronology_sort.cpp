// Chronological subdivision sorting form ($y) and the first year in a text.
//
// The key is the start (at least four digits; for a B.C. period "0000" and
// 9999 minus the year), "E" and the month (and day) when one was named, the
// marker "C" (B.C. into A.D.) or "D", and the end (9999 minus the year; for
// a B.C. period ending B.C. "0000" and the year). A period that starts
// open ("To 1500", "Before 1850") starts at 00000000. A text in which no
// year can be found keys as its comparison form.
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
using marc_internal::IsSortDigitOneToNine;
using marc_internal::SortDigitsOnly;
using marc_internal::SortNumericValue;

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string Trimmed(std::string_view s) { return std::string(TrimBlanks(s)); }

int64_t ClampCentury(int64_t k) { return k < 0 ? 0 : (k > 99 ? 99 : k); }

// The first and last year of century k (counted from 0) as four digits.
void AppendCenturyStart(std::string& out, int64_t k) { AppendSortDigits(out, k * 100, 4); }
void AppendCenturyEnd(std::string& out, int64_t k) { AppendSortDigits(out, k * 100 + 99, 4); }

}  // namespace

bool Utf8MarcRecordClass::DigitAtOffsetFour(std::string_view sText, int64_t n) {
  if (n <= 0) return false;
  const int64_t at = n + 3;  // 0-based index of position n + 4
  return at < static_cast<int64_t>(sText.size()) && IsSortDigitOneToNine(sText[static_cast<size_t>(at)]);
}

bool Utf8MarcRecordClass::MonthNameToNumber(std::string_view sWord, std::string& sMonth) {
  static constexpr std::array<std::string_view, 12> kAbbreviations = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  static constexpr std::array<std::string_view, 12> kNames = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                                              "MAY",       "JUNE",     "JULY",     "AUGUST",
                                                              "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
  sMonth.clear();
  size_t month = kAbbreviations.size();
  for (size_t i = 0; i < kAbbreviations.size(); ++i)
    if (sWord.substr(0, 3) == kAbbreviations[i]) month = i;
  if (month == kAbbreviations.size()) return false;
  const std::string w = NormString(sWord, true, "V");
  const std::string_view name = kNames[month];
  bool isMonth = w == kAbbreviations[month] || w == name;
  // The name, or a beginning of it of three letters or more, then a blank.
  for (size_t k = 3; !isMonth && k <= name.size(); ++k)
    isMonth = w.size() > k && w[k] == ' ' && std::string_view(w).substr(0, k) == name.substr(0, k);
  if (!isMonth) return false;
  sMonth = std::string(1, static_cast<char>('0' + (month + 1) / 10)) + static_cast<char>('0' + (month + 1) % 10);
  return true;
}

int64_t Utf8MarcRecordClass::ChronologicalRangeSortForm(std::string& sText, int64_t lLastBlank, bool& bBc, bool& bAd) {
  std::string& t = sText;
  if (lLastBlank <= 0 || lLastBlank > static_cast<int64_t>(t.size())) return 0;
  const size_t blank = static_cast<size_t>(lLastBlank - 1);
  const std::string_view lastWord = std::string_view(t).substr(blank + 1);
  const std::string w4 = NormString(lastWord.substr(0, 4), true, "V");

  // The range form at hyphen d: the finished key from two centuries.
  const auto rangeForm = [&](size_t d) -> int64_t {
    const std::string left = Trimmed(std::string_view(t).substr(0, d));
    const std::string right = Trimmed(std::string_view(t).substr(d + 1));
    t = left + "-" + right;
    const size_t at = t.rfind('-');
    const int64_t a = ClampCentury(SortNumericValue(std::string_view(t).substr(0, at)) - 1);
    const int64_t b = ClampCentury(SortNumericValue(std::string_view(t).substr(at + 1)) - 1);
    t.clear();
    if (bBc) {
      // B.C. centuries become their years, keyed by the assembly as any
      // B.C. period is, so that they sort among the B.C. years.
      AppendSortDigits(t, a * 100 + 99, 4);
      t.push_back('-');
      if (bAd)
        AppendCenturyEnd(t, b);
      else
        AppendSortDigits(t, b == 0 ? 1 : b * 100, 4);
      return 2;
    }
    if (a == 0)
      t = "0001";
    else
      AppendCenturyStart(t, a);
    t.push_back('D');
    AppendSortDigits(t, 9999 - (b * 100 + 99), 4);
    return 1;
  };
  // A single century v as its first and last year.
  const auto singleCentury = [&](int64_t v) -> int64_t {
    const int64_t k = ClampCentury(v - 1);
    t.clear();
    if (bBc) {
      AppendCenturyEnd(t, k);
      t.push_back('-');
      if (k == 0)
        t += "0001";
      else
        AppendCenturyStart(t, k);
    } else if (k == 0) {
      t = "0001-0099";
    } else {
      AppendCenturyStart(t, k);
      t.push_back('-');
      AppendCenturyEnd(t, k);
    }
    return 2;
  };
  const auto openStart = [&](std::string_view rest) -> int64_t {
    t = "9999-" + Trimmed(rest);
    if (!bBc) bAd = true;
    bBc = true;
    return 2;
  };

  if (w4 == "CENT") {
    const bool worded = StartsWith(lastWord, "CENTURIES") || t.find(" AND ") != std::string::npos;
    t = Trimmed(std::string_view(t).substr(0, blank));
    if (!worded) {
      size_t d = t.rfind('-');
      if (d != std::string::npos) {
        // The word of the part before the hyphen that begins with a digit
        // stands for that part ("LATE 18TH-19TH" is "18TH-19TH"); with no
        // such word the century is read from the part after the hyphen
        // ("EARLY TO MID-19TH" is the 19th).
        const std::string_view before = std::string_view(t).substr(0, d);
        size_t word = std::string::npos;
        for (size_t i = 0; i < before.size(); ++i) {
          if (IsSortDigitOneToNine(before[i]) && (i == 0 || before[i - 1] == ' ')) {
            word = i;
            break;
          }
        }
        if (word != std::string::npos) {
          const size_t end = before.find(' ', word);
          t = std::string(before.substr(word, end == std::string_view::npos ? std::string_view::npos : end - word)) +
              t.substr(d);
        } else if (before.find(' ') != std::string_view::npos) {
          t = Trimmed(std::string_view(t).substr(d + 1));
        }
        d = t.rfind('-');
      }
      const size_t lastBlankNow = t.rfind(' ');
      if (d != std::string::npos && (lastBlankNow == std::string::npos || d > lastBlankNow)) return rangeForm(d);
      const std::string_view after =
          lastBlankNow == std::string::npos ? std::string_view() : std::string_view(t).substr(lastBlankNow + 1);
      const int64_t v =
          !after.empty() && IsSortDigitOneToNine(after[0]) ? SortNumericValue(after) : SortNumericValue(t);
      return singleCentury(v);
    }
    // Worded century ranges: "18TH AND 19TH", "18TH & 19TH", "18TH TO
    // 19TH", "18TH-19TH".
    const auto join = [&](size_t at, size_t width) {
      t = Trimmed(std::string_view(t).substr(0, at)) + "-" + Trimmed(std::string_view(t).substr(at + width));
    };
    size_t at = t.rfind(" AND ");
    if (at != std::string::npos) {
      join(at, 5);
    } else if ((at = t.rfind(" & ")) != std::string::npos) {
      join(at, 3);
    } else if ((at = t.rfind(" TO ")) != std::string::npos && DigitAtOffsetFour(t, static_cast<int64_t>(at) + 1)) {
      join(at, 4);
    } else if ((at = t.rfind('-')) != std::string::npos) {
      join(at, 1);
    }
    const size_t lastBlankNow = t.rfind(' ');
    if (lastBlankNow != std::string::npos) t.erase(0, lastBlankNow + 1);
    const size_t d = t.find('-');
    if (d != std::string::npos) return rangeForm(d);
    if (!t.empty() && IsSortDigitOneToNine(t[0])) return singleCentury(SortNumericValue(t));
    return 1;
  }

  // Open starts and worded ranges.
  const size_t to = t.find(" TO ");
  const bool toYear = to != std::string::npos && DigitAtOffsetFour(t, static_cast<int64_t>(to) + 1);
  if (StartsWith(t, "EARLY ")) {
    if (!toYear) return 0;
    return openStart(std::string_view(t).substr(to + 4));
  }
  if (StartsWith(t, "ANCIENT TO ")) return openStart(std::string_view(t).substr(11));
  if (StartsWith(t, "BEFORE ")) return openStart(std::string_view(t).substr(7));
  if (StartsWith(t, "TO ") && t.size() > 3 && IsSortDigitOneToNine(t[3]))
    return openStart(std::string_view(t).substr(3));
  if (toYear) {
    size_t digit = std::string::npos;
    for (size_t i = 0; i < to; ++i) {
      if (IsSortDigit(t[i])) {
        digit = i;
        break;
      }
    }
    if (digit != std::string::npos) {
      t = Trimmed(std::string_view(t).substr(digit, to - digit)) + "-" + Trimmed(std::string_view(t).substr(to + 4));
      return 2;
    }
    const std::string_view rest = TrimBlanks(std::string_view(t).substr(to + 4));
    const std::string firstWord(rest.substr(0, rest.find(' ')));
    return openStart(firstWord);
  }
  return 0;
}

namespace {

// Appends the value of a text's first word (or of the whole) as 2 digits:
// the day after a month.
void AppendDay(std::string& month, std::string_view text) {
  const std::string_view trimmed = TrimBlanks(text);
  AppendSortDigits(month, SortNumericValue(trimmed.substr(0, trimmed.find(' '))) % 100, 2);
}

}  // namespace

// The steps of SfdSortingFormY.
class Utf8MarcRecordClass::YearSortSteps {
 public:
  static void TakeDateQualifiers(Utf8MarcRecordClass& r, std::string& s, std::string& month);
  static bool FindYearStart(Utf8MarcRecordClass& r, std::string& t, std::string& month);
  static std::string AssembleDateKey(Utf8MarcRecordClass& r, std::string_view t, std::string& month, bool bc, bool ad);

 private:
  static bool YearAfterComma(Utf8MarcRecordClass& r, std::string& t, std::string& month);
};

// A qualifier in parentheses at the end goes, a month (and day) in it kept
// in month; a year in parentheses is read after a comma: "1945 (1946)"
// reads "1945, 1946)".
void Utf8MarcRecordClass::YearSortSteps::TakeDateQualifiers(Utf8MarcRecordClass& r, std::string& s,
                                                            std::string& month) {
  if (!s.empty() && s.back() == ')') {
    const size_t c = s.rfind(" (");
    if (c != std::string::npos) {
      const std::string q = r.NormString(std::string_view(s).substr(c + 1), true, "V");
      if (!q.empty() && !IsSortDigit(q[0])) {
        if (r.MonthNameToNumber(q, month)) {
          const size_t qBlank = q.find(' ');
          if (qBlank != std::string::npos) AppendDay(month, std::string_view(q).substr(qBlank + 1));
        }
        s.resize(c);
      }
    }
  }
  const size_t paren = s.rfind('(');
  if (paren != std::string::npos && paren + 1 < s.size() && IsSortDigitOneToNine(s[paren + 1]))
    s = Trimmed(std::string_view(s).substr(0, paren)) + ", " + Trimmed(std::string_view(s).substr(paren + 1));
}

// A year after the last comma that has one after it, or a month (and day)
// and the year after it; t then starts at the year.
bool Utf8MarcRecordClass::YearSortSteps::YearAfterComma(Utf8MarcRecordClass& r, std::string& t, std::string& month) {
  for (size_t comma = t.rfind(','); comma != std::string::npos;
       comma = comma == 0 ? std::string::npos : t.rfind(',', comma - 1)) {
    const std::string after = Trimmed(std::string_view(t).substr(comma + 1));
    if (!after.empty() && IsSortDigit(after[0])) {
      t = Trimmed(std::string_view(t).substr(comma + 1));
      return true;
    }
    if (!r.MonthNameToNumber(after, month)) continue;
    const size_t afterBlank = after.find(' ');
    if (afterBlank == std::string::npos) return true;
    const std::string rest = Trimmed(std::string_view(after).substr(afterBlank + 1));
    const size_t restBlank = rest.find(' ');
    if (restBlank == std::string::npos) {
      t = rest;
    } else {
      AppendDay(month, rest);
      const std::string_view year = std::string_view(rest).substr(restBlank + 1);
      t = !year.empty() && IsSortDigitOneToNine(year[0]) ? std::string(year) : rest;
    }
    return true;
  }
  return false;
}

// Where the year begins in a text that is neither a range nor starts with
// one: after a comma, " OF ", " DE ", a month or " TO ". True when found;
// t then starts there.
bool Utf8MarcRecordClass::YearSortSteps::FindYearStart(Utf8MarcRecordClass& r, std::string& t, std::string& month) {
  if (YearAfterComma(r, t, month)) return true;
  for (const std::string_view word : {std::string_view(" OF "), std::string_view(" DE ")}) {
    const size_t at = t.rfind(word);
    if (at == std::string::npos) continue;
    const std::string after = Trimmed(std::string_view(t).substr(at + word.size()));
    if (!after.empty() && IsSortDigit(after[0])) {
      t = after;
      return true;
    }
  }
  if (r.MonthNameToNumber(t, month) && t.find(' ') != std::string::npos) {
    t = Trimmed(std::string_view(t).substr(t.find(' ') + 1));
    if (t.size() > 3 && IsSortDigitOneToNine(t[0]) && IsSortDigit(t[1]) && IsSortDigit(t[2]) && IsSortDigit(t[3]))
      return true;
  }
  month.clear();
  const size_t to = t.find(" TO ");
  if (to != std::string::npos && r.DigitAtOffsetFour(t, static_cast<int64_t>(to) + 1)) {
    t = Trimmed(std::string_view(t).substr(to + 4));
    return true;
  }
  return false;
}

// The key of a text that starts with its year: start A, the month, the
// marker and end B.
std::string Utf8MarcRecordClass::YearSortSteps::AssembleDateKey(Utf8MarcRecordClass& r, std::string_view t,
                                                                std::string& month, bool bc, bool ad) {
  std::string a, b;
  const size_t hyphen = t.find('-');
  if (hyphen != std::string::npos) {
    a = r.NormString(t.substr(0, hyphen), true, "V");
    b = r.NormString(t.substr(hyphen + 1), true, "V");
    if (b.empty()) b = "9999";
  } else {
    a = r.NormString(t, true, "V");
    b = a;
  }
  const size_t aBlank = a.find(' ');
  if (aBlank != std::string::npos) {
    const std::string monthText = a.substr(aBlank + 1);
    if (r.MonthNameToNumber(monthText, month)) {
      a.resize(aBlank);
      const size_t mBlank = monthText.find(' ');
      if (mBlank != std::string::npos)
        AppendSortDigits(month, SortNumericValue(TrimBlanks(std::string_view(monthText).substr(mBlank + 1))) % 100, 2);
    }
  }
  a = SortDigitsOnly(a);
  b = SortDigitsOnly(b);
  if (a.size() < 4) a.insert(0, 4 - a.size(), '0');
  if (b.size() > 4) b.resize(4);
  if (b.size() < 4) b.insert(0, 4 - b.size(), '0');
  std::string key;
  key.reserve(24);
  if (bc) {
    key = "0000";
    AppendSortDigits(key, 9999 - SortNumericValue(a), 4);
  } else {
    key = a;
  }
  if (!month.empty()) {
    key.push_back('E');
    key += month;
  }
  key.push_back(bc && ad ? 'C' : 'D');
  if (bc && !ad) {
    key += "0000";
    key += b;
  } else {
    AppendSortDigits(key, 9999 - SortNumericValue(b), 4);
  }
  return key;
}

std::string Utf8MarcRecordClass::SfdSortingFormY(std::string_view sSfdText) {
  std::string s = SafeUCase(sSfdText);
  bool bc = false, ad = false;
  DetectEraDesignations(s, bc, ad);
  std::string month;  // M: month, and day when one was named
  YearSortSteps::TakeDateQualifiers(*this, s, month);

  std::string t = RemoveApproximationWords(s);
  const std::string saved = t;
  bool assemble = false;
  const size_t lastBlank = t.rfind(' ');
  if (lastBlank == std::string::npos) {
    if (!t.empty() && t[0] == '-') {
      if (!bc) ad = true;
      bc = true;
      t.insert(0, "0000");
    } else if (t.empty() || !IsSortDigit(t[0])) {
      return NormString(s, true, "V");
    }
    assemble = true;
  } else {
    const int64_t outcome = ChronologicalRangeSortForm(t, static_cast<int64_t>(lastBlank) + 1, bc, ad);
    if (outcome == 1) return t;
    if (outcome == 2) assemble = true;
  }
  if (!assemble) {
    t = saved;
    if (!t.empty() && IsSortDigit(t[0])) assemble = true;
  }
  if (!assemble && !YearSortSteps::FindYearStart(*this, t, month)) return NormString(saved, true, "V");
  return YearSortSteps::AssembleDateKey(*this, t, month, bc, ad);
}

std::string Utf8MarcRecordClass::FindDateInString(std::string_view sText) {
  if (sText.size() <= 3) return std::string(sText);
  const size_t last = sText.size() - 3;  // positions 1 .. length - 3
  for (size_t i = 0; i < last; ++i) {
    if (IsSortDigitOneToNine(sText[i]) && IsSortDigit(sText[i + 1]) && IsSortDigit(sText[i + 2]) &&
        IsSortDigit(sText[i + 3]))
      return std::string(sText.substr(i));
  }
  for (size_t i = 0; i < last; ++i)
    if (IsSortDigitOneToNine(sText[i])) return std::string(sText.substr(i));
  return std::string(sText);
}

}  // namespace vellory
