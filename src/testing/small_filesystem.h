// Runs a check in a child process on a small file system of its own: a
// tmpfs of a given size mounted in a private mount namespace (as root, or in
// a user namespace where the system allows those), so a test can fill a disk
// for real without touching the machine's. The check returns "" when it
// passed or what went wrong. Header-only; used by tests.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace vellory::testing {

enum class SmallFsResult { Passed, Failed, Unavailable };

namespace detail {
inline bool WriteText(const char* path, const std::string& text) {
  int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}
inline void Send(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}
}  // namespace detail

// `message` gets the failure, or the reason a small file system could not be
// had (for the skip).
inline SmallFsResult RunOnSmallFilesystem(size_t bytes,
                                          const std::function<std::string(const std::filesystem::path&)>& check,
                                          std::string& message) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    message = "no pipe";
    return SmallFsResult::Unavailable;
  }
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  pid_t child = ::fork();
  if (child < 0) {
    message = "no fork";
    return SmallFsResult::Unavailable;
  }
  if (child == 0) {
    ::close(pipeFds[0]);
    int out = pipeFds[1];
    int flags = CLONE_NEWNS;
    if (uid != 0) flags |= CLONE_NEWUSER;
    if (::unshare(flags) != 0) {
      detail::Send(out, std::string("U") + "cannot make a private mount namespace: " + std::strerror(errno));
      ::_exit(0);
    }
    if (uid != 0) {
      detail::WriteText("/proc/self/setgroups", "deny");
      detail::WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
      detail::WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    char tmpl[] = "/tmp/vellory-smallfs-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) {
      detail::Send(out, "Ucannot make a mount point");
      ::_exit(0);
    }
    std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", tmpl, "tmpfs", 0, options.c_str()) != 0) {
      detail::Send(out, std::string("U") + "cannot mount a tmpfs: " + std::strerror(errno));
      ::rmdir(tmpl);
      ::_exit(0);
    }
    std::string verdict = check(std::filesystem::path(tmpl));
    ::umount(tmpl);
    ::rmdir(tmpl);
    detail::Send(out, (verdict.empty() ? "P" : "F") + verdict);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string got;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (got.empty()) {
    message = "the check's process ended without a verdict";
    return SmallFsResult::Failed;
  }
  message = got.substr(1);
  if (got[0] == 'P') return SmallFsResult::Passed;
  if (got[0] == 'U') return SmallFsResult::Unavailable;
  return SmallFsResult::Failed;
}

}  // namespace vellory::testing
