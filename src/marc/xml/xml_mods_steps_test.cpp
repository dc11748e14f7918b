// The later MODS steps (subjects, classification, relatedItem, identifiers,
// location, accessCondition, recordInfo): tables of the lines a record's
// fields give, each line compared whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_test_records.h"
#include "marc/xml/xml_output.h"
#include "testing/golden_file.h"
#include "testing/label_run_fixture.h"

namespace vellory {
namespace {

// Builds MARC records in memory, has the record class write them as MODS XML, and compares the
// result with expected text. The table tests pass LineCase rows to ExpectLines, which builds a
// fresh record through BuildRecord and narrows the document with LinesOf to the elements a row
// names. RecordInfo cuts its element out whole instead, because its children stand on deeper lines
// that LinesOf does not match. The corpus and golden tests write documents into the build
// directory, where SchemaErrors runs xmllint over them. D is joined with + because inside a
// literal such as "\x1Fa" the a would be read as a further hex digit.
const std::string D(1, '\x1F');

using Fields = std::vector<std::vector<std::string>>;

using mods_test::FixedClock;

// Makes the record that a table row describes. The clock has to be set before NewRecord, which
// creates the dated control fields: the RecordInfo rows expect a creation date that none of them
// supplies, and with the real time it would change from day to day. Other settings are left to the
// caller, who may make them before this call, as with Nuc, or after it, as with ModsHandleBase,
// but before the XML is written.
void BuildRecord(Utf8MarcRecordClass& r, const Fields& fields) {
  r.NewRecordClock(FixedClock);
  r.NewRecord("a", "m");
  // A row must hold three strings, tag, indicators and data, since operator[] does not check the
  // length. Control fields such as 001 pass "" as indicators. In a data field each subfield is D,
  // one code character and the text, so D + "aOhio" is $a with the text Ohio. Rows that repeat a
  // tag give further fields and do not replace the earlier one.
  for (const auto& f : fields) r.FldAdd(f[0], f[1], f[2]);
}

// The lines of a document (joined by CR LF) that begin with two tabs and
// one of the `starts` (alternatives joined by "|"), without the tabs, each
// followed by "\n".
std::string LinesOf(const std::string& doc, const std::string& starts) {
  std::vector<std::string> prefixes;
  // Cuts `starts` at the bars. For "<identifier|<location" the bar is at 11, so the first pass
  // stores two tabs and "<identifier", and the second starts from 12 and stores two tabs and
  // "<location".
  for (size_t from = 0;;) {
    const size_t bar = starts.find('|', from);
    // For the last alternative bar is npos, and npos - from is still far longer than the text, so
    // substr stops at the end of `starts`. The break must come after the push_back, or that last
    // alternative would be lost.
    prefixes.push_back("\t\t" + starts.substr(from, bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  std::string lines;
  size_t at = 0;
  // The test is <= because a document ending in CR LF leaves `at` equal to the size, a position
  // that find and compare still accept. One step further compare would throw out_of_range, and the
  // loop has ended by then.
  while (at <= doc.size()) {
    size_t end = doc.find("\r\n", at);
    // The last line may lack its CR LF, as the closing tag of a MODS document does, and then runs
    // to the end of the text.
    if (end == std::string::npos) end = doc.size();
    for (const std::string& prefix : prefixes) {
      // This compares beginnings, not element names: "<name" would also take a line starting with
      // "<nameX". A line with three tabs is passed over, because its third character is a tab
      // where the prefix has "<". Lines come out in document order whatever the order of the
      // alternatives, and this is how the tables check the order of the writer's steps.
      if (doc.compare(at, prefix.size(), prefix) != 0) continue;
      // The count cannot go below zero: the prefix matched, it contains no CR or LF, and it starts
      // with the two tabs, so the line is at least two characters long. For a line of two tabs and
      // "<a/>" at 0, end is 6 and the four characters from 2 are copied.
      lines.append(doc, at + 2, end - at - 2).push_back('\n');
      // Without this a line that fits two alternatives would be listed twice.
      break;
    }
    // Steps over CR LF. After an unterminated last line `at` becomes the size plus 2, which ends
    // the loop.
    at = end + 2;
  }
  return lines;
}

// One table row, filled by aggregate initialisation in the order of the members, so moving a
// member means changing the tables. Form comes last with a default, which lets the rows for the
// plain form leave it out; the rows for the digital form name it as a fifth value.
struct LineCase {
  const char* What;
  Fields Record;
  // May hold several alternatives separated by "|", as LinesOf takes them. It also sets what the
  // row can notice: an element outside Start can change without failing the row.
  const char* Start;  // the element the lines begin with
  // An empty string is a real expectation here: no line of the document may begin with Start.
  // Since the comparison is whole, an additional element, a different order or a changed space
  // fails the row too.
  std::string Want;   // its lines, each followed by "\n"
  int32_t Form = XmlOutMods;
};

// Runs the rows independently of each other. EXPECT_EQ lets the remaining rows run after a
// failure, and What is printed to tell which row it was, as the line number in the report is the
// same for them all.
void ExpectLines(const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    // A new object for each row, so neither fields nor settings of one row can reach the next.
    Utf8MarcRecordClass r;
    BuildRecord(r, c.Record);
    EXPECT_EQ(LinesOf(r.XMLRecordOut(c.Form), c.Start), c.Want) << c.What;
  }
}

// Headings are written one per line, with the subdivisions inside the subject element. The rows
// separate two cases that look alike: a 650 holding just $2 has no child element and writes
// nothing, although its second indicator 0 would give an authority, while a 630 holding just $4
// still writes a subject with an empty titleInfo.
TEST(ModsSteps, SubjectHeadings) {
  // In the long 600 row the subfields run $a Smith, $c Sir, $q J., $b III, $c Kt. The namePart
  // joins $a and $q to "Smith, J.", and the terms of address start at the first $b, so the earlier
  // "Sir" is dropped and "III Kt." remains. Its second indicator 4 gives no authority attribute.
  // In the 650 row with $a A, $x X1, $b B, $d D, the topic gathers A B D across the $x, and X1
  // follows as a topic of its own.
  ExpectLines({
      {"650 with second indicator 0, subdivisions in field order",
       {{"650", " 0", D + "aRailroads" + D + "zOhio" + D + "xHistory"}},
       "<subject",
       "<subject authority=\"lcsh\"><topic>Railroads</topic><geographic>Ohio</geographic>"
       "<topic>History</topic></subject>\n"},
      {"thesauri of the second indicator; 4 and blank give none",
       {{"650", " 1", D + "aA"},
        {"650", " 2", D + "aB"},
        {"650", " 3", D + "aC"},
        {"650", " 5", D + "aD"},
        {"650", " 6", D + "aE"},
        {"650", " 4", D + "aF"},
        {"650", "  ", D + "aG"}},
       "<subject",
       "<subject authority=\"lcshac\"><topic>A</topic></subject>\n"
       "<subject authority=\"mesh\"><topic>B</topic></subject>\n"
       "<subject authority=\"nal\"><topic>C</topic></subject>\n"
       "<subject authority=\"csh\"><topic>D</topic></subject>\n"
       "<subject authority=\"rvm\"><topic>E</topic></subject>\n"
       "<subject><topic>F</topic></subject>\n"
       "<subject><topic>G</topic></subject>\n"},
      {"second indicator 7 takes the first $2, escaped; without $2 none",
       {{"650", " 7", D + "aA" + D + "2fast" + D + "2other"},
        {"650", " 7", D + "aB" + D + "2a&\"b"},
        {"650", " 7", D + "aC"}},
       "<subject",
       "<subject authority=\"fast\"><topic>A</topic></subject>\n"
       "<subject authority=\"a&amp;&quot;b\"><topic>B</topic></subject>\n"
       "<subject><topic>C</topic></subject>\n"},
      {"650 topic from $a $b $c $d; only $x gives the subdivision topics",
       {{"650", " 0", D + "aA" + D + "xX1" + D + "bB" + D + "dD"}, {"650", " 0", D + "xOnly" + D + "xTwo"}},
       "<subject",
       "<subject authority=\"lcsh\"><topic>A B D</topic><topic>X1</topic></subject>\n"
       "<subject authority=\"lcsh\"><topic>Only</topic><topic>Two</topic></subject>\n"},
      {"653: each $a a topic, no authority whatever the indicators, no subdivisions",
       {{"653", " 0", D + "aOne & two" + D + "aThree" + D + "xNot"}, {"653", "  ", D + "aSingle"}},
       "<subject",
       "<subject><topic>One &amp; two</topic><topic>Three</topic></subject>\n"
       "<subject><topic>Single</topic></subject>\n"},
      {"655 and 656 give no subject heading; a 6XX outside the table neither",
       {{"655", " 7", D + "aGenre" + D + "2gsafd"}, {"690", " 0", D + "aLocal"}},
       "<subject",
       ""},
      {"600 with name, date and a subdivision",
       {{"600", "10", D + "aSmith, John," + D + "d1900-1980" + D + "xCorrespondence"}},
       "<subject",
       "<subject authority=\"lcsh\"><name type=\"personal\"><namePart>Smith, John,</namePart>"
       "<namePart type=\"date\">1900-1980</namePart></name><topic>Correspondence</topic></subject>\n"},
      {"600 with every part: $q with $a, terms from the first $b, roles as roleTerms",
       {{"600", "14",
         D + "aSmith," + D + "cSir" + D + "qJ." + D + "bIII" + D + "cKt." + D + "d1900-" + D + "eeditor" + D + "4edt" +
             D + "uUniv." + D + "vSources"}},
       "<subject",
       "<subject><name type=\"personal\"><namePart>Smith, J.</namePart>"
       "<namePart type=\"termsOfAddress\">III Kt.</namePart><namePart type=\"date\">1900-</namePart>"
       "<role><roleTerm type=\"text\">editor</roleTerm></role><role><roleTerm type=\"code\">edt</roleTerm></role>"
       "<affiliation>Univ.</affiliation></name><genre>Sources</genre></subject>\n"},
      {"610: $a, each $b alone, then $c $d $n $p together",
       {{"610", "20", D + "aUnited States." + D + "bArmy." + D + "n3rd" + D + "bCorps." + D + "eowner" + D + "yDate"}},
       "<subject",
       "<subject authority=\"lcsh\"><name type=\"corporate\"><namePart>United States.</namePart>"
       "<namePart>Army.</namePart><namePart>Corps.</namePart><namePart>3rd</namePart>"
       "<role><roleTerm type=\"text\">owner</roleTerm></role></name><temporal>Date</temporal></subject>\n"},
      {"611: one namePart of ancdeqp, then the code",
       {{"611", "20", D + "aSymposium" + D + "n(3rd :" + D + "d1990 :" + D + "cOslo)" + D + "4spn"}},
       "<subject",
       "<subject authority=\"lcsh\"><name type=\"conference\"><namePart>Symposium (3rd : 1990 : Oslo)</namePart>"
       "<role><roleTerm type=\"code\">spn</roleTerm></role></name></subject>\n"},
      {"630: title, partNumber and partName in order; an empty 630 still its titleInfo",
       {{"630", "00", D + "aBible." + D + "nN.T." + D + "pJohn." + D + "lLatin" + D + "zRome"},
        {"630", "00", D + "4xyz"}},
       "<subject",
       "<subject authority=\"lcsh\"><titleInfo><title>Bible.</title><partNumber>N.T.</partNumber>"
       "<partName>John. Latin</partName></titleInfo><geographic>Rome</geographic></subject>\n"
       "<subject authority=\"lcsh\"><titleInfo></titleInfo></subject>\n"},
      {"651: the first $a whole; a tab ends a subdivision, whose topic has no displayLabel in MODS 3.2",
       {{"651", " 0", D + "aParis" + D + "aLyon" + D + "xHistory\tLabel"}},
       "<subject",
       "<subject authority=\"lcsh\"><geographic>Paris</geographic>"
       "<topic>History</topic></subject>\n"},
      {"a heading without children writes nothing",
       {{"650", " 0", D + "2none"}, {"651", " 0", D + "bNo a"}},
       "<subject",
       ""},
  });
}

// These subjects come from coded fields and have fixed places after the headings, which the last
// row pins by giving one field of each kind. A change in the order of the writer's steps shows
// there even if each element is still right by itself.
TEST(ModsSteps, CodedSubjects) {
  // For 045 the first indicator decides how many $b are used: with three of them, d1900, d1950 and
  // d1999, and indicator 2, the first two become start and end and the third is ignored. A 255 is
  // split over up to three subjects, and its scale carries an empty coordinates element even when
  // a $c follows, whose text goes into the third subject.
  ExpectLines({
      {"045 first indicator 0: the first $b only",
       {{"045", "0 ", D + "bd1900" + D + "bd1950"}},
       "<subject",
       "<subject><temporal encoding=\"iso8601\">d1900</temporal></subject>\n"},
      {"045 first indicator 1: every $b",
       {{"045", "1 ", D + "aw9x0" + D + "bd1900" + D + "bd1950"}},
       "<subject",
       "<subject><temporal encoding=\"iso8601\">d1900</temporal></subject>\n"
       "<subject><temporal encoding=\"iso8601\">d1950</temporal></subject>\n"},
      {"045 first indicator 2: a start and an end; a second 045 is not read",
       {{"045", "2 ", D + "bd1900" + D + "bd1950" + D + "bd1999"}, {"045", "0 ", D + "bd2000"}},
       "<subject",
       "<subject><temporal encoding=\"iso8601\" point=\"start\">d1900</temporal></subject>\n"
       "<subject><temporal encoding=\"iso8601\" point=\"end\">d1950</temporal></subject>\n"},
      {"045 with a blank first indicator: nothing", {{"045", "  ", D + "bd1900"}}, "<subject", ""},
      {"043 with two $a and a $c; its $2 nothing",
       {{"043", "  ", D + "an-us---" + D + "ae-fr---" + D + "cfr" + D + "2local"}},
       "<subject",
       "<subject><geographicCode authority=\"marcgac\">n-us---</geographicCode></subject>\n"
       "<subject><geographicCode authority=\"marcgac\">e-fr---</geographicCode></subject>\n"
       "<subject><geographicCode authority=\"iso3166\">fr</geographicCode></subject>\n"},
      {"752 with $a, $b and $d",
       {{"752", "  ", D + "aUnited States" + D + "bOhio" + D + "hEarth" + D + "dColumbus"}},
       "<subject",
       "<subject><hierarchicalGeographic><country>United States</country><state>Ohio</state>"
       "<city>Columbus</city></hierarchicalGeographic></subject>\n"},
      {"034 coordinates; without $d $e $f $g nothing",
       {{"034", "1 ", D + "aa" + D + "dW0800000" + D + "eW0790000" + D + "fN0410000" + D + "gN0400000"},
        {"034", "0 ", D + "aa"}},
       "<subject",
       "<subject><cartographics><coordinates>W0800000 W0790000 N0410000 N0400000</coordinates>"
       "</cartographics></subject>\n"},
      {"255 with $a, $b and $c: three subjects, the scale with an empty coordinates",
       {{"255", "  ", D + "aScale 1:24,000" + D + "bUTM proj." + D + "c(W 80\xC2\xB0--W 79\xC2\xB0)"}},
       "<subject",
       "<subject><cartographics><scale>Scale 1:24,000</scale><coordinates></coordinates></cartographics></subject>\n"
       "<subject><cartographics><projection>UTM proj.</projection></cartographics></subject>\n"
       "<subject><cartographics><coordinates>(W 80\xC2\xB0--W 79\xC2\xB0)</coordinates></cartographics></subject>\n"},
      {"two 656, each its occupation; one without $a nothing",
       {{"656", " 7", D + "aArchivists." + D + "2lcsh"},
        {"656", " 7", D + "aLibrarians & clerks"},
        {"656", " 7", D + "2lcsh"}},
       "<subject",
       "<subject><occupation>Archivists.</occupation></subject>\n"
       "<subject><occupation>Librarians &amp; clerks</occupation></subject>\n"},
      {"the order: headings, then 045, 043, 752, 034, 255, 656 whatever the record order",
       {{"034", "1 ", D + "dW1"},
        {"043", "  ", D + "an-us---"},
        {"045", "0 ", D + "bd1900"},
        {"255", "  ", D + "bProj."},
        {"650", " 0", D + "aTopic"},
        {"656", " 7", D + "aOcc."},
        {"752", "  ", D + "aCountry"}},
       "<subject",
       "<subject authority=\"lcsh\"><topic>Topic</topic></subject>\n"
       "<subject><temporal encoding=\"iso8601\">d1900</temporal></subject>\n"
       "<subject><geographicCode authority=\"marcgac\">n-us---</geographicCode></subject>\n"
       "<subject><hierarchicalGeographic><country>Country</country></hierarchicalGeographic></subject>\n"
       "<subject><cartographics><coordinates>W1</coordinates></cartographics></subject>\n"
       "<subject><cartographics><projection>Proj.</projection></cartographics></subject>\n"
       "<subject><occupation>Occ.</occupation></subject>\n"},
  });
}

// Call numbers follow the order of the fields in the record, unlike the subjects, which are
// grouped by kind. A missing $2 has different effects: an 082 is written without its edition,
// while an 084, or an 086 with a blank first indicator, writes nothing because $2 is where the
// authority comes from.
TEST(ModsSteps, Classification) {
  // In D + "222" the first 2 is the subfield code and 22 is the text, hence edition="22". In the
  // same way D + "b2" in the 080 row is $b with the text 2, which gives "821 2 (075)" once the
  // parts are joined by spaces.
  ExpectLines({
      {"050 $a and $b joined",
       {{"050", "00", D + "aQA76.73.B3" + D + "bS55 1999"}},
       "<classification",
       "<classification authority=\"lcc\">QA76.73.B3 S55 1999</classification>\n"},
      {"record order kept: 082, 050, 082; the edition from $2, escaped; without $2 none",
       {{"050", "00", D + "aQA1"},
        {"082", "00", D + "a975.4" + D + "222"},
        {"082", "04", D + "a500" + D + "2a\"b"},
        {"082", "04", D + "a600"}},
       "<classification",
       "<classification authority=\"lcc\">QA1</classification>\n"
       "<classification authority=\"ddc\" edition=\"22\">975.4</classification>\n"
       "<classification authority=\"ddc\" edition=\"a&quot;b\">500</classification>\n"
       "<classification authority=\"ddc\">600</classification>\n"},
      {"060, and 080 with $a, $b and $x in field order",
       {{"060", "00", D + "aW 100" + D + "bB2"}, {"080", "  ", D + "a821" + D + "b2" + D + "x(075)"}},
       "<classification",
       "<classification authority=\"nlm\">W 100 B2</classification>\n"
       "<classification authority=\"udc\">821 2 (075)</classification>\n"},
      {"084 needs a $2, its authority escaped",
       {{"084", "  ", D + "aKB112" + D + "2rvk"}, {"084", "  ", D + "aX"}, {"084", "  ", D + "aY" + D + "2a<b"}},
       "<classification",
       "<classification authority=\"rvk\">KB112</classification>\n"
       "<classification authority=\"a&lt;b\">Y</classification>\n"},
      {"086 by its first indicator; blank with $2 cadocs takes $a only; without $2 nothing",
       {{"086", "0 ", D + "aA 1.1" + D + "b2"},
        {"086", "1 ", D + "aCa1" + D + "bx"},
        {"086", "  ", D + "aCS1" + D + "bnot" + D + "2cadocs"},
        {"086", "  ", D + "aNone"}},
       "<classification",
       "<classification authority=\"sudocs\">A 1.1 2</classification>\n"
       "<classification authority=\"candocs\">Ca1 x</classification>\n"
       "<classification authority=\"cadocs\">CS1</classification>\n"},
      {"055 and 070 nothing; a field whose subfields are missing nothing",
       {{"055", "00", D + "aX"}, {"070", "0 ", D + "aY"}, {"050", "00", D + "3only"}},
       "<classification",
       ""},
  });
}

// An 856 can give an identifier, a location or both, so some rows select the two elements
// together. The identifier is taken from the beginning of $u, and $9 counts just when there is no
// $u: a web address in $u yields no identifier even with a $9 beside it.
TEST(ModsSteps, IdentifiersFromElectronicLocations) {
  // "urn:doi:10.2/x" loses "urn:doi" and then one colon, leaving 10.2/x. The colon is optional:
  // "hdl1/2" loses "hdl" and keeps 1/2. "DOI:10.3" matches no beginning, because capitals are not
  // folded, and gives nothing. The url is separate from this and keeps the text of $u uncut.
  ExpectLines({
      {"856 hdl: one colon after the beginning left out; the url keeps the whole $u",
       {{"856", "40", D + "uhdl:1234/5"}},
       "<identifier|<location",
       "<identifier type=\"hdl\">1234/5</identifier>\n"
       "<location><url>hdl:1234/5</url></location>\n"},
      {"doi, urn:doi, urn:hdl; letter case counts; a web address gives no identifier",
       {{"856", "40", D + "udoi:10.1000/1"},
        {"856", "40", D + "uurn:doi:10.2/x"},
        {"856", "40", D + "uurn:hdl:2000/5"},
        {"856", "40", D + "uDOI:10.3"},
        {"856", "40", D + "uhttp://example.org/a?b=1&c=2"}},
       "<identifier",
       "<identifier type=\"doi\">10.1000/1</identifier>\n"
       "<identifier type=\"doi\">10.2/x</identifier>\n"
       "<identifier type=\"hdl\">2000/5</identifier>\n"},
      {"a beginning without its colon keeps the rest; the text is escaped",
       {{"856", "40", D + "uhdl1/2"}, {"856", "40", D + "udoi:<a&b>"}},
       "<identifier",
       "<identifier type=\"hdl\">1/2</identifier>\n"
       "<identifier type=\"doi\">&lt;a&amp;b&gt;</identifier>\n"},
      {"$9 without $u: the object number and its handle; no url",
       {{"856", "40", D + "9A12"}},
       "<identifier|<location",
       "<identifier displayLabel=\"Object ID\" type=\"local\">A12</identifier>\n"
       "<identifier displayLabel=\"Handle\" type=\"hdl\">A12</identifier>\n"},
      {"$u and $9: the $u decides", {{"856", "40", D + "uhttp://x.org/" + D + "9A12"}}, "<identifier", ""},
  });
}

// The handle base goes directly before the object number, with no separator added, so a base has
// to bring its own ending such as "-" or "/". Here "a&b-" and "A12&b" meet as "a&b-A12&b", and
// both ampersands are escaped. The local identifier does not take the base. The rows of the
// preceding test set no base, and there the handle is the bare number.
TEST(ModsSteps, HandleBaseBeforeTheObjectNumber) {
  Utf8MarcRecordClass r;
  BuildRecord(r, {{"856", "40", D + "9A12&b"}});
  // Set after the fields were added: the base is applied when the XML is written, so it needs to
  // be known by the call of XMLRecordOut and no sooner.
  r.ModsHandleBase("http://hdl.example.org/1234/a&b-");
  EXPECT_EQ(LinesOf(r.XMLRecordOut(XmlOutMods), "<identifier"),
            "<identifier displayLabel=\"Object ID\" type=\"local\">A12&amp;b</identifier>\n"
            "<identifier displayLabel=\"Handle\" type=\"hdl\">http://hdl.example.org/1234/a&amp;b-A12&amp;b"
            "</identifier>\n");
}

// A field can give two lines, the valid number and then an invalid one, and for 020 a second $z is
// ignored. The text is not trimmed: the lccn keeps the blanks around 79012345, so Want must hold
// them exactly.
TEST(ModsSteps, StandardNumbers) {
  // The 024 rows show that the first indicator changes what an absent $a does. With indicator 0
  // and just a $b nothing is written, but with indicator 1 the same field gives an empty upc
  // element. With indicator 4 the $b does count and is joined to $a by a space.
  ExpectLines({
      {"020 with $a and two $z: one valid, one invalid from the first $z",
       {{"020", "  ", D + "a0123456789" + D + "z111" + D + "z222"}},
       "<identifier",
       "<identifier type=\"isbn\">0123456789</identifier>\n"
       "<identifier type=\"isbn\" invalid=\"yes\">111</identifier>\n"},
      {"022 and 010 the same way, in record order",
       {{"010", "  ", D + "a  79012345 " + D + "z 111"}, {"022", "0 ", D + "a1234-5678" + D + "z8765-4321"}},
       "<identifier",
       "<identifier type=\"lccn\">  79012345 </identifier>\n"
       "<identifier type=\"lccn\" invalid=\"yes\"> 111</identifier>\n"
       "<identifier type=\"issn\">1234-5678</identifier>\n"
       "<identifier type=\"issn\" invalid=\"yes\">8765-4321</identifier>\n"},
      {"024 first indicators 0 and 2 need a $a; 0 with only $b nothing",
       {{"024", "0 ", D + "aISRC1"}, {"024", "2 ", D + "aM1"}, {"024", "0 ", D + "bonly"}},
       "<identifier",
       "<identifier type=\"isrc\">ISRC1</identifier>\n"
       "<identifier type=\"ismn\">M1</identifier>\n"},
      {"024 first indicator 1 is upc; with only $b an empty one",
       {{"024", "1 ", D + "a012345" + D + "bx" + D + "z999"}, {"024", "1 ", D + "bonly"}},
       "<identifier",
       "<identifier type=\"upc\">012345</identifier>\n"
       "<identifier type=\"upc\" invalid=\"yes\">999</identifier>\n"
       "<identifier type=\"upc\"></identifier>\n"},
      {"024 first indicator 4: sici of $a and $b, and the invalid $z",
       {{"024", "4 ", D + "a0000-0000(1990)1:1" + D + "bSICI" + D + "zbad"}},
       "<identifier",
       "<identifier type=\"sici\">0000-0000(1990)1:1 SICI</identifier>\n"
       "<identifier type=\"sici\" invalid=\"yes\">bad</identifier>\n"},
      {"028 by its first indicator, $a and $b joined; 5 nothing",
       {{"028", "20", D + "aB.S.S. 38" + D + "bSchott" + D + "qscore"},
        {"028", "00", D + "aI1"},
        {"028", "10", D + "aM1"},
        {"028", "30", D + "aP1"},
        {"028", "40", D + "aV1"},
        {"028", "50", D + "aX"}},
       "<identifier",
       "<identifier type=\"music publisher\">B.S.S. 38 Schott</identifier>\n"
       "<identifier type=\"issue number\">I1</identifier>\n"
       "<identifier type=\"matrix number\">M1</identifier>\n"
       "<identifier type=\"music plate\">P1</identifier>\n"
       "<identifier type=\"videorecording identifier\">V1</identifier>\n"},
      {"037 stock number; the 856 identifiers come before the standard numbers",
       {{"037", "  ", D + "aST-1" + D + "bDistributor"}, {"856", "40", D + "uhdl:9/9"}},
       "<identifier",
       "<identifier type=\"hdl\">9/9</identifier>\n"
       "<identifier type=\"stock number\">ST-1 Distributor</identifier>\n"},
  });
}

// Each location is its own element: one physical location from the first 852, then the urls. The
// $h of the 852 is left out of the text, so QA1 is missing between NY and X12, and an 852 with
// nothing but $h has no text left and is not written.
TEST(ModsSteps, Locations) {
  // The rows ending in XmlOutModsDigital check which url gets the usage attribute. It goes by the
  // first 856 field and not by the first url: when that field has just a $9, it writes no url and
  // the url of the second field does not take over the attribute. The label joins $3 and $y, so
  // "Finding aid" and "Online" give one displayLabel.
  ExpectLines({
      {"the first 852 only, labelled by its $3, escaped; then each 856 url",
       {{"852", "  ", D + "3Box \"1\"" + D + "aLibrary" + D + "bStacks" + D + "eNY" + D + "hQA1" + D + "jX12"},
        {"852", "  ", D + "aOther"},
        {"856", "41", D + "3Finding aid" + D + "yOnline" + D + "uhttp://x.org/1"},
        {"856", "42", D + "uhttp://x.org/2"}},
       "<location",
       "<location><physicalLocation displayLabel=\"Box &quot;1&quot;\">Library Stacks NY X12</physicalLocation>"
       "</location>\n"
       "<location><url displayLabel=\"Finding aid Online\">http://x.org/1</url></location>\n"
       "<location><url>http://x.org/2</url></location>\n"},
      {"an 852 with only $h gives no location", {{"852", "  ", D + "hQA1"}}, "<location", ""},
      {"the digital form: the first 856 is the primary display",
       {{"856", "40", D + "3Image" + D + "uhttp://x.org/1"}, {"856", "40", D + "uhttp://x.org/2"}},
       "<location",
       "<location><url displayLabel=\"Image\" usage=\"primary display\">http://x.org/1</url></location>\n"
       "<location><url>http://x.org/2</url></location>\n",
       XmlOutModsDigital},
      {"the digital form without a label",
       {{"856", "40", D + "uhttp://x.org/1"}},
       "<location",
       "<location><url usage=\"primary display\">http://x.org/1</url></location>\n",
       XmlOutModsDigital},
      {"the digital form: a first 856 without $u leaves every url without usage",
       {{"856", "40", D + "9A1"}, {"856", "40", D + "uhttp://x.org/2"}},
       "<location",
       "<location><url>http://x.org/2</url></location>\n",
       XmlOutModsDigital},
  });
}

// The restriction on access comes out before the conditions of use, although the row lists a 540
// first. The subfield texts are joined by spaces, including $3 and $5, while $u is not part of the
// text, so the 506 with $u alone leaves no element behind.
TEST(ModsSteps, AccessConditions) {
  ExpectLines({
      {"506 before 540 whatever the order; a 506 holding only $u nothing",
       {{"540", "  ", D + "3Copies" + D + "aUse & reuse"},
        {"506", "  ", D + "aClosed" + D + "bDonor" + D + "5DLC"},
        {"506", "  ", D + "uhttp://x.org"},
        {"540", "  ", D + "aSecond"}},
       "<accessCondition",
       "<accessCondition type=\"restrictionOnAccess\">Closed Donor DLC</accessCondition>\n"
       "<accessCondition type=\"useAndReproduction\">Copies Use &amp; reuse</accessCondition>\n"
       "<accessCondition type=\"useAndReproduction\">Second</accessCondition>\n"},
  });
}

// Covers the related items that carry a title without a separate name line. Several of these
// fields depend on an indicator before anything is written: 490 needs first indicator 0, and 730,
// 740 and the media type of an 856 need second indicator 2.
TEST(ModsSteps, SeriesStatementsAndTitles) {
  // A $v in a 490 belongs to the $a before it. With A, 1, B the second $a closes the first item,
  // giving A with partNumber 1 and then B without one; with A, B, 2 the number falls to B. The
  // repeated 490 title thus becomes several relatedItem elements from one field. For 440 an empty
  // titleInfo is kept when there is neither $a nor $v.
  ExpectLines({
      {"490 first indicator 0, $a A $v 1 $a B: A with its number, then B alone; first indicator 1 nothing",
       {{"490", "0 ", D + "aA" + D + "v1" + D + "aB"}, {"490", "1 ", D + "aTraced"}},
       "<relatedItem",
       "<relatedItem type=\"series\"><titleInfo><title>A</title><partNumber>1</partNumber></titleInfo>"
       "</relatedItem>\n"
       "<relatedItem type=\"series\"><titleInfo><title>B</title></titleInfo></relatedItem>\n"},
      {"490 $a A $a B $v 2: A alone, then B with the number",
       {{"490", "0 ", D + "aA" + D + "aB" + D + "v2"}},
       "<relatedItem",
       "<relatedItem type=\"series\"><titleInfo><title>A</title></titleInfo></relatedItem>\n"
       "<relatedItem type=\"series\"><titleInfo><title>B</title><partNumber>2</partNumber></titleInfo>"
       "</relatedItem>\n"},
      {"440 with neither $a nor $v still an empty titleInfo; with both, title then number",
       {{"440", " 0", D + "xissn"}, {"440", " 0", D + "aSeries & sons" + D + "vno. 3"}},
       "<relatedItem",
       "<relatedItem type=\"series\"><titleInfo></titleInfo></relatedItem>\n"
       "<relatedItem type=\"series\"><titleInfo><title>Series &amp; sons</title><partNumber>no. 3</partNumber>"
       "</titleInfo></relatedItem>\n"},
      {"830: the title with its number, the physical form and the issn beside the titleInfo",
       {{"830", " 0", D + "aUniform series" + D + "h[microform]" + D + "vv. 5" + D + "x3333-4444"}},
       "<relatedItem",
       "<relatedItem type=\"series\"><titleInfo><title>Uniform series</title><partNumber>v. 5</partNumber>"
       "</titleInfo><physicalDescription><form>[microform]</form></physicalDescription>"
       "<identifier type=\"issn\">3333-4444</identifier></relatedItem>\n"},
      {"730 second indicator 2 with $h and $x; 730 and 740 with another second indicator nothing",
       {{"730", "02", D + "aUniform." + D + "nNo. 1" + D + "pPart" + D + "h[sound]" + D + "x1111-2222"},
        {"730", "00", D + "aNot"},
        {"740", "00", D + "aNot"}},
       "<relatedItem",
       "<relatedItem type=\"constituent\"><titleInfo><title>Uniform.</title><partNumber>No. 1</partNumber>"
       "<partNumber>Part</partNumber></titleInfo><physicalDescription><form>[sound]</form></physicalDescription>"
       "<identifier type=\"issn\">1111-2222</identifier></relatedItem>\n"},
      {"740 second indicator 2: title, parts and the physical form",
       {{"740", "02", D + "aAnalytic." + D + "h[map]" + D + "pPart"}},
       "<relatedItem",
       "<relatedItem type=\"constituent\"><titleInfo><title>Analytic.</title><partNumber>Part</partNumber>"
       "</titleInfo><physicalDescription><form>[map]</form></physicalDescription></relatedItem>\n"},
      {"534 with $t, $a and $c: the title in a titleInfo, a name holding a namePart, the publisher",
       {{"534", "  ", D + "pOriginal:" + D + "aAuthor, A." + D + "tOld title" + D + "cPress, 1900"}},
       "<relatedItem",
       "<relatedItem type=\"original\"><titleInfo><title>Old title</title></titleInfo>"
       "<name><namePart>Author, A.</namePart></name>"
       "<originInfo><publisher>Press, 1900</publisher></originInfo></relatedItem>\n"},
      {"856 second indicator 2 with $q: its media type inside a physicalDescription; without $q nothing",
       {{"856", "42", D + "qimage/jpeg" + D + "uhttp://x.org/1.jpg"}, {"856", "42", D + "uhttp://x.org/2"}},
       "<relatedItem",
       "<relatedItem><physicalDescription><internetMediaType>image/jpeg</internetMediaType>"
       "</physicalDescription></relatedItem>\n"},
      {"510 is admitted and writes nothing; an 820 and a 761 neither",
       {{"510", "4 ", D + "aIndex"}, {"761", "0 ", D + "tX"}, {"820", "  ", D + "aY"}},
       "<relatedItem",
       ""},
  });
}

// These related items take two lines: the first holds the titleInfo, the second the name and the
// closing relatedItem tag. Both start with two tabs, so a row needs "<relatedItem|<name" to see
// the whole element, and a row with one of the two checks just that half.
TEST(ModsSteps, NameTitleEntries) {
  // In the 710 row the code "aut" appears twice, first as the text role at the head of the name
  // and then as a role of type code after the nameParts, while $e "issuer" becomes a namePart. The
  // 711 row puts a field with $4 before one without, so a role carried over from field to field
  // would show up in its second line.
  ExpectLines({
      {"800 with $a, $t and $v: the titleInfo, then the name with naf on its own line",
       {{"800", "1 ", D + "aSmith, John." + D + "tSeries" + D + "v12"}},
       "<relatedItem|<name",
       "<relatedItem type=\"series\"><titleInfo><title>Series</title><partNumber>12</partNumber></titleInfo>\n"
       "<name type=\"personal\" authority=\"naf\"><role><roleTerm type=\"text\">Contributor</roleTerm></role>"
       "<namePart>Smith, John.</namePart></name></relatedItem>\n"},
      {"700 with $t and no $e: Contributor; $n and $p each a partNumber; a 700 without $t no relatedItem",
       {{"700", "12", D + "aJones, Ann," + D + "tWorks." + D + "nPart 2" + D + "pLetters"},
        {"700", "1 ", D + "aPlain, Name"}},
       "<relatedItem",
       "<relatedItem type=\"constituent\"><titleInfo><title>Works.</title><partNumber>Part 2</partNumber>"
       "<partNumber>Letters</partNumber></titleInfo>\n"},
      {"710 with $e and $4 takes the $4",
       {{"710", "22", D + "aSociety." + D + "eissuer" + D + "4aut" + D + "tMinutes."}},
       "<relatedItem|<name",
       "<relatedItem type=\"constituent\"><titleInfo><title>Minutes.</title></titleInfo>\n"
       "<name type=\"corporate\" authority=\"naf\"><role><roleTerm type=\"text\">aut</roleTerm></role>"
       "<namePart>Society.</namePart><namePart>issuer</namePart><role><roleTerm "
       "type=\"code\">aut</roleTerm></role></name>"
       "</relatedItem>\n"},
      {"711 with $t and no $4: no role, whatever an earlier field had",
       {{"711", "22", D + "aCongress" + D + "4spn" + D + "tFirst."}, {"711", "22", D + "aCongress" + D + "tPapers."}},
       "<name",
       "<name type=\"conference\" authority=\"naf\"><role><roleTerm type=\"text\">spn</roleTerm></role>"
       "<namePart>Congress</namePart><role><roleTerm type=\"code\">spn</roleTerm></role></name></relatedItem>\n"
       "<name type=\"conference\" authority=\"naf\"><namePart>Congress</namePart></name></relatedItem>\n"},
  });
}

// Linking fields share one layout, with relatedItem attributes first and the children after them.
// The titleInfo is written even when there is no title, as in the 773 rows holding just $q or $9.
// Type and extras depend on the tag: 765 gets a label without a type, and 775 writes place and
// language where 776 drops the same $f and $e.
TEST(ModsSteps, LinkingEntries) {
  // For $q "12:3:4:56:78" the first three colons separate the levels 12, 3 and 4, and what is
  // left, "56:78", goes uncut into the extent. A $g is used twice, as partNumber in the titleInfo
  // and as text in a part. In the 775 row the literal is broken after \xC3\xA9 because the
  // following d would count as a further hex digit of the escape.
  ExpectLines({
      {"773 $i and $t: the label on the relatedItem, the title in the titleInfo; 776 and 765 the same label",
       {{"765", "0 ", D + "iTranslation of:" + D + "tOriginal"},
        {"773", "0 ", D + "iIn: \"A\" & B" + D + "tHost"},
        {"776", "08", D + "iOnline version:" + D + "tTitle"}},
       "<relatedItem",
       "<relatedItem displayLabel=\"Translation of:\"><titleInfo><title>Original</title></titleInfo></relatedItem>\n"
       "<relatedItem type=\"host\" displayLabel=\"In: &quot;A&quot; &amp; B\"><titleInfo><title>Host</title>"
       "</titleInfo></relatedItem>\n"
       "<relatedItem type=\"otherFormat\" displayLabel=\"Online version:\"><titleInfo><title>Title</title>"
       "</titleInfo></relatedItem>\n"},
      {"773 $3 before $i; a $t with a tab ends before it and gives no label",
       {{"773", "0 ", D + "3Part & parcel" + D + "iIn:" + D + "tHost"}, {"773", "0 ", D + "tHost\tLabel"}},
       "<relatedItem",
       "<relatedItem type=\"host\" displayLabel=\"Part &amp; parcel\"><titleInfo><title>Host</title></titleInfo>"
       "</relatedItem>\n"
       "<relatedItem type=\"host\"><titleInfo><title>Host</title></titleInfo></relatedItem>\n"},
      {"773 $g 1998: the partNumber and a part text; $q 12: detail level 1 alone",
       {{"773", "0 ", D + "tHost" + D + "g1998" + D + "q12"}},
       "<relatedItem",
       "<relatedItem type=\"host\"><titleInfo><title>Host</title><partNumber>1998</partNumber></titleInfo>"
       "<part><text>1998</text></part><part><detail level=\"1\"><number>12</number></detail></part>"
       "</relatedItem>\n"},
      {"773 $q 12:3:4:56:78: three levels, then the rest as the start of the extent",
       {{"773", "0 ", D + "q12:3:4:56:78"}},
       "<relatedItem",
       "<relatedItem type=\"host\"><titleInfo></titleInfo><part><detail level=\"1\"><number>12</number></detail>"
       "<detail level=\"2\"><number>3</number></detail><detail level=\"3\"><number>4</number></detail>"
       "<extent><start>56:78</start></extent></part></relatedItem>\n"},
      {"773 $9: doi and urn:hdl without the colon, anything else unknown and whole, escaped",
       {{"773", "0 ", D + "9doi:10.1000/1"}, {"773", "0 ", D + "9urn:hdl:2000/5"}, {"773", "0 ", D + "9ark:/1/2&x"}},
       "<relatedItem",
       "<relatedItem type=\"host\"><titleInfo></titleInfo><identifier type=\"doi\">10.1000/1</identifier>"
       "</relatedItem>\n"
       "<relatedItem type=\"host\"><titleInfo></titleInfo><identifier type=\"hdl\">2000/5</identifier>"
       "</relatedItem>\n"
       "<relatedItem type=\"host\"><titleInfo></titleInfo><identifier type=\"unknown\">ark:/1/2&amp;x</identifier>"
       "</relatedItem>\n"},
      {"$p and $s: titleInfo elements of their own after the titleInfo, abbreviated and uniform",
       {{"773", "0 ", D + "tHost" + D + "pAbbr." + D + "sUniform" + D + "gVol. 3"}},
       "<relatedItem",
       "<relatedItem type=\"host\"><titleInfo><title>Host</title><partNumber>Vol. 3</partNumber></titleInfo>"
       "<titleInfo type=\"abbreviated\"><title>Abbr.</title></titleInfo>"
       "<titleInfo type=\"uniform\"><title>Uniform</title></titleInfo><part><text>Vol. 3</text></part>"
       "</relatedItem>\n"},
      {"775 with $f and $e: place and language; 776 with the same gives neither",
       {{"775", "0 ",
         D + "tOther" + D + "ffr" + D + "efre" + D + "dParis :" + D +
             "b2e \xC3\xA9"
             "d."},
        {"776", "0 ", D + "tOther" + D + "ffr" + D + "efre"}},
       "<relatedItem",
       "<relatedItem type=\"otherVersion\"><titleInfo><title>Other</title></titleInfo><originInfo><place>"
       "<placeTerm type=\"code\">fr</placeTerm></place><publisher>Paris :</publisher><edition>2e \xC3\xA9"
       "d."
       "</edition></originInfo><language><languageTerm type=\"code\" authority=\"iso639-2b\">fre</languageTerm>"
       "</language></relatedItem>\n"
       "<relatedItem type=\"otherFormat\"><titleInfo><title>Other</title></titleInfo></relatedItem>\n"},
      {"the creator, extent, period, note and identifiers",
       {{"760", "0 ",
         D + "aAuthor." + D + "tMain" + D + "h2 v." + D + "nNote & more" + D + "oOTHER" + D + "x1234-0000" + D +
             "z0123456789"},
        {"786", "0 ", D + "tData" + D + "j1990"}},
       "<relatedItem",
       "<relatedItem type=\"series\"><name><namePart>Author.</namePart><role><roleTerm type=\"text\">creator"
       "</roleTerm></role></name><titleInfo><title>Main</title></titleInfo><physicalDescription><extent>2 v."
       "</extent></physicalDescription><note>Note &amp; more</note><identifier>OTHER</identifier>"
       "<identifier type=\"issn\">1234-0000</identifier><identifier type=\"isbn\">0123456789</identifier>"
       "</relatedItem>\n"
       "<relatedItem type=\"original\"><titleInfo><title>Data</title></titleInfo><subject>"
       "<temporal encoding=\"iso8601\">1990</temporal></subject></relatedItem>\n"},
  });
}

// A 787 holding only a $w: a local identifier when the $w holds the
// institution code, none otherwise, and none without a code.
TEST(ModsSteps, LocalIdentifierOfALinkingEntry) {
  // With the code ABC it is enough that the first $w contains it: the identifier then holds both
  // $w joined by a space, "(ABC)123 (DEF)4", and not just the matching one. XYZ is in neither, so
  // the element stays without an identifier.
  const struct {
    const char* Nuc;
    std::string Want;
  } cases[] = {
      {"", "<relatedItem><titleInfo></titleInfo></relatedItem>\n"},
      {"XYZ", "<relatedItem><titleInfo></titleInfo></relatedItem>\n"},
      {"ABC",
       "<relatedItem><titleInfo></titleInfo><identifier type=\"local\">(ABC)123 (DEF)4</identifier>"
       "</relatedItem>\n"},
  };
  for (const auto& c : cases) {
    Utf8MarcRecordClass r;
    // The code is set before BuildRecord calls NewRecord and has to outlast it; if NewRecord
    // cleared it, the ABC row would get no identifier.
    r.Nuc(c.Nuc);
    BuildRecord(r, {{"787", "0 ", D + "w(ABC)123" + D + "w(DEF)4"}});
    EXPECT_EQ(LinesOf(r.XMLRecordOut(XmlOutMods), "<relatedItem"), c.Want) << c.Nuc;
  }
}

// The recordInfo element of a record, from its start tag to its end tag.
// The new record's own 005 is taken away first, and its 008 too when
// `keep008` is false.
std::string RecordInfo(const Fields& fields, int32_t form, bool keep008 = true) {
  // Does not use LinesOf, since the children are indented by three tabs and the line breaks
  // between them are part of what is compared.
  Utf8MarcRecordClass r;
  // An empty field list gives just what NewRecord itself creates. The row's fields are added after
  // the deletions, so that a 005 supplied by a row is not the one taken away.
  BuildRecord(r, {});
  // FldDelete takes no argument and works on the field that FldFindFirst has just found, so the
  // two belong together and the delete must not run when the search fails. If the new record's 005
  // stayed, the rows without a 005 would get a recordChangeDate they do not expect.
  if (r.FldFindFirst("005", "")) r.FldDelete();
  if (!keep008 && r.FldFindFirst("008", "")) r.FldDelete();
  for (const auto& f : fields) r.FldAdd(f[0], f[1], f[2]);
  const std::string doc = r.XMLRecordOut(form);
  // The search text includes the line break and the tabs, so the result starts with CR LF and the
  // indentation of the start tag is checked as well.
  const size_t at = doc.find("\r\n\t\t<recordInfo>");
  const size_t end = doc.find("</recordInfo>");
  // A missing element gives a text that no expectation equals, so the comparison fails with a
  // readable message where substr would throw for npos.
  if (at == std::string::npos || end == std::string::npos) return "(none)";
  // 13 is the length of "</recordInfo>", so the end tag is included and nothing after it.
  return doc.substr(at, end + 13 - at);
}

// The children have a fixed order, and the rows leave out one source field after another to show
// what disappears with it. The 003 is an attribute of the 001's element and is lost without a 001.
// The digital form falls back to eng when the 040 is absent, but a $b such as fre replaces that
// value and is not joined by it.
TEST(ModsSteps, RecordInfo) {
  // A local row type, because Form is stated in every row here and there is no Start: the text
  // compared is the whole element.
  struct Case {
    const char* What;
    Fields Record;
    int32_t Form;
    std::string Want;
  };
  // The creation date 240517 is in no row's fields. It is the first six characters of the 008 that
  // NewRecord made with the fixed clock, so replacing that clock means changing these texts and
  // the golden documents.
  const std::vector<Case> cases = {
      {"all five children, each on its own line three tabs in",
       {{"001", "", "ocm123"},
        {"003", "", "OCoLC"},
        {"005", "", "20240517093000.0"},
        {"040", "  ", D + "aDLC" + D + "beng" + D + "cDLC"}},
       XmlOutMods,
       "\r\n\t\t<recordInfo>\r\n"
       "\t\t\t<recordContentSource authority=\"marcorg\">DLC</recordContentSource>\r\n"
       "\t\t\t<recordCreationDate encoding=\"marc\">240517</recordCreationDate>\r\n"
       "\t\t\t<recordChangeDate encoding=\"iso8601\">20240517093000.0</recordChangeDate>\r\n"
       "\t\t\t<recordIdentifier source=\"OCoLC\">ocm123</recordIdentifier>\r\n"
       "\t\t\t<languageOfCataloging><languageTerm authority=\"iso639-2b\">eng</languageTerm></languageOfCataloging>"
       "\r\n\t\t</recordInfo>"},
      {"without 040: the creation date first",
       {{"001", "", "ocm123"}},
       XmlOutMods,
       "\r\n\t\t<recordInfo>\r\n"
       "\t\t\t<recordCreationDate encoding=\"marc\">240517</recordCreationDate>\r\n"
       "\t\t\t<recordIdentifier>ocm123</recordIdentifier>\r\n"
       "\t\t</recordInfo>"},
      {"the digital form without 040 adds eng",
       {{"001", "", "ocm123"}},
       XmlOutModsDigital,
       "\r\n\t\t<recordInfo>\r\n"
       "\t\t\t<recordCreationDate encoding=\"marc\">240517</recordCreationDate>\r\n"
       "\t\t\t<recordIdentifier>ocm123</recordIdentifier>\r\n"
       "\t\t\t<languageOfCataloging><languageTerm authority=\"iso639-2b\">eng</languageTerm></languageOfCataloging>"
       "\r\n\t\t</recordInfo>"},
      {"040 $b fre in the digital form: fre alone; a 003 without 001 nothing",
       {{"003", "", "XX"}, {"040", "  ", D + "bfre"}},
       XmlOutModsDigital,
       "\r\n\t\t<recordInfo>\r\n"
       "\t\t\t<recordCreationDate encoding=\"marc\">240517</recordCreationDate>\r\n"
       "\t\t\t<languageOfCataloging><languageTerm authority=\"iso639-2b\">fre</languageTerm></languageOfCataloging>"
       "\r\n\t\t</recordInfo>"},
      {"control-field texts escaped, the source as an attribute value",
       {{"001", "", "a<1>&"}, {"003", "", "local\"&co"}, {"005", "", "2024&"}},
       XmlOutMods,
       "\r\n\t\t<recordInfo>\r\n"
       "\t\t\t<recordCreationDate encoding=\"marc\">240517</recordCreationDate>\r\n"
       "\t\t\t<recordChangeDate encoding=\"iso8601\">2024&amp;</recordChangeDate>\r\n"
       "\t\t\t<recordIdentifier source=\"local&quot;&amp;co\">a&lt;1&gt;&amp;</recordIdentifier>\r\n"
       "\t\t</recordInfo>"},
  };
  for (const Case& c : cases) EXPECT_EQ(RecordInfo(c.Record, c.Form), c.Want) << c.What;
  // The one call with keep008 false. The creation date element is written even without a source
  // and stays empty, while the other four children are left out when they have nothing to say.
  EXPECT_EQ(RecordInfo({}, XmlOutMods, false),
            "\r\n\t\t<recordInfo>\r\n"
            "\t\t\t<recordCreationDate encoding=\"marc\"></recordCreationDate>\r\n"
            "\t\t</recordInfo>")
      << "a record without 008";
}

// Checks that the recordInfo is the last child of mods and that the document stops at the closing
// tag, with no line break after it.
TEST(ModsSteps, TheDocumentEndsAfterTheRecordInfo) {
  Utf8MarcRecordClass r;
  BuildRecord(r, {{"245", "00", D + "aT"}});
  const std::string doc = r.XMLRecordOut(XmlOutMods);
  const std::string tail = "\r\n\t\t</recordInfo>\r\n\t</mods>\r\n</modsCollection>";
  // Must be an ASSERT: with a document shorter than the tail, the unsigned subtraction below would
  // wrap round and substr would throw out_of_range.
  ASSERT_GE(doc.size(), tail.size());
  EXPECT_EQ(doc.substr(doc.size() - tail.size()), tail);
}

namespace fs = std::filesystem;

// Runs xmllint over the files of `dir` against mods-3-2.xsd; "" when every
// one is valid, else the first lines of what xmllint said.
std::string SchemaErrors(const fs::path& dir) {
  // The directory must already hold the documents. If there are none, the shell passes the pattern
  // on unexpanded, xmllint finds no such file, and the result is an error and not an empty
  // success.
  const std::string schema = std::string(VELLORY_TESTDATA_DIR) + "/xml-schemas/mods-3-2.xsd";
  // The log stands in the same directory as the documents, and its ending keeps it out of the
  // *.xml pattern.
  const fs::path log = dir / "xmllint.log";
  const std::string command =
      "xmllint --noout --nonet --schema '" + schema + "' '" + dir.string() + "'/*.xml > '" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string said = testing::ReadAll(log);
  std::string errors;
  int kept = 0;
  // Stops after 40 kept lines, so that one mistake repeated through thousands of documents does
  // not flood the test report.
  for (size_t at = 0; at < said.size() && kept < 40;) {
    size_t end = said.find('\n', at);
    if (end == std::string::npos) end = said.size();
    const std::string line = said.substr(at, end - at);
    // xmllint reports a valid file as its name followed by " validates", which is 10 characters
    // long. For "a.xml validates" the size is 15 and the comparison starts at 5. The length is
    // tested first because the subtraction would wrap round for a shorter line.
    if (line.size() < 10 || line.compare(line.size() - 10, 10, " validates") != 0) {
      errors.append(line).push_back('\n');
      ++kept;
    }
    at = end + 1;
  }
  // Keeps a failure from looking like success: if the command failed but the log is empty or has
  // just "validates" lines, the caller must still get a text that is not "".
  if (status != 0 && errors.empty()) errors = "xmllint failed";
  // The exit status decides. With status 0 the collected lines are dropped, so a mere warning does
  // not fail the test.
  return status == 0 ? std::string() : errors;
}

// 2,000 generated records, most of them carrying the fields of the later
// steps: every document of forms 1 and 5 is valid MODS 3.2.
TEST(ModsCorpus, EveryDocumentPassesTheSchema) {
  const fs::path dir = fs::path(VELLORY_BINARY_DIR) / "xml_mods_steps_test" / "corpus";
  // Documents of an earlier run have to go, since SchemaErrors checks every .xml file it finds
  // here and an old one could fail the test or hide a missing one. remove_all accepts a directory
  // that does not exist yet.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The record file shares the directory with the documents, and its ending keeps it from being
  // given to xmllint.
  const fs::path file = dir / "records.mrc";
  const std::string make = "python3 '" + std::string(VELLORY_SOURCE_DIR) + "/tools/make_marc_records.py' 2000 '" +
                           file.string() + "' --non-ascii 0.6 --mods 0.8";
  // The run needs python3 and the generator script. Without the records the rest has no meaning,
  // so this ends the test at once.
  ASSERT_EQ(std::system(make.c_str()), 0);
  MarcFileReader reader;
  ASSERT_TRUE(reader.Open(file.string()));
  // One object reads the whole corpus, unlike in the table tests, so anything left over from the
  // record before gets a chance to spoil the next document.
  Utf8MarcRecordClass r;
  // The institution code and the handle base are set once before the loop, so that local
  // identifiers of linking entries and handles with a base can also occur in the documents
  // checked.
  r.Nuc("OCoLC");
  r.ModsHandleBase("http://hdl.example.org/1234/");
  int count = 0;
  // `one` is a view and is used up by MarcRecordIn before Next is called again. The count rises
  // after each record, so the first record has number 0 in the file names and messages.
  for (std::string_view one; reader.Next(one); ++count) {
    r.MarcRecordIn(one);
    // Both forms are written from the same loaded record, so writing the first must leave the
    // record fit for the second.
    for (const int32_t form : {XmlOutMods, XmlOutModsDigital}) {
      const std::string doc = r.XMLRecordOut(form);
      ASSERT_FALSE(doc.empty()) << count;
      // Record 7 gives 7.xml and 7_digital.xml. The suffix keeps the second form from overwriting
      // the first, which would leave half the documents unchecked.
      testing::WriteAll(dir / (std::to_string(count) + (form == XmlOutMods ? "" : "_digital") + ".xml"), doc);
    }
  }
  // Guards the schema check against a reader that stops early: fewer documents could all be valid
  // and the test would pass on part of the corpus. At 2000 records and two forms, xmllint gets
  // 4000 files in one command.
  ASSERT_EQ(count, 2000);
  EXPECT_EQ(SchemaErrors(dir), "");
}

// One record with a field for every step of the writer, as a golden document
// in forms 1 and 5, each valid MODS 3.2.
void BuildFullRecord(Utf8MarcRecordClass& r) {
  // The clock comes before NewRecord here too, because its date ends up in the golden documents.
  r.NewRecordClock(FixedClock);
  r.NewRecord("a", "m");
  // Fills the 008 from position 6, counted from 0: s for a single date, 1998, four blanks for the
  // absent second date, and ohu as the place in 15 to 17. The blanks matter, for without them the
  // place would land four positions too early. The 008 exists from NewRecord on, so these changes
  // must follow it.
  r.Change008Value(6, "s1998    ohu");
  // Positions 35 to 37 of the 008 hold the language code.
  r.Change008Value(35, "eng");
  r.FldAdd("001", "", "vel00000042");
  r.FldAdd("003", "", "VEL");
  r.FldAdd("010", "  ", D + "a   98012345 ");
  r.FldAdd("020", "  ", D + "a0123456789" + D + "z1111111111");
  r.FldAdd("024", "1 ", D + "a012345678905");
  // Without $b: form 5 alone gives the language of cataloguing "eng".
  r.FldAdd("040", "  ", D + "aDLC" + D + "cDLC");
  // One $a with two three-letter codes run together, eng and fre.
  r.FldAdd("041", "0 ", D + "aengfre");
  r.FldAdd("043", "  ", D + "an-us-oh");
  r.FldAdd("045", "2 ", D + "bd1850" + D + "bd1899");
  r.FldAdd("050", "00", D + "aHE2791" + D + "b.S6 1998");
  // The code is 2 and its text 21, so the classification gets the edition 21.
  r.FldAdd("082", "04", D + "a385.09771" + D + "221");
  r.FldAdd("100", "1 ", D + "aSmith, John," + D + "d1900-1980," + D + "eauthor.");
  r.FldAdd("245", "14", D + "aThe railroads of Ohio :" + D + "ba history /" + D + "cJohn Smith.");
  r.FldAdd("246", "3 ", D + "aOhio railroads");
  r.FldAdd("250", "  ", D + "a2nd ed.");
  r.FldAdd("260", "  ", D + "aColumbus :" + D + "bRail & Sons," + D + "c1998.");
  r.FldAdd("300", "  ", D + "a320 p. :" + D + "bill., maps ;" + D + "c24 cm.");
  r.FldAdd("490", "0 ", D + "aOhio history series ;" + D + "v5");
  r.FldAdd("500", "  ", D + "aIncludes index.");
  r.FldAdd("506", "  ", D + "aOpen for research.");
  r.FldAdd("520", "  ", D + "aA history of the railroads of Ohio.");
  r.FldAdd("530", "  ", D + "aAlso available as an electronic resource.");
  r.FldAdd("540", "  ", D + "aPermission of the publisher.");
  r.FldAdd("600", "10", D + "aSmith, Jane," + D + "d1870-1950" + D + "xCorrespondence.");
  r.FldAdd("650", " 0", D + "aRailroads" + D + "zOhio" + D + "xHistory.");
  r.FldAdd("651", " 0", D + "aOhio" + D + "vMaps.");
  r.FldAdd("655", " 7", D + "aHistories." + D + "2gsafd");
  r.FldAdd("656", " 7", D + "aRailroad engineers." + D + "2lcsh");
  r.FldAdd("700", "1 ", D + "aJones, Ann," + D + "eeditor.");
  // The $t makes this 700 a related item with a title, whereas the 700 before it, with no $t, is a
  // plain name. The two together take both paths for the same tag.
  r.FldAdd("700", "12", D + "aBrown, Mary." + D + "tTimetables." + D + "nPart 2");
  r.FldAdd("752", "  ", D + "aUnited States" + D + "bOhio" + D + "dColumbus");
  // $q "3:2:45" has three pieces, which fill the three detail levels and leave nothing for an
  // extent.
  r.FldAdd("773", "0 ", D + "tOhio transport review" + D + "gVol. 3" + D + "q3:2:45" + D + "9hdl:1234/77");
  r.FldAdd("776", "08", D + "iOnline version:" + D + "tThe railroads of Ohio" + D + "z0123456780");
  r.FldAdd("830", " 0", D + "aOhio history series ;" + D + "vv. 5.");
  r.FldAdd("852", "  ", D + "aOhio Historical Society" + D + "bStacks" + D + "jHE2791");
  // Stands before the 856 with $9 on purpose of the digital form: the first 856 has to hold a $u
  // for its url to become the primary display. The & in the address also has to come out escaped.
  r.FldAdd("856", "41", D + "3Table of contents" + D + "uhttp://example.org/toc?id=42&view=1");
  // Without a $u this gives a local identifier and a handle, the latter being the base set by the
  // caller followed by OHS0042.
  r.FldAdd("856", "40", D + "9OHS0042");
}

// Checks the same documents in three ways: against the stored texts, against the schema, and
// against each other. A change in the writer's output therefore needs new golden documents and
// usually a new golden diff.
TEST(ModsOut, FullRecordGoldenDocuments) {
  const fs::path dir = fs::path(VELLORY_BINARY_DIR) / "xml_mods_steps_test" / "full";
  // Clears what an earlier run left, because the schema check below takes in whatever .xml files
  // are here.
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const int32_t form : {XmlOutMods, XmlOutModsDigital}) {
    // A new record for each form, so the digital document cannot depend on the plain one having
    // been written before it.
    Utf8MarcRecordClass r;
    r.ModsHandleBase("http://hdl.example.org/1234/");
    BuildFullRecord(r);
    const std::string doc = r.XMLRecordOut(form);
    const std::string name = form == XmlOutMods ? "full" : "full_digital";
    testing::ExpectGolden(doc, "marc/mods/" + name + ".xml");
    // The files are needed after the loop, by xmllint and by diff, which both read from disk.
    testing::WriteAll(dir / (name + ".xml"), doc);
  }
  EXPECT_EQ(SchemaErrors(dir), "");
  // The two forms differ by diff in the lines of the digital variant alone:
  // the title punctuation, the names' naf and Contributor, the key date,
  // the physicalDescription's two children, the note left out, the first
  // url's usage and the language of cataloguing.
  const fs::path diff = dir / "forms.diff";
  // The status is not looked at, since diff returns 1 when the files differ, which is the expected
  // outcome here. Its plain output format names no files, so the stored text holds no path of the
  // build directory. The result is judged by the golden comparison that follows.
  std::system(("diff '" + (dir / "full.xml").string() + "' '" + (dir / "full_digital.xml").string() + "' > '" +
               diff.string() + "'")
                  .c_str());
  testing::ExpectGolden(testing::ReadAll(diff), "marc/mods/full_forms.diff");
}

}  // namespace
}  // namespace vellory
