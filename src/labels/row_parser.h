// The source row parser: the next row of the current source (text file,
// worksheet or sorted rows) as one SourceRow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "labels/source_row.h"

namespace vellory {

struct RunContext;
struct ThemeGeneralSettings;
class RunPorts;

// Fills the row from the next row of the current source (run.Source.RowSource).
void ReadNextSourceRow(RunContext& run, SourceRow& row);

// True when a text-source line (TAB-delimited or comma-separated) yields no
// folder label (its second number column is empty, unless its type is one
// treated as a folder).
bool IsBoxOnlyLine(const ThemeGeneralSettings& general, bool tabbed, RunPorts& ports, std::string_view line,
                   int32_t typeColumn, int32_t lowColumn, int32_t highColumn);

// Mode 1 joins f[0..8] by TAB into line; mode 2 splits line into f[0..8] at
// TAB (the line keeps what follows the ninth field); other modes do nothing.
void PackRowFields(int mode, std::string& line, std::string (&fields)[9]);

// Splits a text-source line into its fields, field 1 first, at TAB or as
// comma-separated values, stopping after maxFields fields. Returns the
// number of fields taken (a line that is used up gives fewer).
int32_t SplitSourceFields(std::string_view line, bool tabbed, int32_t maxFields, std::vector<std::string>& fields);

// Whether a restrictions value marks restricted material.
bool IsRestrictedFlag(std::string_view text);

}  // namespace vellory
