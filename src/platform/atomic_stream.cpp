/*
 * Puts a standard output stream in front of AtomicFileWriter, so formatted output reaches the
 * target only on a commit. Open starts the file, and Commit or Abort ends it. Otherwise Finish,
 * run by the destructor and by move assignment, decides: it commits only if CommitOnClose was
 * called after Open and no new exception is in flight.
 */
#include "platform/atomic_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <streambuf>
#include <string_view>

namespace vellory {

// The stream's buffer hands every piece straight to the writer, which keeps
// a buffer of its own.
class AtomicOutputStream::Buffer : public std::streambuf {
 public:
  AtomicFileWriter Writer;
  bool AutoCommit = false;
  int ExceptionsAtOpen = 0;
  std::function<void(const std::string&)> Failed;

 protected:
  // No put area is set, so single characters arrive here. An eof argument carries nothing to write
  // and counts as success.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return Writer.Write(std::string_view(&ch, 1)) ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return Writer.Write(std::string_view(s, static_cast<size_t>(n))) ? n : 0;
  }
};

// The base is built before buf_ exists, so it starts with a null buffer; rdbuf then sets the real
// one and clears the bad state.
AtomicOutputStream::AtomicOutputStream() : std::ostream(nullptr), buf_(std::make_unique<Buffer>()) {
  rdbuf(buf_.get());
}

AtomicOutputStream::~AtomicOutputStream() { Finish(); }

AtomicOutputStream::AtomicOutputStream(AtomicOutputStream&& other) noexcept
    : std::ostream(std::move(other)), buf_(std::move(other.buf_)) {
  // Moving the base does not move its buffer pointer; set_rdbuf sets it and keeps the stream
  // state.
  set_rdbuf(buf_.get());
  other.buf_ = std::make_unique<Buffer>();
  other.set_rdbuf(other.buf_.get());
  other.setstate(std::ios::badbit);
}

AtomicOutputStream& AtomicOutputStream::operator=(AtomicOutputStream&& other) noexcept {
  if (this == &other) return *this;
  // This stream's own file is committed or dropped before the other's takes its place.
  Finish();
  std::ostream::operator=(std::move(other));
  buf_.swap(other.buf_);
  set_rdbuf(buf_.get());
  other.set_rdbuf(other.buf_.get());
  other.buf_->Writer.Abort();
  other.buf_->AutoCommit = false;
  other.setstate(std::ios::badbit);
  return *this;
}

bool AtomicOutputStream::Open(const std::filesystem::path& path, mode_t mode, LinkPolicy links, bool append) {
  clear();
  buf_->AutoCommit = false;
  buf_->ExceptionsAtOpen = std::uncaught_exceptions();
  if (!buf_->Writer.Open(path, mode, links)) {
    setstate(std::ios::badbit);
    return false;
  }
  if (append) {
    // The earlier file's bytes first; a link in its place is not followed
    // when the writer replaces names.
    const int flags = O_RDONLY | O_CLOEXEC | (links == LinkPolicy::ReplaceName ? O_NOFOLLOW : 0);
    // The old file is still in place until the commit, so it can be read while its replacement is
    // written; a missing one adds nothing.
    const int fd = ::open(buf_->Writer.Target().c_str(), flags);
    if (fd >= 0) {
      char block[65536];
      for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        buf_->Writer.Write(std::string_view(block, static_cast<size_t>(n)));
      }
      ::close(fd);
    }
  }
  return true;
}

bool AtomicOutputStream::Commit() {
  buf_->AutoCommit = false;
  const bool ok = buf_->Writer.Commit();
  if (!ok) setstate(std::ios::badbit);
  return ok;
}

void AtomicOutputStream::Abort() {
  buf_->AutoCommit = false;
  buf_->Writer.Abort();
}

bool AtomicOutputStream::is_open() const { return buf_->Writer.IsOpen(); }

std::string AtomicOutputStream::Error() const { return buf_->Writer.Error(); }

// Must follow Open, which switches the automatic commit off.
void AtomicOutputStream::CommitOnClose(std::function<void(const std::string&)> failed) {
  buf_->AutoCommit = true;
  buf_->Failed = std::move(failed);
}

void AtomicOutputStream::Finish() {
  if (!buf_ || !buf_->Writer.IsOpen()) return;
  // Comparing counts lets a stream opened during unwinding still commit: 1 at Open and 1 here is
  // no new exception, while 0 and then 1 drops the file.
  if (!buf_->AutoCommit || std::uncaught_exceptions() > buf_->ExceptionsAtOpen) {
    buf_->Writer.Abort();
    return;
  }
  buf_->AutoCommit = false;
  if (!buf_->Writer.Commit() && buf_->Failed) buf_->Failed(buf_->Writer.Error());
}

}  // namespace vellory
