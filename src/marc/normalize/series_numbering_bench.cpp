// Series numbering sorting forms beside the comparison form, in one run:
//   CaptionForm   NormalizeSeriesNumberForSorting mode 4 over 100,000
//                 generated numberings of real shapes
//   NormString    NormString(text, true, "V") over the same texts
//   CaptionFormOverNormString  both in turns over the same texts, with
//                 their ratio as a counter
//   LongNumbering mode 4 of one 10,000-character numbering
//   Shape/N       mode 4 of numberings of N characters built by repeating
//                 one piece, for shapes that stress one stage each (volume
//                 letters, hyphens, segments, leading punctuation, single
//                 letters, hors-series pairs); the fitted complexity shows
//                 whether the cost grows linearly with the length
//                 (A long run of new-series pairs, n. s. n. s. ..., is left
//                 out: there each scan of the single-letter pass makes the
//                 next pair's letters replaceable, so the pass scans once per
//                 pair, as its definition has it.)
// Goals: CaptionForm at most 10 times NormString's time; LongNumbering under
// one second; every Shape linear.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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

// Both over the same texts, taking turns in chunks of 1,000, so that the
// load of a shared machine weighs on both alike: the counter "ratio" is
// mode 4's time over NormString's (goal: at most 10).
void CaptionFormOverNormString(benchmark::State& state) {
  Utf8MarcRecordClass r;
  using Clock = std::chrono::steady_clock;
  Clock::duration caption{}, norm{};
  const std::vector<std::string>& texts = Numberings();
  for (auto _ : state) {
    for (size_t from = 0; from < texts.size(); from += 1000) {
      const size_t to = std::min(texts.size(), from + 1000);
      const auto t0 = Clock::now();
      for (size_t i = from; i < to; ++i)
        benchmark::DoNotOptimize(r.NormalizeSeriesNumberForSorting(4, "", "", texts[i]));
      const auto t1 = Clock::now();
      for (size_t i = from; i < to; ++i) benchmark::DoNotOptimize(r.NormString(texts[i], true, "V"));
      const auto t2 = Clock::now();
      caption += t1 - t0;
      norm += t2 - t1;
    }
  }
  state.counters["ratio"] =
      std::chrono::duration<double>(caption).count() / std::chrono::duration<double>(norm).count();
}
BENCHMARK(CaptionFormOverNormString)->Unit(benchmark::kMillisecond);

void LongNumbering(benchmark::State& state) {
  Utf8MarcRecordClass r;
  std::string v;
  for (int i = 0; v.size() < 10000; ++i) v += "v. " + std::to_string(i) + ", Heft " + std::to_string(i % 7) + "; ";
  v.resize(10000);
  for (auto _ : state) benchmark::DoNotOptimize(r.NormalizeSeriesNumberForSorting(4, "", "", v));
}
BENCHMARK(LongNumbering)->Unit(benchmark::kMillisecond);

// Repeats piece up to n octets (cut at a character boundary) and ends the
// text with tail.
std::string Repeated(std::string_view piece, size_t n, std::string_view tail) {
  std::string v;
  v.reserve(n + tail.size() + piece.size());
  while (v.size() + piece.size() <= n) v.append(piece);
  v.append(tail);
  return v;
}

const char* const kShapes[] = {
    "v. 1, ",   // lower-case volume letters before a full stop
    " -",       // hyphens after blanks
    "a,",       // segments whose rest holds a digit only at the end
    "!",        // leading punctuation of a numbering without digits
    "V. ",      // capital volume letters before a full stop
    "n ",       // single letters followed by blanks
    "\u0301-",  // hyphens after characters without a comparison form
    "H SER ",   // hors-series pairs
    "- ",       // word runs without a comparison form
};

void Shape(benchmark::State& state) {
  Utf8MarcRecordClass r;
  const std::string_view piece = kShapes[state.range(0)];
  const std::string v = Repeated(piece, static_cast<size_t>(state.range(1)), piece == "!" ? "" : "5");
  for (auto _ : state) benchmark::DoNotOptimize(r.NormalizeSeriesNumberForSorting(4, "", "", v));
  state.SetComplexityN(state.range(1));
}
BENCHMARK(Shape)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kShapes) - 1, 1), {5000, 10000, 20000, 40000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
