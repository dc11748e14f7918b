/*
 * Holds the split of a folder caption against the longer way round: FolderCaptionToRtf gives the
 * RTF to match, and the wrapper's own reading of that RTF gives the pieces, measuring text and
 * wrapped result to match. RandomTitle draws titles from a seeded generator, and PiecesOf turns a
 * split's stretches into pieces that can be compared one by one. Within a test one SplitCaption
 * serves many titles, so rooms and stretches left by a former title are tried too. A split is made
 * anew before it is wrapped, as wrapping uses it up.
 */
#include "labels/folder_caption.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "labels/folder_label.h"
#include "labels/line_breaking.h"
#include "platform/ascii.h"
#include "platform/text_measurer.h"

namespace vellory {
namespace {

// The pieces a split stands for, as SplitRtfIntoPieces gives them: a run's
// octets one piece each (the last one's RTF up to the next stretch), any
// other stretch one piece.
std::vector<CaptionPiece> PiecesOf(const SplitCaption& split) {
  std::vector<CaptionPiece> pieces;
  size_t from = 0;
  for (size_t k = 0; k < split.Stretches.size(); ++k) {
    const CaptionStretch& st = split.Stretches[k];
    const size_t rtfEnd = k + 1 < split.Stretches.size() ? split.Stretches[k + 1].RtfBegin : split.Rtf.size();
    if (st.What != CaptionStretch::Kind::Run) {
      CaptionPiece& p = pieces.emplace_back();
      p.RtfText = std::string(split.Rtf.substr(st.RtfBegin, rtfEnd - st.RtfBegin));
      p.MeasureText = std::string(split.Measure.substr(from, st.MeasureEnd - from));
      p.IsEscape = st.What == CaptionStretch::Kind::Escape ? 1 : 0;
    } else {
      for (size_t m = from; m < st.MeasureEnd; ++m) {
        // Inside a run both texts hold the same octets, so one offset serves the two.
        const size_t begin = st.RtfBegin + (m - from);
        CaptionPiece& p = pieces.emplace_back();
        p.RtfText = std::string(split.Rtf.substr(begin, m + 1 == st.MeasureEnd ? rtfEnd - begin : 1));
        p.MeasureText = std::string(split.Measure.substr(m, 1));
      }
    }
    from = st.MeasureEnd;
  }
  return pieces;
}

// Titles of inventory rows: words, dashes, slashes, digits, long words,
// escapes of every kind (plain, controls, surrogates, too long, negative,
// blank-ended, unended), emphasis codes, other backslashes, braces, the
// subfield delimiter, UTF-8 of one to four octets, C1 controls, octets that
// are not UTF-8, runs of blanks at the ends and inside.
std::string RandomTitle(uint32_t& lcg) {
  // The forms inventories hold, and rarer ones (most of them left to the
  // wrapper's own reading), one token in eight.
  static const char* common[] = {"Correspondence",
                                 "minutes",
                                 "of",
                                 "the",
                                 "1950-1960",
                                 "a/b",
                                 "--",
                                 "-",
                                 "x-1",
                                 "printer's",
                                 "?",
                                 "1/2",
                                 "Supercalifragilisticexpialidocious",
                                 "Caf\\u233?",
                                 "Z\\u252?rich",
                                 "\\u8217?",
                                 "\\u65?",
                                 "\\u160?",
                                 "\\u12345?",
                                 "\\u65535?",
                                 "\\u233 ",
                                 "C:\\users",
                                 "\\",
                                 "\\par",
                                 "{",
                                 "}",
                                 "{b}",
                                 "\x1F",
                                 "Caf\xC3\xA9",
                                 "\xE2\x80\x94",
                                 "\xE4\xB8\xAD",
                                 "\xC2\xA0",
                                 "M\xC3\xBCller",
                                 "  ",
                                 " "};
  // The literal with the delimiter is written in two parts because "b" is a hexadecimal digit:
  // joined, it would be read as part of the \x escape.
  static const char* rare[] = {"\\u0?", "\\u31?", "\\u127?", "\\u159?", "\\u55357?\\u56832?", "\\u56832?", "\\u65536?",
                               "\\u123456?", "\\u-3?", "\\u233", "\\u233x?", "\\u", "\\i1", "\\i0", "\\b1", "\\b0 ",
                               "\\i1 draft\\i0", "\\\\", "\\'e9",
                               "a\x1F"
                               "b",
                               "\xEF\xBC\x81", "\xF0\x9F\x98\x80", "\xC2\x85", "\xC3",
                               // Octets that are no UTF-8: the replacement
                               // character, left to the wrapper.
                               "\xFF", "\xE9", "??"};
  constexpr uint32_t kCommon = sizeof common / sizeof common[0];
  constexpr uint32_t kRare = sizeof rare / sizeof rare[0];
  // The upper half of the state is used, as the low bits of such a generator repeat after short
  // periods. The state is the caller's, so each title goes on where the last one ended and a fixed
  // seed gives the same titles on every run.
  auto next = [&lcg](uint32_t n) {
    lcg = lcg * 1103515245u + 12345u;
    return (lcg >> 16) % n;
  };
  std::string title;
  if (next(4) == 0) title.append(next(3) + 1, ' ');
  // Up to 14 tokens; none gives an empty title or one of blanks alone.
  const uint32_t n = next(15);
  for (uint32_t k = 0; k < n; ++k) {
    if (k > 0 && next(3) != 0) title += ' ';
    title += next(8) == 0 ? rare[next(kRare)] : common[next(kCommon)];
  }
  if (next(4) == 0) title.append(next(3) + 1, ' ');
  return title;
}

TEST(FolderCaptionTest, SplitMakesTheSameRtfAndPiecesAsTheWrapperFinds) {
  SplitCaption split;
  uint32_t lcg = 20261228;
  // Counted per title and mode, 8000 tries in all. The loop skips titles that are not split, so
  // without lower bounds on these counts it could pass having compared next to nothing.
  int ready = 0, withEscapes = 0;
  for (int t = 0; t < 4000; ++t) {
    const std::string title = RandomTitle(lcg);
    for (bool sorted : {false, true}) {
      const std::string expected = FolderCaptionToRtf(title, sorted);
      // Made in place: the title becomes its RTF, split or not.
      std::string inPlace = title, spare = "left over";
      MakeFolderCaption(inPlace, sorted, spare, split);
      ASSERT_EQ(inPlace, expected) << title;
      // Kept now, because the next call resets the split.
      const bool madeInPlace = split.Ready;
      std::string rtf = "left over";
      const bool made = SplitFolderCaption(title, sorted, rtf, split);
      EXPECT_EQ(made, madeInPlace) << title;
      // A title that is not split leaves `rtf` unfinished, so its content is not compared.
      if (!made) {
        EXPECT_FALSE(split.Ready);
        continue;
      }
      ++ready;
      ASSERT_TRUE(split.Ready);
      ASSERT_EQ(rtf, expected) << title;
      ASSERT_EQ(split.Rtf, TrimBlanks(expected)) << title;
      ASSERT_EQ(split.Escapes, split.Rtf.find("\\u") != std::string_view::npos) << title;
      // With no escape the measuring text equals the trimmed RTF octet for octet, so the stretches
      // are dropped.
      if (!split.Escapes) {
        EXPECT_TRUE(split.Stretches.empty());
        EXPECT_EQ(split.Measure, split.Rtf);
        continue;
      }
      ++withEscapes;
      std::vector<CaptionPiece> pieces;
      std::string caption(split.Rtf), rtfCaption, measureText;
      bool haveEscapes = false;
      SplitRtfIntoPieces(pieces, caption, rtfCaption, measureText, haveEscapes);
      EXPECT_EQ(split.Measure, measureText) << title;
      const std::vector<CaptionPiece> got = PiecesOf(split);
      // Stops here on a difference, since the loop below indexes both lists by one count.
      ASSERT_EQ(got.size(), pieces.size()) << title;
      for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].RtfText, pieces[k].RtfText) << title << " piece " << k;
        EXPECT_EQ(got[k].MeasureText, pieces[k].MeasureText) << title << " piece " << k;
        EXPECT_EQ(got[k].IsEscape, pieces[k].IsEscape) << title << " piece " << k;
      }
    }
  }
  // Most titles take the short way, escapes and all.
  EXPECT_GT(ready, 4000);
  EXPECT_GT(withEscapes, 3000);
}

TEST(FolderCaptionTest, CommonFormsAreSplitAndRareOnesLeftToTheWrapper) {
  const struct {
    const char* Title;
    bool Sorted;
    bool Ready;
  } cases[] = {
      {"Caf\\u233? and Z\\u252?rich, 1950-1960", false, true},
      {"a{b}c \x1F d C:\\users \\u92?", false, true},
      {"  blanks at both ends  ", false, true},
      {"", false, true},
      {"Caf\xC3\xA9 \xE2\x80\x94 \xE4\xB8\xAD", true, true},
      {"\xFF and \xE9", true, false},     // no UTF-8: U+FFFD, a negative number
      {"Caf\xC3\xA9 \xFF", false, true},  // text sources keep their octets
      {"Minutes \\i1draft\\i0", false, false},
      {"x \\b1 y", false, false},
      {"\\u-3?", false, false},
      {"\\u0?", false, false},
      {"\\u55357?\\u56832?", false, false},
      {"\\u123456?", false, false},
      {"ends in \\u233", false, false},
      {"ends in \\u233 ", false, false},
      {"\xEF\xBC\x81", true, false},      // written as a negative number
      {"\xF0\x9F\x98\x80", true, false},  // a surrogate pair
      {"\xC2\x85", true, false},          // a C1 control
  };
  SplitCaption split;
  for (const auto& c : cases) {
    std::string rtf;
    EXPECT_EQ(SplitFolderCaption(c.Title, c.Sorted, rtf, split), c.Ready) << c.Title;
    if (c.Ready) {
      EXPECT_EQ(rtf, FolderCaptionToRtf(c.Title, c.Sorted)) << c.Title;
    }
  }
}

// The same generator draws titles, fonts and settings in turn, so adding or moving a draw changes
// all the cases after it.
TEST(FolderCaptionTest, WrappingASplitCaptionGivesWhatWrappingItsRtfGives) {
  TextMeasurer m;
  SplitCaption split;
  uint32_t lcg = 7;
  auto next = [&lcg](uint32_t n) {
    lcg = lcg * 1103515245u + 12345u;
    return (lcg >> 16) % n;
  };
  const struct {
    const char* Name;
    double Size;
    bool Bold;
  } fonts[] = {{"Calibri", 10, false}, {"Liberation Serif", 14, true}};
  int split_ = 0, cut = 0;
  for (int t = 0; t < 1500; ++t) {
    const std::string title = RandomTitle(lcg);
    const bool sorted = next(2) == 0;
    const auto& f = fonts[next(2)];
    m.FontName(f.Name);
    m.FontSize(f.Size);
    m.FontBold(f.Bold);
    CaptionWrapSettings s;
    s.MaxWidth = 300 + static_cast<int32_t>(next(3700));
    s.Adjustment = static_cast<int32_t>(next(3)) * 150;
    s.LineLengthTest = next(5) == 0;
    const int32_t available = 1 + static_cast<int32_t>(next(4));
    // From `available` to nine above it, never below.
    const int32_t limit = available + static_cast<int32_t>(next(10));
    std::string rtf;
    if (SplitFolderCaption(title, sorted, rtf, split)) ++split_;
    // `rtf` is new on each turn and stays empty when the split is refused, which selects the plain
    // RTF; an empty title gives the same text either way.
    std::string plain = FolderCaptionToRtf(title, sorted), wrapped = rtf.empty() ? plain : rtf;
    // The starting values differ between the two sides, so a result that one of the calls fails to
    // write shows up as a difference.
    int32_t count1 = -1, width1 = -1, count2 = -2, width2 = -2;
    bool truncated1 = false, truncated2 = true;
    WrapCaptionBalanced(m, s, plain, count1, width1, available, limit, truncated1);
    WrapSplitCaptionBalanced(m, s, wrapped, split, count2, width2, available, limit, truncated2);
    EXPECT_FALSE(split.Ready);  // taken once
    EXPECT_EQ(wrapped, plain) << title;
    EXPECT_EQ(count2, count1) << title;
    EXPECT_EQ(width2, width1) << title;
    EXPECT_EQ(truncated2, truncated1) << title;
    if (count1 > 1) ++cut;
  }
  EXPECT_GT(split_, 750);
  EXPECT_GT(cut, 300);
}

TEST(FolderCaptionTest, ASplitOfAnotherCaptionIsNotTaken) {
  TextMeasurer m;
  m.FontName("Calibri");
  m.FontSize(10);
  CaptionWrapSettings s;
  s.MaxWidth = 1500;
  SplitCaption split;
  std::string rtf;
  ASSERT_TRUE(SplitFolderCaption("Caf\\u233? minutes of the board of trustees", false, rtf, split));
  // Wrapped with a split made of another caption (with the same measuring
  // text, then with other text): the caption is read as it stands.
  for (std::string other : {"Caf\xC3\xA9 minutes of the board of trustees", "Z\\u252?rich reports and papers, 1950"}) {
    // Made again on each turn, because the wrap below clears Ready even when it does not use the
    // split.
    ASSERT_TRUE(SplitFolderCaption("Caf\\u233? minutes of the board of trustees", false, rtf, split));
    std::string expected = other, got = other;
    int32_t c1 = 0, w1 = 0, c2 = 0, w2 = 0;
    bool t1 = false, t2 = false;
    WrapCaptionBalanced(m, s, expected, c1, w1, 3, 13, t1);
    WrapSplitCaptionBalanced(m, s, got, split, c2, w2, 3, 13, t2);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(c2, c1);
    EXPECT_EQ(w2, w1);
    EXPECT_FALSE(split.Ready);
  }
  // A split already taken is not taken again, even by its own caption.
  std::string caption = rtf, expected = rtf;
  ASSERT_TRUE(SplitFolderCaption("Caf\\u233? minutes of the board of trustees", false, rtf, split));
  int32_t c = 0, w = 0;
  bool t = false;
  WrapSplitCaptionBalanced(m, s, caption, split, c, w, 3, 13, t);
  // Ready is already false here, so this text must have no effect; were it read, the caption would
  // wrap differently.
  split.Measure = "garbage that would not wrap the same";
  // The first wrap worked on `caption` in place, so it is set back to the unwrapped RTF.
  caption = rtf;
  WrapSplitCaptionBalanced(m, s, caption, split, c, w, 3, 13, t);
  WrapCaptionBalanced(m, s, expected, c, w, 3, 13, t);
  EXPECT_EQ(caption, expected);
}

}  // namespace
}  // namespace vellory
