// Line-length test labels: box-label files whose labels hold runs of the
// letter "i" of growing length, each preceded by its measured width, so the
// user can read off how long a line of the box prototype may be.
#pragma once

namespace vellory {

struct RunContext;

// Writes the test box-label files in place of the box labels.
void ProduceLineTestBoxLabels(RunContext& run);

}  // namespace vellory
