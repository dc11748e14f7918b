// Generated record files for benchmarks: tools/make_marc_records.py run
// once per size and kind into the system's temporary folder, reused
// afterwards (each is written under a temporary name and renamed, so a run
// stopped half-way leaves no partial file to be reused).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vellory::testing {

// The folder the generated files are kept in.
inline std::filesystem::path GeneratedMarcFolder() {
  return std::filesystem::temp_directory_path() / "vellory-marc-bench";
}

// The path of a generated file of `count` bibliographic records, 60% of
// them with non-ASCII UTF-8 text; `options` are further options of the
// generator, and `kind` names the file they make ("mixed" gives
// records-200000-mixed.mrc). "" when the generator failed.
inline std::string GeneratedMarcFile(int count, const std::string& kind = std::string(),
                                     const std::string& options = std::string()) {
  namespace fs = std::filesystem;
  const fs::path folder = GeneratedMarcFolder();
  const fs::path path =
      folder / ("records-" + std::to_string(count) + (kind.empty() ? std::string() : "-" + kind) + ".mrc");
  if (!fs::exists(path)) {
    fs::create_directories(folder);
    const std::string part = path.string() + ".part";
    const std::string command = "python3 '" + std::string(VELLORY_SOURCE_DIR) + "/tools/make_marc_records.py' " +
                                std::to_string(count) + " '" + part + "' --non-ascii 0.6" +
                                (options.empty() ? std::string() : " " + options) + " && mv '" + part + "' '" +
                                path.string() + "'";
    if (std::system(command.c_str()) != 0) return std::string();
  }
  return path.string();
}

// The generated file of `count` records (as GeneratedMarcFile gives it) made
// MARC-8 by yaz-marcdump, leader/09 blank (records-50000-marc8.mrc). "" when
// either step failed.
inline std::string GeneratedMarc8File(int count) {
  namespace fs = std::filesystem;
  const std::string utf8 = GeneratedMarcFile(count);
  if (utf8.empty()) return std::string();
  const fs::path path = GeneratedMarcFolder() / ("records-" + std::to_string(count) + "-marc8.mrc");
  if (!fs::exists(path)) {
    const std::string part = path.string() + ".part";
    const std::string command = "yaz-marcdump -i marc -o marc -f UTF-8 -t MARC-8 -l 9=32 '" + utf8 + "' > '" + part +
                                "' && mv '" + part + "' '" + path.string() + "'";
    if (std::system(command.c_str()) != 0) return std::string();
  }
  return path.string();
}

}  // namespace vellory::testing
