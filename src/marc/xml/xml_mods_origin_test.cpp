// MODS originInfo: the 008 dates by their type with the key date of the
// digital-collection variant, places, the 245 and 260 fields, 033, 046,
// edition, issuance and frequency, and the element's line layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_test_records.h"
#include "marc/xml/xml_mods_writer.h"
#include "marc/xml/xml_output.h"

namespace vellory {
namespace {

using mods_test::D;
using mods_test::Field;

// The children of the originInfo element, one a line ("\n" between them);
// a line that a child starts with CR LF and two tabs shows as "\n  ".
std::string OriginChildren(const std::vector<Field>& fields, int32_t form, const char* level = "m") {
  Utf8MarcRecordClass r;
  mods_test::BuildRecord(r, "a", level, fields);
  // The whole document is written, not just this step, so the helper also covers how the step is
  // reached from XMLRecordOut. The element then has to be cut out of the text below.
  const std::string doc = r.XMLRecordOut(form);
  // The head takes in the first child's three tabs, because Add puts bare tabs before the first
  // child and CR LF with tabs before later ones. The cut text therefore starts right at the first
  // child's "<", with no leading "\n" in the result.
  const std::string head = "\r\n\t\t<originInfo>\r\n\t\t\t";
  const std::string tail = "\r\n\t\t</originInfo>";
  const size_t at = doc.find(head);
  // Returning readable text makes the comparison in the caller fail with a clear message. Going on
  // with npos would wrap the offset arithmetic below.
  if (at == std::string::npos) return "no originInfo";
  // The search starts at the element found above. A child's line cannot match the tail, since
  // after its tabs comes its own start tag and not "</originInfo>".
  const size_t end = doc.find(tail, at);
  std::string inner = doc.substr(at + head.size(), end - at - head.size());
  std::string lines;
  for (size_t i = 0; i < inner.size();) {
    // The three-tab break has to be tested before the two-tab one, which is a prefix of it. In the
    // other order every child would show as "\n  " followed by a stray tab. Near the end of the
    // text compare() looks only at the characters left, so a short remainder simply does not
    // match.
    if (inner.compare(i, 5, "\r\n\t\t\t") == 0) {
      lines.append("\n");
      i += 5;
    } else if (inner.compare(i, 4, "\r\n\t\t") == 0) {
      // In originInfo this break comes from the end date of a 033 with first indicator 2, which
      // hands Add its own prefix. The two blanks keep that odd indentation visible in the expected
      // texts.
      lines.append("\n  ");
      i += 4;
    } else {
      lines.push_back(inner[i++]);
    }
  }
  return lines;
}

// The step adds an issuance whatever the fields hold, so nearly every expected text here ends with
// this line or has it before the frequencies. It matches the default level "m" of OriginChildren.
const std::string kMonographic = "<issuance>monographic</issuance>";

// A book whose 008/06-14 reads the given text (the default book 008 has
// no place code).
std::vector<Field> Dates(const std::string& typeAndDates) { return {{"008", "06", typeAndDates}}; }

TEST(ModsOriginInfo, DatesFrom008) {
  struct Case {
    const char* What;
    // One character of type, four of Date 1, four of Date 2: "m19501960" reads as m, 1950 and
    // 1960, and "m1<50&960" as m, "1<50" and "&960". Unused dates must be padded with blanks, as
    // in "s1984    ", because only four blanks count as not given.
    std::string Dates;  // 008/06-14
    int32_t Form;
    // Left empty for a type that gives no dates.
    std::string Want;  // the date children, before the issuance
  };
  // Texts are compared character by character, so the attributes must stand in the order the step
  // appends them: keyDate, qualifier, encoding, point. A change of that order fails these rows
  // even though the XML would mean the same.
  const std::vector<Case> cases = {
      {"s: one date", "s1984    ", XmlOutMods, "<dateIssued encoding=\"marc\">1984</dateIssued>"},
      {"s in the digital variant: the key date", "s1984    ", XmlOutModsDigital,
       "<dateIssued keyDate=\"yes\" encoding=\"marc\">1984</dateIssued>"},
      {"m: start and end", "m19501960", XmlOutMods,
       "<dateIssued encoding=\"marc\" point=\"start\">1950</dateIssued>\n"
       "<dateIssued encoding=\"marc\" point=\"end\">1960</dateIssued>"},
      {"m in the digital variant: only the start is the key date", "m19501960", XmlOutModsDigital,
       "<dateIssued keyDate=\"yes\" encoding=\"marc\" point=\"start\">1950</dateIssued>\n"
       "<dateIssued encoding=\"marc\" point=\"end\">1960</dateIssued>"},
      {"m without Date 1 in the digital variant: the end is the key date", "m    1960", XmlOutModsDigital,
       "<dateIssued keyDate=\"yes\" encoding=\"marc\" point=\"end\">1960</dateIssued>"},
      {"c with 9999", "c19909999", XmlOutMods,
       "<dateIssued encoding=\"marc\" point=\"start\">1990</dateIssued>\n"
       "<dateIssued encoding=\"marc\" point=\"end\">9999</dateIssued>"},
      {"r: Date 2 not used", "r19901950", XmlOutMods, "<dateIssued encoding=\"marc\">1990</dateIssued>"},
      {"t: the copyright date", "t19901989", XmlOutMods,
       "<dateIssued encoding=\"marc\">1990</dateIssued>\n<copyrightDate>1989</copyrightDate>"},
      {"t without Date 1 in the digital variant: the copyright date is the key date", "t    1989", XmlOutModsDigital,
       "<copyrightDate keyDate=\"yes\">1989</copyrightDate>"},
      {"q: questionable", "q18901899", XmlOutModsDigital,
       "<dateIssued keyDate=\"yes\" qualifier=\"questionable\" encoding=\"marc\" point=\"start\">1890</dateIssued>\n"
       "<dateIssued qualifier=\"questionable\" encoding=\"marc\" point=\"end\">1899</dateIssued>"},
      {"q without the switch", "q1890    ", XmlOutMods,
       "<dateIssued qualifier=\"questionable\" encoding=\"marc\" point=\"start\">1890</dateIssued>"},
      {"n: no date", "n19501960", XmlOutMods, ""},
      {"b: no date", "b19501960", XmlOutMods, ""},
      {"fill character: no date", "|19501960", XmlOutMods, ""},
      {"i, k, u: ranges; uuuu and fill characters are dates", "iuuuu||||", XmlOutMods,
       "<dateIssued encoding=\"marc\" point=\"start\">uuuu</dateIssued>\n"
       "<dateIssued encoding=\"marc\" point=\"end\">||||</dateIssued>"},
      {"e, p: one date", "p2001    ", XmlOutMods,
       "<dateIssued encoding=\"marc\">2001</dateIssued>"},  // The 008 is record data like any other: its text is
                                                            // escaped, so a
      // stray "&" or "<" cannot break the document.
      {"dates of the 008 are escaped", "m1<50&960", XmlOutMods,
       "<dateIssued encoding=\"marc\" point=\"start\">1&lt;50</dateIssued>\n"
       "<dateIssued encoding=\"marc\" point=\"end\">&amp;960</dateIssued>"},
  };
  for (const Case& c : cases) {
    // With no dates the issuance is the first child, so the joining "\n" must be left out as well.
    const std::string want = c.Want.empty() ? kMonographic : c.Want + "\n" + kMonographic;
    EXPECT_EQ(OriginChildren(Dates(c.Dates), c.Form), want) << c.What;
  }
}

// The order of the children comes from the sequence of the step, not from the record: the 044
// place precedes the 245 date, and the 008 dates follow the 260 fields. A field moved in the
// record changes the output only where position counts, as with a 260 standing before the 245,
// which is passed over.
TEST(ModsOriginInfo, ChildrenInOrder) {
  struct Case {
    const char* What;
    std::vector<Field> Fields;
    std::string Want;
  };
  // Several rows pin a limit as well as an order. In the 046 row the subfields stand in reverse
  // and still come out b, d, j, k, l, m, n, and the second $k, 9999, is dropped because AddFirst
  // takes the first of each code. In the 033 row the last field has indicator 2 but a single $a,
  // so it gives a start without an end. The 310 without $a falls back to its $b, and the 321 with
  // only $c gives no frequency.
  const std::vector<Case> cases = {
      {"place code of 008/15-17",
       {{"008", "15", "nyu"}},
       "<place><placeTerm type=\"code\" authority=\"marccountry\">nyu</placeTerm></place>\n" + kMonographic},
      {"a place code keeps its trailing blank",
       {{"008", "15", "xx "}},
       "<place><placeTerm type=\"code\" authority=\"marccountry\">xx </placeTerm></place>\n" + kMonographic},
      {"three fill characters give no place code", {{"008", "15", "|||"}}, kMonographic},
      {"a place code is escaped",
       {{"008", "15", "x&<"}},
       "<place><placeTerm type=\"code\" authority=\"marccountry\">x&amp;&lt;</placeTerm></place>\n" + kMonographic},
      {"one fill character gives no place code", {{"008", "15", "xx|"}}, kMonographic},
      {"044, 245 $f, then a 260, after the 008 dates",
       {{"008", "06", "s1901    "},
        {"260", "  ", D + "aBefore the 245"},
        {"044", "  ", D + "axxk"},
        {"245", "00", D + "aTitle" + D + "f1900-1950" + D + "gbulk 1920"},
        {"260", "  ", D + "aLondon :" + D + "bSmith," + D + "c1901." + D + "g1899"}},
       "<place><placeTerm type=\"text\" authority=\"marccountry\">xxk</placeTerm></place>\n"
       "<dateIssued>1900-1950</dateIssued>\n"
       "<place><placeTerm type=\"text\" authority=\"marccountry\">London :</placeTerm></place>\n"
       "<publisher>Smith,</publisher>\n<dateIssued>1901.</dateIssued>\n<dateCreated>1899</dateCreated>\n"
       "<dateIssued encoding=\"marc\">1901</dateIssued>\n" +
           kMonographic},
      {"245 $g when there is no $f, up to its tab; texts escaped",
       {{"245", "00", D + "aTitle" + D + "g1900 & after\tLabel"}, {"260", "  ", D + "bA & B <c>"}},
       "<dateIssued>1900 &amp; after</dateIssued>\n<publisher>A &amp; B &lt;c&gt;</publisher>\n" + kMonographic},
      {"no 245: the 260 fields are not used", {{"260", "  ", D + "aParis" + D + "bPub"}}, kMonographic},
      {"033 first indicator 2: start and end, the end indented by two tabs",
       {{"033", "2 ", D + "a19900101" + D + "a19901231"}},
       "<dateCaptured encoding=\"iso8601\" point=\"start\">19900101</dateCaptured>\n  "
       "<dateCaptured encoding=\"iso8601\" point=\"end\">19901231</dateCaptured>\n" +
           kMonographic},
      {"033 first indicator 1: only the first $a; other indicators nothing",
       {{"033", "1 ", D + "a1990" + D + "a1991"},
        {"033", "0 ", D + "a1992"},
        {"033", "  ", D + "a1993"},
        {"033", "2 ", D + "a1994"}},
       "<dateCaptured encoding=\"iso8601\" point=\"start\">1990</dateCaptured>\n"
       "<dateCaptured encoding=\"iso8601\" point=\"start\">1992</dateCaptured>\n"
       "<dateCaptured encoding=\"iso8601\" point=\"start\">1994</dateCaptured>\n" +
           kMonographic},
      {"046 in the table's order",
       {{"046", "  ",
         D + "n1870" + D + "m1860" + D + "l1860" + D + "k1850" + D + "j2000" + D + "d1900" + D + "b1800" + D +
             "k9999"}},
       "<dateIssued encoding=\"marc\" point=\"start\">1800</dateIssued>\n"
       "<dateIssued encoding=\"marc\" point=\"end\">1900</dateIssued>\n"
       "<dateModified>2000</dateModified>\n<dateCreated point=\"start\">1850</dateCreated>\n"
       "<dateCreated point=\"end\">1860</dateCreated>\n<dateValid point=\"start\">1860</dateValid>\n"
       "<dateValid point=\"end\">1870</dateValid>\n" +
           kMonographic},
      {"edition of the first 250",
       {{"250", "  ", D + "a2nd ed." + D + "bby X"}, {"250", "  ", D + "aThird"}},
       "<edition>2nd ed.</edition>\n" + kMonographic},
      {"frequency of the first 310 and of each 321",
       {{"310", "  ", D + "bsince 1990"},
        {"310", "  ", D + "aIgnored"},
        {"321", "  ", D + "aQuarterly," + D + "b1950-1960"},
        {"321", "  ", D + "cNo a or b"},
        {"321", "  ", D + "aMonthly\tLabel"}},
       kMonographic + "\n<frequency>since 1990</frequency>\n<frequency>Quarterly, 1950-1960</frequency>\n"
                      "<frequency>Monthly</frequency>"},
  };
  // These rows run in the plain form only, so the 008 date among them carries no keyDate.
  for (const Case& c : cases) EXPECT_EQ(OriginChildren(c.Fields, XmlOutMods), c.Want) << c.What;
}

TEST(ModsOriginInfo, IssuanceAndLayout) {
  // An empty field list shows that issuance depends on leader/07 alone: b, i and s give
  // continuing.
  for (const char* level : {"b", "i", "s"})
    EXPECT_EQ(OriginChildren({}, XmlOutMods, level), "<issuance>continuing</issuance>") << level;
  // These levels stand for the other branch, where every value outside "bis" gives monographic.
  for (const char* level : {"m", "a", "c"}) EXPECT_EQ(OriginChildren({}, XmlOutMods, level), kMonographic) << level;

  // A record with nothing else still has its originInfo, each child on a
  // line of its own.
  Utf8MarcRecordClass r;
  // Type d is a range, so both dates appear. Level s gives the continuing issuance, which stands
  // before the 321's frequency.
  mods_test::BuildRecord(r, "a", "s", {{"008", "06", "d19501960"}, {"321", "  ", D + "aAnnual"}});
  // The raw text is searched here, so the CR LF and tabs between the children are checked as
  // written and not as the folded lines of OriginChildren.
  EXPECT_NE(r.XMLRecordOut(XmlOutMods)
                .find("\r\n\t\t<originInfo>\r\n"
                      "\t\t\t<dateIssued encoding=\"marc\" point=\"start\">1950</dateIssued>\r\n"
                      "\t\t\t<dateIssued encoding=\"marc\" point=\"end\">1960</dateIssued>\r\n"
                      "\t\t\t<issuance>continuing</issuance>\r\n"
                      "\t\t\t<frequency>Annual</frequency>\r\n"
                      "\t\t</originInfo>"),
            std::string::npos);
}

// Without 008 every position reads "": the place code test passes and gives
// an empty placeTerm, and no date is taken.
TEST(ModsOriginInfo, RecordWithout008) {
  // The place test only rejects three blanks or a fill character, and "" is neither. The type of
  // date also reads "", which matches no group, so AddDatesFrom008 returns before writing a date
  // and no keyDate appears even in the digital form.
  EXPECT_EQ(OriginChildren({{"-008", "", ""}}, XmlOutModsDigital),
            "<place><placeTerm type=\"code\" authority=\"marccountry\"></placeTerm></place>\n" + kMonographic);
}

// The name authority of the digital variant serves the names up to the
// originInfo step, which clears it for the steps after it.
TEST(ModsOriginInfo, NameAuthorityClearedAtTheEnd) {
  Utf8MarcRecordClass r;
  mods_test::BuildRecord(r, "a", "m", {});
  std::string out;
  // The step is called directly here, and its output lands in out through this context. The test
  // sets no line separators, so those in the expected text are the context's own.
  XmlWriterContext c{r, out};
  c.DigitalCollection = true;
  // The name authority starts non-empty, otherwise the check after the step would prove nothing.
  ModsDocumentState s{c, "naf", false};
  ModsOriginInfoStep(s);
  EXPECT_EQ(s.NameAuthority, "");
  // Comparing all of the output also shows that the step writes its element and nothing before or
  // after it.
  EXPECT_EQ(out, "\r\n\t\t<originInfo>\r\n\t\t\t" + kMonographic + "\r\n\t\t</originInfo>");
}

// Every child the step writes passes the schema, in both forms.
TEST(ModsOriginInfo, OriginInfoPassesTheSchema) {
  for (const char* dates : {"q18901899", "t    1989", "m19501960", "s1984    "}) {
    Utf8MarcRecordClass r;
    // The record fills every source the step reads, so one document holds all kinds of its
    // children together. The "&" in the 245 and the "<" in the 260 would make the document
    // ill-formed if they were not escaped.
    mods_test::BuildRecord(
        r, "a", "s",
        {{"008", "06", dates},
         {"008", "15", "xx "},
         {"044", "  ", D + "axxk"},
         {"245", "00", D + "aTitle" + D + "f1900 & 1950"},
         {"260", "  ", D + "aLondon <" + D + "bSmith," + D + "c1901." + D + "g1899"},
         {"033", "2 ", D + "a19900101" + D + "a19901231"},
         {"046", "  ", D + "b1800" + D + "d1900" + D + "j2000" + D + "k1850" + D + "l1860" + D + "m1860" + D + "n1870"},
         {"250", "  ", D + "a2nd ed."},
         {"310", "  ", D + "aAnnual\tLabel"},
         {"321", "  ", D + "aQuarterly," + D + "b1950-1960"}});
    for (const int32_t form : {XmlOutMods, XmlOutModsDigital}) {
      const std::string doc = r.XMLRecordOut(form);
      // The four date texts begin with different letters, so letter and form together give each
      // run a name of its own, such as "origin_q" followed by the form's number. On failure the
      // whole document is printed.
      EXPECT_EQ(mods_test::ValidateAgainstMods32(doc, std::string("origin_") + dates[0] + std::to_string(form)), 0)
          << doc;
    }
  }
}

}  // namespace
}  // namespace vellory
