// vellory-marc -j: records checked and converted on several threads give
// the output, the report and the exit status of one thread, octet for
// octet, in every form and with refused records among them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/command_output.h"
#include "testing/file_bytes.h"
#include "testing/marc_tool.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

using testing::Quoted;
using testing::ReadFile;

const std::string kTool = testing::MarcToolPath();

// Every file under a folder, by name, with its octets: a folder of
// per-record documents compared as one text.
std::string ReadTree(const fs::path& p) {
  if (!fs::is_directory(p)) return ReadFile(p);
  std::string all;
  std::vector<fs::path> names;
  for (const auto& e : fs::directory_iterator(p)) names.push_back(e.path());
  std::sort(names.begin(), names.end());
  for (const fs::path& n : names) all += n.filename().string() + "\n" + ReadFile(n);
  return all;
}

TEST(MarcToolJobs, ManyThreadsWriteWhatOneWrites) {
  char tmpl[] = "/tmp/vellory-marcjobs-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path root = tmpl;
  const fs::path generated = root / "generated.mrc";
  ASSERT_EQ(std::system(("python3 '" + std::string(VELLORY_SOURCE_DIR) + "/tools/make_marc_records.py' 1400 " +
                         Quoted(generated) + " --thesis 0.2 --oclc 0.2 --precomposed 0.5 --linked 0.2 --unordered 0.3")
                            .c_str()),
            0);
  // Refused records among the good ones, in several batches: a text with
  // no leader, a record longer than the format allows, and a record whose
  // leader's length is wrong.
  const std::string records = ReadFile(generated);
  std::string input;
  size_t at = 0;
  for (int n = 0; at < records.size(); ++n) {
    const size_t end = records.find('\x1D', at) + 1;
    std::string one = records.substr(at, end - at);
    at = end;
    if (n % 300 == 17) input += "not a record\x1D";
    if (n == 700) input += std::string(120000, 'x') + "\x1D";
    if (n % 250 == 101) one[4] = one[4] == '9' ? '8' : '9';
    input += one;
  }
  const fs::path in = root / "in.mrc";
  std::ofstream(in, std::ios::binary) << input;
  const fs::path xml = root / "in.xml";
  std::string said;
  ASSERT_EQ(CommandStatus(kTool + " -q --to marcxml -o " + Quoted(xml) + " " + Quoted(in), said), 1) << said;

  struct Run {
    const char* Options;
    bool FromXml;
  };
  const Run runs[] = {
      {"", false},
      {"-v --set RemoveDuplicateOclcNumbers=true --set RdaReCast502Fields=true", false},
      {"--to marcxml", false},
      {"--to mods", false},
      {"--to oai-dc", false},
      {"--out M -v --strict", false},
      {"--detect --sort-keys --field 245 --kind 3", false},
      {"-n", false},
      {"", true},
      {"--to marcxml", true},
  };
  const fs::path out = root / "out";
  for (const Run& run : runs) {
    SCOPED_TRACE(std::string(run.Options) + (run.FromXml ? " (from MARCXML)" : ""));
    std::string said1, saidN;
    const std::string command =
        kTool + " -q " + run.Options + " -o " + Quoted(out) + " " + Quoted(run.FromXml ? xml : in);
    const int status1 = CommandStatus(command + " -j 1", said1);
    const std::string wrote1 = ReadTree(out);
    fs::remove_all(out);
    const int statusN = CommandStatus(command + " -j 5", saidN);
    const std::string wroteN = ReadTree(out);
    fs::remove_all(out);
    EXPECT_EQ(status1, statusN);
    EXPECT_GE(status1, 0);
    EXPECT_LE(status1, 1) << said1.substr(0, 2000);
    EXPECT_NE(said1.find("records read"), std::string::npos) << said1.substr(0, 2000);
    EXPECT_TRUE(said1 == saidN) << said1.size() << " against " << saidN.size();
    EXPECT_TRUE(wrote1 == wroteN) << wrote1.size() << " against " << wroteN.size();
    if (std::string(run.Options) != "-n") EXPECT_FALSE(wrote1.empty());
  }
  fs::remove_all(root);
}

TEST(MarcToolJobs, ABadNumberOfJobsIsRefused) {
  for (const char* jobs : {"0", "65", "x", "-1"}) {
    SCOPED_TRACE(jobs);
    std::string said;
    EXPECT_EQ(CommandStatus(kTool + " -j " + jobs + " /dev/null", said), 2);
    EXPECT_NE(said.find("--jobs takes a number from 1 to 64"), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace vellory
