// The whole ArchivesSpace label run of the large generated resource (9000:
// 22,110 objects, 20,000 folders in 300 boxes, depth 4), as the window starts
// it: connection, identification, summary, the prefetch, the tree walk, the
// sort and the folder and box label files. Beside it, in the same run, its
// floor: the access class alone reading the same resource with the prefetch
// and describing every object (what the label run cannot do without). The
// counters give the statements the server received during one run (its own
// "Questions" counter), the rows and the label files; the goal for the
// whole run is under 2 seconds.
//
// With the benchmark database (VELLORY_TEST_DB_BENCH=1: the same data and,
// beside it, an 80,000-item resource), the same run of the 20,000-folder
// resource on both databases shows what the rest of a database costs the
// server: the rows its handlers read (its own counters, all connections) are
// to stay within 1.2 times those of the plain database. The peak memory of a
// whole label run of the 80,000-item resource, in a process of its own, is
// set beside that of the 20,000-folder one. Needs the test server:
//   VELLORY_TEST_DB_BENCH=1 scripts/test-db run -- build/release/src/archivesspace/as_label_source_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "archivesspace/as_label_source.h"
#include "labels/produce_labels.h"
#include "odbc/vger_reader_dll_class6.h"
#include "testing/label_run_fixture.h"
#include "testing/test_database.h"

namespace vellory {
namespace {

using testing::Env;

// The server's own counters (all connections): statements received, and rows
// read by its handlers.
class ServerQuestions {
 public:
  ServerQuestions() {
    reader_.DSN(Env("VELLORY_TEST_DSN"));
    reader_.uID(Env("VELLORY_TEST_DB_USER"));
    reader_.PWD(Env("VELLORY_TEST_DB_PASSWORD"));
    connected_ = reader_.ConnectToVoyager();
  }
  int64_t Now() {
    if (!connected_) return 0;
    reader_.SQLString("SHOW GLOBAL STATUS LIKE 'Questions'");
    reader_.ResultSet(set_);
    reader_.ExecuteSQL();
    set_ = reader_.ResultSet();
    reader_.GetNextRow(set_);
    const std::string value = reader_.CurrentRow(set_, 2);
    return value.empty() ? 0 : std::stoll(value);
  }
  // Rows the server's handlers read: by key, next and previous in an index,
  // and the rows of scans.
  int64_t RowsRead() {
    if (!connected_) return 0;
    reader_.SQLString("SHOW GLOBAL STATUS LIKE 'Handler_read%'");
    reader_.ResultSet(set_);
    reader_.ExecuteSQL();
    set_ = reader_.ResultSet();
    int64_t rows = 0;
    for (reader_.GetNextRow(set_); !reader_.EndOfData(set_); reader_.GetNextRow(set_)) {
      const std::string value = reader_.CurrentRow(set_, 2);
      if (!value.empty()) rows += std::stoll(value);
    }
    return rows;
  }
  bool Connected() const { return connected_; }

 private:
  VgerReaderDllClass6 reader_;
  bool connected_ = false;
  int64_t set_ = 0;
};

bool HaveServer(benchmark::State& state) {
  if (!Env("VELLORY_TEST_DSN").empty()) return true;
  state.SkipWithError("VELLORY_TEST_DSN is not set: run under scripts/test-db run -- ...");
  return false;
}

void BM_WholeLabelRunOfTheLargeResource(benchmark::State& state) {
  if (!HaveServer(state)) return;
  ServerQuestions server;
  int64_t queries = 0, rows = 0, files = 0;
  for (auto _ : state) {
    state.PauseTiming();
    testing::LabelRun lr;
    lr.Ui.RecordProgress = false;
    AsLabelSource as;
    as.Connections[1] = {Env("VELLORY_TEST_DSN"), Env("VELLORY_TEST_DB_USER"), Env("VELLORY_TEST_DB_PASSWORD")};
    RunContext& run = *lr.Run;
    as.Install(run);
    ThemeGeneralSettings& g = run.Theme.General;
    g.Behavior = BehaviorArchivesSpace;
    g.UseThisOdbcConnection = 1;
    g.AsSourceIdentifier = "https://aspace.example.edu/repositories/2/resources/9000";
    g.AsSourceEadIdentifier = "";
    const int64_t before = server.Now();
    state.ResumeTiming();

    ProduceLabels(run);

    state.PauseTiming();
    // The counter query itself is one more statement.
    queries = server.Now() - before - 1;
    rows = static_cast<int64_t>(run.Source.SortedRows.size());
    files = static_cast<int64_t>(lr.Out.Names(".rtf").size());
    DisconnectFromArchivesSpace(as);
    state.ResumeTiming();
  }
  state.counters["queries"] = static_cast<double>(queries);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["rtf_files"] = static_cast<double>(files);
}

// The floor: the access class's prefetch and a description of every object
// with its dates and instances, nothing else.
void BM_FloorAccessClassReadingOfTheLargeResource(benchmark::State& state) {
  if (!HaveServer(state)) return;
  ServerQuestions server;
  int64_t queries = 0, objects = 0;
  for (auto _ : state) {
    const int64_t before = server.Now();
    AsAssistant a;
    a.OdbcDsn(Env("VELLORY_TEST_DSN"));
    a.OdbcUserID(Env("VELLORY_TEST_DB_USER"));
    a.OdbcUserPassword(Env("VELLORY_TEST_DB_PASSWORD"));
    a.SkipSecondaryFetches(true);
    a.PrefetchResource("9000");
    a.DescribeResource("9000", true);
    objects = 0;
    std::vector<std::pair<std::string, bool>> todo{{"9000", true}};
    std::vector<std::string> kids;
    while (!todo.empty()) {
      auto [id, top] = todo.back();
      todo.pop_back();
      a.ListChildren(id, top);
      kids.clear();
      for (int64_t i = 1; i <= a.ChildCount(); ++i) {
        a.ChildIndex(i);
        kids.push_back(a.ChildID());
      }
      for (const std::string& k : kids) {
        a.DescribeObject(k);
        benchmark::DoNotOptimize(a.ObjectInstanceCount());
        ++objects;
        todo.emplace_back(k, false);
      }
    }
    a.Disconnect();
    queries = server.Now() - before - 1;
  }
  state.counters["queries"] = static_cast<double>(queries);
  state.counters["objects"] = static_cast<double>(objects);
}

// One whole label run of a resource through the named data source, as the
// window starts it; false when it fails.
bool RunResource(const std::string& dsn, const std::string& resource, int64_t* rows = nullptr) {
  testing::LabelRun lr;
  lr.Ui.RecordProgress = false;
  AsLabelSource as;
  as.Connections[1] = {dsn, Env("VELLORY_TEST_DB_USER"), Env("VELLORY_TEST_DB_PASSWORD")};
  RunContext& run = *lr.Run;
  as.Install(run);
  ThemeGeneralSettings& g = run.Theme.General;
  g.Behavior = BehaviorArchivesSpace;
  g.UseThisOdbcConnection = 1;
  g.AsSourceIdentifier = "https://aspace.example.edu/repositories/2/resources/" + resource;
  g.AsSourceEadIdentifier = "";
  const bool ok = ProduceLabels(run);
  if (rows != nullptr) *rows = static_cast<int64_t>(run.Source.SortedRows.size());
  DisconnectFromArchivesSpace(as);
  return ok;
}

bool HaveBenchDatabase(benchmark::State& state) {
  if (!HaveServer(state)) return false;
  if (!Env("VELLORY_TEST_BENCH_DSN").empty()) return true;
  state.SkipWithError("VELLORY_TEST_BENCH_DSN is not set: run with VELLORY_TEST_DB_BENCH=1 scripts/test-db run -- ...");
  return false;
}

// The 20,000-folder resource on the plain database (0) and on the one that
// also holds the 80,000-item resource (1).
void BM_LargeResourceBesideAnother(benchmark::State& state) {
  if (!HaveBenchDatabase(state)) return;
  const std::string dsn = state.range(0) == 0 ? Env("VELLORY_TEST_DSN") : Env("VELLORY_TEST_BENCH_DSN");
  ServerQuestions server;
  int64_t read = 0, rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int64_t before = server.RowsRead();
    state.ResumeTiming();
    if (!RunResource(dsn, "9000", &rows)) state.SkipWithError("the label run failed");
    state.PauseTiming();
    read = server.RowsRead() - before;
    state.ResumeTiming();
  }
  state.counters["server_rows_read"] = static_cast<double>(read);
  state.counters["rows"] = static_cast<double>(rows);
}

int64_t PeakKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10);
  return 0;
}

// The peak memory, in KiB, of a process that runs one label run of the
// resource on the benchmark database; 0 when it fails.
int64_t ProcessPeakKb(const std::string& resource) {
  const std::string command = "/proc/" + std::to_string(::getpid()) + "/exe --run-as-process " + resource;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return 0;
  long long kb = 0;
  if (std::fscanf(p, "%lld", &kb) != 1) kb = 0;
  return ::pclose(p) == 0 ? kb : 0;
}

// Peak memory of whole label runs of the 20,000-folder resource and of the
// 80,000-item one, each in a process of its own, and their ratio.
void BM_PeakMemoryOfLabelRuns(benchmark::State& state) {
  if (!HaveBenchDatabase(state)) return;
  int64_t small = 0, large = 0;
  for (auto _ : state) {
    small = ProcessPeakKb("9000");
    large = ProcessPeakKb("9100");
  }
  if (small == 0 || large == 0) state.SkipWithError("a label run process failed");
  state.counters["peak_kib_20000"] = static_cast<double>(small);
  state.counters["peak_kib_80000"] = static_cast<double>(large);
  state.counters["ratio_80000_to_20000"] = small > 0 ? static_cast<double>(large) / static_cast<double>(small) : 0;
}

BENCHMARK(BM_LargeResourceBesideAnother)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PeakMemoryOfLabelRuns)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WholeLabelRunOfTheLargeResource)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorAccessClassReadingOfTheLargeResource)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vellory

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--run-as-process") == 0) {
    const bool ok = vellory::RunResource(vellory::testing::Env("VELLORY_TEST_BENCH_DSN"), argv[2]);
    std::printf("%lld\n", static_cast<long long>(vellory::PeakKb()));
    return ok ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
