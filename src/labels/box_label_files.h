// Box-label files: completing the set of box-label records (blank-number
// boxes, the registered top containers, or a run of box numbers), their box
// titles and warning lines, order, review and starting label, the warning
// colours and the prototype's colour table, and the files themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "labels/run_values.h"

namespace vellory {

struct RunContext;
struct RunSettings;
struct OutputState;
struct WriterParts;
class RunPorts;
class PrototypeReader;

// Writes the box-label files of the current source (review: show the review
// dialog first). Requests the run's cancel when the user refuses to retry an
// output file or refuses to print in the review.
void ProduceBoxLabels(RunContext& run, bool review);

// The line's text (RTF-escaped) between "\b " and "\b0 " when bold, then
// between "\i " and "\i0 " when italic.
std::string StyleLinePiece(const BoxLabelLine& line);
// The same, appended to `out`.
void AppendStyledLinePiece(std::string& out, const BoxLabelLine& line);

// The separator between the identifier and the container caption of a
// box/series line: "\tab ", blanks (measured when the setting is 20, with
// the current row's top container type) or "".
std::string BoxSeparator(const RunSettings& settings, std::string_view topContainerType, RunPorts& ports,
                         bool tabAllowed);

// Takes the blank-number answer of the run (rows "caption<TAB>N labels") and
// calls `row` with each caption and its label count; rows without a count
// are passed over.
void ForEachBlankBoxRow(OutputState& output, RunPorts& ports,
                        const std::function<void(const std::string& caption, int64_t count)>& row);

// Writes the box-label files for `labels` labels: deletes the output of an
// earlier run and writes one file of up to PagesPerFile pages after another
// (`kind` in their names), each the prototype for its page count with every
// line that may hold a marker stem, a top-line marker or a colour table
// passed to `edit` (the reader for markers that span lines) before it is
// written; the other lines are written as they stand. Stops, having told the user, when a prototype is missing or a
// file cannot be written.
void WriteBoxLabelFiles(WriterParts w, int32_t labels, std::string_view kind,
                        const std::function<void(std::string& line, PrototypeReader& reader)>& edit);

}  // namespace vellory
