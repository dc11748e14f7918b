#include "labels/text_source.h"

#include <string>
#include <vector>

#include "labels/caption_rtf.h"
#include "labels/row_parser.h"
#include "labels/run_context.h"
#include "marc/marc_record_global.h"

namespace vellory {

namespace {

// Whether a cell holds a digit. The digits of the Unicode escapes that stand
// for non-ASCII letters ("Bo\\u238?te") are no digits of the cell.
bool HasDigit(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsRtfUnicodeEscapeAt(s, i)) {
      size_t j = i + 2;
      if (s[j] == '-') ++j;
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      if (j < s.size() && s[j] == '?') {
        i = j;
        continue;
      }
    }
    if (s[i] >= '0' && s[i] <= '9') return true;
  }
  return false;
}

bool IsDirectiveLine(std::string_view line) {
  if (line.substr(0, 2) != "%%") return false;
  size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  std::string_view name = line.substr(0, tab);
  return name == "%%RESOURCE_NAME" || name == "%%SERIES_NUMBER" || name == "%%REPOSITORY_NAME";
}

// The line without the resource key that begins every line of the
// ArchivesSpace data file written by a top-container walk.
std::string_view WithoutResourceKey(const SourceState& source, std::string_view line) {
  if (source.textSourceKind != TextSourceAsDataFile || !source.rowsHaveResourceKey) return line;
  size_t tab = line.find('\t');
  return tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
}

// Whether the line has a box number in its box column (1-based; 0: none).
bool HasBoxNumber(const RunContext& run, std::string_view line, int32_t box, std::vector<std::string>& fields) {
  if (box < 1) return false;
  if (SplitSourceFields(line, run.source.textSourceTabbed, box, fields) < box) return false;
  std::string_view cell = fields[static_cast<size_t>(box - 1)];
  return cell.find_first_not_of(' ') != std::string_view::npos;
}

}  // namespace

void CollectBoxCaption(RowsAndContainers& rows, std::string_view caption) {
  // Escaped letters are compared as the letters they are ("Bo\\u238?te" and
  // "BO\\u206?TE" are one caption).
  std::string c = gMarcRecord().NormString(RtfEscapesToUtf8(caption), true, "V");
  if (c.empty()) return;
  std::string probe = "*" + c + "*";
  if (rows.boxCaptionSet.find(probe) != std::string::npos) return;
  rows.boxCaptionSet += c;
  rows.boxCaptionSet += '*';
  // The list is shown in the blank-number dialog: letters, not escapes.
  rows.boxCaptionList += RtfEscapesToUtf8(caption);
  rows.boxCaptionList += '\n';
}

bool PrescanTextSource(RunContext& run) {
  run.rows.boxCaptionSet = "*";
  run.rows.boxCaptionList = "\n";
  run.Trace("Entry into Vellory_02_");
  run.Trace("File type: " + std::to_string(run.source.textSourceKind) + " versus 1");

  int32_t type = 0, box = 0, child = 0;
  if (run.source.textSourceKind == TextSourceAsDataFile) {
    type = 1;
    box = 2;
    child = 4;
  } else {
    for (int32_t i = 0; i <= run.values.ColumnMapLast && i < kColumnMapSize; ++i) {
      const ColumnMapEntry& e = run.values.ColumnMap[static_cast<size_t>(i)];
      if (e.DataField == FieldTopContainerType) type = e.ColumnNumber;
      if (e.DataField == FieldTopContainerIndicator) box = e.ColumnNumber;
      if (e.DataField == FieldChildIndicator) child = e.ColumnNumber;
    }
  }
  bool bothMapped = box > 0 && child > 0;
  int32_t low = box, high = child;
  if (bothMapped && box > child) std::swap(low, high);
  run.source.textTypeColumn = static_cast<int16_t>(type);
  run.source.textNumberColumnLow = static_cast<int16_t>(low);
  run.source.textNumberColumnHigh = static_cast<int16_t>(high);
  bool typeMapped = type > 0;

  TextSourceFile& file = run.source.textSource;
  if (!file.IsOpen() && !file.Open(run.theme.General.SourceFile)) {
    run.FlushTrace();
    run.ui->Tell("The source file could not be read:\n" + run.theme.General.SourceFile, kPrintLabelsTitle,
                 MessageIcon::Exclamation);
    return false;
  }
  // A workbook or a binary file chosen as a text file would give labels of
  // garbage: it is refused before anything is read from it.
  if (file.Content() != TextSourceContent::Text) {
    const bool workbook = file.Content() == TextSourceContent::Workbook;
    file.Close();
    run.Trace(workbook ? "The text source is a workbook" : "The text source holds NUL octets");
    run.FlushTrace();
    run.ui->Tell(workbook ? "The source file is a workbook, not a text file:\n" + run.theme.General.SourceFile +
                                "\n\nChoose it as a workbook, under a name ending in .xlsx."
                          : "The source file is not a text file:\n" + run.theme.General.SourceFile +
                                "\n\nIt holds NUL octets, which no text file holds.",
                 kPrintLabelsTitle, MessageIcon::Exclamation);
    return false;
  }

  run.source.folderLabelCount = 0;
  run.source.boxOnlyRowCount = 0;
  run.source.textSourceTabbed = false;
  bool header = false;
  bool firstCounted = false;
  int64_t headerLine = 0;
  int64_t lineNumber = 0;
  std::vector<std::string> fields;
  if (!file.AtEnd()) {
    std::string_view first = file.NextLine();
    lineNumber = 1;
    bool directivesOnly = false;
    if (first.find('\t') != std::string_view::npos) {
      run.source.textSourceTabbed = true;
      while (first.starts_with("%%") && !file.AtEnd()) {
        first = file.NextLine();
        ++lineNumber;
      }
      if (first.starts_with("%%")) {  // the file holds directives only
        first = {};
        directivesOnly = true;
      }
    }
    std::string_view firstFields = WithoutResourceKey(run.source, first);
    if (!directivesOnly && !(bothMapped && IsBoxOnlyLine(run, firstFields, type, low, high))) {
      run.source.folderLabelCount = 1;
      firstCounted = true;
    }
    int32_t last = SplitSourceFields(firstFields, run.source.textSourceTabbed, 26, fields) - 1;
    if (run.source.textSourceKind != TextSourceAsDataFile) {
      run.Trace("iPiece for the first line from the file: " + std::to_string(first.empty() ? -1 : last));
      for (int32_t i = 0; i <= run.values.ColumnMapLast && i < kColumnMapSize; ++i) {
        const ColumnMapEntry& e = run.values.ColumnMap[static_cast<size_t>(i)];
        run.Trace("Piece " + std::to_string(i) + " is of type " + std::to_string(e.DataField));
        auto cell = [&fields, &e]() -> std::string {
          if (e.ColumnNumber < 1 || e.ColumnNumber > static_cast<int32_t>(fields.size())) return {};
          return fields[static_cast<size_t>(e.ColumnNumber - 1)];
        };
        if (e.DataField == FieldChildType) {
          run.rows.currentChildType = cell();
        } else if (e.DataField == FieldTopContainerType) {
          run.rows.currentTopContainerType.clear();
          run.rows.currentChildType.clear();
          header = false;
          break;
        } else if (e.DataField == FieldTopContainerIndicator) {
          run.rows.currentTopContainerType = cell();
          if (!run.rows.currentTopContainerType.empty()) {
            if (HasDigit(run.rows.currentTopContainerType)) {
              run.rows.currentTopContainerType.clear();
              run.rows.currentChildType.clear();
              header = false;
              break;
            }
            header = true;
            headerLine = lineNumber;
          }
        }
      }
    }
    // A first line passed over as box-only that is no header is a box's row.
    if (!directivesOnly && !firstCounted && !header && box >= 1 && static_cast<int32_t>(fields.size()) >= box &&
        fields[static_cast<size_t>(box - 1)].find_first_not_of(' ') != std::string::npos)
      ++run.source.boxOnlyRowCount;
  }
  // An empty file goes straight to the end of the pre-scan: no default
  // captions, no caption collected, no column trace.
  if (lineNumber > 0) {
    if (run.rows.currentTopContainerType.empty())
      run.rows.currentTopContainerType = run.theme.General.DefaultBoxCaption;
    if (run.rows.currentChildType.empty()) run.rows.currentChildType = run.theme.General.DefaultFolderCaption;
    if (!run.rows.currentTopContainerType.empty()) CollectBoxCaption(run.rows, run.rows.currentTopContainerType);
    run.Trace("Box label column: " + std::to_string(type) + "; box number: " + std::to_string(low) +
              "; folder number: " + std::to_string(high));
  }

  bool collectTypes = run.theme.General.BoxNumberBlank && typeMapped;
  // The first line is a row like the others when it is no header: its box
  // caption belongs in the collection too.
  if (collectTypes && !header && run.source.folderLabelCount == 1 && static_cast<int32_t>(fields.size()) >= type) {
    CollectBoxCaption(run.rows, fields[static_cast<size_t>(type - 1)]);
  }
  while (!file.AtEnd()) {
    run.Yield();
    std::string_view line = file.NextLine();
    // Directive lines later in a TAB-delimited file become no label.
    if (run.source.textSourceTabbed && IsDirectiveLine(line)) continue;
    std::string_view rest = WithoutResourceKey(run.source, line);
    if (bothMapped && IsBoxOnlyLine(run, rest, type, low, high)) {
      if (HasBoxNumber(run, rest, box, fields)) ++run.source.boxOnlyRowCount;
      continue;
    }
    run.Trace("Line has both numbers");
    if (collectTypes) {
      if (SplitSourceFields(rest, run.source.textSourceTabbed, type, fields) >= type) {
        CollectBoxCaption(run.rows, fields[static_cast<size_t>(type - 1)]);
      }
    }
    ++run.source.folderLabelCount;
    if (run.source.folderLabelCount % 250 == 0)
      run.Caption("Preparing at " + std::to_string(run.source.folderLabelCount));
  }
  run.source.lastDataRow = run.source.folderLabelCount;
  // A header line is no label; it is discounted only when it was counted (a
  // header whose second number cell is empty was passed over as box-only).
  if (header && firstCounted) --run.source.folderLabelCount;
  run.source.headerLineFound = header;
  if (file.LinesWithControlCharacters() > 0)
    run.Trace("Control characters dropped from " + std::to_string(file.LinesWithControlCharacters()) + " rows");
  run.Yield();
  run.output.pagesRemaining = FolderPageCount(run, static_cast<int32_t>(run.source.folderLabelCount));
  run.Trace("Ready now for the REAL ACTION");

  // Second opening, positioned on the first row: the header line is passed
  // over, directive lines before it stay for the row parser.
  file.Rewind();
  if (header) file.SkipLineNumber(headerLine);
  run.source.currentRow = header ? 1 : 0;
  return true;
}

void TellNoPrintableRows(RunContext& run, std::string_view sheet, std::string_view hint) {
  const std::string& path = run.theme.General.SourceFile;
  std::string text = sheet.empty() ? std::string("The source file holds no rows the theme can print:\n")
                                   : "The worksheet \"" + std::string(sheet) +
                                         "\" of the source file holds no rows the theme can print:\n";
  text += path;
  if (!hint.empty()) text.append("\n\n").append(hint);
  run.Trace("No rows to print; nothing deleted or written");
  run.FlushTrace();
  if (run.ui == nullptr) return;
  run.ui->ProgressWindowVisible(false);
  run.ui->MainWindowVisible(true);
  run.ui->Tell(text, kPrintLabelsTitle, MessageIcon::Exclamation);
}

bool ReadTextSource(RunContext& run) {
  if (!PrescanTextSource(run)) return false;
  run.ui->CancelButtonEnabled(true);
  run.Caption("Read ");
  return true;
}

}  // namespace vellory
