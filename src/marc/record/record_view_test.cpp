// The read-only record view and the ISO 2709 writer over it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/record/iso2709_writer.h"
#include "marc/record/record_view.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {
namespace {

// Builds a small record through the record class, then reads it back through the view and writes
// it through WriteIso2709. Show turns a range of fields into one text, so that order, deletion
// marks and contents are compared at once. The fixture adds fields out of tag order on purpose,
// which makes slot order and chain order differ. This constant is the delimiter octet that starts
// each subfield in the texts given to FldAdd.
const std::string D(1, '\x1F');

// Tag, indicators and "$code text" of every field the range shows.
template <class Range>
std::string Show(const Range& fields) {
  std::string out;
  for (const MarcFieldView f : fields) {
    out += f.Tag() + (f.Deleted() ? "(deleted)" : "") + "[" + f.Indicators() + "]";
    if (f.HasControlTag()) {
      // A control field has no subfield codes; its text is in the first subfield, and a dash marks
      // a field without one.
      const SubfieldEntry* text = f.FirstSubfield();
      out += text == nullptr ? std::string("-") : text->Text;
    } else {
      for (const MarcSubfieldView s : f.Subfields()) out += "$" + s.Code() + s.Text();
    }
    out += "\n";
  }
  return out;
}

class RecordViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The built-in field order: fields are chained by tag, whatever slot
    // they take.
    r_.ClearFldOrder("B");
    r_.Leader("00000nam a2200000 i 4500");
    r_.PrepareOrderTablesForRead("B");
    r_.FldAdd("001", "", "ocm1");
    r_.FldAdd("650", " 0", D + "aCats" + D + "xHistory");
    r_.FldAdd("245", "10", D + "aTitle" + D + "bSub");
    r_.FldAdd("100", "1 ", D + "aName");
  }
  Utf8MarcRecordClass r_;
};

TEST_F(RecordViewTest, FieldsAndSubfieldsInChainOrderNotSlotOrder) {
  // The fields went into slots 0-3 in the order added; the field-order
  // rules chain them by tag.
  EXPECT_EQ(Show(r_.RecordView().Fields()), "001[]ocm1\n100[1 ]$aName\n245[10]$aTitle$bSub\n650[ 0]$aCats$xHistory\n");
  std::vector<int64_t> slots;
  for (const MarcFieldView f : r_.RecordView().Fields()) slots.push_back(f.Slot());
  std::vector<int64_t> chain;
  // Follows the store's own links as a second route, so the view's order is checked against the
  // chain and not only against the expected text.
  for (int64_t i = r_.FirstFieldIndex(); i >= 0; i = r_.Store().NextField(i)) chain.push_back(i);
  EXPECT_EQ(slots, chain);
  EXPECT_EQ(r_.RecordView().Leader(), "00000nam a2200000 i 4500");
}

TEST_F(RecordViewTest, DeletedFieldsAndSubfieldsOnlyInTheLinkedRanges) {
  ASSERT_TRUE(r_.FldFindFirst("245", ""));
  ASSERT_TRUE(r_.SfdFindFirst("b", ""));
  r_.SfdDelete(false);
  ASSERT_TRUE(r_.FldFindFirst("100", ""));
  r_.FldDelete();
  // Taken after the deletions, since a change to chains or slots ends a view's validity. The
  // searches below only move the current field.
  const MarcRecordView view = r_.RecordView();
  EXPECT_EQ(Show(view.Fields()), "001[]ocm1\n245[10]$aTitle\n650[ 0]$aCats$xHistory\n");
  // The deleted $b is missing here too, because Show walks live subfields even when the fields
  // come from the linked range.
  EXPECT_EQ(Show(view.LinkedFields()), "001[]ocm1\n100(deleted)[1 ]$aName\n245[10]$aTitle\n650[ 0]$aCats$xHistory\n");
  ASSERT_TRUE(r_.FldFindFirst("245", ""));
  std::string linked;
  for (const MarcSubfieldView s : view.LinkedSubfieldsOf(r_.FldPointer()))
    linked += s.Code() + (s.Deleted() ? "-" : "+");
  EXPECT_EQ(linked, "a+b-");
  // From a field on; and a slot not in use has no subfields.
  EXPECT_EQ(Show(view.FieldsFrom(r_.FldPointer())), "245[10]$aTitle\n650[ 0]$aCats$xHistory\n");
  EXPECT_TRUE(view.SubfieldsOf(99).empty());
  EXPECT_TRUE(view.SubfieldsOf(-1).empty());
}

TEST_F(RecordViewTest, SubfieldsAfterOneGoOnAlongTheChain) {
  ASSERT_TRUE(r_.FldFindFirst("650", ""));
  r_.SfdAdd("y", "1900");
  r_.SfdAdd("z", "Here");
  ASSERT_TRUE(r_.SfdFindFirst("y", ""));
  r_.SfdDelete(false);
  // Made after the last add and delete, because the view keeps a pointer to the field's entry.
  const MarcFieldView field(*r_.Store().Field(r_.FldPointer()), r_.FldPointer());
  // Slot of each live subfield, and the codes of the live ones after it.
  std::string after;
  for (const MarcSubfieldView s : field.Subfields()) {
    after += s.Code() + ":";
    for (const MarcSubfieldView t : field.SubfieldsAfter(s.Slot())) after += t.Code();
    after += " ";
  }
  // The deleted y is passed over both as a starting point and among those that follow: x goes
  // straight on to z.
  EXPECT_EQ(after, "a:xz x:z z: ");
  // A slot not in use has none after it.
  EXPECT_TRUE(field.SubfieldsAfter(-1).empty());
  EXPECT_TRUE(field.SubfieldsAfter(99).empty());
}

TEST(RecordViewEmpty, AnEmptyStoreShowsNothing) {
  MarcRecordStore store;
  const MarcRecordView view(store);
  EXPECT_TRUE(view.Fields().empty());
  EXPECT_TRUE(view.LinkedFields().empty());
  EXPECT_EQ(view.FieldSlots(), 0);
  // Both strings start filled to show that a refused write leaves the output alone but clears the
  // old error text.
  std::string out = "kept";
  std::string error = "old";
  EXPECT_FALSE(WriteIso2709(view, {}, out, error));
  EXPECT_EQ(out, "kept");
  EXPECT_EQ(error, "");
}

TEST_F(RecordViewTest, WriterOverTheViewWritesWhatTheMemberWrites) {
  // The prefix shows that the writer appends to its buffer and that the record's own offsets do
  // not count what was there before.
  std::string direct = "prefix";
  std::string error;
  Iso2709WriteOptions options;
  ASSERT_TRUE(WriteIso2709(r_.RecordView(), options, direct, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(direct, "prefix" + r_.MarcRecordOut());
  // The data starts at 73: 24 for the leader, 4 directory entries of 12, and 1 terminator. The
  // fields take 5 + 9 + 15 + 18 = 47 octets, and the record terminator makes the total 121.
  EXPECT_EQ(direct.substr(6),
            "00121nam a2200073 i 4500"
            "001000500000100000900005245001500014650001800029\x1E"
            "ocm1\x1E"
            "1 \x1F"
            "aName\x1E"
            "10\x1F"
            "aTitle\x1F"
            "bSub\x1E"
            " 0\x1F"
            "aCats\x1F"
            "xHistory\x1E\x1D");
}

TEST(RecordViewWriter, ModifierLetterOnlyInUtf8AndTooLongFieldsRefused) {
  Utf8MarcRecordClass r;
  r.Leader("00000nam a2200000 i 4500");
  r.PrepareOrderTablesForRead("B");
  // The literal is split because the A of Ali is a hex digit and would join the escape.
  r.FldAdd("245", "10",
           D + "a\xCA\xBE"
               "Ali");
  std::string out;
  std::string error;
  Iso2709WriteOptions options;
  options.Utf8 = false;
  ASSERT_TRUE(WriteIso2709(r.RecordView(), options, out, error));
  EXPECT_NE(out.find("\xCA\xBE"
                     "Ali"),
            std::string::npos);
  // The writer appends, so without this the second search would also run over the first record.
  out.clear();
  options.Utf8 = true;
  ASSERT_TRUE(WriteIso2709(r.RecordView(), options, out, error));
  EXPECT_NE(out.find("\xCA\xBC"
                     "Ali"),
            std::string::npos);

  // With indicators, delimiter, code and terminator the field takes 10005 octets, more than the
  // 9999 that the directory's four length digits can hold.
  r.FldAdd("500", "  ", D + "a" + std::string(10000, 'x'));
  out = "before";
  EXPECT_FALSE(WriteIso2709(r.RecordView(), options, out, error));
  EXPECT_EQ(out, "before");
  // Searching backwards from 0 can match only at the start, so this tests the beginning of the
  // message and leaves its end open.
  EXPECT_EQ(error.rfind("Field 500 is too long for the format: ", 0), 0u) << error;
}

}  // namespace
}  // namespace vellory
