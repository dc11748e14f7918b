// vellory-marc -o: the output is never the input, never written through a
// planted link, and replaced only when every record is written (a kill
// half-way through leaves the old output).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "testing/command_output.h"
#include "testing/file_bytes.h"
#include "testing/marc_tool.h"
#include "testing/scratch_folder.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

using testing::Quoted;
using testing::ReadFile;
using testing::WriteFile;

const std::string kTool = testing::MarcToolPath();
const fs::path kWellFormed = testing::WellFormedRecordsFile();

class MarcToolOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    records_ = ReadFile(kWellFormed);
    ASSERT_FALSE(records_.empty());
  }
  const testing::ScratchFolder scratch_{fs::temp_directory_path(), "vellory-marcout"};
  const fs::path root_ = scratch_.Path();
  std::string records_;
};

TEST_F(MarcToolOutput, TheInputAsItsOwnOutputIsRefused) {
  const fs::path input = root_ / "same.mrc";
  WriteFile(input, records_);
  fs::create_hard_link(input, root_ / "hard.mrc");
  fs::create_symlink(input, root_ / "soft.mrc");
  // The same name, another spelling of it, a hard link and a link to it.
  for (const fs::path& output : {input, root_ / "." / "same.mrc", root_ / "hard.mrc", root_ / "soft.mrc"}) {
    SCOPED_TRACE(output.string());
    std::string said;
    EXPECT_EQ(CommandStatus(kTool + " -q -o " + Quoted(output) + " " + Quoted(input), said), 2);
    EXPECT_NE(said.find("is the input"), std::string::npos) << said;
    EXPECT_EQ(ReadFile(input), records_);
  }
  EXPECT_TRUE(fs::is_symlink(root_ / "soft.mrc"));
}

TEST_F(MarcToolOutput, APlantedLinkIsReplacedAndItsTargetLeftAlone) {
  const fs::path input = root_ / "in.mrc";
  WriteFile(input, records_);
  const fs::path elsewhere = root_ / "elsewhere.txt";
  WriteFile(elsewhere, "not to be touched\n");
  const fs::path output = root_ / "out.mrc";
  fs::create_symlink(elsewhere, output);
  std::string said;
  EXPECT_EQ(CommandStatus(kTool + " -q -o " + Quoted(output) + " " + Quoted(input), said), 0) << said;
  EXPECT_EQ(ReadFile(elsewhere), "not to be touched\n");
  EXPECT_FALSE(fs::is_symlink(output));
  EXPECT_EQ(ReadFile(output), records_);
}

TEST_F(MarcToolOutput, AKillHalfWayThroughLeavesTheOldOutput) {
  const fs::path output = root_ / "out.mrc";
  const std::string old = "the output of an earlier run\n";
  WriteFile(output, old);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(pipe_fds[0], 0);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    ::execl(kTool.c_str(), kTool.c_str(), "-q", "-o", output.c_str(), "-", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_fds[0]);
  // Half the records, then the tool waits for more and is killed.
  const std::string half = records_.substr(0, records_.size() / 2);
  ASSERT_EQ(::write(pipe_fds[1], half.data(), half.size()), static_cast<ssize_t>(half.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipe_fds[1]);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadFile(output), old);
  // Nothing but the old output is left in the folder.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(root_)) ++entries;
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace vellory
