// Percentages of a part of a whole, for progress figures and reports. Every
// routine starts from the ratio held as a fixed-point value with four decimal
// places (part / total * 100, rounded half to even) and rounds it by looking
// at its decimal digits.
#pragma once

#include <cstdint>
#include <string>

namespace vellory {

// A signed fixed-point decimal with four decimal places, held as a count of
// ten-thousandths.
class FixedDecimal {
 public:
  constexpr FixedDecimal() = default;
  static constexpr FixedDecimal FromUnits(int64_t tenThousandths) {
    FixedDecimal d;
    d.units_ = tenThousandths;
    return d;
  }
  static constexpr FixedDecimal FromWhole(int64_t whole) { return FromUnits(whole * 10000); }

  constexpr int64_t Units() const { return units_; }
  double ToDouble() const { return static_cast<double>(units_) / 10000.0; }
  // Decimal text: "." as separator whatever the locale, no trailing zeros
  // after the point, no digit before the point below 1 ("12.5", "12", ".25").
  std::string Text() const;

  friend constexpr bool operator==(FixedDecimal, FixedDecimal) = default;

 private:
  int64_t units_ = 0;
};

// part / total * 100 as a fixed-point value (P); a total of 0 gives 0.
FixedDecimal PercentValue(double part, double total);

// Whole-number progress figure: 100 when part >= total, never below 1,
// otherwise P rounded half up on its first decimal.
int32_t WholePercent(int64_t part, int64_t total);

// P rounded half up to `decimals` places (100 when part >= total).
FixedDecimal PercentWithDecimals(int64_t part, int64_t total, int64_t decimals);

// P cut after `decimals` places, one unit of the last place added when the
// next digit is above 4 (100 when part >= total).
FixedDecimal RoundedPercent(int64_t part, int64_t total, int64_t decimals);

// Text for reports: "0%" for a total of 0, else P rounded to `decimals`
// places with "%" appended ("66.67%", "12.5%", "0.3%", "13%").
std::string FormatPercent(double part, double total, int64_t decimals);

}  // namespace vellory
