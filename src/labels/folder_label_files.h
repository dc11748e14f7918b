// Folder-label files: the writers that fill the folder prototypes with the
// rows of the current source, and the question for blank-number boxes.
#pragma once

namespace vellory {

struct RunContext;

// All folder-label files of the current source; rows from ReadNextSourceRow.
void ProduceFolderLabels(RunContext& run);
// The same for the sorted rows (run.sortedRows).
void ProduceFolderLabelsFromRows(RunContext& run);
// Asks for the blank-number box labels; the answer stays in run.dialogAnswer,
// a cancel cancels the run.
void AskForBlankBoxLabels(RunContext& run);

}  // namespace vellory
