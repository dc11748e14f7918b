/*
 * Collects trace text in memory and writes it to one descriptor in bulk. Added lines reach Flush
 * through LinesAdded once the buffer is big or old enough, and Flush first ends a pending repeat
 * run. After a failed write, flushing only empties the buffer.
 */
#include "platform/trace_file.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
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
  // Comes before the resets, since flushing the previous file may set failed_ and failure_.
  Close();
  failed_ = false;
  failure_.clear();
  path_ = path;
  fd_ = CreateReplacingName(path, mode, error);
  if (fd_ < 0) return false;
  buffer_.Clear();
  buffer_.Reserve(kFlushSize + 4096);
  flushedAtMs_ = CoarseMs();
  linesSinceClock_ = 0;
  repeats_ = 0;
  return true;
}

void TraceFile::LinesAdded() {
  linesSinceClock_ = 0;
  if (buffer_.Size() >= kFlushSize || CoarseMs() - flushedAtMs_ >= kMaxHoldMs) Flush();
}

void TraceFile::EndRepeat() {
  const int64_t n = repeats_;
  // Zeroed before LineAdded, which can reach Flush and would otherwise end this run again.
  repeats_ = 0;
  if (n == 1) {
    buffer_.AppendLine(repeated_);
  } else {
    // " (N times)", the count made by hand: a formatted print of it cost
    // more than the rest of the line's tracing.
    char count[32] = " (";
    // For n = 3, end is count + 3 and the suffix " (3 times)" has 10 characters.
    char* end = std::to_chars(count + 2, count + sizeof count - 8, n).ptr;
    std::memcpy(end, " times)", 7);
    buffer_.AppendLine({repeated_, std::string_view(count, static_cast<size_t>(end + 7 - count))});
  }
  LineAdded();
}

bool TraceFile::Flush() {
  if (fd_ < 0) return !failed_;
  if (repeats_ > 0) EndRepeat();
  size_t done = 0;
  // A short write advances done, and the loop sends the rest.
  while (!failed_ && done < buffer_.Size()) {
    ssize_t n = ::write(fd_, buffer_.Data() + done, buffer_.Size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      failure_ = n < 0 ? std::strerror(errno) : "nothing could be written";
      break;
    }
    done += static_cast<size_t>(n);
  }
  buffer_.Clear();
  flushedAtMs_ = CoarseMs();
  linesSinceClock_ = 0;
  return !failed_;
}

void TraceFile::Close() {
  if (fd_ < 0) return;
  Flush();
  // An earlier write failure keeps its reason.
  if (::close(fd_) != 0 && !failed_) {
    failed_ = true;
    failure_ = std::strerror(errno);
  }
  fd_ = -1;
}

}  // namespace vellory
