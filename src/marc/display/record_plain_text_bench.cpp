// Plain ASCII text and RTF field text, each beside its peer or floor in the
// same run, over the generated file of 200,000 records (60% of them with
// non-ASCII UTF-8 text, decomposed as the reader leaves them).
//
//   Marc2PlainText          every subfield text, one call each
//   Iconv/AsciiTranslit     the same texts, one per line, through
//                           iconv -f UTF-8 -t ASCII//TRANSLIT
//   Marc2SacoProposal       every field text, for scale
//   FldTextFormatted/Kind10 the RTF text of every data field
//   TranslateMarc2RTF/Floor the same selected texts, gathered beforehand,
//                           translated alone
//
// Bytes per second of input; the goals are at least iconv's throughput and
// kind 10 within 1.5 times the time of its floor. Build in Release
// (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/atomic_file.h"
#include "testing/generated_marc_file.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAllCodes = "0123456789abcdefghijklmnopqrstuvwxyz";

// The texts are held one after another in one buffer each, as a reader
// holds them, so the timings measure the conversions rather than cache
// misses over millions of separate strings.
struct Texts {
  std::string Pool;
  std::vector<std::pair<size_t, size_t>> Spans;
  void Add(std::string_view s) {
    Spans.emplace_back(Pool.size(), s.size());
    Pool.append(s);
  }
  size_t size() const { return Spans.size(); }
  bool empty() const { return Spans.empty(); }
  std::string_view operator[](size_t i) const { return std::string_view(Pool).substr(Spans[i].first, Spans[i].second); }
};

struct Corpus {
  std::string Records;                    // the whole file
  Texts Subfields;                        // every subfield text
  Texts Fields;                           // every field text
  Texts Selected;                         // kind 10's selected text of every data field
  std::vector<size_t> SelectedPerRecord;  // how many of them each record has
  size_t SubfieldOctets = 0, FieldOctets = 0, SelectedOctets = 0;
  fs::path SubfieldFile;  // the subfield texts, one per line
};

const Corpus& TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    const std::string file = vellory::testing::GeneratedMarcFile(200000);
    if (file.empty()) return c;
    std::ifstream in(file, std::ios::binary);
    c.Records.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    vellory::MarcFileReader reader;
    reader.OpenText(c.Records);
    vellory::Utf8MarcRecordClass record;
    std::string_view one;
    std::string lines;
    while (reader.Next(one)) {
      record.MarcRecordIn(one);
      c.SelectedPerRecord.push_back(0);
      for (bool more = record.FldMoveFirst(true); more; more = record.FldMoveNext(true)) {
        const std::string field = record.FldText();
        c.Fields.Add(field);
        c.FieldOctets += field.size();
        if (record.FldTag().compare(0, 2, "00") == 0) continue;
        const std::string selected =
            record.AddSpacesAroundDelimiters(record.FldTextWithOnlyCertainSubfields(kAllCodes, ""));
        c.Selected.Add(selected);
        c.SelectedOctets += selected.size();
        ++c.SelectedPerRecord.back();
        for (bool sub = record.SfdMoveFirst(true); sub; sub = record.SfdMoveNext(true)) {
          const std::string subfield = record.SfdText();
          c.Subfields.Add(subfield);
          c.SubfieldOctets += subfield.size();
          lines.append(subfield).push_back('\n');
        }
      }
    }
    c.SubfieldFile = fs::path(file).parent_path() / "plain-text-subfields.txt";
    if (!vellory::AtomicWriteFile(c.SubfieldFile, lines, 0644)) c.SubfieldFile.clear();
    return c;
  }();
  return corpus;
}

void BM_Marc2PlainText(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (c.Subfields.empty()) {
    state.SkipWithError("no records");
    return;
  }
  vellory::Utf8MarcRecordClass record;
  for (auto _ : state)
    for (size_t i = 0; i < c.Subfields.size(); ++i) {
      std::string out = record.Marc2PlainText(c.Subfields[i]);
      benchmark::DoNotOptimize(out.data());
    }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(c.SubfieldOctets));
}

void BM_Iconv(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (c.SubfieldFile.empty()) {
    state.SkipWithError("no records");
    return;
  }
  const std::string command = "iconv -f UTF-8 -t ASCII//TRANSLIT '" + c.SubfieldFile.string() + "' > /dev/null 2>&1";
  for (auto _ : state)
    if (std::system(command.c_str()) == -1) {
      state.SkipWithError("iconv did not run");
      return;
    }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(c.SubfieldOctets));
}

void BM_Marc2SacoProposal(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (c.Fields.empty()) {
    state.SkipWithError("no records");
    return;
  }
  vellory::Utf8MarcRecordClass record;
  for (auto _ : state)
    for (size_t i = 0; i < c.Fields.size(); ++i) {
      std::string out = record.Marc2SacoProposal(c.Fields[i]);
      benchmark::DoNotOptimize(out.data());
    }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(c.FieldOctets));
}

// Kind 10 of every data field of every record. The records are read
// outside the timing: each record's fields are timed alone, and the floor
// times the translation of the same selected texts a record at a time,
// after reading the record as well.
void BM_Kind10(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (c.Records.empty()) {
    state.SkipWithError("no records");
    return;
  }
  vellory::Utf8MarcRecordClass r;
  for (auto _ : state) {
    std::chrono::steady_clock::duration spent{};
    vellory::MarcFileReader reader;
    reader.OpenText(c.Records);
    std::string_view one;
    while (reader.Next(one)) {
      r.MarcRecordIn(one);
      const auto start = std::chrono::steady_clock::now();
      for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true)) {
        if (r.FldTag().compare(0, 2, "00") == 0) continue;
        std::string out = r.FldTextFormatted(10, false, 10, kAllCodes, "");
        benchmark::DoNotOptimize(out.data());
      }
      spent += std::chrono::steady_clock::now() - start;
    }
    state.SetIterationTime(std::chrono::duration<double>(spent).count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(c.SelectedOctets));
}

void BM_Marc2RtfFloor(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (c.Selected.empty()) {
    state.SkipWithError("no records");
    return;
  }
  vellory::Utf8MarcRecordClass record;
  for (auto _ : state) {
    std::chrono::steady_clock::duration spent{};
    size_t next = 0;
    // Each record is read here too, untimed, so that both runs find the
    // caches as reading a record leaves them.
    vellory::MarcFileReader reader;
    reader.OpenText(c.Records);
    std::string_view one;
    for (const size_t count : c.SelectedPerRecord) {
      if (reader.Next(one)) record.MarcRecordIn(one);
      const auto start = std::chrono::steady_clock::now();
      for (size_t i = next; i < next + count; ++i) {
        std::string out = record.TranslateMarc2RTF(c.Selected[i], false, 10, true, true, false);
        benchmark::DoNotOptimize(out.data());
      }
      spent += std::chrono::steady_clock::now() - start;
      next += count;
    }
    state.SetIterationTime(std::chrono::duration<double>(spent).count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(c.SelectedOctets));
}

BENCHMARK(BM_Marc2PlainText)->Name("Marc2PlainText")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Iconv)->Name("Iconv/AsciiTranslit")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Marc2SacoProposal)->Name("Marc2SacoProposal")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Kind10)->Name("FldTextFormatted/Kind10")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Marc2RtfFloor)->Name("TranslateMarc2RTF/Floor")->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
