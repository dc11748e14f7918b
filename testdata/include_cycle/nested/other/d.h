#pragma once
#include "nested/inner/c.h"
