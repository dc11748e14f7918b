// NormStringNaco over 100,000 headings shaped like those of an authority
// file (personal names with dates, corporate names, subject strings with
// subdivisions, names in Greek, Cyrillic, Hebrew, Arabic and CJK), beside
// the comparison form NormString of the same texts: the NACO form must cost
// no more than the comparison form.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"

namespace vellory {
namespace {

// Text is owned by the heading, while Tag and Code only point at string literals, which live as
// long as the program. A tag built at run time would need storage of its own.
struct Heading {
  std::string Text;
  const char* Tag;
  const char* Code;
};

std::vector<Heading> Headings() {
  // The literal for García is split because a hex escape takes in every hex digit after it: the a
  // would otherwise join \xAD. The same holds for the c of École below.
  const char* const names[] = {
      "Smith, John, ",
      "Dvo\xC5\x99\xC3\xA1k, Anton\xC3\xADn, ",
      "Garc\xC3\xAD"
      "a M\xC3\xA1rquez, Gabriel, ",
      "M\xC3\xBCller, J\xC3\xBCrgen, ",
      "O'Brien, Flann, ",
      "\xD0\xA2\xD0\xBE\xD0\xBB\xD1\x81\xD1\x82\xD0\xBE\xD0\xB9, \xD0\x9B\xD0\xB5\xD0\xB2, ",
      "\xCE\x9A\xCE\xB1\xCE\xB6\xCE\xB1\xCE\xBD\xCF\x84\xCE\xB6\xCE\xAC\xCE\xBA\xCE\xB7\xCF\x82, "
      "\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xBF\xCF\x82, ",
      "\xD7\xA2\xD7\x92\xD7\xA0\xD7\x95\xD7\x9F, \xD7\xA9\xD7\x9E\xD7\x95\xD7\x90\xD7\x9C "
      "\xD7\x99\xD7\x95\xD7\xA1\xD7\xA3, ",
      "\xD9\x85\xD8\xAD\xD9\x81\xD9\x88\xD8\xB8, \xD9\x86\xD8\xAC\xD9\x8A\xD8\xA8, ",
      "\xE9\xAD\xAF\xE8\xBF\x85, ",
  };
  const char* const subjects[] = {
      "United States -- History -- Civil War, 1861-1865 -- Personal narratives",
      "Paris (France) -- Social life and customs -- 19th century",
      "Women's rights -- Law and legislation -- Great Britain",
      "Art, Renaissance -- Italy -- Florence -- Exhibitions",
      "\xC3\x89"
      "cole normale sup\xC3\xA9rieure (France) -- Archives",
      "Music -- 20th century -- Analysis, appreciation [sound recording]",
  };
  std::mt19937 rng(2026);
  std::vector<Heading> out;
  out.reserve(100000);
  for (int i = 0; i < 100000; ++i) {
    Heading h;
    // Half of the headings are personal names; corporate names and subject strings take about a
    // quarter each.
    switch (rng() % 4) {
      case 0:
      case 1:
        h.Text = names[rng() % (sizeof names / sizeof names[0])];
        h.Text += std::to_string(1800 + static_cast<int>(rng() % 200)) + "-";
        // About two in three names get a closing year from 1850 to 2019; the rest keep an open
        // date such as "1923-".
        if (rng() % 3) h.Text += std::to_string(1850 + static_cast<int>(rng() % 170));
        h.Tag = "100";
        h.Code = "a";
        break;
      case 2:
        // The number cycles through 0 to 96, so these headings repeat within a pass, as the
        // subject strings do.
        h.Text =
            "Society for the Preservation of Old Records (No. " + std::to_string(i % 97) + "). Committee on Finance.";
        h.Tag = "110";
        h.Code = "a";
        break;
      default:
        h.Text = subjects[rng() % (sizeof subjects / sizeof subjects[0])];
        h.Tag = "650";
        h.Code = "a";
        break;
    }
    out.push_back(std::move(h));
  }
  return out;
}

// Shared by both benchmarks so that their rates are worked out alike. It must run after the timed
// loop, when the iteration count is final. Octets count the heading text only, not tag or code.
void Report(benchmark::State& state, const std::vector<Heading>& headings) {
  int64_t octets = 0;
  for (const auto& h : headings) octets += static_cast<int64_t>(h.Text.size());
  state.counters["headings/s"] = benchmark::Counter(
      static_cast<double>(headings.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(octets * state.iterations());
}

// Tag and code are passed with each text, so the run covers name, corporate and subject headings
// in mixed order.
void BM_NormStringNacoHeadings(benchmark::State& state) {
  const std::vector<Heading> headings = Headings();
  Utf8MarcRecordClass record;
  for (auto _ : state)
    for (const auto& h : headings)
      benchmark::DoNotOptimize(record.NormStringNaco(h.Text, true, "P", "A", h.Tag, h.Code));
  Report(state, headings);
}
BENCHMARK(BM_NormStringNacoHeadings)->Unit(benchmark::kMillisecond);

// The baseline for the NACO run. Headings() starts from the same seed on each call, so both
// benchmarks read identical texts and their headings/s can be compared directly. Nothing here
// enforces the limit: the two figures have to be compared by the reader.
void BM_NormStringSameHeadings(benchmark::State& state) {
  const std::vector<Heading> headings = Headings();
  Utf8MarcRecordClass record;
  for (auto _ : state)
    for (const auto& h : headings) benchmark::DoNotOptimize(record.NormString(h.Text, true, "V"));
  Report(state, headings);
}
// The unit matches the NACO benchmark, and each time shown is for a pass over all 100,000
// headings.
BENCHMARK(BM_NormStringSameHeadings)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellory
