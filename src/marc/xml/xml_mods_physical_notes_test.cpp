// The MODS steps language, physicalDescription and notes (abstract,
// tableOfContents, targetAudience, note), each run alone on a record built
// in the test, so that a case shows exactly the lines its step writes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_terms.h"
#include "marc/xml/xml_mods_test_records.h"
#include "marc/xml/xml_mods_writer.h"
#include "marc/xml/xml_output.h"

// The cases name only the parts of a record they set (designated
// initializers); the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace vellory {
namespace {

using mods_test::D;
using mods_test::FixedClock;

// One field to add. For a control field such as 007, Indicators is "" and Text is the whole value;
// for a data field, Text carries its subfields with their codes.
struct Field {
  std::string Tag;
  std::string Indicators;
  std::string Text;
};

// The defaults alone describe a book record. Setting Level to "s" with Type "a" makes a serial,
// for which the steps take no form and no audience from the 008, so cases about other fields use
// it to keep those lines out of the result.
struct RecordSpec {
  std::string Type = "a";   // leader/06
  std::string Level = "m";  // leader/07
  // Pairs of a position counted from 0 and the text to put there, so {35, "eng"} fills positions
  // 35 to 37.
  std::vector<std::pair<int64_t, std::string>> Values008;
  // The 008 is removed after Values008 has been applied, so with this set the values have no
  // effect.
  bool Without008 = false;
  // Added in the order listed, which need not be tag order: some cases put a 246 before a 245 to
  // show which order the output follows.
  std::vector<Field> Fields;
};

// The order matters: the fixed clock is set before the record is created, and the 008 values are
// written before the 008 can be removed. The listed fields come last.
void Build(Utf8MarcRecordClass& r, const RecordSpec& spec) {
  r.NewRecordClock(FixedClock);
  r.NewRecord(spec.Type, spec.Level);
  for (const auto& [at, value] : spec.Values008) r.Change008Value(at, value);
  // FldDelete acts on the field the cursor is on, so it runs only when the search has just found
  // an 008.
  if (spec.Without008 && r.FldFindFirst("008", "")) r.FldDelete();
  for (const Field& f : spec.Fields) r.FldAdd(f.Tag, f.Indicators, f.Text);
}

// What the steps write into an empty document, with CR LF shown as "\n"
// and the two tabs of a top-level line left out (a child inside
// physicalDescription keeps one tab).
std::string StepsOut(const RecordSpec& spec, std::initializer_list<ModsStep> steps, bool digital = false) {
  // Record and output are new for each call, so no case sees what another wrote. The context
  // refers to both, and the steps append to the output through it.
  Utf8MarcRecordClass r;
  Build(r, spec);
  std::string out;
  XmlWriterContext c{r, out};
  c.DigitalCollection = digital;
  ModsDocumentState state{c, "", false};
  // The steps share one state and run in list order, so the result is their output joined in that
  // order.
  for (const ModsStep step : steps) step(state);
  std::string shown;
  // The loop header has no increment because the branches advance by different amounts: four
  // characters for a line start, one for anything else. A third tab is therefore copied: CR LF and
  // three tabs before a child become "\n\t". A CR LF with fewer than two tabs after it stays
  // visible and makes the comparison fail.
  for (size_t at = 0; at < out.size();) {
    // Near the end compare() sees fewer than four characters, which simply do not match; it cannot
    // throw here because the index is below the size.
    if (out.compare(at, 4, "\r\n\t\t") == 0) {
      shown.push_back('\n');
      at += 4;
    } else {
      shown.push_back(out[at++]);
    }
  }
  return shown;
}

std::string Language(const RecordSpec& spec) { return StepsOut(spec, {ModsLanguageStep}); }

// The code goes in as given, so a case passes it already escaped, as in "e&amp;g". The leading
// "\n" is the line start as StepsOut shows it.
std::string Lang(const std::string& authority, const std::string& code) {
  return "\n<language><languageTerm type=\"code\" authority=\"" + authority + "\">" + code +
         "</languageTerm></language>";
}

using TermRows = std::vector<std::pair<std::string, std::string>>;

// Spreads a table into one pair for each code letter: a row with the codes "bcj" and the term
// "juvenile" would give three pairs in that order. The expected lists thus hold however the codes
// are grouped into rows. The array size is deduced, so a table that grows is still read to its
// end.
template <size_t N>
TermRows TermRowsOf(const ModsTermRow (&table)[N]) {
  TermRows rows;
  for (const ModsTermRow& r : table)
    for (const char c : r.Codes) rows.emplace_back(std::string(1, c), std::string(r.Term));
  return rows;
}

// The marcform and marctarget tables row for row as the crosswalk lists
// them, in its order.
TEST(ModsTerms, TablesHoldTheCrosswalkRowsInOrder) {
  // Comparing whole vectors checks number and order as well as content, so an added, missing or
  // moved row fails.
  EXPECT_EQ(TermRowsOf(kModsMarcForms), (TermRows{{" ", "print"},
                                                  {"r", "print"},
                                                  {"a", "microfilm"},
                                                  {"b", "microfiche"},
                                                  {"f", "braille"},
                                                  {"s", "electronic"}}));
  // Each source row is flattened to format, position and print types, such as "M 008/23 cd", so
  // that one comparison covers all three members.
  std::vector<std::string> sources;
  for (const ModsMarcFormSource& m : kModsMarcFormSources)
    sources.push_back(std::string(1, m.Format) + " 008/" + std::to_string(m.Position) + " " +
                      std::string(m.PrintTypes));
  // The blank at the end of "B 008/23 " is what remains when PrintTypes is empty. The "cd" of the
  // M row matches the music cases further down, where a blank 008/23 gives print for types c and d
  // but no form for type j.
  EXPECT_EQ(sources, (std::vector<std::string>{"B 008/23 ", "D 008/23 ", "F 008/29 ", "M 008/23 cd", "P 008/29 "}));
  EXPECT_EQ(TermRowsOf(kModsMarcTargets), (TermRows{{"a", "preschool"},
                                                    {"b", "juvenile"},
                                                    {"c", "juvenile"},
                                                    {"j", "juvenile"},
                                                    {"d", "adolescent"},
                                                    {"e", "adult"},
                                                    {"f", "specialized"},
                                                    {"g", "general"}}));
  // This list agrees with the audience cases by format below: types a, m, g and j get a term at
  // level m, while maps, mixed materials and serials get none.
  EXPECT_EQ(kModsMarcTargetFormats, "BDFM");
  // A code must be exactly one listed letter. The empty string and "bc" are worth testing because
  // a plain substring search would find both in a list of codes such as "bcj".
  EXPECT_EQ(ModsTermOf(kModsMarcTargets, ""), "");
  EXPECT_EQ(ModsTermOf(kModsMarcTargets, "bc"), "");
  EXPECT_EQ(ModsTermOf(kModsMarcTargets, "|"), "");
}

// The rules held here: $a, $d and $e of an 041 are cut into codes of three characters, and the 008
// is a fallback for a record without any 041. An 041 that is skipped for its source still counts
// as present, so the 008 stays unread and the result is empty.
TEST(ModsLanguage, CodesOf041AndThe008) {
  struct Case {
    const char* What;
    RecordSpec Spec;
    std::string Want;
  };
  // The authority expected for an 041 without $2 and for the language taken from the 008.
  const std::string b = "iso639-2b";
  // Cutting counts characters, not bytes, and comes before escaping. "e&gfre&" is cut to "e&g" and
  // "fre" with "&" dropped as a short rest; escaping first would have cut "e&a" out of "e&amp;g".
  // A short rest is dropped only after a full code, so "en" alone survives, while "en-US" gives
  // "en-" and loses "US".
  const std::vector<Case> cases = {
      {"a 041 with another source gives nothing, and the 008 is not read",
       {.Values008 = {{35, "eng"}}, .Fields = {{"041", "07", D + "aeng" + D + "2iso639-3"}}},
       ""},
      {"six letters give two codes", {.Fields = {{"041", "0 ", D + "aengfre"}}}, Lang(b, "eng") + Lang(b, "fre")},
      {"a rest of two letters is dropped", {.Fields = {{"041", "0 ", D + "aengfr"}}}, Lang(b, "eng")},
      {"a text of two letters is one code", {.Fields = {{"041", "0 ", D + "aen"}}}, Lang(b, "en")},
      {"rfc3066 en-US gives en-", {.Fields = {{"041", "07", D + "aen-US" + D + "2rfc3066"}}}, Lang("rfc3066", "en-")},
      {"the source is compared case-sensitively", {.Fields = {{"041", "07", D + "aen-US" + D + "2RFC3066"}}}, ""},
      {"an ampersand is escaped after the cut, never cut inside its reference",
       {.Fields = {{"041", "0 ", D + "ae&gfre&"}}},
       Lang(b, "e&amp;g") + Lang(b, "fre")},
      {"a quote and a less-than sign in a code", {.Fields = {{"041", "0 ", D + "a\"<x"}}}, Lang(b, "&quot;&lt;x")},
      {"UTF-8 characters are cut whole",
       {.Fields = {{"041", "0 ", D + "a\xC3\xA9ng\xE2\x82\xAC\xC3\xA9x\xC3\xA9"}}},
       Lang(b, "\xC3\xA9ng") + Lang(b, "\xE2\x82\xAC\xC3\xA9x")},
      {"$a, $d and $e in field order, other codes ignored",
       {.Fields = {{"041", "1 ", D + "aeng" + D + "bfre" + D + "dger" + D + "eita" + D + "hlat"}}},
       Lang(b, "eng") + Lang(b, "ger") + Lang(b, "ita")},
      {"an empty subfield gives one empty code",
       {.Fields = {{"041", "0 ", D + "a" + D + "aeng"}}},
       Lang(b, "") + Lang(b, "eng")},
      {"every 041 in record order, each with its own authority",
       {.Fields = {{"041", "0 ", D + "aeng"},
                   {"041", "07", D + "afr-CA" + D + "2rfc3066"},
                   {"041", "07", D + "ager" + D + "2iso639-3"},
                   {"041", "0 ", D + "alat"}}},
       Lang(b, "eng") + Lang("rfc3066", "fr-") + Lang(b, "lat")},
      {"no 041: the 008 language", {.Values008 = {{35, "eng"}}}, Lang(b, "eng")},
      {"no 041: an 008 language with the fill character gives nothing", {.Values008 = {{35, "en|"}}}, ""},
      {"no 041: an 008 language of blanks gives nothing", {.Values008 = {{35, "   "}}}, ""},
      {"no 041: an 008 language is escaped like any record text", {.Values008 = {{35, "e&<"}}}, Lang(b, "e&amp;&lt;")},
      {"no 041 and no 008: one empty languageTerm", {.Without008 = true}, Lang(b, "")},
  };
  // EXPECT_EQ lets the loop go on after a failure, and What names the case in the message.
  for (const Case& c : cases) EXPECT_EQ(Language(c.Spec), c.Want) << c.What;
}

// The flag reaches the step as DigitalCollection; it is off unless a case asks for it.
std::string Physical(const RecordSpec& spec, bool digital = false) {
  return StepsOut(spec, {ModsPhysicalDescriptionStep}, digital);
}

// Children are indented by one tab, which is the third tab of the real output after StepsOut has
// folded the first two. The wrapper is built even for an empty list, so a case in which the step
// writes nothing expects "" and not Phys({}).
std::string Phys(std::initializer_list<std::string> children) {
  std::string out = "\n<physicalDescription>";
  for (const std::string& c : children) out.append("\n\t").append(c);
  out.append("\n</physicalDescription>");
  return out;
}

std::string MarcForm(const std::string& word) { return "<form authority=\"marcform\">" + word + "</form>"; }

// Record type and level choose which 008 position is read and whether any is. Where 008/29 counts,
// the case also sets 008/23 to a different valid code: visual material with "a" at 23 and "b" at
// 29 must give microfiche, and reading the wrong position would show as microfilm.
TEST(ModsPhysicalDescription, FormsFromTheFixedFields) {
  struct Case {
    const char* What;
    RecordSpec Spec;
    std::string Want;
  };
  // A computer file gets electronic whatever its 008 says, in addition to the form its 008/23
  // gives. With "s" the word therefore appears twice, and with the unlisted "x" once. For other
  // types an unlisted code such as "d" leaves no child, and then the physicalDescription itself is
  // left out.
  const std::vector<Case> cases = {
      {"book, 008/23 blank", {.Values008 = {{23, " "}}}, Phys({MarcForm("print")})},
      {"book, 008/23 r", {.Values008 = {{23, "r"}}}, Phys({MarcForm("print")})},
      {"book, 008/23 a", {.Values008 = {{23, "a"}}}, Phys({MarcForm("microfilm")})},
      {"book, 008/23 b", {.Values008 = {{23, "b"}}}, Phys({MarcForm("microfiche")})},
      {"book, 008/23 f", {.Values008 = {{23, "f"}}}, Phys({MarcForm("braille")})},
      {"book, 008/23 s", {.Values008 = {{23, "s"}}}, Phys({MarcForm("electronic")})},
      {"book, 008/23 d gives no form", {.Values008 = {{23, "d"}}}, ""},
      {"computer file, 008/23 s: electronic twice",
       {.Type = "m", .Values008 = {{23, "s"}}},
       Phys({MarcForm("electronic"), MarcForm("electronic")})},
      {"computer file, 008/23 x: the fixed electronic only",
       {.Type = "m", .Values008 = {{23, "x"}}},
       Phys({MarcForm("electronic")})},
      {"visual material reads 008/29",
       {.Type = "g", .Values008 = {{23, "a"}, {29, "b"}}},
       Phys({MarcForm("microfiche")})},
      {"map reads 008/29", {.Type = "e", .Values008 = {{23, "a"}, {29, "f"}}}, Phys({MarcForm("braille")})},
      {"sound recording, 008/23 blank: no form", {.Type = "j", .Values008 = {{23, " "}}}, ""},
      {"printed music, 008/23 blank: print", {.Type = "c", .Values008 = {{23, " "}}}, Phys({MarcForm("print")})},
      {"manuscript music, 008/23 r: print", {.Type = "d", .Values008 = {{23, "r"}}}, Phys({MarcForm("print")})},
      {"sound recording, 008/23 s: electronic",
       {.Type = "j", .Values008 = {{23, "s"}}},
       Phys({MarcForm("electronic")})},
      {"serial: no form from the fixed fields", {.Level = "s", .Values008 = {{23, " "}}}, ""},
      {"mixed materials: no form", {.Type = "p", .Level = "c", .Values008 = {{23, " "}}}, ""},
      {"book without 008: no form", {.Without008 = true}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Physical(c.Spec), c.Want) << c.What;
}

// The order of the children is set by the step and not by the fields: the first case lists its 856
// first, yet image/tiff comes after both extents. Some sources count once and others repeat: the
// second 256, the second $q and the $n of the second 300 are ignored, while each 300 gives an
// extent.
TEST(ModsPhysicalDescription, ChildrenFromTheFields) {
  struct Case {
    const char* What;
    RecordSpec Spec;
    bool Digital;
    std::string Want;
  };
  // The level keeps the fixed-field forms out for type "a". With type "m" the record still counts
  // as a computer file, so those cases expect print, from an 008/23 left blank, and the fixed
  // electronic.
  const RecordSpec serial{.Level = "s"};
  // Builds a variant of the serial from a copy, so the shared spec stays unchanged. The fields
  // arrive by value and can be moved.
  auto with = [&](std::vector<Field> fields, std::string type = "a") {
    RecordSpec s = serial;
    s.Type = type;
    s.Fields = std::move(fields);
    return s;
  };
  // Positions in the 007 count from 0: in "cr un||||||c" five characters and six bars put the "c"
  // at 11, and eight bars would put the last letter at 13. A 007 that starts with "c" and ends
  // before position 11 qualifies for digitalOrigin. The switch adds image and a digitalOrigin of
  // its own, which is why "cr cn" in the digital variant expects that element twice.
  const std::vector<Case> cases = {
      {"every child in its order",
       with({{"856", "40", D + "uhttp://x" + D + "qimage/tiff" + D + "qnot this"},
             {"300", "  ",
              D + "a1 map :" + D + "bcol. ;" + D + "c24 cm" + D + "nDimensions//24 x 30 cm" + D + "dNegatives"},
             {"256", "  ", D + "aComputer data."},
             {"256", "  ", D + "aSecond 256."},
             {"246", "1 ", D + "aOther" + D + "h[gmd 246]"},
             {"007", "", "cr un||||||||p"},
             {"245", "00", D + "aTitle" + D + "h[gmd <245>]" + D + "h[second]"},
             {"242", "00", D + "aTrans" + D + "h[gmd 242]"},
             {"300", "  ", D + "a2 maps" + D + "nIgnored//second 300"}}),
       true,
       Phys({"<form authority=\"gmd\">[gmd 246]</form>", "<form authority=\"gmd\">[gmd &lt;245&gt;]</form>",
             "<form authority=\"gmd\">[gmd 242]</form>", "<internetMediaType>image</internetMediaType>",
             "<digitalOrigin>reformatted digital</digitalOrigin>", "<form>Computer data.</form>",
             "<extent>1 map : col. ; 24 cm</extent>", "<extent>2 maps</extent>",
             "<internetMediaType>image/tiff</internetMediaType>",
             "<reformattingQuality>preservation</reformattingQuality>", "<note type=\"Dimensions\">24 x 30 cm</note>",
             "<note displayLabel=\"Physical facets\">Negatives</note>"})},
      {"a 300 with only $3 gives no extent", with({{"300", "  ", D + "3parts"}}), false, ""},
      {"a 300 without $a starts at its $c, takes $e after it",
       with({{"300", "  ", D + "3x" + D + "c30 cm" + D + "e1 guide"}}), false,
       Phys({"<extent>30 cm 1 guide</extent>"})},
      {"a tab in 300 $a: only the part before it, no displayLabel",
       with({{"300", "  ", D + "a3 v.\tLabel" + D + "b<ill.>"}}), false, Phys({"<extent>3 v. &lt;ill.&gt;</extent>"})},
      {"an empty extent is not written", with({{"300", "  ", D + "a"}}), false, ""},
      {"the note type of 300 $n is escaped", with({{"300", "  ", D + "nSize \"&\" <form>//a & b"}}), false,
       Phys({"<note type=\"Size &quot;&amp;&quot; &lt;form>\">a &amp; b</note>"})},
      {"300 $n without // or with an empty part gives nothing",
       with({{"300", "  ", D + "nNo split"}, {"300", "  ", D + "n//only text"}}), false, ""},
      {"007 positions 13 a and r; other values and other categories nothing",
       with({{"007", "", "cr un||||||||a"},
             {"007", "", "cr un||||||||r"},
             {"007", "", "cr un||||||||x"},
             {"007", "", "hr un||||||||a"}}),
       false,
       Phys({"<reformattingQuality>access</reformattingQuality>",
             "<reformattingQuality>replacement</reformattingQuality>"})},
      {"computer file: the first qualifying 007 gives digitalOrigin once",
       with({{"007", "", "ta"}, {"007", "", "cr un||||||c"}, {"007", "", "cr un||||||b"}, {"007", "", "cr un||||||a"}},
            "m"),
       false, Phys({"<digitalOrigin>reformatted digital</digitalOrigin>", MarcForm("print"), MarcForm("electronic")})},
      {"computer file: a 007 too short for position 11 qualifies", with({{"007", "", "cr"}}, "m"), false,
       Phys({"<digitalOrigin>reformatted digital</digitalOrigin>", MarcForm("print"), MarcForm("electronic")})},
      {"computer file: no 007 with position 11 a or b", with({{"007", "", "cr un||||||c"}}, "m"), false,
       Phys({MarcForm("print"), MarcForm("electronic")})},
      {"computer file in the digital variant: reformatted digital twice", with({{"007", "", "cr cn"}}, "m"), true,
       Phys({"<digitalOrigin>reformatted digital</digitalOrigin>", MarcForm("print"), MarcForm("electronic"),
             "<internetMediaType>image</internetMediaType>", "<digitalOrigin>reformatted digital</digitalOrigin>"})},
      {"007 of another category does not count for digitalOrigin", with({{"007", "", "hr"}}, "m"), false,
       Phys({MarcForm("print"), MarcForm("electronic")})},
  };
  for (const Case& c : cases) EXPECT_EQ(Physical(c.Spec, c.Digital), c.Want) << c.What;
}

// Both steps read the same 008, one at position 35 and the other at 23. The test itself passes
// them in this order, so what it holds is that the second step appends to the output and leaves
// the first step's line in place.
TEST(ModsPhysicalDescription, LanguageComesFirst) {
  const RecordSpec spec{.Values008 = {{23, " "}, {35, "fre"}}};
  EXPECT_EQ(StepsOut(spec, {ModsLanguageStep, ModsPhysicalDescriptionStep}),
            Lang("iso639-2b", "fre") + Phys({MarcForm("print")}));
}

std::string Notes(const RecordSpec& spec, bool digital = false) { return StepsOut(spec, {ModsNotesStep}, digital); }

// Unlike physicalDescription, a 505 or a 504 without usable text still starts a line, so the
// expected result is a lone "\n" and not "". A tab in the text splits off a displayLabel, which is
// taken from the first $a of a 500; in a later $a the tab and what follows are dropped.
TEST(ModsNotes, AbstractsContentsAudienceAndNotes) {
  struct Case {
    const char* What;
    RecordSpec Spec;
    bool Digital;
    std::string Want;
  };
  // A serial gets no audience from its 008, so the expected text holds just the lines of the
  // listed fields.
  auto serial = [](std::vector<Field> fields) { return RecordSpec{.Level = "s", .Fields = std::move(fields)}; };
  // Output is grouped by element, not by field order: in the last case the 245 is listed first,
  // but its responsibility note comes last. Attribute order is part of the comparison too, with
  // the link before the type and the type before the displayLabel.
  const std::vector<Case> cases = {
      {"520 with $a, $b and $u", serial({{"520", "  ", D + "aSummary" + D + "uhttp://x/?a=1&b=\"2\"" + D + "bmore."}}),
       false, "\n<abstract xlink:href=\"http://x/?a=1&amp;b=&quot;2&quot;\">Summary more.</abstract>"},
      {"505 with only $8 and $6 writes an empty line", serial({{"505", "0 ", D + "81\\c" + D + "6880-01"}}), false,
       "\n"},
      {"505 $a, $g, $r, $t and a tab label",
       serial({{"505", "00", D + "tFirst /" + D + "rA. --" + D + "gp. 2\tPart" + D + "uhttp://c"}}), false,
       "\n<tableOfContents xlink:href=\"http://c\" displayLabel=\"Part\">First / A. -- p. 2</tableOfContents>"},
      {"a book's 008/22 after its 521 lines",
       {.Values008 = {{22, "j"}},
        .Fields = {{"521", "  ", D + "aAges 5-8."}, {"521", "8 ", D + "aGrade 1" + D + "bSource."}}},
       false,
       "\n<targetAudience>Ages 5-8.</targetAudience>\n<targetAudience>Grade 1 Source.</targetAudience>"
       "\n<targetAudience authority=\"marctarget\">juvenile</targetAudience>"},
      {"a serial gets its 521 lines only",
       {.Level = "s", .Values008 = {{22, "j"}}, .Fields = {{"521", "  ", D + "aAges 5-8."}}},
       false,
       "\n<targetAudience>Ages 5-8.</targetAudience>"},
      {"500 with a tab label in its first subfield", serial({{"500", "  ", D + "aCopy note\tLocal" + D + "5DLC"}}),
       false, "\n<note displayLabel=\"Local\">Copy note</note>"},
      {"500 takes $a only, and a tab label of a later $a is not a label",
       serial({{"500", "  ", D + "3Copy 2" + D + "aFirst" + D + "aSecond\tNo"}}), false, "\n<note>First Second</note>"},
      {"546 $3 and $a in field order, $6 and $8 left out",
       serial({{"546", "  ", D + "6880-02" + D + "3Text" + D + "aIn French." + D + "81\\x"}}), false,
       "\n<note>Text In French.</note>"},
      {"511 with $u carries the link before the type; 518 the venue",
       serial({{"511", "0 ", D + "aCast" + D + "uhttp://p"}, {"518", "  ", D + "aRecorded live."}}), false,
       "\n<note xlink:href=\"http://p\" type=\"performers\">Cast</note>\n<note type=\"venue\">Recorded live.</note>"},
      {"fields carried elsewhere are not notes",
       serial({{"506", "  ", D + "aOpen."},
               {"510", "4 ", D + "aIndex"},
               {"539", "  ", D + "ax"},
               {"540", "  ", D + "aRights"},
               {"504", "  ", D + "aBibliography."}}),
       false, "\n<note>Bibliography.</note>"},
      {"a 5XX without text writes an empty line", serial({{"504", "  ", D + "6880-03"}}), false, "\n"},
      {"530 kept without the switch", serial({{"530", "  ", D + "aAlso available as microfiche."}}), false,
       "\n<note>Also available as microfiche.</note>"},
      {"530 left out of the digital variant",
       serial({{"530", "  ", D + "aAlso available as microfiche."}, {"530", "  ", D + "aIssued also online."}}), true,
       "\n<note>Issued also online.</note>"},
      {"statement of responsibility with a tab label; a second $c and a second 245 give nothing",
       serial({{"245", "10", D + "aT /" + D + "cby A & B\tLabel" + D + "cSecond"}, {"245", "10", D + "cOther"}}), false,
       "\n<note type=\"statement of responsibility\" displayLabel=\"Label\">by A &amp; B</note>"},
      {"the order: abstract, contents, audience, notes, responsibility",
       {.Values008 = {{22, "g"}},
        .Fields = {{"245", "10", D + "aT /" + D + "cX."},
                   {"500", "  ", D + "aNote."},
                   {"505", "0 ", D + "aC."},
                   {"520", "  ", D + "aS."},
                   {"521", "  ", D + "aA."}}},
       false,
       "\n<abstract>S.</abstract>\n<tableOfContents>C.</tableOfContents>\n<targetAudience>A.</targetAudience>"
       "\n<targetAudience authority=\"marctarget\">general</targetAudience>\n<note>Note.</note>"
       "\n<note type=\"statement of responsibility\">X.</note>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Notes(c.Spec, c.Digital), c.Want) << c.What;
}

// The level matters as well as the type: "a" with "m" gets a term, but "a" with "s" does not. The
// formats after the first are all tried with "e", a listed code, so an empty result there comes
// from the format and not from the value.
TEST(ModsNotes, AudienceOf008ByFormat) {
  struct Case {
    std::string Type;
    std::string Level;
    std::string Value;
    std::string Want;
  };
  const std::vector<Case> cases = {
      {"a", "m", "a", "preschool"},
      {"a", "m", "b", "juvenile"},
      {"a", "m", "c", "juvenile"},
      {"a", "m", "j", "juvenile"},
      {"a", "m", "d", "adolescent"},
      {"a", "m", "e", "adult"},
      {"a", "m", "f", "specialized"},
      {"a", "m", "g", "general"},
      {"a", "m", " ", ""},
      {"a", "m", "|", ""},
      {"m", "m", "e", "adult"},
      {"g", "m", "e", "adult"},
      {"j", "m", "e", "adult"},
      {"e", "m", "e", ""},
      {"p", "c", "e", ""},
      {"a", "s", "e", ""},
  };
  for (const Case& c : cases) {
    const RecordSpec spec{.Type = c.Type, .Level = c.Level, .Values008 = {{22, c.Value}}};
    // An empty Want stands for no line at all, not for an element without text.
    const std::string want =
        c.Want.empty() ? "" : "\n<targetAudience authority=\"marctarget\">" + c.Want + "</targetAudience>";
    EXPECT_EQ(Notes(spec), want) << c.Type << c.Level << " 008/22 '" << c.Value << "'";
  }
}

// The digital-collection variant leaves out a note that begins with the
// words "also available as", whatever their case and punctuation, by the
// field's comparison form. This checks that form, as the normalization
// builds it, for the texts such notes take.
TEST(ModsNotes, AlsoAvailableAsIsFoundThroughTheComparisonForm) {
  // Entries pair by index with the flags below, so both lists must change together. Punctuation
  // counts as a break between words, as in "Also-available-as online.", and leading or repeated
  // blanks do not matter. "Also available on microfilm." is the near miss: it shares two words and
  // must stay.
  const std::vector<std::string> notes = {
      D + "aAlso available as microfiche.",      D + "aALSO AVAILABLE AS AN E-BOOK",
      D + "aalso available as:" + D + "bOnline", D + "aAlso, available as a reprint.",
      D + "a  Also available  as   microfilm.",  D + "aAlso available as",
      D + "a\"Also available as\" online.",      D + "a[Also available as] CD-ROM.",
      D + "aAlso-available-as online.",          D + "aAlso available on microfilm.",
      D + "aIssued also as microfiche.",
  };
  const std::vector<bool> skipped = {true, true, true, true, true, true, true, true, true, false, false};
  for (size_t k = 0; k < notes.size(); ++k) {
    // These cases have no What, so the note text itself identifies a failure.
    SCOPED_TRACE(notes[k]);
    // This record serves only to read the comparison form; the calls to Notes build records of
    // their own.
    Utf8MarcRecordClass r;
    Build(r, RecordSpec{.Fields = {{"530", "  ", notes[k]}}});
    // FldNorm reads the field under the cursor, so the 530 must have been found first. ASSERT ends
    // the test here because the checks after it would have no field to describe.
    ASSERT_TRUE(r.FldFindFirst("530", ""));
    EXPECT_EQ(r.FldNorm().starts_with("ALSO AVAILABLE AS"), skipped[k]) << r.FldNorm();
    const RecordSpec spec{.Fields = {{"530", "  ", notes[k]}}};
    // The output starts with the "\n" of its line, so a note that is kept begins at index 1, which
    // also shows that nothing was written before it.
    EXPECT_EQ(Notes(spec, true).find("<note"), skipped[k] ? std::string::npos : 1U);
    // Without the switch all the notes are kept, so an absence in the check above is due to the
    // digital variant and not to the text.
    EXPECT_EQ(Notes(spec, false).find("<note"), 1U);
  }
}

}  // namespace
}  // namespace vellory
