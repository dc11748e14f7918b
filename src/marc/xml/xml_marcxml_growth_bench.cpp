// MARCXML reading grows in proportion to its input where hostile input
// would make it square:
//
//   Scanner/<kind>/<MiB>  the record scanner fed a construct left open (a
//                         comment, a CDATA section, a document type's
//                         internal subset, a quoted attribute value) in
//                         blocks of 4 KiB, as a terminal or a socket gives them
//   Subfields/<n>         XmlRecordIn of one record whose one field has n
//                         subfields
//   Ratios                each of them at 4 times the size over once the
//                         size, nine interleaved rounds, the medians: about
//                         4 when the growth is linear, 16 when it is square
//
// Build in Release (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_marcxml_scanner.h"
#include "testing/process_timing.h"

namespace {

using vellory::MarcXmlRecordScanner;
using vellory::Utf8MarcRecordClass;

constexpr size_t kBlock = 4 << 10;
constexpr int64_t kMiB = 1 << 20;

// The openings of the constructs left open; what follows is plain text.
constexpr std::string_view kOpenings[] = {"<c><!--", "<c><![CDATA[", "<!DOCTYPE c [", "<c><record a=\""};
constexpr const char* kKinds[] = {"comment", "cdata", "subset", "attribute"};

std::string OpenConstruct(int kind, int64_t octets) {
  std::string text(kOpenings[kind]);
  text.append(static_cast<size_t>(octets), 'x');
  return text;
}

// Feeds the text in blocks; the records found (none).
int64_t Scan(std::string_view text) {
  MarcXmlRecordScanner scanner;
  std::string_view record;
  int64_t records = 0;
  for (size_t at = 0; at < text.size(); at += kBlock) {
    scanner.Feed(text.substr(at, kBlock));
    while (scanner.Next(record)) ++records;
  }
  scanner.Finish();
  while (scanner.Next(record)) ++records;
  return records;
}

std::string OneFieldRecord(int64_t subfields) {
  std::string doc =
      "<record><leader>00000nam a2200000 a 4500</leader><controlfield tag=\"008\">"
      "240517s2024    xx            000 0 eng d</controlfield><datafield tag=\"500\" ind1=\" \" ind2=\" \">";
  for (int64_t i = 0; i < subfields; ++i) doc += "<subfield code=\"a\">note</subfield>";
  doc += "</datafield></record>";
  return doc;
}

template <class Run>
double Seconds(Run run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Scanner(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const std::string text = OpenConstruct(kind, state.range(1) * kMiB);
  state.SetLabel(kKinds[kind]);
  for (auto _ : state) benchmark::DoNotOptimize(Scan(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_Subfields(benchmark::State& state) {
  const std::string doc = OneFieldRecord(state.range(0));
  Utf8MarcRecordClass record;
  for (auto _ : state) {
    record.XmlRecordIn(doc);
    benchmark::DoNotOptimize(record.FieldCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Ratios(benchmark::State& state) {
  constexpr int64_t kScanMiB = 2;        // and 8: below the longest record, 16 MiB
  constexpr int64_t kSubfields = 10000;  // and 40,000
  // Every buffer of a megabyte or more is mapped afresh and given back when
  // freed, for both sizes alike: otherwise the smaller runs reuse the pages
  // the larger ones freed and pay for no page faults.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  std::vector<double> ratios[5];
  constexpr int kRounds = 9;
  Utf8MarcRecordClass record;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      for (int kind = 0; kind < 4; ++kind) {
        const std::string small = OpenConstruct(kind, kScanMiB * kMiB);
        const std::string large = OpenConstruct(kind, 4 * kScanMiB * kMiB);
        const double once = Seconds([&] { benchmark::DoNotOptimize(Scan(small)); });
        const double four = Seconds([&] { benchmark::DoNotOptimize(Scan(large)); });
        ratios[kind].push_back(four / once);
      }
      const std::string small = OneFieldRecord(kSubfields);
      const std::string large = OneFieldRecord(4 * kSubfields);
      const double once = Seconds([&] { record.XmlRecordIn(small); });
      const double four = Seconds([&] { record.XmlRecordIn(large); });
      ratios[4].push_back(four / once);
    }
  }
  for (int kind = 0; kind < 4; ++kind)
    state.counters[std::string("scanner_") + kKinds[kind] + "_4x"] = vellory::testing::Median(ratios[kind]);
  state.counters["subfields_4x"] = vellory::testing::Median(ratios[4]);
}

BENCHMARK(BM_Scanner)->ArgsProduct({{0, 1, 2, 3}, {2, 8}})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Subfields)->Arg(10000)->Arg(40000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ratios)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
