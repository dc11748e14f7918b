// Box-label files and the line-length test labels.
#pragma once

namespace vellory {

struct RunContext;

// One box label per registered top container (or the blank-number boxes, or
// the theme's From..To range), optionally reviewed, written to the box files.
void ProduceBoxLabels(RunContext& run, bool review);
// The test box labels of the line-length test mode.
void ProduceLineTestBoxLabels(RunContext& run);

}  // namespace vellory
