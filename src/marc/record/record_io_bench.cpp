// Reading and writing files of ISO 2709 records: vellory-marc beside
// yaz-marcdump on one generated file of 200,000 records (60% of them with
// non-ASCII UTF-8 text), in one run.
//
//   ReadWrite/*  every record read and written back as ISO 2709
//                (vellory-marc -o, yaz-marcdump -o marc)
//   Check/*      the checking pass alone (vellory-marc -n, yaz-marcdump -n)
//   ReadWriteMixed_VsYaz
//                the same read and write on 200,000 records of which 60%
//                are non-ASCII, half of those precomposed (the read
//                decomposes them), a third of them with 880 fields paired
//                through $6, and 45% of all with two fields out of tag
//                order; vellory-marc and yaz-marcdump in turn, five rounds,
//                each round's ratio of records per second (wall and
//                processor time), the medians reported; goal at least 2.
//                share_changed_or_linked: the share of records the read
//                decomposes, or that hold linked fields or fields out of
//                tag order
//
// Each reports records per second and the peak resident memory of the
// process (max_rss_kb); the 50,000-record runs of vellory-marc show that
// memory does not grow with the number of records. The in-process
// benchmark reads and writes one record at a time through the class.
//
//   ReadDetecting/0  the 200,000 records, every leader/09 "a": no detection
//   ReadDetecting/1  the same with leader/09 blank on every other record, so
//                    the read detects their set (and, being UTF-8, reads
//                    them as UTF-8); the two side by side give the cost of
//                    detection, to stay within 10%
// Build in Release (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "testing/generated_marc_file.h"
#include "testing/process_timing.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = vellory::testing::GeneratedMarcFolder();

std::string RecordFile(int count) { return vellory::testing::GeneratedMarcFile(count); }

// The generated file of `count` records that the read changes or stores
// the long way: precomposed text, 880 pairs, fields out of tag order.
std::string MixedRecordFile(int count) {
  return vellory::testing::GeneratedMarcFile(count, "mixed", "--precomposed 0.5 --linked 0.3333 --unordered 0.45");
}

// Runs a command line through the shell; its peak resident memory in kB,
// or -1 when it failed.
long RunMeasured(const std::string& command) {
  const vellory::testing::ProcessRun run = vellory::testing::RunShellCommand(command);
  return run.Ok ? run.MaxRssKb : -1;
}

std::string Tool() { return std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc"; }

void RunTool(benchmark::State& state, const std::string& command, int count) {
  long rss = 0;
  for (auto _ : state) {
    rss = RunMeasured(command);
    if (rss < 0) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["max_rss_kb"] = static_cast<double>(rss);
}

void BM_ReadWrite_Vellory(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string file = RecordFile(count);
  RunTool(state, "'" + Tool() + "' -q -o '" + (kFolder / "vellory-out.mrc").string() + "' '" + file + "' >/dev/null",
          count);
}

void BM_ReadWrite_Yaz(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string file = RecordFile(count);
  RunTool(state, "yaz-marcdump -i marc -o marc '" + file + "' > '" + (kFolder / "yaz-out.mrc").string() + "'", count);
}

void BM_Check_Vellory(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RunTool(state, "'" + Tool() + "' -q -n '" + RecordFile(count) + "' >/dev/null", count);
}

void BM_Check_Yaz(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RunTool(state, "yaz-marcdump -n '" + RecordFile(count) + "' >/dev/null", count);
}

void BM_ReadWriteMixed_VsYaz(benchmark::State& state) {
  constexpr int kCount = 200000;
  const std::string file = MixedRecordFile(kCount);
  if (file.empty()) {
    state.SkipWithError("the record file could not be made");
    return;
  }
  const std::string vellory =
      "'" + Tool() + "' -q -o '" + (kFolder / "vellory-mixed-out.mrc").string() + "' '" + file + "' >/dev/null";
  const std::string yaz =
      "yaz-marcdump -i marc -o marc '" + file + "' > '" + (kFolder / "yaz-mixed-out.mrc").string() + "'";
  std::vector<double> wallRatios, cpuRatios, velloryWall, yazWall;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      const vellory::testing::ProcessRun a = vellory::testing::RunShellCommand(vellory);
      const vellory::testing::ProcessRun b = vellory::testing::RunShellCommand(yaz);
      if (!a.Ok || !b.Ok) {
        state.SkipWithError("vellory-marc or yaz-marcdump failed");
        return;
      }
      wallRatios.push_back(b.WallSeconds / a.WallSeconds);
      cpuRatios.push_back(b.CpuSeconds / a.CpuSeconds);
      velloryWall.push_back(a.WallSeconds);
      yazWall.push_back(b.WallSeconds);
    }
  }
  // What the corpus asks of the read: records it decomposes, or that hold
  // $6 links or fields out of tag order (stored the long way).
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  vellory::MarcFileReader reader;
  reader.OpenText(text);
  vellory::Utf8MarcRecordClass record;
  std::string_view r;
  int64_t records = 0, asking = 0;
  while (reader.Next(r)) {
    ++records;
    record.MarcRecordIn(r);
    bool asks = record.CharactersDecomposed();
    std::string last;
    for (bool more = record.FldMoveFirst(true); more && !asks; more = record.FldMoveNext(true)) {
      const std::string tag = record.FldTag();
      asks = tag == "880" || tag < last;
      last = tag;
    }
    if (asks) ++asking;
  }
  state.counters["vellory_records_per_second"] = kCount / vellory::testing::Median(velloryWall);
  state.counters["yaz_records_per_second"] = kCount / vellory::testing::Median(yazWall);
  state.counters["vs_yaz_wall_goal_2"] = vellory::testing::Median(wallRatios);
  state.counters["vs_yaz_cpu_goal_2"] = vellory::testing::Median(cpuRatios);
  state.counters["share_changed_or_linked"] = records == 0 ? 0.0 : static_cast<double>(asking) / records;
}

void BM_InProcess_ReadWrite(benchmark::State& state) {
  const std::string file = RecordFile(50000);
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  vellory::MarcFileReader reader;
  reader.OpenText(text);
  std::vector<std::string_view> records;
  std::string_view r;
  while (reader.Next(r)) records.push_back(r);
  vellory::Utf8MarcRecordClass record;
  std::string out;
  size_t i = 0;
  for (auto _ : state) {
    record.MarcRecordIn(records[i]);
    out.clear();
    record.MarcRecordOutInto(out);
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) % records.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReadDetecting(benchmark::State& state) {
  const std::string file = RecordFile(200000);
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  vellory::MarcFileReader reader;
  reader.OpenText(text);
  std::vector<std::string_view> records;
  std::string_view r;
  while (reader.Next(r)) records.push_back(r);
  // The leaders are set in place: the views point into `text`.
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].size() < 24) continue;
    char* leader = text.data() + (records[i].data() - text.data());
    leader[9] = (state.range(0) == 1 && i % 2 == 1) ? ' ' : 'a';
  }
  vellory::Utf8MarcRecordClass record;
  for (auto _ : state) {
    for (const std::string_view one : records) {
      record.MarcRecordIn(one);
      benchmark::DoNotOptimize(record.FieldCount());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}

BENCHMARK(BM_ReadWrite_Vellory)->Arg(50000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadWrite_Yaz)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Check_Vellory)->Arg(50000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Check_Yaz)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadWriteMixed_VsYaz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InProcess_ReadWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDetecting)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
