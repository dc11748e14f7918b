/*
 * Gives the time, real or pinned by a test, and expands date patterns; FormatNow chains Now,
 * LocalTime and FormatDateTime.
 */
#include "platform/clock.h"

#include <atomic>

namespace vellory {

namespace {

std::atomic<bool> gFixed{false};
std::atomic<std::time_t> gFixedTime{0};

void TwoDigits(std::string& out, int v) {
  // Brings any int into 0 to 99, so both characters are digits: 2023 gives 23, and -1 gives 99.
  v = ((v % 100) + 100) % 100;
  out.push_back(static_cast<char>('0' + v / 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

}  // namespace

std::time_t Now() { return gFixed ? gFixedTime.load() : std::time(nullptr); }

std::tm LocalTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::string FormatDateTime(std::string_view pattern, const std::tm& time) {
  std::string out;
  out.reserve(pattern.size() + 4);
  size_t i = 0;
  // Near the end substr returns a shorter piece, which equals no group, so a lone trailing "y" is
  // copied as it stands.
  auto at = [&](std::string_view group) { return pattern.substr(i, group.size()) == group; };
  while (i < pattern.size()) {
    // Tested before "yy", which would otherwise match twice and turn 2023 into "2323".
    if (at("yyyy")) {
      std::string year = std::to_string(time.tm_year + 1900);
      if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
      out += year;
      i += 4;
    } else if (at("yy")) {
      TwoDigits(out, time.tm_year + 1900);
      i += 2;
    } else if (at("mm")) {
      TwoDigits(out, time.tm_mon + 1);
      i += 2;
    } else if (at("dd")) {
      TwoDigits(out, time.tm_mday);
      i += 2;
    } else if (at("hh")) {
      TwoDigits(out, time.tm_hour);
      i += 2;
    } else if (at("nn")) {
      TwoDigits(out, time.tm_min);
      i += 2;
    } else if (at("ss")) {
      TwoDigits(out, time.tm_sec);
      i += 2;
    } else {
      out.push_back(pattern[i++]);
    }
  }
  return out;
}

std::string FormatNow(std::string_view pattern) { return FormatDateTime(pattern, LocalTime(Now())); }

void SetClockForTesting(std::optional<std::time_t> fixed) {
  // The time is stored before the flag, so a thread that sees the clock become fixed does not read
  // the initial 0.
  if (fixed) gFixedTime = *fixed;
  gFixed = fixed.has_value();
}

}  // namespace vellory
