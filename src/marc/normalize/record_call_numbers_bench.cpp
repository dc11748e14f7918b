// Call-number sorting forms and ISBN checks beside their peers, in one run:
//   CallNumberLc/Vellory   NormalizeCallNumber over 20,000 generated LC call
//                          numbers, five times
//   CallNumberLc/Perl      Debian's Library::CallNumber::LC normalize over
//                          the same list, five times (timed inside perl, so
//                          the interpreter's start is not counted)
//   CheckIsxn/Vellory      CheckISXN over the standard-number sweep of the
//                          tests (valid numbers, corruptions, transpositions)
//   CheckIsxn/Stdnum       python3-stdnum's isbn.is_valid over the same
//                          numbers (timed inside python)
//   Ratios                 our rate over the peer's: goals 5 (call numbers)
//                          and 20 (ISBN checks)
// The peers are skipped when their packages are not installed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "marc/normalize/record_number_samples.h"
#include "marc/utf8_marc_record_class.h"

namespace {

namespace fs = std::filesystem;
using vellory::Utf8MarcRecordClass;

constexpr int kRepeats = 5;

const std::vector<std::string>& CallNumbers() {
  static const std::vector<std::string> list = vellory::number_samples::LcCallNumbers(20000, 49);
  return list;
}

const std::vector<std::string>& StandardNumbers() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> out;
    for (const auto& s : vellory::number_samples::StandardNumberSweep(60, 52)) out.push_back(s.Number);
    return out;
  }();
  return list;
}

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path p = fs::temp_directory_path() / ("vellory-callnumber-bench-" + std::to_string(getpid()));
    fs::create_directories(p);
    return p;
  }();
  return folder;
}

fs::path WriteList(const std::string& name, const std::vector<std::string>& list) {
  const fs::path path = Folder() / name;
  std::ofstream out(path);
  for (const std::string& s : list) out << s << '\n';
  return path;
}

// Runs a peer that prints the seconds its loop took; negative when it
// could not run.
double RunPeer(const std::string& command) {
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return -1;
  double seconds = -1;
  if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
  return pclose(p) == 0 ? seconds : -1;
}

double ourLcRate = 0, peerLcRate = 0, ourIsxnRate = 0, peerIsxnRate = 0;

void BM_CallNumberLc_Vellory(benchmark::State& state) {
  Utf8MarcRecordClass r;
  const auto& list = CallNumbers();
  size_t octets = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kRepeats; ++k)
      for (const std::string& s : list) octets += r.NormalizeCallNumber(s, "0").size();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ourLcRate = static_cast<double>(list.size() * kRepeats) / seconds;
  }
  benchmark::DoNotOptimize(octets);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * list.size() * kRepeats));
}

void BM_CallNumberLc_Perl(benchmark::State& state) {
  const fs::path list = WriteList("lc.txt", CallNumbers());
  for (auto _ : state) {
    const double seconds = RunPeer(
        "perl -MLibrary::CallNumber::LC -MTime::HiRes=time -e 'open(my $f, \"<\", $ARGV[0]) or die; "
        "my @l = <$f>; chomp @l; my $t = time; for my $k (1..5) { for (@l) { my $n = "
        "Library::CallNumber::LC->new($_)->normalize; } } printf(\"%.6f\\n\", time - $t);' '" +
        list.string() + "' 2>/dev/null");
    if (seconds <= 0) {
      state.SkipWithError("liblibrary-callnumber-lc-perl is not installed");
      return;
    }
    state.SetIterationTime(seconds);
    peerLcRate = static_cast<double>(CallNumbers().size() * kRepeats) / seconds;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * CallNumbers().size() * kRepeats));
}

void BM_CheckIsxn_Vellory(benchmark::State& state) {
  Utf8MarcRecordClass r;
  const auto& list = StandardNumbers();
  int64_t valid = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& s : list) valid += r.CheckISXN(s) ? 1 : 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ourIsxnRate = static_cast<double>(list.size()) / seconds;
  }
  benchmark::DoNotOptimize(valid);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * list.size()));
}

void BM_CheckIsxn_Stdnum(benchmark::State& state) {
  const fs::path list = WriteList("isxn.txt", StandardNumbers());
  for (auto _ : state) {
    const double seconds = RunPeer(
        "/usr/bin/python3 -c 'import sys, time\nfrom stdnum import isbn\nl = [x.rstrip(\"\\n\") for x in "
        "open(sys.argv[1])]\nt = time.perf_counter()\nfor x in l: isbn.is_valid(x)\nprint(\"%.6f\" % "
        "(time.perf_counter() - t))' '" +
        list.string() + "' 2>/dev/null");
    if (seconds <= 0) {
      state.SkipWithError("python3-stdnum is not installed");
      return;
    }
    state.SetIterationTime(seconds);
    peerIsxnRate = static_cast<double>(StandardNumbers().size()) / seconds;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * StandardNumbers().size()));
}

void BM_Ratios(benchmark::State& state) {
  for (auto _ : state) {
  }
  if (peerLcRate > 0) state.counters["lc_vs_perl_goal_5"] = ourLcRate / peerLcRate;
  if (peerIsxnRate > 0) state.counters["isxn_vs_stdnum_goal_20"] = ourIsxnRate / peerIsxnRate;
  std::error_code ec;
  fs::remove_all(Folder(), ec);
}

BENCHMARK(BM_CallNumberLc_Vellory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CallNumberLc_Perl)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_CheckIsxn_Vellory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CheckIsxn_Stdnum)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Ratios)->Iterations(1);

}  // namespace
