// MarcXmlRecordScanner: splits a MARCXML text, fed in blocks of any size,
// into its record elements, so that a file of any size is read record by
// record in bounded memory.
//
// A record is the text from a start tag whose name is "record" (with any
// prefix) to its end tag. Comments, CDATA sections, processing
// instructions and declarations are passed over as wholes, inside records
// and out, so a record end written inside them ends nothing. Each position
// of the text is examined once; a construct cut by the end of a block is
// looked at again from its "<" when the next block has come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

class MarcXmlRecordScanner {
 public:
  // A record longer than this is passed over: Next gives it as "" with
  // Oversize() true.
  static constexpr size_t kMaxRecordText = 16u << 20;

  // Adds the next octets of the text. Invalidates what Next gave.
  void Feed(std::string_view block);
  // Marks the end of the text: a record still open is given as it is.
  void Finish() { finished_ = true; }
  // The next whole record; false when the text fed so far holds no further
  // whole record (or, after Finish, none at all). Valid until the next
  // Feed or Next.
  bool Next(std::string_view& record);
  // Whether the record Next gave last was too long, and its length.
  bool Oversize() const { return oversize_; }
  int64_t RecordLength() const { return length_; }
  // 0-based offset in the whole text of the record Next gave last.
  int64_t RecordOffset() const { return offset_; }
  // Octets fed so far.
  int64_t Fed() const { return fed_; }

 private:
  // What the octets from a "<" at `at` are; false when the text fed does
  // not yet show where the construct ends. `end` is the position after it.
  enum class Construct { kOther, kRecordStart, kRecordEnd, kSelfClosedRecord };
  bool Classify(size_t at, Construct& what, size_t& end);
  void Compact();

  std::string buffer_;
  size_t scan_ = 0;         // where the scan goes on
  size_t recordStart_ = 0;  // start of the open record
  bool inRecord_ = false;
  bool skipping_ = false;  // the open record is too long and is being passed over
  int64_t skippedBefore_ = 0;
  std::string recordName_;  // the open record's element name
  size_t consumed_ = 0;     // octets before this are no longer needed
  int64_t base_ = 0;        // offset of buffer_[0] in the whole text
  int64_t fed_ = 0;
  bool finished_ = false;
  bool oversize_ = false;
  int64_t length_ = 0;
  int64_t offset_ = 0;
};

}  // namespace vellory
