// The large generated resource (9000: 22,110 objects, 20,000 folders in 300
// boxes) walked as the label run walks it: with the prefetch, and object by
// object over its first 1,000 objects for comparison. Reports the queries
// sent and the objects described. Needs the test server:
//   scripts/test-db run -- build/release/src/archivesspace/as_assistant_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "archivesspace/as_assistant.h"
#include "testing/test_database.h"

namespace vellory {
namespace {

using testing::Env;

// Describes the objects of the resource depth first, at most `limit`;
// returns the number described.
int64_t Walk(AsAssistant& a, const std::string& resource, int64_t limit) {
  int64_t n = 0;
  std::vector<std::pair<std::string, bool>> todo{{resource, true}};
  std::vector<std::string> kids;
  while (!todo.empty() && n < limit) {
    auto [id, top] = todo.back();
    todo.pop_back();
    a.ListChildren(id, top);
    kids.clear();
    for (int64_t i = 1; i <= a.ChildCount(); ++i) {
      a.ChildIndex(i);
      kids.push_back(a.ChildID());
    }
    for (const std::string& k : kids) {
      if (n >= limit) break;
      a.DescribeObject(k);
      for (int64_t i = 1; i <= a.ObjectInstanceCount(); ++i) {
        a.ObjectInstanceIndex(i);
        benchmark::DoNotOptimize(a.ObjectInstanceTopContainerLocationName());
      }
      ++n;
      todo.emplace_back(k, false);
    }
  }
  return n;
}

void Run(benchmark::State& state, bool prefetch, int64_t limit) {
  if (Env("VELLORY_TEST_DSN").empty()) {
    state.SkipWithError("VELLORY_TEST_DSN is not set: run under scripts/test-db run -- ...");
    return;
  }
  int64_t queries = 0, objects = 0;
  for (auto _ : state) {
    AsAssistant a;
    a.OdbcDsn(Env("VELLORY_TEST_DSN"));
    a.OdbcUserID(Env("VELLORY_TEST_DB_USER"));
    a.OdbcUserPassword(Env("VELLORY_TEST_DB_PASSWORD"));
    a.SkipSecondaryFetches(true);  // dates and instances, as the label run
    if (prefetch) a.PrefetchResource("9000");
    a.DescribeResource("9000", false);
    objects = Walk(a, "9000", limit);
    a.ResourceListTopContainers("9000", "");
    queries = a.QueryCount();
  }
  state.counters["queries"] = static_cast<double>(queries);
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["objects_per_s"] =
      benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PrefetchedWalkOfTheWholeResource(benchmark::State& state) { Run(state, true, 1 << 30); }
void BM_PerObjectWalkOfTheFirstThousandObjects(benchmark::State& state) { Run(state, false, 1000); }

BENCHMARK(BM_PrefetchedWalkOfTheWholeResource)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PerObjectWalkOfTheFirstThousandObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vellory
