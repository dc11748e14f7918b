// The access class's secondary-list getters, the notes switches, the quote
// cleaner and the agent-name comparison, against the test database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "archivesspace/as_assistant.h"
#include "testing/office_harness.h"
#include "testing/test_database.h"

namespace vellory {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using testing::Env;

// Every test that calls this runs REQUIRE_TEST_DB() first, since the three connection settings
// come from environment variables that only a machine with the test database has.
std::unique_ptr<AsAssistant> Connected() {
  auto a = std::make_unique<AsAssistant>();
  a->OdbcDsn(Env("VELLORY_TEST_DSN"));
  a->OdbcUserID(Env("VELLORY_TEST_DB_USER"));
  a->OdbcUserPassword(Env("VELLORY_TEST_DB_PASSWORD"));
  return a;
}

// Binary mode keeps each \r\n as written, which the expectations on line ends depend on. A file
// that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A dump folder of its own for one test.
struct DumpFolder {
  std::filesystem::path Dir;
  // Member initializers run before the constructor body, so this holds the folder in force before
  // the body replaces it.
  std::string Saved = gDumpFolder;
  DumpFolder() {
    // The process id keeps parallel test processes apart. Two DumpFolder objects in one process
    // share the same path, and the later one empties it on construction.
    Dir = std::filesystem::temp_directory_path() / ("vellory-aspace2-" + std::to_string(::getpid()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    gDumpFolder = Dir.string();
  }
  ~DumpFolder() {
    // The global is restored before the directory goes, so it does not go on naming a removed
    // folder.
    gDumpFolder = Saved;
    std::filesystem::remove_all(Dir);
  }
};

// Runs without a database: an assistant that has described nothing must answer each getter with 0,
// false or an empty string.
TEST(AsAssistantLists, NothingSelectedGivesEmptyValues) {
  AsAssistant a;
  EXPECT_EQ(a.ObjectDateCount(), 0);
  // Index 1 lies outside an empty list, so the selection stays at 0, meaning nothing is selected.
  a.ObjectDateIndex(1);
  EXPECT_EQ(a.ObjectDateIndex(), 0);
  EXPECT_EQ(a.ObjectDateBegin(), "");
  EXPECT_EQ(a.ResourceAgentID(), 0);
  EXPECT_EQ(a.ResourceAgentNoteCount(), 0);
  EXPECT_EQ(a.ResourceAgentNoteText(), "");
  EXPECT_EQ(a.ObjectSubjectTitle(), "");
  EXPECT_EQ(a.ResourceExtentPortion(), "");
  EXPECT_EQ(a.ObjectNoteText(), "");
  EXPECT_FALSE(a.ObjectNotePublish());
  // The argument holds real backslashes: say \"hi\" goes in and say "hi" comes out.
  EXPECT_EQ(a.Prv_16_Z_ProcessNoteText("say \\\"hi\\\""), "say \"hi\"");
  // The comma inside the quotes must not split the text. The break comes at the second comma,
  // which is dropped; the piece keeps its quotes and the rest stays in text.
  std::string text = "\"a,b\",c", piece;
  a.Prv_19_JsonBreakAtComma(text, piece);
  EXPECT_EQ(piece, "\"a,b\"");
  EXPECT_EQ(text, "c");
}

TEST(AsAssistantLists, DescribedResourceAndObject) {
  REQUIRE_TEST_DB();
  auto a = Connected();
  // The describe calls return false on success, the reverse of DumpNotes and the report methods,
  // hence ASSERT_FALSE.
  ASSERT_FALSE(a->DescribeResource("40", false));
  ASSERT_EQ(a->ResourceDateCount(), 2);
  a->ResourceDateIndex(1);
  EXPECT_EQ(a->ResourceDateBegin(), "1890");
  EXPECT_EQ(a->ResourceDateEnd(), "1940");
  EXPECT_EQ(a->ResourceDateTypeName(), "inclusive");
  EXPECT_EQ(a->ResourceDateLabelName(), "creation");
  EXPECT_EQ(a->ResourceDateCalendarName(), "gregorian");
  EXPECT_EQ(a->ResourceDateEraName(), "ce");
  a->ResourceDateIndex(2);
  EXPECT_EQ(a->ResourceDateCertaintyName(), "approximate");

  ASSERT_EQ(a->ResourceAgentCount(), 4);
  a->ResourceAgentIndex(2);
  EXPECT_EQ(a->ResourceAgentType(), "person");
  EXPECT_EQ(a->ResourceAgentID(), 41);
  // List indexes start at 1, while the position is a value of the record itself: entry 2 has
  // position 1.
  EXPECT_EQ(a->ResourceAgentPosition(), 1);
  // Names are compared as UTF-8 bytes; \xC3\x98 is the letter Ø.
  EXPECT_EQ(a->ResourceAgentSortName(), "\xC3\x98stergaard, Ingrid, 1870-1951");
  EXPECT_EQ(a->ResourceAgentSource(), "naf");
  EXPECT_EQ(a->ResourceAgentRoleName(), "subject");
  ASSERT_EQ(a->ResourceAgentNoteCount(), 1);
  a->ResourceAgentNoteIndex(1);
  EXPECT_EQ(a->ResourceAgentNoteType(), "bioghist");
  EXPECT_EQ(a->ResourceAgentNoteText(), "Ingrid \xC3\x98stergaard kept the minutes from 1901.");
  // The agent has one note, so index 2 is out of range. It clears the selection made above instead
  // of leaving note 1 selected.
  a->ResourceAgentNoteIndex(2);
  EXPECT_EQ(a->ResourceAgentNoteIndex(), 0);

  ASSERT_EQ(a->ResourceSubjectCount(), 3);
  a->ResourceSubjectIndex(1);
  EXPECT_EQ(a->ResourceSubjectTitle(), "Harbors -- Norway -- History");
  EXPECT_EQ(a->ResourceSubjectVocabularyName(), "lcsh");
  EXPECT_EQ(a->ResourceSubjectType(), "topical");
  EXPECT_EQ(a->ResourceSubjectID(), 40);

  ASSERT_EQ(a->ResourceExtentCount(), 2);
  a->ResourceExtentIndex(1);
  EXPECT_EQ(a->ResourceExtentNumber(), "4.5");
  EXPECT_EQ(a->ResourceExtentType(), "linear_feet");
  EXPECT_EQ(a->ResourceExtentPortion(), "whole");
  EXPECT_EQ(a->ResourceExtentContainerSummary(), "9 boxes");

  ASSERT_EQ(a->ResourceNoteCount(), 5);
  a->ResourceNoteIndex(1);
  EXPECT_EQ(a->ResourceNoteType(), "scopecontent");
  // The stored JSON escapes must already be resolved here: plain quotes, a real newline and UTF-8
  // for the accented letter.
  EXPECT_THAT(a->ResourceNoteText(), HasSubstr("\"Harbour Board\" meetings.\nBound by year.\nCaf\xC3\xA9"));
  EXPECT_TRUE(a->ResourceNotePublish());

  ASSERT_FALSE(a->DescribeObject("403"));
  ASSERT_EQ(a->ObjectNoteCount(), 3);
  a->ObjectNoteIndex(1);
  EXPECT_EQ(a->ObjectNoteType(), "general");  // "odd"
  EXPECT_EQ(a->ObjectNotePersistentID(), "od45");
  EXPECT_EQ(a->ObjectNoteText(), "Found in a drawer.");
  // Trouble with one note is reported through NoteErrors and does not make the describe call fail.
  ASSERT_EQ(a->NoteErrors().size(), 1u);
  EXPECT_THAT(a->NoteErrors()[0], HasSubstr("note 46"));
  // One past the three notes, so the selection falls back to 0.
  a->ObjectNoteIndex(4);
  EXPECT_EQ(a->ObjectNoteIndex(), 0);

  ASSERT_FALSE(a->DescribeObject("402"));
  // A describe call selects no entry; a date getter needs an index set first.
  EXPECT_EQ(a->ObjectDateIndex(), 0);
  ASSERT_EQ(a->ObjectDateCount(), 19);
  a->ObjectDateIndex(4);
  EXPECT_EQ(a->ObjectDateTypeName(), "inclusive");
  EXPECT_EQ(a->ObjectDateBegin(), "1950");
  EXPECT_EQ(a->ObjectDateEnd(), "1955");
  a->ObjectAgentIndex(1);
  EXPECT_EQ(a->ObjectAgentSortName(), "Lund, Peder");
  a->ObjectSubjectIndex(1);
  EXPECT_EQ(a->ObjectSubjectTitle(), "Shipping");
  a->ObjectExtentIndex(1);
  EXPECT_EQ(a->ObjectExtentType(), "cubic_feet");
}

TEST(AsAssistantLists, NotesDumpOnlyWhenAskedAndOnlyIntoTheDumpFolder) {
  REQUIRE_TEST_DB();
  std::string error;
  {
    const std::string saved = gDumpFolder;
    // With no dump folder set, switching the dump on must fail and name the file it could not
    // place.
    gDumpFolder.clear();
    AsAssistant a;
    // EXPECT rather than ASSERT matters in this block: a failure does not leave the test, so the
    // saved folder is still put back.
    EXPECT_FALSE(a.DumpNotes(true, error));
    EXPECT_THAT(error, HasSubstr("DumpAsNotes.txt"));
    gDumpFolder = saved;
  }
  // Declared before the assistant, so it is destroyed after it and the directory outlives its
  // user.
  DumpFolder dump;
  auto a = Connected();
  ASSERT_FALSE(a->DescribeObject("403"));
  EXPECT_TRUE(std::filesystem::is_empty(dump.Dir));  // not asked for
  // Describing the object before this point wrote nothing. From here on, each describe call adds
  // its notes to the dump.
  ASSERT_TRUE(a->DumpNotes(true, error)) << error;
  ASSERT_FALSE(a->DescribeObject("403"));
  ASSERT_FALSE(a->DescribeResource("40", false));
  // The assistant is destroyed before the file is read, so nothing it owns can still be writing to
  // the dump.
  a.reset();
  const std::string text = ReadFile(dump.Dir / "DumpAsNotes.txt");
  // Each note starts with a rule of 58 asterisks between line ends, followed by the raw JSON. The
  // readable text comes after it, as the next expectation shows.
  EXPECT_THAT(text,
              ::testing::StartsWith("\r\n" + std::string(58, '*') + "\r\n{\"jsonmodel_type\":\"note_singlepart\""));
  EXPECT_THAT(text, HasSubstr("\r\nMinutes kept loose, not bound.\r\n\r\n"));
  EXPECT_THAT(text, HasSubstr("Ledger pages. Ends.x"));
}

TEST(AsAssistantLists, QuoteCleaner) {
  AsAssistant a;
  a.StaffInterfaceBaseUrl("https://aspace.example.edu/staff");
  std::string repo = "SPC", clean;
  // With a null stream the text is cleaned but nothing is reported; the em dash becomes two
  // hyphens. The literal is split because a hex escape takes in every hex digit after it, so \x94
  // followed directly by 1960 would be read as one number.
  a.YYY_FancyQuotes_OneString(nullptr, "", repo, "", "", "", "",
                              "1952\xE2\x80\x94"
                              "1960",
                              clean, true);
  EXPECT_EQ(clean, "1952--1960");
  std::ostringstream out;
  // The curly quotes turn into straight ones while the tags around them stay as they are.
  a.YYY_FancyQuotes_OneString(&out, "title", repo, "1", "7", "MS 101", "spc-ms101",
                              "<emph>\xE2\x80\x9CSunday\xE2\x80\x9D</emph> series", clean, false);
  EXPECT_EQ(clean, "<emph>\"Sunday\"</emph> series");
  std::istringstream lines(out.str());
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  // One line is written per replaced character, and the right quote is reported before the left.
  // The context runs from the replaced character to the end of the title.
  EXPECT_THAT(first,
              ::testing::StartsWith("SPC\t1\t7\tMS 101\tspc-ms101\ttitle\tright double quote\t\"</emph> series\t"));
  EXPECT_THAT(first, HasSubstr("https://aspace.example.edu/staff"));
  // The right quote is already straight in this context, since it was replaced before the left one
  // was reported.
  EXPECT_THAT(second, HasSubstr("left double quote\t\"Sunday\"</emph> series\t"));
  // Without a resource id the address is empty.
  std::ostringstream none;
  a.YYY_FancyQuotes_OneString(&none, "t", repo, "", "", "", "", "a\xE2\x80\xA6", clean, true);
  EXPECT_THAT(none.str(), ::testing::EndsWith("\t\r\n"));
}

TEST(AsAssistantReports, NonharmonicAgents) {
  REQUIRE_TEST_DB();
  DumpFolder dump;
  auto a = Connected();
  std::vector<std::string> steps;
  std::string error;
  // The second callback is left empty, which the report must accept.
  ASSERT_TRUE(a->YYY_NonharmonicAgents([&](const std::string& s) { steps.push_back(s); }, {}, error)) << error;
  EXPECT_EQ(steps.front(), "Nonharmonic agents");
  const std::string matches = ReadFile(dump.Dir / "NonharmonicAgents.Matches.txt");
  const std::string nonMatches = ReadFile(dump.Dir / "NonharmonicAgents.NonMatches.txt");
  const std::string oddities = ReadFile(dump.Dir / "NonharmonicAgents.Oddities.txt");
  const std::string filing = ReadFile(dump.Dir / "NonharmonicAgents.FilingTitleProblems.txt");
  const std::string ead = ReadFile(dump.Dir / "NonharmonicAgents.EadProblems.txt");
  // The title has the name in natural order and the agent has it inverted with dates, yet the two
  // must be matched.
  EXPECT_THAT(matches, HasSubstr("YepAllA\tMS (141)\tMS (141)\tPapers of Ingrid \xC3\x98stergaard\t"
                                 "\xC3\x98stergaard, Ingrid, 1870-1951\r\n"));
  // The middle initial Q is in the title but not in the agent name, so this pair gets a different
  // tag from the full match above.
  EXPECT_THAT(matches, HasSubstr("YepNearA\tMS (142)\tspc-ms142\tPapers of John Q Smith\tSmith, John\r\n"));
  // The two adjacent tabs are an empty third column. The suffix Jr must be matched although the
  // agent name sets it off with a comma.
  EXPECT_THAT(matches, HasSubstr("YepAllB\tMS (143)\t\tLetters of Peder Lund Jr\tLund, Peder, Jr\r\n"));
  EXPECT_THAT(matches, HasSubstr("SurNoFore\tMS 101\tspc-ms101\tBrantholm Family Papers\t"));
  EXPECT_THAT(nonMatches, HasSubstr("NoSur\tMS (140)\tspc-ms140\t"));
  EXPECT_THAT(oddities, HasSubstr("NoCommaA\tHarbourmaster\r\n"));
  // The whole file is compared, so this must be its single row.
  EXPECT_EQ(filing, "MS (143)\t\t LUND/PEDER\tPeder Lund letters\r\n");
  // MS (143), whose third column is empty, is listed as a problem; MS (141), which has that column
  // filled in the match row, must not be.
  EXPECT_THAT(ead, HasSubstr("SPC\tMS (143)\t\t"));
  EXPECT_THAT(ead, Not(HasSubstr("MS (141)")));
}

TEST(AsAssistantReports, AgentsOfPublishedResources) {
  REQUIRE_TEST_DB();
  DumpFolder dump;
  auto a = Connected();
  std::vector<std::string> titles;
  std::string error;
  // With true, agents are gathered into files by type, split into those with notes and those
  // without. The call below passes false to get a file per agent.
  ASSERT_TRUE(a->ListAgentsForPublishedResources([&](const std::string& t) { titles.push_back(t); }, true, error))
      << error;
  EXPECT_EQ(titles.front(), "List published resources");
  EXPECT_EQ(titles.back(), "Output other");
  const std::string corporate = ReadFile(dump.Dir / "ArchiveSpaceAgentDump.corporate.Notes.rtf");
  const std::string corporateNoNotes = ReadFile(dump.Dir / "ArchiveSpaceAgentDump.corporate.NoNotes.rtf");
  const std::string person = ReadFile(dump.Dir / "ArchiveSpaceAgentDump.person.Notes.rtf");
  const std::string personNoNotes = ReadFile(dump.Dir / "ArchiveSpaceAgentDump.person.NoNotes.rtf");
  EXPECT_THAT(corporate, HasSubstr("\\b1 Fjordhaven Harbour Society [corporate; appears in 1 resource]\\b0 "));
  EXPECT_THAT(corporate, HasSubstr("Founded 1888."));
  // The agent appears in 15 resources; the entry names ten and sums up the remaining 5 in its last
  // line.
  EXPECT_THAT(corporateNoNotes, HasSubstr("Fjordhaven Port Office [corporate; appears in 15 resources]"));
  EXPECT_THAT(corporateNoNotes, HasSubstr("And 5 more\\par }"));
  // An agent with two roles in the same resource gets one entry with the roles joined, not two
  // entries.
  EXPECT_THAT(corporateNoNotes,
              HasSubstr("SPC ID: PO,45 EAD: spc-po45 creator and source in: Harbour Office files 45"));
  // RTF writes a character outside ASCII as its decimal code: Ø is U+00D8, which is 216. The
  // question mark is what a reader without Unicode shows instead.
  EXPECT_THAT(person, HasSubstr("\\u216?stergaard, Ingrid, 1870-1951 [person; appears in 2 resources]"));
  EXPECT_THAT(person, HasSubstr("Ingrid \\u216?stergaard kept the minutes from 1901."));
  EXPECT_THAT(personNoNotes, HasSubstr("Brantholm, Anna, 1865-1941 [person; appears in 1 resource]"));
  // The family type yields only the file of agents without notes; no empty companion file is made.
  EXPECT_FALSE(std::filesystem::exists(dump.Dir / "ArchiveSpaceAgentDump.family.Notes.rtf"));
  EXPECT_TRUE(std::filesystem::exists(dump.Dir / "ArchiveSpaceAgentDump.family.NoNotes.rtf"));
  const std::string raw = ReadFile(dump.Dir / "ArchiveSpaceAgentDump.RawNotes.txt");
  EXPECT_THAT(raw, HasSubstr("41\t\xC3\x98stergaard, Ingrid, 1870-1951\t{\"jsonmodel_type\":\"note_bioghist\""));

  // One file per agent with notes; equal comparison forms do not collide.
  DumpFolder perAgent;
  // Both DumpFolder objects use the same path, and constructing the second emptied it, so the
  // files found below come from this run alone.
  ASSERT_TRUE(a->ListAgentsForPublishedResources({}, false, error)) << error;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(perAgent.Dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // The file name is the comparison form of the agent name: Ø becomes O, and commas, spaces and
  // hyphens become single underscores. A second agent with the same form gets its type and id
  // added, here person46, so it does not overwrite the first.
  EXPECT_THAT(names, ::testing::IsSupersetOf({"ArchiveSpaceAgent.FJORDHAVEN_HARBOUR_SOCIETY.rtf",
                                              "ArchiveSpaceAgent.OSTERGAARD_INGRID_1870_1951.rtf",
                                              "ArchiveSpaceAgent.OSTERGAARD_INGRID_1870_1951.person46.rtf"}));
  EXPECT_FALSE(std::filesystem::exists(perAgent.Dir / "ArchiveSpaceAgentDump.person.Notes.rtf"));

  // The conversion is checked only where both tools are installed; elsewhere the test passes
  // without it.
  if (testing::ToolAvailable("soffice") && testing::ToolAvailable("pdftotext")) {
    const std::string path = (perAgent.Dir / "ArchiveSpaceAgentDump.corporate.NoNotes.rtf").string();
    // Agents without notes still share one file in this mode, so it is there to convert. The
    // profile directory lies inside the dump folder and is removed with it.
    ASSERT_TRUE(testing::ConvertToPdf({path}, perAgent.Dir.string(), (perAgent.Dir / "profile").string()));
    std::string text;
    // The pages are joined because the line may land on any of them.
    for (const std::string& page :
         testing::PdfPageTexts((perAgent.Dir / "ArchiveSpaceAgentDump.corporate.NoNotes.pdf").string()))
      text += page;
    EXPECT_THAT(text, HasSubstr("And 5 more"));
  }
}

TEST(VelloryReport, RunsAReportEndToEndAndRefusesAPasswordArgument) {
  const std::string exe = std::string(VELLORY_BINARY_DIR) + "/src/archivesspace/vellory-report";
  ASSERT_TRUE(std::filesystem::exists(exe));
  // A password on the command line is refused with exit code 2. These two checks stand before
  // REQUIRE_TEST_DB(), so they run without a database.
  EXPECT_EQ(
      testing::RunCommand({exe, "--dsn", "x", "--user", "y", "--password", "secret", "--dump-folder", "/tmp", "Agents"})
          .ExitCode,
      2);
  EXPECT_EQ(testing::RunCommand({exe, "--dsn", "x", "--user", "y", "Agents"}).ExitCode, 2);  // no dump folder
  REQUIRE_TEST_DB();
  DumpFolder dump;
  ::setenv("VELLORY_REPORT_PASSWORD", Env("VELLORY_TEST_DB_PASSWORD").c_str(), 1);
  // The child process inherits the password from the environment variable set just above, which is
  // removed again as soon as the run ends.
  const testing::CommandResult run =
      testing::RunCommand({exe, "--dsn", Env("VELLORY_TEST_DSN"), "--user", Env("VELLORY_TEST_DB_USER"),
                           "--dump-folder", dump.Dir.string(), "NonharmonicAgents"},
                          60);
  ::unsetenv("VELLORY_REPORT_PASSWORD");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_THAT(ReadFile(dump.Dir / "NonharmonicAgents.Matches.txt"), HasSubstr("YepAllA\tMS (141)"));
  EXPECT_TRUE(std::filesystem::exists(dump.Dir / "NonharmonicAgents.EadProblems.txt"));
}

TEST(AsAssistantReports, ContainerAndPublicationChecks) {
  REQUIRE_TEST_DB();
  DumpFolder dump;
  auto a = Connected();
  std::string error;
  ASSERT_TRUE(a->FindResourcesWithInstances(error)) << error;
  // Box 2 stands before box 10, where plain text order would put 10 first.
  EXPECT_THAT(ReadFile(dump.Dir / "ResourcesWithInstances.txt"),
              HasSubstr("56\tSPC\tspc-po56\tHarbour Office files 56\t0\tbox 2; box 10 (A100)\r\n"));
  std::vector<std::string> percents;
  ASSERT_TRUE(a->FindPublishedWithNoObjectOrContainer(
      {}, [&](const std::string& p) { percents.push_back(p); }, error))
      << error;
  const std::string published = ReadFile(dump.Dir / "PublishedWithNoObjectOrContainer.txt");
  EXPECT_THAT(published, HasSubstr("SPC\tspc-po45\t"));
  EXPECT_THAT(published, HasSubstr("\tHarbour Office files 45\r\n"));
  EXPECT_THAT(published, Not(HasSubstr("spc-po56")));   // has instances
  EXPECT_THAT(published, Not(HasSubstr("spc-ms140")));  // has archival objects
  EXPECT_EQ(percents.back(), "100");
  // Barcodes are given as one string separated by spaces, and must be set before the listing is
  // asked for.
  a->UnattachedContainerBarcodes("A100 39001000000011");
  std::string caption;
  // Each title overwrites the one before, so caption ends up with the last step reported.
  EXPECT_TRUE(a->ListUnattachedContainers([&](const std::string& t) { caption = t; }));
  EXPECT_EQ(caption, "List the unattached");
  EXPECT_THAT(a->ListBuildings(), HasSubstr("Annex\tFjord Store\tHarbour Store"));
}

TEST(AsAssistantReports, ShelfList) {
  REQUIRE_TEST_DB();
  DumpFolder dump;
  auto a = Connected();
  std::string error;
  // The second argument picks the layout: 1 is CSV, 2 is TAB-separated and 0 is indented text.
  // With true, the containers of one record at one location share a row. The file name is the
  // building's name without its spaces.
  ASSERT_TRUE(a->Shelflist("Fjord Store", 1, true, {}, {}, error)) << error;
  const std::string csv = ReadFile(dump.Dir / "FjordStore.Inventory.csv");
  EXPECT_THAT(csv, ::testing::StartsWith("\"Location\",\"Identifier\",\"Top container\",\"Title\",\"Sort by location\","
                                         "\"Repository\",\"Sort by identifier\"\r\n"));
  // Boxes 1, 2 and 3 collapse into "box 1-3", and quotes in the title are doubled as CSV requires.
  // The sort key pads numbers to four digits, so that shelf 2 sorts before shelf 10 as text.
  EXPECT_THAT(csv,
              HasSubstr("\"Range 1, Shelf 1\",\"PO (57)\",\"box 1-3; folder 7\","
                        "\"Minutes, \"\"fair copies\"\" and drafts\",\"RANGE 0001 SHELF 0001 %1% /PO (57) box 0001\""));
  EXPECT_THAT(
      csv, HasSubstr(
               "\"Range 1, Shelf 2\",\"PO (55)\",\"box 10\",\"Harbour Office files 55\",\"RANGE 0001 SHELF 0002 %2% "));
  EXPECT_THAT(
      csv, HasSubstr(
               "\"Range 1, Shelf 3\",\"PO (55)\",\"box 11\",\"Harbour Office files 55\",\"RANGE 0001 SHELF 0003 %0% "));
  EXPECT_THAT(
      csv, HasSubstr(
               "\"Range 2, Shelf 1\",\"PO (55)\",\"box 12\",\"Harbour Office files 55\",\"RANGE 0002 SHELF 0001 %0% "));
  // A location with nothing to list still gets a row. Its shelf number has five digits and is kept
  // whole in the sort key, not cut to four.
  EXPECT_THAT(csv,
              HasSubstr("\"Range 3, Shelf 12345\",\"Empty\",\"\",\"\",\"RANGE 0003 SHELF 12345  \",\"\",\"\"\r\n"));
  const std::string problems = ReadFile(dump.Dir / "FjordStore.Inventory.Problems.txt");
  // Box 91 points to object 999999, which cannot be listed, so it goes to the problems file under
  // its location.
  EXPECT_EQ(problems, "Range 3, Shelf 12345\r\n\tbox 91 for object 999999\r\n");

  // Python's csv module reads seven fields per row, the title whole.
  const testing::CommandResult parsed =
      testing::RunCommand({"/usr/bin/python3", "-c",
                           "import csv,sys\n"
                           "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
                           "print(len(rows), set(len(r) for r in rows), rows[1][3])\n",
                           (dump.Dir / "FjordStore.Inventory.csv").string()});
  // Six rows are the header and five locations. The set {7} shows that the commas and quotes in
  // the title did not split a field.
  EXPECT_EQ(parsed.Output, "6 {7} Minutes, \"fair copies\" and drafts\n");

  // One row per container, TAB-separated.
  ASSERT_TRUE(a->Shelflist("Fjord Store", 2, false, {}, {}, error)) << error;
  const std::string tab = ReadFile(dump.Dir / "FjordStore.Inventory.txt");
  // With false, box 2 has its own row instead of being part of a range, and quotes are not doubled
  // in this layout.
  EXPECT_THAT(tab, HasSubstr("Range 1, Shelf 1\tPO (57)\tbox 2\tMinutes, \"fair copies\" and drafts\t"
                             "RANGE 0001 SHELF 0001 /PO (57) box 0002\tSPC\t/PO (57) box 0002\r\n"));
  EXPECT_THAT(tab, HasSubstr("Range 3, Shelf 12345\tEMPTY\t\t\tRANGE 0003 SHELF 12345\t\r\n"));
  // The boxes of a location in indicator order, the folder after them.
  EXPECT_LT(tab.find("\tbox 1\t"), tab.find("\tbox 2\t"));
  EXPECT_LT(tab.find("\tbox 3\t"), tab.find("\tfolder 7\t"));

  // The text layout.
  ASSERT_TRUE(a->Shelflist("Fjord Store", 0, false, {}, {}, error)) << error;
  // This layout writes to the same file name as the TAB-separated one, and StartsWith shows that
  // the old content was replaced, not added to.
  const std::string text = ReadFile(dump.Dir / "FjordStore.Inventory.txt");
  EXPECT_THAT(text,
              ::testing::StartsWith("Range 1, Shelf 1\r\n\tPO (57) Minutes, \"fair copies\" and drafts: box 1\r\n"));
  EXPECT_THAT(text, HasSubstr("Range 3, Shelf 12345\r\n\tbox 91 for object 999999\r\n\tEmpty\r\n"));

  // Buildings, and a building without locations.
  EXPECT_THAT(a->ListBuildings(), HasSubstr("Fjord Store"));
  // An unknown building is not an error: the CSV has its header alone and the problems file is
  // empty.
  ASSERT_TRUE(a->Shelflist("No Such Building", 1, false, {}, {}, error)) << error;
  EXPECT_EQ(ReadFile(dump.Dir / "NoSuchBuilding.Inventory.csv"),
            "\"Location\",\"Identifier\",\"Top container\",\"Title\",\"Sort by location\",\"Repository\",\"Sort by "
            "identifier\"\r\n");
  EXPECT_EQ(ReadFile(dump.Dir / "NoSuchBuilding.Inventory.Problems.txt"), "");
}

}  // namespace
}  // namespace vellory
