// A command line timed as a benchmark's manual time, for benchmarks that set
// the program's tools beside a peer tool in one run.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "testing/process_timing.h"

namespace vellory::testing {

// Runs the command once an iteration, its wall time the iteration's time;
// `rate` becomes units a second of the last run. A run that fails (cannot
// start, or exits above 1) skips the benchmark with the command named.
// Register the benchmark with UseManualTime().
inline void RunToolTimed(benchmark::State& state, const std::string& command, double& rate, double units) {
  double seconds = 0;
  for (auto _ : state) {
    const ProcessRun run = RunShellCommand(command);
    if (!run.Ok) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
    seconds = run.WallSeconds;
    state.SetIterationTime(seconds);
  }
  if (seconds > 0) rate = units / seconds;
}

}  // namespace vellory::testing
