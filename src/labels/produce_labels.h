// The production run: ProduceLabels sets a run up (dictionaries, trace file,
// the upper-case switches of the ArchivesSpace side), calls one reader, and
// then the folder-label and box-label producers. Readers read and register,
// and return; control never runs from a reader back up into the producers.
#pragma once

#include <ctime>
#include <string>

#include "labels/ui_port.h"  // the message title

namespace vellory {

struct RunContext;

// True when a reader ran to its end (also after a cancel); false when the run
// was refused. A second entry within the same run (no reader of this
// program makes one: each returns its rows) skips the set-up.
bool ProduceLabels(RunContext& run);

// The box labels, or the test box labels in line-length test mode; nothing
// after a cancel.
void StartBoxLabels(RunContext& run);

// Produces the labels of run.Source.SortedRows (behaviour 3): the sorted-row reader
// (PrepareSortedRows), then the folder labels and the box labels.
void ProduceFromSortedRows(RunContext& run);

// "VelloryDebug.yyyymmdd.hhnnss.txt" for a start time.
std::string TraceFileName(const std::tm& start);

}  // namespace vellory
