/*
 * Tests the template writer through real files: a small template is built in a temporary folder,
 * filled, and read back with Workbook and libzip. One test covers accepted cells and the parts
 * around them, the other covers refused requests and an output that already exists.
 */
#include "platform/workbook_writer.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/workbook.h"
#include "testing/workbook_writer.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
using testing::MinimalWorkbook;

// The random number in the name keeps test runs apart. Cleanup takes an error_code, so a failed
// removal does not throw from the destructor.
struct TempDir {
  fs::path Path = fs::temp_directory_path() / ("vellory-wbw-" + std::to_string(std::random_device{}()));
  TempDir() { fs::create_directories(Path); }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
};

// A file that cannot be opened also gives false, so an absent entry means something only once the
// file is known to open.
bool HasEntry(const fs::path& p, const char* name) {
  int err = 0;
  zip_t* z = zip_open(p.c_str(), ZIP_RDONLY, &err);
  if (!z) return false;
  const bool found = zip_name_locate(z, name, 0) >= 0;
  zip_discard(z);
  return found;
}

// Sheet 2 "Data": a styled cell with a formula in C2, a shared-string
// heading in A1, rows 1, 2 and 5; a calculation chain naming C2.
fs::path MakeTemplate(const fs::path& dir) {
  std::string bytes =
      MinimalWorkbook({"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
                       "<row r=\"1\" spans=\"1:3\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                       "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\" s=\"1\"><f>A2*2</f><v>2</v></c></row>"
                       "<row r=\"5\"><c r=\"B5\" t=\"inlineStr\"><is><t>five</t></is></c></row>"},
                      "<si><t>Heading</t></si>", "", "", {"Notes", "Data"});
  // Add a calculation chain to the zip.
  const fs::path p = dir / "template.xlsx";
  // The stream is a temporary that is closed at the end of this statement, so the file is complete
  // before zip_open reads it.
  std::ofstream(p, std::ios::binary) << bytes;
  int err = 0;
  zip_t* z = zip_open(p.c_str(), 0, &err);
  // Static because the zip source keeps a pointer to this text, which is read only in zip_close.
  static const std::string chain = "<?xml version=\"1.0\"?><calcChain><c r=\"C2\" i=\"2\"/></calcChain>";
  zip_file_add(z, "xl/calcChain.xml", zip_source_buffer(z, chain.data(), chain.size(), 0), 0);
  zip_close(z);
  return p;
}

TEST(WorkbookWriter, SetsCellsWithTheirTypesAndKeepsTheRest) {
  TempDir d;
  const fs::path tmpl = MakeTemplate(d.Path);
  const fs::path out = d.Path / "out.xlsx";
  // C2 replaces a cell with a formula. B3 creates row 3 before row 5, and D3 is appended to it. A4
  // creates another row, A5 goes before B5, and Z9 lies past the last row.
  WriteWorkbookFromTemplate(tmpl, out, "Data",
                            {{"C2", "007", CellType::Text},
                             {"B3", "2.5", CellType::Number},
                             {"D3", "TRUE", CellType::Boolean},
                             {"A4", "  padded  ", CellType::Text},
                             {"A5", "before five", CellType::Text},
                             {"Z9", "far & <away>", CellType::Text}});
  Workbook wb = Workbook::Open(out);
  ASSERT_EQ(wb.Sheets().size(), 2u);
  const Worksheet s = wb.ReadSheet(1);
  EXPECT_EQ(s.Cell("A1"), "Heading");
  EXPECT_EQ(s.Cell("A2"), "1");
  // As a number, the leading zeros would have no meaning; the kind checked next shows it stayed
  // text.
  EXPECT_EQ(s.Cell("C2"), "007");
  EXPECT_EQ(s.Kind("C2"), CellKind::Text);
  EXPECT_EQ(s.Cell("B3"), "2.5");
  EXPECT_EQ(s.Kind("B3"), CellKind::Number);
  // The reader gives "True" for a stored 1, unlike the "TRUE" the writer takes.
  EXPECT_EQ(s.Cell("D3"), "True");
  EXPECT_EQ(s.Cell("A4"), "  padded  ");
  EXPECT_EQ(s.Cell("A5"), "before five");
  EXPECT_EQ(s.Cell("B5"), "five");
  EXPECT_EQ(s.Cell("Z9"), "far & <away>");
  EXPECT_EQ(wb.ReadSheet(0).Cell("A1"), "Heading");
  // The formula went with the cell's old value, and with it the chain.
  EXPECT_FALSE(HasEntry(out, "xl/calcChain.xml"));
  // The template itself must keep its chain, as only the copy is changed.
  EXPECT_TRUE(HasEntry(tmpl, "xl/calcChain.xml"));
}

TEST(WorkbookWriter, RefusalsLeaveTheOutputAsItWas) {
  TempDir d;
  const fs::path tmpl = MakeTemplate(d.Path);
  const fs::path out = d.Path / "out.xlsx";
  std::ofstream(out) << "old";
  // In order: a number with trailing text, a boolean that is neither word, an address with the
  // digits first, and an unknown sheet.
  const std::vector<std::pair<std::string, std::vector<CellValue>>> cases = {
      {"Data", {{"B2", "12 apples", CellType::Number}}},
      {"Data", {{"B2", "yes", CellType::Boolean}}},
      {"Data", {{"2B", "x", CellType::Text}}},
      {"Missing", {{"B2", "x", CellType::Text}}},
  };
  for (const auto& [sheet, cells] : cases) {
    EXPECT_THROW(WriteWorkbookFromTemplate(tmpl, out, sheet, cells), WorkbookError) << sheet;
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "old");
  }
  // No cells are given, so none of them can be the cause of this throw.
  EXPECT_THROW(WriteWorkbookFromTemplate(d.Path / "none.xlsx", out, "Data", {}), WorkbookError);
}

}  // namespace
}  // namespace vellory
