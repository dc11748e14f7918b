// A read-only view of the record a MarcRecordStore holds: its fields in
// chain order, each with its tag, indicators and subfields in chain order,
// read where they lie (nothing is copied).
//
// Every walk that only reads a record goes through this view, so that the
// slot chains are followed in one place; an output format takes a view and
// an output buffer and needs to know nothing of slots and links.
//
//   for (const MarcFieldView f : view.Fields())        // live fields
//     for (const MarcSubfieldView s : f.Subfields())   // live subfields
//       use(f.Tag(), s.Code(), s.Text());
//
// Fields() and Subfields() pass over deleted slots; LinkedFields() and
// LinkedSubfields() show them too (Deleted() tells), for the walks that
// count them. A chain that is broken (a link outside the slots in use, or
// longer than the slots) ends where it breaks, so no walk can run away;
// the store's link members keep the chains whole, so this is a guard only.
//
// A view is valid until the store changes its chains or slots.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "marc/record/record_store.h"

namespace vellory {

class MarcSubfieldView {
 public:
  MarcSubfieldView(const SubfieldEntry& entry, int64_t slot) : entry_(&entry), slot_(slot) {}
  const std::string& Code() const { return entry_->Code; }
  const std::string& Text() const { return entry_->Text; }
  bool Deleted() const { return entry_->Deleted; }
  // The subfield's slot in its field (what SfdPointer takes).
  int64_t Slot() const { return slot_; }
  const SubfieldEntry& Entry() const { return *entry_; }

 private:
  const SubfieldEntry* entry_;
  int64_t slot_;
};

class MarcFieldView;

namespace record_view_detail {

// The slots of one chain, from a first slot along NextIndex. With LiveOnly,
// deleted slots are passed over.
template <class Entry, class View, bool LiveOnly>
class Chain {
 public:
  class Iterator {
   public:
    using value_type = View;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    Iterator(const Entry* slots, int64_t count, int64_t first) : slots_(slots), count_(count), left_(count) {
      Settle(first);
    }
    View operator*() const { return View(*at_, at_ - slots_); }
    Iterator& operator++() {
      Settle(at_->NextIndex);
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(std::default_sentinel_t) const { return at_ == nullptr; }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }
    // At the end: true when the chain ended where it broke, not at its end.
    bool Broken() const { return broken_; }

   private:
    // Stops at `slot` when it is one to show; otherwise follows the chain to
    // the next one, or ends (at_ nullptr) at the chain's end or where it
    // breaks. Every slot visited counts against the slots in use. The
    // iterator keeps a pointer, not a slot number: a step then costs no
    // multiplication, and the number is worked out only when asked for.
    void Settle(int64_t slot) {
      // One unsigned compare refuses both a negative slot and one past the
      // slots in use.
      while (static_cast<uint64_t>(slot) < static_cast<uint64_t>(count_) && left_ > 0) {
        --left_;
        const Entry* e = slots_ + slot;
        if constexpr (LiveOnly) {
          if (e->Deleted) {
            slot = e->NextIndex;
            continue;
          }
        }
        at_ = e;
        return;
      }
      broken_ = slot != -1;
      at_ = nullptr;
    }

    const Entry* slots_ = nullptr;
    const Entry* at_ = nullptr;
    int64_t count_ = 0;
    int64_t left_ = 0;  // slots that may still be visited
    bool broken_ = false;
  };

  Chain(const Entry* slots, int64_t count, int64_t first) : slots_(slots), count_(count), first_(first) {}
  Iterator begin() const { return Iterator(slots_, count_, first_); }
  std::default_sentinel_t end() const { return {}; }
  bool empty() const { return begin() == std::default_sentinel; }

 private:
  const Entry* slots_;
  int64_t count_;
  int64_t first_;
};

}  // namespace record_view_detail

using MarcSubfieldRange = record_view_detail::Chain<SubfieldEntry, MarcSubfieldView, true>;
using MarcLinkedSubfieldRange = record_view_detail::Chain<SubfieldEntry, MarcSubfieldView, false>;

class MarcFieldView {
 public:
  MarcFieldView(const FieldEntry& entry, int64_t slot) : entry_(&entry), slot_(slot) {}
  const std::string& Tag() const { return entry_->Tag; }
  const std::string& Indicators() const { return entry_->Indicators; }
  bool Deleted() const { return entry_->Deleted; }
  // A tag of the control fields (one beginning "00"), which hold a text
  // and no indicators or subfield codes.
  bool HasControlTag() const {
    const std::string& t = entry_->Tag;
    return t.size() >= 2 && t[0] == '0' && t[1] == '0';
  }
  // The field's slot in the record (what FldPointer takes).
  int64_t Slot() const { return slot_; }
  const FieldEntry& Entry() const { return *entry_; }

  // The first subfield of the chain, deleted or not (nullptr when the chain
  // is empty). A control field holds its text in it.
  const SubfieldEntry* FirstSubfield() const {
    const int64_t k = entry_->FirstSubfield;
    return k < 0 || k > entry_->SubfieldCount ? nullptr : &entry_->Subfields[static_cast<size_t>(k)];
  }
  MarcSubfieldRange Subfields() const {
    return MarcSubfieldRange(entry_->Subfields.data(), entry_->SubfieldCount + 1, entry_->FirstSubfield);
  }
  MarcLinkedSubfieldRange LinkedSubfields() const {
    return MarcLinkedSubfieldRange(entry_->Subfields.data(), entry_->SubfieldCount + 1, entry_->FirstSubfield);
  }
  // The live subfields after the one in `slot` (none when it is not a slot
  // in use), for a walk that goes on from a subfield it found.
  MarcSubfieldRange SubfieldsAfter(int64_t slot) const {
    const int64_t count = entry_->SubfieldCount + 1;
    const int64_t next = slot < 0 || slot >= count ? -1 : entry_->Subfields[static_cast<size_t>(slot)].NextIndex;
    return MarcSubfieldRange(entry_->Subfields.data(), count, next);
  }

 private:
  const FieldEntry* entry_;
  int64_t slot_;
};

using MarcFieldRange = record_view_detail::Chain<FieldEntry, MarcFieldView, true>;
using MarcLinkedFieldRange = record_view_detail::Chain<FieldEntry, MarcFieldView, false>;

class MarcRecordView {
 public:
  // leader: the leader an output format writes for the record.
  explicit MarcRecordView(const MarcRecordStore& store, std::string_view leader = {})
      : store_(&store), leader_(leader) {}

  std::string_view Leader() const { return leader_; }
  // Field slots in use, deleted ones included; 0 when no record is held.
  int64_t FieldSlots() const { return store_->FieldCount(); }

  MarcFieldRange Fields() const { return FieldsFrom(store_->FirstFieldIndex()); }
  MarcLinkedFieldRange LinkedFields() const {
    return MarcLinkedFieldRange(store_->fields_.data(), store_->FieldCount(), store_->FirstFieldIndex());
  }
  // The live fields from slot `first` (itself included when live) to the
  // end of the chain.
  MarcFieldRange FieldsFrom(int64_t first) const {
    return MarcFieldRange(store_->fields_.data(), store_->FieldCount(), first);
  }

  // The subfields of the field in slot `field` (none when it is not a slot
  // in use), for the walks of the current field.
  MarcSubfieldRange SubfieldsOf(int64_t field) const {
    const FieldEntry* f = store_->Field(field);
    return f == nullptr ? MarcSubfieldRange(nullptr, 0, -1) : MarcFieldView(*f, field).Subfields();
  }
  MarcLinkedSubfieldRange LinkedSubfieldsOf(int64_t field) const {
    const FieldEntry* f = store_->Field(field);
    return f == nullptr ? MarcLinkedSubfieldRange(nullptr, 0, -1) : MarcFieldView(*f, field).LinkedSubfields();
  }

 private:
  const MarcRecordStore* store_;
  std::string_view leader_;
};

}  // namespace vellory
