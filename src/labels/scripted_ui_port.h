// The scripted UiPort lives in the test-support library (src/testing); this
// header keeps the older include path working for tests written against it.
#pragma once

#include "testing/scripted_ui_port.h"
