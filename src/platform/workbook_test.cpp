/*
 * Tests the workbook reader with fixtures, with files that libxlsxwriter or soffice write during
 * the run, and with XML strings zipped in memory. They are read through Workbook::Open or
 * FromBytes, then ReadSheet or Cell. Tests of good input compare cell texts and kinds with
 * expected tables; tests of bad input expect a WorkbookError and look for a piece of its message.
 * The helpers for number text and cell addresses are also called directly.
 */
#include "platform/workbook.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/zip_library.h"
#include "testing/office_harness.h"
#include "testing/workbook_writer.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
using testing::MakeZip;
using testing::MinimalWorkbook;

// A directory for one test, removed with everything in it when the object goes out of scope, so it
// must outlive the reads from it.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "vellory-workbook-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs the string's own buffer,
    // and path_ can be set only afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    // The overload with an error code does not throw for a failed removal, which in a destructor
    // would end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::string Fixture(const std::string& name) { return std::string(VELLORY_TESTDATA_DIR) + "/workbook/" + name; }

// Every non-empty cell of a sheet as address -> text, plus the last row.
std::map<std::string, std::string> AllCells(const Worksheet& ws) {
  std::map<std::string, std::string> out;
  // Rows and columns count from 1, up to and including the last. Empty cells are left out, so
  // comparing the map with an expected one also finds cells that should not have a value.
  for (int64_t r = 1; r <= ws.LastRow(); ++r)
    for (int64_t c = 1; c <= ws.LastColumn(); ++c)
      if (!ws.Cell(r, c).empty()) out[ColumnLetters(c) + std::to_string(r)] = std::string(ws.Cell(r, c));
  return out;
}

// The inventory of testdata/workbook/inventory.csv, written with
// libxlsxwriter; constant_memory mode writes its strings inline.
void WriteInventoryWithXlsxwriter(const fs::path& path, bool inline_strings) {
  lxw_workbook_options options = {};
  options.constant_memory = inline_strings ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
  ASSERT_NE(wb, nullptr);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "inventory");
  lxw_format* date = workbook_add_format(wb);
  format_set_num_format(date, "yyyy-mm-dd");
  const char* head[] = {"Box", "Folder", "Title", "Amount", "Open", "Dated"};
  // libxlsxwriter counts rows and columns from 0, the reader's addresses from 1: row 0, column 5
  // is F1.
  for (int c = 0; c < 6; ++c) worksheet_write_string(ws, 0, c, head[c], nullptr);
  struct Row {
    int R;
    double Box, Folder;
    const char* Title;
    double Amount;
    bool Open;
    int Y, M, D;
  };
  // The values reach the edges of number text: 123456789012345 has fifteen digits and stays plain,
  // 0.000015 is shown as 1.5E-05. A year of 0 means that no date cell is written. 1900-03-01 is
  // the first day after the leap day that Excel counts in 1900.
  const Row rows[] = {
      {1, 1, 1, "Letters", 12, true, 2023, 9, 20},
      {2, 1, 2, "Minutes, 1950-1955", 3.5, false, 0, 0, 0},
      // row index 3 (the fourth row) stays empty
      {4, 2, 1, "Caf\xC3\xA9 records \xE2\x98\x83", -0.25, true, 1900, 3, 1},
      {5, 2, 2, "Say \"hello\"", 1234567.891, false, 0, 0, 0},
      {6, 3, 1, "Large number", 123456789012345, true, 0, 0, 0},
      {7, 3, 2, "Small number", 0.000015, false, 0, 0, 0},
  };
  for (const Row& row : rows) {
    worksheet_write_number(ws, row.R, 0, row.Box, nullptr);
    worksheet_write_number(ws, row.R, 1, row.Folder, nullptr);
    worksheet_write_string(ws, row.R, 2, row.Title, nullptr);
    worksheet_write_number(ws, row.R, 3, row.Amount, nullptr);
    worksheet_write_boolean(ws, row.R, 4, row.Open, nullptr);
    if (row.Y) {
      lxw_datetime dt = {row.Y, row.M, row.D, 0, 0, 0};
      worksheet_write_datetime(ws, row.R, 5, &dt, date);
    }
  }
  // Writes the file and frees the workbook with its sheets and formats, so none of these pointers
  // may be used afterwards.
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// Three worksheets, the second hidden, and a chart sheet between them.
void WriteSheetsWithXlsxwriter(const fs::path& path) {
  lxw_workbook* wb = workbook_new(path.c_str());
  ASSERT_NE(wb, nullptr);
  lxw_worksheet* a = workbook_add_worksheet(wb, "Boxes 1-50");
  lxw_worksheet* hidden = workbook_add_worksheet(wb, "Hidden notes");
  lxw_chartsheet* chartsheet = workbook_add_chartsheet(wb, "Chart");
  lxw_worksheet* b = workbook_add_worksheet(wb, "Boxes 51-99");
  worksheet_write_string(a, 0, 0, "Box", nullptr);
  worksheet_write_string(a, 0, 1, "Title", nullptr);
  worksheet_write_number(a, 1, 0, 1, nullptr);
  worksheet_write_string(a, 1, 1, "First sheet", nullptr);
  worksheet_write_string(hidden, 0, 0, "Not shown", nullptr);
  worksheet_hide(hidden);
  worksheet_write_string(b, 0, 0, "Box", nullptr);
  worksheet_write_string(b, 0, 1, "Title", nullptr);
  worksheet_write_number(b, 1, 0, 51, nullptr);
  worksheet_write_boolean(b, 1, 1, 1, nullptr);
  lxw_chart* chart = workbook_add_chart(wb, LXW_CHART_COLUMN);
  chart_add_series(chart, nullptr, "='Boxes 1-50'!$A$2:$A$2");
  chartsheet_set_chart(chartsheet, chart);
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// One expected map serves three files: a fixture, a workbook with shared strings and one with
// inline strings, so the way a text is stored must not change the result. Row 4 and cells such as
// F3 are missing from the map because they hold no value.
TEST(WorkbookReader, TwoIndependentWritersGiveTheSameCellTexts) {
  const std::map<std::string, std::string> expected = {
      {"A1", "Box"},
      {"B1", "Folder"},
      {"C1", "Title"},
      {"D1", "Amount"},
      {"E1", "Open"},
      {"F1", "Dated"},
      {"A2", "1"},
      {"B2", "1"},
      {"C2", "Letters"},
      {"D2", "12"},
      {"E2", "True"},
      {"F2", "2023-09-20"},
      {"A3", "1"},
      {"B3", "2"},
      {"C3", "Minutes, 1950-1955"},
      {"D3", "3.5"},
      {"E3", "False"},
      {"A5", "2"},
      {"B5", "1"},
      {"C5", "Caf\xC3\xA9 records \xE2\x98\x83"},
      {"D5", "-0.25"},
      {"E5", "True"},
      {"F5", "1900-03-01"},
      {"A6", "2"},
      {"B6", "2"},
      {"C6", "Say \"hello\""},
      {"D6", "1234567.891"},
      {"E6", "False"},
      {"A7", "3"},
      {"B7", "1"},
      {"C7", "Large number"},
      {"D7", "123456789012345"},
      {"E7", "True"},
      {"A8", "3"},
      {"B8", "2"},
      {"C8", "Small number"},
      {"D8", "1.5E-05"},
      {"E8", "False"},
  };
  TempDir tmp;
  WriteInventoryWithXlsxwriter(tmp / "shared.xlsx", false);
  WriteInventoryWithXlsxwriter(tmp / "inline.xlsx", true);
  for (const fs::path& path :
       {fs::path(Fixture("inventory-libreoffice.xlsx")), tmp / "shared.xlsx", tmp / "inline.xlsx"}) {
    SCOPED_TRACE(path.string());
    Workbook wb = Workbook::Open(path);
    ASSERT_EQ(wb.Sheets().size(), 1u);
    EXPECT_EQ(wb.Sheets()[0].Name, "inventory");
    Worksheet ws = wb.ReadSheet(0);
    EXPECT_EQ(AllCells(ws), expected);
    EXPECT_EQ(ws.LastRow(), 8);
    EXPECT_EQ(ws.Cell("C4"), "");  // the empty row
    EXPECT_EQ(ws.Kind("E2"), CellKind::Boolean);
    EXPECT_EQ(ws.Kind("F2"), CellKind::Date);
    EXPECT_EQ(ws.Kind("D3"), CellKind::Number);
    EXPECT_EQ(ws.Kind("C3"), CellKind::Text);
  }
}

TEST(WorkbookReader, TheZipLibraryIsLoadedWhenTheFirstWorkbookIsOpened) {
  // Must be taken before Open, which is the call that may load the library.
  const bool loadedBefore = ZipLibraryLoaded();
  Workbook wb = Workbook::Open(Fixture("sheets-libreoffice.xlsx"));
  EXPECT_TRUE(ZipLibraryLoaded());
  // In a process of its own (as under CTest) nothing needed it before; in a
  // run of the whole program earlier tests have opened workbooks.
  if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1) EXPECT_FALSE(loadedBefore);
  EXPECT_EQ(wb.Sheets().size(), 3u);
}

// In the workbook written here the chart sheet stands third, but Load keeps only sheets whose
// relationship type ends with /worksheet. Indexes therefore count worksheets alone: Boxes 51-99,
// the fourth tab, has index 2.
TEST(WorkbookReader, SheetListKeepsHiddenSheetsAndLeavesOutChartSheets) {
  TempDir tmp;
  WriteSheetsWithXlsxwriter(tmp / "sheets.xlsx");
  for (const fs::path& path : {fs::path(Fixture("sheets-libreoffice.xlsx")), tmp / "sheets.xlsx"}) {
    SCOPED_TRACE(path.string());
    Workbook wb = Workbook::Open(path);
    ASSERT_EQ(wb.Sheets().size(), 3u);
    EXPECT_EQ(wb.Sheets()[0].Name, "Boxes 1-50");
    EXPECT_EQ(wb.Sheets()[1].Name, "Hidden notes");
    EXPECT_EQ(wb.Sheets()[2].Name, "Boxes 51-99");
    EXPECT_FALSE(wb.Sheets()[0].Hidden);
    EXPECT_TRUE(wb.Sheets()[1].Hidden);
    EXPECT_FALSE(wb.Sheets()[2].Hidden);
    EXPECT_EQ(wb.FindSheet("Boxes 51-99"), 2u);
    EXPECT_EQ(wb.FindSheet("Chart"), std::nullopt);
    EXPECT_EQ(AllCells(wb.ReadSheet(0)),
              (std::map<std::string, std::string>{{"A1", "Box"}, {"B1", "Title"}, {"A2", "1"}, {"B2", "First sheet"}}));
    // Cell keeps the last sheet it read: this call reads sheet 1, the next replaces it with sheet
    // 2, and the one after uses the kept copy.
    EXPECT_EQ(wb.Cell(1, "A1"), "Not shown");
    EXPECT_EQ(wb.Cell(2, "A2"), "51");
    EXPECT_EQ(wb.Cell(2, "B2"), "True");
  }
}

TEST(WorkbookReader, RichTextRunsAreJoined) {
  TempDir tmp;
  // Once as a shared string and once inline: the two are stored in different parts of the package
  // but must join to the same text.
  for (bool inline_strings : {false, true}) {
    fs::path path = tmp / (inline_strings ? "rich-inline.xlsx" : "rich.xlsx");
    lxw_workbook_options options = {};
    options.constant_memory = inline_strings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_rich_string_tuple f1 = {nullptr, const_cast<char*>("Papers of ")};
    lxw_rich_string_tuple f2 = {bold, const_cast<char*>("Jane Smith")};
    lxw_rich_string_tuple f3 = {nullptr, const_cast<char*>(", 1900")};
    // The null pointer ends the list; libxlsxwriter takes no count.
    lxw_rich_string_tuple* rich[] = {&f1, &f2, &f3, nullptr};
    worksheet_write_rich_string(ws, 0, 0, rich, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    EXPECT_EQ(Workbook::Open(path).Cell(0, "A1"), "Papers of Jane Smith, 1900");
  }
}

// What a cell should give. The kind tells apart cells whose texts look alike, such as a number and
// the same digits stored as text.
struct CellCase {
  const char* Address;
  const char* Text;
  CellKind Kind;
};

void ExpectCells(const Worksheet& ws, const std::vector<CellCase>& cases) {
  for (const CellCase& c : cases) {
    EXPECT_EQ(ws.Cell(c.Address), c.Text) << c.Address;
    EXPECT_EQ(ws.Kind(c.Address), c.Kind) << c.Address;
  }
}

TEST(WorkbookReader, StringsFormulasErrorsAndMissingReferences) {
  // Items 0 to 4, shown by cells A1 to E1. In item 1 the rPh text is skipped because only t and r
  // children of an item are read. In item 3 the escape _x005F_ gives an underscore, and the x0041_
  // after it stays as text. In item 4 two escapes form one character, U+1F600, and each of the two
  // invalid bytes becomes its own U+FFFD.
  const std::string shared =
      "<si><t>a_x000D_b</t></si>"
      "<si><r><t>Bold</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> text</t></r><rPh sb=\"0\" "
      "eb=\"1\"><t>ignored</t></rPh></si>"
      "<si><t xml:space=\"preserve\"> </t></si>"
      "<si><t>_x005F_x0041_ &amp; &lt;tag&gt;</t></si>"
      "<si><t>_xD83D__xDE00_ \xFF\xFE</t></si>";
  // The second row has no number and follows row 1, so it is row 2. Its first two cells take
  // columns 1 and 2, E2 moves the count to 5 and the next cell becomes F2. The row after it is row
  // 3, and the number 5 then leaves row 4 out.
  const std::string data =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
      "<c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c></row>"
      // cells and rows without references follow the previous ones
      "<row><c><v>1</v></c><c><v>2</v></c><c r=\"E2\"><v>5</v></c><c><v>6</v></c></row>"
      "<row><c t=\"inlineStr\"><is><t>inline</t></is></c></row>"
      // formulas: cached values; a formula without one is empty
      "<row r=\"5\"><c r=\"A5\" t=\"str\"><f>B5&amp;\"x\"</f><v>hix</v></c><c r=\"B5\"><f>1/0</f></c>"
      "<c r=\"C5\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"D5\" t=\"e\"><v>#N/A</v></c>"
      "<c r=\"E5\" t=\"b\"><v>0</v></c><c r=\"F5\" t=\"b\"><v>1</v></c><c r=\"G5\"><v>0.30000000000000004</v></c>"
      "<c r=\"H5\"><v>not a number</v></c><c r=\"I5\" t=\"s\"></c></row>";
  Workbook wb = Workbook::FromBytes(MinimalWorkbook({data}, shared), "strings.xlsx");
  Worksheet ws = wb.ReadSheet(0);
  // G5 is rounded to fifteen significant digits, which gives 0.3. H5 has no type and its value is
  // not numeric, so the value is kept as Text. B5 and I5 have no value and are Empty, as is Z99,
  // which lies outside the sheet's rows and columns.
  ExpectCells(ws, {
                      {"A1", "a\rb", CellKind::Text},
                      {"B1", "Bold text", CellKind::Text},
                      {"C1", " ", CellKind::Text},
                      {"D1", "_x0041_ & <tag>", CellKind::Text},
                      {"E1", "\xF0\x9F\x98\x80 \xEF\xBF\xBD\xEF\xBF\xBD", CellKind::Text},
                      {"A2", "1", CellKind::Number},
                      {"B2", "2", CellKind::Number},
                      {"E2", "5", CellKind::Number},
                      {"F2", "6", CellKind::Number},
                      {"A3", "inline", CellKind::Text},
                      {"A5", "hix", CellKind::Text},
                      {"B5", "", CellKind::Empty},
                      {"C5", "#DIV/0!", CellKind::Error},
                      {"D5", "#N/A", CellKind::Error},
                      {"E5", "False", CellKind::Boolean},
                      {"F5", "True", CellKind::Boolean},
                      {"G5", "0.3", CellKind::Number},
                      {"H5", "not a number", CellKind::Text},
                      {"I5", "", CellKind::Empty},
                      {"Z99", "", CellKind::Empty},
                  });
  EXPECT_EQ(ws.LastRow(), 5);
  EXPECT_EQ(ws.LastColumn(), 8);  // I5 holds no value
}

TEST(WorkbookReader, DatesInTheAgreedForm) {
  // A cell's s attribute is a zero-based index into cellXfs: s=2 takes the third entry, number
  // format 164, d mmm yyyy. Formats 168 and 169 hold a d that must not make a date: in "day" it is
  // quoted, after the backslash it is escaped, and in [Red] it belongs to a colour.
  const std::string styles =
      "<numFmts count=\"6\">"
      "<numFmt numFmtId=\"164\" formatCode=\"d mmm yyyy\"/><numFmt numFmtId=\"165\" formatCode=\"h:mm AM/PM\"/>"
      "<numFmt numFmtId=\"166\" formatCode=\"mm:ss\"/><numFmt numFmtId=\"167\" formatCode=\"0.00\"/>"
      "<numFmt numFmtId=\"168\" formatCode=\"&quot;day&quot; 0;[Red]\\d 0\"/><numFmt numFmtId=\"169\" "
      "formatCode=\"[Red]General\"/>"
      "</numFmts><cellXfs count=\"9\">"
      "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/>"
      "<xf numFmtId=\"167\"/><xf numFmtId=\"168\"/><xf numFmtId=\"169\"/><xf numFmtId=\"22\"/></cellXfs>";
  auto cell = [](int row, int s, const char* v) {
    return "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\" s=\"" + std::to_string(s) +
           "\"><v>" + v + "</v></c></row>";
  };
  // Serial 60 is 1900-02-29, a day Excel counts although it did not exist, so 59 and 61 lie on
  // either side of it. 0.75 of a day is 18 hours. 2958465 is the last date, and 3000000 beyond it
  // stays a number. 45189.999999999 is less than a millisecond before midnight and rounds up to
  // the next day. Style 99 is not in cellXfs, so 5 stays a number.
  std::string data = cell(1, 1, "1") + cell(2, 1, "59") + cell(3, 1, "60") + cell(4, 1, "61") + cell(5, 2, "45189") +
                     cell(6, 3, "0.75") + cell(7, 4, "0.5") + cell(8, 5, "45189") + cell(9, 6, "45189") +
                     cell(10, 7, "45189") + cell(11, 8, "45189.5") + cell(12, 1, "-1") + cell(13, 1, "3000000") +
                     cell(14, 1, "45189.999999999") + cell(15, 99, "5") + cell(16, 1, "2958465") +
                     "<row r=\"17\"><c r=\"A17\" t=\"d\"><v>2023-09-20T00:00:00Z</v></c>"
                     "<c r=\"B17\" t=\"d\"><v>2023-09-20T14:30:05.000</v></c></row>";
  // A time of midnight is left out of the text, as A17 shows, while B17 keeps its time without the
  // fraction.
  Worksheet ws = Workbook::FromBytes(MinimalWorkbook({data}, "", styles), "dates.xlsx").ReadSheet(0);
  ExpectCells(ws, {
                      {"A1", "1900-01-01", CellKind::Date},
                      {"A2", "1900-02-28", CellKind::Date},
                      {"A3", "1900-02-29", CellKind::Date},
                      {"A4", "1900-03-01", CellKind::Date},
                      {"A5", "2023-09-20", CellKind::Date},
                      {"A6", "18:00:00", CellKind::Date},
                      {"A7", "12:00:00", CellKind::Date},
                      {"A8", "45189", CellKind::Number},
                      {"A9", "45189", CellKind::Number},
                      {"A10", "45189", CellKind::Number},
                      {"A11", "2023-09-20 12:00:00", CellKind::Date},
                      {"A12", "1899-12-29", CellKind::Date},  // counted back from 1899-12-30
                      {"A13", "3000000", CellKind::Number},
                      {"A14", "2023-09-21", CellKind::Date},
                      {"A15", "5", CellKind::Number},
                      {"A16", "9999-12-31", CellKind::Date},
                      {"A17", "2023-09-20", CellKind::Date},
                      {"B17", "2023-09-20 14:30:05", CellKind::Date},
                  });

  std::string styles1904 = "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>";
  // The 1904 system calls its first day 0. Its serials are 1462 lower for the same day: 43727 +
  // 1462 = 45189, so A2 is the date that serial 45189 gives above.
  Worksheet ws1904 = Workbook::FromBytes(MinimalWorkbook({cell(1, 1, "0") + cell(2, 1, "43727")}, "", styles1904,
                                                         "<workbookPr date1904=\"1\"/>"),
                                         "1904.xlsx")
                         .ReadSheet(0);
  ExpectCells(ws1904, {{"A1", "1904-01-01", CellKind::Date}, {"A2", "2023-09-20", CellKind::Date}});
}

// Dates before 1900 are stored as negative serials (LibreOffice writes them),
// counted back from 1899-12-30, or from 1904-01-01 in the 1904 system; a
// workbook written by LibreOffice counts 1 to 59 from 1899-12-30 too, any
// other keeps Excel's count.
TEST(WorkbookReader, NegativeSerialsAndTheSerialsLibreOfficeWrote) {
  const std::string styles = "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>";
  auto rows = [](const std::vector<const char*>& values) {
    std::string data;
    for (size_t i = 0; i < values.size(); ++i) {
      const std::string r = std::to_string(i + 1);
      data += "<row r=\"" + r + "\"><c r=\"A" + r + "\" s=\"1\"><v>" + values[i] + "</v></c></row>";
    }
    return data;
  };
  const std::string libreOffice = "LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2";
  // The serial -0.25 is a quarter of a day before 1899-12-30, thus 18:00 on the day before.
  // -693593 is the first day of year 1; -800000 would fall before it and stays a number. Serial
  // -21474 gives dates 1462 days apart in the two systems. In the last case the application part
  // cannot be parsed: the workbook still opens and counts as Excel does, so 2 is 1900-01-02.
  const struct {
    const char* Name;
    std::string WorkbookPr;
    std::string Application;
    std::vector<const char*> Serials;
    std::vector<CellCase> Cells;
  } cases[] = {
      {"1900 system",
       "",
       "",
       {"-20575", "-21474", "-1", "-0.25", "-693593", "-800000"},
       {{"A1", "1843-08-31", CellKind::Date},
        {"A2", "1841-03-15", CellKind::Date},
        {"A3", "1899-12-29", CellKind::Date},
        {"A4", "1899-12-29 18:00:00", CellKind::Date},
        {"A5", "0001-01-01", CellKind::Date},
        {"A6", "-800000", CellKind::Number}}},
      {"1904 system",
       "<workbookPr date1904=\"1\"/>",
       "",
       {"-21474", "-1", "0"},
       {{"A1", "1845-03-16", CellKind::Date},
        {"A2", "1903-12-31", CellKind::Date},
        {"A3", "1904-01-01", CellKind::Date}}},
      {"written by LibreOffice",
       "",
       libreOffice,
       {"2", "1", "59", "60", "61", "-20575", "0.5"},
       {{"A1", "1900-01-01", CellKind::Date},
        {"A2", "1899-12-31", CellKind::Date},
        {"A3", "1900-02-27", CellKind::Date},
        {"A4", "1900-02-28", CellKind::Date},
        {"A5", "1900-03-01", CellKind::Date},
        {"A6", "1843-08-31", CellKind::Date},
        {"A7", "12:00:00", CellKind::Date}}},
      {"written by Excel",
       "",
       "Microsoft Excel",
       {"1", "59", "60", "61"},
       {{"A1", "1900-01-01", CellKind::Date},
        {"A2", "1900-02-28", CellKind::Date},
        {"A3", "1900-02-29", CellKind::Date},
        {"A4", "1900-03-01", CellKind::Date}}},
      {"application part not well-formed", "", "LibreOffice<", {"2"}, {{"A1", "1900-01-02", CellKind::Date}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Worksheet ws = Workbook::FromBytes(MinimalWorkbook({rows(c.Serials)}, "", styles, c.WorkbookPr, {}, c.Application),
                                       "dates.xlsx")
                       .ReadSheet(0);
    ExpectCells(ws, c.Cells);
  }
}

// The same dates in a workbook the spreadsheet program of the office suite
// writes itself from a CSV file.
TEST(WorkbookReader, DatesOfAWorkbookLibreOfficeWrote) {
  // Fails rather than skips without soffice, so a machine that lacks it cannot pass by leaving the
  // test out.
  ASSERT_TRUE(testing::ToolAvailable("soffice")) << "scripts/setup installs libreoffice-calc-nogui";
  TempDir dir;
  const std::string csv = (dir / "dates.csv").string();
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before soffice reads it.
  std::ofstream(csv, std::ios::binary) << "Title,Date\n1843,1843-08-31\nEve,1899-12-31\nNew year,1900-01-01\n"
                                          "Leap,1900-02-28\nMarch,1900-03-01\n";
  // A profile directory inside the temporary one keeps the run apart from a LibreOffice the user
  // has open and from the user's settings.
  testing::CommandResult r =
      testing::RunCommand({"soffice", "-env:UserInstallation=file://" + (dir / "profile").string(), "--headless",
                           "--convert-to", "xlsx", "--outdir", (dir / "").string(), csv});
  ASSERT_TRUE(fs::exists(dir / "dates.xlsx")) << r.Output;
  Worksheet ws = Workbook::Open(dir / "dates.xlsx").ReadSheet(0);
  // Row 1 is the CSV header, so the first date is B2. LibreOffice counts 1899-12-31 as serial 1
  // and 1900-02-28 as 60; read with Excel's count, B3 to B5 would come out a day late.
  ExpectCells(ws, {{"B2", "1843-08-31", CellKind::Date},
                   {"B3", "1899-12-31", CellKind::Date},
                   {"B4", "1900-01-01", CellKind::Date},
                   {"B5", "1900-02-28", CellKind::Date},
                   {"B6", "1900-03-01", CellKind::Date}});
}

// The sixteen digits of 1234567890123456 are rounded to fifteen and need an exponent, while
// 123456789012345 just fits. Small numbers change form between 0.0001, still plain, and 0.000015.
// The rounding removes the binary error of 0.1 + 0.2, and minus zero loses its sign.
TEST(WorkbookReader, NumbersShowUpToFifteenSignificantDigits) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-12, "-12"},
      {2.5, "2.5"},
      {0.1 + 0.2, "0.3"},
      {100, "100"},
      {1234567.891, "1234567.891"},
      {123456789012345, "123456789012345"},
      {1234567890123456, "1.23456789012346E+15"},
      {1e20, "1E+20"},
      {0.0001, "0.0001"},
      {0.000015, "1.5E-05"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3 * 1000, "666.666666666667"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatSpreadsheetNumber(value), text) << value;
}

// Each case gives the text, whether it is accepted, then row and column. Letters count in base 26
// with A as 1: AZ is 1 * 26 + 26 = 52, and XFD is 24 * 676 + 6 * 26 + 4 = 16384, the last column.
// XFE and row 1048577 are one past the limits. The parser does not trim, so A1 with a trailing
// space is refused.
TEST(WorkbookReader, CellAddresses) {
  const std::tuple<const char*, bool, int64_t, int64_t> cases[] = {
      {"A1", true, 1, 1},
      {"a3", true, 3, 1},
      {"$C$17", true, 17, 3},
      {"AZ6", true, 6, 52},
      {"XFD1048576", true, 1048576, 16384},
      {"XFE1", false, 0, 0},
      {"A1048577", false, 0, 0},
      {"A0", false, 0, 0},
      {"3A", false, 0, 0},
      {"", false, 0, 0},
      {"A", false, 0, 0},
      {"A1 ", false, 0, 0},
      {"AAAA1", false, 0, 0},
      {"A-1", false, 0, 0},
  };
  for (const auto& [text, ok, row, column] : cases) {
    int64_t r = 0, c = 0;
    EXPECT_EQ(ParseCellAddress(text, r, c), ok) << text;
    if (ok) {
      EXPECT_EQ(r, row) << text;
      EXPECT_EQ(c, column) << text;
    }
  }
  EXPECT_EQ(ColumnLetters(1), "A");
  // There is no letter for zero, so 26 is Z and 27 goes on with AA; column 0 gives an empty text.
  EXPECT_EQ(ColumnLetters(26), "Z");
  EXPECT_EQ(ColumnLetters(27), "AA");
  EXPECT_EQ(ColumnLetters(52), "AZ");
  EXPECT_EQ(ColumnLetters(16384), "XFD");
  EXPECT_EQ(ColumnLetters(0), "");
}

// Row 3 comes before row 1, so cells must be found by position and not by the order read. A1
// occurs twice: the later value 9 replaces 1, and the count is 2, not 3. LastRow is the highest
// row, not the last one read.
TEST(WorkbookReader, RowsOutOfOrderAndRepeatedCells) {
  std::string data =
      "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row>"
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"A1\"><v>9</v></c></row>";
  Worksheet ws = Workbook::FromBytes(MinimalWorkbook({data}), "order.xlsx").ReadSheet(0);
  EXPECT_EQ(ws.Cell("A1"), "9");
  EXPECT_EQ(ws.Cell("A3"), "3");
  EXPECT_EQ(ws.LastRow(), 3);
  EXPECT_EQ(ws.CellCount(), 2);
}

// Without package relationships Load falls back to xl/workbook.xml. Elements carry the prefix x
// and the id the prefix rel, so lookups must go by local name. The target begins with a slash,
// goes up one folder and holds %20; it must resolve to the entry xl/worksheets/p q.xml.
TEST(WorkbookReader, PrefixedElementsAndNoPackageRelationships) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string bytes = MakeZip({
      {"xl/workbook.xml",
       "<x:workbook xmlns:x=\"" + main + "\" xmlns:rel=\"" + rels +
           "\"><x:sheets><x:sheet name=\"P &amp; Q\" sheetId=\"1\" rel:id=\"a\"/></x:sheets></x:workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"a\" "
       "Type=\"" +
           rels + "/worksheet\" Target=\"/xl/worksheets/../worksheets/p%20q.xml\"/></Relationships>"},
      {"xl/worksheets/p q.xml", "<x:worksheet xmlns:x=\"" + main +
                                    "\"><x:sheetData><x:row><x:c t=\"inlineStr\"><x:is><x:t>ok</x:t></x:is></x:c>"
                                    "</x:row></x:sheetData></x:worksheet>"},
  });
  Workbook wb = Workbook::FromBytes(bytes, "prefixed.xlsx");
  ASSERT_EQ(wb.Sheets().size(), 1u);
  EXPECT_EQ(wb.Sheets()[0].Name, "P & Q");
  EXPECT_EQ(wb.Cell(0, "A1"), "ok");
}

TEST(WorkbookReader, LargeSheetsAreReadInSlicesOfRows) {
  // Over 3 MB of rows: several slices; every cell must come back, also
  // those of rows whose numbers follow from the previous row.
  std::string data;
  const int rows = 30000;
  for (int r = 1; r <= rows; ++r) {
    // Every third row has no number and takes the one after the row before it. In each row only
    // the first cell has a reference, so the other two become columns B and C by counting.
    data += r % 3 == 0 ? "<row>" : "<row r=\"" + std::to_string(r) + "\">";
    data += "<c r=\"A" + std::to_string(r) + "\"><v>" + std::to_string(r) + "</v></c>";
    data += "<c t=\"inlineStr\"><is><t>Title &amp; text " + std::to_string(r) + "</t></is></c>";
    data += "<c t=\"s\"><v>" + std::to_string(r % 2) + "</v></c></row>";
  }
  ASSERT_GT(data.size(), 3u << 20);
  Worksheet ws =
      Workbook::FromBytes(MinimalWorkbook({data}, "<si><t>even</t></si><si><t>odd</t></si>"), "big.xlsx").ReadSheet(0);
  ASSERT_EQ(ws.LastRow(), rows);
  ASSERT_EQ(ws.CellCount(), 3 * rows);
  // ASSERT stops at the first wrong cell rather than reporting up to 90000 of them.
  for (int r = 1; r <= rows; ++r) {
    ASSERT_EQ(ws.Cell(r, 1), std::to_string(r));
    ASSERT_EQ(ws.Cell(r, 2), "Title & text " + std::to_string(r));
    ASSERT_EQ(ws.Cell(r, 3), r % 2 ? "odd" : "even");
  }
}

TEST(WorkbookReader, XmlParsedAtOnceIsBounded) {
  // A part's tree takes many times its text: a small file could inflate to
  // gigabytes of it. Shared strings are parsed a slice of items at a time;
  // XML that can only be parsed whole is refused past the limit.
  WorkbookLimits limits;
  limits.SliceBytes = 64;
  limits.MaxParsedBytes = 4096;
  std::string items, row;
  for (int i = 0; i < 2000; ++i) {
    items += "<si><t>s" + std::to_string(i) + "</t></si>";
    // Picks items 399, 799, 1199, 1599 and 1999 for A1 to E1: 1999 / 400 + 1 = 5, column E. They
    // are spread over the whole part, so a slice lost or read twice would shift the later numbers
    // and show here.
    if (i % 400 == 399)
      row += "<c r=\"" + ColumnLetters(i / 400 + 1) + "1\" t=\"s\"><v>" + std::to_string(i) + "</v></c>";
  }
  // Twice the parse limit, so the strings could not have been parsed whole.
  ASSERT_GT(items.size(), 8192u);
  Worksheet ws =
      Workbook::FromBytes(MinimalWorkbook({"<row r=\"1\">" + row + "</row>"}, items), "s.xlsx", limits).ReadSheet(0);
  EXPECT_EQ(ws.Cell("A1"), "s399");
  EXPECT_EQ(ws.Cell("E1"), "s1999");

  std::string xfs;
  while (xfs.size() < 8192) xfs += "<xf numFmtId=\"0\"/>";
  // A single row of 400 cells takes over 6000 bytes, more than the 4096 allowed, and a slice holds
  // whole rows.
  std::string wide_row = "<row r=\"1\">";
  for (int c = 1; c <= 400; ++c) wide_row += "<c><v>" + std::to_string(c) + "</v></c>";
  wide_row += "</row>";
  for (const std::string& bytes :
       {MinimalWorkbook({row}, "", "<cellXfs>" + xfs + "</cellXfs>"), MinimalWorkbook({wide_row})}) {
    // Opening and reading share the try block: Load reads the styles, so the first workbook is
    // refused on opening, the second only by ReadSheet.
    try {
      Workbook wb = Workbook::FromBytes(bytes, "big.xlsx", limits);
      wb.ReadSheet(0);
      ADD_FAILURE() << "no refusal";
    } catch (const WorkbookError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot be read safely"), std::string::npos) << e.what();
    }
  }
}

TEST(WorkbookReader, MarkupAroundRowsIsSteppedOver) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  auto book = [&](const std::string& sheet) {
    return MakeZip({
        {"xl/workbook.xml", testing::WorkbookXml({"S"})},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rIdS1\" Type=\"" +
             rel + "/worksheet\" Target=\"worksheets/s.xml\"/></Relationships>"},
        {"xl/worksheets/s.xml", sheet},
    });
  };
  // Markup that could be taken for rows: a row element in sheetViews, and </row> in a comment, in
  // CDATA and in a processing instruction. The > inside an attribute does not end its tag. Row 2
  // closes itself and has no cells, so the count below is 2. A plain search for row tags would cut
  // this text in the wrong places.
  std::string sheet =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE worksheet [<!ELEMENT x ANY>]>"
      "<worksheet xmlns=\"" +
      main +
      "\"><sheetViews><sheetView><row r=\"9\"/></sheetView></sheetViews>"
      "<sheetData><!-- </row> --><row r=\"1\" note='a > b'><c t=\"inlineStr\"><is><t><![CDATA[x </row> "
      "<y>]]></t></is></c></row>"
      "<?pi </row>?><row r=\"2\"/><row r=\"3\"><c><v>3</v></c></row></sheetData><!-- tail --></worksheet>";
  Worksheet ws = Workbook::FromBytes(book(sheet), "markup.xlsx").ReadSheet(0);
  EXPECT_EQ(ws.Cell("A1"), "x </row> <y>");
  EXPECT_EQ(ws.Cell("A3"), "3");
  EXPECT_EQ(ws.CellCount(), 2);
  // Damage inside a row and outside the rows is reported either way.
  for (const std::string& damaged :
       {"<worksheet xmlns=\"" + main + "\"><sheetData><row><c><v>1</v></row></sheetData></worksheet>",
        "<worksheet xmlns=\"" + main + "\"><sheetData><row><c><v>1</v></c></row></sheetData></worksheetx>",
        "<worksheet xmlns=\"" + main + "\"><sheetData><row><c><v>1</v></c></row></sheetData>"}) {
    try {
      Workbook::FromBytes(book(damaged), "damaged.xlsx").ReadSheet(0);
      ADD_FAILURE() << "no refusal: " << damaged;
    } catch (const WorkbookError& e) {
      EXPECT_NE(std::string(e.what()).find("is damaged"), std::string::npos) << e.what();
    }
  }
}

// Builds just enough of a compound file to be recognised: eight signature bytes, zeros up to 512,
// then a name with a zero byte after each letter, as in UTF-16 little endian, and zeros up to
// 2048. The name alone decides whether the file counts as encrypted or as an older binary
// workbook.
std::string CompoundFile(bool encrypted) {
  std::string b("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  b.resize(512, '\0');
  std::string name = encrypted ? "EncryptionInfo" : "Workbook";
  for (char c : name) {
    b += c;
    b += '\0';
  }
  b.resize(2048, '\0');
  return b;
}

// The same archive with the uncompressed size of its entries declared as n.
std::string WithDeclaredSize(std::string zip, uint32_t n) {
  // Writes n in four bytes, lowest first, as zip headers store numbers: 100 becomes 64 00 00 00 in
  // hexadecimal.
  auto put = [&](size_t at) {
    for (int k = 0; k < 4; ++k) zip[at + k] = static_cast<char>((n >> (8 * k)) & 0xFF);
  };
  // Each entry states its size twice: 22 bytes into its local header and 24 bytes into its central
  // directory record. Both are changed so that they agree. The length checks keep the four bytes
  // written inside the string.
  for (size_t i = 0; i + 4 <= zip.size(); ++i) {
    if (zip.compare(i, 4, "PK\x03\x04") == 0 && i + 26 <= zip.size()) put(i + 22);
    if (zip.compare(i, 4, "PK\x01\x02") == 0 && i + 28 <= zip.size()) put(i + 24);
  }
  return zip;
}

TEST(WorkbookReader, RefusesWhatIsNotAReadableWorkbook) {
  std::string good = MinimalWorkbook({"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"});
  std::string big_sheet = MinimalWorkbook({std::string(3 << 20, ' ')});
  WorkbookLimits small;
  small.MaxPartBytes = 1 << 20;
  WorkbookLimits small_total;
  small_total.MaxTotalBytes = 300;
  std::string bad_xml = MakeZip({{"xl/workbook.xml", "<workbook><sheets><sheet name=\"a\"</workbook>"}});
  // There are no relationships, so the id of the sheet leads to no part.
  std::string missing_part = MakeZip({{"xl/workbook.xml", testing::WorkbookXml({"Lost"})}});
  std::string bad_ref = MinimalWorkbook({"<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>"});
  std::string too_far = MinimalWorkbook({"<row r=\"2000000\"><c><v>1</v></c></row>"});
  std::string bad_shared =
      MinimalWorkbook({"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>"}, "<si><t>x</t></si>");

  struct Case {
    const char* What;
    std::string Bytes;
    WorkbookLimits Limits;
    bool OnRead;  // refused when the sheet is read, not when the file is opened
    const char* Message;
  };
  // A file is refused on opening if the fault lies in the archive or in what Load reads, such as
  // the workbook part and its relationships. Faults inside a worksheet show only in ReadSheet. The
  // declared size of 100 is set on all entries, the workbook part among them, so that case already
  // fails on opening.
  const Case cases[] = {
      {"empty file", "", {}, false, "is not an .xlsx workbook"},
      {"text file", "Box\tFolder\tTitle\n1\t1\tLetters\n", {}, false, "is not an .xlsx workbook"},
      {"encrypted", CompoundFile(true), {}, false, "is encrypted"},
      {"binary workbook", CompoundFile(false), {}, false, "older binary Office file"},
      {"zip of something else", MakeZip({{"notes.txt", "hello"}}), {}, false, "holds no workbook part"},
      {"xlsb", MakeZip({{"xl/workbook.bin", "x"}}), {}, false, "(.xlsb)"},
      {"truncated", good.substr(0, good.size() / 2), {}, false, "The "},
      {"damaged XML", bad_xml, {}, false, "is damaged: the part \"xl/workbook.xml\" is not well-formed XML"},
      {"sheet without part", missing_part, {}, false, "is damaged: the sheet \"Lost\" has no part"},
      {"part too large", big_sheet, small, true, "would decompress to more than 1 MB"},
      {"parts too large in all", good, small_total, false, "in all"},
      {"declared size too small", WithDeclaredSize(big_sheet, 100), {}, false, "is damaged"},
      {"bad cell reference", bad_ref, {}, true, "cell reference that is not valid (\"1A\")"},
      {"row past the last", too_far, {}, true, "cell reference that is not valid"},
      {"missing shared string", bad_shared, {}, true, "refers to a shared string that does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      Workbook wb = Workbook::FromBytes(c.Bytes, "inv.xlsx", c.Limits);
      // Reached only if opening succeeded, so it fails for cases that should have been refused
      // there.
      EXPECT_TRUE(c.OnRead) << "opened";
      for (size_t i = 0; i < wb.Sheets().size(); ++i) wb.ReadSheet(i);
      ADD_FAILURE() << "no refusal";
    } catch (const WorkbookError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("\"inv.xlsx\""), std::string::npos) << e.what();
    }
  }
}

TEST(WorkbookReader, OpenNamesTheFileItCannotRead) {
  TempDir tmp;
  try {
    Workbook::Open(tmp / "missing.xlsx");
    ADD_FAILURE() << "no refusal";
  } catch (const WorkbookError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.xlsx\" cannot be opened: No such file"), std::string::npos)
        << e.what();
  }
  fs::path text = tmp / "inventory.xlsx";
  // Closed at the end of the statement. The name ends in .xlsx but the content is plain text, so
  // the refusal must come from the bytes.
  std::ofstream(text) << "Box,Folder\n";
  EXPECT_THROW(Workbook::Open(text), WorkbookError);
}

TEST(WorkbookReader, EncryptedZipEntryIsRefused) {
  // An archive whose workbook part is encrypted with a zip password.
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  // The archive owns the source and releases it on close; the extra reference keeps the buffer
  // readable afterwards.
  zip_source_keep(out);
  std::string wb = testing::WorkbookXml({});
  // The last 0 of the buffer call tells libzip not to free the text. The text is read only in
  // zip_close, so wb must live until then.
  zip_int64_t i = zip_file_add(z, "xl/workbook.xml", zip_source_buffer(z, wb.data(), wb.size(), 0), 0);
  // The result is kept and acted on only after the archive and the source are released, so the
  // skip below leaks neither.
  bool can_encrypt = zip_file_set_encryption(z, static_cast<zip_uint64_t>(i), ZIP_EM_AES_256, "secret") == 0;
  ASSERT_EQ(zip_close(z), 0);
  std::string bytes;
  zip_stat_t st;
  // After the close the source holds the finished archive. Its size is needed first, to make room
  // for the bytes; the free at the end drops the reference kept above.
  zip_source_stat(out, &st);
  zip_source_open(out);
  bytes.resize(st.size);
  zip_source_read(out, bytes.data(), st.size);
  zip_source_close(out);
  zip_source_free(out);
  if (!can_encrypt) GTEST_SKIP() << "libzip built without encryption";
  try {
    Workbook::FromBytes(bytes, "locked.xlsx");
    ADD_FAILURE() << "no refusal";
  } catch (const WorkbookError& e) {
    EXPECT_NE(std::string(e.what()).find("is encrypted"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vellory
