// Comparison form of a 1 MB mixed-script text, one character at a time as the
// record class builds it: set the character, read Utf8CharNorm, join.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "text/utf8_char_class.h"

namespace vellory {
namespace {

// About 1 MB of headings in Latin (with accents), Greek, Cyrillic, Arabic,
// CJK and Hangul, with digits, punctuation and compatibility characters.
const std::string& MixedText() {
  static const std::string text = [] {
    const char* pieces[] = {
        "Caf\xC3\xA9 M\xC3\xBCller, J\xC3\xBCrgen (1899-1950) ",
        "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1: \xCE\xB9\xCF\x83\xCF\x84\xCE\xBF\xCF\x81\xCE\xAF\xCE\xB1 ",
        "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 [\xD1\x91\xD0\xB6] ",
        "\xD8\xA7\xD9\x84\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8 \xD9\xA1\xD9\xA9\xD9\xA5 ",
        "\xE6\x9D\xB1\xE4\xBA\xAC\xE5\xA4\xA7\xE5\xAD\xA6 \xED\x95\x9C\xEA\xB5\xAD ",
        "Stra\xC3\x9F"
        "e \xC5\x81\xC3\xB3"
        "d\xC5\xBA, \xC4\xB3 \xEF\xAC\x81 \xC2\xB2 \xE2\x84\x93; ",
        "O'Brien & Sons -- \"Annual report\" vol. 3 no. 12 @ p.45 ",
    };
    std::string s;
    s.reserve(1 << 20);
    while (s.size() < (1u << 20)) {
      for (const char* p : pieces) s += p;
    }
    return s;
  }();
  return text;
}

void BM_Utf8CharNormMixedScript(benchmark::State& state) {
  const std::string& text = MixedText();
  Utf8CharClass c;
  std::string out;
  out.reserve(text.size());
  int64_t characters = 0;
  for (auto _ : state) {
    out.clear();
    const std::string_view all(text);
    for (size_t i = 0; i < all.size();) {
      const std::string_view rest = all.substr(i);
      c.Utf8Char(rest);
      out += c.Utf8CharNorm("V");
      i += static_cast<size_t>(c.Utf8CharOctets(rest));
      ++characters;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["chars_per_second"] = benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8CharNormMixedScript)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellory
