/*
 * Reads free-text dates by trying several forms in a fixed order: undated words, a full date in
 * digits, two digit points around a slash, then a worded point, a decade, or a range split at a
 * separator. ParseDateExpression collects its result in local strings and writes to the caller's
 * only once a reading has succeeded. It hands each end of a range to ParseDatePoint, which splits
 * the text at blanks and asks the month, day, season and year readers about the tokens. Those
 * readers compare the output of Norm, and between the functions an empty point means that nothing
 * was read.
 */
#include "archivesspace/date_expression.h"

#include <array>

#include "platform/ascii.h"
#include "text/comparison_form.h"
#include "text/text_routines.h"

namespace vellory {

namespace {

std::string Norm(std::string_view text) { return NormString(text, true, "V"); }

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The value of a run of digits, saturating at 100,000,000 (more than any
// year, month or day can be); -1 when the text holds anything but digits.
int Number(std::string_view digits) {
  constexpr int kCeiling = 100000000;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    // The ceiling is tested before multiplying, so int cannot overflow: 99,999,999 followed by one
    // more digit becomes 100,000,000 and stays there. Empty text gives 0, which DayFits refuses as
    // a month or day.
    n = n >= kCeiling / 10 ? kCeiling : n * 10 + (c - '0');
  }
  return n;
}

// Needs n from 0 to 99, as larger values would give characters that are not digits; DayNumber
// checks for 1 to 31 before calling.
std::string TwoDigits(int n) {
  std::string s(2, '0');
  s[0] = static_cast<char>('0' + n / 10);
  s[1] = static_cast<char>('0' + n % 10);
  return s;
}

std::string Trim(std::string_view s) { return std::string(TrimBlanks(s)); }

// Runs of blanks collapsed to one, trimmed.
std::string Collapse(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    // Dropping a blank at the start or after another blank leaves at most one at the end, which is
    // removed after the loop. ParseDatePoint depends on these single blanks to find its tokens.
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Whether the day exists in that month of that year.
bool DayFits(int year, int month, int day) {
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  // The table gives February 29 days, so the leap year test has to come before the lookup, which
  // would accept February 29 in any year.
  if (month == 2 && day == 29) return IsLeapYear(year);
  return day <= kDays[static_cast<size_t>(month - 1)];
}

// Expects parts already brought to four and two digits. 1950, 02 and 30 give "", which callers
// treat as no date.
std::string FullDate(std::string_view year, const std::string& month, const std::string& day) {
  if (!DayFits(Number(year), Number(month), Number(day))) return "";
  return std::string(year) + "-" + month + "-" + day;
}

// "YYYY-MM-DD" written as such (month and day checked); with withMonths
// also "YYYY" and "YYYY-MM". A bare "1950-12" is left to the range rules, as
// it may just as well be a range with a short end year.
bool IsIsoPoint(std::string_view s, bool withMonths) {
  // The length is settled first, so that the fixed positions read below exist: s[4] from 7
  // characters on, s[7] only with 10.
  if (s.size() != 10 && !(withMonths && (s.size() == 4 || s.size() == 7))) return false;
  if (!AllDigits(s.substr(0, 4))) return false;
  if (s.size() == 4) return true;
  if (s[4] != '-' || !AllDigits(s.substr(5, 2))) return false;
  const int month = Number(s.substr(5, 2));
  if (month < 1 || month > 12) return false;
  if (s.size() == 7) return true;
  if (s[7] != '-' || !AllDigits(s.substr(8, 2))) return false;
  return DayFits(Number(s.substr(0, 4)), month, Number(s.substr(8, 2)));
}

// The shape "DDDD-DD-DD", whatever the numbers.
bool LooksLikeIsoDate(std::string_view s) {
  return s.size() == 10 && AllDigits(s.substr(0, 4)) && s[4] == '-' && AllDigits(s.substr(5, 2)) && s[7] == '-' &&
         AllDigits(s.substr(8, 2));
}

struct MonthWords {
  const char* Month;
  std::array<const char*, 5> Words;
};

// Words must equal the output of Norm exactly, hence the capitals and the separate entries for
// "01" and "1". Unused places hold nullptr, which MonthNumber has to skip before comparing with a
// std::string.
constexpr MonthWords kMonths[] = {
    {"01", {"JAN", "JANY", "JANUARY", "01", "1"}},
    {"02", {"FEB", "FEBY", "FEBRUARY", "02", "2"}},
    {"03", {"MAR", "MARCH", "03", "3", nullptr}},
    {"04", {"APR", "APRIL", "04", "4", nullptr}},
    {"05", {"MAY", "MY", "05", "5", nullptr}},
    {"06", {"JE", "JUN", "JUNE", "06", "6"}},
    {"07", {"JY", "JUL", "JULY", "07", "7"}},
    {"08", {"AUG", "AUGUST", "08", "8", nullptr}},
    {"09", {"SEP", "SEPT", "SEPTEMBER", "09", "9"}},
    {"10", {"OCT", "OCTOBER", "10", nullptr, nullptr}},
    {"11", {"NOV", "NOVEMBER", "11", nullptr, nullptr}},
    {"12", {"DEC", "DECEMBER", "12", nullptr, nullptr}},
};

}  // namespace

bool IsFourDigitYear(std::string_view text) {
  std::string year;
  return FourDigitYear(text, year);
}

bool FourDigitYear(std::string_view text, std::string& year) {
  std::string form = Norm(text);
  if (form.size() != 4 || !AllDigits(form)) return false;
  year = std::move(form);
  return true;
}

bool MonthNumber(std::string_view text, std::string& month) {
  const std::string form = Norm(text);
  for (const MonthWords& m : kMonths) {
    for (const char* w : m.Words) {
      if (w != nullptr && form == w) {
        month = m.Month;
        return true;
      }
    }
  }
  return false;
}

bool SeasonName(std::string_view text, std::string& season) {
  const std::string form = Norm(text);
  if (form == "WINTER" || form == "WINT") {
    season = "Winter";
  } else if (form == "SPRING") {
    season = "Spring";
  } else if (form == "SUMMER") {
    season = "Summer";
  } else if (form == "FALL" || form == "AUTUMN") {
    season = "Autumn";
  } else {
    return false;
  }
  return true;
}

bool DayNumber(std::string_view text, std::string& day) {
  std::string form = Norm(text);
  // Leading zeros go first, so "007" is day 7 while "00" becomes empty and fails. The two-digit
  // limit then refuses overlong numbers before they are converted.
  size_t zeros = 0;
  while (zeros < form.size() && form[zeros] == '0') ++zeros;
  form.erase(0, zeros);
  if (form.empty() || form.size() > 2 || !AllDigits(form)) return false;
  const int n = Number(form);
  if (n < 1 || n > 31) return false;
  day = TwoDigits(n);
  return true;
}

bool DecadeRange(std::string_view text, std::string& type, std::string& begin, std::string& end, std::string& display) {
  // These three are emptied even when the text turns out to be no decade, so ParseDateExpression
  // passes its own locals and not the caller's strings.
  begin.clear();
  end.clear();
  display.clear();
  const std::string form = Norm(text);
  if (form.size() != 5 || form[4] != 'S') return false;
  const std::string year = form.substr(0, 4);
  if (!AllDigits(year) || year[3] != '0') return false;
  type = "inclusive";
  begin = year;
  end = year.substr(0, 3) + "9";
  display = year + "s";
  return true;
}

std::string ParseDatePoint(std::string_view textIn, std::string_view other, std::string& display) {
  display.clear();
  const std::string text = Collapse(textIn);
  // A year is given on as its comparison form, the four digits that were
  // checked, never as the token it was read from ("1950." or "(1950)").
  std::string month, season, day, year;
  const size_t first = text.find(' ');
  if (first == std::string::npos) {
    if (MonthNumber(text, month)) {
      // A lone month borrows everything up to the first hyphen of the other end: "January" beside
      // "1950-03" gives "1950-" and "01". A bare year has no hyphen, so it lends nothing.
      const size_t dash = other.find('-');
      if (!other.empty() && dash != std::string_view::npos) return std::string(other.substr(0, dash + 1)) + month;
      return "";
    }
    if (SeasonName(text, season)) {
      // A season borrows only from an end that is a plain year. The point is then just that year,
      // and the season survives in display alone.
      if (FourDigitYear(other, year)) {
        display = season + " " + year;
        return year;
      }
      return "";
    }
    if (FourDigitYear(text, year)) return year;
    return "";
  }
  const size_t last = text.rfind(' ');
  const std::string a = text.substr(0, first);
  const std::string c = text.substr(last + 1);
  if (first == last) {
    if (MonthNumber(a, month) && FourDigitYear(c, year)) return year + "-" + month;
    if (SeasonName(a, season) && FourDigitYear(c, year)) {
      display = season + " " + year;
      return year;
    }
    if (FourDigitYear(a, year) && MonthNumber(c, month)) return year + "-" + month;
    return "";
  }
  const std::string b = text.substr(first + 1, last - first - 1);
  if (FourDigitYear(c, year)) {
    // Month before day is tried first, which decides dates made of numbers: "3 5 1950" is
    // 1950-03-05, but "13 5 1950" has no month 13 and becomes 1950-05-13.
    if (MonthNumber(a, month) && DayNumber(b, day)) return FullDate(year, month, day);
    if (DayNumber(a, day) && MonthNumber(b, month)) return FullDate(year, month, day);
  }
  if (FourDigitYear(a, year)) {
    if (MonthNumber(b, month) && DayNumber(c, day)) return FullDate(year, month, day);
    if (DayNumber(b, day) && MonthNumber(c, month)) return FullDate(year, month, day);
  }
  return "";
}

bool ParseDateExpression(std::string& type, std::string& certainty, std::string& begin, std::string& end,
                         std::string& expression) {
  const std::string form = Norm(expression);
  // Undated text counts as a successful reading with no begin or end. The expression is kept as
  // written, because nothing else would show what it said.
  if (form == "N D" || form == "UNDATED") {
    type = "single";
    certainty.clear();
    begin.clear();
    end.clear();
    return true;
  }

  // Marks are removed from a copy, since a failed reading must leave the expression intact. A
  // later mark replaces an earlier one, so "ca. 1950?" ends as "uncertain".
  std::string s = expression;
  std::string noted;
  if (s.find("(ca.") != std::string::npos) {
    s = ReplaceCharacters(s, "(ca.)", " ", false);
    noted = "approximate";
  }
  if (s.find("ca.") != std::string::npos) {
    s = ReplaceCharacters(s, "ca.", " ", false);
    noted = "approximate";
  }
  if (s.find('?') != std::string::npos) {
    s = ReplaceCharacters(s, "?", " ", false);
    noted = "uncertain";
  }

  std::string newType, newBegin, newEnd, leftDisplay, rightDisplay;
  const std::string whole = Trim(s);
  size_t slash = whole.find('/');
  // Must be refused before the range rules, which would split the text at its first hyphen and
  // take 1950 as the begin.
  if (LooksLikeIsoDate(whole) && !IsIsoPoint(whole, false)) {
    // "1950-02-30": a date written as digits that does not exist.
    return false;
  }
  if (IsIsoPoint(whole, false)) {
    // A point written as digits: "1950-03-05".
    newType = "single";
    newBegin = whole;
  } else if (slash != std::string::npos && IsIsoPoint(Trim(whole.substr(0, slash)), true) &&
             IsIsoPoint(Trim(whole.substr(slash + 1)), true)) {
    // A range of points written as digits: "1950-03/1950-05".
    newBegin = Trim(whole.substr(0, slash));
    newEnd = Trim(whole.substr(slash + 1));
    newType = "inclusive";
    if (newBegin == newEnd) {
      newType = "single";
      newEnd.clear();
    }
  } else {
    // The first hyphen wins over a slash. "1950-03/1950-05" therefore has to be handled above, as
    // it would be cut after its first year here.
    size_t sep = s.find('-');
    if (sep == std::string::npos) sep = s.find('/');
    if (sep == std::string::npos) {
      const std::string point = ParseDatePoint(whole, "", leftDisplay);
      if (point.empty()) {
        std::string display;
        // Reads s, from which the marks are gone, so "ca. 1950s" gives 1950 to 1959 with
        // "approximate".
        if (!DecadeRange(s, newType, newBegin, newEnd, display)) return false;
        type = newType;
        certainty = noted;
        begin = newBegin;
        end = newEnd;
        expression.clear();
        return true;
      }
      newType = "single";
      newBegin = point;
    } else {
      const std::string left = Trim(s.substr(0, sep));
      const std::string right = Trim(s.substr(sep + 1));
      if (left.empty() || right.empty()) return false;
      // The right end is read first because the left may need its year: in "January-March 1950" it
      // yields "1950-03", from which January becomes "1950-01".
      std::string rightPoint = ParseDatePoint(right, "", rightDisplay);
      const std::string leftPoint = ParseDatePoint(left, rightPoint, leftDisplay);
      // A short end year ("1950-55") takes the century of the begin when
      // that puts it after the begin; "1950-12" is left alone.
      if (rightPoint.empty() && right.size() == 2 && AllDigits(right) && leftPoint.size() >= 4) {
        // "1950-55" gives "1955", which is after "1950" and becomes the end. "1950-12" gives
        // "1912", so the end stays empty, whereas "1905-12" does end in 1912. Comparing as text
        // works because both are four digits.
        const std::string endYear = leftPoint.substr(0, 2) + right;
        if (endYear > leftPoint.substr(0, 4)) rightPoint = endYear;
      }
      newType = "inclusive";
      newBegin = leftPoint;
      newEnd = rightPoint;
      // Two seasons of one year meet here: "Winter-Spring 1950" has 1950 at both ends and becomes
      // single, with both display texts kept.
      if (newBegin == newEnd) {
        newType = "single";
        newEnd.clear();
      }
    }
    // Without a begin the range is given up, even if its right end was read: "March-1950" finds no
    // month in "1950" to borrow from and is no decade either.
    if (newBegin.empty()) {
      std::string display;
      if (!DecadeRange(expression, newType, newBegin, newEnd, display)) return false;
      type = newType;
      begin = newBegin;
      end = newEnd;
      expression.clear();
      return true;
    }
  }

  type = newType;
  certainty = noted;
  begin = newBegin;
  end = newEnd;
  // The left end decides whether any text remains. "1950-Spring 1951" clears the expression
  // although its right end has a season, while "Winter 1950-1955" keeps "Winter 1950".
  if (leftDisplay.empty()) {
    expression.clear();
  } else if (rightDisplay.empty()) {
    expression = leftDisplay;
  } else {
    expression = leftDisplay + "/" + rightDisplay;
  }
  return true;
}

}  // namespace vellory
