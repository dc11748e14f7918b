// Slots and chains of the record store.
#include "marc/record/record_store.h"

#include <string>
#include <vector>

namespace vellory {

namespace {

// The chain operations on fields and subfields are the same; this template
// works on any array of entries with NextIndex and PrevIndex, given the
// head and tail it keeps.
template <class Entry>
struct Chain {
  // Held by reference, as are Head and Tail, so every link change lands directly in the store or
  // field the chain was built from. Count is a copy, which is why the callers build a fresh Chain
  // for each call instead of keeping one across a slot being taken or withdrawn.
  std::vector<Entry>& Slots;
  int64_t Count;  // slots 0 .. count-1 in use
  int64_t& Head;
  int64_t& Tail;

  bool InUse(int64_t i) const { return i >= 0 && i < Count; }
  // A lone entry has -1 in both links, just like a slot outside the chain; only the comparison
  // with Head tells the two apart.
  bool Linked(int64_t i) const {
    if (!InUse(i)) return false;
    const Entry& e = Slots[static_cast<size_t>(i)];
    return Head == i || e.PrevIndex != -1 || e.NextIndex != -1;
  }
  // Puts slot i in front of x. As x must already be linked, this cannot start an empty chain; the
  // first entry goes in through the LinkLast members. With the chain 0, 1 and a free slot 2,
  // LinkBefore(2, 1) sets slot 2 to Prev=0 Next=1, then slot 0 to Next=2 and slot 1 to Prev=2,
  // giving 0, 2, 1.
  bool LinkBefore(int64_t i, int64_t x) {
    if (i == x || !InUse(i) || Linked(i) || !Linked(x)) return false;
    Entry& e = Slots[static_cast<size_t>(i)];
    Entry& ex = Slots[static_cast<size_t>(x)];
    e.NextIndex = x;
    // Must be read before ex.PrevIndex is overwritten below, or the old predecessor would be lost.
    e.PrevIndex = ex.PrevIndex;
    // A PrevIndex of -1 fails InUse, which means x was the head and i takes over that place.
    if (InUse(ex.PrevIndex)) {
      Slots[static_cast<size_t>(ex.PrevIndex)].NextIndex = i;
    } else {
      Head = i;
    }
    ex.PrevIndex = i;
    return true;
  }
  bool LinkAfter(int64_t i, int64_t x) {
    if (i == x || !InUse(i) || Linked(i) || !Linked(x)) return false;
    Entry& e = Slots[static_cast<size_t>(i)];
    Entry& ex = Slots[static_cast<size_t>(x)];
    e.PrevIndex = x;
    e.NextIndex = ex.NextIndex;
    if (InUse(ex.NextIndex)) {
      Slots[static_cast<size_t>(ex.NextIndex)].PrevIndex = i;
    } else {
      Tail = i;
    }
    ex.NextIndex = i;
    return true;
  }
  // Joins the neighbours of i to each other, or moves Head or Tail where there is no neighbour.
  // For a lone entry both branches store -1, leaving the chain empty.
  bool Unlink(int64_t i) {
    if (!Linked(i)) return false;
    Entry& e = Slots[static_cast<size_t>(i)];
    if (InUse(e.PrevIndex)) {
      Slots[static_cast<size_t>(e.PrevIndex)].NextIndex = e.NextIndex;
    } else {
      Head = e.NextIndex;
    }
    if (InUse(e.NextIndex)) {
      Slots[static_cast<size_t>(e.NextIndex)].PrevIndex = e.PrevIndex;
    } else {
      Tail = e.PrevIndex;
    }
    // Cleared last, since the steps above still read both links. With both at -1 the slot counts
    // as unlinked and may be linked again elsewhere.
    e.NextIndex = -1;
    e.PrevIndex = -1;
    return true;
  }
  // "" when head, tail and the links form one chain over every slot in use.
  std::string Check(const char* what) const {
    const std::string w(what);
    if (Count == 0) {
      if (Head != -1 || Tail != -1) return w + ": empty but head or tail set";
      return std::string();
    }
    if (!InUse(Head) || !InUse(Tail)) return w + ": head or tail outside the slots in use";
    if (Slots[static_cast<size_t>(Head)].PrevIndex != -1) return w + ": head has a predecessor";
    if (Slots[static_cast<size_t>(Tail)].NextIndex != -1) return w + ": tail has a successor";
    // Marks the slots met, so a chain that loops is reported after at most Count steps instead of
    // being followed forever.
    std::vector<char> seen(static_cast<size_t>(Count), 0);
    int64_t prev = -1;
    int64_t n = 0;
    for (int64_t i = Head; i != -1; i = Slots[static_cast<size_t>(i)].NextIndex) {
      if (!InUse(i)) return w + ": link outside the slots in use";
      if (seen[static_cast<size_t>(i)]) return w + ": slot met twice";
      seen[static_cast<size_t>(i)] = 1;
      if (Slots[static_cast<size_t>(i)].PrevIndex != prev) return w + ": backward link broken";
      prev = i;
      ++n;
    }
    if (prev != Tail) return w + ": chain does not end at the tail";
    // A slot taken but not linked, or unlinked and not put back, ends up here. Deleted entries are
    // expected in the chain too, as they are counted in use.
    if (n != Count) return w + ": chain misses slots in use";
    return std::string();
  }
};

}  // namespace

void MarcRecordStore::Clear() {
  // Only the counters are reset; old entries stay in fields_ and are reset one by one when their
  // slot is taken again.
  fieldCount_ = 0;
  first_ = -1;
  last_ = -1;
  field008_ = -1;
}

bool MarcRecordStore::WithdrawLastField() {
  const int64_t slot = fieldCount_ - 1;
  if (slot < 0 || FieldIsLinked(slot)) return false;
  // The slot is about to leave the range in use, so the 008 index must not go on naming it.
  if (field008_ == slot) field008_ = -1;
  --fieldCount_;
  return true;
}

bool MarcRecordStore::FieldIsLinked(int64_t slot) const {
  // Chain wants mutable references, hence the casts; Linked only reads through them.
  Chain<FieldEntry> c{const_cast<std::vector<FieldEntry>&>(fields_), fieldCount_, const_cast<int64_t&>(first_),
                      const_cast<int64_t&>(last_)};
  return c.Linked(slot);
}

bool MarcRecordStore::LinkFieldBefore(int64_t slot, int64_t before) {
  return Chain<FieldEntry>{fields_, fieldCount_, first_, last_}.LinkBefore(slot, before);
}
bool MarcRecordStore::LinkFieldAfter(int64_t slot, int64_t after) {
  return Chain<FieldEntry>{fields_, fieldCount_, first_, last_}.LinkAfter(slot, after);
}
bool MarcRecordStore::UnlinkField(int64_t slot) {
  return Chain<FieldEntry>{fields_, fieldCount_, first_, last_}.Unlink(slot);
}

void MarcRecordStore::RestartSubfields(int64_t field) {
  FieldEntry* f = Field(field);
  if (f == nullptr) return;
  f->FirstSubfield = -1;
  f->LastSubfield = -1;
  f->SubfieldCount = -1;
}

namespace {
Chain<SubfieldEntry> SubfieldChain(FieldEntry& f) {
  // SubfieldCount is the highest slot in use, not a number of slots, so 2 means the three slots 0
  // to 2 and -1 gives a Count of 0.
  return Chain<SubfieldEntry>{f.Subfields, f.SubfieldCount + 1, f.FirstSubfield, f.LastSubfield};
}
}  // namespace

bool MarcRecordStore::LinkSubfieldBefore(int64_t field, int64_t slot, int64_t before) {
  FieldEntry* f = Field(field);
  return f != nullptr && SubfieldChain(*f).LinkBefore(slot, before);
}
bool MarcRecordStore::LinkSubfieldAfter(int64_t field, int64_t slot, int64_t after) {
  FieldEntry* f = Field(field);
  return f != nullptr && SubfieldChain(*f).LinkAfter(slot, after);
}
bool MarcRecordStore::UnlinkSubfield(int64_t field, int64_t slot) {
  FieldEntry* f = Field(field);
  return f != nullptr && SubfieldChain(*f).Unlink(slot);
}
bool MarcRecordStore::SubfieldIsLinked(int64_t field, int64_t slot) const {
  const FieldEntry* f = Field(field);
  return f != nullptr && SubfieldChain(const_cast<FieldEntry&>(*f)).Linked(slot);
}

void MarcRecordStore::MarkLiveFieldsUnchanged() {
  // Caps the walk at one step per slot, so that a looping chain still ends.
  int64_t left = fieldCount_;  // a chain longer than the slots is broken
  for (int64_t i = first_; i >= 0 && i < fieldCount_ && left-- > 0; i = fields_[static_cast<size_t>(i)].NextIndex) {
    FieldEntry& f = fields_[static_cast<size_t>(i)];
    // A deleted field keeps its Changed mark.
    if (!f.Deleted) f.Changed = false;
  }
}

bool MarcRecordStore::ChainsInSlotOrder() const {
  for (int64_t i = 0; i < fieldCount_; ++i) {
    const FieldEntry& f = fields_[static_cast<size_t>(i)];
    // With the chain 0, 2, 1, slot 0 has Next=2 where 1 is needed, and the answer is false.
    if (f.NextIndex != i + 1 && f.NextIndex != -1) return false;
    for (int64_t j = 0; j <= f.SubfieldCount; ++j) {
      const SubfieldEntry& s = f.Subfields[static_cast<size_t>(j)];
      if (s.NextIndex == -1) break;
      if (s.NextIndex != j + 1) return false;
    }
    if (f.NextIndex == -1) return true;
  }
  return true;
}

std::string MarcRecordStore::DescribeSlots(std::string_view sTagList, bool withSubfields) const {
  std::string out;
  for (int64_t i = 0; i < fieldCount_; ++i) {
    const FieldEntry& f = fields_[static_cast<size_t>(i)];
    // This is a plain substring search: "245" is found in "100 245", and a field with an empty tag
    // passes any list.
    if (!sTagList.empty() && sTagList.find(f.Tag) == std::string_view::npos) continue;
    out += std::to_string(i) + " " + f.Tag + " Deleted=" + (f.Deleted ? "True" : "False") +
           " Prev=" + std::to_string(f.PrevIndex) + " Next=" + std::to_string(f.NextIndex) +
           " FirstSubfield=" + std::to_string(f.FirstSubfield) + " LastSubfield=" + std::to_string(f.LastSubfield) +
           "\n";
    if (!withSubfields) continue;
    for (int64_t k = 0; k <= f.SubfieldCount; ++k) {
      const SubfieldEntry& s = f.Subfields[static_cast<size_t>(k)];
      out += "   " + std::to_string(k) + " $" + s.Code + " Deleted=" + (s.Deleted ? "True" : "False") +
             " Prev=" + std::to_string(s.PrevIndex) + " Next=" + std::to_string(s.NextIndex) + "\n";
    }
  }
  return out;
}

std::string MarcRecordStore::CheckInvariants() const {
  auto& self = const_cast<MarcRecordStore&>(*this);
  // The field chain comes first; the per-field checks below then run in slot order, and the first
  // problem found is returned.
  std::string err = Chain<FieldEntry>{self.fields_, fieldCount_, self.first_, self.last_}.Check("fields");
  if (!err.empty()) return err;
  if (field008_ != -1) {
    const FieldEntry* f = Field(field008_);
    if (f == nullptr || f->Tag != "008") return "Field008Index does not name an 008";
  }
  for (int64_t i = 0; i < fieldCount_; ++i) {
    FieldEntry& f = self.fields_[static_cast<size_t>(i)];
    // Tested before the cast below, where -2 + 1 would turn into a huge unsigned number.
    if (f.SubfieldCount < -1) return "field " + std::to_string(i) + ": SubfieldCount below -1";
    // Has to come before the subfield chain check, which indexes the array up to SubfieldCount.
    // More entries than that are fine, being kept from earlier use.
    if (static_cast<size_t>(f.SubfieldCount + 1) > f.Subfields.size())
      return "field " + std::to_string(i) + ": SubfieldCount beyond its array";
    if (f.SubfieldCount > f.SubfieldCapacity)
      return "field " + std::to_string(i) + ": SubfieldCount beyond SubfieldCapacity";
    err = SubfieldChain(f).Check(("field " + std::to_string(i) + " subfields").c_str());
    if (!err.empty()) return err;
    // Control fields are those whose tag starts with "00": "008" is one, "010" is not, nor is a
    // tag shorter than two characters.
    if (f.IsControl != (f.Tag.size() >= 2 && f.Tag[0] == '0' && f.Tag[1] == '0'))
      return "field " + std::to_string(i) + ": IsControl does not match its tag";
    if (f.IsControl && !f.Indicators.empty()) return "field " + std::to_string(i) + ": control field with indicators";
  }
  return std::string();
}

}  // namespace vellory
