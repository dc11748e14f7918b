// IndexedList: the shape every list of AsAssistant has.
//
// Entries are numbered from 1. A fetch calls Clear() and then Append() for
// each row; the storage grows by the list's own step and is never shrunk, and
// entries beyond the count are never read (Append hands out a cleared entry).
// Index(n) selects entry n when 1 <= n <= Count(), else stores 0. Selected()
// is the selected entry, or nullptr when nothing is selected or the index was
// left above the count by a later fetch; getters return empty values then.
#pragma once

#include <cstdint>
#include <vector>

namespace vellory {

template <class Record>
class IndexedList {
 public:
  explicit IndexedList(int64_t step) : step_(step < 1 ? 1 : step) {}

  int64_t Count() const { return count_; }
  int64_t Capacity() const { return static_cast<int64_t>(entries_.size()); }
  int64_t Index() const { return index_; }
  void Index(int64_t n) { index_ = n >= 1 && n <= count_ ? n : 0; }

  // Starts a new fill: the count becomes 0, the selection stays.
  void Clear() { count_ = 0; }
  // Empties the list and its selection.
  void Reset() {
    count_ = 0;
    index_ = 0;
  }
  // Takes the last entry back (an entry that turned out to be unwanted).
  void DropLast() {
    if (count_ > 0) --count_;
  }

  // A new entry at the end, starting empty.
  Record& Append() {
    ++count_;
    if (count_ > Capacity()) entries_.resize(static_cast<size_t>(Capacity() + step_));
    Record& r = entries_[static_cast<size_t>(count_ - 1)];
    r = Record{};
    return r;
  }

  // Entry n (1..Count()); nullptr outside.
  const Record* At(int64_t n) const { return n >= 1 && n <= count_ ? &entries_[static_cast<size_t>(n - 1)] : nullptr; }
  Record* At(int64_t n) { return n >= 1 && n <= count_ ? &entries_[static_cast<size_t>(n - 1)] : nullptr; }
  const Record* Selected() const { return At(index_); }
  Record* Selected() { return At(index_); }

  // Entries 1..Count() in order.
  typename std::vector<Record>::iterator begin() { return entries_.begin(); }
  typename std::vector<Record>::iterator end() { return entries_.begin() + count_; }
  typename std::vector<Record>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<Record>::const_iterator end() const { return entries_.begin() + count_; }

 private:
  std::vector<Record> entries_;
  int64_t count_ = 0;
  int64_t index_ = 0;
  int64_t step_;
};

}  // namespace vellory
