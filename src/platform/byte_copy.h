// Copies of short byte strings without a call: text is often built from many
// pieces of a few octets, where a call to memcpy costs more than the copy.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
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

}  // namespace vellory
