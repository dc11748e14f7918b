// The project's version as the top CMakeLists.txt gives it to project(),
// read from the file itself: what the programs' --version must say.
#pragma once

#include <filesystem>
#include <string>

#include "testing/file_bytes.h"

namespace vellory::testing {

#ifdef VELLORY_SOURCE_DIR
inline std::string ProjectVersion() {
  const std::string cmake = ReadFile(std::filesystem::path(VELLORY_SOURCE_DIR) / "CMakeLists.txt");
  const std::string lead = "project(Vellory VERSION ";
  const size_t at = cmake.find(lead);
  if (at == std::string::npos) return "";
  const size_t from = at + lead.size();
  return cmake.substr(from, cmake.find_first_not_of("0123456789.", from) - from);
}
#endif

}  // namespace vellory::testing
