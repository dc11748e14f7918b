// One text-search dump (object captions of one resource) over the large
// generated resource 9000 (22,110 archival objects, 20,000 of them items),
// beside a floor that only reads the same rows through the reader. Reports
// the statements the dump sends (bounded: a count and one scan, whatever
// the number of objects) and the hits. Needs the test server:
//   scripts/test-db run -- build/release/src/archivesspace/special_routines_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"
#include "testing/test_database.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

using testing::Env;

bool Connect(VgerReaderDllClass6& reader, benchmark::State& state) {
  if (testing::ConnectToTestServer(reader)) return true;
  state.SkipWithError(Env("VELLORY_TEST_DSN").empty()
                          ? "VELLORY_TEST_DSN is not set: run under scripts/test-db run -- ..."
                          : "no connection to the test server");
  return false;
}

void BM_ObjectCaptionTextDump(benchmark::State& state) {
  VgerReaderDllClass6 reader;
  if (!Connect(reader, state)) return;
  const fs::path folder = fs::temp_directory_path() / ("vellory-rtn-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  SpecialRoutineSettings settings;
  settings.DumpFolder = folder.string() + "/";
  settings.ObjectCaptionResourceId = "9000";
  SpecialRoutines routines(reader, settings, {});
  TextCaptionLabel step, pct;
  int64_t statements = 0;
  for (auto _ : state) {
    const int64_t before = routines.StatementCount();
    routines.FindObjectCaptionText(&step, &pct, "Item 1999", "bench");
    statements = routines.StatementCount() - before;
  }
  state.counters["statements"] = static_cast<double>(statements);
  state.counters["objects"] = 22110;
  fs::remove_all(folder);
}
BENCHMARK(BM_ObjectCaptionTextDump)->Unit(benchmark::kMillisecond);

// Floor: the same rows read through the reader, nothing searched or written.
void BM_ReadTheSameRows(benchmark::State& state) {
  VgerReaderDllClass6 reader;
  if (!Connect(reader, state)) return;
  int64_t set = 0, rows = 0;
  for (auto _ : state) {
    reader.SQLString(
        "SELECT T1.id, hex(T1.title), T2.identifier, T2.ead_id, T2.repo_id FROM archival_object T1 "
        "JOIN resource T2 ON T2.id = T1.root_record_id WHERE T1.root_record_id = 9000 ORDER BY T1.id");
    reader.ResultSet(set);
    reader.ExecuteSQL();
    set = reader.ResultSet();
    rows = 0;
    for (reader.GetNextRow(); !reader.EndOfData(); reader.GetNextRow()) {
      benchmark::DoNotOptimize(reader.CurrentRow(2));
      ++rows;
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadTheSameRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellory
