// Workbook sources: the worksheet reader and the production from sorted rows.
#pragma once

namespace vellory {

struct RunContext;

// Reads the workbook in gTheme.General.SourceFile, worksheet by worksheet.
void ReadSpreadsheetSource(RunContext& run);
// Produces the labels of run.sortedRows (behaviour 3).
void ProduceFromSortedRows(RunContext& run);

}  // namespace vellory
