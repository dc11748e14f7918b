// The state of one production run, in parts: the settings the window hands
// over (RunSettings), the source and the reader's position (SourceState), what
// the rows register (RowsAndContainers), the wrapped captions (CaptionState)
// and the output files and trace (OutputState), beside the ports (RunPorts:
// the window, the measurer, the trace writer) and the ArchivesSpace side. A
// run owns one RunContext; a second run in the same process starts from a
// fresh one, so nothing leaks from one run into the next.
#pragma once

#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "labels/label_prototype.h"
#include "labels/run_values.h"
#include "labels/sorted_row_store.h"
#include "labels/source_row.h"
#include "labels/text_source_file.h"
#include "labels/theme_settings.h"
#include "labels/ui_port.h"
#include "platform/output_file_set.h"
#include "platform/trace_file.h"

namespace vellory {

class TextMeasurer;
struct RunContext;

// One worksheet of an open workbook, as the row parser reads it: the text a
// cell shows, by column letter and row number. False when the cell cannot be
// read as text (an error value); the text is then left empty.
class WorksheetCells {
 public:
  virtual ~WorksheetCells() = default;
  virtual bool CellText(std::string_view columnLetter, int64_t row, std::string& text) = 0;
};

// What the engine calls of the ArchivesSpace side. Unset hooks behave as
// "not available": connecting fails with no message, the switches and the
// quote cleaner do nothing.
struct ArchivesSpaceHooks {
  std::function<bool(RunContext&)> ConnectToArchivesSpace;
  std::function<bool(RunContext&)> ResolveAsResourceId;
  // DescribeResource(id, false) followed by ResourceEadID; "" without a connection.
  std::function<std::string(RunContext&, const std::string& resourceId)> ResourceEadId;
  // The fetch. A walk of top containers leaves a data file and sets the walk
  // flag; the object-tree walk leaves sorted rows and sets
  // Source.AsSortedRowsReady. Either way ProduceLabels produces the labels
  // once the fetch has returned.
  std::function<void(RunContext&, bool& walk)> FetchAsLabelData;
  std::function<void(RunContext&)> ApplyResourceToForm;
  // The upper-case switches of the ArchivesSpace class (top, child, grandchild).
  std::function<void(bool, bool, bool)> SetUpperCaseSwitches;
  // The quote cleaner: the title with curly quotes, dashes and ellipses plain.
  std::function<std::string(std::string_view)> CleanTitle;
};

// The register key of the top container AddTopContainer saw last, with the
// trimmed type and the number it is made of: the rows of one box give the
// same key, so it is made once per box, not once per row.
struct TopContainerKeyMemo {
  std::string Type;
  std::string Indicator;
  std::string Key;  // empty until a key is made
};

// One entry of the per-box series lists (index from ContainerSeriesIndex).
struct ContainerSeriesList {
  std::vector<std::string> SeriesTitles;
  std::string ContainerKey;
};

// What the window hands over for a run: the theme, the run values and the
// chosen prototypes. The run changes some theme fields (the behaviour, once a
// reader has sorted its rows, for one); nothing else of the run lives here.
struct RunSettings {
  ThemeSettings Theme;                   // gTheme
  RunValues Values;                      // column map, styles, box lines, box records ...
  LabelPrototype FolderPrototype;        // gFolderPrototypes(gFolderPrototypeIndex)
  LabelPrototype BoxPrototype;           // gBoxPrototypes(gBoxPrototypeIndex)
  bool ComponentIdInSeriesLine = false;  // gComponentIdInSeriesLine, from the theme
};

// Where the rows come from and how far the reader has got: the kind of
// source, the open text file or worksheet, the counts of the pre-scan, the
// row parser's state and the sorted rows.
struct SourceState {
  int16_t RowSource = RowSourceNone;         // gRowSource
  int16_t TextSourceKind = TextSourcePlain;  // gTextSourceKind
  bool TextSourceTabbed = false;             // gTextSourceTabbed
  int16_t TextTypeColumn = 0;                // gTextTypeColumn
  int16_t TextNumberColumnLow = 0;           // gTextNumberColumnLow
  int16_t TextNumberColumnHigh = 0;          // gTextNumberColumnHigh
  int64_t FolderLabelCount = 0;              // gFolderLabelCount
  int64_t LastDataRow = 0;                   // gLastDataRow
  // What the pre-scan of a text source found besides its folder labels: the
  // lines with a box number and no folder number, and a header line.
  int64_t BoxOnlyRowCount = 0;
  bool HeaderLineFound = false;
  TextSourceFile TextSource;            // gTextSourceFileNumber
  int64_t CurrentRow = 0;               // gCurrentRow
  bool RowsHaveResourceKey = false;     // gRowsHaveResourceKey
  std::string DirectiveResourceName;    // gDirectiveResourceName
  std::string DirectiveSeriesNumber;    // gDirectiveSeriesNumber
  std::string DirectiveRepositoryName;  // gDirectiveRepositoryName
  RowParserState RowParser;             // RowParserState

  // Worksheet reading (set by the workbook reader).
  WorksheetCells* Worksheet = nullptr;  // gWorksheet
  std::string WorksheetDisplayName;     // gWorksheetDisplayName
  bool AsExportWorkbook = false;        // gAsExportWorkbook
  bool SpreadsheetEnded = false;        // gSpreadsheetEnded
  std::string SheetFilePart;            // gSheetFilePart
  bool SheetInFileNames = false;        // gSheetInFileNames

  // Sorted rows (row i, counted from 1, is sortedRows[i - 1]).
  SortedRowStore SortedRows;  // gSortedRows; gSortedRowCount is its size

  // The ArchivesSpace resource of the run and the data file its walk left.
  std::string AsResourceId;  // gAsResourceId
  std::string AsDataFile;    // gAsDataFile
  // Set by the ArchivesSpace side when the run stops before any label was
  // written (the resource cannot be read, it has no containers, the data
  // file cannot be written): ProduceLabels then returns false, so the
  // window is usable again and the previous labels stay.
  bool AsRunRefused = false;
  // Set by the ArchivesSpace object-tree walk when it has left its rows in
  // SortedRows: ProduceLabels then hands them to the sorted-row producer.
  bool AsSortedRowsReady = false;
};

// What the rows register: the run's dictionaries of boxes, restrictions,
// series and resources, the container types of the current row, the box
// captions collected for the blank-number dialog and the per-row flags of
// the container step.
struct RowsAndContainers {
  // Dictionaries of the run (string keys, exact compare).
  std::unordered_map<std::string, std::string> TopContainers;       // gTopContainers
  std::unordered_map<std::string, std::string> ContainerResources;  // gContainerResources
  std::unordered_map<std::string, int32_t> ContainerSeriesIndex;    // gContainerSeriesIndex (1-based)
  std::unordered_map<std::string, int32_t> RestrictedContainers;    // gRestrictedContainers
  // Caption of a line of the ArchivesSpace data file -> the object's own
  // title at its end (the top-container walk notes it for the reader).
  std::unordered_map<std::string, std::string> OwnTitles;
  std::unordered_map<std::string, std::string> ResourceCaptions;  // gResourceCaptions
  std::vector<ContainerSeriesList> ContainerSeries;               // gContainerSeries (entry i at [i - 1])

  // Row types of the current row (read by the writers).
  std::string CurrentTopContainerType;  // gCurrentTopContainerType
  std::string CurrentChildType;         // gCurrentChildType
  std::string CurrentGrandchildType;    // gCurrentGrandchildType

  // Box captions collected for the blank-number dialog.
  std::string BoxCaptionSet;   // gBoxCaptionSet
  std::string BoxCaptionList;  // gBoxCaptionList

  std::string LastTopContainerNumber;    // gLastTopContainerNumber
  std::string LastBoxText1;              // gLastBoxText1
  bool RowTopContainerIsFolder = false;  // gRowTopContainerIsFolder
  bool TopContainerListSet = false;      // gTopContainerListSet
  bool RowIsSeries = false;              // gRowIsSeries
  std::string CleanTitle;                // gCleanTitle

  TopContainerKeyMemo LastTopContainerKey;  // emptied when a run starts
};

// Captions and fitting: the wrapped caption lines of the box labels (line i,
// counted from 1, is [i - 1]) and what the fitting has traced once.
struct CaptionState {
  std::vector<std::string> ResourceCaptionLines;  // gResourceCaptionLines
  int32_t ResourceCaptionLineCount = 0;           // gResourceCaptionLineCount
  std::vector<std::string> BoxCaptionLines;       // gBoxCaptionLines
  int32_t BoxCaptionLineCount = 0;                // gBoxCaptionLineCount
  // The measuring face last written to the trace (each change is traced).
  std::string TracedMeasuringFace;
  // Settings outside what the labels can hold are traced once per run.
  bool TracedOversizedBlankSpace = false;
};

// Output files and trace: the names and numbering of the label files, the
// pages still to write, the blank-number answer the box files use, and
// whether the run traces (the trace writer itself is in RunPorts).
struct OutputState {
  std::string OutputBaseName;    // gOutputBaseName
  int64_t OutputFileNumber = 0;  // gOutputFileNumber
  int64_t LabelsLeftInFile = 0;  // gLabelsLeftInFile
  int64_t PagesRemaining = 0;    // gPagesRemaining
  std::string DialogAnswer;      // gDialogAnswer
  bool TraceOn = false;          // gTraceOn
  std::string TraceFile;         // gTraceFile
  // While set, the folder labels' files are not committed when written but
  // held in HeldFolderSet: the box labels that follow take them into their
  // own commit, so that both are made durable with one sync and put in place
  // together (CommitHeldFolderSet commits them alone when no box set came).
  bool HoldFolderSet = false;
  std::unique_ptr<OutputFileSet> HeldFolderSet;
};

// The run's ports as the steps use them: the window (messages, progress, the
// cancel flag, yielding), the measurer and the trace. A step that needs the
// window or the trace but no other side of the run is given this part.
class RunPorts {
 public:
  UiPort* Ui = nullptr;              // required
  TextMeasurer* Measurer = nullptr;  // required for fitting and wrapping

  // Appends one line (CR LF) to the trace file while tracing is on (the file
  // is open from StartTrace to StopTrace). Lines are written out in large
  // pieces, at the latest about 20 ms after they are traced (the clock is
  // looked at once every few hundred lines), and at once on FlushTrace,
  // StopTrace and the end of the run, so the trace costs no system call per
  // line and is still complete whenever the run waits.
  void Trace(std::string_view line) { trace_.Line(line); }
  // Appends one line made of the pieces (which need not be joined first).
  void TraceJoined(std::initializer_list<std::string_view> pieces) { trace_.Line(pieces); }
  // Appends `count` lines held in `lines`, each ending in CR LF already.
  void TraceLines(std::string_view lines, int count) { trace_.Lines(lines, count); }
  // Appends a line (without CR LF) that comes many times in a row: a run of
  // it with nothing else traced between is one line, "LINE (N times)".
  // `count`: the line traced that many times in a row.
  void TraceRepeated(std::string_view line, int64_t count = 1) { trace_.Repeat(line, count); }
  // Writes the traced lines out now (call before a modal question).
  void FlushTrace() { trace_.Flush(); }
  // True when a write to the trace failed (a full disk); the reason is in
  // TraceFailure(). The lines after the failure are lost.
  bool TraceFailed() const { return trace_.Failed(); }
  const std::string& TraceFailure() const { return trace_.FailureReason(); }

  bool CancelRequested() const { return Ui != nullptr && Ui->CancelRequested(); }
  void Yield() {
    if (Ui != nullptr) Ui->Yield();
  }
  void Caption(std::string_view text) {
    if (Ui != nullptr) Ui->MainCaption(text);
  }

 protected:
  RunPorts() = default;
  ~RunPorts() = default;
  RunPorts(const RunPorts&) = delete;
  RunPorts& operator=(const RunPorts&) = delete;

  TraceFile trace_;  // opened and closed by the run (StartTrace, StopTrace)
};

// The state of one run: the settings the window handed over (RunSettings,
// whose fields the run reaches directly), the ports (RunPorts), the
// ArchivesSpace side, and one part per step of the run. A function is given
// the parts it works on; the run steps that call other steps take the run.
struct RunContext : RunSettings, RunPorts {
  // --- ports -------------------------------------------------------------
  ArchivesSpaceHooks As;
  // The clock for the trace file's name (local time). Tests may fix it.
  std::function<std::tm()> Now;

  // --- parts -------------------------------------------------------------
  SourceState Source;
  RowsAndContainers Rows;
  CaptionState Captions;
  OutputState Output;

  bool RunUnderWay = false;  // set by the first entry of ProduceLabels

  // --- the trace -----------------------------------------------------------
  // Creates the trace file with its first line of 37 asterisks, and switches
  // tracing on. A file of that name is replaced; a link there is replaced
  // itself and its target left alone; any other kind of file is refused.
  bool StartTrace(const std::string& path);
  void StopTrace();

  RunContext();
  ~RunContext();
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;
};

// The parts a source reader works on: it reads the settings, fills the
// source state, registers what the rows show (the box captions, the current
// row's types), sets the pages the folder labels take, and reaches the window
// and the trace through the ports.
struct ReaderParts {
  const RunSettings& Settings;
  SourceState& Source;
  RowsAndContainers& Rows;
  OutputState& Output;
  RunPorts& Ports;

  // Not explicit: a run step passes the run where a reader takes its parts.
  ReaderParts(RunContext& run) : Settings(run), Source(run.Source), Rows(run.Rows), Output(run.Output), Ports(run) {}
};

// The parts a label-file writer works on: it reads the settings (the theme,
// the prototypes) and the source's sheet name for the file names, numbers its
// files and counts the pages left in the output state, and reaches the window
// and the trace through the ports.
struct WriterParts {
  const RunSettings& Settings;
  const SourceState& Source;
  OutputState& Output;
  RunPorts& Ports;

  // Not explicit: a run step passes the run where a writer takes its parts.
  WriterParts(RunContext& run) : Settings(run), Source(run.Source), Output(run.Output), Ports(run) {}
};

// Pages needed for a number of labels (the folder count includes the
// labels skipped on the first page).
int32_t FolderPageCount(const RunSettings& run, int32_t labels);
int32_t BoxPageCount(const RunSettings& run, int32_t labels);

}  // namespace vellory
