// Parse-and-fit throughput of a text inventory: the reader's pre-scan, the
// row parser for every row and the balanced caption wrapper on every title,
// measured with the real measurer, against a plain pass that only splits
// the lines into fields. Reports rows per second, the 40,000/20,000 time
// ratio, the ratio to the split-only pass and the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "labels/line_breaking.h"
#include "labels/row_parser.h"
#include "labels/run_context.h"
#include "labels/text_source.h"
#include "platform/text_measurer.h"
#include "testing/scripted_ui_port.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

fs::path Inventory(int rows) {
  fs::path path = fs::path(VELLORY_BINARY_DIR) / ("bench_inventory_" + std::to_string(rows) + ".txt");
  if (fs::exists(path)) return path;
  static const char* words[] = {
      "Correspondence", "minutes",   "of",     "the",        "board",         "Caf\xC3\xA9",
      "society",        "reports",   "and",    "papers",     "M\xC3\xBCller", "annual",
      "photographs",    "printer's", "proofs", "1950- 1960", "drafts",        "<emph render=\"italic\">Times</emph>",
      "&amp;",          "notes"};
  std::ofstream f(path, std::ios::binary);
  f << "Box\tFolder\tTitle\tDates\r\n";
  uint32_t lcg = 12345;
  for (int i = 0; i < rows; ++i) {
    lcg = lcg * 1103515245u + 12345u;
    int n = 3 + static_cast<int>((lcg >> 16) % 22);
    std::string title;
    for (int k = 0; k < n; ++k) {
      lcg = lcg * 1103515245u + 12345u;
      if (k > 0) title += ' ';
      title += words[(lcg >> 16) % 20];
    }
    f << (i / 25 + 1) << '\t' << (i % 25 + 1) << '\t' << title << '\t' << (1900 + i % 100) << "\r\n";
  }
  return path;
}

struct Timing {
  double Seconds = 0;
  int64_t Rows = 0;
};

bool gTraceInBench = true;

Timing ParseAndFit(int rows) {
  fs::path path = Inventory(rows);
  static TextMeasurer measurer;
  ScriptedUiPort ui;
  ui.RecordProgress = false;
  RunContext run;
  run.Ui = &ui;
  run.Measurer = &measurer;
  run.Theme.General.SourceFile = path.string();
  run.Theme.FolderLabels.FolderLabelsPerPage = 20;
  run.Theme.FolderLabels.TitlePart2IsSentence = false;
  run.Theme.FolderLabels.TitlePart2Lead = ", ";
  AddColumn(run.Values, FieldChildIndicator, 'B');
  AddColumn(run.Values, FieldTopContainerIndicator, 'A');
  AddColumn(run.Values, FieldTitlePart1, 'C');
  AddColumn(run.Values, FieldTitlePart2, 'D');
  run.Source.RowSource = RowSourceTextFile;
  auto start = std::chrono::steady_clock::now();
  if (gTraceInBench) run.StartTrace((fs::path(VELLORY_BINARY_DIR) / "bench_trace.txt").string());
  PrescanTextSource(run);
  measurer.FontName("Calibri");
  measurer.FontSize(11);
  CaptionWrapSettings s;
  s.MaxWidth = 5472;
  s.Adjustment = 1000;
  s.Ui = &ui;
  SourceRow row;
  Timing t;
  for (;;) {
    ReadNextSourceRow(run, row);
    if (row.EndOfData && run.Source.TextSource.AtEnd()) break;
    std::string caption = row.Title;
    int32_t count = 0, width = 0;
    bool truncated = false;
    WrapCaptionBalanced(measurer, s, caption, count, width, 2, 12, truncated);
    run.Trace("One set of data bits: " + std::string(row.BoxOnly ? "True" : "False") + " >" + row.ContainerLine +
              "< caption: >" + row.Title + "<");
    benchmark::DoNotOptimize(caption);
    ++t.Rows;
  }
  t.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return t;
}

// Reads the file's octets and splits every line into its TAB fields, nothing
// more: the floor any reader of the file has to pay.
Timing SplitOnly(int rows) {
  fs::path path = Inventory(rows);
  auto start = std::chrono::steady_clock::now();
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string octets(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(octets.data(), static_cast<std::streamsize>(octets.size()));
  std::vector<std::string> fields;
  Timing t;
  std::string_view rest(octets);
  while (!rest.empty()) {
    size_t end = rest.find("\r\n");
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    SplitSourceFields(line, true, 26, fields);
    benchmark::DoNotOptimize(fields.data());
    ++t.Rows;
  }
  t.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return t;
}

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_ParseAndFit(benchmark::State& state) {
  int rows = static_cast<int>(state.range(0));
  Inventory(rows);
  Timing t;
  for (auto _ : state) t = ParseAndFit(rows);
  state.counters["rows_per_second"] = static_cast<double>(t.Rows) / t.Seconds;
  state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ParseAndFit)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The same without the trace file, to show what the trace's line-by-line
// writes cost.
void BM_ParseAndFitNoTrace(benchmark::State& state) {
  gTraceInBench = false;
  BM_ParseAndFit(state);
  gTraceInBench = true;
}
BENCHMARK(BM_ParseAndFitNoTrace)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SplitOnly(benchmark::State& state) {
  int rows = static_cast<int>(state.range(0));
  Inventory(rows);
  for (auto _ : state) benchmark::DoNotOptimize(SplitOnly(rows));
}
BENCHMARK(BM_SplitOnly)->Arg(20000)->Unit(benchmark::kMillisecond);

// Both sizes and the split-only pass in one run, best of three each, with
// the ratios as counters: 40k/20k (goal at most 2.2) and parse-and-fit over
// split-only (goal at most 50).
void BM_Ratios(benchmark::State& state) {
  Inventory(20000);
  Inventory(40000);
  double full20 = 1e9, full40 = 1e9, split20 = 1e9;
  int64_t rows20 = 0;
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      Timing a = ParseAndFit(20000);
      full20 = std::min(full20, a.Seconds);
      rows20 = a.Rows;
      full40 = std::min(full40, ParseAndFit(40000).Seconds);
      split20 = std::min(split20, SplitOnly(20000).Seconds);
    }
  }
  state.counters["rows_per_second_20k"] = static_cast<double>(rows20) / full20;
  state.counters["ratio_40k_to_20k"] = full40 / full20;
  state.counters["ratio_to_split_only"] = full20 / split20;
  state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK(BM_Ratios)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellory
