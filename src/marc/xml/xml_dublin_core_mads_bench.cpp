// OAI Dublin Core (form 4) and MADS (form 3) beside yaz-marcdump's MARCXML
// on the same files, in one run:
//
//   OaiDc_Vellory    every record of the 200,000-record file read and its
//                    OAI Dublin Core document made, in process
//   MarcXml_Yaz      yaz-marcdump -i marc -o marcxml over the same file
//   Mads_Vellory     50,000 generated authority records read and their MADS
//                    documents made
//   MadsMarcXml_Yaz  yaz-marcdump -o marcxml over the authority file
//
// Each reports records per second; the in-process runs also report the
// growth of resident memory over the run (flat: one document at a time).
// Build in Release (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_output.h"
#include "testing/generated_marc_file.h"
#include "testing/record_benchmark.h"

namespace {

namespace fs = std::filesystem;
const std::string D(1, '\x1F');

// 50,000 authority records of the heading families, each with related and
// variant headings, made once.
std::string AuthorityFile() {
  const fs::path path = vellory::testing::GeneratedMarcFolder() / "authorities-50000.mrc";
  if (fs::exists(path)) return path.string();
  fs::create_directories(path.parent_path());
  std::string out;
  vellory::Utf8MarcRecordClass r;
  for (int i = 0; i < 50000; ++i) {
    const std::string n = std::to_string(i);
    r.NewRecord("z", " ");
    r.FldAdd("001", "", "n" + n);
    r.FldAdd("003", "", "DLC");
    r.FldAdd("010", "  ", D + "an  " + n);
    r.FldAdd("040", "  ", D + "aDLC" + D + "beng" + D + "cDLC");
    switch (i % 4) {
      case 0:
        r.FldAdd("100", "1 ", D + "aSmith, John " + n + "," + D + "d1950-");
        r.FldAdd("400", "1 ", D + "aSmith, J. " + n);
        r.FldAdd("500", "1 ", D + "wa" + D + "aSmythe, John " + n);
        break;
      case 1:
        r.FldAdd("110", "2 ", D + "aSociety " + n + "." + D + "bCouncil." + D + "bBoard.");
        r.FldAdd("410", "2 ", D + "aSoc. " + n);
        break;
      case 2:
        r.Change008Value(11, "a");
        r.FldAdd("150", "  ", D + "aTopic " + n + D + "xHistory" + D + "vJuvenile literature");
        r.FldAdd("450", "  ", D + "aOther topic " + n);
        r.FldAdd("550", "  ", D + "wg" + D + "aBroader " + n);
        r.FldAdd("750", " 2", D + "aTopic " + n);
        break;
      default:
        r.Change008Value(11, "a");
        r.FldAdd("151", "  ", D + "aPlace " + n + " (Ruritania)");
        r.FldAdd("451", "  ", D + "aOld place " + n);
        r.FldAdd("856", "40", D + "zAbout it" + D + "uhttp://example.org/p/" + n);
        break;
    }
    out += r.MarcRecordOut();
  }
  std::ofstream(path, std::ios::binary) << out;
  return path.string();
}

void Documents(benchmark::State& state, const std::string& file, int32_t form) {
  vellory::testing::MakeFromEveryRecord(
      state, file, "doc_bytes", [form](vellory::Utf8MarcRecordClass& record) { return record.XMLRecordOut(form); });
}

void Yaz(benchmark::State& state, const std::string& file) {
  const std::string out = (vellory::testing::GeneratedMarcFolder() / "yaz-out.xml").string();
  vellory::testing::RunPeerOverRecords(state, "yaz-marcdump -i marc -o marcxml '" + file + "' > '" + out + "'", file,
                                       "yaz-marcdump failed");
}

void BM_OaiDc_Vellory(benchmark::State& state) {
  Documents(state, vellory::testing::GeneratedMarcFile(200000), vellory::XmlOutOaiDublinCore);
}
void BM_MarcXml_Yaz(benchmark::State& state) { Yaz(state, vellory::testing::GeneratedMarcFile(200000)); }
void BM_Mads_Vellory(benchmark::State& state) { Documents(state, AuthorityFile(), vellory::XmlOutMads); }
void BM_MadsMarcXml_Yaz(benchmark::State& state) { Yaz(state, AuthorityFile()); }

BENCHMARK(BM_OaiDc_Vellory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MarcXml_Yaz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mads_Vellory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MadsMarcXml_Yaz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
