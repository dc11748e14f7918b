// MarcFileReader: splits a file of ISO 2709 records into single records,
// reading it in blocks so that a file of any size takes bounded memory.
//
// A record is taken by the length in its leader when the octet at that
// length ends a record; otherwise (a damaged length, records run together)
// it runs to the next end of record. A text that runs on past the longest
// length the format allows is one oversize record up to its end of record
// (or the end of the input): the reader passes over it in blocks, keeping
// only its first octets, and goes on after it, so later records keep their
// numbers. Line ends between records are passed over. What comes back is
// for IsMarc to judge: the reader never drops octets other than those line
// ends and the rest of an oversize record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace vellory {

class MarcFileReader {
 public:
  MarcFileReader() = default;
  ~MarcFileReader();
  MarcFileReader(const MarcFileReader&) = delete;
  MarcFileReader& operator=(const MarcFileReader&) = delete;

  // Opens a file ("-" is standard input); false with ErrorText() set when it
  // cannot be read.
  bool Open(const std::string& path);
  // Reads an open stream from where it stands (the caller keeps it open
  // and closes it after the reader); `size`: its size when known, else 0.
  void Open(std::FILE* stream, int64_t size);
  // Reads from a text already in memory (for tests and callers that hold
  // one): the text must outlive the reader.
  void OpenText(std::string_view text);

  // The next record, valid until the next call; false at the end of the
  // input or on a read error (ErrorText() then says so).
  bool Next(std::string_view& record);
  // 1-based number and 0-based file offset of the record Next gave last.
  int64_t RecordNumber() const { return number_; }
  int64_t RecordOffset() const { return offset_; }
  // True when that record was split at an end of record because its
  // leader's length did not end one.
  bool SplitByScan() const { return splitByScan_; }
  // True when that record is longer than kMaxRecord: Next then gave its
  // first kMaxRecord octets (which IsMarc refuses), and RecordLength() is
  // the length of the whole.
  bool Oversize() const { return oversize_; }
  // The octets the record Next gave last takes in the input.
  int64_t RecordLength() const { return length_; }
  // Octets consumed so far, and the file's size (0 when not known).
  int64_t Position() const { return consumed_; }
  int64_t Size() const { return size_; }
  const std::string& ErrorText() const { return error_; }

  // The longest text one record can have.
  static constexpr size_t kMaxRecord = 99999;

 private:
  // Makes at least `want` octets available from pos_ unless the input ends.
  void Fill(size_t want);
  // The octets read so far and not yet consumed start at Data() + pos_.
  const char* Data() const { return inMemory_ ? memory_.data() : buffer_.get(); }
  // Passes over the oversize record that starts at pos_, up to its end of
  // record, and gives its first octets.
  void PassOversize(std::string_view& record);

  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  bool eof_ = false;
  // The read buffer: left uninitialised, each octet is read into before use.
  std::unique_ptr<char[]> buffer_;
  size_t bufferSize_ = 0;
  std::string_view memory_;
  bool inMemory_ = false;
  size_t pos_ = 0;
  size_t end_ = 0;
  int64_t consumed_ = 0;
  int64_t size_ = 0;
  int64_t number_ = 0;
  int64_t offset_ = 0;
  bool splitByScan_ = false;
  bool oversize_ = false;
  int64_t length_ = 0;
  std::string oversizeHead_;
  std::string error_;
};

}  // namespace vellory
