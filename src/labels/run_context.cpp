#include "labels/run_context.h"

namespace vellory {

RunContext::RunContext() {
  now = [] {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
  };
}

RunContext::~RunContext() = default;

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
  return true;
}

void RunContext::StopTrace() {
  traceStream_.reset();
  traceOn = false;
}

void RunContext::Trace(std::string_view line) {
  if (!traceOn || !traceStream_) return;
  traceStream_->write(line.data(), static_cast<std::streamsize>(line.size()));
  traceStream_->write("\r\n", 2);
  traceStream_->flush();
}

}  // namespace vellory
