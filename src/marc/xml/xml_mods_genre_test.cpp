// MODS typeOfResource and genre: the constant tables against the rows
// they are written from, and the key cases of both steps.
#include "marc/xml/xml_mods_genre.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_test_records.h"
#include "marc/xml/xml_output.h"

namespace vellory {
namespace {

using mods_test::D;
using mods_test::Field;
using Rows = std::vector<std::pair<std::string, std::string>>;

// Copies a table into owning string pairs, so that one EXPECT_EQ compares length, order, codes and
// terms at once and prints the pairs that differ. The pair is built in place by emplace_back
// because a std::string is made from a string_view only by an explicit conversion.
Rows RowsOf(std::span<const ModsGenreRow> table) {
  Rows rows;
  for (const ModsGenreRow& r : table) rows.emplace_back(r.Code, r.Term);
  return rows;
}

// Each table row for row as the crosswalk lists it, in its order.
TEST(ModsGenre, TablesHoldTheCrosswalkRowsInOrder) {
  // The resource type rows have another struct than the genre rows, so RowsOf can't take them.
  // They are flattened here to one pair per leader/06 character: the row "at" gives ("a", "text")
  // and ("t", "text"), and the table's ten rows become the thirteen pairs below.
  Rows resourceTypes;
  for (const ModsResourceTypeRow& r : kModsResourceTypes)
    for (const char c : r.Codes) resourceTypes.emplace_back(std::string(1, c), r.Text);
  // The expected list stands in its own parentheses, here and below, because the preprocessor
  // splits macro arguments at commas inside braces but not inside parentheses.
  EXPECT_EQ(resourceTypes, (Rows{{"a", "text"},
                                 {"t", "text"},
                                 {"c", "notated music"},
                                 {"d", "notated music"},
                                 {"e", "cartographic"},
                                 {"f", "cartographic"},
                                 {"g", "moving image"},
                                 {"i", "sound recording-nonmusical"},
                                 {"j", "sound recording-musical"},
                                 {"k", "still image"},
                                 {"m", "software, multimedia"},
                                 {"p", "mixed material"},
                                 {"r", "three dimensional object"}}));
  // The step only searches this string for the leader/06 character, so the order of its letters
  // has no effect on the output, though this comparison pins it too.
  EXPECT_EQ(kModsManuscriptTypes, "dfpt");
  // Row order is visible in the output here: the writer walks the table and looks for each code in
  // 008/24-27, so moving a row changes the order of the genre elements. The "j" row must stay for
  // books even though the serial branch passes over it.
  EXPECT_EQ(RowsOf(kModsBookContentGenres), (Rows{{"a", "abstract or summary"},
                                                  {"b", "bibliography"},
                                                  {"c", "catalog"},
                                                  {"d", "dictionary"},
                                                  {"e", "encyclopedia"},
                                                  {"f", "handbook"},
                                                  {"g", "legal article"},
                                                  {"i", "index"},
                                                  {"j", "patent"},
                                                  {"k", "discography"},
                                                  {"l", "legislation"},
                                                  {"m", "theses"},
                                                  {"n", "survey of literature"},
                                                  {"o", "review"},
                                                  {"p", "programmed text"},
                                                  {"q", "filmography"},
                                                  {"r", "directory"},
                                                  {"s", "statistics"},
                                                  {"t", "technical report"},
                                                  {"v", "legal case and case notes"},
                                                  {"w", "law report or digest"},
                                                  {"z", "treaty"}}));
  // Looked up by the single character at 008/33, with the first equal row deciding. A value
  // without a row, such as "0", gives no element.
  EXPECT_EQ(RowsOf(kModsBookLiteraryGenres), (Rows{{"1", "fiction"},
                                                   {"c", "comic strip"},
                                                   {"d", "drama"},
                                                   {"e", "essay"},
                                                   {"f", "novel"},
                                                   {"h", "humor, satire"},
                                                   {"i", "letter"},
                                                   {"j", "short story"},
                                                   {"p", "poetry"},
                                                   {"s", "speech"}}));
  // Each of these letters at 008/34 leads to the same single term, "biography", which is why they
  // are a plain string and not a table of rows.
  EXPECT_EQ(kModsBiographyCodes, "abcd");
  EXPECT_EQ(RowsOf(kModsComputerFileGenres),
            (Rows{{"a", "numeric data"}, {"e", "database"}, {"f", "font"}, {"g", "game"}, {"h", "sound"}}));
  EXPECT_EQ(RowsOf(kModsVisualMaterialGenres), (Rows{{"a", "art original"},
                                                     {"b", "kit/graphic"},
                                                     {"c", "art reproduction"},
                                                     {"d", "diorama"},
                                                     {"f", "filmstrip"},
                                                     {"i", "picture"},
                                                     {"k", "graphic"},
                                                     {"l", "technical drawing"},
                                                     {"m", "motion picture"},
                                                     {"n", "chart"},
                                                     {"o", "flash card"},
                                                     {"p", "microscope slide"},
                                                     {"q", "model"},
                                                     {"r", "realia"},
                                                     {"s", "slide"},
                                                     {"t", "transparency"},
                                                     {"v", "videorecording"},
                                                     {"w", "toy"}}));
  // The "k" row stands before the "i" row, out of alphabetical order, and the comparison holds it
  // there. With "ik" at 008/30-31 the writer gives "humor, satire" first and "instruction" second;
  // sorting the table would swap them.
  EXPECT_EQ(RowsOf(kModsMusicGenres), (Rows{{"a", "autobiography"},
                                            {"b", "biography"},
                                            {"c", "conference publication"},
                                            {"d", "drama"},
                                            {"e", "essay"},
                                            {"f", "fiction"},
                                            {"g", "reporting"},
                                            {"h", "history"},
                                            {"k", "humor, satire"},
                                            {"i", "instruction"},
                                            {"j", "language instruction"},
                                            {"m", "memoir"},
                                            {"o", "folktale"},
                                            {"p", "poetry"},
                                            {"r", "rehearsal"},
                                            {"s", "speech"},
                                            {"t", "interview"}}));
  // Three codes share the term "map". A value that has no row here is what makes the writer go on
  // to the 007 fields.
  EXPECT_EQ(RowsOf(kModsMapGenres), (Rows{{"a", "map"}, {"b", "map"}, {"c", "map"}, {"d", "globe"}, {"e", "atlas"}}));
  // These codes have two characters and are compared with the first two of a 007, so a 007 holding
  // just "a" equals none of them.
  EXPECT_EQ(RowsOf(kModsMap007Genres),
            (Rows{{"ad", "atlas"}, {"aj", "map"}, {"aq", "model"}, {"ar", "remote sensing image"}}));
  EXPECT_EQ(RowsOf(kModsSerialGenres), (Rows{{"d", "database"},
                                             {"l", "looseleaf"},
                                             {"m", "series"},
                                             {"n", "newspaper"},
                                             {"p", "periodical"},
                                             {"w", "web site"}}));
  // "4" and "7" have no row on purpose of the lookup: "7" is handled before it by reading the
  // field's $2, and "4" falls through to a genre without an authority attribute.
  EXPECT_EQ(RowsOf(kModsGenreAuthorities),
            (Rows{{"0", "lcsh"}, {"1", "lcshac"}, {"2", "mesh"}, {"3", "nal"}, {"5", "csh"}, {"6", "rvm"}}));
}

// One table-driven case: the leader values and fields a record is built from, and the elements its
// MODS document must hold. In the cases below an 008 entry pairs a start position with the
// characters placed from there, while a 655 entry pairs the two indicators with the subfields.
struct Case {
  const char* What;
  const char* Type;   // leader/06
  const char* Level;  // leader/07
  std::vector<Field> Fields;
  // Several elements are separated by one line break, without one at the end; "" demands that no
  // such element is written.
  std::string Want;
};

// Runs a case through the whole document writer rather than one step, then picks out the elements
// between the two marks. Callers leave the ">" off the start mark, so that elements with
// attributes are found as well.
std::string Elements(const Case& c, std::string_view start, std::string_view end) {
  Utf8MarcRecordClass r;
  mods_test::BuildRecord(r, c.Type, c.Level, c.Fields);
  return mods_test::ElementsOf(r.XMLRecordOut(XmlOutMods), start, end);
}

// Leader/06 chooses the text and leader/07 "c" adds the collection attribute. For "p" with "c"
// both attributes appear, collection first, since the step appends it before it looks for "p"
// among the manuscript types. Type "o" is in no row, so the step returns before writing.
TEST(ModsGenre, TypeOfResourceCases) {
  const std::vector<Case> cases = {
      {"a collection of text", "a", "c", {}, "<typeOfResource collection=\"yes\">text</typeOfResource>"},
      {"a manuscript text", "t", "m", {}, "<typeOfResource manuscript=\"yes\">text</typeOfResource>"},
      {"kit: no typeOfResource", "o", "m", {}, ""},
      {"mixed material is a manuscript",
       "p",
       "c",
       {},
       "<typeOfResource collection=\"yes\" manuscript=\"yes\">mixed material</typeOfResource>"},
      {"manuscript music", "d", "m", {}, "<typeOfResource manuscript=\"yes\">notated music</typeOfResource>"},
      {"manuscript map", "f", "m", {}, "<typeOfResource manuscript=\"yes\">cartographic</typeOfResource>"},
      {"nonmusical sound", "i", "m", {}, "<typeOfResource>sound recording-nonmusical</typeOfResource>"},
      {"musical sound", "j", "m", {}, "<typeOfResource>sound recording-musical</typeOfResource>"},
      {"moving image", "g", "m", {}, "<typeOfResource>moving image</typeOfResource>"},
      {"still image", "k", "m", {}, "<typeOfResource>still image</typeOfResource>"},
      {"computer file", "m", "m", {}, "<typeOfResource>software, multimedia</typeOfResource>"},
      {"object", "r", "m", {}, "<typeOfResource>three dimensional object</typeOfResource>"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing case, each by
  // its What.
  for (const Case& c : cases) EXPECT_EQ(Elements(c, "<typeOfResource", "</typeOfResource>"), c.Want) << c.What;
}

// Builds the expected text for fixed-field terms in the form Want uses. The terms go in without
// escaping, as the writer itself does with its table terms.
std::string Genres(std::initializer_list<const char*> terms) {
  std::string lines;
  for (const char* t : terms) {
    // The separator goes in front of the second and later elements, so the result has no trailing
    // line break to upset the comparison.
    if (!lines.empty()) lines.push_back('\n');
    lines.append("<genre authority=\"marcgt\">").append(t).append("</genre>");
  }
  return lines;
}

// The cases separate two kinds of order. Contents codes follow the table: "zs" gives "statistics"
// before "treaty". The 007 fields follow the record: "aj" then "ad" gives "map" before "atlas",
// although "ad" is the earlier row, and "cr" adds nothing.
TEST(ModsGenre, GenreCases) {
  const std::vector<Case> cases = {
      {"book contents in table order, not the 008's",
       "a",
       "m",
       {{"008", "24", "ib  "}},
       Genres({"bibliography", "index"})},
      {"book conference, festschrift, fiction, biography",
       "a",
       "m",
       {{"008", "29", "1"}, {"008", "30", "1"}, {"008", "33", "1d"}},
       Genres({"conference publication", "festschrift", "fiction", "biography"})},
      {"book literary form 0 gives no term", "a", "m", {{"008", "33", "0"}}, ""},
      {"book with a patent", "a", "m", {{"008", "24", "j   "}}, Genres({"patent"})},
      {"book without 008 gets no term", "a", "m", {{"-008", "", ""}}, ""},
      {"map with 008/25 u: each 007",
       "e",
       "m",
       {{"008", "25", "u"}, {"007", "", "aj canzn"}, {"007", "", "ad canzn"}, {"007", "", "cr"}},
       Genres({"map", "atlas"})},
      {"map with 008/25 a: the 007 fields not examined",
       "e",
       "m",
       {{"008", "25", "a"}, {"007", "", "ad canzn"}},
       Genres({"map"})},
      {"globe", "e", "m", {{"008", "25", "d"}}, Genres({"globe"})},
      {"map 007 aq and ar",
       "f",
       "m",
       {{"008", "25", " "}, {"007", "", "aq"}, {"007", "", "ar"}},
       Genres({"model", "remote sensing image"})},
      {"serial has no patent row",
       "a",
       "s",
       {{"008", "21", "p"}, {"008", "24", "j   "}, {"008", "29", "1"}},
       Genres({"periodical", "conference publication"})},
      {"serial contents",
       "a",
       "s",
       {{"008", "21", "w"}, {"008", "24", "zs"}},
       Genres({"web site", "statistics", "treaty"})},
      {"computer file", "m", "m", {{"008", "26", "g"}}, Genres({"game"})},
      {"visual material", "g", "m", {{"008", "33", "v"}}, Genres({"videorecording"})},
      {"music literary text in table order", "j", "m", {{"008", "30", "pd"}}, Genres({"drama", "poetry"})},
      {"mixed materials get no term", "p", "c", {{"008", "24", "b"}}, ""},
  };
  // The start mark includes the marcgt authority, which limits the comparison to the terms drawn
  // from the fixed fields.
  for (const Case& c : cases) EXPECT_EQ(Elements(c, "<genre authority=\"marcgt\"", "</genre>"), c.Want) << c.What;
}

// The texts are joined in the order of the field, not of the code list "abvxyz": $z before $y
// gives "Maps - Ohio - 1900". $2 is not in that list, so it serves only as the authority, and a
// field with nothing else writes no element. A tab cuts only its own subfield; the $v after it is
// still taken.
TEST(ModsGenre, GenreFrom655Cases) {
  const std::vector<Case> cases = {
      {"second indicator 7: the $2",
       "a",
       "m",
       {{"655", " 7", D + "aDiaries." + D + "2aat"}},
       "<genre authority=\"aat\">Diaries.</genre>"},
      {"second indicator 4: no authority", "a", "m", {{"655", " 4", D + "aDiaries."}}, "<genre>Diaries.</genre>"},
      {"second indicator 7 without $2: no authority",
       "a",
       "m",
       {{"655", " 7", D + "aDiaries."}},
       "<genre>Diaries.</genre>"},
      {"subdivisions joined by blank hyphen blank",
       "a",
       "m",
       {{"655", " 0", D + "aMaps" + D + "zOhio" + D + "y1900"}},
       "<genre authority=\"lcsh\">Maps - Ohio - 1900</genre>"},
      {"only $2 gives nothing", "a", "m", {{"655", " 7", D + "2aat"}}, ""},
      {"the $2 and the text escaped",
       "a",
       "m",
       {{"655", " 7", D + "aA & B" + D + "2x\"&<y"}},
       "<genre authority=\"x&quot;&amp;&lt;y\">A &amp; B</genre>"},
      {"authorities by the second indicator",
       "a",
       "m",
       {{"655", " 1", D + "a1"},
        {"655", " 2", D + "a2"},
        {"655", " 3", D + "a3"},
        {"655", " 5", D + "a5"},
        {"655", " 6", D + "a6"}},
       "<genre authority=\"lcshac\">1</genre>\n<genre authority=\"mesh\">2</genre>\n"
       "<genre authority=\"nal\">3</genre>\n<genre authority=\"csh\">5</genre>\n<genre authority=\"rvm\">6</genre>"},
      {"a tab label is left out",
       "a",
       "m",
       {{"655", " 4", D + "aDiaries\tLabel" + D + "vEarly"}},
       "<genre>Diaries - Early</genre>"},
  };
  // A book's default 008 gives no fixed-field genre, so every genre here
  // comes from a 655.
  for (const Case& c : cases) EXPECT_EQ(Elements(c, "<genre", "</genre>"), c.Want) << c.What;
}

// The public member appends the fixed-field terms after the given prefix
// and returns the extended document.
TEST(ModsGenre, GenreSectionMember) {
  Utf8MarcRecordClass r;
  // The blank at 008/25 has no row among the map genres, so the term has to come from the 007.
  mods_test::BuildRecord(r, "e", "m", {{"008", "25", " "}, {"007", "", "aj"}});
  // Starting from a string that isn't empty shows that the member appends and leaves the earlier
  // content in place.
  std::string out = "doc";
  const std::string& returned = r.XmlRecordOutGenreSection(out, "|");
  EXPECT_EQ(out, "doc|<genre authority=\"marcgt\">map</genre>");
  // Compares addresses, not contents: the result must be the caller's own string, so it stays
  // valid only as long as that string does.
  EXPECT_EQ(&returned, &out);
}

// A record of every format with fixed-field genres and 655 fields passes
// the schema in both forms.
TEST(ModsGenre, GenresPassTheSchema) {
  // The outcome is the validator's result, so Want stays empty. The values are picked to write
  // many elements at once: "abij" alone gives the book four contents terms, and its 655 puts
  // escaped characters into both attribute and text. In the serial, "bj" gives only
  // "bibliography".
  const std::vector<Case> records = {
      {"book",
       "a",
       "c",
       {{"008", "24", "abij"},
        {"008", "29", "11"},
        {"008", "33", "1a"},
        {"655", " 7", D + "aA & B\tLabel" + D + "2x\"&<y"},
        {"655", " 0", D + "aMaps" + D + "zOhio"}},
       ""},
      {"computer file", "m", "m", {{"008", "26", "g"}}, ""},
      {"visual", "k", "m", {{"008", "33", "i"}}, ""},
      {"music", "j", "m", {{"008", "30", "dp"}}, ""},
      {"map", "e", "m", {{"008", "25", " "}, {"007", "", "aj"}, {"007", "", "ar"}}, ""},
      {"serial", "a", "s", {{"008", "21", "n"}, {"008", "24", "bj"}, {"008", "29", "1"}}, ""},
      {"mixed", "p", "c", {}, ""},
      {"nonmusical", "i", "m", {}, ""},
  };
  for (const Case& c : records) {
    for (const int32_t form : {XmlOutMods, XmlOutModsDigital}) {
      // A new record for each form, because writing a document moves the record's field and
      // subfield cursors; the second form thus doesn't start from where the first left them.
      Utf8MarcRecordClass r;
      mods_test::BuildRecord(r, c.Type, c.Level, c.Fields);
      const std::string doc = r.XMLRecordOut(form);
      // Zero is the passing result. The document goes into the failure message, so that a rejected
      // element can be found without running the case again.
      EXPECT_EQ(mods_test::ValidateAgainstMods32(doc, std::string("genre_") + c.Type + std::to_string(form)), 0)
          << c.What << "\n"
          << doc;
    }
  }
}

}  // namespace
}  // namespace vellory
