#include "platform/font_match_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/folders.h"
#include "platform/fontconfig_library.h"

namespace vellory {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "vellory font matches 2";
constexpr const char* kEnd = "end";

// The environment variables fontconfig's answer depends on: where its
// configuration is, the home and XDG folders its includes and font folders
// are named from, the locale its default language comes from, and where the
// dynamic linker looks for the library.
constexpr const char* kEnvironment[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
    "FC_LANG",         "LC_ALL",          "LC_CTYPE",           "LANG", "LD_LIBRARY_PATH", "LD_PRELOAD"};

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

bool Storable(std::string_view text) { return text.find_first_of("\t\r\n") == std::string_view::npos; }

// What stat says of a path, into `out`: inode, size and the two times; "-"
// when absent.
void PathStateInto(const std::string& path, std::string& out) {
  out.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    out = "-";
    return;
  }
  // "dev ino size mtime ctime", each time as seconds.nanoseconds (nine
  // digits); written without printf, which took about 4,000 instructions a
  // place (a run checks 80 or so).
  auto number = [&out](auto v) {
    char d[24];
    out.append(d, std::to_chars(d, d + sizeof d, v).ptr);
  };
  auto time = [&](const timespec& t) {
    number(static_cast<long long>(t.tv_sec));
    out += '.';
    char d[24];
    char* last = std::to_chars(d, d + sizeof d, static_cast<long long>(t.tv_nsec)).ptr;
    if (last - d < 9) out.append(static_cast<size_t>(9 - (last - d)), '0');
    out.append(d, last);
  };
  number(static_cast<unsigned long long>(st.st_dev));
  out += ' ';
  number(static_cast<unsigned long long>(st.st_ino));
  out += ' ';
  number(static_cast<unsigned long long>(st.st_size));
  out += ' ';
  time(st.st_mtim);
  out += ' ';
  time(st.st_ctim);
}

std::string PathState(const std::string& path) {
  std::string out;
  out.reserve(96);
  PathStateInto(path, out);
  return out;
}

// The whole of a small file; false when it cannot be read.
bool ReadWhole(const fs::path& p, std::string& out) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char piece[16384];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    out.append(piece, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

// The next line of `rest` (without its LF), as getline reads them: a last
// line without LF counts, an empty rest has none.
bool NextLine(std::string_view& rest, std::string_view& line) {
  if (rest.empty()) return false;
  const size_t lf = rest.find('\n');
  line = rest.substr(0, lf);
  rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
  return true;
}

// The program's name as fontconfig sees it (its <match> rules may test it).
std::string ProgramName() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.filename().string();
}

// The lines of the state that need no configuration (nor fontconfig):
// program and environment.
std::string ProcessState() {
  std::string s = "program " + ProgramName() + "\n";
  for (const char* name : kEnvironment) {
    const char* v = std::getenv(name);
    s += "env ";
    s += name;
    if (v != nullptr) {
      s += '=';
      s += v;
    }
    s += '\n';
  }
  return s;
}

std::string XdgConfigHome() {
  std::string xdg = Env("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg;
  return HomeFolder().string() + "/.config";
}

// The places an <include> in the configuration file `from` may name: its
// text read as fontconfig reads it (an "xdg" prefix, "~", absolute, or
// relative to the including file's folder or a configuration folder).
void IncludeTargets(const std::string& from, std::set<std::string>& paths) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return;
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  std::vector<std::string> bases{fs::path(from).parent_path().string()};
  std::error_code ec;
  fs::path real = fs::canonical(from, ec);
  if (!ec) bases.push_back(real.parent_path().string());
  std::string searchPath = Env("FONTCONFIG_PATH");
  for (size_t at = 0; at <= searchPath.size();) {
    size_t colon = searchPath.find(':', at);
    if (colon == std::string::npos) colon = searchPath.size();
    if (colon > at) bases.push_back(searchPath.substr(at, colon - at));
    at = colon + 1;
  }
  bases.push_back("/etc/fonts");
  const std::string sysroot = Env("FONTCONFIG_SYSROOT");
  size_t pos = 0;
  while ((pos = text.find("<include", pos)) != std::string::npos) {
    size_t close = text.find('>', pos);
    if (close == std::string::npos) break;
    std::string attributes = text.substr(pos, close - pos);
    pos = close + 1;
    if (!attributes.empty() && attributes.back() == '/') continue;
    size_t end = text.find("</include>", pos);
    if (end == std::string::npos) break;
    std::string name = text.substr(pos, end - pos);
    pos = end;
    size_t first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) continue;
    name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
    std::vector<std::string> targets;
    if (attributes.find("prefix=\"xdg\"") != std::string::npos) {
      targets.push_back(XdgConfigHome() + "/" + name);
    } else if (name.front() == '~') {
      targets.push_back(HomeFolder().string() + name.substr(1));
    } else if (name.front() == '/') {
      targets.push_back(name);
    } else {
      for (const auto& b : bases) targets.push_back(b + "/" + name);
    }
    for (const auto& t : targets) {
      paths.insert(t);
      if (!sysroot.empty()) paths.insert(sysroot + t);
    }
  }
}

void AddList(FcStrList* list, std::set<std::string>& paths, std::vector<std::string>* files = nullptr) {
  if (list == nullptr) return;
  const FontconfigFunctions& fc = *Fontconfig();
  while (FcChar8* s = fc.StrListNext(list)) {
    std::string p(reinterpret_cast<const char*>(s));
    paths.insert(p);
    if (files != nullptr) files->push_back(p);
  }
  fc.StrListDone(list);
}

// The whole state: the process lines, then one "path" line per watched
// place, sorted.
std::string ConfigState(FcConfig* config) {
  std::set<std::string> paths;
  std::vector<std::string> files;
  const FontconfigFunctions& fc = *Fontconfig();
  AddList(fc.ConfigGetConfigFiles(config), paths, &files);
  AddList(fc.ConfigGetConfigDirs(config), paths);
  AddList(fc.ConfigGetFontDirs(config), paths);
  // The library that made the answers: its file, and the dynamic linker's
  // cache that leads a process to that file (with LD_LIBRARY_PATH and
  // LD_PRELOAD among the environment lines). A new version of fontconfig is
  // a new file there. The library's own version is not asked: asking it
  // would load the library in every process.
  if (std::string library = FontconfigLibraryFile(); !library.empty()) paths.insert(library);
  paths.insert("/etc/ld.so.cache");
  for (const auto& f : files) {
    // The folders holding each configuration file (a file added beside it
    // changes the folder), through links too; the file itself is watched
    // through its name, whose state is that of the file a link leads to.
    paths.insert(fs::path(f).parent_path().string());
    std::error_code ec;
    fs::path real = fs::canonical(f, ec);
    if (!ec) paths.insert(real.parent_path().string());
    struct stat st {};
    if (::stat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode)) IncludeTargets(f, paths);
  }
  // The user's configuration places, present or not.
  const std::string xdg = XdgConfigHome(), home = HomeFolder().string();
  for (const std::string& p : {xdg + "/fontconfig", xdg + "/fontconfig/conf.d", xdg + "/fontconfig/fonts.conf",
                               home + "/.fonts.conf", home + "/.fonts.conf.d", std::string("/etc/fonts"),
                               std::string("/etc/fonts/fonts.conf"), std::string("/etc/fonts/local.conf")})
    paths.insert(p);
  std::string s = ProcessState();
  for (const auto& p : paths) s += "path " + p + "\t" + PathState(p) + "\n";
  return s;
}

}  // namespace

fs::path DefaultFontMatchCacheFile() {
  std::string xdg = Env("XDG_CACHE_HOME");
  fs::path base = !xdg.empty() && xdg.front() == '/' ? fs::path(xdg) : HomeFolder() / ".cache";
  return base / "vellory" / "font-matches";
}

FontMatchCache::FontMatchCache(fs::path file) : file_(std::move(file)) {}

void FontMatchCache::Load() {
  loaded_ = true;
  if (file_.empty()) return;
  std::string text;
  if (!ReadWhole(file_, text)) return;
  std::string_view rest = text, line;
  if (!NextLine(rest, line) || line != kHeader) return;
  // The state lines: the process part must equal this process's, and every
  // watched place must be as it was. The process lines come first; the
  // state is the text of all of them, each with its LF.
  const size_t stateAt = static_cast<size_t>(rest.data() - text.data());
  size_t headEnd = std::string_view::npos;
  std::string path, now;
  bool answersLine = false;
  while (NextLine(rest, line)) {
    if (line == "answers") {
      answersLine = true;
      break;
    }
    if (line.starts_with("path ")) {
      const size_t tab = line.find('\t', 5);
      if (tab == std::string_view::npos) return;
      if (headEnd == std::string_view::npos) headEnd = static_cast<size_t>(line.data() - text.data());
      path.assign(line.substr(5, tab - 5));
      PathStateInto(path, now);
      if (now != line.substr(tab + 1)) return;
    } else if (headEnd != std::string_view::npos || (!line.starts_with("program ") && !line.starts_with("env "))) {
      return;
    }
  }
  // Where the state ends: before the "answers" line, or at the end of the
  // text when there is none (then no answer follows and the end line is
  // missing, so nothing is taken).
  const size_t stateEnd = answersLine ? static_cast<size_t>(line.data() - text.data()) : text.size();
  if (headEnd == std::string_view::npos || std::string_view(text).substr(stateAt, headEnd - stateAt) != ProcessState())
    return;
  std::map<Key, Answer> answers;
  bool ended = false;
  while (NextLine(rest, line)) {
    if (line == kEnd) {
      ended = true;
      break;
    }
    // match TAB name TAB bold TAB italic TAB index TAB file
    std::array<std::string_view, 6> f;
    size_t count = 0, at = 0;
    for (;;) {
      const size_t tab = line.find('\t', at);
      if (count < f.size())
        f[count] = line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at);
      ++count;
      if (tab == std::string_view::npos) break;
      at = tab + 1;
    }
    if (count != 6 || f[0] != "match" || (f[2] != "0" && f[2] != "1") || (f[3] != "0" && f[3] != "1") || f[4].empty() ||
        f[4].find_first_not_of("0123456789") != std::string_view::npos || f[4].size() > 6 || f[5].empty())
      return;
    int index = 0;
    for (const char d : f[4]) index = index * 10 + (d - '0');
    answers[Key{std::string(f[1]), f[2] == "1", f[3] == "1"}] = Answer{std::string(f[5]), index};
  }
  if (!ended) return;  // cut short: a write that did not finish
  state_.assign(text, stateAt, stateEnd - stateAt);
  answers_ = std::move(answers);
  valid_ = true;
}

bool FontMatchCache::Find(const std::string& name, bool bold, bool italic, std::string& file, int& index) {
  if (!loaded_) Load();
  if (!valid_) return false;
  auto it = answers_.find(Key{name, bold, italic});
  if (it == answers_.end()) return false;
  file = it->second.File;
  index = it->second.Index;
  return true;
}

void FontMatchCache::ConfigLoaded(FcConfig* config) {
  if (!loaded_) Load();
  if (file_.empty() || config == nullptr) return;
  std::string state = ConfigState(config);
  if (!valid_ || state != state_) answers_.clear();
  state_ = std::move(state);
  valid_ = true;
}

void FontMatchCache::Store(const std::string& name, bool bold, bool italic, const std::string& file, int index) {
  if (file_.empty() || !valid_ || !Storable(name) || !Storable(file) || file.empty()) return;
  answers_[Key{name, bold, italic}] = Answer{file, index};
  Write();
}

void FontMatchCache::Forget(const std::string& name, bool bold, bool italic) {
  answers_.erase(Key{name, bold, italic});
}

void FontMatchCache::Write() {
  // A name holding a line end or a TAB (in a path or the environment) makes
  // a file that never reads back as valid: safe, only not remembered.
  std::string text = std::string(kHeader) + "\n" + state_ + "answers\n";
  for (const auto& [key, answer] : answers_) {
    text += "match\t" + std::get<0>(key) + (std::get<1>(key) ? "\t1" : "\t0") + (std::get<2>(key) ? "\t1\t" : "\t0\t") +
            std::to_string(answer.Index) + "\t" + answer.File + "\n";
  }
  text += kEnd;
  text += '\n';
  // The folder and its missing parents only for the user; a temporary file
  // renamed over the old one, so a reader sees the old or the new file. No
  // sync: a file cut short by a crash lacks its end line and is ignored.
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path p = file_.parent_path(); !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) ::mkdir(it->c_str(), 0700);
  // A name of this process and this write, so two writers never share one.
  static std::atomic<unsigned> writes{0};
  std::string temp = file_.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++writes);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), file_.c_str()) != 0) ::unlink(temp.c_str());
}

}  // namespace vellory
