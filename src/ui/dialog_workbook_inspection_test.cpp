// Workbook inspection: worksheets of workbooks written for the test, the
// ArchivesSpace export layout, workbooks that cannot be read, and the stored
// worksheet lists of a theme.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/label_run_fixture.h"
#include "ui/dialog_workbook_inspection.h"

namespace vellory {
namespace {

using testing::ScratchFolder;

struct Sheet {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Cells;  // address, text
};

// Writes a workbook with the sheets in order.
void WriteWorkbook(const std::filesystem::path& path, const std::vector<Sheet>& sheets) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  lxw_workbook* wb = workbook_new(path.c_str());
  ASSERT_NE(wb, nullptr);
  for (const Sheet& s : sheets) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, s.Name.c_str());
    for (const auto& [address, text] : s.Cells) {
      // The library counts rows and columns from zero, so "B4" becomes row 3, column 1.
      worksheet_write_string(ws, lxw_name_to_row(address.c_str()), lxw_name_to_col(address.c_str()), text.c_str(),
                             nullptr);
    }
  }
  // Closing is what writes the file to disk and frees the workbook, so the path can be inspected
  // only after this.
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// The defaults satisfy the export layout. Changing either argument spoils one condition and leaves
// the rest intact, C6 included.
Sheet ExportData(const std::string& name = "Data", const std::string& b4 = "collection_id") {
  return Sheet{name, {{"B4", b4}, {"C4", "ead"}, {"G4", "hierarchy"}, {"C6", "spc-ms101"}, {"A7", "Box"}}};
}

// Puts the export sheet behind two others, so the search must go past the first sheet. Its index
// counts from zero: third in the workbook, 2 in the result.
TEST(WorkbookInspection, ExportLayoutThirdOfFiveSheets) {
  ScratchFolder dir;
  const auto path = dir.Path() / "Export.xlsx";
  WriteWorkbook(path, {Sheet{"Notes", {{"A1", "x"}}}, Sheet{"Summary", {}}, ExportData(), Sheet{"Agents", {}},
                       Sheet{"Subjects", {}}});
  const WorkbookInspection found = InspectWorkbookFile(path.string());
  ASSERT_EQ(found.Outcome, WorkbookInspection::Outcome::Read);
  EXPECT_EQ(found.Sheets, (std::vector<std::string>{"Notes", "Summary", "Data", "Agents", "Subjects"}));
  EXPECT_EQ(found.ExportSheet, 2);
  EXPECT_EQ(found.EadIdentifier, "spc-ms101");
}

// Each variant breaks the layout in one place: the case of the sheet name, the case of B4, or a
// blank after the name. C6 is filled in all three, so the empty identifier shows that it is taken
// only from a sheet that matches.
TEST(WorkbookInspection, NearMissesArePlainWorkbooks) {
  ScratchFolder dir;
  for (const Sheet& s : {ExportData("data"), ExportData("Data", "Collection_id"), ExportData("Data ")}) {
    const auto path = dir.Path() / "Plain.xlsx";
    // The variants share one path, so the previous workbook is removed before the next is written.
    std::filesystem::remove(path);
    WriteWorkbook(path, {Sheet{"First", {}}, s});
    const WorkbookInspection found = InspectWorkbookFile(path.string());
    ASSERT_EQ(found.Outcome, WorkbookInspection::Outcome::Read) << s.Name;
    EXPECT_EQ(found.Sheets.size(), 2u);
    EXPECT_EQ(found.ExportSheet, -1) << s.Name << " " << s.Cells[0].second;
    EXPECT_EQ(found.EadIdentifier, "");
  }
}

TEST(WorkbookInspection, MissingAndUnreadableFiles) {
  ScratchFolder dir;
  EXPECT_EQ(InspectWorkbookFile((dir.Path() / "gone.xlsx").string()).Outcome, WorkbookInspection::Outcome::Missing);
  const auto bad = dir.Path() / "not a workbook.xlsx";
  testing::WriteAll(bad, "these are not the bytes of a zip archive");
  const WorkbookInspection found = InspectWorkbookFile(bad.string());
  EXPECT_EQ(found.Outcome, WorkbookInspection::Outcome::Unreadable);
  // The message is shown to the user unchanged, so it has to name the file itself.
  EXPECT_NE(found.Error.find("not a workbook.xlsx"), std::string::npos) << found.Error;
  EXPECT_TRUE(found.Sheets.empty());
}

TEST(WorkbookInspection, StoredWorksheetLists) {
  EXPECT_EQ(StoredWorksheetNames("*Sheet1*Data*"), (std::vector<std::string>{"Sheet1", "Data"}));
  EXPECT_EQ(StoredWorksheetNames("*Sheet1*Last"), (std::vector<std::string>{"Sheet1", "Last"}));
  // After the leading star nothing is left, so the result is no names rather than one empty name.
  EXPECT_EQ(StoredWorksheetNames("*"), std::vector<std::string>{});
  EXPECT_EQ(StoredWorksheetNames("Sheet1*Data*"), std::vector<std::string>{});
  EXPECT_EQ(StoredWorksheetNames(""), std::vector<std::string>{});
  // Selection by comparison form: names that compare alike are selected together.
  EXPECT_TRUE(StoredWorksheetSelected("Données", "*DONNEES*"));
  // Blanks around the name and its lower case drop out of the comparison form, which becomes
  // DONNEES as for the accented spelling.
  EXPECT_TRUE(StoredWorksheetSelected(" donnees ", "*DONNEES*"));
  EXPECT_FALSE(StoredWorksheetSelected("Data", "*DONNEES*"));
}

}  // namespace
}  // namespace vellory
