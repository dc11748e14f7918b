// Stops the test database server (scripts/test-db) for as long as a test
// needs a server that accepts connections and never answers. Tests that
// stop the server take turns through a lock file beside its socket; the
// lock is held until the object goes, so a test can resume the server and
// check that it answers again before another test stops it. Header-only.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

namespace vellory::testing {

// The test server's process, found beside its socket; 0 when unknown.
inline pid_t TestServerPid() {
  const char* socket = std::getenv("VELLORY_TEST_DB_SOCKET");
  if (socket == nullptr) return 0;
  std::ifstream in(std::filesystem::path(socket).parent_path() / "mysqld.pid");
  long pid = 0;
  in >> pid;
  return static_cast<pid_t>(pid);
}

class StoppedServer {
 public:
  // With stop false the object only takes its turn: no other test stops
  // the server while it lives (a test that cuts connections and must not
  // find the server stopped by another).
  explicit StoppedServer(bool stop = true) : pid_(TestServerPid()) {
    const char* socket = std::getenv("VELLORY_TEST_DB_SOCKET");
    if (socket != nullptr) {
      const std::filesystem::path lock = std::filesystem::path(socket).parent_path() / "server-stop.lock";
      lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (lockFd_ >= 0) ::flock(lockFd_, LOCK_EX);
    }
    if (stop) Stop();
  }
  ~StoppedServer() {
    Resume();
    if (lockFd_ >= 0) ::close(lockFd_);
  }
  StoppedServer(const StoppedServer&) = delete;
  StoppedServer& operator=(const StoppedServer&) = delete;

  bool stopped() const { return stopped_; }
  // Stops the server (again, after Resume) while the turn is held.
  void Stop() {
    if (stopped_) return;
    stopped_ = pid_ > 0 && ::kill(pid_, SIGSTOP) == 0;
    // The stop reaches every thread of the server a little later.
    for (int i = 0; stopped_ && i < 300 && !AllThreadsStopped(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Lets the server run again; the lock stays until the object goes.
  void Resume() {
    if (stopped_) ::kill(pid_, SIGCONT);
    stopped_ = false;
  }

 private:
  bool AllThreadsStopped() const {
    std::error_code ec;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid_) + "/task";
    for (const auto& t : std::filesystem::directory_iterator(tasks, ec)) {
      std::ifstream in(t.path() / "stat");
      std::string line;
      std::getline(in, line);
      const size_t paren = line.rfind(')');
      if (paren == std::string::npos || paren + 2 >= line.size()) return false;
      if (line[paren + 2] != 'T' && line[paren + 2] != 't') return false;
    }
    return !ec;
  }

  pid_t pid_;
  int lockFd_ = -1;
  bool stopped_ = false;
};

// Cuts every connection this process holds to the test server, as the
// server's death would: each socket to its port is shut down, and the
// client's next read finds the connection gone. (The server itself runs
// on for the other tests.) Returns how many were cut.
inline int DropServerConnections() {
  const char* port_text = std::getenv("VELLORY_TEST_DB_PORT");
  if (port_text == nullptr) return 0;
  const unsigned long port = std::strtoul(port_text, nullptr, 10);
  std::set<std::string> inodes;
  for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      const size_t colon = remote.rfind(':');
      if (colon == std::string::npos) continue;
      if (std::strtoul(remote.c_str() + colon + 1, nullptr, 16) == port) inodes.insert(inode);
    }
  }
  int cut = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code lec;
    const std::string target = std::filesystem::read_symlink(e.path(), lec).string();
    if (lec || target.rfind("socket:[", 0) != 0) continue;
    if (inodes.count(target.substr(8, target.size() - 9)) == 0) continue;
    if (::shutdown(std::stoi(e.path().filename().string()), SHUT_RDWR) == 0) ++cut;
  }
  return cut;
}

}  // namespace vellory::testing
