/*
 * Prepares the box-label review dialog and acts on its outcome. ShowBoxReview hands the dialog
 * pointers into the run's values, so edits land there directly, and a refusal to print is passed
 * on both as an answer text and as a cancel request. The other two functions work from their
 * arguments alone and leave the run untouched.
 */
#include "labels/box_label_review.h"

#include "labels/run_context.h"
#include "labels/run_values.h"
#include "labels/theme_settings.h"
#include "labels/ui_port.h"

namespace vellory {

std::string FirstPageStartCaption(int32_t boxFirstLabel) {
  if (boxFirstLabel < 0) return "First page start at label 1";
  // Widened before the 1 is added, so the largest int32_t gives 2147483648 instead of overflowing.
  return "First page start at label " + std::to_string(static_cast<int64_t>(boxFirstLabel) + 1);
}

BoxReviewLayout ComputeBoxReviewLayout(const LabelPrototype& proto) {
  BoxReviewLayout layout;
  const int lines = proto.LinesAvailable < 0 ? 0 : proto.LinesAvailable;
  if (proto.WarningLinePresent) {
    layout.WarningFontSize = proto.WarningLabelFontSize;
    if (lines < 13) {
      // The warning moves up to the first free row: with 8 lines, rows 0 to 7 are taken and it
      // goes to 3880 + 100 = 3980. From 13 lines on it keeps its designed place.
      layout.WarningLabelTop = kReviewRowTops[static_cast<size_t>(lines)] + 100;
      layout.WarningTop = layout.WarningLabelTop;
    }
    for (int i = 0; i < 14; ++i) layout.RowVisible[static_cast<size_t>(i)] = i < lines;
    for (int i = 0; i < 14; ++i) layout.LabelVisible[static_cast<size_t>(i)] = i < lines;
    layout.RowVisible[14] = true;
    layout.LabelVisible[14] = true;
  } else {
    layout.ColorButtonVisible = false;
    if (lines == 15) {
      layout.RowVisible[14] = layout.LabelVisible[14] = true;
      layout.WarningLabel = "Line 15:";
      layout.WarningTop = layout.WarningLabelTop = 6360;
      layout.WarningHeight = 385;
      layout.WarningBlack = true;
    }
    for (int i = 0; i < 14; ++i) {
      layout.RowVisible[static_cast<size_t>(i)] = i < lines;
      layout.LabelVisible[static_cast<size_t>(i)] = i < lines;
    }
  }
  return layout;
}

void ShowBoxReview(RunValues& values, const BoxLabelSettings& box, const LabelPrototype& boxPrototype,
                   OutputState& output, UiPort& ui) {
  BoxReviewSession session;
  session.Records = &values.BoxLabels;
  session.Count = values.BoxLabelCount;
  session.BoxPrototype = &boxPrototype;
  session.FontName = box.FontName;
  session.FontSize = box.FontSize;
  session.BoxFirstLabel = &values.BoxFirstLabel;
  session.MaximumLineLength = box.MaximumLineLength;
  output.DialogAnswer.clear();
  bool print = ui.ReviewBoxLabels(session);
  if (!print) {
    output.DialogAnswer = "CANCEL";
    ui.RequestCancel();
  }
}

}  // namespace vellory
