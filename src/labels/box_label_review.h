// The box-label review: the records are shown for editing before they are
// printed; refusing to print requests the run's cancel.
#pragma once

namespace vellory {

struct RunContext;

// Shows the review dialog for records 1 .. run.values.BoxLabelCount (edited in
// place). Afterwards run.CancelRequested() is true when the user chose not to
// print; the records and run.values.BoxFirstLabel carry the user's changes.
void ShowBoxReview(RunContext& run);

}  // namespace vellory
