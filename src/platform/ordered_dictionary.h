// A string-keyed dictionary that keeps its entries in insertion order, with
// the behaviour programs expect of a scripting dictionary: Add refuses a key
// that is already there, Item() on a missing key adds it with an empty
// value, a removal keeps the order of the others, and a key added again
// after its removal goes to the end. Keys compare as octets (Binary) or, in
// Text mode, without regard to the case of ASCII letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ascii.h"

namespace vellory {

enum class DictionaryCompare { Binary, Text };

template <class V>
class OrderedDictionary {
  struct Slot {
    std::string Key;
    V Value{};
    bool Live = false;
  };

 public:
  explicit OrderedDictionary(DictionaryCompare compare = DictionaryCompare::Binary) : compare_(compare) {}

  DictionaryCompare CompareMode() const { return compare_; }
  // Changing the compare mode is allowed only while the dictionary is empty
  // (as with the scripting dictionary); false otherwise.
  bool SetCompareMode(DictionaryCompare compare) {
    if (count_ != 0) return false;
    compare_ = compare;
    return true;
  }

  int64_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  bool Exists(std::string_view key) const { return index_.find(Folded(key)) != index_.end(); }

  // Adds a new entry at the end; false (nothing changed) when the key exists.
  bool Add(std::string_view key, V value) {
    std::string f = Folded(key);
    if (index_.find(f) != index_.end()) return false;
    index_.emplace(std::move(f), slots_.size());
    slots_.push_back(Slot{std::string(key), std::move(value), true});
    ++count_;
    return true;
  }

  // The value of `key`, adding the key with an empty value when it is missing.
  V& Item(std::string_view key) {
    std::string f = Folded(key);
    auto it = index_.find(f);
    if (it != index_.end()) return slots_[it->second].Value;
    index_.emplace(std::move(f), slots_.size());
    slots_.push_back(Slot{std::string(key), V{}, true});
    ++count_;
    return slots_.back().Value;
  }

  // Sets the value of `key`, adding the key at the end when it is missing.
  void Set(std::string_view key, V value) { Item(key) = std::move(value); }

  // The value of `key`, or nullptr; never adds.
  const V* Find(std::string_view key) const {
    auto it = index_.find(Folded(key));
    return it == index_.end() ? nullptr : &slots_[it->second].Value;
  }
  V* Find(std::string_view key) {
    auto it = index_.find(Folded(key));
    return it == index_.end() ? nullptr : &slots_[it->second].Value;
  }
  // The value of `key`, or `fallback`; never adds.
  V Get(std::string_view key, V fallback = V{}) const {
    const V* v = Find(key);
    return v ? *v : std::move(fallback);
  }

  // Removes `key`; false when it is missing.
  bool Remove(std::string_view key) {
    auto it = index_.find(Folded(key));
    if (it == index_.end()) return false;
    Slot& s = slots_[it->second];
    s.Live = false;
    s.Key.clear();
    s.Value = V{};
    index_.erase(it);
    --count_;
    if (slots_.size() > 32 && static_cast<int64_t>(slots_.size()) > 2 * count_) Compact();
    return true;
  }

  void RemoveAll() {
    slots_.clear();
    index_.clear();
    count_ = 0;
  }

  // Gives an entry a new key in its place; false when `from` is missing or
  // `to` names another entry.
  bool Rename(std::string_view from, std::string_view to) {
    std::string ff = Folded(from), ft = Folded(to);
    auto it = index_.find(ff);
    if (it == index_.end()) return false;
    if (ff != ft && index_.find(ft) != index_.end()) return false;
    size_t pos = it->second;
    index_.erase(it);
    index_.emplace(std::move(ft), pos);
    slots_[pos].Key = std::string(to);
    return true;
  }

  std::vector<std::string> Keys() const {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(count_));
    for (const Slot& s : slots_)
      if (s.Live) out.push_back(s.Key);
    return out;
  }
  std::vector<V> Items() const {
    std::vector<V> out;
    out.reserve(static_cast<size_t>(count_));
    for (const Slot& s : slots_)
      if (s.Live) out.push_back(s.Value);
    return out;
  }

  // Range-for over the entries in order: for (auto [key, value] : dict).
  // Adding or removing entries during the loop is not allowed.
  template <bool Const>
  class Iterator {
    using SlotPtr = std::conditional_t<Const, const Slot*, Slot*>;
    using ValueRef = std::conditional_t<Const, const V&, V&>;

   public:
    struct Entry {
      const std::string& Key;
      ValueRef Value;
    };
    Iterator(SlotPtr at, SlotPtr end) : at_(at), end_(end) { Skip(); }
    Entry operator*() const { return Entry{at_->Key, at_->Value}; }
    Iterator& operator++() {
      ++at_;
      Skip();
      return *this;
    }
    bool operator==(const Iterator& o) const { return at_ == o.at_; }

   private:
    void Skip() {
      while (at_ != end_ && !at_->Live) ++at_;
    }
    SlotPtr at_;
    SlotPtr end_;
  };
  Iterator<false> begin() { return {slots_.data(), slots_.data() + slots_.size()}; }
  Iterator<false> end() { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
  Iterator<true> begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
  Iterator<true> end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

  // Visits the entries in order: fn(const std::string& key, V& value).
  // The callback must not add or remove entries.
  template <class Fn>
  void ForEach(Fn&& fn) {
    for (Slot& s : slots_)
      if (s.Live) fn(static_cast<const std::string&>(s.Key), s.Value);
  }
  template <class Fn>
  void ForEach(Fn&& fn) const {
    for (const Slot& s : slots_)
      if (s.Live) fn(s.Key, s.Value);
  }

 private:
  std::string Folded(std::string_view key) const {
    return compare_ == DictionaryCompare::Text ? UpperAscii(key) : std::string(key);
  }

  void Compact() {
    std::vector<Slot> kept;
    kept.reserve(static_cast<size_t>(count_));
    for (Slot& s : slots_)
      if (s.Live) kept.push_back(std::move(s));
    slots_ = std::move(kept);
    for (size_t i = 0; i < slots_.size(); ++i) index_[Folded(slots_[i].Key)] = i;
  }

  DictionaryCompare compare_;
  std::vector<Slot> slots_;
  std::unordered_map<std::string, size_t> index_;
  int64_t count_ = 0;
};

}  // namespace vellory
