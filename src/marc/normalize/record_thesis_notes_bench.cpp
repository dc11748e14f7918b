// The record-class switches on a file of 200,000 generated records (10%
// with a free-text thesis note, 20% with two 035 fields holding one OCLC
// number), in one run:
//   Switches/On   vellory-marc with the four switches set for the run
//                 (--set RdaReCast502Fields=true,
//                 RemoveDuplicateOclcNumbers=true,
//                 RemoveOclcAlphabeticPrefix=true,
//                 OclcNumbersHaveLeadingZeroes=true) -o
//   Switches/Off  vellory-marc -o
//   Switches/Yaz  yaz-marcdump -o marc
//   Ratios        the three in turn, five rounds; the medians of each
//                 round's cost_of_switches (On time over Off time, less 1;
//                 goal at most 0.15) and on_vs_yaz (On records per second
//                 over yaz's; goal at least 2), in wall and processor time
// Build in Release (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/generated_marc_file.h"
#include "testing/process_timing.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = vellory::testing::GeneratedMarcFolder();
constexpr int kRecords = 200000;

std::string RecordFile() {
  return vellory::testing::GeneratedMarcFile(kRecords, "thesis-oclc", "--thesis 0.1 --oclc 0.2");
}

std::string Tool() { return std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc"; }

std::string Command(int which) {
  const std::string file = "'" + RecordFile() + "'";
  switch (which) {
    case 0:
      return "'" + Tool() +
             "' -q --set RdaReCast502Fields=true --set RemoveDuplicateOclcNumbers=true"
             " --set RemoveOclcAlphabeticPrefix=true --set OclcNumbersHaveLeadingZeroes=true -o '" +
             (kFolder / "on.mrc").string() + "' " + file + " >/dev/null 2>&1";
    case 1: return "'" + Tool() + "' -q -o '" + (kFolder / "off.mrc").string() + "' " + file + " >/dev/null 2>&1";
    default: return "yaz-marcdump -i marc -o marc " + file + " > '" + (kFolder / "yaz.mrc").string() + "'";
  }
}

void Run(benchmark::State& state, int which) {
  if (RecordFile().empty()) {
    state.SkipWithError("the record file could not be made");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    const vellory::testing::ProcessRun run = vellory::testing::RunShellCommand(Command(which));
    if (!run.Ok) {
      state.SkipWithError(("failed: " + Command(which)).c_str());
      return;
    }
    seconds = run.WallSeconds;
  }
  state.counters["records_per_second"] = kRecords / seconds;
}

void BM_Switches_On(benchmark::State& state) { Run(state, 0); }
void BM_Switches_Off(benchmark::State& state) { Run(state, 1); }
void BM_Switches_Yaz(benchmark::State& state) { Run(state, 2); }

void BM_Ratios(benchmark::State& state) {
  if (RecordFile().empty()) {
    state.SkipWithError("the record file could not be made");
    return;
  }
  std::vector<double> costWall, costCpu, yazWall, yazCpu;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      vellory::testing::ProcessRun runs[3];
      for (int which = 0; which < 3; ++which) {
        runs[which] = vellory::testing::RunShellCommand(Command(which));
        if (!runs[which].Ok) {
          state.SkipWithError(("failed: " + Command(which)).c_str());
          return;
        }
      }
      costWall.push_back(runs[0].WallSeconds / runs[1].WallSeconds - 1);
      costCpu.push_back(runs[0].CpuSeconds / runs[1].CpuSeconds - 1);
      yazWall.push_back(runs[2].WallSeconds / runs[0].WallSeconds);
      yazCpu.push_back(runs[2].CpuSeconds / runs[0].CpuSeconds);
    }
  }
  state.counters["cost_of_switches_wall_goal_0.15"] = vellory::testing::Median(costWall);
  state.counters["cost_of_switches_cpu_goal_0.15"] = vellory::testing::Median(costCpu);
  state.counters["on_vs_yaz_wall_goal_2"] = vellory::testing::Median(yazWall);
  state.counters["on_vs_yaz_cpu_goal_2"] = vellory::testing::Median(yazCpu);
}

BENCHMARK(BM_Switches_On)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Switches_Off)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Switches_Yaz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ratios)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
