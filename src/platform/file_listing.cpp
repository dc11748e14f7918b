/*
 * Lists a folder's regular files by name prefix and suffix in one pass, then sorts them. File
 * system errors are not reported: they end the pass or skip the entry.
 */
#include "platform/file_listing.h"

#include <algorithm>

#include "platform/ascii.h"

namespace vellory {

namespace {

bool SameText(std::string_view a, std::string_view b, NameCase nameCase) {
  if (a.size() != b.size()) return false;
  if (nameCase == NameCase::Sensitive) return a == b;
  return EqualsIgnoreAsciiCase(a, b);
}

}  // namespace

bool NameMatches(std::string_view name, std::string_view prefix, std::string_view suffix, NameCase nameCase) {
  // Keeps the subtraction below from wrapping and the two parts from overlapping: "abc" fails for
  // "ab" and "bc", as 3 < 4.
  if (name.size() < prefix.size() + suffix.size()) return false;
  return SameText(name.substr(0, prefix.size()), prefix, nameCase) &&
         SameText(name.substr(name.size() - suffix.size()), suffix, nameCase);
}

std::vector<std::string> ListFiles(const std::filesystem::path& folder, std::string_view prefix,
                                   std::string_view suffix, NameCase nameCase) {
  std::vector<std::string> out;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    // Follows symbolic links, so a link to a regular file is listed; an entry whose type cannot be
    // read is skipped.
    if (!it->is_regular_file(fec)) continue;
    std::string name = it->path().filename().string();
    if (NameMatches(name, prefix, suffix, nameCase)) out.push_back(std::move(name));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace vellory
