/*
 * Splits a file, standard input or a text in memory into single records, each handed out as a view
 * and not a copy. Open or OpenText comes first; Next then has Fill top up the buffer, passes over
 * line ends and settles where the record stops. The stated length is used if an end of record
 * confirms it, otherwise the text is scanned. For a file, a view lasts only until the following
 * Next, which may move or overwrite the buffer.
 */
#include "marc/record_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vellory {

namespace {

constexpr char kEndOfRecord = '\x1D';
constexpr size_t kBlock = 1 << 20;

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
    // Input that cannot seek leaves size_ unset here and is still read.
    if (std::fseek(file_, 0, SEEK_END) == 0) {
      size_ = std::ftell(file_);
      std::fseek(file_, 0, SEEK_SET);
    }
  }
  // The buffer must hold the kMaxRecord + 1 octets Next asks for; in a smaller one, a full buffer
  // would make fread return 0, which Fill takes for the end.
  bufferSize_ = 2 * kBlock;
  buffer_.reset(new char[bufferSize_]);
  return true;
}

void MarcFileReader::OpenText(std::string_view text) {
  inMemory_ = true;
  memory_ = text;
  pos_ = 0;
  end_ = text.size();
  size_ = static_cast<int64_t>(text.size());
  // Makes Next stop at the end of the text, as there is nothing to refill from.
  eof_ = true;
}

void MarcFileReader::Fill(size_t want) {
  if (inMemory_ || eof_ || end_ - pos_ >= want) return;
  if (pos_ > 0) {
    // The unread rest moves to the front to make room; source and target may overlap, hence
    // memmove.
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
  const char* base = nullptr;
  while (true) {
    Fill(kMaxRecord + 1);
    base = inMemory_ ? memory_.data() : buffer_.get();
    // Line ends between records are passed over.
    while (pos_ < end_ && (base[pos_] == '\n' || base[pos_] == '\r')) {
      ++pos_;
      ++consumed_;
    }
    if (pos_ < end_) break;
    if (eof_) return false;
  }
  // Passing over line ends used up part of the first fill, so the buffer is topped up again.
  Fill(kMaxRecord + 1);
  base = inMemory_ ? memory_.data() : buffer_.get();
  const size_t avail = end_ - pos_;
  const char* p = base + pos_;
  size_t length = 0;
  if (avail >= 5 && std::all_of(p, p + 5, [](char c) { return c >= '0' && c <= '9'; })) {
    size_t n = 0;
    for (int i = 0; i < 5; ++i) n = n * 10 + static_cast<size_t>(p[i] - '0');
    // A length of "00026" counts only if the 26th octet, p[25], is the end of record.
    if (n >= 1 && n <= avail && p[n - 1] == kEndOfRecord) length = n;
  }
  if (length == 0) {
    const size_t scan = std::min(avail, kMaxRecord);
    const void* eor = std::memchr(p, kEndOfRecord, scan);
    // Without an end of record the whole stretch is taken, at least one octet, so Next always
    // advances.
    length = eor != nullptr ? static_cast<size_t>(static_cast<const char*>(eor) - p) + 1 : scan;
    splitByScan_ = true;
    // A record cut short runs into the next one: when a whole record (a
    // leader whose length ends at an end of record) starts inside the
    // stretch, the damaged text ends where it begins.
    for (size_t q = 1; q + 24 <= length; ++q) {
      if (p[q + 20] != '4' || p[q + 21] != '5') continue;
      if (!std::all_of(p + q, p + q + 5, [](char c) { return c >= '0' && c <= '9'; })) continue;
      size_t n = 0;
      for (int i = 0; i < 5; ++i) n = n * 10 + static_cast<size_t>(p[q + i] - '0');
      if (n >= 24 && q + n <= avail && p[q + n - 1] == kEndOfRecord) {
        length = q;
        break;
      }
    }
  }
  record = std::string_view(p, length);
  // Taken before consumed_ grows, so it is the record's start in the whole input.
  offset_ = consumed_;
  ++number_;
  pos_ += length;
  consumed_ += static_cast<int64_t>(length);
  return true;
}

}  // namespace vellory
