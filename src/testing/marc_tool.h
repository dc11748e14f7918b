// vellory-marc as tests and benchmarks run it: the program in the build
// folder, the well-formed sample records, and paths quoted for the shell.
#pragma once

#include <filesystem>
#include <string>

namespace vellory::testing {

// The path between single quotes, for a command line (the test folders'
// names hold no quote).
inline std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

#ifdef VELLORY_BINARY_DIR
inline std::string MarcToolPath() { return std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc"; }
#endif

#ifdef VELLORY_TESTDATA_DIR
// testdata/marc/well_formed.mrc: a few sound records.
inline std::filesystem::path WellFormedRecordsFile() {
  return std::filesystem::path(VELLORY_TESTDATA_DIR) / "marc" / "well_formed.mrc";
}
#endif

}  // namespace vellory::testing
