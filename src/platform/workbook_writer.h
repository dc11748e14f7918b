// Writing .xlsx workbooks from a template: the template's parts are copied
// as they are, the cells of one worksheet are set, and the result is written
// under a temporary name in the target folder and renamed over the target,
// so a failure never leaves a half-written workbook.
//
// Each cell is written with a stated type: text as an inline string (so a
// text of digits stays text, and nothing has to change in the shared
// strings), numbers as numbers, booleans as TRUE/FALSE. A cell keeps its
// style; a formula in a cell that is set is removed with it (and then the
// calculation chain, which a spreadsheet rebuilds).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/workbook.h"

namespace vellory {

enum class CellType { Text, Number, Boolean };

struct CellValue {
  std::string Address;  // "B6"
  std::string Value;    // text; a number as text ("12", "2.5"); a boolean "TRUE"/"FALSE"
  CellType Type = CellType::Text;
};

// Writes `output` as a copy of `template_path` with the cells set in the
// worksheet named `sheet_name` (exact name). Throws WorkbookError when the
// template cannot be read, holds no such worksheet, a cell address or a
// number is not one, or the output cannot be written.
void WriteWorkbookFromTemplate(const std::filesystem::path& template_path, const std::filesystem::path& output,
                               std::string_view sheet_name, const std::vector<CellValue>& cells);

}  // namespace vellory
