// Fixture for tools/check_include_cycles.py: a.h -> b.h -> a.h.
#pragma once
#include "cycle/b.h"
