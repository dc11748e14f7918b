// Writing a file so that a crash, a kill or a full disk never leaves a
// half-written file in its place: the bytes go to a temporary file in the
// same folder, are flushed to disk, and the temporary file is then renamed
// over the target. Until the rename the old file (if any) stays as it was.
#pragma once

#include <sys/types.h>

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

// Writes `bytes` to `path` atomically. The new file gets `mode` with the
// process umask taken off. When `path` is a symbolic link, the file it points
// to is replaced. Returns false, with a reason in *error, when anything fails;
// the old file is then untouched and no temporary file is left behind.
bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes,
                     mode_t mode, std::string* error = nullptr);

// Streaming form for large output: Open, Write as often as needed, Commit.
// Destroying the writer (or Abort) before Commit removes the temporary file
// and leaves the old file as it was.
class AtomicFileWriter {
 public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool Open(const std::filesystem::path& path, mode_t mode);
    bool Write(std::string_view bytes);
    // Flushes, syncs and renames over the target. False when the writer was
    // not open, a write failed, or the flush, sync or rename failed.
    bool Commit();
    void Abort();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }
    const std::filesystem::path& Target() const { return target_; }

 private:
    bool Flush();
    bool Fail(const std::string& what);

    int fd_ = -1;
    bool failed_ = false;
    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::string buffer_;
    std::string error_;
};

// Test hook: called with the temporary file's path after it is written and
// synced, just before the rename. Returning false makes the commit fail as a
// rename failure would. Pass an empty function to remove the hook.
void SetAtomicWriteHookForTesting(std::function<bool(const std::filesystem::path& temp)> hook);

}  // namespace vellory
