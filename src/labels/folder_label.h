// One folder label: the folder-label markers of a prototype line are replaced
// by the areas of the label ("YerLine1" begins the next label and takes the
// next row; "YerLine2" and "YerLine3" take the middle and bottom areas of the
// label begun last).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "labels/folder_caption.h"
#include "labels/line_breaking.h"
#include "labels/rtf_prototype.h"
#include "labels/source_row.h"

namespace vellory {

struct RunContext;
struct RunSettings;

// The spacing codes of slot i (1-based: slot i at [i - 1]) for a caption of i
// lines: "\sb" + v + " \sa" + v + " ", or "" where v would be negative.
struct FolderSpacingTable {
  std::vector<std::string> Slots;
  const std::string& Slot(int64_t lines) const;
};

// What the folder writer keeps from one prototype line to the next (one set
// per writer call) and the codes it prepares once.
struct FolderLabelState {
  SourceRow Row;  // the row of the label begun last
  int32_t CaptionLineCount = 0;
  int32_t CaptionWidth = 0;
  int32_t CaptionLinesAllowed = 0;
  int32_t LineLimit = 0;
  int32_t LabelsFilled = 0;       // labels of the current file that received data
  std::string LabelSeriesNumber;  // the series number as it stood after the row was read
  bool FromSortedRows = false;    // WriteFolderLabelFromRows

  // Prepared by the writer for the whole call.
  std::string LabelFontCode, LabelSizeCode;
  std::string CaptionFontCode, CaptionSizeCode;
  std::string Blanks;
  const FolderSpacingTable* Spacing = nullptr;
  // Buffers reused from label to label: an area's text,
  // and the title being made RTF-safe.
  std::string AreaText, CaptionRtf;
  // The row's title split into its ancestors' text and its own, as read
  // (empty when the row has no own title apart).
  std::string AncestorsText, OwnText;
  // The caption split for the wrapper when its RTF was made.
  SplitCaption CaptionSplit;
  // The series label and its RTF-safe form, kept from label
  // to label.
  std::string SeriesLabelOf, SeriesLabelRtf;
  // The widths of the series line's head (the styled series label and
  // number) followed by 0 … Blanks.size() blanks, for the line's fit, and
  // what they were measured for: the head, the blanks, the measurer and its
  // font. Kept from label to label while all of that stays the same.
  struct SeriesHeadWidths {
    std::string Head, Blanks, FontName;
    uint64_t Measurer = 0;
    int32_t Mode = -1;
    double FontSize = 0;
    bool Italic = false;
    bool Plain = false;          // the head holds no backslash or line end, the blanks are blanks
    std::vector<double> Widths;  // Widths[k]: the head and k blanks
  } SeriesFit;
  // The number (from 0) of the prototype line being filled, set by the file
  // writer (npos when not known): the paragraph spacing of a marker line is
  // worked out once per line number and used again while it fits
  // (ParagraphSpacingPlan), kept in SpacingPlans through SpacingPlanOfLine.
  size_t LineNumber = std::string::npos;
  std::vector<int32_t> SpacingPlanOfLine;  // an index into SpacingPlans, or -1
  std::vector<ParagraphSpacingPlan> SpacingPlans;
  // Told by the file writer for the next line only: the line holds one "Y"
  // only, at SoleMarkerAt, and it begins marker 1, 2 or 3 (SoleFolderMarker);
  // 0 when not known. The writer then finds the markers without a search.
  int32_t SoleMarker = 0;
  size_t SoleMarkerAt = 0;
  // The areas (FolderLabelArea) of the top line, line 2 and line 3, found
  // from the theme on the first marker line.
  bool AreasKnown = false;
  std::array<int32_t, 3> Areas{};
};

// Fills the folder-label markers of one prototype line (called for every line
// before it enters the held lines) and traces the line's "written" lines
// (kWrittenTrace, or "Line 3 written" for a blank label's first line). What
// the file writer tells of the line (state.SoleMarker) holds for this call
// only.
void WriteFolderLabel(RunContext& run, std::string& line, FolderLabelState& state, HeldLines& held);
// 1, 2 or 3 when the line holds one "Y" only and it begins folder marker 1,
// 2 or 3 (its place then in `at`); else 0.
int32_t SoleFolderMarker(std::string_view line, size_t& at);
// What a prototype line leaves in the trace, its top line, line 2 and line 3
// written, in one line traced through TraceRepeated: the lines of a run
// without anything else traced between them make one line of the trace,
// "... written (N times)".
inline constexpr std::string_view kWrittenTrace = "Top line, line 2 and line 3 written";
// What WriteFolderLabel does with a line that holds no marker (the trace and
// the series number).
void PassFolderLineWithoutMarker(RunContext& run, const FolderLabelState& state);

// The folder caption of a row whose title is its ancestors' captions
// (`ancestors`, the text before its own) and its own title and date (`own`),
// both as the row gives them (before FolderCaptionToRtf), wrapped into the
// label's lines as WrapCaptionBalanced does, for a caption it had to cut at
// the right: the ancestors' text gives way first, word by word from its end
// and marked "...", so the folder's own title and date stay whole as far as
// the label holds them; only when "... " and the own title alone do not fit
// is the own title cut at the right. The most of the ancestors' words that
// let the rest fit are kept. `caption`, `lineCount`, `captionWidth` and
// `truncated` as the wrapper gives them.
void WrapKeepingOwnTitle(TextMeasurer& measurer, const CaptionWrapSettings& settings, std::string_view ancestors,
                         std::string_view own, bool fromSortedRows, std::string& caption, int32_t& lineCount,
                         int32_t& captionWidth, int32_t linesAvailable, int32_t lineLimit, bool& truncated);

// The series/box/folder line of the row, appended to `text`.
void AppendSeriesBoxFolderLine(const RunSettings& settings, int32_t separatorOption, bool componentIdInLine,
                               const SourceRow& row, std::string_view labelFontCode, std::string_view labelSizeCode,
                               std::string_view blanks, std::string_view fittedBlanks, std::string& text);

// The line with every `marker` replaced by the series/box/folder line of the row.
std::string ComposeSeriesBoxFolderLine(const RunSettings& settings, int32_t separatorOption, bool componentIdInLine,
                                       std::string_view line, std::string_view marker, const SourceRow& row,
                                       std::string_view labelFontCode, std::string_view labelSizeCode,
                                       std::string_view blanks, std::string_view fittedBlanks);

}  // namespace vellory
