// vellory-marc --to marcxml and --from marcxml: one collection out, its
// records back in record by record, the summary's counts, the refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/command_output.h"
#include "testing/iso2709_record.h"
#include "testing/label_run_fixture.h"
#include "testing/marc_tool.h"
#include "testing/scratch_folder.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

using testing::Quoted;

// Runs the command-line tool as a separate process and judges it by its exit status, the text it
// prints and the files it leaves. The cases show three statuses: 0 for a complete run, 1 when a
// record was refused but the others were written, and 2 when the run stopped or an option was not
// accepted. Each case works in a scratch folder of its own. The cases that check the XML itself
// also need xmllint on the path.
const std::string kTool = testing::MarcToolPath();
const fs::path kWellFormed = testing::WellFormedRecordsFile();
const std::string kSchema = std::string(VELLORY_TESTDATA_DIR) + "/xml-schemas/MARC21slim.xsd";

// scratch_ must stay declared before root_: members are initialized in the order of declaration,
// and root_ takes its path from scratch_.
class XmlTool : public ::testing::Test {
 protected:
  const testing::ScratchFolder scratch_{fs::temp_directory_path(), "vellory-xmltool"};
  const fs::path root_ = scratch_.Path();
};

TEST_F(XmlTool, IsoToOneCollectionAndBack) {
  const fs::path xml = root_ / "records.xml";
  std::string said;
  ASSERT_EQ(CommandStatus(kTool + " -q --to marcxml -o " + Quoted(xml) + " " + Quoted(kWellFormed), said), 0) << said;
  EXPECT_NE(said.find("40 records read: 40 accepted, 0 refused, 40 written"), std::string::npos) << said;
  const std::string doc = testing::ReadAll(xml);
  // The head once, a record element per record.
  size_t records = 0;
  // Counts start tags only, since the end tag has a slash after "<". Searching on from at + 1
  // keeps the same tag from being found again.
  for (size_t at = doc.find("<marc:record>"); at != std::string::npos; at = doc.find("<marc:record>", at + 1))
    ++records;
  EXPECT_EQ(records, 40u);
  // The declaration must be the very first octets, and the search from 1 finds a second one, as
  // documents simply strung together would have.
  EXPECT_EQ(doc.find("<?xml"), 0u);
  EXPECT_EQ(doc.find("<?xml", 1), std::string::npos);
  // The status is 0 only if xmllint ran and found the document valid, so a missing xmllint fails
  // here too. The schema is a local file, and --nonet bars fetching over the network.
  EXPECT_EQ(std::system(("xmllint --noout --nonet --schema '" + kSchema + "' " + Quoted(xml) + " 2>/dev/null").c_str()),
            0);

  // Read back without --from: the first octet "<" tells.
  const fs::path back = root_ / "back.mrc";
  ASSERT_EQ(CommandStatus(kTool + " -q -o " + Quoted(back) + " " + Quoted(xml), said), 0) << said;
  EXPECT_NE(said.find("40 MARCXML records read: 40 accepted, 0 refused, 40 written"), std::string::npos) << said;
  // And the ISO 2709 written reads as 40 records.
  ASSERT_EQ(CommandStatus(kTool + " -q -n " + Quoted(back), said), 0) << said;
  EXPECT_NE(said.find("40 records read: 40 accepted"), std::string::npos) << said;

  // MARCXML to MARCXML: the records read are new records (their leaders
  // keep only what a read takes over); from then on the collection stays
  // as it is.
  const fs::path again = root_ / "again.xml";
  const fs::path third = root_ / "third.xml";
  ASSERT_EQ(CommandStatus(kTool + " -q --from marcxml --to marcxml -o " + Quoted(again) + " " + Quoted(xml), said), 0);
  ASSERT_EQ(CommandStatus(kTool + " -q --from marcxml --to marcxml -o " + Quoted(third) + " " + Quoted(again), said),
            0);
  // Compared inside EXPECT_TRUE, so that a difference does not print both documents whole.
  EXPECT_TRUE(testing::ReadAll(again) == testing::ReadAll(third));
}

TEST_F(XmlTool, RecordsWithoutLeaderAreRefusedAndCounted) {
  const fs::path xml = root_ / "mixed.xml";
  // The byte order mark, the spaces and the comment come before the root, and no --from is given,
  // so the form must be recognized past them. The "</record>" inside the comment must not count as
  // the end of a record.
  testing::WriteAll(
      xml,
      "\xEF\xBB\xBF  <!-- </record> --><collection>"
      "<record><leader>00000nam a2200000 a 4500</leader>"
      "<datafield tag=\"245\" ind1=\"0\" ind2=\"0\"><subfield code=\"a\">One</subfield></datafield></record>"
      "<record><datafield tag=\"245\"><subfield code=\"a\">No leader</subfield></datafield></record>"
      "<record><leader>00000nam a2200000 a 4500</leader>"
      "<datafield tag=\"245\" ind1=\"0\" ind2=\"0\"><subfield code=\"a\">Three</subfield></datafield></record>"
      "</collection>");
  std::string said;
  // One refusal makes the status 1 without stopping the run: record 3 is still read, and the
  // counts add up as 2 accepted and 1 refused of 3.
  EXPECT_EQ(CommandStatus(kTool + " -q --to marcxml -o " + Quoted(root_ / "out.xml") + " " + Quoted(xml), said), 1);
  EXPECT_NE(said.find("record 2 at offset"), std::string::npos) << said;
  EXPECT_NE(said.find("no leader"), std::string::npos) << said;
  EXPECT_NE(said.find("3 MARCXML records read: 2 accepted, 1 refused, 2 written"), std::string::npos) << said;
}

// A comment left open runs on past the longest record: the run stops with
// what the scanner says, exits 2 and keeps the old output.
TEST_F(XmlTool, AConstructLongerThanARecordStopsTheRun) {
  const fs::path xml = root_ / "open.xml";
  const std::string head =
      "<collection><record><leader>00000nam a2200000 a 4500</leader>"
      "<datafield tag=\"245\" ind1=\"0\" ind2=\"0\"><subfield code=\"a\">One</subfield></datafield></record>";
  // 16u << 20 is 16,777,216, the limit named in the message below, so the x's alone pass it by one
  // octet.
  testing::WriteAll(xml, head + "<!--" + std::string((16u << 20) + 1, 'x'));
  const fs::path out = root_ / "out.mrc";
  // Gives the output file known content, to show whether the failed run touched it.
  testing::WriteAll(out, "old");
  std::string said;
  EXPECT_EQ(CommandStatus(kTool + " -q -o " + Quoted(out) + " " + Quoted(xml), said), 2);
  // The offset is that of the comment's "<", which directly follows head, not the place where the
  // limit was passed.
  EXPECT_NE(said.find("reading " + xml.string() + " failed: a comment at offset " + std::to_string(head.size()) +
                      " is longer than the longest record read (16777216 octets)"),
            std::string::npos)
      << said;
  // The first record was complete before the open comment, yet not even that one may appear in the
  // output.
  EXPECT_EQ(testing::ReadAll(out), "old");
}

TEST_F(XmlTool, ReplacedCharactersAreCounted) {
  const fs::path iso = root_ / "escape.mrc";
  // \x1B and \x01 are the two characters counted below. \x1F is not, because it is the delimiter
  // that begins subfield $a and is not part of its text.
  testing::WriteAll(iso, testing::BuildRecord({{"001", "id1"},
                                               {"245",
                                                "00\x1F"
                                                "aA \x1B(B mark and a \x01 too"}}));
  std::string said;
  // A replaced character is reported but refuses nothing, so the status stays 0.
  ASSERT_EQ(CommandStatus(kTool + " -q --to marcxml -o " + Quoted(root_ / "out.xml") + " " + Quoted(iso), said), 0)
      << said;
  EXPECT_NE(said.find("2 characters XML cannot hold written as U+FFFD"), std::string::npos) << said;
  // Without --schema, xmllint checks only that the document is well-formed, which a control octet
  // left in it would break.
  EXPECT_EQ(std::system(("xmllint --noout --nonet " + Quoted(root_ / "out.xml") + " 2>/dev/null").c_str()), 0);
}

TEST_F(XmlTool, UnknownFormsAreRefused) {
  std::string said;
  // An unknown form ends the run with 2, and the message must list the names that are accepted.
  EXPECT_EQ(CommandStatus(kTool + " --to yaml " + Quoted(kWellFormed), said), 2);
  EXPECT_NE(said.find("--to takes one of iso2709, marcxml"), std::string::npos) << said;
  EXPECT_EQ(CommandStatus(kTool + " --from json " + Quoted(kWellFormed), said), 2);
  EXPECT_NE(said.find("--from takes iso2709 or marcxml"), std::string::npos) << said;
}

}  // namespace
}  // namespace vellory
