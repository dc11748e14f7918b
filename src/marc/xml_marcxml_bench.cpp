// MARCXML files: vellory-marc beside yaz-marcdump on one generated file of
// 200,000 records (60% of them with non-ASCII UTF-8 text), in one run.
//
//   ToMarcXml/*    ISO 2709 read, one MARCXML collection written
//                  (vellory-marc --to marcxml, yaz-marcdump -o marcxml)
//   FromMarcXml/*  that MARCXML collection read, ISO 2709 written
//                  (vellory-marc --from marcxml, yaz-marcdump -i marcxml -o marc)
//
// Each reports records per second and the peak resident memory of the
// process (max_rss_kb); the 50,000-record runs of vellory-marc beside the
// 200,000-record ones show that memory does not grow with the number of
// records. Build in Release (build/release) for meaningful numbers.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::temp_directory_path() / "vellory-marcxml-bench";

std::string Tool() { return std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc"; }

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

// The same records as one MARCXML collection, made once by vellory-marc.
std::string MarcXmlFile(int count) {
  const fs::path path = kFolder / ("records-" + std::to_string(count) + ".xml");
  if (!fs::exists(path)) {
    const std::string command =
        "'" + Tool() + "' -q --to marcxml -o '" + path.string() + "' '" + RecordFile(count) + "' > /dev/null";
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

void BM_ToMarcXml_Vellory(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RunTool(state,
          "'" + Tool() + "' -q --to marcxml -o '" + (kFolder / "vellory-out.xml").string() + "' '" +
              RecordFile(count) + "' > /dev/null",
          count);
}

void BM_ToMarcXml_Yaz(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RunTool(state, "yaz-marcdump -o marcxml '" + RecordFile(count) + "' > '" + (kFolder / "yaz-out.xml").string() + "'",
          count);
}

void BM_FromMarcXml_Vellory(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RunTool(state,
          "'" + Tool() + "' -q --from marcxml -o '" + (kFolder / "vellory-out.mrc").string() + "' '" +
              MarcXmlFile(count) + "' > /dev/null",
          count);
}

void BM_FromMarcXml_Yaz(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RunTool(state,
          "yaz-marcdump -i marcxml -o marc '" + MarcXmlFile(count) + "' > '" + (kFolder / "yaz-out.mrc").string() + "'",
          count);
}

BENCHMARK(BM_ToMarcXml_Vellory)->Arg(50000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToMarcXml_Yaz)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FromMarcXml_Vellory)->Arg(50000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FromMarcXml_Yaz)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
