// The production run: ProduceLabels sets a run up (dictionaries, trace file,
// the upper-case switches of the ArchivesSpace side) and hands over to one
// reader; StartBoxLabels follows every reader's folder labels.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace vellory {

struct RunContext;

// True when a reader ran to its end (also after a cancel); false when the run
// was refused. A second entry within the same run (hand-back from a reader
// that collected its rows first) skips the set-up.
bool ProduceLabels(RunContext& run);

// The box labels, or the test box labels in line-length test mode; nothing
// after a cancel.
void StartBoxLabels(RunContext& run);

// Pages needed for a number of labels (the folder count includes the
// labels skipped on the first page).
int32_t FolderPageCount(const RunContext& run, int32_t labels);
int32_t BoxPageCount(const RunContext& run, int32_t labels);

// "VelloryDebug.yyyymmdd.hhnnss.txt" for a start time.
std::string TraceFileName(const std::tm& start);

// The title of every message of the run.
inline constexpr const char* kPrintLabelsTitle = "Print labels";

}  // namespace vellory
