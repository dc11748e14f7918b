// MODS (form 1) beside yaz-marcdump's MARCXML on the generated file of
// 200,000 bibliographic records (60% of them with non-ASCII UTF-8 text),
// in one run; the rows with the argument 80 use the file in which 80% of
// the records also carry the fields of the later MODS steps (subjects,
// classification, related items, identifiers, locations, access):
//
//   Mods/Vellory  vellory-marc --to mods: every record read and written
//                 into one modsCollection (50,000 and 200,000 records; the
//                 peak resident memory, max_rss_kb, of the two shows that
//                 memory does not grow with the number of records)
//   Mods/Yaz      yaz-marcdump -i marc -o marcxml over the same file
//   Mods/Ratios   the two in turn, five rounds: the medians of yaz's time
//                 over ours (goal at least 1: our MODS at yaz's records
//                 per second or faster), in wall and processor time
//   ModsInProcess every record read and its form 1 document made by
//                 XMLRecordOut in the benchmark's own process, with the
//                 growth of resident memory over the run
//
// Build in Release (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_output.h"
#include "testing/generated_marc_file.h"
#include "testing/marc_tool.h"
#include "testing/process_timing.h"
#include "testing/record_benchmark.h"

namespace {

namespace fs = std::filesystem;

// The generated file of `count` records; with `modsPercent` above 0 that
// many in a hundred carry the fields of the later MODS steps.
std::string RecordFile(int count, int modsPercent = 0) {
  if (modsPercent <= 0) return vellory::testing::GeneratedMarcFile(count);
  return vellory::testing::GeneratedMarcFile(count, "mods" + std::to_string(modsPercent),
                                             "--mods " + std::to_string(modsPercent / 100.0));
}

constexpr int kRecords = 200000;

fs::path Folder() { return vellory::testing::GeneratedMarcFolder(); }

std::string VelloryCommand(int count, int modsPercent = 0) {
  return "'" + vellory::testing::MarcToolPath() + "' -q --to mods -o '" + (Folder() / "mods-out.xml").string() + "' '" +
         RecordFile(count, modsPercent) + "' >/dev/null 2>&1";
}

std::string YazCommand(int modsPercent = 0) {
  return "yaz-marcdump -i marc -o marcxml '" + RecordFile(kRecords, modsPercent) + "' > '" +
         (Folder() / "yaz-out.xml").string() + "'";
}

void Run(benchmark::State& state, const std::string& command, int count) {
  if (vellory::testing::GeneratedMarcFile(count).empty()) {
    state.SkipWithError("the record file could not be made");
    return;
  }
  vellory::testing::ProcessRun run;
  for (auto _ : state) {
    run = vellory::testing::RunShellCommand(command);
    if (!run.Ok) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
  }
  state.counters["records_per_second"] = count / run.WallSeconds;
  state.counters["cpu_seconds"] = run.CpuSeconds;
  state.counters["max_rss_kb"] = static_cast<double>(run.MaxRssKb);
}

void BM_Mods_Vellory(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Run(state, VelloryCommand(count), count);
}
void BM_Mods_Yaz(benchmark::State& state) { Run(state, YazCommand(), kRecords); }

void BM_Mods_Ratios(benchmark::State& state) {
  const int modsPercent = static_cast<int>(state.range(0));
  if (RecordFile(kRecords, modsPercent).empty()) {
    state.SkipWithError("the record file could not be made");
    return;
  }
  std::vector<double> wall, cpu;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      const vellory::testing::ProcessRun ours =
          vellory::testing::RunShellCommand(VelloryCommand(kRecords, modsPercent));
      const vellory::testing::ProcessRun yaz = vellory::testing::RunShellCommand(YazCommand(modsPercent));
      if (!ours.Ok || !yaz.Ok) {
        state.SkipWithError("a run failed");
        return;
      }
      wall.push_back(yaz.WallSeconds / ours.WallSeconds);
      cpu.push_back(yaz.CpuSeconds / ours.CpuSeconds);
    }
  }
  state.counters["mods_vs_yaz_wall_goal_1"] = vellory::testing::Median(wall);
  state.counters["mods_vs_yaz_cpu_goal_1"] = vellory::testing::Median(cpu);
}

void BM_ModsInProcess(benchmark::State& state) {
  vellory::testing::MakeFromEveryRecord(
      state, RecordFile(kRecords, static_cast<int>(state.range(0))), "doc_bytes",
      [](vellory::Utf8MarcRecordClass& record) { return record.XMLRecordOut(vellory::XmlOutMods); });
}

BENCHMARK(BM_Mods_Vellory)->Arg(50000)->Arg(kRecords)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mods_Yaz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mods_Ratios)->Arg(0)->Arg(80)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ModsInProcess)->Arg(0)->Arg(80)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
