// The page printer lines are fitted to: its width and the widths of text in
// the printer's font, in one unit. BreakLongLinesForPrinter measures each
// line once, as the widths of all its beginnings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class TextMeasurer;

class PrinterPage {
 public:
  virtual ~PrinterPage() = default;
  // The width a line must stay below.
  virtual int64_t PageWidth() = 0;
  // prefix gets text.size() + 1 entries: prefix[i] is the width of the
  // first i octets (octets inside a character repeat the value before it).
  // utf8: the text is UTF-8; otherwise single bytes, shown as Windows-1252.
  virtual void PrefixWidths(std::string_view text, bool utf8, std::vector<double>& prefix) = 0;
};

// The default page: the platform text measurer (widths in twips, 1 pt = 20
// twips) with the page width and font of the settings file
// "MarcRecordClass.INI", section "Printer": "PageWidthTwips" (default 10080,
// that is seven inches: a letter page with margins of 3/4 inch), "FontName" (default
// "Courier New") and "FontSizePoints" (default 10).
class MeasuredPrinterPage : public PrinterPage {
 public:
  MeasuredPrinterPage(int64_t pageWidthTwips, std::string_view fontName, double fontSizePoints);
  ~MeasuredPrinterPage() override;
  // The page of the settings file (a bare name resolves to the settings
  // folder; iniFilePath is the record object's folder prefix).
  static std::shared_ptr<MeasuredPrinterPage> FromSettings(std::string_view settingsFile);

  int64_t PageWidth() override { return width_; }
  void PrefixWidths(std::string_view text, bool utf8, std::vector<double>& prefix) override;

 private:
  int64_t width_;
  std::unique_ptr<TextMeasurer> measurer_;
  std::string converted_;
  std::vector<double> convertedPrefix_;
};

}  // namespace vellory
