// Fixture for tools/check_include_cycles.py: a cycle that crosses the
// folders below one source folder, inner/c.h -> other/d.h -> inner/c.h.
#pragma once
#include "nested/other/d.h"
