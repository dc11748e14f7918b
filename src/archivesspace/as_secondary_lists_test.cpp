/*
 * Checks the list fetches against a seeded database and the in-memory list and date rules without
 * one. Each database test builds a fixture that connects a reader and lends it, with the
 * result-set numbers and a cached enumeration lookup, to the fetcher. It then fetches into lists
 * and compares entries by position, so the row order is tested along with the values. Fetches and
 * lookups go through the same reader, so a statement count has to be read before further lookups
 * are made. Notes are also compared with Python's reading of the same stored text, and prefetched
 * lists with ones fetched directly.
 */
#include "archivesspace/as_secondary_lists.h"
#include "testing/test_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "archivesspace/note_json.h"
#include "odbc/vger_reader_dll_class6.h"
#include "text/utf8_char_class.h"

namespace vellory {
namespace {

using ::testing::HasSubstr;

using testing::Env;

// A reader on the test database and a fetcher over it, with an enumeration
// lookup like the access class's (cached, in the fifth set, which it
// restores as the current one afterwards).
struct Fixture {
  std::unique_ptr<VgerReaderDllClass6> Reader = std::make_unique<VgerReaderDllClass6>();
  // The fetcher holds this array by reference and the lookup below writes its fifth element, so
  // both see the same set numbers. They start at 0 and are replaced once a query has run.
  std::array<int64_t, 6> Sets{};
  std::map<std::string, std::string> Cache;
  int64_t EnumerationQueries = 0;
  // Declared last because it refers to Sets, and its two callbacks reach Reader and Cache through
  // this. Members are destroyed in reverse order, so the fetcher goes before anything it refers
  // to. Its deleted copy constructor also keeps the fixture from being copied, which would leave
  // the captured pointer on the old object.
  SecondaryFetcher Fetcher{[this]() -> VgerReaderDllClass6& { return *Reader; }, Sets,
                           [this](const std::string& id) { return EnumerationValue(id); }};

  Fixture() {
    Reader->DSN(Env("VELLORY_TEST_DSN"));
    Reader->uID(Env("VELLORY_TEST_DB_USER"));
    Reader->PWD(Env("VELLORY_TEST_DB_PASSWORD"));
    // Throwing here ends the test with the driver's message; otherwise every later fetch would
    // fail for a less obvious reason.
    if (!Reader->ConnectToVoyager()) throw std::runtime_error("no connection: " + Reader->LastErrorText());
  }

  // Turns an enumeration id into its value, from the cache when it can and with one statement
  // otherwise. Tests compare these names because the numeric ids belong to the particular
  // database.
  std::string EnumerationValue(const std::string& id) {
    // A column without an id reads as empty text and gives an empty name, so expected tables can
    // use "" for "not set" at no cost in statements.
    if (id.empty()) return "";
    auto it = Cache.find(id);
    if (it != Cache.end()) return it->second;
    // Read before the lookup selects its own set. A caller in the middle of its rows would
    // otherwise go on reading from the lookup's result.
    const int64_t current = Reader->ResultSet();
    ++EnumerationQueries;
    Reader->SQLString("SELECT value FROM enumeration_value WHERE id = ?");
    Reader->BindParameter(1, 4, 1, id);
    Reader->ResultSet(Sets[4]);
    Reader->ExecuteSQL();
    // The number is taken back after execution, so the next lookup passes in the set this one
    // used.
    Sets[4] = Reader->ResultSet();
    Reader->GetNextRow();
    std::string v = Reader->EndOfData() ? "" : Reader->CurrentRow(1);
    // A number of 0 or less means no set was current, so there is nothing to go back to.
    if (current > 0) Reader->ResultSet(current);
    // An id without a row is cached as empty text too, so asking for it again submits no second
    // statement.
    return Cache[id] = v;
  }

  // The stored texts of the notes, by id.
  std::string StoredNote(const std::string& id) {
    // The text travels as hex digits and is decoded here, so the octets arrive as stored, whatever
    // character conversion the connection applies. The id has to name an existing note, because
    // the first row is read without a test for the end of the data.
    Reader->SQLString("SELECT hex(notes) FROM note WHERE id = ?");
    Reader->BindParameter(1, 4, 1, id);
    Reader->ResultSet(0);
    Reader->ExecuteSQL();
    Reader->GetNextRow();
    return HexToText(Reader->CurrentRow(1));
  }
};

TEST(SecondaryListsDb, DatesAreRepairedAndTheirIdsLookedUpByName) {
  // Comes before the fixture, whose constructor throws when there is no connection.
  REQUIRE_TEST_DB();
  Fixture f;
  SecondaryList<DateRecord> dates;
  f.Fetcher.FetchDates("archival_object_id", "402", dates);
  // An assertion that stops the test, because the loop below indexes the expected table by the
  // list's count. Ids 402 to 420 make 19 entries.
  ASSERT_EQ(dates.Count(), 19);  // row 419 has neither begin nor expression and the row after it is kept too
  // Type and Certainty hold enumeration names, not ids. An empty Type means the expression was not
  // understood and stays as text, as with "sometime in spring"; "early 1980s" is understood as
  // 1980 to 1984 and keeps its expression as well.
  struct Expected {
    const char* Id;
    const char* Type;
    const char* Certainty;
    const char* Begin;
    const char* End;
    const char* Expression;
  } expected[] = {
      {"402", "single", "", "", "", "undated"},
      {"403", "single", "approximate", "1950", "", ""},
      {"404", "single", "questionable", "1950", "", ""},
      {"405", "inclusive", "", "1950", "1955", ""},
      {"406", "inclusive", "", "1950-01", "1950-03", ""},
      {"407", "single", "", "1950-03-05", "", ""},
      {"408", "single", "", "1950", "", "Winter 1950/Spring 1950"},
      {"409", "inclusive", "", "1950", "1959", ""},
      {"410", "inclusive", "", "1952", "1953", "1952 or 1953"},
      {"411", "inclusive", "", "1980", "1984", "early 1980s"},
      {"412", "inclusive", "", "2005", "2010", ""},
      {"413", "inclusive", "", "1950", "1955", ""},
      {"414", "", "", "", "", "sometime in spring"},
      {"415", "inclusive", "approximate", "1960", "", "ca. 1960"},  // has a begin: as read
      {"416", "", "", "", "", "1950 March 35"},
      {"417", "single", "", "", "", "n.d."},
      // A range prints no "approximately": the expression is kept whole.
      {"418", "inclusive", "approximate", "1950", "1959", "ca. 1950s"},
      {"419", "single", "", "", "", ""},
      {"420", "single", "", "1901-06-04", "", ""},
  };
  for (int64_t i = 1; i <= dates.Count(); ++i) {
    const DateRecord& d = dates.At(i);
    // The list counts from 1 and the array from 0, so entry 1 (id 402) meets expected[0] and entry
    // 19 (id 420) meets expected[18].
    const Expected& e = expected[i - 1];
    SCOPED_TRACE(e.Id);
    EXPECT_EQ(d.ID, e.Id);
    EXPECT_EQ(f.EnumerationValue(d.TypeID), e.Type);
    EXPECT_EQ(f.EnumerationValue(d.CertaintyID), e.Certainty);
    EXPECT_EQ(d.Begin, e.Begin);
    EXPECT_EQ(d.End, e.End);
    EXPECT_EQ(d.Expression, e.Expression);
    EXPECT_EQ(f.EnumerationValue(d.LabelID), "creation");
  }
  // Inclusive is the stock id 903, not a fixed number.
  EXPECT_EQ(dates.At(4).TypeID, "903");

  // The other key column, on rows that carry a calendar, an era and the type "bulk", which the
  // object's dates above do not cover.
  SecondaryList<DateRecord> resource;
  f.Fetcher.FetchDates("resource_id", "40", resource);
  ASSERT_EQ(resource.Count(), 2);
  EXPECT_EQ(f.EnumerationValue(resource.At(1).CalendarID), "gregorian");
  EXPECT_EQ(f.EnumerationValue(resource.At(1).EraID), "ce");
  EXPECT_EQ(f.EnumerationValue(resource.At(2).TypeID), "bulk");
}

TEST(SecondaryListsDb, AgentsOfFourKindsWithTheirNotes) {
  REQUIRE_TEST_DB();
  Fixture f;
  SecondaryList<AgentRecord> agents;
  // From here the counter covers the agent fetch alone. It is compared before the role names are
  // looked up, since those lookups submit statements on the same reader.
  f.Reader->ResetCounters();
  f.Fetcher.FetchAgents("resource_id", "40", agents);
  // The links and names in one statement, the agents' notes in another,
  // and the two source values.
  EXPECT_EQ(f.Reader->SqlStatementsSubmitted(), 4);
  ASSERT_EQ(agents.Count(), 4);  // the link that names no agent is passed over
  const AgentRecord& corporate = agents.At(1);
  EXPECT_EQ(corporate.AgentKind, "corporate");
  EXPECT_EQ(corporate.AgentID, "40");
  EXPECT_EQ(corporate.SortName, "Fjordhaven Harbour Society");
  EXPECT_EQ(corporate.Source, "naf");
  EXPECT_EQ(f.EnumerationValue(corporate.RoleID), "creator");
  ASSERT_EQ(corporate.Notes.Count(), 1);
  EXPECT_EQ(NoteRecordText(corporate.Notes.At(1)), "Founded 1888.");
  const AgentRecord& person = agents.At(2);
  EXPECT_EQ(person.AgentKind, "person");
  EXPECT_EQ(person.SortName, "\xC3\x98stergaard, Ingrid, 1870-1951");  // the display name
  // The position is the stored one of the link, not the place in the list: this second entry has 1
  // and the fourth has 4.
  EXPECT_EQ(person.Position, "1");
  EXPECT_EQ(f.EnumerationValue(person.RoleID), "subject");
  ASSERT_EQ(person.Notes.Count(), 1);
  EXPECT_EQ(person.Notes.At(1).NoteType, "bioghist");
  EXPECT_EQ(NoteRecordText(person.Notes.At(1)), "Ingrid \xC3\x98stergaard kept the minutes from 1901.");
  const AgentRecord& family = agents.At(3);  // linked as a person and a family
  EXPECT_EQ(family.AgentKind, "family");
  EXPECT_EQ(family.SortName, "Brantholm family");
  EXPECT_EQ(family.Source, "local");
  EXPECT_EQ(family.Notes.Count(), 0);
  const AgentRecord& software = agents.At(4);
  EXPECT_EQ(software.AgentKind, "software");
  EXPECT_EQ(software.SortName, "Ledger Scanner 2.1");
  EXPECT_EQ(ListNumber(software.Position), 4);

  // The same fetch by the object key, to show that the key column selects the link rows.
  SecondaryList<AgentRecord> object;
  f.Fetcher.FetchAgents("archival_object_id", "402", object);
  ASSERT_EQ(object.Count(), 1);
  EXPECT_EQ(object.At(1).SortName, "Lund, Peder");
}

TEST(SecondaryListsDb, SubjectsOncePerSubjectAndExtents) {
  REQUIRE_TEST_DB();
  Fixture f;
  SecondaryList<SubjectRecord> subjects;
  f.Fetcher.FetchSubjects("resource_id", "40", subjects);
  ASSERT_EQ(subjects.Count(), 3);
  EXPECT_EQ(subjects.At(1).Title, "Harbors -- Norway -- History");  // three terms, one entry
  EXPECT_EQ(f.EnumerationValue(subjects.At(1).SourceID), "lcsh");
  EXPECT_EQ(f.EnumerationValue(subjects.At(1).TypeID), "topical");
  EXPECT_EQ(subjects.At(2).Title, "Termless subject");  // no term row, still listed
  EXPECT_EQ(subjects.At(2).TypeID, "");
  EXPECT_EQ(subjects.At(3).Title, "Shipping");
  EXPECT_EQ(ListNumber(subjects.At(3).SubjectID), 41);
  // The count is 3, so 3 is the last number that selects an entry. Index(4) below stores 0 instead
  // of keeping the old selection, and Selected() turns null.
  subjects.Index(3);
  EXPECT_EQ(subjects.Selected()->Title, "Shipping");
  subjects.Index(4);
  EXPECT_EQ(subjects.Selected(), nullptr);

  SecondaryList<ExtentRecord> extents;
  f.Fetcher.FetchExtents("resource_id", "40", extents);
  ASSERT_EQ(extents.Count(), 2);
  // The number stays text, so the fraction survives as it was stored.
  EXPECT_EQ(extents.At(1).Number, "4.5");
  EXPECT_EQ(f.EnumerationValue(extents.At(1).ExtentTypeID), "linear_feet");
  EXPECT_EQ(extents.At(1).Portion, "whole");
  EXPECT_EQ(extents.At(1).ContainerSummary, "9 boxes");
  EXPECT_EQ(extents.At(1).PhysicalDetails, "Bound volumes and loose sheets");
  EXPECT_EQ(extents.At(2).Portion, "part");
  EXPECT_EQ(extents.At(2).Dimensions, "30 x 40 cm");
}

// What python's json module reads from a note: type, content and subnotes,
// separated by RS, subnotes by US.
std::string PythonReading(const std::string& json) {
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's files.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vellory-note-" + std::to_string(::getpid()))).string();
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before Python opens it.
  std::ofstream(path, std::ios::binary) << json;
  // Keys are taken in document order and the last value wins. A list counts as its last string, so
  // "content":["a","b"] gives b. Subnotes with contents "x" and ["y","z"] add x and z to the
  // subnotes and also leave z as the content, unless a later content key replaces it.
  const std::string script =
      "import json,sys\n"
      "d=json.loads(open(sys.argv[1],'rb').read().decode('utf-8'))\n"
      "def cv(v):\n"
      "  if isinstance(v,str): return v\n"
      "  if isinstance(v,list):\n"
      "    for x in reversed(v):\n"
      "      if isinstance(x,str): return x\n"
      "  return None\n"
      "t='';c='';s=[]\n"
      "for k,v in d.items():\n"
      "  if k=='jsonmodel_type' and v=='note_bioghist': t='bioghist'\n"
      "  elif k=='type' and isinstance(v,str): t=v\n"
      "  elif k=='content':\n"
      "    x=cv(v)\n"
      "    if x is not None: c=x\n"
      "  elif k=='subnotes' and isinstance(v,list):\n"
      "    for n in v:\n"
      "      if isinstance(n,dict) and 'content' in n:\n"
      "        x=cv(n['content'])\n"
      "        if x is not None: s.append(x); c=x\n"
      "sys.stdout.buffer.write((t+'\\x1e'+c+'\\x1e'+'\\x1f'.join(s)).encode('utf-8'))\n";
  const std::string scriptPath = path + ".py";
  // The script goes into a file because its quotes would otherwise need escaping for the shell
  // that popen starts.
  std::ofstream(scriptPath, std::ios::binary) << script;
  std::string out;
  FILE* p = ::popen(("/usr/bin/python3 " + scriptPath + " " + path).c_str(), "r");
  // If Python cannot be started or the script fails on the note, the output stays empty. The
  // comparison then fails, because the other side holds two RS characters even for an empty note.
  if (p != nullptr) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  // Removed only after pclose, which waits for the process that reads them.
  std::filesystem::remove(path);
  std::filesystem::remove(scriptPath);
  return out;
}

// Puts a note into the form the script prints, so that one string comparison covers type, content
// and subnotes. Subnotes x and z become x, US, z; without subnotes the text ends at the second RS.
std::string OurReading(const NoteRecord& n) {
  std::string subs;
  for (size_t i = 0; i < n.Subnotes.size(); ++i) subs += (i ? "\x1f" : "") + n.Subnotes[i];
  return n.NoteType + "\x1e" + n.NoteText + "\x1e" + subs;
}

TEST(SecondaryListsDb, NotesReadWholeOnceEachAndAsJsonReadsThem) {
  REQUIRE_TEST_DB();
  Fixture f;
  SecondaryList<NoteRecord> notes;
  f.Reader->ResetCounters();
  f.Fetcher.FetchNotes("resource_id", "40", notes);
  EXPECT_EQ(f.Reader->SqlStatementsSubmitted(), 1);  // every note whole in one statement
  // Notes 40 to 44: 43 has no persistent-id row, 44 has two; each once.
  ASSERT_EQ(notes.Count(), 5);
  EXPECT_EQ(notes.At(1).NoteType, "scopecontent");
  EXPECT_EQ(notes.At(1).PersistentID, "sc40");
  // Two subnotes give three lines in the text below, because the first has a line break of its own
  // and the join adds the other.
  ASSERT_EQ(notes.At(1).SubnoteCount(), 2);
  EXPECT_EQ(NoteRecordText(notes.At(1)),
            "Minutes of the \"Harbour Board\" meetings.\nBound by year.\nCaf\xC3\xA9 receipts \xE2\x80\x94 1890s.");
  EXPECT_EQ(notes.At(2).NoteText,
            "Minutes, ledgers and letters, 1890\xE2\x80\x93"
            "1940.");
  EXPECT_FALSE(notes.At(2).Publish);
  // The note of 1,234 octets, read whole.
  EXPECT_EQ(f.StoredNote("42").size(), 1234u);
  // Sizes count octets. The content is shorter than the 1,234 stored octets because the JSON
  // around it is gone; the ending checked next shows that nothing was cut off.
  EXPECT_EQ(notes.At(3).NoteText.size(), 1126u);
  EXPECT_THAT(notes.At(3).NoteText, ::testing::EndsWith("Ledger pages. Ends.x"));
  EXPECT_EQ(notes.At(4).PersistentID, "");
  EXPECT_EQ(notes.At(4).NoteType, "arrangement");
  EXPECT_EQ(notes.At(5).PersistentID, "ar44");

  // In list order: ids[i] is the stored id of entry i + 1.
  const char* ids[] = {"40", "41", "42", "43", "44"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(OurReading(notes.At(i + 1)), PythonReading(f.StoredNote(ids[i]))) << "note " << ids[i];
  // These notes are not among the resource's five, so they go straight to the parser and are
  // copied into a record by hand for the same comparison.
  for (const char* id : {"45", "48", "49"}) {
    ParsedNote p = ParseNoteJson(f.StoredNote(id), false);
    NoteRecord n;
    n.NoteType = p.Type;
    n.NoteText = p.Content;
    n.Subnotes = p.Subnotes;
    EXPECT_EQ(OurReading(n), PythonReading(f.StoredNote(id))) << "note " << id;
  }

  // The native form keeps the JSON escapes.
  f.Fetcher.NoteTextNative(true);
  f.Fetcher.FetchNotes("resource_id", "40", notes);
  // The literal stands for a backslash before each quote and a backslash followed by n: the
  // characters as stored, not a quote and a line feed.
  EXPECT_EQ(notes.At(1).Subnotes[0], "Minutes of the \\\"Harbour Board\\\" meetings.\\nBound by year.");
}

TEST(SecondaryListsDb, ANoteThatIsNotJsonIsReportedNotEmptied) {
  REQUIRE_TEST_DB();
  Fixture f;
  std::vector<std::string> traced;
  // The line arrives as a view, so the hook copies it into a string that outlives the call.
  f.Fetcher.TraceHook([&](std::string_view line) { traced.emplace_back(line); });
  SecondaryList<NoteRecord> notes;
  f.Fetcher.FetchNotes("archival_object_id", "403", notes);
  ASSERT_EQ(notes.Count(), 3);
  EXPECT_EQ(notes.At(1).NoteType, "odd");
  EXPECT_EQ(notes.At(2).NoteText, "Minutes kept loose, not bound.");
  // Text that is not JSON becomes the note's text unchanged. No type can be read from it, so the
  // type stays empty.
  EXPECT_EQ(notes.At(2).NoteType, "");
  EXPECT_EQ(notes.At(3).NoteText, "");  // an empty note is listed, not an error
  ASSERT_EQ(f.Fetcher.NoteErrors().size(), 1u);
  EXPECT_THAT(f.Fetcher.NoteErrors()[0], HasSubstr("note 46"));
  EXPECT_EQ(traced, f.Fetcher.NoteErrors());
}

TEST(SecondaryListsDb, NotesDumpOnlyWhenAskedIntoItsFolder) {
  REQUIRE_TEST_DB();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vellory-dump-" + std::to_string(::getpid()));
  // Clears what an earlier run under the same process id may have left, since the test needs an
  // empty folder.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path cwd = std::filesystem::current_path();
  {
    // Lives in its own block so that the fetcher, and the dump file it holds open, are gone before
    // the file is read back.
    Fixture f;
    SecondaryList<NoteRecord> notes;
    f.Fetcher.FetchNotes("archival_object_id", "403", notes);  // not asked: nothing written
    // The working directory is checked as well as the folder, to show that an unset folder does
    // not fall back to it.
    EXPECT_FALSE(std::filesystem::exists(cwd / "DumpAsNotes.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(dir));

    // A link planted at the dump's name is replaced; its target is left alone.
    std::ofstream(dir / "elsewhere.txt") << "not to be touched\n";
    std::filesystem::create_symlink(dir / "elsewhere.txt", dir / "DumpAsNotes.txt");
    f.Fetcher.Dump().Folder(dir.string());
    f.Fetcher.FetchNotes("archival_object_id", "403", notes);
    SecondaryList<AgentRecord> agents;
    // A second fetch by the same fetcher adds to the open file; the dump is not started afresh.
    f.Fetcher.FetchAgents("resource_id", "40", agents);
  }
  // is_symlink looks at the name itself, whereas exists would follow a link to its target.
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "DumpAsNotes.txt"));
  {
    std::ifstream kept(dir / "elsewhere.txt");
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ(line, "not to be touched");
  }
  std::ifstream in(dir / "DumpAsNotes.txt", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string stars(58, '*');
  // The stored texts appear as they are, JSON or not. The third note is empty, so its asterisks
  // are followed by three line ends: the one closing their own line, the one after the empty text
  // and the closing empty line.
  const std::string expected =
      "\r\n" + stars + "\r\n" +
      R"({"jsonmodel_type":"note_singlepart","publish":true,"type":"odd","content":["Found in a drawer."]})" +
      "\r\n\r\n" + "\r\n" + stars + "\r\nMinutes kept loose, not bound.\r\n\r\n" + "\r\n" + stars + "\r\n\r\n\r\n";
  const std::string dump = ss.str();
  EXPECT_EQ(dump.substr(0, expected.size()), expected);
  // Every fetch of the object's life: the agents' two notes follow.
  EXPECT_THAT(dump.substr(expected.size()), HasSubstr("Founded 1888."));
  // The list gives this type as "bioghist", so finding the longer name shows that the dump holds
  // the stored JSON and not the parsed note.
  EXPECT_THAT(dump.substr(expected.size()), HasSubstr("note_bioghist"));
  std::filesystem::remove_all(dir);
}

// Everything a fetch leaves in the lists, as one text.
template <class Fetch>
std::string Listing(Fixture& f, Fetch fetch, const std::string& id) {
  // The lists below are new on each call, so entries of one object cannot appear in the listing of
  // the next.
  std::ostringstream o;
  SecondaryList<DateRecord> dates;
  SecondaryList<AgentRecord> agents;
  SecondaryList<SubjectRecord> subjects;
  SecondaryList<ExtentRecord> extents;
  SecondaryList<NoteRecord> notes;
  fetch(dates, agents, subjects, extents, notes, id);
  for (int64_t i = 1; i <= dates.Count(); ++i) {
    const DateRecord& d = dates.At(i);
    // Ids are printed as they are, without looking up their names, so a listing submits no
    // statements beyond those of the fetches. The test for zero statements relies on this.
    o << "D " << d.ID << d.Begin << "|" << d.End << "|" << d.TypeID << "|" << d.CertaintyID << "|" << d.Expression
      << "|" << d.LabelID << "\n";
  }
  for (int64_t i = 1; i <= agents.Count(); ++i) {
    const AgentRecord& a = agents.At(i);
    o << "A " << a.AgentKind << a.AgentID << "|" << a.SortName << "|" << a.Source << "|" << a.RoleID << "|"
      << a.Position << "|" << a.Notes.Count() << "\n";
    for (int64_t k = 1; k <= a.Notes.Count(); ++k) o << "  N " << NoteRecordText(a.Notes.At(k)) << "\n";
  }
  for (int64_t i = 1; i <= subjects.Count(); ++i)
    o << "S " << subjects.At(i).ID << "|" << subjects.At(i).Title << "|" << subjects.At(i).TypeID << "\n";
  for (int64_t i = 1; i <= extents.Count(); ++i)
    o << "E " << extents.At(i).Number << "|" << extents.At(i).Portion << "\n";
  for (int64_t i = 1; i <= notes.Count(); ++i)
    o << "N " << notes.At(i).NoteType << "|" << notes.At(i).PersistentID << "|" << NoteRecordText(notes.At(i)) << "\n";
  (void)f;
  return o.str();
}

TEST(SecondaryListsDb, PrefetchedObjectsGiveTheSameListsWithoutStatements) {
  REQUIRE_TEST_DB();
  Fixture f;
  auto fetchAll = [&](auto& d, auto& a, auto& s, auto& e, auto& n, const std::string& id) {
    f.Fetcher.FetchDates("archival_object_id", id, d);
    f.Fetcher.FetchAgents("archival_object_id", id, a);
    f.Fetcher.FetchSubjects("archival_object_id", id, s);
    f.Fetcher.FetchExtents("archival_object_id", id, e);
    f.Fetcher.FetchNotes("archival_object_id", id, n);
  };
  const std::vector<std::string> objects = {"401", "402", "403"};
  std::vector<std::string> direct;
  // Has to run before the prefetch; otherwise both sides of the comparison would come from memory.
  for (const std::string& id : objects) direct.push_back(Listing(f, fetchAll, id));
  // Shows that the listings hold something, since two empty ones would also be equal.
  EXPECT_THAT(direct[1], HasSubstr("Lund, Peder"));

  f.Reader->ResetCounters();
  f.Fetcher.PrefetchObjectsOf("40");
  // Kept in a variable because the counters are reset before the listings are repeated.
  const int64_t prefetchStatements = f.Reader->SqlStatementsSubmitted();
  EXPECT_LE(prefetchStatements, 12);  // a fixed handful, whatever the number of objects
  EXPECT_TRUE(f.Fetcher.Prefetched("402"));
  EXPECT_FALSE(f.Fetcher.Prefetched("2"));
  f.Reader->ResetCounters();
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(Listing(f, fetchAll, objects[i]), direct[i]) << objects[i];
  EXPECT_EQ(f.Reader->SqlStatementsSubmitted(), 0);
  // An object of another resource is still read from the database.
  SecondaryList<DateRecord> dates;
  // The counter still stands at 0 from the check above, so any statement counted after this comes
  // from this fetch.
  f.Fetcher.FetchDates("archival_object_id", "2", dates);
  EXPECT_EQ(dates.Count(), 1);
  EXPECT_GT(f.Reader->SqlStatementsSubmitted(), 0);
  f.Fetcher.ForgetPrefetch();
  EXPECT_FALSE(f.Fetcher.Prefetched("402"));
}

// What the date parser made of an expression, and whether printing that
// would lose a year or a qualifier of the expression.
TEST(SecondaryLists, ParsedDatesThatDropAYearOrAQualifier) {
  // Drops is true when something stated would not be printed. "1957-1958, 1961" read as 1957 loses
  // two years and "before 1900" loses its qualifier, while "1950-55" loses nothing because its end
  // is 1955. "Winter 1950" loses nothing either, since the expression is still there.
  struct Case {
    const char* Stated;
    const char* Begin;
    const char* End;
    const char* Left;  // what the parser left of the expression
    const char* Certainty;
    bool Drops;
  } cases[] = {
      {"1983-1984, 1999, 2004", "1983", "", "", "", true},
      {"1957-1958, 1961", "1957", "", "", "", true},
      {"ca. 1978-1982", "1978", "1982", "", "approximate", true},
      {"ca. 1950s", "1950", "1959", "", "approximate", true},
      {"ca. 1960", "1960", "", "", "approximate", false},  // "approximately 1960"
      {"1950?", "1950", "", "", "uncertain", false},       // "1950?"
      {"1950-1955", "1950", "1955", "", "", false},
      {"1950-55", "1950", "1955", "", "", false},
      {"March 5, 1950", "1950-03-05", "", "", "", false},
      {"Winter 1950", "1950", "", "Winter 1950", "", false},
      {"1950s", "1950", "1959", "", "", false},
      {"bulk 1950-1955", "1950", "1955", "", "", true},
      {"before 1900", "1900", "", "", "", true},
  };
  for (const Case& c : cases) {
    DateRecord d;
    d.Begin = c.Begin;
    d.End = c.End;
    d.Expression = c.Left;
    // The function expects the certainty's name in this field, not its numeric id.
    d.CertaintyID = c.Certainty;
    EXPECT_EQ(ParsedDateDropsText(c.Stated, d), c.Drops) << c.Stated;
  }
}

TEST(SecondaryLists, IndexRulesAndNoteText) {
  SecondaryList<NoteRecord> list;
  // The first Add grows the storage from 0 to 5 entries and the second finds room, so the capacity
  // stays 5. The returned reference is used at once, because a later growth may move the entries.
  list.Add(5).NoteText = "a";
  list.Add(5).Subnotes = {"x", "y", "z"};
  EXPECT_EQ(list.Capacity(), 5);
  list.Index(2);
  EXPECT_EQ(NoteRecordText(*list.Selected()), "x\ny\nz");
  list.Index(3);
  EXPECT_EQ(list.Index(), 0);
  EXPECT_EQ(list.Selected(), nullptr);
  // Selects again, because Index(3) with two entries stored 0; the check after Clear needs a
  // selection to keep.
  list.Index(1);
  list.Clear();  // a fetch keeps the selection, but it lies beyond the count
  EXPECT_EQ(list.Index(), 1);
  EXPECT_EQ(list.Selected(), nullptr);
  EXPECT_EQ(ListNumber("12abc"), 12);
  EXPECT_EQ(ListNumber("x"), 0);
  EXPECT_EQ(ListNumber(""), 0);
}

}  // namespace
}  // namespace vellory
