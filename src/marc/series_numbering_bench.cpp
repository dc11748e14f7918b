// Series numbering sorting forms beside the comparison form, in one run:
//   CaptionForm   NormalizeSeriesNumberForSorting mode 4 over 100,000
//                 generated numberings of real shapes
//   NormString    NormString(text, true, "V") over the same texts
//   LongNumbering mode 4 of one 10,000-character numbering
// Goals: CaptionForm at most 10 times NormString's time; LongNumbering under
// one second.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"

namespace {

using vellory::Utf8MarcRecordClass;

const std::vector<std::string>& Numberings() {
  static const std::vector<std::string> list = [] {
    std::mt19937 rng(53);
    std::vector<std::string> out;
    out.reserve(100000);
    auto n = [&](int max) { return std::to_string(1 + rng() % max); };
    for (int i = 0; i < 100000; ++i) {
      switch (i % 6) {
        case 0: out.push_back("v. " + n(120)); break;
        case 1: out.push_back("Bd. " + n(40) + ", Heft " + n(12)); break;
        case 2: out.push_back("nouv. s\u00E9r., t. " + n(30)); break;
        case 3: out.push_back("no. " + n(9999)); break;
        case 4: out.push_back("dai " + n(50) + " shu"); break;
        default: out.push_back("2. F., Jahrg. " + n(90) + ", n.\u00B0 " + n(12)); break;
      }
    }
    return out;
  }();
  return list;
}

void CaptionForm(benchmark::State& state) {
  Utf8MarcRecordClass r;
  for (auto _ : state)
    for (const std::string& v : Numberings()) benchmark::DoNotOptimize(r.NormalizeSeriesNumberForSorting(4, "", "", v));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Numberings().size()));
}
BENCHMARK(CaptionForm)->Unit(benchmark::kMillisecond);

void NormString(benchmark::State& state) {
  Utf8MarcRecordClass r;
  for (auto _ : state)
    for (const std::string& v : Numberings()) benchmark::DoNotOptimize(r.NormString(v, true, "V"));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Numberings().size()));
}
BENCHMARK(NormString)->Unit(benchmark::kMillisecond);

void LongNumbering(benchmark::State& state) {
  Utf8MarcRecordClass r;
  std::string v;
  for (int i = 0; v.size() < 10000; ++i) v += "v. " + std::to_string(i) + ", Heft " + std::to_string(i % 7) + "; ";
  v.resize(10000);
  for (auto _ : state) benchmark::DoNotOptimize(r.NormalizeSeriesNumberForSorting(4, "", "", v));
}
BENCHMARK(LongNumbering)->Unit(benchmark::kMillisecond);

}  // namespace
