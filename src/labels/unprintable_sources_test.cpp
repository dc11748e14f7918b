// Sources that hold nothing the theme can print, or that are no text at all:
// the run stops with a message naming the file (and worksheet), and the
// label files of the run before stay as they were, byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "labels/produce_labels.h"
#include "marc/marc_record_global.h"
#include "testing/label_run_fixture.h"
#include "testing/workbook_writer.h"

namespace vellory {
namespace {

using testing::LabelRun;
using Rows = std::vector<std::vector<std::string>>;

// Every file of the output folder but the run's trace, with its content.
std::map<std::string, std::string> LabelFiles(const LabelRun& t) {
  std::map<std::string, std::string> files;
  for (const std::string& n : t.Out.Names())
    if (n.rfind("VelloryDebug.", 0) != 0) files[n] = t.Output(n);
  return files;
}

std::string Workbook(const std::vector<std::string>& names, const std::vector<Rows>& sheets) {
  std::vector<std::string> data;
  for (const Rows& r : sheets) data.push_back(testing::SheetRows(r));
  return testing::MinimalWorkbook(data, "", "", "", names);
}

Rows ExportRows(bool withContainers) {
  Rows data(5);
  data[2] = {"ArchivesSpace Resource record"};
  data[3] = {"EAD",        "Hierarchy",      "Title", "Level", "Top Container Type", "Top Container Indicator",
             "Child Type", "Child Indicator"};
  for (int i = 1; i <= 3; ++i) {
    if (withContainers)
      data.push_back({"ms12", "1", "Letters " + std::to_string(i), "file", "Box", "1", "Folder", std::to_string(i)});
    else
      data.push_back({"ms12", "1", "Letters " + std::to_string(i), "file"});
  }
  return data;
}

const Rows kInventorySheet = {{"Box", "Folder", "Title"}, {"1", "1", "Letters"}, {"1", "2", "Minutes"}};

struct Case {
  std::string Name;
  std::string Source;      // file name in the output folder
  std::string Worksheets;  // the theme's chosen worksheets
  std::string Previous;    // octets of the source of the run before
  std::string Bad;         // octets of the source that is refused
  std::string Message;     // the message, with <path> for the source's path
};

TEST(UnprintableSources, StopTheRunWithAMessageAndKeepThePreviousLabels) {
  const std::string goodText = "Box\tFolder\tTitle\r\n1\t1\tLetters\r\n1\t2\tMinutes\r\n2\t1\tDiaries\r\n";
  const std::string goodBook = Workbook({"Inventory"}, {kInventorySheet});
  const std::string noRows = "The source file holds no rows the theme can print:\n<path>";
  const std::string sheetNoRows =
      "The worksheet \"Inventory\" of the source file holds no rows the theme can print:\n<path>";
  std::string binary = "1\t1\tLetters\r\n";
  for (int i = 0; i < 64; ++i) binary += static_cast<char>(i * 7 % 256);
  const Case cases[] = {
      {"empty text", "Inventory.txt", "", goodText, "", noRows},
      {"header-only text", "Inventory.txt", "", goodText, "Box\tFolder\tTitle\r\n",
       noRows + "\n\nIt holds a header line and no rows under it."},
      {"header-only workbook", "Inventory.xlsx", "*INVENTORY*", goodBook,
       Workbook({"Inventory"}, {{{"Box", "Folder", "Title"}}}),
       sheetNoRows + "\n\nIt holds a header row and no rows under it."},
      {"export workbook without containers", "Inventory.xlsx", "*DATA*", Workbook({"Data"}, {ExportRows(true)}),
       Workbook({"Data"}, {ExportRows(false)}),
       "The worksheet \"Data\" of the source file holds no rows the theme can print:\n<path>\n\n"
       "None of its rows has a top container."},
      {"no chosen worksheet", "Inventory.xlsx", "*INVENTORY*", goodBook, Workbook({"Summary"}, {kInventorySheet}),
       noRows + "\n\nNone of its worksheets is one the theme has chosen."},
      {"workbook named .txt", "Inventory.txt", "", goodText, goodBook,
       "The source file is a workbook, not a text file:\n<path>\n\nChoose it as a workbook, under a name ending "
       "in .xlsx."},
      {"binary named .txt", "Inventory.txt", "", goodText, binary,
       "The source file is not a text file:\n<path>\n\nIt holds NUL octets, which no text file holds."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LabelRun t;
    const std::string path = t.Out.Folder() + c.Source;
    auto setUp = [&] {
      t.Run->Theme.General.SourceFile = path;
      t.Run->Theme.General.SourceFileWorksheets = c.Worksheets;
    };
    // The run before, from a source with rows.
    setUp();
    testing::WriteAll(path, c.Previous);
    ASSERT_TRUE(ProduceLabels(*t.Run));
    std::map<std::string, std::string> before = LabelFiles(t);
    size_t labelFiles = 0;
    for (const auto& [n, content] : before) labelFiles += n.size() > 4 && n.substr(n.size() - 4) == ".rtf";
    ASSERT_EQ(labelFiles, 2u);  // a folder-label file and a box-label file

    t.Ui.Events.clear();
    t.Reset();
    setUp();
    testing::WriteAll(path, c.Bad);
    before[c.Source] = c.Bad;
    EXPECT_FALSE(ProduceLabels(*t.Run));
    std::vector<std::string> told = t.Ui.Texts(ScriptedUiPort::Kind::Tell);
    std::string expected = c.Message;
    expected.replace(expected.find("<path>"), 6, path);
    EXPECT_EQ(told, std::vector<std::string>{expected});
    EXPECT_EQ(t.Ui.Events.back().Title, "Print labels");
    EXPECT_EQ(LabelFiles(t), before);
  }
}

// A chosen worksheet whose first row has an empty type cell (the type column
// mapped) is passed over: the run says so, as for a worksheet with no rows,
// and the labels of the run before stay.
TEST(UnprintableSources, AChosenWorksheetPassedOverIsSaid) {
  LabelRun t;
  const std::string path = t.Out.Folder() + "Inventory.xlsx";
  t.Run->Theme.General.SourceFile = path;
  t.Run->Theme.General.SourceFileWorksheets = "*INVENTORY*";
  AddColumn(t.Run->Values, FieldTopContainerType, 'D');
  testing::WriteAll(path, Workbook({"Inventory"}, {{{"1", "1", "Letters", "Box"}, {"1", "2", "Minutes", "Box"}}}));
  ASSERT_TRUE(ProduceLabels(*t.Run));
  const std::map<std::string, std::string> before = LabelFiles(t);
  ASSERT_FALSE(before.empty());

  t.Ui.Events.clear();
  t.Reset();
  t.Run->Theme.General.SourceFile = path;
  t.Run->Theme.General.SourceFileWorksheets = "*INVENTORY*";
  AddColumn(t.Run->Values, FieldTopContainerType, 'D');
  const std::string bad = Workbook({"Inventory"}, {{{"1", "1", "Letters", ""}, {"1", "2", "Minutes", "Box"}}});
  testing::WriteAll(path, bad);
  EXPECT_FALSE(ProduceLabels(*t.Run));
  EXPECT_EQ(t.Ui.Texts(ScriptedUiPort::Kind::Tell),
            std::vector<std::string>{"The worksheet \"Inventory\" of the source file holds no rows the theme can "
                                     "print:\n" +
                                     path +
                                     "\n\nIts first row has no container type in column D, so the worksheet is "
                                     "passed over. Give that row its type (or a header), or map no type column."});
  std::map<std::string, std::string> expected = before;
  expected["Inventory.xlsx"] = bad;
  EXPECT_EQ(LabelFiles(t), expected);
  EXPECT_FALSE(t.Ui.CancelRequested());
}

// Box labels only: the run of numbers still gives its labels from the source
// of box-number rows the window writes for it.
TEST(UnprintableSources, BoxLabelsOnlyStillMakeTheirSequentialLabels) {
  LabelRun t;
  ThemeGeneralSettings& g = t.Run->Theme.General;
  g.Behavior = BehaviorSequentialBoxes;
  g.BoxLabelsFrom = 3;
  g.BoxLabelsTo = 7;
  g.SeriesNumber = "MS 12";
  g.FolderBlankProduceOnlyBoxLabel = true;
  t.WriteInventory(
      {"Box\tFolder\tCaption", "3\tFrammis\t", "4\tFrammis\t", "5\tFrammis\t", "6\tFrammis\t", "7\tFrammis\t"});
  ASSERT_TRUE(ProduceLabels(*t.Run));
  for (const auto& e : t.Ui.Events) EXPECT_NE(e.Kind, ScriptedUiPort::Kind::Tell) << e.Text;
  EXPECT_EQ(t.Run->Values.BoxLabelCount, 5);
  std::string box = t.Output("BoxLabelsOnly.Box.00001.rtf");
  for (int n = 3; n <= 7; ++n) EXPECT_NE(box.find("Box " + std::to_string(n)), std::string::npos) << n;

  // With no row at all the numbers of the theme's run make the labels.
  LabelRun empty;
  empty.Run->Theme.General.Behavior = BehaviorSequentialBoxes;
  empty.Run->Theme.General.BoxLabelsFrom = 1;
  empty.Run->Theme.General.BoxLabelsTo = 4;
  empty.WriteInventory({});
  ASSERT_TRUE(ProduceLabels(*empty.Run));
  EXPECT_EQ(empty.Run->Values.BoxLabelCount, 4);
  std::string four = empty.Output("BoxLabelsOnly.Box.00001.rtf");
  for (int n = 1; n <= 4; ++n) EXPECT_NE(four.find("Box " + std::to_string(n)), std::string::npos) << n;
}

// An inventory of boxes only (every row a box number and no folder number)
// gives its box labels, one per box with its first row's title where the
// box lines ask for a box title, with or without "produce only a box
// label"; it makes no folder label, so the folder labels of the run before
// stay as they were.
TEST(UnprintableSources, BoxOnlyInventoryGivesItsBoxLabels) {
  for (bool onlyBoxLabel : {false, true}) {
    SCOPED_TRACE(onlyBoxLabel ? "produce only a box label" : "default");
    LabelRun t;
    t.WriteInventory({"1\t1\tLetters", "2\t1\tMinutes"});
    ASSERT_TRUE(ProduceLabels(*t.Run));
    ASSERT_EQ(t.Out.Names(".rtf"), (std::vector<std::string>{"Inventory.Box.00001.rtf", "Inventory.Folder.00001.rtf"}));
    const std::string folders = t.Output("Inventory.Folder.00001.rtf");
    t.Ui.Events.clear();
    t.Reset();
    t.Run->Theme.General.FolderBlankProduceOnlyBoxLabel = onlyBoxLabel;
    t.SetBoxLine(1, "%1%");
    t.Run->Values.BoxLabels[0].BoxTitle1Line = 1;
    t.WriteInventory({"Box\tFolder\tTitle", "1\t\tLetters", "1\t\tDiaries", "2\t\tMinutes", "3\t\tPhotographs"});
    EXPECT_TRUE(ProduceLabels(*t.Run));
    for (const auto& e : t.Ui.Events) EXPECT_NE(e.Kind, ScriptedUiPort::Kind::Tell) << e.Text;
    EXPECT_EQ(t.Run->Values.BoxLabelCount, 3);
    EXPECT_EQ(t.Out.Names(".rtf"), (std::vector<std::string>{"Inventory.Box.00001.rtf", "Inventory.Folder.00001.rtf"}));
    EXPECT_EQ(t.Output("Inventory.Folder.00001.rtf"), folders);
    const std::string box = t.Output("Inventory.Box.00001.rtf");
    for (const char* text : {"Box 1", "Box 2", "Box 3", "Letters", "Minutes", "Photographs"})
      EXPECT_NE(box.find(text), std::string::npos) << text;
    EXPECT_EQ(box.find("Diaries"), std::string::npos);  // box 1 is titled by its first row
  }
}

// Box-only rows after the last folder label of a full file register their
// boxes too.
TEST(UnprintableSources, BoxOnlyRowsAfterTheLastFolderLabelGiveTheirBoxes) {
  LabelRun t;
  std::vector<std::string> lines;
  for (int i = 1; i <= 20; ++i) lines.push_back("1\t" + std::to_string(i) + "\tFolder " + std::to_string(i));
  lines.push_back("2\t\tOversize maps");
  t.WriteInventory(lines);
  t.Run->Theme.FolderLabels.PagesPerFile = 1;
  ASSERT_TRUE(ProduceLabels(*t.Run));
  EXPECT_EQ(t.Run->Values.BoxLabelCount, 2);
  EXPECT_NE(t.Output("Inventory.Box.00001.rtf").find("Box 2"), std::string::npos);
}

// A run of sequential box labels takes its caption: "Carton" gives "Carton
// 110", from the rows of the source the window writes for it and from the
// theme's run of numbers alone.
TEST(UnprintableSources, SequentialBoxLabelsTakeTheirCaption) {
  for (bool rows : {true, false}) {
    SCOPED_TRACE(rows ? "rows of box numbers" : "no rows");
    LabelRun t;
    ThemeGeneralSettings& g = t.Run->Theme.General;
    g.Behavior = BehaviorSequentialBoxes;
    g.BoxLabelsFrom = 110;
    g.BoxLabelsTo = 112;
    g.BoxLabelsOnlyCaption = "Carton";
    g.FolderBlankProduceOnlyBoxLabel = true;
    // The window's map of that source: numbers in A, folder numbers in C,
    // titles in B.
    RunValues& v = t.Run->Values;
    for (ColumnMapEntry& e : v.ColumnMap) e = ColumnMapEntry{};
    v.ColumnMapLast = -1;
    AddColumn(v, FieldTopContainerIndicator, 'A');
    AddColumn(v, FieldChildIndicator, 'C');
    AddColumn(v, FieldTitlePart1, 'B');
    if (rows)
      t.WriteInventory({"Carton\tFolder\tCaption", "110\tFrammis\t", "111\tFrammis\t", "112\tFrammis\t"});
    else
      t.WriteInventory({});
    ASSERT_TRUE(ProduceLabels(*t.Run));
    EXPECT_EQ(t.Run->Values.BoxLabelCount, 3);
    const std::string box = t.Output("BoxLabelsOnly.Box.00001.rtf");
    for (int n = 110; n <= 112; ++n) EXPECT_NE(box.find("Carton " + std::to_string(n)), std::string::npos) << n;
    EXPECT_EQ(box.find("Box 11"), std::string::npos);
    EXPECT_EQ(box.find("Frammis"), std::string::npos);
  }
}

// A source file whose rows register no box gets no made-up box labels from
// the theme's run of numbers.
TEST(UnprintableSources, FolderRowsWithoutBoxesMakeNoSequentialBoxLabels) {
  LabelRun t;
  RunValues& v = t.Run->Values;
  for (ColumnMapEntry& e : v.ColumnMap) e = ColumnMapEntry{};
  v.ColumnMapLast = -1;
  AddColumn(v, FieldTitlePart1, 'A');
  t.Run->Theme.General.BoxLabelsFrom = 1;
  t.Run->Theme.General.BoxLabelsTo = 3;
  t.WriteInventory({"Letters", "Minutes"});
  ASSERT_TRUE(ProduceLabels(*t.Run));
  EXPECT_EQ(t.Run->Values.BoxLabelCount, 0);
  EXPECT_EQ(t.Out.Names(".rtf"), std::vector<std::string>{});
}

// Control characters other than TAB, CR and LF never reach the labels raw;
// the trace says how many rows held them.
TEST(UnprintableSources, ControlCharactersAreDroppedAndTheirRowsCounted) {
  LabelRun t;
  t.WriteInventory({"1\t1\tLet\x01ters\x1B", "1\t2\tMinutes",
                    "2\t1\t\x7F"
                    "Diaries\x0C"});
  ASSERT_TRUE(ProduceLabels(*t.Run));
  for (const auto& e : t.Ui.Events) EXPECT_NE(e.Kind, ScriptedUiPort::Kind::Tell) << e.Text;
  for (const std::string& n : t.Out.Names(".rtf")) {
    const std::string rtf = t.Output(n);
    for (char c : rtf) {
      const unsigned char u = static_cast<unsigned char>(c);
      EXPECT_FALSE((u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F) << n << " holds " << int(u);
    }
  }
  const std::string folder = t.Output("Inventory.Folder.00001.rtf");
  EXPECT_NE(folder.find("Letters"), std::string::npos);
  EXPECT_NE(folder.find("Diaries"), std::string::npos);
  const std::vector<std::string> traces = t.Out.Names(".txt");
  std::string trace;
  for (const std::string& n : traces)
    if (n.rfind("VelloryDebug.", 0) == 0) trace = t.Output(n);
  EXPECT_NE(trace.find("Control characters dropped from 2 rows\r\n"), std::string::npos) << trace;
}

// A title of 50 million characters is wider than an int32 holds in twips:
// it still gives one label, its caption cut to the label and ending "...".
TEST(UnprintableSources, FiftyMillionCharacterTitleGivesOneTruncatedLabel) {
  LabelRun t;
  std::string title;
  title.reserve(50'000'000);
  while (title.size() + 11 <= 50'000'000) title += "Photograph ";
  title.append(50'000'000 - title.size(), 'x');
  testing::WriteAll(t.Run->Theme.General.SourceFile, "1\t1\t" + title + "\r\n");
  title = {};
  ASSERT_TRUE(ProduceLabels(*t.Run));
  EXPECT_EQ(t.Out.Names(".rtf"), (std::vector<std::string>{"Inventory.Box.00001.rtf", "Inventory.Folder.00001.rtf"}));
  const std::string folder = t.Output("Inventory.Folder.00001.rtf");
  EXPECT_LT(folder.size(), 200'000u);
  const size_t first = folder.find("Photograph");
  ASSERT_NE(first, std::string::npos);
  const size_t dots = folder.find("...", first);
  ASSERT_NE(dots, std::string::npos);
  // The caption ends at the dots: no more of the title after them.
  EXPECT_EQ(folder.find("Photograph", dots), std::string::npos);
  EXPECT_EQ(folder.find("Box 1, Folder 2"), std::string::npos);
}

}  // namespace
}  // namespace vellory
