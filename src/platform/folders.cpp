/*
 * Resolves the folders the program works with from environment variables, falling back step by
 * step to other sources. Each lookup reads the environment afresh and keeps no state, so a changed
 * variable shows in the next call. The settings and documents lookups build on the home folder,
 * which ends at "/" when nothing else names one. Only the step that ensures the settings folder
 * writes to the disk; the others just compute a path.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace vellory {

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Expands a user-dirs.dirs value: "$HOME/Documents" or an absolute path.
std::string ExpandUserDirsValue(std::string v, const fs::path& home) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  // Dropping the five characters of "$HOME" keeps the slash: with home /home/u, "$HOME/Documents"
  // gives "/home/u/Documents".
  if (v.starts_with("$HOME")) return home.string() + v.substr(5);
  if (!v.empty() && v.front() == '/') return v;
  return {};
}

}  // namespace

fs::path HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return fs::path(home);
  std::vector<char> buf(16384);
  struct passwd pw {};
  struct passwd* out = nullptr;
  // A user without an entry also returns 0 but leaves out null, so both are tested. The name
  // points into buf and is copied into the path before buf goes.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &out) == 0 && out && out->pw_dir) return fs::path(out->pw_dir);
  return fs::path("/");
}

fs::path SettingsFolder() {
  std::string dir = Env("VELLORY_CONFIG_DIR");
  if (!dir.empty()) return fs::path(dir);
  std::string xdg = Env("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') return fs::path(xdg) / "vellory";
  return HomeFolder() / ".config" / "vellory";
}

bool EnsureSettingsFolder(std::string* error) {
  fs::path dir = SettingsFolder();
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  if (fs::exists(dir, ec)) {
    if (error) *error = "The settings folder " + dir.string() + " is not a folder.";
    return false;
  }
  // Every folder of the path that is missing is created 0700, whatever the
  // umask: the parents of a settings folder hold nothing for others either.
  std::vector<fs::path> missing;
  for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
    if (fs::exists(fs::symlink_status(p, ec)) || fs::is_directory(p, ec)) break;
    missing.push_back(p);
    // The parent of "/" is "/" itself, so without this stop the walk could go on forever.
    if (p == p.parent_path()) break;
  }
  // The list runs from the deepest folder up, so it is walked backwards: mkdir needs the parent to
  // exist first.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // A failed mkdir is accepted when the folder is there by now, as when another process made it
    // meanwhile.
    if (::mkdir(it->c_str(), 0700) == 0) {
      ::chmod(it->c_str(), 0700);
    } else if (!fs::is_directory(*it, ec)) {
      if (error) *error = "The settings folder " + dir.string() + " could not be created.";
      return false;
    }
  }
  return true;
}

fs::path DocumentsFolder() {
  fs::path home = HomeFolder();
  std::string env = Env("XDG_DOCUMENTS_DIR");
  if (!env.empty()) return fs::path(env);

  std::string xdg = Env("XDG_CONFIG_HOME");
  fs::path config = (!xdg.empty() && xdg.front() == '/') ? fs::path(xdg) : home / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DOCUMENTS_DIR=";
    if (!line.starts_with(key)) continue;
    std::string value = ExpandUserDirsValue(line.substr(key.size()), home);
    // xdg-user-dir answers the home folder itself for "$HOME/".
    if (!value.empty()) return fs::path(value);
  }
  std::error_code ec;
  if (fs::is_directory(home / "Documents", ec)) return home / "Documents";
  return home;
}

fs::path InstallationFolder() {
  std::string env = Env("VELLORY_DATA_DIR");
  if (!env.empty()) return fs::path(env);
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /usr/bin/prog the two parent steps give /usr, hence /usr/share/vellory.
    fs::path share = exe.parent_path().parent_path() / "share" / "vellory";
    if (fs::is_directory(share, ec)) return share;
  }
  return fs::path(VELLORY_SOURCE_DIR) / "data";
}

std::string FolderWithSlash(const fs::path& folder) {
  std::string s = folder.string();
  if (s.empty() || s.back() != '/') s.push_back('/');
  return s;
}

}  // namespace vellory
