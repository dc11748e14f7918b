// Fetch speed of the reader: 100,000 rows of 5 columns, row by row and in
// blocks, next to the mariadb command-line client on the same query.
// Run under scripts/test-db:
//   scripts/test-db run -- build/release/src/odbc/vger_reader_dll_class6_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "odbc/vger_reader_dll_class6.h"
#include "testing/test_database.h"

namespace vellory {
namespace {

// Both reader benchmarks share one loop that runs the query and reads every column of every row,
// while the third starts a client process per iteration and counts its output lines. Connecting
// the reader happens before the timed loop, but the client's start and login fall inside it. Each
// path checks its row count against kRows, so a short result is reported as an error rather than
// as a fast run.
constexpr int64_t kRows = 100000;
// The upper bound of the sequence table must equal kRows. The last column is NULL for multiples of
// 7: seq 14 gives 14 % 7 = 0, hence NULL.
const char kQuery[] =
    "SELECT seq, CONCAT('Box ', seq), CONCAT('Folder ', seq % 40), "
    "REPEAT('x', 20), NULLIF(seq % 7, 0) FROM seq_1_to_100000";

using testing::Env;

bool NeedDatabase(benchmark::State& state) {
  if (!Env("VELLORY_TEST_DSN").empty()) return true;
  state.SkipWithError("VELLORY_TEST_DSN is not set: run under scripts/test-db run -- ...");
  return false;
}

void ReaderFetch(benchmark::State& state, int64_t rows_per_fetch) {
  if (!NeedDatabase(state)) return;
  VgerReaderDllClass6 r;
  r.DSN(Env("VELLORY_TEST_DSN"));
  r.uID(Env("VELLORY_TEST_DB_USER"));
  r.PWD(Env("VELLORY_TEST_DB_PASSWORD"));
  if (!r.ConnectToVoyager()) {
    state.SkipWithError(("connection failed: " + r.LastErrorText()).c_str());
    return;
  }
  // Set 0 asks for a new set; later iterations pass back the number it received and so reuse that
  // set.
  int64_t set = 0;
  for (auto _ : state) {
    r.SQLString(kQuery);
    // Needed before each execution, because the block size holds for one ExecuteSQL only.
    r.RowsPerFetch(rows_per_fetch);
    r.ResultSet(set);
    r.ExecuteSQL();
    set = r.ResultSet();
    int64_t rows = 0;
    size_t octets = 0;
    for (r.GetNextRow(); !r.EndOfData(); r.GetNextRow()) {
      for (int64_t c = 1; c <= 5; ++c) octets += r.CurrentRow(c).size();
      ++rows;
    }
    benchmark::DoNotOptimize(octets);
    if (rows != kRows) state.SkipWithError("wrong row count");
  }
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReaderRowByRow(benchmark::State& state) { ReaderFetch(state, 0); }
void BM_ReaderBlocksOf25(benchmark::State& state) { ReaderFetch(state, 25); }

// The same query through `mariadb -B -N`, its output read whole.
void BM_MariadbClient(benchmark::State& state) {
  if (!NeedDatabase(state)) return;
  const std::string cmd =
      "mariadb --defaults-file='" + Env("VELLORY_TEST_DB_CLIENT_CNF") + "' -B -N -e \"" + std::string(kQuery) + "\"";
  for (auto _ : state) {
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) {
      state.SkipWithError("cannot run mariadb");
      break;
    }
    char buf[1 << 16];
    int64_t lines = 0;
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
      for (size_t i = 0; i < n; ++i) lines += buf[i] == '\n';
    // pclose waits for the client and yields its exit status, so a failed query is caught too.
    if (::pclose(p) != 0 || lines != kRows) state.SkipWithError("mariadb client failed");
  }
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate);
}

// Wall time is needed because the server and the client work in other processes, whose CPU time is
// not counted here.
BENCHMARK(BM_ReaderRowByRow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReaderBlocksOf25)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MariadbClient)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vellory
