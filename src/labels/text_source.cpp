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
  if (source.TextSourceKind != TextSourceAsDataFile || !source.RowsHaveResourceKey) return line;
  size_t tab = line.find('\t');
  return tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
}

// Whether the line has a box number in its box column (1-based; 0: none).
bool HasBoxNumber(const RunContext& run, std::string_view line, int32_t box, std::vector<std::string>& fields) {
  if (box < 1) return false;
  if (SplitSourceFields(line, run.Source.TextSourceTabbed, box, fields) < box) return false;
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
  if (rows.BoxCaptionSet.find(probe) != std::string::npos) return;
  rows.BoxCaptionSet += c;
  rows.BoxCaptionSet += '*';
  // The list is shown in the blank-number dialog: letters, not escapes.
  rows.BoxCaptionList += RtfEscapesToUtf8(caption);
  rows.BoxCaptionList += '\n';
}

bool PrescanTextSource(RunContext& run) {
  run.Rows.BoxCaptionSet = "*";
  run.Rows.BoxCaptionList = "\n";
  run.Trace("Entry into Vellory_02_");
  run.Trace("File type: " + std::to_string(run.Source.TextSourceKind) + " versus 1");

  int32_t type = 0, box = 0, child = 0;
  if (run.Source.TextSourceKind == TextSourceAsDataFile) {
    type = 1;
    box = 2;
    child = 4;
  } else {
    for (int32_t i = 0; i <= run.Values.ColumnMapLast && i < kColumnMapSize; ++i) {
      const ColumnMapEntry& e = run.Values.ColumnMap[static_cast<size_t>(i)];
      if (e.DataField == FieldTopContainerType) type = e.ColumnNumber;
      if (e.DataField == FieldTopContainerIndicator) box = e.ColumnNumber;
      if (e.DataField == FieldChildIndicator) child = e.ColumnNumber;
    }
  }
  bool bothMapped = box > 0 && child > 0;
  int32_t low = box, high = child;
  if (bothMapped && box > child) std::swap(low, high);
  run.Source.TextTypeColumn = static_cast<int16_t>(type);
  run.Source.TextNumberColumnLow = static_cast<int16_t>(low);
  run.Source.TextNumberColumnHigh = static_cast<int16_t>(high);
  bool typeMapped = type > 0;

  TextSourceFile& file = run.Source.TextSource;
  if (!file.IsOpen() && !file.Open(run.Theme.General.SourceFile)) {
    run.FlushTrace();
    run.Ui->Tell("The source file could not be read:\n" + run.Theme.General.SourceFile, kPrintLabelsTitle,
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
    run.Ui->Tell(workbook ? "The source file is a workbook, not a text file:\n" + run.Theme.General.SourceFile +
                                "\n\nChoose it as a workbook, under a name ending in .xlsx."
                          : "The source file is not a text file:\n" + run.Theme.General.SourceFile +
                                "\n\nIt holds NUL octets, which no text file holds.",
                 kPrintLabelsTitle, MessageIcon::Exclamation);
    return false;
  }

  run.Source.FolderLabelCount = 0;
  run.Source.BoxOnlyRowCount = 0;
  run.Source.TextSourceTabbed = false;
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
      run.Source.TextSourceTabbed = true;
      while (first.starts_with("%%") && !file.AtEnd()) {
        first = file.NextLine();
        ++lineNumber;
      }
      if (first.starts_with("%%")) {  // the file holds directives only
        first = {};
        directivesOnly = true;
      }
    }
    std::string_view firstFields = WithoutResourceKey(run.Source, first);
    if (!directivesOnly && !(bothMapped && IsBoxOnlyLine(run, firstFields, type, low, high))) {
      run.Source.FolderLabelCount = 1;
      firstCounted = true;
    }
    int32_t last = SplitSourceFields(firstFields, run.Source.TextSourceTabbed, 26, fields) - 1;
    if (run.Source.TextSourceKind != TextSourceAsDataFile) {
      run.Trace("iPiece for the first line from the file: " + std::to_string(first.empty() ? -1 : last));
      for (int32_t i = 0; i <= run.Values.ColumnMapLast && i < kColumnMapSize; ++i) {
        const ColumnMapEntry& e = run.Values.ColumnMap[static_cast<size_t>(i)];
        run.Trace("Piece " + std::to_string(i) + " is of type " + std::to_string(e.DataField));
        auto cell = [&fields, &e]() -> std::string {
          if (e.ColumnNumber < 1 || e.ColumnNumber > static_cast<int32_t>(fields.size())) return {};
          return fields[static_cast<size_t>(e.ColumnNumber - 1)];
        };
        if (e.DataField == FieldChildType) {
          run.Rows.CurrentChildType = cell();
        } else if (e.DataField == FieldTopContainerType) {
          run.Rows.CurrentTopContainerType.clear();
          run.Rows.CurrentChildType.clear();
          header = false;
          break;
        } else if (e.DataField == FieldTopContainerIndicator) {
          run.Rows.CurrentTopContainerType = cell();
          if (!run.Rows.CurrentTopContainerType.empty()) {
            if (HasDigit(run.Rows.CurrentTopContainerType)) {
              run.Rows.CurrentTopContainerType.clear();
              run.Rows.CurrentChildType.clear();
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
      ++run.Source.BoxOnlyRowCount;
  }
  // An empty file goes straight to the end of the pre-scan: no default
  // captions, no caption collected, no column trace.
  if (lineNumber > 0) {
    if (run.Rows.CurrentTopContainerType.empty())
      run.Rows.CurrentTopContainerType = run.Theme.General.DefaultBoxCaption;
    if (run.Rows.CurrentChildType.empty()) run.Rows.CurrentChildType = run.Theme.General.DefaultFolderCaption;
    if (!run.Rows.CurrentTopContainerType.empty()) CollectBoxCaption(run.Rows, run.Rows.CurrentTopContainerType);
    run.Trace("Box label column: " + std::to_string(type) + "; box number: " + std::to_string(low) +
              "; folder number: " + std::to_string(high));
  }

  bool collectTypes = run.Theme.General.BoxNumberBlank && typeMapped;
  // The first line is a row like the others when it is no header: its box
  // caption belongs in the collection too.
  if (collectTypes && !header && run.Source.FolderLabelCount == 1 && static_cast<int32_t>(fields.size()) >= type) {
    CollectBoxCaption(run.Rows, fields[static_cast<size_t>(type - 1)]);
  }
  while (!file.AtEnd()) {
    run.Yield();
    std::string_view line = file.NextLine();
    // Directive lines later in a TAB-delimited file become no label.
    if (run.Source.TextSourceTabbed && IsDirectiveLine(line)) continue;
    std::string_view rest = WithoutResourceKey(run.Source, line);
    if (bothMapped && IsBoxOnlyLine(run, rest, type, low, high)) {
      if (HasBoxNumber(run, rest, box, fields)) ++run.Source.BoxOnlyRowCount;
      continue;
    }
    run.Trace("Line has both numbers");
    if (collectTypes) {
      if (SplitSourceFields(rest, run.Source.TextSourceTabbed, type, fields) >= type) {
        CollectBoxCaption(run.Rows, fields[static_cast<size_t>(type - 1)]);
      }
    }
    ++run.Source.FolderLabelCount;
    if (run.Source.FolderLabelCount % 250 == 0)
      run.Caption("Preparing at " + std::to_string(run.Source.FolderLabelCount));
  }
  run.Source.LastDataRow = run.Source.FolderLabelCount;
  // A header line is no label; it is discounted only when it was counted (a
  // header whose second number cell is empty was passed over as box-only).
  if (header && firstCounted) --run.Source.FolderLabelCount;
  run.Source.HeaderLineFound = header;
  if (file.LinesWithControlCharacters() > 0)
    run.Trace("Control characters dropped from " + std::to_string(file.LinesWithControlCharacters()) + " rows");
  run.Yield();
  run.Output.PagesRemaining = FolderPageCount(run, static_cast<int32_t>(run.Source.FolderLabelCount));
  run.Trace("Ready now for the REAL ACTION");

  // Second opening, positioned on the first row: the header line is passed
  // over, directive lines before it stay for the row parser.
  file.Rewind();
  if (header) file.SkipLineNumber(headerLine);
  run.Source.CurrentRow = header ? 1 : 0;
  return true;
}

void TellNoPrintableRows(RunContext& run, std::string_view sheet, std::string_view hint) {
  const std::string& path = run.Theme.General.SourceFile;
  std::string text = sheet.empty() ? std::string("The source file holds no rows the theme can print:\n")
                                   : "The worksheet \"" + std::string(sheet) +
                                         "\" of the source file holds no rows the theme can print:\n";
  text += path;
  if (!hint.empty()) text.append("\n\n").append(hint);
  run.Trace("No rows to print; nothing deleted or written");
  run.FlushTrace();
  if (run.Ui == nullptr) return;
  run.Ui->ProgressWindowVisible(false);
  run.Ui->MainWindowVisible(true);
  run.Ui->Tell(text, kPrintLabelsTitle, MessageIcon::Exclamation);
}

bool ReadTextSource(RunContext& run) {
  if (!PrescanTextSource(run)) return false;
  run.Ui->CancelButtonEnabled(true);
  run.Caption("Read ");
  return true;
}

}  // namespace vellory
