// PackedTexts: many short texts kept end to end in large blocks, for the
// prefetch of a whole resource. A record (a few texts read together) is
// added in one call and named by one 64-bit position; its texts are read
// back in the order they were added. Each text costs its octets and a
// length of one to five octets, with no allocation of its own, and the
// blocks never move, so a store growing to tens of megabytes never holds
// an old copy beside a new one. A record read for the last time can be let
// go: a block is given back once every record in it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace vellory {

class PackedTexts {
 public:
  // Appends the texts as one record; the position to read them from.
  uint64_t Add(std::initializer_list<std::string_view> texts) {
    size_t need = 0;
    for (std::string_view t : texts) need += LengthOctets(t.size()) + t.size();
    if (blocks_.empty() || used_ + need > blockSize_) NewBlock(need);
    char* out = blocks_.back().get() + used_;
    for (std::string_view t : texts) {
      uint64_t n = t.size();
      while (n >= 0x80) {
        *out++ = static_cast<char>((n & 0x7F) | 0x80);
        n >>= 7;
      }
      *out++ = static_cast<char>(n);
      if (!t.empty()) out = std::copy(t.begin(), t.end(), out);
    }
    const uint64_t at = (static_cast<uint64_t>(blocks_.size() - 1) << kBlockBits) | used_;
    used_ += need;
    bytes_ += need;
    ++records_.back();
    return at;
  }

  // Lets the record at `at` go: it is never read again. Its block is given
  // back when it held no other record still kept; records added later go to
  // a block of their own.
  void Release(uint64_t at) {
    const auto b = static_cast<size_t>(at >> kBlockBits);
    if (b >= records_.size() || records_[b] == 0 || --records_[b] > 0) return;
    blocks_[b].reset();
    if (b + 1 == blocks_.size()) used_ = blockSize_;
  }
  // The blocks still held.
  size_t BlocksHeld() const {
    size_t n = 0;
    for (const auto& b : blocks_) n += b ? 1 : 0;
    return n;
  }

  // Reads a record's texts one after another, from the position Add gave.
  class Reader {
   public:
    Reader(const PackedTexts& store, uint64_t at)
        : p_(store.blocks_[static_cast<size_t>(at >> kBlockBits)].get() + (at & kOffsetMask)) {}
    std::string_view Next() {
      uint64_t n = 0;
      for (int shift = 0;; shift += 7) {
        const auto c = static_cast<unsigned char>(*p_++);
        n |= static_cast<uint64_t>(c & 0x7F) << shift;
        if (c < 0x80) break;
      }
      std::string_view t(p_, static_cast<size_t>(n));
      p_ += n;
      return t;
    }
    void Skip(int count) {
      for (int i = 0; i < count; ++i) Next();
    }

   private:
    const char* p_;
  };

  // The octets the texts take, lengths included (the blocks' unused ends
  // not counted).
  uint64_t Bytes() const { return bytes_; }

 private:
  static constexpr int kBlockBits = 40;
  static constexpr uint64_t kOffsetMask = (uint64_t{1} << kBlockBits) - 1;
  // Blocks large enough to be mapped on their own, so one given back leaves
  // the process rather than a hole in its heap.
  static constexpr size_t kBlockSize = size_t{1} << 18;

  static size_t LengthOctets(uint64_t n) {
    size_t k = 1;
    while (n >= 0x80) {
      n >>= 7;
      ++k;
    }
    return k;
  }

  // A block large enough for a record of `need` octets: the usual size, or
  // one of its own for a record larger than that.
  void NewBlock(size_t need) {
    if (need > kOffsetMask) throw std::length_error("PackedTexts: record too large");
    blockSize_ = need > kBlockSize ? need : kBlockSize;
    blocks_.emplace_back(new char[blockSize_]);
    records_.push_back(0);
    used_ = 0;
  }

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<uint32_t> records_;  // records of each block not yet let go
  size_t blockSize_ = 0;
  size_t used_ = 0;
  uint64_t bytes_ = 0;
};

}  // namespace vellory
