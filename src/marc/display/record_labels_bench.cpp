// The display-label writer and then the reader over 1 MB and over 10 MB of
// field text, from the generated record file of the record-model
// benchmarks (200,000 records, 60% with decomposed non-ASCII text), with an
// unpaired "<-" put into every other field:
//   Writer/1, Writer/10   TranslateDiacriticsIntoLabels over 1 MB, 10 MB
//   Reader/1, Reader/10   TranslateLabelsIntoDiacritics over what the
//                         writer gave (many labels, many unpaired "<-")
//   Ratios                the time per MB of the large text over that of
//                         the small one, for each (goal: at most 1.2, so no
//                         step grows faster than the text)
// Build in Release (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "testing/generated_marc_file.h"

namespace {

constexpr int kRecords = 200000;
constexpr size_t kMegabyte = size_t{1} << 20;

std::string RecordFile() { return vellory::testing::GeneratedMarcFile(kRecords); }

// The field texts of the file's records, one after another, with an
// unpaired "<-" in every other field, up to `megabytes` MB.
const std::string& FieldText(int megabytes) {
  static std::string texts[2];
  std::string& text = texts[megabytes > 1 ? 1 : 0];
  if (!text.empty()) return text;
  vellory::MarcFileReader reader;
  const std::string file = RecordFile();
  if (file.empty() || !reader.Open(file)) return text;
  const size_t want = static_cast<size_t>(megabytes) * kMegabyte;
  text.reserve(want + 4096);
  std::string_view record;
  size_t fields = 0;
  while (text.size() < want && reader.Next(record)) {
    if (record.size() < 24) continue;
    const size_t base = static_cast<size_t>(std::atoi(std::string(record.substr(12, 5)).c_str()));
    if (base >= record.size()) continue;
    std::string_view data = record.substr(base);
    while (!data.empty() && text.size() < want) {
      const size_t end = data.find('\x1E');
      const std::string_view field = data.substr(0, end);
      if (++fields % 2 == 0) {
        text.append(field.substr(0, field.size() / 2));
        text.append("<-");
        text.append(field.substr(field.size() / 2));
      } else {
        text.append(field);
      }
      text.push_back(' ');
      if (end == std::string_view::npos) break;
      data.remove_prefix(end + 1);
    }
  }
  if (text.size() > want) text.resize(want);
  return text;
}

double secondsPerMegabyte[2][2] = {{0, 0}, {0, 0}};  // [writer, reader][1 MB, 10 MB]

void Run(benchmark::State& state, bool reader) {
  const int megabytes = static_cast<int>(state.range(0));
  const std::string& text = FieldText(megabytes);
  if (text.empty()) {
    state.SkipWithError("the record file could not be made");
    return;
  }
  vellory::Utf8MarcRecordClass r;
  const std::string labelled = r.TranslateDiacriticsIntoLabels(text);
  const std::string& input = reader ? labelled : text;
  double best = 0;
  size_t labels = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::string out = reader ? r.TranslateLabelsIntoDiacritics(input) : r.TranslateDiacriticsIntoLabels(input);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = best == 0 || s < best ? s : best;
    labels = out.size();
    benchmark::DoNotOptimize(out);
  }
  secondsPerMegabyte[reader ? 1 : 0][megabytes > 1 ? 1 : 0] = best / (static_cast<double>(input.size()) / kMegabyte);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.counters["input_mb"] = static_cast<double>(input.size()) / kMegabyte;
  state.counters["output_mb"] = static_cast<double>(labels) / kMegabyte;
}

void BM_Writer(benchmark::State& state) { Run(state, false); }
void BM_Reader(benchmark::State& state) { Run(state, true); }
void BM_Ratios(benchmark::State& state) {
  for (auto _ : state) {
  }
  for (int k = 0; k < 2; ++k)
    if (secondsPerMegabyte[k][0] > 0 && secondsPerMegabyte[k][1] > 0)
      state.counters[k == 0 ? "writer_10mb_vs_1mb_goal_1.2" : "reader_10mb_vs_1mb_goal_1.2"] =
          secondsPerMegabyte[k][1] / secondsPerMegabyte[k][0];
}

BENCHMARK(BM_Writer)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reader)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ratios)->Iterations(1);

}  // namespace
