// The text of a cell. A <c> element's value becomes the text a spreadsheet
// hands a program that asks for the cell's value as text (see workbook.h):
// shared, inline and formula strings, numbers, booleans, errors, ISO dates,
// and numbers shown as dates or times because their cell style's number
// format is a date or time format, in the workbook's date system.
#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/workbook.h"
#include "platform/workbook_package.h"
#include "platform/workbook_shared_strings.h"
#include "platform/workbook_worksheet.h"

namespace vellory::workbook_detail {

enum class DateFormat : uint8_t { None, Date, TimeOnly };

// What a cell's text depends on besides the cell, read when the workbook is
// opened: the shared strings, the date format of each cell style and the
// date system.
struct CellValueContext {
    SharedStrings shared;
    std::vector<DateFormat> xf_formats;  // by cell style (cellXfs) number
    bool date1904 = false;

    // Adds the cell styles of the styles part; a part that is not there adds none.
    void LoadStyles(const WorkbookPackage& package, const std::string& part);
};

// Adds the cell c at (row, column) of the sheet info to the builder. Throws
// WorkbookError for a cell that refers to a shared string that does not exist.
void ReadCell(const WorkbookPackage& package, const CellValueContext& cells, WorksheetBuilder& b,
              const pugi::xml_node& c, int64_t row, int64_t column, const WorksheetInfo& info);

}  // namespace vellory::workbook_detail
