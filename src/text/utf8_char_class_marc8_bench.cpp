// One-character MARC-8 lookups over the whole East Asian table, both ways,
// beside a floor that produces the same octets without looking anything up
// (the table entry already at hand). The ratio to the floor is the cost of
// the lookup itself.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/encoding.h"
#include "text/marc8_tables.h"
#include "text/utf8_char_class.h"

namespace vellory {
namespace {

struct Pair {
  std::string Marc8;
  std::string Utf8;
};

const std::vector<Pair>& EaccPairs() {
  static const std::vector<Pair> pairs = [] {
    std::vector<Pair> v;
    v.reserve(marc8::kEaccCount);
    for (const marc8::EaccEntry& e : marc8::kEaccByCode) {
      Pair p;
      p.Marc8 = {static_cast<char>(e.Eacc >> 16), static_cast<char>(e.Eacc >> 8), static_cast<char>(e.Eacc)};
      AppendUtf8(p.Utf8, e.CodePoint);
      v.push_back(std::move(p));
    }
    return v;
  }();
  return pairs;
}

void BM_EaccToUtf8(benchmark::State& state) {
  const auto& pairs = EaccPairs();
  std::string out;
  bool changed = false, error = false;
  for (auto _ : state) {
    for (const Pair& p : pairs) {
      Utf8CharClass::TranslateMarc2Utf8OneCharacter("M", "9", p.Marc8, out, changed, error);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
}
BENCHMARK(BM_EaccToUtf8);

void BM_Utf8ToEacc(benchmark::State& state) {
  const auto& pairs = EaccPairs();
  std::string out, table;
  bool changed = false, error = false;
  for (auto _ : state) {
    for (const Pair& p : pairs) {
      Utf8CharClass::TranslateUtf82MarcOneCharacter("M", table, p.Utf8, out, changed, error);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
}
BENCHMARK(BM_Utf8ToEacc);

// Floor: copy the answer that is already known into the result.
void BM_FloorCopyKnownAnswer(benchmark::State& state) {
  const auto& pairs = EaccPairs();
  std::string out;
  for (auto _ : state) {
    for (const Pair& p : pairs) {
      out.assign(p.Utf8);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
}
BENCHMARK(BM_FloorCopyKnownAnswer);

// The single-octet sets: every octet of every Latin-script and other set.
void BM_SingleOctetSetsToUtf8(benchmark::State& state) {
  static const char* designations[] = {"1", "2", "3", "4", "5", "6", ":", "7", ";", "8"};
  std::string out;
  bool changed = false, error = false;
  for (auto _ : state) {
    for (const char* d : designations) {
      for (int o = 0; o < 256; ++o) {
        const char c = static_cast<char>(o);
        Utf8CharClass::TranslateMarc2Utf8OneCharacter("M", d, std::string_view(&c, 1), out, changed, error);
        benchmark::DoNotOptimize(out.data());
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 2560);
}
BENCHMARK(BM_SingleOctetSetsToUtf8);

}  // namespace
}  // namespace vellory
