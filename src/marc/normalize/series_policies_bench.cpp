// Series numbering patterns and series treatment policies, in one run:
//   Patterns           both patterns over 100,000 generated numberings and
//                      NormString of the same texts, in turns; the counters
//                      "pattern1" and "pattern2" are each pattern's time over
//                      NormString's (goal: at most 2)
//   PolicyMember/k     member k of the twelve on an authority record of 2,000
//                      fields
//   SearchPass         one FldFindFirst/FldFindNext pass over the 645 fields
//                      of that record
// Goal: each PolicyMember at most 2 times SearchPass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "marc/normalize/series_policy_members.h"
#include "marc/utf8_marc_record_class.h"

namespace {

using vellory::Utf8MarcRecordClass;

const std::vector<std::string>& Numberings() {
  static const std::vector<std::string> list = [] {
    std::mt19937 rng(54);
    std::vector<std::string> out;
    out.reserve(100000);
    auto n = [&](int max) { return std::to_string(1 + rng() % max); };
    for (int i = 0; i < 100000; ++i) {
      switch (i % 6) {
        case 0: out.push_back("v. " + n(120)); break;
        case 1: out.push_back("Bd. " + n(40) + ", Heft " + n(12)); break;
        case 2: out.push_back("N.F., v. " + n(30) + " etc."); break;
        case 3: out.push_back("no. " + n(9999) + ", pt. " + n(4)); break;
        case 4: out.push_back("XII"); break;
        default: out.push_back("nouv. s\u00E9r., t. " + n(30)); break;
      }
    }
    return out;
  }();
  return list;
}

void Patterns(benchmark::State& state) {
  Utf8MarcRecordClass r;
  using Clock = std::chrono::steady_clock;
  Clock::duration one{}, two{}, norm{};
  const std::vector<std::string>& texts = Numberings();
  for (auto _ : state) {
    for (size_t from = 0; from < texts.size(); from += 1000) {
      const size_t to = std::min(texts.size(), from + 1000);
      const auto t0 = Clock::now();
      for (size_t i = from; i < to; ++i) benchmark::DoNotOptimize(r.ReduceSeriesNumberingToPattern1(texts[i]));
      const auto t1 = Clock::now();
      for (size_t i = from; i < to; ++i) benchmark::DoNotOptimize(r.ReduceSeriesNumberingToPattern2(texts[i]));
      const auto t2 = Clock::now();
      for (size_t i = from; i < to; ++i) benchmark::DoNotOptimize(r.NormString(texts[i], true, "V"));
      const auto t3 = Clock::now();
      one += t1 - t0;
      two += t2 - t1;
      norm += t3 - t2;
    }
  }
  const double n = std::chrono::duration<double>(norm).count();
  state.counters["pattern1"] = std::chrono::duration<double>(one).count() / n;
  state.counters["pattern2"] = std::chrono::duration<double>(two).count() / n;
}
BENCHMARK(Patterns)->Unit(benchmark::kMillisecond);

// An authority record of 2,000 fields: 008, 010, then 642 to 646 for
// institutions that are none of those asked for, the local one last.
Utf8MarcRecordClass& BigRecord() {
  static Utf8MarcRecordClass* r = [] {
    auto* rec = new Utf8MarcRecordClass;
    const std::string d(1, '\x1F');
    rec->FldAdd("008", "", "860211n| anaaababn          |a ana      ");
    rec->FldAdd("010", "  ", d + "an  79021164");
    const char* tags[] = {"642", "644", "645", "646"};
    for (int i = 0; i < 1994; ++i)
      rec->FldAdd(tags[i % 4], "  ", d + (i % 4 == 0 ? "av. 1" : "at") + d + "5XX" + std::to_string(i));
    for (const char* tag : tags) rec->FldAdd(tag, "  ", d + (tag[2] == '2' ? "av. 1" : "at") + d + "5ABC");
    rec->Nuc("ABC");
    return rec;
  }();
  return *r;
}

void PolicyMember(benchmark::State& state) {
  Utf8MarcRecordClass& r = BigRecord();
  const auto m = vellory::kSeriesPolicyMembers[state.range(0)].Member;
  for (auto _ : state) {
    int64_t slot = 0;
    benchmark::DoNotOptimize((r.*m)(slot));
    benchmark::DoNotOptimize(slot);
  }
}
BENCHMARK(PolicyMember)->DenseRange(0, 11)->Unit(benchmark::kMicrosecond);

void SearchPass(benchmark::State& state) {
  Utf8MarcRecordClass& r = BigRecord();
  for (auto _ : state) {
    int64_t found = 0;
    for (bool more = r.FldFindFirst("645", ""); more; more = r.FldFindNext("645", "")) ++found;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(SearchPass)->Unit(benchmark::kMicrosecond);

}  // namespace
