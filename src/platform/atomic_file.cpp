/*
 * Replaces files so that a reader of the name finds the old content or the new, never a
 * half-written mix. AtomicFileWriter collects bytes in a buffer, writes them to a temporary file
 * in the target's own folder and, on Commit, syncs that file and renames it over the target. Stage
 * stops before the rename and hands the named temporary file to the caller. Pipes, devices and
 * borrowed descriptors take the same Write calls but go straight out, with no temporary file.
 * Around the writer stand a per-folder lock, a sweep for temporary files of dead processes, a log
 * append and a create that replaces a name.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace vellory {

namespace fs = std::filesystem;

namespace {

// The function-local static is built on first use, so the hook can be set from any other static
// initialiser. An empty function means no hook, and Commit then skips the call.
std::function<bool(const fs::path&)>& Hook() {
  static std::function<bool(const fs::path&)> hook;
  return hook;
}

// The process umask, read without changing it.
mode_t CurrentUmask() {
  // Read once per process and kept, so a later change of the umask is not seen here.
  static const mode_t mask = [] {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
      // The text after the colon is octal and strtoul skips the blank before it: "Umask:" followed
      // by a tab and "0022" gives 022, which is 18.
      if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    // Reached when /proc gives no such line. umask() can be read only by setting it, so the old
    // value is put back at once.
    mode_t old = ::umask(022);
    ::umask(old);
    return old;
  }();
  return mask;
}

// Reads errno as it is now, so failure paths build their message before they call close, which may
// overwrite errno.
std::string ErrnoText() { return std::strerror(errno); }

// The file that is really to be replaced: the target of a symbolic link.
fs::path RealTarget(const fs::path& path) {
  // A rename onto a symbolic link would replace the link itself and leave its target as it was.
  // When the link cannot be resolved the path comes back unchanged.
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec) return resolved;
  }
  return path;
}

// A bare name such as "a.ini" has an empty parent path, which open() would refuse; "." stands for
// the current folder.
std::string FolderText(const fs::path& folder) { return folder.empty() ? std::string(".") : folder.string(); }

// Shared by TempNameFor, which writes it, and IsTempNameOf, which looks for it. A change to one
// side of the name's layout must be made on the other too.
constexpr std::string_view kTempMarker = ".tmp-";

// ".<name>.tmp-<pid>-<random>" beside the target; a new random part each call.
fs::path TempNameFor(const fs::path& target) {
  static std::atomic<unsigned long long> counter{0};
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The clock tells processes and moments apart, the counter tells calls within one process apart.
  // A clash is still possible, so callers create the name exclusively and retry on EEXIST.
  unsigned long long r = (static_cast<unsigned long long>(ts.tv_nsec) << 20) ^
                         (counter.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ULL);
  char tail[64];
  std::snprintf(tail, sizeof tail, "%s%ld-%012llx", kTempMarker.data(), static_cast<long>(::getpid()),
                r & 0xFFFFFFFFFFFFULL);
  std::string name = "." + target.filename().string() + tail;
  // The same folder means the same file system as a rule, which rename needs: it cannot move a
  // file across file systems.
  return target.parent_path() / name;
}

constexpr size_t kBufferSize = 1 << 16;

}  // namespace

void SetAtomicWriteHookForTesting(std::function<bool(const fs::path&)> hook) { Hook() = std::move(hook); }

// A rename lives in the folder, not in the file, so it may be lost in a power cut until the folder
// itself is synced.
bool SyncFolder(const fs::path& folder) {
  int dfd = ::open(FolderText(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  bool ok = ::fsync(dfd) == 0;
  ::close(dfd);
  return ok;
}

bool IsTempNameOf(std::string_view name, std::string_view target, pid_t* pid) {
  // The 3 is the shortest possible tail: one digit, a dash and one more character. For the target
  // "a.ini" the shortest match is ".a.ini.tmp-1-x", 1 + 5 + 5 + 3 = 14 characters.
  if (name.size() < target.size() + 1 + kTempMarker.size() + 3 || name[0] != '.') return false;
  if (name.substr(1, target.size()) != target) return false;
  std::string_view rest = name.substr(1 + target.size());
  if (rest.substr(0, kTempMarker.size()) != kTempMarker) return false;
  rest.remove_prefix(kTempMarker.size());
  long long value = 0;
  size_t i = 0;
  while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && value < 1000000000LL)
    value = value * 10 + (rest[i++] - '0');
  // Needs at least one digit, then a dash, then something after it. What follows the dash is not
  // examined, and *pid is set only on a match.
  if (i == 0 || i >= rest.size() || rest[i] != '-' || i + 1 >= rest.size()) return false;
  if (pid) *pid = static_cast<pid_t>(value);
  return true;
}

bool ProcessIsGone(pid_t pid) {
  if (pid <= 0) return false;
  // Signal 0 sends nothing and just checks the process. Only ESRCH counts as gone; EPERM means
  // that it exists under another user, so its files must stay.
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Deletes a file only if its name fits this target and the process in the name is gone, so a
// writer still at work keeps its file. A folder that cannot be read ends the loop, and the count
// so far is returned.
int RemoveLeftoverTemps(const fs::path& target) {
  const std::string name = target.filename().string();
  fs::path folder = target.parent_path();
  int removed = 0;
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    pid_t pid = 0;
    if (!IsTempNameOf(entry, name, &pid) || !ProcessIsGone(pid)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

bool AppendToLog(const fs::path& path, std::string_view bytes, mode_t mode, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // O_NONBLOCK: a pipe at the name must not hold the open until a reader
  // comes; it is refused below like anything but a regular file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return fail("Cannot open " + path.string() + ": " + ErrnoText());
  struct stat st {};
  // Checks the descriptor rather than the path, so the answer holds for the very file that will be
  // written even if the name changes meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(path.string() + " is not a plain file.");
  }
  // write() may take just part of the bytes, so the rest is offered again. After a failure, the
  // part already appended stays in the log.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = "Cannot write " + path.string() + ": " + ErrnoText();
      ::close(fd);
      return fail(why);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  // Some file systems report a failed write only at close, so its result counts as well.
  if (::close(fd) != 0) return fail("Cannot write " + path.string() + ": " + ErrnoText());
  return true;
}

// Returns a new, empty file's descriptor, which the caller must close, or -1 with the reason in
// *error.
int CreateReplacingName(const fs::path& path, mode_t mode, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return -1;
  };
  for (int attempt = 0; attempt < 8; ++attempt) {
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link is seen as a link and not as what it
    // points to.
    if (::lstat(path.c_str(), &st) == 0) {
      if (!S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode)) return fail(path.string() + " is not a plain file.");
      // A link, or a file that may be a hard link to one elsewhere: the
      // name is replaced, whatever it stood for is left alone.
      if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return fail("Cannot replace " + path.string() + ": " + ErrnoText());
    } else if (errno != ENOENT) {
      return fail("Cannot create " + path.string() + ": " + ErrnoText());
    }
    // O_EXCL makes the open fail if the name exists again, so nothing that appeared after the
    // unlink is opened or truncated.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return fail("Cannot create " + path.string() + ": " + ErrnoText());
    // Something took the name in between: look again.
  }
  return fail("Cannot create " + path.string() + ": the name keeps being taken.");
}

namespace {
// The folders this thread holds locked. A second lock of a folder the
// thread holds already (a settings save inside a longer edit of the master
// INI) shares the first one's descriptor instead of waiting for itself.
struct HeldFolder {
  // Device and inode identify the folder however its path is spelled.
  dev_t Dev;
  ino_t Ino;
  int Fd;
  // The number of FolderLock objects of this thread that share Fd; the descriptor is closed when
  // it falls to 0.
  int Count;
};
thread_local std::vector<HeldFolder> tHeldFolders;
}  // namespace

bool FolderLock::Lock(const fs::path& folder, std::string* error) {
  // An object holds one lock at most, so the earlier one is given up first, even if the new lock
  // then fails.
  Unlock();
  int fd = ::open(FolderText(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = "Cannot open the folder " + FolderText(folder) + ": " + ErrnoText();
    return false;
  }
  struct stat st {};
  // If fstat fails the folder can still be locked, but it is not listed and so cannot be shared.
  const bool known = ::fstat(fd, &st) == 0;
  if (known) {
    for (HeldFolder& h : tHeldFolders) {
      // flock belongs to the open file description, so a second descriptor would wait for the
      // first forever. Closing the new one leaves the held lock in place for the same reason.
      if (h.Dev == st.st_dev && h.Ino == st.st_ino) {
        ::close(fd);
        ++h.Count;
        fd_ = h.Fd;
        return true;
      }
    }
  }
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    if (error) *error = "Cannot lock the folder " + FolderText(folder) + ": " + ErrnoText();
    ::close(fd);
    return false;
  }
  if (known) tHeldFolders.push_back({st.st_dev, st.st_ino, fd, 1});
  fd_ = fd;
  return true;
}

// Call it on the thread that took the lock: the list with the count is thread-local, and another
// thread would not find the entry.
void FolderLock::Unlock() {
  if (fd_ < 0) return;
  for (size_t i = 0; i < tHeldFolders.size(); ++i) {
    if (tHeldFolders[i].Fd != fd_) continue;
    if (--tHeldFolders[i].Count == 0) {
      ::close(fd_);  // releases the lock
      tHeldFolders.erase(tHeldFolders.begin() + static_cast<std::ptrdiff_t>(i));
    }
    fd_ = -1;
    return;
  }
  ::close(fd_);
  fd_ = -1;
}

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

// Keeps the first error, since later ones tend to follow from it. The failure sticks until the
// next Open or OpenStream, and the false result lets callers write "return Fail(...)".
bool AtomicFileWriter::Fail(const std::string& what) {
  if (!failed_) error_ = what;
  failed_ = true;
  return false;
}

namespace {

// A link the system keeps for an open file: /dev/stdin, /dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/PID/fd/N (/proc/self/fd/N). Nobody but the
// system makes links there.
bool IsSystemLinkName(const fs::path& path) {
  // Works on the text alone, without following links: "/dev/fd/../fd/3" becomes "/dev/fd/3" and
  // matches.
  const std::string full = fs::absolute(path).lexically_normal().string();
  const auto digits = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::string_view name = full;
  if (name == "/dev/stdin" || name == "/dev/stdout" || name == "/dev/stderr") return true;
  if (name.starts_with("/dev/fd/")) return digits(name.substr(8));
  if (!name.starts_with("/proc/")) return false;
  const std::string_view rest = name.substr(6);
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view process = rest.substr(0, slash);
  // For "/proc/1234/fd/5" the rest is "1234/fd/5": the process is "1234", "/fd/" follows, and "5"
  // is all digits, so it matches.
  return (process == "self" || process == "thread-self" || digits(process)) && rest.substr(slash).starts_with("/fd/") &&
         digits(rest.substr(slash + 4));
}

}  // namespace

bool AtomicFileWriter::Open(const fs::path& path, mode_t mode, LinkPolicy links, TempFile temp, SpecialFiles special) {
  // Drops whatever an earlier use left behind, so one writer can serve several files in turn.
  Abort();
  failed_ = false;
  error_.clear();
  written_ = flushStarted_ = 0;
  target_ = links == LinkPolicy::FollowLinks ? RealTarget(path) : path;
  struct stat st {};
  if (::lstat(target_.c_str(), &st) == 0) {
    bool systemLink = false;
    if (S_ISLNK(st.st_mode) && IsSystemLinkName(target_)) {
      struct stat led {};
      if (::stat(target_.c_str(), &led) != 0 || !(S_ISFIFO(led.st_mode) || S_ISCHR(led.st_mode)) ||
          special != SpecialFiles::Stream)
        return Fail(target_.string() + " is a name the system keeps for an open file; it is not replaced.");
      // From here on the checks see the pipe or device behind the link, not the link.
      st = led;
      systemLink = true;
    }
    if (S_ISDIR(st.st_mode)) return Fail(target_.string() + " is a folder.");
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
      if (special == SpecialFiles::Stream) return OpenInPlace(systemLink);
      return Fail(target_.string() + " is a pipe or a device, not a regular file; it is not replaced.");
    }
    // A link that gets this far is accepted: the rename in Commit replaces the link and leaves its
    // target alone.
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
      return Fail(target_.string() + " is not a regular file; it is not replaced.");
  }
  fs::path folder = target_.parent_path();
  unnamed_ = false;
  // An unnamed file disappears with its last descriptor, so a crash before NameTemp leaves nothing
  // to sweep up. Mode 0600 keeps other users out until the final mode is set below.
  if (temp == TempFile::Unnamed) fd_ = ::open(FolderText(folder).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ >= 0) {
    unnamed_ = true;
  } else if (temp == TempFile::Named || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
    // No unnamed files on this file system: a named temporary file.
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
      temp_ = TempNameFor(target_);
      fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    // Forgets a name that was not created here; otherwise Abort would unlink a file belonging to
    // someone else.
    if (fd_ < 0) temp_.clear();
  }
  if (fd_ < 0) return Fail("Cannot create a file in " + FolderText(folder) + ": " + ErrnoText());
  // fchmod ignores the umask, so it is applied by hand: 0666 with a umask of 022 gives 0644.
  if (::fchmod(fd_, mode & ~CurrentUmask() & 07777) != 0) {
    Fail("Cannot set the mode of a new file in " + FolderText(folder) + ": " + ErrnoText());
    Abort();
    return false;
  }
  buffer_.reserve(kBufferSize);
  return true;
}

// A pipe or a device opened where it is. Opening a pipe waits for its
// reader, as any writer of a pipe does. What was opened is looked at again:
// a name that became a regular file in between is not written in place.
bool AtomicFileWriter::OpenInPlace(bool throughSystemLink) {
  // A link is followed only when Open has recognised it as one of the system's. O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (throughSystemLink ? 0 : O_NOFOLLOW));
  if (fd_ < 0) return Fail("Cannot write " + target_.string() + ": " + ErrnoText());
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
    ::close(fd_);
    fd_ = -1;
    return Fail(target_.string() + " changed while it was opened; it is not written.");
  }
  stream_ = true;
  ownsFd_ = true;
  buffer_.reserve(kBufferSize);
  return true;
}

// The descriptor stays the caller's: neither Commit nor Abort closes it. The name serves for error
// messages.
void AtomicFileWriter::OpenStream(int fd, std::string name) {
  Abort();
  failed_ = false;
  error_.clear();
  written_ = flushStarted_ = 0;
  target_ = std::move(name);
  fd_ = fd;
  stream_ = true;
  ownsFd_ = false;
  buffer_.reserve(kBufferSize);
}

bool AtomicFileWriter::CloseStream() {
  bool ok = !failed_ && Flush();
  if (ownsFd_ && ::close(fd_) != 0 && ok) ok = Fail("Cannot write " + target_.string() + ": " + ErrnoText());
  fd_ = -1;
  stream_ = false;
  return ok;
}

bool AtomicFileWriter::Flush() {
  const bool ok = WriteOut(buffer_);
  // Emptied even after a failure: the error sticks, so these bytes are never tried again.
  buffer_.clear();
  return ok;
}

bool AtomicFileWriter::WriteOut(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("Cannot write " + target_.string() + ": " + ErrnoText());
    }
    done += static_cast<size_t>(n);
  }
  written_ += static_cast<int64_t>(bytes.size());
  // A stream has no file ranges to push to disk, so it is done here.
  if (stream_) return true;
#if defined(__linux__)
  // Every 8 MiB the kernel is asked to start writing what came since; the
  // call does not wait for the disk.
  constexpr int64_t kFlushStep = 8 << 20;
  if (written_ - flushStarted_ >= kFlushStep) {
    ::sync_file_range(fd_, flushStarted_, written_ - flushStarted_, SYNC_FILE_RANGE_WRITE);
    flushStarted_ = written_;
  }
#endif
  return true;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) return Fail("The file is not open for writing.");
  if (failed_) return false;
  // With 65000 bytes waiting, a piece of 1000 would exceed 65536, so the 65000 go out first and
  // the 1000 are buffered.
  if (buffer_.size() + bytes.size() > kBufferSize) {
    if (!Flush()) return false;
    // A piece as large as the buffer goes out as it is, without a copy.
    if (bytes.size() >= kBufferSize) return WriteOut(bytes);
  }
  buffer_.append(bytes);
  return true;
}

bool AtomicFileWriter::WriteUnbuffered(std::string_view bytes) {
  if (fd_ < 0) return Fail("The file is not open for writing.");
  if (failed_) return false;
  // Bytes buffered earlier must go out first to keep the order of the calls.
  if (!buffer_.empty() && !Flush()) return false;
  return WriteOut(bytes);
}

// Gives an unnamed file its temporary name.
bool AtomicFileWriter::NameTemp() {
  if (!unnamed_) return true;
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd_);
  for (int attempt = 0; attempt < 16; ++attempt) {
    temp_ = TempNameFor(target_);
    int rc = ::linkat(AT_FDCWD, proc, AT_FDCWD, temp_.c_str(), AT_SYMLINK_FOLLOW);
    // ENOENT may mean that /proc is not mounted; linking straight from the descriptor needs no
    // path, though it may need a privilege.
    if (rc != 0 && errno == ENOENT) rc = ::linkat(fd_, "", AT_FDCWD, temp_.c_str(), AT_EMPTY_PATH);
    if (rc == 0) {
      unnamed_ = false;
      return true;
    }
    if (errno != EEXIST) break;
  }
  temp_.clear();
  return Fail("Cannot name a new file in " + FolderText(target_.parent_path()) + ": " + ErrnoText());
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0) return Fail("The file is not open for writing.");
  if (stream_) return CloseStream();
  // The order matters: the bytes reach the disk before the name changes, so a crash cannot leave
  // the target's name on an unwritten file.
  bool ok = !failed_ && Flush();
  if (ok && ::fsync(fd_) != 0) ok = Fail("Cannot write " + target_.string() + " to disk: " + ErrnoText());
  if (ok) ok = NameTemp();
  if (::close(fd_) != 0 && ok) ok = Fail("Cannot write " + target_.string() + ": " + ErrnoText());
  fd_ = -1;
  // The hook sees the finished, closed temporary file just before the rename; false from it takes
  // the ordinary failure path, and the target stays as it was.
  if (ok && Hook() && !Hook()(temp_)) ok = Fail("Cannot replace " + target_.string() + ".");
  if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0)
    ok = Fail("Cannot replace " + target_.string() + ": " + ErrnoText());
  if (!ok) {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  // The new content is already in place, so the result of this sync does not alter the return
  // value.
  SyncFolder(target_.parent_path());
  return true;
}

// On success the caller owns the file at temp and must rename or delete it; this writer no longer
// will. The bytes are not yet certain to be on disk, so sync them before the rename.
bool AtomicFileWriter::Stage(fs::path& temp) {
  if (fd_ < 0) return Fail("The file is not open for writing.");
  if (stream_) {
    Abort();
    return Fail(target_.string() + " is written as a stream; it cannot be one of a set.");
  }
  bool ok = !failed_ && Flush() && NameTemp();
  // The disk starts on the bytes now; the set's sync then finds them
  // mostly written.
  if (ok) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  if (::close(fd_) != 0 && ok) ok = Fail("Cannot write " + target_.string() + ": " + ErrnoText());
  fd_ = -1;
  if (!ok) {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp = std::move(temp_);
  temp_.clear();
  return true;
}

void AtomicFileWriter::Abort() {
  // A descriptor lent through OpenStream is left open.
  if (fd_ >= 0 && (!stream_ || ownsFd_)) ::close(fd_);
  fd_ = -1;
  stream_ = false;
  ownsFd_ = true;
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  unnamed_ = false;
  // The failure flag and its message are kept, so Error() still tells the reason after an Abort.
  buffer_.clear();
}

bool AtomicWriteFile(const fs::path& path, std::string_view bytes, mode_t mode, std::string* error, LinkPolicy links) {
  AtomicFileWriter w;
  // The first step to fail ends the chain, and the writer's destructor then removes any temporary
  // file.
  bool ok = w.Open(path, mode, links) && w.Write(bytes) && w.Commit();
  if (!ok && error) *error = w.Error();
  return ok;
}

}  // namespace vellory
