#include "labels/run_context.h"

#include <algorithm>
#include <chrono>

namespace vellory {

RunContext::RunContext() {
  now = [] {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
  };
}

RunContext::~RunContext() { FlushTrace(); }

namespace {
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void RunContext::FlushTrace() {
  if (!traceStream_ || traceBuffer_.empty()) return;
  traceStream_->write(traceBuffer_.data(), static_cast<std::streamsize>(traceBuffer_.size()));
  traceStream_->flush();
  traceBuffer_.clear();
  traceFlushedAt_ = NowMs();
}

bool RunContext::StartTrace(const std::string& path) {
  traceOn = true;
  traceFile = path;
  traceStream_ = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
  if (!*traceStream_) {
    traceStream_.reset();
    return false;
  }
  *traceStream_ << std::string(37, '*') << "\r\n";
  traceStream_->flush();
  traceFlushedAt_ = NowMs();
  return true;
}

void RunContext::StopTrace() {
  FlushTrace();
  traceStream_.reset();
  traceOn = false;
}

void RunContext::Trace(std::string_view line) {
  if (!traceOn || !traceStream_) return;
  traceBuffer_.append(line);
  traceBuffer_.append("\r\n");
  if (traceBuffer_.size() >= 65536 || NowMs() - traceFlushedAt_ >= 20) FlushTrace();
}

int32_t FolderPageCount(const RunContext& run, int32_t labels) {
  int64_t t = static_cast<int64_t>(labels) + std::max<int16_t>(run.values.FolderFirstLabel, 0);
  int64_t l = std::max<int64_t>(run.theme.FolderLabels.FolderLabelsPerPage, 1);
  return static_cast<int32_t>(t % l > 0 ? (t - t % l) / l + 1 : t / l);
}

int32_t BoxPageCount(const RunContext& run, int32_t labels) {
  int64_t t = labels;
  int64_t l = std::max<int64_t>(run.theme.BoxLabels.BoxLabelsPerPage, 1);
  return static_cast<int32_t>(t % l > 0 ? (t - t % l) / l + 1 : t / l);
}

}  // namespace vellory
