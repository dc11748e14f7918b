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

// Fixtures and golden files are both resolved against this folder. VELLORY_TESTDATA_DIR has to be
// a string the build defines.
const fs::path kDir = fs::path(VELLORY_TESTDATA_DIR) / "labels";

// The golden files hold these exact spellings, so a change here alters each flag column in them.
std::string B(bool b) { return b ? "True" : "False"; }

// Keeps a caption list on one line and in one column of the TSV. "\nBox\nCarton\n" comes out as
// "|Box|Carton|", and a TAB becomes a backslash and a "t".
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
  // One RunContext carries the whole flow. The prescan opens the source and counts it,
  // ReadNextSourceRow then hands out rows from the first data row on, and the summary lines that
  // start with "#" are written after the loop, when the rows have left their boxes and
  // restrictions in the run.
  ScriptedUiPort ui;
  ui.RecordProgress = false;
  RunContext run;
  run.Ui = &ui;
  run.Theme.General.SourceFile = (kDir / file).string();
  run.Theme.FolderLabels.FolderLabelsPerPage = 4;
  run.Theme.FolderLabels.TitlePart2IsSentence = false;
  run.Theme.FolderLabels.TitlePart2Lead = ", ";
  run.Theme.FolderLabels.TitlePart2Follow = "";
  run.Source.RowSource = RowSourceTextFile;
  // Runs after the defaults above, so a test can override them, and before the prescan, which
  // needs the column map and the theme settings in place.
  setUp(run);
  // EXPECT and not ASSERT, because an ASSERT macro returns without a value and this function
  // returns a string. After a failure the rendering goes on, and the golden comparison fails as
  // well.
  EXPECT_TRUE(PrescanTextSource(run)) << file;
  std::ostringstream out;
  out << "call\tEndOfData\tBoxOnly\tRestricted\tContainerKey\tContainerLine\tTitle\tComponentId\t"
         "ResourceIdentifier\tResourceName\tTopType\tChildType\n";
  SourceRow row;
  // The limit stops a reader that does not reach its end: at most 999 calls are rendered.
  for (int call = 1; call < 1000; ++call) {
    ReadNextSourceRow(run, row);
    // Written before the end test below, so the call that reports EndOfData is part of the golden
    // file too. The two types come from the run, not from the row, and show its state after this
    // call.
    out << call << '\t' << B(row.EndOfData) << '\t' << B(row.BoxOnly) << '\t' << B(row.Restricted) << '\t'
        << row.ContainerKey << '\t' << row.ContainerLine << '\t' << row.Title << '\t' << row.ComponentId << '\t'
        << row.ResourceIdentifier << '\t' << row.ResourceName << '\t' << run.Rows.CurrentTopContainerType << '\t'
        << run.Rows.CurrentChildType << '\n';
    // EndOfData alone does not end the loop. The text source must also be at its end, so a row
    // that sets the flag earlier is rendered and reading goes on.
    if (row.EndOfData && run.Source.TextSource.AtEnd()) break;
  }
  out << "#box\tType\tIndicator\tSortKey\tContainerKey\tBoxTitle1\n";
  // Box records count from 1 up to and including BoxLabelCount, since element 0 is the template
  // and not a box of the source.
  for (int32_t i = 1; i <= run.Values.BoxLabelCount; ++i) {
    const BoxLabelRecord& b = run.Values.BoxLabels[static_cast<size_t>(i)];
    out << "#box " << i << '\t' << b.TopContainerType << '\t' << b.TopContainerIndicator << '\t' << b.SortKey << '\t'
        << b.ContainerKey << '\t' << b.BoxTitle1 << '\n';
  }
  // The keys are copied and sorted so that the golden text does not depend on the order in which
  // the container yields them.
  std::vector<std::string> restricted;
  for (const auto& [key, item] : run.Rows.RestrictedContainers) restricted.push_back(key);
  std::sort(restricted.begin(), restricted.end());
  for (const std::string& k : restricted) out << "#restricted\t" << k << '\n';
  out << "#counts\tfolder labels " << run.Source.FolderLabelCount << "\tdata rows " << run.Source.LastDataRow
      << "\tpages " << run.Output.PagesRemaining << "\ttabbed " << B(run.Source.TextSourceTabbed) << '\n';
  // The list is separated by LF and needs escaping. The set is separated by "*" and is written as
  // it stands.
  out << "#captions\t" << Escaped(run.Rows.BoxCaptionList) << '\t' << run.Rows.BoxCaptionSet << '\n';
  // The series number is read from the theme after the run, because a directive in the source can
  // replace the value the test put there.
  out << "#directives\t" << run.Source.DirectiveResourceName << '\t' << run.Source.DirectiveSeriesNumber << '\t'
      << run.Source.DirectiveRepositoryName << "\tseries number " << run.Theme.General.SeriesNumber << '\n';
  return out.str();
}

// Returns void because ASSERT_TRUE needs that. In update mode the file is written and then read
// back, so the comparison passes whatever the text is: look at the changed golden files before
// keeping them.
void CompareWithGolden(const std::string& golden, const std::string& actual) {
  fs::path path = kDir / golden;
  // Tests for presence, not value: even VELLORY_UPDATE_GOLDEN=0 rewrites the files.
  if (std::getenv("VELLORY_UPDATE_GOLDEN") != nullptr) {
    // The temporary stream closes at the end of this statement, so the octets are on disk before
    // the file is opened again below. Binary mode keeps line ends as they are on each platform.
    std::ofstream(path, std::ios::binary) << actual;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden file " << path;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << golden;
}

// The map most tests share: box number in A, folder number in B, title in C, and no type column.
// It has the signature of a setUp function, so it can be passed to ParseToTsv directly.
void BoxFolderTitle(RunContext& run) {
  AddColumn(run.Values, FieldChildIndicator, 'B');
  AddColumn(run.Values, FieldTopContainerIndicator, 'A');
  AddColumn(run.Values, FieldTitlePart1, 'C');
}

TEST(TextSourceGoldenTest, TabDelimitedWithHeader) {
  CompareWithGolden("tab_header.tsv", ParseToTsv("tab_header.txt", [](RunContext& run) {
                      BoxFolderTitle(run);
                      AddColumn(run.Values, FieldTitlePart2, 'D');
                    }));
}

// The columns are mapped out of their usual order, with the title in A before the box in B, and no
// folder column is mapped.
TEST(TextSourceGoldenTest, CommaSeparatedWithQuotes) {
  CompareWithGolden("comma_quoted.tsv", ParseToTsv("comma_quoted.txt", [](RunContext& run) {
                      AddColumn(run.Values, FieldTopContainerIndicator, 'B');
                      AddColumn(run.Values, FieldTitlePart1, 'A');
                      AddColumn(run.Values, FieldTitlePart2, 'C');
                      AddColumn(run.Values, FieldRestrictionsFlag, 'D');
                    }));
}

TEST(TextSourceGoldenTest, DirectivesBeforeTheHeader) {
  CompareWithGolden("directives.tsv", ParseToTsv("directives.txt", [](RunContext& run) {
                      BoxFolderTitle(run);
                      run.Theme.General.SeriesNumber = "%series";
                    }));
}

TEST(TextSourceGoldenTest, TypesBoxOnlyLinesAndFolders) {
  CompareWithGolden("types_boxonly.tsv", ParseToTsv("types_boxonly.txt", [](RunContext& run) {
                      AddColumn(run.Values, FieldChildIndicator, 'C');
                      AddColumn(run.Values, FieldTopContainerType, 'A');
                      AddColumn(run.Values, FieldTopContainerIndicator, 'B');
                      AddColumn(run.Values, FieldTitlePart1, 'D');
                      AddColumn(run.Values, FieldRestrictionsFlag, 'E');
                      run.Theme.General.TopContainerIsAFolderOption = true;
                      // The blanks at both ends are part of the format: they let a type be looked
                      // up as a whole word.
                      run.Theme.General.TopContainerIsAFolderList = " FOLDER ";
                      run.Theme.General.BoxNumberBlank = false;
                    }));
}

TEST(TextSourceGoldenTest, Utf8AndWindows1252GiveTheSameRows) {
  std::string utf8 = ParseToTsv("accents_utf8.txt", BoxFolderTitle);
  std::string cp1252 = ParseToTsv("accents_cp1252.txt", BoxFolderTitle);
  EXPECT_EQ(utf8, cp1252);
  CompareWithGolden("accents.tsv", utf8);
  // Checked apart from the golden file, so that rewriting it cannot hide a wrong decoding. The
  // codes are decimal: 233 is e acute, 252 u umlaut, 209 N tilde and 250 u acute, each followed by
  // the "?" that RTF readers without Unicode show.
  EXPECT_NE(utf8.find("Caf\\u233? m\\u252?ller \\u209?and\\u250?"), std::string::npos);
}

TEST(TextSourceTest, EncodingDetectionAndEscapes) {
  EXPECT_EQ(DetectTextEncoding("plain"), TextEncoding::Ascii);
  EXPECT_EQ(DetectTextEncoding("caf\xC3\xA9"), TextEncoding::Utf8);
  // 0xE9 would open a three-octet UTF-8 sequence, but the text ends there. It is therefore no
  // valid UTF-8 and is taken as Windows-1252.
  EXPECT_EQ(DetectTextEncoding("caf\xE9"), TextEncoding::Windows1252);
  EXPECT_EQ(DetectTextEncoding("\xC0\xAF"), TextEncoding::Windows1252);  // overlong
  // The byte order mark is dropped. U+1F600 lies above 0xFFFF and becomes the surrogates 0xD83D
  // and 0xDE00, which RTF writes as signed 16-bit numbers: 55357 - 65536 = -10179 and 56832 -
  // 65536 = -8704. The literal is split because "\xBFa" would be read as one hex escape.
  EXPECT_EQ(DecodeToRtfAscii("\xEF\xBB\xBF"
                             "a\xF0\x9F\x98\x80",
                             TextEncoding::Utf8),
            "a\\u-10179?\\u-8704?");
  // Octets 0x80 to 0x9F differ from Latin-1: 0x80 is the euro sign U+20AC (8364) and 0x93 the
  // opening quote U+201C (8220). 0xFF keeps its own value, 255.
  EXPECT_EQ(DecodeToRtfAscii("\x80\x93\xFF", TextEncoding::Windows1252), "\\u8364?\\u8220?\\u255?");
}

TEST(TextSourceTest, EmptyAndDirectiveOnlySources) {
  for (const char* content : {"", "%%RESOURCE_NAME\tPapers\r\n"}) {
    // Tests that write a source use a file name of their own, so they do not overwrite one
    // another's when run in parallel. Here the second pass replaces the content of the first.
    fs::path path = fs::path(VELLORY_BINARY_DIR) / "engine_directives_only.txt";
    std::ofstream(path, std::ios::binary) << content;
    ScriptedUiPort ui;
    RunContext run;
    run.Ui = &ui;
    run.Theme.General.SourceFile = path.string();
    run.Source.RowSource = RowSourceTextFile;
    BoxFolderTitle(run);
    ASSERT_TRUE(PrescanTextSource(run));
    EXPECT_EQ(run.Source.FolderLabelCount, 0) << content;
    EXPECT_EQ(run.Output.PagesRemaining, 0);
    // The empty file collects no box caption (not even the default one).
    EXPECT_EQ(run.Rows.BoxCaptionList, *content == '\0' ? "\n" : "\nBox\n") << content;
    SourceRow row;
    ReadNextSourceRow(run, row);
    EXPECT_TRUE(row.EndOfData);
    // Reading past the end is allowed and reports the end again.
    ReadNextSourceRow(run, row);
    EXPECT_TRUE(row.EndOfData);
  }
}

TEST(TextSourceTest, UnreadableSourceIsReported) {
  // A missing file, and a folder whose name ends in ".txt".
  fs::path folder = fs::path(VELLORY_BINARY_DIR) / "engine_folder.txt";
  // Does not fail when the folder is left from an earlier run.
  fs::create_directories(folder);
  for (std::string source : {std::string("/nonexistent/folder/inventory.txt"), folder.string()}) {
    ScriptedUiPort ui;
    RunContext run;
    run.Ui = &ui;
    run.Theme.General.SourceFile = source;
    EXPECT_FALSE(PrescanTextSource(run)) << source;
    // ASSERT, because the next line takes the last event, and back() on an empty vector is
    // undefined.
    ASSERT_EQ(ui.Texts(ScriptedUiPort::Kind::Tell).size(), 1u);
    EXPECT_EQ(ui.Events.back().Title, "Print labels");
  }
}

TEST(TextSourceTest, PrescanCountsAndCaptionProgress) {
  fs::path path = fs::path(VELLORY_BINARY_DIR) / "engine_prescan_500.txt";
  {
    // The inner block closes the stream, so the whole file is written before the prescan opens it.
    std::ofstream f(path, std::ios::binary);
    f << "Box\tFolder\tTitle\r\n";
    // Integer division gives box 1 for folders 1 to 19, box 2 from folder 20 on, and box 26 for
    // folder 500.
    for (int i = 1; i <= 500; ++i) f << (i / 20 + 1) << '\t' << i << "\tTitle " << i << "\r\n";
    f << "99\t\tBox only\r\n";
  }
  ScriptedUiPort ui;
  RunContext run;
  run.Ui = &ui;
  run.Theme.General.SourceFile = path.string();
  run.Theme.FolderLabels.FolderLabelsPerPage = 6;
  run.Values.FolderFirstLabel = 2;
  BoxFolderTitle(run);
  ASSERT_TRUE(PrescanTextSource(run));
  EXPECT_EQ(run.Source.FolderLabelCount, 500);
  // The 502 lines less the header. The box-only line for box 99 is a data row but no folder label,
  // so this is one more than the label count.
  EXPECT_EQ(run.Source.LastDataRow, 501);
  EXPECT_EQ(run.Output.PagesRemaining, 84);  // (500 + 2) / 6 rounded up
  std::vector<std::string> captions = ui.Texts(ScriptedUiPort::Kind::MainCaption);
  // The whole list is compared, so a caption at another count, or a repeated one, fails the test.
  // It relies on progress recording being left on, unlike in ParseToTsv.
  EXPECT_EQ(captions, (std::vector<std::string>{"Preparing at 250", "Preparing at 500"}));
  EXPECT_EQ(run.Rows.CurrentTopContainerType, "Box");
  EXPECT_EQ(run.Rows.CurrentChildType, "Folder");
}

// The count reads the lines' octets where it does not read the box caption,
// and decodes them where it does: either way non-ASCII and control
// characters in any column give the same counts (UTF-8 and Windows-1252,
// TAB-delimited and comma-separated).
TEST(TextSourceTest, PrescanCountsAreTheSameWhetherTheLinesAreDecodedOrNot) {
  // The counts can be traced by hand. In cp1252_tab the rows 1/1, e acute/2 and 2/e acute are the
  // 3 labels, the row with box 3 and no folder is the 1 box-only row, and the row holding nothing
  // but a DEL character adds to neither.
  const struct {
    const char* Name;
    std::string Text;
    int64_t Labels, BoxOnly;
  } files[] = {
      {"utf8_tab",
       "1\t1\tCaf\xC3\xA9\r\n\xC3\xA9\t2\t\r\n2\t\xC3\xA9\t\r\n3\t\t\xC3\xA9\r\n\x01\t3\tx\r\n4\t\x01\t\r\n"
       "5\t \t\r\n \t\t\r\n\xF0\x9F\x93\xA6\t\tBox\r\n",
       5, 3},
      {"cp1252_tab", "1\t1\tCaf\xE9\r\n\xE9\t2\t\r\n2\t\xE9\t\r\n3\t\t\xE9\r\n\x7F\t\t\r\n", 3, 1},
      {"utf8_csv", "1,1,Caf\xC3\xA9\r\n\"\xC3\xA9\",,x\r\n2,\"\xC3\xA9\",\r\n3,,\x02\r\n\x02,,\r\n", 2, 2},
  };
  for (const auto& file : files) {
    fs::path path = fs::path(VELLORY_BINARY_DIR) / (std::string("engine_counts_") + file.Name + ".txt");
    std::ofstream(path, std::ios::binary) << file.Text;
    // Both passes read the same file and expect the same numbers. The second maps column C as the
    // type as well as the title, so the texts need no further column.
    for (bool typeRead : {false, true}) {
      ScriptedUiPort ui;
      RunContext run;
      run.Ui = &ui;
      run.Theme.General.SourceFile = path.string();
      run.Source.RowSource = RowSourceTextFile;
      AddColumn(run.Values, FieldTopContainerIndicator, 'A');
      AddColumn(run.Values, FieldChildIndicator, 'B');
      AddColumn(run.Values, FieldTitlePart1, 'C');
      if (typeRead) {
        // A box caption compared with types treated as folders, none of
        // which it is: the lines are decoded, the counts stay.
        AddColumn(run.Values, FieldTopContainerType, 'C');
        run.Theme.General.TopContainerIsAFolderOption = true;
        run.Theme.General.TopContainerIsAFolderList = " NONE ";
      }
      ASSERT_TRUE(PrescanTextSource(run)) << file.Name;
      EXPECT_EQ(run.Source.FolderLabelCount, file.Labels) << file.Name << " " << typeRead;
      EXPECT_EQ(run.Source.BoxOnlyRowCount, file.BoxOnly) << file.Name << " " << typeRead;
    }
  }
}

// A header whose folder cell is empty is passed over as box-only: it is not
// counted, so it must not be discounted either.
TEST(TextSourceTest, BoxOnlyHeaderIsNotDiscountedTwice) {
  fs::path path = fs::path(VELLORY_BINARY_DIR) / "engine_boxonly_header.txt";
  std::ofstream(path, std::ios::binary) << "Box\t\tTitle\r\n1\t1\tLetters\r\n";
  ScriptedUiPort ui;
  RunContext run;
  run.Ui = &ui;
  run.Theme.General.SourceFile = path.string();
  run.Theme.FolderLabels.FolderLabelsPerPage = 6;
  run.Source.RowSource = RowSourceTextFile;
  BoxFolderTitle(run);
  ASSERT_TRUE(PrescanTextSource(run));
  // Taking the header off again would leave 0 labels and 0 pages for a file that has one row to
  // print.
  EXPECT_EQ(run.Source.FolderLabelCount, 1);
  EXPECT_EQ(run.Output.PagesRemaining, 1);
  SourceRow row;
  // The first read must give the data row: the header is passed over here too, not just in the
  // count.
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
  run.Ui = &ui;
  run.Theme.General.SourceFile = path.string();
  run.Source.RowSource = RowSourceTextFile;
  BoxFolderTitle(run);
  ASSERT_TRUE(PrescanTextSource(run));
  EXPECT_EQ(run.Source.FolderLabelCount, 1);
  // The header's box cell becomes the container type, in its escaped form.
  EXPECT_EQ(run.Rows.CurrentTopContainerType, "Bo\\u238?te");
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
  run.Ui = &ui;
  run.Theme.General.SourceFile = path.string();
  run.Theme.General.TopContainerIsAFolderOption = true;
  run.Theme.General.TopContainerIsAFolderList = " BOITE ";
  run.Source.RowSource = RowSourceTextFile;
  AddColumn(run.Values, FieldChildIndicator, 'C');
  AddColumn(run.Values, FieldTopContainerType, 'A');
  AddColumn(run.Values, FieldTopContainerIndicator, 'B');
  AddColumn(run.Values, FieldTitlePart1, 'D');
  ASSERT_TRUE(PrescanTextSource(run));
  EXPECT_EQ(run.Source.FolderLabelCount, 1);  // not a box-only line
  SourceRow row;
  ReadNextSourceRow(run, row);
  EXPECT_EQ(row.Title, "Un dossier");
  EXPECT_TRUE(run.Rows.RowTopContainerIsFolder);
  // A container treated as a folder registers no box, so no box label is made for it.
  EXPECT_EQ(run.Values.BoxLabelCount, 0);
}

// Upper-casing the first letter of an escaped type keeps the escape whole.
TEST(TextSourceTest, UpperCasedTypeKeepsItsEscapes) {
  fs::path path = fs::path(VELLORY_BINARY_DIR) / "engine_upper_type.txt";
  // Split after \xA9 because the "c" of "crin" is a hex digit and would be drawn into the escape.
  std::ofstream(path, std::ios::binary) << "\xC3\xA9"
                                           "crin\t1\t2\tLettres\r\n";
  ScriptedUiPort ui;
  RunContext run;
  run.Ui = &ui;
  run.Theme.General.SourceFile = path.string();
  run.Theme.General.BoxLabelUCase = true;
  run.Source.RowSource = RowSourceTextFile;
  AddColumn(run.Values, FieldChildIndicator, 'C');
  AddColumn(run.Values, FieldTopContainerType, 'A');
  AddColumn(run.Values, FieldTopContainerIndicator, 'B');
  AddColumn(run.Values, FieldTitlePart1, 'D');
  ASSERT_TRUE(PrescanTextSource(run));
  SourceRow row;
  ReadNextSourceRow(run, row);
  EXPECT_EQ(run.Rows.CurrentTopContainerType, "\\u201?crin");
}

TEST(TextSourceTest, ComponentIdentifiersLeaveDirectivesWhole) {
  ScriptedUiPort ui;
  RunContext run;
  run.Ui = &ui;
  run.Theme.General.SourceFile = (kDir / "directives.txt").string();
  run.Theme.General.SeriesNumber = "%";
  // With this set, the text after a line's last TAB is taken as the component identifier.
  // Directive lines also put a TAB before their value, so cutting them the same way would lose the
  // value the expectations below look for.
  run.ComponentIdInSeriesLine = true;
  run.Source.RowSource = RowSourceTextFile;
  BoxFolderTitle(run);
  ASSERT_TRUE(PrescanTextSource(run));
  SourceRow row;
  ReadNextSourceRow(run, row);
  EXPECT_EQ(run.Source.DirectiveResourceName, "Papers of the Family");
  // The lone "%" put in the theme above is replaced by the series number of the source's
  // directive.
  EXPECT_EQ(run.Theme.General.SeriesNumber, "MS 12");
  EXPECT_EQ(row.ComponentId, "First folder");  // the text after the last TAB
}

TEST(TextSourceTest, BlankBoxNumbersCollectEachCaptionOnce) {
  fs::path path = fs::path(VELLORY_BINARY_DIR) / "engine_captions.txt";
  // Six rows with four distinct captions: "carton " differs from "Carton" in case and a trailing
  // blank, and the last two rows differ in case alone, accented letter included.
  std::ofstream(path, std::ios::binary) << "Carton\t1\tA\r\ncarton \t2\tB\r\nBox\t1\tC\r\nOversize box\t1\tD\r\n"
                                        << "Bo\xC3\xAEte\t1\tE\r\nBO\xC3\x8ETE\t2\tF\r\n";
  ScriptedUiPort ui;
  RunContext run;
  run.Ui = &ui;
  run.Theme.General.SourceFile = path.string();
  run.Theme.General.BoxNumberBlank = true;
  AddColumn(run.Values, FieldChildIndicator, 'B');
  AddColumn(run.Values, FieldTopContainerType, 'A');
  AddColumn(run.Values, FieldTitlePart1, 'C');
  ASSERT_TRUE(PrescanTextSource(run));
  // The default "Box" comes first although the file starts with "Carton", and the file's own "Box"
  // row adds nothing. Other captions follow in file order, in the spelling met first and in UTF-8,
  // not as RTF escapes.
  EXPECT_EQ(run.Rows.BoxCaptionList, "\nBox\nCarton\nOversize box\nBo\xC3\xAEte\n");
  // Holds the comparison forms of the same captions. The "*" on both sides keeps a search for
  // "*BOX*" from matching inside "*OVERSIZE BOX*".
  EXPECT_EQ(run.Rows.BoxCaptionSet, "*BOX*CARTON*OVERSIZE BOX*BOITE*");
  // Merging captions does not merge labels: the six rows each have a folder number and each count.
  EXPECT_EQ(run.Source.FolderLabelCount, 6);
}

}  // namespace
}  // namespace vellory
