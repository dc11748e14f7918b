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

#include <filesystem>
#include <string>

#include "marc/utf8_marc_record_class.h"
#include "testing/generated_marc_file.h"
#include "testing/record_benchmark.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = vellory::testing::OutputFolder("vellory-marc8-out-bench");
constexpr int kRecords = 50000;

// The texts of every field but 000-009 of the UTF-8 records, as read.
const vellory::testing::FieldTexts& Fields() {
  static const vellory::testing::FieldTexts texts =
      vellory::testing::ReadFieldTexts(vellory::testing::GeneratedMarcFile(kRecords), "U", kFolder / "fields.txt",
                                       [](const std::string& tag) { return tag > "009"; });
  return texts;
}

vellory::testing::YazComparison gYaz(kFolder);

void BM_Records_Yaz(benchmark::State& state) {
  gYaz.RecordsYaz(state, vellory::testing::GeneratedMarcFile(kRecords), kRecords, "UTF-8", "MARC-8");
}

void BM_Records_Vellory(benchmark::State& state) {
  gYaz.RecordsVellory(state, vellory::testing::GeneratedMarcFile(kRecords), kRecords, "--in U --out M");
}

void BM_Fields_YazIconv(benchmark::State& state) { gYaz.FieldsYazIconv(state, Fields(), "utf8", "marc8"); }

void BM_Fields_Vellory(benchmark::State& state) {
  const vellory::testing::FieldTexts& t = Fields();
  vellory::Utf8MarcRecordClass r;
  r.CharacterSetOut("M");
  std::string text, sets;
  vellory::testing::ConvertEveryFieldTimed(state, t, gYaz.YazIconvBytesPerSecond(), "x_yaz_iconv", [&](size_t i) {
    text = t.Texts[i];
    bool changed = false, error = false;
    r.TranslateUtf82MarcOneField(sets, t.Tags[i], text, changed, error);
    benchmark::DoNotOptimize(text.data());
  });
}

BENCHMARK(BM_Records_Yaz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Records_Vellory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Fields_YazIconv)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Fields_Vellory)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
