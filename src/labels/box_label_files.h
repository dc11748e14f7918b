// Box-label files: completing the set of box-label records (blank-number
// boxes, the registered top containers, or a run of box numbers), their box
// titles and warning lines, order, review and starting label, the warning
// colours and the prototype's colour table, and the files themselves.
#pragma once

#include <string>

#include "labels/line_length_test.h"  // the test box labels replace these in test mode
#include "labels/run_values.h"

namespace vellory {

struct RunContext;

// Writes the box-label files of the current source (review: show the review
// dialog first). Requests the run's cancel when the user refuses to retry an
// output file or refuses to print in the review.
void ProduceBoxLabels(RunContext& run, bool review);

// The line's text (RTF-escaped) between "\b " and "\b0 " when bold, then
// between "\i " and "\i0 " when italic.
std::string StyleLinePiece(const BoxLabelLine& line);

// The separator between the identifier and the container caption of a
// box/series line: "\tab ", blanks (measured when the setting is 20) or "".
std::string BoxSeparator(RunContext& run, bool tabAllowed);

}  // namespace vellory
