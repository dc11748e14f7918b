// Printer lines against a fixed-pitch page.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "marc/display/printer_page.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {
namespace {

// Every character is one unit wide; the page is `width` units.
class FixedPitchPage : public PrinterPage {
 public:
  explicit FixedPitchPage(int64_t width) : width_(width) {}
  int64_t PageWidth() override { return width_; }
  void PrefixWidths(std::string_view text, bool utf8, std::vector<double>& prefix) override {
    ++measured_;
    longest_ = std::max(longest_, text.size());
    prefix.assign(text.size() + 1, 0.0);
    double w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (!utf8 || (c & 0xC0) != 0x80) w += 1;
      prefix[i + 1] = w;
    }
  }
  int measured_ = 0;
  size_t longest_ = 0;  // the longest text measured

 private:
  int64_t width_;
};

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find("\r\n", start);
    lines.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return lines;
    start = at + 2;
  }
}

std::string Letters(size_t n, char first = 'a') {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + (first - 'a' + i) % 26));
  return s;
}

TEST(BreakLongLinesForPrinter, WholeLinesAndPreferredBreaks) {
  Utf8MarcRecordClass r;
  FixedPitchPage page(1000);
  EXPECT_EQ(r.BreakLongLinesForPrinter("", page), "");
  const std::string line149 = Letters(100) + " " + Letters(48);
  EXPECT_EQ(r.BreakLongLinesForPrinter(line149, page), line149);
  // A line of 150 octets is broken even on a wide page, at the rightmost blank.
  const std::string line150 = Letters(100) + " " + Letters(49);
  EXPECT_EQ(Lines(r.BreakLongLinesForPrinter(line150, page)),
            (std::vector<std::string>{Letters(100), "        " + Letters(49)}));
  // A hyphen break drops the hyphen.
  const std::string hyphen = Letters(120) + "-" + Letters(60, 'k');
  EXPECT_EQ(Lines(r.BreakLongLinesForPrinter(hyphen, page)),
            (std::vector<std::string>{Letters(120), "        " + Letters(60, 'k')}));
  // The text after the break is trimmed before the indent; the break must
  // leave a part that fits.
  FixedPitchPage narrow(80);
  const std::string bars = Letters(50) + "|" + Letters(20) + "  |  " + Letters(70);
  EXPECT_EQ(Lines(r.BreakLongLinesForPrinter(bars, narrow)),
            (std::vector<std::string>{Letters(50) + "|" + Letters(20) + "  | ", "        " + Letters(70)}));
}

TEST(BreakLongLinesForPrinter, HardCuts) {
  Utf8MarcRecordClass m;
  m.CharacterSetOut("M");
  FixedPitchPage page(70);
  const std::string solid = Letters(200);
  std::vector<std::string> lines = Lines(m.BreakLongLinesForPrinter(solid, page));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], solid.substr(0, 60));
  EXPECT_EQ(lines[1], "     " + solid.substr(60, 55));
  EXPECT_EQ(lines[3], "     " + solid.substr(170));
  // UTF-8: the cut comes before the character holding octet 60.
  Utf8MarcRecordClass u;
  EXPECT_EQ(Lines(u.BreakLongLinesForPrinter(solid, page))[0], solid.substr(0, 59));
  const std::string e = "\xC3\xA9";
  const std::string text = Letters(58) + e + Letters(160);
  lines = Lines(u.BreakLongLinesForPrinter(text, page));
  EXPECT_EQ(lines[0], Letters(58));
  EXPECT_EQ(lines[1].substr(0, 7), "     " + e);
  const std::string aligned = Letters(59) + e + Letters(160);
  EXPECT_EQ(Lines(u.BreakLongLinesForPrinter(aligned, page))[0], Letters(59));
}

TEST(BreakLongLinesForPrinter, APageOneCharacterWideStillEnds) {
  Utf8MarcRecordClass r;
  FixedPitchPage page(1);
  const std::vector<std::string> lines = Lines(r.BreakLongLinesForPrinter(Letters(130) + " x", page));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], Letters(59));
  EXPECT_EQ(lines[2], "     " + Letters(130).substr(113) + " x");
  EXPECT_EQ(r.BreakLongLinesForPrinter("short", page), "short");
  Utf8MarcRecordClass m;
  m.CharacterSetOut("M");
  EXPECT_EQ(m.BreakLongLinesForPrinter("   ab   ", page), "   ab   ");
}

// Runs of continuation octets longer than a hard cut are no character: the
// cut comes before octet 60 itself, so every line keeps text of its own and
// the breaker comes to an end.
TEST(BreakLongLinesForPrinter, InvalidUtf8EndsWithLines) {
  Utf8MarcRecordClass u;
  FixedPitchPage page(70);
  const std::string b1(60, '\xB1');
  const std::string text = std::string(59, 'a') + "x" + b1 + std::string(100, 'y');
  EXPECT_EQ(
      Lines(u.BreakLongLinesForPrinter(text, page)),
      (std::vector<std::string>{std::string(59, 'a'), "     x" + b1.substr(0, 53),
                                "     " + b1.substr(0, 7) + std::string(47, 'y'), "     " + std::string(53, 'y')}));
  // A text of nothing but continuation octets (no width on this page): each
  // line cut holds 59 octets, until the rest is short enough to stand whole.
  const std::string stray(696, '\x9F');
  std::vector<std::string> lines;
  ASSERT_NO_THROW(lines = Lines(u.BreakLongLinesForPrinter(stray, page)));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], stray.substr(0, 59));
  for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], "     " + stray.substr(0, 54)) << i;
  EXPECT_EQ(lines.back(), "     " + stray.substr(0, 696 - 59 - 10 * 54));
}

TEST(BreakLongLinesForPrinter, EachLineIsMeasuredOnce) {
  Utf8MarcRecordClass r;
  FixedPitchPage page(100);
  const std::string text = Letters(90) + " " + Letters(90) + " " + Letters(90);
  const std::vector<std::string> lines = Lines(r.BreakLongLinesForPrinter(text, page));
  EXPECT_EQ(page.measured_, static_cast<int>(lines.size()));
  // Only the beginning of a long line that a break can reach is measured.
  std::string words;
  for (int i = 0; i < 40000; ++i) words += "word" + std::to_string(i % 10) + " ";
  FixedPitchPage wide(1000);
  const std::vector<std::string> many = Lines(r.BreakLongLinesForPrinter(words, wide));
  EXPECT_EQ(wide.measured_, static_cast<int>(many.size()));
  EXPECT_LE(wide.longest_, 150u);
  EXPECT_EQ(many[0], words.substr(0, 149));  // the blank at 150 is the break
  EXPECT_EQ(many[1], "        " + words.substr(150, 137));
}

TEST(BreakLongLinesForPrinter, DefaultPageMeasuresWithTheTextMeasurer) {
  Utf8MarcRecordClass r;
  MeasuredPrinterPage page(10080, "Courier New", 10);
  std::vector<double> prefix;
  page.PrefixWidths("ab", true, prefix);
  ASSERT_EQ(prefix.size(), 3u);
  EXPECT_NEAR(prefix[2], 240, 1);             // Courier New 10 pt: 120 twips a character
  page.PrefixWidths("\xE9x", false, prefix);  // single bytes as Windows-1252
  ASSERT_EQ(prefix.size(), 3u);
  EXPECT_NEAR(prefix[1], 120, 1);
  // Seven inches hold 84 characters.
  const std::string text = Letters(60) + " " + Letters(60);
  const std::vector<std::string> lines = Lines(r.BreakLongLinesForPrinter(text, page));
  EXPECT_EQ(lines, (std::vector<std::string>{Letters(60), "        " + Letters(60)}));
}

}  // namespace
}  // namespace vellory
