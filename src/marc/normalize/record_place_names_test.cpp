// Place names: indirect subdivision forms, qualifier expansion and place
// abbreviations, and the two tables checked against each other.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "marc/normalize/record_place_tables.h"
#include "marc/utf8_marc_record_class.h"
#include "testing/command_output.h"
#include "testing/settings_folder.h"

namespace vellory {
namespace {

// A dollar sign cannot stand for itself in the test data, since each one is turned into the
// delimiter.
std::string Delimited(std::string s) {
  for (char& c : s)
    if (c == '$') c = '\x1F';
  return s;
}

// Kept as a string of its own and joined with +, because a hex escape takes in every hex digit
// after it: the b, e and c of "bec" would become part of the escape.
const std::string kAcute = "\xCC\x81";  // U+0301 in UTF-8
const std::string kMarc8Acute = "\xE2";

// gtest builds a new fixture for each test, so a mode set on r_ does not reach the next one.
// Members are initialized in the order declared: settings_ must stay ahead of dir_, which calls
// its Path().
class PlaceNamesTest : public ::testing::Test {
 protected:
  const testing::SettingsFolder settings_{"vellory-places"};
  const std::filesystem::path dir_ = settings_.Path();
  Utf8MarcRecordClass r_;
};

TEST_F(PlaceNamesTest, IndirectSubdivisionForms) {
  // "NT" stays as written because the Northern Territory row has only the key "N T". "Germany :
  // Land" keeps its colon since LAND is no jurisdiction word, and "3e" is left alone because it
  // starts with a digit. An empty heading has no parenthesis, so it gives a bare $z.
  const std::pair<std::string, std::string> cases[] = {
      {"$aChicago (Ill.)", "$zIllinois$zChicago"},
      {"Chicago (Ill.)", "$zIllinois$zChicago"},
      {"Paris (France)", "$zFrance$zParis"},
      {"Moscow (Russia)", "$zRussia (Federation)$zMoscow"},
      {"France", "$zFrance"},
      {"Washington (D.C.)", "$zWashington (D.C.)"},
      {"Sydney (N.S.W.)", "$zAustralia$zSydney (N.S.W.)"},
      {"Darwin (N.T.)", "$zAustralia$zDarwin (N.T.)"},
      {"Darwin (NT)", "$zNT$zDarwin"},
      {"Hamburg (Germany : Land)", "$zGermany : Land$zHamburg"},
      // The jurisdiction word stays with the place, as written.
      {"Mexico (Mexico : State)", "$zMexico$zMexico (State)"},
      {"Mexico (State : Mexico)", "$zMexico$zMexico (State)"},
      {"Congo (Democratic Republic)", "Congo (Democratic Republic)"},
      {"Boston (Mass.)", "$zMassachusetts$zBoston"},
      {"Juneau (U.S.)", "$zUnited States$zJuneau"},
      // The heading ends at the next subfield; later ones follow.
      {"$aChicago (Ill.)$xHistory", "$zIllinois$zChicago$xHistory"},
      {"$aFrance$xHistory$y1789-1799", "$zFrance$xHistory$y1789-1799"},
      {"", "$z"},
      {"Lyon (3e)", "$z3e$zLyon"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(r_.IndirectSubdivisionForm(Delimited(in)), Delimited(want)) << in;

  // Set only after the loop, whose Sydney and Darwin cases expect the default: Australia in front
  // and the whole heading kept as the place.
  r_.AustralianSubdivisionPractice(true);
  EXPECT_EQ(r_.IndirectSubdivisionForm("Sydney (N.S.W.)"), Delimited("$zNew South Wales$zSydney"));
  EXPECT_EQ(r_.IndirectSubdivisionForm("Darwin (N.T.)"), Delimited("$zNorthern Territory$zDarwin"));
}

TEST_F(PlaceNamesTest, QuebecIsBuiltForTheWorkingEncoding) {
  // The QUEBEC row has no full name of its own, so the expected text comes from
  // QuebecInWorkingEncoding. The acute in the place itself passes through untouched.
  EXPECT_EQ(r_.IndirectSubdivisionForm("Montr" + std::string("e") + kAcute + "al (Quebec)"),
            Delimited("$zQue" + kAcute + "bec (Province)$zMontre" + kAcute + "al"));
  EXPECT_EQ(r_.AbbreviatePlaceName("Que" + kAcute + "bec (Province)", false), "Que" + kAcute + "bec");
  // From here on r_ works in a single-byte set, so the inputs change too: the acute now stands
  // before its letter.
  r_.CharacterSetOut("M");
  EXPECT_EQ(r_.AbbreviatePlaceName("Qu" + kMarc8Acute + "ebec (Province)", false), "Qu" + kMarc8Acute + "ebec");
  EXPECT_EQ(r_.IndirectSubdivisionForm("Laval (Quebec)"), Delimited("$zQu" + kMarc8Acute + "ebec (Province)$zLaval"));
}

TEST_F(PlaceNamesTest, ExpandAndAbbreviate) {
  // Both strings are changed in place, so the result shows the two together: "place" after the bar
  // means the field was kept, "whole" that it was put back to the old heading.
  const auto expand = [&](std::string z) {
    std::string field = "place";
    r_.ExpandPlaceAbbreviation(z, "whole", field);
    return z + "|" + field;
  };
  EXPECT_EQ(expand("ill."), "Illinois|place");
  EXPECT_EQ(expand("Ill"), "Illinois|place");
  EXPECT_EQ(expand("Iowa"), "Iowa|place");
  EXPECT_EQ(expand("D.C."), "|whole");
  EXPECT_EQ(expand("N.S.W."), "Australia|whole");
  EXPECT_EQ(expand("U.S."), "United States|place");
  EXPECT_EQ(expand(".Ill"), ".Ill|place");  // no letter first: unchanged
  // The empty qualifier has to return before its first character is looked at.
  EXPECT_EQ(expand(""), "|place");

  // Ohio has no row and 1776 has no letter group, so both come back as given.
  const std::pair<const char*, const char*> cases[] = {
      {"New York (State)", "N.Y."},
      {"Washington (State)", "Wash."},
      {"Congo (Brazzaville)", "Congo"},
      {"Ohio", "Ohio"},
      {"new jersey", "N.J."},
      {"Korea (South)", "Korea"},
      {"Yukon Territory", "Yukon"},
      {"1776", "1776"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(r_.AbbreviatePlaceName(in, false), want) << in;
  EXPECT_EQ(r_.AbbreviatePlaceName("Congo (Brazzaville)", true), "Congo (Brazzaville)");
  // The flag affects only the Congo row. Korea is a plain row, so it is shortened even with the
  // flag set.
  EXPECT_EQ(r_.AbbreviatePlaceName("Korea (North)", true), "Korea");

  // KINGDOM, EXTINCT and DUCHY count anywhere in the text; the other words must be the whole of
  // it.
  for (const char* word : {"UNITED KINGDOM", "STATE", "DEMOCRATIC REPUBLIC", "EXTINCT CITY"})
    EXPECT_TRUE(Utf8MarcRecordClass::IndirectSubdivisionFormIsJurisdiction(word)) << word;
  // STATES contains STATE but does not equal it, and "State" fails because the text is compared
  // without folding case.
  for (const char* word : {"STATES", "State", "LAND", ""})
    EXPECT_FALSE(Utf8MarcRecordClass::IndirectSubdivisionFormIsJurisdiction(word)) << word;
}

// The place, reproduction and case members reach vellory-marc map, "$"
// standing for the delimiter both ways.
TEST_F(PlaceNamesTest, MapServesTheMembers) {
  // Each input line is one call, its arguments separated by tabs. True in the second column gives
  // the result that AustralianSubdivisionPractice(true) gives above.
  EXPECT_EQ(RunMap(dir_, "IndirectSubdivisionForm", "$aChicago (Ill.)$xHistory\nSydney (N.S.W.)\tTrue\n"),
            "$zIllinois$zChicago$xHistory\n$zNew South Wales$zSydney\n");
  // Both changed strings are printed: the emptied qualifier before the tab, then the restored
  // heading.
  EXPECT_EQ(RunMap(dir_, "ExpandPlaceAbbreviation", "D.C.\tWashington (D.C.)\tWashington\n"), "\tWashington (D.C.)\n");
  EXPECT_EQ(RunMap(dir_, "AbbreviatePlaceName", "new jersey\nCongo (Brazzaville)\tTrue\n"),
            "N.J.\nCongo (Brazzaville)\n");
  // Date 2, frequency and regularity are blank in this string, so $c, $e and $f are left out.
  EXPECT_EQ(RunMap(dir_, "Convert533Sfd7To539", "s1999    nyu  a\n"), "$as$b1999$dnyu$ga\n");
  EXPECT_EQ(RunMap(dir_, "Convert539To533Sfd7", "$am$b1950$c1960$dnyu$ea$fa$gr\n"), "m19501960nyuaar\n");
  EXPECT_EQ(RunMap(dir_, "SafeTitleCase", "l'histoire de france\t*DE*\n"), "L'Histoire de France\n");
  EXPECT_EQ(RunMap(dir_, "SafeSentenceCase", "one.  two\n"), "One. Two\n");
}

// For every key of an expansion row, the abbreviation of the row's full
// name has a comparison form among that row's keys. The rows listed have
// no counterpart in the abbreviation table.
TEST_F(PlaceNamesTest, TheTwoTablesAgree) {
  const std::set<std::string> noCounterpart = {"Hawaii", "Newfoundland and Labrador", "Virgin Islands"};
  int checked = 0;
  for (const marc_internal::PlaceExpansionRow& row : marc_internal::kPlaceExpansions) {
    // These rows expand to nothing or to "Australia", which leaves no full name to abbreviate.
    if (row.Kind == marc_internal::PlaceRowKind::kDropped || row.Kind == marc_internal::PlaceRowKind::kAustralian)
      continue;
    // The name is taken from the expansion, not from FullName, which is empty in the Quebec row.
    std::string z(row.Keys[0]), field;
    r_.ExpandPlaceAbbreviation(z, "", field);
    if (noCounterpart.count(z) != 0) continue;
    // For example, ILL expands to Illinois, which abbreviates to "Ill.", whose form is ILL again.
    const std::string form = r_.NormString(r_.AbbreviatePlaceName(z, false), true, "V");
    bool found = false;
    for (const std::string_view k : row.Keys) found = found || (!k.empty() && k == form);
    EXPECT_TRUE(found) << z << " abbreviates to " << r_.AbbreviatePlaceName(z, false);
    ++checked;
  }
  // Guards against a loop that skips nearly everything. Of 72 rows, 1 is dropped, 8 are Australian
  // and 3 are listed above, which leaves 60.
  EXPECT_GT(checked, 50);
}

}  // namespace
}  // namespace vellory
