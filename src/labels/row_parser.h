// The source row parser: the next row of the current source (text file,
// worksheet or sorted rows) as one SourceRow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "labels/source_row.h"

namespace vellory {

struct RunContext;

// Fills the row from the next row of the current source (run.rowSource).
void ReadNextSourceRow(RunContext& run, SourceRow& row);

// True when a text-source line yields no folder label (its second number
// column is empty, unless its type is one treated as a folder).
bool IsBoxOnlyLine(RunContext& run, std::string_view line, int32_t typeColumn, int32_t lowColumn,
                   int32_t highColumn);

// Mode 1 joins f[0..8] by TAB into line; mode 2 splits line into f[0..8] at
// TAB (the line keeps what follows the ninth field); other modes do nothing.
void PackRowFields(int mode, std::string& line, std::string (&fields)[9]);

// Whether a restrictions value marks restricted material.
bool IsRestrictedFlag(std::string_view text);

}  // namespace vellory
