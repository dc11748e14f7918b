// Printer lines: one long display line broken into lines that fit the page,
// and the default page over the platform text measurer.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "marc/display/printer_page.h"
#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"
#include "platform/encoding.h"
#include "platform/text_measurer.h"
#include "text/ini.h"

namespace vellory {

using marc_internal::kDelimiter;

namespace {

constexpr size_t kWholeLineBelow = 150;     // a line shorter than this may stand whole
constexpr size_t kLastBreakPosition = 150;  // break positions tried, 1-based, from here ...
constexpr size_t kFirstBreakPosition = 40;  // ... down to here
constexpr size_t kHardCut = 60;
constexpr std::string_view kBreakIndent = "        ";  // eight blanks
constexpr std::string_view kHardCutIndent = "     ";   // five blanks

bool IsBreakCharacter(char c) { return c == kDelimiter || c == '|' || c == ' ' || c == '-'; }

constexpr std::string_view kPrinterSection = "Printer";
constexpr int64_t kDefaultPageWidthTwips = 10080;
constexpr std::string_view kDefaultFontName = "Courier New";
constexpr double kDefaultFontSizePoints = 10;

}  // namespace

MeasuredPrinterPage::MeasuredPrinterPage(int64_t pageWidthTwips, std::string_view fontName, double fontSizePoints)
    : width_(pageWidthTwips), measurer_(std::make_unique<TextMeasurer>(TextMeasurer::Mode::Precise)) {
  measurer_->FontName(fontName);
  measurer_->FontSize(fontSizePoints);
}

MeasuredPrinterPage::~MeasuredPrinterPage() = default;

std::shared_ptr<MeasuredPrinterPage> MeasuredPrinterPage::FromSettings(std::string_view settingsFile) {
  const auto number = [&](std::string_view key, double dflt) {
    const std::string value(TrimBlanks(ReadIniStringOrEmpty(settingsFile, kPrinterSection, key, 64)));
    if (value.empty()) return dflt;
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    return end != nullptr && *end == '\0' && std::isfinite(v) && v > 0 ? v : dflt;
  };
  const double width = number("PageWidthTwips", kDefaultPageWidthTwips);
  const double size = number("FontSizePoints", kDefaultFontSizePoints);
  std::string font(TrimBlanks(ReadIniStringOrEmpty(settingsFile, kPrinterSection, "FontName", 128)));
  if (font.empty()) font = kDefaultFontName;
  return std::make_shared<MeasuredPrinterPage>(std::llround(width), font, size);
}

void MeasuredPrinterPage::PrefixWidths(std::string_view text, bool utf8, std::vector<double>& prefix) {
  if (utf8) {
    measurer_->PrefixWidths(text, prefix);
    return;
  }
  // Single bytes are shown as Windows-1252: measured as the UTF-8 of each
  // byte, the widths taken back at the byte boundaries.
  converted_.clear();
  std::vector<size_t> starts;
  starts.reserve(text.size() + 1);
  for (char c : text) {
    starts.push_back(converted_.size());
    AppendUtf8(converted_, Windows1252ToUnicode(static_cast<unsigned char>(c)));
  }
  starts.push_back(converted_.size());
  measurer_->PrefixWidths(converted_, convertedPrefix_);
  prefix.resize(text.size() + 1);
  for (size_t i = 0; i <= text.size(); ++i) prefix[i] = convertedPrefix_[starts[i]];
}

PrinterPage& Utf8MarcRecordClass::PrinterPageInUse() {
  if (!printerPage_) printerPage_ = MeasuredPrinterPage::FromSettings(SettingsFileName());
  return *printerPage_;
}

void Utf8MarcRecordClass::PrinterPageInUse(std::shared_ptr<PrinterPage> page) { printerPage_ = std::move(page); }

std::string Utf8MarcRecordClass::BreakLongLinesForPrinter(std::string_view sIn) {
  return BreakLongLinesForPrinter(sIn, PrinterPageInUse());
}

std::string Utf8MarcRecordClass::BreakLongLinesForPrinter(std::string_view sIn, PrinterPage& page) {
  const double width = static_cast<double>(page.PageWidth());
  std::string out;
  // The rest of the line is its indent and a view of the input after the
  // last break; only its beginning, as far as a break can reach, is copied
  // and measured, so a long line costs in proportion to its length.
  std::string_view indent;
  std::string_view tail = sIn;
  std::string window;
  std::vector<double> prefix;
  const auto add_line = [&out](std::string_view line) {
    if (!out.empty()) out.append("\r\n");
    out.append(line);
  };
  for (;;) {
    const size_t total = indent.size() + tail.size();
    size_t room = kLastBreakPosition - std::min(kLastBreakPosition, indent.size());
    if (utf8Mode_)
      while (room < tail.size() && (static_cast<unsigned char>(tail[room]) & 0xC0) == 0x80) ++room;
    window.assign(indent).append(tail.substr(0, room));
    // The line is measured once: prefix[k] is the width of its first k octets.
    page.PrefixWidths(window, utf8Mode_, prefix);
    if (total < kWholeLineBelow && prefix[total] < width) {
      add_line(window);
      return out;
    }
    // The rightmost break character at 1-based position p (40 to 150)
    // before which the line fits; the break character itself is dropped.
    size_t p = std::min(kLastBreakPosition, total);
    for (; p >= kFirstBreakPosition; --p)
      if (IsBreakCharacter(window[p - 1]) && prefix[p - 1] < width) break;
    size_t cut;   // octets of the line written
    size_t next;  // where the rest begins
    if (p >= kFirstBreakPosition) {
      cut = p - 1;
      next = p;
    } else {
      // A hard cut: 60 characters, or in UTF-8 before the character that
      // holds octet 60. A line shorter than that is cut whole.
      cut = std::min(kHardCut, total);
      if (utf8Mode_ && total >= kHardCut) {
        cut = static_cast<size_t>(Utf8CharClass::Utf8CharFindFirstOctet(window, static_cast<int64_t>(kHardCut))) - 1;
        // Octet 60 in a run of continuation octets that reaches back to the
        // line's text (invalid UTF-8: no character is that long) would leave
        // the line nothing but its indent, and the rest would never shrink:
        // such a run is cut before octet 60 itself.
        if (cut <= indent.size()) cut = kHardCut - 1;
      }
      next = cut;
    }
    add_line(std::string_view(window).substr(0, cut));
    // Breaks and cuts lie past the indent (it is at most eight octets).
    tail = TrimBlanks(next >= total ? std::string_view() : tail.substr(next - indent.size()));
    indent = p >= kFirstBreakPosition ? kBreakIndent : kHardCutIndent;
    // Every line keeps text of its own: nothing left ends the lines, so a
    // page too narrow for an indent and one character still comes to an end.
    if (tail.empty()) return out;
  }
}

}  // namespace vellory
