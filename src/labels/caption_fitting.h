// Fitting captions to labels: the collection name and box titles on box
// labels, single box-label lines, one-line captions the user must shorten,
// and the width test of one folder-label RTF line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "labels/run_context.h"
#include "labels/run_values.h"

namespace vellory {

class TextMeasurer;

// The parts of a run that fitting works on: the settings it reads (the
// prototypes, the theme's fonts and widths, the box template), the caption
// lines it fills and the measuring face it traces, and the ports (the
// measurer, the trace, the user who shortens a caption).
struct FittingParts {
  const RunSettings& Settings;
  CaptionState& Captions;
  RunPorts& Ports;

  // Not explicit: a run step passes the run where fitting takes its parts.
  FittingParts(RunContext& run) : Settings(run), Captions(run.Captions), Ports(run) {}
  FittingParts(const RunSettings& settings, CaptionState& captions, RunPorts& ports)
      : Settings(settings), Captions(captions), Ports(ports) {}
};

// Divides the collection name into the box prototype's caption lines
// (captions.ResourceCaptionLines / ResourceCaptionLineCount).
void WrapResourceCaption(FittingParts fit, std::string_view caption, bool fontBold, bool fontItalic);
// Divides a box title into the template's BoxTitleLines lines
// (captions.BoxCaptionLines / BoxCaptionLineCount).
void WrapBoxCaption(FittingParts fit, std::string_view caption, bool fontBold, bool fontItalic);

// The text of line lineIndex (0 to 14) of a box record, shortened to the box
// line width with " ..." marking the cut.
std::string TruncateToWidth(FittingParts fit, std::string_view text, const BoxLabelRecord& box, int lineIndex);

// Asks the user ("Caption does not fit") to shorten a caption that must stay
// on one line. Returns false when the user gave an empty answer or
// cancelled: the run is then cancelled (the caption is left as it was).
bool FitCaptionToLabel(FittingParts fit, std::string& caption, std::string_view what, std::string_view kind, bool bold,
                       bool italic, bool forFolder);

// Lines of the box template that are exactly "%T%" take the collection name.
void FillCollectionNameLines(RunValues& values, const ThemeGeneralSettings& general);

// The collection name on the box-label echo line, fitted to the box label
// (one line: the user may be asked to shorten it; more: wrapped into the
// caption lines). A name that must stay on one line is fitted as the box
// resource name of the run values. False when the user declined to shorten
// it: the run is then to be cancelled.
bool FitEchoLine(RunValues& values, FittingParts fit);

// Traces the face the measurer finds for a font (once per change of face),
// so the trace records the face actually used for the widths.
void TraceMeasuringFace(CaptionState& captions, RunPorts& ports, const std::string& fontName, double size, bool bold,
                        bool italic);

// The number of blanks between `head` and `tail` that keeps the line within
// `width` in the measurer's current font: counting up from `from` + 1, one
// less than the first count that is too wide (400 at the most, so a font that
// cannot be measured never fills the line).
int64_t BlanksThatFit(RunPorts& ports, std::string_view head, std::string_view tail, int64_t from, double width);

// True when one folder-label RTF line (bold runs measured bold) is narrower
// than the line width of the (folder) prototype, measured in its font.
bool RtfLineFits(const LabelPrototype& prototype, TextMeasurer& measurer, std::string_view line);

}  // namespace vellory
