// The record display beside yaz-marcdump's line format on the same file, in
// one run:
//
//   Display_Vellory  every record of the 200,000-record file read and shown
//                    by TextFormatted (kind 0, worded fixed fields), in
//                    process
//   Line_Yaz         yaz-marcdump -i marc -o line over the same file
//   Raw_Vellory      the same records through TextRaw
//
// Each reports records per second; the in-process runs also report the
// growth of resident memory over the run (flat: one display at a time).
// Build in Release (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "marc/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "testing/generated_marc_file.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

long MaxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void Displays(benchmark::State& state, bool raw) {
  const std::string file = vellory::testing::GeneratedMarcFile(200000);
  if (file.empty()) {
    state.SkipWithError("the record file could not be made");
    return;
  }
  const std::string text = ReadFile(file);
  vellory::MarcFileReader reader;
  reader.OpenText(text);
  std::vector<std::string_view> records;
  for (std::string_view r; reader.Next(r);) records.push_back(r);
  vellory::Utf8MarcRecordClass record;
  const long before = MaxRssKb();
  size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string_view one : records) {
      record.MarcRecordIn(one);
      const std::string shown = raw ? record.TextRaw() : record.TextFormatted(0, 1, "", false, 10, 0);
      bytes += shown.size();
      benchmark::DoNotOptimize(shown.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
  state.counters["display_bytes"] = static_cast<double>(bytes);
  state.counters["rss_growth_kb"] = static_cast<double>(MaxRssKb() - before);
}

void BM_Display_Vellory(benchmark::State& state) { Displays(state, false); }
void BM_Raw_Vellory(benchmark::State& state) { Displays(state, true); }

void BM_Line_Yaz(benchmark::State& state) {
  const std::string file = vellory::testing::GeneratedMarcFile(200000);
  const std::string out = (fs::temp_directory_path() / "vellory-marc-bench" / "yaz-line.txt").string();
  const std::string command = "yaz-marcdump -i marc -o line '" + file + "' > '" + out + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("yaz-marcdump failed");
      return;
    }
  }
  vellory::MarcFileReader reader;
  int64_t count = 0;
  if (reader.Open(file))
    for (std::string_view r; reader.Next(r);) ++count;
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_Display_Vellory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Line_Yaz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Raw_Vellory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
