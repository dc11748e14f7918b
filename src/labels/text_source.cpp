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
bool HasBoxNumber(bool tabbed, std::string_view line, int32_t box, std::vector<std::string>& fields) {
  if (box < 1) return false;
  if (SplitSourceFields(line, tabbed, box, fields) < box) return false;
  std::string_view cell = fields[static_cast<size_t>(box - 1)];
  return cell.find_first_not_of(' ') != std::string_view::npos;
}

// The columns the pre-scan looks at (1-based; 0 when not mapped): the box
// caption, the box number and the folder number, and the two number columns
// in the order they stand in the line.
struct NumberColumns {
  int32_t Type = 0;
  int32_t Box = 0;
  int32_t Child = 0;
  int32_t Low = 0;
  int32_t High = 0;
  bool BothMapped = false;  // box and folder number both mapped
};

// What the first line of the file showed.
struct FirstLine {
  int64_t LineNumber = 0;  // lines read for it (0: the file is empty)
  bool Counted = false;    // counted as a folder label
  bool Header = false;     // a header line
  int64_t HeaderLine = 0;  // the header's line number
};

// The caption collection starts empty and the trace notes the entry.
void StartPrescan(ReaderParts p) {
  p.Rows.BoxCaptionSet = "*";
  p.Rows.BoxCaptionList = "\n";
  p.Ports.Trace("Entry into Vellory_02_");
  p.Ports.Trace("File type: " + std::to_string(p.Source.TextSourceKind) + " versus 1");
}

// The number columns from the theme's map (fixed in the ArchivesSpace data
// file), kept in the source state for the row parser.
NumberColumns MapNumberColumns(const RunSettings& settings, SourceState& source) {
  NumberColumns c;
  if (source.TextSourceKind == TextSourceAsDataFile) {
    c.Type = 1;
    c.Box = 2;
    c.Child = 4;
  } else {
    for (int32_t i = 0; i <= settings.Values.ColumnMapLast && i < kColumnMapSize; ++i) {
      const ColumnMapEntry& e = settings.Values.ColumnMap[static_cast<size_t>(i)];
      if (e.DataField == FieldTopContainerType) c.Type = e.ColumnNumber;
      if (e.DataField == FieldTopContainerIndicator) c.Box = e.ColumnNumber;
      if (e.DataField == FieldChildIndicator) c.Child = e.ColumnNumber;
    }
  }
  c.BothMapped = c.Box > 0 && c.Child > 0;
  c.Low = c.Box;
  c.High = c.Child;
  if (c.BothMapped && c.Box > c.Child) std::swap(c.Low, c.High);
  source.TextTypeColumn = static_cast<int16_t>(c.Type);
  source.TextNumberColumnLow = static_cast<int16_t>(c.Low);
  source.TextNumberColumnHigh = static_cast<int16_t>(c.High);
  return c;
}

// Opens the source file unless it is open already (tests). A workbook or a
// binary file chosen as a text file would give labels of garbage: it is
// refused before anything is read from it. False, with a message, when the
// file cannot be read as text.
bool OpenTextSource(ReaderParts p) {
  const std::string& path = p.Settings.Theme.General.SourceFile;
  TextSourceFile& file = p.Source.TextSource;
  if (!file.IsOpen() && !file.Open(path)) {
    p.Ports.FlushTrace();
    p.Ports.Ui->Tell("The source file could not be read:\n" + path, kPrintLabelsTitle, MessageIcon::Exclamation);
    return false;
  }
  if (file.Content() != TextSourceContent::Text) {
    const bool workbook = file.Content() == TextSourceContent::Workbook;
    file.Close();
    p.Ports.Trace(workbook ? "The text source is a workbook" : "The text source holds NUL octets");
    p.Ports.FlushTrace();
    p.Ports.Ui->Tell(workbook ? "The source file is a workbook, not a text file:\n" + path +
                                    "\n\nChoose it as a workbook, under a name ending in .xlsx."
                              : "The source file is not a text file:\n" + path +
                                    "\n\nIt holds NUL octets, which no text file holds.",
                     kPrintLabelsTitle, MessageIcon::Exclamation);
    return false;
  }
  return true;
}

// Looks for a header in the first line's fields, traces the map entries it
// passes, and takes the header's container captions. A box-number cell
// without a digit makes the line a header; a mapped box-caption column
// before it, or a digit in it, makes it a row.
void FindHeader(ReaderParts p, const std::vector<std::string>& fields, FirstLine& first) {
  const RunValues& values = p.Settings.Values;
  RowsAndContainers& rows = p.Rows;
  for (int32_t i = 0; i <= values.ColumnMapLast && i < kColumnMapSize; ++i) {
    const ColumnMapEntry& e = values.ColumnMap[static_cast<size_t>(i)];
    p.Ports.Trace("Piece " + std::to_string(i) + " is of type " + std::to_string(e.DataField));
    auto cell = [&fields, &e]() -> std::string {
      if (e.ColumnNumber < 1 || e.ColumnNumber > static_cast<int32_t>(fields.size())) return {};
      return fields[static_cast<size_t>(e.ColumnNumber - 1)];
    };
    if (e.DataField == FieldChildType) {
      rows.CurrentChildType = cell();
    } else if (e.DataField == FieldTopContainerType) {
      rows.CurrentTopContainerType.clear();
      rows.CurrentChildType.clear();
      first.Header = false;
      break;
    } else if (e.DataField == FieldTopContainerIndicator) {
      rows.CurrentTopContainerType = cell();
      if (!rows.CurrentTopContainerType.empty()) {
        if (HasDigit(rows.CurrentTopContainerType)) {
          rows.CurrentTopContainerType.clear();
          rows.CurrentChildType.clear();
          first.Header = false;
          break;
        }
        first.Header = true;
        first.HeaderLine = first.LineNumber;
      }
    }
  }
}

// The counts start from nothing; then the first line: the separator (a TAB
// in it makes the file TAB-delimited, whose directive lines before the first
// row are passed over), whether it counts as a folder label, whether it is a
// header. Leaves its fields in `fields`.
FirstLine ReadFirstLine(ReaderParts p, const NumberColumns& cols, std::vector<std::string>& fields) {
  SourceState& source = p.Source;
  TextSourceFile& file = source.TextSource;
  source.FolderLabelCount = 0;
  source.BoxOnlyRowCount = 0;
  source.TextSourceTabbed = false;
  FirstLine first;
  if (file.AtEnd()) return first;
  std::string_view line = file.NextLine();
  first.LineNumber = 1;
  bool directivesOnly = false;
  if (line.find('\t') != std::string_view::npos) {
    source.TextSourceTabbed = true;
    while (line.starts_with("%%") && !file.AtEnd()) {
      line = file.NextLine();
      ++first.LineNumber;
    }
    if (line.starts_with("%%")) {  // the file holds directives only
      line = {};
      directivesOnly = true;
    }
  }
  std::string_view lineFields = WithoutResourceKey(source, line);
  if (!directivesOnly && !(cols.BothMapped && IsBoxOnlyLine(p.Settings.Theme.General, source.TextSourceTabbed, p.Ports,
                                                            lineFields, cols.Type, cols.Low, cols.High))) {
    source.FolderLabelCount = 1;
    first.Counted = true;
  }
  int32_t last = SplitSourceFields(lineFields, source.TextSourceTabbed, 26, fields) - 1;
  if (source.TextSourceKind != TextSourceAsDataFile) {
    p.Ports.Trace("iPiece for the first line from the file: " + std::to_string(line.empty() ? -1 : last));
    FindHeader(p, fields, first);
  }
  // A first line passed over as box-only that is no header is a box's row.
  if (!directivesOnly && !first.Counted && !first.Header && cols.Box >= 1 &&
      static_cast<int32_t>(fields.size()) >= cols.Box &&
      fields[static_cast<size_t>(cols.Box - 1)].find_first_not_of(' ') != std::string::npos)
    ++source.BoxOnlyRowCount;
  return first;
}

// The default captions where the first line gave none, the first box caption
// collected, and the columns traced. An empty file has none of these.
void TakeFirstCaptions(ReaderParts p, const NumberColumns& cols) {
  const ThemeGeneralSettings& g = p.Settings.Theme.General;
  RowsAndContainers& rows = p.Rows;
  if (rows.CurrentTopContainerType.empty()) rows.CurrentTopContainerType = g.DefaultBoxCaption;
  if (rows.CurrentChildType.empty()) rows.CurrentChildType = g.DefaultFolderCaption;
  if (!rows.CurrentTopContainerType.empty()) CollectBoxCaption(rows, rows.CurrentTopContainerType);
  p.Ports.Trace("Box label column: " + std::to_string(cols.Type) + "; box number: " + std::to_string(cols.Low) +
                "; folder number: " + std::to_string(cols.High));
}

// Counts the folder labels and the box-only rows of the lines after the
// first, collecting their box captions for the blank-number dialog when the
// theme asks for blank box numbers.
void CountRows(ReaderParts p, const NumberColumns& cols, const FirstLine& first, std::vector<std::string>& fields) {
  SourceState& source = p.Source;
  TextSourceFile& file = source.TextSource;
  const bool collectTypes = p.Settings.Theme.General.BoxNumberBlank && cols.Type > 0;
  // The first line is a row like the others when it is no header: its box
  // caption belongs in the collection too.
  if (collectTypes && !first.Header && source.FolderLabelCount == 1 &&
      static_cast<int32_t>(fields.size()) >= cols.Type) {
    CollectBoxCaption(p.Rows, fields[static_cast<size_t>(cols.Type - 1)]);
  }
  const ThemeGeneralSettings& g = p.Settings.Theme.General;
  // The count looks at where a line's fields are and which are empty or
  // blank, the same in a line's octets as in its decoded text, unless the
  // box caption is read (collected, or compared with the types treated as
  // folders): then the lines are decoded.
  const bool typeRead = cols.Type > 0 && (collectTypes || g.TopContainerIsAFolderOption);
  while (!file.AtEnd()) {
    p.Ports.Yield();
    std::string_view line = typeRead ? file.NextLine() : file.NextLineOctets();
    // Directive lines later in a TAB-delimited file become no label.
    if (source.TextSourceTabbed && IsDirectiveLine(line)) continue;
    std::string_view rest = WithoutResourceKey(source, line);
    if (cols.BothMapped && IsBoxOnlyLine(g, source.TextSourceTabbed, p.Ports, rest, cols.Type, cols.Low, cols.High)) {
      if (HasBoxNumber(source.TextSourceTabbed, rest, cols.Box, fields)) ++source.BoxOnlyRowCount;
      continue;
    }
    p.Ports.TraceLines("Line has both numbers\r\n", 1);  // the trace line with its end, in one piece
    if (collectTypes) {
      if (SplitSourceFields(rest, source.TextSourceTabbed, cols.Type, fields) >= cols.Type) {
        CollectBoxCaption(p.Rows, fields[static_cast<size_t>(cols.Type - 1)]);
      }
    }
    ++source.FolderLabelCount;
    if (source.FolderLabelCount % 250 == 0) p.Ports.Caption("Preparing at " + std::to_string(source.FolderLabelCount));
  }
}

// The last data row, the folder labels without the header line, the dropped
// control characters traced, and the pages of the folder labels.
void FinishCounts(ReaderParts p, const FirstLine& first) {
  SourceState& source = p.Source;
  source.LastDataRow = source.FolderLabelCount;
  // A header line is no label; it is discounted only when it was counted (a
  // header whose second number cell is empty was passed over as box-only).
  if (first.Header && first.Counted) --source.FolderLabelCount;
  source.HeaderLineFound = first.Header;
  const int64_t controlLines = source.TextSource.LinesWithControlCharacters();
  if (controlLines > 0) p.Ports.Trace("Control characters dropped from " + std::to_string(controlLines) + " rows");
  p.Ports.Yield();
  p.Output.PagesRemaining = FolderPageCount(p.Settings, static_cast<int32_t>(source.FolderLabelCount));
  p.Ports.Trace("Ready now for the REAL ACTION");
}

// Second opening, positioned on the first row: the header line is passed
// over, directive lines before it stay for the row parser.
void RewindToFirstRow(SourceState& source, const FirstLine& first) {
  source.TextSource.Rewind();
  if (first.Header) source.TextSource.SkipLineNumber(first.HeaderLine);
  source.CurrentRow = first.Header ? 1 : 0;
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

bool PrescanTextSource(ReaderParts p) {
  StartPrescan(p);
  const NumberColumns cols = MapNumberColumns(p.Settings, p.Source);
  if (!OpenTextSource(p)) return false;
  std::vector<std::string> fields;
  const FirstLine first = ReadFirstLine(p, cols, fields);
  if (first.LineNumber > 0) TakeFirstCaptions(p, cols);
  CountRows(p, cols, first, fields);
  FinishCounts(p, first);
  RewindToFirstRow(p.Source, first);
  return true;
}

void TellNoPrintableRows(RunPorts& ports, std::string_view sourceFile, std::string_view sheet, std::string_view hint) {
  std::string text = sheet.empty() ? std::string("The source file holds no rows the theme can print:\n")
                                   : "The worksheet \"" + std::string(sheet) +
                                         "\" of the source file holds no rows the theme can print:\n";
  text += sourceFile;
  if (!hint.empty()) text.append("\n\n").append(hint);
  ports.Trace("No rows to print; nothing deleted or written");
  ports.FlushTrace();
  if (ports.Ui == nullptr) return;
  ports.Ui->ProgressWindowVisible(false);
  ports.Ui->MainWindowVisible(true);
  ports.Ui->Tell(text, kPrintLabelsTitle, MessageIcon::Exclamation);
}

bool ReadTextSource(ReaderParts p) {
  if (!PrescanTextSource(p)) return false;
  p.Ports.Ui->CancelButtonEnabled(true);
  p.Ports.Caption("Read ");
  return true;
}

}  // namespace vellory
