// The Dublin Core forms (2, RDF; 4, OAI) and the MADS form (3, and 1 and 5
// of an authority record) of XMLRecordOut: golden documents, the
// crosswalk's edge cases, and the documents checked by xmllint against
// their schemas (and, for RDF, by an RDF/XML parser).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_test_records.h"
#include "marc/xml/xml_output.h"
#include "testing/command_output.h"
#include "testing/generated_marc_file.h"
#include "testing/golden_file.h"
#include "testing/label_run_fixture.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

// The subfield delimiter is a std::string, not part of each literal, because a hex escape takes in
// all hex digits after it: "\x1Fa0393040011" would be read as one overlong escape, while D +
// "a0393040011" gives the delimiter, the code a and the value.
const std::string D(1, '\x1F');

using mods_test::FixedClock;
using mods_test::NewRecord;

// Golden("oai_dc_book") gives marc/xml/oai_dc_book.xml, so renaming a test's document also means
// renaming its golden file.
std::string Golden(const std::string& name) { return "marc/xml/" + name + ".xml"; }

// The book of the golden Dublin Core documents.
void BuildBook(Utf8MarcRecordClass& r) {
  // NewRecord comes first because the fields below are added to the record it prepares. The values
  // that follow are tied to the literal texts in GoldenBook and to both golden documents, so a
  // change here must be made in all three places.
  NewRecord(r, "a", "m");
  r.FldAdd("001", "", "ocm00012345");
  r.FldAdd("020", "  ", D + "a0393040011");
  // Twelve characters with a 1, not a blank, in the eleventh place: the value that must not become
  // a URN.
  r.FldAdd("020", "  ", D + "a039304001X12");
  // Six letters in one $a hold two codes, eng and fre; the $h holds a third, ger. The expected
  // output has three language elements in that order.
  r.FldAdd("041", "1 ", D + "aengfre" + D + "hger");
  r.FldAdd("100", "1 ", D + "aSmith, Jane," + D + "d1950-");
  r.FldAdd("245", "10", D + "aCats & dogs :" + D + "ba study /" + D + "cJane Smith.");
  r.FldAdd("260", "  ", D + "aNew York :" + D + "aLondon :" + D + "bNorton," + D + "c1999.");
  r.FldAdd("300", "  ", D + "a250 p. ;" + D + "c24 cm.");
  r.FldAdd("500", "  ", D + "aIncludes index.");
  r.FldAdd("533", "  ", D + "aMicrofiche." + D + "eMicrofiche 3 sheets");
  r.FldAdd("540", "  ", D + "aFree to use.");
  // The 546 keeps its $b before its $a.
  r.IgnoreSfdOrder(true);
  r.FldAdd("546", "  ", D + "bLatin script;" + D + "aText in English and French.");
  // Switched back at once, so that the fields after this one are added under the usual subfield
  // order.
  r.IgnoreSfdOrder(false);
  r.FldAdd("630", "00", D + "aBible." + D + "xCriticism.");
  r.FldAdd("650", " 0", D + "aCats" + D + "xBehavior" + D + "vJuvenile literature." + D + "2local");
  r.FldAdd("700", "1 ", D + "aRoe, Ann.");
  // The URL carries a bare ampersand, which must come out as &amp; in the identifier.
  r.FldAdd("856", "40", D + "uhttp://example.org/cats?a=1&b=2");
}

// One record is written in both forms and compared with the golden files. The find checks after
// that stand on their own, so a golden file replaced by new output still has to keep the rules
// they state.
TEST(DublinCoreOut, GoldenBook) {
  Utf8MarcRecordClass r;
  BuildBook(r);
  const std::string rdf = r.XMLRecordOut(XmlOutDublinCoreRdf);
  const std::string oai = r.XMLRecordOut(XmlOutOaiDublinCore);
  testing::ExpectGolden(rdf, Golden("dc_rdf_book"));
  testing::ExpectGolden(oai, Golden("oai_dc_book"));
  // The checks in this loop hold for both forms; those where the forms differ follow after it.
  for (const std::string* doc : {&rdf, &oai}) {
    // Subdivisions after " -- ", a $2 not taken, the ampersand escaped.
    EXPECT_NE(doc->find("Cats -- Behavior -- Juvenile literature.</"), std::string::npos);
    // This searches the whole document, so it holds just as long as no other field of the book
    // contains the word "local".
    EXPECT_EQ(doc->find("local"), std::string::npos);
    EXPECT_NE(doc->find("Bible. -- Criticism."), std::string::npos);
    // The title joins $a, $b and $c with blanks and keeps their punctuation; the statement of
    // responsibility is part of it.
    EXPECT_NE(doc->find("<dc:title>Cats &amp; dogs : a study / Jane Smith.</dc:title>"), std::string::npos);
    // Two $a in one publisher element, then $b, then the date; 041 cut in
    // codes; the 856 gives an identifier and no format.
    EXPECT_NE(doc->find("<dc:publisher>New York : London :</dc:publisher>\r\n<dc:publisher>Norton,</dc:publisher>"
                        "\r\n<dc:date>1999.</dc:date>"),
              std::string::npos);
    // The $a value engfre is cut every three letters into eng and fre, and the $h follows with
    // ger. The CRLF between the elements is part of what is checked.
    EXPECT_NE(doc->find("<dc:language>eng</dc:language>\r\n<dc:language>fre</dc:language>\r\n"
                        "<dc:language>ger</dc:language>"),
              std::string::npos);
    EXPECT_NE(doc->find("<dc:identifier>http://example.org/cats?a=1&amp;b=2</dc:identifier>"), std::string::npos);
    // The 533 $e is the format; the 300 is not read.
    EXPECT_NE(doc->find("<dc:format>Microfiche 3 sheets</dc:format>"), std::string::npos);
    EXPECT_EQ(doc->find("250 p."), std::string::npos);
    // The 546 from its first $a.
    EXPECT_NE(doc->find("<dc:language>Text in English and French.</dc:language>"), std::string::npos);
    EXPECT_EQ(doc->find("Latin script"), std::string::npos);
  }
  // The 540: rights and a description in OAI, neither in RDF.
  EXPECT_NE(oai.find("<dc:rights>Free to use.</dc:rights>"), std::string::npos);
  EXPECT_NE(oai.find("<dc:description>Free to use.</dc:description>"), std::string::npos);
  // The text is looked for without an element name, so it may not turn up in the RDF form under
  // any element at all.
  EXPECT_EQ(rdf.find("Free to use."), std::string::npos);
  // ISBN: ten characters used whole; twelve with no blank at the eleventh
  // give nothing.
  EXPECT_NE(oai.find("<dc:identifier>URN:ISBN:0393040011</dc:identifier>"), std::string::npos);
  EXPECT_EQ(oai.find("039304001X12"), std::string::npos);
  // The 008 date in RDF always, in OAI only without a 260 $c.
  EXPECT_NE(rdf.find("<dc:date>" + r.Get008Value(7, 4) + "</dc:date>"), std::string::npos);
  // The 260 $c gives "1999." with its full stop, so the date element from the 260 can't be
  // mistaken for the bare four characters taken from the 008.
  EXPECT_EQ(oai.find("<dc:date>" + r.Get008Value(7, 4) + "</dc:date>"), std::string::npos);
  // The qualified subject of RDF, inside the record's one description.
  EXPECT_NE(rdf.find("<dc:subject><rdf:Description><dcq:subjectQualifier>topical</dcq:subjectQualifier>"
                     "<rdf:value>Cats -- Behavior -- Juvenile literature.</rdf:value></rdf:Description></dc:subject>"),
            std::string::npos);
  // The end tag of the description has 18 characters, the line break 2 and the end tag of the RDF
  // root 10, which makes 30. The document must therefore end right at its last tag, with no line
  // break after it.
  EXPECT_EQ(rdf.substr(rdf.size() - 30), "</rdf:Description>\r\n</rdf:RDF>");
  // Two characters of line break and twelve of end tag make 14; here too nothing may follow the
  // root's end tag.
  EXPECT_EQ(oai.substr(oai.size() - 14), "\r\n</oai_dc:dc>");
}

// A table of small records, each built afresh, with one text that the document must hold and,
// where needed, one that it must not.
TEST(DublinCoreOut, EdgeCases) {
  struct Case {
    std::string Name;
    // Runs on a record already prepared by NewRecord, so it adds just the field under test, or
    // replaces the leader.
    std::function<void(Utf8MarcRecordClass&)> Build;
    int Form;
    // An empty text is found at position 0 of any document, so a row that leaves this empty, as
    // the 655 row does, rests on Absent alone.
    std::string Expected;  // a text the document holds
    std::string Absent;    // a text it does not hold ("" for none)
  };
  // The 041 value engf gives eng and then an element that doesn't begin with the stray f. The
  // value &, é, z, &, &, x has six characters in seven bytes: cut by characters it gives &éz and
  // &&x, and escaping comes after the cut. Cut by bytes, the first piece would end after é; cut
  // after escaping, an entity could be split. A creator made of numeric subfields alone leaves an
  // empty line where the element would stand. The thirteen-digit ISBN ends at the blank before
  // "(pbk.)".
  const std::vector<Case> cases = {
      {"041 of four letters", [](auto& r) { r.FldAdd("041", "0 ", D + "aengf"); }, XmlOutOaiDublinCore,
       "<dc:language>eng</dc:language>\r\n<dc:language>", "<dc:language>f"},
      {"041 of two letters", [](auto& r) { r.FldAdd("041", "0 ", D + "aen"); }, XmlOutOaiDublinCore,
       "<dc:language>en</dc:language>", ""},
      {"041 cut in characters, each escaped", [](auto& r) { r.FldAdd("041", "0 ", D + "a&\xC3\xA9z&&x"); },
       XmlOutOaiDublinCore, "<dc:language>&amp;\xC3\xA9z</dc:language>\r\n<dc:language>&amp;&amp;x</dc:language>", ""},
      {"creator of numeric subfields", [](auto& r) { r.FldAdd("100", "1 ", D + "6880-01" + D + "80"); },
       XmlOutOaiDublinCore, "\r\n\r\n", "dc:creator"},
      {"leader/06 m, leader/07 c", [](auto& r) { r.Leader("00000cmc a2200000 a 4500"); }, XmlOutDublinCoreRdf,
       "<dc:type>collection</dc:type>", "Text data"},
      {"leader/06 k", [](auto& r) { r.Leader("00000nkm a2200000 a 4500"); }, XmlOutOaiDublinCore,
       "<dc:type>image</dc:type>", ""},
      {"856 with $q", [](auto& r) { r.FldAdd("856", "40", D + "uhttp://x.org/a" + D + "qapplication/pdf"); },
       XmlOutDublinCoreRdf, "<dc:format>application/pdf</dc:format>\r\n<dc:identifier>http://x.org/a</dc:identifier>",
       ""},
      {"001 escaped", [](auto& r) { r.FldAdd("001", "", "a<b>&c"); }, XmlOutOaiDublinCore,
       "<dc:identifier>a&lt;b&gt;&amp;c</dc:identifier>", ""},
      {"ISBN of thirteen with a blank after", [](auto& r) { r.FldAdd("020", "  ", D + "a9780393040012 (pbk.)"); },
       XmlOutOaiDublinCore, "URN:ISBN:9780393040012<", ""},
      {"classification", [](auto& r) { r.FldAdd("050", "00", D + "aQL737.C23" + D + "bS65 1999"); },
       XmlOutDublinCoreRdf,
       "<dc:subject><rdf:Description><dcq:subjectQualifier>class</dcq:subjectQualifier>"
       "<rdf:value>QL737.C23 S65 1999</rdf:value></rdf:Description></dc:subject>",
       ""},
      {"655 gives nothing", [](auto& r) { r.FldAdd("655", " 7", D + "aNovels."); }, XmlOutOaiDublinCore, "", "Novels"},
      // The text after a tab is a display label, which no Dublin Core
      // element can carry: it is left out.
      {"labelled note", [](auto& r) { r.FldAdd("500", "  ", D + "aCopy note\tLocal"); }, XmlOutOaiDublinCore,
       "<dc:description>Copy note</dc:description>", "Local"},
      {"labelled subject value", [](auto& r) { r.FldAdd("650", " 0", D + "aCats" + D + "xBehavior\tHeading"); },
       XmlOutDublinCoreRdf, "<rdf:value>Cats -- Behavior</rdf:value>", "Heading"},
  };
  for (const Case& c : cases) {
    Utf8MarcRecordClass r;
    // This must come before Build: two rows set a leader of their own, which has to replace the
    // one given here.
    NewRecord(r, "a", "m");
    c.Build(r);
    const std::string doc = r.XMLRecordOut(c.Form);
    // The whole document is printed with the name of the row, since a failed find alone doesn't
    // show what was written instead.
    EXPECT_NE(doc.find(c.Expected), std::string::npos) << c.Name << "\n" << doc;
    // Without this guard an empty Absent would be found at position 0 and fail the row.
    if (!c.Absent.empty()) {
      EXPECT_EQ(doc.find(c.Absent), std::string::npos) << c.Name << "\n" << doc;
    }
  }
}

TEST(DublinCoreOut, OtherFormatsAreRefusedWithTheCursorUnmoved) {
  // Leader/06 is the seventh character: z for an authority record, u for holdings and q for
  // community information. None of these is a bibliographic record, so both Dublin Core forms must
  // give an empty string.
  for (const char* leader : {"00000nz  a2200000n  4500", "00000nu  a2200000n  4500", "00000nq  a2200000n  4500"}) {
    Utf8MarcRecordClass r;
    r.Leader(leader);
    r.FldAdd("245", "10", D + "aTitle");
    // A second field after the 245 gives the cursor somewhere else to go, so a move would show.
    r.FldAdd("500", "  ", D + "aNote");
    ASSERT_TRUE(r.FldFindFirst("245", ""));
    // Taken once before both forms are tried, so the second form is also checked against the
    // position that was set before the first.
    const int64_t field = r.FldPointer();
    for (const int form : {XmlOutDublinCoreRdf, XmlOutOaiDublinCore}) {
      EXPECT_EQ(r.XMLRecordOut(form), "") << leader;
      EXPECT_EQ(r.FldPointer(), field);
    }
  }
}

// Authority records, one per heading family, together carrying the
// related, variant, linking, URL, identifier and record-information cases.
struct Authority {
  // Also the last part of the golden file's name ("mads_" + Name) and the key by which
  // HeadingCases looks a record up.
  std::string Name;
  // Unlike Build in the Dublin Core table, this one calls NewRecord itself, so a caller passes in
  // a new record and adds fields of its own only afterwards.
  std::function<void(Utf8MarcRecordClass&)> Build;
};

// The order matters: the tool test takes entry 0 (personal_given) and entry 7 (topical) by index,
// and the corpus test goes round the whole list. A new family belongs at the end, and needs a
// golden file of its own.
std::vector<Authority> Authorities() {
  auto head = [](Utf8MarcRecordClass& r) { NewRecord(r, "z", " "); };
  return {
      {"personal_given",
       [&](auto& r) {
         head(r);
         r.FldAdd("001", "", "n 79021164");
         r.FldAdd("003", "", "DLC");
         r.FldAdd("005", "", "20240517093000.0");
         // The two inner blanks and the one at the end are deliberate data: the lccn identifier
         // must keep them, while the 001 above has a single blank and is written as the record
         // identifier.
         r.FldAdd("010", "  ", D + "an  79021164 ");
         r.FldAdd("040", "  ", D + "aDLC" + D + "beng" + D + "cDLC");
         r.FldAdd("100", "0 ", D + "aJohn" + D + "bII," + D + "cKing of France," + D + "d1319-1364");
         r.FldAdd("400", "0 ", D + "aJean" + D + "bII," + D + "cKing of France," + D + "d1319-1364");
         // The first character of $w chooses the relation: a here gives "earlier".
         r.FldAdd("500", "0 ", D + "wa" + D + "aPhilip" + D + "bVI," + D + "cKing of France");
         r.FldAdd("856", "40", D + "3Biography" + D + "uhttp://example.org/john?x=1&y=2");
       }},
      {"personal_surname",
       [&](auto& r) {
         head(r);
         r.FldAdd("001", "", "oca01234");
         // An 010 with $z but no $a. It yields no identifier itself, and it also keeps the 035
         // below from giving one, though that 035 has the same (DNLM) prefix that does give one in
         // the family record.
         r.FldAdd("010", "  ", D + "zn  00000001");
         r.FldAdd("035", "  ", D + "a(DNLM)123456");
         r.FldAdd("040", "  ", D + "cDNLM");
         r.FldAdd("100", "1 ",
                  D + "aSmith, John," + D + "d1950-" + D + "tCollected works." + D + "n2," + D + "pLetters.");
         // For a 4XX field the $w value d makes the variant an acronym.
         r.FldAdd("400", "1 ", D + "wd" + D + "aSmith, J.");
         r.FldAdd("856", "40", D + "3Biography" + D + "zFull text" + D + "uhttp://example.org/smith");
       }},
      {"personal_family",
       [&](auto& r) {
         head(r);
         r.FldAdd("001", "", "fam0001");
         r.FldAdd("035", "  ", D + "a(OCoLC)99");
         // The second 035 is the one expected as the dnlm identifier, so the search must not stop
         // at the first 035 with its different prefix.
         r.FldAdd("035", "  ", D + "a(DNLM)777");
         r.FldAdd("100", "3 ", D + "aMedici (Family :" + D + "d1400-1700)");
         // $w is present but empty, which gives "equivalent"; the next field has no $w at all and
         // gives "other".
         r.FldAdd("500", "3 ", D + "w" + D + "aBorgia family");
         r.FldAdd("500", "3 ", D + "aSforza family");
         // The second indicator 4 names no source, and this field must give no related element.
         // The 700 two lines below has the same text with indicator 0, which stands for lcsh and
         // is written.
         r.FldAdd("700", "34", D + "aMedici family");
         r.FldAdd("748", " 0", D + "a1400-1700");
         r.FldAdd("700", "30", D + "aMedici family");
       }},
      {"corporate",
       [&](auto& r) {
         head(r);
         r.FldAdd("020", "  ", D + "a0393040011");
         r.FldAdd("022", "  ", D + "a1234-5678");
         r.FldAdd("040", "  ", D + "aMH" + D + "beng");
         // The repeated $b must give two name parts of their own, not one joined text.
         r.FldAdd("110", "2 ", D + "aUnited States." + D + "bCongress." + D + "bSenate.");
         r.FldAdd("410", "1 ", D + "aUSA." + D + "bSenate");
         r.FldAdd("510", "2 ", D + "wg" + D + "aUnited States." + D + "bCongress.");
       }},
      {"conference",
       [&](auto& r) {
         head(r);
         r.FldAdd("111", "2 ", D + "aSymposium on Cats" + D + "n(3rd :" + D + "d1999 :" + D + "cParis, France)");
         r.FldAdd("711", "27", D + "aSymposium on Cats" + D + "2local");
         // Indicator 7 says that the source is in $2, but there is none, so the heading must be
         // left out. The field above differs by having the $2.
         r.FldAdd("711", "27", D + "aCat Symposium");
       }},
      {"uniform_title",
       [&](auto& r) {
         head(r);
         // The language in $l has no element of its own: it joins the part number, which becomes
         // "2. Latin.".
         r.FldAdd("130", " 0", D + "aBible." + D + "pNew Testament." + D + "n2." + D + "lLatin.");
         r.FldAdd("430", " 0", D + "aNew Testament");
       }},
      {"chronological",
       [&](auto& r) {
         head(r);
         // Character 11 of the 008 names the subject heading system; the value a leads to the
         // authority lcsh in the topical and genre records.
         r.Change008Value(11, "a");
         r.FldAdd("148", "  ", D + "aNineteenth century");
         // HeadingCases has no check for this two-letter $w, so the golden document alone fixes
         // its result.
         r.FldAdd("548", "  ", D + "whh" + D + "a1850-1899");
       }},
      {"topical",
       [&](auto& r) {
         head(r);
         r.Change008Value(11, "a");
         // The subfields stand in the order x, v, z, y, which differs from the order written (v,
         // x, y, z), so output in field order would fail.
         r.FldAdd("150", "  ",
                  D + "aCats" + D + "xBehavior" + D + "vJuvenile literature" + D + "zFrance" + D + "y20th century");
         r.FldAdd("450", "  ", D + "aFelines");
         r.FldAdd("550", "  ", D + "wg" + D + "aDomestic animals");
         // Second indicator 2 stands for mesh. The next field has indicator 7 and takes its
         // authority, rvm, from $2.
         r.FldAdd("750", " 2", D + "aCats");
         r.FldAdd("750", " 7", D + "aChats" + D + "2rvm");
       }},
      {"geographic",
       [&](auto& r) {
         head(r);
         r.Change008Value(11, "z");
         // With z in 008/11 the source comes from this $f; its ampersand shows whether the value
         // is escaped.
         r.FldAdd("040", "  ", D + "aXx" + D + "flocal&co");
         r.FldAdd("151", "  ", D + "xHistory" + D + "zParis");
         r.FldAdd("451", "  ", D + "aLutetia");
         r.FldAdd("751", " 0", D + "aParis (France)");
       }},
      {"genre",
       [&](auto& r) {
         head(r);
         r.Change008Value(11, "a");
         r.FldAdd("155", "  ", D + "aDetective and mystery fiction");
         r.FldAdd("455", "  ", D + "aMystery fiction");
         r.FldAdd("755", " 7", D + "aRomans policiers" + D + "2gsafd");
       }},
  };
}

// Writes one golden MADS document per heading family.
TEST(MadsOut, GoldenAuthorities) {
  for (const Authority& a : Authorities()) {
    // A new record for each family, so no field of one heading can reach the next document.
    Utf8MarcRecordClass r;
    a.Build(r);
    const std::string doc = r.XMLRecordOut(XmlOutMads);
    testing::ExpectGolden(doc, Golden("mads_" + a.Name));
    // Forms 1 and 5 write the same document for an authority record.
    EXPECT_EQ(r.XMLRecordOut(XmlOutMods), doc) << a.Name;
    // The forms are compared with the document already in hand, so a difference points at the
    // choice of form and not at the golden file.
    EXPECT_EQ(r.XMLRecordOut(XmlOutModsDigital), doc) << a.Name;
  }
}

TEST(MadsOut, HeadingCases) {
  // Builds the named record anew and returns its MADS document. An unknown name gives an empty
  // string: the checks for a present text then fail, but those for an absent text would pass, so a
  // renamed family must be renamed here too.
  auto docOf = [](const std::string& name) {
    for (const Authority& a : Authorities()) {
      if (a.Name != name) continue;
      Utf8MarcRecordClass r;
      a.Build(r);
      return r.XMLRecordOut(XmlOutMads);
    }
    return std::string();
  };
  const std::string given = docOf("personal_given");
  // The first indicator sets the type of the name part: 0 gives "given" as here, 1 gives a part
  // without a type and 3 gives "family". $b and $c are joined into a single termsOfAddress.
  EXPECT_NE(given.find("<name type=\"personal\" authority=\"naf\"><namePart type=\"given\">John</namePart>"
                       "<namePart type=\"termsOfAddress\">II, King of France,</namePart>"
                       "<namePart type=\"date\">1319-1364</namePart></name>"),
            std::string::npos);
  EXPECT_NE(given.find("<related type=\"earlier\">"), std::string::npos);
  EXPECT_NE(given.find("<url displayLabel=\"Biography\">http://example.org/john?x=1&amp;y=2</url>"), std::string::npos);
  EXPECT_NE(given.find("<identifier type=\"lccn\">n  79021164 </identifier>"), std::string::npos);
  EXPECT_NE(given.find("<mods:recordIdentifier source=\"DLC\">n 79021164</mods:recordIdentifier>"), std::string::npos);

  const std::string surname = docOf("personal_surname");
  // No termsOfAddress without $b or $c; the title and its parts in one
  // titleInfo; $z over $3 as the label; an 010 without $a stops the 035s.
  EXPECT_NE(surname.find("<namePart>Smith, John,</namePart><namePart type=\"date\">1950-</namePart></name>"
                         "<titleInfo><mods:title>Collected works.</mods:title><mods:partNumber>2,</mods:partNumber>"
                         "<mods:partName>Letters.</mods:partName></titleInfo>"),
            std::string::npos);
  EXPECT_NE(surname.find("<variant type=\"acronym\">"), std::string::npos);
  EXPECT_NE(surname.find("<url displayLabel=\"Full text\">"), std::string::npos);
  // The open tag without a prefix is looked for, so the mods:recordIdentifier element doesn't
  // count as a match.
  EXPECT_EQ(surname.find("<identifier"), std::string::npos);
  // Without a 040 $a, recordCreationDate opens the children unindented.
  EXPECT_NE(surname.find("<recordInfo>\r\n<mods:recordCreationDate"), std::string::npos);
  // This record has no 003, so the element has no source attribute; the given-name record has DLC
  // in its 003 and carries it.
  EXPECT_NE(surname.find("<mods:recordIdentifier>oca01234</mods:recordIdentifier>"), std::string::npos);

  const std::string family = docOf("personal_family");
  // The text before the dates is kept as it stands, with its open bracket and colon.
  EXPECT_NE(family.find("<namePart type=\"family\">Medici (Family :</namePart>"), std::string::npos);
  EXPECT_NE(family.find("<identifier type=\"dnlm\">(DNLM)777</identifier>"), std::string::npos);
  EXPECT_NE(family.find("<related type=\"equivalent\">"), std::string::npos);  // empty $w
  EXPECT_NE(family.find("<related type=\"other\">"), std::string::npos);       // no $w
  // A linking 7XX entry has no relation type; the blank after "related" stays where the attribute
  // would be, and the check depends on it.
  EXPECT_NE(family.find("<related >\r\n<name type=\"personal\" authority=\"lcsh\">"), std::string::npos);
  EXPECT_EQ(family.find("1400-1700</temporal>"), std::string::npos);  // the 748 is skipped
  // If the 700 with indicator 4 were written, its entry would be followed directly by that of the
  // 700 with indicator 0, and this sequence would appear.
  EXPECT_EQ(family.find("Medici family</namePart></name>\r\n\t\t</related>\r\n\t\t<related >"), std::string::npos);

  const std::string corporate = docOf("corporate");
  EXPECT_NE(corporate.find("<namePart>United States.</namePart><namePart>Congress.</namePart>"
                           "<namePart>Senate.</namePart></name>"),
            std::string::npos);
  EXPECT_NE(corporate.find("<identifier type=\"isbn\">0393040011</identifier>"), std::string::npos);
  EXPECT_NE(corporate.find("<identifier type=\"issn\">1234-5678</identifier>"), std::string::npos);
  EXPECT_NE(corporate.find("<related type=\"broader\">"), std::string::npos);

  // The name part joins all subfields with blanks, while the part number takes $n and $d and stops
  // before the place in $c.
  const std::string conference = docOf("conference");
  // The meeting number in the name part and as a part number.
  EXPECT_NE(conference.find("<namePart>Symposium on Cats (3rd : 1999 : Paris, France)</namePart></name>"
                            "<titleInfo><mods:partNumber>(3rd : 1999 :</mods:partNumber></titleInfo>"),
            std::string::npos);
  EXPECT_NE(conference.find("authority=\"local\""), std::string::npos);
  EXPECT_EQ(conference.find("Cat Symposium"), std::string::npos);  // indicator 7 without $2

  const std::string topical = docOf("topical");
  // All $v before all $x, then $y and $z.
  EXPECT_NE(topical.find("<topic authority=\"lcsh\">Cats</topic><genre>Juvenile literature</genre>"
                         "<topic>Behavior</topic><temporal>20th century</temporal><geographic>France</geographic>"),
            std::string::npos);
  EXPECT_NE(topical.find("<topic authority=\"mesh\">Cats</topic>"), std::string::npos);
  EXPECT_NE(topical.find("<topic authority=\"rvm\">Chats</topic>"), std::string::npos);

  const std::string geographic = docOf("geographic");
  // A 151 without $a gives its subdivisions alone; 008/11 "z" takes the
  // 040 $f, escaped.
  EXPECT_NE(geographic.find("<authority>\r\n<topic>History</topic><geographic>Paris</geographic>"), std::string::npos);
  EXPECT_NE(geographic.find("<geographic authority=\"lcsh\">Paris (France)</geographic>"), std::string::npos);

  const std::string genre = docOf("genre");
  EXPECT_NE(genre.find("<genre authority=\"lcsh\">Detective and mystery fiction</genre>"), std::string::npos);
  EXPECT_NE(genre.find("<genre authority=\"gsafd\">Romans policiers</genre>"), std::string::npos);
  EXPECT_NE(docOf("uniform_title")
                .find("<titleInfo authority=\"naf\"><mods:title>Bible.</mods:title>"
                      "<mods:partName>New Testament.</mods:partName>"
                      "<mods:partNumber>2. Latin.</mods:partNumber></titleInfo>"),
            std::string::npos);
}

// A 4XX field without a 1XX heading is not enough for a document. The cursor is placed on that 400
// first, to show that a refusal leaves it there.
TEST(MadsOut, ARecordWithoutAHeadingIsRefused) {
  Utf8MarcRecordClass r;
  NewRecord(r, "z", " ");
  r.FldAdd("001", "", "x1");
  r.FldAdd("400", "1 ", D + "aNobody");
  ASSERT_TRUE(r.FldFindFirst("400", ""));
  const int64_t field = r.FldPointer();
  EXPECT_EQ(r.XMLRecordOut(XmlOutMads), "");
  EXPECT_EQ(r.FldPointer(), field);
}

// Writes each document to a file of its own in a fresh folder and returns
// the folder.
fs::path WriteDocuments(const std::string& name, const std::vector<std::string>& docs) {
  const fs::path dir = fs::path(VELLORY_BINARY_DIR) / "xml_dublin_core_mads_test" / name;
  // Files of an earlier run must go first, since the callers check the folder with *.xml and would
  // take in leftovers from a longer list.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The file name is the index in docs, which the RDF check uses to find a document's file again.
  for (size_t i = 0; i < docs.size(); ++i) testing::WriteAll(dir / (std::to_string(i) + ".xml"), docs[i]);
  return dir;
}

// The result is 0 only if the command ran and succeeded, so a tool that is not installed fails the
// check as well. Its messages are thrown away; to see why a document failed, run the command by
// hand on the folder, which stays in place.
int RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Four documents per form: the full book, a record with nothing beyond what NewRecord sets, one
// with difficult text and one with display labels.
std::vector<std::string> BibliographicSamples(int form) {
  std::vector<std::string> docs;
  Utf8MarcRecordClass r;
  BuildBook(r);
  docs.push_back(r.XMLRecordOut(form));
  Utf8MarcRecordClass bare;
  NewRecord(bare, "a", "m");
  docs.push_back(bare.XMLRecordOut(form));
  Utf8MarcRecordClass odd;
  NewRecord(odd, "a", "m");
  // \xC3 followed by a blank is not valid UTF-8 and \x1B may not occur in XML 1.0, so neither can
  // be copied as it is; the ampersand and angle brackets need escaping.
  odd.FldAdd("245", "10", D + "abad \xC3 utf-8 \x1B here & <there>");
  // Four characters in seven bytes: the cut after three must fall between é and the ampersand, not
  // inside a character.
  odd.FldAdd("041", "0 ", D + "a\xC3\xA9\xC3\xA9\xC3\xA9&");
  docs.push_back(odd.XMLRecordOut(form));
  // Display labels (after a tab) in subfields of every element built from
  // subfields.
  Utf8MarcRecordClass labelled;
  NewRecord(labelled, "a", "m");
  // The label holds markup characters, so one that slipped through unescaped would also break the
  // document.
  const std::string tab = "\tLabel & <more>";
  labelled.FldAdd("050", "00", D + "aQL737" + tab + D + "bS65");
  labelled.FldAdd("100", "1 ", D + "aSmith, Jane" + tab);
  labelled.FldAdd("245", "10", D + "aCats" + tab + D + "bdogs" + tab);
  labelled.FldAdd("246", "3 ", D + "aFelines" + tab);
  labelled.FldAdd("260", "  ", D + "aLondon" + tab + D + "bNorton" + tab + D + "c1999" + tab + D + "g2000" + tab);
  labelled.FldAdd("500", "  ", D + "aNote" + tab);
  labelled.FldAdd("533", "  ", D + "aMicrofiche" + D + "d2001" + tab);
  labelled.FldAdd("540", "  ", D + "aFree" + tab);
  labelled.FldAdd("546", "  ", D + "aEnglish" + tab);
  labelled.FldAdd("650", " 0", D + "aCats" + tab + D + "xBehavior" + tab);
  labelled.FldAdd("700", "1 ", D + "aRoe, Ann" + tab);
  labelled.FldAdd("786", "0 ", D + "tSource" + tab);
  docs.push_back(labelled.XMLRecordOut(form));
  return docs;
}

TEST(DublinCoreOut, DocumentsPassTheirSchemaAndParseAsRdf) {
  const std::string schemas = std::string(VELLORY_TESTDATA_DIR) + "/xml-schemas/";
  const fs::path oai = WriteDocuments("oai", BibliographicSamples(XmlOutOaiDublinCore));
  // The glob stays outside the quotes so that the shell expands it, while the quoted folder may
  // contain blanks. With --nonet, schemas that this one refers to can't be fetched over the
  // network.
  EXPECT_EQ(RunQuietly("xmllint --noout --nonet --schema '" + schemas + "oai_dc.xsd' '" + oai.string() + "'/*.xml"), 0);
  const std::vector<std::string> rdfDocs = BibliographicSamples(XmlOutDublinCoreRdf);
  const fs::path rdf = WriteDocuments("rdf", rdfDocs);
  // No schema is given for RDF, so this checks well-formedness alone; the structure is checked by
  // the parser below.
  EXPECT_EQ(RunQuietly("xmllint --noout --nonet '" + rdf.string() + "'/*.xml"), 0);
  // One subject per record: every statement's subject is the record's
  // description (the qualified subjects are objects of it).
  for (size_t i = 0; i < rdfDocs.size(); ++i) {
    const fs::path file = rdf / (std::to_string(i) + ".xml");
    const std::string triples = (rdf / (std::to_string(i) + ".nt")).string();
    const std::string rapper =
        "rapper -q -i rdfxml -o ntriples '" + file.string() + "' > '" + triples + "' 2>/dev/null";
    // An assertion, because the triples read next exist only if the parser succeeded. The plain
    // system call is used since the output goes into the file.
    ASSERT_EQ(std::system(rapper.c_str()), 0) << i;
    std::set<std::string> subjects;
    std::istringstream lines(testing::ReadAll(triples));
    for (std::string line; std::getline(lines, line);) {
      // A qualified subject is a node of its own with these two properties, and those lines would
      // count as further subjects. The line linking the record to that node has the record as its
      // subject and is still counted.
      const bool qualifier = line.find(" <http://purl.org/dc/qualifiers/1.0/subjectQualifier> ") != std::string::npos ||
                             line.find(" <http://www.w3.org/1999/02/22-rdf-syntax-ns#value> ") != std::string::npos;
      // In N-Triples the subject is the text up to the first blank.
      if (!qualifier && !line.empty()) subjects.insert(line.substr(0, line.find(' ')));
    }
    // A document that yields no triples gives 0 and fails too.
    EXPECT_EQ(subjects.size(), 1u) << i;
  }
}

TEST(MadsOut, DocumentsPassTheSchema) {
  const std::string schema = std::string(VELLORY_TESTDATA_DIR) + "/xml-schemas/mads.xsd";
  std::vector<std::string> docs;
  for (const Authority& a : Authorities()) {
    Utf8MarcRecordClass r;
    a.Build(r);
    docs.push_back(r.XMLRecordOut(XmlOutMads));
  }
  const fs::path dir = WriteDocuments("mads", docs);
  EXPECT_EQ(RunQuietly("xmllint --noout --nonet --schema '" + schema + "' '" + dir.string() + "'/*.xml"), 0);
}

// The generated corpus: 2,000 bibliographic records in both Dublin Core
// forms, and 2,000 authority records, made from the heading families above
// with numbered texts, in MADS.
TEST(XmlFormsCorpus, EveryDocumentPassesItsSchema) {
  const std::string file = testing::GeneratedMarcFile(2000);
  ASSERT_FALSE(file.empty());
  MarcFileReader reader;
  ASSERT_TRUE(reader.Open(file));
  std::vector<std::string> oai, rdf;
  Utf8MarcRecordClass r;
  for (std::string_view one; reader.Next(one);) {
    // The same object is loaded again for each record, and both forms are written before the next
    // one is read.
    r.MarcRecordIn(one);
    oai.push_back(r.XMLRecordOut(XmlOutOaiDublinCore));
    rdf.push_back(r.XMLRecordOut(XmlOutDublinCoreRdf));
    ASSERT_FALSE(oai.back().empty());
  }
  // Without this count a reader that stopped early would leave a smaller corpus to pass unnoticed.
  ASSERT_EQ(oai.size(), 2000u);
  std::vector<std::string> mads;
  const std::vector<Authority> families = Authorities();
  for (int i = 0; i < 2000; ++i) {
    Utf8MarcRecordClass a;
    // With ten families, i % 10 gives each of them 200 records; i = 1999 builds the last one,
    // genre.
    families[i % families.size()].Build(a);
    // Added after Build, which sets the record up. The number makes the texts differ, and the
    // accents, ampersand and brackets put encoding and escaping to the test in every document.
    a.FldAdd("670", "  ", D + "aSource " + std::to_string(i) + " \xC3\xA9t\xC3\xA9 & <co>");
    mads.push_back(a.XMLRecordOut(XmlOutMads));
    ASSERT_FALSE(mads.back().empty());
  }
  const std::string schemas = std::string(VELLORY_TESTDATA_DIR) + "/xml-schemas/";
  // WriteDocuments runs while the command string is put together, so the files are in place before
  // xmllint starts.
  EXPECT_EQ(RunQuietly("xmllint --noout --nonet --schema '" + schemas + "oai_dc.xsd' '" +
                       WriteDocuments("corpus_oai", oai).string() + "'/*.xml"),
            0);
  EXPECT_EQ(RunQuietly("xmllint --noout --nonet '" + WriteDocuments("corpus_rdf", rdf).string() + "'/*.xml"), 0);
  EXPECT_EQ(RunQuietly("xmllint --noout --nonet --schema '" + schemas + "mads.xsd' '" +
                       WriteDocuments("corpus_mads", mads).string() + "'/*.xml"),
            0);
}

TEST(XmlFormsTool, DublinCoreIntoAFolderAndMadsAsOneCollection) {
  const fs::path dir = fs::path(VELLORY_BINARY_DIR) / "xml_dublin_core_mads_test" / "tool";
  // The folder must start empty, or the checks below that a file does not exist could be upset by
  // an earlier run.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Two books and two authority records, one without a heading.
  std::string file;
  Utf8MarcRecordClass book;
  BuildBook(book);
  // MARC records simply follow one another in a file. The order here is book, personal name,
  // record without a heading, topical heading, book, and the numbers expected below depend on it.
  file += book.MarcRecordOut();
  std::vector<Authority> authorities = Authorities();
  Utf8MarcRecordClass a1;
  authorities[0].Build(a1);
  file += a1.MarcRecordOut();
  Utf8MarcRecordClass headless;
  NewRecord(headless, "z", " ");
  headless.FldAdd("400", "1 ", D + "aNobody");
  file += headless.MarcRecordOut();
  Utf8MarcRecordClass a2;
  authorities[7].Build(a2);
  file += a2.MarcRecordOut();
  file += book.MarcRecordOut();
  testing::WriteAll(dir / "in.mrc", file);
  const std::string tool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc -q ";

  const std::string oai =
      CommandOutput(tool + "--to oai-dc -o '" + (dir / "oai").string() + "' '" + (dir / "in.mrc").string() + "'");
  // The form takes the two books and turns down the three authority records, with or without a
  // heading; being turned down by the form is counted apart from being refused on reading.
  EXPECT_NE(oai.find("5 records read: 5 accepted, 0 refused, 2 written, 3 refused by the form"), std::string::npos)
      << oai;
  // The tool writes the record as read back (reading sorts the 546's $b
  // after its $a).
  Utf8MarcRecordClass reread;
  reread.MarcRecordIn(book.MarcRecordOut());
  EXPECT_EQ(testing::ReadAll(dir / "oai" / "1.xml"), reread.XMLRecordOut(XmlOutOaiDublinCore));
  // Files are named by the record's place in the input, not by a count of those written: the
  // second book is record 5, so there is no 2.xml.
  EXPECT_TRUE(fs::exists(dir / "oai" / "5.xml"));
  EXPECT_FALSE(fs::exists(dir / "oai" / "2.xml"));

  const std::string mads =
      CommandOutput(tool + "--to mads -o '" + (dir / "mads.xml").string() + "' '" + (dir / "in.mrc").string() + "'");
  // Now the two authority records with a heading are written, and the two books and record 3 are
  // turned down.
  EXPECT_NE(mads.find("2 written, 3 refused by the form"), std::string::npos) << mads;
  EXPECT_NE(mads.find("record 3 at offset"), std::string::npos) << mads;
  const std::string collection = testing::ReadAll(dir / "mads.xml");
  // One collection: the first record's document up to its end tag, then
  // the second's mads element, then the tail.
  const std::string first = a1.XMLRecordOut(XmlOutMads);
  const std::string second = a2.XMLRecordOut(XmlOutMads);
  const std::string tail = "\r\n</madsCollection>";
  // The start of the second document's mads element, line break included; what comes before it is
  // the opening that the collection already has from the first document.
  const size_t head = second.find("\r\n\t<mads>");
  // The first document loses its tail, then the second gives the part from head up to its own
  // tail, of length size - head - tail size, and the tail is added once at the end.
  EXPECT_EQ(collection, first.substr(0, first.size() - tail.size()) +
                            second.substr(head, second.size() - head - tail.size()) + tail);
  const std::string schema = std::string(VELLORY_TESTDATA_DIR) + "/xml-schemas/mads.xsd";
  EXPECT_EQ(RunQuietly("xmllint --noout --nonet --schema '" + schema + "' '" + (dir / "mads.xml").string() + "'"), 0);
  // A file without an authority record gives no collection, which MADS
  // would refuse, and says so.
  testing::WriteAll(dir / "books.mrc", book.MarcRecordOut());
  const std::string none = CommandOutput(tool + "--to mads -o '" + (dir / "none.xml").string() + "' '" +
                                         (dir / "books.mrc").string() + "' 2>&1");
  EXPECT_NE(none.find("no authority record to write"), std::string::npos) << none;
  // The output file must not be created at all, not even as an empty one.
  EXPECT_FALSE(fs::exists(dir / "none.xml"));
}

}  // namespace
}  // namespace vellory
