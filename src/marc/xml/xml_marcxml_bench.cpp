// MARCXML files: vellory-marc beside yaz-marcdump on one generated file of
// 200,000 records (60% of them with non-ASCII UTF-8 text), in one run.
//
//   ToMarcXml/*    ISO 2709 read, one MARCXML collection written
//                  (vellory-marc --to marcxml, yaz-marcdump -o marcxml)
//   FromMarcXml/*  that MARCXML collection read, ISO 2709 written
//                  (vellory-marc --from marcxml, yaz-marcdump -i marcxml -o marc)
//   Ratios         both directions, vellory-marc and yaz-marcdump in turn,
//                  five rounds; the medians of each round's ratio of
//                  records per second (wall and processor time): writing
//                  MARCXML, goal at least 3; reading it, goal at least 2
//
// Each reports records per second and the peak resident memory of the
// process (max_rss_kb); the 50,000-record runs of vellory-marc beside the
// 200,000-record ones show that memory does not grow with the number of
// records. Build in Release (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/generated_marc_file.h"
#include "testing/process_timing.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::temp_directory_path() / "vellory-marcxml-bench";

std::string Tool() { return std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc"; }

std::string RecordFile(int count) { return vellory::testing::GeneratedMarcFile(count); }

// Where a run writes `name`, the folder made first.
std::string OutputPath(const std::string& name) {
  fs::create_directories(kFolder);
  return (kFolder / name).string();
}

// The same records as one MARCXML collection, made once by vellory-marc.
std::string MarcXmlFile(int count) {
  const fs::path path = kFolder / ("records-" + std::to_string(count) + ".xml");
  if (!fs::exists(path)) {
    fs::create_directories(kFolder);
    const std::string command =
        "'" + Tool() + "' -q --to marcxml -o '" + path.string() + "' '" + RecordFile(count) + "' > /dev/null";
    if (std::system(command.c_str()) != 0) return std::string();
  }
  return path.string();
}

std::string ToCommand(int count, bool yaz) {
  if (yaz) return "yaz-marcdump -o marcxml '" + RecordFile(count) + "' > '" + OutputPath("yaz-out.xml") + "'";
  return "'" + Tool() + "' -q --to marcxml -o '" + OutputPath("vellory-out.xml") + "' '" + RecordFile(count) +
         "' > /dev/null";
}

std::string FromCommand(int count, bool yaz) {
  if (yaz) return "yaz-marcdump -i marcxml -o marc '" + MarcXmlFile(count) + "' > '" + OutputPath("yaz-out.mrc") + "'";
  return "'" + Tool() + "' -q --from marcxml -o '" + OutputPath("vellory-out.mrc") + "' '" + MarcXmlFile(count) +
         "' > /dev/null";
}

void RunTool(benchmark::State& state, const std::string& command, int count) {
  long rss = 0;
  for (auto _ : state) {
    const vellory::testing::ProcessRun run = vellory::testing::RunShellCommand(command);
    if (!run.Ok) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
    rss = run.MaxRssKb;
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["max_rss_kb"] = static_cast<double>(rss);
}

void BM_ToMarcXml_Vellory(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RunTool(state, ToCommand(count, false), count);
}

void BM_ToMarcXml_Yaz(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RunTool(state, ToCommand(count, true), count);
}

void BM_FromMarcXml_Vellory(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RunTool(state, FromCommand(count, false), count);
}

void BM_FromMarcXml_Yaz(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RunTool(state, FromCommand(count, true), count);
}

void BM_Ratios(benchmark::State& state) {
  constexpr int kCount = 200000;
  if (RecordFile(kCount).empty() || MarcXmlFile(kCount).empty()) {
    state.SkipWithError("the record files could not be made");
    return;
  }
  // Per direction: yaz's time over vellory-marc's, wall and processor.
  std::vector<double> ratios[2][2];
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      for (int from = 0; from < 2; ++from) {
        const std::string ours = from == 0 ? ToCommand(kCount, false) : FromCommand(kCount, false);
        const std::string peer = from == 0 ? ToCommand(kCount, true) : FromCommand(kCount, true);
        const vellory::testing::ProcessRun a = vellory::testing::RunShellCommand(ours);
        const vellory::testing::ProcessRun b = vellory::testing::RunShellCommand(peer);
        if (!a.Ok || !b.Ok) {
          state.SkipWithError("vellory-marc or yaz-marcdump failed");
          return;
        }
        ratios[from][0].push_back(b.WallSeconds / a.WallSeconds);
        ratios[from][1].push_back(b.CpuSeconds / a.CpuSeconds);
      }
    }
  }
  state.counters["to_marcxml_vs_yaz_wall_goal_3"] = vellory::testing::Median(ratios[0][0]);
  state.counters["to_marcxml_vs_yaz_cpu_goal_3"] = vellory::testing::Median(ratios[0][1]);
  state.counters["from_marcxml_vs_yaz_wall_goal_2"] = vellory::testing::Median(ratios[1][0]);
  state.counters["from_marcxml_vs_yaz_cpu_goal_2"] = vellory::testing::Median(ratios[1][1]);
}

BENCHMARK(BM_ToMarcXml_Vellory)->Arg(50000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToMarcXml_Yaz)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FromMarcXml_Vellory)->Arg(50000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FromMarcXml_Yaz)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ratios)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
