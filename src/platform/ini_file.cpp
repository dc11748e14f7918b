/*
 * Keeps a settings file as one UTF-8 string with an index of its lines, and changes it by splicing
 * that string, so lines no edit touches keep their comments, spacing and order. The index holds
 * offsets into the text, so it is rebuilt after each edit, before the next lookup. Reads by file
 * name go through a cache whose entries count only while stat gives the same identity. Saves copy
 * the cached document, edit the copy, write it atomically and put it in the cache, under the cache
 * mutex and a lock on the file's folder.
 */
#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/encoding.h"
#include "platform/folders.h"

namespace vellory {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- document

namespace {

// LF is left out because lines are already split on it. CR is in, so a stray one before the line
// end does not become part of a name or value.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string Fold(std::string_view s) { return UpperAscii(s); }

// Indexed names come from single lines and hold no LF, so the separator keeps pairs apart: "a"
// with "bc" gives "a\nbc", "ab" with "c" gives "ab\nc".
std::string KeyId(std::string_view foldedSection, std::string_view foldedKey) {
  std::string id;
  id.reserve(foldedSection.size() + 1 + foldedKey.size());
  id.append(foldedSection).push_back('\n');
  id.append(foldedKey);
  return id;
}

// The length 3 is given because the set contains a NUL, at which a plain literal would end. A
// break inside a stored name or value would split its line.
bool HasBreak(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

std::string AsUtf8(std::string_view s) { return IsValidUtf8(s) ? std::string(s) : Windows1252ToUtf8(s); }

// The folded form of a name passed in by a caller.
std::string NameKey(std::string_view name) { return Fold(AsUtf8(Trim(name))); }

constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

// The encoding is decided for the file as a whole: one invalid UTF-8 sequence makes all of it
// Windows-1252. The flag lets ToBytes write it back in that encoding.
IniDocument IniDocument::FromBytes(std::string_view bytes) {
  IniDocument d;
  if (IsValidUtf8(bytes)) {
    d.text_ = std::string(bytes);
  } else {
    d.text_ = Windows1252ToUtf8(bytes);
    d.cp1252_ = true;
  }
  d.Index();
  return d;
}

// Rebuilds everything from text_. Each Line holds offsets, not text, so any Line taken before a
// Splice is stale after it.
void IniDocument::Index() {
  lines_.clear();
  sections_.clear();
  keys_.clear();
  const std::string& t = text_;
  size_t pos = 0;
  std::string currentSection;
  bool inSection = false;
  while (pos < t.size()) {
    Line l;
    l.Begin = pos;
    size_t nl = t.find('\n', pos);
    size_t contentEnd = nl == std::string::npos ? t.size() : nl;
    l.EndLength = nl == std::string::npos ? 0 : 1;
    // For "a=1\r\n" at offset 0 the LF is at 4, the content ends at 3, EndLength is 2 and the next
    // line begins at 5.
    if (nl != std::string::npos && contentEnd > pos && t[contentEnd - 1] == '\r') {
      --contentEnd;
      l.EndLength = 2;
    }
    l.Length = contentEnd - pos;
    pos = contentEnd + l.EndLength;

    size_t p = l.Begin, q = contentEnd;
    // A byte order mark is skipped only when looking for the name. Begin still points at it, so
    // rewriting the first line keeps it.
    if (lines_.empty() && std::string_view(t).substr(p, 3) == kBom) p += 3;
    while (p < q && IsSpace(t[p])) ++p;
    while (q > p && IsSpace(t[q - 1])) --q;
    if (p == q) {
      l.Kind = Kind::Blank;
    } else if (t[p] == ';') {
      l.Kind = Kind::Comment;
    } else if (t[p] == '[') {
      size_t close = t.find(']', p + 1);
      // Without a ']' on this line the name runs to the line's end, so "[Main" opens the section
      // Main. Text after the ']' is ignored.
      size_t nameEnd = (close == std::string::npos || close > q) ? q : close;
      size_t a = p + 1, b = nameEnd;
      while (a < b && IsSpace(t[a])) ++a;
      while (b > a && IsSpace(t[b - 1])) --b;
      l.Kind = Kind::Section;
      l.NameBegin = a;
      l.NameLength = b - a;
      currentSection = Fold(LineName(l));
      inSection = true;
      // A section may have several headers; all are kept, in file order.
      sections_[currentSection].push_back(lines_.size());
    } else {
      size_t eq = t.find('=', p);
      // The search can run on into later lines, hence the test against q. A line without '=', or
      // with nothing before it, is not a key but stays in the text.
      if (eq != std::string::npos && eq < q) {
        size_t b = eq;
        while (b > p && IsSpace(t[b - 1])) --b;
        size_t v = eq + 1;
        while (v < q && IsSpace(t[v])) ++v;
        if (b > p) {
          l.Kind = Kind::Key;
          l.NameBegin = p;
          l.NameLength = b - p;
          l.ValueBegin = v;
          l.ValueLength = q - v;
          // emplace keeps the first of duplicate keys, so the first one in the file wins. A key
          // above the first header belongs to no section and is not indexed.
          if (inSection) keys_.emplace(KeyId(currentSection, Fold(LineName(l))), lines_.size());
        }
      }
    }
    lines_.push_back(l);
  }
}

// Takes off one pair of matching quotes: "a b" in quotes gives a b. A lone quote character is
// shorter than two and stays.
std::string IniDocument::ValueOf(const Line& l) const {
  std::string_view v = std::string_view(text_).substr(l.ValueBegin, l.ValueLength);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// The first line that has an ending decides for added lines; a text without any gets LF.
std::string_view IniDocument::LineEnd() const {
  for (const Line& l : lines_)
    if (l.EndLength == 2)
      return "\r\n";
    else if (l.EndLength == 1)
      return "\n";
  return "\n";
}

// Ranges are half open, from the line after a header to the next header or the end. An empty
// section gives an empty range, and first - 1 is always the header's line.
std::vector<std::pair<size_t, size_t>> IniDocument::SectionRanges(const std::string& folded) const {
  std::vector<std::pair<size_t, size_t>> out;
  auto it = sections_.find(folded);
  if (it == sections_.end()) return out;
  for (size_t h : it->second) {
    size_t e = h + 1;
    while (e < lines_.size() && lines_[e].Kind != Kind::Section) ++e;
    out.emplace_back(h + 1, e);
  }
  return out;
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
  auto it = keys_.find(KeyId(NameKey(section), NameKey(key)));
  if (it == keys_.end()) return std::nullopt;
  return ValueOf(lines_[it->second]);
}

// Joins all sections of this name and takes the first of duplicate keys, which is the one Value
// returns.
std::vector<IniEntry> IniDocument::Section(std::string_view section) const {
  std::vector<IniEntry> out;
  std::unordered_set<std::string> seen;
  for (auto [a, b] : SectionRanges(NameKey(section))) {
    for (size_t i = a; i < b; ++i) {
      const Line& l = lines_[i];
      if (l.Kind != Kind::Key) continue;
      if (!seen.insert(Fold(LineName(l))).second) continue;
      out.push_back(IniEntry{std::string(LineName(l)), ValueOf(l)});
    }
  }
  return out;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const Line& l : lines_)
    if (l.Kind == Kind::Section && seen.insert(Fold(LineName(l))).second) out.emplace_back(LineName(l));
  return out;
}

bool IniDocument::HasSection(std::string_view section) const { return sections_.count(NameKey(section)) != 0; }

// Changes only the text. The caller runs Index afterwards, and with several splices works from the
// back so that the offsets still to be used stay right.
void IniDocument::Splice(size_t at, size_t removeLength, std::string_view insert) {
  text_.replace(at, removeLength, insert);
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  std::string sec = AsUtf8(Trim(section)), k = AsUtf8(Trim(key)), v = AsUtf8(value);
  if (sec.empty() || k.empty() || HasBreak(sec) || HasBreak(k) || HasBreak(v)) return false;
  // Such names would read back differently: ']' ends a header early, '=' ends a key early, and a
  // leading '[' or ';' makes the line a header or a comment.
  if (sec.find(']') != std::string::npos || k.find('=') != std::string::npos || k.front() == '[' || k.front() == ';')
    return false;
  std::string fs = Fold(sec);
  auto it = keys_.find(KeyId(fs, Fold(k)));
  std::string_view le = LineEnd();
  if (it != keys_.end()) {
    const Line& l = lines_[it->second];
    // Keeps the indent and the name as the file spells it: "  Name = old" set to new becomes "
    // Name=new". The line's own ending is outside Length and stays.
    std::string line = text_.substr(l.Begin, l.NameBegin + l.NameLength - l.Begin);
    line.append("=").append(v);
    Splice(l.Begin, l.Length, line);
  } else if (auto ranges = SectionRanges(fs); !ranges.empty()) {
    size_t last = ranges.front().first - 1;  // the header
    // The new key goes after the last key of the first section of this name, or right below its
    // header when it has none. Blank lines and comments before the next header stay below it.
    for (size_t i = ranges.front().first; i < ranges.front().second; ++i)
      if (lines_[i].Kind == Kind::Key) last = i;
    const Line& l = lines_[last];
    std::string insert;
    // A last line without an ending gets one first, or the key would be glued to it: "[A]" becomes
    // "[A]", then "x=1" on its own line.
    if (l.EndLength == 0) insert.append(le);
    insert.append(k).append("=").append(v).append(le);
    Splice(l.Begin + l.Length + l.EndLength, 0, insert);
  } else {
    std::string insert;
    if (!lines_.empty() && lines_.back().EndLength == 0) insert.append(le);
    insert.append("[").append(sec).append("]").append(le);
    insert.append(k).append("=").append(v).append(le);
    Splice(text_.size(), 0, insert);
  }
  Index();
  return true;
}

bool IniDocument::RemoveKey(std::string_view section, std::string_view key) {
  std::string fk = NameKey(key);
  std::vector<size_t> doomed;
  // Every duplicate goes, in all sections of this name. Removing only the first of x=1 and x=2
  // would bring up 2 as the value.
  for (auto [a, b] : SectionRanges(NameKey(section)))
    for (size_t i = a; i < b; ++i)
      if (lines_[i].Kind == Kind::Key && Fold(LineName(lines_[i])) == fk) doomed.push_back(i);
  if (doomed.empty()) return false;
  for (auto i = doomed.rbegin(); i != doomed.rend(); ++i) {
    const Line& l = lines_[*i];
    Splice(l.Begin, l.Length + l.EndLength, "");
  }
  Index();
  return true;
}

// Removes each header of this name with everything up to the next header, comments included.
bool IniDocument::RemoveSection(std::string_view section) {
  auto ranges = SectionRanges(NameKey(section));
  if (ranges.empty()) return false;
  for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
    const Line& first = lines_[r->first - 1];
    size_t end = r->second < lines_.size() ? lines_[r->second].Begin : text_.size();
    Splice(first.Begin, end - first.Begin, "");
  }
  Index();
  return true;
}

std::string IniDocument::ToBytes() const {
  if (cp1252_) {
    // When the text no longer fits Windows-1252, say after a value with other characters was set,
    // the whole file is written as UTF-8 instead.
    std::string out;
    if (Utf8ToWindows1252(text_, out)) return out;
  }
  return text_;
}

// ---------------------------------------------------------------- files

fs::path ResolveSettingsPath(std::string_view file) {
  // A bare name lies in the settings folder; one with a slash is a path as given, so "./a.ini" is
  // relative to the working directory. An empty result means no usable name, which callers test
  // for.
  if (file.empty() || file == "." || file == "..") return {};
  if (file.find('/') == std::string_view::npos) return SettingsFolder() / fs::path(std::string(file));
  return fs::path(std::string(file));
}

namespace {

// What must be equal for a cached document to count as current. The inode shows a file replaced by
// rename, and the change time an edit whose modification time was set back.
struct Identity {
  dev_t Dev = 0;
  ino_t Ino = 0;
  off_t Size = 0;
  long long Mtime = 0, Ctime = 0;
  friend bool operator==(const Identity&, const Identity&) = default;
};

Identity IdentityOf(const struct stat& st) {
  Identity id;
  id.Dev = st.st_dev;
  id.Ino = st.st_ino;
  id.Size = st.st_size;
  id.Mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  id.Ctime = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return id;
}

struct Cached {
  Identity Id;
  // Shared and const, so a reader can go on using it after the mutex is released or the entry is
  // dropped.
  std::shared_ptr<const IniDocument> Doc;
};

// Missing and Unreadable are kept apart because an edit may start a missing file from empty, but
// must not overwrite one it could not read.
enum class FileState { Missing, Unreadable, Read };

struct Loaded {
  FileState State = FileState::Missing;
  std::shared_ptr<const IniDocument> Doc;
  std::string Reason;
};

// Guards gCache and is held during the file access too. It is not recursive.
std::mutex gCacheMutex;
std::unordered_map<std::string, Cached> gCache;
constexpr size_t kMaxCachedFiles = 64;

// Reads the file's current document, from the cache when the file has not
// changed. Caller holds gCacheMutex.
Loaded LoadLocked(const fs::path& path) {
  Loaded out;
  std::string key = path.string();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    gCache.erase(key);
    out.State = errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable;
    out.Reason = std::strerror(errno);
    return out;
  }
  if (S_ISDIR(st.st_mode)) {
    out.State = FileState::Unreadable;
    out.Reason = "it is a folder";
    return out;
  }
  // Only a regular file of a settings file's size is read: a pipe would
  // hang the read and a device (/dev/zero) would never end it.
  if (!S_ISREG(st.st_mode)) {
    gCache.erase(key);
    out.State = FileState::Unreadable;
    out.Reason = "it is not a regular file";
    return out;
  }
  if (st.st_size > kMaxSettingsFileSize) {
    gCache.erase(key);
    out.State = FileState::Unreadable;
    out.Reason = "it is larger than " + std::to_string(kMaxSettingsFileSize >> 20) + " MiB";
    return out;
  }
  auto hit = gCache.find(key);
  if (hit != gCache.end() && hit->second.Id == IdentityOf(st)) {
    out.State = FileState::Read;
    out.Doc = hit->second.Doc;
    return out;
  }
  // Non-blocking, so that a pipe put in the file's place after the check
  // above does not hang the open; the descriptor is checked again.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // fstat replaces the earlier result, so size and identity are those of the file actually opened.
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    gCache.erase(key);
    out.State = FileState::Unreadable;
    out.Reason = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    gCache.erase(key);
    out.State = FileState::Unreadable;
    out.Reason = "it is not a regular file";
    ::close(fd);
    return out;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.State = FileState::Unreadable;
      out.Reason = std::strerror(errno);
      ::close(fd);
      return out;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    // The size is checked again here, as the file may have grown since fstat.
    if (static_cast<int64_t>(bytes.size()) > kMaxSettingsFileSize) {
      // Grew while being read.
      gCache.erase(key);
      out.State = FileState::Unreadable;
      out.Reason = "it is larger than " + std::to_string(kMaxSettingsFileSize >> 20) + " MiB";
      ::close(fd);
      return out;
    }
  }
  ::close(fd);
  auto doc = std::make_shared<const IniDocument>(IniDocument::FromBytes(bytes));
  // Emptied whole when full, before the insert, so it never holds more than 64 files.
  if (gCache.size() >= kMaxCachedFiles) gCache.clear();
  // The identity was taken before the bytes were read. One taken afterwards could tie old contents
  // to a newer state of the file.
  gCache[key] = Cached{IdentityOf(st), doc};
  out.State = FileState::Read;
  out.Doc = std::move(doc);
  return out;
}

std::shared_ptr<const IniDocument> ReadDoc(std::string_view file) {
  fs::path path = ResolveSettingsPath(file);
  if (path.empty()) return nullptr;
  std::lock_guard lock(gCacheMutex);
  Loaded l = LoadLocked(path);
  return l.State == FileState::Read ? l.Doc : nullptr;
}

}  // namespace

std::string IniFileReadProblem(std::string_view file) {
  fs::path path = ResolveSettingsPath(file);
  if (path.empty()) return "";
  std::lock_guard lock(gCacheMutex);
  Loaded l = LoadLocked(path);
  // A missing file is no problem to report; its values are simply absent.
  if (l.State != FileState::Unreadable) return "";
  return "The settings file " + path.string() + " could not be read (" + l.Reason + ").";
}

namespace {

// Runs one read, edit and write. The error text is set only on failure, and only when the caller
// passed a place for it.
template <class Edit>
bool EditFile(std::string_view file, std::string* error, Edit edit) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  fs::path path = ResolveSettingsPath(file);
  if (path.empty()) return fail("No settings file name was given.");
  if (file.find('/') == std::string_view::npos) {
    std::string why;
    if (!EnsureSettingsFolder(&why)) return fail(why);
  }
  std::lock_guard lock(gCacheMutex);
  // Another process may be saving the same file: the read, the edit and the
  // write happen under a lock on the folder of the real file, which every
  // save takes, so no save that returned true is lost.
  fs::path real = path;
  std::error_code ec;
  // For a link to /x/b.ini the folder locked is /x, so saves through the link and through the real
  // path exclude each other. If the link cannot be resolved, the path as given is used.
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec) real = resolved;
  }
  FolderLock folderLock;
  {
    std::string why;
    fs::path folder = real.parent_path();
    if (!folderLock.Lock(folder.empty() ? fs::path(".") : folder, &why))
      return fail("The settings file " + path.string() + " cannot be written (" + why + ").");
  }
  // Loaded only once the folder lock is held, so the edit starts from what the last save left.
  Loaded l = LoadLocked(path);
  if (l.State == FileState::Unreadable)
    return fail("The settings file " + path.string() + " cannot be read (" + l.Reason + ").");
  // A copy, since readers may share the cached document. A missing file starts as an empty one.
  IniDocument doc = l.Doc ? *l.Doc : IniDocument{};
  int verdict = edit(doc);  // -1 refused, 0 nothing to do, 1 changed
  if (verdict < 0) return fail("The value cannot be stored in a settings file.");
  // An edit that leaves the text as it was does not touch the file. Removing from a missing file
  // gives 0 and does not create it.
  if (verdict == 0 || (l.Doc && doc.Text() == l.Doc->Text() && l.State == FileState::Read)) return true;
  std::string why;
  if (!AtomicWriteFile(path, doc.ToBytes(), kPrivateFileMode, &why)) {
    gCache.erase(path.string());
    return fail(why);
  }
  // Temporary files of this file that killed writers left behind.
  RemoveLeftoverTemps(real);
  struct stat st {};
  // The folder lock is still held, so no other save made through this function comes between the
  // write and this stat.
  if (::stat(path.c_str(), &st) == 0) {
    if (gCache.size() >= kMaxCachedFiles) gCache.clear();
    gCache[path.string()] = Cached{IdentityOf(st), std::make_shared<const IniDocument>(std::move(doc))};
  } else {
    gCache.erase(path.string());
  }
  return true;
}

}  // namespace

std::optional<std::string> IniFileValue(std::string_view file, std::string_view section, std::string_view key) {
  auto doc = ReadDoc(file);
  if (!doc) return std::nullopt;
  return doc->Value(section, key);
}

std::vector<IniEntry> IniFileSection(std::string_view file, std::string_view section) {
  auto doc = ReadDoc(file);
  return doc ? doc->Section(section) : std::vector<IniEntry>{};
}

std::vector<std::string> IniFileSectionNames(std::string_view file) {
  auto doc = ReadDoc(file);
  return doc ? doc->SectionNames() : std::vector<std::string>{};
}

bool IniFileSetValue(std::string_view file, std::string_view section, std::string_view key, std::string_view value,
                     std::string* error) {
  return EditFile(file, error, [&](IniDocument& d) { return d.SetValue(section, key, value) ? 1 : -1; });
}

bool IniFileRemoveKey(std::string_view file, std::string_view section, std::string_view key, std::string* error) {
  // A key that is not there counts as success, unlike a refused value in IniFileSetValue.
  return EditFile(file, error, [&](IniDocument& d) { return d.RemoveKey(section, key) ? 1 : 0; });
}

bool IniFileRemoveSection(std::string_view file, std::string_view section, std::string* error) {
  return EditFile(file, error, [&](IniDocument& d) { return d.RemoveSection(section) ? 1 : 0; });
}

// Several changes in one write; when edit returns false, nothing is written. It runs with
// gCacheMutex held, so it must work on the document it is given and not call the IniFile
// functions, which would lock the mutex again.
bool IniFileEdit(std::string_view file, const std::function<bool(IniDocument&)>& edit, std::string* error) {
  return EditFile(file, error, [&](IniDocument& d) { return edit(d) ? 1 : -1; });
}

void ClearIniCache() {
  std::lock_guard lock(gCacheMutex);
  gCache.clear();
}

}  // namespace vellory
