// Reading a worksheet's part into a Worksheet: the rows of its <sheetData>,
// each row's and cell's position taken from its reference or counted on from
// the one before. A large sheet is parsed a slice of rows at a time.
#pragma once

#include "platform/workbook.h"
#include "platform/workbook_cell_values.h"
#include "platform/workbook_package.h"

namespace vellory::workbook_detail {

// The whole worksheet of info. Throws WorkbookError for a damaged sheet.
Worksheet ReadWorksheet(const WorkbookPackage& package, const CellValueContext& cells, const WorksheetInfo& info);

}  // namespace vellory::workbook_detail
