#include "labels/containers.h"

#include <gtest/gtest.h>

#include <utility>

#include "labels/row_parser.h"
#include "labels/run_context.h"
#include "testing/scripted_ui_port.h"

namespace vellory {
namespace {

struct ContainersTest : ::testing::Test {
  ScriptedUiPort Ui;
  RunContext Run;
  ContainersTest() { Run.Ui = &Ui; }

  // A row through the container step with the given work values.
  bool Build(SourceRow& row, RowWorkValues& work) {
    return BuildContainerFields(Run, row, Run.Source.RowParser.FilterActive, work);
  }
};

TEST_F(ContainersTest, TopContainerListLookupFormAndCount) {
  struct Case {
    const char* Setting;
    const char* Lookup;
    int Count;
    bool Walk;
    const char* Sql;
  } cases[] = {
      {"1 2 10", "\t1\t2\t10\t", 3, false, "'1', '2', '10'"},
      {"B_3  7", "\tB 3\t7\t", 2, false, "'B 3', '7'"},
      {"* 1 2", "\t\t1\t2\t", 3, true, "'', '1', '2'"},
      {"1 2 *", "\t1\t2\t\t", 2, true, "'1', '2', ''"},
  };
  for (const Case& c : cases) {
    RunContext r;
    r.Ui = &Ui;
    r.Theme.General.AsOnlyTheseTopContainers = c.Setting;
    bool walk = false;
    std::string sql;
    int32_t count = 0;
    ParseTopContainerList(r, walk, sql, count);
    EXPECT_EQ(r.Theme.General.AsOnlyTheseTopContainers, c.Lookup) << c.Setting;
    EXPECT_EQ(count, c.Count) << c.Setting;
    EXPECT_EQ(walk, c.Walk) << c.Setting;
    EXPECT_EQ(sql, c.Sql) << c.Setting;
    // A second parse of the lookup form (the fetch parsed it first) keeps it,
    // blanks inside entries included, and counts the same entries.
    int32_t again = 0;
    ParseTopContainerList(r, walk, sql, again);
    EXPECT_EQ(r.Theme.General.AsOnlyTheseTopContainers, c.Lookup) << c.Setting;
  }
}

TEST_F(ContainersTest, TheListBoxsStockTextIsNoList) {
  for (const char* stock : {"Text1", "TEXT1", " text1 "}) {
    RunContext r;
    r.Ui = &Ui;
    r.Theme.General.AsOnlyTheseTopContainers = stock;
    bool walk = false;
    std::string sql;
    int32_t count = 0;
    ParseTopContainerList(r, walk, sql, count);
    EXPECT_FALSE(r.Rows.TopContainerListSet) << stock;
    EXPECT_EQ(r.Theme.General.AsOnlyTheseTopContainers, "") << stock;
    EXPECT_EQ(count, 0) << stock;
    EXPECT_FALSE(walk) << stock;
  }
}

TEST_F(ContainersTest, FilterTakesExactIndicatorsOnly) {
  Run.Theme.General.AsOnlyTheseTopContainers = "1 2 10";
  bool walk = false;
  ParseTopContainerList(Run, walk, Run.Source.RowParser.TopContainerSqlList,
                        Run.Source.RowParser.ListedTopContainerCount);
  Run.Source.RowParser.FilterActive = true;
  for (const char* box : {"2", "10", "3", "02"}) {
    SourceRow row;
    row.Title = "Letters";
    RowWorkValues work;
    work.TopIndicator = box;
    bool refused = Build(row, work);
    EXPECT_EQ(refused, std::string(box) == "3" || std::string(box) == "02") << box;
  }
}

TEST_F(ContainersTest, KeysPadAndNeverMergeLongIndicators) {
  EXPECT_EQ(PadLeftTo("7", 5, "0"), "00007");
  EXPECT_EQ(PadLeftTo("123456", 5, "0"), "123456");
  EXPECT_EQ(ContainerSortKey("box", "3", "folder", "12", "", ""), "BOX:00003 FOLDER:00012");
  EXPECT_EQ(ContainerSortKey("box", "3", "", "", "item", "4"), "BOX:00003");
  // Boxes that agree in their last 8 (and 5) characters stay two boxes.
  Run.Rows.CurrentTopContainerType = "Box";
  AddTopContainer(Run, "Box", 0, "", "", "", "123456789");
  AddTopContainer(Run, "Box", 0, "", "", "", "23456789");
  AddTopContainer(Run, "Box", 0, "", "", "", "23456789");
  ASSERT_EQ(Run.Values.BoxLabelCount, 2);
  EXPECT_EQ(Run.Values.BoxLabels[1].SortKey, "Box 123456789");
  EXPECT_EQ(Run.Values.BoxLabels[2].SortKey, "Box 23456789");
  EXPECT_EQ(Run.Values.BoxLabels[1].ContainerKey, "Box:123456789");
  EXPECT_EQ(Run.Values.BoxLabels[2].ContainerKey, "Box:23456789");
  // A "Folder" top container is registered but gets no box record.
  AddTopContainer(Run, "Folder", 0, "", "", "", "5");
  EXPECT_EQ(Run.Values.BoxLabelCount, 2);
  EXPECT_EQ(Run.Rows.TopContainers.size(), 3u);
  // The restriction key of a row keeps the whole indicator too.
  SourceRow row;
  row.Title = "Papers";
  RowWorkValues work;
  work.TopIndicator = "123456";
  Build(row, work);
  EXPECT_EQ(row.ContainerKey, "Box:123456");
}

TEST_F(ContainersTest, BoxRecordsGrowAndCarryBoxTitle) {
  Run.Values.BoxLabels[0].Lines[0].Text = "template line";
  Run.Rows.CurrentTopContainerType = "Box";
  AddTopContainer(Run, "Box", 2, "Series A", "Letters", "", "1");
  AddTopContainer(Run, "Box", 2, "", "Diaries", "", "2");
  EXPECT_EQ(Run.Values.BoxLabels[2].BoxTitle1, "Series A");
  for (int i = 3; i <= 60; ++i) AddTopContainer(Run, "Box", 0, "", "", "", std::to_string(i));
  EXPECT_EQ(Run.Values.BoxLabelCount, 60);
  EXPECT_GE(Run.Values.BoxLabels.size(), 61u);
  EXPECT_EQ(Run.Values.BoxLabels[60].Lines[0].Text, "template line");
  EXPECT_EQ(Run.Values.BoxLabels[60].TopContainerIndicator, "60");
  // A type with escaped letters is one box whatever its case.
  AddTopContainer(Run, "Bo\\u238?te", 0, "", "", "", "1");
  AddTopContainer(Run, "BO\\u206?TE", 0, "", "", "", "1");
  EXPECT_EQ(Run.Values.BoxLabelCount, 61);
}

// A box record keeps only the lines it changed; the others stay the
// template's, shared, and read as the template's lines at the time the box
// was added.
TEST_F(ContainersTest, BoxRecordsShareTheTemplateLinesTheyDoNotChange) {
  std::vector<BoxLabelRecord>& boxes = Run.Values.BoxLabels;
  for (size_t i = 0; i < BoxLabelLines::size(); ++i) boxes[0].Lines[i].Text = "line " + std::to_string(i);
  boxes[0].Lines[3].Bold = true;
  Run.Rows.CurrentTopContainerType = "Box";
  AddTopContainer(Run, "Box", 0, "", "", "", "1");
  AddTopContainer(Run, "Box", 0, "", "", "", "2");
  EXPECT_EQ(boxes[0].Lines.OwnLineCount(), 0);
  EXPECT_EQ(std::as_const(boxes[1]).Lines.OwnLineCount(), 0);
  boxes[0].Lines[5].Text = "changed after box 2";
  AddTopContainer(Run, "Box", 0, "", "", "", "3");
  const auto& b1 = std::as_const(boxes[1]).Lines;
  const auto& b3 = std::as_const(boxes[3]).Lines;
  EXPECT_EQ(b1[5].Text, "line 5");
  EXPECT_EQ(b3[5].Text, "changed after box 2");
  EXPECT_TRUE(b3[3].Bold);
  // A change to one box's line is its own.
  boxes[2].Lines[7].Text = "box 2 only";
  EXPECT_EQ(boxes[2].Lines.OwnLineCount(), 1);
  EXPECT_EQ(b1[7].Text, "line 7");
  EXPECT_EQ(b3[7].Text, "line 7");
  // Copies carry the own lines by value.
  BoxLabelRecord copy = boxes[2];
  boxes[2].Lines[7].Text = "again";
  EXPECT_EQ(std::as_const(copy).Lines[7].Text, "box 2 only");
  copy = boxes[1];
  EXPECT_EQ(std::as_const(copy).Lines[7].Text, "line 7");
  EXPECT_EQ(copy.Lines.OwnLineCount(), 0);
  int n = 0;
  for (const BoxLabelLine& line : b3)
    EXPECT_EQ(line.Text, n++ == 5 ? "changed after box 2" : "line " + std::to_string(n - 1));
  EXPECT_EQ(n, kBoxLineCount);
}

TEST_F(ContainersTest, ContainerLines) {
  Run.Theme.FolderLabels.BoxFolderSeparator = " / ";
  struct Case {
    const char* TopPlus;
    const char* Top;
    const char* Child;
    const char* ChildType;
    const char* Title;
    const char* Line;
    const char* TitleOut;
  } cases[] = {
      {"", "3", "12", "Folder", "Letters", "Box 3 / Folder 12", "Letters"},
      {"", "3", "0", "Folder", "Letters", "Box 3", "Letters"},
      {"Box A", "", "", "Folder", "Minutes ()", "Box A ", "Minutes"},
      {"Box 12", "", "4", "Folder", "X", "Box  12 / Folder 4", "X"},
  };
  for (const Case& c : cases) {
    SourceRow row;
    row.Title = c.Title;
    RowWorkValues work;
    work.TopCaptionPlusNumber = c.TopPlus;
    work.TopIndicator = c.Top;
    work.ChildIndicator = c.Child;
    work.ChildColumnPresent = true;
    Run.Rows.CurrentTopContainerType = "Box";
    Run.Rows.CurrentChildType = c.ChildType;
    EXPECT_FALSE(Build(row, work));
    EXPECT_TRUE(work.Accepted) << c.Title;
    EXPECT_EQ(row.ContainerLine, c.Line) << c.Title;
    EXPECT_EQ(row.Title, c.TitleOut);
  }
  // A combined value: type and indicator with its leading blank.
  SourceRow row;
  row.Title = "X";
  RowWorkValues work;
  work.TopCaptionPlusNumber = "Carton 12";
  Build(row, work);
  EXPECT_EQ(Run.Rows.CurrentTopContainerType, "Carton");
  EXPECT_TRUE(Run.Rows.TopContainers.count("CARTON 00000 12"));
}

TEST_F(ContainersTest, ExportLayoutLineAndSortKey) {
  Run.Source.AsExportWorkbook = true;
  Run.Rows.CurrentTopContainerType = "box";
  Run.Rows.CurrentChildType = "folder";
  SourceRow row;
  row.Title = "Minutes";
  RowWorkValues work;
  work.TopIndicator = "3";
  work.ChildIndicator = "12";
  Build(row, work);
  EXPECT_EQ(row.ContainerLine, "Box 3, Folder 12");
  EXPECT_EQ(row.SortKey, "BOX 0000000003 FOLDER 0000000012");
  // A type with an escaped first letter keeps its escape whole.
  Run.Rows.CurrentTopContainerType = "\\u233?crin";
  SourceRow second;
  second.Title = "Minutes";
  RowWorkValues more;
  more.TopIndicator = "4";
  Build(second, more);
  EXPECT_EQ(second.ContainerLine, "\\u201?crin 4");
}

TEST(RowParserHelpersTest, RestrictedFlag) {
  EXPECT_FALSE(IsRestrictedFlag(""));
  EXPECT_TRUE(IsRestrictedFlag("Yes"));
  EXPECT_TRUE(IsRestrictedFlag("restricted until 2030"));
  EXPECT_TRUE(IsRestrictedFlag("rest."));
  EXPECT_FALSE(IsRestrictedFlag("Open"));
  EXPECT_FALSE(IsRestrictedFlag("No"));
}

}  // namespace
}  // namespace vellory
