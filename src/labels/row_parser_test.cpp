/*
 * Drives the row parser through its public calls and checks the rows it fills, the sort keys and
 * the packing of fields. The worksheet tests put cells into an in-memory sheet, map data fields to
 * columns and then call the reader repeatedly on one run context. That context carries the
 * position and the parser's state from call to call, so the order of the reads matters and each
 * expected row depends on the reads before it. The sorted-rows test takes the same reader through
 * rows held in memory instead, with a scripted user interface recording the progress shown.
 */
#include "labels/row_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "labels/containers.h"
#include "labels/run_context.h"
#include "testing/scripted_ui_port.h"

namespace vellory {
namespace {

// A worksheet in memory: cells by column letter and row; "#ERR" cannot be
// read as text.
class FakeSheet : public WorksheetCells {
 public:
  // Sparse: a cell that was never set reads as empty text and still counts as readable, so a test
  // lists only the cells it needs.
  std::map<std::pair<std::string, int64_t>, std::string> Cells;
  bool CellText(std::string_view column, int64_t row, std::string& text) override {
    auto it = Cells.find({std::string(column), row});
    text = it == Cells.end() ? std::string() : it->second;
    // Failure is reported with the text emptied, so a caller that ignores the result sees an empty
    // cell and not the marker.
    if (text == "#ERR") {
      text.clear();
      return false;
    }
    return true;
  }
  void Row(int64_t row, std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [col, v] : values) Cells[{col, row}] = v;
  }
};

// The run context holds plain pointers to the user interface and the sheet. It is declared after
// both, so it is destroyed before them and its pointers stay valid for its whole life.
struct WorksheetTest : ::testing::Test {
  ScriptedUiPort Ui;
  FakeSheet Sheet;
  RunContext Run;
  WorksheetTest() {
    Run.Ui = &Ui;
    Run.Source.Worksheet = &Sheet;
    Run.Source.RowSource = RowSourceSpreadsheet;
    Run.Source.CurrentRow = 1;  // the row before the first data row
    Run.Theme.FolderLabels.TitlePart2IsSentence = false;
    Run.Theme.FolderLabels.TitlePart2Lead = ", ";
  }
  // An entry of the map whose index is its data field (export layout).
  void Map(int16_t field, const char* letter) {
    ColumnMapEntry& e = Run.Values.ColumnMap[static_cast<size_t>(field)];
    e.DataField = field;
    e.ColumnLetter = letter;
    // Works for one capital letter only: "A" is 65 in ASCII and gives column 1, "C" gives 3. A
    // two-letter column would get the number of its first letter.
    e.ColumnNumber = static_cast<int16_t>(letter[0] - 64);
  }
};

// Begin and end dates are joined in the from-to form, while a date expression stands in the title
// as written. An unreadable indicator cell becomes "X", so its row is still delivered.
TEST_F(WorksheetTest, PlainLayoutDatesAndUnreadableCells) {
  Map(FieldChildIndicator, "B");
  Map(FieldTopContainerIndicator, "A");
  Map(FieldTitlePart1, "C");
  Map(FieldGrandchildIndicator, "F");
  Map(FieldDateBegin, "D");
  Map(FieldDateEnd, "E");
  Map(FieldDateExpression, "G");
  Run.Theme.FolderLabels.DateRangeSeparator = DateRangeFromTo;
  Sheet.Row(2, {{"A", "1"}, {"B", "1"}, {"C", "Minutes"}, {"D", "1950"}, {"E", "1960"}});
  Sheet.Row(3, {{"A", "1"}, {"B", "2"}, {"C", "Minutes"}, {"G", "ca. 1950"}});
  Sheet.Row(4, {{"A", "1"}, {"B", "#ERR"}, {"C", "Broken"}, {"F", "#ERR"}});
  // Rows 2 to 4 answer three reads; the fourth goes past this bound and reports the end both in
  // the row and in the run context.
  Run.Source.LastDataRow = 4;
  SourceRow row;
  ReadNextSourceRow(Run, row);
  EXPECT_EQ(row.Title, "Minutes, from 1950 to 1960");
  EXPECT_EQ(row.RowRef, "2");
  ReadNextSourceRow(Run, row);
  EXPECT_EQ(row.Title, "Minutes, ca. 1950");
  ReadNextSourceRow(Run, row);
  EXPECT_EQ(row.ChildIndicator, "X");
  EXPECT_EQ(row.GrandchildIndicator, "X");
  ReadNextSourceRow(Run, row);
  EXPECT_TRUE(row.EndOfData);
  EXPECT_TRUE(Run.Source.SpreadsheetEnded);
}

// Rows 2 to 6 have a title but no container number and are passed over. The sixth such row, row 7,
// is delivered all the same, and not as the end of the data.
TEST_F(WorksheetTest, SixthEmptyRowIsTaken) {
  Map(FieldTopContainerIndicator, "A");
  Map(FieldTitlePart1, "C");
  for (int r = 2; r <= 8; ++r) Sheet.Row(r, {{"C", "No box"}});
  Run.Source.LastDataRow = 8;
  SourceRow row;
  ReadNextSourceRow(Run, row);
  EXPECT_FALSE(row.EndOfData);
  EXPECT_EQ(row.RowRef, "7");
}

TEST_F(WorksheetTest, ExportLayoutHierarchy) {
  Run.Source.AsExportWorkbook = true;
  // A title joins at most the two deepest levels: row 4, at depth 3, reads "Correspondence, Smith"
  // without "Series 1".
  Run.Theme.FolderLabels.NoMoreThanThisManyLevels = 2;
  Run.Theme.FolderLabels.CaptionOmitSeries = false;
  Run.Theme.General.DefaultBoxCaption = "Box";
  Map(FieldTopContainerType, "A");
  Map(FieldTopContainerIndicator, "B");
  Map(FieldTitlePart1, "C");
  Map(FieldHierarchyLevel, "D");
  Map(FieldLevelOfDescription, "E");
  Sheet.Row(2, {{"A", "box"}, {"B", "1"}, {"C", "Series 1"}, {"D", "1"}, {"E", "Series"}});
  Sheet.Row(3, {{"A", "box"}, {"B", "1"}, {"C", "Correspondence"}, {"D", "2"}});
  Sheet.Row(4, {{"A", "box"}, {"B", "1"}, {"C", "Smith"}, {"D", "3"}});
  Sheet.Row(5, {{"A", "box"}, {"B", "2"}, {"C", "No depth"}});
  Sheet.Row(6, {{"A", "box"}, {"B", "2"}, {"C", "Far too deep"}, {"D", "30"}});
  Sheet.Row(7, {{"A", "box"}, {"C", "No box number"}, {"D", "2"}});
  Sheet.Row(8, {{"A", "box"}, {"B", "3"}, {"C", "Jones"}, {"D", "3"}});
  Run.Source.LastDataRow = 8;
  // Started before the first read, because the reason for passing over a row is written only to
  // this trace.
  Run.StartTrace(std::string(VELLORY_BINARY_DIR) + "/engine_hierarchy_trace.txt");
  SourceRow row;
  ReadNextSourceRow(Run, row);
  EXPECT_EQ(row.Title, "Series 1");
  EXPECT_TRUE(Run.Rows.RowIsSeries);
  ReadNextSourceRow(Run, row);
  EXPECT_EQ(row.Title, "Series 1, Correspondence");
  ReadNextSourceRow(Run, row);
  EXPECT_EQ(row.Title, "Correspondence, Smith");
  EXPECT_EQ(row.ContainerLine, "Box 1");
  // The rows without a depth, with a depth outside 0 to 25 and without a box
  // number are passed over within the same call.
  ReadNextSourceRow(Run, row);
  EXPECT_EQ(row.RowRef, "8");
  // Row 7 gives no label for want of a box number, yet its title is kept as the current level 2
  // and so leads the title of row 8.
  EXPECT_EQ(row.Title, "No box number, Jones");
  // The trace has to be flushed before the file is opened for reading below, or the expected line
  // may not be in it yet.
  Run.FlushTrace();
  std::ifstream in(std::string(VELLORY_BINARY_DIR) + "/engine_hierarchy_trace.txt");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("Row 6 passed over: hierarchy depth >30< is outside 0 to 25"), std::string::npos);
}

// The level names of the bulk-import sheet ("Sub-Series") and of exports
// ("subseries", "Series") are the same levels, whatever their case and
// hyphens: each is left out of the captions as the theme says.
TEST_F(WorksheetTest, LevelNamesMatchWithoutRegardToCaseAndHyphen) {
  Run.Source.AsExportWorkbook = true;
  Run.Theme.FolderLabels.NoMoreThanThisManyLevels = 5;
  Run.Theme.FolderLabels.CaptionOmitSeries = true;
  Run.Theme.FolderLabels.CaptionOmitSubseries = true;
  Run.Theme.General.DefaultBoxCaption = "Box";
  Map(FieldTopContainerType, "A");
  Map(FieldTopContainerIndicator, "B");
  Map(FieldTitlePart1, "C");
  Map(FieldHierarchyLevel, "D");
  Map(FieldLevelOfDescription, "E");
  struct Case {
    const char* Series;
    const char* Subseries;
  } cases[] = {{"Series", "Subseries"}, {"series", "Sub-Series"}, {"SERIES", "sub-series"}, {"Series", "SubSeries"}};
  for (const Case& c : cases) {
    Sheet.Cells.clear();
    Run.Source.CurrentRow = 1;
    // Titles of higher levels are carried from row to row, so each case starts with fresh parser
    // state as well as a rewound row.
    Run.Source.RowParser = {};
    Sheet.Row(2, {{"A", "box"}, {"B", "1"}, {"C", "Writings"}, {"D", "1"}, {"E", c.Series}});
    Sheet.Row(3, {{"A", "box"}, {"B", "1"}, {"C", "Poems"}, {"D", "2"}, {"E", c.Subseries}});
    Sheet.Row(4, {{"A", "box"}, {"B", "1"}, {"C", "Drafts"}, {"D", "3"}, {"E", "File"}});
    Run.Source.LastDataRow = 4;
    SourceRow row;
    // The series and subseries rows, whose titles are all left out, are
    // passed over: the first label is the file's.
    ReadNextSourceRow(Run, row);
    EXPECT_EQ(row.Title, "Drafts") << c.Subseries;
    EXPECT_EQ(row.RowRef, "4") << c.Subseries;
  }
}

// Folders of one box sort by their leading number, then by the rest: "2a"
// and "4-5" come before "8", "10" after "9", and a long number after the
// shorter ones.
TEST(IndicatorSortFormTest, FoldersOrderByTheirLeadingNumberFirst) {
  const char* order[] = {"",  "1", "01", "2",   "2a",    "2b",     "4",      "4-5",
                         "8", "9", "10", "10a", "99999", "100000", "1000000"};
  // Comparing neighbours is enough to prove the whole order. Equality is allowed because "1" and
  // "01" are the same number.
  for (size_t i = 1; i < std::size(order); ++i) {
    EXPECT_LE(IndicatorSortForm(order[i - 1], 5), IndicatorSortForm(order[i], 5)) << order[i - 1] << " " << order[i];
    EXPECT_LE(IndicatorSortForm(order[i - 1], 10), IndicatorSortForm(order[i], 10)) << order[i - 1] << " " << order[i];
    // The tab ends each key as a following column would. It sorts below digits, letters and the
    // hyphen, so "2" still comes before "2a".
    EXPECT_LE(ContainerSortKey("Box", "1", "Folder", order[i - 1], "", "") + "\t",
              ContainerSortKey("Box", "1", "Folder", order[i], "", "") + "\t")
        << order[i - 1] << " " << order[i];
  }
  EXPECT_EQ(IndicatorSortForm("2a", 5), "00002a");
  EXPECT_EQ(IndicatorSortForm("4-5", 5), "00004-5");
  EXPECT_EQ(IndicatorSortForm("b", 5), "0000b");
  EXPECT_EQ(IndicatorSortForm("007", 5), "00007");
  // A number longer than the width gets a leading colon, which follows "9" in ASCII, so 100001
  // sorts after 99999.
  EXPECT_EQ(IndicatorSortForm("100001", 5), ":100001");
  EXPECT_EQ(ContainerSortKey("Box", "3", "Folder", "2a", "", ""), "BOX:00003 FOLDER:00002a");
}

TEST(SortedRowsTest, EndAndPercentage) {
  ScriptedUiPort ui;
  RunContext run;
  run.Ui = &ui;
  run.Source.RowSource = RowSourceSortedRows;
  for (int i = 1; i <= 18; ++i) {
    SourceRow s;
    s.TopContainerType = "Box";
    s.TopContainerIndicator = std::to_string(i);
    s.ChildType = "Folder";
    s.ChildIndicator = "1";
    s.Title = "{i1}Row{i0}";
    run.Source.SortedRows.push_back(s);
  }
  SourceRow row;
  for (int i = 1; i <= 6; ++i) ReadNextSourceRow(run, row);
  EXPECT_EQ(row.Title, "\\i1 Row\\i0 ");
  EXPECT_EQ(row.ContainerLine, "Box 6 / Folder 1");
  std::vector<std::string> labels = ui.Texts(ScriptedUiPort::Kind::ProgressLabel);
  ASSERT_EQ(labels.size(), 1u);
  // Six of 18 rows are 33.3 percent, shown as a whole number; the six reads together produce just
  // one progress label.
  EXPECT_EQ(labels[0], "33");
  run.Source.SortedRows.resize(3);
  // With three rows left and the index at 3, the next read finds none and reports the end.
  run.Source.RowParser.SortedRowIndex = 3;
  ReadNextSourceRow(run, row);
  EXPECT_TRUE(row.EndOfData);
}

TEST(PackRowFieldsTest, SplitsNineFields) {
  std::string f[9];
  std::string line = "a\tb\tc";
  PackRowFields(2, line, f);
  EXPECT_EQ(f[0], "a");
  EXPECT_EQ(f[2], "c");
  EXPECT_EQ(f[8], "");
  EXPECT_EQ(line, "");
  PackRowFields(1, line, f);
  // Nine fields always take eight tabs, so the six empty fields after "c" leave six trailing tabs
  // and a later split finds each field in its place.
  EXPECT_EQ(line, "a\tb\tc\t\t\t\t\t\t");
}

}  // namespace
}  // namespace vellory
