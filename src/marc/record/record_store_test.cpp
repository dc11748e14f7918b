/*
 * Exercises MarcRecordStore through its public calls, from the empty store up to long random runs.
 * A slot is first taken with NewField or NewSubfield and joins the record's order only through a
 * separate link call, so the tests check slot numbers and chain order apart from each other.
 * FieldChain reads the order back by following NextIndex. CheckInvariants closes most tests, and
 * its empty string means that no rule is broken.
 */
#include "marc/record/record_store.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vellory {
namespace {

// Follows the links from the first field and collects slot numbers in chain order. The walk ends
// when Field answers null, which it does for the index -1 behind the last field, so an empty store
// gives an empty list.
std::vector<int64_t> FieldChain(const MarcRecordStore& s) {
  std::vector<int64_t> out;
  for (int64_t i = s.FirstFieldIndex(); const FieldEntry* f = s.Field(i); i = f->NextIndex) out.push_back(i);
  return out;
}

// With no field in the store, lookups answer null or -1 and link calls answer false, so callers
// can probe an index without asking for the count first.
TEST(RecordStoreTest, EmptyStoreGuardsEveryAccess) {
  MarcRecordStore s;
  EXPECT_EQ(s.FieldCount(), 0);
  EXPECT_EQ(s.FirstFieldIndex(), -1);
  EXPECT_EQ(s.LastFieldIndex(), -1);
  EXPECT_EQ(s.Field(0), nullptr);
  EXPECT_EQ(s.Field(-1), nullptr);
  EXPECT_EQ(s.Subfield(0, 0), nullptr);
  EXPECT_EQ(s.NewSubfield(0), -1);
  EXPECT_FALSE(s.LinkFieldLast(0));
  EXPECT_FALSE(s.UnlinkField(0));
  EXPECT_EQ(s.CheckInvariants(), "");
}

// Slot numbers are handed out in the order 0, 1, 2 and stay with their fields, while linking alone
// decides the reading order.
TEST(RecordStoreTest, LinksBeforeAndAfterKeepSlotsInPlace) {
  MarcRecordStore s;
  for (int i = 0; i < 3; ++i) {
    const int64_t k = s.NewField();
    // The tags 500, 501 and 502 show later which slot is being read.
    s.Field(k)->Tag = "50" + std::to_string(i);
    s.Field(k)->Indicators = "  ";
  }
  ASSERT_TRUE(s.LinkFieldLast(0));
  ASSERT_TRUE(s.LinkFieldBefore(1, 0));  // 1 0
  ASSERT_TRUE(s.LinkFieldAfter(2, 1));   // 1 2 0
  EXPECT_EQ(FieldChain(s), (std::vector<int64_t>{1, 2, 0}));
  EXPECT_EQ(s.FirstFieldIndex(), 1);
  EXPECT_EQ(s.LastFieldIndex(), 0);
  EXPECT_EQ(s.Field(0)->Tag, "500");  // slots keep the order of addition
  EXPECT_EQ(s.CheckInvariants(), "");
  // A linked slot cannot be linked twice, nor a slot beside itself.
  EXPECT_FALSE(s.LinkFieldLast(2));
  EXPECT_FALSE(s.LinkFieldBefore(2, 2));
  // Unlinking takes slot 1 out of the chain but does not give the slot up, so the same number can
  // be linked again at the end: 1 2 0 becomes 2 0, then 2 0 1.
  ASSERT_TRUE(s.UnlinkField(1));
  EXPECT_EQ(FieldChain(s), (std::vector<int64_t>{2, 0}));
  ASSERT_TRUE(s.LinkFieldLast(1));
  EXPECT_EQ(FieldChain(s), (std::vector<int64_t>{2, 0, 1}));
  EXPECT_EQ(s.CheckInvariants(), "");
}

// SubfieldCapacity is the highest slot number that fits, not the number of slots. Capacity 5
// therefore covers six subfields, and the seventh, in slot 6, raises it to 10.
TEST(RecordStoreTest, SubfieldCapacityGrowsInStepsOfFive) {
  MarcRecordStore s;
  const int64_t f = s.NewField();
  s.Field(f)->Tag = "245";
  s.Field(f)->Indicators = "10";
  s.LinkFieldLast(f);
  EXPECT_EQ(s.Field(f)->SubfieldCapacity, 0);
  std::vector<int64_t> capacities;
  for (int i = 0; i < 11; ++i) {
    const int64_t k = s.NewSubfield(f);
    EXPECT_EQ(k, i);
    s.LinkSubfieldLast(f, k);
    capacities.push_back(s.Field(f)->SubfieldCapacity);
  }
  // Slots 0-5 come with the first subfield, 6-10 with the seventh.
  EXPECT_EQ(capacities, (std::vector<int64_t>{5, 5, 5, 5, 5, 5, 10, 10, 10, 10, 10}));
  // Eleven subfields fill slots 0 to 10, so 11 is the first number out of range.
  EXPECT_EQ(s.Subfield(f, 11), nullptr);
  EXPECT_EQ(s.CheckInvariants(), "");
}

// A field of many subfields is stored in linear time: the slots' array is
// moved a number of times that grows with the logarithm of the subfields,
// by either way of taking a slot, while the counted capacity keeps its
// steps of five.
TEST(RecordStoreTest, ManySubfieldsMoveTheArrayLogarithmicallyOften) {
  // The first round takes slots with NewSubfield, the second with TakeSubfieldToFill, which hands
  // the slot number back through k. Both must number the slots alike.
  for (const bool fill : {false, true}) {
    MarcRecordStore s;
    const int64_t f = s.NewField();
    s.Field(f)->Tag = "500";
    s.LinkFieldLast(f);
    int moves = 0;
    // A changed data address shows that the array has moved. Starting from null makes the first
    // allocation count as a move too.
    const SubfieldEntry* at = nullptr;
    for (int i = 0; i < 20000; ++i) {
      int64_t k = -1;
      if (fill) {
        s.TakeSubfieldToFill(*s.Field(f), k);
      } else {
        k = s.NewSubfield(f);
      }
      ASSERT_EQ(k, i);
      s.LinkSubfieldLast(f, k);
      if (s.Field(f)->Subfields.data() != at) {
        ++moves;
        at = s.Field(f)->Subfields.data();
      }
    }
    // Doubling from 6 reaches 24576 at the thirteenth allocation, which is enough for 20000
    // subfields, so the limit of 15 leaves two to spare.
    EXPECT_LE(moves, 15) << fill;  // 6, 12, 24 ... 24576 slots
    // The last slot is 19999. Capacity 19995 would not cover it, so the next step of five is
    // 20000.
    EXPECT_EQ(s.Field(f)->SubfieldCapacity, 20000) << fill;
    EXPECT_EQ(s.CheckInvariants(), "") << fill;
  }
}

TEST(RecordStoreTest, ClearKeepsStorageSoTheNextRecordReusesIt) {
  MarcRecordStore s;
  for (int i = 0; i < 50; ++i) {
    const int64_t k = s.NewField();
    s.Field(k)->Tag = "650";
    s.Field(k)->Indicators = " 0";
    s.LinkFieldLast(k);
    for (int j = 0; j < 4; ++j) {
      const int64_t sf = s.NewSubfield(k);
      s.Subfield(k, sf)->Text = "a subject heading long enough to leave the small-string buffer";
      s.LinkSubfieldLast(k, sf);
    }
  }
  // Kept only to compare addresses after Clear; it is not read through.
  const FieldEntry* before = s.Field(0);
  s.Clear();
  EXPECT_EQ(s.FieldCount(), 0);
  EXPECT_EQ(s.Field(0), nullptr);
  const int64_t k = s.NewField();
  EXPECT_EQ(k, 0);
  EXPECT_EQ(s.Field(0), before);  // the same slot storage
  // The reused slot must look new although its storage is old: no tag, no subfield (a
  // SubfieldCount of -1) and capacity 0.
  EXPECT_EQ(s.Field(0)->Tag, "");
  EXPECT_EQ(s.Field(0)->SubfieldCount, -1);
  EXPECT_EQ(s.Field(0)->SubfieldCapacity, 0);
  EXPECT_EQ(s.Subfield(0, 0), nullptr);
}

// Random link operations on fields and subfields, with the invariants
// checked after every step and the chain compared with a model list.
TEST(RecordStoreTest, RandomLinkOperationsKeepEveryInvariant) {
  // The fixed seed gives the same sequence of operations in each run, so a failing round and step
  // can be reached again.
  std::mt19937 rng(24);
  for (int round = 0; round < 20; ++round) {
    MarcRecordStore s;
    std::vector<int64_t> model;  // field slots in chain order
    for (int step = 0; step < 300; ++step) {
      const int op = static_cast<int>(rng() % 5);
      // An empty model forces an addition, so the branches below can pick from the model without
      // testing for a zero size.
      if (op == 0 || model.empty()) {
        const int64_t k = s.NewField();
        s.Field(k)->Tag = "500";
        s.Field(k)->Indicators = "  ";
        if (model.empty() || rng() % 3 == 0) {
          ASSERT_TRUE(s.LinkFieldLast(k));
          model.push_back(k);
        } else {
          const size_t at = rng() % model.size();
          if (rng() % 2) {
            ASSERT_TRUE(s.LinkFieldBefore(k, model[at]));
            // Inserting at the neighbour's position puts k in front of it; the branch for
            // LinkFieldAfter uses the position plus one.
            model.insert(model.begin() + static_cast<long>(at), k);
          } else {
            ASSERT_TRUE(s.LinkFieldAfter(k, model[at]));
            model.insert(model.begin() + static_cast<long>(at) + 1, k);
          }
        }
      } else if (op == 1) {
        // Move a field elsewhere.
        const size_t from = rng() % model.size();
        const int64_t k = model[from];
        // The field leaves both chain and model before a neighbour is drawn, so it can't be asked
        // to stand beside itself.
        ASSERT_TRUE(s.UnlinkField(k));
        model.erase(model.begin() + static_cast<long>(from));
        if (model.empty()) {
          ASSERT_TRUE(s.LinkFieldLast(k));
          model.push_back(k);
        } else {
          const size_t at = rng() % model.size();
          ASSERT_TRUE(s.LinkFieldBefore(k, model[at]));
          model.insert(model.begin() + static_cast<long>(at), k);
        }
      } else if (op == 2) {
        // Subfields: add at a random place of a random field.
        const int64_t f = model[rng() % model.size()];
        const int64_t sf = s.NewSubfield(f);
        ASSERT_GE(sf, 0);
        const FieldEntry* fe = s.Field(f);
        // The new slot isn't linked yet, so a field whose first subfield this is still has
        // FirstSubfield at -1 and can only link it last.
        if (fe->FirstSubfield < 0 || rng() % 2) {
          ASSERT_TRUE(s.LinkSubfieldLast(f, sf));
        } else {
          ASSERT_TRUE(s.LinkSubfieldBefore(f, sf, fe->FirstSubfield));
        }
      } else if (op == 3) {
        const int64_t f = model[rng() % model.size()];
        const FieldEntry* fe = s.Field(f);
        if (fe->SubfieldCount >= 0) {
          // SubfieldCount is the highest slot number, hence the plus one: a count of 2 draws from
          // slots 0, 1 and 2. Each of them is linked, since the branch above links a slot as soon
          // as it is taken.
          const int64_t sf = static_cast<int64_t>(rng() % static_cast<unsigned>(fe->SubfieldCount + 1));
          ASSERT_TRUE(s.UnlinkSubfield(f, sf));
          // When the field had only this subfield, LastSubfield is now -1 and sf is offered as its
          // own neighbour. That is refused, and the second call links it instead.
          ASSERT_TRUE(s.LinkSubfieldAfter(f, sf, s.Field(f)->LastSubfield >= 0 ? s.Field(f)->LastSubfield : sf) ||
                      s.LinkSubfieldLast(f, sf));
        }
      } else {
        // Refused operations change nothing.
        EXPECT_FALSE(s.LinkFieldLast(s.FieldCount()));
        EXPECT_FALSE(s.LinkFieldBefore(model[0], model[0]));
        EXPECT_FALSE(s.UnlinkSubfield(s.FieldCount() + 3, 0));
      }
      // Checking after each step stops the test at the operation that broke a rule, not at some
      // later one.
      ASSERT_EQ(s.CheckInvariants(), "") << "round " << round << " step " << step;
      ASSERT_EQ(FieldChain(s), model);
    }
  }
}

}  // namespace
}  // namespace vellory
