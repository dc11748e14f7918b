// Parses the fixture inventories of testdata/labels/ through the text source
// reader and the row parser and compares every parsed row, the registered
// boxes and the reader's counts with the golden TSV files beside them. Set
// VELLORY_UPDATE_GOLDEN=1 to rewrite the golden files.
#include "labels/text_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "labels/row_parser.h"
#include "labels/run_context.h"
#include "testing/scripted_ui_port.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

const fs::path kDir = fs::path(VELLORY_TESTDATA_DIR) / "labels";

std::string B(bool b) { return b ? "True" : "False"; }

std::string Escaped(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') {
      out += "|";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

// Reads a whole inventory and renders what the parser made of it.
std::string ParseToTsv(const std::string& file, const std::function<void(RunContext&)>& setUp) {
  ScriptedUiPort ui;
  ui.recordProgress = false;
  RunContext run;
  run.ui = &ui;
  run.theme.General.SourceFile = (kDir / file).string();
  run.theme.FolderLabels.FolderLabelsPerPage = 4;
  run.theme.FolderLabels.TitlePart2IsSentence = false;
  run.theme.FolderLabels.TitlePart2Lead = ", ";
  run.theme.FolderLabels.TitlePart2Follow = "";
  run.source.rowSource = RowSourceTextFile;
  setUp(run);
  EXPECT_TRUE(PrescanTextSource(run)) << file;
  std::ostringstream out;
  out << "call\tEndOfData\tBoxOnly\tRestricted\tContainerKey\tContainerLine\tTitle\tComponentId\t"
         "ResourceIdentifier\tResourceName\tTopType\tChildType\n";
  SourceRow row;
  for (int call = 1; call < 1000; ++call) {
    ReadNextSourceRow(run, row);
    out << call << '\t' << B(row.EndOfData) << '\t' << B(row.BoxOnly) << '\t' << B(row.Restricted) << '\t'
        << row.ContainerKey << '\t' << row.ContainerLine << '\t' << row.Title << '\t' << row.ComponentId << '\t'
        << row.ResourceIdentifier << '\t' << row.ResourceName << '\t' << run.rows.currentTopContainerType << '\t'
        << run.rows.currentChildType << '\n';
    if (row.EndOfData && run.source.textSource.AtEnd()) break;
  }
  out << "#box\tType\tIndicator\tSortKey\tContainerKey\tBoxTitle1\n";
  for (int32_t i = 1; i <= run.values.BoxLabelCount; ++i) {
    const BoxLabelRecord& b = run.values.BoxLabels[static_cast<size_t>(i)];
    out << "#box " << i << '\t' << b.TopContainerType << '\t' << b.TopContainerIndicator << '\t' << b.SortKey << '\t'
        << b.ContainerKey << '\t' << b.BoxTitle1 << '\n';
  }
  std::vector<std::string> restricted;
  for (const auto& [key, item] : run.rows.restrictedContainers) restricted.push_back(key);
  std::sort(restricted.begin(), restricted.end());
  for (const std::string& k : restricted) out << "#restricted\t" << k << '\n';
  out << "#counts\tfolder labels " << run.source.folderLabelCount << "\tdata rows " << run.source.lastDataRow
      << "\tpages " << run.output.pagesRemaining << "\ttabbed " << B(run.source.textSourceTabbed) << '\n';
  out << "#captions\t" << Escaped(run.rows.boxCaptionList) << '\t' << run.rows.boxCaptionSet << '\n';
  out << "#directives\t" << run.source.directiveResourceName << '\t' << run.source.directiveSeriesNumber << '\t'
      << run.source.directiveRepositoryName << "\tseries number " << run.theme.General.SeriesNumber << '\n';
  return out.str();
}

void CompareWithGolden(const std::string& golden, const std::string& actual) {
  fs::path path = kDir / golden;
  if (std::getenv("VELLORY_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << actual;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden file " << path;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << golden;
}

void BoxFolderTitle(RunContext& run) {
  AddColumn(run.values, FieldChildIndicator, 'B');
  AddColumn(run.values, FieldTopContainerIndicator, 'A');
  AddColumn(run.values, FieldTitlePart1, 'C');
}

TEST(TextSourceGoldenTest, TabDelimitedWithHeader) {
  CompareWithGolden("tab_header.tsv", ParseToTsv("tab_header.txt", [](RunContext& run) {
                      BoxFolderTitle(run);
                      AddColumn(run.values, FieldTitlePart2, 'D');
                    }));
}

TEST(TextSourceGoldenTest, CommaSeparatedWithQuotes) {
  CompareWithGolden("comma_quoted.tsv", ParseToTsv("comma_quoted.txt", [](RunContext& run) {
                      AddColumn(run.values, FieldTopContainerIndicator, 'B');
                      AddColumn(run.values, FieldTitlePart1, 'A');
                      AddColumn(run.values, FieldTitlePart2, 'C');
                      AddColumn(run.values, FieldRestrictionsFlag, 'D');
                    }));
}

TEST(TextSourceGoldenTest, DirectivesBeforeTheHeader) {
  CompareWithGolden("directives.tsv", ParseToTsv("directives.txt", [](RunContext& run) {
                      BoxFolderTitle(run);
                      run.theme.General.SeriesNumber = "%series";
                    }));
}

TEST(TextSourceGoldenTest, TypesBoxOnlyLinesAndFolders) {
  CompareWithGolden("types_boxonly.tsv", ParseToTsv("types_boxonly.txt", [](RunContext& run) {
                      AddColumn(run.values, FieldChildIndicator, 'C');
                      AddColumn(run.values, FieldTopContainerType, 'A');
                      AddColumn(run.values, FieldTopContainerIndicator, 'B');
                      AddColumn(run.values, FieldTitlePart1, 'D');
                      AddColumn(run.values, FieldRestrictionsFlag, 'E');
                      run.theme.General.TopContainerIsAFolderOption = true;
                      run.theme.General.TopContainerIsAFolderList = " FOLDER ";
                      run.theme.General.BoxNumberBlank = false;
                    }));
}

TEST(TextSourceGoldenTest, Utf8AndWindows1252GiveTheSameRows) {
  std::string utf8 = ParseToTsv("accents_utf8.txt", BoxFolderTitle);
  std::string cp1252 = ParseToTsv("accents_cp1252.txt", BoxFolderTitle);
  EXPECT_EQ(utf8, cp1252);
  CompareWithGolden("accents.tsv", utf8);
  EXPECT_NE(utf8.find("Caf\\u233? m\\u252?ller \\u209?and\\u250?"), std::string::npos);
}

TEST(TextSourceTest, EncodingDetectionAndEscapes) {
  EXPECT_EQ(DetectTextEncoding("plain"), TextEncoding::Ascii);
  EXPECT_EQ(DetectTextEncoding("caf\xC3\xA9"), TextEncoding::Utf8);
  EXPECT_EQ(DetectTextEncoding("caf\xE9"), TextEncoding::Windows1252);
  EXPECT_EQ(DetectTextEncoding("\xC0\xAF"), TextEncoding::Windows1252);  // overlong
  EXPECT_EQ(DecodeToRtfAscii("\xEF\xBB\xBF"
                             "a\xF0\x9F\x98\x80",
                             TextEncoding::Utf8),
            "a\\u-10179?\\u-8704?");
  EXPECT_EQ(DecodeToRtfAscii("\x80\x93\xFF", TextEncoding::Windows1252), "\\u8364?\\u8220?\\u255?");
}

TEST(TextSourceTest, EmptyAndDirectiveOnlySources) {
  for (const char* content : {"", "%%RESOURCE_NAME\tPapers\r\n"}) {
    fs::path path = fs::path(VELLORY_BINARY_DIR) / "engine_directives_only.txt";
    std::ofstream(path, std::ios::binary) << content;
    ScriptedUiPort ui;
    RunContext run;
    run.ui = &ui;
    run.theme.General.SourceFile = path.string();
    run.source.rowSource = RowSourceTextFile;
    BoxFolderTitle(run);
    ASSERT_TRUE(PrescanTextSource(run));
    EXPECT_EQ(run.source.folderLabelCount, 0) << content;
    EXPECT_EQ(run.output.pagesRemaining, 0);
    // The empty file collects no box caption (not even the default one).
    EXPECT_EQ(run.rows.boxCaptionList, *content == '\0' ? "\n" : "\nBox\n") << content;
    SourceRow row;
    ReadNextSourceRow(run, row);
    EXPECT_TRUE(row.EndOfData);
    ReadNextSourceRow(run, row);
    EXPECT_TRUE(row.EndOfData);
  }
}

TEST(TextSourceTest, UnreadableSourceIsReported) {
  // A missing file, and a folder whose name ends in ".txt".
  fs::path folder = fs::path(VELLORY_BINARY_DIR) / "engine_folder.txt";
  fs::create_directories(folder);
  for (std::string source : {std::string("/nonexistent/folder/inventory.txt"), folder.string()}) {
    ScriptedUiPort ui;
    RunContext run;
    run.ui = &ui;
    run.theme.General.SourceFile = source;
    EXPECT_FALSE(PrescanTextSource(run)) << source;
    ASSERT_EQ(ui.Texts(ScriptedUiPort::Kind::Tell).size(), 1u);
    EXPECT_EQ(ui.events.back().title, "Print labels");
  }
}

TEST(TextSourceTest, PrescanCountsAndCaptionProgress) {
  fs::path path = fs::path(VELLORY_BINARY_DIR) / "engine_prescan_500.txt";
  {
    std::ofstream f(path, std::ios::binary);
    f << "Box\tFolder\tTitle\r\n";
    for (int i = 1; i <= 500; ++i) f << (i / 20 + 1) << '\t' << i << "\tTitle " << i << "\r\n";
    f << "99\t\tBox only\r\n";
  }
  ScriptedUiPort ui;
  RunContext run;
  run.ui = &ui;
  run.theme.General.SourceFile = path.string();
  run.theme.FolderLabels.FolderLabelsPerPage = 6;
  run.values.FolderFirstLabel = 2;
  BoxFolderTitle(run);
  ASSERT_TRUE(PrescanTextSource(run));
  EXPECT_EQ(run.source.folderLabelCount, 500);
  EXPECT_EQ(run.source.lastDataRow, 501);
  EXPECT_EQ(run.output.pagesRemaining, 84);  // (500 + 2) / 6 rounded up
  std::vector<std::string> captions = ui.Texts(ScriptedUiPort::Kind::MainCaption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Preparing at 250", "Preparing at 500"}));
  EXPECT_EQ(run.rows.currentTopContainerType, "Box");
  EXPECT_EQ(run.rows.currentChildType, "Folder");
}

// A header whose folder cell is empty is passed over as box-only: it is not
// counted, so it must not be discounted either.
TEST(TextSourceTest, BoxOnlyHeaderIsNotDiscountedTwice) {
  fs::path path = fs::path(VELLORY_BINARY_DIR) / "engine_boxonly_header.txt";
  std::ofstream(path, std::ios::binary) << "Box\t\tTitle\r\n1\t1\tLetters\r\n";
  ScriptedUiPort ui;
  RunContext run;
  run.ui = &ui;
  run.theme.General.SourceFile = path.string();
  run.theme.FolderLabels.FolderLabelsPerPage = 6;
  run.source.rowSource = RowSourceTextFile;
  BoxFolderTitle(run);
  ASSERT_TRUE(PrescanTextSource(run));
  EXPECT_EQ(run.source.folderLabelCount, 1);
  EXPECT_EQ(run.output.pagesRemaining, 1);
  SourceRow row;
  ReadNextSourceRow(run, row);
  EXPECT_EQ(row.Title, "Letters");
}

// A header whose box cell holds a non-ASCII letter (read as a Unicode
// escape) is still a header: the escape's digits are no digits of the cell.
TEST(TextSourceTest, AccentedHeaderIsAHeader) {
  fs::path path = fs::path(VELLORY_BINARY_DIR) / "engine_accented_header.txt";
  std::ofstream(path, std::ios::binary) << "Bo\xC3\xAEte\tDossier\tTitre\r\n1\t1\tLettres\r\n";
  ScriptedUiPort ui;
  RunContext run;
  run.ui = &ui;
  run.theme.General.SourceFile = path.string();
  run.source.rowSource = RowSourceTextFile;
  BoxFolderTitle(run);
  ASSERT_TRUE(PrescanTextSource(run));
  EXPECT_EQ(run.source.folderLabelCount, 1);
  EXPECT_EQ(run.rows.currentTopContainerType, "Bo\\u238?te");
  SourceRow row;
  ReadNextSourceRow(run, row);
  EXPECT_EQ(row.Title, "Lettres");
}

// Types typed in the window (comparison forms in UTF-8) match the types of
// a source whose non-ASCII letters were read as Unicode escapes.
TEST(TextSourceTest, AccentedTypeTreatedAsAFolder) {
  fs::path path = fs::path(VELLORY_BINARY_DIR) / "engine_accented_type.txt";
  std::ofstream(path, std::ios::binary) << "Bo\xC3\xAEte\t8\t\tUn dossier\r\n";
  ScriptedUiPort ui;
  RunContext run;
  run.ui = &ui;
  run.theme.General.SourceFile = path.string();
  run.theme.General.TopContainerIsAFolderOption = true;
  run.theme.General.TopContainerIsAFolderList = " BOITE ";
  run.source.rowSource = RowSourceTextFile;
  AddColumn(run.values, FieldChildIndicator, 'C');
  AddColumn(run.values, FieldTopContainerType, 'A');
  AddColumn(run.values, FieldTopContainerIndicator, 'B');
  AddColumn(run.values, FieldTitlePart1, 'D');
  ASSERT_TRUE(PrescanTextSource(run));
  EXPECT_EQ(run.source.folderLabelCount, 1);  // not a box-only line
  SourceRow row;
  ReadNextSourceRow(run, row);
  EXPECT_EQ(row.Title, "Un dossier");
  EXPECT_TRUE(run.rows.rowTopContainerIsFolder);
  EXPECT_EQ(run.values.BoxLabelCount, 0);
}

// Upper-casing the first letter of an escaped type keeps the escape whole.
TEST(TextSourceTest, UpperCasedTypeKeepsItsEscapes) {
  fs::path path = fs::path(VELLORY_BINARY_DIR) / "engine_upper_type.txt";
  std::ofstream(path, std::ios::binary) << "\xC3\xA9"
                                           "crin\t1\t2\tLettres\r\n";
  ScriptedUiPort ui;
  RunContext run;
  run.ui = &ui;
  run.theme.General.SourceFile = path.string();
  run.theme.General.BoxLabelUCase = true;
  run.source.rowSource = RowSourceTextFile;
  AddColumn(run.values, FieldChildIndicator, 'C');
  AddColumn(run.values, FieldTopContainerType, 'A');
  AddColumn(run.values, FieldTopContainerIndicator, 'B');
  AddColumn(run.values, FieldTitlePart1, 'D');
  ASSERT_TRUE(PrescanTextSource(run));
  SourceRow row;
  ReadNextSourceRow(run, row);
  EXPECT_EQ(run.rows.currentTopContainerType, "\\u201?crin");
}

TEST(TextSourceTest, ComponentIdentifiersLeaveDirectivesWhole) {
  ScriptedUiPort ui;
  RunContext run;
  run.ui = &ui;
  run.theme.General.SourceFile = (kDir / "directives.txt").string();
  run.theme.General.SeriesNumber = "%";
  run.componentIdInSeriesLine = true;
  run.source.rowSource = RowSourceTextFile;
  BoxFolderTitle(run);
  ASSERT_TRUE(PrescanTextSource(run));
  SourceRow row;
  ReadNextSourceRow(run, row);
  EXPECT_EQ(run.source.directiveResourceName, "Papers of the Family");
  EXPECT_EQ(run.theme.General.SeriesNumber, "MS 12");
  EXPECT_EQ(row.ComponentId, "First folder");  // the text after the last TAB
}

TEST(TextSourceTest, BlankBoxNumbersCollectEachCaptionOnce) {
  fs::path path = fs::path(VELLORY_BINARY_DIR) / "engine_captions.txt";
  std::ofstream(path, std::ios::binary) << "Carton\t1\tA\r\ncarton \t2\tB\r\nBox\t1\tC\r\nOversize box\t1\tD\r\n"
                                        << "Bo\xC3\xAEte\t1\tE\r\nBO\xC3\x8ETE\t2\tF\r\n";
  ScriptedUiPort ui;
  RunContext run;
  run.ui = &ui;
  run.theme.General.SourceFile = path.string();
  run.theme.General.BoxNumberBlank = true;
  AddColumn(run.values, FieldChildIndicator, 'B');
  AddColumn(run.values, FieldTopContainerType, 'A');
  AddColumn(run.values, FieldTitlePart1, 'C');
  ASSERT_TRUE(PrescanTextSource(run));
  EXPECT_EQ(run.rows.boxCaptionList, "\nBox\nCarton\nOversize box\nBo\xC3\xAEte\n");
  EXPECT_EQ(run.rows.boxCaptionSet, "*BOX*CARTON*OVERSIZE BOX*BOITE*");
  EXPECT_EQ(run.source.folderLabelCount, 6);
}

}  // namespace
}  // namespace vellory
