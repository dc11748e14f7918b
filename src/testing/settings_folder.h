// A settings folder of its own for a test: VELLORY_CONFIG_DIR names a new
// scratch folder while it lives, so that what a test reads and writes as
// settings is its own; at the end the variable is unset and the folder
// removed with its contents.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string_view>

#include "testing/scratch_folder.h"

namespace vellory::testing {

class SettingsFolder {
 public:
  // The folder in the system's temporary folder, its name `prefix` and six
  // random characters.
  explicit SettingsFolder(std::string_view prefix) : folder_(std::filesystem::temp_directory_path(), prefix) {
    setenv("VELLORY_CONFIG_DIR", folder_.Path().c_str(), 1);
  }
  ~SettingsFolder() { unsetenv("VELLORY_CONFIG_DIR"); }
  SettingsFolder(const SettingsFolder&) = delete;
  SettingsFolder& operator=(const SettingsFolder&) = delete;
  const std::filesystem::path& Path() const { return folder_.Path(); }

 private:
  ScratchFolder folder_;
};

}  // namespace vellory::testing
