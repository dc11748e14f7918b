// Folder-label production from a prepared row set into the sample stock's RTF
// files: labels per second for 20,000 labels, the time for 40,000 against it
// (goal: at most 2.2 times), the time against the floor (the same files made
// by copying the prototype lines with the label texts put in, no measuring or
// fitting; goal: within 5 times) and the peak memory (goal: under 200 MB for
// 20,000 labels).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <time.h>

#include <chrono>

#include "labels/folder_label_files.h"
#include "labels/rtf_prototype.h"
#include "labels/ui_port.h"
#include "testing/label_run_fixture.h"

namespace vellory {
namespace {

using testing::LabelRun;
using Clock = std::chrono::steady_clock;

std::vector<SourceRow> PreparedRows(int n) {
  std::vector<SourceRow> rows(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    SourceRow& r = rows[static_cast<size_t>(i)];
    r.TopContainerType = "Box";
    r.TopContainerIndicator = std::to_string(i / 20 + 1);
    r.ChildType = "Folder";
    r.ChildIndicator = std::to_string(i + 1);
    r.Title = "Correspondence with the printers and binders about volume " + std::to_string(i % 97 + 1) +
              (i % 3 == 0 ? ", with drafts, proofs and the estimates for the second edition" : "");
  }
  return rows;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Processor time of the process: the work without the waits for the disk
// (each output file is synced before it is renamed into place).
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Timing {
  double Wall = 0, Cpu = 0;
};

// One production of the rows' folder labels; the seconds it took.
Timing Produce(LabelRun& t, const std::vector<SourceRow>& rows, bool trace) {
  t.Reset();
  RunContext& r = *t.Run;
  t.Ui.RecordProgress = false;
  r.Source.SortedRows.assign(rows);
  r.Source.RowSource = RowSourceSortedRows;
  r.Output.OutputBaseName = "Bench.";
  r.Theme.FolderLabels.PagesPerFile = 10;
  r.Output.PagesRemaining = static_cast<int64_t>((rows.size() + 19) / 20);
  if (trace) r.StartTrace(t.Out.Folder() + "VelloryDebug.bench.txt");
  auto a = Clock::now();
  double c = CpuSeconds();
  ProduceFolderLabelsFromRows(r);
  Timing tm{Seconds(a, Clock::now()), CpuSeconds() - c};
  r.StopTrace();
  return tm;
}

// The floor: the same prototype files copied line by line into output files
// with the label texts put in place of the markers, and nothing measured.
Timing Floor(LabelRun& t, const std::vector<SourceRow>& rows) {
  auto a = Clock::now();
  double c = CpuSeconds();
  PrototypeCache cache(testing::SampleDataFolder(), "Folder_4x1_20up");
  const int64_t pages = static_cast<int64_t>((rows.size() + 19) / 20);
  size_t next = 0;
  int64_t fileNumber = 0;
  for (int64_t left = pages; left > 0; left -= 10) {
    int64_t p = left < 10 ? left : 10;
    std::string error;
    PrototypeReader reader;
    reader.OpenBytes(*cache.Get(p, &error));
    RtfOutputFile out;
    out.Open(t.Out.Folder() + OutputFileName("Floor.", "", kFolderKind, ++fileNumber));
    std::string line, top, middle, bottom;
    std::string_view v;
    while (reader.NextLine(v)) {
      line.assign(v.data(), v.size());
      if (line.find(kFolderMarker1) != std::string::npos) {
        if (next < rows.size()) {
          const SourceRow& r = rows[next++];
          top = "\\fs20 Smith papers";
          middle = "\\fs22 " + r.Title;
          bottom = "\\fs20 Series  MS 12    Box " + r.TopContainerIndicator + " / Folder " + r.ChildIndicator;
        } else {
          top.clear(), middle.clear(), bottom.clear();
        }
        ReplaceMarker(line, kFolderMarker1, top);
      }
      ReplaceMarker(line, kFolderMarker2, middle);
      ReplaceMarker(line, kFolderMarker3, bottom);
      out.WriteLine(line);
    }
    out.Commit();
  }
  return Timing{Seconds(a, Clock::now()), CpuSeconds() - c};
}

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_FolderLabels20k(benchmark::State& state) {
  LabelRun t;
  auto rows = PreparedRows(20000);
  for (auto _ : state) {
    state.SetIterationTime(Produce(t, rows, state.range(0) != 0).Wall);
  }
  state.counters["labels_per_second"] =
      benchmark::Counter(20000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_FolderLabels20k)->Arg(0)->ArgName("trace")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FolderLabels20k)->Arg(1)->ArgName("trace")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// 20,000 and 40,000 labels and the floor, in one run: the ratios as counters.
void BM_FolderLabelScaling(benchmark::State& state) {
  LabelRun t;
  auto rows20 = PreparedRows(20000);
  auto rows40 = PreparedRows(40000);
  Timing t20, t40, floor20;
  for (auto _ : state) {
    t20 = Produce(t, rows20, false);
    t40 = Produce(t, rows40, false);
    floor20 = Floor(t, rows20);
  }
  state.counters["labels_per_second_20k"] = 20000.0 / t20.Wall;
  state.counters["ratio_40k_to_20k"] = t40.Wall / t20.Wall;    // goal: at most 2.2
  state.counters["ratio_to_floor"] = t20.Wall / floor20.Wall;  // goal: at most 5
  state.counters["cpu_ratio_40k_to_20k"] = t40.Cpu / t20.Cpu;
  state.counters["cpu_ratio_to_floor"] = t20.Cpu / floor20.Cpu;
  state.counters["floor_ms"] = floor20.Wall * 1000.0;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_FolderLabelScaling)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vellory
