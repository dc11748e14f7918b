// Reading a 20,000-row inventory workbook and turning it into rows: rows per
// second, and the process's peak memory (getrusage), which must stay under
// 300 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/workbook.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 20000;

// The workbook is written on the first call only; later calls return the stored path. The process
// id in the file name keeps two benchmark processes running at once from writing the same file.
const fs::path& Inventory() {
  static const fs::path path = [] {
    fs::path p = fs::temp_directory_path() / ("vellory-bench-" + std::to_string(getpid()) + ".xlsx");
    lxw_workbook* wb = workbook_new(p.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Inventory");
    const char* head[] = {"Type", "Box", "Folder", "Title", "Date", "Restrictions", "Notes"};
    for (int c = 0; c < 7; ++c) worksheet_write_string(ws, 0, c, head[c], nullptr);
    // libxlsxwriter counts rows from 0 and row 0 holds the headings, so these rows land on sheet
    // rows 2 to 20001.
    for (int r = 1; r <= kRows; ++r) {
      worksheet_write_string(ws, r, 0, "Box", nullptr);
      // Twenty folders share a box: r = 19 gives box 1, folder 20, and r = 20 gives box 2, folder
      // 1.
      worksheet_write_number(ws, r, 1, 1 + r / 20, nullptr);
      worksheet_write_number(ws, r, 2, 1 + r % 20, nullptr);
      std::string title = "Correspondence with the board of trustees, folder " + std::to_string(r);
      worksheet_write_string(ws, r, 3, title.c_str(), nullptr);
      worksheet_write_string(
          ws, r, 4, ("19" + std::to_string(10 + r % 90) + "-19" + std::to_string(10 + r % 90)).c_str(), nullptr);
      // Six rows in seven have no cell here at all, so the reader's path for absent cells is
      // measured too.
      if (r % 7 == 0) worksheet_write_string(ws, r, 5, "Restricted", nullptr);
      worksheet_write_number(ws, r, 6, r * 0.25, nullptr);
    }
    workbook_close(wb);
    std::atexit([] {
      std::error_code ec;
      fs::remove(Inventory(), ec);
    });
    return p;
  }();
  return path;
}

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes
}

void BM_ReadInventoryWorkbookIntoRows(benchmark::State& state) {
  // Fetching the path before the loop keeps the writing of the workbook out of the timed
  // iterations.
  const fs::path& path = Inventory();
  int64_t rows_done = 0;
  for (auto _ : state) {
    vellory::Workbook wb = vellory::Workbook::Open(path);
    vellory::Worksheet ws = wb.ReadSheet(0);
    std::vector<std::array<std::string, 7>> rows;
    rows.reserve(static_cast<size_t>(ws.LastRow()));
    // Row 1 holds the headings, so LastRow() is 20001 and the loop yields exactly kRows rows.
    for (int64_t r = 2; r <= ws.LastRow(); ++r) {
      std::array<std::string, 7> row;
      for (int64_t c = 1; c <= 7; ++c) row[static_cast<size_t>(c - 1)] = std::string(ws.Cell(r, c));
      rows.push_back(std::move(row));
    }
    benchmark::DoNotOptimize(rows.data());
    rows_done += static_cast<int64_t>(rows.size());
    if (rows.size() != kRows) state.SkipWithError("wrong row count");
  }
  state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows_done), benchmark::Counter::kIsRate);
  state.counters["peak_MB"] = PeakMegabytes();
  // The figure is a high-water mark for the process's whole life, so it also covers writing the
  // workbook and earlier iterations.
  if (PeakMegabytes() >= 300) state.SkipWithError("peak memory reached 300 MB");
}
BENCHMARK(BM_ReadInventoryWorkbookIntoRows)->Unit(benchmark::kMillisecond);

}  // namespace
