#include "ui/line_width.h"

#include <cmath>

#include "labels/caption_rtf.h"
#include "platform/text_measurer.h"
#include "platform/yield_hook.h"
#include "ui/widget_colors.h"

namespace vellory {

std::string RemoveMarkup(std::string_view text) {
  std::string s(text);
  // nextGt: position of the first ">" at or after the scan position.
  size_t nextGt = std::string::npos;
  for (size_t n = s.size(); n-- > 0;) {
    YieldToUi();
    if (s[n] == '>') nextGt = n;
    if (s[n] == '<' && nextGt != std::string::npos) {
      s.erase(n, nextGt - n + 1);
      // The stretch is gone; the next ">" to the right must be searched again.
      size_t after = s.find('>', n);
      nextGt = after;
    }
  }
  return s;
}

int32_t MeasuredLineWidth(TextMeasurer& measurer, std::string_view text, std::string_view fontName, double fontSize,
                          bool bold, bool italic) {
  measurer.FontName(fontName);
  measurer.FontSize(fontSize);
  measurer.FontBold(bold);
  measurer.FontItalic(italic);
  const double w = measurer.TextWidth(TextForMeasuring(RemoveMarkup(text)));
  return static_cast<int32_t>(std::nearbyint(w));
}

BoxColors ColorsAfterCheck(BoxColors now, bool tooWide) {
  if (tooWide) {
    if (IsPureWhite(now.Back)) return {QColor(255, 255, 255), now.Text};
  } else {
    if (IsPureWhite(now.Text)) return {now.Back, QColor(255, 255, 255)};
  }
  return now;
}

}  // namespace vellory
