// Building small ISO 2709 records in tests: a leader, a directory and the
// field texts, with the lengths and the base address computed.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace vellory::testing {

// An ISO 2709 record from (tag, field text without its end of field) pairs;
// the record length and base address of `leader` are filled in.
inline std::string BuildRecord(const std::vector<std::pair<std::string, std::string>>& fields,
                               std::string leader = "00000nam a2200000 a 4500") {
  constexpr char kFieldEnd = '\x1E';
  constexpr char kRecordEnd = '\x1D';
  std::string directory, data;
  for (const auto& [tag, text] : fields) {
    char entry[16];
    std::snprintf(entry, sizeof entry, "%.3s%04zu%05zu", tag.c_str(), text.size() + 1, data.size());
    directory += entry;
    data += text;
    data += kFieldEnd;
  }
  const size_t base = 24 + directory.size() + 1;
  const size_t total = base + data.size() + 1;
  char digits[8];
  std::snprintf(digits, sizeof digits, "%05zu", total);
  leader.replace(0, 5, digits);
  std::snprintf(digits, sizeof digits, "%05zu", base);
  leader.replace(12, 5, digits);
  return leader + directory + kFieldEnd + data + kRecordEnd;
}

}  // namespace vellory::testing
