// Sorted-row production: rows collected in memory (from a workbook in the
// ArchivesSpace export layout, or from a walk of a resource's object tree),
// sorted by their sort key and then produced; the sorted-row dump file; and
// the placing of the collection name's caption lines on the box template.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "labels/sorted_row_store.h"
#include "labels/source_row.h"

namespace vellory {

struct RunContext;
struct RunSettings;
struct RunValues;
struct CaptionState;
struct ReaderParts;
class RunPorts;

// Reads every row of the current export-layout worksheet (run.Source.Worksheet, with
// the map, currentRow and lastDataRow the spreadsheet reader set) into
// run.Source.SortedRows, sorts them and switches the run to the behaviour
// BehaviorSortedRows with an empty box register, so that ProduceLabels
// produces the labels from the sorted rows next. It takes the run: each row
// is read by the row parser, whose container step registers the boxes.
void ReadAsExportSpreadsheet(RunContext& run);

// The reader of the sorted rows: readies the box template of the run values
// and its caption lines (unless an export workbook did), the output base
// name, the box captions, the counts and pages, and writes the sorted-row
// dump; then shows the progress window of the folder labels. False when there
// is nothing to produce (no rows, no extension, the collection name refused,
// the dump not written; a message told the user where one is due).
bool PrepareSortedRows(RunValues& values, CaptionState& captions, ReaderParts parts);

// The progress window as the box labels of the sorted rows begin.
void ShowBoxLabelProgress(RunPorts& ports);

// Puts the collection name's caption lines (Captions.ResourceCaptionLines)
// onto the box template from the echo line on, moving the box-title lines
// below them when the caption would reach them.
void PlaceResourceCaptionLines(RunSettings& run, const CaptionState& captions);

// Sorts rows by SortKey, comparing octet by octet; rows with equal keys keep
// their order. The same order an insertion sort gives, in O(n log n).
void SortRowsByKey(SortedRowStore& rows);

// The dump's text: per row TopContainerType, TopContainerIndicator,
// ChildType, ChildIndicator, GrandchildType, GrandchildIndicator and Title,
// separated by TAB, each line ending in CR LF.
std::string SortedRowDumpText(const SortedRowStore& rows);

// Appends text as one field of a TAB-separated row: TAB, CR and LF become a
// blank and the other control codes (but the subfield delimiter 0x1F) are
// left out, so that a title can split neither its row nor its field.
void AppendRowField(std::string& out, std::string_view text);

// The output base name of a source file name: up to and including its last
// ".", without the folder (after the last "/" or "\"), trimmed
// ("/inv/Smith papers.xlsx" gives "Smith papers."). Empty when the name has
// no ".".
std::string OutputBaseNameOf(std::string_view sourceFile);

// Cleans text of ArchivesSpace or a workbook for the labels: a TAB, CR or
// LF becomes a blank (it separates words, and raw it would jump to a tab
// stop or split a line of the data file), every other control character
// (below 0x20, and DEL) is dropped. True when the text changed.
bool CleanControlCharacters(std::string& text);

// The sorted rows' titles and container fields cleaned so; the number of
// rows that held a control character.
int64_t CleanSortedRows(SortedRowStore& rows);

// The progress text of a percentage with one decimal, as the progress window
// is fed it: "12.5", "0.3", "100.0".
std::string OneDecimalPercentText(int64_t part, int64_t total);

}  // namespace vellory
