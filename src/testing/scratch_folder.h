// A folder of its own for a test, a benchmark or a fuzz target: made with
// mkdtemp and removed with its contents at the end.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellory::testing {

class ScratchFolder {
 public:
  ScratchFolder() : ScratchFolder(std::filesystem::temp_directory_path()) {}
  // A new folder inside `parent`, removed with its contents at the end.
  explicit ScratchFolder(const std::filesystem::path& parent) : ScratchFolder(parent, "vellory-labels") {}
  // The same, its name `prefix` and six random characters. Throws when the
  // folder cannot be made.
  ScratchFolder(const std::filesystem::path& parent, std::string_view prefix) {
    std::string tmpl = (parent / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make a folder like " + tmpl);
    path_ = tmpl;
  }
  // An existing folder, used as it is and left in place at the end.
  struct Existing {};
  ScratchFolder(Existing, std::filesystem::path folder) : path_(std::move(folder)), keep_(true) {}
  ~ScratchFolder() {
    if (keep_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string Folder() const { return path_.string() + "/"; }
  // Names in the folder, sorted; only those ending in `suffix` when given.
  std::vector<std::string> Names(std::string_view suffix = {}) const {
    std::vector<std::string> v;
    for (auto& e : std::filesystem::directory_iterator(path_)) {
      std::string n = e.path().filename().string();
      if (suffix.empty() || (n.size() >= suffix.size() && n.substr(n.size() - suffix.size()) == suffix)) v.push_back(n);
    }
    std::sort(v.begin(), v.end());
    return v;
  }

 private:
  std::filesystem::path path_;
  bool keep_ = false;
};

}  // namespace vellory::testing
