/*
 * Drives SaveTheme and LoadTheme through an in-memory window and checks three results of a capture
 * against one another: the text of the theme file, the working theme and the run values. A test
 * opens a settings folder scope, builds a loaded bench in it, sets controls, captures, and then
 * reads back state or file text. Controls are addressed by name and index, so the numbers in a
 * test tie a control to the setting expected from it. The last two tests go further: one runs the
 * label engine on a captured theme, the other compares saved themes with golden files and loads
 * them back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "labels/produce_labels.h"
#include "labels/run_context.h"
#include "platform/atomic_file.h"
#include "platform/text_measurer.h"
#include "testing/golden_file.h"
#include "text/ini.h"
#include "ui/master_ini.h"
#include "ui/testing/theme_fixture.h"
#include "ui/theme_capture.h"
#include "ui/theme_file.h"
#include "ui/theme_load.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::SettingsFolderScope;
using testing::ThemeBench;

// A bench with a theme "Test" as entry 0 whose file is missing, loaded into
// the window (so every control shows its default).
struct LoadedBench : ThemeBench {
  // Loading happens in the constructor, so a SettingsFolderScope has to be declared before the
  // bench; otherwise the file name would be resolved outside the test's own folder. If an earlier
  // bench in the same scope has already saved this file, the window starts with those stored
  // settings instead of the defaults.
  explicit LoadedBench(std::string file = "Vellory.AAA0001.INI") {
    State.Themes = {{"Test", file}};
    State.CurrentTheme = 0;
    LoadTheme(State, Window, file, false);
  }
  // Saves the window and returns the raw bytes of the file. The INI cache is dropped after the
  // save so that a later INI read in the test cannot be answered from values held in memory.
  std::string Capture(const std::string& file = "Vellory.AAA0001.INI") {
    EXPECT_TRUE(SaveTheme(State, Window, file, &Ui));
    ClearIniCache();
    return ReadAll(ResolveSettingsPath(file));
  }
};

TEST(LoadTheme, AMissingFileShowsTheDefaults) {
  SettingsFolderScope settings;
  LoadedBench bench;
  MemoryThemeWindow& w = bench.Window;
  EXPECT_EQ(w.Text("frmVelloryMain", -1), "Print Vellory - Default");
  EXPECT_EQ(w.Text("cmdTheme", 0), "New from \"Default\"");
  EXPECT_TRUE(w.Checked("optBehavior", 0));
  for (int k = 0; k < 16; ++k) {
    // List entry 0 stands for no column and entry 1 for column A, so the defaults put B in slot 1,
    // A in slot 4 and C in slot 6. The run-value test below sees the same three letters in
    // SourceColumns.
    int expected = k == 1 ? 2 : k == 4 ? 1 : k == 6 ? 3 : 0;
    EXPECT_EQ(w.ListIndex("cmbColumn", k), expected) << k;
  }
  EXPECT_EQ(w.ListIndex("cmbGeneric", 1), 0);
  EXPECT_EQ(w.ListIndex("cmbGeneric", 2), 1);
  EXPECT_EQ(w.ListIndex("cmbGeneric", 3), 2);
  EXPECT_EQ(w.ListText("cmbGeneric", 4, w.ListIndex("cmbGeneric", 4)), "... to ...");
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(w.Text("txtBoxLabel", i), i == 6 ? "%T%" : "") << i;
    EXPECT_TRUE(w.Checked("chkBold", i)) << i;
    EXPECT_FALSE(w.Checked("chkItalic", i)) << i;
  }
  EXPECT_TRUE(w.Checked("optApplyWarningLine", 2));
  EXPECT_EQ(w.ListIndex("cmbLabelType", 0), 0);
  EXPECT_EQ(w.Value("updUpDown", 6), 5472);
  EXPECT_FALSE(bench.State.ThemeChanged);
}

TEST(LoadTheme, StoredValuesThatNoControlCanShow) {
  SettingsFolderScope settings;
  // The values are picked to be too long, too short, in the wrong order or out of range, so that
  // one load goes through the repair of each kind. The theme name has 25 letters, and the button
  // caption asserted below keeps 23 of them before the dots.
  testing::WriteAll(settings.Path() / "Vellory.AAA0002.INI",
                    "[General]\nThemeName=" + std::string(25, 'n') +
                        "\nSourceColumns=B A\nBoxLabelsFrom=12\nBoxLabelsTo=5\nBoxLabelBlankSpace=70000\n"
                        "BaseDataBold=TFTFFT\nGeneralCollectionBoxReflectionLine=14\n"
                        "[FolderLabels]\nLabelContents=39\nDateRangeSeparator=6\nMaximumLineLength=9000\n"
                        "[BoxLabels]\nBoxLabelsPerPage=99\nMaximumLineLength=9000\nWarningLineCondition=7\n");
  LoadedBench bench;
  MemoryThemeWindow& w = bench.Window;
  // These two controls get values that differ from the defaults before the load. That is the only
  // way to tell a control the load left alone from one it reset.
  w.SetListIndex("cmbColumn", 14, 5);
  w.SetListIndex("cmbGeneric", 2, 3);
  LoadTheme(bench.State, w, "Vellory.AAA0002.INI", false);
  EXPECT_EQ(w.Text("cmdTheme", 0), "New from \"" + std::string(23, 'n') + " ...\"");
  EXPECT_EQ(w.ListIndex("cmbColumn", 0), 2);
  EXPECT_EQ(w.ListIndex("cmbColumn", 1), 1);
  EXPECT_EQ(w.ListIndex("cmbColumn", 13), 0);
  EXPECT_EQ(w.ListIndex("cmbColumn", 14), 5);  // the text ran out first
  // The stored range runs backwards, from 12 to 5. The upper end is lifted to the lower one, so
  // both controls show 12 and the range still holds one box.
  EXPECT_EQ(w.Value("updUpDown", 11), 12);
  EXPECT_EQ(w.Value("updUpDown", 12), 12);
  EXPECT_EQ(w.Value("updUpDown", 10), 3);  // 70000 does not fit 16 bits... and is out of range
  // The flags are read by position: TFTFFT sets 0, 2 and 5, and the positions after the sixth
  // letter come out unchecked.
  for (int k = 0; k < 14; ++k) EXPECT_EQ(w.Checked("chkBaseBold", k), k == 0 || k == 2 || k == 5) << k;
  EXPECT_EQ(w.Text("txtBoxLabel", 14), "%T%");
  // LabelContents packs two choices into one value, a digit for each list. In "39" the 3 selects
  // entry 3 of the first list, while the 9 goes to the second.
  EXPECT_EQ(w.ListIndex("cmbGeneric", 1), 3);
  EXPECT_EQ(w.ListIndex("cmbGeneric", 2), 3);  // "9" names no entry: unchanged
  EXPECT_EQ(w.ListText("cmbGeneric", 4, w.ListIndex("cmbGeneric", 4)), "From ... to ...");
  // Both label sections store a maximum line length of 9000. Control 2 has its upper limit widened
  // so that it can show that number, whereas control 6 shows 5472, as it does for a missing file.
  EXPECT_EQ(w.Max("updUpDown", 2), 9000);
  EXPECT_EQ(w.Value("updUpDown", 2), 9000);
  EXPECT_EQ(w.Value("updUpDown", 6), 5472);
  EXPECT_EQ(w.Value("updUpDown", 9), 20);
  EXPECT_TRUE(w.Checked("optApplyWarningLine", 0));  // 7 counts as unset; the warning line holds text
}

TEST(SaveTheme, CapturesAreByteIdenticalAndSurviveALoad) {
  SettingsFolderScope settings;
  LoadedBench bench;
  bench.Window.SetText("txtGeneric", 0, "Smith &amp; Jones papers");
  // Blanks at the ends of a value would be trimmed on reading, so the separator goes into the file
  // as "#/#" and is " / " again in the working theme.
  bench.Window.SetText("txtGeneric", 10, " / ");
  bench.Window.SetText("txtGeneric", 21, "1-3, 5");
  std::string first = bench.Capture();
  std::string second = bench.Capture();
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("BoxFolderSeparator=#/#\n"), std::string::npos);
  // The file keeps the container list as it was typed, while the theme in memory holds the
  // expanded "1 2 3 5". Writing the expanded form would change what the user sees at the next
  // load.
  EXPECT_NE(first.find("AsOnlyTheseTopContainers=1-3, 5\n"), std::string::npos);
  EXPECT_NE(first.find("PrototypeFolder=\n"), std::string::npos);
  EXPECT_EQ(bench.State.Theme.General.AsOnlyTheseTopContainers, "1 2 3 5");
  EXPECT_EQ(bench.State.Theme.FolderLabels.BoxFolderSeparator, " / ");
  EXPECT_EQ(bench.State.Theme.FolderLabels.TitleExtensionLead, " (");
  EXPECT_TRUE(bench.State.Theme.FolderLabels.TitlePart2IsSentence);
  // One control feeds two values in different forms. The collection title has the entity decoded
  // and the bold and italic codes put around it; the box resource name keeps the text exactly as
  // typed.
  EXPECT_EQ(bench.State.Theme.General.CollectionTitle, "\\i \\b Smith & Jones papers\\b0 \\i0 ");
  EXPECT_EQ(bench.State.Values.BoxResourceName, "Smith &amp; Jones papers");

  // A second window that gets its settings from the file alone must save the same bytes. A setting
  // that is written but not loaded, or loaded but written differently, breaks this comparison.
  LoadedBench other;
  LoadTheme(other.State, other.Window, "Vellory.AAA0001.INI", false);
  EXPECT_EQ(other.Capture(), first);
  struct stat st {};
  ASSERT_EQ(::stat(ResolveSettingsPath("Vellory.AAA0001.INI").c_str(), &st), 0);
  // The theme file must be readable and writable by its owner alone, since a theme can hold a
  // connection password.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SaveTheme, RunValuesOfTheBoxLinesAndTheColumnMap) {
  SettingsFolderScope settings;
  LoadedBench bench;
  MemoryThemeWindow& w = bench.Window;
  for (int i = 0; i < 15; ++i) w.SetChecked("chkBold", i, false);
  w.SetText("txtBoxLabel", 1, "Tom &amp; Jerry");
  w.SetChecked("chkBold", 1, true);
  // The same placeholder stands on two lines on purpose. The record has room for one line number,
  // and the later line, 7, is the one it must hold.
  w.SetText("txtBoxLabel", 3, "%2%");
  w.SetText("txtBoxLabel", 7, "%2%");
  w.SetForeColor("txtBoxLabel", 14, 255);
  w.SetChecked("chkLeaveBlank", 1, true);  // blank child number: B stays in SourceColumns
  w.SetListIndex("cmbColumn", 9, 4);       // box title 1 in D
  bench.Capture();
  // Both names are references into the bench's state, so after the second capture further down
  // they show the new values without being fetched again.
  const RunValues& v = bench.State.Values;
  const BoxLabelRecord& tpl = v.BoxLabels[0];
  EXPECT_EQ(tpl.Lines[1].Text, "Tom &amp; Jerry");
  EXPECT_TRUE(tpl.Lines[1].Bold);
  // The template record keeps the typed text with bold as a separate flag, while the line settings
  // hold the decoded text with the formatting codes already in it.
  EXPECT_EQ(v.BoxLineSettings[1].Text, "\\b Tom & Jerry\\b0 ");
  EXPECT_EQ(tpl.BoxTitle2Line, 7);
  EXPECT_FALSE(v.WarningColorUsed);
  EXPECT_EQ(tpl.Lines[14].Color, 0);
  // On the warning line the chosen colour 255 is kept in WarningColor and the ordinary colour
  // stays 0. With the condition at WarningNever, the run is also told that no warning colour is in
  // use.
  EXPECT_EQ(tpl.Lines[14].WarningColor, 255);
  EXPECT_EQ(bench.State.Theme.BoxLabels.WarningLineCondition, WarningNever);
  EXPECT_EQ(bench.State.Theme.General.SourceColumns, "0 B 0 0 A 0 C 0 0 D 0 0 0 0 0 0");
  // ColumnMapLast is the last index in use, not a count, so 2 means three entries. Columns A, C
  // and D are mapped in that order; B is passed over because its field is to be left blank,
  // although SourceColumns still names it.
  ASSERT_EQ(v.ColumnMapLast, 2);
  EXPECT_EQ(v.ColumnMap[0].DataField, FieldTopContainerIndicator);
  EXPECT_EQ(v.ColumnMap[1].DataField, FieldTitlePart1);
  EXPECT_EQ(v.ColumnMap[2].DataField, FieldBoxTitle1);
  EXPECT_EQ(v.ColumnMap[2].ColumnNumber, 4);
  // The value in memory and the value in the file differ by design of the capture: the run sees
  // True while the file stores False. Reading one cannot stand in for checking the other.
  EXPECT_TRUE(bench.State.Theme.BoxLabels.ReviewBoxLabels);
  EXPECT_EQ(ReadIniString("Vellory.AAA0001.INI", "BoxLabels", "ReviewBoxLabels", "", 15), "False");

  // A later capture with fewer columns leaves no stale entry behind.
  w.SetListIndex("cmbColumn", 9, 0);
  // With slots 9 and 6 cleared only column A is left to map, so the last index falls to 0 and the
  // two entries used before must be empty again.
  w.SetListIndex("cmbColumn", 6, 0);
  bench.Capture();
  EXPECT_EQ(v.ColumnMapLast, 0);
  EXPECT_EQ(v.ColumnMap[1].DataField, FieldNone);
  EXPECT_EQ(v.ColumnMap[2].DataField, FieldNone);
}

TEST(SaveTheme, SequentialBoxLabelsWriteAPrivateTemporarySource) {
  SettingsFolderScope settings;
  LoadedBench bench;
  MemoryThemeWindow& w = bench.Window;
  testing::ScratchFolder out;
  // A user's file with the same name as the temporary source is put into the output folder. It has
  // to survive both the capture and the later deletion, which is why the source belongs in a
  // folder of its own.
  testing::WriteAll(out.Path() / kBoxLabelsOnlySource, "the user's own file");
  w.SetText("txtGeneric", 5, out.Path().string());
  w.SetChecked("optBehavior", 1, true);
  w.SetText("txtGeneric", 11, "Carton");
  w.SetValue("updUpDown", 11, 3);
  w.SetValue("updUpDown", 12, 5);
  bench.Capture();
  const fs::path source = bench.State.Theme.General.SourceFile;
  EXPECT_EQ(source.filename(), kBoxLabelsOnlySource);
  EXPECT_NE(source.parent_path(), out.Path());
  // The range 3 to 5 includes both ends and gives one row per box, below a header that starts with
  // the caption typed for the box. Lines end in CR LF and the third column stays empty.
  EXPECT_EQ(ReadAll(source), "Carton\tFolder\tCaption\r\n3\tFrammis\t\r\n4\tFrammis\t\r\n5\tFrammis\t\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(source.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const RunValues& v = bench.State.Values;
  ASSERT_EQ(v.ColumnMapLast, 2);
  EXPECT_EQ(v.ColumnMap[0].ColumnLetter, "A");
  // The child number is taken from the empty column C and the title from the filler text in column
  // B. Every row thus has a blank folder number, the case that FolderBlankProduceOnlyBoxLabel is
  // switched on for.
  EXPECT_EQ(v.ColumnMap[1].DataField, FieldChildIndicator);
  EXPECT_EQ(v.ColumnMap[1].ColumnLetter, "C");
  EXPECT_EQ(v.ColumnMap[2].DataField, FieldTitlePart1);
  EXPECT_EQ(v.ColumnMap[2].ColumnLetter, "B");
  EXPECT_TRUE(bench.State.Theme.General.FolderBlankProduceOnlyBoxLabel);
  // The fallback "x" tells a missing key from an empty one: getting "" back shows that the key was
  // written with no value.
  EXPECT_EQ(ReadIniString("Vellory.AAA0001.INI", "General", "AsOnlyTheseTopContainers", "x", 100), "");

  DeleteTemporarySource(bench.State);
  EXPECT_FALSE(fs::exists(source));
  EXPECT_FALSE(fs::exists(source.parent_path()));
  EXPECT_EQ(ReadAll(out.Path() / kBoxLabelsOnlySource), "the user's own file");
}

TEST(SaveTheme, LineLengthTestWritesItsSourceAndCaptions) {
  SettingsFolderScope settings;
  LoadedBench bench;
  TextMeasurer measurer;
  // The rows of this test source depend on how many letters fill a given width, so the window
  // needs a real text measurer before the capture.
  bench.Window.GivenMeasurer = &measurer;
  bench.Window.SetChecked("chkGeneric", 0, true);
  bench.Capture();
  const fs::path source = bench.State.Theme.General.SourceFile;
  EXPECT_EQ(source.filename(), kLineLengthTestSource);
  std::string text = ReadAll(source);
  // The header takes up exactly 20 characters: 3, 6 and 7 letters, two tabs and the CR LF.
  EXPECT_EQ(text.substr(0, 20), "Box\tFolder\tCaption\r\n");
  EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 20);
  EXPECT_EQ(bench.State.Values.ColumnMapLast, 2);
  EXPECT_EQ(bench.State.Values.ColumnMap[2].ColumnLetter, "C");
  // None of these captions was typed into the window. The capture supplies them, so that the
  // printed labels describe the test itself.
  EXPECT_EQ(bench.State.Theme.General.CollectionTitle, "LineWidthActual is");
  EXPECT_EQ(bench.State.Theme.General.SeriesLabel, "Series ");
  EXPECT_EQ(bench.State.Theme.General.SeriesNumber, "Test");
  DeleteTemporarySource(bench.State);
}

TEST(SaveTheme, AFailedWriteShowsOneMessageAndChangesNothing) {
  SettingsFolderScope settings;
  LoadedBench bench;
  // A first good capture puts both files on disk. Without it there would be no earlier content for
  // the failed write to leave untouched.
  std::string before = bench.Capture();
  std::string master = settings.Read(kMasterIni);
  bench.Window.SetText("txtGeneric", 0, "Changed");
  bench.State.ThemeChanged = true;
  // The hook makes atomic writes fail and applies to the whole process, so it is taken out again
  // right after the save, before an assertion could end the test early.
  SetAtomicWriteHookForTesting([](const fs::path&) { return false; });
  std::string why;
  bool saved = SaveTheme(bench.State, bench.Window, "Vellory.AAA0001.INI", &bench.Ui, &why);
  SetAtomicWriteHookForTesting({});
  EXPECT_FALSE(saved);
  // Two files are to be written, yet the user should see a single message about the failure.
  EXPECT_EQ(bench.Ui.Texts(ScriptedUiPort::Kind::Tell).size(), 1u);
  EXPECT_TRUE(bench.State.ThemeChanged);
  ClearIniCache();
  EXPECT_EQ(settings.Read("Vellory.AAA0001.INI"), before);
  EXPECT_EQ(settings.Read(kMasterIni), master);
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(settings.Path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names.size(), 2u);  // no temporary file left behind
}

TEST(SaveTheme, TheArchivesSpaceBehaviourGivesTheUsersTextsBack) {
  SettingsFolderScope settings;
  LoadedBench bench;
  MemoryThemeWindow& w = bench.Window;
  // Stands in for the form's own click handler. The check makes it act just for the option that is
  // now on; index 2 locks the resource fields and shows placeholders, and the other options unlock
  // them.
  w.Handlers["optBehavior"] = [&](int index) {
    if (w.Checked("optBehavior", index)) SetResourceFieldsEditable(bench.State, w, index != 2);
  };
  w.SetText("txtGeneric", 9, "Smith papers");
  w.SetText("txtGeneric", 0, "Smith papers");
  w.SetText("txtGeneric", 1, "MS 12");
  w.SetText("txtGeneric", 23, "Special Collections");
  w.SetChecked("optBehavior", 2, true);
  EXPECT_EQ(w.Text("txtGeneric", 9), kCaptionPlaceholder);
  EXPECT_EQ(w.Text("txtGeneric", 1), kIdentifierPlaceholder);
  w.SetChecked("optBehavior", 0, true);
  EXPECT_EQ(w.Text("txtGeneric", 9), "Smith papers");
  EXPECT_EQ(w.Text("txtGeneric", 1), "MS 12");

  // A theme stored with the ArchivesSpace behaviour keeps its repository.
  w.SetChecked("optBehavior", 2, true);
  bench.Capture();
  LoadedBench again;
  // The bench has already loaded the file once, but without this handler. Loading again with the
  // handler in place makes the stored behaviour lock the fields as it would in the program.
  again.Window.Handlers["optBehavior"] = [&](int index) {
    if (again.Window.Checked("optBehavior", index)) SetResourceFieldsEditable(again.State, again.Window, index != 2);
  };
  LoadTheme(again.State, again.Window, "Vellory.AAA0001.INI", false);
  EXPECT_EQ(again.Window.Text("txtGeneric", 23), kRepositoryPlaceholder);
  again.Capture();
  // The window shows a placeholder at this point, so the capture has to write the remembered
  // repository name and not the text in the control.
  EXPECT_EQ(ReadIniString("Vellory.AAA0001.INI", "General", "RepositoryName", "", 100), "Special Collections");
  again.Window.SetChecked("optBehavior", 0, true);
  EXPECT_EQ(again.Window.Text("txtGeneric", 23), "Special Collections");
  EXPECT_EQ(again.Window.Text("txtGeneric", 0), "");  // stored empty in that behaviour
}

// The theme of the engine's own label-run tests, made in the window.
TEST(SaveTheme, ACapturedThemeDrivesTheEngineAsItsEquivalentSettingsDo) {
  SettingsFolderScope settings;
  testing::LabelRun reference;
  // A captured series caption always ends in a blank.
  reference.Run->Theme.General.SeriesLabelForBoxes = "Series ";
  reference.WriteNumberedInventory(45);
  ASSERT_TRUE(ProduceLabels(*reference.Run));

  LoadedBench bench;
  MemoryThemeWindow& w = bench.Window;
  TextMeasurer measurer;
  w.GivenMeasurer = &measurer;
  testing::ScratchFolder out;
  w.SetText("txtGeneric", 4, testing::SampleDataFolder());
  w.SetText("txtGeneric", 5, out.Path().string());
  w.SetText("txtGeneric", 2, reference.Run->Theme.General.SourceFile);
  w.SetText("txtGeneric", 9, "Smith papers");
  w.SetText("txtGeneric", 0, "Smith papers");
  w.SetText("txtGeneric", 1, "MS 12");
  w.SetText("txtGeneric", 23, "Special Collections");
  // From here to the box separation option, defaults of the window that the reference settings do
  // not share are undone. A control forgotten here would show up as a difference in the RTF
  // output.
  for (int k = 0; k < 14; ++k) w.SetChecked("chkBaseBold", k, false);
  for (int i = 1; i < 15; ++i) w.SetChecked("chkBold", i, false);
  w.SetText("txtBoxLabel", 6, "");
  w.SetText("txtBoxLabel", 0, "%T%");
  w.SetChecked("chkBoldFolder", -1, false);
  w.SetChecked("chkItalicFolder", -1, false);
  w.SetValue("updUpDown", 13, 4);
  w.SetChecked("optSeparateBox", 1, true);
  bench.Capture();
  ASSERT_EQ(bench.State.Theme.General.SeriesLabel, "Series ");

  RunContext run;
  run.Ui = &reference.Ui;
  run.Measurer = &reference.Measurer;
  // Both runs use the same clock value, measurer and message port, so the captured theme, its run
  // values and the prototypes are what can make the outputs differ.
  run.Now = reference.Run->Now;
  run.Theme = bench.State.Theme;
  run.Values = bench.State.Values;
  run.FolderPrototype = *w.FolderPrototype();
  run.BoxPrototype = *w.BoxPrototype();
  ASSERT_TRUE(ProduceLabels(run));

  std::vector<std::string> names = reference.Out.Names(".rtf");
  // An empty list of names would make the comparisons below pass without comparing anything.
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(out.Names(".rtf"), names);
  // Comparing inside EXPECT_TRUE reports just the file name on a failure, where EXPECT_EQ would
  // print both RTF files in full.
  for (const auto& n : names) EXPECT_TRUE(ReadAll(out.Path() / n) == reference.Output(n)) << n;
}

// Theme files as written: each test theme, set up in the window, is saved
// into a golden file, and the golden file loaded into a fresh window saves
// as the same file. A change to the capture or the load that alters a theme
// file shows here. (The settings are ones a load shows again: blanks at the
// ends of a value are trimmed when it is read, which is why the title marks
// write blanks as "#".)
struct GoldenTheme {
  const char* Name;
  // A plain function pointer is enough because the set-up lambdas capture nothing.
  void (*SetUp)(MemoryThemeWindow& w);
};

void EveryKindOfSetting(MemoryThemeWindow& w) {
  w.SetText("txtGeneric", 0, "Smith &amp; Jones papers");
  w.SetText("txtGeneric", 1, "MS 12");
  w.SetText("txtGeneric", 2, "/data/inventory.txt");
  w.SetText("txtGeneric", 5, "/data/labels");
  w.SetText("txtGeneric", 7, "Carton");
  w.SetText("txtGeneric", 8, "");
  w.SetText("txtGeneric", 9, "Smith papers");
  w.SetText("txtGeneric", 10, " - ");
  w.SetText("txtGeneric", 11, "Box");
  w.SetText("txtGeneric", 12, "[");
  w.SetText("txtGeneric", 13, "]");
  w.SetText("txtGeneric", 14, ";#");
  w.SetText("txtGeneric", 15, ".");
  w.SetText("txtGeneric", 16, "Piece");
  w.SetText("txtGeneric", 17, "Oversize  flat file");
  w.SetText("txtGeneric", 21, "1-3, 7");
  w.SetText("txtGeneric", 22, "Ref.");
  w.SetText("txtGeneric", 23, "Special Collections");
  for (int k = 0; k < 14; ++k) {
    // The two patterns overlap only in part: field 0 is bold, field 1 italic, field 9 both and
    // field 2 neither. Swapped or shifted flags therefore change the golden file.
    w.SetChecked("chkBaseBold", k, k % 3 == 0);
    w.SetChecked("chkBaseItalic", k, k % 4 == 1);
  }
  for (int i = 0; i < 3; ++i) {
    w.SetChecked("chkLeaveBlank", i, i == 2);
    w.SetChecked("chkUCaseLabel", i, i != 1);
  }
  for (int i : {0, 1, 4, 5, 6}) w.SetChecked("chkGeneric", i, i != 5);
  w.SetChecked("chkBoldFolder", -1, false);
  w.SetChecked("chkItalicFolder", -1, true);
  w.SetChecked("optTruncateCaption", 0, true);
  w.SetChecked("optSeparateFolder", 1, true);
  w.SetChecked("optSeparateBox", 1, true);
  w.SetChecked("optComponentID", 2, true);
  w.SetChecked("optApplyWarningLine", 1, true);
  for (int k : {2, 5, 9}) w.SetListIndex("cmbColumn", k, k + 1);
  w.SetListIndex("cmbGeneric", 4, 2);
  w.SetListIndex("cmbGeneric", 2, 1);
  w.SetValue("updUpDown", 10, 5);
  w.SetValue("updUpDown", 13, 2);
  w.SetValue("updUpDown", 14, 3);
  w.SetValue("updUpDown", 11, 4);
  w.SetValue("updUpDown", 12, 9);
  w.SetValue("updUpDown", 1, 7);
  w.SetValue("updUpDown", 5, 3);
  for (int i = 0; i < 15; ++i) {
    w.SetText("txtBoxLabel", i, i == 1 ? "%1%" : i == 4 ? "Tom &amp; Jerry" : i == 6 ? "%T%" : "");
    w.SetChecked("chkBold", i, i % 2 == 0);
    w.SetChecked("chkItalic", i, i == 4);
  }
  w.SetText("txtBoxLabel", 14, "Restricted");
  w.SetForeColor("txtBoxLabel", 14, 255);
}

TEST(SaveTheme, TestThemesAreWrittenAsTheirGoldenFilesAndLoadBackTheSame) {
  const GoldenTheme themes[] = {
      {"defaults", [](MemoryThemeWindow&) {}},
      {"every_setting", EveryKindOfSetting},
      {"sequential_boxes",
       [](MemoryThemeWindow& w) {
         EveryKindOfSetting(w);
         w.SetChecked("optBehavior", 1, true);
       }},
      {"archivesspace",
       [](MemoryThemeWindow& w) {
         EveryKindOfSetting(w);
         w.SetChecked("optBehavior", 2, true);
         w.SetText("txtGeneric", 18, "/repositories/2/resources/77");
         w.SetText("txtGeneric", 19, "ms012");
         w.SetText("txtGeneric", 20, "4 5");
       }},
  };
  for (const GoldenTheme& t : themes) {
    SCOPED_TRACE(t.Name);
    SettingsFolderScope settings;
    std::string saved;
    {
      // The inner block ends this bench before the second one is built, so the reloaded window can
      // know the settings only through the file.
      LoadedBench bench;
      t.SetUp(bench.Window);
      saved = bench.Capture();
    }
    testing::ExpectGolden(saved, std::string("ui/themes/") + t.Name + ".INI");
    LoadedBench again;
    LoadTheme(again.State, again.Window, "Vellory.AAA0001.INI", false);
    // The golden comparison above guards the written form; this one guards the load, because a
    // setting lost on reading would be saved as its default.
    EXPECT_EQ(again.Capture(), saved);
  }
}

}  // namespace
}  // namespace vellory
