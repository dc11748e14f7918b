// A whole label run, in process: ProduceLabels over a generated tab-separated
// inventory shaped like a real finding aid (several series, boxes of 10 to 15
// folders, accented titles, a few restricted boxes), folder and box labels in
// the sample stocks, dialogs answered by script. Beside it, the floor: the
// same bytes written into the same number of files, with the same
// temporary-file-and-rename discipline and one sync, and the trace
// written in place. Each size is run and floored in turn, round after round;
// it prints the medians: labels per second, the wall and processor times, the
// ratios to the floor (the median of the rounds' ratios) and the peak memory
// of each size, and the ratios between sizes. Goals: within 1.3 times the
// floor's wall time; 80,000 labels at most 4.2 times as long as 20,000; peak
// memory at 80,000 at most 1.5 times that at 20,000.
//
// Run with "--one-row-process [FOLDER]" to time, as whole processes, a run of
// one row (goal: under 8 ms) and of 2,000 rows (goal: under 23 ms), each
// beside its floor as a process, in folders made inside FOLDER (else
// $BENCH_FOLDER, else the temporary folder): a RAM-backed FOLDER such as
// /dev/shm takes the disk's syncs out of both, which shows the program's own
// cost. For timing with an outside tool: "--run-as-process ROWS FOLDER" is
// one run in FOLDER (the inventory written there first if missing), and
// "--floor-as-process REFERENCE FOLDER" its floor as a process: the files a
// run left in REFERENCE written into FOLDER with the run's discipline.
#ifndef VELLORY_LABEL_RUN_PROCESS_ONLY
#include <benchmark/benchmark.h>
#endif  // VELLORY_LABEL_RUN_PROCESS_ONLY
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "labels/produce_labels.h"
#include "labels/rtf_prototype.h"
#include "platform/atomic_file.h"
#include "platform/heap_settings.h"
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

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

int64_t PeakKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10);
  return 0;
}

#ifndef VELLORY_LABEL_RUN_PROCESS_ONLY
struct RunResult {
  double Seconds = 0, Cpu = 0;
  int64_t FolderLabels = 0, BoxLabels = 0;
  std::map<std::string, std::string> Files;  // name -> bytes (sets and trace)
};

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

#endif  // VELLORY_LABEL_RUN_PROCESS_ONLY

// The same files as the run wrote: the label files as one set (the run
// commits its folder and box labels together), the trace created in place.
std::pair<double, double> Floor(const fs::path& folder, const std::map<std::string, std::string_view>& files) {
  auto a = Clock::now();
  double c = CpuSeconds();
  OutputFileSet labels(folder, [](std::string_view) { return false; });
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
    labels.Open(name);
    for (size_t at = 0; at < bytes.size(); at += 65536) labels.Write(std::string_view(bytes).substr(at, 65536));
    labels.Close();
  }
  labels.Commit();
  return {Seconds(a, Clock::now()), CpuSeconds() - c};
}

#ifndef VELLORY_LABEL_RUN_PROCESS_ONLY
int64_t ProcessPeakKb(int rows);

struct SizeResult {
  double Run = 0, Floor = 0, RunCpu = 0, FloorCpu = 0, Ratio = 0, CpuRatio = 0, LabelsPerSecond = 0;
  int64_t Labels = 0, Files = 0, PeakKb = 0;
};

// `rounds` rounds of a run and its floor, one after the other; the medians
// of each time and of the rounds' ratios.
SizeResult Measure(int rows, int rounds) {
  LabelRun t;
  testing::ScratchFolder floorFolder;
  const std::string inventory = Inventory(rows);
  SizeResult res;
  std::vector<double> run, floor, runCpu, floorCpu, ratio, cpuRatio;
  for (int i = 0; i < rounds; ++i) {
    RunResult r = Run(t, inventory, true);
    for (const auto& n : floorFolder.Names()) fs::remove(floorFolder.Path() / n);
    std::map<std::string, std::string_view> files(r.Files.begin(), r.Files.end());
    auto [f, fc] = Floor(floorFolder.Path(), files);
    run.push_back(r.Seconds);
    floor.push_back(f);
    runCpu.push_back(r.Cpu);
    floorCpu.push_back(fc);
    ratio.push_back(r.Seconds / f);
    cpuRatio.push_back(r.Cpu / fc);
    res.Labels = r.FolderLabels + r.BoxLabels;
    res.Files = static_cast<int64_t>(r.Files.size());
  }
  res.Run = Median(run);
  res.Floor = Median(floor);
  res.RunCpu = Median(runCpu);
  res.FloorCpu = Median(floorCpu);
  res.Ratio = Median(ratio);
  res.CpuRatio = Median(cpuRatio);
  // Memory is measured in a process of its own: in this one the heap keeps
  // what earlier sizes used.
  res.PeakKb = ProcessPeakKb(rows);
  res.LabelsPerSecond = static_cast<double>(res.Labels) / res.Run;
  return res;
}

void Report(benchmark::State& state, const char* prefix, const SizeResult& r) {
  std::string p(prefix);
  state.counters[p + "labels"] = static_cast<double>(r.Labels);
  state.counters[p + "files"] = static_cast<double>(r.Files);
  state.counters[p + "run_ms"] = r.Run * 1000.0;
  state.counters[p + "floor_ms"] = r.Floor * 1000.0;
  state.counters[p + "run_cpu_ms"] = r.RunCpu * 1000.0;
  state.counters[p + "floor_cpu_ms"] = r.FloorCpu * 1000.0;
  state.counters[p + "labels_per_s"] = r.LabelsPerSecond;
  state.counters[p + "ratio_to_floor"] = r.Ratio;  // goal <= 1.3
  state.counters[p + "cpu_ratio_to_floor"] = r.CpuRatio;
  state.counters[p + "peak_MiB"] = static_cast<double>(r.PeakKb) / 1024.0;
}

// The three sizes in one sitting, each the medians of its rounds.
void BM_WholeLabelRun(benchmark::State& state) {
  SizeResult r2, r20, r80;
  for (auto _ : state) {
    r2 = Measure(2000, 15);
    r20 = Measure(20000, 9);
    r80 = Measure(80000, 5);
  }
  Report(state, "2k_", r2);
  Report(state, "20k_", r20);
  Report(state, "80k_", r80);
  state.counters["time_80k_to_20k"] = r80.Run / r20.Run;  // goal <= 4.2
  state.counters["cpu_80k_to_20k"] = r80.RunCpu / r20.RunCpu;
  state.counters["peak_80k_to_20k"] = static_cast<double>(r80.PeakKb) / static_cast<double>(r20.PeakKb);  // goal <= 1.5
}
BENCHMARK(BM_WholeLabelRun)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif  // VELLORY_LABEL_RUN_PROCESS_ONLY

// ---------------------------------------------------------------- processes

// The child: one run of `rows` rows in `folder`, then exit; with
// `reportPeak` the process's peak memory in KiB on standard output.
int RunAsProcess(int rows, const std::string& folder, bool reportPeak) {
  fs::path inv = fs::path(folder) / "Inventory.txt";
  // The run's folder is the output folder: no other folder is made (making
  // and removing one costs a journal commit on a disk, which the floor does
  // not pay).
  LabelRun t{fs::path(folder)};
  RunContext& r = *t.Run;
  AddColumn(r.Values, FieldRestrictionsFlag, 'D');
  if (!fs::exists(inv)) testing::WriteAll(inv, Inventory(rows));
  bool ok = ProduceLabels(r);
  if (reportPeak) std::printf("%lld\n", static_cast<long long>(PeakKb()));
  return ok && !t.Ui.CancelRequested() ? 0 : 1;
}

#ifndef VELLORY_LABEL_RUN_PROCESS_ONLY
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
#endif  // VELLORY_LABEL_RUN_PROCESS_ONLY

// The bytes of a file, mapped (the floor's reading of its reference is not
// to cost a copy of every byte, which the run does not have); left mapped
// until the process ends.
std::string_view MapFile(const fs::path& p) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  void* at = MAP_FAILED;
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    at = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  ::close(fd);
  if (at == MAP_FAILED) return {};
  return {static_cast<const char*>(at), static_cast<size_t>(st.st_size)};
}

// The floor as a process of its own: the files a run left in `reference`
// (all but the inventory) written into `folder` as the run writes them.
int FloorAsProcess(const std::string& reference, const std::string& folder) {
  std::map<std::string, std::string_view> files;
  for (const auto& e : fs::directory_iterator(reference)) {
    std::string n = e.path().filename().string();
    if (n != "Inventory.txt" && e.is_regular_file()) files[n] = MapFile(e.path());
  }
  if (files.empty()) return 1;
  Floor(folder, files);
  return 0;
}

// Wall and processor (user and system) time of one process of this program.
struct ProcessTime {
  double WallMs = 0, CpuMs = 0;
};

bool TimeProcess(const char* self, std::vector<std::string> args, char** env, ProcessTime& time) {
  std::vector<char*> argv{const_cast<char*>(self)};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto a = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv.data(), env) != 0) return false;
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid) return false;
  time.WallMs = Seconds(a, Clock::now()) * 1000.0;
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3;
  };
  time.CpuMs = ms(use.ru_utime) + ms(use.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A run of `rows` rows and its floor as processes, one after the other
// `tries` times in folders made inside `parent` (a first run, not timed,
// writes the inventory and the remembered font answers); prints the medians.
// The runs keep their font answers in a folder of their own: the answers
// are remembered for one program at a time, so another program measuring
// text at the same time would otherwise make them load the font
// configuration again.
bool CompareProcesses(const char* self, int rows, int tries, const fs::path& parent, const char* name, double goalMs) {
  testing::ScratchFolder runFolder(parent), floorFolder(parent), cacheFolder(parent);
  const std::string rowsText = std::to_string(rows), runDir = runFolder.Path().string(),
                    floorDir = floorFolder.Path().string();
  std::vector<std::string> envText{"XDG_CACHE_HOME=" + cacheFolder.Path().string()};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "XDG_CACHE_HOME=", 15) != 0) envText.emplace_back(*e);
  std::vector<char*> env;
  for (auto& e : envText) env.push_back(e.data());
  env.push_back(nullptr);
  ProcessTime t;
  if (!TimeProcess(self, {"--run-as-process", rowsText, runDir}, env.data(), t)) return false;
  std::vector<double> runWall, runCpu, floorWall, floorCpu;
  for (int i = 0; i < tries; ++i) {
    if (!TimeProcess(self, {"--run-as-process", rowsText, runDir}, env.data(), t)) return false;
    runWall.push_back(t.WallMs);
    runCpu.push_back(t.CpuMs);
    if (!TimeProcess(self, {"--floor-as-process", runDir, floorDir}, env.data(), t)) return false;
    floorWall.push_back(t.WallMs);
    floorCpu.push_back(t.CpuMs);
  }
  const double run = Median(runWall), floor = Median(floorWall);
  std::printf(
      "%s run as a process: %.2f ms wall, %.2f ms cpu (goal: under %.0f ms); floor as a process: %.2f ms wall, "
      "%.2f ms cpu; wall ratio %.2f\n",
      name, run, Median(runCpu), goalMs, floor, Median(floorCpu), run / floor);
  return true;
}

int CompareProcesses(const char* self, const fs::path& parent) {
  struct statfs fsInfo {};
  const bool ram = ::statfs(parent.c_str(), &fsInfo) == 0 && fsInfo.f_type == 0x01021994;  // tmpfs
  std::printf("processes in %s (%s), medians\n", parent.c_str(), ram ? "RAM-backed" : "not RAM-backed");
  if (!CompareProcesses(self, 1, 21, parent, "one-row", 8) ||
      !CompareProcesses(self, 2000, 11, parent, "2,000-row", 23)) {
    std::fprintf(stderr, "a process run failed\n");
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace vellory

int main(int argc, char** argv) {
  // The processes timed start as the program does.
  vellory::KeepFreedMemoryForReuse();
  if (argc == 4 && std::strcmp(argv[1], "--run-as-process") == 0)
    return vellory::RunAsProcess(std::atoi(argv[2]), argv[3], false);
  if (argc == 5 && std::strcmp(argv[1], "--run-as-process") == 0)
    return vellory::RunAsProcess(std::atoi(argv[2]), argv[3], true);
  if (argc == 4 && std::strcmp(argv[1], "--floor-as-process") == 0) return vellory::FloorAsProcess(argv[2], argv[3]);
  if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "--one-row-process") == 0) {
    // Time from spawning the program to its exit, the median of tries.
    const char* folder = argc == 3 ? argv[2] : std::getenv("BENCH_FOLDER");
    std::filesystem::path parent =
        folder != nullptr && *folder != '\0' ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
#ifdef VELLORY_LABEL_RUN_PROCESS
    // The processes are those of the program built from this file without
    // the benchmark library, whose loading and initialisers a label run does
    // not have.
    return vellory::CompareProcesses(VELLORY_LABEL_RUN_PROCESS, parent);
#else
    return vellory::CompareProcesses("/proc/self/exe", parent);
#endif
  }
#ifdef VELLORY_LABEL_RUN_PROCESS_ONLY
  std::fprintf(stderr,
               "usage: %s --run-as-process ROWS FOLDER | --floor-as-process REFERENCE FOLDER | "
               "--one-row-process [FOLDER]\n",
               argv[0]);
  return 2;
#else
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
#endif
}
