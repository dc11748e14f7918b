/*
 * Reads one descriptor either in blocks through Read or as a stdio stream laid over Read, after an
 * optional look at its first octets. Sniff gathers what it reads in head_, and Read hands that out
 * before it returns to the descriptor, so no seek is needed. The answer is kept after the first
 * call, which has to come before any Read because it judges whatever the descriptor gives next.
 */
#include "tool_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vellory {

namespace {

// The sniff gives up after this many blanks: the input is then read as
// ISO 2709, whose reader reports what it finds.
constexpr size_t kSniffLimit = 1 << 20;

ssize_t ReadThrough(void* input, char* to, size_t n) { return static_cast<ToolInput*>(input)->Read(to, n); }

}  // namespace

ToolInput::~ToolInput() {
  // The stream goes first because its cookie is this object. It has no close function, so fclose
  // leaves the descriptor to the next line.
  if (stream_ != nullptr) std::fclose(stream_);
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
}

bool ToolInput::Open(const std::string& path) {
  path_ = path;
  if (path == "-") {
    fd_ = 0;
    ownsFd_ = false;
  } else {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      error_ = "Cannot open " + path + ": " + std::strerror(errno);
      return false;
    }
    ownsFd_ = true;
  }
  if (::fstat(fd_, &status_) != 0) {
    error_ = "Cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISDIR(status_.st_mode)) {
    error_ = "Cannot open " + path + ": it is a folder";
    return false;
  }
  return true;
}

namespace {

// Wide XML: a UTF-16 or UTF-32 byte-order mark, or "<" with a zero octet.
bool WideXmlStart(std::string_view h) {
  // The views with a length are needed because those literals hold zero octets. FF FE also covers
  // the UTF-32 little-endian mark, which begins with it.
  return h.starts_with("\xFF\xFE") || h.starts_with("\xFE\xFF") || h.starts_with(std::string_view("\0\0\xFE\xFF", 4)) ||
         h.starts_with(std::string_view("<\0", 2)) || h.starts_with(std::string_view("\0<", 2));
}

}  // namespace

ToolInput::Looks ToolInput::Sniff() {
  if (sniffed_) return looks_;
  sniffed_ = true;
  char block[4096];
  bool ended = false;
  auto more = [&] {
    while (true) {
      const ssize_t n = ::read(fd_, block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ended = true;
      if (n > 0) head_.append(block, static_cast<size_t>(n));
      return;
    }
  };
  while (!ended && head_.size() < 4) more();
  if (WideXmlStart(head_)) return looks_ = Looks::kWideXml;
  for (size_t at = std::string_view(head_).starts_with("\xEF\xBB\xBF") ? 3 : 0;;) {
    for (; at < head_.size(); ++at) {
      const char c = head_[at];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
      return looks_ = c == '<' ? Looks::kXml : Looks::kIso2709;
    }
    // looks_ still has its initial kIso2709 here, so an empty or all-blank input counts as ISO
    // 2709.
    if (ended || head_.size() >= kSniffLimit) return looks_;
    more();
  }
}

ssize_t ToolInput::Read(char* to, size_t n) {
  if (headAt_ < head_.size()) {
    // Kept and new octets are not joined in one call: with 4096 kept and n of 1 MiB, this returns
    // 4096.
    const size_t k = std::min(n, head_.size() - headAt_);
    std::memcpy(to, head_.data() + headAt_, k);
    headAt_ += k;
    if (headAt_ == head_.size()) {
      head_.clear();
      head_.shrink_to_fit();
      headAt_ = 0;
    }
    return static_cast<ssize_t>(k);
  }
  while (true) {
    const ssize_t got = ::read(fd_, to, n);
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

std::FILE* ToolInput::Stream() {
  if (stream_ == nullptr) {
    cookie_io_functions_t io{};
    io.read = ReadThrough;
    stream_ = ::fopencookie(this, "rb", io);
  }
  return stream_;
}

}  // namespace vellory
