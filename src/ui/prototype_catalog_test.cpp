/*
 * Checks the catalog reader against small catalogs written to a temporary folder. Some tests read
 * one section directly and look at the resulting prototype, while others go through the loaders
 * and look at the global tables and indexes. The loaders remember the last folder, so a test that
 * rewrites its catalog must clear that memory or use another folder to see the new text. One test
 * reads the catalog of the installation folder and depends on its contents.
 */
#include "ui/prototype_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/folders.h"
#include "ui/window_state.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

// The folder name joins the process id and the test name, so tests running at the same time in
// several processes do not share a catalog. The tables and loaded-folder names are globals, which
// is why SetUp resets the window state first.
class CatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowState();
    folder_ = fs::temp_directory_path() / ("vellory_catalog_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run with the same name would bring its old catalog along.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Folder() const { return folder_.string() + "/"; }
  void Write(const std::string& text, const fs::path& dir = {}) {
    // Opening the stream truncates the file, so each call replaces the catalog. The temporary
    // stream closes at the end of the statement, before the catalog is read.
    std::ofstream(((dir.empty() ? folder_ : dir) / "Vellory.Local.txt").string()) << text;
  }
  // Reads the section directly and so bypasses the loaded-folder check; that lets one test call it
  // many times with different keys.
  LabelPrototype Box(const std::string& keys) {
    Write("[X]\n" + keys);
    return ReadPrototypeSettings(true, CatalogPath(Folder()), "X");
  }
  LabelPrototype FolderKind(const std::string& keys) {
    Write("[X]\n" + keys);
    return ReadPrototypeSettings(false, CatalogPath(Folder()), "X");
  }

  fs::path folder_;
};

// The display name turns underscores into blanks, but the file name keeps them.
TEST_F(CatalogTest, NamesFromTheSection) {
  Write("[FolderLabels]\n1=Legal_Folder_2up\n");
  LabelPrototype p = ReadPrototypeSettings(false, CatalogPath(Folder()), "Legal_Folder_2up");
  EXPECT_EQ(p.DisplayName, "Legal Folder 2up");
  EXPECT_EQ(p.FileBaseName, "Legal_Folder_2up");
  // Two points with a blank between them need two passes of the loop.
  EXPECT_EQ(PrototypeFileBaseName("Box. ."), "Box");
  EXPECT_EQ(PrototypeFileBaseName("..."), "FRAMMIS");
  EXPECT_EQ(PrototypeFileBaseName(" Box "), " Box ");  // no trailing point: not trimmed
}

// The list names "Nowhere" but no such section follows, so the numbers here are the built-in
// defaults. The box limits follow from 4500: x 0.8 is 3600 and x 1.2 is 5400.
TEST_F(CatalogTest, MissingSectionTakesEveryDefault) {
  Write("[FolderLabels]\n1=Nowhere\n");
  LabelPrototype f = ReadPrototypeSettings(false, CatalogPath(Folder()), "Nowhere");
  EXPECT_EQ(f.LabelsPerPage, 6);
  EXPECT_EQ(f.ColumnsPerPage, 2);
  EXPECT_EQ(f.AvailableLabelSpace, 1260);
  EXPECT_EQ(f.LinesAvailable, 2);
  EXPECT_EQ(f.LineWidthDefault, 5400);
  EXPECT_EQ(f.FontName, "Calibri");
  EXPECT_EQ(f.FontSize, 11);
  EXPECT_EQ(f.CaptionFontName, "Calibri");
  EXPECT_EQ(f.CaptionFontSize, 11);
  EXPECT_EQ(f.LineWidthActual, 5400);
  EXPECT_FALSE(f.WarningLinePresent);
  LabelPrototype b = ReadPrototypeSettings(true, CatalogPath(Folder()), "Nowhere");
  EXPECT_EQ(b.LinesAvailable, 11);
  EXPECT_TRUE(b.WarningLinePresent);
  EXPECT_EQ(b.LineWidthDefault, 4500);
  EXPECT_EQ(b.LineWidthMinimum, 3600);
  EXPECT_EQ(b.LineWidthMaximum, 5400);
  EXPECT_EQ(b.FontName, "Times New Roman");
  EXPECT_EQ(b.FontSize, 12);
  EXPECT_EQ(b.WarningLabelFontSize, 18);
  EXPECT_EQ(b.CaptionLinesMaximum, 1);
}

// The missing WarningLinePresent key counts as True, so the first two cases have 14 rows for
// lines; only an explicit "no" frees the fifteenth.
TEST_F(CatalogTest, WarningLineLimitsTheLines) {
  EXPECT_EQ(Box("LinesAvailable=15\n").LinesAvailable, 14);
  EXPECT_EQ(Box("LinesAvailable=20\n").LinesAvailable, 14);
  EXPECT_EQ(Box("LinesAvailable=15\nWarningLinePresent=False\n").LinesAvailable, 15);
  // The window has fifteen rows: more lines than that are cut to them.
  EXPECT_EQ(Box("LinesAvailable=40\nWarningLinePresent=no\n").LinesAvailable, 15);
}

TEST_F(CatalogTest, WarningLinePresentValues) {
  for (const char* yes : {"yes", "Y", "1", "-1", " TRUE ", "t"})
    EXPECT_TRUE(Box(std::string("WarningLinePresent=") + yes + "\n").WarningLinePresent) << yes;
  for (const char* no : {"no", "", "2", "False"})
    EXPECT_FALSE(Box(std::string("WarningLinePresent=") + no + "\n").WarningLinePresent) << no;
  // Without the key the default True applies.
  EXPECT_TRUE(Box("").WarningLinePresent);
}

TEST_F(CatalogTest, RoundingFlooringAndClamps) {
  struct Case {
    const char* Key;
    // A pointer to member lets one loop check different 16-bit fields.
    int16_t LabelPrototype::*Field;
    const char* Value;
    int Expected;
  };
  // The two halves, 6.5 to 6 and 7.5 to 8, tell rounding to even from rounding up. FontSize 11.9
  // giving 11 shows that this field is floored instead.
  const Case cases[] = {
      {"LabelsPerPage", &LabelPrototype::LabelsPerPage, "6.5", 6},
      {"LabelsPerPage", &LabelPrototype::LabelsPerPage, "7.5", 8},
      {"LabelsPerPage", &LabelPrototype::LabelsPerPage, " 12 labels", 12},
      {"LabelsPerPage", &LabelPrototype::LabelsPerPage, "labels", 0},
      {"LabelsPerPage", &LabelPrototype::LabelsPerPage, "99999", 32767},
      {"LabelsPerPage", &LabelPrototype::LabelsPerPage, "-99999", -32768},
      {"FontSize", &LabelPrototype::FontSize, "11.9", 11},
      {"FontSize", &LabelPrototype::FontSize, "1e9", 32767},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Box(std::string(c.Key) + "=" + c.Value + "\n").*c.Field, c.Expected) << c.Key << "=" << c.Value;
  EXPECT_EQ(Box("CaptionLinesMaximum=0\n").CaptionLinesMaximum, 1);
  EXPECT_EQ(Box("CaptionLinesMaximum=9\n").CaptionLinesMaximum, 5);
  EXPECT_EQ(Box("CaptionLinesMaximum=2.9\n").CaptionLinesMaximum, 2);
  EXPECT_EQ(Box("CaptionLinesMaximum=many\n").CaptionLinesMaximum, 1);
  // The number is far beyond 32 bits: it is first held at the 32-bit maximum and then cut to 5.
  EXPECT_EQ(Box("CaptionLinesMaximum=99999999999\n").CaptionLinesMaximum, 5);
}

// Zero is replaced before the other widths are derived, so they follow 5400: 4320, 6480 and an
// actual width of 5400.
TEST_F(CatalogTest, LineWidths) {
  LabelPrototype zero = Box("LineWidthDefault=0\n");
  EXPECT_EQ(zero.LineWidthDefault, 5400);
  EXPECT_EQ(zero.LineWidthActual, 5400);
  EXPECT_EQ(zero.LineWidthMinimum, 4320);
  EXPECT_EQ(zero.LineWidthMaximum, 6480);
  EXPECT_EQ(Box("LineWidthDefault=wide\n").LineWidthDefault, 5400);
  LabelPrototype actual = FolderKind("LineWidthDefault=5472\nLineWidthActual=5000\n");
  EXPECT_EQ(actual.LineWidthActual, 5000);
  EXPECT_EQ(actual.LineWidthMinimum, 4377);
  EXPECT_EQ(actual.LineWidthMaximum, 6566);
  // A default too wide for its maximum to fit 16 bits is kept at the widest that fits.
  LabelPrototype wide = Box("LineWidthDefault=30000\n");
  EXPECT_EQ(wide.LineWidthDefault, 27306);
  EXPECT_EQ(wide.LineWidthMaximum, 32767);
  // 27306 x 0.8 is 21844.8, floored. The limits come from the reduced default, not from the 30000
  // in the catalog.
  EXPECT_EQ(wide.LineWidthMinimum, 21844);
  EXPECT_EQ(wide.LineWidthActual, 27306);
}

TEST_F(CatalogTest, FolderCaptionFontFollowsTheLabelFont) {
  LabelPrototype p = FolderKind("FontName=Arial\nFontSize=9.5\n");
  EXPECT_EQ(p.CaptionFontName, "Arial");
  // The label size 9.5 is floored to 9 first, and that 9 is the default of the caption size.
  EXPECT_EQ(p.CaptionFontSize, 9);
  LabelPrototype q = FolderKind("FontName=Arial\nFontSize=9\nCaptionFontName=Calibri\nCaptionFontSize=14\n");
  EXPECT_EQ(q.CaptionFontName, "Calibri");
  EXPECT_EQ(q.CaptionFontSize, 14);
}

// Key 3 is missing, so "D_four" under key 4 is not reached and the last index is 1.
TEST_F(CatalogTest, ListStopsAtTheFirstMissingKey) {
  Write("[FolderLabels]\n1=A_one\n2=B_two\n4=D_four\n[BoxLabels]\n1=\n2=Box_X\n");
  ASSERT_TRUE(LoadCatalogTables(Folder()));
  ASSERT_EQ(gFolderPrototypeLast, 1);
  EXPECT_EQ(gFolderPrototypes[0].DisplayName, "A one");
  EXPECT_EQ(gFolderPrototypes[1].DisplayName, "B two");
  EXPECT_EQ(gFolderPrototypeCapacity, 10);
  // Capacity 10 is the highest index, so the vector holds 11 entries.
  EXPECT_EQ(gFolderPrototypes.size(), 11u);
  EXPECT_EQ(gBoxPrototypeLast, -1);
}

TEST_F(CatalogTest, LoadedOncePerFolder) {
  Write("[FolderLabels]\n1=A\n");
  gFolderPrototypeIndex = 0;
  gBoxPrototypeIndex = 3;  // an entry of an earlier catalog
  ASSERT_TRUE(LoadCatalogTables(Folder()));
  EXPECT_EQ(gFolderPrototypeLast, 0);
  // This catalog lists no box prototype: none is chosen any more.
  EXPECT_EQ(gBoxPrototypeIndex, -1);
  Write("[FolderLabels]\n1=A\n2=B\n");
  // The catalog now lists two prototypes, yet the table keeps one because the folder name has not
  // changed.
  EXPECT_FALSE(LoadCatalogTables(Folder()));
  EXPECT_EQ(gFolderPrototypeLast, 0);
  // The same folder without its closing "/" is the same folder.
  EXPECT_FALSE(LoadCatalogTables(folder_.string()));
  // Another spelling is another folder.
  fs::path other = folder_.parent_path() / (folder_.filename().string() + "X");
  fs::create_directories(other);
  Write("[FolderLabels]\n1=C\n", other);
  EXPECT_TRUE(LoadCatalogTables(other.string()));
  EXPECT_EQ(gFolderPrototypes[0].DisplayName, "C");
  // This folder lies beside the test's own, so TearDown would not remove it.
  fs::remove_all(other);
}

TEST_F(CatalogTest, FolderWithoutSeparatorFindsItsCatalog) {
  Write("[BoxLabels]\n1=Big_Box\n");
  EXPECT_EQ(CatalogPath(folder_.string()), Folder() + "Vellory.Local.txt");
  ASSERT_TRUE(LoadCatalogTables(folder_.string()));
  ASSERT_EQ(gBoxPrototypeLast, 0);
  EXPECT_EQ(gBoxPrototypes[0].FileBaseName, "Big_Box");
}

// Needs an installation folder whose catalog lists exactly one folder prototype and one box
// prototype; changing that sample catalog means changing the values here.
TEST_F(CatalogTest, EmptyFolderMeansTheInstallationFolder) {
  EXPECT_EQ(CatalogFolder(""), FolderWithSlash(InstallationFolder()));
  ASSERT_TRUE(LoadCatalogTables(""));
  ASSERT_EQ(gFolderPrototypeLast, 0);
  EXPECT_EQ(gFolderPrototypes[0].DisplayName, "Folder 4x1 20up");
  EXPECT_EQ(gFolderPrototypes[0].LabelsPerPage, 20);
  ASSERT_EQ(gBoxPrototypeLast, 0);
  EXPECT_EQ(gBoxPrototypes[0].FileBaseName, "Box_4x3_6up");
  EXPECT_TRUE(gBoxPrototypes[0].WarningLinePresent);
  EXPECT_EQ(gBoxPrototypes[0].CaptionLinesMaximum, 2);
}

TEST_F(CatalogTest, SeriesCaptions) {
  using List = std::vector<std::string>;
  // "none" has the comparison form "NONE" and is skipped, so the leading entry is not doubled.
  Write("[SeriesCaption]\n1=Series\n2=none\n3=Box group\n");
  EXPECT_EQ(LoadSeriesCaptionList(Folder()), (List{"NONE", "Series", "Box group"}));
  EXPECT_EQ(LoadSeriesCaptionList(Folder()), std::nullopt);  // loaded already
  // Clearing the remembered folder makes the next call read the rewritten file.
  gLoadedSeriesCaptionFolder.clear();
  Write("[SeriesCaption]\n1=Box group\n");
  EXPECT_EQ(LoadSeriesCaptionList(Folder()), (List{"NONE", "Box group"}));
  gLoadedSeriesCaptionFolder.clear();
  Write("[FolderLabels]\n1=A\n");
  // Without a SeriesCaption section the two built-in captions are offered.
  EXPECT_EQ(LoadSeriesCaptionList(Folder()), (List{"NONE", "Series", "Acc. #"}));
}

// Needs no catalog, only text. "1 2" gives 12 because blanks go before parsing, and a lone sign
// has no digits and gives 0.
TEST(LeadingNumberTest, ReadsTheNumberAValueStartsWith) {
  EXPECT_DOUBLE_EQ(LeadingNumber("  12.5abc"), 12.5);
  EXPECT_DOUBLE_EQ(LeadingNumber("-3"), -3);
  EXPECT_DOUBLE_EQ(LeadingNumber("1 2"), 12);
  EXPECT_DOUBLE_EQ(LeadingNumber(".5"), 0.5);
  EXPECT_DOUBLE_EQ(LeadingNumber("2e3"), 2000);
  EXPECT_DOUBLE_EQ(LeadingNumber("x1"), 0);
  EXPECT_DOUBLE_EQ(LeadingNumber(""), 0);
  EXPECT_DOUBLE_EQ(LeadingNumber("-"), 0);
}

}  // namespace
}  // namespace vellory
