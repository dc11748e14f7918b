// The program's --help and --version answer on the terminal without
// starting the window: they work with no display at all. An option of its
// own form it does not take is refused with a message and exit status 2.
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

TEST(ProgramOptions, HelpAndVersionNeedNoDisplay) {
  const testing::ScratchFolder settings(fs::temp_directory_path(), "vellory-options");
  // No display of any kind, and a settings folder that must stay empty.
  const std::string run = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM VELLORY_CONFIG_DIR='" +
                          settings.Path().string() + "' timeout 20 " + std::string(VELLORY_BINARY_DIR) +
                          "/src/ui/vellory";
  std::string out;
  EXPECT_EQ(RunForOutput(run + " --version 2>/dev/null", out), 0);
  EXPECT_EQ(out, "vellory " + testing::ProjectVersion() + "\n");
  EXPECT_EQ(RunForOutput(run + " --help 2>/dev/null", out), 0);
  EXPECT_NE(out.find("usage: vellory"), std::string::npos) << out;
  EXPECT_NE(out.find("  -h,--help "), std::string::npos) << out;
  EXPECT_NE(out.find("  --version "), std::string::npos) << out;
  EXPECT_EQ(CommandStatus(run + " --no-such-option", out), 2);
  EXPECT_NE(out.find("vellory: no option --no-such-option"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(settings.Path()));
}

}  // namespace
}  // namespace vellory
