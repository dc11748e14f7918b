// The record-class switches on a file of 200,000 generated records (10%
// with a free-text thesis note, 20% with two 035 fields holding one OCLC
// number), in one run:
//   Switches/On   vellory-marc --set RdaReCast502Fields=true
//                 --set RemoveDuplicateOclcNumbers=true -o
//   Switches/Off  vellory-marc -o
//   Switches/Yaz  yaz-marcdump -o marc
//   Ratios        cost_of_switches (On time over Off time, less 1; goal at
//                 most 0.15) and on_vs_yaz (On records per second over
//                 yaz's; goal at least 2)
// Build in Release (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::temp_directory_path() / "vellory-marc-bench";
constexpr int kRecords = 200000;

std::string RecordFile() {
  const fs::path path = kFolder / "records-200000-thesis-oclc.mrc";
  if (!fs::exists(path)) {
    fs::create_directories(kFolder);
    const std::string command = "python3 '" + std::string(VELLORY_SOURCE_DIR) + "/tools/make_marc_records.py' " +
                                std::to_string(kRecords) + " '" + path.string() +
                                "' --non-ascii 0.6 --thesis 0.1 --oclc 0.2";
    if (std::system(command.c_str()) != 0) return std::string();
  }
  return path.string();
}

double seconds[3] = {0, 0, 0};

void Run(benchmark::State& state, int which, const std::string& command) {
  const std::string file = RecordFile();
  if (file.empty()) {
    state.SkipWithError("the record file could not be made");
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system((command + " '" + file + "' > /dev/null 2>&1").c_str());
    seconds[which] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
  }
  state.counters["records_per_second"] = kRecords / seconds[which];
}

std::string Tool() { return std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc"; }

void BM_Switches_On(benchmark::State& state) {
  Run(state, 0,
      Tool() + " -q --set RdaReCast502Fields=true --set RemoveDuplicateOclcNumbers=true -o '" +
          (kFolder / "on.mrc").string() + "'");
}
void BM_Switches_Off(benchmark::State& state) {
  Run(state, 1, Tool() + " -q -o '" + (kFolder / "off.mrc").string() + "'");
}
void BM_Switches_Yaz(benchmark::State& state) {
  Run(state, 2, "sh -c 'yaz-marcdump -i marc -o marc \"$0\" > " + (kFolder / "yaz.mrc").string() + "'");
}
void BM_Ratios(benchmark::State& state) {
  for (auto _ : state) {
  }
  if (seconds[0] > 0 && seconds[1] > 0) state.counters["cost_of_switches_goal_0.15"] = seconds[0] / seconds[1] - 1;
  if (seconds[0] > 0 && seconds[2] > 0) state.counters["on_vs_yaz_goal_2"] = seconds[2] / seconds[0];
}

BENCHMARK(BM_Switches_On)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Switches_Off)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Switches_Yaz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ratios)->Iterations(1);

}  // namespace
