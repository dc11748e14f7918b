// Reading back the list and dump files a test made: the whole file, and its
// lines, each of which must end in CR LF.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/file_bytes.h"

namespace vellory::testing {

// The lines of a list file; a line without CR LF fails the test.
inline std::vector<std::string> Lines(const std::filesystem::path& p) {
  const std::string text = ReadFile(p);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "line without CR LF in " << p;
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace vellory::testing
