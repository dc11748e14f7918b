/*
 * Checks the ArchivesSpace side of a label run at three depths: plain functions on typed text and
 * theme files, the connection, identification and summary steps called one by one, and whole runs
 * through ProduceLabels against the test server. The steps depend on their order: connecting opens
 * the reader, identification sets the resource number, and the summary fills the run's values from
 * it. Results are read back from the shared run context, the messages recorded by the scripted
 * user interface, and the files left in the output folder. The larger outputs are compared with
 * golden copies, so a deliberate change of row or file format has to be made there too.
 */
#include "archivesspace/as_label_source.h"
#include "testing/test_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "labels/produce_labels.h"
#include "odbc/vger_reader_dll_class6.h"
#include "testing/golden_file.h"
#include "testing/label_run_fixture.h"
#include "testing/scripted_ui_port.h"

namespace vellory {
namespace {

using ::testing::ElementsAre;

using testing::Env;

// A bare run context with a scripted user interface and no hooks installed, enough to call single
// steps directly. Run holds a pointer to Ui, so Ui is declared first and outlives it, and a copied
// Fixture would still point at the Ui of the original.
struct Fixture {
  ScriptedUiPort Ui;
  RunContext Run;
  AsLabelSource As;
  Fixture() { Run.Ui = &Ui; }
  // The messages shown to the user, oldest first; input prompts and progress labels are other
  // kinds of event and are not included.
  std::vector<std::string> Told() const { return Ui.Texts(ScriptedUiPort::Kind::Tell); }
};

// A label run of behaviour 2 on the test server's connection in slot 1.
struct DbRun {
  // Declared before Run, which is a reference into it, and before As, so that As is destroyed
  // while the run it was installed in still exists.
  testing::LabelRun Lr;
  AsLabelSource As;
  RunContext& Run = *Lr.Run;
  explicit DbRun(const std::string& identifier) {
    As.Connections[1] = {Env("VELLORY_TEST_DSN"), Env("VELLORY_TEST_DB_USER"), Env("VELLORY_TEST_DB_PASSWORD")};
    // The hooks refer to this As from here on, so a DbRun has to stay where it was built and
    // cannot be copied or returned by assignment.
    As.Install(Run);
    ThemeGeneralSettings& g = Run.Theme.General;
    g.Behavior = BehaviorArchivesSpace;
    g.UseThisOdbcConnection = 1;
    g.AsSourceIdentifier = identifier;
    // An EAD identifier takes precedence over the typed identifier, so it is emptied here to let
    // the constructor's argument decide which resource is read.
    g.AsSourceEadIdentifier = "";
    Run.Theme.FolderLabels.DateRangeSeparator = DateRangeHyphen;
    Run.Theme.FolderLabels.LabelFontBold = false;
    Run.Theme.FolderLabels.LabelFontItalic = false;
  }
  // Connected and identified, ready for the summary.
  bool Connect() { return ConnectToArchivesSpace(Run, As) && ResolveAsResourceId(Run, As); }
  // Runs the summary without the walk after it. Connect() must have succeeded first. The output
  // arguments are dropped because the tests look at what the summary leaves in Run; the empty list
  // means that no top containers are singled out.
  bool Summary() {
    std::string ead_id, name;
    int32_t count = 0, children = 0;
    bool restricted = false, walk = false;
    return FetchResourceSummary(Run, As, ead_id, name, count, children, restricted, walk, "");
  }
  // Reads the run's trace files back as lines without their line ends. Empty lines inside the text
  // are kept, but a final line end adds none: "a\r\n\r\nb" gives "a", "" and "b", and "a\r\n"
  // gives just "a".
  std::vector<std::string> TraceLines() const {
    std::vector<std::string> lines;
    for (const std::string& name : Lr.Out.Names(".txt")) {
      if (name.rfind("VelloryDebug.", 0) != 0) continue;
      const std::string text = testing::ReadAll(Lr.Out.Path() / name);
      for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
      }
    }
    // Empty when the run wrote no trace file, so tests that look for a line fail on the missing
    // line and not on a read error.
    return lines;
  }
};

// In a URL the identifier after '/resources/' ends at the next '/' or '#', so "77/edit" gives 77
// and "#x" gives an empty one. After 'resource_' the last occurrence counts and everything up to
// the end belongs to it, so "resource_77/x" is refused where the URL form would accept it. Bare
// text is not trimmed: the leading blank in " 4321" is enough for a refusal.
TEST(AsLabelSource, IdentifierForms) {
  struct Case {
    const char* Typed;
    const char* Number;   // "" when refused
    const char* Message;  // the refusal
  } cases[] = {
      {"https://aspace.example.edu/repositories/2/resources/1234#tree::resource_1234", "1234", ""},
      {"https://aspace.example.edu/resources/77/edit", "77", ""},
      {"https://aspace.example.edu/resources/", "",
       "The identifier in your URL following '/resources/' appears to be empty. Please try again"},
      {"https://aspace.example.edu/resources/#x", "",
       "The identifier in your URL following '/resources/' appears to be empty. Please try again"},
      {"https://aspace.example.edu/resources/12a", "",
       "The identifier '12a following '/resources/' must only contain numerals. Please try again"},
      {"resource_77", "77", ""},
      {"tree::resource_12_resource_88", "88", ""},
      {"resource_77/x", "", "The identifier '77/x following 'resource_' must only contain numerals. Please try again"},
      {"resource_", "", "The identifier in your URL following 'resource_' appears to be empty. Please try again"},
      {"4321", "4321", ""},
      {" 4321", "",
       "It looks like you're supply just the ID for a resource, not a URL. This ID must only contain numerals"},
      {"12; DROP TABLE resource", "",
       "It looks like you're supply just the ID for a resource, not a URL. This ID must only contain numerals"},
      {"", "", "You must supply the ArchivesSpace resource ID, or URL, for the resource"},
  };
  // No connection is opened for these cases: every typed form is settled from its text alone, and
  // whether the resource exists is not asked at this point.
  for (const Case& c : cases) {
    Fixture f;
    f.Run.Theme.General.AsSourceIdentifier = c.Typed;
    // A value that no case produces, so that a refusal which clears the number can be told from
    // one that leaves it alone.
    f.Run.Source.AsResourceId = "kept";
    const bool ok = ResolveAsResourceId(f.Run, f.As);
    if (*c.Number) {
      EXPECT_TRUE(ok) << c.Typed;
      EXPECT_EQ(f.Run.Source.AsResourceId, c.Number);
      // Success also rewrites the theme's own identifier to the bare number, so a pasted URL is
      // gone from the theme afterwards.
      EXPECT_EQ(f.Run.Theme.General.AsSourceIdentifier, c.Number);
      EXPECT_TRUE(f.Told().empty());
    } else {
      EXPECT_FALSE(ok) << c.Typed;
      EXPECT_EQ(f.Run.Source.AsResourceId, "kept");
      // After a refusal the typed text stays as it was, which lets the user correct it instead of
      // typing it again.
      EXPECT_EQ(f.Run.Theme.General.AsSourceIdentifier, c.Typed);
      EXPECT_THAT(f.Told(), ElementsAre(c.Message)) << c.Typed;
      // Counts events of every kind, so a second message or a prompt beside the refusal would fail
      // here.
      ASSERT_EQ(f.Ui.Events.size(), 1u);
      EXPECT_EQ(f.Ui.Events[0].Title, "Vellory");
    }
  }
}

// The bracket form is recognised by its opening bracket and quote together, which is why [MS 12]
// without quotes is shown unchanged.
TEST(AsLabelSource, LabelIdentifierOfTheStoredIdentifier) {
  const struct {
    const char* Stored;
    const char* Shown;
  } cases[] = {
      {"[\"MS 12\",null,null,null]", "MS 12"},  // the bracket form's first element
      {"[\"MS 12", "MS 12"},                    // no closing quote: to the end
      {"MS 12", "MS 12"},                       // no bracket form: as stored
      {"[MS 12]", "[MS 12]"},
      {"", "ms012"},               // empty: the EAD identifier
      {"[\"\",\"12\"]", "ms012"},  // an empty first element too
  };
  for (const auto& c : cases) EXPECT_EQ(LabelIdentifierOfResource(c.Stored, "ms012"), c.Shown) << c.Stored;
}

// The values are checked in the order data source name, user ID, password, and the first missing
// one gives the message. Slot 0 is the empty slot and slot 7 lies beyond the four elements of
// Connections; both are reported as a missing data source name.
TEST(AsLabelSource, MissingConnectionValues) {
  struct Case {
    int16_t Slot;
    OdbcConnectionSlot Values;
    const char* Message;
  } cases[] = {
      {0, {}, "You must complete the ODBC connection information. Data source name is missing"},
      {7, {}, "You must complete the ODBC connection information. Data source name is missing"},
      {1, {"dsn", "", "pw"}, "You must complete the ODBC connection information. Read-only user ID is missing"},
      {1, {"dsn", "user", ""}, "You must complete the ODBC connection information. Read-only password is missing"},
  };
  for (const Case& c : cases) {
    Fixture f;
    bool saved = false;
    f.As.SaveOptions = [&](const ArchivesSpaceOptions&) { saved = true; };
    // Slot 1 is filled in each case, but the first two cases choose another slot, so what it holds
    // plays no part in them.
    f.As.Connections[1] = c.Values;
    f.Run.Theme.General.UseThisOdbcConnection = c.Slot;
    EXPECT_FALSE(ConnectToArchivesSpace(f.Run, f.As));
    EXPECT_THAT(f.Told(), ElementsAre(c.Message));
    // The check comes before anything else happens: with a value missing, no options are written
    // to the theme and no reader is created.
    EXPECT_FALSE(saved);
    EXPECT_EQ(f.As.Reader, nullptr);
  }
}

// Reads hand-written options, saves them and reads further variants into the same object, so that
// rounding, the accepted spellings of true and the defaults are all covered.
TEST(AsLabelSource, OdbcOptionsOfTheThemeFile) {
  testing::ScratchFolder dir;
  const std::string file = dir.Folder() + "Vellory.7.INI";
  testing::WriteAll(file, "[General]\r\nThemeName=Seven\r\n[ODBC]\r\nEchoRepository=2.5\r\nLevel3OnlyIf=yes\r\n");
  ArchivesSpaceOptions o;
  EXPECT_TRUE(LoadArchivesSpaceOptions(file, o));
  // Halves go to the even neighbour: 2.5 gives 2 here, and 3.5 further down gives 4. Ordinary
  // rounding up would give 3 here.
  EXPECT_EQ(o.EchoRepository, 2);
  EXPECT_TRUE(o.Level3OnlyIf);
  o.URL = "10";
  // Saving replaces or adds the six option keys and leaves the rest of the theme file alone, so
  // ThemeName in [General] must still be there afterwards.
  SaveArchivesSpaceOptions(file, o);
  const std::string text = testing::ReadAll(file);
  // Flags are written as True and False whatever spelling was read, so "yes" comes back as "True".
  // The lines are searched for anywhere in the text; their order and section are not checked.
  for (const char* line : {"URL=10", "EchoRepository=2", "OutputWanted=0", "CaptionColumns=", "Level3OnlyIf=True",
                           "IncludeObjectID=False", "ThemeName=Seven"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // 3.5 rounds to 4; a missing section gives 0 and false; -1 is true.
  testing::WriteAll(file, "[ODBC]\r\nEchoRepository=3.5\r\nLevel3OnlyIf=-1\r\n");
  LoadArchivesSpaceOptions(file, o);
  EXPECT_EQ(o.EchoRepository, 4);
  EXPECT_TRUE(o.Level3OnlyIf);
  testing::WriteAll(file, "[General]\r\n");
  // The object still holds 4 and true from the load before, so this shows that missing keys
  // overwrite old values with 0 and false instead of leaving them.
  LoadArchivesSpaceOptions(file, o);
  EXPECT_EQ(o.EchoRepository, 0);
  EXPECT_FALSE(o.Level3OnlyIf);
}

TEST(AsLabelSourceDb, ConnectsAndFindsTheResourceByEadIdentifier) {
  REQUIRE_TEST_DB();
  Fixture f;
  // The wrong password contains the right one, so the check below that the message does not
  // contain the right password also rules out that the attempted one is shown in full.
  f.As.Connections[2] = {Env("VELLORY_TEST_DSN"), Env("VELLORY_TEST_DB_USER"),
                         "wrong-" + Env("VELLORY_TEST_DB_PASSWORD")};
  f.Run.Theme.General.UseThisOdbcConnection = 2;
  int saves = 0;
  f.As.SaveOptions = [&](const ArchivesSpaceOptions&) { ++saves; };
  EXPECT_FALSE(ConnectToArchivesSpace(f.Run, f.As));
  // The message's sentence, then the driver's reason.
  EXPECT_THAT(f.Told(),
              ElementsAre(::testing::AllOf(
                  ::testing::StartsWith("For one reason or another, your SQL connection information didn't work. "
                                        "Please try again\n" +
                                        Env("VELLORY_TEST_DSN") + "\n" + Env("VELLORY_TEST_DB_USER") +
                                        "\n\nSQLSTATE 28000: Access denied for user '" + Env("VELLORY_TEST_DB_USER")),
                  ::testing::Not(::testing::HasSubstr(Env("VELLORY_TEST_DB_PASSWORD"))))));
  // Together with MissingConnectionValues this fixes the order: check the values, save the
  // options, then try to connect. A failed login therefore still leaves the options saved.
  EXPECT_EQ(saves, 1);  // written before the attempt

  // The same object is used again after the failure, so a refused login must not leave a state
  // that prevents the next attempt.
  f.As.Connections[2].Password = Env("VELLORY_TEST_DB_PASSWORD");
  ASSERT_TRUE(ConnectToArchivesSpace(f.Run, f.As));
  EXPECT_TRUE(f.As.Connected);
  // The EAD identifier wins over a URL, and is replaced by the stored one.
  f.Run.Theme.General.AsSourceIdentifier = "https://x/resources/1";
  // Were the URL used, the number would be 1; the 10 expected below can come only from the lookup
  // of this EAD identifier.
  f.Run.Theme.General.AsSourceEadIdentifier = "spc-ms123";
  EXPECT_TRUE(ResolveAsResourceId(f.Run, f.As));
  EXPECT_EQ(f.Run.Source.AsResourceId, "10");
  EXPECT_EQ(f.Run.Theme.General.AsSourceEadIdentifier, "spc-ms123");
  // A quote in the identifier is a value like any other.
  f.Run.Theme.General.AsSourceEadIdentifier = "x' OR '1'='1";
  // Put into the statement's text, this value would make its condition true for every resource and
  // find one. A refusal shows that it was compared as a whole.
  EXPECT_FALSE(ResolveAsResourceId(f.Run, f.As));
  EXPECT_EQ(f.Told().back(), "Can't find a match for your EAD identifier (x' OR '1'='1) in ArchivesSpace");
  // A failed lookup leaves the number found earlier in place, so callers have to go by the
  // returned false and not by an empty number.
  EXPECT_EQ(f.Run.Source.AsResourceId, "10");
  // The hook reads the resource's EAD identifier through the access class.
  f.As.Install(f.Run);
  // Called through the run's hook table, the way the production engine reaches this side, while
  // the connection opened above is still in use.
  EXPECT_EQ(f.Run.As.ResourceEadId(f.Run, "10"), "spc-ms123");
  DisconnectFromArchivesSpace(f.As);
  EXPECT_FALSE(f.As.Connected);
  // A second call on a closed connection has to be harmless, since callers do not check Connected
  // first.
  DisconnectFromArchivesSpace(f.As);
}

// Follows one small resource from its URL to label files through the tree walk, since no top
// containers are listed.
TEST(AsLabelSourceDb, FolderLabelsOfTheResourceTree) {
  REQUIRE_TEST_DB();
  testing::LabelRun lr;
  RunContext& run = *lr.Run;
  AsLabelSource as;
  as.Connections[1] = {Env("VELLORY_TEST_DSN"), Env("VELLORY_TEST_DB_USER"), Env("VELLORY_TEST_DB_PASSWORD")};
  as.Install(run);
  ThemeGeneralSettings& g = run.Theme.General;
  g.Behavior = BehaviorArchivesSpace;
  g.UseThisOdbcConnection = 1;
  g.AsSourceIdentifier = "https://aspace.example.edu/repositories/2/resources/10#tree::resource_10";
  g.AsSourceEadIdentifier = "";
  run.Theme.FolderLabels.DateRangeSeparator = DateRangeHyphen;
  run.Theme.FolderLabels.LabelFontBold = false;
  run.Theme.FolderLabels.LabelFontItalic = false;
  ASSERT_TRUE(ProduceLabels(run)) << ::testing::PrintToString(lr.Ui.Texts(ScriptedUiPort::Kind::Tell));
  EXPECT_EQ(run.Source.AsResourceId, "10");
  EXPECT_EQ(g.AsSourceEadIdentifier, "spc-ms123");
  // The series number is filled from the EAD identifier that was looked up, although both the URL
  // and the theme left it out.
  EXPECT_EQ(g.SeriesNumber, "spc-ms123");
  // One row per container link of every object, and one for the resource's
  // own instance; captions joined as sentences from the top level down.
  std::vector<std::string> rows;
  for (const SourceRow& r : run.Source.SortedRows) rows.push_back(r.SortKey + " | " + r.Title);
  EXPECT_THAT(rows, ::testing::Contains(::testing::StartsWith("Box:00010 Folder:00001 Object:0000b | ")));
  // The checks inside the loop run only for a matching row. Without these flags a missing row
  // would pass unnoticed.
  bool found_letters = false, found_ledger = false;
  for (const SourceRow& r : run.Source.SortedRows) {
    // Numbers in a sort key are padded to five places so that text order is number order: box 2
    // becomes 00002 and comes before 00010, where plain "10" would sort before "2".
    if (r.SortKey == "Box:00002 Folder:00001") {
      EXPECT_THAT(r.Title, ::testing::StartsWith("Correspondence. Family letters. Letters, "));
      EXPECT_TRUE(r.Restricted);
      found_letters = true;
    }
    if (r.SortKey == "Box:00020 Folder:00020") {
      EXPECT_EQ(r.Title, "Correspondence. Business letters. Ledger letters 20");
      found_ledger = true;
    }
    EXPECT_EQ(r.Title.find_first_of("\x80\xff"), std::string::npos);
  }
  EXPECT_THAT(rows, ::testing::Contains("box:00010 folder:00009 | H\\u229?logaland Shipping Papers"));
  EXPECT_THAT(rows, ::testing::Contains(::testing::HasSubstr("Letters to \\u171?Jean\\u187?")));
  EXPECT_TRUE(found_letters);
  EXPECT_TRUE(found_ledger);
  EXPECT_EQ(run.Source.SortedRows.size(), 27u);  // 26 object containers and the resource's own
  EXPECT_FALSE(lr.Out.Names(".rtf").empty());
}

// Both listed boxes exist, so the run walks the top containers and writes the tab-separated data
// file itself. Its columns are the resource number, three pairs of container type and indicator,
// and the caption.
TEST(AsLabelSourceDb, ListedTopContainersGiveTheDataFile) {
  REQUIRE_TEST_DB();
  testing::LabelRun lr;
  RunContext& run = *lr.Run;
  AsLabelSource as;
  as.Connections[1] = {Env("VELLORY_TEST_DSN"), Env("VELLORY_TEST_DB_USER"), Env("VELLORY_TEST_DB_PASSWORD")};
  as.Install(run);
  ThemeGeneralSettings& g = run.Theme.General;
  g.Behavior = BehaviorArchivesSpace;
  g.UseThisOdbcConnection = 1;
  g.AsSourceIdentifier = "10";
  g.AsSourceEadIdentifier = "";
  g.AsOnlyTheseTopContainers = "2 10";
  run.Theme.FolderLabels.LabelFontBold = false;
  run.Theme.FolderLabels.LabelFontItalic = false;
  ProduceLabels(run);
  const std::string data = testing::ReadAll(lr.Out.Path() / "ArchivesSpaceData.10.txt");
  std::vector<std::string> lines;
  for (size_t at = 0; at < data.size();) {
    size_t end = data.find("\r\n", at);
    // Every line has to end in CR LF, the last one included; a file cut off in the middle of a
    // line stops the test here.
    ASSERT_NE(end, std::string::npos);
    lines.push_back(data.substr(at, end - at));
    at = end + 2;
  }
  // Box 2 (object 102), box 10: object 103 in each of its two folders
  // there (1 and 2) and the resource's own instance (folder 9), in sort
  // order; all ASCII.
  ASSERT_EQ(lines.size(), 4u) << data;
  // The 18 characters are the first five columns with their tabs. The rest of the line is searched
  // in pieces because dates follow the title.
  EXPECT_EQ(lines[0].substr(0, 18), "10\tBox\t2\tFolder\t1\t");
  EXPECT_NE(lines[0].find("Correspondence. Family letters. Letters, "), std::string::npos) << lines[0];
  // The RTF escape of the en dash, U+2013, which keeps the file ASCII.
  EXPECT_NE(lines[0].find("\\u8211?"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1],
            "10\tBox\t10\tFolder\t1\tObject\tb\tCorrespondence. Family letters. Letters to \\u171?Jean\\u187?");
  EXPECT_EQ(lines[2], "10\tBox\t10\tFolder\t2\t\t\tCorrespondence. Family letters. Letters to \\u171?Jean\\u187?");
  // The line for the resource itself has an empty first column and a placeholder for its caption,
  // unlike the object lines, which start with 10.
  EXPECT_EQ(lines[3], "\tbox\t10\tfolder\t9\t\t\t$$NO SUCH CAPTION$$");
  for (char c : data) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
  EXPECT_TRUE(run.Source.RowsHaveResourceKey);
  // The number in the first column is the key into ResourceCaptions, so the walk must have entered
  // the caption for resource 10 exactly there.
  EXPECT_EQ(run.Rows.ResourceCaptions.count("10"), 1u);
}

TEST(AsLabelSourceDb, AResourceThatCannotBeReadStopsTheRun) {
  REQUIRE_TEST_DB();
  testing::LabelRun lr;
  RunContext& run = *lr.Run;
  AsLabelSource as;
  as.Connections[1] = {Env("VELLORY_TEST_DSN"), Env("VELLORY_TEST_DB_USER"), Env("VELLORY_TEST_DB_PASSWORD")};
  as.Install(run);
  run.Theme.General.Behavior = BehaviorArchivesSpace;
  run.Theme.General.UseThisOdbcConnection = 1;
  // Digits alone pass the identification, so the refusal comes later, when the resource itself is
  // read.
  run.Theme.General.AsSourceIdentifier = "987654";
  run.Theme.General.AsSourceEadIdentifier = "";
  EXPECT_FALSE(ProduceLabels(run));  // refused: the window is usable again
  EXPECT_THAT(lr.Ui.Texts(ScriptedUiPort::Kind::Tell),
              ::testing::Contains("Can't find the resource 987654 in ArchivesSpace"));
  EXPECT_TRUE(lr.Out.Names(".rtf").empty());
  EXPECT_TRUE(run.Source.SortedRows.empty());
}

// A refusal must happen before old labels are cleared away. Each case places an earlier label file
// in the folder and expects it back unchanged, along with a single message.
TEST(AsLabelSourceDb, AResourceWithNoContainersIsRefusedAndThePreviousLabelsStay) {
  REQUIRE_TEST_DB();
  struct Case {
    const char* Resource;
    const char* List;
    const char* Message;
  } cases[] = {
      // Three objects, none in a container.
      {"40", "", "The ArchivesSpace resource 40 has no containers to make labels from"},
      // Listed top containers that the resource does not have: walked as
      // listed, and as a filter of the tree walk.
      {"10", "77 78 *", "The listed top containers of the ArchivesSpace resource 10 hold nothing to make labels from"},
      {"10", "77 78", "The ArchivesSpace resource 10 has none of the listed top containers to make labels from"},
  };
  for (const Case& c : cases) {
    DbRun r(c.Resource);
    // The trailing * has the listed boxes walked even though none exists. Without it, the same
    // list becomes a filter on the tree walk, and the message differs accordingly.
    r.Run.Theme.General.AsOnlyTheseTopContainers = c.List;
    const std::string previous = "ArchivesSpaceData." + std::string(c.Resource) + ".Folder.00001.rtf";
    testing::WriteAll(r.Lr.Out.Path() / previous, "{\\rtf1 earlier labels}");
    EXPECT_FALSE(ProduceLabels(r.Run)) << c.Resource;
    EXPECT_THAT(r.Lr.Ui.Texts(ScriptedUiPort::Kind::Tell), ElementsAre(c.Message));
    EXPECT_EQ(r.Lr.Out.Names(".rtf"), std::vector<std::string>{previous});
    EXPECT_EQ(testing::ReadAll(r.Lr.Out.Path() / previous), "{\\rtf1 earlier labels}");
    // A refusal is not a cancel: ProduceLabels returns false and the cancel flag stays clear.
    // CancelStopsTheTreeWalk shows the opposite pair.
    EXPECT_FALSE(r.Lr.Ui.CancelRequested());
  }
}

TEST(AsLabelSourceDb, DataFilesMatchTheirGoldenCopies) {
  REQUIRE_TEST_DB();
  {
    // The top-container walk writes the data file itself.
    DbRun r("10");
    // The * makes the run walk these boxes as listed; the list includes 1A, an indicator that is
    // not a plain number.
    r.Run.Theme.General.AsOnlyTheseTopContainers = "1 2 10 1A 20 *";
    ProduceLabels(r.Run);
    testing::ExpectGolden(testing::ReadAll(r.Lr.Out.Path() / "ArchivesSpaceData.10.txt"),
                          "archivesspace/golden/ArchivesSpaceData.10.containers.txt");
  }
  {
    // The tree walk's sorted rows are copied under the same name.
    DbRun r("10");
    ProduceLabels(r.Run);
    testing::ExpectGolden(testing::ReadAll(r.Lr.Out.Path() / "ArchivesSpaceData.10.txt"),
                          "archivesspace/golden/ArchivesSpaceData.10.tree.txt");
  }
}

// Every field of a sorted row, TAB-separated, with its flags.
std::string RowText(const SourceRow& r) {
  // Each field is followed by a tab, empty ones too, so a value that moves to a neighbouring field
  // changes the text. Adding, removing or reordering fields changes every line of the golden copy.
  std::string line;
  for (const std::string* f :
       {&r.ContainerLine, &r.Title, &r.OwnTitle, &r.ComponentId, &r.RowRef, &r.ContainerKey, &r.SortKey,
        &r.TopContainerType, &r.TopContainerIndicator, &r.ChildType, &r.ChildIndicator, &r.GrandchildType,
        &r.GrandchildIndicator, &r.ResourceIdentifier, &r.ResourceName})
    line += *f + "\t";
  // Three fixed places for the flags, with - for one that is not set: a row that is only
  // restricted ends in -R-.
  line += std::string(r.EndOfData ? "E" : "-") + (r.Restricted ? "R" : "-") + (r.BoxOnly ? "B" : "-") + "\n";
  return line;
}

// The label rows of the tree walk of every fixture resource, each field of
// each row, with what the run told the user: they stay the same whatever way
// the resource is read into memory. The 20,000-folder resource is given by
// its number of rows and a 64-bit FNV-1a hash of its rows' text.
TEST(AsLabelSourceDb, TreeWalkRowsOfEveryFixtureResourceMatchTheirGoldenCopy) {
  REQUIRE_TEST_DB();
  std::string all;
  for (const char* resource : {"1",  "2",   "3",   "10",  "11",  "40",   "41",   "42",   "43",   "44",   "60",  "61",
                               "62", "700", "701", "702", "750", "2310", "2320", "2330", "7100", "7400", "9000"}) {
    DbRun r(resource);
    ProduceLabels(r.Run);
    std::string rows;
    for (const SourceRow& row : r.Run.Source.SortedRows) rows += RowText(row);
    all += std::string("resource ") + resource + ": " + std::to_string(r.Run.Source.SortedRows.size()) + " rows\n";
    for (const std::string& t : r.Lr.Ui.Texts(ScriptedUiPort::Kind::Tell)) all += "told: " + t + "\n";
    // Above 500 rows a hash stands in for the text. A mismatch then says that some row changed but
    // not which one, though the row count above it is still readable.
    if (r.Run.Source.SortedRows.size() > 500) {
      // The standard 64-bit FNV-1a start value. Each byte is XORed in before the multiplication,
      // and the product is meant to wrap at 64 bits. Reading the bytes as unsigned char keeps
      // values above 127 from being sign-extended into the upper bits.
      uint64_t h = 14695981039346656037ull;
      for (unsigned char c : rows) h = (h ^ c) * 1099511628211ull;
      char hex[32];
      std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
      all += std::string("fnv1a64 ") + hex + "\n";
    } else {
      all += rows;
    }
  }
  testing::ExpectGolden(all, "archivesspace/golden/TreeWalkRows.txt");
}

TEST(AsLabelSourceDb, TraceHoldsTheEntryLinesAndTheCounts) {
  REQUIRE_TEST_DB();
  using ::testing::Contains;
  using ::testing::IsSupersetOf;
  {
    DbRun r("10");
    r.Run.Theme.General.AsOnlyTheseTopContainers = "2 10";
    ProduceLabels(r.Run);
    const std::vector<std::string> lines = r.TraceLines();
    const auto entry = std::find(lines.begin(), lines.end(), "Entry into FetchData_30_BoxAndFolderLabels");
    ASSERT_NE(entry, lines.end()) << ::testing::PrintToString(lines);
    // These two bounds protect the pointer steps below: one line before the entry line is read,
    // and up to four after it.
    ASSERT_GE(entry - lines.begin(), 1);
    ASSERT_GE(lines.end() - entry, 5);
    EXPECT_EQ(*(entry - 1), std::string(41, '*'));
    EXPECT_EQ(*(entry + 1), std::string(41, '*'));
    EXPECT_EQ(*(entry + 2), "");
    EXPECT_EQ(*(entry + 3), "ResourceID: >10<");
    EXPECT_EQ(*(entry + 4), "Objects created, container types listed, etc.");
    // Boxes 2 and 10 hold four things: an object, another in two folders
    // and the resource.
    EXPECT_THAT(lines, Contains("On return from _31_, we have 4 items in the box/folder file"));
  }
  {
    // The tree walk: one entry line per object, the filter line, the
    // excluded containers and the new elements.
    DbRun r("10");
    ProduceLabels(r.Run);
    const std::vector<std::string> lines = r.TraceLines();
    // The count is 0 because the tree walk puts its rows straight into SortedRows; the box/folder
    // file counted here is filled by the top-container walk, which reports 4 above.
    EXPECT_THAT(lines, IsSupersetOf({"Entry into FetchData_30_BoxAndFolderLabels", "ResourceID: >10<",
                                     "ENTRY into FetchData_31_ for object 10 (attached to: )",
                                     "All top containers are included",
                                     "Ready to create new element for >Box:00002 Folder:00001<",
                                     "On return from _31_, we have 0 items in the box/folder file"}));
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.rfind("ENTRY into FetchData_31_ for object ", 0) == 0; }),
        1 + 29)  // the resource and each of its 29 objects
        << ::testing::PrintToString(lines);
  }
}

TEST(AsLabelSourceDb, CancelStopsTheTreeWalk) {
  REQUIRE_TEST_DB();
  DbRun r("9000");
  r.Lr.Ui.RecordProgress = false;
  // Cancel a few dozen objects into the walk of the large resource.
  int64_t at = -1;
  // Waits for the first row and then lets 50 more yields pass before it cancels, so that the stop
  // falls inside the walk. The -1 means that the first row has not been seen yet; the threshold is
  // set once and stays.
  r.Lr.Ui.OnYield = [&](ScriptedUiPort& ui) {
    if (at < 0 && !r.Run.Source.SortedRows.empty()) at = ui.YieldCount + 50;
    if (at >= 0 && ui.YieldCount >= at) ui.RequestCancel();
  };
  // A cancelled run still returns true; the cancel request and the missing label files are what
  // tell it from a finished one.
  EXPECT_TRUE(ProduceLabels(r.Run));
  EXPECT_TRUE(r.Lr.Ui.CancelRequested());
  EXPECT_GT(r.Run.Source.SortedRows.size(), 0u);
  EXPECT_LT(r.Run.Source.SortedRows.size(), 200u);
  EXPECT_TRUE(r.Lr.Out.Names(".rtf").empty()) << ::testing::PrintToString(r.Lr.Out.Names());
}

TEST(AsLabelSourceDb, SummaryChoosesTheWalkAndSetsTheResourceValues) {
  REQUIRE_TEST_DB();
  {
    // Two listed boxes that exist: the top containers are walked.
    DbRun r("10");
    r.Run.Theme.General.AsOnlyTheseTopContainers = "2 10";
    // RowsHaveResourceKey tells which walk was taken: true after the top-container walk, false
    // after the tree walk.
    ASSERT_TRUE(ProduceLabels(r.Run));
    EXPECT_TRUE(r.Run.Source.RowsHaveResourceKey);
  }
  {
    // 40 listed boxes of which 2 exist (40 / 2 = 20): the tree is walked with
    // the list as a filter.
    DbRun r("10");
    std::string list = "2 10";
    // Adds x0 to x37, 38 indicators that match no box, to the two real ones.
    for (int i = 0; i < 38; ++i) list += " x" + std::to_string(i);
    r.Run.Theme.General.AsOnlyTheseTopContainers = list;
    ASSERT_TRUE(ProduceLabels(r.Run));
    EXPECT_FALSE(r.Run.Source.RowsHaveResourceKey);
    // The run changes the theme's behaviour in place, from BehaviorArchivesSpace to
    // BehaviorSortedRows. Code that uses the same theme again has to set it back first.
    EXPECT_EQ(r.Run.Theme.General.Behavior, BehaviorSortedRows);
    ASSERT_FALSE(r.Run.Source.SortedRows.empty());
    for (const SourceRow& row : r.Run.Source.SortedRows)
      EXPECT_TRUE(row.TopContainerIndicator == "2" || row.TopContainerIndicator == "10") << row.SortKey;
    EXPECT_THAT(r.TraceLines(), ::testing::Contains("Item for top container 20 is excluded"));
  }
  {
    // The tree walk's summary: the stored identifier's first element for the
    // labels, the EAD identifier on the template, the restricted resource's
    // own box marked restricted.
    DbRun r("10");
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(r.Summary());
    EXPECT_EQ(r.Run.Values.AsResourceIdentifier, "MS");
    EXPECT_EQ(r.Run.Values.BoxLabels[0].Identifier, "spc-ms123");
    EXPECT_EQ(r.Run.Theme.General.SeriesNumber, "spc-ms123");
    EXPECT_EQ(r.Run.Values.RepositoryCaption, "Special Collections");
    EXPECT_EQ(r.Run.Theme.General.CollectionTitle, "H\\u229?logaland Shipping Papers");
    // The key is the box part of the sort key alone, in the stored spelling, so every folder in
    // that box can be matched to it.
    EXPECT_EQ(r.Run.Rows.RestrictedContainers.count("box:00010"), 1u);
    // The summary itself adds the row for the resource's own container before any object is
    // visited, which is the one extra row in the 27 of FolderLabelsOfTheResourceTree.
    ASSERT_EQ(r.Run.Source.SortedRows.size(), 1u);
    EXPECT_EQ(r.Run.Source.SortedRows[0].SortKey, "box:00010 folder:00009");
  }
}

TEST(AsLabelSourceDb, TopContainerWalkShowsWhichContainerItFetches) {
  REQUIRE_TEST_DB();
  for (const char* list : {"2 10 *", "10 *"}) {
    DbRun r("10");
    r.Run.Theme.General.AsOnlyTheseTopContainers = list;
    ProduceLabels(r.Run);
    std::vector<std::string> fetching;
    for (const std::string& t : r.Lr.Ui.Texts(ScriptedUiPort::Kind::ProgressLabel))
      if (t.rfind("Fetching data for ", 0) == 0) fetching.push_back(t);
    // The position "1 of 2" is added only when more than one container is fetched; a single one is
    // named without it.
    if (std::string(list) == "10 *")
      EXPECT_THAT(fetching, ElementsAre("Fetching data for Box 10"));
    else
      EXPECT_THAT(fetching, ElementsAre("Fetching data for Box 2 (top container 1 of 2)",
                                        "Fetching data for Box 10 (top container 2 of 2)"));
  }
}

TEST(AsLabelSourceDb, BoxesWithoutBarcodesKeepTheirOwnFields) {
  REQUIRE_TEST_DB();
  // One folder in boxes 1 and 2, neither with a barcode: each box's line
  // carries that box's own folder.
  DbRun r("7100");
  r.Run.Theme.General.AsOnlyTheseTopContainers = "1 2 *";
  ProduceLabels(r.Run);
  // The caption is the same in both lines, so only the folder numbers 5 and 6 show that the boxes
  // were not confused. The whole file is compared, and an additional line would fail as well.
  EXPECT_EQ(testing::ReadAll(r.Lr.Out.Path() / "ArchivesSpaceData.7100.txt"),
            "7100\tBox\t1\tFolder\t5\t\t\tMinutes. Board minutes\r\n"
            "7100\tBox\t2\tFolder\t6\t\t\tMinutes. Board minutes\r\n");
}

TEST(AsLabelSourceDb, TheTreeWalkSendsNoStatementPerObject) {
  REQUIRE_TEST_DB();
  // The large resource's walk cancelled after 100 and after 2,000 rows: the
  // access class has sent the same statements (the prefetch and the
  // summary), however far the walk got.
  std::vector<int64_t> statements;
  for (size_t rows : {100u, 2000u}) {
    DbRun r("9000");
    r.Lr.Ui.RecordProgress = false;
    // Cancels at the first yield that finds enough rows. The upper bound below allows fewer than
    // 50 further rows before the walk has stopped.
    r.Lr.Ui.OnYield = [&](ScriptedUiPort& ui) {
      if (r.Run.Source.SortedRows.size() >= rows) ui.RequestCancel();
    };
    ProduceLabels(r.Run);
    EXPECT_GE(r.Run.Source.SortedRows.size(), rows);
    EXPECT_LT(r.Run.Source.SortedRows.size(), rows + 50);
    statements.push_back(r.As.Assistant.QueryCount());
  }
  // One statement per object would make the second count larger by well over a thousand, so
  // equality is the real test. The limit of 40 below keeps the fixed part small too.
  EXPECT_EQ(statements[0], statements[1]);
  EXPECT_LT(statements[0], 40);
}

TEST(AsLabelSourceDb, EchoLineOnAStockOfSeveralCaptionLinesTakesTheWrappedName) {
  REQUIRE_TEST_DB();
  DbRun r("10");
  r.Run.Theme.General.CollectionEchoLine = 3;
  r.Lr.SetBoxLine(3, "", true);
  r.Run.BoxPrototype.CaptionLinesMaximum = 3;
  r.Run.BoxPrototype.LineWidthActual = 1600;  // "Hålogaland Shipping Papers" takes two lines or more
  ASSERT_TRUE(r.Connect());
  ASSERT_TRUE(r.Summary());
  const BoxLabelRecord& t = r.Run.Values.BoxLabels[0];
  ASSERT_GE(r.Run.Captions.ResourceCaptionLineCount, 2);
  std::string joined;
  for (int i = 3; i < 3 + r.Run.Captions.ResourceCaptionLineCount; ++i) {
    EXPECT_TRUE(t.Lines[static_cast<size_t>(i)].Bold) << i;
    // Wrapping drops the blank at each break, so joining the pieces with one blank must give back
    // the whole name, with no word lost or repeated.
    joined += (joined.empty() ? "" : " ") + t.Lines[static_cast<size_t>(i)].Text;
  }
  EXPECT_EQ(joined, "H\\u229?logaland Shipping Papers");
  // With several caption lines the name is wrapped instead of shortened, so the user is not asked
  // for anything.
  EXPECT_TRUE(r.Lr.Ui.Texts(ScriptedUiPort::Kind::Input).empty());
}

TEST(AsLabelSourceDb, EchoLineOnAOneLineStockIsFittedToTheBoxLine) {
  REQUIRE_TEST_DB();
  const std::string box_prompt =
      "The box resource name is too long for box labels. Please truncate.\n\nIf you wish the box resource name on "
      "box labels to include the mark of omission (...), include it in your shortened text";
  {
    // The folder fitting left the name whole: the box line is fitted alone.
    DbRun r("10");
    r.Run.Theme.General.CollectionEchoLine = 2;
    // With a single caption line the name cannot wrap, so a name wider than the line leads to a
    // prompt for a shorter one.
    r.Run.BoxPrototype.CaptionLinesMaximum = 1;
    r.Run.BoxPrototype.LineWidthActual = 1200;
    r.Lr.Ui.InputAnswers = {"Halogaland"};
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(r.Summary());
    EXPECT_THAT(r.Lr.Ui.Texts(ScriptedUiPort::Kind::Input), ElementsAre(box_prompt));
    // The prompt offers the name with its real letter å, not the RTF escape that is stored for the
    // labels.
    EXPECT_EQ(r.Lr.Ui.Events.back().DefaultText, "Hålogaland Shipping Papers");
    EXPECT_EQ(r.Run.Values.BoxResourceName, "Halogaland");
  }
  {
    // The folder fitting cut the name with "...": the box fitting starts
    // from the cut name without it and puts it back.
    DbRun r("10");
    r.Run.Theme.General.CollectionEchoLine = 2;
    r.Run.FolderPrototype.LineWidthActual = 1500;
    r.Run.BoxPrototype.CaptionLinesMaximum = 1;
    r.Run.BoxPrototype.LineWidthActual = 1300;
    // The answers are used up in order: the first goes to the folder prompt, the second to the box
    // prompt.
    r.Lr.Ui.InputAnswers = {"Halogaland Ship...", "Halogaland"};
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(r.Summary()) << ::testing::PrintToString(r.Lr.Ui.Texts(ScriptedUiPort::Kind::Input));
    const auto inputs = r.Lr.Ui.Texts(ScriptedUiPort::Kind::Input);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[1], box_prompt);
    EXPECT_EQ(r.Lr.Ui.Events.back().DefaultText, "Halogaland Ship");
    // The answer had no mark of omission; it is put back after a blank because the folder name had
    // been cut with one.
    EXPECT_EQ(r.Run.Values.BoxResourceName, "Halogaland ...");
  }
  {
    // Declining to shorten it cancels the run: no labels.
    DbRun r("10");
    r.Run.Theme.General.CollectionEchoLine = 2;
    r.Run.BoxPrototype.CaptionLinesMaximum = 1;
    r.Run.BoxPrototype.LineWidthActual = 1200;
    // No answer is supplied for the prompt, and the run takes that as a refusal to shorten the
    // name.
    ProduceLabels(r.Run);
    EXPECT_TRUE(r.Lr.Ui.CancelRequested());
    EXPECT_TRUE(r.Lr.Out.Names(".rtf").empty());
    EXPECT_THAT(r.TraceLines(),
                ::testing::Contains("The box resource name does not fit its label; the run is cancelled"));
  }
}

TEST(AsLabelSourceDb, RepositoryNameIsFittedWhenAFolderAreaShowsIt) {
  REQUIRE_TEST_DB();
  const std::string prompt =
      "The repository name is too long for folder labels. Please truncate.\n\nIf you wish the repository name on "
      "folder labels to include the mark of omission (...), include it in your shortened text";
  // The two settings differ in their last digit alone, and just "013" makes the run ask about the
  // repository name.
  for (const char* contents : {"012", "013"}) {
    DbRun r("10");
    r.Run.Theme.FolderLabels.LabelContents = contents;
    r.Run.FolderPrototype.LineWidthActual = 1300;  // neither the title nor "Special Collections" fits
    // Both answers are supplied in both cases. With "012" the title uses the first and the second
    // is left over.
    r.Lr.Ui.InputAnswers = {"Halogaland", "Spec. Coll."};
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(r.Summary());
    const auto inputs = r.Lr.Ui.Texts(ScriptedUiPort::Kind::Input);
    if (std::string(contents) == "013") {
      ASSERT_EQ(inputs.size(), 2u) << contents << ::testing::PrintToString(inputs) << r.Run.Values.RepositoryCaption;
      EXPECT_EQ(inputs[1], prompt);
      EXPECT_EQ(r.Run.Values.RepositoryCaption, "Spec. Coll.");
    } else {
      EXPECT_EQ(inputs.size(), 1u) << contents;
      // Where no folder area shows the repository name, it stays whole even though it is too wide
      // for the line.
      EXPECT_EQ(r.Run.Values.RepositoryCaption, "Special Collections");
    }
  }
}

}  // namespace
}  // namespace vellory
