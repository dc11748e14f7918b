// The rows of a sorted-row run, held compactly. A run of a large resource
// keeps a row per folder until every row is made and sorted; as SourceRow
// values each would take fifteen string objects (half a kilobyte) and a heap
// block per long text. The store keeps only what a sorted row carries (the
// sort key, the three container levels, the title with its own part, the
// component identifier and the restriction), its texts end to end in large
// blocks, each text behind its length. The sort key and the title of a row
// mostly begin as those of a row shortly before it (the folders of one box,
// the items of one file): such a text is kept as the length of the beginning
// it shares with an earlier row's text in the same block, the distance back
// to that text, and its own end. A row is handed out as a SourceRow made on
// demand, or loaded into one the caller keeps.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "labels/source_row.h"

namespace vellory {

class SortedRowStore {
 public:
  // The texts a row keeps, in their order in the block.
  enum Field : uint8_t {
    kSortKey,
    kTopContainerType,
    kTopContainerIndicator,
    kChildType,
    kChildIndicator,
    kGrandchildType,
    kGrandchildIndicator,
    kTitle,
    kOwnTitle,
    kComponentId,
    kFieldCount
  };

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = SourceRow;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = SourceRow;
    const_iterator(const SortedRowStore* store, size_t at) : store_(store), at_(at) {}
    SourceRow operator*() const { return (*store_)[at_]; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++at_;
      return was;
    }
    bool operator==(const const_iterator& o) const { return at_ == o.at_; }
    bool operator!=(const const_iterator& o) const { return at_ != o.at_; }

   private:
    const SortedRowStore* store_;
    size_t at_;
  };

  SortedRowStore() = default;
  SortedRowStore(std::initializer_list<SourceRow> rows);
  SortedRowStore& operator=(std::initializer_list<SourceRow> rows);
  SortedRowStore(SortedRowStore&&) noexcept = default;
  SortedRowStore& operator=(SortedRowStore&&) noexcept = default;
  SortedRowStore(const SortedRowStore& other);
  SortedRowStore& operator=(const SortedRowStore& other);

  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // Drops every row and gives back the blocks.
  void clear();
  // Room for `rows` rows' entries (their texts go to blocks as they come).
  void reserve(size_t rows) { rows_.reserve(rows); }
  // Keeps the row's sorted-row fields; its other fields are not kept.
  void push_back(const SourceRow& row);
  // Shrinks to `n` rows, or grows with empty ones.
  void resize(size_t n);
  void assign(const std::vector<SourceRow>& rows);

  // Row i as a SourceRow holding the kept fields (the others empty).
  SourceRow operator[](size_t i) const;
  SourceRow front() const { return (*this)[0]; }
  // Row i into `into`, reusing its buffers: the kept fields are set (the sort
  // key only when withSortKey), the others left as they are.
  void Load(size_t i, SourceRow& into, bool withSortKey = true) const;
  // One text of row i; it stays valid until the next call or a change of the
  // store.
  std::string_view Text(size_t i, Field f) const;
  bool Restricted(size_t i) const { return (rows_[i].Flags & kRestricted) != 0; }

  // Row i replaced by `row`'s kept fields: in its own room when they fit
  // there, as they do when the texts only shrank.
  void Replace(size_t i, const SourceRow& row);
  // Sorts the rows by sort key, octet by octet as unsigned values; rows with
  // equal keys keep their order.
  void SortByKey();

  // The octets the rows' encoded texts take in the blocks.
  size_t Bytes() const {
    size_t n = 0;
    for (const Block& b : blocks_) n += b.Used;
    return n;
  }

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, rows_.size()); }

 private:
  struct Entry {
    uint32_t Block = 0;
    uint32_t Offset = 0;
    uint32_t Size : 28 = 0;  // octets of the row's encoded texts
    uint32_t Flags : 4 = 0;
  };
  static constexpr uint32_t kRestricted = 1;
  static constexpr uint32_t kOwnTitleIsSuffix = 2;  // the own title is the end of the title: only its length is kept
  static constexpr uint32_t kShared = 4;            // a later row's text begins with one of this row's texts
  static constexpr size_t kMaxRowSize = (size_t{1} << 28) - 1;
  static constexpr size_t kBlockSize = size_t{1} << 18;

  // Where the last text of a field kept whole lies, for the next rows to
  // share its beginning.
  struct Whole {
    size_t Row = SIZE_MAX;
    uint32_t Block = 0;
    uint32_t Offset = 0;  // of its first octet in the block
    uint32_t Size = 0;
  };
  // The fields whose beginning rows may share.
  static bool Shareable(int f) { return f == kSortKey || f == kTitle; }
  struct Piece;
  // A shareable field's text read at p, which moves past it, in the row
  // that starts at `start`.
  static Piece ReadShareable(const char* start, const char*& p);

  struct Block {
    std::unique_ptr<char[]> Data;
    size_t Capacity = 0;
    size_t Used = 0;
  };

  // The row encoded into scratch_ (texts behind their lengths); its flags.
  // With share, a text of a shareable field may keep only the end after what
  // it shares with the last whole one, when the row goes to the last block at
  // `at`; shared_ then names the rows whose texts it shares.
  uint32_t Encode(const SourceRow& row, bool share, size_t at = 0);
  // Text f of the row at p (its encoded texts), as the part shared with an
  // earlier text and its own end.
  void Decode(const Entry& e, int f, Piece& out) const;
  // Room for `size` octets at the end of the last block, or of a new one.
  char* Allocate(size_t size, uint32_t& block, uint32_t& offset);
  const char* RowData(const Entry& e) const { return blocks_[e.Block].Data.get() + e.Offset; }

  std::vector<Entry> rows_;
  std::vector<Block> blocks_;
  std::string scratch_;
  Whole whole_[kFieldCount];
  // While a row is encoded: where each shareable text of it begins in
  // scratch_ when kept whole (SIZE_MAX otherwise), and the rows it shares
  // from.
  size_t wholeAt_[kFieldCount] = {};
  size_t sharedRows_[kFieldCount] = {};
  mutable std::string text_;
};

}  // namespace vellory
