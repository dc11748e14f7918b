// Database ids as numbers, for the prefetches' lookups.
#pragma once

#include <cstdint>
#include <string_view>

namespace vellory {

// The number of a database id in its decimal form ("0" or digits without a
// leading zero, at most 18 of them); -1 for any other text. An id the
// database gives is always in that form, so a text that is not one names
// nothing the database gave.
inline int64_t AsIdNumber(std::string_view s) {
  if (s.empty() || s.size() > 18 || (s[0] == '0' && s.size() > 1)) return -1;
  int64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace vellory
