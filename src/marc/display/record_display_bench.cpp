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

#include <string>

#include "marc/utf8_marc_record_class.h"
#include "testing/generated_marc_file.h"
#include "testing/record_benchmark.h"

namespace {

void Displays(benchmark::State& state, bool raw) {
  vellory::testing::MakeFromEveryRecord(state, vellory::testing::GeneratedMarcFile(200000), "display_bytes",
                                        [raw](vellory::Utf8MarcRecordClass& record) {
                                          return raw ? record.TextRaw() : record.TextFormatted(0, 1, "", false, 10, 0);
                                        });
}

void BM_Display_Vellory(benchmark::State& state) { Displays(state, false); }
void BM_Raw_Vellory(benchmark::State& state) { Displays(state, true); }

void BM_Line_Yaz(benchmark::State& state) {
  const std::string file = vellory::testing::GeneratedMarcFile(200000);
  const std::string out = (vellory::testing::GeneratedMarcFolder() / "yaz-line.txt").string();
  vellory::testing::RunPeerOverRecords(state, "yaz-marcdump -i marc -o line '" + file + "' > '" + out + "'", file,
                                       "yaz-marcdump failed");
}

BENCHMARK(BM_Display_Vellory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Line_Yaz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Raw_Vellory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
