// Reading and writing files of ISO 2709 records: vellory-marc beside
// yaz-marcdump on one generated file of 200,000 records (60% of them with
// non-ASCII UTF-8 text), in one run.
//
//   ReadWrite/*  every record read and written back as ISO 2709
//                (vellory-marc -o, yaz-marcdump -o marc)
//   Check/*      the checking pass alone (vellory-marc -n, yaz-marcdump -n)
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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "marc/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::temp_directory_path() / "vellory-marc-bench";

// The generated file of `count` records, made once.
std::string RecordFile(int count) {
  const fs::path path = kFolder / ("records-" + std::to_string(count) + ".mrc");
  if (!fs::exists(path)) {
    fs::create_directories(kFolder);
    const std::string command = "python3 '" + std::string(VELLORY_SOURCE_DIR) + "/tools/make_marc_records.py' " +
                                std::to_string(count) + " '" + path.string() + "' --non-ascii 0.6";
    if (std::system(command.c_str()) != 0) return std::string();
  }
  return path.string();
}

// Runs a command line through the shell; its peak resident memory in kB,
// or -1 when it failed.
long RunMeasured(const std::string& command) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
  return usage.ru_maxrss;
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
BENCHMARK(BM_InProcess_ReadWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDetecting)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
