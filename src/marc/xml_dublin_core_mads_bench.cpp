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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "marc/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "marc/xml_output.h"
#include "testing/generated_marc_file.h"

namespace {

namespace fs = std::filesystem;
const std::string D(1, '\x1F');

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

long MaxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// 50,000 authority records of the heading families, each with related and
// variant headings, made once.
std::string AuthorityFile() {
  const fs::path path = fs::temp_directory_path() / "vellory-marc-bench" / "authorities-50000.mrc";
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
  const std::string text = ReadFile(file);
  vellory::MarcFileReader reader;
  reader.OpenText(text);
  std::vector<std::string_view> records;
  for (std::string_view r; reader.Next(r);) records.push_back(r);
  vellory::Utf8MarcRecordClass record;
  const long before = MaxRssKb();
  size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string_view one : records) {
      record.MarcRecordIn(one);
      const std::string doc = record.XMLRecordOut(form);
      bytes += doc.size();
      benchmark::DoNotOptimize(doc.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
  state.counters["doc_bytes"] = static_cast<double>(bytes);
  state.counters["rss_growth_kb"] = static_cast<double>(MaxRssKb() - before);
}

void Yaz(benchmark::State& state, const std::string& file) {
  const std::string out = (fs::temp_directory_path() / "vellory-marc-bench" / "yaz-out.xml").string();
  const std::string command = "yaz-marcdump -i marc -o marcxml '" + file + "' > '" + out + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("yaz-marcdump failed");
      return;
    }
  }
  vellory::MarcFileReader reader;
  int64_t count = 0;
  if (reader.Open(file))
    for (std::string_view r; reader.Next(r);) ++count;
  state.SetItemsProcessed(state.iterations() * count);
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
