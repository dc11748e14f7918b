// The settings reader reads regular files of a settings file's size only: a
// pipe, a device or a huge file in a settings file's place is refused at
// once with a reason, for reading and for writing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ini_file.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

class SettingsFileKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vellory-kinds-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    const char* old = std::getenv("VELLORY_CONFIG_DIR");
    if (old != nullptr) old_ = old;
    ::setenv("VELLORY_CONFIG_DIR", root_.c_str(), 1);
    ClearIniCache();
  }
  void TearDown() override {
    if (old_.empty())
      ::unsetenv("VELLORY_CONFIG_DIR");
    else
      ::setenv("VELLORY_CONFIG_DIR", old_.c_str(), 1);
    ClearIniCache();
    fs::remove_all(root_);
  }
  fs::path root_;
  std::string old_;
};

TEST_F(SettingsFileKinds, APipeADeviceAndAHugeFileAreRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((root_ / "Vellory.PIPE0001.INI").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root_ / "Vellory.INI");
  {
    std::ofstream huge(root_ / "Vellory.HUGE0001.INI", std::ios::binary);
    huge << "[General]\nThemeName=Huge\n";
  }
  fs::resize_file(root_ / "Vellory.HUGE0001.INI", static_cast<uintmax_t>(kMaxSettingsFileSize) + 1);
  const struct {
    const char* File;
    const char* Why;
  } cases[] = {
      {"Vellory.PIPE0001.INI", "it is not a regular file"},
      {"Vellory.INI", "it is not a regular file"},
      {"Vellory.HUGE0001.INI", "it is larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(IniFileValue(c.File, "General", "ThemeName").has_value());
    EXPECT_TRUE(IniFileSectionNames(c.File).empty());
    const std::string problem = IniFileReadProblem(c.File);
    EXPECT_NE(problem.find((root_ / c.File).string()), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.Why), std::string::npos) << problem;
    // A write refuses too, and leaves the file as it was.
    std::string error;
    EXPECT_FALSE(IniFileSetValue(c.File, "General", "ThemeName", "Other", &error));
    EXPECT_NE(error.find(c.Why), std::string::npos) << error;
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 1.0);
  }
  struct stat st {};
  ASSERT_EQ(::lstat((root_ / "Vellory.PIPE0001.INI").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(fs::is_symlink(root_ / "Vellory.INI"));
  EXPECT_EQ(fs::file_size(root_ / "Vellory.HUGE0001.INI"), static_cast<uintmax_t>(kMaxSettingsFileSize) + 1);

  // A regular file (and a missing one) has no problem.
  ASSERT_TRUE(IniFileSetValue("Vellory.GOOD0001.INI", "General", "ThemeName", "Good"));
  EXPECT_EQ(IniFileReadProblem("Vellory.GOOD0001.INI"), "");
  EXPECT_EQ(IniFileReadProblem("Vellory.NONE0001.INI"), "");
  EXPECT_EQ(IniFileValue("Vellory.GOOD0001.INI", "General", "ThemeName"), "Good");
}

}  // namespace
}  // namespace vellory
