// The "show" mode of vellory-marc: the record display of each record read.
//
//   vellory-marc show [--kind N] [--style N] [--tags LIST] [--raw] [--rules FOLDER] [--highlight ENTRY]
//                     [--naco] [--font-size N] [--fixed-font-size N] [--in SET] [-o OUTPUT] INPUT
//
// Plain kinds write every display to OUTPUT (standard output without -o),
// an empty line between records. The RTF kinds (10, 11, 13, 14) write one
// document per record into the folder OUTPUT, named by the record's number
// ("7.rtf"). Each file is written to a temporary name and renamed.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <string>

namespace vellory {

struct ShowOptions {
  // The default: the record as a person reads it, every script as it is,
  // in UTF-8 (kind 3: the leader and each field a line, the delimiters
  // shown as "|"); kind 0 is the hex display.
  int64_t Kind = 3;
  int64_t Style = 1, FontSize = 10, FixedFontSize = 0;
  bool Raw = false, Naco = false, HighlightGiven = false;
  std::string Tags, RulesFolder, Highlight, SetIn, OutputPath, InputPath;
  // The mode's command line, for its usage line.
  const CLI::App* Mode = nullptr;
};

// Adds the mode and its options to the program's command line.
CLI::App* AddShowMode(CLI::App& app, ShowOptions& options);

// Runs the show mode. Its exit status is zero when every record was shown,
// one when some were refused and two when the input or the output cannot
// be used.
int RunShow(const ShowOptions& options, std::FILE* out, std::FILE* err);

}  // namespace vellory
