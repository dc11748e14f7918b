// One hook through which library code lets the window process its events.
//
// Library code (text, marc, odbc, archivesspace) never pumps window events
// itself: where a long loop should keep the window responsive it calls
// YieldToUi(). The window installs the hook once with SetYieldHook; without
// a hook YieldToUi does nothing. Calls are throttled: the hook runs at most
// once every ~20 ms, however often YieldToUi is called.
#pragma once

namespace vellory {

// Installs the hook (nullptr removes it). Resets the throttle.
void SetYieldHook(void (*hook)());

// Runs the installed hook unless it ran less than ~20 ms ago.
void YieldToUi();

}  // namespace vellory
