// The clock: the current local time, and date/time patterns made of the
// letter groups yyyy (four-digit year), yy (two-digit year), mm (month),
// dd (day), hh (24-hour hour), nn (minutes) and ss (seconds), each number of
// two digits except yyyy. Any other character stands for itself, so
// "yyyymmdd.hhnnss" gives "20230920.143005".
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

// The current time (or the fixed test time), as seconds since the epoch.
std::time_t Now();

// Local broken-down time of `t`.
std::tm LocalTime(std::time_t t);

// Formats a broken-down time by the pattern above.
std::string FormatDateTime(std::string_view pattern, const std::tm& time);

// Formats the current local time by the pattern above.
std::string FormatNow(std::string_view pattern);

// Fixes the clock for tests; std::nullopt restores the real clock.
void SetClockForTesting(std::optional<std::time_t> fixed);

}  // namespace vellory
