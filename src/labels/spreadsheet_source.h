// Workbook sources: the worksheet reader (plain workbooks, each chosen
// worksheet one inventory, and the layout of an ArchivesSpace resource export,
// whose rows are collected and sorted by sorted_rows.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "labels/run_context.h"
#include "platform/workbook.h"

namespace vellory {

// One worksheet held in memory, as the row parser reads it. CellText gives a
// cell in the form the engine's lines take (ASCII, every non-ASCII character
// an RTF Unicode escape, as DecodeToRtfAscii makes them) and false for a cell
// holding an error value (its text is then empty). Raw gives the cell's
// UTF-8 text as the workbook holds it.
class WorkbookSheetCells : public WorksheetCells {
 public:
  explicit WorkbookSheetCells(const Worksheet& sheet) : sheet_(sheet) {}
  bool CellText(std::string_view columnLetter, int64_t row, std::string& text) override;
  std::string_view Raw(std::string_view columnLetter, int64_t row) const;
  const Worksheet& Sheet() const { return sheet_; }

 private:
  const Worksheet& sheet_;
};

// Column letters "A" to "XFD" as a column number (A = 1); 0 for anything else.
int64_t ColumnNumberOfLetters(std::string_view letters);

// The name a worksheet is shown and chosen by: longer than 40 characters, its
// first 35 characters and " ...".
std::string WorksheetDisplayName(std::string_view name);

// Gives out the worksheet parts of the output file names of one workbook:
// the trimmed name ("Sheet" when empty) without the characters outside
// A-Z, 0-9, blank, ".", "(" and ")" (upper-case form), made unique by its
// comparison form, ending in ".". "Boxes 1-50" gives "Boxes 150.".
class SheetFilePartNamer {
 public:
  std::string Next(std::string_view worksheetName);

 private:
  std::string givenOut_ = "*";  // comparison forms given out, each followed by "*"
  int64_t number_ = 0;          // running number across the workbook
};

// The columns of the map that the reader looks at itself.
struct SpreadsheetColumns {
  std::string Type, Box, Child, Title, Title2, BoxTitle1, BoxTitle2;
  bool TopCaptionPlusNumber = false;
  bool ChildCaptionPlusNumber = false;
  int BoxTitleCount = 0;
  bool ExportLayout = false;
  std::string Ead;  // the "EAD" column of the export layout
};
// From the map of the theme (or the one MapExportHeadings made).
SpreadsheetColumns SpreadsheetColumnsFromMap(const RunValues& values);

// A worksheet named "Data" whose A3 contains "ArchivesSpace Resource record"
// (compared without regard to case).
bool IsExportLayoutSheet(std::string_view name, const Worksheet& sheet);
// Maps the headings of row 4 (every column) of an export-layout sheet into
// values.ColumnMap, each into the slot numbered by its data field (every
// other slot empty), and returns the columns for the reader.
SpreadsheetColumns MapExportHeadings(RunValues& values, const Worksheet& sheet);

// Header row and pre-count of one worksheet: the captions of its containers,
// the row before the first data row (returned in firstDataRow), the folder
// labels (source.FolderLabelCount) and the last data row
// (source.LastDataRow). A plain sheet ends after more than 5 rows in a row
// without data, the export layout after more than 10 rows in a row with an
// empty "EAD" cell. False when the sheet is passed over (its type column's
// header cell is empty) or the count was cancelled.
bool PrepareWorksheet(ReaderParts parts, WorkbookSheetCells& cells, const SpreadsheetColumns& cols,
                      int64_t& firstDataRow);

// Reads the workbook in gTheme.General.SourceFile one chosen worksheet at a
// time. ProduceLabels opens it, and for each worksheet that NextWorksheet
// readies (header row, pre-count, pages, the row parser on its first row)
// produces the folder and box labels and then calls EndWorksheet, which
// empties the worksheet's registers. An export-layout worksheet is read whole
// into the sorted rows instead (NextWorksheet returns SortedRows), and the
// workbook ends with it.
class SpreadsheetSource {
 public:
  enum class Step { Worksheet, SortedRows, End };

  SpreadsheetSource() = default;
  SpreadsheetSource(const SpreadsheetSource&) = delete;
  SpreadsheetSource& operator=(const SpreadsheetSource&) = delete;

  // Opens the workbook and finds an export-layout worksheet, whose headings
  // become the column map of the run values (the box-line settings are kept
  // for each worksheet). False, with a message (title "Print labels"), when
  // the workbook cannot be opened: the run then stops before any label is
  // written.
  bool Open(RunValues& values, ReaderParts parts);
  // Readies the next chosen worksheet. End when no worksheet is left, after a
  // cancel, or when a worksheet turns out to be damaged (the user is told).
  // It takes the run: an export-layout worksheet is read whole through the
  // row parser here.
  Step NextWorksheet(RunContext& run);
  // After the labels of a worksheet: the worksheet is let go and its boxes,
  // restrictions and series are forgotten.
  void EndWorksheet(RunValues& values, ReaderParts parts);
  // True when the run stopped on a workbook with nothing to print: no chosen
  // worksheet, or a chosen one with no folder label and no box (the user was
  // told; nothing of it was deleted or written).
  bool Refused() const { return refused_; }

 private:
  // Stops the run on the current worksheet (its registers emptied).
  Step Refuse(RunValues& values, ReaderParts parts);

  std::optional<Workbook> workbook_;
  SpreadsheetColumns cols_;
  std::array<BoxLineSetting, kBoxLineCount> boxLineCopy_{};
  std::optional<size_t> exportSheet_;
  std::optional<Worksheet> held_;  // the export sheet, read once
  SheetFilePartNamer namer_;
  size_t next_ = 0;
  bool chosenFound_ = false;
  bool refused_ = false;
  Worksheet sheet_;
  std::optional<WorkbookSheetCells> cells_;
};

}  // namespace vellory
