// NormString over 100,000 captions of the kind a box and folder inventory
// holds: mostly ASCII, accented Latin names and places, some Hebrew and CJK.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"

namespace vellory {
namespace {

// Builds the same 100,000 captions on every run, each from two to six pieces and a closing number.
std::vector<std::string> Captions() {
  const char* const pieces[] = {
      "Correspondence, ",
      "Minutes of the Board of Trustees, ",
      "Photographs (black-and-white prints); ",
      "Series 3: Subject files -- ",
      "Box 12, folder 7. ",
      "1945-1962, undated. ",
      "Jos\xC3\xA9 Mart\xC3\xAD"
      "nez ",
      "Fran\xC3\xA7ois Truffaut, ",
      "M\xC3\xBCnchen und Z\xC3\xBCrich ",
      "Dvo\xC5\x99\xC3\xA1k, Anton\xC3\xADn. ",
      "S\xC3\xA3o Paulo; ",
      "\xC3\x85ngstr\xC3\xB6m, ",
      "\xD7\x90\xD7\xA8\xD7\x9B\xD7\x99\xD7\x95\xD7\x9F ",          // Hebrew
      "\xD7\x99\xD7\xA8\xD7\x95\xD7\xA9\xD7\x9C\xD7\x99\xD7\x9D ",  // Hebrew
      "\xE6\x9D\xB1\xE4\xBA\xAC\xE5\xA4\xA7\xE5\xAD\xA6 ",          // CJK
      "\xE5\x8C\x97\xE4\xBA\xAC ",                                  // CJK
      "  Reports & memoranda  ",
      "\"Draft\" [annotated] ",
  };
  constexpr size_t kPieces = sizeof pieces / sizeof pieces[0];
  // A fixed seed with plain remainders keeps the text identical across standard libraries, which
  // the library distributions would not promise. Adding or reordering a draw changes the captions
  // after it and makes earlier timings incomparable.
  std::mt19937 rng(2026);
  std::vector<std::string> out;
  out.reserve(100000);
  for (int i = 0; i < 100000; ++i) {
    std::string caption;
    const int n = 2 + static_cast<int>(rng() % 5);
    for (int k = 0; k < n; ++k) {
      // ASCII pieces (the first six and the last two) twice as often.
      const size_t pick = rng() % (kPieces + 8);
      // With 18 pieces the pick runs from 0 to 25, and those past the table fold back into it: 20
      // becomes piece 2, the photographs.
      caption += pieces[pick < kPieces ? pick : (pick - kPieces < 6 ? pick - kPieces : kPieces - 1)];
    }
    // The pieces all end in a blank, so the running number makes every caption distinct.
    caption += std::to_string(i);
    out.push_back(std::move(caption));
  }
  return out;
}

void BM_NormStringCaptions(benchmark::State& state) {
  const std::vector<std::string> captions = Captions();
  int64_t octets = 0;
  for (const auto& c : captions) octets += static_cast<int64_t>(c.size());
  // The captions and the record are made before the timed loop, so only the NormString calls are
  // measured.
  Utf8MarcRecordClass record;
  for (auto _ : state) {
    for (const auto& caption : captions) {
      benchmark::DoNotOptimize(record.NormString(caption, true, "V"));
    }
  }
  // One iteration is a full pass, so the total is captions times iterations; kIsRate then divides
  // it by the elapsed time.
  state.counters["captions/s"] = benchmark::Counter(
      static_cast<double>(captions.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(octets * state.iterations());
}
BENCHMARK(BM_NormStringCaptions)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellory
