// MODS names: the name step over the name fields, and the four name
// assemblers called as the relatedItem step calls them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_test_records.h"
#include "marc/xml/xml_output.h"

namespace vellory {
namespace {

using mods_test::D;
using mods_test::Field;

// Returns the names of a record built from the given fields, cut out of the whole document
// XMLRecordOut makes in that form. With two names the result holds them in field order with a line
// feed between, as the $8 case expects; with none it is empty.
std::string Names(const std::vector<Field>& fields, int32_t form) {
  Utf8MarcRecordClass r;
  mods_test::BuildRecord(r, "a", "m", fields);
  // The name step's elements stand before the subjects and related items,
  // which hold names of their own.
  std::string doc = r.XMLRecordOut(form);
  // The order of this list does not matter. Each marker found shortens the text, so in the end it
  // stops before the earliest one: with a subject at 300 and a relatedItem at 500, the first cut
  // leaves 300 characters and the second search finds nothing. The line break and two tabs tie a
  // marker to an element that starts its own line at that depth.
  for (const char* later :
       {"\r\n\t\t<subject", "\r\n\t\t<classification", "\r\n\t\t<relatedItem", "\r\n\t\t<identifier",
        "\r\n\t\t<location", "\r\n\t\t<accessCondition", "\r\n\t\t<recordInfo"}) {
    const size_t at = doc.find(later);
    // A section the record does not have leaves the text as it is; resize with npos would throw.
    if (at != std::string::npos) doc.resize(at);
  }
  return mods_test::ElementsOf(doc, "<name", "</name>");
}

// Runs the name step through the full record output, so a case covers the choice of fields, role,
// type and authority as well as the assembler called. The comparison is of exact text, blanks and
// the order of attributes and parts included.
TEST(ModsNames, NameStepCases) {
  // Fields gives tag, two indicators and data, where D stands before each subfield code: D +
  // "81\\c" is a $8 holding 1\c. Form chooses the plain or digital variant, and What names the
  // case when it fails.
  struct Case {
    const char* What;
    std::vector<Field> Fields;
    int32_t Form;
    std::string Want;
  };
  // The 110 case with mixed subfields traces the corporate assembler. The walk from $b One. stops
  // before $b Two. and does not take the $n between them, so each $b becomes its own namePart. The
  // search for $c then succeeds first and leaves the cursor on Paris; gathering c, d and n from
  // there never reaches the $n and $d that stand earlier. Its $e becomes a namePart, not a role,
  // because only the personal assembler reads $e as a role, and only when the caller passes none.
  const std::vector<Case> cases = {
      {"100 with a date: Creator",
       {{"100", "1 ", D + "aSmith, John," + D + "d1900-1980."}},
       XmlOutMods,
       "<name type=\"personal\"><role><roleTerm type=\"text\">Creator</roleTerm></role>"
       "<namePart>Smith, John,</namePart><namePart type=\"date\">1900-1980.</namePart></name>"},
      {"100 in the digital variant carries the authority naf",
       {{"100", "1 ", D + "aSmith, John," + D + "d1900-1980."}},
       XmlOutModsDigital,
       "<name type=\"personal\" authority=\"naf\"><role><roleTerm type=\"text\">Creator</roleTerm></role>"
       "<namePart>Smith, John,</namePart><namePart type=\"date\">1900-1980.</namePart></name>"},
      {"100 with $e keeps the role Creator",
       {{"100", "1 ", D + "aSmith, John," + D + "eillustrator."}},
       XmlOutMods,
       "<name type=\"personal\"><role><roleTerm type=\"text\">Creator</roleTerm></role>"
       "<namePart>Smith, John,</namePart></name>"},
      {"700 without the switch takes its $e as the role",
       {{"700", "1 ", D + "aJones, Ann," + D + "eeditor."}},
       XmlOutMods,
       "<name type=\"personal\"><role><roleTerm type=\"text\">editor.</roleTerm></role>"
       "<namePart>Jones, Ann,</namePart></name>"},
      {"700 in the digital variant: Contributor, $e not used",
       {{"700", "1 ", D + "aJones, Ann," + D + "eeditor."}},
       XmlOutModsDigital,
       "<name type=\"personal\" authority=\"naf\"><role><roleTerm type=\"text\">Contributor</roleTerm></role>"
       "<namePart>Jones, Ann,</namePart></name>"},
      {"700, 710 and 711 with $t are name-title entries, passed over; 720 with $t is not",
       {{"700", "1 ", D + "aJones, Ann." + D + "tPoems."},
        {"710", "2 ", D + "aSociety." + D + "tReport."},
        {"711", "2 ", D + "aMeeting." + D + "tProceedings."},
        {"720", "1 ", D + "aUncontrolled." + D + "tTitle."}},
       XmlOutMods,
       "<name type=\"personal\"><namePart>Uncontrolled.</namePart></name>"},
      {"710 with two $b: three name parts",
       {{"710", "1 ", D + "aUnited States." + D + "bArmy." + D + "bCorps of Engineers."}},
       XmlOutMods,
       "<name type=\"corporate\"><namePart>United States.</namePart><namePart>Army.</namePart>"
       "<namePart>Corps of Engineers.</namePart></name>"},
      {"110: $b between other subfields; $c $d $n from the first $c, so not the $n and $d before it",
       {{"110", "2 ",
         D + "aBoard." + D + "bOne." + D + "nno. 2" + D + "bTwo." + D + "d1990" + D + "cParis" + D + "eissuer" + D +
             "4isb"}},
       XmlOutMods,
       "<name type=\"corporate\"><role><roleTerm type=\"text\">Creator</roleTerm></role>"
       "<namePart>Board.</namePart><namePart>One.</namePart><namePart>Two.</namePart>"
       "<namePart>Paris</namePart><namePart>issuer</namePart>"
       "<role><roleTerm type=\"code\">isb</roleTerm></role></name>"},
      {"711: one name part of $a $n $d $c joined by blanks",
       {{"711", "2 ", D + "aSymposium on Ice" + D + "n(3rd :" + D + "d1990 :" + D + "cOslo)"}},
       XmlOutMods,
       "<name type=\"conference\"><namePart>Symposium on Ice (3rd : 1990 : Oslo)</namePart></name>"},
      {"111 with $4 and $e: $e inside the name part, the role Creator",
       {{"111", "2 ", D + "aCongress" + D + "eCommittee" + D + "4orm"}},
       XmlOutMods,
       "<name type=\"conference\"><role><roleTerm type=\"text\">Creator</roleTerm></role>"
       "<namePart>Congress Committee</namePart><role><roleTerm type=\"code\">orm</roleTerm></role></name>"},
      {"720 with the first indicator 2: no type, and the start tag keeps its blank",
       {{"720", "2 ", D + "aSomebody"}},
       XmlOutMods,
       "<name ><namePart>Somebody</namePart></name>"},
      {"720 with the first indicator 2 in the digital variant",
       {{"720", "2 ", D + "aSomebody"}},
       XmlOutModsDigital,
       "<name authority=\"naf\"><role><roleTerm type=\"text\">Contributor</roleTerm></role>"
       "<namePart>Somebody</namePart></name>"},
      {"a role holding & is escaped",
       {{"700", "1 ", D + "aJones," + D + "eeditor & translator."}},
       XmlOutMods,
       "<name type=\"personal\"><role><roleTerm type=\"text\">editor &amp; translator.</roleTerm></role>"
       "<namePart>Jones,</namePart></name>"},
      {"a $8 is a field link, never a role",
       {{"100", "1 ", D + "81\\c" + D + "aSmith,"}, {"700", "1 ", D + "81\\c" + D + "aJones," + D + "eeditor."}},
       XmlOutMods,
       "<name type=\"personal\"><role><roleTerm type=\"text\">Creator</roleTerm></role>"
       "<namePart>Smith,</namePart></name>\n"
       "<name type=\"personal\"><role><roleTerm type=\"text\">editor.</roleTerm></role>"
       "<namePart>Jones,</namePart></name>"},
      {"$c before $b: termsOfAddress holds only $b",
       {{"100", "0 ", D + "aJohn," + D + "cSir" + D + "bIII"}},
       XmlOutMods,
       "<name type=\"personal\"><role><roleTerm type=\"text\">Creator</roleTerm></role>"
       "<namePart>John,</namePart><namePart type=\"termsOfAddress\">III</namePart></name>"},
      {"personal parts in order: $a $q, date, terms, code, affiliation, displayForm",
       {{"700", "1 ",
         D + "9Smith, J." + D + "uHarvard" + D + "4aut" + D + "cDr." + D + "d1950-" + D + "aSmith," + D + "q(Jim)"}},
       XmlOutMods,
       "<name type=\"personal\"><namePart>Smith, (Jim)</namePart><namePart type=\"date\">1950-</namePart>"
       "<namePart type=\"termsOfAddress\">Dr.</namePart><role><roleTerm type=\"code\">aut</roleTerm></role>"
       "<affiliation>Harvard</affiliation><displayForm>Smith, J.</displayForm></name>"},
      {"a field without $a gives no name; other tags are passed over",
       {{"100", "1 ", D + "dJust a date"}, {"600", "10", D + "aSubject,"}, {"800", "1 ", D + "aSeries,"}},
       XmlOutMods,
       ""},
      {"a tab label in a name part is left out, the text before it kept",
       {{"100", "1 ", D + "aSmith, John\tLabel"}},
       XmlOutMods,
       "<name type=\"personal\"><role><roleTerm type=\"text\">Creator</roleTerm></role>"
       "<namePart>Smith, John</namePart></name>"},
  };
  // EXPECT lets the remaining cases run after a failure, and Names builds a new record each time,
  // so no case sees the cursor or fields of another.
  for (const Case& c : cases) EXPECT_EQ(Names(c.Fields, c.Form), c.Want) << c.What;
}

// The assemblers on their own, with a role, type and authority of the
// caller's choosing.
TEST(ModsNames, AssemblersCalledDirectly) {
  // One record serves all the calls below. The assemblers read the field the cursor is on, so each
  // group first moves it with FldFindFirst, and ASSERT ends the test if that fails rather than
  // assemble from another field.
  Utf8MarcRecordClass r;
  mods_test::BuildRecord(r, "a", "m",
                         {{"700", "1 ", D + "aJones, Ann," + D + "eeditor."},
                          {"710", "2 ", D + "aSociety." + D + "bBranch."},
                          {"711", "2 ", D + "aMeeting" + D + "d1990"},
                          {"100", "1 ", D + "dno name"}});
  ASSERT_TRUE(r.FldFindFirst("700", ""));
  // The text already present shows that an assembler appends to its output and does not clear it.
  std::string out = "X";
  // An authority that contains a quote is taken as finished attribute text and written unchanged.
  // The role passed in wins over the $e of the field, and the line break string, here a bar, goes
  // before the element.
  r.XmlModsAssembleNamePersonal(out, "host", "personal", "|", " authority=\"lcnaf\"");
  EXPECT_EQ(out,
            "X|<name type=\"personal\" authority=\"lcnaf\"><role><roleTerm type=\"text\">host</roleTerm></role>"
            "<namePart>Jones, Ann,</namePart></name>");
  out.clear();
  // With an empty role the personal assembler falls back to $e, giving "editor.". An authority
  // without a quote is a plain value, so it is escaped and quoted. As there is no type, the
  // attribute text starts with a blank, which is trimmed to leave one blank after "name".
  r.XmlModsAssembleNamePersonal(out, "", "", "", "a&b");
  EXPECT_EQ(out,
            "<name authority=\"a&amp;b\"><role><roleTerm type=\"text\">editor.</roleTerm></role>"
            "<namePart>Jones, Ann,</namePart></name>");

  ASSERT_TRUE(r.FldFindFirst("710", ""));
  out.clear();
  // An empty role gives no role element here.
  r.XmlModsAssembleNameCorporate(out, "", "corporate", "\r\n\t\t", "");
  EXPECT_EQ(out, "\r\n\t\t<name type=\"corporate\"><namePart>Society.</namePart><namePart>Branch.</namePart></name>");

  ASSERT_TRUE(r.FldFindFirst("711", ""));
  out.clear();
  // $a and $d share one namePart, joined by a blank. Without type and authority nothing follows
  // "name " in the start tag, so its blank stays.
  r.XmlModsAssembleNameConference(out, "", "", "", "");
  EXPECT_EQ(out, "<name ><namePart>Meeting 1990</namePart></name>");

  ASSERT_TRUE(r.FldFindFirst("100", ""));
  // This 100 has only a $d. The personal assembler returns before writing anything when $a is
  // absent, so even the line break string must not appear.
  out = "kept";
  r.XmlModsAssembleNamePersonal(out, "Creator", "personal", "\r\n\t\t", "naf");
  EXPECT_EQ(out, "kept");

  out.clear();
  // Empty name parts give no element at all, although a role and a type are passed: a role alone
  // does not make a name.
  r.XmlModsAssembleNameGeneric(out, "", "personal", "Creator", "\r\n\t\t", "naf");
  EXPECT_EQ(out, "");
  // Blanks on both ends of a finished authority are trimmed, so the tag has one blank after "name"
  // and none before its closing bracket.
  r.XmlModsAssembleNameGeneric(out, "<namePart>X</namePart>", "", "", "", " authority=\"lcnaf\" ");
  EXPECT_EQ(out, "<name authority=\"lcnaf\"><namePart>X</namePart></name>");
}

// The output steps move the record's own cursor from field to field, so a caller in the middle of
// a record relies on XMLRecordOut putting it back.
TEST(ModsNames, RecordAndCursorUnchanged) {
  Utf8MarcRecordClass r;
  mods_test::BuildRecord(r, "a", "m", {{"710", "2 ", D + "aA." + D + "bB." + D + "bC."}});
  ASSERT_TRUE(r.FldFindFirst("710", ""));
  // Taken as a copy before the output runs, so that a change to the field would show in the
  // comparison.
  const std::string before = r.FldText();
  const int64_t field = r.FldPointer();
  // The document is not used; only the effect on the record counts.
  r.XMLRecordOut(XmlOutMods);
  EXPECT_EQ(r.FldPointer(), field);
  EXPECT_EQ(r.FldText(), before);
}

// Every shape of name the step writes passes the schema: relator codes,
// affiliations, display forms, tab labels, a name without type.
TEST(ModsNames, NamesPassTheSchema) {
  // The first 100 joins the most cases in one name: tab labels, a $c without $b, a code, an
  // affiliation and an $e with an ampersand. The two 720 fields give a name without type
  // (indicator 2) and one with it (indicator 1).
  Utf8MarcRecordClass r;
  mods_test::BuildRecord(r, "a", "m",
                         {{"100", "1 ",
                           D + "aSmith, John\tLabel" + D + "cSir" + D + "d1900-" + D + "4aut" + D + "uHarvard\tLab" +
                               D + "9J. Smith\tShown as" + D + "eauthor & more"},
                          {"110", "2 ", D + "aBoard." + D + "bOne." + D + "bTwo." + D + "nno. 2" + D + "4isb"},
                          {"111", "2 ", D + "aCongress" + D + "eCommittee" + D + "4orm"},
                          {"245", "00", D + "aTitle"},
                          {"700", "1 ", D + "81\\c" + D + "aJones," + D + "eeditor."},
                          {"710", "2 ", D + "aSociety."},
                          {"711", "2 ", D + "aMeeting" + D + "d1990"},
                          {"720", "2 ", D + "aSomebody"},
                          {"720", "1 ", D + "aSomeone"}});
  // Both forms are checked because the digital one adds the authority naf and the role
  // Contributor, so its names differ from the plain ones.
  for (const int32_t form : {XmlOutMods, XmlOutModsDigital}) {
    const std::string doc = r.XMLRecordOut(form);
    // Zero is the passing result. The form number keeps the two names apart, and the whole
    // document is printed on failure.
    EXPECT_EQ(mods_test::ValidateAgainstMods32(doc, "names_" + std::to_string(form)), 0) << doc;
  }
}

}  // namespace
}  // namespace vellory
