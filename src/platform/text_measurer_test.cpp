#include "platform/text_measurer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vellory {
namespace {

std::string FaceFile(TextMeasurer& m) {
  std::string used = m.FaceUsed();
  auto open = used.rfind('(');
  if (open == std::string::npos) return "";
  return used.substr(open + 1, used.size() - open - 2);
}

// Glyph advances in font units from hb-shape with kerning and ligatures off.
std::vector<int> HbAdvances(const std::string& file, const std::string& text) {
  std::string cmd = "hb-shape --features=-kern,-liga,-clig,-calt --no-glyph-names --no-clusters '" + file + "' '" +
                    text + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::vector<int> out;
  if (!pipe) return out;
  std::string result;
  char buf[4096];
  while (fgets(buf, sizeof buf, pipe.get()) != nullptr) result += buf;
  // [g+adv|g+adv|...] (an offset "@x,y" may stand before "+")
  size_t pos = 0;
  while ((pos = result.find('+', pos)) != std::string::npos) {
    ++pos;
    out.push_back(std::stoi(result.substr(pos)));
  }
  return out;
}

// Units per em from the font file's "head" table.
int UnitsPerEm(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&d](size_t o) { return (static_cast<unsigned char>(d[o]) << 8) | static_cast<unsigned char>(d[o + 1]); };
  auto u32 = [&d, &u16](size_t o) { return (static_cast<uint32_t>(u16(o)) << 16) | u16(o + 2); };
  if (d.size() < 12) return 0;
  int tables = u16(4);
  for (int i = 0; i < tables; ++i) {
    size_t rec = 12 + 16 * static_cast<size_t>(i);
    if (rec + 16 > d.size()) break;
    if (d.compare(rec, 4, "head") == 0) {
      size_t off = u32(rec + 8);
      if (off + 20 <= d.size()) return u16(off + 18);
    }
  }
  return 0;
}

struct Case {
  const char* Font;
  double Size;
  const char* Family;
};

// Both modes sum the advances unrounded: the width is the printed one, the
// sum of hb-shape's advances scaled to the size.
TEST(TextMeasurerTest, WidthsAgreeWithHarfBuzz) {
  const Case cases[] = {{"Calibri", 11, "Carlito"},
                        {"Liberation Serif", 12, "Liberation Serif"},
                        {"Times New Roman", 12, "Liberation Serif"}};
  const char* texts[] = {"Correspondence, 1950- 1960", "AVAWAY To fill the line", "Box 12 / Folder 3",
                         "iiiiiiiiiiWWWWWWWWWW"};
  for (const Case& c : cases) {
    TextMeasurer screen;
    screen.FontName(c.Font);
    screen.FontSize(c.Size);
    ASSERT_EQ(screen.FaceFamily(), c.Family) << c.Font;
    std::string file = FaceFile(screen);
    int upem = UnitsPerEm(file);
    ASSERT_GT(upem, 0) << file;
    TextMeasurer precise(TextMeasurer::Mode::Precise);
    precise.FontName(c.Font);
    precise.FontSize(c.Size);
    for (const char* t : texts) {
      std::vector<int> adv = HbAdvances(file, t);
      ASSERT_EQ(adv.size(), std::string(t).size()) << t;
      double exact = 0;
      for (int a : adv) exact += a * c.Size * 20.0 / upem;
      EXPECT_NEAR(precise.TextWidth(t), exact, 0.01) << c.Font << ": " << t;
      EXPECT_NEAR(screen.TextWidth(t), exact, 0.01) << c.Font << ": " << t;
    }
  }
}

// Long unbroken words and long lines: the measured width is the width
// hb-shape gives (its advances in font units, summed, scaled once), and a
// text is judged to fit a line exactly when it prints inside it. Rounding
// each advance to whole 96-dpi pixels judged the first words to fit a
// 273.6 pt line that they print 282 to 299 pt wide.
TEST(TextMeasurerTest, LongWordsAndLinesAreJudgedAsTheyPrint) {
  struct Row {
    const char* Font;
    double Size;
    std::string Text;
    double Line;  // twips
  } rows[] = {
      {"Calibri", 10, std::string(60, 'a'), 5472},
      {"Calibri", 10, std::string(60, 'e'), 5472},
      {"Calibri", 9, std::string(60, 'o'), 5472},
      {"Calibri", 10.5, std::string(60, 'y'), 5472},
      {"Calibri", 11, std::string(60, 'x'), 5472},
      {"Calibri", 12, std::string(60, 's'), 5472},
      {"Calibri", 10, std::string(50, 'a'), 5472},
      {"Calibri", 10, "Correspondenceandpapersofthefamilyofharrietmarshandhermother", 5472},
      {"Calibri", 10, "Letters to her mother, Harriet Marsh, and to her sisters in Boston, 1905-1912", 5472},
      {"Times New Roman", 12, "Series 3 Box Electronic Records / E-records TW_WAG_325_ER_1", 5472},
      {"Times New Roman", 12, std::string(60, 'n'), 7200},
  };
  for (const Row& r : rows) {
    TextMeasurer m;
    m.FontName(r.Font);
    m.FontSize(r.Size);
    const std::string file = FaceFile(m);
    const int upem = UnitsPerEm(file);
    ASSERT_GT(upem, 0) << file;
    const std::vector<int> adv = HbAdvances(file, r.Text);
    ASSERT_EQ(adv.size(), r.Text.size()) << r.Text;
    int64_t units = 0;
    for (int a : adv) units += a;
    const double printed = static_cast<double>(units) * r.Size * 20.0 / upem;
    EXPECT_NEAR(m.TextWidth(r.Text), printed, 0.01) << r.Font << " " << r.Size << ": " << r.Text;
    EXPECT_EQ(std::lround(m.TextWidth(r.Text)) < r.Line, std::lround(printed) < r.Line) << r.Text;
  }
  // The first word prints wider than its line, and is judged so.
  TextMeasurer m;
  m.FontName("Calibri");
  m.FontSize(10);
  EXPECT_GT(m.TextWidth(std::string(60, 'a')), 5472);
}

TEST(TextMeasurerTest, KeepsFontAndGivesPrefixWidths) {
  TextMeasurer m;
  m.FontName("Calibri");
  m.FontSize(11);
  m.FontBold(true);
  EXPECT_NE(m.FaceUsed().find("Bold"), std::string::npos);
  double bold = m.TextWidth("Name");
  m.FontBold(false);
  double plain = m.TextWidth("Name");
  EXPECT_GT(bold, plain);
  EXPECT_EQ(m.FontName(), "Calibri");
  std::vector<double> prefix;
  std::string text = "Caf\xC3\xA9 au lait";
  m.PrefixWidths(text, prefix);
  ASSERT_EQ(prefix.size(), text.size() + 1);
  EXPECT_DOUBLE_EQ(prefix.back(), m.TextWidth(text));
  EXPECT_DOUBLE_EQ(prefix[4], prefix[3]);  // inside the two octets of the e acute
  EXPECT_DOUBLE_EQ(prefix[3], m.TextWidth("Caf"));
  // Windows-1252 octet: the same letter as its UTF-8 form.
  EXPECT_DOUBLE_EQ(m.TextWidth("Caf\xE9"), m.TextWidth("Caf\xC3\xA9"));
  EXPECT_EQ(m.TextWidth(""), 0.0);
  // Height of one line in whole pixels; two lines twice that.
  double h = m.TextHeight("A");
  EXPECT_GT(h, 0);
  EXPECT_EQ(std::fmod(h, 15.0), 0.0);
  EXPECT_DOUBLE_EQ(m.TextHeight("A\r\nB"), 2 * h);
}

// A text measured after another of known width is as wide as the two
// measured together, in both modes, for ASCII, Latin-1, other UTF-8 and
// Windows-1252 octets.
TEST(TextMeasurerTest, WidthAfterATextEqualsTheWidthOfBoth) {
  for (const auto mode : {TextMeasurer::Mode::Screen96, TextMeasurer::Mode::Precise}) {
    TextMeasurer m(mode);
    m.FontName("Calibri");
    m.FontSize(10.5);
    const std::vector<std::string> heads = {"Series  MS 12", "S\xC3\xA9rie ", "A", "\xE2\x80\x9CQ\xE2\x80\x9D "};
    const std::vector<std::string> tails = {"Box 1 / Folder 12", "", " caf\xE9", "\xC3\xA9t\xC3\xA9 \xE2\x80\x94 2",
                                            "\xE4\xB8\xAD"};
    for (const auto& h : heads)
      for (const auto& tail : tails)
        EXPECT_EQ(m.WidthAfter(m.TextWidth(h), tail), m.TextWidth(h + tail)) << h << "|" << tail;
  }
}

// A character the face has no glyph for is measured in the face fontconfig
// finds for it (here CJK in a Latin face), and as "k" where no face has it.
TEST(TextMeasurerTest, CharactersFirstMetInALaterTextMeasureAsOnTheirOwn) {
  // Each text brings characters the ones before did not hold (controls and
  // DEL too): its widths are the sums, in order, of each character's width
  // measured alone by a measurer of its own, whatever came before.
  const std::vector<std::string> texts = {
      "aaa", "abc", "a\tb\x7F c", "The quick brown fox, 1950-1960", "", "\x01\x1F~{}|", "Caf\xC3\xA9 XYZ", "Q", "QQ@#"};
  for (const auto mode : {TextMeasurer::Mode::Screen96, TextMeasurer::Mode::Precise}) {
    TextMeasurer m(mode);
    m.FontName("Calibri");
    m.FontSize(10.5);
    std::vector<double> prefix;
    double before = 0;
    for (const std::string& text : texts) {
      SCOPED_TRACE(text);
      std::vector<double> expected{0.0};
      double sum = 0, afterBefore = before;
      for (size_t i = 0; i < text.size();) {
        size_t len = 1;
        while (i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80) ++len;
        TextMeasurer alone(mode);
        alone.FontName("Calibri");
        alone.FontSize(10.5);
        const double w = alone.TextWidth(text.substr(i, len));
        sum += w;
        afterBefore += w;
        for (size_t k = 1; k < len; ++k) expected.push_back(expected.back());
        expected.push_back(sum);
        i += len;
      }
      m.PrefixWidths(text, prefix);
      EXPECT_EQ(prefix, expected);
      EXPECT_EQ(m.TextWidth(text), sum);
      if (!text.empty()) {
        // Added on to the width of the text before, new characters and all.
        TextMeasurer other(mode);
        other.FontName("Calibri");
        other.FontSize(10.5);
        EXPECT_EQ(other.WidthAfter(before, text), afterBefore);
      }
      before = sum;
    }
  }
}

TEST(TextMeasurerTest, CharactersWithoutAGlyphAreMeasuredInAFaceThatHasThem) {
  const std::string cjk = "\xE4\xB8\xAD\xE6\x96\x87";  // U+4E2D U+6587
  for (TextMeasurer::Mode mode : {TextMeasurer::Mode::Precise, TextMeasurer::Mode::Screen96}) {
    TextMeasurer fallback(mode);
    fallback.FontName("Droid Sans Fallback");
    fallback.FontSize(11);
    ASSERT_EQ(fallback.FaceFamily(), "Droid Sans Fallback") << "scripts/setup installs fonts-droid-fallback";
    TextMeasurer m(mode);
    m.FontName("Calibri");
    m.FontSize(11);
    ASSERT_EQ(m.FaceFamily(), "Carlito");
    const double k = m.TextWidth("k");
    EXPECT_NEAR(m.TextWidth(cjk), fallback.TextWidth(cjk), 16.0);
    EXPECT_GT(m.TextWidth(cjk), 3.0 * k);
    // The widths stay additive across faces.
    std::vector<double> prefix;
    m.PrefixWidths("a" + cjk, prefix);
    EXPECT_DOUBLE_EQ(prefix.back(), m.TextWidth("a") + m.TextWidth(cjk));
    // A private-use character of plane 16: no face has it.
    EXPECT_DOUBLE_EQ(m.TextWidth("\xF4\x8F\xBF\xBD"), k);
    // ASCII is measured in the face itself, as before.
    EXPECT_DOUBLE_EQ(m.TextWidth("Name"), m.TextWidth("N") + m.TextWidth("a") + m.TextWidth("m") + m.TextWidth("e"));
  }
}

// Characters a face has no glyph for (the control characters, C0 and C1)
// measure as they do in a measurer that meets them first, whichever came
// before them, and a letter after them keeps its own width.
TEST(TextMeasurerTest, CharactersWithoutAGlyphOfTheirOwnMeasureTheSameInAnyOrder) {
  std::vector<std::string> texts;
  for (int c = 1; c < 0x20; ++c) texts.emplace_back(1, static_cast<char>(c));
  texts.emplace_back("\x7F");
  for (int c = 0x80; c < 0xA0; ++c) texts.push_back(std::string("\xC2") + static_cast<char>(c));
  for (TextMeasurer::Mode mode : {TextMeasurer::Mode::Precise, TextMeasurer::Mode::Screen96})
    for (const char* font : {"Calibri", "Liberation Serif"}) {
      TextMeasurer shared(mode);
      shared.FontName(font);
      shared.FontSize(11);
      for (size_t i = 0; i < texts.size(); ++i) {
        // Each text in turn first, in a measurer of its own.
        TextMeasurer alone(mode);
        alone.FontName(font);
        alone.FontSize(11);
        const double own = alone.TextWidth(texts[i]);
        EXPECT_DOUBLE_EQ(shared.TextWidth(texts[i]), own) << font << " " << i;
        EXPECT_DOUBLE_EQ(shared.TextWidth(texts[i] + "k"), own + alone.TextWidth("k")) << font << " " << i;
      }
    }
}

// One measurer through changes of size, face and mode measures every text as
// a measurer made for that font alone, and a prefix vector kept from a longer
// text gets exactly the entries of the shorter one.
TEST(TextMeasurerTest, WidthsFollowTheFontFromCallToCall) {
  struct Font {
    const char* Name;
    double Size;
    bool Bold;
    TextMeasurer::Mode Mode;
  };
  const Font fonts[] = {{"Calibri", 11, false, TextMeasurer::Mode::Screen96},
                        {"Calibri", 12, false, TextMeasurer::Mode::Screen96},
                        {"Calibri", 11.5, false, TextMeasurer::Mode::Screen96},
                        {"Liberation Serif", 12, false, TextMeasurer::Mode::Screen96},
                        {"Calibri", 12, false, TextMeasurer::Mode::Screen96},
                        {"Calibri", 12, true, TextMeasurer::Mode::Screen96},
                        {"Calibri", 12, true, TextMeasurer::Mode::Precise},
                        {"Calibri", 11, false, TextMeasurer::Mode::Screen96}};
  const std::string texts[] = {"Correspondence and minutes of the board, 1950-1960",
                               "M\xC3\xBCller",
                               "Caf\xE9 \xE4\xB8\xAD au lait",
                               "",
                               "x",
                               "\xC2\xB0 \xC3\xA9t\xC3\xA9 \xC2\x85 \xC3"};
  TextMeasurer shared;
  std::vector<double> prefix;
  for (const Font& f : fonts) {
    TextMeasurer fresh(f.Mode);
    for (TextMeasurer* m : {&shared, &fresh}) {
      m->SetMode(f.Mode);
      m->FontName(f.Name);
      m->FontSize(f.Size);
      m->FontBold(f.Bold);
    }
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(f.Name) + " " + std::to_string(f.Size) + ": " + text);
      EXPECT_EQ(shared.TextWidth(text), fresh.TextWidth(text));
      std::vector<double> expected;
      fresh.PrefixWidths(text, expected);
      shared.PrefixWidths(text, prefix);
      EXPECT_EQ(prefix, expected);
      // Each entry is the width of the characters before it.
      for (size_t i = 0; i <= text.size(); ++i) {
        size_t whole = i;
        while (whole > 0 && whole < text.size() && (static_cast<unsigned char>(text[whole]) & 0xC0) == 0x80) --whole;
        EXPECT_EQ(expected[i], fresh.TextWidth(text.substr(0, whole))) << i;
      }
    }
  }
}

}  // namespace
}  // namespace vellory
