#include "labels/sorted_row_store.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vellory {

namespace {

// A length in seven-bit groups, low group first; the high bit of an octet
// says another follows.
void AppendLength(std::string& out, size_t n) {
  while (n >= 0x80) {
    out.push_back(static_cast<char>((n & 0x7F) | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<char>(n));
}

size_t ReadLength(const char*& p) {
  size_t n = 0;
  int shift = 0;
  for (;;) {
    const unsigned char c = static_cast<unsigned char>(*p++);
    n |= static_cast<size_t>(c & 0x7F) << shift;
    if ((c & 0x80) == 0) return n;
    shift += 7;
  }
}

// The kept texts of a row, in the store's field order (Row is SourceRow or
// const SourceRow).
template <class Row, class Text>
void Texts(Row& r, Text* (&out)[SortedRowStore::kFieldCount]) {
  out[SortedRowStore::kSortKey] = &r.SortKey;
  out[SortedRowStore::kTopContainerType] = &r.TopContainerType;
  out[SortedRowStore::kTopContainerIndicator] = &r.TopContainerIndicator;
  out[SortedRowStore::kChildType] = &r.ChildType;
  out[SortedRowStore::kChildIndicator] = &r.ChildIndicator;
  out[SortedRowStore::kGrandchildType] = &r.GrandchildType;
  out[SortedRowStore::kGrandchildIndicator] = &r.GrandchildIndicator;
  out[SortedRowStore::kTitle] = &r.Title;
  out[SortedRowStore::kOwnTitle] = &r.OwnTitle;
  out[SortedRowStore::kComponentId] = &r.ComponentId;
}

}  // namespace

SortedRowStore::SortedRowStore(std::initializer_list<SourceRow> rows) {
  *this = rows;
}

SortedRowStore& SortedRowStore::operator=(std::initializer_list<SourceRow> rows) {
  clear();
  rows_.reserve(rows.size());
  for (const SourceRow& r : rows) push_back(r);
  return *this;
}

SortedRowStore::SortedRowStore(const SortedRowStore& other) {
  *this = other;
}

SortedRowStore& SortedRowStore::operator=(const SortedRowStore& other) {
  if (this == &other) return *this;
  clear();
  rows_.reserve(other.size());
  for (size_t i = 0; i < other.size(); ++i) push_back(other[i]);
  return *this;
}

void SortedRowStore::clear() {
  rows_.clear();
  rows_.shrink_to_fit();
  blocks_.clear();
  scratch_.clear();
  scratch_.shrink_to_fit();
}

void SortedRowStore::assign(const std::vector<SourceRow>& rows) {
  clear();
  rows_.reserve(rows.size());
  for (const SourceRow& r : rows) push_back(r);
}

uint32_t SortedRowStore::Encode(const SourceRow& row) {
  const std::string* texts[kFieldCount];
  Texts(row, texts);
  uint32_t flags = row.Restricted ? kRestricted : 0;
  const bool ownIsSuffix = !row.OwnTitle.empty() && row.Title.ends_with(row.OwnTitle);
  if (ownIsSuffix) flags |= kOwnTitleIsSuffix;
  scratch_.clear();
  for (int f = 0; f < kFieldCount; ++f) {
    const std::string& t = *texts[f];
    AppendLength(scratch_, t.size());
    if (f == kOwnTitle && ownIsSuffix) continue;
    scratch_ += t;
  }
  if (scratch_.size() > UINT32_MAX) throw std::length_error("a sorted row's texts are too long");
  return flags;
}

char* SortedRowStore::Allocate(size_t size, uint32_t& block, uint32_t& offset) {
  if (blocks_.empty() || blocks_.back().Capacity - blocks_.back().Used < size) {
    // A row longer than a block has a block of its own.
    Block b;
    b.Capacity = std::max(kBlockSize, size);
    b.Data.reset(new char[b.Capacity]);
    blocks_.push_back(std::move(b));
  }
  Block& b = blocks_.back();
  block = static_cast<uint32_t>(blocks_.size() - 1);
  offset = static_cast<uint32_t>(b.Used);
  b.Used += size;
  return b.Data.get() + offset;
}

void SortedRowStore::push_back(const SourceRow& row) {
  Entry e;
  e.Flags = Encode(row);
  e.Size = static_cast<uint32_t>(scratch_.size());
  std::memcpy(Allocate(scratch_.size(), e.Block, e.Offset), scratch_.data(), scratch_.size());
  rows_.push_back(e);
}

void SortedRowStore::resize(size_t n) {
  if (n <= rows_.size()) {
    rows_.resize(n);
    return;
  }
  const SourceRow empty;
  while (rows_.size() < n) push_back(empty);
}

void SortedRowStore::Replace(size_t i, const SourceRow& row) {
  Entry& e = rows_.at(i);
  e.Flags = Encode(row);
  if (scratch_.size() > e.Size) {
    e.Size = static_cast<uint32_t>(scratch_.size());
    std::memcpy(Allocate(scratch_.size(), e.Block, e.Offset), scratch_.data(), scratch_.size());
    return;
  }
  e.Size = static_cast<uint32_t>(scratch_.size());
  std::memcpy(blocks_[e.Block].Data.get() + e.Offset, scratch_.data(), scratch_.size());
}

std::string_view SortedRowStore::Text(size_t i, Field f) const {
  const Entry& e = rows_[i];
  const char* p = RowData(e);
  std::string_view title;
  for (int k = 0;; ++k) {
    const size_t n = ReadLength(p);
    if (k == kOwnTitle && (e.Flags & kOwnTitleIsSuffix) != 0) {
      if (k == f) return title.substr(title.size() - n);
      continue;
    }
    if (k == f) return std::string_view(p, n);
    if (k == kTitle) title = std::string_view(p, n);
    p += n;
  }
}

void SortedRowStore::Load(size_t i, SourceRow& into, bool withSortKey) const {
  const Entry& e = rows_[i];
  std::string* texts[kFieldCount];
  Texts(into, texts);
  const char* p = RowData(e);
  std::string_view title;
  for (int f = 0; f < kFieldCount; ++f) {
    const size_t n = ReadLength(p);
    if (f == kOwnTitle && (e.Flags & kOwnTitleIsSuffix) != 0) {
      texts[f]->assign(title.substr(title.size() - n));
      continue;
    }
    if (f == kTitle) title = std::string_view(p, n);
    if (f != kSortKey || withSortKey) texts[f]->assign(p, n);
    p += n;
  }
  into.Restricted = (e.Flags & kRestricted) != 0;
}

SourceRow SortedRowStore::operator[](size_t i) const {
  SourceRow r;
  Load(i, r);
  return r;
}

void SortedRowStore::SortByKey() {
  // The sort key is the first text of a row: its length, then its octets.
  auto key = [this](const Entry& e) {
    const char* p = RowData(e);
    const size_t n = ReadLength(p);
    return std::string_view(p, n);
  };
  std::stable_sort(rows_.begin(), rows_.end(),
                   [&key](const Entry& a, const Entry& b) { return key(a) < key(b); });
}

}  // namespace vellory
