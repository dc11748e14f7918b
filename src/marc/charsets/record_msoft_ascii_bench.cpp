// Record text to Windows-1252 (Marc2MsoftAscii, flavor 1) beside iconv, in
// one run, on the same text: the field texts of the generated file of
// 200,000 records (60% of them with non-ASCII UTF-8 text), as the reader
// leaves them (decomposed).
//
//   Marc2MsoftAscii/Flavor1  every field text converted, one call each
//   Iconv/Translit           the same texts, one per line, through
//                            iconv -f UTF-8 -t CP1252//TRANSLIT
//   Marc2MsoftAscii/Flavor2  the precomposed UTF-8 flavor, for scale
//
// Both report bytes per second of input; the goal is at least iconv's.
// Build in Release (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "testing/generated_marc_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = vellory::testing::GeneratedMarcFolder();

struct FieldTexts {
  std::vector<std::string> Texts;
  size_t Octets = 0;
  fs::path File;  // the texts, one per line
};

const FieldTexts& Texts() {
  static const FieldTexts texts = [] {
    FieldTexts t;
    const std::string records = vellory::testing::GeneratedMarcFile(200000);
    if (records.empty()) return t;
    std::ifstream in(records, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vellory::MarcFileReader reader;
    reader.OpenText(data);
    vellory::Utf8MarcRecordClass record;
    std::string_view one;
    while (reader.Next(one)) {
      record.MarcRecordIn(one);
      for (bool more = record.FldMoveFirst(true); more; more = record.FldMoveNext(true)) {
        t.Texts.push_back(record.FldText());
        t.Octets += t.Texts.back().size();
      }
    }
    t.File = kFolder / "field-texts.txt";
    std::ofstream out(t.File, std::ios::binary);
    for (const std::string& s : t.Texts) out << s << '\n';
    return t;
  }();
  return texts;
}

void BM_Marc2MsoftAscii(benchmark::State& state) {
  const FieldTexts& t = Texts();
  if (t.Texts.empty()) {
    state.SkipWithError("no records");
    return;
  }
  const auto flavor = static_cast<int32_t>(state.range(0));
  vellory::Utf8MarcRecordClass record;
  for (auto _ : state) {
    for (const std::string& s : t.Texts) {
      std::string out = record.Marc2MsoftAscii(s, flavor);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(t.Octets));
}

void BM_Iconv(benchmark::State& state) {
  const FieldTexts& t = Texts();
  if (t.Texts.empty()) {
    state.SkipWithError("no records");
    return;
  }
  const std::string command = "iconv -f UTF-8 -t CP1252//TRANSLIT '" + t.File.string() + "' > /dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) == -1) {
      state.SkipWithError("iconv did not run");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(t.Octets));
}

BENCHMARK(BM_Marc2MsoftAscii)->Name("Marc2MsoftAscii/Flavor1")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Iconv)->Name("Iconv/Translit")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Marc2MsoftAscii)->Name("Marc2MsoftAscii/Flavor2")->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
