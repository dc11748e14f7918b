// The record store of Utf8MarcRecordClass: one MARC record held as field
// slots in a growable array, each with its subfield slots, ordered not by
// the arrays but by doubly linked chains of slot indexes.
//
// Slots are never moved, freed or reused while a record is held: putting a
// field or subfield elsewhere rewrites link indexes only, and deleting sets
// a flag. Clear() keeps every array and string it has grown, so that a file
// of records read one after another reaches a steady state in which holding
// the next record allocates nothing.
//
// Walks that only read a record go through MarcRecordView (record_view.h).
//
// Every access by slot number is guarded: a slot outside the part in use
// gives nullptr (or -1), never memory outside the arrays.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

struct SubfieldEntry {
  std::string Code;
  std::string Text;
  // The comparison form and the NACO form of the subfield. They are made
  // when first asked for (Utf8MarcRecordClass::SubfieldNormForm and
  // SubfieldNacoForm), so that a record read and written back without a
  // look at them never pays for them. While FormsPending is set they are
  // still to be made from Text and Code as stored, with FormTag,
  // FormNacoPlain and FormContext recording what storing knew then.
  mutable std::string NormForm;
  mutable std::string NacoForm;
  mutable bool FormsPending = false;
  // A $a whose NACO form is the plain "P" comparison form (first subfield
  // of its field, or added after the current one).
  bool FormNacoPlain = false;
  uint32_t FormContext = 0;
  std::string FormTag;
  int64_t NextIndex = -1;
  int64_t PrevIndex = -1;
  int64_t OrderGroup = 0;
  int64_t OrderGroupType = 0;
  // The letters of the group, as the rule held them when the subfield was
  // stored ("" when no group held its code); they stay valid when the rule
  // or its table goes.
  std::string_view OrderGroupLetters;
  bool Deleted = false;
  bool Boolean1 = false;
  bool Boolean2 = false;
};

struct FieldEntry {
  std::string Tag;
  std::string Indicators;
  bool IsControl = false;
  std::string SortKey;
  std::string LinkKey;
  bool Changed = false;
  bool Deleted = false;
  bool Boolean1 = false;
  bool Boolean2 = false;
  std::string DirectoryEntry;
  int64_t NextIndex = -1;
  int64_t PrevIndex = -1;
  int64_t FirstSubfield = -1;
  int64_t LastSubfield = -1;
  // The highest slot the field's subfield array is counted to hold: 0 before
  // the first subfield, then 5, 10, 15 ... as subfields arrive.
  int64_t SubfieldCapacity = 0;
  // The highest subfield slot in use (-1: none). Slots 0 to SubfieldCount
  // are taken.
  int64_t SubfieldCount = -1;
  // Physical storage; may hold more entries than SubfieldCount + 1, kept from
  // an earlier use of the slot. Only slots 0 to SubfieldCount are valid.
  std::vector<SubfieldEntry> Subfields;
};

class MarcRecordStore {
 public:
  // Field slots in use, deleted ones included; 0 means no record.
  int64_t FieldCount() const { return fieldCount_; }
  int64_t FirstFieldIndex() const { return first_; }
  int64_t LastFieldIndex() const { return last_; }
  int64_t Field008Index() const { return field008_; }
  void SetField008Index(int64_t slot) { field008_ = slot; }

  // Drops the record: no field slot in use, empty chain, no 008. Arrays and
  // the strings inside them keep their storage for the next record.
  void Clear();

  // The slot, or nullptr when slot is not one in use. (Inline: the reader
  // and the writer ask for every slot of every record.)
  FieldEntry* Field(int64_t slot) {
    return slot < 0 || slot >= fieldCount_ ? nullptr : &fields_[static_cast<size_t>(slot)];
  }
  const FieldEntry* Field(int64_t slot) const {
    return slot < 0 || slot >= fieldCount_ ? nullptr : &fields_[static_cast<size_t>(slot)];
  }
  // The subfield slot of a field, or nullptr when either is not in use.
  SubfieldEntry* Subfield(int64_t field, int64_t slot) {
    FieldEntry* f = Field(field);
    return f == nullptr || slot < 0 || slot > f->SubfieldCount ? nullptr : &f->Subfields[static_cast<size_t>(slot)];
  }
  const SubfieldEntry* Subfield(int64_t field, int64_t slot) const {
    const FieldEntry* f = Field(field);
    return f == nullptr || slot < 0 || slot > f->SubfieldCount ? nullptr : &f->Subfields[static_cast<size_t>(slot)];
  }

  // Takes the next field slot (FieldCount() before the call), blank and
  // outside the chain. The caller links it with one of the Link members.
  int64_t NewField();
  // NewField without blanking the slot's texts: the caller sets Tag,
  // Indicators, SortKey and DirectoryEntry (the reader fills a slot in one
  // step). The slot's number goes to `slot`.
  FieldEntry& TakeFieldToFill(int64_t& slot);
  // Gives back the slot NewField just took while it is still outside the
  // chain (a field that turned out not to be wanted). False otherwise.
  bool WithdrawLastField();

  // Field chain. Each keeps every invariant of the chain; a slot that is
  // not in use, or a link to itself, is refused (false, nothing changed).
  bool LinkFieldLast(int64_t slot);
  bool LinkFieldBefore(int64_t slot, int64_t before);
  bool LinkFieldAfter(int64_t slot, int64_t after);
  // Takes a linked field out of the chain (its links become -1).
  bool UnlinkField(int64_t slot);
  // True when the slot is in use and part of the chain.
  bool FieldIsLinked(int64_t slot) const;

  // Takes the next subfield slot of a field (SubfieldCount + 1), blank and
  // outside the field's chain, growing SubfieldCapacity in steps of five.
  // -1 when the field is not in use.
  int64_t NewSubfield(int64_t field);
  // NewSubfield of a field in use, without blanking the slot: its links
  // start at -1 (outside the chain) and the caller sets every other member
  // (the reader fills a slot in one step). The slot's number goes to
  // `slot`.
  SubfieldEntry& TakeSubfieldToFill(FieldEntry& f, int64_t& slot);
  // Forgets the field's subfields: its chain and SubfieldCount restart at
  // -1; the next NewSubfield overwrites slot 0. Capacity stays.
  void RestartSubfields(int64_t field);
  bool LinkSubfieldLast(int64_t field, int64_t slot);
  bool LinkSubfieldBefore(int64_t field, int64_t slot, int64_t before);
  bool LinkSubfieldAfter(int64_t field, int64_t slot, int64_t after);
  bool UnlinkSubfield(int64_t field, int64_t slot);
  bool SubfieldIsLinked(int64_t field, int64_t slot) const;

  // The neighbours of a slot in its chain: -1 at either end and for a slot
  // not in use. (The cursors step with these; walks use MarcRecordView.)
  int64_t NextField(int64_t slot) const {
    const FieldEntry* f = Field(slot);
    return f == nullptr ? -1 : f->NextIndex;
  }
  int64_t PrevField(int64_t slot) const {
    const FieldEntry* f = Field(slot);
    return f == nullptr ? -1 : f->PrevIndex;
  }
  int64_t NextSubfield(int64_t field, int64_t slot) const {
    const SubfieldEntry* s = Subfield(field, slot);
    return s == nullptr ? -1 : s->NextIndex;
  }
  int64_t PrevSubfield(int64_t field, int64_t slot) const {
    const SubfieldEntry* s = Subfield(field, slot);
    return s == nullptr ? -1 : s->PrevIndex;
  }

  // Clears the Changed mark of every live field of the chain.
  void MarkLiveFieldsUnchanged();

  // The subfield before or after subfield s of field f in f's chain:
  // nullptr at either end. (For the placement tests, which ask for both
  // neighbours of every subfield placed.)
  static const SubfieldEntry* SubfieldBefore(const FieldEntry& f, const SubfieldEntry& s) {
    return SubfieldSlot(f, s.PrevIndex);
  }
  static const SubfieldEntry* SubfieldAfter(const FieldEntry& f, const SubfieldEntry& s) {
    return SubfieldSlot(f, s.NextIndex);
  }

  // False when a field's link, or a subfield's, points elsewhere than to the
  // slot after it, as once a field or subfield has been placed out of the
  // order it arrived in. Slots are looked at in slot order up to the first
  // field that ends the chain, and a field's subfields up to the first that
  // ends its chain.
  bool ChainsInSlotOrder() const;

  // Every field slot in slot order (with sTagList not empty, only those
  // whose tag it holds), deleted ones and links included, one line each;
  // with subfields, each of a field's subfield slots on a line of its own.
  // For debugging.
  std::string DescribeSlots(std::string_view sTagList, bool withSubfields) const;

  // "" when every chain invariant holds; otherwise what is wrong. Walks
  // everything: for tests and debugging, not for hot paths.
  std::string CheckInvariants() const;

 private:
  friend class MarcRecordView;

  static const SubfieldEntry* SubfieldSlot(const FieldEntry& f, int64_t slot) {
    return slot < 0 || slot > f.SubfieldCount ? nullptr : &f.Subfields[static_cast<size_t>(slot)];
  }  // reads the slots where they lie

  std::vector<FieldEntry> fields_;  // physical slots; fields_.size() >= fieldCount_
  int64_t fieldCount_ = 0;
  int64_t first_ = -1;
  int64_t last_ = -1;
  int64_t field008_ = -1;
};

// Taking slots and appending them to a chain are inline: the reader does
// both for every field and subfield of every record.

namespace record_store_detail {

// Everything of a reused field slot but the texts a reader always writes
// (tag, indicators, sort key, directory entry).
inline void ResetFieldButItsTexts(FieldEntry& f) {
  f.IsControl = false;
  f.LinkKey.clear();
  f.Changed = false;
  f.Deleted = false;
  f.Boolean1 = false;
  f.Boolean2 = false;
  f.NextIndex = -1;
  f.PrevIndex = -1;
  f.FirstSubfield = -1;
  f.LastSubfield = -1;
  f.SubfieldCapacity = 0;
  f.SubfieldCount = -1;
}

inline void ResetField(FieldEntry& f) {
  // clear() keeps each string's storage, so a reused slot allocates nothing
  // for texts no longer than those it held before.
  f.Tag.clear();
  f.Indicators.clear();
  f.SortKey.clear();
  f.DirectoryEntry.clear();
  ResetFieldButItsTexts(f);
}

inline void ResetSubfield(SubfieldEntry& s) {
  s.Code.clear();
  s.Text.clear();
  s.NormForm.clear();
  s.NacoForm.clear();
  s.FormsPending = false;
  s.FormNacoPlain = false;
  s.FormContext = 0;
  s.FormTag.clear();
  s.NextIndex = -1;
  s.PrevIndex = -1;
  s.OrderGroup = 0;
  s.OrderGroupType = 0;
  s.OrderGroupLetters = {};
  s.Deleted = false;
  s.Boolean1 = false;
  s.Boolean2 = false;
}

// Room for the subfield slot that follows the last in use. The counted
// capacity follows the five-slot steps; the physical array, which may
// already be larger from an earlier record, takes the slots of the first
// step at once and then doubles, so a field of many subfields is not copied
// again at every step.
inline void MakeRoomForSubfield(FieldEntry& f, int64_t slot) {
  if (f.SubfieldCapacity == 0 || slot > f.SubfieldCapacity) f.SubfieldCapacity += 5;
  if (static_cast<size_t>(slot) < f.Subfields.size()) return;
  if (f.Subfields.size() == f.Subfields.capacity())
    f.Subfields.reserve(std::max(static_cast<size_t>(f.SubfieldCapacity) + 1, 2 * f.Subfields.capacity()));
  f.Subfields.emplace_back();
}

}  // namespace record_store_detail

inline int64_t MarcRecordStore::NewField() {
  if (static_cast<size_t>(fieldCount_) == fields_.size()) fields_.emplace_back();
  record_store_detail::ResetField(fields_[static_cast<size_t>(fieldCount_)]);
  return fieldCount_++;
}

inline FieldEntry& MarcRecordStore::TakeFieldToFill(int64_t& slot) {
  if (static_cast<size_t>(fieldCount_) == fields_.size()) fields_.emplace_back();
  FieldEntry& f = fields_[static_cast<size_t>(fieldCount_)];
  record_store_detail::ResetFieldButItsTexts(f);
  slot = fieldCount_++;
  return f;
}

inline bool MarcRecordStore::LinkFieldLast(int64_t slot) {
  // In use and not yet linked (the head, or a slot with a link, is).
  if (slot < 0 || slot >= fieldCount_) return false;
  FieldEntry& e = fields_[static_cast<size_t>(slot)];
  if (first_ == slot || e.PrevIndex != -1 || e.NextIndex != -1) return false;
  e.NextIndex = -1;
  e.PrevIndex = last_;
  if (last_ >= 0 && last_ < fieldCount_) {
    fields_[static_cast<size_t>(last_)].NextIndex = slot;
  } else {
    first_ = slot;
  }
  last_ = slot;
  return true;
}

inline int64_t MarcRecordStore::NewSubfield(int64_t field) {
  FieldEntry* f = Field(field);
  if (f == nullptr) return -1;
  const int64_t slot = f->SubfieldCount + 1;
  record_store_detail::MakeRoomForSubfield(*f, slot);
  record_store_detail::ResetSubfield(f->Subfields[static_cast<size_t>(slot)]);
  f->SubfieldCount = slot;
  return slot;
}

inline SubfieldEntry& MarcRecordStore::TakeSubfieldToFill(FieldEntry& f, int64_t& slot) {
  slot = f.SubfieldCount + 1;
  record_store_detail::MakeRoomForSubfield(f, slot);
  f.SubfieldCount = slot;
  SubfieldEntry& s = f.Subfields[static_cast<size_t>(slot)];
  s.NextIndex = -1;
  s.PrevIndex = -1;
  return s;
}

inline bool MarcRecordStore::LinkSubfieldLast(int64_t field, int64_t slot) {
  FieldEntry* f = Field(field);
  if (f == nullptr || slot < 0 || slot > f->SubfieldCount) return false;
  SubfieldEntry& e = f->Subfields[static_cast<size_t>(slot)];
  if (f->FirstSubfield == slot || e.PrevIndex != -1 || e.NextIndex != -1) return false;
  e.NextIndex = -1;
  e.PrevIndex = f->LastSubfield;
  if (f->LastSubfield >= 0 && f->LastSubfield <= f->SubfieldCount) {
    f->Subfields[static_cast<size_t>(f->LastSubfield)].NextIndex = slot;
  } else {
    f->FirstSubfield = slot;
  }
  f->LastSubfield = slot;
  return true;
}

}  // namespace vellory
