// Generated record files for benchmarks: tools/make_marc_records.py run
// once per size into the system's temporary folder, reused afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vellory::testing {

// The path of a generated file of `count` bibliographic records, 60% of
// them with non-ASCII UTF-8 text; "" when the generator failed.
inline std::string GeneratedMarcFile(int count) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "vellory-marc-bench";
  const fs::path path = folder / ("records-" + std::to_string(count) + ".mrc");
  if (!fs::exists(path)) {
    fs::create_directories(folder);
    const std::string command = "python3 '" + std::string(VELLORY_SOURCE_DIR) + "/tools/make_marc_records.py' " +
                                std::to_string(count) + " '" + path.string() + "' --non-ascii 0.6";
    if (std::system(command.c_str()) != 0) return std::string();
  }
  return path.string();
}

}  // namespace vellory::testing
