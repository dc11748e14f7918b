// An output stream over the atomic writer, for code that writes a file with
// `<<` as it goes: the bytes go to the writer's temporary file and replace
// the target only at Commit, so a failure half-way (a database fault, a
// full disk, a kill) leaves the earlier file as it was.
//
// With CommitOnClose the stream commits when it is destroyed, unless an
// exception is leaving the scope that opened it, in which case the earlier
// file is kept. A commit that fails there is handed to the failure function,
// since a destructor cannot report it otherwise.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/atomic_file.h"

namespace vellory {

class AtomicOutputStream : public std::ostream {
 public:
  AtomicOutputStream();
  ~AtomicOutputStream() override;
  AtomicOutputStream(AtomicOutputStream&& other) noexcept;
  AtomicOutputStream& operator=(AtomicOutputStream&& other) noexcept;

  // Opens the temporary file of `path`. With `append` the earlier file's
  // bytes are copied in first, so that Commit leaves them followed by what
  // was written. False with Error() when the file cannot be made.
  bool Open(const std::filesystem::path& path, mode_t mode, LinkPolicy links, bool append = false);
  // Makes the written bytes the file. False with Error() when a write, the
  // sync or the rename failed (the earlier file then stays).
  bool Commit();
  // Drops what was written; the earlier file stays.
  void Abort();
  // Commit for code written against a file stream: a failure sets badbit.
  void close() {
    if (is_open()) Commit();
  }
  bool is_open() const;
  std::string Error() const;

  // Commit when destroyed (see above); `failed` receives the reason of a
  // commit that failed there.
  void CommitOnClose(std::function<void(const std::string&)> failed);

 private:
  class Buffer;
  void Finish();
  std::unique_ptr<Buffer> buf_;
};

}  // namespace vellory
