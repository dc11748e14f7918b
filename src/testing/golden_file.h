// Golden files of tests: expected output bytes kept in testdata/. With
// VELLORY_UPDATE_GOLDEN=1 in the environment the test writes what it got
// into the golden file instead (to be reviewed with git diff before it is
// committed). Header-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/label_run_fixture.h"

namespace vellory::testing {

// Compares `actual` with testdata/<relative> byte for byte.
inline void ExpectGolden(const std::string& actual, const std::string& relative) {
  const std::filesystem::path path = std::filesystem::path(VELLORY_TESTDATA_DIR) / relative;
  const char* update = std::getenv("VELLORY_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    WriteAll(path, actual);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing";
  EXPECT_EQ(actual, ReadAll(path)) << "differs from " << path;
}

}  // namespace vellory::testing
