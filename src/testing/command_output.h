// Running a command line from a test: its output, its exit status, and
// vellory-marc's map mode over lines of input.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace vellory {

// What the command writes to its standard output, with "(failed)" appended
// when it cannot be started or does not exit with status 0.
inline std::string CommandOutput(const std::string& command) {
  FILE* p = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  for (size_t n; p != nullptr && (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  if (p == nullptr || ::pclose(p) != 0) out += "(failed)";
  return out;
}

// Runs a command line; its exit status (-1 when it cannot be started or does
// not exit), with its standard output in `output` (its error stream goes
// where the test's goes, unless the command line sends it elsewhere).
inline int RunForOutput(const std::string& command, std::string& output) {
  output.clear();
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return -1;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) output.append(buffer, n);
  const int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a command line; its exit status (-1 when it cannot be started or does
// not exit), with its standard output and error together in `output`.
inline int CommandStatus(const std::string& command, std::string& output) {
  return RunForOutput(command + " 2>&1", output);
}

#ifdef VELLORY_BINARY_DIR
// Runs vellory-marc map with the lines given as its input file (written in
// dir); its output, error messages included. (Test programs know the build
// folder; a parse of the header alone does not.)
inline std::string RunMap(const std::filesystem::path& dir, const std::string& arguments, const std::string& input) {
  const std::filesystem::path file = dir / "map_input.txt";
  std::ofstream(file, std::ios::binary) << input;
  return CommandOutput(std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc map " + arguments + " '" +
                       file.string() + "' 2>&1");
}
#endif

}  // namespace vellory
