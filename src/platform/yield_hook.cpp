/*
 * Holds the hook and the time it last ran, and calls it on the thread that yields.
 */
#include "platform/yield_hook.h"

#include <atomic>
#include <chrono>

namespace vellory {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kYieldInterval = std::chrono::milliseconds(20);

std::atomic<void (*)()> g_hook{nullptr};
Clock::time_point g_last_yield{};

}  // namespace

void SetYieldHook(void (*hook)()) {
  g_hook.store(hook);
  g_last_yield = Clock::time_point{};
}

void YieldToUi() {
  void (*hook)() = g_hook.load(std::memory_order_relaxed);
  if (hook == nullptr) return;
  const auto now = Clock::now();
  if (now - g_last_yield < kYieldInterval) return;
  // Set before the call, so a YieldToUi made early in the hook returns at once.
  g_last_yield = now;
  hook();
}

}  // namespace vellory
