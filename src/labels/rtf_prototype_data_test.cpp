// The sample label catalog in data/: up to date with its generator, and
// describing the stocks the label tests are written for.
#include <gtest/gtest.h>

#include <map>

#include "labels/rtf_prototype.h"
#include "testing/label_run_fixture.h"
#include "testing/office_harness.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

// Guards two links: from the generator script to the files in the data folder, and from the
// catalog text to the LabelPrototype values of the test fixture. The first test runs the script
// into a scratch folder and compares the bytes. The second reads catalog sections as key maps
// through Section, compares them as text, and then searches the box prototypes for their markers.
// The tests share no state, so their order does not matter.
TEST(SampleCatalog, DataFolderMatchesItsGenerator) {
  testing::ScratchFolder out;
  auto r = testing::RunCommand(
      {"python3", std::string(VELLORY_SOURCE_DIR) + "/tools/gen_label_prototypes.py", "--out", out.Folder()}, 120);
  ASSERT_EQ(r.ExitCode, 0);
  auto names = out.Names();
  // The loop compares only what the script wrote, so without this count an empty output folder
  // would pass.
  ASSERT_EQ(names.size(), 21u);  // the catalog and 2 x 10 prototypes
  for (const auto& n : names)
    EXPECT_EQ(testing::ReadAll(out.Path() / n), testing::ReadAll(fs::path(testing::SampleDataFolder()) / n))
        << n << " differs: run tools/gen_label_prototypes.py";
}

// The keys of one section of the catalog.
std::map<std::string, std::string> Section(const std::string& text, const std::string& name) {
  std::map<std::string, std::string> keys;
  bool in = false;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    // A last line without a line feed moves to the end of the text, which ends the loop.
    from = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line[0] == '[') {
      in = line == "[" + name + "]";
    } else if (in && line.find('=') != std::string::npos) {
      // Splits at the first "=", so "a=b=c" gives key "a" and value "b=c"; a repeated key keeps
      // its last value.
      keys[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
  }
  return keys;
}

TEST(SampleCatalog, DescribesTheStocksTheTestsUse) {
  std::string text = testing::ReadAll(fs::path(testing::SampleDataFolder()) / "Vellory.Local.txt");
  // A missing key reads as an empty string through the map's operator[], so the check fails with a
  // readable difference.
  EXPECT_EQ(Section(text, "FolderLabels")["1"], "Folder_4x1_20up");
  EXPECT_EQ(Section(text, "BoxLabels")["1"], "Box_4x3_6up");
  LabelPrototype f = testing::SampleFolderPrototype();
  auto fk = Section(text, f.FileBaseName);
  EXPECT_EQ(fk["LabelsPerPage"], std::to_string(f.LabelsPerPage));
  EXPECT_EQ(fk["ColumnsPerPage"], std::to_string(f.ColumnsPerPage));
  EXPECT_EQ(fk["AvailableLabelSpace"], std::to_string(f.AvailableLabelSpace));
  EXPECT_EQ(fk["LinesAvailable"], std::to_string(f.LinesAvailable));
  EXPECT_EQ(fk["LineWidthActual"], std::to_string(f.LineWidthActual));
  EXPECT_EQ(fk["FontName"], f.FontName);
  EXPECT_EQ(fk["FontSize"], std::to_string(f.FontSize));
  EXPECT_EQ(fk["CaptionFontName"], f.CaptionFontName);
  EXPECT_EQ(fk["CaptionFontSize"], std::to_string(f.CaptionFontSize));
  LabelPrototype b = testing::SampleBoxPrototype();
  auto bk = Section(text, b.FileBaseName);
  EXPECT_EQ(bk["LabelsPerPage"], std::to_string(b.LabelsPerPage));
  EXPECT_EQ(bk["LinesAvailable"], std::to_string(b.LinesAvailable));
  EXPECT_EQ(bk["WarningLinePresent"], "True");
  EXPECT_EQ(bk["FontName"], b.FontName);
  EXPECT_EQ(bk["FontSize"], std::to_string(b.FontSize));
  EXPECT_EQ(bk["WarningLabelFontSize"], std::to_string(b.WarningLabelFontSize));
  EXPECT_EQ(bk["CaptionLinesMaximum"], std::to_string(b.CaptionLinesMaximum));
  // Each box prototype has a warning line and the numbered lines its catalog entry allows.
  for (int pages = 1; pages <= 10; ++pages) {
    std::string rtf = testing::ReadAll(PrototypeFileName(testing::SampleDataFolder(), b.FileBaseName, pages));
    EXPECT_NE(rtf.find("YerWarning"), std::string::npos);
    EXPECT_NE(rtf.find("YerLine" + std::to_string(b.LinesAvailable)), std::string::npos);
    // Together with the check above this brackets the count: were LinesAvailable 9, "YerLine9"
    // must occur and "YerLine10" must not.
    EXPECT_EQ(rtf.find("YerLine" + std::to_string(b.LinesAvailable + 1)), std::string::npos);
    EXPECT_NE(rtf.find("{\\colortbl;"), std::string::npos);
  }
}

}  // namespace
}  // namespace vellory
