// Timing a command line as a whole process, for benchmarks that compare
// the program's tools with a peer tool in one run: wall time, processor
// time (user and system) and peak resident memory of the process, taken
// from the kernel's accounting when it ends.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace vellory::testing {

struct ProcessRun {
  bool Ok = false;  // started, and ended with an exit code of 0 or 1
  double WallSeconds = 0;
  double CpuSeconds = 0;
  long MaxRssKb = 0;
};

// Runs a command line through the shell ("exec" before it, so the command
// itself is the process measured). The files an earlier command left
// unwritten are synced first, untimed: a peer that never syncs would
// otherwise hand its writeback to the next command that does.
inline ProcessRun RunShellCommand(const std::string& command) {
  ::sync();
  ProcessRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  run.CpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.MaxRssKb = usage.ru_maxrss;
  run.Ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
  return run;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace vellory::testing
