// Caption line breaking: break points, division near the middle, and the two
// caption wrappers (balanced from the start, greedy from the end). Captions
// are measured on the measuring text in the measurer's current font; widths
// are taken once per caption as prefix sums, so no prefix is re-measured.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class TextMeasurer;
class UiPort;
struct FolderLabelSettings;

struct CaptionWrapSettings {
  int32_t MaxWidth = 0;         // widest line allowed, twips
  int32_t Adjustment = 0;       // WindowSize: the adjustment for dividing near the middle
  bool LineLengthTest = false;  // no hard cut and no division near the middle
  UiPort* Ui = nullptr;         // yielded to once per step (may be null)
};

// The folder-caption settings of the run: MaximumLineLength, WindowSize,
// IncludeFolderLength of the theme's folder labels, and the window.
CaptionWrapSettings FolderWrapSettings(const FolderLabelSettings& folderLabels, UiPort* ui);

// One visible character of a caption with escapes.
struct CaptionPiece {
  std::string RtfText;      // the RTF for it, with the emphasis codes before it
  std::string MeasureText;  // the character an escape stands for (UTF-8), else as RtfText
  int32_t IsEscape = 0;
};

// Break points (1-based positions; 0 none).
int64_t FindBreakForward(int64_t start, std::string_view text);

// The break points of a text one after another: Next() gives what
// FindBreakForward(start, text) gives, `start` being the break it gave
// before (at first the one it was made with); 0 when none is left. What a
// blank is decided by (the nearest blank, backslash, dash or slash before
// it) is carried from break to break instead of searched for again.
class ForwardBreaks {
 public:
  ForwardBreaks(std::string_view text, int64_t start)
      : s_(text.data()), len_(static_cast<int64_t>(text.size())), p_(start + 1 > 1 ? start + 1 : 1) {}
  int64_t Next();

 private:
  int64_t Found(int64_t p);

  const char* s_;
  int64_t len_;
  int64_t p_;            // the 1-based position the next search begins at
  int64_t before_ = -1;  // the nearest stop before the search; -1 not known yet, 0 none
};
int64_t FindBreakBackward(int64_t start, std::string_view text);

// Divides the text at a break point near its middle: the halves joined with
// "\line ", broken true. Unchanged when none is found or in test mode.
void BreakLineNearMiddle(std::string& text, bool& broken, bool lineLengthTest);

// Splits a caption holding "\u" into pieces. rtfCaption gets the caption;
// caption and measureText the measuring text; haveEscapes true.
void SplitRtfIntoPieces(std::vector<CaptionPiece>& pieces, std::string& caption, std::string& rtfCaption,
                        std::string& measureText, bool& haveEscapes);

// Turns lines of measuring text back into RTF (lines[0] is line 1; in
// backward mode the lines are stored last line first). lineCount lines.
void JoinPiecesIntoLines(bool forward, std::vector<std::string>& lines, int32_t lineCount,
                         const std::string& measureText, std::string& caption, const std::string& rtfCaption,
                         const std::vector<CaptionPiece>& pieces);

// The pieces of a caption with escapes, kept sparse: a stretch is a run of
// plain pieces (one octet each, the same in the measuring text as in the
// RTF), or one piece of its own (an escape, or a character with the emphasis
// codes before it). A stretch's measuring text ends where the next one's
// begins, and so does its RTF (the last one's at the caption's end, with any
// codes after its last character).
struct CaptionStretch {
  enum class Kind : uint8_t { Run, Escape, Coded };
  size_t MeasureEnd = 0;  // offset in the measuring text just after it
  size_t RtfBegin = 0;    // where its RTF begins, with the codes before it
  Kind What = Kind::Run;
};

// A caption split for the wrappers by whoever made its RTF, in the same pass
// (see SplitFolderCaption): the RTF without the blanks at its ends, its
// measuring text, and its pieces when the RTF holds "\u" (Escapes). The
// texts are views into the rooms, which are kept from caption to caption. A
// wrapper given one uses it only while Ready and Rtf is the caption it
// wraps (blanks at the ends trimmed), and leaves it not Ready.
struct SplitCaption {
  std::string RtfRoom, MeasureRoom;
  std::string_view Rtf, Measure;
  std::vector<CaptionStretch> Stretches;
  bool Escapes = false;
  bool Ready = false;
};

// The wrappers: caption comes back as RTF lines joined by "\line ".
void WrapCaptionBalanced(TextMeasurer& measurer, const CaptionWrapSettings& settings, std::string& caption,
                         int32_t& lineCount, int32_t& captionWidth, int32_t linesAvailable, int32_t lineLimit,
                         bool& truncated);
// WrapCaptionBalanced with a split made of the caption when its RTF was made
// (see SplitCaption), which saves finding its pieces again; the caption is
// read as usual when the split is not Ready or not of this caption.
void WrapSplitCaptionBalanced(TextMeasurer& measurer, const CaptionWrapSettings& settings, std::string& caption,
                              SplitCaption& split, int32_t& lineCount, int32_t& captionWidth, int32_t linesAvailable,
                              int32_t lineLimit, bool& truncated);
void WrapCaptionGreedy(TextMeasurer& measurer, const CaptionWrapSettings& settings, std::string& caption,
                       int32_t& lineCount, int32_t& captionWidth, int32_t linesAvailable, int32_t lineLimit,
                       bool& truncated);

// The box-label wrapper behind WrapResourceCaption and WrapBoxCaption: fills
// at most maxLines lines from the start (a hard cut whatever the test mode,
// no division of a short last line), truncating at the right with "...".
// A caption that fits stays one line (two at a "\line "); one within the
// adjustment is divided near its middle.
std::vector<std::string> WrapBoxLines(TextMeasurer& measurer, const CaptionWrapSettings& settings, std::string caption,
                                      int32_t maxLines);

// A width in whole twips, halves rounded to even: the rounding the catalog's
// line widths were measured with. Widths beyond the int32 range are clamped
// to it.
int32_t RoundTwips(double width);

}  // namespace vellory
