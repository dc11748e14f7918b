// Small rules of the main window's handlers, as plain functions the tests
// drive directly: rounding, the by-tens spinners, the spinner range a
// prototype gives, the rows of the Box labels tab and the collection-title
// marker line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "labels/label_prototype.h"

namespace vellory {

// To the nearest integer, a half to the even one.
int32_t RoundHalfEven(double v);

// A by-tens spinner moved to `tens` while its partner (the box number) holds
// `partner` and shows `partnerText`: the tens value the spinner ends at and
// the number the partner takes (1 when that is 0).
struct TensStep {
  int Tens;
  int Partner;
};
TensStep StepByTens(int tens, int partner, const std::string& partnerText);

// A line-length spinner after a prototype is chosen: its range, and the
// value it must take when its present value lies outside that range.
struct SpinnerRange {
  int Min;
  int Max;
  bool ResetValue;  // value becomes LineWidthDefault
  int Value;
};
SpinnerRange LineLengthRange(int currentValue, const LabelPrototype& p);

// The fifteen line rows of the Box labels tab for a box prototype: rows
// 1 .. visibleLines shown, row 15 the warning line, a plain "Line 15:" or
// hidden. Tops are in twips, as the window's design places the rows.
struct BoxRowsPlan {
  int VisibleLines = 0;      // rows 1 .. n (line boxes 0 .. n - 1)
  bool WarningRow = false;   // row 15 is the warning line
  bool PlainRow15 = false;   // row 15 is "Line 15:"
  std::string Row15Caption;  // "Warning:" or "Line 15:"
  int Row15Top = 0;          // top of row 15, in twips
  int WarningFrameTop = 0;   // top of the "Apply warning line text" frame
  bool ColorButtonShown = false;
};
BoxRowsPlan PlanBoxRows(const LabelPrototype& p);

// The top of line row r (1 to 14) in twips.
inline int BoxRowTop(int row) { return 720 + 410 * (row - 1); }

// The collection-title marker: among the first `lines` line texts, the index
// of the first whose whole text is "%T%" (-1 when none), and the later ones
// that must be emptied.
struct MarkerLines {
  int First = -1;
  std::vector<int> ToEmpty;
};
MarkerLines FindCollectionMarker(const std::vector<std::string>& lineTexts, int lines);

}  // namespace vellory
