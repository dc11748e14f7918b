// Benchmark scaffolding over a file of records: the records as views into
// the file's text, a text made from every record in the benchmark's own
// process, a peer tool run over the file, the field texts of a file with a
// conversion of each timed alone, and a conversion between character sets
// set beside yaz's.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "testing/file_bytes.h"
#include "testing/marc_tool.h"
#include "testing/tool_benchmark.h"

namespace vellory::testing {

// A folder for a benchmark's outputs in the system's temporary folder,
// made when missing.
inline std::filesystem::path OutputFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(folder);
  return folder;
}

// The records of a file's text, each a view into it.
inline std::vector<std::string_view> RecordViews(std::string_view text) {
  std::vector<std::string_view> records;
  MarcFileReader reader;
  reader.OpenText(text);
  for (std::string_view one; reader.Next(one);) records.push_back(one);
  return records;
}

// The peak resident memory of this process so far.
inline long OwnMaxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Reads every record of `file` and makes `make(record)`'s text of each, in
// this process, an iteration a pass over all of them. Reports records per
// second, the octets made (in the counter `madeCounter`) and the growth of
// resident memory over the run (rss_growth_kb).
template <class Make>
void MakeFromEveryRecord(benchmark::State& state, const std::string& file, const char* madeCounter, Make make) {
  if (file.empty()) {
    state.SkipWithError("the record file could not be made");
    return;
  }
  const std::string text = ReadFile(file);
  const std::vector<std::string_view> records = RecordViews(text);
  Utf8MarcRecordClass record;
  const long before = OwnMaxRssKb();
  size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string_view one : records) {
      record.MarcRecordIn(one);
      const std::string made = make(record);
      bytes += made.size();
      benchmark::DoNotOptimize(made.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
  state.counters[madeCounter] = static_cast<double>(bytes);
  state.counters["rss_growth_kb"] = static_cast<double>(OwnMaxRssKb() - before);
}

// Runs a peer's command line over `file` once an iteration, reporting the
// file's records per second. A run that fails skips the benchmark with
// `failure` as its message.
inline void RunPeerOverRecords(benchmark::State& state, const std::string& command, const std::string& file,
                               const char* failure) {
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError(failure);
      return;
    }
  }
  MarcFileReader reader;
  int64_t count = 0;
  if (reader.Open(file))
    for (std::string_view r; reader.Next(r);) ++count;
  state.SetItemsProcessed(state.iterations() * count);
}

// The field texts of a file of records, as the record class holds them
// after reading, with their tags and indicators.
struct FieldTexts {
  std::vector<std::string> Tags, Indicators, Texts;
  int64_t Bytes = 0;
  std::string File;  // the texts, one a line, for a peer tool
};

// Reads every record of `file` in the character set `set` (the record
// class's CharacterSetIn and CharacterSetOut) and keeps the fields whose tag
// `keep` accepts; the texts are also written, one a line, to `textsFile`.
template <class Keep>
FieldTexts ReadFieldTexts(const std::string& file, const char* set, const std::filesystem::path& textsFile, Keep keep) {
  FieldTexts t;
  if (file.empty()) return t;
  const std::string bytes = ReadFile(file);
  Utf8MarcRecordClass r;
  r.CharacterSetOut(set);
  r.CharacterSetIn(set);
  std::string all;
  for (const std::string_view one : RecordViews(bytes)) {
    r.MarcRecordIn(one);
    for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true)) {
      std::string tag, ind, text;
      r.FldLoadInfo(tag, ind, text);
      if (!keep(tag)) continue;
      t.Bytes += static_cast<int64_t>(text.size());
      all += text;
      all += '\n';
      t.Tags.push_back(tag);
      t.Indicators.push_back(ind);
      t.Texts.push_back(std::move(text));
    }
  }
  t.File = textsFile.string();
  std::ofstream(t.File, std::ios::binary) << all;
  return t;
}

// Calls `convert(i)` for every field text of `t`, an iteration a pass timed
// as the benchmark's manual time, reporting bytes per second; with the
// peer's rate above 0, `counter` reports ours over it.
template <class Convert>
void ConvertEveryFieldTimed(benchmark::State& state, const FieldTexts& t, double peerBytesPerSecond,
                            const char* counter, Convert convert) {
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < t.Texts.size(); ++i) convert(i);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(state.iterations() * t.Bytes);
  if (peerBytesPerSecond > 0 && seconds > 0)
    state.counters[counter] = (static_cast<double>(t.Bytes) / seconds) / peerBytesPerSecond;
}

// The rows that set a conversion between character sets beside yaz in one
// run: yaz-marcdump and vellory-marc over one file of records, and yaz-iconv
// over its field texts, whose rate the in-process row compares with. The
// outputs go to `folder`.
class YazComparison {
 public:
  explicit YazComparison(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // yaz-marcdump -f `from` -t `to` over the file of `records` records.
  void RecordsYaz(benchmark::State& state, const std::string& file, int64_t records, const std::string& from,
                  const std::string& to) {
    yazRecordsPerSecond_ = RunOverRecordsTimed(state,
                                               "yaz-marcdump -i marc -o marc -f " + from + " -t " + to + " '" + file +
                                                   "' > '" + (folder_ / "yaz-out.mrc").string() + "'",
                                               records);
  }

#ifdef VELLORY_BINARY_DIR
  // vellory-marc with `options` over the same file; x_yaz is its records
  // per second over yaz-marcdump's.
  void RecordsVellory(benchmark::State& state, const std::string& file, int64_t records, const std::string& options) {
    const double rate = RunOverRecordsTimed(state,
                                            "'" + MarcToolPath() + "' -q " + options + " -o '" +
                                                (folder_ / "vellory-out.mrc").string() + "' '" + file + "' > /dev/null",
                                            records);
    if (yazRecordsPerSecond_ > 0) state.counters["x_yaz"] = rate / yazRecordsPerSecond_;
  }
#endif

  // yaz-iconv -f `from` -t `to` over the field texts, one a line.
  void FieldsYazIconv(benchmark::State& state, const FieldTexts& t, const std::string& from, const std::string& to) {
    RunToolTimed(
        state,
        "yaz-iconv -f " + from + " -t " + to + " '" + t.File + "' > '" + (folder_ / "fields-yaz.txt").string() + "'",
        yazIconvBytesPerSecond_, static_cast<double>(t.Bytes));
    state.SetBytesProcessed(state.iterations() * t.Bytes);
  }

  // yaz-iconv's octets per second (0 before its row has run).
  double YazIconvBytesPerSecond() const { return yazIconvBytesPerSecond_; }

 private:
  std::filesystem::path folder_;
  double yazRecordsPerSecond_ = 0;
  double yazIconvBytesPerSecond_ = 0;
};

}  // namespace vellory::testing
