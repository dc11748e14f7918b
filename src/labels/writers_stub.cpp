// Placeholder bodies for the folder-label and box-label writers and the
// workbook readers, so the production run links and runs before they land.
// Whoever lands the real routines deletes the matching function here (and
// this file when it is empty). Each placeholder consumes what a real writer
// would, so the engine's own tests see a complete run.
#include "labels/box_label_files.h"
#include "labels/folder_label_files.h"
#include "labels/row_parser.h"
#include "labels/run_context.h"
#include "labels/spreadsheet_source.h"

namespace vellory {

void AskForBlankBoxLabels(RunContext& run) { run.dialogAnswer.clear(); }

void ProduceFolderLabels(RunContext& run) {
  // Reads every row, as the real writer does one label at a time.
  AskForBlankBoxLabels(run);
  SourceRow row;
  for (int64_t guard = 0; guard < run.folderLabelCount + 1000000; ++guard) {
    if (run.CancelRequested()) return;
    ReadNextSourceRow(run, row);
    if (row.EndOfData && run.textSource.AtEnd()) break;
  }
}

void ProduceFolderLabelsFromRows(RunContext& run) { (void)run; }

void ProduceBoxLabels(RunContext& run, bool review) {
  (void)run;
  (void)review;
}

void ProduceLineTestBoxLabels(RunContext& run) { (void)run; }



}  // namespace vellory
