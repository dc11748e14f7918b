#include "labels/containers.h"

#include <gtest/gtest.h>

#include <utility>

#include "labels/row_parser.h"
#include "labels/run_context.h"
#include "platform/ascii.h"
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

// A container line from separate types and numbers puts each type and
// number in its field style, the parts joined by the separator; a blank or
// missing number leaves its part out, and the row's container key pads the
// box number. Styles, types and numbers short and long.
TEST_F(ContainersTest, StyledContainerLinesPutEachPartInItsStyle) {
  const std::string longType(20, 'T');
  const struct Case {
    bool Styled;
    const char* Separator;
    std::string TopType, Top, ChildType, Child, GrandType, Grand;
    const char* Line;
    const char* Key;
  } cases[] = {
      {false, " / ", "Box", "3", "Folder", "12", "Item", "4", "Box 3 / Folder 12 / Item 4", "Box:00003"},
      {true, " / ", "Box", "3", "Folder", "12", "Item", "4",
       "<1>Box</1> <2>3</2> / <3>Folder</3> <4>12</4> / <8>Item</8> <9>4</9>", "Box:00003"},
      {true, ", ", "Box", "3", "Folder", "12", "Item", "0", "<1>Box</1> <2>3</2>, <3>Folder</3> <4>12</4>",
       "Box:00003"},
      {true, ", ", "Box", "3", "Folder", "", "Item", "4", "<1>Box</1> <2>3</2>", "Box:00003"},
      {false, " -- ", longType, "1234567", "Folder", "9", "", "", "TTTTTTTTTTTTTTTTTTTT 1234567 -- Folder 9",
       "TTTTTTTTTTTTTTTTTTTT:1234567"},
      {true, "; ", "Carton", "12345", longType, "8", longType, "77",
       "<1>Carton</1> <2>12345</2>; <3>TTTTTTTTTTTTTTTTTTTT</3> <4>8</4>; <8>TTTTTTTTTTTTTTTTTTTT</8> <9>77</9>",
       "Carton:12345"},
  };
  for (const Case& c : cases) {
    for (int k : {1, 2, 3, 4, 8, 9}) {
      DataFieldStyle& st = Run.Values.DataFieldStyles[static_cast<size_t>(k)];
      st.StyleOn = c.Styled ? "<" + std::to_string(k) + ">" : "";
      st.StyleOff = c.Styled ? "</" + std::to_string(k) + ">" : "";
    }
    Run.Theme.FolderLabels.BoxFolderSeparator = c.Separator;
    Run.Rows.CurrentTopContainerType = c.TopType;
    Run.Rows.CurrentChildType = c.ChildType;
    Run.Rows.CurrentGrandchildType = c.GrandType;
    SourceRow row;
    row.Title = "Letters";
    row.ContainerLine = "left from the row before, longer than the line";
    row.ContainerKey = "left from the row before";
    RowWorkValues work;
    work.TopIndicator = c.Top;
    work.ChildIndicator = c.Child;
    work.GrandchildIndicator = c.Grand;
    work.GrandchildColumnPresent = !c.GrandType.empty();
    EXPECT_FALSE(Build(row, work));
    EXPECT_EQ(row.ContainerLine, c.Line);
    EXPECT_EQ(row.ContainerKey, c.Key);
  }
}

// Rows of one box register it once, however the rows of other boxes come
// between; the current type is trimmed while it is also the type given.
TEST_F(ContainersTest, RowsRegisterEachBoxOnceInTheOrderTheyComeIn) {
  struct Step {
    const char* Type;
    const char* Number;
    int Boxes;  // box records after the row
  } steps[] = {
      {"Box", "1", 1},  {"Box", "1", 1},         {" Box ", "1", 1},       {"BOX", "1", 1},   {"Box", "2", 2},
      {"Box", "1", 2},  {"Carton", "1", 3},      {"Box", "01", 3},  // filled with "0", the same number as "1"
      {"Box", "2", 3},  {"Bo\\u238?te", "2", 4}, {"BO\\u206?TE", "2", 4}, {"Box ", " 3", 5}, {"Box", "3", 6},
      {"Box", " 3", 6},
  };
  int before = 0;
  for (const Step& s : steps) {
    SourceRow row;
    row.Title = "Papers";
    RowWorkValues work;
    work.TopIndicator = s.Number;
    Run.Rows.CurrentTopContainerType = s.Type;
    Build(row, work);
    EXPECT_EQ(Run.Values.BoxLabelCount, s.Boxes) << s.Type << " " << s.Number;
    EXPECT_EQ(Run.Rows.CurrentTopContainerType, TrimBlanks(s.Type)) << s.Type;
    if (s.Boxes > before) {
      const BoxLabelRecord& added = Run.Values.BoxLabels[static_cast<size_t>(s.Boxes)];
      EXPECT_EQ(added.TopContainerType, TrimBlanks(s.Type)) << s.Type;
      EXPECT_EQ(added.TopContainerIndicator, s.Number) << s.Type;
    }
    before = s.Boxes;
  }
  const std::vector<BoxLabelRecord>& boxes = Run.Values.BoxLabels;
  EXPECT_EQ(boxes[1].SortKey, "Box 00000001");
  EXPECT_EQ(boxes[1].ContainerKey, "Box:00001");
  EXPECT_EQ(boxes[3].TopContainerType, "Carton");
  EXPECT_EQ(boxes[4].SortKey, "Bo\\u238?te 00000002");
  // The number is kept as the row gives it, blanks and all.
  EXPECT_EQ(boxes[5].SortKey, "Box 000000 3");
  EXPECT_EQ(boxes[5].ContainerKey, "Box:000 3");
  EXPECT_EQ(boxes[6].SortKey, "Box 00000003");
  EXPECT_EQ(Run.Rows.TopContainers.size(), 6u);
  EXPECT_EQ(Run.Rows.TopContainers.at("BOX 00000001"), "Box 00000001");
  // A register emptied (another source read) takes the last box again.
  Run.Rows.TopContainers.clear();
  AddTopContainer(Run, Run.Rows.CurrentTopContainerType, 0, "", "", "", " 3");
  EXPECT_EQ(Run.Values.BoxLabelCount, 7);
  EXPECT_EQ(Run.Rows.TopContainers.size(), 1u);
  AddTopContainer(Run, Run.Rows.CurrentTopContainerType, 0, "", "", "", " 3");
  EXPECT_EQ(Run.Values.BoxLabelCount, 7);
  // A register given another's entries (or none) is looked in as it now stands.
  using Register = decltype(Run.Rows.TopContainers);
  Run.Rows.TopContainers = Register();
  AddTopContainer(Run, Run.Rows.CurrentTopContainerType, 0, "", "", "", " 3");
  EXPECT_EQ(Run.Values.BoxLabelCount, 8);
  Register copy = Run.Rows.TopContainers;
  Run.Rows.TopContainers.clear();
  Run.Rows.TopContainers = copy;
  AddTopContainer(Run, Run.Rows.CurrentTopContainerType, 0, "", "", "", " 3");
  EXPECT_EQ(Run.Values.BoxLabelCount, 8);
  Register moved = std::move(Run.Rows.TopContainers);
  EXPECT_TRUE(Run.Rows.TopContainers.empty());
  AddTopContainer(Run, Run.Rows.CurrentTopContainerType, 0, "", "", "", " 3");
  EXPECT_EQ(Run.Values.BoxLabelCount, 9);
  Run.Rows.TopContainers = std::move(moved);
  AddTopContainer(Run, Run.Rows.CurrentTopContainerType, 0, "", "", "", " 3");
  EXPECT_EQ(Run.Values.BoxLabelCount, 9);
  Run.Rows.TopContainers["BOX 00000009"] = "Box 00000009";  // entries added by others leave the box in
  AddTopContainer(Run, Run.Rows.CurrentTopContainerType, 0, "", "", "", " 3");
  AddTopContainer(Run, Run.Rows.CurrentTopContainerType, 0, "", "", "", "9");
  EXPECT_EQ(Run.Values.BoxLabelCount, 9);
  EXPECT_EQ(Run.Rows.TopContainers.size(), 2u);
}

// A container line that ends in the child type without its number loses
// the child part; anything but blanks after the type keeps it.
TEST_F(ContainersTest, ChildTypeWithoutNumberIsDroppedFromTheLine) {
  Run.Theme.FolderLabels.BoxFolderSeparator = " / ";
  struct Case {
    const char* Child;
    const char* Line;
  } cases[] = {
      // The box number split from "Box 3" keeps its blank.
      {"Folder", "Box  3 "},
      {"Folder  ", "Box  3 "},
      {"Folder {}", "Box  3 / Folder {}"},
      {"Folder &amp;", "Box  3 / Folder &amp;"},
      {"Folder 7", "Box  3 / Folder  7"},
      {"Folder x", "Box  3 / Folder x"},
      // Line ends and blanks after the type; the type again, or another
      // type ending in the same letter; a character reference after it.
      {"Folder\r\n", "Box  3 "},
      {"Folder \r \n ", "Box  3 "},
      {"Folder Folder", "Box  3 "},
      {"Other", "Box  3 / Other"},
      {"Folder &#32;", "Box  3 / Folder &#32;"},
      {"Folder x&amp;", "Box  3 / Folder x&amp;"},
  };
  for (const Case& c : cases) {
    SourceRow row;
    row.Title = "Papers";
    RowWorkValues work;
    work.TopCaptionPlusNumber = "Box 3";
    work.ChildCaptionPlusNumber = c.Child;
    Run.Rows.CurrentChildType = "Folder";
    Build(row, work);
    EXPECT_EQ(row.ContainerLine, c.Line) << c.Child;
  }
  // A child type longer than 16 characters is found the same way.
  for (const char* child : {"Oversize portfolio", "Oversize portfolio 2"}) {
    SourceRow row;
    row.Title = "Papers";
    RowWorkValues work;
    work.TopCaptionPlusNumber = "Box 3";
    work.ChildCaptionPlusNumber = child;
    Run.Rows.CurrentChildType = "Oversize portfolio";
    Build(row, work);
    EXPECT_EQ(row.ContainerLine, std::string(child).ends_with("2") ? "Box  3 / Oversize portfolio  2" : "Box  3 ")
        << child;
  }
  // Without a slash in the line nothing is cut.
  Run.Theme.FolderLabels.BoxFolderSeparator = " - ";
  SourceRow row;
  row.Title = "Papers";
  RowWorkValues work;
  work.TopCaptionPlusNumber = "Box 3";
  work.ChildCaptionPlusNumber = "Folder";
  Build(row, work);
  EXPECT_EQ(row.ContainerLine, "Box  3 - Folder");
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

// A line is box-only when its second number column is empty after a box
// number, unless its type is one treated as a folder; the window is given a
// turn per field looked at.
TEST(RowParserHelpersTest, BoxOnlyLines) {
  ScriptedUiPort ui;
  RunContext run;
  run.Ui = &ui;
  ThemeGeneralSettings& g = run.Theme.General;
  g.TopContainerIsAFolderOption = true;
  g.TopContainerIsAFolderList = " FOLDER BOITE ";
  struct Case {
    bool Tabbed;
    const char* Line;
    int Type, Low, High;
    bool BoxOnly;
    int Yields;
  } cases[] = {
      {true, "Box\t3\t\tTitle", 1, 2, 3, true, 3},
      {true, "Box\t3\t4\tTitle", 1, 2, 3, false, 3},
      {true, "Folder\t3\t\tTitle", 1, 2, 3, false, 3},
      {true, "folder \t3\t\tTitle", 1, 2, 3, false, 3},
      {true, "Bo\\u238?te\t3\t", 1, 2, 3, false, 3},
      {true, "Folder\t\t\tTitle", 1, 2, 3, true, 3},  // no box number
      {true, "3\t\tFolder", 3, 1, 2, true, 2},        // the type column comes after
      {true, "3\t", 2, 1, 2, true, 2},                // the type column is the folder column
      {true, "3", 1, 1, 2, true, 1},                  // the line ends first
      {false, "Folder,3,,Title", 1, 2, 3, false, 3},
      {false, "\"Box\",3,,Title", 1, 2, 3, true, 3},
      {false, "\"Folder\",3,,Title", 1, 2, 3, false, 3},
      {false, "3,,Folder", 3, 1, 2, true, 2},
  };
  for (const Case& c : cases) {
    ui.YieldCount = 0;
    EXPECT_EQ(IsBoxOnlyLine(g, c.Tabbed, run, c.Line, c.Type, c.Low, c.High), c.BoxOnly) << c.Line;
    EXPECT_EQ(ui.YieldCount, c.Yields) << c.Line;
  }
  g.TopContainerIsAFolderOption = false;
  EXPECT_TRUE(IsBoxOnlyLine(g, true, run, "Folder\t3\t\tTitle", 1, 2, 3));
}

}  // namespace
}  // namespace vellory
