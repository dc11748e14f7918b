/*
 * Exercises the reading of workbook sheets for label runs at two depths. The first tests call the
 * sheet helpers directly, mostly on workbooks built in memory, and check names, cell text, heading
 * maps and PrepareWorksheet, which returns the first data row through its argument and leaves
 * counts and captions in the RunContext. The endtoend tests fill a LabelRun, call ProduceLabels
 * and compare the files and dialogs that result. Column map, theme and caption collection are
 * shared state in the run, so each test sets them before the call that reads them.
 */
#include "labels/spreadsheet_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "labels/produce_labels.h"
#include "labels/run_context.h"
#include "marc/marc_record_global.h"
#include "testing/label_run_fixture.h"
#include "testing/scripted_ui_port.h"
#include "testing/workbook_writer.h"

#include <xlsxwriter.h>

namespace vellory {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Writes the rows as the single sheet of a workbook in memory and reads it back, so the tests pass
// through the real workbook reader. An empty inner vector stands for an empty row and keeps the
// numbering of the rows after it.
Worksheet SheetOf(const Rows& rows) {
  return Workbook::FromBytes(testing::MinimalWorkbook({testing::SheetRows(rows)}), "test.xlsx").ReadSheet(0);
}

// One namer serves the whole test because it remembers the names it has given out. The closing
// point is part of the result, as it joins the sheet name to the rest of a file name, as in
// "Inventory.Boxes 150.Box.00001.rtf".
TEST(SpreadsheetSource, FilePartsOfWorksheetNames) {
  SheetFilePartNamer namer;
  EXPECT_EQ(namer.Next("Boxes 1-50"), "Boxes 150.");
  EXPECT_EQ(namer.Next("Boxes 51-99"), "Boxes 5199.");
  EXPECT_EQ(namer.Next("  Inventory (old) "), "Inventory (old).");
  // The same comparison form: a running number before the closing point.
  EXPECT_EQ(namer.Next("inventory (OLD)"), "inventory (OLD).1.");
  // Case is ignored in the comparison but kept in the result. This is the third name with the same
  // comparison form, so it gets 2, the second having got 1.
  EXPECT_EQ(namer.Next("INVENTORY (old)"), "INVENTORY (old).2.");
  EXPECT_EQ(namer.Next("Ends in a point."), "Ends in a point.");
  // Nothing left of the name: the part of a nameless sheet.
  EXPECT_EQ(namer.Next("\xC3\xA9\xC3\xA9"), "Sheet.");
}

// The limit is 40 characters. A longer name keeps its first 35 and gets a space and three points:
// 45 characters become 39, while exactly 40 stay as they are.
TEST(SpreadsheetSource, LongWorksheetNamesAreShortened) {
  const std::string name45 = "Correspondence and papers of the trustees 123";
  ASSERT_EQ(name45.size(), 45u);
  EXPECT_EQ(WorksheetDisplayName(name45), name45.substr(0, 35) + " ...");
  EXPECT_EQ(WorksheetDisplayName(std::string(40, 'x')), std::string(40, 'x'));
  // Characters, not octets, are counted.
  std::string accented;
  // Each of these letters takes two octets, so the name has 80 octets but 40 characters and must
  // come back whole.
  for (int i = 0; i < 40; ++i) accented += "\xC3\xA9";
  EXPECT_EQ(WorksheetDisplayName(accented), accented);
}

TEST(SpreadsheetSource, CellsInTheEnginesLineForm) {
  // The row leaves out the cells between B and AZ, so the reader has to place a cell by its
  // reference and not by its position in the row.
  std::string data =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Caf\xC3\xA9 \xF0\x9F\x98\x80</t></is></c>"
      "<c r=\"B1\" t=\"e\"><v>#N/A</v></c><c r=\"AZ1\"><v>7</v></c></row>";
  Worksheet ws = Workbook::FromBytes(testing::MinimalWorkbook({data}), "t.xlsx").ReadSheet(0);
  WorkbookSheetCells cells(ws);
  // Starts with text in it to show that CellText replaces the old content, also when it fails or
  // the cell is empty.
  std::string text = "junk";
  EXPECT_TRUE(cells.CellText("A", 1, text));
  // RTF escapes are signed 16-bit numbers. The accented letter is U+00E9, 233. The emoji U+1F600
  // lies beyond 16 bits and becomes the surrogates D83D and DE00: 55357 - 65536 = -10179 and 56832
  // - 65536 = -8704.
  EXPECT_EQ(text, "Caf\\u233? \\u-10179?\\u-8704?");
  EXPECT_EQ(cells.Raw("A", 1), "Caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_FALSE(cells.CellText("B", 1, text));  // an error value cannot be read as text
  EXPECT_EQ(text, "");
  EXPECT_TRUE(cells.CellText("az", 1, text));
  EXPECT_EQ(text, "7");
  // An absent cell is a successful read of empty text. The false result is seen here for the error
  // cell only, so a caller can tell the two apart.
  EXPECT_TRUE(cells.CellText("C", 1, text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(cells.CellText("A1", 1, text));  // not a column
  EXPECT_EQ(text, "");
  // The last column of an .xlsx sheet: 24 * 676 + 6 * 26 + 4 = 16384. One column further, or no
  // letters at all, gives 0, which is no valid column number.
  EXPECT_EQ(ColumnNumberOfLetters("XFD"), 16384);
  EXPECT_EQ(ColumnNumberOfLetters("XFE"), 0);
  EXPECT_EQ(ColumnNumberOfLetters(""), 0);
}

// Holds a run without a theme file or output folder, for tests that stop at PrepareWorksheet. The
// sheet and its cell reader are members because run_.Source keeps a pointer to the reader after
// Prepare returns.
class PlainSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.Ui = &ui_;
    ui_.RecordProgress = false;
    run_.Rows.BoxCaptionSet = "*";
    run_.Rows.BoxCaptionList = "\n";
  }
  // Box number in A, folder number in B, title in C.
  void MapBoxFolderTitle() {
    AddColumn(run_.Values, FieldTopContainerIndicator, 'A');
    AddColumn(run_.Values, FieldChildIndicator, 'B');
    AddColumn(run_.Values, FieldTitlePart1, 'C');
  }
  // Loads the rows and runs the header search and pre-count on them. Map, theme and caption
  // collection are left as the test set them, so a test that calls this twice has to reset the
  // captions itself when it compares the list.
  bool Prepare(const Rows& rows, int64_t& first) {
    sheet_ = SheetOf(rows);
    cells_.emplace(sheet_);
    run_.Source.Worksheet = &*cells_;
    return PrepareWorksheet(run_, *cells_, SpreadsheetColumnsFromMap(run_.Values), first);
  }
  ScriptedUiPort ui_;
  RunContext run_;
  Worksheet sheet_;
  std::optional<WorkbookSheetCells> cells_;
};

// The header and two rows fill rows 1 to 3. With five empty rows the late row is row 9 and is
// counted, giving 3 labels. With six it stands in row 10, and the count has already stopped at row
// 3 with 2 labels.
TEST_F(PlainSheet, SixEmptyRowsEndTheDataAndFiveDoNot) {
  MapBoxFolderTitle();
  Rows rows = {{"Box", "Folder", "Title"}, {"1", "1", "Letters"}, {"1", "2", "Minutes"}};
  Rows five = rows, six = rows;
  five.resize(3 + 5);
  five.push_back({"2", "1", "After five"});
  six.resize(3 + 6);
  six.push_back({"2", "1", "After six"});
  int64_t first = -1;
  ASSERT_TRUE(Prepare(five, first));
  // first is counted from zero, so 1 means worksheet row 2, the row below the header. LastDataRow
  // is counted from one.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(run_.Source.FolderLabelCount, 3);
  EXPECT_EQ(run_.Source.LastDataRow, 9);
  ASSERT_TRUE(Prepare(six, first));
  EXPECT_EQ(run_.Source.FolderLabelCount, 2);
  EXPECT_EQ(run_.Source.LastDataRow, 3);
}

TEST_F(PlainSheet, HeaderRowGivesTheCaptions) {
  MapBoxFolderTitle();
  int64_t first = -1;
  // «Box», «Folder», «Title» with the box number in A and no type column.
  ASSERT_TRUE(Prepare({{"Box", "Folder", "Title"}, {"1", "1", "Letters"}}, first));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(run_.Rows.CurrentTopContainerType, "Box");
  EXPECT_EQ(run_.Rows.CurrentChildType, "Folder");
  // The list opened with a line end and each caption adds its own, so one caption stands between
  // two.
  EXPECT_EQ(run_.Rows.BoxCaptionList, "\nBox\n");
  // An accented header is still a header, and the blank-number dialog's
  // list shows its letters, not RTF escapes.
  run_.Rows.BoxCaptionSet = "*";
  // Set and list are put back together. A caption still in the set would be taken for a duplicate
  // and not be added to the list.
  run_.Rows.BoxCaptionList = "\n";
  ASSERT_TRUE(Prepare({{"Bo\xC3\xAEte", "Folder", "Title"}, {"1", "1", "Letters"}}, first));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(run_.Rows.BoxCaptionList, "\nBo\xC3\xAEte\n");
  // No header: row 1 is data and the captions are the theme's defaults.
  run_.Theme.General.DefaultBoxCaption = "Carton";
  run_.Rows.BoxCaptionSet = "*";
  run_.Rows.BoxCaptionList = "\n";
  ASSERT_TRUE(Prepare({{"1", "1", "Letters"}, {"1", "2", "Minutes"}}, first));
  // Zero means that no header row is passed over, so both rows are counted as labels below.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(run_.Rows.CurrentTopContainerType, "Carton");
  EXPECT_EQ(run_.Source.FolderLabelCount, 2);
  // A header caption with a digit in it is no caption.
  ASSERT_TRUE(Prepare({{"Box 1", "Folder", "Title"}, {"1", "1", "Letters"}}, first));
  EXPECT_EQ(first, 0);
}

// The first sheet has three header cells, so D1 is empty while D is mapped as the type column, and
// PrepareWorksheet returns false. With D1 filled the sheet is accepted.
TEST_F(PlainSheet, TypeColumnWithAnEmptyHeaderCellPassesTheSheetOver) {
  AddColumn(run_.Values, FieldTopContainerType, 'D');
  MapBoxFolderTitle();
  int64_t first = -1;
  EXPECT_FALSE(Prepare({{"Box", "Folder", "Title"}, {"1", "1", "Letters", "Box"}}, first));
  ASSERT_TRUE(Prepare({{"Box", "Folder", "Title", "Container"}, {"1", "1", "Letters", "Carton"}}, first));
  // The current caption comes from the header cell, not from the "Carton" in the first data row.
  EXPECT_EQ(run_.Rows.CurrentTopContainerType, "Container");
  EXPECT_EQ(first, 1);
}

// The sheet has ten rows: the header, one folder, seven boxes without a folder number in rows 3 to
// 9, and a last folder. Without the option the folders in rows 2 and 10 make 2 labels; with it the
// seven box rows count too, making 9.
TEST_F(PlainSheet, RowsWithoutFolderNumberCountOnlyWhenTheyMakeBoxLabels) {
  MapBoxFolderTitle();
  Rows rows = {{"Box", "Folder", "Title"}, {"1", "1", "Letters"}};
  for (int i = 0; i < 7; ++i) rows.push_back({std::to_string(i + 2), "", "Box without folder"});
  rows.push_back({"9", "1", "After the boxes"});
  int64_t first = -1;
  ASSERT_TRUE(Prepare(rows, first));
  EXPECT_EQ(run_.Source.FolderLabelCount, 2);
  // Seven is more than the six empty rows that end a sheet, which shows that a row with a box
  // number is not taken as empty.
  EXPECT_EQ(run_.Source.LastDataRow, 10);  // seven such rows do not end the sheet
  run_.Theme.General.FolderBlankProduceOnlyBoxLabel = true;
  ASSERT_TRUE(Prepare(rows, first));
  EXPECT_EQ(run_.Source.FolderLabelCount, 9);
  EXPECT_EQ(run_.Source.LastDataRow, 10);
}

// An export-layout sheet: mark in A3, headings in row 4, data from row 6.
Rows ExportRows(int emptyEadFrom, int emptyEadCount) {
  // Five empty rows come first so that the row pushed for r = 6 lands at index 5, which is
  // worksheet row 6. From there on r is the worksheet row number.
  Rows rows(5);
  rows[2] = {"ArchivesSpace Resource record"};
  rows[3] = {"EAD",
             "Hierarchy",
             "Title",
             "Level",
             "Top Container Type",
             "Top Container Indicator",
             "Child Type",
             "Child Indicator",
             "Restrictions_Flag",
             "Date Expression"};
  for (int r = 6; r <= 40; ++r) {
    // The range is half open: from 20 with a count of 10 it covers rows 20 to 29.
    bool emptyEad = r >= emptyEadFrom && r < emptyEadFrom + emptyEadCount;
    if (emptyEad) {
      // The title is filled on purpose. The row is not empty, so only its EAD cell can make the
      // reader pass over it.
      rows.push_back({"", "2", "Not counted"});
      continue;
    }
    rows.push_back({"ms1", "2", "Item " + std::to_string(r), "File", "Box", std::to_string(1 + r / 10), "Folder",
                    std::to_string(r)});
  }
  return rows;
}

TEST_F(PlainSheet, ExportLayoutEndsAfterElevenEmptyEadCells) {
  // Data stands in rows 6 to 40, 35 rows. Ten empty EAD cells are bridged: the last row is 40 and
  // 35 - 10 = 25 labels remain. Eleven end the data before row 20, which leaves rows 6 to 19, 14
  // labels.
  for (auto [count, expectedLast, expectedLabels] : {std::tuple{10, 40, 25}, std::tuple{11, 19, 14}}) {
    SCOPED_TRACE(count);
    sheet_ = SheetOf(ExportRows(20, count));
    ASSERT_TRUE(IsExportLayoutSheet("Data", sheet_));
    // The sheet name is compared with its case, unlike the mark in A3, which another test gives in
    // mixed case.
    EXPECT_FALSE(IsExportLayoutSheet("data", sheet_));
    SpreadsheetColumns cols = MapExportHeadings(run_.Values, sheet_);
    cells_.emplace(sheet_);
    int64_t first = -1;
    // The columns come from the headings in row 4 and not from the theme's map, so they are passed
    // on from MapExportHeadings.
    ASSERT_TRUE(PrepareWorksheet(run_, *cells_, cols, first));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(run_.Source.LastDataRow, expectedLast);
    EXPECT_EQ(run_.Source.FolderLabelCount, expectedLabels);
  }
}

TEST_F(PlainSheet, BulkImportTemplateHeadingsPastAzAndNumberedDatesAreMapped) {
  // The bulk-import template: field codes in row 4, dates in W, X and Z,
  // the child container in BB and BC.
  Rows rows(6);
  rows[2] = {"ArchivesSpace Resource record"};
  // Index 54 is the 55th column, BC (2 * 26 + 3), the last one the test fills.
  rows[3].resize(55);
  rows[3][0] = "ead";
  rows[3][3] = "title";
  rows[3][22] = "begin_1";       // W
  rows[3][23] = "end_1";         // X
  rows[3][25] = "expression_1";  // Z
  rows[3][50] = "type_1";        // AY
  rows[3][51] = "indicator_1";   // AZ
  rows[3][53] = "type_2";        // BB
  rows[3][54] = "indicator_2";   // BC
  Worksheet ws = SheetOf(rows);
  ASSERT_TRUE(IsExportLayoutSheet("Data", ws));
  // The number in a code tells the containers apart: type_1 and indicator_1 are the top container,
  // type_2 and indicator_2 the child. For the dates, the codes ending in _1 fill the begin, end
  // and expression fields.
  SpreadsheetColumns cols = MapExportHeadings(run_.Values, ws);
  const auto& map = run_.Values.ColumnMap;
  EXPECT_EQ(map[FieldDateBegin].ColumnLetter, "W");
  EXPECT_EQ(map[FieldDateEnd].ColumnLetter, "X");
  EXPECT_EQ(map[FieldDateExpression].ColumnLetter, "Z");
  EXPECT_EQ(map[FieldTopContainerType].ColumnLetter, "AY");
  EXPECT_EQ(map[FieldTopContainerIndicator].ColumnLetter, "AZ");
  EXPECT_EQ(map[FieldChildType].ColumnLetter, "BB");
  EXPECT_EQ(map[FieldChildIndicator].ColumnLetter, "BC");
  EXPECT_EQ(cols.Child, "BC");
  EXPECT_EQ(cols.Ead, "A");
}

TEST_F(PlainSheet, ExportHeadingsReplaceTheThemesMap) {
  // The theme's own map, which must not survive in the export map.
  AddColumn(run_.Values, FieldTitlePart1, 'A');
  AddColumn(run_.Values, FieldBoxTitle1, 'B');
  AddColumn(run_.Values, FieldTopContainerIndicator, 'C');
  Rows rows(6);
  // The mark is recognised whatever its case and with more text after it.
  rows[2] = {"archivesspace resource RECORD export"};
  rows[3].resize(30);
  rows[3][0] = "Hierarchical Relationship";
  rows[3][3] = "Title";
  // The spelling with a blank has to give the same field as the code indicator_1 of the
  // bulk-import template.
  rows[3][5] = "Indicator 1";
  rows[3][6] = "Type 1";
  rows[3][27] = "ead";  // AB
  rows[3][28] = "Description level";
  rows[3][29] = "Box title";  // no such heading
  Worksheet ws = SheetOf(rows);
  ASSERT_TRUE(IsExportLayoutSheet("Data", ws));
  SpreadsheetColumns cols = MapExportHeadings(run_.Values, ws);
  const auto& map = run_.Values.ColumnMap;
  EXPECT_EQ(map[FieldHierarchyLevel].ColumnLetter, "A");
  EXPECT_EQ(map[FieldTitlePart1].ColumnLetter, "D");
  EXPECT_EQ(map[FieldTopContainerIndicator].ColumnLetter, "F");
  EXPECT_EQ(map[FieldTopContainerType].ColumnLetter, "G");
  EXPECT_EQ(map[FieldLevelOfDescription].ColumnLetter, "AC");
  // AC is 26 + 3 = 29. Letter and number are stored side by side and have to agree.
  EXPECT_EQ(map[FieldLevelOfDescription].ColumnNumber, 29);
  EXPECT_EQ(map[FieldLevelOfDescription].DataField, FieldLevelOfDescription);
  // These slots have no heading in row 4 and must be empty. The title has moved from the theme's A
  // to D and the box number from C to F, and the theme's box title in B is gone, as "Box title" is
  // not a known heading.
  for (int slot : {0, 1, 2, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})
    EXPECT_EQ(map[slot].ColumnLetter, "") << slot;
  EXPECT_EQ(cols.Ead, "AB");
  EXPECT_EQ(cols.Title, "D");
  EXPECT_EQ(cols.Box, "F");
  EXPECT_TRUE(cols.BoxTitle1.empty());
  EXPECT_TRUE(cols.ExportLayout);
}

TEST(SpreadsheetSource, AWorkbookThatCannotBeOpenedStopsTheRun) {
  // The process number keeps test processes that run at the same time out of each other's folder,
  // which matters for the count of its entries at the end.
  fs::path dir = fs::temp_directory_path() / ("vellory-sheet-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path bad = dir / "inventory.xlsx";
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the reader opens the file. The name says workbook while the content is TAB-delimited text.
  std::ofstream(bad) << "Box\tFolder\tTitle\n1\t1\tLetters\n";
  // Two ways to fail, a file that is no workbook and a path that does not exist. Each gets its own
  // run and dialog port, so that one message is expected per case.
  for (const fs::path& source : {bad, dir / "missing.xlsx"}) {
    ScriptedUiPort ui;
    RunContext run;
    run.Ui = &ui;
    run.Theme.General.SourceFile = source.string();
    run.Theme.General.OutputFolder = dir.string() + "/";
    run.Theme.General.SourceFileWorksheets = "*SHEET1*";
    SpreadsheetSource reader;
    EXPECT_FALSE(reader.Open(run.Values, run));
    std::vector<std::string> told = ui.Texts(ScriptedUiPort::Kind::Tell);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(source.filename().string()), std::string::npos) << told[0];
    bool titled = false;
    for (const auto& e : ui.Events)
      if (e.Kind == ScriptedUiPort::Kind::Tell) titled = e.Title == "Print labels";
    EXPECT_TRUE(titled);
  }
  // Nothing was written besides the source.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

// ---- whole runs -------------------------------------------------------------

namespace endtoend {

using testing::LabelRun;

// The RTF of a file without its empty lines (RTF ignores line ends, and the
// writer for sorted rows spaces its lines out with empty ones).
std::string WithoutEmptyLines(const std::string& rtf) {
  std::string out;
  size_t start = 0;
  while (start < rtf.size()) {
    size_t end = rtf.find("\r\n", start);
    // A last line without a line end is still taken. It gets one in the result, so "a\r\n\r\nb"
    // becomes "a\r\nb\r\n" and files that differ only in their final line end compare equal.
    if (end == std::string::npos) end = rtf.size();
    if (end > start) out.append(rtf, start, end - start).append("\r\n");
    start = end + 2;
  }
  return out;
}

std::vector<std::string> Labels(const LabelRun& t) {
  std::vector<std::string> names;
  for (const auto& n : t.Out.Names(".rtf")) names.push_back(n);
  return names;
}

// names and sheets go together by position. The file is always called Inventory.xlsx, from which
// the expected output names take their first part. It has to be written before ProduceLabels; the
// caller still selects the sheets.
void WriteWorkbook(LabelRun& t, const std::vector<std::string>& names, const std::vector<Rows>& sheets) {
  std::vector<std::string> data;
  for (const Rows& r : sheets) data.push_back(testing::SheetRows(r));
  t.Run->Theme.General.SourceFile = t.Out.Folder() + "Inventory.xlsx";
  testing::WriteAll(t.Run->Theme.General.SourceFile, testing::MinimalWorkbook(data, "", "", "", names));
}

TEST(SpreadsheetRun, ExportLayoutGivesTheLabelsOfTheEquivalentTextSource) {
  // The text source: rows in container order, titles with their dates, and
  // the separator the export layout's container lines use.
  LabelRun text;
  AddColumn(text.Run->Values, FieldRestrictionsFlag, 'D');
  text.Run->Theme.FolderLabels.BoxFolderSeparator = ", ";
  // The third column already holds title and date as one text, "Letters, 1950". The workbook below
  // keeps them in two columns, and the reader has to join them to the same text.
  text.WriteInventory(
      {"1\t1\tPhotographs, 1960-1965\t", "1\t2\tMinutes\trestricted", "2\t1\tLetters, 1950\t", "2\t2\tReports\t"});
  ASSERT_TRUE(ProduceLabels(*text.Run));

  // The same inventory as an export workbook, out of container order, on the
  // third of five sheets.
  LabelRun book;
  Rows data(5);
  data[2] = {"ArchivesSpace Resource record"};
  data[3] = {"EAD",
             "Hierarchy",
             "Title",
             "Level",
             "Date Expression",
             "Top Container Type",
             "Top Container Indicator",
             "Child Type",
             "Child Indicator",
             "Restrictions Flag"};
  data.push_back({"ms12", "1", "Letters", "file", "1950", "Box", "2", "Folder", "1"});
  data.push_back({"ms12", "1", "Minutes", "file", "", "Box", "1", "Folder", "2", "restricted"});
  data.push_back({"ms12", "1", "Photographs", "file", "1960-1965", "Box", "1", "Folder", "1"});
  data.push_back({"ms12", "1", "Reports", "file", "", "Box", "2", "Folder", "2"});
  Rows other = {{"Box", "Folder", "Title"}, {"9", "9", "Not an inventory"}};
  WriteWorkbook(book, {"Notes", "Summary", "Data", "Agents", "Extra"}, {other, other, data, other, other});
  // Notes is selected too, but the expected files are those of Data alone, so the ordinary sheet
  // gives no labels beside the export layout.
  book.Run->Theme.General.SourceFileWorksheets = "*NOTES*DATA*";
  ASSERT_TRUE(ProduceLabels(*book.Run));

  EXPECT_EQ(Labels(text), (std::vector<std::string>{"Inventory.Box.00001.rtf", "Inventory.Folder.00001.rtf"}));
  EXPECT_EQ(Labels(book),
            (std::vector<std::string>{"Inventory.Data.Box.00001.rtf", "Inventory.Data.Folder.00001.rtf"}));
  for (const char* kind : {"Folder", "Box"}) {
    SCOPED_TRACE(kind);
    std::string a = text.Output(std::string("Inventory.") + kind + ".00001.rtf");
    std::string b = book.Output(std::string("Inventory.Data.") + kind + ".00001.rtf");
    EXPECT_EQ(WithoutEmptyLines(a), WithoutEmptyLines(b));
  }
  // The sorted-row dump, in container order.
  EXPECT_EQ(book.Output("Inventory.txt"),
            "Box\t1\tFolder\t1\t\t\tPhotographs, 1960-1965\r\n"
            "Box\t1\tFolder\t2\t\t\tMinutes\r\n"
            "Box\t2\tFolder\t1\t\t\tLetters, 1950\r\n"
            "Box\t2\tFolder\t2\t\t\tReports\r\n");
}

TEST(SpreadsheetRun, EachWorksheetHasItsOwnFilesAndBoxes) {
  LabelRun t;
  AddColumn(t.Run->Values, FieldRestrictionsFlag, 'D');
  t.SetWarning("RESTRICTED", 0x0000FF, WarningIfRestricted);
  Rows first = {{"Box", "Folder", "Title", "Access"}, {"1", "1", "First one", "restricted"}, {"2", "1", "First two"}};
  Rows second = {{"Box", "Folder", "Title", "Access"}, {"1", "1", "Second one"}, {"3", "1", "Second three"}};
  WriteWorkbook(t, {"Boxes 1-50", "Boxes 51-99"}, {first, second});
  // The selection holds names in their comparison form between asterisks, so the sheet names go
  // through NormString first.
  t.Run->Theme.General.SourceFileWorksheets = "*" + gMarcRecord().NormString("Boxes 1-50", true, "V") + "*" +
                                              gMarcRecord().NormString("Boxes 51-99", true, "V") + "*";
  ASSERT_TRUE(ProduceLabels(*t.Run));
  std::vector<std::string> names = Labels(t);
  ASSERT_EQ(names.size(), 4u);
  // rfind with position 0 can match at the start only, so this tests the beginning of the name and
  // leaves the number of the box file open.
  EXPECT_EQ(names[0].rfind("Inventory.Boxes 150.Box.", 0), 0u) << names[0];
  EXPECT_EQ(names[1], "Inventory.Boxes 150.Folder.00001.rtf");
  EXPECT_EQ(names[2].rfind("Inventory.Boxes 5199.Box.", 0), 0u) << names[2];
  EXPECT_EQ(names[3], "Inventory.Boxes 5199.Folder.00001.rtf");
  std::string box1 = t.Output(names[0]);
  std::string box2 = t.Output(names[2]);
  // The first sheet's restricted box 1 does not make the second sheet's box 1
  // restricted, and the second sheet's boxes are its own.
  EXPECT_NE(box1.find("RESTRICTED"), std::string::npos);
  EXPECT_EQ(box2.find("RESTRICTED"), std::string::npos);
  EXPECT_NE(t.Output(names[1]).find("First two"), std::string::npos);
  EXPECT_EQ(t.Output(names[3]).find("First"), std::string::npos);
  EXPECT_NE(t.Output(names[3]).find("Second three"), std::string::npos);
}

TEST(SpreadsheetRun, ExportWorkbookWithoutDataRowsWritesNothing) {
  LabelRun t;
  Rows data(5);
  data[2] = {"ArchivesSpace Resource record"};
  data[3] = {"EAD", "Hierarchy", "Title", "Top Container Type", "Top Container Indicator"};
  WriteWorkbook(t, {"Data"}, {data});
  t.Run->Theme.General.SourceFileWorksheets = "*DATA*";
  EXPECT_FALSE(ProduceLabels(*t.Run));  // refused, with the reason
  // The whole list is compared, so the run must give exactly this one message and no second one.
  EXPECT_EQ(t.Ui.Texts(ScriptedUiPort::Kind::Tell),
            std::vector<std::string>{"The worksheet \"Data\" of the source file holds no rows the theme can print:\n" +
                                     t.Run->Theme.General.SourceFile});
  EXPECT_EQ(t.Out.Names(".rtf"), std::vector<std::string>{});
  EXPECT_EQ(t.Out.Names(".txt").size(), 1u);  // only the trace file
}

TEST(SpreadsheetRun, BulkImportTemplateWorkbookGivesFolderLabelsWithBoxFolderAndDates) {
  // Today's bulk-import template as a spreadsheet program writes it: the
  // field codes in row 4, the dates in W, X and Z, the top container in AY
  // and AZ, the child container in BB and BC, the data from row 6.
  LabelRun t;
  t.Run->Theme.General.SourceFile = t.Out.Folder() + "Template.xlsx";
  t.Run->Theme.General.SourceFileWorksheets = "*DATA*";
  t.Run->Theme.FolderLabels.BoxFolderSeparator = ", ";
  lxw_workbook* wb = workbook_new(t.Run->Theme.General.SourceFile.c_str());
  ASSERT_NE(wb, nullptr);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
  worksheet_write_string(ws, 0, 0, "ArchivesSpace Bulk Import", nullptr);
  worksheet_write_string(ws, 2, 0, "ArchivesSpace Resource record", nullptr);
  const std::pair<const char*, const char*> codes[] = {
      {"B", "collection_id"}, {"C", "ead"},
      {"D", "ref_id"},        {"E", "title"},
      {"F", "unit_id"},       {"G", "hierarchy"},
      {"H", "level"},         {"J", "publish"},
      {"V", "dates_label"},   {"W", "begin_1"},
      {"X", "end_1"},         {"Y", "date_type_1"},
      {"Z", "expression_1"},  {"AX", "cont_instance_type"},
      {"AY", "type_1"},       {"AZ", "indicator_1"},
      {"BA", "barcode"},      {"BB", "type_2"},
      {"BC", "indicator_2"},  {"BD", "type_3"},
      {"BE", "indicator_3"},
  };
  // libxlsxwriter counts rows and columns from zero, ColumnNumberOfLetters from one: W is 23 and
  // is written as column 22, and row index 3 is worksheet row 4.
  for (const auto& [column, code] : codes)
    worksheet_write_string(ws, 3, static_cast<lxw_col_t>(ColumnNumberOfLetters(column) - 1), code, nullptr);
  worksheet_write_string(ws, 4, 4, "Title of the component", nullptr);  // the template's second heading row
  struct Row {
    const char* Title;
    const char* Begin;
    const char* End;
    const char* Expression;
    const char* Box;
    const char* Folder;
  } rows[] = {
      {"Correspondence", "1950", "1955", "", "1", "1"},
      {"Minutes", "", "", "circa 1960", "1", "2"},
      {"Photographs", "1971", "", "", "2", "1"},
  };
  lxw_row_t r = 5;
  for (const Row& row : rows) {
    auto put = [&](const char* column, const char* text) {
      // Empty text writes no cell at all, so the reader meets absent cells and not cells with
      // empty text.
      if (*text != '\0')
        worksheet_write_string(ws, r, static_cast<lxw_col_t>(ColumnNumberOfLetters(column) - 1), text, nullptr);
    };
    put("C", "ms12");
    put("E", row.Title);
    put("G", "1");
    put("H", "file");
    put("W", row.Begin);
    put("X", row.End);
    put("Z", row.Expression);
    put("AX", "mixed_materials");
    put("AY", "Box");
    put("AZ", row.Box);
    put("BB", "Folder");
    put("BC", row.Folder);
    ++r;
  }
  // Closing is what writes the file and frees the workbook, so it has to come before the run that
  // reads it.
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

  ASSERT_TRUE(ProduceLabels(*t.Run));
  for (const auto& e : t.Ui.Events) EXPECT_NE(e.Kind, ScriptedUiPort::Kind::Tell) << e.Text;
  EXPECT_EQ(Labels(t), (std::vector<std::string>{"Template.Data.Box.00001.rtf", "Template.Data.Folder.00001.rtf"}));
  const std::string folder = t.Output("Template.Data.Folder.00001.rtf");
  size_t at = 0;
  // Each label: its title with the dates, then its container line.
  for (const char* text : {"Correspondence, 1950 to 1955", "Box 1, Folder 1", "Minutes, circa 1960", "Box 1, Folder 2",
                           "Photographs, 1971", "Box 2, Folder 1"}) {
    // Each search starts where the last text was found, which checks the order of the labels as
    // well as their presence. After a miss the position stays, so the remaining texts are still
    // looked for.
    size_t found = folder.find(text, at);
    EXPECT_NE(found, std::string::npos) << text;
    if (found != std::string::npos) at = found;
  }
  const std::string box = t.Output("Template.Data.Box.00001.rtf");
  EXPECT_EQ(t.Run->Values.BoxLabelCount, 0);  // the worksheet's registers are emptied after it
  EXPECT_NE(box.find("Box 2"), std::string::npos);
}

TEST(SpreadsheetRun, SortedRowsOfAWalkAreSortedDumpedAndProduced) {
  LabelRun t;
  // No such file is written by the test: the rows are handed over in memory. The path gives the
  // output names their first part, and the dump of the sorted rows is read from it afterwards.
  t.Run->Theme.General.SourceFile = t.Out.Folder() + "AsData.txt";
  t.Run->Theme.General.Behavior = BehaviorSortedRows;
  auto row = [](std::string box, std::string folder, std::string title) {
    SourceRow r;
    r.TopContainerType = "Box";
    r.TopContainerIndicator = box;
    r.ChildType = "Folder";
    r.ChildIndicator = folder;
    r.Title = std::move(title);
    // Numbers are padded to ten digits so that comparing keys as text follows their numeric order;
    // unpadded, "10" would sort before "2". Box 2, folder 1 gives "BOX 0000000002 FOLDER
    // 0000000001". A number must not be longer than ten digits, or the unsigned subtraction wraps
    // round.
    r.SortKey =
        "BOX " + std::string(10 - box.size(), '0') + box + " FOLDER " + std::string(10 - folder.size(), '0') + folder;
    return r;
  };
  t.Run->Source.SortedRows = {row("2", "1", "Later"), row("1", "2", "Second"), row("1", "1", "First")};
  ASSERT_TRUE(ProduceLabels(*t.Run));
  EXPECT_EQ(t.Output("AsData.txt"),
            "Box\t1\tFolder\t1\t\t\tFirst\r\nBox\t1\tFolder\t2\t\t\tSecond\r\nBox\t2\tFolder\t1\t\t\tLater\r\n");
  std::string folder = t.Output("AsData.Folder.00001.rtf");
  size_t first = folder.find("First"), second = folder.find("Second"), later = folder.find("Later");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LT(second, later);
  EXPECT_EQ(t.Out.Names(".rtf"), (std::vector<std::string>{"AsData.Box.00001.rtf", "AsData.Folder.00001.rtf"}));
}

TEST(SpreadsheetRun, BlankNumberDialogOffersOnlyTheWorksheetsOwnCaptions) {
  LabelRun t;
  AddColumn(t.Run->Values, FieldTopContainerType, 'D');
  t.Run->Theme.General.BoxNumberBlank = true;
  Rows first = {{"Box", "Folder", "Title", "Type"}, {"1", "1", "One", "Box"}, {"2", "1", "Two", "Carton"}};
  Rows second = {{"Box", "Folder", "Title", "Type"}, {"1", "1", "Three", "Volume"}};
  WriteWorkbook(t, {"First", "Second"}, {first, second});
  t.Run->Theme.General.SourceFileWorksheets = "*FIRST*SECOND*";
  ASSERT_TRUE(ProduceLabels(*t.Run));
  std::vector<std::string> offered = t.Ui.Texts(ScriptedUiPort::Kind::BlankBoxLabels);
  ASSERT_EQ(offered.size(), 2u);
  // The header cell "Type" is collected as a caption before those of the rows. The second list
  // begins anew: Box and Carton from the first sheet are not in it.
  EXPECT_EQ(offered[0], "Type\t6 labels\nBox\t6 labels\nCarton\t6 labels");
  EXPECT_EQ(offered[1], "Type\t6 labels\nVolume\t6 labels");
}

}  // namespace endtoend

}  // namespace
}  // namespace vellory
