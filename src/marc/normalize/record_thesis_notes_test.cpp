// Thesis notes: the parser's results and parts, the recast of a record's
// 502 fields under RdaReCast502Fields, and OCLC numbers with the duplicate
// 035 rule.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "testing/file_bytes.h"

namespace vellory {
namespace {

// "$" written for the subfield delimiter.
std::string D(std::string_view text) {
  // Every dollar sign is turned into octet 0x1F, so a test text cannot hold a literal "$". "$bPh.
  // D.$cYale University" becomes two subfields, b and c.
  std::string out(text);
  for (char& c : out)
    if (c == '$') c = '\x1F';
  return out;
}

// One row of the parser table. The members are filled by position, so their order must stay in
// step with the rows of kNotes.
struct NoteCase {
  const char* note;
  // 1 means the note was split into parts. The rows with 99 hold a $b subfield already, and
  // negative codes are refusals, each for its own reason.
  int32_t code;
  // This and the next three are the parts expected from the parser; they are empty in the rows
  // whose code is not 1.
  const char* degree;
  const char* institution;
  const char* date;
  const char* misc;
  // Stands in when the note itself has no date: "Thesis (Ph. D.)--Yale University." gives 1949.
  // With "uuuu", as in the last row, the same note gives -12.
  const char* date1 = "1949";
};

// Neighbouring rows often differ in one detail, and that detail decides the result. "Prize essay
// (BA)" gives -9 but "Prize essay(BA)" gives 1; "Je 1950" is a date for Yale but "Jun 1950" gives
// -12; "Spring 12" goes into the date while "Summer 12" stays with the institution. Tarrowmere
// rows run under the default home institution and accept forms refused elsewhere: "Ph. D.
// (Economics)--" gives 1 there and -9 for Yale. Keep the spacing and punctuation of a row exactly
// when editing it.
const NoteCase kNotes[] = {
    {"Thesis (Ph. D.)--University of Chicago, 1950.", 1, "Ph. D.", "University of Chicago", "1950", ""},
    {"Thesis (M.A.) - University of Kansas, 1990", 1, "M.A.", "University of Kansas", "1990", ""},
    {"Thesis (M.A.)--University of Missouri--Columbia, 1999.", 1, "M.A.", "University of Missouri--Columbia", "1999",
     ""},
    {"Thesis (M.A.)--University of Missouri--Kansas City, 1999.", -5, "", "", "", ""},
    {"Thesis (Ph. D.)--Yale University.", 1, "Ph. D.", "Yale University", "1949", ""},
    {"Thesis (Ph. D.)--Yale University [1950?]", 1, "Ph. D.", "Yale University", "1950?", ""},
    {"Thesis (Ph. D.)--Yale University, Je 1950.", 1, "Ph. D.", "Yale University", "Je 1950", ""},
    {"Thesis (Ph. D.)--Yale University, Jun 1950.", -12, "", "", "", ""},
    {"Thesis (Ph. D.)--Yale University, ca. 1950.", -12, "", "", "", ""},
    {"Thesis (Ph. D.)--Yale University, 1950-1951.", 1, "Ph. D.", "Yale University", "1950-1951", ""},
    {"Thesis (Ph. D.)--Yale University, 0950.", -12, "", "", "", ""},
    {"Thesis (Ph. D.)--Yale University, 1950..", 1, "Ph. D.", "Yale University", "1950", ""},
    {"Thesis (Ph. D.)--Yale University, Summer 12, 1950.", 1, "Ph. D.", "Yale University, Summer 12", "1950", ""},
    {"Thesis (Ph. D.)--Yale University, Spring 12, 1950.", 1, "Ph. D.", "Yale University", "Spring 12, 1950", ""},
    {"Ph. D. (Economics)--Tarrowmere University, 1999.", 1, "Ph. D.", "Tarrowmere University", "1999", "Economics"},
    {"Ph. D. (Economics)--Yale University, 1999.", -9, "", "", "", ""},
    {"Thesis (Ph. D.)--Tarrowmere University, June 12, 1999.", 1, "Ph. D.", "Tarrowmere University", "June 12, 1999",
     ""},
    {"Thesis (Ph. D.)--Tarrowmere University, Sept. 1999.", 1, "Ph. D.", "Tarrowmere University", "September 1999", ""},
    {"Thesis (Ph. D.)--Tarrowmere University June, 1999.", 1, "Ph. D.", "Tarrowmere University", "June 1999", ""},
    {"Thesis (Ph. D.)--Tarrowmere University 1999.", 1, "Ph. D.", "Tarrowmere University", "1999", ""},
    {"Essay (BA--History), Tarrowmere University, 1930.", 1, "B.A.", "Tarrowmere University", "1930", "History"},
    {"Prize essay (BA), Tarrowmere University, 1930.", -9, "", "", "", ""},
    {"Prize essay(BA), Tarrowmere University, 1930.", 1, "B.A.", "Tarrowmere University", "1930", ""},
    {"Fellowship essay (PhD, Chemistry)--Tarrowmere University, 1930.", 1, "Ph.D.", "Tarrowmere University", "1930",
     "Chemistry"},
    {"Project (M.S., Engineering)--Tarrowmere University, 1975.", 1, "M.S.", "Tarrowmere University", "1975",
     "Engineering"},
    {"Research project (M.A.-Music)--Tarrowmere University, 1970.", 1, "M.A.", "Tarrowmere University", "1970",
     "Music"},
    {"Research project (M.A.--Music)--Tarrowmere University, 1970.", -5, "", "", "", ""},
    {"THESIS (MBA), TARROWMERE UNIVERSITY, 1985.", 1, "MBA", "TARROWMERE UNIVERSITY", "1985", ""},
    {"Thesis (M.A. in Music--Performance), Tarrowmere University, 1985.", 1, "M.A. in Music--Performance",
     "Tarrowmere University", "1985", ""},
    {"Ph. D.--Tarrowmere University, 1950.", 1, "Ph. D.", "Tarrowmere University", "1950", ""},
    {"Thesis (Ph. D.) in Music--Yale University, 1950.", 1, "Ph. D.", "Yale University", "1950", ""},
    {"$aThesis (Ph. D.)--Yale University, 1950.", 1, "Ph. D.", "Yale University", "1950", ""},
    {"$bPh. D.$cYale University$d1950", 99, "", "", "", ""},
    {"Thesis $b(Ph. D.)--Yale University, 1950.", 99, "", "", "", ""},
    {"$xThesis (Ph. D.)--Yale University, 1950.", -2, "", "", "", ""},
    {"$aThesis (Ph. D.)$gx--Yale, 1950.", -3, "", "", "", ""},
    {"$aThesis (Ph. D.)--Yale, 1950.$", -3, "", "", "", ""},
    {"Thesis (Ph. D.)--Yale University, 1950. Abstract of the thesis.", -4, "", "", "", ""},
    {"Thesis (Ph. D.)--Zürich Universität, 1950, BASED ON the author's essay.", -4, "", "", "", ""},
    {"Thesis (Ph. D.)--Yale University, 1950, Revision Of an essay.", -4, "", "", "", ""},
    {"Thesis (Ph. D.) Yale University, 1950.", -1, "", "", "", ""},
    {"Thesis (Ph. D.)--", -6, "", "", "", ""},
    {"Thesis ()--Yale University, 1950.", -7, "", "", "", ""},
    {"Thesis--Yale University, 1950.", -7, "", "", "", ""},
    {"X (Ph. D.)--Yale University, 1950.", -8, "", "", "", ""},
    {"Paper (Ph. D.)--Yale University, 1950.", -9, "", "", "", ""},
    {"Thesis (1950)--Yale University, 1950.", -10, "", "", "", ""},
    {"Thesis (III)--Yale University, 1950.", -10, "", "", "", ""},
    {"Thesis (Ph. D.)--Yale University 19", -11, "", "", "", ""},
    {"Thesis (Ph. D.)--Yale University, 1850s.", -12, "", "", "", ""},
    {"Thesis (Ph. D.)--Yale University.", -12, "", "", "", "", "uuuu"},
};

// A single parser object reads all the rows in turn, so a result carried over from one note to the
// next would show up as a failure in a later row.
TEST(ThesisNotes, ParsesTheNotes) {
  Utf8MarcRecordClass r;
  for (const NoteCase& c : kNotes) {
    // Filled beforehand so that a refusal has to clear all four parts. A parser that left them
    // untouched would return "x" where the table has an empty string.
    std::string degree = "x", institution = "x", date = "x", misc = "x";
    EXPECT_EQ(r.ParseThesisNote(D(c.note), c.date1, degree, institution, date, misc, false), c.code) << c.note;
    EXPECT_EQ(degree, c.degree) << c.note;
    EXPECT_EQ(institution, c.institution) << c.note;
    EXPECT_EQ(date, c.date) << c.note;
    EXPECT_EQ(misc, c.misc) << c.note;
  }
  std::string degree, institution, date, misc;
  // With the last argument true the first letter of the degree is raised and the rest kept: "ph.
  // d." becomes "Ph. d.". The empty Date 1 does no harm because the note has its own year.
  EXPECT_EQ(r.ParseThesisNote("Thesis (ph. d.)--Yale University, 1950.", "", degree, institution, date, misc, true), 1);
  EXPECT_EQ(degree, "Ph. d.");
}

// The setting replaces the default instead of adding to it: the Tarrowmere note that gives 1 in
// the table gives -9 here. "Northfield Coll" is enough to match "Northfield College", so the
// setting need not be the full name.
TEST(ThesisNotes, TheHomeInstitutionIsASetting) {
  Utf8MarcRecordClass r;
  r.ThesisHomeInstitution("Northfield Coll");
  std::string degree, institution, date, misc;
  EXPECT_EQ(
      r.ParseThesisNote("Ph. D. (Economics)--Tarrowmere University, 1999.", "", degree, institution, date, misc, false),
      -9);
  EXPECT_EQ(
      r.ParseThesisNote("Ph. D. (Economics)--Northfield College, 1999.", "", degree, institution, date, misc, false),
      1);
  EXPECT_EQ(misc, "Economics");
  EXPECT_EQ(r.ParseThesisNote("Thesis (MBA), Northfield College, 1985.", "", degree, institution, date, misc, false),
            1);
  EXPECT_EQ(institution, "Northfield College");
  // The dashes inside the parentheses belong to the degree and must not be taken for the break
  // before the institution.
  EXPECT_EQ(r.ParseThesisNote("Thesis (M.A. in Music--Performance), Northfield College, 1985.", "", degree, institution,
                              date, misc, false),
            1);
  EXPECT_EQ(degree, "M.A. in Music--Performance");
  // A second "--" after the institution is accepted when a campus name follows. The list given
  // replaces the default one and ignores case: "kansas" lets "Missouri--Kansas" through, while
  // "Missouri--Columbia", accepted by default, now gives -5.
  r.ThesisCampusNames("kansas");
  EXPECT_EQ(r.ParseThesisNote("Thesis (M.A.)--University of Missouri--Kansas, 1999.", "", degree, institution, date,
                              misc, false),
            1);
  EXPECT_EQ(r.ParseThesisNote("Thesis (M.A.)--University of Missouri--Columbia, 1999.", "", degree, institution, date,
                              misc, false),
            -5);
}

// ---- The recast on output ---------------------------------------------------

std::string MakeRecord(const std::vector<std::pair<std::string, std::string>>& fields) {
  Utf8MarcRecordClass r;
  // Set before NewRecord, so that any time taken while the record is made is this fixed one and
  // not the time of the run.
  r.NewRecordClock([] { return Utf8MarcRecordClass::LocalDateTime{2020, 1, 2, 3, 4, 5}; });
  r.NewRecord("a", "m");
  // Offset 7 of the 008 field is where MARC 21 keeps Date 1, the year used for a thesis note
  // without a date.
  r.Change008Value(7, "1949");
  for (const auto& [tag, text] : fields) r.FldAdd(tag, "  ", D(text));
  return r.MarcRecordOut();
}

// Moves the search and current field of the record it is given, so call it on an object whose
// position no longer matters.
std::vector<std::string> FieldTexts(Utf8MarcRecordClass& r, const std::string& tag) {
  std::vector<std::string> out;
  for (bool found = r.FldFindFirst(tag, ""); found; found = r.FldFindNext(tag, "")) {
    std::string text = r.FldText();
    // The reverse of D, so that expected texts can be written with "$".
    for (char& c : text)
      if (c == '\x1F') c = '$';
    out.push_back(text);
  }
  return out;
}

TEST(ThesisNotes, RecastsOnOutputWhenSwitchedOn) {
  // The five 502 fields cover both outcomes. The first two are recast. The third parses with code
  // 1, but none of its parts holds "in Music", so a recast would lose those words and the field
  // stays whole. The one starting with $6 and the one that is no thesis note also stay. Two 650
  // fields are there so that a search begun on the first still has one to find after the output.
  const std::string record = MakeRecord({
      {"245", "$aA title."},
      {"502", "$aThesis (Ph. D.)--University of Chicago, 1950."},
      {"502", "$aPh. D. (Economics)--Tarrowmere University, 1999."},
      {"502", "$aThesis (Ph. D.) in Music--Yale University, 1950."},
      {"502", "$6880-01$aThesis (Ph. D.)--Yale University, 1950."},
      {"502", "$aNot a thesis note at all."},
      {"650", "$aEconomics."},
      {"650", "$aHistory."},
  });
  Utf8MarcRecordClass off;
  off.MarcRecordIn(record);
  ASSERT_FALSE(off.MarcRecordIn().empty());
  EXPECT_EQ(off.MarcRecordOut(), record);  // the switch is off by default
  EXPECT_EQ(off.ThesisNotesRecast(), 0);

  Utf8MarcRecordClass on;
  on.RdaReCast502Fields(true);
  on.MarcRecordIn(record);
  // A caller's search and current field are kept.
  ASSERT_TRUE(on.FldFindFirst("650", ""));
  // Noted before the output, which rewrites 502 fields standing ahead of this one.
  const int64_t at = on.FldPointer();
  const std::string first = on.MarcRecordOut();
  EXPECT_EQ(on.FldPointer(), at);
  // Goes on with the search begun above, without naming the tag again.
  ASSERT_TRUE(on.FldFindNext("", ""));
  EXPECT_EQ(on.FldTag(), "650");
  // The Chicago and Economics notes. The count runs on over calls of MarcRecordOut, so it is still
  // 2 after the second output, which finds nothing left to recast.
  EXPECT_EQ(on.ThesisNotesRecast(), 2);
  EXPECT_EQ(on.MarcRecordOut(), first);  // already subfielded: unchanged
  EXPECT_EQ(on.ThesisNotesRecast(), 2);

  // Read by a fresh object with the switch off, so the fields compared are those actually written.
  Utf8MarcRecordClass back;
  back.MarcRecordIn(first);
  // The parser hands back the misc part last, but it is written as $g between $b and $c. An empty
  // part gets no subfield, as the Chicago note shows.
  EXPECT_EQ(FieldTexts(back, "502"), (std::vector<std::string>{
                                         "$bPh. D.$cUniversity of Chicago$d1950",
                                         "$bPh. D.$gEconomics$cTarrowmere University$d1999",
                                         "$aThesis (Ph. D.) in Music--Yale University, 1950.",
                                         "$6880-01$aThesis (Ph. D.)--Yale University, 1950.",
                                         "$aNot a thesis note at all.",
                                     }));
}

// ---- Reach: vellory-marc --set and map ParseThesisNote ----------------------

int RunCommand(const std::string& command, std::string& output) {
  // Cleared first, so after each call the text belongs to that command alone, even when it could
  // not be started.
  output.clear();
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return -1;
  char buf[4096];
  // Reading goes on to the end of the output before pclose waits for the command; a command with
  // much to say would otherwise block on a full pipe.
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  const int status = pclose(p);
  // -1 stands for a command that did not start or did not exit normally, such as one ended by a
  // signal, and cannot be mistaken for an exit status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using testing::ReadFile;

TEST(ThesisNotes, ToolRecastsOnlyWhenSet) {
  const std::string tool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc";
  // The process number in the name keeps test processes running at the same time out of each
  // other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vellory-thesis-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "config");
  // Put in front of a command, with its closing space, this points the tool at an empty settings
  // folder, so the settings of whoever runs the test do not change the results.
  const std::string env = "VELLORY_CONFIG_DIR='" + (dir / "config").string() + "' ";
  {
    // The enclosing block closes the stream, so the file is complete before the tool reads it.
    // Both 035 fields of the first record hold the number 12345 in different forms.
    std::ofstream in(dir / "in.mrc", std::ios::binary);
    in << MakeRecord({{"035", "$a(ocolc)12345"},
                      {"035", "$aocm00012345"},
                      {"245", "$aOne."},
                      {"502", "$aThesis (Ph. D.)--University of Chicago, 1950."}})
       << MakeRecord({{"245", "$aTwo."}, {"502", "$aThesis (Ph. D.) in Music--Yale University, 1950."}})
       << MakeRecord({{"245", "$aThree."}, {"502", "$aPh. D. (Economics)--Tarrowmere University, 1999."}});
  }
  const std::string in = "'" + (dir / "in.mrc").string() + "'";
  const std::string out = "'" + (dir / "out.mrc").string() + "'";
  const std::string again = "'" + (dir / "again.mrc").string() + "'";
  std::string output;
  // Off (the default): written back octet for octet.
  ASSERT_EQ(RunCommand(env + tool + " -q -o " + out + " " + in, output), 0) << output;
  EXPECT_EQ(output, "3 records read: 3 accepted, 0 refused, 3 written\n");
  EXPECT_EQ(ReadFile(dir / "out.mrc"), ReadFile(dir / "in.mrc"));

  ASSERT_EQ(RunCommand(env + tool + " -q --set RdaReCast502Fields=true --set RemoveDuplicateOclcNumbers=true -o " +
                           out + " " + in,
                       output),
            0)
      << output;
  // The changed records are the first, which loses a 035 and has its 502 recast, and the third.
  // The second keeps its note because of "in Music", hence 2 changed and 2 recast.
  EXPECT_EQ(output,
            "3 records read: 3 accepted, 0 refused, 3 written (2 changed)\n"
            "  1 035 fields dropped as duplicate OCLC numbers\n"
            "  2 502 fields recast into subfields\n");
  // A switch given with --set holds for that run and is not saved to the settings folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "config" / "MarcRecordClass.INI"));
  // A second run finds the notes subfielded and writes the same octets.
  ASSERT_EQ(RunCommand(env + tool + " -q --set RdaReCast502Fields=true -o " + again + " " + out, output), 0);
  // With no record changed the bracketed count is left out, but the line for the switch that is on
  // is still printed with 0. The 035 line is absent because that switch was not given.
  EXPECT_EQ(output, "3 records read: 3 accepted, 0 refused, 3 written\n  0 502 fields recast into subfields\n");
  EXPECT_EQ(ReadFile(dir / "again.mrc"), ReadFile(dir / "out.mrc"));
  // The check by a second MARC reader runs where yaz-marcdump is installed and is passed over
  // elsewhere.
  if (RunCommand("command -v yaz-marcdump", output) == 0) {
    ASSERT_EQ(RunCommand("yaz-marcdump " + out, output), 0);
    EXPECT_NE(output.find("502    $b Ph. D. $c University of Chicago $d 1950\n"), std::string::npos) << output;
    EXPECT_NE(output.find("502    $a Thesis (Ph. D.) in Music--Yale University, 1950.\n"), std::string::npos);
    EXPECT_NE(output.find("502    $b Ph. D. $g Economics $c Tarrowmere University $d 1999\n"), std::string::npos);
    // The field left shows the common form the two numbers were brought to: "(ocolc)12345" and
    // "ocm00012345" both become "(OCoLC)ocm12345".
    EXPECT_NE(output.find("035    $a (OCoLC)ocm12345\n"), std::string::npos);
    EXPECT_EQ(output.find("ocm00012345"), std::string::npos);
  }
  // Exit status 2 answers a value that is not a truth value as well as an unknown switch name.
  EXPECT_EQ(RunCommand(env + tool + " --set RdaReCast502Fields=maybe " + in, output), 2);
  EXPECT_EQ(RunCommand(env + tool + " --set NoSuchSwitch=true " + in, output), 2);
  EXPECT_NE(output.find("no switch NoSuchSwitch"), std::string::npos);

  // The temporary stream is closed at the end of the statement, before the tool opens the file.
  // Each line is a note, a tab and Date 1, which may be empty.
  std::ofstream(dir / "notes.tsv") << "Thesis (Ph. D.)--Yale University.\t1949\n"
                                      "Ph. D. (Economics)--Tarrowmere University, 1999.\t\n"
                                      "Thesis (Ph. D.)--Yale University.\tuuuu\n";
  ASSERT_EQ(RunCommand(tool + " map ParseThesisNote '" + (dir / "notes.tsv").string() + "'", output), 0);
  // The columns are code, degree, institution, date and misc. Empty parts keep their tabs, so a
  // refused note still has five columns.
  EXPECT_EQ(output,
            "1\tPh. D.\tYale University\t1949\t\n"
            "1\tPh. D.\tTarrowmere University\t1999\tEconomics\n"
            "-12\t\t\t\t\n");
  std::ofstream(dir / "oclc.tsv") << "ocm00012345\nOCM12345\n";
  ASSERT_EQ(RunCommand(tool + " map NormalizeOclcNumber '" + (dir / "oclc.tsv").string() + "'", output), 0);
  // A refused number gives "False" alone, without a tab or second column.
  EXPECT_EQ(output, "True\t(OCoLC)ocm12345\nFalse\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vellory
