#include "labels/line_breaking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "labels/caption_fitting.h"
#include "labels/caption_rtf.h"
#include "labels/run_context.h"
#include "platform/text_measurer.h"
#include "testing/scripted_ui_port.h"

namespace vellory {
namespace {

TEST(RoundTwipsTest, HalvesToEvenAndWidthsBeyondInt32Clamped) {
  EXPECT_EQ(RoundTwips(2.5), 2);
  EXPECT_EQ(RoundTwips(3.5), 4);
  EXPECT_EQ(RoundTwips(-2.5), -2);
  // A caption of tens of millions of characters measures past 2^31 twips: it
  // must stay too wide, never wrap round to a negative width.
  EXPECT_EQ(RoundTwips(2147483647.0), 2147483647);
  EXPECT_EQ(RoundTwips(3.3e9), 2147483647);
  EXPECT_EQ(RoundTwips(1e300), 2147483647);
  EXPECT_EQ(RoundTwips(-3.3e9), -2147483647);
  EXPECT_EQ(RoundTwips(std::nan("")), -2147483647);
}

TEST(BreakPointsTest, Table) {
  struct Case {
    const char* Text;
    int64_t Start;
    int64_t Forward;
    int64_t Backward;
  } cases[] = {
      {"1950- 1960", 0, 0, 0}, {"1950-1960", 0, 0, 0}, {"\\b1 Title", 0, 0, 0},
      {"a--b", 0, 3, 0},       {"1/2", 0, 2, 0},       {"one two", 0, 4, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindBreakForward(c.Start, c.Text), c.Forward) << c.Text;
  }
  // A blank is decided by the blank, backslash, dash or slash nearest before
  // it, also where that stands before the search's start: after a code it is
  // no break, after a dash or slash none when a digit follows it.
  const struct {
    const char* Text;
    int64_t Start;
    int64_t Forward;
  } forward[] = {{"ab-cd e1", 3, 6}, {"ab-cd 1", 3, 0}, {"\\b1 x y", 0, 6}, {"x\\i0 y z", 3, 7}, {"1/2 3", 2, 0},
                 {"a - -b", 0, 2},   {"a--b c", 2, 3},  {"9-x", 0, 0},      {"abc", 0, 0},       {" a", -3, 1}};
  for (const auto& c : forward) EXPECT_EQ(FindBreakForward(c.Start, c.Text), c.Forward) << c.Text << " " << c.Start;
  EXPECT_EQ(FindBreakBackward(11, "1950- 1960"), 0);
  EXPECT_EQ(FindBreakBackward(5, "a--b"), 2);
  EXPECT_EQ(FindBreakBackward(4, "1/2"), 2);
  EXPECT_EQ(FindBreakBackward(8, "one two"), 4);
}

// The forward break rule, position by position: a slash; a blank, unless
// the nearest stop before it is a backslash, or a dash or slash with a digit
// right after the blank; a dash with no digit before it and no dash after.
int64_t BreakByRule(int64_t start, std::string_view t) {
  const int64_t len = static_cast<int64_t>(t.size());
  auto digit = [&](int64_t p) { return p >= 1 && p <= len && t[p - 1] >= '0' && t[p - 1] <= '9'; };
  for (int64_t p = std::max<int64_t>(start + 1, 1); p <= len; ++p) {
    const char c = t[p - 1];
    if (c == '/') return p;
    if (c == ' ') {
      bool isBreak = true;
      for (int64_t q = p - 1; q >= 1; --q) {
        const char d = t[q - 1];
        if (d == ' ') break;
        if (d == '\\') {
          isBreak = false;
          break;
        }
        if (d == '-' || d == '/') {
          isBreak = !(p != len && digit(p + 1));
          break;
        }
      }
      if (isBreak) return p;
    }
    if (c == '-' && !digit(p - 1) && !(p < len && t[p] == '-')) return p;
  }
  return 0;
}

TEST(BreakPointsTest, SuccessiveBreaksFollowTheRuleFromTheBreakBefore) {
  // Texts of stops, digits and letters, short and longer than sixteen
  // characters; every start, and the breaks after it one after another.
  uint32_t lcg = 11;
  auto next = [&lcg](uint32_t n) {
    lcg = lcg * 1103515245u + 12345u;
    return (lcg >> 16) % n;
  };
  static const char kAlphabet[] = "  //--\\\\a1b2.,xyz";
  int breaks = 0;
  for (int t = 0; t < 3000; ++t) {
    std::string text;
    const uint32_t n = next(t % 3 == 0 ? 70 : 24);
    for (uint32_t k = 0; k < n; ++k) text += next(3) == 0 ? kAlphabet[next(sizeof kAlphabet - 1)] : 'w';
    const int64_t len = static_cast<int64_t>(text.size());
    for (int64_t start = -2; start <= len; ++start) {
      ASSERT_EQ(FindBreakForward(start, text), BreakByRule(start, text)) << text << " " << start;
      ForwardBreaks successive(text, start);
      int64_t from = start;
      for (;;) {
        const int64_t got = successive.Next();
        ASSERT_EQ(got, BreakByRule(from, text)) << text << " after " << from;
        if (got == 0) break;
        ++breaks;
        from = got;
      }
      EXPECT_EQ(successive.Next(), 0);
    }
  }
  EXPECT_GT(breaks, 10000);
}

TEST(BreakPointsTest, BreakLineNearMiddle) {
  std::string t = "Correspondence and minutes";
  bool broken = false;
  BreakLineNearMiddle(t, broken, false);
  EXPECT_TRUE(broken);
  EXPECT_EQ(t, "Correspondence\\line and minutes");
  std::string solid(60, 'x');
  broken = false;
  BreakLineNearMiddle(solid, broken, false);
  EXPECT_FALSE(broken);
  EXPECT_EQ(solid, std::string(60, 'x'));
  std::string dates = "12/1950";  // a slash after a digit is rejected
  BreakLineNearMiddle(dates, broken, false);
  EXPECT_FALSE(broken);
  std::string test = "Correspondence and minutes";
  BreakLineNearMiddle(test, broken, true);
  EXPECT_EQ(test, "Correspondence and minutes");
}

// A caption with escapes becomes one piece per visible character: plain
// octets one each, an escape (a surrogate pair too) whole and measured as its
// character, emphasis codes with the character after them, codes at the end
// with the last piece. The pieces given before stay in front.
TEST(CaptionPiecesTest, SplitRtfIntoPieces) {
  std::vector<CaptionPiece> pieces{CaptionPiece{"q", "q", 0}};
  std::string caption = "\\b1 A\\u233?b c\\u-10179?\\u-8704?\\\\x\\i1 y\\u65 z\\i0 ", rtf, measure;
  const std::string given = caption;
  bool escapes = false;
  SplitRtfIntoPieces(pieces, caption, rtf, measure, escapes);
  EXPECT_TRUE(escapes);
  EXPECT_EQ(rtf, given);
  const std::string expectedMeasure =
      "q\\b1 A\xC3\xA9"
      "b c\xF0\x9F\x98\x80\\\\x\\i1 yAz";
  EXPECT_EQ(measure, expectedMeasure);
  EXPECT_EQ(caption, expectedMeasure);
  const CaptionPiece expected[] = {
      {"q", "q", 0},
      {"\\b1 A", "\\b1 A", 0},
      {"\\u233?", "\xC3\xA9", 1},
      {"b", "b", 0},
      {" ", " ", 0},
      {"c", "c", 0},
      {"\\u-10179?\\u-8704?", "\xF0\x9F\x98\x80", 1},
      {"\\", "\\", 0},
      {"\\", "\\", 0},
      {"x", "x", 0},
      {"\\i1 y", "\\i1 y", 0},
      {"\\u65 ", "A", 1},
      {"z\\i0 ", "z", 0},
  };
  ASSERT_EQ(pieces.size(), std::size(expected));
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i].RtfText, expected[i].RtfText) << i;
    EXPECT_EQ(pieces[i].MeasureText, expected[i].MeasureText) << i;
    EXPECT_EQ(pieces[i].IsEscape, expected[i].IsEscape) << i;
  }
}

// An escape is one piece measured as the character it stands for, and as
// "k" where it stands for none: a control, half of a surrogate pair, a number
// past 65535 or of more than five digits, or one that is not a number.
TEST(CaptionPiecesTest, EscapesAreMeasuredAsTheCharactersTheyStandFor) {
  const struct {
    const char* Escape;
    const char* Measure;
  } cases[] = {
      {"\\u31?", "k"},
      {"\\u32?", " "},
      {"\\u126?", "~"},
      {"\\u127?", "k"},
      {"\\u159?", "k"},
      {"\\u160?", "\xC2\xA0"},
      {"\\u55295?", "\xED\x9F\xBF"},
      {"\\u55296?", "k"},
      {"\\u57343?", "k"},
      {"\\u57344?", "\xEE\x80\x80"},
      {"\\u65535?", "\xEF\xBF\xBF"},
      {"\\u65536?", "k"},
      {"\\u000065?", "k"},
      {"\\u00065?", "A"},
      {"\\u-32768?", "\xE8\x80\x80"},
      {"\\u7x?", "k"},
      {"\\u9 ", "k"},
  };
  for (const auto& c : cases) {
    std::vector<CaptionPiece> pieces;
    std::string caption = c.Escape, rtf, measure;
    bool escapes = false;
    SplitRtfIntoPieces(pieces, caption, rtf, measure, escapes);
    EXPECT_EQ(measure, c.Measure) << c.Escape;
    ASSERT_EQ(pieces.size(), 1u) << c.Escape;
    EXPECT_EQ(pieces[0].RtfText, c.Escape);
    EXPECT_EQ(pieces[0].IsEscape, 1) << c.Escape;
  }
}

// Glyph advances (font units) from hb-shape, kerning and ligatures off.
std::vector<int> HbAdvances(const std::string& file, const std::string& text) {
  std::string cmd = "hb-shape --features=-kern,-liga,-clig,-calt --no-glyph-names --no-clusters '" + file + "' '" +
                    text + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::vector<int> out;
  if (!pipe) return out;
  std::string result;
  char buf[4096];
  while (fgets(buf, sizeof buf, pipe.get()) != nullptr) result += buf;
  for (size_t pos = 0; (pos = result.find('+', pos)) != std::string::npos;)
    out.push_back(std::stoi(result.substr(++pos)));
  return out;
}

struct Font {
  const char* Name;
  double Size;
};

struct FittingTest : ::testing::TestWithParam<Font> {
  TextMeasurer M;
  std::string File;
  int Ppem = 0;
  void SetUp() override {
    M.FontName(GetParam().Name);
    M.FontSize(GetParam().Size);
    std::string used = M.FaceUsed();
    File = used.substr(used.rfind('(') + 1);
    File.pop_back();
    Ppem = static_cast<int>(std::floor(GetParam().Size * 96 / 72 + 0.5));
  }
  // Width in twips from HarfBuzz: its advances in font units summed, scaled
  // to the size and rounded once, as the measurer judges a caption.
  int32_t HbScreenWidth(const std::string& text) {
    std::vector<int> adv = HbAdvances(File, text);
    EXPECT_EQ(adv.size(), text.size());
    int64_t units = 0;
    for (int a : adv) units += a;
    return RoundTwips(static_cast<double>(units) * GetParam().Size * 20 / 2048);
  }
  // Each advance rounded to 96-dpi screen pixels, as the measurer once did.
  double HbPixelRoundedWidth(const std::string& text) {
    double sum = 0;
    for (int a : HbAdvances(File, text)) sum += std::floor(a * static_cast<double>(Ppem) / 2048 + 0.5) * 15;
    return sum;
  }
};

TEST_P(FittingTest, FitsWrapsAtBreakPointsAndTruncates) {
  const std::string line = "Letters and papers 1950- 1960";
  const int32_t width = HbScreenWidth(line);
  // Rounding each advance to pixels drifts from the printed width.
  EXPECT_LE(std::fabs(width - HbPixelRoundedWidth(line)), line.size() * 7.5 + 1);
  CaptionWrapSettings s;
  s.MaxWidth = width + 2;
  s.Adjustment = 1;

  std::string caption = line;
  int32_t count = 0, captionWidth = 0;
  bool truncated = false;
  WrapCaptionBalanced(M, s, caption, count, captionWidth, 3, 13, truncated);
  EXPECT_EQ(caption, line);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(captionWidth, width);
  EXPECT_FALSE(truncated);

  // One character more: wrapped at the last break point before the dates,
  // which hold none.
  caption = line + "s";
  WrapCaptionBalanced(M, s, caption, count, captionWidth, 3, 13, truncated);
  EXPECT_EQ(caption, "Letters and papers\\line 1950- 1960s");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(captionWidth, HbScreenWidth(line + "s"));

  // More than the lines available: the balanced wrapper keeps the first
  // lines and ends with "...", the greedy one keeps the last and begins so.
  const std::string longer = line + " and the minutes of the society for the years after the war";
  caption = longer;
  WrapCaptionBalanced(M, s, caption, count, captionWidth, 2, 12, truncated);
  EXPECT_TRUE(truncated);
  EXPECT_EQ(count, 2);
  ASSERT_GE(caption.size(), 3u);
  EXPECT_EQ(caption.substr(caption.size() - 3), "...");
  std::string last = caption.substr(caption.find("\\line ") + 6);
  EXPECT_LT(HbScreenWidth(last), s.MaxWidth);
  EXPECT_EQ(caption.substr(0, 18), "Letters and papers");

  caption = longer;
  WrapCaptionGreedy(M, s, caption, count, captionWidth, 2, 12, truncated);
  EXPECT_TRUE(truncated);
  EXPECT_EQ(caption.substr(0, 3), "...");
  EXPECT_EQ(caption.substr(caption.size() - 5), "e war");
}

TEST_P(FittingTest, EscapesStayWholeAndSubstitutesNeverLeak) {
  CaptionWrapSettings s;
  s.MaxWidth = HbScreenWidth("Caxe society papers");
  s.Adjustment = 1;
  std::string caption = "Caf\\u233? society papers of the \\u201C{i1}old{i0}\\u201D club";
  int32_t count = 0, width = 0;
  bool truncated = false;
  WrapCaptionBalanced(M, s, caption, count, width, 5, 15, truncated);
  EXPECT_GT(count, 1);
  EXPECT_NE(caption.find("Caf\\u233?"), std::string::npos);
  EXPECT_EQ(caption.find("Cafk"), std::string::npos);
  // Every escape survives whole.
  EXPECT_NE(caption.find("\\u201C"), std::string::npos);
  // Emphasis codes at the very end stay with the last line.
  std::string closing = "\\i1 Caf\\u233? society papers of the old club and more words\\i0 ";
  WrapCaptionBalanced(M, s, closing, count, width, 5, 15, truncated);
  EXPECT_EQ(closing.substr(closing.size() - 8), "words\\i0");  // the caption is trimmed
  // A code that ends just before a break stays on its line, never dropped.
  std::string code = "\\i1 Caf\\u233?\\i0  and more words here to wrap around";
  CaptionWrapSettings narrow = s;
  narrow.Adjustment = 0;
  M.FontItalic(false);
  narrow.MaxWidth = RoundTwips(M.TextWidth("\\i1 Cafk\\i0  ")) + 1;
  WrapCaptionBalanced(M, narrow, code, count, width, 9, 19, truncated);
  EXPECT_EQ(code.rfind("\\i1 Caf\\u233?\\i0  \\line ", 0), 0u) << code;
  // Truncated at the left, the kept lines carry the RTF of the caption's end.
  std::string tail = "Caf\\u233? society papers of the club, with the minutes of the M\\u252?ller years";
  WrapCaptionGreedy(M, s, tail, count, width, 2, 12, truncated);
  EXPECT_TRUE(truncated);
  EXPECT_EQ(tail.substr(0, 3), "...");
  EXPECT_EQ(tail.substr(tail.size() - 17), "M\\u252?ller years");
  EXPECT_EQ(tail.find("Caf"), std::string::npos);
  std::string one = "Caf\\u233?";
  WrapCaptionBalanced(M, s, one, count, width, 5, 15, truncated);
  EXPECT_EQ(one, "Caf\\u233?");
}

TEST_P(FittingTest, DivisionNearTheMiddleAndAShortLastLine) {
  const std::string caption = "  Correspondence with the printers  ";
  const int32_t width = HbScreenWidth("Correspondence with the printers");
  CaptionWrapSettings s;
  s.Adjustment = 500;
  int32_t count = 0, w = 0;
  bool truncated = false;
  // Narrower than max - adj: one line, trimmed.
  s.MaxWidth = width + 501;
  std::string c = caption;
  WrapCaptionBalanced(M, s, c, count, w, 3, 13, truncated);
  EXPECT_EQ(c, "Correspondence with the printers");
  // Between max - adj and max: divided near its middle.
  s.MaxWidth = width + 100;
  c = caption;
  WrapCaptionBalanced(M, s, c, count, w, 3, 13, truncated);
  EXPECT_EQ(c, "Correspondence with\\line the printers");
  EXPECT_EQ(count, 2);
  // In the line-length test mode nothing is divided.
  s.LineLengthTest = true;
  c = caption;
  WrapCaptionBalanced(M, s, c, count, w, 3, 13, truncated);
  EXPECT_EQ(count, 1);
  s.LineLengthTest = false;
  // A short last line is balanced with the line before it.
  const std::string two = "Correspondence with the printers and the binders of the society, 1950";
  s.MaxWidth = HbScreenWidth("Correspondence with the printers and the binders of the society, ") + 10;
  s.Adjustment = HbScreenWidth("1950") + 20;
  c = two;
  WrapCaptionBalanced(M, s, c, count, w, 3, 13, truncated);
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(truncated);
  EXPECT_EQ(c, "Correspondence with the printers and\\line the binders of the society, 1950");
}

INSTANTIATE_TEST_SUITE_P(Fonts, FittingTest, ::testing::Values(Font{"Calibri", 11}, Font{"Liberation Serif", 12}));

// The wrappers keep the width of "..." from caption to caption while the
// font stays; a caption wrapped after the font changed is cut as a measurer
// that never saw the other font cuts it.
TEST(WrapperFontTest, TruncatedCaptionsAreCutInTheFontOfTheCall) {
  const std::string caption = "Caf\\u233? minutes of the board and the trustees, drafts 1950-1960, proofs/notes";
  struct Font {
    const char* Name;
    double Size;
    bool Bold;
  };
  const Font fonts[] = {{"Calibri", 8, false}, {"Calibri", 20, false},         {"Calibri", 20, true},
                        {"Calibri", 8, false}, {"Liberation Serif", 14, true}, {"Calibri", 8, false}};
  struct Wrapped {
    std::string Caption;
    int32_t Count = 0, Width = 0;
    bool Truncated = false;
  };
  // Every font and width in turn, on one measurer (fresh: a measurer per
  // call).
  auto wrapAll = [&](bool fresh) {
    std::vector<Wrapped> out;
    TextMeasurer shared;
    for (const Font& f : fonts) {
      for (int32_t max = 900; max <= 4000; max += 97) {
        for (bool greedy : {false, true}) {
          std::unique_ptr<TextMeasurer> own = fresh ? std::make_unique<TextMeasurer>() : nullptr;
          TextMeasurer& m = fresh ? *own : shared;
          m.FontName(f.Name);
          m.FontSize(f.Size);
          m.FontBold(f.Bold);
          m.FontItalic(false);
          CaptionWrapSettings s;
          s.MaxWidth = max;
          s.Adjustment = 50;
          Wrapped w;
          w.Caption = caption;
          (greedy ? WrapCaptionGreedy : WrapCaptionBalanced)(m, s, w.Caption, w.Count, w.Width, 2, 12, w.Truncated);
          out.push_back(w);
        }
      }
    }
    return out;
  };
  const std::vector<Wrapped> expected = wrapAll(true);
  const std::vector<Wrapped> got = wrapAll(false);
  ASSERT_EQ(got.size(), expected.size());
  int cut = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].Caption, expected[i].Caption) << i;
    EXPECT_EQ(got[i].Count, expected[i].Count) << i;
    EXPECT_EQ(got[i].Truncated, expected[i].Truncated) << i;
    cut += got[i].Truncated ? 1 : 0;
  }
  EXPECT_GT(cut, 50);  // most of the widths cut the caption
}

struct BoxFittingTest : ::testing::Test {
  ScriptedUiPort Ui;
  TextMeasurer M;
  RunContext Run;
  BoxFittingTest() {
    Run.Ui = &Ui;
    Run.Measurer = &M;
    Run.FolderPrototype.FontName = "Calibri";
    Run.FolderPrototype.FontSize = 11;
    Run.FolderPrototype.LineWidthActual = 2000;
    Run.BoxPrototype.FontName = "Liberation Serif";
    Run.BoxPrototype.FontSize = 12;
    Run.BoxPrototype.LineWidthActual = 3000;
    Run.BoxPrototype.CaptionLinesMaximum = 3;
    Run.Theme.FolderLabels.WindowSize = 1000;
    Run.Theme.BoxLabels.FontName = "Liberation Serif";
    Run.Theme.BoxLabels.FontSize = 12;
    Run.Theme.BoxLabels.MaximumLineLength = 2000;
  }
  int32_t Width(const std::string& font, double size, bool bold, const std::string& text) {
    M.FontName(font);
    M.FontSize(size);
    M.FontBold(bold);
    M.FontItalic(false);
    return RoundTwips(M.TextWidth(text));
  }
};

TEST_F(BoxFittingTest, ResourceCaptionLines) {
  WrapResourceCaption(Run, "Smith papers", false, false);
  EXPECT_EQ(Run.Captions.ResourceCaptionLineCount, 1);
  EXPECT_EQ(Run.Captions.ResourceCaptionLines[0], "Smith papers");
  // Slightly wider than the line: divided near its middle.
  std::string name = "The papers of the Smith family of Vermont";
  Run.BoxPrototype.LineWidthActual = static_cast<int16_t>(Width("Liberation Serif", 12, false, name) - 50);
  WrapResourceCaption(Run, name, false, false);
  EXPECT_EQ(Run.Captions.ResourceCaptionLineCount, 2);
  EXPECT_EQ(Run.Captions.ResourceCaptionLines[0], "The papers of the Smith");
  EXPECT_EQ(Run.Captions.ResourceCaptionLines[1], "family of Vermont");
  // With room for one line only, the name is cut with "..." instead of
  // losing its second half.
  Run.BoxPrototype.CaptionLinesMaximum = 1;
  WrapResourceCaption(Run, name, false, false);
  EXPECT_EQ(Run.Captions.ResourceCaptionLineCount, 1);
  EXPECT_EQ(Run.Captions.ResourceCaptionLines[0].substr(Run.Captions.ResourceCaptionLines[0].size() - 3), "...");
  Run.BoxPrototype.CaptionLinesMaximum = 3;
  // An escaped backslash before an emphasis code becomes a backslash again.
  Run.BoxPrototype.LineWidthActual = 3000;
  WrapResourceCaption(Run, "\\u92?b1 Smith\\u92?b0 ", false, false);
  EXPECT_EQ(Run.Captions.ResourceCaptionLines[0], "\\b1 Smith\\b0");
  // A box title needing more lines than allowed ends with "...".
  Run.Values.BoxLabels[0].BoxTitleLines = 2;
  Run.BoxPrototype.LineWidthActual = 1500;
  WrapBoxCaption(Run, "Correspondence with publishers and printers of the society, arranged by year", false, false);
  EXPECT_EQ(Run.Captions.BoxCaptionLineCount, 2);
  EXPECT_EQ(Run.Captions.BoxCaptionLines[1].substr(Run.Captions.BoxCaptionLines[1].size() - 3), "...");
}

TEST_F(BoxFittingTest, TruncateToWidth) {
  BoxLabelRecord box;
  EXPECT_EQ(TruncateToWidth(Run, "Fits well", box, 0), "Fits well");
  std::string words = "Correspondence with publishers and printers of the society";
  std::string cut = TruncateToWidth(Run, words, box, 0);
  EXPECT_EQ(cut.substr(cut.size() - 4), " ...");
  EXPECT_EQ(words.rfind(cut.substr(0, cut.size() - 4), 0), 0u);
  EXPECT_LE(Width("Liberation Serif", 12, false, cut), 2000);
  std::string word(80, 'W');
  std::string w = TruncateToWidth(Run, word, box, 0);
  EXPECT_LT(w.size(), 35u + 4);
  EXPECT_EQ(w.substr(w.size() - 4), " ...");
  // Line 11 is measured at 18 points.
  std::string mid = "Medium length line";
  Run.Theme.BoxLabels.MaximumLineLength = static_cast<int16_t>(Width("Liberation Serif", 12, false, mid) + 10);
  EXPECT_EQ(TruncateToWidth(Run, mid, box, 0), mid);
  EXPECT_NE(TruncateToWidth(Run, mid, box, 11), mid);
}

TEST_F(BoxFittingTest, RtfLineFits) {
  int32_t sum = Width("Calibri", 11, true, "Name") + Width("Calibri", 11, false, "rest");
  Run.FolderPrototype.LineWidthActual = static_cast<int16_t>(sum + 1);
  EXPECT_TRUE(RtfLineFits(Run.FolderPrototype, *Run.Measurer, "\\b Name\\b0 rest"));
  Run.FolderPrototype.LineWidthActual = static_cast<int16_t>(sum);
  EXPECT_FALSE(RtfLineFits(Run.FolderPrototype, *Run.Measurer, "\\b Name\\b0 rest"));
  EXPECT_FALSE(RtfLineFits(Run.FolderPrototype, *Run.Measurer, "\\b Name\\b0 \\i rest"));
  // Italic codes are left out up to the blank after them.
  Run.FolderPrototype.LineWidthActual = static_cast<int16_t>(sum + 1);
  EXPECT_FALSE(RtfLineFits(Run.FolderPrototype, *Run.Measurer, "\\b Name\\b0 \\i0rest"));
  EXPECT_TRUE(RtfLineFits(Run.FolderPrototype, *Run.Measurer, "\\b Name\\b0 \\i0 rest"));
  EXPECT_TRUE(RtfLineFits(Run.FolderPrototype, *Run.Measurer, "\\b Name\\b0 \\i1 r\\i0 est"));
}

TEST_F(BoxFittingTest, FitCaptionToLabel) {
  std::string caption = "\\b Title\\b0 ";
  EXPECT_TRUE(FitCaptionToLabel(Run, caption, "resource name", "folder", true, false, true));
  EXPECT_EQ(caption, "\\b Title\\b0 ");
  EXPECT_TRUE(Ui.Events.empty());

  caption = "\\b A title far too long for the narrow folder label line\\b0 ";
  Ui.InputAnswers = {"Short title"};
  EXPECT_TRUE(FitCaptionToLabel(Run, caption, "resource name", "folder", true, false, true));
  EXPECT_EQ(caption, "\\b Short title\\b0 ");
  ASSERT_EQ(Ui.Events.size(), 1u);
  EXPECT_EQ(Ui.Events[0].DefaultText, "A title far too long for the narrow folder label line");
  EXPECT_EQ(Ui.Events[0].Title, "Caption does not fit");

  // The default answer shows escaped letters as the letters they are.
  caption = "Caf\\u233? society papers, far too long for the narrow folder label line";
  Ui.InputAnswers = {"Caf\xC3\xA9 papers"};
  EXPECT_TRUE(FitCaptionToLabel(Run, caption, "resource name", "folder", false, false, true));
  EXPECT_EQ(Ui.Events.back().DefaultText, "Caf\xC3\xA9 society papers, far too long for the narrow folder label line");
  EXPECT_EQ(caption, "Caf\xC3\xA9 papers");

  caption = "\\b A title far too long for the narrow folder label line\\b0 ";
  EXPECT_FALSE(FitCaptionToLabel(Run, caption, "resource name", "folder", true, false, true));
  EXPECT_EQ(caption, "\\b Caption does not fit\\b0 ");
}

// Escaped characters are measured as the characters they stand for, in the
// caption's font or, where it has no glyph, in the face fontconfig finds.
TEST_F(BoxFittingTest, EscapesAreMeasuredAsTheirCharacters) {
  M.FontName("Calibri");
  M.FontSize(11);
  M.FontBold(false);
  M.FontItalic(false);
  EXPECT_DOUBLE_EQ(M.TextWidth(TextForMeasuring("Caf\\u233?")), M.TextWidth("Caf\xC3\xA9"));
  EXPECT_DOUBLE_EQ(M.TextWidth(TextForMeasuring("\\u-10179?\\u-8704?")), M.TextWidth("\xF0\x9F\x98\x80"));
  // Unrounded advances tell the letter from the stand-in.
  TextMeasurer precise(TextMeasurer::Mode::Precise);
  precise.FontName("Calibri");
  precise.FontSize(11);
  EXPECT_DOUBLE_EQ(precise.TextWidth(TextForMeasuring("Caf\\u233?")), precise.TextWidth("Caf\xC3\xA9"));
  EXPECT_NE(precise.TextWidth("Cafk"), precise.TextWidth("Caf\xC3\xA9"));
  // An em dash is as wide as the dash, not as a "k".
  EXPECT_DOUBLE_EQ(M.TextWidth(TextForMeasuring("1950\\u8212?60")), M.TextWidth("1950\xE2\x80\x94"
                                                                                "60"));
  EXPECT_GT(M.TextWidth(TextForMeasuring("\\u8212?")), 1.5 * M.TextWidth("k"));

  // Sixty CJK characters (U+4E2D) on a folder label of two lines: a CJK
  // character is about twice as wide as "k", so the caption is cut to what
  // the two lines hold, and each line fits the label's width.
  std::string cjk;
  for (int i = 0; i < 60; ++i) cjk += "\\u20013?";
  const double one = M.TextWidth("\xE4\xB8\xAD");
  ASSERT_GT(one, 1.5 * M.TextWidth("k")) << "no installed face has U+4E2D: scripts/setup installs fonts-droid-fallback";
  CaptionWrapSettings s;
  s.MaxWidth = 5472;
  s.Adjustment = 300;
  for (bool balanced : {true, false}) {
    SCOPED_TRACE(balanced ? "balanced" : "greedy");
    std::string caption = cjk;
    int32_t count = 0, width = 0;
    bool truncated = false;
    if (balanced)
      WrapCaptionBalanced(M, s, caption, count, width, 2, 12, truncated);
    else
      WrapCaptionGreedy(M, s, caption, count, width, 2, 12, truncated);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(count, 2);
    size_t start = 0, characters = 0;
    for (;;) {
      size_t end = caption.find("\\line ", start);
      std::string line = caption.substr(start, end == std::string::npos ? std::string::npos : end - start);
      EXPECT_LE(RoundTwips(M.TextWidth(TextForMeasuring(line))), s.MaxWidth) << line;
      for (size_t at = line.find("\\u20013?"); at != std::string::npos; at = line.find("\\u20013?", at + 1))
        ++characters;
      if (end == std::string::npos) break;
      start = end + 6;
    }
    EXPECT_LE(static_cast<double>(characters) * one, 2.0 * s.MaxWidth);
    EXPECT_GT(characters, 10u);
  }
}

}  // namespace
}  // namespace vellory
