// Stepping the cursor through a long text, one character at a time, as the
// record class does.
#include <benchmark/benchmark.h>

#include <string>

#include "text/utf8_char_class.h"

namespace {

// Repeats a 31-octet phrase holding characters of one, two, three and four octets until the text
// reaches 1 MiB. Whole phrases are added, so the text never ends inside a character: 33,826 copies
// give 1,048,606 octets.
std::string SampleText() {
  std::string text;
  while (text.size() < (1u << 20))
    text += "Caf\xC3\xA9 \xE2\x80\x93 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80 ";
  return text;
}

void BM_CursorWalk(benchmark::State& state) {
  const std::string text = SampleText();
  vellory::Utf8CharClass c;
  for (auto _ : state) {
    int64_t sum = 0;
    for (size_t pos = 0; pos < text.size();) {
      std::string_view rest = std::string_view(text).substr(pos);
      // The setter takes the current character from the start of rest, so it must run before the
      // two getters below read their forms.
      c.Utf8Char(rest);
      sum += c.Utf8CharAsc() + static_cast<int64_t>(c.UcsHex().size());
      pos += static_cast<size_t>(c.Utf8CharOctets(rest));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CursorWalk);

void BM_HexRoundTrip(benchmark::State& state) {
  const std::string text = SampleText();
  for (auto _ : state) {
    std::string back = vellory::HexToText(vellory::TextToHex(text));
    benchmark::DoNotOptimize(back);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_HexRoundTrip);

}  // namespace
