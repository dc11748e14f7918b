/*
 * Sets up a run's clock, opens and closes its trace, and rounds label counts up to whole pages.
 */
#include "labels/run_context.h"

#include <algorithm>

#include "platform/atomic_file.h"

namespace vellory {

RunContext::RunContext() {
  Now = [] {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
  };
}

RunContext::~RunContext() { trace_.Close(); }

bool RunContext::StartTrace(const std::string& path) {
  Output.TraceOn = true;
  Output.TraceFile = path;
  if (!trace_.Create(path, kOutputFileMode)) return false;
  trace_.Line(std::string(37, '*'));
  trace_.Flush();
  return true;
}

void RunContext::StopTrace() {
  trace_.Close();
  Output.TraceOn = false;
}

int32_t FolderPageCount(const RunSettings& run, int32_t labels) {
  // Widened to 64 bits so the sum cannot overflow; a negative first label counts as 0.
  int64_t t = static_cast<int64_t>(labels) + std::max<int16_t>(run.Values.FolderFirstLabel, 0);
  int64_t l = std::max<int64_t>(run.Theme.FolderLabels.FolderLabelsPerPage, 1);
  // With 26 labels, 5 skipped and 10 per page, t is 31, giving 30 / 10 + 1 = 4.
  return static_cast<int32_t>(t % l > 0 ? (t - t % l) / l + 1 : t / l);
}

int32_t BoxPageCount(const RunSettings& run, int32_t labels) {
  int64_t t = labels;
  // At least 1, so the division never meets zero.
  int64_t l = std::max<int64_t>(run.Theme.BoxLabels.BoxLabelsPerPage, 1);
  return static_cast<int32_t>(t % l > 0 ? (t - t % l) / l + 1 : t / l);
}

}  // namespace vellory
