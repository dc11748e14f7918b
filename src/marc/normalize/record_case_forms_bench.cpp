// Title and sentence case beside the comparison form of the same 100,000
// titles, and the final-full-stop test of every field of a 500-field record
// beside one FldMoveNext/FldText walk of that record (the test's own record
// search is such a walk, read through the record view).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"

namespace vellory {
namespace {

std::vector<std::string> Titles() {
  const char* const words[] = {"THE",
                               "history",
                               "OF",
                               "the",
                               "World",
                               "l'histoire",
                               "de",
                               "france",
                               "Annual",
                               "report",
                               "Minutes.",
                               "and",
                               "Papers",
                               "1945-1962.",
                               "Jos\xC3\xA9",
                               "Mart\xC3\xAD"
                               "nez",
                               "M\xC3\xBCnchen",
                               "letters",
                               "an",
                               "A"};
  std::mt19937 rng(50);
  std::vector<std::string> out;
  out.reserve(100000);
  for (int i = 0; i < 100000; ++i) {
    std::string t;
    const int n = 3 + static_cast<int>(rng() % 8);
    for (int k = 0; k < n; ++k) {
      if (k > 0) t += (rng() % 7 == 0) ? ". " : " ";
      t += words[rng() % (sizeof words / sizeof words[0])];
    }
    out.push_back(std::move(t));
  }
  return out;
}

const std::vector<std::string>& SharedTitles() {
  static const std::vector<std::string> titles = Titles();
  return titles;
}

void BM_NormStringTitles(benchmark::State& state) {
  Utf8MarcRecordClass r;
  for (auto _ : state)
    for (const std::string& t : SharedTitles()) benchmark::DoNotOptimize(r.NormString(t, true, "V"));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * SharedTitles().size()));
}
BENCHMARK(BM_NormStringTitles)->Unit(benchmark::kMillisecond);

void BM_SafeTitleCase(benchmark::State& state) {
  Utf8MarcRecordClass r;
  for (auto _ : state)
    for (const std::string& t : SharedTitles()) benchmark::DoNotOptimize(r.SafeTitleCase(t, "*A*AN*THE*OF*DE*"));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * SharedTitles().size()));
}
BENCHMARK(BM_SafeTitleCase)->Unit(benchmark::kMillisecond);

void BM_SafeSentenceCase(benchmark::State& state) {
  Utf8MarcRecordClass r;
  for (auto _ : state)
    for (const std::string& t : SharedTitles()) benchmark::DoNotOptimize(r.SafeSentenceCase(t));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * SharedTitles().size()));
}
BENCHMARK(BM_SafeSentenceCase)->Unit(benchmark::kMillisecond);

// A record of 500 fields whose last words end in a full stop the record
// does not settle, so that every test searches the whole record.
Utf8MarcRecordClass& FiveHundredFields() {
  static Utf8MarcRecordClass* r = [] {
    auto* rec = new Utf8MarcRecordClass;
    rec->NewRecord("a", "m");
    std::mt19937 rng(500);
    for (int i = 0; i < 498; ++i) {
      const std::string tag = std::to_string(500 + static_cast<int>(rng() % 90));
      rec->FldAdd(tag, "  ",
                  "\x1F"
                  "aNote number " +
                      std::to_string(i) + " on the papers of the family, word" + std::to_string(i) + "x.");
    }
    return rec;
  }();
  return *r;
}

void BM_FldTextWalk(benchmark::State& state) {
  Utf8MarcRecordClass& r = FiveHundredFields();
  for (auto _ : state) {
    for (bool more = r.FldMoveTop(); more; more = r.FldMoveNext(true)) benchmark::DoNotOptimize(r.FldText());
  }
}
BENCHMARK(BM_FldTextWalk)->Unit(benchmark::kMicrosecond);

// One call per field: the time per call is this divided by the fields.
void BM_FullStopTestEveryField(benchmark::State& state) {
  Utf8MarcRecordClass& r = FiveHundredFields();
  std::vector<std::string> texts;
  for (bool more = r.FldMoveTop(); more; more = r.FldMoveNext(true)) texts.push_back(r.FldText());
  for (auto _ : state)
    for (const std::string& t : texts) benchmark::DoNotOptimize(r.IsTheFullStopAtTheEndProbablyIntegral(t));
  state.counters["fields"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_FullStopTestEveryField)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vellory
