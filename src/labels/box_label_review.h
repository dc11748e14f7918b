// The box-label review: the records are shown for editing before they are
// printed; refusing to print requests the run's cancel.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "labels/label_prototype.h"

namespace vellory {

struct RunValues;
struct BoxLabelSettings;
struct OutputState;
class UiPort;

// Shows the review dialog for records 1 .. values.BoxLabelCount (edited in
// place) in the box labels' font. Afterwards the window's cancel is requested
// (and output.DialogAnswer is "CANCEL") when the user chose not to print; the
// records and values.BoxFirstLabel carry the user's changes.
void ShowBoxReview(RunValues& values, const BoxLabelSettings& box, const LabelPrototype& boxPrototype,
                   OutputState& output, UiPort& ui);

// The caption of the dialog's "&First page start at ..." button for a
// 0-based first label (negative: a cancelled choice).
std::string FirstPageStartCaption(int32_t boxFirstLabel);

// How the dialog's 15 rows are laid out for a box prototype (twips).
struct BoxReviewLayout {
  std::array<bool, 15> RowVisible{};      // text box and check boxes of row i
  std::array<bool, 15> LabelVisible{};    // row label of row i
  std::string WarningLabel = "Warning:";  // row 14's label
  int32_t WarningTop = 6480;              // top of row 14's text box, check boxes and "Color"
  int32_t WarningLabelTop = 6600;         // top of row 14's label
  int32_t WarningFontSize = 0;            // 0: the box font's size
  int32_t WarningHeight = 0;              // 0: as designed
  bool WarningBlack = false;              // row 14 as an ordinary line in black
  bool ColorButtonVisible = true;
};

// The designed tops of rows 0 to 13.
inline constexpr std::array<int32_t, 14> kReviewRowTops = {600,  1010, 1420, 1830, 2240, 2650, 3060,
                                                           3470, 3880, 4290, 4700, 5110, 5520, 5930};

BoxReviewLayout ComputeBoxReviewLayout(const LabelPrototype& boxPrototype);

}  // namespace vellory
