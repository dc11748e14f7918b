/*
 * Checks the sort order, dump text, output names, percent texts and caption placing of the
 * sorted-row production, on rows built in memory. The sort tests push rows through a
 * SortedRowStore and read the titles back, a title telling which row ended up where. The caption
 * tests share a fixture whose template lines carry their own numbers, so that a moved, cleared or
 * overwritten line shows in its text. The last test produces into a temporary folder with a
 * scripted user interface, because its results are a message and the absence of files.
 */
#include "labels/sorted_rows.h"
#include "labels/produce_labels.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "labels/run_context.h"
#include "labels/spreadsheet_source.h"
#include "testing/scripted_ui_port.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

SourceRow Row(std::string key, std::string title) {
  SourceRow r;
  r.SortKey = std::move(key);
  r.Title = std::move(title);
  return r;
}

std::vector<std::string> Titles(const SortedRowStore& rows) {
  std::vector<std::string> out;
  for (const SourceRow& r : rows) out.push_back(r.Title);
  return out;
}

TEST(SortedRows, SortByCharacterCodeKeepingEqualKeysInOrder) {
  // The octets decide: "B10" precedes "B2" because '1' is below '2', and 'B' (0x42) precedes 'a'
  // (0x61). 0xC3 comes last only if octets compare as unsigned.
  SortedRowStore rows = {
      Row("B2", "b2"), Row("a1", "a1"), Row("B10", "b10"), Row("B2", "b2 second"), Row("\xC3\xA9", "e acute"),
      Row("", "empty")};
  SortRowsByKey(rows);
  EXPECT_EQ(Titles(rows), (std::vector<std::string>{"empty", "b10", "b2", "b2 second", "a1", "e acute"}));
}

TEST(SortedRows, SortGivesTheInsertionSortsOrderOnManyRows) {
  // Keys in reverse order with many repeats: the worst case of an insertion
  // sort; the result must be the stable order all the same.
  SortedRowStore rows;
  // Seven successive rows share each key. The keys fall from 99999 to 92857, all of five digits,
  // so their text order is also their number order.
  for (int i = 0; i < 50000; ++i) rows.push_back(Row("BOX:" + std::to_string(99999 - i / 7), std::to_string(i)));
  SortRowsByKey(rows);
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_LE(rows[i - 1].SortKey, rows[i].SortKey);
    if (rows[i - 1].SortKey == rows[i].SortKey) {
      // A title is the row's insertion number, so it must rise within one key if the sort is
      // stable.
      ASSERT_LT(std::stoi(rows[i - 1].Title), std::stoi(rows[i].Title));
    }
  }
}

TEST(SortedRows, DumpLines) {
  SourceRow r;
  r.TopContainerType = "Box";
  r.TopContainerIndicator = "12";
  r.ChildType = "Folder";
  r.ChildIndicator = "3";
  r.Title = "Letters, 1950";
  r.SortKey = "ignored";
  SourceRow g = r;
  g.GrandchildType = "Item";
  g.GrandchildIndicator = "a";
  // Empty grandchild fields keep their TABs, which puts three in a row between "3" and the first
  // title.
  EXPECT_EQ(SortedRowDumpText({r, g}),
            "Box\t12\tFolder\t3\t\t\tLetters, 1950\r\nBox\t12\tFolder\t3\tItem\ta\tLetters, 1950\r\n");
  EXPECT_EQ(SortedRowDumpText({}), "");
}

TEST(SortedRows, OutputBaseNamesAndPercentTexts) {
  // The "." stays on the name because the dump's file name is made by appending "txt" to it.
  EXPECT_EQ(OutputBaseNameOf("/Inv/Smith.xlsx"), "Smith.");
  EXPECT_EQ(OutputBaseNameOf("C:\\Inv\\Smith.xlsx"), "Smith.");
  EXPECT_EQ(OutputBaseNameOf("/Boxes/Smith papers.txt"), "Smith papers.");
  EXPECT_EQ(OutputBaseNameOf("inventory.v2.xlsx"), "inventory.v2.");
  // The last "." may belong to the folder: the name is cut to "/my." before the folder is taken
  // off.
  EXPECT_EQ(OutputBaseNameOf("/my.folder/ inventory"), "my.");
  EXPECT_EQ(OutputBaseNameOf("inventory"), "");
  EXPECT_EQ(OneDecimalPercentText(1, 8), "12.5");
  EXPECT_EQ(OneDecimalPercentText(1, 3), "33.3");
  // 0.25 rounds up to 0.3.
  EXPECT_EQ(OneDecimalPercentText(1, 400), "0.3");
  EXPECT_EQ(OneDecimalPercentText(2, 4), "50.0");
  EXPECT_EQ(OneDecimalPercentText(0, 4), "0.0");
  // A part beyond the total shows as 100.0, not 125.0.
  EXPECT_EQ(OneDecimalPercentText(5, 4), "100.0");
}

class CaptionLines : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.BoxPrototype.LinesAvailable = 10;
    BoxLabelRecord& t = run_.Values.BoxLabels[0];
    for (int i = 0; i < kBoxLineCount; ++i) t.Lines[static_cast<size_t>(i)].Text = "line " + std::to_string(i);
  }
  BoxLabelRecord& Template() { return run_.Values.BoxLabels[0]; }
  // Sets the count and the lines together: the count decides how far box titles move, and both
  // limit how many lines are written.
  void Caption(std::vector<std::string> lines) {
    run_.Captions.ResourceCaptionLineCount = static_cast<int32_t>(lines.size());
    run_.Captions.ResourceCaptionLines = std::move(lines);
  }
  RunContext run_;
};

TEST_F(CaptionLines, EchoLineZeroWithoutCaptionOnlySetsTheTitleLines) {
  run_.Theme.General.CollectionEchoLine = 0;
  Template().BoxTitle1Line = 4;
  Caption({});
  auto before = Template().Lines;
  PlaceResourceCaptionLines(run_, run_.Captions);
  EXPECT_EQ(Template().BoxTitleLines, 6);
  EXPECT_EQ(Template().BoxTitle1Line, 4);
  for (int i = 0; i < kBoxLineCount; ++i) EXPECT_EQ(Template().Lines[i].Text, before[i].Text);
}

// The 99 is a marker: had the function gone past its first check, it would have become 10 - 4 = 6.
TEST_F(CaptionLines, NegativeEchoLineDoesNothing) {
  run_.Theme.General.CollectionEchoLine = -1;
  Template().BoxTitle1Line = 4;
  Template().BoxTitleLines = 99;
  Caption({"a", "b"});
  PlaceResourceCaptionLines(run_, run_.Captions);
  EXPECT_EQ(Template().BoxTitleLines, 99);
  EXPECT_EQ(Template().Lines[0].Text, "line 0");
}

TEST_F(CaptionLines, BoxTitlesMoveBelowATwoLineCaptionKeepingTheirOrder) {
  run_.Theme.General.CollectionEchoLine = 3;
  BoxLabelRecord& t = Template();
  t.Lines[3].Bold = true;
  t.Lines[3].Color = 5;
  t.Lines[4].Text = "";  // empty line before box title 1
  t.Lines[5].Text = "%1%";
  t.Lines[6].Text = "%2%";
  t.Lines[7].Text = "%3%";
  t.BoxTitle1Line = 5;
  t.BoxTitle2Line = 6;
  t.BoxTitle3Line = 7;
  Caption({"Papers of", "Jane Smith"});
  PlaceResourceCaptionLines(run_, run_.Captions);
  EXPECT_EQ(t.Lines[3].Text, "Papers of");
  EXPECT_EQ(t.Lines[4].Text, "Jane Smith");
  EXPECT_TRUE(t.Lines[4].Bold);
  EXPECT_EQ(t.Lines[4].Color, 5);
  EXPECT_EQ(t.LastCaptionLine, 4);
  EXPECT_EQ(t.Lines[5].Text, "");  // the blank line between caption and titles
  EXPECT_EQ(t.BoxTitle1Line, 6);
  EXPECT_EQ(t.BoxTitle2Line, 7);
  EXPECT_EQ(t.BoxTitle3Line, 8);
  EXPECT_EQ(t.Lines[6].Text, "%1%");
  EXPECT_EQ(t.Lines[7].Text, "%2%");
  EXPECT_EQ(t.Lines[8].Text, "%3%");
  EXPECT_EQ(t.BoxTitleLines, 4);
}

TEST_F(CaptionLines, TitlesThatWouldLeaveTheLabelAreDropped) {
  run_.Theme.General.CollectionEchoLine = 3;
  run_.BoxPrototype.LinesAvailable = 6;
  BoxLabelRecord& t = Template();
  t.Lines[5].Text = "%1%";
  t.Lines[6].Text = "%2%";
  t.BoxTitle1Line = 5;
  t.BoxTitle2Line = 6;
  Caption({"One", "Two", "Three"});  // caption on lines 3 to 5; box title 1 to line 6
  PlaceResourceCaptionLines(run_, run_.Captions);
  EXPECT_EQ(t.BoxTitle1Line, 6);
  EXPECT_EQ(t.Lines[6].Text, "%1%");
  EXPECT_EQ(t.BoxTitle2Line, 0);
  EXPECT_EQ(t.Lines[5].Text, "Three");
  EXPECT_EQ(t.BoxTitleLines, 0);
}

TEST_F(CaptionLines, TitlesAboveTheCaptionStayAndLinesPastTheLastAreNotWritten) {
  run_.Theme.General.CollectionEchoLine = 13;
  BoxLabelRecord& t = Template();
  t.Lines[2].Text = "%1%";
  t.BoxTitle1Line = 2;
  Caption({"a", "b", "c"});
  PlaceResourceCaptionLines(run_, run_.Captions);
  EXPECT_EQ(t.Lines[13].Text, "a");
  EXPECT_EQ(t.Lines[14].Text, "b");
  EXPECT_EQ(t.LastCaptionLine, 14);
  EXPECT_EQ(t.BoxTitle1Line, 2);
  EXPECT_EQ(t.Lines[2].Text, "%1%");
  EXPECT_EQ(t.BoxTitleLines, 8);
}

// The base name is set before the check for empty rows and the dump is written after it, hence a
// name but no file.
TEST(SortedRows, NoSortedRowsWriteNothing) {
  fs::path dir = fs::temp_directory_path() / ("vellory-sorted-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ScriptedUiPort ui;
  RunContext run;
  run.Ui = &ui;
  run.Source.AsExportWorkbook = true;
  run.Theme.General.SourceFile = "/inv/Smith.xlsx";
  run.Theme.General.OutputFolder = dir.string() + "/";
  ProduceFromSortedRows(run);
  EXPECT_EQ(run.Output.OutputBaseName, "Smith.");
  EXPECT_TRUE(fs::is_empty(dir));
  // A source without an extension is refused with the run's message.
  run.Theme.General.SourceFile = "/inv/Smith";
  // The extension is checked before the rows, so the message comes even though there are none.
  ProduceFromSortedRows(run);
  EXPECT_EQ(ui.Texts(ScriptedUiPort::Kind::Tell),
            std::vector<std::string>{"The source file name has to have an extension (such as .txt or .xlsx) to "
                                     "indicate the type of file."});
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vellory
