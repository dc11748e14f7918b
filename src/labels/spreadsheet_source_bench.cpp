// A 20,000-row inventory workbook read and turned into the engine's rows:
// open, read the sheet, header row and pre-count, then every row through the
// row parser (containers registered). Reports rows per second and the
// process's peak memory (getrusage), which must stay under 300 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "labels/row_parser.h"
#include "labels/run_context.h"
#include "labels/spreadsheet_source.h"
#include "platform/workbook.h"
#include "testing/label_run_fixture.h"
#include "testing/workbook_writer.h"

namespace {

using namespace vellory;

constexpr int kRows = 20000;

// On Linux ru_maxrss is in kilobytes, hence the single division by 1024. It is the high-water mark
// of the whole process and never falls, so it also covers the building of the test workbook.
double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_WorkbookIntoSourceRows(benchmark::State& state) {
  testing::LabelRun t;
  std::vector<std::vector<std::string>> rows = {{"Box", "Folder", "Title", "Dates", "Access"}};
  // Twenty folders share a box: i = 0 to 19 give box 1, i = 20 starts box 2. Folder numbers run on
  // through the whole file, and the years cycle from 1910 to 1999.
  for (int i = 0; i < kRows; ++i)
    rows.push_back({std::to_string(i / 20 + 1), std::to_string(i + 1),
                    "Correspondence with the board of trustees, folder " + std::to_string(i + 1),
                    "19" + std::to_string(10 + i % 90), i % 7 == 0 ? "Restricted" : ""});
  const std::string path = t.Out.Folder() + "Inventory.xlsx";
  testing::WriteAll(path, testing::MinimalWorkbook({testing::SheetRows(rows)}));
  rows.clear();
  rows.shrink_to_fit();

  int64_t done = 0;
  for (auto _ : state) {
    t.Reset();
    RunContext& run = *t.Run;
    t.Ui.RecordProgress = false;
    AddColumn(run.Values, FieldDateExpression, 'D');
    AddColumn(run.Values, FieldRestrictionsFlag, 'E');
    Workbook wb = Workbook::Open(path);
    Worksheet sheet = wb.ReadSheet(0);
    WorkbookSheetCells cells(sheet);
    run.Source.Worksheet = &cells;
    run.Source.RowSource = RowSourceSpreadsheet;
    // The empty form of the caption collection. CollectBoxCaption looks for a caption between two
    // asterisks, so the leading one must be there before the first caption is added.
    run.Rows.BoxCaptionSet = "*";
    run.Rows.BoxCaptionList = "\n";
    int64_t first = 0;
    if (!PrepareWorksheet(run, cells, SpreadsheetColumnsFromMap(run.Values), first)) {
      state.SkipWithError("worksheet passed over");
      break;
    }
    run.Source.CurrentRow = first;
    run.Source.SpreadsheetEnded = false;
    SourceRow row;
    int64_t produced = 0;
    // The end flag is set by the call itself, so it is tested after each read and before the row
    // is counted. A row marked EndOfData is not counted either, which lets produced be compared
    // with kRows exactly.
    while (true) {
      ReadNextSourceRow(run, row);
      if (run.Source.SpreadsheetEnded) break;
      if (!row.EndOfData) ++produced;
    }
    // The pointer refers to an object local to this iteration, so it is cleared before that object
    // goes out of scope.
    run.Source.Worksheet = nullptr;
    benchmark::DoNotOptimize(produced);
    if (produced != kRows) {
      state.SkipWithError(("rows produced: " + std::to_string(produced)).c_str());
      break;
    }
    done += produced;
  }
  // kIsRate divides the sum over the iterations by the measured time. The generation of the
  // workbook lies before the loop and is not timed; opening it and reading the sheet are.
  state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
  state.counters["peak_MB"] = PeakMegabytes();
  if (PeakMegabytes() >= 300) state.SkipWithError("peak memory reached 300 MB");
}
BENCHMARK(BM_WorkbookIntoSourceRows)->Unit(benchmark::kMillisecond);

}  // namespace
