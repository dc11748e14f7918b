// vellory-marc --to mods and --to mods-digital: one modsCollection per
// file, each record's mods element as XMLRecordOut writes it, the records
// the form does not write counted; the generated corpus through both forms
// passes mods-3-2.xsd.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_test_records.h"
#include "marc/xml/xml_output.h"
#include "testing/command_output.h"
#include "testing/generated_marc_file.h"
#include "testing/label_run_fixture.h"
#include "testing/marc_tool.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
using mods_test::D;
using mods_test::NewRecord;

std::string Tool() { return testing::MarcToolPath() + " -q "; }

int Xmllint(const fs::path& file) {
  const std::string schema = std::string(VELLORY_TESTDATA_DIR) + "/xml-schemas/mods-3-2.xsd";
  return std::system(
      ("xmllint --noout --nonet --schema '" + schema + "' '" + file.string() + "' >/dev/null 2>&1").c_str());
}

// The mods element of a document: from its "\r\n\t<mods>" to its
// "\r\n\t</mods>".
std::string ModsElement(const std::string& doc) {
  const size_t from = doc.find("\r\n\t<mods>");
  const std::string end = "\r\n\t</mods>";
  const size_t to = doc.rfind(end);
  return doc.substr(from, to + end.size() - from);
}

// Each test has a folder of its own: ctest runs them at the same time.
TEST(ModsTool, OneCollectionOfTheBibliographicRecords) {
  const fs::path dir = fs::path(VELLORY_BINARY_DIR) / "xml_mods_tool_test" / "collection";
  fs::remove_all(dir);
  fs::create_directories(dir);
  Utf8MarcRecordClass book;
  NewRecord(book, "a", "m");
  book.FldAdd("245", "10", D + "aA book :" + D + "bof notes /" + D + "cA. Author.");
  book.FldAdd("300", "  ", D + "a10 p.");
  book.FldAdd("530", "  ", D + "aAlso available online.");
  Utf8MarcRecordClass map;
  NewRecord(map, "e", "m");
  map.FldAdd("245", "00", D + "aA map & more");
  Utf8MarcRecordClass authority;
  NewRecord(authority, "z", " ");
  authority.FldAdd("100", "1 ", D + "aSmith, John");
  Utf8MarcRecordClass holdings;
  NewRecord(holdings, "y", " ");
  holdings.FldAdd("852", "  ", D + "aLibrary");
  std::string file = book.MarcRecordOut() + authority.MarcRecordOut() + map.MarcRecordOut() + holdings.MarcRecordOut() +
                     book.MarcRecordOut();
  testing::WriteAll(dir / "in.mrc", file);

  for (const int32_t form : {XmlOutMods, XmlOutModsDigital}) {
    const std::string name = form == XmlOutMods ? "mods" : "mods-digital";
    SCOPED_TRACE(name);
    const fs::path out = dir / (name + ".xml");
    const std::string summary =
        CommandOutput(Tool() + "--to " + name + " -o '" + out.string() + "' '" + (dir / "in.mrc").string() + "'");
    EXPECT_NE(summary.find("5 records read: 5 accepted, 0 refused, 3 written, 2 refused by the form"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("record 2 at offset"), std::string::npos) << summary;
    EXPECT_NE(summary.find("1 x not written: an authority record"), std::string::npos) << summary;
    EXPECT_NE(summary.find("1 x not written: not a bibliographic record"), std::string::npos) << summary;
    // The tool writes each record as read back.
    Utf8MarcRecordClass b, m;
    b.MarcRecordIn(book.MarcRecordOut());
    m.MarcRecordIn(map.MarcRecordOut());
    const std::string first = b.XMLRecordOut(form);
    const std::string tail = "\r\n</modsCollection>";
    const std::string head = first.substr(0, first.find("\r\n\t<mods>"));
    EXPECT_EQ(testing::ReadAll(out),
              head + ModsElement(first) + ModsElement(m.XMLRecordOut(form)) + ModsElement(first) + tail);
    EXPECT_EQ(Xmllint(out), 0);
  }

  // A file without a bibliographic record gives no collection, which MODS
  // would refuse, and says so.
  testing::WriteAll(dir / "authorities.mrc", authority.MarcRecordOut());
  const std::string none = CommandOutput(Tool() + "--to mods -o '" + (dir / "none.xml").string() + "' '" +
                                         (dir / "authorities.mrc").string() + "' 2>&1");
  EXPECT_NE(none.find("no bibliographic record to write"), std::string::npos) << none;
  EXPECT_FALSE(fs::exists(dir / "none.xml"));
}

// --handle-base goes before the object number of an 856 $9, escaped; without
// it the handle is the object number alone.
TEST(ModsTool, HandleBaseOption) {
  const fs::path dir = fs::path(VELLORY_BINARY_DIR) / "xml_mods_tool_test_handle";
  fs::remove_all(dir);
  fs::create_directories(dir);
  Utf8MarcRecordClass r;
  NewRecord(r, "a", "m");
  r.FldAdd("245", "00", D + "aTitle");
  r.FldAdd("856", "40", D + "9OHS42");
  testing::WriteAll(dir / "in.mrc", r.MarcRecordOut());
  const std::string in = "'" + (dir / "in.mrc").string() + "'";
  CommandOutput(Tool() + "--to mods --handle-base 'http://hdl.example.org/1234/a&b-' -o '" +
                (dir / "with.xml").string() + "' " + in);
  CommandOutput(Tool() + "--to mods -o '" + (dir / "without.xml").string() + "' " + in);
  EXPECT_NE(testing::ReadAll(dir / "with.xml")
                .find("<identifier displayLabel=\"Handle\" type=\"hdl\">http://hdl.example.org/1234/a&amp;b-OHS42"
                      "</identifier>"),
            std::string::npos);
  EXPECT_NE(testing::ReadAll(dir / "without.xml").find("<identifier displayLabel=\"Handle\" type=\"hdl\">OHS42<"),
            std::string::npos);
  EXPECT_EQ(Xmllint(dir / "with.xml"), 0);
}

// 2,000 generated records (60% of them with non-ASCII text) through both
// forms: each collection passes the schema.
TEST(ModsTool, GeneratedCorpusPassesTheSchema) {
  const std::string file = testing::GeneratedMarcFile(2000);
  ASSERT_FALSE(file.empty());
  const fs::path dir = fs::path(VELLORY_BINARY_DIR) / "xml_mods_tool_test" / "corpus";
  fs::create_directories(dir);
  for (const std::string name : {"mods", "mods-digital"}) {
    const fs::path out = dir / ("corpus-" + name + ".xml");
    const std::string summary = CommandOutput(Tool() + "--to " + name + " -o '" + out.string() + "' '" + file + "'");
    EXPECT_NE(summary.find("2000 records read: 2000 accepted, 0 refused, 2000 written"), std::string::npos) << summary;
    EXPECT_EQ(Xmllint(out), 0) << name;
  }
}

}  // namespace
}  // namespace vellory
