// The MARCXML form of XMLRecordOut: golden documents of the edge cases,
// and the edge corpus checked by xmllint against MARC21slim.xsd.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_marcxml_writer.h"
#include "marc/xml/xml_mods_test_records.h"
#include "marc/xml/xml_output.h"
#include "testing/golden_file.h"
#include "testing/label_run_fixture.h"

namespace vellory {
namespace {

// Builds records in memory, writes them as MARCXML and compares the text with golden files, backed
// by direct checks of the octets that matter in a case. NewBook gives the tests that add fields
// the same starting record. The edge corpus goes to xmllint instead, as its point is what a parser
// and the schema accept rather than exact text. D is kept apart from the literals because in
// "\x1FaTitle" the a would be read as a further hex digit.
const std::string D(1, '\x1F');

using mods_test::FixedClock;

void NewBook(Utf8MarcRecordClass& r) {
  // The fixed clock goes in before NewRecord, so that a time taken while the record is made does
  // not change from run to run and the golden files stay comparable.
  r.NewRecordClock(FixedClock);
  r.NewRecord("a", "m");
}

std::string Golden(const std::string& name) { return "marc/xml/" + name + ".xml"; }

TEST(MarcXmlOut, NoFields) {
  Utf8MarcRecordClass r;
  r.Leader("00000nam a2200000 a 4500");
  testing::ExpectGolden(r.XMLRecordOut(XmlOutMarcXml), Golden("no_fields"));
}

TEST(MarcXmlOut, OneSubfieldField) {
  Utf8MarcRecordClass r;
  NewBook(r);
  r.FldAdd("245", "00", D + "aTitle");
  const std::string doc = r.XMLRecordOut(XmlOutMarcXml);
  testing::ExpectGolden(doc, Golden("one_subfield"));
  // The subfield line ends with both end tags, and no CR LF ends the text.
  EXPECT_NE(doc.find("\r\n\t\t\t<marc:subfield code=\"a\">Title</marc:subfield></marc:datafield>\r\n"),
            std::string::npos);
  EXPECT_EQ(doc.substr(doc.size() - 20), "\r\n</marc:collection>");
  EXPECT_EQ(doc.substr(0, 42), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?> \r\n");
}

TEST(MarcXmlOut, Deletions) {
  Utf8MarcRecordClass r;
  NewBook(r);
  r.FldAdd("100", "1 ", D + "aGone");
  r.FldAdd("245", "10", D + "aKept" + D + "hdropped" + D + "bkept too");
  // Both subfields of 500 are deleted below one by one; the field itself is not, and the writer
  // must then leave out its datafield element.
  r.FldAdd("500", "  ", D + "aall" + D + "agone");
  r.FldAdd("650", " 0", D + "aStays");
  ASSERT_TRUE(r.FldFindFirst("100", ""));
  r.FldDelete();
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  ASSERT_TRUE(r.SfdFindFirst("h", ""));
  r.SfdDelete(false);
  ASSERT_TRUE(r.FldFindFirst("500", ""));
  while (r.SfdFindFirst("a", "")) r.SfdDelete(false);
  testing::ExpectGolden(r.XMLRecordOut(XmlOutMarcXml), Golden("deletions"));
}

TEST(MarcXmlOut, MarkupCharacters) {
  Utf8MarcRecordClass r;
  NewBook(r);
  r.FldAdd("245", "10", D + "aA & B <c>" + D + "bit's \"quoted\"");
  const std::string doc = r.XMLRecordOut(XmlOutMarcXml);
  testing::ExpectGolden(doc, Golden("markup"));
  EXPECT_NE(doc.find(">A &amp; B &lt;c&gt;<"), std::string::npos);
  EXPECT_NE(doc.find(">it&apos;s &quot;quoted&quot;<"), std::string::npos);
}

TEST(MarcXmlOut, Marc8RecordWithAccents) {
  Utf8MarcRecordClass r;
  r.CharacterSetOut("M");
  NewBook(r);
  // In MARC-8 the accent comes before its letter, in the UTF-8 expected below after it: E2 e
  // becomes e CC 81. The literal is split after \xE2 because e is a hex digit and would join the
  // escape.
  r.FldAdd("245", "10",
           D + "aCaf\xE2"
               "e na\xE8"
               "ive");
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  const std::string before = r.FldText();
  const std::string doc = r.XMLRecordOut(XmlOutMarcXml);
  testing::ExpectGolden(doc, Golden("marc8_accents"));
  EXPECT_NE(doc.find("Cafe\xCC\x81 nai\xCC\x88ve"), std::string::npos);
  // The record itself is not converted: it holds the MARC-8 text still.
  EXPECT_EQ(r.CharacterSetOut(), "M");
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  EXPECT_EQ(r.FldText(), before);
}

TEST(MarcXmlOut, SuperscriptZeroKept) {
  Utf8MarcRecordClass r;
  NewBook(r);
  // E2 81 B0 is U+2070, which must come out as itself and not as a plain 0.
  r.FldAdd("245", "10", D + "a10\xE2\x81\xB0 below");
  const std::string doc = r.XMLRecordOut(XmlOutMarcXml);
  testing::ExpectGolden(doc, Golden("superscript_zero"));
  EXPECT_NE(doc.find("10\xE2\x81\xB0 below"), std::string::npos);
}

// Records whose data tries to break the document.
std::vector<std::string> EdgeCorpus(bool schemaValidOnly) {
  std::vector<std::string> docs;
  auto add = [&](auto build) {
    Utf8MarcRecordClass r;
    NewBook(r);
    build(r);
    docs.push_back(r.XMLRecordOut(XmlOutMarcXml));
  };
  add([](Utf8MarcRecordClass& r) { r.FldAdd("856", "40", D + "uhttp://example.org/a?b=1&c=2&amp;d"); });
  add([](Utf8MarcRecordClass& r) { r.FldAdd("650", " 7", D + "aTopic" + D + "2local\"scheme'"); });
  add([](Utf8MarcRecordClass& r) { r.FldAdd("505", "0 ", D + "aContents\tPartial <contents>"); });
  add([](Utf8MarcRecordClass& r) {
    r.FldAdd("500", "  ", D + "aescape \x1B(B here");
    // The length is given because the NUL would otherwise end the text after "nul ".
    r.SfdAdd("b", std::string("nul \0 here", 10));
    r.SfdAdd("c", "delimiter \x1E end \x1D");
  });
  // Three kinds of broken UTF-8: C3 without its second octet, FF and FE, which UTF-8 never uses,
  // and ED A0 80, the surrogate U+D800.
  add([](Utf8MarcRecordClass& r) { r.FldAdd("245", "10", D + "abad \xC3 utf-8 \xFF\xFE \xED\xA0\x80"); });
  add([](Utf8MarcRecordClass& r) { r.FldAdd("001", "", "A&B <1>"); });
  // Escaped marks as indicators are well-formed XML, but the schema's pattern for indicators does
  // not admit them, so the schema test leaves this case out.
  if (!schemaValidOnly) {
    add([](Utf8MarcRecordClass& r) {
      r.ForceInvalidIndicatorValues(false);
      r.FldAdd("245", "&<", D + "aindicators");
      r.FldAdd("500", "\"'", D + "aquote indicators");
    });
  }
  return docs;
}

int RunXmllint(const std::string& options, const std::string& doc, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(VELLORY_BINARY_DIR) / "xml_marcxml_test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / (name + ".xml");
  testing::WriteAll(file, doc);
  const std::string command = "xmllint --noout --nonet " + options + " '" + file.string() + "' 2>&1";
  // Only 0 means success; a missing xmllint gives another status, so the tests fail rather than
  // pass unnoticed.
  return std::system(command.c_str());
}

TEST(MarcXmlOut, EdgeCorpusIsWellFormed) {
  const std::vector<std::string> docs = EdgeCorpus(false);
  for (size_t i = 0; i < docs.size(); ++i) EXPECT_EQ(RunXmllint("", docs[i], "edge" + std::to_string(i)), 0) << i;
}

TEST(MarcXmlOut, EdgeCorpusPassesTheSchema) {
  const std::string schema = std::string(VELLORY_TESTDATA_DIR) + "/xml-schemas/MARC21slim.xsd";
  const std::vector<std::string> docs = EdgeCorpus(true);
  for (size_t i = 0; i < docs.size(); ++i)
    EXPECT_EQ(RunXmllint("--schema '" + schema + "'", docs[i], "schema" + std::to_string(i)), 0) << i;
}

TEST(MarcXmlOut, ReplacedCharactersAreCounted) {
  Utf8MarcRecordClass r;
  NewBook(r);
  // Two characters count: 1B is valid UTF-8 but not allowed in XML 1.0, and FF is not valid UTF-8.
  r.FldAdd("500", "  ", D + "aone \x1B two \xFF");
  r.XMLRecordOut(XmlOutMarcXml);
  EXPECT_EQ(r.XmlReplacedCharacters(), 2);
}

}  // namespace
}  // namespace vellory
