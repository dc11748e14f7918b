// UTF-8 to MARC-8 beside its peers, in one run, on 50,000 generated UTF-8
// records (tools/make_marc_records.py, 60% of them with Latin letters with
// marks, Greek, Cyrillic and East Asian text):
//
//   Records/Yaz      yaz-marcdump -i marc -o marc -f UTF-8 -t MARC-8
//   Records/Vellory  vellory-marc --in U --out M -o (reports x_yaz, its
//                    records per second over yaz's; the goal is 2 or more)
//   Fields/YazIconv  yaz-iconv -f utf8 -t marc8 over the records' field
//                    texts as the class holds them (decomposed), one a line
//   Fields/Vellory   TranslateUtf82MarcOneField over the same texts in the
//                    process (reports x_yaz_iconv, its MB/s over
//                    yaz-iconv's; the goal is 3 or more)
//
// Build in Release (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "marc/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "testing/tool_benchmark.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::temp_directory_path() / "vellory-marc8-out-bench";
constexpr int kRecords = 50000;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The UTF-8 file, made once.
std::string Utf8File() {
  const fs::path path = kFolder / ("utf8-" + std::to_string(kRecords) + ".mrc");
  if (!fs::exists(path)) {
    fs::create_directories(kFolder);
    const std::string make = "python3 '" + std::string(VELLORY_SOURCE_DIR) + "/tools/make_marc_records.py' " +
                             std::to_string(kRecords) + " '" + path.string() + ".part' --non-ascii 0.6 && mv '" +
                             path.string() + ".part' '" + path.string() + "'";
    if (std::system(make.c_str()) != 0) return std::string();
  }
  return path.string();
}

struct FieldTexts {
  std::vector<std::string> Tags, Texts;
  int64_t Bytes = 0;
  std::string File;  // the texts, one a line, for yaz-iconv
};

// The texts of every field but 000-009 of the UTF-8 records, as read.
const FieldTexts& Fields() {
  static const FieldTexts texts = [] {
    FieldTexts t;
    const std::string file = Utf8File();
    if (file.empty()) return t;
    const std::string bytes = ReadAll(file);
    vellory::MarcFileReader reader;
    reader.OpenText(bytes);
    vellory::Utf8MarcRecordClass r;
    std::string all;
    std::string_view one;
    while (reader.Next(one)) {
      r.MarcRecordIn(one);
      for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true)) {
        std::string tag, ind, text;
        r.FldLoadInfo(tag, ind, text);
        if (tag <= "009") continue;
        t.Bytes += static_cast<int64_t>(text.size());
        all += text;
        all += '\n';
        t.Tags.push_back(tag);
        t.Texts.push_back(std::move(text));
      }
    }
    t.File = (kFolder / "fields.txt").string();
    std::ofstream(t.File, std::ios::binary) << all;
    return t;
  }();
  return texts;
}

using vellory::testing::RunToolTimed;

double gYazRecordsPerSecond = 0;
double gYazIconvBytesPerSecond = 0;

void BM_Records_Yaz(benchmark::State& state) {
  const std::string file = Utf8File();
  RunToolTimed(
      state,
      "yaz-marcdump -i marc -o marc -f UTF-8 -t MARC-8 '" + file + "' > '" + (kFolder / "yaz-out.mrc").string() + "'",
      gYazRecordsPerSecond, kRecords);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Records_Vellory(benchmark::State& state) {
  const std::string file = Utf8File();
  const std::string tool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc";
  double rate = 0;
  RunToolTimed(
      state,
      "'" + tool + "' -q --in U --out M -o '" + (kFolder / "vellory-out.mrc").string() + "' '" + file + "' > /dev/null",
      rate, kRecords);
  state.SetItemsProcessed(state.iterations() * kRecords);
  if (gYazRecordsPerSecond > 0) state.counters["x_yaz"] = rate / gYazRecordsPerSecond;
}

void BM_Fields_YazIconv(benchmark::State& state) {
  const FieldTexts& t = Fields();
  RunToolTimed(state, "yaz-iconv -f utf8 -t marc8 '" + t.File + "' > '" + (kFolder / "fields-yaz.txt").string() + "'",
          gYazIconvBytesPerSecond, static_cast<double>(t.Bytes));
  state.SetBytesProcessed(state.iterations() * t.Bytes);
}

void BM_Fields_Vellory(benchmark::State& state) {
  const FieldTexts& t = Fields();
  vellory::Utf8MarcRecordClass r;
  r.CharacterSetOut("M");
  std::string text, sets;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < t.Texts.size(); ++i) {
      text = t.Texts[i];
      bool changed = false, error = false;
      r.TranslateUtf82MarcOneField(sets, t.Tags[i], text, changed, error);
      benchmark::DoNotOptimize(text.data());
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(state.iterations() * t.Bytes);
  if (gYazIconvBytesPerSecond > 0 && seconds > 0)
    state.counters["x_yaz_iconv"] = (static_cast<double>(t.Bytes) / seconds) / gYazIconvBytesPerSecond;
}

BENCHMARK(BM_Records_Yaz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Records_Vellory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Fields_YazIconv)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Fields_Vellory)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
