#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace vellory {

namespace fs = std::filesystem;

namespace {

std::function<bool(const fs::path&)>& Hook() {
    static std::function<bool(const fs::path&)> hook;
    return hook;
}

// The process umask, read without changing it.
mode_t CurrentUmask() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    mode_t old = ::umask(022);
    ::umask(old);
    return old;
}

std::string ErrnoText() { return std::strerror(errno); }

// The file that is really to be replaced: the target of a symbolic link.
fs::path RealTarget(const fs::path& path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec) return resolved;
    }
    return path;
}

void SyncFolder(const fs::path& folder) {
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

constexpr size_t kBufferSize = 1 << 16;

}  // namespace

void SetAtomicWriteHookForTesting(std::function<bool(const fs::path&)> hook) { Hook() = std::move(hook); }

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

bool AtomicFileWriter::Fail(const std::string& what) {
    if (!failed_) error_ = what;
    failed_ = true;
    return false;
}

bool AtomicFileWriter::Open(const fs::path& path, mode_t mode) {
    Abort();
    failed_ = false;
    error_.clear();
    target_ = RealTarget(path);
    std::error_code ec;
    if (fs::is_directory(target_, ec)) return Fail(target_.string() + " is a folder.");
    fs::path folder = target_.parent_path();
    std::string pattern = (folder.empty() ? std::string() : folder.string() + "/") + "." +
                          target_.filename().string() + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return Fail("Cannot create a file in " + (folder.empty() ? fs::path(".") : folder).string() + ": " + ErrnoText());
    temp_ = fs::path(name.data());
    if (::fchmod(fd_, mode & ~CurrentUmask() & 07777) != 0) {
        Fail("Cannot set the mode of " + temp_.string() + ": " + ErrnoText());
        Abort();
        return false;
    }
    buffer_.reserve(kBufferSize);
    return true;
}

bool AtomicFileWriter::Flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            buffer_.clear();
            return Fail("Cannot write " + target_.string() + ": " + ErrnoText());
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    if (fd_ < 0) return Fail("The file is not open for writing.");
    if (failed_) return false;
    if (buffer_.size() + bytes.size() > kBufferSize) {
        if (!Flush()) return false;
        if (bytes.size() >= kBufferSize) {
            buffer_.assign(bytes);
            return Flush();
        }
    }
    buffer_.append(bytes);
    return true;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0) return Fail("The file is not open for writing.");
    bool ok = !failed_ && Flush();
    if (ok && ::fsync(fd_) != 0) ok = Fail("Cannot write " + target_.string() + " to disk: " + ErrnoText());
    if (::close(fd_) != 0 && ok) ok = Fail("Cannot write " + target_.string() + ": " + ErrnoText());
    fd_ = -1;
    if (ok && Hook() && !Hook()(temp_)) ok = Fail("Cannot replace " + target_.string() + ".");
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0)
        ok = Fail("Cannot replace " + target_.string() + ": " + ErrnoText());
    if (!ok) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    SyncFolder(target_.parent_path());
    return true;
}

void AtomicFileWriter::Abort() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    buffer_.clear();
}

bool AtomicWriteFile(const fs::path& path, std::string_view bytes, mode_t mode, std::string* error) {
    AtomicFileWriter w;
    bool ok = w.Open(path, mode) && w.Write(bytes) && w.Commit();
    if (!ok && error) *error = w.Error();
    return ok;
}

}  // namespace vellory
