// vellory-marc's input, opened once: a file, standard input ("-"), a pipe
// or a FIFO alike. Its first octets are looked at to tell MARCXML from
// ISO 2709 and then read again from where they were kept, so that a pipe
// is read once and nothing it gave is lost.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vellory {

class ToolInput {
 public:
  ToolInput() = default;
  ~ToolInput();
  ToolInput(const ToolInput&) = delete;
  ToolInput& operator=(const ToolInput&) = delete;

  // Opens the input ("-": standard input); false with Error() set.
  bool Open(const std::string& path);
  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }
  // What was opened (its device and inode tell whether an output is it).
  const struct stat& Status() const { return status_; }
  // The size of a regular file; 0 for a pipe, a FIFO or a terminal.
  int64_t Size() const { return S_ISREG(status_.st_mode) ? static_cast<int64_t>(status_.st_size) : 0; }

  // What the first octet that is not a blank, a line end or a UTF-8
  // byte-order mark says the input is.
  enum class Looks {
    kIso2709,
    // "<": MARCXML.
    kXml,
    // A UTF-16 or UTF-32 byte-order mark, or "<" in two octets: XML in a
    // form that is not UTF-8.
    kWideXml,
  };
  Looks Sniff();

  // Reads up to n octets, the ones the sniff kept first; 0 at the end, -1
  // on an error (errno set).
  ssize_t Read(char* to, size_t n);
  // A stdio stream that reads through Read, for a reader that takes one;
  // owned by the input.
  std::FILE* Stream();

 private:
  int fd_ = -1;
  bool ownsFd_ = false;
  struct stat status_ {};
  std::string path_;
  std::string error_;
  // The octets the sniff read, and how many of them Read has given.
  std::string head_;
  size_t headAt_ = 0;
  bool sniffed_ = false;
  Looks looks_ = Looks::kIso2709;
  std::FILE* stream_ = nullptr;
};

}  // namespace vellory
