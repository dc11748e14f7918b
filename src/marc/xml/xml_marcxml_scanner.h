// MarcXmlRecordScanner: splits a MARCXML text, fed in blocks of any size,
// into its record elements, so that a file of any size is read record by
// record in bounded memory.
//
// A record is the text from a start tag whose name is "record" (with any
// prefix) to its end tag. Comments, CDATA sections, processing
// instructions and declarations are passed over as wholes, inside records
// and out, so a record end written inside them ends nothing. Each position
// of the text is examined once: the search for the end of a construct cut
// by the end of a block goes on where it stopped when the next block has
// come. A construct longer than the longest record read (kMaxRecordText)
// is an error, so what is kept for one stays bounded too.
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
  // whole record (or, after Finish, none at all), and from an error on.
  // Valid until the next Feed or Next.
  bool Next(std::string_view& record);
  // Whether the scan stopped at a construct longer than kMaxRecordText,
  // and what it says of it ("a comment at offset 120 is longer than ...").
  // Nothing fed after it is kept.
  bool Failed() const { return !error_.empty(); }
  const std::string& ErrorText() const { return error_; }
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
  // The construct's kind stays in pending_ until Next has judged its
  // length.
  enum class Construct { kOther, kRecordStart, kRecordEnd, kSelfClosedRecord };
  bool Classify(size_t at, Construct& what, size_t& end);
  // The first look at a construct: false while too little of it has come
  // to tell; otherwise either settled at once (`end` set, pending_ left
  // kNone) or its kind set in pending_, its end still to be searched for.
  bool Begin(size_t at, size_t& end);
  // The search for the end of the construct of kind pending_, going on
  // from where it stopped.
  bool FindEnd(size_t at, size_t& end);
  bool FindTagEnd(size_t at, size_t& end);
  // Stops the scan at the construct at `at`, which is too long.
  void Fail(size_t at);
  void Compact();

  // The construct at scan_ whose end the text fed so far does not show,
  // and how far its end has been looked for, as offsets from its "<" (the
  // buffer's compaction moves the construct as a whole).
  enum class Pending { kNone, kComment, kCData, kInstruction, kDeclaration, kSubset, kTag };
  Pending pending_ = Pending::kNone;
  size_t resume_ = 0;   // where the search goes on
  size_t nameEnd_ = 0;  // a tag: the end of its name (0 while not found)
  char quote_ = 0;      // a tag: the quotation mark open at resume_
  std::string error_;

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
