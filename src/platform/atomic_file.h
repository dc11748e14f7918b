// Writing a file so that a crash, a kill or a full disk never leaves a
// half-written file in its place: the bytes go to a temporary file in the
// same folder, are flushed to disk, and the temporary file is then renamed
// over the target. Until the rename the old file (if any) stays as it was.
//
// The temporary file is created without a name where the file system allows
// it (O_TMPFILE) and only gets one, ".<name>.tmp-<pid>-<random>", just before
// the rename; a process killed while writing leaves nothing behind. A name
// that a killed writer left in that last moment is removed by
// RemoveLeftoverTemps (the settings store calls it after each save).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vellory {

// Mode for files only the user may read (settings, anything holding a
// scrambled password).
constexpr mode_t kPrivateFileMode = 0600;
// Mode for ordinary output files; the process umask is applied to it.
constexpr mode_t kOutputFileMode = 0666;
// Mode for files others may read but not change (a theme saved for
// sharing); the process umask is applied to it.
constexpr mode_t kSharedFileMode = 0644;

// What a write does when the target name is a symbolic link.
enum class LinkPolicy {
  // The file the link points to is replaced and the link stays (settings
  // files a user keeps as links elsewhere).
  FollowLinks,
  // The name itself is replaced: the link goes and its target is never
  // touched (every file written into the output folder).
  ReplaceName,
};

// How the temporary file is made.
enum class TempFile {
  // Without a name until just before the rename (where the file system
  // allows it): a process killed while writing leaves nothing.
  Unnamed,
  // Under its temporary name from the start (a writer whose callers look
  // for the file while it is being written).
  Named,
};

// What a write does when the name is a pipe (a FIFO) or a character device
// (/dev/null, a terminal): such a name is never replaced by a regular file.
enum class SpecialFiles {
  // Refused with a message (a file that must be written whole, or a set).
  Refuse,
  // Written as a stream: opened in place and written to, with no temporary
  // file and no rename (a program's output sent down a pipe).
  Stream,
};

// Writes `bytes` to `path` atomically. The new file gets `mode` with the
// process umask taken off. Returns false, with a reason in *error, when
// anything fails; the old file is then untouched and no temporary file is
// left behind.
bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                     std::string* error = nullptr, LinkPolicy links = LinkPolicy::FollowLinks);

// Streaming form for large output: Open, Write as often as needed, Commit.
// Destroying the writer (or Abort) before Commit removes the temporary file
// and leaves the old file as it was.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Only a regular file, a name not taken, or (by `links`) a link is
  // replaced; a folder, a socket or a block device at the name is refused,
  // and a pipe or a character device as `special` says. A link the system
  // keeps for an open file (/dev/stdout, /dev/fd/N: a link under /dev or
  // /proc) is written through when it leads to a pipe or a character
  // device and `special` is Stream, and refused otherwise.
  bool Open(const std::filesystem::path& path, mode_t mode, LinkPolicy links = LinkPolicy::FollowLinks,
            TempFile temp = TempFile::Unnamed, SpecialFiles special = SpecialFiles::Refuse);
  // Writes to an open descriptor as a stream (standard output); `name` is
  // what messages call it. The descriptor is not closed.
  void OpenStream(int fd, std::string name);
  bool Write(std::string_view bytes);
  // Writes what is buffered, then `bytes` straight to the file without
  // copying them into the buffer (for a caller that gathers its own pieces).
  bool WriteUnbuffered(std::string_view bytes);
  // Flushes, syncs and renames over the target. False when the writer was
  // not open, a write failed, or the flush, sync or rename failed.
  bool Commit();
  // For a set of files committed together (OutputFileSet): flushes the
  // bytes and gives the file its temporary name without syncing it, and
  // closes it. The caller syncs and renames. False when a write failed.
  bool Stage(std::filesystem::path& temp);
  void Abort();

  bool IsOpen() const { return fd_ >= 0; }
  // True when the writer writes a pipe, a device or standard output in
  // place (Commit then only flushes; Stage refuses).
  bool IsStream() const { return stream_; }
  const std::string& Error() const { return error_; }
  const std::filesystem::path& Target() const { return target_; }

 private:
  bool Flush();
  bool WriteOut(std::string_view bytes);
  bool Fail(const std::string& what);
  bool NameTemp();
  bool OpenInPlace(bool throughSystemLink);
  bool CloseStream();

  int fd_ = -1;
  // A stream: written in place; `ownsFd_` false for a descriptor given.
  bool stream_ = false;
  bool ownsFd_ = true;
  bool failed_ = false;
  // Octets written so far, and how many of them the disk was asked to take
  // already (a long file starts on its way while it is written, so that the
  // sync of Commit has little left to wait for).
  int64_t written_ = 0;
  int64_t flushStarted_ = 0;
  bool unnamed_ = false;  // O_TMPFILE: no name until NameTemp
  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::string buffer_;
  std::string error_;
};

// True when `name` is a temporary file name this writer gives for files
// named `target` (".<target>.tmp-<pid>-<random>"); *pid gets the writer's
// process id.
bool IsTempNameOf(std::string_view name, std::string_view target, pid_t* pid = nullptr);
// True when no process of that id runs any more.
bool ProcessIsGone(pid_t pid);
// Removes the temporary files of `target` that writers no longer running
// left in its folder. Returns how many were removed.
int RemoveLeftoverTemps(const std::filesystem::path& target);

// Creates `path` for writing in place (a trace that grows while the run goes
// on), never through a link: a symbolic link or a regular file of that name
// is removed first and a new file created in its place; any other kind of
// file (a folder, a pipe, a device) is refused. Returns the open descriptor,
// or -1 with a reason in *error.
int CreateReplacingName(const std::filesystem::path& path, mode_t mode, std::string* error);

// Appends `bytes` to the log file `path`, creating it when missing, never
// through a link: a name that is a symbolic link or anything but a regular
// file is refused. False with a reason in *error.
bool AppendToLog(const std::filesystem::path& path, std::string_view bytes, mode_t mode, std::string* error = nullptr);

// An exclusive lock on a folder, shared by every process that takes it
// (flock on the folder itself). Held until destroyed or Unlock. A thread
// that holds a folder's lock and locks it again (a settings write inside a
// longer edit) does not wait for itself: the inner lock shares the outer
// one, and the folder stays locked until the last of them is released.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock() { Unlock(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // Waits for the lock. False, with a reason in *error, when the folder
  // cannot be opened.
  bool Lock(const std::filesystem::path& folder, std::string* error = nullptr);
  void Unlock();
  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};

// Syncs a folder's entries (after names in it were created or renamed).
bool SyncFolder(const std::filesystem::path& folder);

// Test hook: called with the temporary file's path after it is written and
// synced, just before the rename. Returning false makes the commit fail as a
// rename failure would. Pass an empty function to remove the hook.
void SetAtomicWriteHookForTesting(std::function<bool(const std::filesystem::path& temp)> hook);

}  // namespace vellory
