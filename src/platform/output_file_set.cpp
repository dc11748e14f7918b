#include "platform/output_file_set.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_set>

namespace vellory {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNotePrefix = ".vellory-commit-";
constexpr std::string_view kNoteHeader = "vellory output set 1";

std::function<void(size_t)>& Hook() {
  static std::function<void(size_t)> hook;
  return hook;
}

std::string ErrnoText() { return std::strerror(errno); }

// The process id in a name that ends "<pid>-<hex>" after `at`.
bool PidAfter(std::string_view name, size_t at, pid_t* pid) {
  long long value = 0;
  size_t i = at;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9' && value < 1000000000LL)
    value = value * 10 + (name[i++] - '0');
  if (i == at || i + 1 >= name.size() || name[i] != '-') return false;
  for (size_t j = i + 1; j < name.size(); ++j)
    if (!std::isxdigit(static_cast<unsigned char>(name[j]))) return false;
  *pid = static_cast<pid_t>(value);
  return true;
}

// A temporary file of any writer: "." + name + ".tmp-<pid>-<hex>".
bool IsAnyTempName(std::string_view name, pid_t* pid) {
  if (name.empty() || name[0] != '.') return false;
  size_t at = name.rfind(".tmp-");
  if (at == std::string_view::npos || at == 0) return false;
  return PidAfter(name, at + 5, pid);
}

bool IsNoteName(std::string_view name, pid_t* pid) {
  if (name.substr(0, kNotePrefix.size()) != kNotePrefix) return false;
  return PidAfter(name, kNotePrefix.size(), pid);
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) out.push_back(it->path().filename().string());
  return out;
}

struct Note {
  std::vector<std::pair<std::string, std::string>> Renames;  // temp, final
  std::vector<std::string> Deletions;
};

// Records separated by NUL: "R" temp final, "D" name.
std::string NoteText(const Note& n) {
  std::string s(kNoteHeader);
  s.push_back('\0');
  for (const auto& [temp, final] : n.Renames) {
    s.append("R").push_back('\0');
    s.append(temp).push_back('\0');
    s.append(final).push_back('\0');
  }
  for (const auto& d : n.Deletions) {
    s.append("D").push_back('\0');
    s.append(d).push_back('\0');
  }
  return s;
}

bool ParseNote(std::string_view text, Note& n) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    size_t z = text.find('\0');
    if (z == std::string_view::npos) return false;  // cut short: never completed
    parts.push_back(text.substr(0, z));
    text.remove_prefix(z + 1);
  }
  if (parts.empty() || parts[0] != kNoteHeader) return false;
  auto plain = [](std::string_view s) {
    return !s.empty() && s.find('/') == std::string_view::npos && s != "." && s != "..";
  };
  for (size_t i = 1; i < parts.size();) {
    if (parts[i] == "R" && i + 2 < parts.size() && plain(parts[i + 1]) && plain(parts[i + 2])) {
      n.Renames.emplace_back(parts[i + 1], parts[i + 2]);
      i += 3;
    } else if (parts[i] == "D" && i + 1 < parts.size() && plain(parts[i + 1])) {
      n.Deletions.emplace_back(parts[i + 1]);
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

// Carries out a note: renames first, then the deletions of old outputs that
// no new file replaced. Every step can be taken again.
void Replay(const fs::path& folder, const Note& n) {
  std::unordered_set<std::string> finals;
  for (const auto& [temp, final] : n.Renames) {
    finals.insert(final);
    struct stat st {};
    if (::lstat((folder / temp).c_str(), &st) == 0) ::rename((folder / temp).c_str(), (folder / final).c_str());
  }
  for (const auto& d : n.Deletions)
    if (!finals.count(d)) ::unlink((folder / d).c_str());
}

// The files of one SyncTogether and how far the syncing threads have got.
struct SyncWork {
  const std::vector<fs::path>* Files = nullptr;
  int FolderFd = -1;
  size_t Count = 0;
  std::atomic<size_t> Next{0};
  std::atomic<int> Failure{0};
};

void SyncFailed(SyncWork& w, int code) {
  int none = 0;
  w.Failure.compare_exchange_strong(none, code != 0 ? code : EIO);
}

// Takes the next file to sync until none is left or one failed. It calls
// nothing that allocates memory: a thread that never allocates is given no
// memory arena of its own by the C library (mapping one, trimming it and
// unmapping it again took more system time than the thread's sync on a
// RAM-backed folder).
void SyncSome(SyncWork& w) {
  const std::vector<fs::path>& files = *w.Files;
  for (size_t i = w.Next.fetch_add(1); i < w.Count && w.Failure.load() == 0; i = w.Next.fetch_add(1)) {
    if (i == files.size()) {
      if (::fsync(w.FolderFd) != 0) SyncFailed(w, errno);
      continue;
    }
    int fd = ::open(files[i].c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || ::fdatasync(fd) != 0) SyncFailed(w, errno);
    if (fd >= 0) ::close(fd);
  }
}

void* SyncThread(void* work) {
  SyncSome(*static_cast<SyncWork*>(work));
  return nullptr;
}

// Makes each file durable (fdatasync; the folder, given by its open
// descriptor, with fsync) and returns 0 or the errno of a failure. The
// syncs are issued at once, from threads of their own, so the file system
// can take them into one journal commit and one flush of the disk instead of
// one after another: for a set of many new files that is several times
// faster. Each thread opens the file it syncs, so only as many are open as
// there are threads. The threads have small stacks (they call open,
// fdatasync and close only), so the C library keeps them all for reuse and
// the next set's threads need no new mapping.
int SyncTogether(const std::vector<fs::path>& files, int folderFd) {
  SyncWork work;
  work.Files = &files;
  work.FolderFd = folderFd;
  work.Count = files.size() + (folderFd >= 0 ? 1 : 0);
  constexpr size_t kMaxThreads = 8;
  constexpr size_t kStackBytes = 256 * 1024;
  const size_t helpers = work.Count == 0 ? 0 : std::min(work.Count, kMaxThreads) - 1;
  pthread_t threads[kMaxThreads];
  size_t started = 0;
  pthread_attr_t attr;
  const bool attrMade = helpers > 0 && ::pthread_attr_init(&attr) == 0;
  if (attrMade) ::pthread_attr_setstacksize(&attr, kStackBytes);
  for (; attrMade && started < helpers; ++started)
    if (::pthread_create(&threads[started], &attr, SyncThread, &work) != 0)
      break;  // no more threads: those started and this one do the rest
  if (attrMade) ::pthread_attr_destroy(&attr);
  SyncSome(work);
  for (size_t t = 0; t < started; ++t) ::pthread_join(threads[t], nullptr);
  return work.Failure.load();
}

// True when the folder (by its open descriptor) lives in memory only
// (tmpfs, ramfs): there is no disk to make its files durable on, and every
// sync there returns at once, so a commit leaves out its whole sync pass
// (the syscalls and the threads that issue them).
bool RamBacked(int folderFd) {
  constexpr long kTmpfsMagic = 0x01021994;
  constexpr long kRamfsMagic = 0x858458f6;
  struct statfs st {};
  if (folderFd < 0 || ::fstatfs(folderFd, &st) != 0) return false;
  const long type = static_cast<long>(st.f_type);
  return type == kTmpfsMagic || type == kRamfsMagic;
}

std::string ReadSmallFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The folder's lock is held. Returns the folder's names after recovery. The
// folder is listed again only when a note was replayed (its renames change
// the names); otherwise the first listing serves, less what was removed.
std::vector<std::string> RecoverLocked(const fs::path& folder) {
  std::vector<std::string> entries = Entries(folder);
  bool replayed = false;
  for (const auto& e : entries) {
    pid_t pid = 0;
    if (!IsNoteName(e, &pid) || !ProcessIsGone(pid)) continue;
    Note n;
    if (ParseNote(ReadSmallFile(folder / e), n)) Replay(folder, n);
    SyncFolder(folder);
    ::unlink((folder / e).c_str());
    replayed = true;
  }
  if (replayed) entries = Entries(folder);
  const pid_t self = ::getpid();
  std::erase_if(entries, [&folder, self](const std::string& e) {
    pid_t pid = 0;
    // This process's own temporary files (the set being committed) need no
    // look at whether their writer is gone.
    if (!IsAnyTempName(e, &pid) || pid == self || !ProcessIsGone(pid)) return false;
    ::unlink((folder / e).c_str());
    return true;
  });
  return entries;
}

}  // namespace

void SetOutputSetHookForTesting(std::function<void(size_t)> hook) { Hook() = std::move(hook); }

void RecoverOutputFolder(const fs::path& folder) {
  FolderLock lock;
  if (!lock.Lock(folder)) return;
  RecoverLocked(folder);
}

OutputFileSet::OutputFileSet(fs::path folder, std::function<bool(std::string_view)> isOldOutput)
    : folder_(folder.empty() ? fs::path(".") : std::move(folder)) {
  if (isOldOutput) isOldOutput_.push_back(std::move(isOldOutput));
}

OutputFileSet::~OutputFileSet() { Abort(); }

bool OutputFileSet::Fail(std::string why) {
  error_ = std::move(why);
  return false;
}

bool OutputFileSet::Open(std::string_view name, mode_t mode) {
  if (writer_.IsOpen()) Discard();
  current_ = std::string(name);
  if (!writer_.Open(folder_ / current_, mode, LinkPolicy::ReplaceName)) return Fail(writer_.Error());
  return true;
}

bool OutputFileSet::Write(std::string_view bytes) {
  if (writer_.Write(bytes)) return true;
  return Fail(writer_.Error());
}

bool OutputFileSet::WriteUnbuffered(std::string_view bytes) {
  if (writer_.WriteUnbuffered(bytes)) return true;
  return Fail(writer_.Error());
}

bool OutputFileSet::Close() {
  fs::path temp;
  if (!writer_.Stage(temp)) return Fail(writer_.Error());
  staged_.push_back(Staged{std::move(current_), temp.filename()});
  current_.clear();
  return true;
}

void OutputFileSet::Discard() {
  writer_.Abort();
  current_.clear();
}

std::vector<std::string> OutputFileSet::Names() const {
  std::vector<std::string> out;
  out.reserve(staged_.size());
  for (const auto& s : staged_) out.push_back(s.Name);
  return out;
}

bool OutputFileSet::Commit() {
  if (writer_.IsOpen()) Discard();
  FolderLock lock;
  std::string why;
  if (!lock.Lock(folder_, &why)) {
    Abort();
    return Fail(why);
  }
  std::vector<std::string> entries = RecoverLocked(folder_);

  Note note;
  std::unordered_set<std::string> newNames;
  for (const auto& s : staged_) {
    note.Renames.emplace_back(s.Temp.string(), s.Name);
    newNames.insert(s.Name);
  }
  for (auto& e : entries)
    if (!newNames.count(e) &&
        std::any_of(isOldOutput_.begin(), isOldOutput_.end(), [&e](const auto& isOld) { return isOld(e); }))
      note.Deletions.push_back(std::move(e));
  if (note.Renames.empty() && note.Deletions.empty()) return true;
  // A single rename or deletion is a step of its own: no note is needed.
  const bool needNote = note.Renames.size() + note.Deletions.size() > 1;

  // The note goes in under its own temporary name so it is never seen half
  // written; from the moment it has its name the step is decided.
  char tail[32];
  std::snprintf(tail, sizeof tail, "%ld-", static_cast<long>(::getpid()));
  AtomicFileWriter noteWriter;
  fs::path noteTemp;
  fs::path noteName;
  for (int attempt = 0; needNote && attempt < 16 && noteName.empty(); ++attempt) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%06lx", ::random() & 0xFFFFFFL);
    fs::path candidate = folder_ / (std::string(kNotePrefix) + tail + hex);
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) != 0) noteName = candidate;
  }
  if (needNote && (noteName.empty() || !noteWriter.Open(noteName, 0600, LinkPolicy::ReplaceName) ||
                   !noteWriter.Write(NoteText(note)) || !noteWriter.Stage(noteTemp))) {
    std::string e = noteWriter.Error().empty() ? "Cannot write in " + folder_.string() : noteWriter.Error();
    Abort();
    return Fail(e);
  }
  if (needNote && ::rename(noteTemp.c_str(), noteName.c_str()) != 0) {
    std::string e = "Cannot write in " + folder_.string() + ": " + ErrnoText();
    ::unlink(noteTemp.c_str());
    Abort();
    return Fail(e);
  }
  // One pass of syncs makes every new file and the note durable, and the
  // folder's sync their names, before any old name changes. They run
  // together: none of them is needed before another, only all of them
  // before the first rename (a note found cut short is ignored, and nothing
  // was renamed yet).
  const bool inMemory = RamBacked(lock.Descriptor());
  std::vector<fs::path> toSync;
  if (!inMemory) {
    toSync.reserve(staged_.size() + 1);
    for (const auto& s : staged_) toSync.push_back(folder_ / s.Temp);
    if (needNote) toSync.push_back(noteName);
  }
  const int syncError = inMemory ? 0 : SyncTogether(toSync, needNote ? lock.Descriptor() : -1);
  if (syncError != 0) {
    errno = syncError;
    std::string e = "Cannot write the files in " + folder_.string() + " to disk: " + ErrnoText();
    if (needNote) ::unlink(noteName.c_str());
    Abort();
    return Fail(e);
  }
  bool ok = true;
  size_t renamed = 0;
  for (; renamed < staged_.size(); ++renamed) {
    if (Hook()) Hook()(renamed);
    const Staged& s = staged_[renamed];
    if (::rename((folder_ / s.Temp).c_str(), (folder_ / s.Name).c_str()) != 0) {
      ok = Fail("Cannot replace " + (folder_ / s.Name).string() + ": " + ErrnoText());
      break;
    }
  }
  if (ok) {
    if (Hook()) Hook()(renamed);
    for (const auto& d : note.Deletions) ::unlink((folder_ / d).c_str());
  }
  for (size_t i = renamed; i < staged_.size(); ++i) ::unlink((folder_ / staged_[i].Temp).c_str());
  staged_.clear();
  if (!inMemory) SyncFolder(folder_);
  if (needNote) ::unlink(noteName.c_str());
  return ok;
}

bool OutputFileSet::Absorb(OutputFileSet& other) {
  if (&other == this) return true;
  if ((other.folder_ / "").lexically_normal() != (folder_ / "").lexically_normal()) return false;
  if (other.IsOpen()) other.Discard();
  staged_.insert(staged_.end(), std::make_move_iterator(other.staged_.begin()),
                 std::make_move_iterator(other.staged_.end()));
  other.staged_.clear();
  for (auto& isOld : other.isOldOutput_) isOldOutput_.push_back(std::move(isOld));
  other.isOldOutput_.clear();
  return true;
}

void OutputFileSet::Abort() {
  Discard();
  for (const auto& s : staged_) ::unlink((folder_ / s.Temp).c_str());
  staged_.clear();
}

}  // namespace vellory
