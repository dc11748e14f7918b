#include "marc/record/record_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vellory {

namespace {

constexpr char kEndOfRecord = '\x1D';
constexpr size_t kBlock = 1 << 20;

bool FiveDigits(const char* p, size_t& n) {
  n = 0;
  for (int i = 0; i < 5; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    n = n * 10 + static_cast<size_t>(p[i] - '0');
  }
  return true;
}

// True when a whole record starts at p + q: its leader has "45" at
// leader/20-21 and its length, of at least a leader, ends at an end of
// record within the `avail` octets from p.
bool WholeRecordAt(const char* p, size_t q, size_t avail) {
  if (p[q + 20] != '4' || p[q + 21] != '5') return false;
  size_t n = 0;
  return FiveDigits(p + q, n) && n >= 24 && q + n <= avail && p[q + n - 1] == kEndOfRecord;
}

}  // namespace

MarcFileReader::~MarcFileReader() {
  if (ownsFile_ && file_ != nullptr) std::fclose(file_);
}

bool MarcFileReader::Open(const std::string& path) {
  error_.clear();
  if (path == "-") {
    file_ = stdin;
    ownsFile_ = false;
  } else {
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
      error_ = "Cannot open " + path + ": " + std::strerror(errno);
      return false;
    }
    ownsFile_ = true;
    if (std::fseek(file_, 0, SEEK_END) == 0) {
      size_ = std::ftell(file_);
      std::fseek(file_, 0, SEEK_SET);
    }
  }
  bufferSize_ = 2 * kBlock;
  buffer_.reset(new char[bufferSize_]);
  return true;
}

void MarcFileReader::Open(std::FILE* stream, int64_t size) {
  error_.clear();
  file_ = stream;
  ownsFile_ = false;
  size_ = size;
  bufferSize_ = 2 * kBlock;
  buffer_.reset(new char[bufferSize_]);
}

void MarcFileReader::OpenText(std::string_view text) {
  inMemory_ = true;
  memory_ = text;
  pos_ = 0;
  end_ = text.size();
  size_ = static_cast<int64_t>(text.size());
  eof_ = true;
}

void MarcFileReader::Fill(size_t want) {
  if (inMemory_ || eof_ || end_ - pos_ >= want) return;
  if (pos_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  while (!eof_ && end_ < want) {
    const size_t got = std::fread(buffer_.get() + end_, 1, bufferSize_ - end_, file_);
    end_ += got;
    if (got == 0) {
      if (std::ferror(file_)) error_ = std::string("Read error: ") + std::strerror(errno);
      eof_ = true;
    }
  }
}

bool MarcFileReader::Next(std::string_view& record) {
  splitByScan_ = false;
  oversize_ = false;
  while (true) {
    Fill(kMaxRecord + 1);
    const char* base = Data();
    // Line ends between records are passed over.
    while (pos_ < end_ && (base[pos_] == '\n' || base[pos_] == '\r')) {
      ++pos_;
      ++consumed_;
    }
    if (pos_ < end_) break;
    if (eof_) return false;
  }
  Fill(kMaxRecord + 1);
  const size_t avail = end_ - pos_;
  const char* p = Data() + pos_;
  size_t length = 0;
  if (avail >= 5) {
    size_t n = 0;
    if (FiveDigits(p, n) && n >= 1 && n <= avail && p[n - 1] == kEndOfRecord) length = n;
  }
  if (length == 0) {
    const size_t scan = std::min(avail, kMaxRecord);
    const void* eor = std::memchr(p, kEndOfRecord, scan);
    length = eor != nullptr ? static_cast<size_t>(static_cast<const char*>(eor) - p) + 1 : scan;
    splitByScan_ = true;
    // A record cut short runs into the next one: when a whole record (a
    // leader whose length ends at an end of record) starts inside the
    // stretch, the damaged text ends where it begins.
    bool cut = false;
    for (size_t q = 1; q + 24 <= length; ++q) {
      if (WholeRecordAt(p, q, avail)) {
        length = q;
        cut = true;
        break;
      }
    }
    // No end of record within the longest length a record can have: the
    // text is one record too long for the format.
    if (!cut && eor == nullptr && avail > kMaxRecord) {
      PassOversize(record);
      return true;
    }
  }
  record = std::string_view(p, length);
  offset_ = consumed_;
  length_ = static_cast<int64_t>(length);
  ++number_;
  pos_ += length;
  consumed_ += static_cast<int64_t>(length);
  return true;
}

void MarcFileReader::PassOversize(std::string_view& record) {
  oversize_ = true;
  oversizeHead_.assign(Data() + pos_, kMaxRecord);
  record = oversizeHead_;
  offset_ = consumed_;
  ++number_;
  const int64_t start = consumed_;
  // Octets consumed advance pos_ and consumed_ together; `from` is where the
  // search for the end of record goes on, as an offset from pos_.
  const auto consume = [this](size_t n) {
    pos_ += n;
    consumed_ += static_cast<int64_t>(n);
  };
  size_t from = kMaxRecord;
  while (true) {
    const char* base = Data();
    const void* eor = std::memchr(base + pos_ + from, kEndOfRecord, end_ - pos_ - from);
    if (eor != nullptr) {
      // The record ends here, unless a whole record that ends at this end of
      // record starts inside the stretch: then the stretch ends where it
      // begins. Such a record starts within the last kMaxRecord octets,
      // which are still in the buffer.
      const size_t e = static_cast<size_t>(static_cast<const char*>(eor) - (base + pos_)) + 1;
      size_t cut = e;
      for (size_t q = e > kMaxRecord ? e - kMaxRecord : 1; q + 24 <= e; ++q) {
        if (WholeRecordAt(base + pos_, q, e)) {
          cut = q;
          break;
        }
      }
      consume(cut);
      break;
    }
    if (eof_) {
      consume(end_ - pos_);  // no end of record: the rest of the input
      break;
    }
    // Only the last kMaxRecord octets are kept (a whole record may start
    // among them); the rest of the stretch is passed over and more is read.
    const size_t held = end_ - pos_;
    if (held > kMaxRecord) consume(held - kMaxRecord);
    from = end_ - pos_;
    Fill(end_ - pos_ + kBlock);
  }
  length_ = consumed_ - start;
}

}  // namespace vellory
