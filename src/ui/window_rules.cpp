/*
 * Computes what the main window's handlers need from the arguments alone, returning numbers or
 * small structs and changing no widget or shared state.
 */
#include "ui/window_rules.h"

#include <algorithm>
#include <cmath>

namespace vellory {

// Half to even holds in the default rounding mode, and the result must fit int32_t.
int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

TensStep StepByTens(int tens, int partner, const std::string& partnerText) {
  int d = tens * 10;
  // With 37 shown, tens 2 gives 20 < 37 and goes back to 3 and 30; a text ending in 0 steps down
  // freely.
  if (d < partner && (partnerText.empty() || partnerText.back() != '0')) {
    tens = (partner - partner % 10) / 10;
    d = tens * 10;
  }
  return {tens, d == 0 ? 1 : d};
}

SpinnerRange LineLengthRange(int currentValue, const LabelPrototype& p) {
  SpinnerRange r{p.LineWidthMinimum, p.LineWidthMaximum, false, currentValue};
  if (currentValue < p.LineWidthMinimum || currentValue > p.LineWidthMaximum) {
    r.ResetValue = true;
    r.Value = p.LineWidthDefault;
  }
  return r;
}

BoxRowsPlan PlanBoxRows(const LabelPrototype& p) {
  BoxRowsPlan plan;
  const int n = std::clamp<int>(p.LinesAvailable, 0, p.WarningLinePresent ? 14 : 15);
  plan.VisibleLines = std::min(n, 14);
  if (p.WarningLinePresent) {
    plan.WarningRow = true;
    plan.Row15Caption = "Warning:";
    // For n = 11, row 12 would be at 5230, plus 100 gives 5330; from 13 on the place is fixed.
    plan.Row15Top = n >= 13 ? 6480 : BoxRowTop(n + 1) + 100;
    plan.WarningFrameTop = plan.Row15Top + 600;
    plan.ColorButtonShown = true;
  } else if (n == 15) {
    plan.PlainRow15 = true;
    plan.Row15Caption = "Line 15:";
    plan.Row15Top = 6480;
  }
  return plan;
}

MarkerLines FindCollectionMarker(const std::vector<std::string>& lineTexts, int lines) {
  MarkerLines m;
  // Both limits apply, so a short vector is not read past its end.
  const int count = std::min<int>(lines, static_cast<int>(lineTexts.size()));
  for (int i = 0; i < count; ++i) {
    if (lineTexts[static_cast<size_t>(i)] != "%T%") continue;
    if (m.First < 0)
      m.First = i;
    else
      m.ToEmpty.push_back(i);
  }
  return m;
}

}  // namespace vellory
