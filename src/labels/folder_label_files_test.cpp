#include "labels/folder_label_files.h"

#include <gtest/gtest.h>

#include "labels/caption_fitting.h"
#include "labels/folder_caption.h"
#include "labels/folder_label.h"
#include "labels/produce_labels.h"
#include "labels/rtf_prototype.h"
#include "labels/text_source.h"
#include "platform/text_measurer.h"
#include "testing/label_run_fixture.h"

namespace vellory {
namespace {

using testing::LabelRun;
using testing::ReadAll;
using testing::WriteAll;

char Two(int n, int d) { return static_cast<char>('0' + (n / d) % 10); }

// A folder prototype of `labels` labels that names its page count in an
// ignorable group; `eol` ends its lines.
std::string TinyFolderPrototype(int pages, int labels, const std::string& eol = "\r\n") {
  std::string s = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss{\\*\\panose 00}Calibri;}" + eol +
                  "{\\f1\\froman{\\*\\panose 00}Times New Roman;}}" + eol;
  s += std::string("{\\*\\vellorypages ") + Two(pages, 10) + Two(pages, 1) + "}" + eol;
  for (int i = 0; i < labels; ++i) {
    s += "\\pard\\plain \\ql \\li0\\ri0\\sb0\\sa0\\widctlpar" + eol;
    s += "{\\insrsid1 YerLine1}{\\par}" + eol;
    s += "{\\insrsid1 YerLine2\\par}" + eol;
    s += "{\\insrsid1 YerLine3\\par}" + eol;
  }
  s += "}" + eol;
  return s;
}

// A run over tiny prototypes "Tiny.NN.rtf" (one label per page) in their own folder.
struct TinyRun : LabelRun {
  testing::ScratchFolder Protos;
  explicit TinyRun(std::vector<int> pageCounts, int perPage = 1) {
    for (int pages : pageCounts) {
      std::string name = std::string("Tiny.") + Two(pages, 10) + Two(pages, 1) + ".rtf";
      WriteAll(Protos.Path() / name, TinyFolderPrototype(pages, pages * perPage));
    }
    Run->Theme.General.PrototypeFolder = Protos.Folder();
    Run->FolderPrototype.FileBaseName = "Tiny";
    Run->Theme.FolderLabels.FolderLabelsPerPage = static_cast<int16_t>(perPage);
  }
  // Pre-scan and folder labels only (no box labels).
  void Folders() {
    Run->Output.OutputBaseName = "Inventory.";
    Run->Source.RowSource = RowSourceTextFile;
    ASSERT_TRUE(PrescanTextSource(*Run));
    ProduceFolderLabels(*Run);
  }
};

// The label blocks of an output file: the text from each "\pard" to the next.
std::vector<std::string> Blocks(const std::string& rtf) {
  std::vector<std::string> out;
  size_t at = rtf.find("\\pard");
  while (at != std::string::npos) {
    size_t next = rtf.find("\\pard", at + 1);
    out.push_back(rtf.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return out;
}

TEST(FolderLabelFiles, FourteenPagesAtFivePerFileUsePrototypesForFiveFiveAndFour) {
  TinyRun t({5, 4});
  t.Run->Theme.FolderLabels.PagesPerFile = 5;
  t.WriteNumberedInventory(14);
  // Output of an earlier run of this source, and files that are not.
  for (const char* n : {"Inventory.Folder.00004.rtf", "Inventory.Folder.X.Folder.00001.rtf", "Inventory.Box.00001.rtf",
                        "Inventory.Folder.notes.rtf"})
    WriteAll(t.Out.Path() / n, "old");
  t.Folders();
  EXPECT_FALSE(t.Ui.CancelRequested());
  EXPECT_EQ(t.Out.Names(".rtf"),
            (std::vector<std::string>{"Inventory.Box.00001.rtf", "Inventory.Folder.00001.rtf",
                                      "Inventory.Folder.00002.rtf", "Inventory.Folder.00003.rtf",
                                      "Inventory.Folder.X.Folder.00001.rtf", "Inventory.Folder.notes.rtf"}));
  std::string f1 = t.Output("Inventory.Folder.00001.rtf");
  std::string f3 = t.Output("Inventory.Folder.00003.rtf");
  EXPECT_NE(f1.find("vellorypages 05"), std::string::npos);
  EXPECT_NE(t.Output("Inventory.Folder.00002.rtf").find("vellorypages 05"), std::string::npos);
  EXPECT_NE(f3.find("vellorypages 04"), std::string::npos);
  EXPECT_NE(f1.find("Folder title 0001"), std::string::npos);
  EXPECT_NE(f1.find("Folder title 0005"), std::string::npos);
  EXPECT_EQ(f1.find("Folder title 0006"), std::string::npos);
  EXPECT_NE(f3.find("Folder title 0011"), std::string::npos);
  EXPECT_NE(f3.find("Folder title 0014"), std::string::npos);
  EXPECT_EQ(f3.find("YerLine"), std::string::npos);
  EXPECT_EQ(t.Output("Inventory.Box.00001.rtf"), "old");
}

TEST(FolderLabelFiles, OutputIsCrLfWhateverThePrototypeLinesEndIn) {
  for (const std::string eol : {"\r\n", "\n", "\r"}) {
    TinyRun t({1});
    WriteAll(t.Protos.Path() / "Tiny.01.rtf", TinyFolderPrototype(1, 1, eol));
    t.WriteNumberedInventory(1);
    t.Folders();
    std::string out = t.Output("Inventory.Folder.00001.rtf");
    size_t lf = 0, crlf = 0, cr = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      if (out[i] == '\n') ++lf;
      if (out[i] == '\r') ++cr;
      if (out.compare(i, 2, "\r\n") == 0) ++crlf;
    }
    EXPECT_GT(crlf, 5u);
    EXPECT_EQ(lf, crlf) << "eol " << eol.size();
    EXPECT_EQ(cr, crlf);
    EXPECT_EQ(out.substr(0, 16), "{\\rtf1\\ansi{\\fon");
    EXPECT_NE(out.find("Folder title 0001\\par}\r\n"), std::string::npos);
  }
}

TEST(FolderLabelFiles, TheTraceTellsEachPrototypeLineAndLabelInOrder) {
  // Two labels a page, one row: the second label is blank. Each line of the
  // prototype leaves its "written" line in the trace (a blank label's first
  // marker line only "Line 3 written"), whether it holds a marker or not;
  // the lines between two labels' lines make one line with their count.
  TinyRun t({1}, 2);
  t.WriteNumberedInventory(1);
  const std::string trace = (t.Out.Path() / "trace.txt").string();
  ASSERT_TRUE(t.Run->StartTrace(trace));
  t.Folders();
  t.Run->StopTrace();
  std::vector<std::string> got;
  std::string all = ReadAll(trace);
  for (size_t at = 0, end; (end = all.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string l = all.substr(at, end - at);
    if (l.find(" written") != std::string::npos || l.starts_with("Blank label?") ||
        l.starts_with("One set of data bits"))
      got.push_back(l);
  }
  const std::vector<std::string> want = {
      // The font table, the page count and "\pard".
      "Top line, line 2 and line 3 written (4 times)",
      "One set of data bits: False >Box 1 / Folder 1< caption: >Folder title 0001<", "Blank label? False",
      // YerLine1, YerLine2, YerLine3 and "\pard".
      "Top line, line 2 and line 3 written (4 times)", "One set of data bits: False >< caption: ><",
      "Blank label? True", "Line 3 written",
      // YerLine2 and YerLine3 of the blank label, the closing brace.
      "Top line, line 2 and line 3 written (3 times)"};
  EXPECT_EQ(got, want);
}

TEST(FolderLabelFiles, MarkerTextInTheDataOrBesideAMarkerIsFilledAsItStands) {
  // Lines with one marker and nothing else that could begin one, lines with
  // two markers or another "Y", and data that holds marker text: a marker
  // put in by the data is filled by the areas after it.
  TinyRun t({1}, 2);
  WriteAll(t.Protos.Path() / "Tiny.01.rtf",
           "{\\rtf1 head}\r\n\\pard\\plain \\ql \\sb0\\sa0\r\n{\\i YerLine1 Yes}\r\n"
           "{YerLine2}{YerLine3}\r\n{\\insrsid1 YerLine1}\r\n{\\b YerLine2\\par}\r\n{YerLine3\\par}\r\n}\r\n");
  t.Run->Theme.FolderLabels.PagesPerFile = 1;
  t.Run->Theme.General.CollectionTitle = "Papers of YerLine2";
  t.WriteInventory({"1\t1\tNo marker here", "1\t2\tMinutes YerLine3 kept"});
  t.Folders();
  const std::string out = t.Output("Inventory.Folder.00001.rtf");
  const size_t body = out.find("head}\r\n");
  ASSERT_NE(body, std::string::npos);
  const std::string series = "\\fs20 Series  MS 12    Box 1 / Folder ";
  std::string want = "\\pard\\plain \\ql \\sb218 \\sa218 \r\n";
  // Two "Y" in a line, two markers in a line.
  want += "{\\i \\fs20 Papers of \\fs22 No marker here Yes}\r\n";
  want += "{\\fs22 No marker here}{" + series + "1}\\sb218 \\sa218 \r\n";
  // One marker a line: the collection title brings "YerLine2", which takes
  // the caption, which brings "YerLine3", which takes the series line; then
  // the same in the next line.
  want += "{\\insrsid1 \\fs20 Papers of \\fs22 Minutes " + series + "2 kept}\r\n";
  want += "{\\b \\fs22 Minutes " + series + "2 kept\\par}\r\n";
  want += "{" + series + "2\\par}\r\n}\r\n";
  EXPECT_EQ(out.substr(body + 7), want);
}

TEST(FolderLabelFiles, AFileThatWouldHoldNoLabelIsNotLeftBehind) {
  TinyRun t({1});
  t.Run->Theme.FolderLabels.PagesPerFile = 1;
  t.WriteNumberedInventory(3);
  t.Run->Output.OutputBaseName = "Inventory.";
  t.Run->Source.RowSource = RowSourceTextFile;
  ASSERT_TRUE(PrescanTextSource(*t.Run));
  t.Run->Output.PagesRemaining = 5;  // more pages than the rows fill
  ProduceFolderLabels(*t.Run);
  EXPECT_EQ(t.Out.Names(".rtf"), (std::vector<std::string>{"Inventory.Folder.00001.rtf", "Inventory.Folder.00002.rtf",
                                                           "Inventory.Folder.00003.rtf"}));
}

TEST(FolderLabelFiles, StartingOffsetLeavesTheFirstLabelsBlank) {
  TinyRun t({1}, 5);
  t.Run->Values.FolderFirstLabel = 2;
  t.WriteNumberedInventory(3);
  t.Folders();
  auto blocks = Blocks(t.Output("Inventory.Folder.00001.rtf"));
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_EQ(blocks[0].find("Smith"), std::string::npos);
  EXPECT_EQ(blocks[1].find("Smith"), std::string::npos);
  EXPECT_NE(blocks[2].find("Folder title 0001"), std::string::npos);
  EXPECT_NE(blocks[4].find("Folder title 0003"), std::string::npos);
  EXPECT_EQ(t.Run->Values.FolderFirstLabel, 0);
}

TEST(FolderLabelFiles, RepositoryNameIsEscaped) {
  TinyRun t({1});
  t.Run->Theme.FolderLabels.LabelContents = "013";
  t.Run->Values.RepositoryCaption = "Biblioth\xC3\xA8que {Nord}";
  t.WriteNumberedInventory(1);
  t.Folders();
  EXPECT_NE(t.Output("Inventory.Folder.00001.rtf").find("Biblioth\\u232?que \\u123?Nord\\u125?"), std::string::npos);
}

TEST(FolderLabelFiles, LabelsBeyondThePageCountTakeNoRow) {
  // The prototype holds 3 labels a page while the catalog says 2: the third
  // label stays blank and its row goes to the next file.
  TinyRun t({1}, 1);
  WriteAll(t.Protos.Path() / "Tiny.01.rtf", TinyFolderPrototype(1, 3));
  t.Run->Theme.FolderLabels.FolderLabelsPerPage = 2;
  t.Run->Theme.FolderLabels.PagesPerFile = 1;
  t.WriteNumberedInventory(4);
  t.Folders();
  auto b1 = Blocks(t.Output("Inventory.Folder.00001.rtf"));
  auto b2 = Blocks(t.Output("Inventory.Folder.00002.rtf"));
  ASSERT_EQ(b1.size(), 3u);
  EXPECT_EQ(b1[2].find("Folder title"), std::string::npos);
  EXPECT_NE(b2[0].find("Folder title 0003"), std::string::npos);
  EXPECT_NE(b2[1].find("Folder title 0004"), std::string::npos);
}

TEST(FolderLabelFiles, CancelledBlankBoxQuestionLeavesThePreviousLabels) {
  TinyRun t({1});
  t.Run->Theme.General.BoxNumberBlank = true;
  t.Ui.BlankBoxAnswers = {"CANCEL"};
  t.WriteNumberedInventory(1);
  WriteAll(t.Out.Path() / "Inventory.Folder.00001.rtf", "old");
  t.Folders();
  EXPECT_TRUE(t.Ui.CancelRequested());
  EXPECT_EQ(t.Run->Output.DialogAnswer, "");
  ASSERT_EQ(t.Ui.Texts(ScriptedUiPort::Kind::BlankBoxLabels).size(), 1u);
  EXPECT_EQ(t.Ui.Texts(ScriptedUiPort::Kind::BlankBoxLabels)[0], "Box\t6 labels");
  EXPECT_EQ(t.Output("Inventory.Folder.00001.rtf"), "old");
}

TEST(FolderLabelFiles, MissingPrototypeIsReportedBeforeAnythingIsDeleted) {
  TinyRun t({5});
  t.Run->Theme.FolderLabels.PagesPerFile = 5;
  t.WriteNumberedInventory(14);
  WriteAll(t.Out.Path() / "Inventory.Folder.00001.rtf", "old");
  t.Folders();
  EXPECT_TRUE(t.Ui.CancelRequested());
  auto told = t.Ui.Texts(ScriptedUiPort::Kind::Tell);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("Tiny.04.rtf"), std::string::npos);
  EXPECT_EQ(t.Out.Names(".rtf"), std::vector<std::string>{"Inventory.Folder.00001.rtf"});
  EXPECT_EQ(t.Output("Inventory.Folder.00001.rtf"), "old");
}

TEST(FolderLabelFiles, CancelWhileWritingLeavesNoHalfWrittenFile) {
  TinyRun t({2});
  t.Run->Theme.FolderLabels.PagesPerFile = 2;
  t.WriteNumberedInventory(10);
  // Count the yields of a complete run, then cancel half way through the third file.
  t.Folders();
  int64_t total = t.Ui.YieldCount;
  ASSERT_EQ(t.Out.Names(".rtf").size(), 5u);

  TinyRun u({2});
  u.Run->Theme.FolderLabels.PagesPerFile = 2;
  u.WriteNumberedInventory(10);
  u.Ui.OnYield = [&](ScriptedUiPort& ui) {
    if (ui.YieldCount == total / 2) ui.RequestCancel();
  };
  u.Folders();
  EXPECT_TRUE(u.Ui.CancelRequested());
  auto names = u.Out.Names();
  for (const auto& n : names) {
    if (n == "Inventory.txt" || n.rfind("VelloryDebug.", 0) == 0) continue;
    EXPECT_TRUE(IsOutputFileOfSet(n, "Inventory.Folder.")) << n;  // no temporary file is left
    std::string rtf = ReadAll(u.Out.Path() / n);
    EXPECT_EQ(rtf.find("YerLine"), std::string::npos) << n;
    EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n") << n;
  }
  EXPECT_LT(u.Out.Names(".rtf").size(), 5u);
}

TEST(FolderLabelFiles, OneLineCaptionInASmallCaptionFontGets260TwipsAround) {
  TinyRun t({1}, 2);
  t.Run->FolderPrototype.CaptionFontSize = 10;
  t.WriteNumberedInventory(2);
  t.Folders();
  std::string out = t.Output("Inventory.Folder.00001.rtf");
  EXPECT_NE(out.find("\\pard\\plain \\ql \\li0\\ri0\\sb260 \\sa260 \\widctlpar"), std::string::npos);
  EXPECT_EQ(out.find("\\sb0\\sa0"), std::string::npos);
}

TEST(FolderLabelFiles, FontCodesComeFromThePrototypeFontTable) {
  TinyRun t({1}, 1);
  t.Run->Theme.FolderLabels.FontName = "Times New Roman";  // differs from the caption font
  t.WriteNumberedInventory(1);
  t.Folders();
  std::string out = t.Output("Inventory.Folder.00001.rtf");
  EXPECT_NE(out.find("{\\insrsid1 \\f1\\fs20 Smith papers}"), std::string::npos);
  EXPECT_NE(out.find("\\f0\\fs22 Folder title 0001"), std::string::npos);
}

TEST(FolderLabelFiles, SortedRowsAreFollowedByTwoEmptyLines) {
  TinyRun t({1}, 2);
  SourceRow a;
  a.Title = "First caption";
  a.TopContainerType = "Box";
  a.TopContainerIndicator = "1";
  a.ChildType = "Folder";
  a.ChildIndicator = "1";
  SourceRow b = a;
  b.ChildIndicator = "2";
  b.Title = "Caf\xC3\xA9";
  t.Run->Source.SortedRows = {a, b};
  t.Run->Source.RowSource = RowSourceSortedRows;
  t.Run->Output.OutputBaseName = "Sorted.";
  t.Run->Output.PagesRemaining = 1;
  ProduceFolderLabelsFromRows(*t.Run);
  std::string out = t.Output("Sorted.Folder.00001.rtf");
  EXPECT_NE(out.find("First caption"), std::string::npos);
  EXPECT_NE(out.find("Caf\\u233?"), std::string::npos);
  EXPECT_NE(out.find("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss{\\*\\panose 00}Calibri;}\r\n\r\n\r\n"), std::string::npos);
}

TEST(FolderLabelFiles, TwentyBlanksFillTheLineAndNeverFewer) {
  for (int16_t setting : {int16_t{4}, int16_t{20}}) {
    TinyRun t({1}, 1);
    t.Run->Theme.FolderLabels.SpacesBetween = setting;
    t.Run->FolderPrototype.LineWidthActual = 20000;  // room for many blanks
    t.WriteNumberedInventory(1);
    t.Folders();
    std::string out = t.Output("Inventory.Folder.00001.rtf");
    size_t at = out.find("MS 12");
    ASSERT_NE(at, std::string::npos);
    size_t blanks = out.find_first_not_of(' ', at + 5) - (at + 5);
    if (setting == 4)
      EXPECT_EQ(blanks, 4u);
    else
      EXPECT_GT(blanks, 20u);
  }
}

// The series line keeps as many of its blanks as let it fit (at least one),
// label by label, for container lines of many lengths: with a plain series
// label and with a bold one (measured in two pieces).
TEST(FolderLabelFiles, SeriesLineKeepsTheBlanksThatFitForEachContainerLine) {
  for (const bool bold : {false, true}) {
    TinyRun t({1}, 24);
    t.Run->Theme.FolderLabels.SpacesBetween = 20;
    t.Run->FolderPrototype.LineWidthActual = 3000;
    if (bold) {
      t.Run->Values.DataFieldStyles[6].StyleOn = "\\b ";
      t.Run->Values.DataFieldStyles[6].StyleOff = "\\b0 ";
    }
    std::vector<std::string> lines;
    std::string box, folder;
    for (int i = 0; i < 24; ++i) {
      box += static_cast<char>('1' + i % 9);
      if (i % 3 == 0) folder += static_cast<char>('9' - i % 9);
      lines.push_back(box.substr(0, 1 + i % 8) + "\t" + folder + "\tTitle");
    }
    t.WriteInventory(lines);
    t.Folders();
    const std::string out = t.Output("Inventory.Folder.00001.rtf");
    size_t at = 0;
    int labels = 0, shortened = 0;
    while ((at = out.find("MS 12", at)) != std::string::npos) {
      // The measured line: from the label's size code to the end of the
      // paragraph.
      const size_t start = out.rfind("\\fs", at);
      ASSERT_NE(start, std::string::npos);
      const size_t from = out.find(' ', start) + 1;
      const size_t end = out.find("\\par", at);
      ASSERT_NE(end, std::string::npos);
      const std::string line = out.substr(from, end - from);
      const size_t after = at + 5;
      const size_t blanks = out.find_first_not_of(' ', after) - after;
      ASSERT_GE(blanks, 1u) << line;
      const std::string head = out.substr(from, after - from);
      const std::string tail = out.substr(after + blanks, end - after - blanks);
      auto fits = [&](size_t k) {
        return RtfLineFits(t.Run->FolderPrototype, *t.Run->Measurer, head + std::string(k, ' ') + tail);
      };
      // The blanks kept fit, and one more would not (unless all are kept).
      if (blanks > 1) {
        EXPECT_TRUE(fits(blanks)) << line;
      }
      if (blanks < 20) {
        EXPECT_FALSE(fits(blanks + 1)) << line;
        if (blanks > 1) ++shortened;
      }
      ++labels;
      at = end;
    }
    // The labels too wide with one blank cut their series caption with "..."
    // instead.
    int cut = 0;
    for (size_t c = out.find("..."); c != std::string::npos; c = out.find("...", c + 3)) ++cut;
    EXPECT_GT(cut, 0);
    EXPECT_EQ(labels + cut, 24);
    EXPECT_GT(shortened, 3) << "the width should shorten the blanks of several labels";
  }
}

// A series line too wide for its label even with one blank cuts its series
// caption with "..." (the number first, then the label): the container
// numbers always print whole inside the label. A line that fits is left
// whole.
TEST(FolderLabelFiles, ASeriesLineTooWideCutsItsSeriesCaptionNotItsContainers) {
  struct Case {
    const char* Number;
    const char* Box;
    const char* Folder;
    bool Cut;
  } cases[] = {
      {"MS 12", "3", "12", false},
      {"MS 12", "Electronic Records", "E-records TW_WAG_325_ER_1", true},
      {"Literary manuscripts", "Electronic Records", "TW_WAG_325_ER_1", true},
      {"H\\u229?logaland papers", "Electronic Records", "TW_WAG_325_ER_1", true},
      {"", "Electronic Records and others", "E-records TW_WAG_325_ER_1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Box + std::string(" / ") + c.Folder);
    TinyRun t({1}, 1);
    t.Run->Theme.FolderLabels.SpacesBetween = 4;
    t.Run->Theme.General.SeriesNumber = c.Number;
    const std::string containers = std::string("Box ") + c.Box + " / Folder " + c.Folder;
    // Room for the containers and a short series caption, not for the whole.
    TextMeasurer& m = *t.Run->Measurer;
    m.FontName(t.Run->FolderPrototype.FontName);
    m.FontSize(t.Run->FolderPrototype.FontSize);
    m.FontBold(false);
    m.FontItalic(false);
    t.Run->FolderPrototype.LineWidthActual = c.Cut ? RoundTwips(m.TextWidth("Series  ... " + containers)) + 200 : 3600;
    t.WriteInventory({"Box\tFolder\tTitle", std::string(c.Box) + "\t" + c.Folder + "\tTitle"});
    t.Folders();
    const std::string out = t.Output("Inventory.Folder.00001.rtf");
    const size_t at = out.find(containers);
    ASSERT_NE(at, std::string::npos) << out;
    const size_t start = out.rfind("\\fs", at);
    const size_t from = out.find(' ', start) + 1;
    const size_t end = out.find("\\par", at);
    ASSERT_EQ(end, at + containers.size()) << out;
    const std::string line = out.substr(from, end - from);
    EXPECT_EQ(line.find("...") != std::string::npos, c.Cut) << line;
    if (c.Cut) {
      EXPECT_TRUE(RtfLineFits(t.Run->FolderPrototype, *t.Run->Measurer, line)) << line;
      EXPECT_EQ(line.rfind("Series  ", 0), 0u) << line;
      // No escape cut in two: each "\u" runs to its "?".
      for (size_t u = line.find("\\u"); u != std::string::npos; u = line.find("\\u", u + 1))
        EXPECT_EQ(line.substr(u, 7), "\\u229?") << line;
    } else {
      EXPECT_NE(line.find(std::string("Series  ") + c.Number), std::string::npos) << line;
    }
  }
}

// The caption rule of a cut at the right: the ancestors' text gives way
// first, the folder's own title and date stay whole as far as the label
// holds them. Titles of several depths, in two lines of 2,600 twips
// (Calibri 10).
TEST(FolderCaption, ACutFallsInTheAncestorsBeforeTheFoldersOwnTitle) {
  TextMeasurer m;
  m.FontName("Calibri");
  m.FontSize(10);
  CaptionWrapSettings s;
  s.MaxWidth = 2600;
  s.Adjustment = 1;
  struct Case {
    const char* Ancestors;  // "" for a folder at the top
    const char* Own;
    const char* Expected;  // the caption's lines, joined by " | "
  } cases[] = {
      // Nothing to cut: the caption as the wrapper gives it.
      {"Correspondence. ", "Letters, 1905", "Correspondence. Letters, 1905"},
      // Depth 2: the series title gives way whole; cut at the right, both
      // folders read "Correspondence with the family and friends of the |
      // household. Letters to her mother,...".
      {"Correspondence with the family and friends of the household. ",
       "Letters to her mother, Harriet Marsh, 1905-1912", "... Letters to her mother, | Harriet Marsh, 1905-1912"},
      {"Correspondence with the family and friends of the household. ",
       "Letters to her mother, Harriet Marsh, 1913-1920", "... Letters to her mother, | Harriet Marsh, 1913-1920"},
      // Depth 4: the cut falls inside the ancestors, their first word kept.
      {"Family papers. Correspondence. Letters from abroad. ", "Letters to her mother, Harriet Marsh, 1905-1912",
       "Family... Letters to her mother, | Harriet Marsh, 1905-1912"},
      // The own title alone is wider than the label: it is cut at the right
      // after the mark of the ancestors left out.
      {"Correspondence. ",
       "Letters to her mother, Harriet Marsh, and to her sisters and cousins in Boston and New York, 1905-1912",
       "... Letters to her mother, | Harriet Marsh, and to her..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Own);
    const std::string whole = std::string(c.Ancestors) + c.Own;
    std::string caption = FolderCaptionToRtf(whole, true);
    int32_t count = 0, width = 0;
    bool truncated = false;
    WrapCaptionBalanced(m, s, caption, count, width, 2, 12, truncated);
    if (truncated) WrapKeepingOwnTitle(m, s, c.Ancestors, c.Own, true, caption, count, width, 2, 12, truncated);
    std::string lines = caption;
    for (size_t at = lines.find("\\line "); at != std::string::npos; at = lines.find("\\line ", at))
      lines.replace(at, 6, " | ");
    EXPECT_EQ(lines, c.Expected);
    EXPECT_LE(count, 2);
  }
  // Cut at the right alone, the two folders of depth 2 read alike.
  std::string first = FolderCaptionToRtf(std::string(cases[1].Ancestors) + cases[1].Own, true);
  std::string second = FolderCaptionToRtf(std::string(cases[2].Ancestors) + cases[2].Own, true);
  int32_t count = 0, width = 0;
  bool truncated = false;
  WrapCaptionBalanced(m, s, first, count, width, 2, 12, truncated);
  EXPECT_TRUE(truncated);
  WrapCaptionBalanced(m, s, second, count, width, 2, 12, truncated);
  EXPECT_EQ(first, second);
}

TEST(FolderCaption, BracesEscapedAndInventoryCodesRestored) {
  EXPECT_EQ(FolderCaptionToRtf("Minutes \\i1draft\\i0", false), "Minutes \\i1draft\\i0");
  EXPECT_EQ(FolderCaptionToRtf("a{b}c\\par d", false), "a\\u123?b\\u125?c\\u92?par d");
  EXPECT_EQ(FolderCaptionToRtf("x\\u123?y \\b1 z\\b0", false), "x\\u123?y \\b1 z\\b0");
  // A backslash before other letters stays text: "\users" would swallow "users".
  EXPECT_EQ(FolderCaptionToRtf("C:\\users \\u-3?", false), "C:\\u92?users \\u-3?");
  EXPECT_EQ(FolderCaptionToRtf("Caf\xE9", false), "Caf\xE9");  // text sources keep their octets
  EXPECT_EQ(FolderCaptionToRtf("Caf\xC3\xA9", true), "Caf\\u233?");
}

TEST(FolderCaption, StopsFoundAnywhereInALongTitle) {
  // Each stop after plain runs of 0 to 40 octets, so it falls at every place
  // of a 16-octet piece and in the short tail.
  for (size_t n = 0; n <= 40; ++n) {
    const std::string run(n, 'a');
    EXPECT_EQ(FolderCaptionToRtf(run + "{" + run, false), run + "\\u123?" + run);
    EXPECT_EQ(FolderCaptionToRtf(run + "}", false), run + "\\u125?");
    EXPECT_EQ(FolderCaptionToRtf(run + "\x1F" + "b", false), run + "\\u8225?b");
    EXPECT_EQ(FolderCaptionToRtf(run + "\\i1" + run + "\\par", false), run + "\\i1" + run + "\\u92?par");
    EXPECT_EQ(FolderCaptionToRtf(run + "Caf\xC3\xA9" + run, false), run + "Caf\xC3\xA9" + run);
    EXPECT_EQ(FolderCaptionToRtf(run + "Caf\xC3\xA9" + run, true), run + "Caf\\u233?" + run);
    // An octet that is no UTF-8 is the replacement character, never a
    // Windows-1252 letter; control codes part words or go.
    EXPECT_EQ(FolderCaptionToRtf(run + "\xFF", true), run + "\\u-3?");
    EXPECT_EQ(FolderCaptionToRtf(run + "a\tb\nc\rd" + std::string(1, '\0') +
                                     "e\x01"
                                     "f",
                                 true),
              run + "a b c def");
    EXPECT_EQ(FolderCaptionToRtf(run + "a\tb\nc" + std::string(1, '\0') + "d", false), run + "a b cd");
  }
}

TEST(FolderMarkers, ALineWithOneYThatBeginsAMarkerHoldsThatMarkerOnly) {
  const struct {
    std::string_view Line;
    int32_t Sole;
    size_t At;
  } cases[] = {
      {"{\\insrsid1 YerLine1}", 1, 11},
      {"YerLine2", 2, 0},
      {"x YerLine3\\par", 3, 2},
      {"{YerLine1 Yes}", 0, 0},
      {"{YerLine2}{YerLine3}", 0, 0},
      {"YerLine4", 0, 0},
      {"Yer Line1", 0, 0},
      {"no marker", 0, 0},
      {"", 0, 0},
      {"yerline1", 0, 0},
  };
  for (const auto& c : cases) {
    size_t at = 0;
    EXPECT_EQ(SoleFolderMarker(c.Line, at), c.Sole) << c.Line;
    if (c.Sole != 0) {
      EXPECT_EQ(at, c.At) << c.Line;
    }
  }
}

TEST(FolderLabelFiles, EachLabelShowsTheSeriesAndTitleOfItsRowsResource) {
  // A row of another resource (a resource walk's) brings its series number
  // and collection title; the areas of each label show its row's, in lines
  // with one marker and with two, and a blank label after the rows.
  TinyRun t({1}, 4);
  const std::string label =
      "\\pard\\plain \\ql \\sb0\\sa0\r\n{\\insrsid1 YerLine1}\r\n{\\b YerLine2\\par}\r\n{YerLine3\\par}\r\n";
  WriteAll(t.Protos.Path() / "Tiny.01.rtf",
           "{\\rtf1 head}\r\n" + label +
               "\\pard\\plain \\ql \\sb0\\sa0\r\n{\\insrsid1 YerLine1}\r\n{YerLine2}{YerLine3}\r\n" + label + label +
               "}\r\n");
  t.Run->Theme.FolderLabels.PagesPerFile = 1;
  t.Run->Theme.FolderLabels.LabelContents = "012";
  t.Run->Rows.ContainerResources["BOX:00001 FOLDER:00002"] = "MS 10\tJones papers";
  t.WriteInventory({"1\t1\tFirst", "1\t2\tSecond", "1\t3\tThird"});
  t.Folders();
  const std::string out = t.Output("Inventory.Folder.00001.rtf");
  const std::string spaced = "\\pard\\plain \\ql \\sb218 \\sa218 \r\n";
  const std::string series = "{\\fs20 Series  MS ";
  const std::string want =
      "{\\rtf1 head}\r\n" + spaced + "{\\insrsid1 \\fs20 Smith papers}\r\n{\\b \\fs22 First\\par}\r\n" + series +
      "12    Box 1 / Folder 1\\par}\r\n" + spaced + "{\\insrsid1 \\fs20 Jones papers}\r\n{\\fs22 Second}" + series +
      "10    Box 1 (series MS 12) / Folder 2}\r\n" + spaced +
      "{\\insrsid1 \\fs20 Smith papers}\r\n{\\b \\fs22 Third\\par}\r\n" + series + "12    Box 1 / Folder 3\\par}\r\n" +
      "\\pard\\plain \\ql \\sb0\\sa0\r\n{\\insrsid1 }\r\n{\\b \\par}\r\n{\\par}\r\n}\r\n";
  EXPECT_EQ(out, want);
}

TEST(SeriesBoxFolderLine, SeparatorForms) {
  LabelRun t;
  RunContext& r = *t.Run;
  SourceRow row;
  row.ContainerLine = "Box 3 / Folder 4";
  // Tab: the series label keeps its blank, so two blanks stand before the number.
  EXPECT_EQ(ComposeSeriesBoxFolderLine(r, SeparateWithTab, false, "<YerLine3>", "YerLine3", row, "\\f1", "\\fs20 ",
                                       "    ", "    "),
            "<\\f1\\fs20 Series  MS 12\\tab Box 3 / Folder 4>");
  // Blanks with a component identifier: half the blanks on each side of it.
  row.ComponentId = "A-7";
  EXPECT_EQ(ComposeSeriesBoxFolderLine(r, SeparateWithBlanks, true, "YerLine3", "YerLine3", row, "", "", "     ", "  "),
            "Series  MS 12  A-7  Box 3 / Folder 4");
  // Blanks, no identifiers in the line: the row's own resource is named.
  row.ResourceIdentifier = "MS 99";
  EXPECT_EQ(
      ComposeSeriesBoxFolderLine(r, SeparateWithBlanks, false, "YerLine3", "YerLine3", row, "", "", "     ", "   "),
      "Series  MS 99 (for MS 12)   Box 3 / Folder 4");
  // Typed captions reach the RTF escaped.
  r.Theme.General.SeriesLabel = "S\xC3\xA9rie{1} ";
  r.Theme.General.ComponentIdentifierCaption = "Id\\";
  EXPECT_EQ(ComposeSeriesBoxFolderLine(r, SeparateWithTab, true, "YerLine3", "YerLine3", row, "", "", "  ", "  "),
            "S\\u233?rie\\u123?1\\u125?  MS 12\\tab Id\\u92?  A-7 Box 3 / Folder 4");
}

}  // namespace
}  // namespace vellory
