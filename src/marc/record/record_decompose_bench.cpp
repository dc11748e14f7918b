// Decomposition on reading, in one run: 200,000 generated records, 60% of
// them with non-ASCII UTF-8 text, all of those precomposed (NFC), which the
// reading decomposes.
//
//   Read/Decomposed   every record read (MarcRecordIn) with the decomposition
//   Read/Kept         the same with DisableUtf8Decomposition
//   Read/Ratio        both in each iteration, one after the other; the ratio
//                     counter is Read/Decomposed over Read/Kept
//   Text/Decompose    DecomposeUnicodeCharactersInString on the text of every
//                     variable field as read without the decomposition
//   Text/Uconv        the same texts, one per line, through uconv -x any-nfd
//
// Goals: Read/Decomposed takes at most 1.5 times Read/Kept, and Text/Decompose
// handles at least the octets per second of Text/Uconv. Build in Release
// (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::temp_directory_path() / "vellory-marc-bench";

struct Corpus {
  std::string Data;  // the records, back to back
  int64_t Records = 0;
  std::vector<std::string> Texts;  // variable-field texts as read without the decomposition
  size_t Octets = 0;
  fs::path TextFile;  // the texts, one per line
};

const Corpus& TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    const fs::path records = kFolder / "records-200000-precomposed.mrc";
    if (!fs::exists(records)) {
      fs::create_directories(kFolder);
      const std::string command = "python3 '" + std::string(VELLORY_SOURCE_DIR) + "/tools/make_marc_records.py' " +
                                  "200000 '" + records.string() + "' --non-ascii 0.6 --precomposed 1";
      if (std::system(command.c_str()) != 0) return c;
    }
    std::ifstream in(records, std::ios::binary);
    c.Data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    vellory::MarcFileReader reader;
    reader.OpenText(c.Data);
    vellory::Utf8MarcRecordClass record;
    record.DisableUtf8Decomposition(true);
    std::string_view one;
    while (reader.Next(one)) {
      ++c.Records;
      record.MarcRecordIn(one);
      for (bool more = record.FldMoveFirst(true); more; more = record.FldMoveNext(true)) {
        const std::string tag = record.FldTag();
        if (tag <= "009" && tag >= "000") continue;
        c.Texts.push_back(record.FldText());
        c.Octets += c.Texts.back().size();
      }
    }
    c.TextFile = kFolder / "precomposed-field-texts.txt";
    std::ofstream out(c.TextFile, std::ios::binary);
    for (const std::string& s : c.Texts) out << s << '\n';
    return c;
  }();
  return corpus;
}

void BM_Read(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (c.Records == 0) {
    state.SkipWithError("no records");
    return;
  }
  vellory::Utf8MarcRecordClass record;
  record.DisableUtf8Decomposition(state.range(0) == 0);
  int64_t decomposed = 0;
  for (auto _ : state) {
    vellory::MarcFileReader reader;
    reader.OpenText(c.Data);
    std::string_view one;
    decomposed = 0;
    while (reader.Next(one)) {
      record.MarcRecordIn(one);
      decomposed += record.CharactersDecomposed() ? 1 : 0;
    }
  }
  state.counters["decomposed"] = static_cast<double>(decomposed);
  state.SetItemsProcessed(state.iterations() * c.Records);
}

// Both reads in every iteration, one after the other, timed apart: the
// ratio counter (time with the decomposition over time without) is taken
// under the same load on both sides. The iteration's time is the two reads.
void BM_ReadRatio(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (c.Records == 0) {
    state.SkipWithError("no records");
    return;
  }
  vellory::Utf8MarcRecordClass decomposing, keeping;
  keeping.DisableUtf8Decomposition(true);
  const auto readAll = [&c](vellory::Utf8MarcRecordClass& record) {
    vellory::MarcFileReader reader;
    reader.OpenText(c.Data);
    std::string_view one;
    const auto start = std::chrono::steady_clock::now();
    while (reader.Next(one)) record.MarcRecordIn(one);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  double withDecomposition = 0, without = 0;
  for (auto _ : state) {
    const double kept = readAll(keeping);
    const double decomposed = readAll(decomposing);
    without += kept;
    withDecomposition += decomposed;
    state.SetIterationTime(kept + decomposed);
  }
  state.counters["ratio"] = without > 0 ? withDecomposition / without : 0;
  state.counters["decomposed_ms"] = 1000 * withDecomposition / static_cast<double>(state.iterations());
  state.counters["kept_ms"] = 1000 * without / static_cast<double>(state.iterations());
}

void BM_Decompose(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (c.Texts.empty()) {
    state.SkipWithError("no records");
    return;
  }
  vellory::Utf8MarcRecordClass record;
  for (auto _ : state) {
    for (const std::string& s : c.Texts) {
      bool changed = false;
      std::string out = record.DecomposeUnicodeCharactersInString(s, changed);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(c.Octets));
}

void BM_Uconv(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (c.Texts.empty()) {
    state.SkipWithError("no records");
    return;
  }
  if (std::system("command -v uconv >/dev/null") != 0) {
    state.SkipWithError("uconv (icu-devtools) missing");
    return;
  }
  const std::string command = "uconv -f UTF-8 -t UTF-8 -x any-nfd '" + c.TextFile.string() + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("uconv did not run");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(c.Octets));
}

// Interleaved, so that a change in the machine's load falls on both sides.
BENCHMARK(BM_Read)->Name("Read/Decomposed")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read)->Name("Read/Kept")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRatio)->Name("Read/Ratio")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Decompose)->Name("Text/Decompose")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Uconv)->Name("Text/Uconv")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
