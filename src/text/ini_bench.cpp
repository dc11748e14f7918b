// Reading a theme-sized settings file key by key, and writing keys into it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "text/ini.h"

namespace {

std::filesystem::path MakeFolder() {
  char tmpl[] = "/tmp/vellory-ini-bench-XXXXXX";
  if (!mkdtemp(tmpl)) std::abort();
  // Bare file names now resolve to this new folder, so the benchmarks do not touch the user's own
  // settings.
  setenv("VELLORY_CONFIG_DIR", tmpl, 1);
  return tmpl;
}

void FillTheme(int keys) {
  // The remainder spreads the keys over eight sections: 250 keys put 32 in Section0 and Section1
  // and 31 in the others.
  for (int i = 0; i < keys; ++i)
    vellory::WriteIniString("Theme.INI", "Section" + std::to_string(i % 8), "Key" + std::to_string(i),
                            "value number " + std::to_string(i));
}

void BM_ReadThemeKeys(benchmark::State& state) {
  auto dir = MakeFolder();
  FillTheme(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Section and key are paired as in FillTheme; another pairing would time lookups that find
    // nothing.
    for (int i = 0; i < state.range(0); ++i)
      benchmark::DoNotOptimize(
          vellory::ReadIniString("Theme.INI", "Section" + std::to_string(i % 8), "Key" + std::to_string(i), "", 100));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadThemeKeys)->Arg(250);

void BM_WriteThemeKey(benchmark::State& state) {
  auto dir = MakeFolder();
  FillTheme(static_cast<int>(state.range(0)));
  int n = 0;
  // The counter makes each value differ from the one before. Key3 is in Section3 (3 % 8 is 3), so
  // an existing line is replaced and the file does not gain keys.
  for (auto _ : state) vellory::WriteIniString("Theme.INI", "Section3", "Key3", "changed " + std::to_string(++n));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteThemeKey)->Arg(250);

}  // namespace
