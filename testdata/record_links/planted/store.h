// Fixture for tools/check_record_links.py: the store, which the test allows
// to name its links.
#pragma once

#include <cstdint>
#include <vector>

namespace planted {

struct Entry {
  int64_t NextIndex = -1;
  int64_t PrevIndex = -1;
};

struct Store {
  int64_t First = -1;
  std::vector<Entry> Fields;
};

}  // namespace planted
