#include "labels/rtf_prototype.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/scripted_ui_port.h"
#include "text/rtf_escapes.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "rtfproto-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, ec);
    fs::remove_all(path_, ec);
  }
  std::string Folder() const { return path_.string() + "/"; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> v;
    for (auto& e : fs::directory_iterator(path_)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }

 private:
  fs::path path_;
};

std::vector<std::string> Lines(const std::string& bytes) {
  PrototypeReader r;
  r.OpenBytes(bytes);
  std::vector<std::string> out;
  std::string line;
  while (r.NextLine(line)) out.push_back(line);
  return out;
}

TEST(PrototypeNames, PageCountsAndOutputNames) {
  EXPECT_EQ(PrototypeFileName("/p/", "Folder30", 3), "/p/Folder30.03.rtf");
  EXPECT_EQ(PrototypeFileName("/p/", "Folder30", 12), "/p/Folder30.12.rtf");
  EXPECT_EQ(OutputFileName("Boxes.2021.", "", kFolderKind, 2), "Boxes.2021.Folder.00002.rtf");
  EXPECT_EQ(OutputFileName("Smith papers.", "Sheet1.", kBoxKind, 1), "Smith papers.Sheet1.Box.00001.rtf");
  EXPECT_EQ(OutputFileName("A.", "", kBoxColorKind, 12), "A.Box.Color.00012.rtf");
}

TEST(PrototypeReader, AcceptsCrLfCrLfAndKeepsEmptyLines) {
  EXPECT_EQ(Lines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(Lines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Lines("a\n\rb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Lines(""), std::vector<std::string>{});
  EXPECT_EQ(Lines("\r"), std::vector<std::string>{""});
}

// The line flags of a split prototype, against a search of each line.
void ExpectLineFlagsAsSearched(const std::string& bytes) {
  const PrototypeText text(bytes);
  ASSERT_EQ(text.HoldsMarkerStem.size(), text.Lines.size());
  ASSERT_EQ(text.HoldsBoxLabelCode.size(), text.Lines.size());
  for (size_t i = 0; i < text.Lines.size(); ++i) {
    const std::string_view line(text.Bytes.data() + text.Lines[i].first, text.Lines[i].second);
    const bool stem = line.find(kMarkerStem) != std::string_view::npos;
    const bool code = stem || line.find(kTopLineMarker) != std::string_view::npos ||
                      line.find(kColorTableStart) != std::string_view::npos;
    EXPECT_EQ(text.HoldsMarkerStem[i], stem) << "line " << i << " of \"" << bytes << "\"";
    EXPECT_EQ(text.HoldsBoxLabelCode[i], code) << "line " << i << " of \"" << bytes << "\"";
  }
}

TEST(PrototypeText, LineFlagsTellEachLineThatHoldsACode) {
  const std::vector<std::string> cases{"",
                                       "Yer",
                                       "Ye",
                                       "Y\ner",
                                       "Ye\r\nr",
                                       "xYer",
                                       "YYer\nYeYer\nYe",
                                       "YerLine2 YerLine3\nplain\nYer",
                                       " TopLine",
                                       "TopLine",
                                       "x TopLin\ne",
                                       "  TopLine\r\n TopLine\r TopLin",
                                       "a\nb TopLine",
                                       "{\\colortbl;",
                                       "{\\colortbl",
                                       "{\\colortbl}\n{\\colortbl;\\red0;}",
                                       ";;{\\colortbl;;",
                                       "{\\colortbl\n;",
                                       "\r\n\r\nYer\r\n",
                                       "{\\rtf1 TopLine}\r\n{\\colortbl;\\red0;}\r\nYerLine2\r\n\\par}",
                                       "\nYe",
                                       "T;Y\n;TY"};
  for (const auto& c : cases) ExpectLineFlagsAsSearched(c);
  // Texts made of pieces of the codes and line ends.
  const std::vector<std::string> pieces{"Y",           "Ye", "Yer", "e",  "r", " ",  "T",  "TopLine", " TopLin",
                                        "{\\colortbl", ";",  "{",   "\\", "x", "\n", "\r", "\r\n"};
  uint32_t state = 12345;
  for (int n = 0; n < 3000; ++n) {
    std::string bytes;
    const int count = static_cast<int>(state % 12);
    for (int k = 0; k < count; ++k) {
      state = state * 1103515245u + 12345u;
      bytes += pieces[(state >> 16) % pieces.size()];
    }
    state = state * 1103515245u + 12345u;
    ExpectLineFlagsAsSearched(bytes);
  }
  const PrototypeText text("a\nx TopLine\n{\\colortbl;}\nYerLine2\nb");
  EXPECT_EQ(text.HoldsMarkerStem, (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(text.HoldsBoxLabelCode, (std::vector<bool>{false, true, true, true, false}));
}

const char* kFontTable =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose "
    "02020603050405020304}Times New Roman;}\r\n"
    "{\\f1\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}{\\flomajor\\f31500"
    "\\fbidi \\froman{\\*\\panose 02020603050405020304}Times New Roman;}\n"
    "{\\f37\\fbidi \\fswiss{\\*\\panose 020f0502020204030204}Calibri;}{\\f5\\froman Garamond;}}\r\n"
    "{\\colortbl;\\red0\\green0\\blue0;}\r\n";

std::string Upper(std::string_view s) {
  std::string u(s);
  for (auto& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

TEST(FontTable, EntriesOverSeveralLinesAndCodes) {
  PrototypeReader r;
  r.OpenBytes(kFontTable);
  auto entries = ReadFontTable(r);
  ASSERT_EQ(entries.size(), 4u);  // the theme-font entry is no entry
  EXPECT_EQ(entries[0].Code, "\\f0");
  EXPECT_EQ(entries[0].Name, "Times New Roman");
  EXPECT_EQ(entries[1].Code, "\\f1");
  EXPECT_EQ(entries[1].Name, "Arial");
  EXPECT_EQ(entries[2].Code, "\\f37");
  // Without an inner group the name keeps the control words and matches nothing.
  EXPECT_EQ(entries[3].Name, "{\\f5\\froman Garamond");
  std::string first;
  ASSERT_TRUE(r.NextLine(first));  // rewound
  EXPECT_EQ(first.substr(0, 6), "{\\rtf1");

  r.Rewind();
  auto codes = ReadPrototypeFontTable(r, "CALIBRI", "ARIAL", Upper);
  EXPECT_EQ(codes.Label, "\\f37");
  EXPECT_EQ(codes.Caption, "\\f1");
  // Only one of the two fonts found: both codes empty.
  codes = ReadPrototypeFontTable(r, "CALIBRI", "GARAMOND", Upper);
  EXPECT_EQ(codes.Label, "");
  EXPECT_EQ(codes.Caption, "");
  // The same font twice: only the label code is set, so both are empty.
  codes = ReadPrototypeFontTable(r, "ARIAL", "ARIAL", Upper);
  EXPECT_EQ(codes.Label, "");
}

TEST(FontTable, UnclosedOrMissingTableAndEntryWithoutDelimiter) {
  PrototypeReader r;
  r.OpenBytes("{\\rtf1{\\fonttbl{\\f0\\fswiss{\\*\\panose 00}Arial;}\r\n");
  EXPECT_TRUE(ReadFontTable(r).empty());
  r.OpenBytes("{\\rtf1 no table}\r\n");
  EXPECT_TRUE(ReadFontTable(r).empty());
  r.OpenBytes("{\\fonttbl{\\f1;}{\\f2 {x}Arial;}}");
  auto e = ReadFontTable(r);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].Code, "\\f2");
  EXPECT_EQ(e[0].Name, "Arial");
}

HeldLines Held(std::vector<std::string> oldestFirst) {
  HeldLines h;
  for (auto& s : oldestFirst) h.Push(std::move(s), [](std::string_view) {});
  return h;
}

TEST(ParagraphSpacing, PardInHeldLineGetsSpacingInPlaceOfSa) {
  HeldLines h =
      Held({"{\\rtlch prior}", "\\pard\\plain \\ql \\li0\\ri0\\sb40\\sa200\\widctlpar", "{\\rtlch\\fcs1 \\af0 "});
  std::string line = "\\f37\\fs20\\insrsid1 YerLine1}{\\par }";
  int64_t p = static_cast<int64_t>(line.find("YerLine1")) + 1;
  AdjustParagraphSpacing(line, p, h, SpacingCodes(191));
  EXPECT_EQ(h.Slot(2), "\\pard\\plain \\ql \\li0\\ri0\\sb191 \\sa191 \\widctlpar");
  EXPECT_EQ(line, "\\f37\\fs20\\insrsid1 YerLine1}{\\par }");

  // Empty spacing codes: the paragraph loses its \sa and \sb.
  h = Held({"{x}", "\\pard\\plain \\ql \\li0\\ri0\\sb40\\sa200\\widctlpar", "{\\rtlch "});
  AdjustParagraphSpacing(line, p, h, "");
  EXPECT_EQ(h.Slot(2), "\\pard\\plain \\ql \\li0\\ri0\\widctlpar");
}

TEST(ParagraphSpacing, PardWithoutSaOrSbInsertsBeforeRi) {
  HeldLines h = Held({"{x}", "\\pard\\plain \\ql \\li0\\ri0\\widctlpar"});
  std::string line = "{\\rtlch YerLine1}";
  AdjustParagraphSpacing(line, 9, h, SpacingCodes(5));
  EXPECT_EQ(h.Slot(2), "\\pard\\plain \\ql \\li0\\sb5 \\sa5 \\ri0\\widctlpar");

  h = HeldLines{};
  line = "{x}\\pard\\ql \\ri0 {YerLine1}";
  // The last "}" before the marker is that of "{x}"; the stretch holds \pard.
  AdjustParagraphSpacing(line, static_cast<int64_t>(line.find("YerLine1")) + 1, h, SpacingCodes(7));
  EXPECT_EQ(line, "{x}\\pard\\ql \\sb7 \\sa7 \\ri0 {YerLine1}");
}

TEST(ParagraphSpacing, ContinuedParagraphLosesSaSbAndGetsCodesAfterBrace) {
  HeldLines h = Held({"{\\b run}\\sa120\\sb60 ", "\\fs20 "});
  std::string line = "{\\insrsid1 YerLine1}";
  AdjustParagraphSpacing(line, 12, h, SpacingCodes(9));
  EXPECT_EQ(h.Slot(1), "{\\b run}\\sb9 \\sa9  ");
  EXPECT_EQ(line, "{\\insrsid1 YerLine1}");

  // The marker's own line: the "}" before it is the insertion point.
  h = HeldLines{};
  line = "{a}\\sa5 {YerLine1}";
  AdjustParagraphSpacing(line, static_cast<int64_t>(line.find("YerLine1")) + 1, h, SpacingCodes(3));
  EXPECT_EQ(line, "{a}\\sb3 \\sa3 \\sa5 {YerLine1}");  // nothing noted in the found case
}

TEST(ParagraphSpacing, NothingToChangeChangesNothing) {
  HeldLines h;
  std::string line = "YerLine1";
  AdjustParagraphSpacing(line, 1, h, SpacingCodes(3));
  EXPECT_EQ(line, "YerLine1");
  AdjustParagraphSpacing(line, 0, h, SpacingCodes(3));
  AdjustParagraphSpacing(line, 500, h, SpacingCodes(3));
  EXPECT_EQ(line, "YerLine1");
}

// Lines held as views of the prototype's text are written as they stand,
// in order with the lines held as copies; a view that spacing edits becomes
// a copy of its own, and the prototype's text never changes.
TEST(HeldLines, ViewsOfThePrototypeAreWrittenInOrderAndCopiedOnlyToBeEdited) {
  const PrototypeText text(
      "{\\rtlch prior}\r\n\\pard\\plain \\ql \\li0\\ri0\\sb40\\sa200\\widctlpar\r\n"
      "{\\rtlch\\fcs1 \\af0 \r\n\\f37\\fs20 YerLine1}{\\par }\r\n\r\nlast");
  const std::string before = text.Bytes;
  PrototypeReader reader;
  reader.OpenText(text);
  HeldLines h;
  std::vector<std::string> written;
  auto w = [&](std::string_view s) { written.emplace_back(s); };
  std::vector<bool> mayHold;
  std::string_view v;
  std::string line;
  while (reader.NextLine(v)) {
    mayHold.push_back(reader.LineMayHoldMarker());
    if (!reader.LineMayHoldMarker()) {
      h.ExchangeView(v, w);
      continue;
    }
    line.assign(v);
    AdjustParagraphSpacing(line, static_cast<int64_t>(line.find("YerLine1")) + 1, h, SpacingCodes(191));
    h.Exchange(line, w);
  }
  EXPECT_EQ(mayHold, (std::vector<bool>{false, false, false, true, false, false}));
  EXPECT_TRUE(h.IsView[0]);
  EXPECT_FALSE(h.IsView[1]);  // edited
  EXPECT_TRUE(h.IsView[2]);
  EXPECT_EQ(h.SlotText(2), "\\pard\\plain \\ql \\li0\\ri0\\sb191 \\sa191 \\widctlpar");
  // Twelve more lines: the first two held ones leave (the empty prototype
  // line is passed over while the copy goes on).
  for (int i = 0; i < 5; ++i) h.ExchangeView("x", w);
  EXPECT_EQ(written, (std::vector<std::string>{"{\\rtlch prior}"}));
  written.clear();
  h.Drain([&](std::string_view s, int) { written.emplace_back(s); });
  EXPECT_EQ(written, (std::vector<std::string>{"\\pard\\plain \\ql \\li0\\ri0\\sb191 \\sa191 \\widctlpar",
                                               "{\\rtlch\\fcs1 \\af0 ", "\\f37\\fs20 YerLine1}{\\par }", "", "last",
                                               "x", "x", "x", "x", "x"}));
  EXPECT_EQ(text.Bytes, before);
  // A reader of bytes given directly knows nothing of its lines' markers.
  reader.OpenBytes("plain\r\n");
  ASSERT_TRUE(reader.NextLine(v));
  EXPECT_TRUE(reader.LineMayHoldMarker());
  EXPECT_TRUE(reader.LineMayHoldBoxLabelCode());
}

// A folder writer's pass over a prototype, file after file: lines without a
// marker held as views, marker lines copied, spaced (with a plan kept per
// line number when `keepPlans`) and filled. The lines of every file.
std::vector<std::string> WriteFilesWithSpacing(const PrototypeText& text, int files, bool keepPlans) {
  std::vector<std::string> written;
  auto w = [&](std::string_view s) { written.emplace_back(s); };
  std::vector<ParagraphSpacingPlan> plans(text.Lines.size());
  int label = 0;
  for (int f = 0; f < files; ++f) {
    PrototypeReader reader;
    reader.OpenText(text);
    HeldLines held;
    std::string_view v;
    std::string line;
    for (size_t n = 0; reader.NextLine(v); ++n) {
      if (!reader.LineMayHoldMarker()) {
        held.ExchangeView(v, w);
        continue;
      }
      line.assign(v);
      const size_t p = line.find("YerLine1");
      if (p != std::string::npos) {
        ++label;
        const std::string spacing = label % 3 == 0 ? std::string() : SpacingCodes(label);
        if (keepPlans)
          AdjustParagraphSpacing(line, static_cast<int64_t>(p) + 1, held, spacing, plans[n]);
        else
          AdjustParagraphSpacing(line, static_cast<int64_t>(p) + 1, held, spacing);
      }
      // The label's texts: now and then one that holds what the spacing
      // looks for, so a later label finds it in a held line.
      ReplaceMarker(line, "YerLine1", label % 4 == 0 ? "{\\sa7 one}" : "one");
      ReplaceMarker(line, "YerLine2", label % 5 == 0 ? "two}\\pard\\sb3" : "two");
      held.Exchange(line, w);
    }
    held.Drain([&](std::string_view s, int) { written.emplace_back(s); });
    written.emplace_back("--- end of file");
  }
  return written;
}

TEST(ParagraphSpacing, PlansKeptFromFileToFileGiveWhatFreshOnesGive) {
  // Paragraphs of every kind the spacing tells apart: "\pard" with \sa and
  // \sb in a held line, with only \ri (held, or in the marker's line), a
  // continued paragraph (\sa, \sb in the held lines or the marker's line),
  // a "}" before the marker, a marker line right after another label's
  // (its held lines copies, filled), and fewer than ten lines before the
  // first marker.
  const PrototypeText text(
      "{\\rtf1 head}\r\n\\pard\\plain \\ql \\li0\\ri0\\sb40\\sa200\\widctlpar\r\n{\\rtlch \r\n"
      "\\f37 YerLine1}{\\par }\r\n{\\f1 YerLine2\\cell }\r\n"
      "\\pard\\plain \\ql \\li0\\ri0\\widctlpar\r\n{\\rtlch \r\n\\f37 YerLine1}{\\par }\r\n"
      "\\pard \\ri0 {\\x}\\pard\\ql \\ri0 {YerLine1}\r\n"
      "{\\b run}\\sa120\\sb60 \r\n\\fs20 \r\n{\\insrsid1 YerLine1}\r\n"
      "{a}\\sa5 {YerLine1}\r\n\\sb8 \\f2 YerLine1 \\sa9 x\r\n"
      "{\\f1 YerLine2}\r\n\\f37 YerLine1}{\\par }\r\n\\f37 YerLine1}\r\n"
      "\\pard\\sa1\\sb2 \r\n\\sa3 YerLine1 \\sb4\r\n}\r\n");
  const std::vector<std::string> fresh = WriteFilesWithSpacing(text, 4, false);
  EXPECT_EQ(WriteFilesWithSpacing(text, 4, true), fresh);
  // The spacing did change lines (the comparison is not of untouched text).
  EXPECT_NE(std::find(fresh.begin(), fresh.end(), "\\pard\\plain \\ql \\li0\\ri0\\sb1 \\sa1 \\widctlpar"), fresh.end());
}

TEST(ParagraphSpacing, APlanIsWorkedOutAnewWhenItsLinesChanged) {
  const PrototypeText text("{x}\r\n\\pard\\plain \\ri0\\sb40\\sa200 \r\n{\\rtlch \r\n{y}\\sa5 \r\n");
  auto heldViews = [&](std::vector<size_t> lines) {
    HeldLines h;
    for (size_t n : lines)
      h.ExchangeView(std::string_view(text.Bytes).substr(text.Lines[n].first, text.Lines[n].second),
                     [](std::string_view) {});
    return h;
  };
  ParagraphSpacingPlan plan;
  const std::string marked = "\\f37 YerLine1}";
  // Made with the "\pard" line held as a view.
  HeldLines h = heldViews({0, 1, 2});
  std::string line = marked;
  AdjustParagraphSpacing(line, 6, h, SpacingCodes(9), plan);
  EXPECT_EQ(h.SlotText(2), "\\pard\\plain \\ri0\\sb9 \\sa9  ");
  // The same views again: the same edit, the new spacing codes.
  h = heldViews({0, 1, 2});
  AdjustParagraphSpacing(line, 6, h, SpacingCodes(11), plan);
  EXPECT_EQ(h.SlotText(2), "\\pard\\plain \\ri0\\sb11 \\sa11  ");
  // The "\pard" line a copy with other words: worked out for what it holds.
  h = heldViews({0, 1, 2});
  h.Slot(2) = "\\pard\\sb1234\\sa1 ";
  AdjustParagraphSpacing(line, 6, h, SpacingCodes(9), plan);
  EXPECT_EQ(h.SlotText(2), "\\pard\\sb9 \\sa9  ");
  // Other views in the same places: a continued paragraph now.
  h = heldViews({0, 3, 2});
  AdjustParagraphSpacing(line, 6, h, SpacingCodes(9), plan);
  EXPECT_EQ(h.SlotText(2), "{y}\\sb9 \\sa9  ");
  // Another marker place, another line, no held lines at all.
  h = heldViews({0, 1, 2});
  line = "\\pard\\ri1 YerLine1";
  AdjustParagraphSpacing(line, 11, h, SpacingCodes(9), plan);
  EXPECT_EQ(line, "\\pard\\ri1 YerLine1");
  EXPECT_EQ(h.SlotText(2), "\\pard\\plain \\ri0\\sb9 \\sa9  ");
  HeldLines none;
  AdjustParagraphSpacing(line, 11, none, SpacingCodes(9), plan);
  EXPECT_EQ(line, "\\pard\\sb9 \\sa9 \\ri1 YerLine1");
}

TEST(HeldLines, PushWritesTheLineThatLeavesAndDrainGoesOldestFirst) {
  HeldLines h;
  std::vector<std::string> written;
  auto w = [&](std::string_view s) { written.emplace_back(s); };
  for (int i = 1; i <= 12; ++i) h.Push(std::to_string(i), w);
  EXPECT_EQ(written, (std::vector<std::string>{"1", "2"}));
  written.clear();
  h.Drain([&](std::string_view s, int) { written.emplace_back(s); });
  EXPECT_EQ(written, (std::vector<std::string>{"3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
  EXPECT_EQ(h.NewestSlot, 0);
}

TEST(Markers, EveryOccurrenceReplacedWithoutRereading) {
  std::string line = "a YerLine2 b YerLine2";
  EXPECT_TRUE(ReplaceMarker(line, "YerLine2", "YerLine2YerLine2"));
  EXPECT_EQ(line, "a YerLine2YerLine2 b YerLine2YerLine2");
  EXPECT_FALSE(ReplaceMarker(line, "YerLine3", "x"));
}

TEST(EscapeRtfData, BracesAndBackslashesCannotBreakTheDocument) {
  EXPECT_EQ(EscapeRtfData("a{b}c\\d"), "a\\u123?b\\u125?c\\u92?d");
  EXPECT_EQ(EscapeRtfData("\\par}{\\rtf1"), "\\u92?par\\u125?\\u123?\\u92?rtf1");
  // An escape written in the data keeps working; "\u" before anything else does not.
  EXPECT_EQ(EscapeRtfData("\\u160?x\\u-4?"), "\\u160?x\\u-4?");
  EXPECT_EQ(EscapeRtfData("\\ul on"), "\\u92?ul on");
  EXPECT_EQ(EscapeRtfData("\\u"), "\\u92?u");
  // UTF-8 becomes escapes (signed 16-bit, surrogate pairs); an octet that is
  // no UTF-8 is the replacement character.
  EXPECT_EQ(EscapeRtfData("caf\xC3\xA9"), "caf\\u233?");
  EXPECT_EQ(EscapeRtfData("\xEF\xBC\xA1"), "\\u-223?");
  EXPECT_EQ(EscapeRtfData("\xF0\x9F\x98\x80"), "\\u-10179?\\u-8704?");
  EXPECT_EQ(EscapeRtfData("\xE9t\xE9"), "\\u-3?t\\u-3?");
  EXPECT_EQ(EscapeRtfData("a\r\nb"), "ab");
}

TEST(OutputFiles, DeletionMatchesTheWholeOutputName) {
  TempFolder t;
  for (const char* n : {"Inv.Box.00001.rtf", "Inv.Box.Color.00002.rtf", "Inv.Box.X.Box.00001.rtf", "Inv.Box.0001.rtf",
                        "Inv.Box.00001.rtf.bak", "Inv.Box.notes.rtf", "Inv.Folder.00001.rtf", "Inv.Box.123456.rtf"})
    t.Write(n, "x");
  int yields = 0;
  DeleteOldOutputFiles(t.Folder(), "Inv.Box.", [&] { ++yields; });
  EXPECT_EQ(t.Names(),
            (std::vector<std::string>{"Inv.Box.00001.rtf.bak", "Inv.Box.0001.rtf", "Inv.Box.123456.rtf",
                                      "Inv.Box.X.Box.00001.rtf", "Inv.Box.notes.rtf", "Inv.Folder.00001.rtf"}));
  EXPECT_GT(yields, 0);
  DeleteOldOutputFiles(t.Folder(), "Inv.Folder.");
  EXPECT_EQ(t.Names().size(), 5u);
  // "Color." belongs to box sets only.
  EXPECT_FALSE(IsOutputFileOfSet("Inv.Folder.Color.00001.rtf", "Inv.Folder."));
  DeleteOldOutputFiles(t.Folder() + "missing/", "Inv.Box.");  // no folder: nothing happens
}

// Lines of every length, one far longer than the pieces the file is handed
// on in, come out whole and in order, each with its CR LF.
TEST(OutputFiles, LinesLongAndShortAcrossThePiecesComeOutWhole) {
  TempFolder t;
  RtfOutputFile f;
  ASSERT_TRUE(f.Open(t.Folder() + "A.Folder.00001.rtf"));
  std::string want;
  for (size_t n : {0u, 1u, 65533u, 3u, 65534u, 70000u, 300000u, 0u, 17u}) {
    const std::string line(n, static_cast<char>('a' + n % 26));
    f.WriteLine(line);
    want += line + "\r\n";
  }
  ASSERT_TRUE(f.Commit());
  EXPECT_EQ(t.Read("A.Folder.00001.rtf"), want);
  // A file opened again starts empty.
  ASSERT_TRUE(f.Open(t.Folder() + "A.Folder.00002.rtf"));
  f.WriteLine("x");
  ASSERT_TRUE(f.Commit());
  EXPECT_EQ(t.Read("A.Folder.00002.rtf"), "x\r\n");

  // The same for files of a set, the last one's lines under a piece.
  std::unique_ptr<OutputFileSet> set = MakeOutputSet(t.Folder(), "B.Folder.");
  const std::vector<std::vector<size_t>> files{{65533u, 0u, 70000u, 5u}, {3u, 0u, 2u}};
  std::vector<std::string> wanted;
  for (size_t i = 0; i < files.size(); ++i) {
    RtfOutputFile g;
    g.JoinSet(*set);
    ASSERT_TRUE(g.Open(t.Folder() + "B.Folder.0000" + std::to_string(i + 1) + ".rtf"));
    wanted.emplace_back();
    for (size_t n : files[i]) {
      const std::string line(n, static_cast<char>('a' + n % 26));
      g.WriteLine(line);
      wanted.back() += line + "\r\n";
    }
    ASSERT_TRUE(g.Commit());
  }
  ASSERT_TRUE(set->Commit());
  EXPECT_EQ(t.Read("B.Folder.00001.rtf"), wanted[0]);
  EXPECT_EQ(t.Read("B.Folder.00002.rtf"), wanted[1]);
}

TEST(OutputFiles, WrittenWithCrLfUnderTemporaryNameAndRenamed) {
  TempFolder t;
  RtfOutputFile f;
  ASSERT_TRUE(f.Open(t.Folder() + "A.Folder.00001.rtf"));
  f.WriteLine("{\\rtf1");
  f.WriteLine("}");
  EXPECT_EQ(t.Names().size(), 1u);
  EXPECT_NE(t.Names()[0], "A.Folder.00001.rtf");  // still the temporary file
  ASSERT_TRUE(f.Commit());
  EXPECT_EQ(t.Names(), std::vector<std::string>{"A.Folder.00001.rtf"});
  EXPECT_EQ(t.Read("A.Folder.00001.rtf"), "{\\rtf1\r\n}\r\n");

  // A discarded file leaves the old one and no temporary file.
  {
    RtfOutputFile g;
    ASSERT_TRUE(g.Open(t.Folder() + "A.Folder.00001.rtf"));
    g.WriteLine("half");
  }
  EXPECT_EQ(t.Names(), std::vector<std::string>{"A.Folder.00001.rtf"});
  EXPECT_EQ(t.Read("A.Folder.00001.rtf"), "{\\rtf1\r\n}\r\n");
}

TEST(OutputFiles, RetryQuestionAfterEachOfTwoFailures) {
  // Root may write into read-only folders, so the failure is a folder that does not exist.
  TempFolder t;
  std::string missing = t.Folder() + "no-such-folder/";
  {
    ScriptedUiPort ui;
    ui.AskAnswers = {MessageAnswer::Yes, MessageAnswer::Yes};
    RtfOutputFile f;
    EXPECT_FALSE(OpenOutputWithRetry(ui, f, missing, "X.Box.00001.rtf"));
    EXPECT_TRUE(ui.CancelRequested());
    auto asked = ui.Texts(ScriptedUiPort::Kind::Ask);
    ASSERT_EQ(asked.size(), 2u);  // the third failure ends without a question
    EXPECT_EQ(asked[0].rfind("Error on opening output file X.Box.00001.rtf\n\n", 0), 0u);
    EXPECT_NE(asked[0].find("\n\nTry again?"), std::string::npos);
    EXPECT_EQ(ui.Events[0].Title, "Print labels");
  }
  {
    ScriptedUiPort ui;
    ui.AskAnswers = {MessageAnswer::No};
    RtfOutputFile f;
    EXPECT_FALSE(OpenOutputWithRetry(ui, f, missing, "X.Box.00001.rtf"));
    EXPECT_EQ(ui.Texts(ScriptedUiPort::Kind::Ask).size(), 1u);
    EXPECT_TRUE(ui.CancelRequested());
  }
  {
    // Yes after the folder appears: the second attempt succeeds.
    ScriptedUiPort ui;
    RtfOutputFile f;
    ui.AskAnswers = {MessageAnswer::Yes};
    fs::create_directory(missing);
    EXPECT_TRUE(OpenOutputWithRetry(ui, f, missing, "X.Box.00001.rtf"));
    EXPECT_FALSE(ui.CancelRequested());
  }
}

TEST(PrototypeFiles, MissingPageCountReportedBeforeAnythingIsWritten) {
  TempFolder t;
  t.Write("Stock.05.rtf", "{\\rtf1}");
  PrototypeCache cache(t.Folder(), "Stock");
  ScriptedUiPort ui;
  EXPECT_TRUE(CheckPrototypesFor(ui, cache, 10, 5));
  EXPECT_FALSE(ui.CancelRequested());
  EXPECT_FALSE(CheckPrototypesFor(ui, cache, 14, 5));  // needs Stock.04.rtf
  EXPECT_TRUE(ui.CancelRequested());
  auto told = ui.Texts(ScriptedUiPort::Kind::Tell);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("Stock.04.rtf"), std::string::npos);
  std::string error;
  ASSERT_NE(cache.Get(5, &error), nullptr);
  EXPECT_EQ(*cache.Get(5, &error), "{\\rtf1}");

  // A folder in the place of a prototype is reported like a missing file.
  fs::create_directory(fs::path(t.Folder()) / "Stock.01.rtf");
  EXPECT_FALSE(CheckPrototypesFor(ui, cache, 1, 5));
  EXPECT_EQ(ui.Texts(ScriptedUiPort::Kind::Tell).size(), 2u);
  EXPECT_EQ(cache.Get(1, &error), nullptr);
  EXPECT_EQ(error, "it is a folder, not a file");
  EXPECT_EQ(cache.Get(3, &error), nullptr);
  EXPECT_EQ(error, std::strerror(ENOENT));
}

TEST(PrototypeFiles, LargePrototypeReadWholeByTheCacheAndTheReader) {
  TempFolder t;
  std::string bytes = "{\\rtf1\r\n";
  while (bytes.size() < 300000) bytes += "\\pard Line with a marker Yer01 and more text\\par\r\n";
  bytes += "}";
  t.Write("Stock.10.rtf", bytes);
  PrototypeCache cache(t.Folder(), "Stock");
  std::string error;
  const PrototypeText* text = cache.Text(10, &error);
  ASSERT_NE(text, nullptr) << error;
  EXPECT_EQ(text->Bytes, bytes);
  PrototypeReader r;
  ASSERT_TRUE(r.Open(cache.PathFor(10), &error)) << error;
  EXPECT_EQ(r.Bytes(), bytes);
  std::string_view first, last, line;
  ASSERT_TRUE(r.NextLine(first));
  while (r.NextLine(line)) last = line;
  EXPECT_EQ(first, "{\\rtf1");
  EXPECT_EQ(last, "}");
}

TEST(SampleData, LineFlagsOfEveryPrototypeAreThoseOfASearchOfEachLine) {
  for (const auto& e : fs::directory_iterator(fs::path(VELLORY_SOURCE_DIR) / "data")) {
    if (e.path().extension() != ".rtf") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    SCOPED_TRACE(e.path().filename().string());
    ExpectLineFlagsAsSearched(ss.str());
  }
}

TEST(SampleData, EveryPrototypeOfTheCatalogHasItsMarkers) {
  std::string data = std::string(VELLORY_SOURCE_DIR) + "/data/";
  for (int pages = 1; pages <= 10; ++pages) {
    PrototypeReader r;
    ASSERT_TRUE(r.Open(PrototypeFileName(data, "Folder_4x1_20up", pages)));
    int64_t labels = 0;
    std::string_view line;
    while (r.NextLine(line)) labels += line.find("YerLine1") != std::string_view::npos;
    EXPECT_EQ(labels, 20 * pages);
    r.Rewind();
    EXPECT_EQ(ReadPrototypeFontTable(r, "CALIBRI", "TIMES NEW ROMAN", Upper).Label, "\\f37");

    ASSERT_TRUE(r.Open(PrototypeFileName(data, "Box_4x3_6up", pages)));
    labels = 0;
    std::string last = "Frammis";
    while (r.NextLine(line)) {
      size_t p = line.find(" TopLine");
      if (p != std::string_view::npos && line.substr(p, 9) != last) {
        ++labels;
        last = std::string(line.substr(p, 9));
      }
    }
    EXPECT_EQ(labels, 6 * pages);
    EXPECT_NE(last, " TopLineA");  // the next file starts with "A"
  }
}

}  // namespace
}  // namespace vellory
