/*
 * Runs the whole production through ProduceLabels with real files in a folder of each test's own,
 * and checks the trace, the label files, the dialogs and the state left in the RunContext. A
 * fixture supplies one complete set of theme and prototype values; a test then changes just what
 * its case needs, writes its source and starts the run. The user is played by a scripted port that
 * records its events, and ArchivesSpace by lambdas set as hooks, so no window or server is needed.
 * The clock is fixed, which makes the trace file's name predictable.
 */
#include "labels/produce_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "labels/run_context.h"
#include "platform/text_measurer.h"
#include "platform/zip_library.h"
#include "testing/scripted_ui_port.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

// tm counts years from 1900 and months from 0, so 123 and 8 stand for September 2023;
// TraceFileName turns this time into 20230920.143005.
std::tm FixedStart() {
  std::tm t{};
  t.tm_year = 2023 - 1900;
  t.tm_mon = 8;
  t.tm_mday = 20;
  t.tm_hour = 14;
  t.tm_min = 30;
  t.tm_sec = 5;
  return t;
}

// Cuts the text at each CR LF and leaves the marks out. The file is opened as binary so that no
// platform translates the line ends first. A file that is empty or cannot be opened gives an empty
// list.
std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string all = ss.str();
  std::vector<std::string> lines;
  size_t pos = 0;
  for (size_t crlf; (crlf = all.find("\r\n", pos)) != std::string::npos; pos = crlf + 2)
    lines.push_back(all.substr(pos, crlf - pos));
  // After the loop pos stands behind the last CR LF, so any remaining text is an unended line.
  // This has to be an EXPECT: an ASSERT returns without a value and does not compile in a function
  // that returns one.
  EXPECT_EQ(pos, all.size()) << "every line ends in CR LF";
  return lines;
}

// Run holds plain pointers to Ui and Measurer. Both are declared before it and so outlive it, as
// members are destroyed in reverse order.
struct ProduceLabelsTest : ::testing::Test {
  ScriptedUiPort Ui;
  TextMeasurer Measurer;
  RunContext Run;
  fs::path Out;

  ProduceLabelsTest() {
    // The folder bears the running test's name, so tests do not meet each other's files. It is
    // emptied before a test and not after it, which leaves the output of the last run to look at.
    Out = fs::path(VELLORY_BINARY_DIR) /
          ("engine_run_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Out);
    fs::create_directories(Out);
    Run.Ui = &Ui;
    Run.Measurer = &Measurer;
    Run.Now = FixedStart;
    ThemeSettings& t = Run.Theme;
    // The slash at the end is needed: ProduceLabels joins the folder and the trace file's name
    // without adding one.
    t.General.OutputFolder = Out.string() + "/";
    t.General.PrototypeFolder = std::string(VELLORY_SOURCE_DIR) + "/data/";
    t.FolderLabels.FolderLabelsPerPage = 20;
    t.FolderLabels.PagesPerFile = 10;
    t.FolderLabels.FontName = "Calibri";
    t.FolderLabels.FontSize = 10;
    t.BoxLabels.BoxLabelsPerPage = 6;
    t.BoxLabels.PagesPerFile = 5;
    t.BoxLabels.FontName = "Times New Roman";
    t.BoxLabels.FontSize = 12;
    t.BoxLabels.MaximumLineLength = 5472;
    LabelPrototype& f = Run.FolderPrototype;
    f.FileBaseName = "Folder_4x1_20up";
    f.LabelsPerPage = 20;
    f.ColumnsPerPage = 2;
    f.AvailableLabelSpace = f.AvailableLabelSpaceForCaptionAtBottom = 1100;
    f.LinesAvailable = f.LinesAvailableForCaptionAtBottom = 2;
    f.LineWidthActual = f.LineWidthDefault = 5472;
    f.FontName = f.CaptionFontName = "Calibri";
    f.FontSize = 10;
    f.CaptionFontSize = 11;
    LabelPrototype& b = Run.BoxPrototype;
    b.FileBaseName = "Box_4x3_6up";
    b.LabelsPerPage = 6;
    b.ColumnsPerPage = 2;
    b.LinesAvailable = 11;
    b.WarningLinePresent = true;
    b.LineWidthActual = b.LineWidthDefault = 5472;
    b.FontName = "Times New Roman";
    b.FontSize = 12;
    b.CaptionLinesMaximum = 1;
    // Box number in column A, folder number in B, title in C: the line "1, 2, Minutes" is folder 2
    // of box 1. The order of these calls need not follow the columns.
    AddColumn(Run.Values, FieldChildIndicator, 'B');
    AddColumn(Run.Values, FieldTopContainerIndicator, 'A');
    AddColumn(Run.Values, FieldTitlePart1, 'C');
  }
  // Written out instead of built with TraceFileName, so that a change of the name's format shows
  // up as a missing file.
  fs::path TraceFile() const { return Out / "VelloryDebug.20230920.143005.txt"; }
};

// ReadSourceFile decides by the extension before it opens anything, so none of these sources has
// to exist. The extension is whatever follows the last dot of the whole path: in the last case
// that dot is in a folder's name, and "folder/inventory" is reported.
TEST_F(ProduceLabelsTest, RefusesSourcesWithoutOrWithAnotherExtension) {
  struct Case {
    std::string Source;
    std::string Message;
  } cases[] = {
      {"/home/me/Inventory",
       "The source file name has to have an extension (such as .txt or .xlsx) to indicate the type of file."},
      {"/home/me/Inventory.csv",
       "This program doesn't yet know how to deal with source files having the extension 'csv'\n\nA "
       "comma-separated inventory is read from a .txt file: save or rename it with the extension .txt and "
       "choose that file."},
      {"/home/me/Inventory.CSV",
       "This program doesn't yet know how to deal with source files having the extension 'CSV'\n\nA "
       "comma-separated inventory is read from a .txt file: save or rename it with the extension .txt and "
       "choose that file."},
      {"/home/me/Inventory.tsv",
       "This program doesn't yet know how to deal with source files having the extension 'tsv'"},
      {"/home/me/my.folder/inventory",
       "This program doesn't yet know how to deal with source files having the extension "
       "'folder/inventory'"},
  };
  for (const Case& c : cases) {
    // A new port and context for each case keep the event count at one. The trace file is the same
    // for all of them, so the single line expected below also shows that each run starts it anew.
    ScriptedUiPort port;
    RunContext r;
    r.Ui = &port;
    r.Now = FixedStart;
    r.Theme.General.OutputFolder = Out.string() + "/";
    r.Theme.General.SourceFile = c.Source;
    EXPECT_FALSE(ProduceLabels(r)) << c.Source;
    ASSERT_EQ(port.Events.size(), 1u) << c.Source;
    EXPECT_EQ(port.Events[0].Kind, ScriptedUiPort::Kind::Tell);
    EXPECT_EQ(port.Events[0].Text, c.Message);
    EXPECT_EQ(port.Events[0].Title, "Print labels");
    // The refused run leaves its trace file with the line of asterisks.
    EXPECT_EQ(ReadLines(TraceFile()), std::vector<std::string>{std::string(37, '*')});
  }
  // A behaviour outside 0..3 is refused without a message.
  Run.Theme.General.Behavior = 7;
  // The value 7 passes the set-up and ends in the default branch of Dispatch.
  EXPECT_FALSE(ProduceLabels(Run));
  EXPECT_TRUE(Ui.Events.empty());
}

// A plain text source from its header line to the written labels. The mixed-case extension is
// accepted because it is compared in upper case.
TEST_F(ProduceLabelsTest, TextRunWritesTraceAndLabelFiles) {
  fs::path source = Out / "Inventory.TxT";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the run reads it.
  std::ofstream(source, std::ios::binary)
      << "Box\tFolder\tTitle\r\n1\t1\tLetters\r\n1\t2\tMinutes\r\n2\t1\tDiaries\r\n";
  Run.Theme.General.SourceFile = source.string();
  Run.Theme.General.GeneralCollectionName = "Smith papers";
  // A line that is "%T%" and nothing else takes the collection name; one that merely contains it
  // stays as it is.
  Run.Values.BoxLabels[0].Lines[0].Text = "%T%";
  Run.Values.BoxLabels[0].Lines[1].Text = "%T% and more";
  // Loading lasts for the whole process, so the check at the end means something only if no
  // earlier test had loaded the library.
  const bool zipLoadedBefore = ZipLibraryLoaded();
  ASSERT_TRUE(ProduceLabels(Run));
  EXPECT_EQ(Run.Output.OutputBaseName, "Inventory.");
  EXPECT_EQ(Run.Values.BoxLabels[0].Lines[0].Text, "Smith papers");
  EXPECT_EQ(Run.Values.BoxLabels[0].Lines[1].Text, "%T% and more");
  std::vector<std::string> all = ReadLines(TraceFile());
  std::vector<std::string> lines;
  for (const std::string& l : all) {
    // The measuring lines come from the set-up, ahead of the reader's own, and are dropped so that
    // the reader's lines can be compared by position.
    if (l.rfind("Measuring font ", 0) != 0) lines.push_back(l);
  }
  // Has to stop the test when it fails, since the slice compared below takes twelve lines without
  // looking at the size.
  ASSERT_GE(lines.size(), 12u);
  const std::vector<std::string> first = {
      std::string(37, '*'),    "Entry into Vellory_02_",
      "File type: 0 versus 1", "iPiece for the first line from the file: 2",
      "Piece 0 is of type 1",  "Piece 1 is of type 4",
      "Piece 2 is of type 6",  "Box label column: 0; box number: 1; folder number: 2",
      "Line has both numbers", "Line has both numbers",
      "Line has both numbers", "Ready now for the REAL ACTION",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 12), first);
  // The measuring face is traced, with the face actually used.
  bool faceTraced = false;
  for (const std::string& l : all) {
    if (l.rfind("Measuring font Calibri", 0) == 0 && l.find("Carlito") != std::string::npos) faceTraced = true;
  }
  EXPECT_TRUE(faceTraced);
  // Three rows but two boxes: the first two rows share box 1.
  EXPECT_EQ(Run.Values.BoxLabelCount, 2);
  EXPECT_TRUE(fs::exists(Out / "Inventory.Folder.00001.rtf"));
  EXPECT_TRUE(fs::exists(Out / "Inventory.Box.00001.rtf"));
  for (const auto& e : Ui.Events) EXPECT_NE(e.Kind, ScriptedUiPort::Kind::Tell) << e.Text;
  // A run from a text file opens no workbook, so it does not load the zip
  // library (under CTest the test has a process of its own).
  if (!zipLoadedBefore) {
    EXPECT_FALSE(ZipLibraryLoaded());
  }
}

// No answer is scripted, so the one request for a shorter name goes unanswered. Dispatch then asks
// for a cancel and returns true before ReadSourceFile is reached, hence no reader line in the
// trace and no label file.
TEST_F(ProduceLabelsTest, DecliningToShortenTheCollectionNameCancelsTheRun) {
  fs::path source = Out / "inventory.txt";
  std::ofstream(source, std::ios::binary) << "1\t1\tLetters\r\n";
  Run.Theme.General.SourceFile = source.string();
  Run.Theme.General.GeneralCollectionName =
      "The papers of a family whose name is far too long to stand on one box label line at all";
  Run.Theme.General.CollectionEchoLine = 3;
  // Narrowed from the fixture's 5472 so that the name cannot fit.
  Run.FolderPrototype.LineWidthActual = 2000;
  ASSERT_TRUE(ProduceLabels(Run));  // a cancel is no refusal
  EXPECT_TRUE(Ui.CancelRequested());
  std::vector<std::string> inputs = Ui.Texts(ScriptedUiPort::Kind::Input);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0],
            "The box resource name is too long for box labels. Please truncate.\n\nIf you wish the box "
            "resource name on box labels to include the mark of omission (...), include it in your "
            "shortened text");
  EXPECT_EQ(Ui.Events.back().Title, "Caption does not fit");
  EXPECT_FALSE(fs::exists(Out / "inventory.Folder.00001.rtf"));
  for (const std::string& l : ReadLines(TraceFile())) EXPECT_NE(l, "Entry into Vellory_02_");
}

TEST_F(ProduceLabelsTest, ShortenedCollectionNameIsKept) {
  fs::path source = Out / "inventory.txt";
  std::ofstream(source, std::ios::binary) << "1\t1\tLetters\r\n";
  Run.Theme.General.SourceFile = source.string();
  Run.Theme.General.GeneralCollectionName =
      "The papers of a family whose name is far too long to stand on one box label line at all";
  Run.Theme.General.CollectionEchoLine = 3;
  Run.FolderPrototype.LineWidthActual = 2000;
  // The first answer is still too long and brings the question up again; the second fits, which
  // makes two requests.
  Ui.InputAnswers = {"Still a good deal too long for the line", "Family papers"};
  ASSERT_TRUE(ProduceLabels(Run));
  EXPECT_FALSE(Ui.CancelRequested());
  EXPECT_EQ(Run.Values.BoxResourceName, "Family papers");
  EXPECT_EQ(Ui.Texts(ScriptedUiPort::Kind::Input).size(), 2u);
}

// The run ends in the set-up, before Dispatch, so the source file named here is neither needed nor
// written.
TEST_F(ProduceLabelsTest, MissingOutputFolderStopsTheRunWithAMessage) {
  Run.Theme.General.OutputFolder = (Out / "no such folder").string() + "/";
  Run.Theme.General.SourceFile = (Out / "inventory.txt").string();
  EXPECT_FALSE(ProduceLabels(Run));
  ASSERT_EQ(Ui.Texts(ScriptedUiPort::Kind::Tell).size(), 1u);
  EXPECT_EQ(Ui.Events[0].Text.rfind("The trace file of the run could not be created:", 0), 0u);
  EXPECT_EQ(Ui.Events[0].Title, "Print labels");
}

TEST_F(ProduceLabelsTest, PageCounts) {
  Run.Theme.FolderLabels.FolderLabelsPerPage = 6;
  EXPECT_EQ(FolderPageCount(Run, 0), 0);
  EXPECT_EQ(FolderPageCount(Run, 6), 1);
  EXPECT_EQ(FolderPageCount(Run, 7), 2);
  Run.Values.FolderFirstLabel = 2;
  // Two places passed over and five labels take 7 places, one more than a page of 6 holds.
  EXPECT_EQ(FolderPageCount(Run, 5), 2);
  Run.Values.BoxFirstLabel = 5;
  Run.Theme.BoxLabels.BoxLabelsPerPage = 6;
  // A first label of 5 does not add to the box count: 5 + 6 = 11 places would need two pages, and
  // one is expected.
  EXPECT_EQ(BoxPageCount(Run, 6), 1);
  EXPECT_EQ(TraceFileName(FixedStart()), "VelloryDebug.20230920.143005.txt");
}

// Dispatch connects, resolves the resource and then fetches; a failure at one step keeps the later
// ones from being called.
TEST_F(ProduceLabelsTest, ArchivesSpaceRunRefusedWhenItCannotConnect) {
  Run.Theme.General.Behavior = BehaviorArchivesSpace;
  bool fetched = false;
  Run.As.ConnectToArchivesSpace = [](RunContext&) { return false; };
  Run.As.FetchAsLabelData = [&fetched](RunContext&, bool&) { fetched = true; };
  EXPECT_FALSE(ProduceLabels(Run));
  EXPECT_FALSE(fetched);
}

TEST_F(ProduceLabelsTest, ArchivesSpaceTopContainerWalkReadsTheDataFile) {
  Run.Theme.General.Behavior = BehaviorArchivesSpace;
  Run.Theme.General.AsSourceIdentifier = "/repositories/2/resources/77";
  Run.Values.FolderFirstLabel = 3;
  Run.As.ConnectToArchivesSpace = [](RunContext&) { return true; };
  Run.As.ResolveAsResourceId = [](RunContext& r) {
    // The path is replaced by the bare id before Dispatch asks for the EAD identifier, so
    // ResourceEadId is given "77" and returns "MS 77".
    r.Theme.General.AsSourceIdentifier = "77";
    r.Source.AsResourceId = "77";
    return true;
  };
  Run.As.ResourceEadId = [](RunContext&, const std::string& id) { return "MS " + id; };
  int entries = 0;
  Run.As.FetchAsLabelData = [&](RunContext& r, bool& walk) {
    // Tells Dispatch to read the file named in SourceFile as a text source once the fetch has
    // returned.
    walk = true;
    r.Source.TextSourceKind = TextSourceAsDataFile;
    // Dispatch noted the 3 before this call and restores it before the data file is read.
    r.Values.FolderFirstLabel = 0;  // the fetch puts it back itself
    fs::path data = Out / "ArchivesSpaceData.77.txt";
    // The key "r1" is cut off first; the rest is taken by position: box type and number, folder
    // type and number, two empty grandchild fields, title.
    std::ofstream(data, std::ios::binary) << "r1\tBox\t1\tFolder\t1\t\t\tLetters\r\n"
                                          << "r1\tBox\t2\tFolder\t1\t\t\t$$NO SUCH CAPTION$$\r\n";
    r.Theme.General.SourceFile = data.string();
    // Set here because Dispatch derives the base name from the source file only for
    // BehaviorSourceFile.
    r.Output.OutputBaseName = "ArchivesSpaceData.77.";
    r.Source.RowsHaveResourceKey = true;
    // Name and identifier of the resource, split at the TAB for each row whose line begins with
    // "r1".
    r.Rows.ResourceCaptions["r1"] = "Smith papers\tMS 77";
    ++entries;
  };
  ASSERT_TRUE(ProduceLabels(Run));
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(Run.Theme.General.AsSourceEadIdentifier, "MS 77");
  EXPECT_EQ(Run.Values.FolderFirstLabel >= 0, true);
  EXPECT_EQ(Run.Values.BoxLabelCount, 2);
  EXPECT_TRUE(fs::exists(Out / "ArchivesSpaceData.77.Folder.00001.rtf"));
}

// The fetch enters ProduceLabels a second time while the first call is still running.
// AsSortedRowsReady stays false, so the outer Dispatch does not produce the rows again.
TEST_F(ProduceLabelsTest, ObjectTreeWalkHandsRowsBackWithinTheSameRun) {
  Run.Theme.General.Behavior = BehaviorArchivesSpace;
  Run.Theme.General.AsSourceEadIdentifier = "MS 9";
  Run.As.ConnectToArchivesSpace = [](RunContext&) { return true; };
  Run.As.ResolveAsResourceId = [](RunContext&) { return true; };
  int produced = 0;
  Run.As.FetchAsLabelData = [&](RunContext& r, bool& walk) {
    walk = false;
    r.Rows.ContainerResources["BOX:00001 FOLDER:00001"] = "MS 9\tSmith papers";
    for (int i = 1; i <= 3; ++i) {
      SourceRow s;
      s.TopContainerType = "Box";
      s.TopContainerIndicator = "1";
      s.ChildType = "Folder";
      s.ChildIndicator = std::to_string(i);
      s.Title = "Row " + std::to_string(i);
      r.Source.SortedRows.push_back(s);
    }
    // Must change before the nested call: with the ArchivesSpace behaviour still set, that call
    // would fetch again and recurse without end.
    r.Theme.General.Behavior = BehaviorSortedRows;
    r.Theme.General.SourceFile = (Out / "ArchivesSpaceData.9.txt").string();
    r.Output.OutputBaseName = "ArchivesSpaceData.9.";
    EXPECT_TRUE(ProduceLabels(r));  // the hand-back entry
    ++produced;
  };
  ASSERT_TRUE(ProduceLabels(Run));
  EXPECT_EQ(produced, 1);
  // One run: the set-up ran once, so what the fetch registered stayed.
  EXPECT_EQ(Run.Rows.ContainerResources.size(), 1u);
  std::vector<std::string> lines = ReadLines(TraceFile());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(37, '*')), 1);
  // The outer entry alone clears the flag; the nested one found it set and leaves it so.
  EXPECT_FALSE(Run.RunUnderWay);
}

}  // namespace
}  // namespace vellory
