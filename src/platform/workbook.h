// Reading .xlsx workbooks (Office Open XML spreadsheets) without a spreadsheet
// application.
//
// A Workbook is opened once; it lists its worksheets in workbook order (chart
// sheets, dialog sheets and macro sheets are left out, hidden and very hidden
// worksheets are kept) and reads one whole worksheet at a time into a
// Worksheet, which answers cell reads from memory. A worksheet is never read
// again for each cell. A worksheet's XML is parsed a slice of rows at a time
// and the shared strings a slice of items at a time, so reading them needs
// little more memory than their text and their cells.
//
// Cell text is the value a spreadsheet hands a program that asks for the
// cell's value as text:
//   - strings (shared, inline, rich text runs joined, phonetic runs left out,
//     "_xHHHH_" escapes decoded) as they are;
//   - numbers with up to 15 significant digits, no trailing zeros and no
//     trailing point ("1", "2.5", "0.3" for 0.30000000000000004), exponent form
//     "1.5E+20" / "1E-05" where 15 digits do not reach;
//   - booleans "True" and "False";
//   - errors as their text ("#N/A", "#DIV/0!"), with Kind() == CellKind::Error;
//   - a formula cell as its last computed value ("" when none is stored);
//   - dates: a number in a cell whose number format is a date or time format
//     is shown as "yyyy-mm-dd" (the workbook's 1900 or 1904 date system
//     honoured, the 1900 system's day 60 shown as "1900-02-29"), followed by
//     " hh:mm:ss" when the value has a time of day; a time-only format with a
//     value below one day shows "hh:mm:ss". A date number outside 0 ..
//     9999-12-31 is shown as a number. ISO date cells (t="d") use the same form;
//   - an empty or absent cell "".
//
// Refusals: a file that is not a zip archive, a zip archive without a
// workbook part, an encrypted (password-protected) workbook, an older binary
// Office file, a workbook whose parts are damaged, and a workbook whose parts
// would decompress beyond the limits below all raise WorkbookError, whose
// what() is a complete sentence fit to show the user.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// A workbook that cannot be read; what() names the file and the reason.
class WorkbookError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Size limits that keep a hostile or broken file from exhausting memory. Every
// part's declared size is checked before it is inflated, and inflating stops
// as soon as the actual output passes the declared size or the limit.
struct WorkbookLimits {
  int64_t MaxFileBytes = int64_t{512} << 20;  // the .xlsx file itself
  int64_t MaxPartBytes = int64_t{256} << 20;  // one decompressed part
  int64_t MaxTotalBytes = int64_t{1} << 30;   // all parts read from one file
  int64_t MaxEntries = 100000;                // entries of the zip archive
  int64_t SliceBytes = int64_t{1} << 20;      // worksheet XML parsed at a time (whole rows)
  // XML parsed into a tree at once: a part read whole (workbook, styles,
  // relationships, a worksheet without its rows) or one row or string
  // item. Its tree takes many times its text, so this bounds the memory.
  int64_t MaxParsedBytes = int64_t{32} << 20;
};

enum class CellKind : uint8_t { Empty, Text, Number, Boolean, Error, Date };

struct WorksheetInfo {
  std::string Name;     // the sheet's name as the workbook gives it
  bool Hidden = false;  // hidden or very hidden
  std::string Part;     // zip entry of the sheet's XML, e.g. "xl/worksheets/sheet1.xml"
};

// One worksheet held in memory. Rows and columns are 1-based (A = 1).
class Worksheet {
 public:
  Worksheet() = default;

  const std::string& Name() const { return name_; }

  // The cell's text; "" for an empty cell, a cell outside the sheet, or an
  // address that is not one ("A3", "$C$17" and "c17" are addresses).
  std::string_view Cell(std::string_view address) const;
  std::string_view Cell(int64_t row, int64_t column) const;
  CellKind Kind(std::string_view address) const;
  CellKind Kind(int64_t row, int64_t column) const;

  int64_t LastRow() const { return lastRow_; }        // 0 for an empty sheet
  int64_t LastColumn() const { return lastColumn_; }  // 0 for an empty sheet
  int64_t CellCount() const { return static_cast<int64_t>(cells_.size()); }

 private:
  friend class WorksheetBuilder;
  struct CellRef {
    int64_t Row;
    int64_t Column;
    size_t Offset;
    size_t Length;
    CellKind Kind;
  };
  const CellRef* Find(int64_t row, int64_t column) const;

  std::string name_;
  std::string text_;            // every cell's text, back to back
  std::vector<CellRef> cells_;  // sorted by row, then column; non-empty cells only
  int64_t lastRow_ = 0;
  int64_t lastColumn_ = 0;
};

class Workbook {
 public:
  // Opens and checks the workbook: its sheet list, shared strings and styles
  // are read here. Throws WorkbookError.
  static Workbook Open(const std::filesystem::path& path, const WorkbookLimits& limits = {});
  // The same for a workbook already in memory; display_name is what
  // messages call it.
  static Workbook FromBytes(std::string bytes, std::string_view display_name, const WorkbookLimits& limits = {});

  Workbook(Workbook&&) noexcept;
  Workbook& operator=(Workbook&&) noexcept;
  ~Workbook();

  // Worksheets in workbook order.
  const std::vector<WorksheetInfo>& Sheets() const;
  // Index into Sheets() of the first worksheet with this exact name.
  std::optional<size_t> FindSheet(std::string_view name) const;

  // Reads the whole worksheet Sheets()[index]. Throws WorkbookError for a
  // damaged sheet and std::out_of_range for a bad index.
  Worksheet ReadSheet(size_t index) const;

  // One cell of worksheet Sheets()[sheet]; the worksheet last read this way
  // is kept, so reading many cells of one sheet reads it once.
  std::string Cell(size_t sheet, std::string_view address);

  // The name messages use for the file.
  const std::string& DisplayName() const;

 private:
  struct Impl;
  explicit Workbook(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// "A3" -> row 3, column 1. Accepts lower case and "$" marks; columns A..XFD,
// rows 1..1048576. False for anything else.
bool ParseCellAddress(std::string_view address, int64_t& row, int64_t& column);
// 1 -> "A", 27 -> "AA"; "" for a column below 1.
std::string ColumnLetters(int64_t column);
// The text a spreadsheet gives for a number: up to 15 significant digits.
std::string FormatSpreadsheetNumber(double value);

}  // namespace vellory
