#include "labels/spreadsheet_source.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "labels/sorted_rows.h"
#include "labels/text_source.h"
#include "marc/marc_record_global.h"
#include "platform/ascii.h"

namespace vellory {

namespace {

constexpr const char* kExportMark = "ArchivesSpace Resource record";
constexpr int64_t kExportHeadingRow = 4;
constexpr int64_t kExportRowBeforeData = 5;  // data from row 6
constexpr int kPlainEmptyRowsEnd = 5;        // more than this many rows without data end a sheet
constexpr int kExportEmptyEadEnd = 10;       // more than this many empty "EAD" cells end the data

bool HasDigit(std::string_view s) { return std::any_of(s.begin(), s.end(), IsAsciiDigit); }

std::string Norm(std::string_view s) { return gMarcRecord().NormString(s, true, "V"); }

// "*" + text + "*", the form in which the "*"-delimited lists hold entries.
std::string Starred(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('*');
  out.append(text);
  out.push_back('*');
  return out;
}

// The export-layout heading table: comparison form -> data field; -2 for "EAD".
constexpr int16_t kEadHeading = -2;
int16_t ExportHeadingField(const std::string& form) {
  static const std::pair<const char*, int16_t> kHeadings[] = {
      {"EAD", kEadHeading},
      {"HIERARCHY", FieldHierarchyLevel},
      {"HIERARCHICAL RELATIONSHIP", FieldHierarchyLevel},
      {"TITLE", FieldTitlePart1},
      {"LEVEL", FieldLevelOfDescription},
      {"DESCRIPTION LEVEL", FieldLevelOfDescription},
      {"BEGIN", FieldDateBegin},
      {"BEGIN 1", FieldDateBegin},
      {"DATE BEGIN", FieldDateBegin},
      {"END", FieldDateEnd},
      {"END 1", FieldDateEnd},
      {"DATE END", FieldDateEnd},
      {"EXPRESSION", FieldDateExpression},
      {"EXPRESSION 1", FieldDateExpression},
      {"DATE EXPRESSION", FieldDateExpression},
      {"TYPE 1", FieldTopContainerType},
      {"TOP CONTAINER TYPE", FieldTopContainerType},
      {"INDICATOR 1", FieldTopContainerIndicator},
      {"TOP CONTAINER INDICATOR", FieldTopContainerIndicator},
      {"TYPE 2", FieldChildType},
      {"CHILD TYPE", FieldChildType},
      {"INDICATOR 2", FieldChildIndicator},
      {"CHILD INDICATOR", FieldChildIndicator},
      {"TYPE 3", FieldGrandchildType},
      {"GRANDCHILD TYPE", FieldGrandchildType},
      {"INDICATOR 3", FieldGrandchildIndicator},
      {"GRANDCHILD INDICATOR", FieldGrandchildIndicator},
      {"RESTRICTIONS FLAG", FieldRestrictionsFlag},
      {"RESTRICTIONS_FLAG", FieldRestrictionsFlag},
      {"RESTRICTIONSFLAG", FieldRestrictionsFlag},
  };
  for (const auto& [heading, field] : kHeadings)
    if (form == heading) return field;
  return FieldNone;
}

void ShowWorkbookProgress(RunPorts& ports) {
  UiPort* ui = ports.Ui;
  if (ui == nullptr) return;
  ui->MainWindowVisible(false);
  ui->ProgressWindowVisible(true);
  ui->ProgressBarVisible(false);
  ui->ProgressLabelVisible(1, false);
  ui->ProgressLabelVisible(3, false);
  ui->ProgressLabel(0, "Open the spreadsheet");
}

// The workbook cannot be read: the run stops with the reason, and the window
// is usable again.
void RefuseWorkbook(RunPorts& ports, const WorkbookError& e) {
  ports.Trace(std::string("Workbook not read: ") + e.what());
  if (ports.Ui == nullptr) return;
  ports.Ui->ProgressWindowVisible(false);
  ports.Ui->MainWindowVisible(true);
  ports.Ui->Tell(e.what(), kPrintLabelsTitle, MessageIcon::Critical);
}

void Progress(RunPorts& ports, std::string_view text) {
  if (ports.Ui != nullptr) ports.Ui->ProgressLabel(0, text);
}

// Empties the registers of one worksheet, so that its boxes, restrictions and
// series never reach the labels of the next worksheet.
void ClearWorksheetRegisters(RunValues& values, RowsAndContainers& rows, OutputState& output) {
  output.OutputFileNumber = 0;
  rows.TopContainers.clear();
  values.BoxLabelCount = 0;
  rows.RestrictedContainers.clear();
  rows.ContainerSeriesIndex.clear();
  rows.ContainerSeries.clear();
  rows.LastBoxText1.clear();
}

}  // namespace

// ---- cells -----------------------------------------------------------------

int64_t ColumnNumberOfLetters(std::string_view letters) {
  if (letters.empty() || letters.size() > 3) return 0;
  int64_t column = 0;
  for (char c : letters) {
    c = UpperAscii(c);
    if (c < 'A' || c > 'Z') return 0;
    column = column * 26 + (c - 'A' + 1);
  }
  return column <= 16384 ? column : 0;
}

std::string_view WorkbookSheetCells::Raw(std::string_view columnLetter, int64_t row) const {
  int64_t column = ColumnNumberOfLetters(columnLetter);
  return column > 0 ? sheet_.Cell(row, column) : std::string_view();
}

bool WorkbookSheetCells::CellText(std::string_view columnLetter, int64_t row, std::string& text) {
  text.clear();
  int64_t column = ColumnNumberOfLetters(columnLetter);
  if (column <= 0) return true;
  if (sheet_.Kind(row, column) == CellKind::Error) return false;
  std::string_view raw = sheet_.Cell(row, column);
  bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  text = ascii ? std::string(raw) : DecodeToRtfAscii(raw, TextEncoding::Utf8);
  return true;
}

// ---- names -----------------------------------------------------------------

std::string WorksheetDisplayName(std::string_view name) {
  // Characters counted by their UTF-8 lead octets.
  int64_t chars = 0;
  size_t cut35 = name.size();
  for (size_t i = 0; i < name.size(); ++i) {
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
    if (chars == 35) cut35 = i;
    ++chars;
  }
  if (chars <= 40) return std::string(name);
  return std::string(name.substr(0, cut35)) + " ...";
}

std::string SheetFilePartNamer::Next(std::string_view worksheetName) {
  std::string_view trimmed = TrimBlanks(worksheetName);
  std::string part;
  for (char c : trimmed) {
    char u = UpperAscii(c);
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ' || u == '.' || u == '(' || u == ')') part += c;
  }
  // A name made only of other characters still needs a part of its own.
  if (TrimBlanks(part).empty()) part = "Sheet";
  std::string form = Norm(part);
  if (givenOut_.find(Starred(form)) != std::string::npos) {
    do {
      ++number_;
    } while (givenOut_.find(Starred(form + " " + std::to_string(number_))) != std::string::npos);
    part.append(1, '.').append(std::to_string(number_));
    givenOut_ += Norm(part) + "*";
  } else {
    givenOut_ += form + "*";
  }
  if (part.back() != '.') part += '.';
  return part;
}

// ---- columns and the export layout -----------------------------------------

SpreadsheetColumns SpreadsheetColumnsFromMap(const RunValues& values) {
  SpreadsheetColumns c;
  for (const ColumnMapEntry& e : values.ColumnMap) {
    if (e.ColumnLetter.empty()) continue;
    switch (e.DataField) {
      case FieldTopContainerType: c.Type = e.ColumnLetter; break;
      case FieldTopContainerIndicator: c.Box = e.ColumnLetter; break;
      case FieldChildIndicator: c.Child = e.ColumnLetter; break;
      case FieldTitlePart1: c.Title = e.ColumnLetter; break;
      case FieldTitlePart2: c.Title2 = e.ColumnLetter; break;
      case FieldTopContainerCaptionPlusNumber: c.TopCaptionPlusNumber = true; break;
      case FieldChildCaptionPlusNumber: c.ChildCaptionPlusNumber = true; break;
      case FieldBoxTitle1:
        c.BoxTitle1 = e.ColumnLetter;
        ++c.BoxTitleCount;
        break;
      case FieldBoxTitle2:
        c.BoxTitle2 = e.ColumnLetter;
        ++c.BoxTitleCount;
        break;
      default: break;
    }
  }
  // Without a first title part the second one is the title column.
  if (c.Title.empty() && !c.Title2.empty()) {
    c.Title = c.Title2;
    c.Title2.clear();
  }
  return c;
}

bool IsExportLayoutSheet(std::string_view name, const Worksheet& sheet) {
  if (name != "Data") return false;
  std::string a3 = UpperAscii(sheet.Cell(3, 1));
  return a3.find(UpperAscii(kExportMark)) != std::string::npos;
}

SpreadsheetColumns MapExportHeadings(RunValues& values, const Worksheet& sheet) {
  auto& map = values.ColumnMap;
  // Every slot is rebuilt from the headings, so no column of the theme's own
  // map stays behind in a slot the headings did not fill.
  for (ColumnMapEntry& e : map) e = ColumnMapEntry{};
  std::string eadColumn;
  // Every heading cell of the row: the bulk-import template keeps the child
  // container in BB and BC.
  for (int64_t col = 1; col <= sheet.LastColumn(); ++col) {
    std::string_view heading = sheet.Cell(kExportHeadingRow, col);
    if (heading.empty()) continue;
    int16_t field = ExportHeadingField(Norm(heading));
    if (field == FieldNone) continue;
    std::string letters = ColumnLetters(col);
    if (field == kEadHeading) {
      eadColumn = letters;
      continue;
    }
    ColumnMapEntry& e = map[static_cast<size_t>(field)];
    e.DataField = field;
    e.ColumnLetter = letters;
    e.ColumnNumber = static_cast<int16_t>(col);
  }
  for (int slot : {2, 5, 7, 8, 9, 10, 11, 12}) {
    map[static_cast<size_t>(slot)].ColumnLetter.clear();
    map[static_cast<size_t>(slot)].ColumnNumber = 0;
  }
  values.ColumnMapLast = kColumnMapSize - 1;
  // The box titles, the second title part and the caption-plus-number fields
  // are not read from an export workbook.
  SpreadsheetColumns c = SpreadsheetColumnsFromMap(values);
  c.ExportLayout = true;
  c.Ead = eadColumn;
  return c;
}

// ---- header row and pre-count ----------------------------------------------

bool PrepareWorksheet(ReaderParts p, WorkbookSheetCells& cells, const SpreadsheetColumns& cols, int64_t& firstDataRow) {
  const ThemeGeneralSettings& g = p.Settings.Theme.General;
  RowsAndContainers& rows = p.Rows;
  SourceState& source = p.Source;
  auto cell = [&](const std::string& letter, int64_t row) -> std::string {
    std::string text;
    if (!letter.empty()) cells.CellText(letter, row, text);
    return text;
  };
  auto raw = [&](const std::string& letter, int64_t row) -> std::string_view {
    return letter.empty() ? std::string_view() : cells.Raw(letter, row);
  };

  // Header row.
  firstDataRow = 0;
  if (cols.ExportLayout) {
    firstDataRow = kExportRowBeforeData;
  } else {
    std::string caption;
    if (!cols.Type.empty()) {
      caption = cell(cols.Type, 1);
      if (caption.empty()) return false;  // the worksheet is passed over
      if (HasDigit(raw(cols.Type, 1))) caption.clear();
    }
    if (caption.empty() && !cols.Box.empty()) {
      caption = cell(cols.Box, 1);
      if (HasDigit(raw(cols.Box, 1))) caption.clear();
    }
    rows.CurrentTopContainerType = caption;
    if (cols.TopCaptionPlusNumber) {
      if (cols.ChildCaptionPlusNumber) {
        firstDataRow = 0;  // row 1 is a data row
      } else {
        rows.CurrentChildType = g.DefaultFolderCaption;
        firstDataRow = caption.empty() ? 0 : 1;
      }
    } else if (cols.ChildCaptionPlusNumber) {
      if (caption.empty()) {
        rows.CurrentTopContainerType = g.DefaultBoxCaption;
        firstDataRow = 0;
      } else {
        firstDataRow = 1;
      }
    } else if (caption.empty()) {
      rows.CurrentTopContainerType = g.DefaultBoxCaption;
      rows.CurrentChildType = g.DefaultFolderCaption;
      firstDataRow = 0;
    } else {
      rows.CurrentChildType = cols.Child.empty() ? g.DefaultFolderCaption : cell(cols.Child, 1);
      firstDataRow = 1;
    }
  }
  source.FolderLabelCount = 0;
  p.Output.PagesRemaining = 0;
  source.LastDataRow = 0;
  source.CurrentRow = firstDataRow;
  CollectBoxCaption(rows, rows.CurrentTopContainerType);

  // Pre-count, row by row.
  int emptyRun = 0;
  int emptyEadRun = 0;
  const int64_t lastRow = std::max<int64_t>(cells.Sheet().LastRow(), firstDataRow);
  while (true) {
    const int64_t row = ++source.CurrentRow;
    p.Ports.Yield();
    if (p.Ports.CancelRequested()) return false;
    if (row > 10 && row % 250 == 0)
      Progress(p.Ports, source.SheetFilePart + ": Preparing at line " + std::to_string(row));
    // Past the sheet's last cell every row is empty: the run of empty rows
    // would end the count there, so it ends without walking those rows.
    if (row > lastRow) break;
    if (g.BoxNumberBlank && !cols.Type.empty()) CollectBoxCaption(rows, cell(cols.Type, row));
    if (cols.ExportLayout) {
      if (TrimBlanks(raw(cols.Ead, row)).empty()) {
        if (++emptyEadRun > kExportEmptyEadEnd) break;
        continue;
      }
      emptyEadRun = 0;
    }
    bool counts = false;
    bool boxOnly = false;
    std::string_view title = TrimBlanks(raw(cols.Title, row));
    if (title.empty()) {
      if (!cols.Title2.empty() && !raw(cols.Title2, row).empty()) {
        counts = true;
      } else if ((!cols.BoxTitle1.empty() && !raw(cols.BoxTitle1, row).empty()) ||
                 (!cols.BoxTitle2.empty() && !raw(cols.BoxTitle2, row).empty())) {
        boxOnly = true;  // the last data row so far, without a folder label
      }
    } else if (cols.Box.empty()) {
      counts = true;
    } else if (raw(cols.Box, row).empty()) {
      counts = cols.ExportLayout || cols.Child.empty() || !raw(cols.Child, row).empty();
    } else if (cols.Child.empty() || !raw(cols.Child, row).empty()) {
      counts = true;
    } else if (g.FolderBlankProduceOnlyBoxLabel) {
      counts = true;
    } else {
      // A box number and a title without a folder number: no folder label,
      // but the row holds data, so a run of such rows never ends the sheet
      // before the rows that follow it.
      boxOnly = true;
    }
    if (counts) {
      ++source.FolderLabelCount;
      source.LastDataRow = row;
      emptyRun = 0;
    } else if (boxOnly) {
      source.LastDataRow = row;
      emptyRun = 0;
    } else if (++emptyRun > kPlainEmptyRowsEnd && !cols.ExportLayout) {
      break;
    }
  }
  return true;
}

// ---- the reader ------------------------------------------------------------

namespace {

// Why PrepareWorksheet passed a worksheet over: its first row gives no
// container type in the mapped type column.
std::string PassedOverHint(const SpreadsheetColumns& cols) {
  return "Its first row has no container type in column " + cols.Type +
         ", so the worksheet is passed over. Give that row its type (or a header), or map no type column.";
}

}  // namespace

bool SpreadsheetSource::Open(RunValues& values, ReaderParts p) {
  const ThemeGeneralSettings& g = p.Settings.Theme.General;
  // The caption collection, the progress window and a copy of the box-line
  // settings, which each worksheet starts from.
  p.Rows.BoxCaptionSet.assign(1, '*');
  p.Rows.BoxCaptionList.assign(1, '\n');
  ShowWorkbookProgress(p.Ports);
  boxLineCopy_ = values.BoxLineSettings;

  // Open the workbook. A workbook that cannot be read stops the run here:
  // it is never taken for an empty inventory.
  try {
    workbook_.emplace(Workbook::Open(g.SourceFile));
  } catch (const WorkbookError& e) {
    RefuseWorkbook(p.Ports, e);
    return false;
  }
  const std::vector<WorksheetInfo>& sheets = workbook_->Sheets();

  // The columns of the theme's map.
  cols_ = SpreadsheetColumnsFromMap(values);

  // Export layout: the first worksheet in it decides.
  p.Source.AsExportWorkbook = false;
  try {
    for (size_t i = 0; i < sheets.size(); ++i) {
      if (sheets[i].Name != "Data") continue;
      Worksheet ws = workbook_->ReadSheet(i);
      if (!IsExportLayoutSheet(sheets[i].Name, ws)) continue;
      p.Source.AsExportWorkbook = true;
      exportSheet_ = i;
      cols_ = MapExportHeadings(values, ws);
      held_ = std::move(ws);
      break;
    }
  } catch (const WorkbookError& e) {
    RefuseWorkbook(p.Ports, e);
    return false;
  }

  // Worksheet names go into the output file names; the worksheets are taken
  // from the first (SpreadsheetColumnsFromMap took the title column).
  p.Source.SheetInFileNames = true;
  next_ = 0;
  return true;
}

SpreadsheetSource::Step SpreadsheetSource::NextWorksheet(RunContext& run) {
  const ThemeGeneralSettings& g = run.Theme.General;
  const std::vector<WorksheetInfo>& sheets = workbook_->Sheets();
  // Worksheet by worksheet.
  while (next_ < sheets.size()) {
    const size_t i = next_++;
    run.Yield();
    // Each worksheet starts with no container types, an empty caption
    // collection and the box-line settings of the run.
    run.Rows.CurrentTopContainerType.clear();
    run.Rows.CurrentChildType.clear();
    run.Rows.BoxCaptionSet.assign(1, '*');
    run.Rows.BoxCaptionList.assign(1, '\n');
    run.Values.BoxLineSettings = boxLineCopy_;
    // Its name as shown and as part of the file names.
    run.Source.WorksheetDisplayName = WorksheetDisplayName(sheets[i].Name);
    std::string_view trimmedName = TrimBlanks(sheets[i].Name);
    run.Source.SheetFilePart = trimmedName.empty() ? std::string("Sheet") : std::string(trimmedName);

    // Only the chosen worksheets; in an export workbook only its export
    // sheet, which is read in the export layout.
    bool chosen = g.SourceFileWorksheets.find(Starred(Norm(run.Source.WorksheetDisplayName))) != std::string::npos;
    if (run.Source.AsExportWorkbook && exportSheet_ != i) chosen = false;
    if (!chosen) {
      ClearWorksheetRegisters(run.Values, run.Rows, run.Output);
      if (run.CancelRequested()) return Step::End;
      continue;
    }
    chosenFound_ = true;

    cells_.reset();
    try {
      if (held_ && exportSheet_ == i) {
        sheet_ = std::move(*held_);
        held_.reset();
      } else {
        sheet_ = workbook_->ReadSheet(i);
      }
    } catch (const WorkbookError& e) {
      run.Trace(std::string("Worksheet not read: ") + e.what());
      if (run.Ui != nullptr) run.Ui->Tell(e.what(), kPrintLabelsTitle, MessageIcon::Critical);
      return Step::End;
    }
    cells_.emplace(sheet_);
    run.Source.Worksheet = &*cells_;

    // The file part of the output names, made unique within the run.
    run.Source.SheetFilePart = namer_.Next(run.Source.SheetFilePart);

    // The header row and the pre-count.
    int64_t firstDataRow = 0;
    if (PrepareWorksheet(run, *cells_, cols_, firstDataRow)) {
      // The page count, the first row and the file state of its labels.
      run.Output.PagesRemaining = FolderPageCount(run, static_cast<int32_t>(run.Source.FolderLabelCount));
      run.Source.CurrentRow = firstDataRow;
      run.Output.LabelsLeftInFile = 0;
      run.Source.SpreadsheetEnded = false;
      if (run.Ui != nullptr) run.Ui->CancelButtonEnabled(true);
      Progress(run, run.Source.WorksheetDisplayName + ": Read ");

      // The labels of the worksheet come next; the rows of an export
      // sheet are collected and sorted first. A worksheet with nothing to
      // print stops the run before any of its label files is deleted.
      if (!run.CancelRequested()) {
        if (cols_.ExportLayout) {
          // The rows the pre-count found; those without a top container are
          // left out of the sorted rows.
          const int64_t dataRows = run.Source.FolderLabelCount;
          ReadAsExportSpreadsheet(run);
          const SortedRowStore& rows = run.Source.SortedRows;
          bool anyTopContainer = false;
          for (size_t i = 0; i < rows.size() && !anyTopContainer; ++i)
            anyTopContainer = !rows.Text(i, SortedRowStore::kTopContainerIndicator).empty();
          if (!run.CancelRequested() && !anyTopContainer) {
            TellNoPrintableRows(run, g.SourceFile, run.Source.WorksheetDisplayName,
                                dataRows > 0 ? "None of its rows has a top container." : "");
            return Refuse(run.Values, run);
          }
          return Step::SortedRows;
        }
        if (run.Source.FolderLabelCount == 0 && run.Source.LastDataRow == 0) {
          TellNoPrintableRows(run, g.SourceFile, run.Source.WorksheetDisplayName,
                              firstDataRow > 0 ? "It holds a header row and no rows under it." : "");
          return Refuse(run.Values, run);
        }
        return Step::Worksheet;
      }
    }
    // A chosen worksheet passed over for the empty type cell of its first
    // row makes no label: the run says so instead of ending as if it had
    // printed.
    if (!run.CancelRequested()) {
      TellNoPrintableRows(run, g.SourceFile, run.Source.WorksheetDisplayName, PassedOverHint(cols_));
      return Refuse(run.Values, run);
    }
    // Cancelled: the worksheet's registers are cleared and the run ends.
    EndWorksheet(run.Values, run);
    if (run.CancelRequested()) return Step::End;
  }
  // The workbook closes with the reader.
  run.Source.Worksheet = nullptr;
  if (!chosenFound_ && !run.CancelRequested()) {
    TellNoPrintableRows(run, g.SourceFile, {}, "None of its worksheets is one the theme has chosen.");
    refused_ = true;
  }
  return Step::End;
}

SpreadsheetSource::Step SpreadsheetSource::Refuse(RunValues& values, ReaderParts parts) {
  refused_ = true;
  parts.Source.SortedRows.clear();
  EndWorksheet(values, parts);
  return Step::End;
}

void SpreadsheetSource::EndWorksheet(RunValues& values, ReaderParts parts) {
  parts.Source.Worksheet = nullptr;
  ClearWorksheetRegisters(values, parts.Rows, parts.Output);
}

}  // namespace vellory
