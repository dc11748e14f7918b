// The digital-object list of the large generated resource 9000 (22,110
// archival objects, 20,000 instances) beside a floor that only reads the
// same joined rows through the reader. Reports the statements the list sends
// (bounded: the count and one joined scan, whatever the number of objects).
// Needs the test server:
//   scripts/test-db run -- build/release/src/archivesspace/special_lists_bench
#include <benchmark/benchmark.h>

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

void BM_DigitalObjectList(benchmark::State& state) {
  VgerReaderDllClass6 reader;
  if (!Connect(reader, state)) return;
  const fs::path folder = fs::temp_directory_path() / ("vellory-lists-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  SpecialRoutineSettings settings;
  settings.DumpFolder = folder.string() + "/";
  SpecialRoutines routines(reader, settings, {});
  TextCaptionLabel step, pct;
  int64_t statements = 0;
  for (auto _ : state) {
    const int64_t before = routines.StatementCount();
    routines.ListDigitalObjects(&step, &pct, "9000", "", "");
    statements = routines.StatementCount() - before;
  }
  state.counters["statements"] = static_cast<double>(statements);
  state.counters["objects"] = 22110;
  fs::remove_all(folder);
}
BENCHMARK(BM_DigitalObjectList)->Unit(benchmark::kMillisecond);

// Floor: the same rows read through the reader, nothing written.
void BM_ReadTheSameJoinedRows(benchmark::State& state) {
  VgerReaderDllClass6 reader;
  if (!Connect(reader, state)) return;
  int64_t set = 0, rows = 0;
  for (auto _ : state) {
    reader.SQLString(
        "SELECT ao.id, ao.ref_id, d.id, d.digital_object_id, hex(d.title), d.publish FROM archival_object ao "
        "LEFT JOIN instance i ON i.archival_object_id = ao.id LEFT JOIN instance_do_link_rlshp l ON "
        "l.instance_id = i.id LEFT JOIN digital_object d ON d.id = l.digital_object_id "
        "WHERE ao.root_record_id = 9000 ORDER BY ao.id, i.id, l.id");
    reader.ResultSet(set);
    reader.ExecuteSQL();
    set = reader.ResultSet();
    rows = 0;
    for (reader.GetNextRow(); !reader.EndOfData(); reader.GetNextRow()) {
      benchmark::DoNotOptimize(reader.CurrentRow(1));
      ++rows;
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadTheSameJoinedRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellory
