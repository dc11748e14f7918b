// Fetch speed of the reader: 100,000 rows of 5 columns, row by row and in
// blocks, next to the mariadb command-line client on the same query; and
// what a short statement costs when it waits for the server on the
// connection's worker thread (as every statement of the reader does),
// next to the same driver calls made on the calling thread.
// Run under scripts/test-db:
//   scripts/test-db run -- build/release/src/odbc/vger_reader_dll_class6_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "odbc/statement_worker.h"
#include "odbc/vger_reader_dll_class6.h"
#include "testing/test_database.h"

namespace vellory {
namespace {

// Three entry points time the same 100,000-row query and two time one short statement; each is a
// thin wrapper that passes a mode to a shared routine, except the command-line one, which does its
// own work. Every routine first checks for the test data source and sets up outside the timed loop
// what it can reuse. The query passes count what came back and fail the run on a wrong total, so a
// broken fetch cannot pass for a fast one. The registrations at the end choose units and clock.
constexpr int64_t kRows = 100000;
// Must yield exactly kRows rows and the five columns ReaderFetch reads; the last is NULL on each
// seventh row, such as seq 14.
const char kQuery[] =
    "SELECT seq, CONCAT('Box ', seq), CONCAT('Folder ', seq % 40), "
    "REPEAT('x', 20), NULLIF(seq % 7, 0) FROM seq_1_to_100000";

using testing::Env;

// SkipWithError only marks the run as failed, so callers must return when this gives false.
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
  // Set 0 asks for a new set; later passes hand back the number it got, so they run again in that
  // set instead of adding one per pass.
  int64_t set = 0;
  for (auto _ : state) {
    r.SQLString(kQuery);
    // Holds for the next execution only, so it is given again on each pass; 0 means row by row.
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
  // The rate is kRows times the passes, divided by the elapsed time: 10 passes in 2 s give 500,000
  // rows/s.
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReaderRowByRow(benchmark::State& state) { ReaderFetch(state, 0); }
void BM_ReaderBlocksOf25(benchmark::State& state) { ReaderFetch(state, 25); }

// The same query through `mariadb -B -N`, its output read whole.
void BM_MariadbClient(benchmark::State& state) {
  if (!NeedDatabase(state)) return;
  // The query stands in double quotes for the shell, so kQuery may hold single quotes but no
  // double quote, dollar sign or backtick.
  const std::string cmd =
      "mariadb --defaults-file='" + Env("VELLORY_TEST_DB_CLIENT_CNF") + "' -B -N -e \"" + std::string(kQuery) + "\"";
  for (auto _ : state) {
    // Starting the client and connecting fall inside the timing here, whereas ReaderFetch connects
    // before its loop.
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) {
      state.SkipWithError("cannot run mariadb");
      break;
    }
    char buf[1 << 16];
    // With -N there is no heading line and no value holds a newline, so newlines equal rows.
    int64_t lines = 0;
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
      for (size_t i = 0; i < n; ++i) lines += buf[i] == '\n';
    if (::pclose(p) != 0 || lines != kRows) state.SkipWithError("mariadb client failed");
  }
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate);
}

// One short statement (a bound id, one row of one column) by the driver's
// own calls, its execution on the calling thread or through a worker.
void DriverStatement(benchmark::State& state, bool onWorker) {
  if (!NeedDatabase(state)) return;
  SQLHANDLE env = SQL_NULL_HANDLE, dbc = SQL_NULL_HANDLE, stmt = SQL_NULL_HANDLE;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  // The version must be set before a connection handle can be allocated from the environment.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::string in = "DSN=" + Env("VELLORY_TEST_DSN") + ";UID=" + Env("VELLORY_TEST_DB_USER") +
                   ";PWD=" + Env("VELLORY_TEST_DB_PASSWORD");
  const SQLRETURN connected =
      SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), static_cast<SQLSMALLINT>(in.size()),
                       nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (connected != SQL_SUCCESS && connected != SQL_SUCCESS_WITH_INFO) {
    state.SkipWithError("connection failed");
  } else {
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    std::string sql = "SELECT title FROM resource WHERE id = ?";
    SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
    // Bound by address: the driver reads id and id_length at each execution, so both must outlive
    // the loop.
    char id[] = "1";
    SQLLEN id_length = 1;
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 1, 0, id, 1, &id_length);
    StatementWorker worker;
    const auto never = std::chrono::steady_clock::time_point::max();
    char title[256];
    SQLLEN title_length = 0;
    for (auto _ : state) {
      // Closes the previous pass's cursor, without which executing again would fail; the prepared
      // text and the binding stay. On the first pass it does nothing.
      SQLFreeStmt(stmt, SQL_CLOSE);
      // Only the execution differs between the modes; fetching and reading stay on the calling
      // thread, so the gap between the two results is the cost of the hand-over.
      const SQLRETURN rc = onWorker ? worker
                                          .Run(
                                              stmt, [stmt] { return SQLExecute(stmt); }, never, nullptr, true)
                                          .Rc
                                    : SQLExecute(stmt);
      if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
        state.SkipWithError("the statement failed");
        break;
      }
      SQLFetch(stmt);
      SQLGetData(stmt, 1, SQL_C_CHAR, title, sizeof title, &title_length);
      benchmark::DoNotOptimize(title_length);
    }
    // Handles go child first: statement, disconnect, connection, environment. A failed connection
    // has only the last two to free.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
  }
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

void BM_StatementOnTheCallingThread(benchmark::State& state) { DriverStatement(state, false); }
void BM_StatementThroughTheWorker(benchmark::State& state) { DriverStatement(state, true); }

// Wall-clock time is used because the calling thread's CPU time would leave out waits for the
// server, the worker and the client process.
BENCHMARK(BM_ReaderRowByRow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReaderBlocksOf25)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MariadbClient)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatementOnTheCallingThread)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StatementThroughTheWorker)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace vellory
