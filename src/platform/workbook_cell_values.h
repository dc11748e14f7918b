// The text of a cell. A <c> element's value becomes the text a spreadsheet
// hands a program that asks for the cell's value as text (see workbook.h):
// shared, inline and formula strings, numbers, booleans, errors, ISO dates,
// and numbers shown as dates or times because their cell style's number
// format is a date or time format, in the workbook's date system.
#pragma once

#include <cstdint>
#include <optional>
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
  SharedStrings Shared;
  std::vector<DateFormat> XfFormats;  // by cell style (cellXfs) number
  bool Date1904 = false;
  // LibreOffice counts the serials of the 1900 system from 1899-12-30
  // throughout (it wrote 1900-01-01 as 2); Excel counts 1 to 59 from
  // 1899-12-31 and has a 1900-02-29 as 60.
  bool LibreOfficeSerials = false;

  // Adds the cell styles of the styles part; a part that is not there adds none.
  void LoadStyles(const WorkbookPackage& package, const std::string& part);
  // Reads which application wrote the workbook from its extended
  // properties part (docProps/app.xml); a part that is not there or
  // cannot be read leaves Excel's count.
  void LoadApplication(const WorkbookPackage& package, const std::string& part);
};

// Adds the cell c at (row, column) of the sheet info to the builder. Throws
// WorkbookError for a cell that refers to a shared string that does not exist.
// The date form of a serial number in a cell with a date or time format, or
// nullopt when it is outside the years 1 to 9999. A negative serial counts
// back from 1899-12-30 (from 1904-01-01 in the 1904 system).
std::optional<std::string> SerialDateText(double v, bool date1904, bool libreOfficeSerials, DateFormat kind);

void ReadCell(const WorkbookPackage& package, const CellValueContext& cells, WorksheetBuilder& b,
              const pugi::xml_node& c, int64_t row, int64_t column, const WorksheetInfo& info);

}  // namespace vellory::workbook_detail
