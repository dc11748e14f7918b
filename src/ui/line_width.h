// The line-width check of the label lines: a line's text is measured as it
// will print (markup removed, character escapes as the engine measures them)
// and compared with the line's limit; a line that is too wide is shown with
// its colours swapped. Plain code over the engine's text measurer.
#pragma once

#include <QColor>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

class TextMeasurer;

// The text without markup: scanning from the last character back, every "<"
// that has a ">" at or after it starts a stretch, up to that first ">", that
// is removed. A "<" with no ">" after it stays.
std::string RemoveMarkup(std::string_view text);

// The width in twips, rounded to the nearest integer (a half to the even
// one), of a line's text in a font: RemoveMarkup, then TextForMeasuring.
int32_t MeasuredLineWidth(TextMeasurer& measurer, std::string_view text, std::string_view fontName, double fontSize,
                          bool bold, bool italic);

// A line fits when its width is not greater than the limit.
inline bool LineFits(int32_t width, int32_t limit) { return width <= limit; }

// The colours a line box takes after a check: a box too wide and still on
// white gets its text colour as background and white text; a box that fits
// and shows white text gets its background as text colour on white. A box
// already in the state called for keeps its colours.
struct BoxColors {
  QColor Text;
  QColor Back;
};
BoxColors ColorsAfterCheck(BoxColors now, bool tooWide);

}  // namespace vellory
