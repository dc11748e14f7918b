// Fuzz target for the date parser: arbitrary text as an ArchivesSpace date
// expression, and as one point with the text's second line as the other end
// of its range. No input may crash it, and every date it gives back is a
// real one (YYYY, YYYY-MM with a month 01 to 12, or YYYY-MM-DD that exists)
// or none.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "archivesspace/date_expression.h"

namespace {

bool Digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int Value(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

bool RealDate(std::string_view d) {
  if (d.empty()) return true;
  if (d.size() != 4 && d.size() != 7 && d.size() != 10) return false;
  if (!Digits(d.substr(0, 4))) return false;
  if (d.size() == 4) return true;
  if (d[4] != '-' || !Digits(d.substr(5, 2))) return false;
  const int month = Value(d.substr(5, 2));
  if (month < 1 || month > 12) return false;
  if (d.size() == 7) return true;
  if (d[7] != '-' || !Digits(d.substr(8, 2))) return false;
  const int year = Value(d.substr(0, 4));
  const int day = Value(d.substr(8, 2));
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day < 1 || day > kDays[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return !(month == 2 && day == 29 && !leap);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellory;
  if (size > 4096) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::string type = "T", certainty = "C", begin = "B", end = "E", expression(bytes);
  if (ParseDateExpression(type, certainty, begin, end, expression)) {
    if (type != "single" && type != "inclusive") std::abort();
    if (!RealDate(begin) || !RealDate(end)) std::abort();
  } else if (type != "T" || certainty != "C" || begin != "B" || end != "E" || expression != bytes) {
    std::abort();  // a text that is no date changes nothing
  }

  const size_t line = bytes.find('\n');
  const std::string_view text = bytes.substr(0, line);
  const std::string_view other = line == std::string_view::npos ? std::string_view() : bytes.substr(line + 1);
  std::string display;
  const std::string point = ParseDatePoint(text, RealDate(other) ? other : std::string_view(), display);
  if (!RealDate(point)) std::abort();
  return 0;
}
