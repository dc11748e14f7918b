#include "platform/yield_hook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vellory {
namespace {

int g_calls = 0;
void CountCall() { ++g_calls; }

TEST(YieldHookTest, NoHookDoesNothingAndHookIsThrottled) {
  SetYieldHook(nullptr);
  YieldToUi();  // must not crash

  g_calls = 0;
  SetYieldHook(&CountCall);
  for (int i = 0; i < 1000; ++i) YieldToUi();
  EXPECT_EQ(g_calls, 1);  // a burst of calls runs the hook once

  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  YieldToUi();
  EXPECT_EQ(g_calls, 2);

  SetYieldHook(nullptr);
  YieldToUi();
  EXPECT_EQ(g_calls, 2);
}

}  // namespace
}  // namespace vellory
