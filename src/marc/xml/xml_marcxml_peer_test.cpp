// MARCXML against an independent peer, yaz-marcdump, on a generated
// corpus of UTF-8 records: our MARCXML turned back into ISO 2709 by yaz is
// the input octet for octet, and yaz's MARCXML read by vellory-marc gives
// back every field. The documents pass MARC21slim.xsd.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testing/label_run_fixture.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc";

// Runs a command, its messages left out; a command whose output matters
// redirects it itself.
int Shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }

std::string Output(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[1 << 14];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

class MarcXmlPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v yaz-marcdump > /dev/null") != 0) GTEST_SKIP() << "yaz-marcdump is not installed";
    // A folder per test: CTest runs them side by side.
    dir_ = fs::path(VELLORY_BINARY_DIR) / "xml_marcxml_peer_test" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
    input_ = (dir_ / "corpus.mrc").string();
    ASSERT_EQ(Shell("python3 '" + std::string(VELLORY_SOURCE_DIR) + "/tools/make_marc_records.py' 400 '" + input_ +
                    "' --non-ascii 0.8 > /dev/null"),
              0);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
  std::string input_;
};

TEST_F(MarcXmlPeer, OurMarcXmlBackThroughYazIsTheInput) {
  const std::string ours = Path("ours.xml");
  ASSERT_EQ(Shell("'" + kTool + "' -q --to marcxml -o '" + ours + "' '" + input_ + "' > /dev/null"), 0);
  ASSERT_EQ(Shell("yaz-marcdump -i marcxml -o marc '" + ours + "' > '" + Path("back.mrc") + "'"), 0);
  const std::string back = testing::ReadAll(Path("back.mrc"));
  EXPECT_EQ(back.size(), fs::file_size(input_));
  EXPECT_TRUE(back == testing::ReadAll(input_)) << "yaz's ISO 2709 of our MARCXML differs from the input";
  EXPECT_EQ(Shell("xmllint --noout --nonet --schema '" + std::string(VELLORY_TESTDATA_DIR) +
                  "/xml-schemas/MARC21slim.xsd' '" + ours + "' > /dev/null"),
            0);
}

// yaz-marcdump's line form of each record, with the positions of the
// leader that a writer computes (lengths, base address, and the character
// coding, which is UTF-8 in any MARCXML document) blanked and the 005 left
// out.
std::vector<std::string> Comparable(const std::string& dump) {
  std::vector<std::string> out;
  std::istringstream lines(dump);
  std::string line;
  bool leader = true;
  while (std::getline(lines, line)) {
    if (line.empty()) {
      leader = true;
      continue;
    }
    if (leader) {
      if (line.size() >= 24) {
        line.replace(0, 5, "     ");
        line.replace(12, 5, "     ");
        line[9] = ' ';
      }
      leader = false;
    } else if (line.rfind("005 ", 0) == 0) {
      continue;
    }
    out.push_back(line);
  }
  return out;
}

TEST_F(MarcXmlPeer, YazMarcXmlReadsBackEveryField) {
  const std::string yaz = Path("yaz.xml");
  ASSERT_EQ(Shell("yaz-marcdump -o marcxml '" + input_ + "' > '" + yaz + "'"), 0);
  const std::string back = Path("from_yaz.mrc");
  ASSERT_EQ(Shell("'" + kTool + "' -q --from marcxml -o '" + back + "' '" + yaz + "' > /dev/null"), 0);
  const std::vector<std::string> expected = Comparable(Output("yaz-marcdump '" + input_ + "'"));
  const std::vector<std::string> got = Comparable(Output("yaz-marcdump '" + back + "'"));
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "line " << i;
}

}  // namespace
}  // namespace vellory
