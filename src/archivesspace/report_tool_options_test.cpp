// vellory-report's command line: --version gives the project's version,
// --help lists the options and the routines on standard output, a refused
// command line gets a message and exit status 2 and writes nothing, and
// "--option=value" does what "--option value" does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/command_output.h"
#include "testing/file_bytes.h"
#include "testing/project_version.h"
#include "testing/scratch_folder.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

// The tests start the built program itself, so it must be in the build folder before they run.
const std::string kTool = std::string(VELLORY_BINARY_DIR) + "/src/archivesspace/vellory-report";

// The folder test comes first because is_empty throws on a path that does not exist; a folder that
// has vanished counts as a failure.
bool IsEmptyFolder(const fs::path& p) { return fs::is_directory(p) && fs::is_empty(p); }

TEST(ReportToolOptions, VersionAndHelpAnswerOnStandardOutput) {
  std::string out;
  // Standard error is thrown away, so text sent there by mistake would be missing from the
  // comparison.
  EXPECT_EQ(RunForOutput(kTool + " --version 2>/dev/null", out), 0);
  EXPECT_EQ(out, "vellory-report " + testing::ProjectVersion() + "\n");
  EXPECT_EQ(RunForOutput(kTool + " --help 2>/dev/null", out), 0);
  // Two blanks before and one after pin the whole entry: a longer name such as "--flags" would not
  // pass for "--flag".
  for (const char* option :
       {"--slot N", "--dsn NAME", "--user NAME", "--dump-folder DIR", "--staff-url URL", "--public-url URL",
        "--setting NAME=VALUE", "--flag", "--answers YN...", "--timeout SECONDS", "--version", "-h,--help"})
    EXPECT_NE(out.find(std::string("  ") + option + " "), std::string::npos) << option << "\n" << out;
  EXPECT_NE(out.find("  NonharmonicAgents"), std::string::npos) << out;
  EXPECT_NE(out.find("  Special KEYWORD"), std::string::npos) << out;
  EXPECT_EQ(out.find("--password"), std::string::npos);
}

TEST(ReportToolOptions, ARefusedCommandLineSaysWhyAndWritesNothing) {
  // All rows share this folder, so a file left by one row also fails the rows after it.
  const testing::ScratchFolder dump(fs::temp_directory_path(), "vellory-reportopts");
  const std::string folder = "'" + dump.Path().string() + "'";
  struct Case {
    std::string Arguments;
    const char* Said;
  };
  const Case kCases[] = {
      {"--no-such-option --dsn x --user y --dump-folder " + folder + " Agents", "--no-such-option"},
      {"--dsn x --user y --dump-folder " + folder + " --timeout=soon Agents", "--timeout takes a number of seconds"},
      {"--dsn x --user y --dump-folder " + folder + " --setting nothing Agents", "--setting needs NAME=VALUE"},
      {"--slot 4 --dump-folder " + folder + " Agents", "--slot takes 1, 2 or 3"},
      {"--dsn x --user y --dump-folder " + folder, "no ROUTINE given"},
      {"--dsn x --user y --dump-folder " + folder + " NoSuchRoutine", "no routine named NoSuchRoutine"},
      {"--dsn x --user y Agents", "--dump-folder is required"},
      {"--dsn x --user y --dump-folder " + folder + " --password=secret Agents", "never taken from the command line"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Arguments);
    std::string said;
    // The password is set for this one command, so that its absence cannot be the reason for the
    // refusal. Status 2 sets a refused command line apart from the 1 of a failed connection.
    EXPECT_EQ(CommandStatus("VELLORY_REPORT_PASSWORD=p " + kTool + " " + c.Arguments, said), 2);
    EXPECT_NE(said.find("vellory-report: "), std::string::npos) << said;
    EXPECT_NE(said.find(c.Said), std::string::npos) << said;
    // Matters for the --password=secret row: the refusal must not repeat the value that was typed.
    EXPECT_EQ(said.find("secret"), std::string::npos) << said;
    EXPECT_TRUE(IsEmptyFolder(dump.Path()));
  }
}

TEST(ReportToolOptions, EqualsOrABlankBeforeTheValueDoTheSame) {
  const testing::ScratchFolder dump(fs::temp_directory_path(), "vellory-reportopts");
  const std::string folder = dump.Path().string();
  // A data source that does not exist: both reach the connection and fail
  // there alike.
  std::string spaced, joined;
  // An empty ODBCINI keeps the data sources in the user's own file out of the test.
  const std::string env = "VELLORY_REPORT_PASSWORD=p ODBCINI=/dev/null ";
  const int status = CommandStatus(
      env + kTool + " --dsn no-such-source --user u --dump-folder '" + folder + "' --timeout 5 Agents", spaced);
  // Status 1, not 2, shows that the options were accepted and the run failed later.
  EXPECT_EQ(status, 1) << spaced;
  EXPECT_EQ(
      CommandStatus(env + kTool + " --dsn=no-such-source --user=u --dump-folder='" + folder + "' --timeout=5 Agents",
                    joined),
      status);
  // The whole output is compared, so both runs use the same folder and source name, and a message
  // that changed from run to run, such as one with a time in it, would break this.
  EXPECT_EQ(joined, spaced);
}

}  // namespace
}  // namespace vellory
