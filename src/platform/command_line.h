// The command lines of the programs (vellory, vellory-marc, vellory-report),
// read through one options library (CLI11) with the same rules for each:
// long options take their value after "=" or a blank ("--jobs=4", "--jobs
// 4"), short ones after it or joined ("-j4"), flags group ("-qv"), "--"
// ends the options, an option given twice keeps its last value, and
// "--help" and "--version" answer on standard output and end the program.
// A command line the library refuses gets a message on standard error and
// exit status 2; nothing else is done.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

// The project's version, as CMake's project() gives it ("0.1.0").
std::string_view ProgramVersion();

// Sets up a program's (or a subcommand's) options: the help and version
// options, "usage" as the label of the usage line, the column of the
// descriptions, and last-value-wins for options given twice. `program` is
// the name the messages begin with.
void SetUpCommandLine(CLI::App& app, std::string_view program);

// Reads argv. Returns the exit status when the program is to end at once:
// 0 after the help or the version, 2 after a message about a command line
// the library or a check refused (CLI::ParseError, CLI::ValidationError
// thrown by an option's callback); nothing when the run goes on.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, std::FILE* out, std::FILE* err);

// Writes the message of a refused command line ("program: what") and the
// usage line of `app` to err; returns 2.
int CommandLineRefused(const CLI::App& app, std::string_view what, std::FILE* err);

// A whole number from low to high written in decimal digits alone (no
// sign, no blank); false for anything else.
bool ParseWholeNumber(std::string_view text, int64_t low, int64_t high, int64_t& value);

}  // namespace vellory
