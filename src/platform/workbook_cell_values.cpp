/*
 * Turns a parsed cell element into a cell of the worksheet being built, choosing its text and kind
 * from the cell's type attribute. LoadStyles reduces each cell style's number format to none, date
 * or time-only once, and ReadCell looks that result up by the cell's style number. Numbers with a
 * date or time format go to SerialDateText, and those it declines fall back to
 * FormatSpreadsheetNumber. The context has to be filled before the first ReadCell: without the
 * styles dates come out as plain numbers, and without the shared strings every reference to one
 * counts as damage.
 */
#include "platform/workbook_cell_values.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace vellory {

namespace workbook_detail {

namespace {

// ---- number formats ------------------------------------------------------

DateFormat BuiltinFormat(int64_t id) {
  // The time-only test has to come first, because 18 to 21 also lie inside the date range 14 to 22
  // below: 20 is time-only, while 22 is a date.
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return DateFormat::TimeOnly;
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return DateFormat::Date;
  return DateFormat::None;
}

// Whether a format code shows a date or time, from its first section.
DateFormat ClassifyFormatCode(std::string_view code) {
  // Runs of one letter collapse to a single token, so "yyyy-mm-dd hh:mm:ss" becomes "ymdhms". Only
  // the order is needed, to tell months from minutes afterwards.
  std::string tokens;  // y, m, d, h, s in order of appearance
  for (size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (c == ';') break;
    if (c == '"') {
      // Quoted text is skipped so that its letters are not taken for date parts: 0 "days" yields
      // no tokens. A quote that is never closed ends the scan with the tokens found so far.
      size_t end = code.find('"', i + 1);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == '\\' || c == '_' || c == '*') {
      // These three marks take the next character as their argument, so it must not be read as a
      // date letter.
      ++i;
    } else if (c == '[') {
      size_t end = code.find(']', i + 1);
      if (end == std::string_view::npos) break;
      std::string_view inside = code.substr(i + 1, end - i - 1);
      // Brackets count as elapsed time only when they repeat one letter, as in "[hh]". "[Red]"
      // mixes letters and is passed over, which keeps its "d" from marking a date.
      bool elapsed = !inside.empty();
      for (char k : inside)
        if (std::tolower(static_cast<unsigned char>(k)) != std::tolower(static_cast<unsigned char>(inside[0])))
          elapsed = false;
      if (elapsed) {
        char k = static_cast<char>(std::tolower(static_cast<unsigned char>(inside[0])));
        if (k == 'h' || k == 's') tokens += k;
        if (k == 'm') tokens += 'M';  // elapsed minutes: never a month
      }
      i = end;
    } else {
      char k = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (k == 'a') {
        std::string low;
        for (size_t j = i; j < code.size() && j < i + 5; ++j)
          low += static_cast<char>(std::tolower(static_cast<unsigned char>(code[j])));
        // The marker is consumed whole, since its "m" would otherwise become a month or minute
        // token. It counts as an hour token, because it appears only with a time of day.
        if (low.rfind("am/pm", 0) == 0) {
          i += 4;
          tokens += 'h';
          continue;
        }
        if (low.rfind("a/p", 0) == 0) {
          i += 2;
          tokens += 'h';
          continue;
        }
      }
      if (k == 'y' || k == 'm' || k == 'd' || k == 'h' || k == 's') {
        if (tokens.empty() || tokens.back() != k) tokens += k;
      }
    }
  }
  bool has_date = false, has_time = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    char k = tokens[i];
    if (k == 'y' || k == 'd')
      has_date = true;
    else if (k == 'h' || k == 's' || k == 'M')
      has_time = true;
    else if (k == 'm') {
      // An "m" means minutes right after an hour or right before seconds, and a month otherwise.
      // In "ymdhms" the first "m" sits between "y" and "d" and is a month; the second follows "h"
      // and is minutes.
      bool minute = (i > 0 && tokens[i - 1] == 'h') || (i + 1 < tokens.size() && tokens[i + 1] == 's');
      (minute ? has_time : has_date) = true;
    }
  }
  if (has_date) return DateFormat::Date;
  if (has_time) return DateFormat::TimeOnly;
  return DateFormat::None;
}

// ---- dates -------------------------------------------------------------

// Civil date from days since 1970-01-01.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  // The shift counts days from 0000-03-01. Years then start in March, which puts the leap day last
  // and lets one formula give every month's start. Day 0 becomes 719468, which is era 4, year 369
  // of the era and day 306 of that year: 1970-01-01 once January is moved to the next year.
  z += 719468;
  // Division truncates toward zero, so a negative count is adjusted first to land in the era below
  // it.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += (m <= 2);
}

// The inverse of CivilFromDays, with the same March-based year. SerialDateText uses it to place
// its epochs; 1899-12-30 gives -25569.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

std::string TimeText(int64_t secs) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                static_cast<int>(secs % 60));
  return buf;
}

std::string DateText(int64_t y, unsigned m, unsigned d) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(y), m, d);
  return buf;
}

// An ISO 8601 date cell ("2023-09-20T14:30:00Z") in the same form.
std::string IsoDateText(std::string_view v) {
  v = Trim(v);
  std::string_view date = v, time;
  size_t t = v.find('T');
  if (t != std::string_view::npos) {
    date = v.substr(0, t);
    time = v.substr(t + 1);
    // The fraction and the zone mark are cut off without shifting the time, so the clock time is
    // shown as stored.
    size_t cut = time.find_first_of(".Z+-");
    if (cut != std::string_view::npos) time = time.substr(0, cut);
  }
  std::string out;
  AppendCellString(out, date);
  // Midnight is dropped, which makes a date stored with 00:00:00 look the same as a plain date.
  if (!time.empty() && time != "00:00:00" && time != "00:00") {
    if (!out.empty()) out += ' ';
    AppendCellString(out, time);
  }
  return out;
}

}  // namespace

std::optional<std::string> SerialDateText(double v, bool date1904, bool libreOfficeSerials, DateFormat kind) {
  // Serial -693594 is 0001-01-01 in the 1900 system; the bound keeps the
  // conversion to seconds in range.
  if (!(v > -700000.0) || v >= 2958466.0) return std::nullopt;
  // Rounding to whole seconds comes before the split, so a carry reaches the day: 45189.999999
  // becomes day 45190 at 00:00:00 and never shows 24:00:00.
  const int64_t total = std::llround(v * 86400.0);
  int64_t days = total / 86400;
  int64_t secs = total % 86400;
  // For -0.25 the total is -21600 seconds; this turns it into day -1 with 64800 seconds, shown as
  // "1899-12-29 18:00:00" in the 1900 system.
  if (secs < 0) {  // the time of day of a negative serial counts from its day's start
    secs += 86400;
    --days;
  }
  if (kind == DateFormat::TimeOnly && days == 0) return TimeText(secs);
  // Day 0 of the 1900 system shows only its time, even under a date format. In the 1904 system day
  // 0 is 1904-01-01, so it keeps its date unless the format is time-only.
  if (!date1904 && days == 0) return TimeText(secs);
  std::string out;
  if (!date1904 && !libreOfficeSerials && days == 60) {
    out = "1900-02-29";
  } else {
    // Day 60 matches no real date, so the epoch differs on its two sides: 59 counted from
    // 1899-12-31 gives 1900-02-28, and 61 counted from 1899-12-30 gives 1900-03-01.
    const bool excelEarly = !date1904 && !libreOfficeSerials && days > 0 && days < 60;
    const int64_t epoch =
        date1904 ? DaysFromCivil(1904, 1, 1) : (excelEarly ? DaysFromCivil(1899, 12, 31) : DaysFromCivil(1899, 12, 30));
    int64_t y;
    unsigned m, d;
    CivilFromDays(epoch + days, y, m, d);
    // The bounds above test the unrounded value, so 2958465.999999 passes them and then rounds up
    // to 10000-01-01; it is turned down here.
    if (y > 9999 || y < 1) return std::nullopt;
    out = DateText(y, m, d);
  }
  if (secs != 0) {
    out += ' ';
    out += TimeText(secs);
  }
  return out;
}

void CellValueContext::LoadApplication(const WorkbookPackage& package, const std::string& part) {
  std::optional<std::string> xml = package.ReadPart(part);
  if (!xml) return;
  // The part says nothing about the cells: one that is not well-formed is
  // passed over, never a reason to refuse the workbook.
  pugi::xml_document doc;
  if (!doc.load_buffer(xml->data(), xml->size(), pugi::parse_default, pugi::encoding_utf8)) return;
  pugi::xml_node app = Child(doc.document_element(), "Application");
  LibreOfficeSerials = app && std::string_view(app.child_value()).starts_with("LibreOffice");
}

void CellValueContext::LoadStyles(const WorkbookPackage& package, const std::string& part) {
  std::optional<std::string> xml = package.ReadPart(part);
  if (!xml) return;
  pugi::xml_document doc;
  package.ParseXml(*xml, doc, part);
  pugi::xml_node root = doc.document_element();
  // Custom formats are collected first because each cell style below is resolved as soon as it is
  // met. A repeated format id keeps its last code.
  std::unordered_map<int64_t, DateFormat> custom;
  if (pugi::xml_node fmts = Child(root, "numFmts")) {
    for (pugi::xml_node f = fmts.first_child(); f; f = f.next_sibling()) {
      if (!Is(f, "numFmt")) continue;
      const char* id = Attr(f, "numFmtId");
      const char* code = Attr(f, "formatCode");
      if (!id || !code) continue;
      custom[std::atoll(id)] = ClassifyFormatCode(code);
    }
  }
  if (pugi::xml_node xfs = Child(root, "cellXfs")) {
    for (pugi::xml_node xf = xfs.first_child(); xf; xf = xf.next_sibling()) {
      if (!Is(xf, "xf")) continue;
      const char* id = Attr(xf, "numFmtId");
      int64_t n = id ? std::atoll(id) : 0;
      auto it = custom.find(n);
      // Each xf adds exactly one entry, even without a format id, because cells refer to styles by
      // position; leaving one out would shift all later styles. A custom format takes precedence
      // over the built-in one with the same id.
      XfFormats.push_back(it != custom.end() ? it->second : BuiltinFormat(n));
    }
  }
}

void ReadCell(const WorkbookPackage& package, const CellValueContext& cells, WorksheetBuilder& b,
              const pugi::xml_node& c, int64_t row, int64_t column, const WorksheetInfo& info) {
  const char* t_attr = Attr(c, "t");
  std::string_view type = t_attr ? std::string_view(t_attr) : std::string_view("n");
  pugi::xml_node v = Child(c, "v");
  std::string_view value = v ? std::string_view(v.child_value()) : std::string_view();
  pugi::xml_node is = Child(c, "is");
  if (type == "inlineStr" || (is && !v)) {
    // The mark is taken before the text is appended to the builder's buffer, so that AddFrom can
    // tell where this cell's text begins.
    size_t mark = b.Mark();
    if (is) AppendStringItem(b.Text(), is);
    b.AddFrom(mark, row, column, CellKind::Text);
    return;
  }
  // A cell without a value, such as a blank one that only carries a style, adds nothing to the
  // sheet.
  if (!v) return;
  if (type == "s") {
    std::string_view t = Trim(value);
    uint64_t idx = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), idx);
    // The whole text must be one number within the table, so "1x" is damage just as an index equal
    // to the count is. Damaged throws, which keeps Item below from seeing a bad index.
    if (ec != std::errc() || p != t.data() + t.size() || idx >= cells.Shared.Count())
      package.Damaged("the cell " + ColumnLetters(column) + std::to_string(row) + " of the sheet " + Quoted(info.Name) +
                      " refers to a shared string that does not exist");
    b.Add(row, column, CellKind::Text, cells.Shared.Item(static_cast<size_t>(idx)));
  } else if (type == "str") {
    size_t mark = b.Mark();
    AppendCellString(b.Text(), value);
    b.AddFrom(mark, row, column, CellKind::Text);
  } else if (type == "b") {
    std::string_view t = Trim(value);
    bool on = !(t == "0" || t == "false" || t.empty());
    b.Add(row, column, CellKind::Boolean, on ? "True" : "False");
  } else if (type == "e") {
    size_t mark = b.Mark();
    AppendCellString(b.Text(), Trim(value));
    b.AddFrom(mark, row, column, CellKind::Error);
  } else if (type == "d") {
    b.Add(row, column, CellKind::Date, IsoDateText(value));
  } else {
    std::string_view t = Trim(value);
    double d = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
    // Content that is not a finite number is kept as text instead of refusing the sheet. The
    // finite test is needed because from_chars accepts "inf" and "nan".
    if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(d)) {
      size_t mark = b.Mark();
      AppendCellString(b.Text(), t);
      b.AddFrom(mark, row, column, CellKind::Text);
      return;
    }
    DateFormat fmt = DateFormat::None;
    if (const char* s = Attr(c, "s")) {
      uint64_t xf = 0;
      std::string_view st = Trim(s);
      auto [sp, sec] = std::from_chars(st.data(), st.data() + st.size(), xf);
      // A malformed or unknown style number leaves the cell a plain number; unlike a bad shared
      // string reference, it does not stop the reading.
      if (sec == std::errc() && sp == st.data() + st.size() && xf < cells.XfFormats.size())
        fmt = cells.XfFormats[static_cast<size_t>(xf)];
    }
    if (fmt != DateFormat::None) {
      // A serial outside the range of dates falls through to the number form: 3000000 with a date
      // format is added as the number "3000000".
      if (std::optional<std::string> date = SerialDateText(d, cells.Date1904, cells.LibreOfficeSerials, fmt)) {
        b.Add(row, column, CellKind::Date, *date);
        return;
      }
    }
    b.Add(row, column, CellKind::Number, FormatSpreadsheetNumber(d));
  }
}

}  // namespace workbook_detail

std::string FormatSpreadsheetNumber(double value) {
  // Negative zero also compares equal to 0, so it gives "0" where the format below would print
  // "-0".
  if (value == 0 || !std::isfinite(value)) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15G", value);
  // "%G" already drops trailing zeros; the exponent needs no more than two
  // digits of padding ("1E+20", "1.5E-05"), which it gives.
  return buf;
}

}  // namespace vellory
