// The single-byte sets, in one run:
//
//   Segment/YazIconv   yaz-iconv -f marc8 -t utf8 over a 50 MB MARC-8
//                      document (the subfield texts of the generated
//                      records made MARC-8 by yaz-marcdump, one element a
//                      line)
//   Segment/Vellory    TranslateMarc8SegmentToUtf8 over the same document in
//                      the process (x_yaz_iconv: its MB/s over yaz-iconv's;
//                      the goal is 2 or more)
//   VMV/Plain          each of the 200,000 records of the reading benchmark,
//                      made MARC-8 by yaz-marcdump and then "V", read and
//                      written back in "V"
//   VMV/RoundTrip      the same with the record brought to "M" and back to
//                      "V" between the read and the write (x_plain: its time
//                      over the plain pass's; the goal is 1.5 or less)
//
// Build in Release (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "marc/record/record_view.h"
#include "marc/utf8_marc_record_class.h"
#include "testing/generated_marc_file.h"
#include "testing/record_benchmark.h"
#include "testing/tool_benchmark.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = vellory::testing::OutputFolder("vellory-legacy-bench");
constexpr int kRecords = 200000;
constexpr size_t kDocumentBytes = 50u << 20;

using vellory::testing::ReadFile;
using vellory::testing::RecordViews;

struct Document {
  std::string Text;
  std::string File;
};

// The subfield texts of the MARC-8 records, each as an element on a line,
// to 50 MB.
const Document& Marc8Document() {
  static const Document d = [] {
    Document doc;
    const std::string file = vellory::testing::GeneratedMarc8File(kRecords);
    if (file.empty()) return doc;
    const std::string bytes = ReadFile(file);
    vellory::Utf8MarcRecordClass r;
    r.CharacterSetIn("M");
    r.CharacterSetOut("M");
    doc.Text.reserve(kDocumentBytes + 4096);
    while (doc.Text.size() < kDocumentBytes) {
      for (const std::string_view one : RecordViews(bytes)) {
        r.MarcRecordIn(one);
        for (const vellory::MarcFieldView f : r.RecordView().Fields()) {
          for (const vellory::MarcSubfieldView s : f.Subfields()) {
            doc.Text += "<marc:subfield code=\"";
            doc.Text += s.Code();
            doc.Text += "\">";
            doc.Text += s.Text();
            doc.Text += "</marc:subfield>\n";
          }
        }
        if (doc.Text.size() >= kDocumentBytes) break;
      }
    }
    doc.File = (kFolder / "document.txt").string();
    std::ofstream(doc.File, std::ios::binary) << doc.Text;
    return doc;
  }();
  return d;
}

double gYazIconvBytesPerSecond = 0;

void BM_Segment_YazIconv(benchmark::State& state) {
  const Document& d = Marc8Document();
  if (d.Text.empty()) {
    state.SkipWithError("the MARC-8 records could not be made");
    return;
  }
  vellory::testing::RunToolTimed(
      state, "yaz-iconv -f marc8 -t utf8 '" + d.File + "' > '" + (kFolder / "yaz.txt").string() + "'",
      gYazIconvBytesPerSecond, static_cast<double>(d.Text.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.Text.size()));
}

void BM_Segment_Vellory(benchmark::State& state) {
  const Document& d = Marc8Document();
  if (d.Text.empty()) {
    state.SkipWithError("the MARC-8 records could not be made");
    return;
  }
  vellory::Utf8MarcRecordClass r;
  r.CharacterSetOut("M");
  std::string text;
  double seconds = 0;
  for (auto _ : state) {
    text = d.Text;
    const auto start = std::chrono::steady_clock::now();
    bool changed = false;
    r.TranslateMarc8SegmentToUtf8(text, changed);
    benchmark::DoNotOptimize(text.data());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.Text.size()));
  if (gYazIconvBytesPerSecond > 0 && seconds > 0)
    state.counters["x_yaz_iconv"] = (static_cast<double>(d.Text.size()) / seconds) / gYazIconvBytesPerSecond;
}

// The MARC-8 records held in "V", as ISO 2709.
const std::vector<std::string>& VRecords() {
  static const std::vector<std::string> records = [] {
    std::vector<std::string> out;
    const std::string file = vellory::testing::GeneratedMarc8File(kRecords);
    if (file.empty()) return out;
    const std::string bytes = ReadFile(file);
    vellory::Utf8MarcRecordClass r;
    r.CharacterSetIn("M");
    r.CharacterSetOut("V");
    for (const std::string_view one : RecordViews(bytes)) {
      r.MarcRecordIn(one);
      out.push_back(r.MarcRecordOut());
    }
    return out;
  }();
  return records;
}

double gPlainSeconds = 0;

double Pass(bool roundTrip) {
  const std::vector<std::string>& records = VRecords();
  vellory::Utf8MarcRecordClass r;
  r.CharacterSetIn("V");
  r.CharacterSetOut("V");
  std::string out;
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& one : records) {
    r.MarcRecordIn(one);
    if (roundTrip) {
      r.CharacterSetOut("M");
      r.CharacterSetOut("V");
    }
    out.clear();
    r.MarcRecordOutInto(out);
    benchmark::DoNotOptimize(out.data());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_VMV_Plain(benchmark::State& state) {
  if (VRecords().empty()) {
    state.SkipWithError("the MARC-8 records could not be made");
    return;
  }
  for (auto _ : state) {
    gPlainSeconds = Pass(false);
    state.SetIterationTime(gPlainSeconds);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(VRecords().size()));
}

void BM_VMV_RoundTrip(benchmark::State& state) {
  if (VRecords().empty()) {
    state.SkipWithError("the MARC-8 records could not be made");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    seconds = Pass(true);
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(VRecords().size()));
  if (gPlainSeconds > 0) state.counters["x_plain"] = seconds / gPlainSeconds;
}

BENCHMARK(BM_Segment_YazIconv)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Segment_Vellory)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_VMV_Plain)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_VMV_RoundTrip)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
