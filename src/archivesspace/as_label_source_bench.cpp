// The whole ArchivesSpace label run of the large generated resource (9000:
// 22,110 objects, 20,000 folders in 300 boxes, depth 4), as the window starts
// it: connection, identification, summary, the prefetch, the tree walk, the
// sort and the folder and box label files. Beside it, in the same run, its
// floor: the access class alone reading the same resource with the prefetch
// and describing every object (what the label run cannot do without). The
// counters give the statements the server received during one run (its own
// "Questions" counter), the rows and the label files; the goal for the
// whole run is under 2 seconds. Needs the test server:
//   scripts/test-db run -- build/release/src/archivesspace/as_label_source_bench
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "archivesspace/as_label_source.h"
#include "labels/produce_labels.h"
#include "odbc/vger_reader_dll_class6.h"
#include "testing/label_run_fixture.h"
#include "testing/test_database.h"

namespace vellory {
namespace {

using testing::Env;

// The server's count of statements received (all connections).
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

BENCHMARK(BM_WholeLabelRunOfTheLargeResource)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorAccessClassReadingOfTheLargeResource)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vellory
