// A command line timed as a benchmark's manual time, for benchmarks that set
// the program's tools beside a peer tool in one run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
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

// RunToolTimed over a file of `records` records, reporting records per
// second; the rate of the last run (0 when none was timed).
inline double RunOverRecordsTimed(benchmark::State& state, const std::string& command, int64_t records) {
  double rate = 0;
  RunToolTimed(state, command, rate, static_cast<double>(records));
  state.SetItemsProcessed(state.iterations() * records);
  return rate;
}

}  // namespace vellory::testing
