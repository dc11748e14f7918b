#include "text/percent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vellory {

namespace {

constexpr int64_t kScale = 10000;  // ten-thousandths

constexpr int64_t Pow10(int64_t n) {
  int64_t r = 1;
  for (int64_t i = 0; i < n; ++i) r *= 10;
  return r;
}

// Digits of a non-negative count of ten-thousandths, with "." and no trailing
// zeros; `leadingZero` keeps a "0" before the point for values below 1.
std::string UnitsText(int64_t units, bool leadingZero) {
  bool negative = units < 0;
  uint64_t u = negative ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  uint64_t whole = u / kScale, frac = u % kScale;
  std::string out = negative ? "-" : "";
  if (whole != 0 || leadingZero || frac == 0) out += std::to_string(whole);
  if (frac != 0) {
    std::string f = std::to_string(frac);
    f.insert(0, 4 - f.size(), '0');
    while (!f.empty() && f.back() == '0') f.pop_back();
    out += "." + f;
  }
  return out;
}

// Rounds a value of ten-thousandths half up to `decimals` places, judged on
// the one digit after the last kept place (decimals 0 to 4).
int64_t RoundHalfUpOnOneDigit(int64_t units, int64_t decimals) {
  decimals = std::clamp<int64_t>(decimals, 0, 4);
  if (decimals == 4) return units;
  int64_t step = Pow10(4 - decimals);  // units per kept place
  int64_t kept = units / step;         // cut towards zero
  int64_t next = std::llabs((units / (step / 10)) % 10);
  if (next > 4) kept += units < 0 ? -1 : 1;
  return kept * step;
}

}  // namespace

std::string FixedDecimal::Text() const { return UnitsText(units_, false); }

FixedDecimal PercentValue(double part, double total) {
  if (total == 0) return FixedDecimal{};
  double scaled = std::nearbyint(part / total * 100.0 * kScale);  // half to even
  if (!(scaled == scaled)) return FixedDecimal{};
  constexpr double kMax = 9.2e18;
  scaled = std::clamp(scaled, -kMax, kMax);
  return FixedDecimal::FromUnits(static_cast<int64_t>(scaled));
}

int32_t WholePercent(int64_t part, int64_t total) {
  if (part >= total) return 100;
  int64_t p = PercentValue(static_cast<double>(part), static_cast<double>(total)).Units();
  if (p < kScale) return 1;
  int64_t whole = p / kScale;
  if (p % kScale != 0 && (p % kScale) / 1000 > 4) whole += 1;
  return static_cast<int32_t>(std::min<int64_t>(whole, std::numeric_limits<int32_t>::max()));
}

FixedDecimal PercentWithDecimals(int64_t part, int64_t total, int64_t decimals) {
  if (part >= total) return FixedDecimal::FromWhole(100);
  int64_t p = PercentValue(static_cast<double>(part), static_cast<double>(total)).Units();
  // Beyond four decimals the value has no fraction left to round.
  int64_t d = std::clamp<int64_t>(decimals, 0, 4);
  // Wide enough for any P times 10^4.
  __int128 v = static_cast<__int128>(p) * Pow10(d);
  if (v % kScale != 0) {
    __int128 whole = v / kScale;
    const __int128 rest = v % kScale;
    if ((rest < 0 ? -rest : rest) / 1000 > 4) whole += v < 0 ? -1 : 1;
    v = whole * kScale;
  }
  return FixedDecimal::FromUnits(static_cast<int64_t>(v / Pow10(d)));
}

FixedDecimal RoundedPercent(int64_t part, int64_t total, int64_t decimals) {
  if (part >= total) return FixedDecimal::FromWhole(100);
  int64_t p = PercentValue(static_cast<double>(part), static_cast<double>(total)).Units();
  if (p % kScale == 0) return FixedDecimal::FromUnits(p);
  return FixedDecimal::FromUnits(RoundHalfUpOnOneDigit(p, decimals));
}

std::string FormatPercent(double part, double total, int64_t decimals) {
  if (total == 0) return "0%";
  int64_t p = PercentValue(part, total).Units();
  if (p % kScale == 0) return std::to_string(p / kScale) + "%";
  if (decimals >= 1) return UnitsText(RoundHalfUpOnOneDigit(p, decimals), true) + "%";
  int64_t whole = (p + kScale / 2) / kScale;  // P + 0.5, cut to its whole number
  if (p + kScale / 2 < kScale) return "0%";
  return std::to_string(whole) + "%";
}

}  // namespace vellory
