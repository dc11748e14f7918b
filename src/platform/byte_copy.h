// Copies of short byte strings without a call: text is often built from many
// pieces of a few octets, where a call to memcpy costs more than the copy.
// And the buffer output is gathered in before it is written.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace vellory {

// Copies `from` to `to` (which must not overlap it) and returns the end of
// the copy. Up to 16 octets are moved in two overlapping words of a fixed
// size; longer pieces go through memcpy.
inline char* CopyBytes(char* to, std::string_view from) {
  const size_t n = from.size();
  const char* s = from.data();
  if (n > 16) {
    std::memcpy(to, s, n);
  } else if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else if (n > 0) {
    to[0] = s[0];
    to[n / 2] = s[n / 2];
    to[n - 1] = s[n - 1];
  }
  return to + n;
}

// Appends the pieces to `text`, growing it once. None may lie in `text`.
inline void AppendPieces(std::string& text, std::initializer_list<std::string_view> pieces) {
  size_t total = 0;
  for (std::string_view p : pieces) total += p.size();
  const size_t at = text.size();
  text.resize(at + total);
  char* to = text.data() + at;
  for (std::string_view p : pieces) to = CopyBytes(to, p);
}

// Bytes gathered for writing, a piece at a time: the room grows by doubling,
// is never zero-filled, and is kept when the bytes are cleared, so a writer
// that empties it again and again allocates only while it grows.
class ByteBuffer {
 public:
  const char* Data() const { return bytes_.get(); }
  size_t Size() const { return size_; }
  std::string_view View() const { return {bytes_.get(), size_}; }
  void Clear() { size_ = 0; }
  // Makes room for `room` bytes in all.
  void Reserve(size_t room) {
    if (room > room_) Grow(room - size_);
  }
  // Whether n more bytes fit without growing.
  bool Fits(size_t n) const { return n <= room_ - size_; }
  // Room for n more bytes after those held; the caller writes them there and
  // counts them with Added.
  char* Space(size_t n) {
    if (!Fits(n)) Grow(n);
    return bytes_.get() + size_;
  }
  void Added(size_t n) { size_ += n; }
  void Append(std::string_view bytes) {
    if (bytes.empty()) return;
    std::memcpy(Space(bytes.size()), bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  // Appends the line followed by CR LF.
  void AppendLine(std::string_view line) {
    char* at = Space(line.size() + 2);
    if (!line.empty()) std::memcpy(at, line.data(), line.size());
    at[line.size()] = '\r';
    at[line.size() + 1] = '\n';
    size_ += line.size() + 2;
  }
  // Appends the pieces as one line followed by CR LF.
  void AppendLine(std::initializer_list<std::string_view> pieces) {
    size_t total = 2;
    for (std::string_view p : pieces) total += p.size();
    char* at = Space(total);
    for (std::string_view p : pieces) at = CopyBytes(at, p);
    at[0] = '\r';
    at[1] = '\n';
    size_ += total;
  }

 private:
  void Grow(size_t n) {
    const size_t room = std::max(size_ + n, 2 * room_);
    auto bigger = std::make_unique_for_overwrite<char[]>(room);
    if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    room_ = room;
  }

  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  size_t room_ = 0;
};

}  // namespace vellory
