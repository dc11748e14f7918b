#include "cycle/b.h"
#include "cycle/a.h"
