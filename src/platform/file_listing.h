// Listing the files of a folder by a literal name prefix and suffix. Nothing
// in either is a wildcard: "*" and "?" match only themselves.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

enum class NameCase { Sensitive, IgnoreAscii };

// Names (without folder) of the regular files in `folder` whose name begins
// with `prefix` and ends with `suffix` (the two may not overlap: the name is
// at least as long as both together), sorted by octets. A missing or
// unreadable folder gives an empty list.
std::vector<std::string> ListFiles(const std::filesystem::path& folder, std::string_view prefix,
                                   std::string_view suffix, NameCase nameCase = NameCase::Sensitive);

// The test behind ListFiles, for one name.
bool NameMatches(std::string_view name, std::string_view prefix, std::string_view suffix,
                 NameCase nameCase = NameCase::Sensitive);

}  // namespace vellory
