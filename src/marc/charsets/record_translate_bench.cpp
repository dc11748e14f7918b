// MARC-8 to UTF-8 beside its peers, in one run, on 50,000 generated MARC-8
// records (tools/make_marc_records.py, 60% of them with Latin letters with
// marks, Greek, Cyrillic and East Asian text, made MARC-8 by yaz-marcdump
// -f UTF-8 -t MARC-8):
//
//   Records/Yaz      yaz-marcdump -i marc -o marc -f MARC-8 -t UTF-8
//   Records/Vellory  vellory-marc --in M --out U -o (reports x_yaz, its
//                    records per second over yaz's; the goal is 2 or more)
//   Fields/YazIconv  yaz-iconv -f marc8 -t utf8 over the records' field
//                    texts, one a line
//   Fields/Vellory   TranslateMarc2Utf8OneField over the same texts in the
//                    process (reports x_yaz_iconv, its MB/s over
//                    yaz-iconv's; the goal is 3 or more)
//
// Build in Release (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "marc/utf8_marc_record_class.h"
#include "testing/generated_marc_file.h"
#include "testing/record_benchmark.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = vellory::testing::OutputFolder("vellory-marc8-bench");
constexpr int kRecords = 50000;

// The texts of every field but 005-008 of the MARC-8 records, as read.
const vellory::testing::FieldTexts& Fields() {
  static const vellory::testing::FieldTexts texts = vellory::testing::ReadFieldTexts(
      vellory::testing::GeneratedMarc8File(kRecords), "M", kFolder / "fields.txt",
      [](const std::string& tag) { return tag != "005" && tag != "006" && tag != "007" && tag != "008"; });
  return texts;
}

vellory::testing::YazComparison gYaz(kFolder);

void BM_Records_Yaz(benchmark::State& state) {
  gYaz.RecordsYaz(state, vellory::testing::GeneratedMarc8File(kRecords), kRecords, "MARC-8", "UTF-8");
}

void BM_Records_Vellory(benchmark::State& state) {
  gYaz.RecordsVellory(state, vellory::testing::GeneratedMarc8File(kRecords), kRecords, "--in M --out U");
}

void BM_Fields_YazIconv(benchmark::State& state) { gYaz.FieldsYazIconv(state, Fields(), "marc8", "utf8"); }

void BM_Fields_Vellory(benchmark::State& state) {
  const vellory::testing::FieldTexts& t = Fields();
  vellory::Utf8MarcRecordClass r;
  std::string ind, text;
  vellory::testing::ConvertEveryFieldTimed(state, t, gYaz.YazIconvBytesPerSecond(), "x_yaz_iconv", [&](size_t i) {
    ind = t.Indicators[i];
    text = t.Texts[i];
    bool changed = false, error = false;
    r.TranslateMarc2Utf8OneField("B", t.Tags[i], ind, text, changed, error);
    benchmark::DoNotOptimize(text.data());
  });
}

BENCHMARK(BM_Records_Yaz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Records_Vellory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Fields_YazIconv)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Fields_Vellory)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
