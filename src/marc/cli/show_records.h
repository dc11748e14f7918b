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

#include <cstdio>

namespace vellory {

// Runs the show mode over argv (the words after "show"). Its exit status is
// zero when every record was shown, one when some were refused and two when
// the input or the output cannot be used.
int RunShow(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace vellory
