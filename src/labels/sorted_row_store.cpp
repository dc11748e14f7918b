#include "labels/sorted_row_store.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vellory {

// A text as the beginning it shares with an earlier row's text, then its own
// end (either may be empty).
struct SortedRowStore::Piece {
  std::string_view Shared, Own;
  size_t size() const { return Shared.size() + Own.size(); }
  // The last n octets.
  Piece Tail(size_t n) const {
    if (n <= Own.size()) return Piece{{}, Own.substr(Own.size() - n)};
    return Piece{Shared.substr(Shared.size() - (n - Own.size())), Own};
  }
  void AssignTo(std::string& out) const {
    out.assign(Shared);
    out.append(Own);
  }
};

namespace {

// A text shares the beginning of the last whole one when at least this many
// octets are that beginning and what is left is short (at most kMaxOwnEnd
// octets or a quarter of the text); otherwise it is kept whole, for the rows
// after it to share.
constexpr size_t kMinShared = 8;
constexpr size_t kMaxOwnEnd = 8;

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

// A field that may share its beginning with an earlier row's, read at p
// (which moves past it) in the row that starts at `start`: its length and
// whether it shares, then the distance back to the shared beginning and that
// beginning's length, then its own octets.
SortedRowStore::Piece SortedRowStore::ReadShareable(const char* start, const char*& p) {
  const size_t h = ReadLength(p);
  const size_t n = h >> 1;
  Piece t;
  if ((h & 1) != 0) {
    const size_t back = ReadLength(p);
    const size_t common = ReadLength(p);
    t.Shared = std::string_view(start - back, common);
    t.Own = std::string_view(p, n - common);
    p += n - common;
  } else {
    t.Own = std::string_view(p, n);
    p += n;
  }
  return t;
}

SortedRowStore::SortedRowStore(std::initializer_list<SourceRow> rows) { *this = rows; }

SortedRowStore& SortedRowStore::operator=(std::initializer_list<SourceRow> rows) {
  clear();
  rows_.reserve(rows.size());
  for (const SourceRow& r : rows) push_back(r);
  return *this;
}

SortedRowStore::SortedRowStore(const SortedRowStore& other) { *this = other; }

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
  text_.clear();
  text_.shrink_to_fit();
  for (Whole& w : whole_) w = Whole{};
}

void SortedRowStore::assign(const std::vector<SourceRow>& rows) {
  clear();
  rows_.reserve(rows.size());
  for (const SourceRow& r : rows) push_back(r);
}

uint32_t SortedRowStore::Encode(const SourceRow& row, bool share, size_t at) {
  const std::string* texts[kFieldCount];
  Texts(row, texts);
  uint32_t flags = row.Restricted ? kRestricted : 0;
  const bool ownIsSuffix = !row.OwnTitle.empty() && row.Title.ends_with(row.OwnTitle);
  if (ownIsSuffix) flags |= kOwnTitleIsSuffix;
  const size_t lastBlock = blocks_.empty() ? SIZE_MAX : blocks_.size() - 1;
  scratch_.clear();
  for (int f = 0; f < kFieldCount; ++f) {
    const std::string& t = *texts[f];
    wholeAt_[f] = SIZE_MAX;
    sharedRows_[f] = SIZE_MAX;
    if (Shareable(f)) {
      // Either (length << 1) and the text, or (length << 1 | 1), the distance
      // back from the row to the whole text it begins as, the length of that
      // beginning, and the rest of the text.
      const Whole& w = whole_[f];
      size_t common = 0;
      if (share && w.Row != SIZE_MAX && w.Block == lastBlock) {
        const char* whole = blocks_[w.Block].Data.get() + w.Offset;
        const size_t n = std::min<size_t>(w.Size, t.size());
        common = static_cast<size_t>(std::mismatch(whole, whole + n, t.data()).first - whole);
      }
      if (common >= kMinShared && t.size() - common <= std::max(kMaxOwnEnd, t.size() / 4)) {
        AppendLength(scratch_, (t.size() << 1) | 1);
        AppendLength(scratch_, at - w.Offset);
        AppendLength(scratch_, common);
        scratch_.append(t, common);
        sharedRows_[f] = w.Row;
      } else {
        AppendLength(scratch_, t.size() << 1);
        wholeAt_[f] = scratch_.size();
        scratch_ += t;
      }
      continue;
    }
    AppendLength(scratch_, t.size());
    if (f == kOwnTitle && ownIsSuffix) continue;
    scratch_ += t;
  }
  if (scratch_.size() > kMaxRowSize) throw std::length_error("a sorted row's texts are too long");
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
  const bool anyBlock = !blocks_.empty();
  e.Flags = Encode(row, anyBlock, anyBlock ? blocks_.back().Used : 0);
  // A row that goes to a new block shares nothing with the rows before it.
  if (!anyBlock || blocks_.back().Capacity - blocks_.back().Used < scratch_.size()) e.Flags = Encode(row, false);
  e.Size = static_cast<uint32_t>(scratch_.size());
  uint32_t block = 0, offset = 0;
  std::memcpy(Allocate(scratch_.size(), block, offset), scratch_.data(), scratch_.size());
  e.Block = block;
  e.Offset = offset;
  const std::string* texts[kFieldCount];
  Texts(row, texts);
  for (int f = 0; f < kFieldCount; ++f) {
    if (!Shareable(f)) continue;
    if (wholeAt_[f] != SIZE_MAX)
      whole_[f] = Whole{rows_.size(), block, static_cast<uint32_t>(offset + wholeAt_[f]),
                        static_cast<uint32_t>(texts[f]->size())};
    if (sharedRows_[f] != SIZE_MAX) rows_[sharedRows_[f]].Flags |= kShared;
  }
  rows_.push_back(e);
}

void SortedRowStore::resize(size_t n) {
  if (n <= rows_.size()) {
    rows_.resize(n);
    for (Whole& w : whole_) w = Whole{};
    return;
  }
  const SourceRow empty;
  while (rows_.size() < n) push_back(empty);
}

void SortedRowStore::Replace(size_t i, const SourceRow& row) {
  Entry& e = rows_.at(i);
  const bool shared = (e.Flags & kShared) != 0;
  const uint32_t flags = Encode(row, false);
  e.Flags = flags;
  // No later row begins a text with the row's new texts.
  for (Whole& w : whole_)
    if (w.Row == i) w = Whole{};
  // Texts other rows begin with stay where they are.
  if (shared || scratch_.size() > e.Size) {
    e.Size = static_cast<uint32_t>(scratch_.size());
    uint32_t block = 0, offset = 0;
    std::memcpy(Allocate(scratch_.size(), block, offset), scratch_.data(), scratch_.size());
    e.Block = block;
    e.Offset = offset;
    return;
  }
  e.Size = static_cast<uint32_t>(scratch_.size());
  std::memcpy(blocks_[e.Block].Data.get() + e.Offset, scratch_.data(), scratch_.size());
}

void SortedRowStore::Decode(const Entry& e, int f, Piece& out) const {
  const char* const start = RowData(e);
  const char* p = start;
  Piece title;
  for (int k = 0; k <= f; ++k) {
    if (Shareable(k)) {
      const Piece t = ReadShareable(start, p);
      if (k == kTitle) title = t;
      if (k == f) out = t;
      continue;
    }
    const size_t n = ReadLength(p);
    if (k == kOwnTitle && (e.Flags & kOwnTitleIsSuffix) != 0) {
      if (k == f) out = title.Tail(n);
      continue;
    }
    if (k == f) out = Piece{{}, std::string_view(p, n)};
    p += n;
  }
}

std::string_view SortedRowStore::Text(size_t i, Field f) const {
  Piece t;
  Decode(rows_[i], f, t);
  if (t.Shared.empty()) return t.Own;
  t.AssignTo(text_);
  return text_;
}

void SortedRowStore::Load(size_t i, SourceRow& into, bool withSortKey) const {
  const Entry& e = rows_[i];
  std::string* texts[kFieldCount];
  Texts(into, texts);
  const char* const start = RowData(e);
  const char* p = start;
  Piece title;
  for (int f = 0; f < kFieldCount; ++f) {
    if (Shareable(f)) {
      const Piece t = ReadShareable(start, p);
      if (f == kTitle) title = t;
      if (f != kSortKey || withSortKey) t.AssignTo(*texts[f]);
      continue;
    }
    const size_t n = ReadLength(p);
    if (f == kOwnTitle && (e.Flags & kOwnTitleIsSuffix) != 0) {
      title.Tail(n).AssignTo(*texts[f]);
      continue;
    }
    texts[f]->assign(p, n);
    p += n;
  }
  into.Restricted = (e.Flags & kRestricted) != 0;
}

SourceRow SortedRowStore::operator[](size_t i) const {
  SourceRow r;
  Load(i, r);
  return r;
}

namespace {

// Compares two texts each given in two parts, octet by octet as unsigned
// values.
template <class Piece>
bool PieceLess(const Piece& a, const Piece& b) {
  const std::string_view as[2] = {a.Shared, a.Own}, bs[2] = {b.Shared, b.Own};
  int i = 0, j = 0;
  size_t ai = 0, bj = 0;
  for (;;) {
    while (i < 2 && ai == as[i].size()) {
      ++i;
      ai = 0;
    }
    while (j < 2 && bj == bs[j].size()) {
      ++j;
      bj = 0;
    }
    if (i == 2 || j == 2) return i == 2 && j != 2;
    const size_t n = std::min(as[i].size() - ai, bs[j].size() - bj);
    const int c = std::memcmp(as[i].data() + ai, bs[j].data() + bj, n);
    if (c != 0) return c < 0;
    ai += n;
    bj += n;
  }
}

}  // namespace

void SortedRowStore::SortByKey() {
  // The sort key is the first text of a row.
  std::stable_sort(rows_.begin(), rows_.end(), [this](const Entry& a, const Entry& b) {
    Piece ka, kb;
    Decode(a, kSortKey, ka);
    Decode(b, kSortKey, kb);
    return PieceLess(ka, kb);
  });
  // The rows' numbers changed: later rows begin no text with these.
  for (Whole& w : whole_) w = Whole{};
}

}  // namespace vellory
