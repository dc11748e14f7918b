// A trace that grows while a run goes on: lines are kept in memory and
// written out in large pieces, so tracing costs no system call per line. The
// owner flushes before anything that waits on the user and at the end, which
// keeps the file complete up to the last line whenever someone may look.
// The file replaces its name and never writes through a link. A write that
// fails (a full disk) is remembered with its reason; the lines after it are
// dropped. A line traced many times in a row through Repeat is written once
// with the count: "LINE (N times)".
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/byte_copy.h"

namespace vellory {

class TraceFile {
 public:
  TraceFile() = default;
  ~TraceFile() { Close(); }
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Creates the file (see CreateReplacingName). False, with a reason in
  // *error, when it cannot be created.
  bool Create(const std::string& path, mode_t mode, std::string* error = nullptr);
  // Appends the bytes as they are.
  void Append(std::string_view bytes) {
    if (fd_ < 0) return;
    if (repeats_ > 0) EndRepeat();
    buffer_.Append(bytes);
    if (buffer_.Size() >= kFlushSize) Flush();
  }
  // Appends one line followed by CR LF.
  void Line(std::string_view line) {
    if (fd_ < 0) return;
    if (repeats_ > 0) EndRepeat();
    buffer_.AppendLine(line);
    LineAdded();
  }
  // Appends one line made of the pieces, followed by CR LF.
  void Line(std::initializer_list<std::string_view> pieces) {
    if (fd_ < 0) return;
    if (repeats_ > 0) EndRepeat();
    buffer_.AppendLine(pieces);
    LineAdded();
  }
  // Appends `count` lines at once: `lines` holds them, each followed by CR
  // LF (a run that traces the same few lines again and again).
  void Lines(std::string_view lines, int count) {
    if (fd_ < 0) return;
    if (repeats_ > 0) EndRepeat();
    buffer_.Append(lines);
    linesSinceClock_ += count;
    if (buffer_.Size() >= kFlushSize || linesSinceClock_ >= kLinesPerClockCheck) LinesAdded();
  }
  // Appends one line (without its CR LF) that may come many times in a row,
  // `count` times: the same line traced again before anything else is
  // counted, and the run is written as one line, "LINE" once, "LINE (N
  // times)" for more, when anything else is traced, on Flush and on Close.
  void Repeat(std::string_view line, int64_t count = 1) {
    if (fd_ < 0 || count <= 0) return;
    if (repeats_ > 0 && line == repeated_) {
      repeats_ += count;
      return;
    }
    if (repeats_ > 0) EndRepeat();
    repeated_.assign(line);
    repeats_ = count;
  }
  // Writes what is held. False once a write failed.
  bool Flush();
  void Close();

  bool IsOpen() const { return fd_ >= 0; }
  // True once a write (or the last flush) failed; the reason is kept.
  bool Failed() const { return failed_; }
  const std::string& FailureReason() const { return failure_; }
  const std::string& Path() const { return path_; }

 private:
  static constexpr size_t kFlushSize = 1 << 16;
  // The clock is looked at once every this many lines, so held lines reach
  // the file within about 20 ms even when nothing flushes them.
  static constexpr int kLinesPerClockCheck = 256;
  static constexpr int64_t kMaxHoldMs = 20;
  void LinesAdded();
  // Writes the run of repeated lines held (see Repeat).
  void EndRepeat();
  void LineAdded() {
    if (buffer_.Size() >= kFlushSize || ++linesSinceClock_ >= kLinesPerClockCheck) LinesAdded();
  }

  int fd_ = -1;
  bool failed_ = false;
  int linesSinceClock_ = 0;
  int64_t flushedAtMs_ = 0;
  ByteBuffer buffer_;     // the lines not yet written
  std::string repeated_;  // the line Repeat counts, `repeats_` times so far
  int64_t repeats_ = 0;
  std::string path_;
  std::string failure_;
};

}  // namespace vellory
