// Folder-label files: the blank-number box question, the shared codes and
// heights of a run's folder labels, the spacing table, and the splitting of the
// labels into output files made from the folder prototype of each file's page
// count. Every prototype line passes the one-label writer (folder_label.h).
#pragma once

#include <cstdint>
#include <string>

namespace vellory {

struct RunContext;
struct RunSettings;
struct RowsAndContainers;
struct OutputState;
class UiPort;

// Writes all folder-label files of the current source; the rows come from the
// row parser. Needs run.Output.PagesRemaining (set by the reader). A cancel is seen
// in run.CancelRequested().
void ProduceFolderLabels(RunContext& run);
// The same for the sorted rows (run.Source.RowSource is RowSourceSortedRows); each
// line written from the held lines is followed by two empty lines.
void ProduceFolderLabelsFromRows(RunContext& run);

// Asks for the blank-number box labels (the box captions the rows
// registered) when the theme leaves box numbers blank; the answer is left in
// output.DialogAnswer, a cancel requests the run's cancel through the window
// (and leaves the answer empty).
void AskForBlankBoxLabels(const RunSettings& settings, const RowsAndContainers& rows, OutputState& output, UiPort& ui);

}  // namespace vellory
