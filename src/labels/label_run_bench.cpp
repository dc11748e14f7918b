// A whole label run, in process: ProduceLabels over a generated tab-separated
// inventory shaped like a real finding aid (several series, boxes of 10 to 15
// folders, accented titles, a few restricted boxes), folder and box labels in
// the sample stocks, dialogs answered by script. Beside it, the floor: the
// same bytes written into the same number of files, with the same
// temporary-file-and-rename discipline and one sync per set, and the trace
// written in place. Prints labels per second, the ratio to the floor and the
// peak memory of each size, and the ratios between sizes. Goals: within 3
// times the floor at 20,000 and 80,000 labels; 80,000 labels at most 4.2
// times as long as 20,000; peak memory at 80,000 at most 1.5 times that at
// 20,000.
//
// Run with "--one-row-process" to time, as whole processes, a run of one row
// (goal: under 8 ms) and of 2,000 rows (goal: under 23 ms). For timing with
// an outside tool: "--run-as-process ROWS FOLDER" is one run in FOLDER (the
// inventory written there first if missing), and "--floor-as-process
// REFERENCE FOLDER" its floor as a process: the files a run left in
// REFERENCE written into FOLDER with the run's discipline.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "labels/produce_labels.h"
#include "labels/rtf_prototype.h"
#include "platform/atomic_file.h"
#include "platform/output_file_set.h"
#include "testing/label_run_fixture.h"

extern char** environ;

namespace vellory {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::LabelRun;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Processor time of the process (the work without the waits for the disk).
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The inventory: "box TAB folder TAB title TAB access" lines, a series
// directive before each series, every 37th box restricted.
std::string Inventory(int rows) {
  static const char* words[] = {
      "Correspondence", "minutes",   "of",     "the",           "board",         "Caf\xC3\xA9", "society",
      "reports",        "and",       "papers", "M\xC3\xBCller", "annual",        "photographs", "printer's",
      "proofs",         "1950-1960", "drafts", "Z\xC3\xBCrich", "Bogot\xC3\xA1", "notes",       "Fran\xC3\xA7ois",
      "trustees"};
  constexpr int kWords = sizeof words / sizeof words[0];
  std::string text;
  text.reserve(static_cast<size_t>(rows) * 80);
  uint32_t lcg = 20260102;
  auto next = [&lcg](uint32_t n) {
    lcg = lcg * 1103515245u + 12345u;
    return (lcg >> 16) % n;
  };
  const int series = rows < 100 ? 1 : 6;
  int box = 0, done = 0;
  for (int s = 1; s <= series; ++s) {
    text += "%%SERIES_NUMBER\tMS 12." + std::to_string(s) + "\r\n";
    const int inSeries = s == series ? rows - done : rows / series;
    for (int r = 0; r < inSeries;) {
      ++box;
      const int folders = std::min(inSeries - r, 10 + static_cast<int>(next(6)));
      const bool restricted = box % 37 == 0;
      for (int f = 1; f <= folders; ++f, ++r) {
        text += std::to_string(box) + "\t" + std::to_string(f) + "\t";
        const int n = 3 + static_cast<int>(next(14));
        for (int k = 0; k < n; ++k) {
          if (k > 0) text += ' ';
          text += words[next(kWords)];
        }
        text += restricted ? "\tRestricted\r\n" : "\t\r\n";
      }
    }
    done += inSeries;
  }
  return text;
}

struct RunResult {
  double Seconds = 0, Cpu = 0;
  int64_t FolderLabels = 0, BoxLabels = 0;
  std::map<std::string, std::string> Files;  // name -> bytes (sets and trace)
};

int64_t PeakKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10);
  return 0;
}

void SetUpRun(LabelRun& t, const std::string& inventory) {
  t.Reset();
  t.Ui.RecordProgress = false;
  RunContext& r = *t.Run;
  AddColumn(r.Values, FieldRestrictionsFlag, 'D');
  r.Theme.BoxLabels.WarningLineCondition = WarningNever;
  testing::WriteAll(r.Theme.General.SourceFile, inventory);
}

RunResult Run(LabelRun& t, const std::string& inventory, bool keepFiles) {
  SetUpRun(t, inventory);
  for (const auto& n : t.Out.Names())
    if (n != "Inventory.txt") fs::remove(t.Out.Path() / n);
  auto a = Clock::now();
  double c = CpuSeconds();
  bool ok = ProduceLabels(*t.Run);
  RunResult res;
  res.Seconds = Seconds(a, Clock::now());
  res.Cpu = CpuSeconds() - c;
  if (!ok || t.Ui.CancelRequested()) {
    std::fprintf(stderr, "the run did not complete\n");
    return res;
  }
  for (const auto& n : t.Out.Names()) {
    if (n == "Inventory.txt") continue;
    if (keepFiles) res.Files[n] = testing::ReadAll(t.Out.Path() / n);
  }
  res.FolderLabels = t.Run->Source.FolderLabelCount;
  res.BoxLabels = t.Run->Values.BoxLabelCount;
  return res;
}

// The same files as the run wrote: each kind of label file as one set, the
// trace created in place.
std::pair<double, double> Floor(const fs::path& folder, const std::map<std::string, std::string>& files) {
  auto a = Clock::now();
  double c = CpuSeconds();
  OutputFileSet folders(folder, [](std::string_view) { return false; });
  OutputFileSet boxes(folder, [](std::string_view) { return false; });
  for (const auto& [name, bytes] : files) {
    if (name.rfind("VelloryDebug.", 0) == 0) {
      int fd = CreateReplacingName(folder / name, kOutputFileMode, nullptr);
      for (size_t at = 0; fd >= 0 && at < bytes.size(); at += 65536) {
        size_t n = std::min<size_t>(65536, bytes.size() - at);
        if (::write(fd, bytes.data() + at, n) != static_cast<ssize_t>(n)) break;
      }
      if (fd >= 0) ::close(fd);
      continue;
    }
    OutputFileSet& set = name.find(".Folder.") != std::string::npos ? folders : boxes;
    set.Open(name);
    for (size_t at = 0; at < bytes.size(); at += 65536) set.Write(std::string_view(bytes).substr(at, 65536));
    set.Close();
  }
  folders.Commit();
  boxes.Commit();
  return {Seconds(a, Clock::now()), CpuSeconds() - c};
}

int64_t ProcessPeakKb(int rows);

struct SizeResult {
  double Run = 0, Floor = 0, RunCpu = 0, FloorCpu = 0, LabelsPerSecond = 0;
  int64_t Labels = 0, Files = 0, PeakKb = 0;
};

SizeResult Measure(int rows, int repeats) {
  LabelRun t;
  testing::ScratchFolder floorFolder;
  const std::string inventory = Inventory(rows);
  SizeResult best;
  best.Run = best.Floor = best.RunCpu = best.FloorCpu = 1e30;
  for (int i = 0; i < repeats; ++i) {
    RunResult r = Run(t, inventory, true);
    for (const auto& n : floorFolder.Names()) fs::remove(floorFolder.Path() / n);
    auto [f, fc] = Floor(floorFolder.Path(), r.Files);
    best.Run = std::min(best.Run, r.Seconds);
    best.Floor = std::min(best.Floor, f);
    best.RunCpu = std::min(best.RunCpu, r.Cpu);
    best.FloorCpu = std::min(best.FloorCpu, fc);
    best.Labels = r.FolderLabels + r.BoxLabels;
    best.Files = static_cast<int64_t>(r.Files.size());
  }
  // Memory is measured in a process of its own: in this one the heap keeps
  // what earlier sizes used.
  best.PeakKb = ProcessPeakKb(rows);
  best.LabelsPerSecond = static_cast<double>(best.Labels) / best.Run;
  return best;
}

void Report(benchmark::State& state, const char* prefix, const SizeResult& r) {
  std::string p(prefix);
  state.counters[p + "labels"] = static_cast<double>(r.Labels);
  state.counters[p + "files"] = static_cast<double>(r.Files);
  state.counters[p + "run_ms"] = r.Run * 1000.0;
  state.counters[p + "floor_ms"] = r.Floor * 1000.0;
  state.counters[p + "labels_per_s"] = r.LabelsPerSecond;
  state.counters[p + "ratio_to_floor"] = r.Run / r.Floor;
  state.counters[p + "cpu_ratio_to_floor"] = r.RunCpu / r.FloorCpu;
  state.counters[p + "peak_MiB"] = static_cast<double>(r.PeakKb) / 1024.0;
}

// The three sizes in one sitting: each the best of three runs.
void BM_WholeLabelRun(benchmark::State& state) {
  SizeResult r2, r20, r80;
  for (auto _ : state) {
    r2 = Measure(2000, 3);
    r20 = Measure(20000, 3);
    r80 = Measure(80000, 3);
  }
  Report(state, "2k_", r2);
  Report(state, "20k_", r20);
  Report(state, "80k_", r80);
  state.counters["time_80k_to_20k"] = r80.Run / r20.Run;  // goal <= 4.2
  state.counters["cpu_80k_to_20k"] = r80.RunCpu / r20.RunCpu;
  state.counters["peak_80k_to_20k"] = static_cast<double>(r80.PeakKb) / static_cast<double>(r20.PeakKb);  // goal <= 1.5
}
BENCHMARK(BM_WholeLabelRun)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---------------------------------------------------------------- processes

// The child: one run of `rows` rows in `folder`, then exit; with
// `reportPeak` the process's peak memory in KiB on standard output.
int RunAsProcess(int rows, const std::string& folder, bool reportPeak) {
  fs::path inv = fs::path(folder) / "Inventory.txt";
  LabelRun t;
  RunContext& r = *t.Run;
  r.Theme.General.SourceFile = inv.string();
  r.Theme.General.OutputFolder = folder + "/";
  AddColumn(r.Values, FieldRestrictionsFlag, 'D');
  if (!fs::exists(inv)) testing::WriteAll(inv, Inventory(rows));
  bool ok = ProduceLabels(r);
  if (reportPeak) std::printf("%lld\n", static_cast<long long>(PeakKb()));
  return ok && !t.Ui.CancelRequested() ? 0 : 1;
}

// The peak memory of a whole process running `rows` rows, in KiB.
int64_t ProcessPeakKb(int rows) {
  testing::ScratchFolder folder;
  // The inventory is written here, so its making is not in the child's peak.
  testing::WriteAll(folder.Path() / "Inventory.txt", Inventory(rows));
  std::string command = "/proc/" + std::to_string(::getpid()) + "/exe --run-as-process " + std::to_string(rows) + " " +
                        folder.Path().string() + " peak";
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return 0;
  long long kb = 0;
  if (std::fscanf(p, "%lld", &kb) != 1) kb = 0;
  ::pclose(p);
  return kb;
}

// The floor as a process of its own: the files a run left in `reference`
// (all but the inventory) written into `folder` as the run writes them.
int FloorAsProcess(const std::string& reference, const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(reference)) {
    std::string n = e.path().filename().string();
    if (n != "Inventory.txt" && e.is_regular_file()) files[n] = testing::ReadAll(e.path());
  }
  if (files.empty()) return 1;
  Floor(folder, files);
  return 0;
}

// Median wall time of starting this program for a run of `rows` rows.
double ProcessMs(const char* self, int rows, int tries) {
  std::vector<double> ms;
  testing::ScratchFolder folder;
  std::string rowsText = std::to_string(rows), dir = folder.Path().string();
  for (int i = 0; i < tries; ++i) {
    char* argv[] = {const_cast<char*>(self), const_cast<char*>("--run-as-process"), rowsText.data(), dir.data(),
                    nullptr};
    auto a = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    ms.push_back(Seconds(a, Clock::now()) * 1000.0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace
}  // namespace vellory

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--run-as-process") == 0)
    return vellory::RunAsProcess(std::atoi(argv[2]), argv[3], false);
  if (argc == 5 && std::strcmp(argv[1], "--run-as-process") == 0)
    return vellory::RunAsProcess(std::atoi(argv[2]), argv[3], true);
  if (argc == 4 && std::strcmp(argv[1], "--floor-as-process") == 0) return vellory::FloorAsProcess(argv[2], argv[3]);
  if (argc == 2 && std::strcmp(argv[1], "--one-row-process") == 0) {
    // Time from spawning the program (inventory written by the child, run,
    // exit), the median of tries.
    double one = vellory::ProcessMs("/proc/self/exe", 1, 21);
    double two = vellory::ProcessMs("/proc/self/exe", 2000, 11);
    std::printf("one-row run as a process: %.2f ms (goal: under 8 ms)\n", one);
    std::printf("2,000-row run as a process: %.2f ms (goal: under 23 ms)\n", two);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
