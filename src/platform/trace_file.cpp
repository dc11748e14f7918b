#include "platform/trace_file.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/atomic_file.h"

namespace vellory {

namespace {

int64_t CoarseMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

bool TraceFile::Create(const std::string& path, mode_t mode, std::string* error) {
  Close();
  failed_ = false;
  failure_.clear();
  path_ = path;
  fd_ = CreateReplacingName(path, mode, error);
  if (fd_ < 0) return false;
  if (room_ < kFlushSize + 4096) {
    buffer_ = std::make_unique_for_overwrite<char[]>(kFlushSize + 4096);
    room_ = kFlushSize + 4096;
  }
  size_ = 0;
  flushedAtMs_ = CoarseMs();
  linesSinceClock_ = 0;
  return true;
}

void TraceFile::Grow(size_t n) {
  const size_t room = std::max(size_ + n, 2 * room_);
  auto bigger = std::make_unique_for_overwrite<char[]>(room);
  if (size_ > 0) std::memcpy(bigger.get(), buffer_.get(), size_);
  buffer_ = std::move(bigger);
  room_ = room;
}

void TraceFile::LinesAdded() {
  linesSinceClock_ = 0;
  if (size_ >= kFlushSize || CoarseMs() - flushedAtMs_ >= kMaxHoldMs) Flush();
}

bool TraceFile::Flush() {
  if (fd_ < 0) return !failed_;
  size_t done = 0;
  while (!failed_ && done < size_) {
    ssize_t n = ::write(fd_, buffer_.get() + done, size_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      failure_ = n < 0 ? std::strerror(errno) : "nothing could be written";
      break;
    }
    done += static_cast<size_t>(n);
  }
  size_ = 0;
  flushedAtMs_ = CoarseMs();
  linesSinceClock_ = 0;
  return !failed_;
}

void TraceFile::Close() {
  if (fd_ < 0) return;
  Flush();
  if (::close(fd_) != 0 && !failed_) {
    failed_ = true;
    failure_ = std::strerror(errno);
  }
  fd_ = -1;
}

}  // namespace vellory
