// Finding, adding, changing, moving and deleting fields and subfields.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "platform/clock.h"
#include "platform/ini_file.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
// The subfield delimiter is kept as a string so that D + "aTitle" joins at run time. Written as
// one literal, "\x1Fa" would be read as a single hex escape, because a, like any hex digit,
// extends it.
const std::string D(1, '\x1F');

// Gives each test its own temporary directory and points the configuration variable below it, so
// the settings of the machine running the tests stay out of the results. Records are built in the
// test bodies, after SetUp has put this in place.
class RecordEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X characters, so the template must be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/vellory-edit-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("VELLORY_CONFIG_DIR", (root_ / "config").c_str(), 1);
    // Settings cached under an earlier directory would otherwise outlive the change of the
    // variable.
    ClearIniCache();
  }
  void TearDown() override {
    unsetenv("VELLORY_CONFIG_DIR");
    // The clock override lasts beyond one test body. Removing it here also covers a body that an
    // ASSERT has ended early.
    SetClockForTesting(std::nullopt);
    fs::remove_all(root_);
  }
  // Sets the leader explicitly, since FldAdd would otherwise fill an empty one with the default
  // leader, and prepares the order tables before any field is stored.
  static void Books(Utf8MarcRecordClass& r) {
    r.Leader("00000nam a2200000 i 4500");
    r.PrepareOrderTablesForRead("B");
  }
  // Joins the tags by walking the links between fields, so the result shows the order in the
  // record and not the order of the slots. Deleted fields stay linked and appear when withDeleted
  // is true.
  static std::string Tags(const Utf8MarcRecordClass& r, bool withDeleted = false) {
    std::string out;
    for (const MarcFieldView f : r.RecordView().LinkedFields())
      if (withDeleted || !f.Deleted()) out += (out.empty() ? "" : " ") + f.Tag();
    return out;
  }
  fs::path root_;
};

// ---- Adding fields --------------------------------------------------------------

TEST_F(RecordEditTest, FldAddPreparesTagIndicatorsAndText) {
  Utf8MarcRecordClass r;
  Books(r);
  // A missing second indicator becomes a blank, because preparation starts from two blanks and
  // overwrites what it is given. Text that doesn't begin with a delimiter is taken as the text of
  // $a.
  r.FldAdd("245", "1", "Title");
  EXPECT_EQ(r.FldInd(), "1 ");
  EXPECT_EQ(r.FldText(), D + "aTitle");
  // A control field loses the delimiter and the code after it, two octets in all, and keeps no
  // indicators.
  r.FldAdd("001", "", D + "a123");
  EXPECT_EQ(r.FldText(), "123");
  EXPECT_EQ(r.FldInd(), "");
  // While invalid values are being forced out, the letter turns into a blank and the valid 1 keeps
  // its place, so "a1" gives " 1".
  r.FldAdd("650", "a1", D + "aX");
  EXPECT_EQ(r.FldInd(), " 1");
  r.ForceInvalidIndicatorValues(false);
  r.FldAdd("650", "a1", D + "aX");
  EXPECT_EQ(r.FldInd(), "a1");
  r.FldAdd("650",
           "\x1F"
           "\x1E",
           D + "aX");  // structure never stands in an indicator
  EXPECT_EQ(r.FldInd(), "  ");
  const int64_t count = r.FieldCount();
  // FldAdd tests the tag before it takes a slot, so a tag that isn't three digits leaves the
  // record without a new entry.
  for (const char* bad : {"24", "2450", "24a", ""}) r.FldAdd(bad, "  ", D + "aX");
  EXPECT_EQ(r.FieldCount(), count);
  // Empty text skips the splitting into subfields altogether. SubfieldCount is the index of the
  // last subfield, not a quantity, so -1 means the field has none.
  r.FldAdd("500", "  ", "");
  EXPECT_EQ(r.Store().Field(r.FldPointer())->SubfieldCount, -1);
  EXPECT_EQ(r.Store().CheckInvariants(), "");
}

// The format that follows from the leader decides the length: 32 for H, 15 for Q, 14 for W and 40
// otherwise. The leader must therefore be set before the 008 is added.
TEST_F(RecordEditTest, The008IsPaddedToItsFormatsLength) {
  struct Case {
    std::string Leader;
    size_t Length;
  };
  for (const Case& c : std::vector<Case>{{"00000nam a2200000 i 4500", 40},
                                         {"00000nx   2200000n  4500", 32},
                                         {"00000nq   2200000n  4500", 15},
                                         {"00000nw   2200000n  4500", 14},
                                         {"00000nz   2200000n  4500", 40}}) {
    Utf8MarcRecordClass r;
    r.Leader(c.Leader);
    r.FldAdd("008", "", "abc");
    EXPECT_EQ(r.FldText().size(), c.Length) << c.Leader;
    EXPECT_EQ(r.FldText().substr(0, 4), "abc ");
    // With an 008 present, FldAdd hands the value to Change008Value and adds no field. That method
    // returns without storing when start plus length passes 40, as 0 + 45 does here; the check is
    // on the field count.
    r.FldAdd("008", "", std::string(45, 'x'));  // the existing 008 is overwritten
    EXPECT_EQ(r.FieldCount(), 1);
  }
  Utf8MarcRecordClass r;
  r.Leader("00000nam a2200000 i 4500");
  // On a record without an 008 the text is resized to the format's length, which cuts as well as
  // pads: 45 octets become 40.
  r.FldAdd("008", "", std::string(45, 'y'));
  EXPECT_EQ(r.FldText(), std::string(40, 'y'));
}

TEST_F(RecordEditTest, InsertAfterAndBefore) {
  Utf8MarcRecordClass r;
  // Called before Books so that fields are placed by tag in this test. Without this call, as in
  // the tests that leave it out, the keys are equal and fields stay in the order they were added.
  r.ClearFldOrder("B");
  Books(r);
  r.FldAdd("100", "1 ", D + "aA");
  r.FldAdd("650", " 0", D + "aB");
  // The cursor holds a slot number, and slots are numbered in order of adding, whatever the
  // field's place in the record. Here 0 is the 100 and 1 the 650; the 245 inserted next takes slot
  // 2.
  r.FldPointer(0);
  r.FldInsertAfter("245", "10", D + "aT");
  EXPECT_EQ(Tags(r), "100 245 650");
  EXPECT_FALSE(r.FldChanged());  // placed beside the current field
  r.FldPointer(1);
  r.FldInsertAfter("020", "  ", D + "a1");  // belongs earlier: FldAdd
  EXPECT_EQ(Tags(r), "020 100 245 650");
  // A field stored by FldAdd is marked changed from the start, which tells this path apart from
  // the direct insertion above.
  EXPECT_TRUE(r.FldChanged());
  const int64_t count = r.FieldCount();
  r.FldInsertAfter("500", "1", D + "aX");   // one indicator: refused
  r.FldInsertAfter("500", " a", D + "aX");  // letter: refused
  EXPECT_EQ(r.FieldCount(), count);
  r.FldPointer(1);  // the 100
  r.FldInsertBefore("010", "", D + "ax");
  EXPECT_EQ(Tags(r), "010 020 100 245 650");  // 010 belongs before the 020: FldAdd placed it
  ASSERT_TRUE(r.FldFindFirst("020", ""));
  r.FldInsertBefore("015", "", D + "ax");  // fits between the 010 and the 020
  EXPECT_EQ(Tags(r), "010 015 020 100 245 650");
  // A field inserted directly beside the current one keeps the empty indicators it was given,
  // where FldAdd would have stored two blanks.
  EXPECT_EQ(r.FldInd(), "");
  EXPECT_EQ(r.Store().CheckInvariants(), "");
}

// ---- Changing and deleting fields ------------------------------------------------

TEST_F(RecordEditTest, FldChangeToAFarTagMovesTheField) {
  Utf8MarcRecordClass r;
  r.ClearFldOrder("B");
  Books(r);
  r.FldAdd("100", "1 ", D + "aA");
  r.FldAdd("245", "10", D + "aT");
  r.FldAdd("650", " 0", D + "aS");
  r.FldPointer(0);
  r.FldChange("700", "1 ", D + "aA");
  // Slots 0 to 2 were taken, so the moved field gets slot 3. The key of 700 is greater than that
  // of the following 245, so the old slot cannot be kept in place.
  EXPECT_EQ(r.FldPointer(), 3);
  EXPECT_EQ(r.FldTag(), "700");
  EXPECT_EQ(Tags(r), "245 650 700");
  // The old entry keeps its slot and is marked deleted, so the slot numbers of the other fields
  // don't shift.
  r.FldPointer(0);
  EXPECT_TRUE(r.FldDeleted());
  // A replacement FldAdd would refuse leaves the record as it was.
  r.FldPointer(1);
  // Deleted fields are included so that an entry added by a refused change would show. The tags
  // alone would not reveal a deletion mark, hence the separate check of FldDeleted below.
  const std::string before = Tags(r, true);
  r.FldChange("24", "10", D + "aNew");
  r.FldChange("2451", "10", D + "aNew");
  EXPECT_EQ(Tags(r, true), before);
  EXPECT_EQ(r.FldText(), D + "aT");
  EXPECT_FALSE(r.FldDeleted());
  // Indicators are prepared as FldAdd prepares them.
  r.FldChange("245",
              "\x1E"
              "0",
              D + "aT2");
  // The end-of-field octet is structural and becomes a blank, while the 0 behind it stays in
  // second place.
  EXPECT_EQ(r.FldInd(), " 0");
  EXPECT_EQ(r.Store().CheckInvariants(), "");
}

// Slots here are 0 and 1 for the two 650s and 2 for the 008, and they stay so while the shifts
// change the order of the fields.
TEST_F(RecordEditTest, IndicatorsFlagsShiftsAndUndelete) {
  Utf8MarcRecordClass r;
  Books(r);
  r.FldAdd("650", "04", D + "aA");
  r.FldAdd("650", " 0", D + "aB");
  r.FldAdd("008", "", "x");
  r.FldPointer(0);
  r.FldInd1("1");
  EXPECT_EQ(r.FldInd(), "14");
  // An empty value stands for a blank, so the pair keeps its length of two.
  r.FldInd2("");
  EXPECT_EQ(r.FldInd(), "1 ");
  EXPECT_TRUE(r.FldChanged());
  // Clearing the marks also leaves no current field, so the cursor has to be set again before the
  // next edit.
  r.FldChangedClearAll();
  EXPECT_EQ(r.FldPointer(), -1);
  r.FldPointer(2);
  // The 008 is a control field and its indicators stay empty, yet the call still marks it changed.
  // The marks were cleared just above, so this one can only come from here.
  r.FldInd1("9");
  EXPECT_EQ(r.FldInd(), "");
  EXPECT_TRUE(r.FldChanged());
  // All keys are "*" here: shifts swap neighbours.
  r.FldPointer(1);
  r.FldShiftUp();
  // Shifting relinks the field and leaves its slot alone: slot 1 is now first in the record, and
  // the cursor still reads 1 after the shift back.
  EXPECT_EQ(r.FirstFieldIndex(), 1);
  r.FldShiftDown();
  EXPECT_EQ(r.FirstFieldIndex(), 0);
  EXPECT_EQ(r.FldPointer(), 1);
  r.FldBoolean1(true);
  EXPECT_TRUE(r.FldBoolean1());
  EXPECT_FALSE(r.FldBoolean2());
  r.FldDelete();
  EXPECT_TRUE(r.FldDeleted());
  r.FldUndelete();
  EXPECT_FALSE(r.FldDeleted());
  EXPECT_EQ(r.Store().CheckInvariants(), "");
}

// Leading numeric subfields whose codes are absent from the new text are put in front of it. The
// collecting stops at the first code above 9, so a number standing after $a is not carried over.
TEST_F(RecordEditTest, PreserveLeadingNumericSubfields) {
  Utf8MarcRecordClass r;
  Books(r);
  r.IgnoreSfdOrder(true);  // subfields stay as written
  r.FldAdd("650", " 0", D + "0(x)1" + D + "5DLC" + D + "aOld");
  r.PreserveLeadingNumericSubfields(true);
  r.FldText(D + "aNew");
  EXPECT_EQ(r.FldText(), D + "0(x)1" + D + "5DLC" + D + "aNew");
  // The new text brings its own $5, so the old $5DLC is dropped and only $0 is kept. The new $5
  // stays where it was written, after $a.
  r.FldText(D + "aNewer" + D + "5ZZ");
  EXPECT_EQ(r.FldText(), D + "0(x)1" + D + "aNewer" + D + "5ZZ");
}

// ---- Field search -----------------------------------------------------------------

TEST_F(RecordEditTest, TagCompareTable) {
  struct Case {
    std::string List;
    std::string Tag;
    bool Match;
  };
  // List items are separated by blanks. A short item matches as a prefix, as 24 does 246, and X
  // stands for any character, even one past the end of the tag, so 24X matches 24. An item with a
  // real digit beyond the tag does not match, as with 2450 and 245.
  const std::vector<Case> cases = {
      {"245", "245", true},      {"24", "246", true},  {"2", "299", true},   {"2450", "245", false},
      {"", "245", false},        {"XXX", "999", true}, {"6XX", "650", true}, {"  650   651 ", "651", true},
      {"650 651", "652", false}, {"X5X", "650", true}, {"1X0", "110", true}, {"1X0", "111", false},
      {"24X", "24", true},       {"245", "24", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8MarcRecordClass::TagCompare(c.List, c.Tag, 0), c.Match) << "[" << c.List << "] " << c.Tag;
}

// Slots in this record: 0 is the 035, 1 the deleted 245, 2 the live 245, 3 the 650 on cats, 4 the
// 651 and 5 the 650 on dogs. No order is in force, so record order is the same.
TEST_F(RecordEditTest, FieldSearches) {
  Utf8MarcRecordClass r;
  Books(r);
  r.FldAdd("035", "  ", D + "a(OCoLC)1");
  r.FldAdd("245", "10", D + "aDeleted title");
  r.FldAdd("245", "10", D + "aThe live title");
  r.FldAdd("650", " 0", D + "aCats" + D + "xHistory");
  r.FldAdd("651", " 0", D + "aFrance");
  r.FldAdd("650", " 0", D + "aDogs");
  r.FldPointer(1);
  r.FldDelete();
  EXPECT_TRUE(r.FldFindFirst("245", ""));
  EXPECT_EQ(r.FldPointer(), 2);
  EXPECT_TRUE(r.FldFindFirst("6xx", ""));
  EXPECT_EQ(r.FldPointer(), 3);
  // Empty arguments repeat the remembered search, so this goes on with 6xx and reaches the 651.
  EXPECT_TRUE(r.FldFindNext("", ""));
  EXPECT_EQ(r.FldPointer(), 4);
  // The order within the list doesn't matter: the first match in the record wins, here the 650 in
  // slot 3.
  EXPECT_TRUE(r.FldFindFirst("  651  650 ", ""));
  EXPECT_EQ(r.FldPointer(), 3);
  EXPECT_TRUE(r.FldFindFirst("650", "dog"));
  EXPECT_EQ(r.FldPointer(), 5);
  // A failed search leaves no current field. Repeating it from there fails again instead of
  // starting over at the top.
  EXPECT_FALSE(r.FldFindNext("", ""));
  EXPECT_EQ(r.FldPointer(), -1);
  EXPECT_FALSE(r.FldFindNext("", ""));
  // The search text runs across the subfield boundary, ignoring case, and may end inside a word:
  // "cats hist" is found in Cats and History.
  EXPECT_TRUE(r.FldFindFirst("650", "cats hist"));
  EXPECT_EQ(r.FldPointer(), 3);
  EXPECT_FALSE(r.FldFindFirst("650", "cats history and more"));
  EXPECT_TRUE(r.FldFindLast("650", ""));
  EXPECT_EQ(r.FldPointer(), 5);
  // A continued search keeps the remembered text: clear it first.
  EXPECT_TRUE(r.FldFindFirst("245", ""));
  // The cursor now stands before the first field, so the next search can still find slot 0.
  // FldMoveBottom does the same past the last field for a search backwards.
  EXPECT_TRUE(r.FldMoveTop());
  EXPECT_TRUE(r.FldFindNext("035", ""));
  EXPECT_EQ(r.FldPointer(), 0);
  EXPECT_TRUE(r.FldMoveBottom());
  EXPECT_TRUE(r.FldFindPrev("650", "dogs"));
  EXPECT_EQ(r.FldPointer(), 5);
  r.FldPointer(2);
  EXPECT_FALSE(r.FldTestFirst("100"));
  EXPECT_EQ(r.FldPointer(), 2);
  // The test searches put back the cursor, and the tag remembered from the last real search
  // survives them too: it is still 650 after the test for 100.
  EXPECT_EQ(r.FindTag(), "650");
  EXPECT_TRUE(r.FldTestNext("650"));
  EXPECT_EQ(r.FldPointer(), 2);
  EXPECT_EQ(r.FldNextTag(), "650");
  EXPECT_EQ(r.FldPrevTag(), "245");  // the deleted one counts
  r.FldPointer(0);
  EXPECT_EQ(r.FldPrevTag(), "");
}

// ---- Subfield cursor and search ------------------------------------------------------

TEST_F(RecordEditTest, SubfieldCursorAndSearch) {
  Utf8MarcRecordClass r;
  Books(r);
  r.FldAdd("650", " 0", D + "aCats" + D + "xHistory" + D + "xPictorial works" + D + "zFrance");
  r.SfdPointer(0);
  r.SfdDelete(false);
  EXPECT_TRUE(r.SfdMoveTop());
  EXPECT_EQ(r.SfdCode(), "");  // before the first
  // With true the move passes over deleted subfields and lands on the first $x; with false, as in
  // the next move, it stops at the deleted $a.
  EXPECT_TRUE(r.SfdMoveNext(true));
  EXPECT_EQ(r.SfdCode(), "x");
  EXPECT_TRUE(r.SfdMoveFirst(false));
  EXPECT_EQ(r.SfdCode(), "a");
  EXPECT_TRUE(r.SfdMoveBottom());
  EXPECT_TRUE(r.SfdMovePrev(true));
  EXPECT_EQ(r.SfdText(), "France");
  // The first argument is a set of codes, any of which may match, and the text is compared without
  // regard to case.
  EXPECT_TRUE(r.SfdFindFirst("xz", "pict"));
  EXPECT_EQ(r.SfdText(), "Pictorial works");
  EXPECT_TRUE(r.SfdFindFirst("xz", ""));
  EXPECT_EQ(r.SfdText(), "History");
  EXPECT_TRUE(r.SfdFindNext("", ""));
  EXPECT_EQ(r.SfdText(), "Pictorial works");
  EXPECT_TRUE(r.SfdFindLast("x", ""));
  EXPECT_EQ(r.SfdText(), "Pictorial works");
  EXPECT_TRUE(r.Sfdfindprev("", ""));
  EXPECT_EQ(r.SfdText(), "History");
  EXPECT_FALSE(r.SfdFindFirst("a", ""));  // the deleted $a never matches
  EXPECT_EQ(r.SfdPointer(), -1);
  EXPECT_FALSE(r.SfdMoveNext(true));
  // A search from the top starts with the first live subfield.
  EXPECT_TRUE(r.SfdMoveTop());
  EXPECT_TRUE(r.SfdFindNext("x", ""));
  EXPECT_EQ(r.SfdText(), "History");
  r.SfdPointer(1);
  EXPECT_FALSE(r.SfdTestFirst("q"));
  EXPECT_EQ(r.SfdPointer(), 1);
  EXPECT_TRUE(r.SfdTestNext("z"));
  EXPECT_EQ(r.SfdPointer(), 1);
  EXPECT_EQ(r.SfdNorm(), "HISTORY");
  r.SfdPointer(0);
  r.SfdUndelete();
  EXPECT_FALSE(r.SfdDeleted());
  r.SfdBoolean1(true);
  EXPECT_TRUE(r.SfdBoolean1());
  EXPECT_FALSE(r.Sfdboolean2());
  // A longer code is cut to its first character.
  EXPECT_EQ(r.SfdDelim("ab"), D + "a");
  std::string code = " " + D + "a ";
  // The code is passed by reference and cleaned in place: blanks and the delimiter go, and one
  // character stays. The cleaning happens even when empty text makes the result empty, as the next
  // call shows.
  EXPECT_EQ(r.SfdMake(code, "x"), D + "ax");
  EXPECT_EQ(code, "a");
  code = "ab";
  EXPECT_EQ(r.SfdMake(code, ""), "");
  EXPECT_EQ(code, "a");
  // One past the last index, so no subfield is found there.
  r.SfdPointer(r.Store().Field(0)->SubfieldCount + 1);
  EXPECT_FALSE(r.SfdWasFound());
  // A control field's entry is found under code 9.
  r.FldAdd("001", "", "ocm1");
  EXPECT_TRUE(r.SfdFindFirst("9", ""));
  EXPECT_FALSE(r.SfdFindFirst("a", ""));
  r.FldPointer(-1);
  EXPECT_FALSE(r.SfdMoveFirst(true));
  // Without a current field there is nothing live to report, so the subfield counts as deleted and
  // its code is empty.
  EXPECT_TRUE(r.SfdDeleted());
  EXPECT_EQ(r.SfdCode(), "");
}

// ---- Adding and editing subfields ------------------------------------------------------

TEST_F(RecordEditTest, SubfieldAdditionsAndRefusals) {
  Utf8MarcRecordClass r;
  Books(r);
  EXPECT_FALSE(r.SfdAdd("a", "x"));  // no current field
  EXPECT_FALSE(r.SfdInsertBefore("a", "x"));
  EXPECT_FALSE(r.SfdInsertAfter("a", "x"));
  r.FldAdd("245", "10", D + "aTitle");
  EXPECT_TRUE(r.SfdAdd(" ", "odd"));
  EXPECT_EQ(r.SfdCode(), "9");
  EXPECT_TRUE(r.MarcRecordModified());
  // The order rule takes $6 to the front although it was added last.
  EXPECT_TRUE(r.SfdAdd("6", "880-01"));
  EXPECT_EQ(r.FldText(), D + "6880-01" + D + "aTitle" + D + "9odd");
  EXPECT_FALSE(r.SfdInsertAfter("b", ""));
  EXPECT_FALSE(r.SfdInsertAfter("", "x"));
  r.SfdPointer(-1);  // no current subfield in a field with subfields
  EXPECT_FALSE(r.SfdInsertAfter("b", "x"));
  EXPECT_FALSE(r.SfdInsertBefore("b", "x"));
  EXPECT_EQ(r.Store().CheckInvariants(), "");
  r.FldAdd("500", "  ", "");
  // A field without any subfields has none to insert beside, so the insertion is accepted with no
  // current subfield, unlike in the 245 above.
  EXPECT_TRUE(r.SfdInsertAfter("a", "only"));
  EXPECT_EQ(r.FldText(), D + "aonly");
  r.FldAdd("010", "  ", D + "a  n 79021164 ");
  EXPECT_EQ(r.FldText(), D + "a  n 79021164 ");  // 010 keeps its blanks
  // From tag 011 on, blanks are trimmed from both ends of each subfield as the text is split;
  // below it they are kept.
  r.FldAdd("245", "10", D + "a  Spaced  " + D + "b  sub ");
  EXPECT_EQ(r.FldText(), D + "aSpaced" + D + "bsub");
}

TEST_F(RecordEditTest, DuplicateOclcNumbers) {
  Utf8MarcRecordClass r;
  Books(r);
  r.RemoveDuplicateOclcNumbers(true);
  r.FldAdd("035", "  ", D + "a(OCoLC)12345");
  r.FldAdd("035", "  ", D + "aocm00012345");
  // Each $a is stored in the normal form; the later field is the one deleted.
  EXPECT_EQ(r.FldFindFirst("035", "") ? r.FldText() : "", D + "a(OCoLC)ocm12345");
  EXPECT_FALSE(r.FldFindNext("", ""));
  r.FldPointer(1);
  EXPECT_TRUE(r.FldDeleted());
  EXPECT_EQ(r.FldText(), D + "a(OCoLC)ocm12345");
  // The digits are the same, but the prefix is not the OCLC one, so the field doesn't count as a
  // duplicate.
  r.FldAdd("035", "  ", D + "a(DLC)12345");
  EXPECT_FALSE(r.FldDeleted());
}

TEST_F(RecordEditTest, SfdChangeDeleteAndShifts) {
  Utf8MarcRecordClass r;
  Books(r);
  r.FldAdd("650", " 0", D + "aCats" + D + "xHistory" + D + "zFrance");
  r.SfdPointer(1);
  r.SfdDelete(false);
  r.SfdPointer(0);
  r.SfdChange("a", "  Dogs ");
  EXPECT_EQ(r.FldText(), D + "aDogs" + D + "zFrance");  // the deleted $x is gone
  // An index of 1 means two entries: the change rebuilt the field without the deleted $x, and $z
  // moved down from 2 to 1.
  EXPECT_EQ(r.Store().Field(r.FldPointer())->SubfieldCount, 1);
  r.SfdPointer(1);
  // Text that begins with a delimiter brings its own code, so $z becomes $y along with the new
  // text.
  r.SfdText(D + "yTwentieth century");
  EXPECT_EQ(r.FldText(), D + "aDogs" + D + "yTwentieth century");
  r.SfdPointer(0);
  r.SfdShiftLeft();  // the first: nothing
  EXPECT_EQ(r.FldText(), D + "aDogs" + D + "yTwentieth century");
  r.SfdShiftRight();  // $a belongs before $y: settled back
  EXPECT_EQ(r.FldText(), D + "aDogs" + D + "yTwentieth century");
  r.IgnoreSfdOrder(true);
  r.SfdShiftRight();
  EXPECT_EQ(r.FldText(), D + "yTwentieth century" + D + "aDogs");
  EXPECT_EQ(r.Store().CheckInvariants(), "");
}

// The punctuation that closes $h has to survive its removal. It moves to the end of $a unless $a
// already ends with the same mark, and when nothing follows, a period closes the title.
TEST_F(RecordEditTest, DeletingA245GeneralMaterialDesignation) {
  struct Case {
    std::string Text;
    std::string After;
  };
  const std::vector<Case> cases = {
      {D + "aThe title" + D + "h[sound recording] :" + D + "bsubtitle", D + "aThe title :" + D + "bsubtitle"},
      {D + "aThe title :" + D + "h[sound recording] :" + D + "bsubtitle", D + "aThe title :" + D + "bsubtitle"},
      {D + "aThe title" + D + "h[sound recording]", D + "aThe title."},
      {D + "aThe title /" + D + "h[map] /" + D + "cby me", D + "aThe title /" + D + "cby me"},
  };
  for (const Case& c : cases) {
    Utf8MarcRecordClass r;
    Books(r);
    r.FldAdd("245", "10", c.Text);
    ASSERT_TRUE(r.SfdFindFirst("h", ""));
    r.SfdDelete(true);
    EXPECT_EQ(r.FldText(), c.After) << c.Text;
  }
  Utf8MarcRecordClass r;
  Books(r);
  r.FldAdd("245", "10", D + "aThe title" + D + "h[map] :" + D + "bsub");
  ASSERT_TRUE(r.SfdFindFirst("h", ""));
  r.SfdDelete(false);  // only marked
  EXPECT_EQ(r.FldText(), D + "aThe title" + D + "bsub");
  // The marked $h still holds its place, so the last index stays 2, while FldText leaves it out.
  EXPECT_EQ(r.Store().Field(0)->SubfieldCount, 2);
}

// The reverse of the deletion: the mark at the end of $a moves behind the bracketed $h, and a
// title with nothing after it gets a period.
TEST_F(RecordEditTest, InsertingA245GeneralMaterialDesignation) {
  struct Case {
    std::string Text;
    std::string After;
  };
  const std::vector<Case> cases = {
      {D + "aThe title /" + D + "cby me", D + "aThe title" + D + "h[map] /" + D + "cby me"},
      {D + "aThe title", D + "aThe title" + D + "h[map]."},
      {D + "aThe title :" + D + "bsub", D + "aThe title" + D + "h[map] :" + D + "bsub"},
  };
  for (const Case& c : cases) {
    Utf8MarcRecordClass r;
    Books(r);
    r.FldAdd("245", "10", c.Text);
    r.FldInsertSubfieldH("map");
    EXPECT_EQ(r.FldText(), c.After) << c.Text;
    r.FldInsertSubfieldH("other");  // has one: nothing
    EXPECT_EQ(r.FldText(), c.After);
  }
  Utf8MarcRecordClass r;
  Books(r);
  r.FldAdd("245", "10", D + "aT");
  // The text already opens and closes with brackets, so none are added; the inner one is left
  // alone and the period follows.
  r.FldInsertSubfieldH("[kit] extra]");
  EXPECT_EQ(r.FldText(), D + "aT" + D + "h[kit] extra].");
}

// ---- Fixed fields and linked fields -------------------------------------------------------

TEST_F(RecordEditTest, FixedFields) {
  SetClockForTesting(std::time_t{1766836800});  // 2025-12-27 12:00 UTC
  // Taken from the fixed clock through the same formatting, so the expected date doesn't depend on
  // the time zone.
  const std::string today = FormatNow("yymmdd");
  Utf8MarcRecordClass r;
  Books(r);
  r.FldAdd("008", "", "850101s1985    xx            000 0 eng d");
  EXPECT_EQ(r.Get008Value(35, 3), "eng");
  // 38 + 3 passes the 40 positions of the field, so the result is empty rather than a shorter
  // piece.
  EXPECT_EQ(r.Get008Value(38, 3), "");
  EXPECT_EQ(r.Get008Value(0, 0), "");
  r.Change008Value(35, "fre");
  EXPECT_EQ(r.Get008Value(35, 3), "fre");
  // Refused whole, not cut: 39 + 2 is more than 40. The last position therefore still holds d.
  r.Change008Value(39, "xx");
  r.Change008Value(-1, "x");
  EXPECT_EQ(r.Get008Value(39, 1), "d");
  // An empty 007 built position by position.
  r.FldAdd("007", "", "");
  // The first character sets the length to which an empty 007 is filled: 23 for m and 11 for r.
  // Without a known one, as in the later cases, it is 14. Each FldAdd of an 007 makes a new field
  // and the current one.
  r.ChangeFixedField(0, 1, "m");
  EXPECT_EQ(r.FldText(), "m" + std::string(16, ' ') + "||||||");
  r.FldAdd("007", "", "");
  r.ChangeFixedField(0, 1, "r");
  EXPECT_EQ(r.FldText(), "r" + std::string(10, ' '));
  r.FldAdd("007", "", "");
  r.ChangeFixedField(1, 1, "j");
  EXPECT_EQ(r.FldText(), " j" + std::string(12, ' '));
  r.FldAdd("007", "", "");
  // Position 20 lies outside the 14 blanks, so the field is filled but the change itself is
  // dropped.
  r.ChangeFixedField(20, 1, "x");
  EXPECT_EQ(r.FldText(), std::string(14, ' '));
  // The 008: a change of another length splices.
  r.FldPointer(r.Field008Index());
  // Five octets replace four, so 40 becomes 41.
  r.ChangeFixedField(7, 4, "19999");
  EXPECT_EQ(r.FldText().size(), 41u);
  EXPECT_EQ(r.GetFixedField(7, 5), "19999");
  r.FldAdd("245", "10", D + "aT");
  EXPECT_EQ(r.GetFixedField(0, 1), "");
  // A short holdings 008 is filled with today's date first.
  Utf8MarcRecordClass h;
  h.Leader("00000nx   2200000n  4500");
  h.FldAdd("008", "", "");
  h.FldPointer(h.Field008Index());
  h.ChangeFixedField(6, 1, "4");
  // Six octets of date, the 4 at position 6 and 25 blanks make the 32 of this format.
  EXPECT_EQ(h.FldText(), today + "4" + std::string(25, ' '));
  h.Change008Value(33, "zz");
  EXPECT_EQ(h.FldText().size(), 34u);
  EXPECT_EQ(r.Default008("B", "").size(), 40u);
  EXPECT_EQ(r.Default008("B", "").substr(0, 6), today);
  EXPECT_EQ(r.Default008("Q", "991231"), "991231uuuuuuunk");
  EXPECT_EQ(r.Default008("W", "991231"), "991231aaaaaaaa");
  // Format letters are matched by case, and an unknown one gives an empty value.
  EXPECT_EQ(r.Default008("b", "991231"), "");
}

TEST_F(RecordEditTest, Subfield6PiecesAndLinkedTags) {
  struct Case {
    std::string In, Tag, Sequence, Suffix;
  };
  // The sequence is padded to two digits, 00 when missing, and longer ones are kept whole. A
  // suffix gets its slash even when the input has a blank or nothing in that place.
  const std::vector<Case> cases = {
      {"880-01/(N/r", "880", "01", "/(N/r"},
      {"245-1", "245", "01", ""},
      {"100-02 r", "100", "02", "/r"},
      {"245", "245", "00", ""},
      {"", "", "00", ""},
      {"880-123", "880", "123", ""},
      {"24", "24", "00", ""},
      {"650--7x", "650", "07", "/x"},
  };
  for (const Case& c : cases) {
    // The question marks prove that all three outputs are written, even when the result is empty.
    std::string tag = "?", sequence = "?", suffix = "?";
    Utf8MarcRecordClass::IdentifySubfield6Pieces(c.In, tag, sequence, suffix);
    EXPECT_EQ(tag + "|" + sequence + "|" + suffix, c.Tag + "|" + c.Sequence + "|" + c.Suffix) << c.In;
  }
  Utf8MarcRecordClass r;
  Books(r);
  EXPECT_EQ(r.FldTagTrue(), "");
  // The true tag of an 880 is read from its $6; without a $6 it stays 880.
  r.FldAdd("880", "10", D + "6245-01/(N" + D + "aT");
  EXPECT_EQ(r.FldTagTrue(), "245");
  r.FldAdd("880", "10", D + "aT");
  EXPECT_EQ(r.FldTagTrue(), "880");
  r.FldAdd("245", "10", D + "aT");
  EXPECT_EQ(r.FldTagTrue(), "245");
  EXPECT_FALSE(r.FldFormerHeading());
  Utf8MarcRecordClass a;
  a.Leader("00000nz  a2200000n  4500");
  // The a in third place of $w marks the former heading; a $w holding just a, in first place, does
  // not.
  a.FldAdd("400", "1 ", D + "wnna" + D + "aOld");
  EXPECT_TRUE(a.FldFormerHeading());
  a.FldAdd("400", "1 ", D + "wa" + D + "aOld");
  EXPECT_FALSE(a.FldFormerHeading());
}

// ---- Random editing keeps the store sound ---------------------------------------------------

TEST_F(RecordEditTest, RandomEditingKeepsEveryChainInvariant) {
  // A fixed seed makes a run repeatable for one build. Another compiler may take other steps,
  // since it chooses the order in which call arguments are evaluated.
  std::mt19937 rng(27);
  const std::vector<std::string> tags = {"001", "008", "020", "100", "245", "250", "300", "490", "500",
                                         "650", "651", "700", "710", "856", "880", "035", "010", "007"};
  const std::string codes = "abcdehtuvxyz2468 ";
  // The argument must not be zero, because it is the divisor.
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  // The first piece always opens a subfield. Later ones may merely extend the text, and pieces may
  // be empty or carry a blank code, so the splitting meets irregular input.
  auto randomText = [&]() {
    std::string t;
    const size_t n = 1 + pick(6);
    for (size_t i = 0; i < n; ++i) {
      if (pick(3) != 0 || i == 0) {
        t += D;
        t += codes[pick(codes.size())];
      }
      t += std::string(pick(4), 'w') + (pick(5) == 0 ? " " : "") + (pick(7) == 0 ? "6245-01" : "");
    }
    return t;
  };
  for (int round = 0; round < 40; ++round) {
    Utf8MarcRecordClass r;
    if (round % 3 == 1) r.ClearFldOrder("B");
    if (round % 3 == 2) {
      r.ClearFldOrder("A");
      r.Leader("00000nz  a2200000n  4500");
      r.PrepareOrderTablesForRead("A");
    } else {
      Books(r);
    }
    // In these rounds a field that the order rule would move is only noted as out of order. Rounds
    // of 3 and of 4 share no factor, so 40 rounds cover every pairing of setup and setting.
    if (round % 4 == 3) r.MakeNoChange(true);
    for (int step = 0; step < 400; ++step) {
      const int op = static_cast<int>(pick(16));
      const std::string tag = tags[pick(tags.size())];
      switch (op) {
        case 0:
        case 1:
          r.FldAdd(tag, std::string(1, "01 a"[pick(4)]) + std::string(1, "4 7"[pick(3)]), randomText(), pick(4) == 0);
          break;
        // Gives -1 up to the field count, so both the state without a current field and the slot
        // just past the last are tried.
        case 2: r.FldPointer(static_cast<int64_t>(pick(static_cast<size_t>(r.FieldCount() + 2))) - 1); break;
        case 3: r.FldChange(pick(5) == 0 ? "" : tag, "1 ", randomText()); break;
        case 4: r.FldDelete(); break;
        case 5: r.FldUndelete(); break;
        case 6:
          r.FldShiftUp();
          r.FldShiftDown();
          break;
        case 7: r.FldInsertAfter(tag, "  ", randomText()); break;
        case 8: r.FldInsertBefore(tag, "", randomText()); break;
        case 9:
          // Ranges from -1 to 6, often beyond the subfields the field really has.
          r.SfdPointer(static_cast<int64_t>(pick(8)) - 1);
          r.SfdAdd(std::string(1, codes[pick(codes.size())]), pick(4) == 0 ? "" : "txt");
          break;
        case 10:
          r.SfdPointer(static_cast<int64_t>(pick(8)) - 1);
          if (pick(2)) {
            r.SfdInsertBefore(std::string(1, codes[pick(codes.size())]), "ins");
          } else {
            r.SfdInsertAfter(std::string(1, codes[pick(codes.size())]), "ins");
          }
          break;
        case 11:
          r.SfdPointer(static_cast<int64_t>(pick(8)) - 1);
          r.SfdDelete(pick(2) == 0);
          break;
        case 12:
          r.SfdPointer(static_cast<int64_t>(pick(8)) - 1);
          r.SfdChange(std::string(1, codes[pick(codes.size())]), "chg");
          break;
        case 13:
          r.SfdPointer(static_cast<int64_t>(pick(8)) - 1);
          if (pick(2)) {
            r.SfdShiftLeft();
          } else {
            r.SfdShiftRight();
          }
          r.SfdUndelete();
          break;
        case 14:
          r.FldText(pick(3) == 0 ? "" : randomText());
          r.FldInsertSubfieldH("gmd");
          break;
        default:
          r.ChangeFixedField(static_cast<int64_t>(pick(45)), 1 + static_cast<int64_t>(pick(3)), "xy");
          r.FldFindFirst(tag, pick(2) ? "" : "w");
          r.SfdFindFirst(codes.substr(pick(5), 3), "");
          break;
      }
      // Checked after every step, so the message names the operation that broke the links and not
      // a later one that stumbled over them.
      ASSERT_EQ(r.Store().CheckInvariants(), "") << "round " << round << " step " << step << " op " << op;
      // Every read through the cursor stays inside the slots.
      (void)r.FldText();
      (void)r.SfdText();
    }
  }
}

// Once the 008 is deleted, the store's index of the 008 must no longer point to it. FldAdd looks
// at that index to choose between overwriting and adding, so a stale one would send the new value
// into the deleted field.
TEST_F(RecordEditTest, An008AddedAfterTheOldOneWasDeletedIsAFieldOfItsOwn) {
  Utf8MarcRecordClass r;
  Books(r);
  const std::string first = "240517s1999    nyu           000 0 eng d";
  const std::string second = "240517s2001    fr            000 0 fre d";
  r.FldAdd("008", "", first);
  r.FldAdd("245", "10", D + "aT");
  ASSERT_TRUE(r.FldFindFirst("008", ""));
  r.FldDelete();
  // Positions 7 to 10 hold the year. An empty result shows that the deleted 008 is no longer read.
  EXPECT_EQ(r.Get008Value(7, 4), "");
  r.FldAdd("008", "", second);
  EXPECT_EQ(r.Get008Value(7, 4), "2001");
  ASSERT_TRUE(r.FldFindFirst("008", ""));
  EXPECT_EQ(r.FldText(), second);
  EXPECT_FALSE(r.FldFindNext("008", ""));
  // The deleted field keeps its text, and the record writes the new 008.
  EXPECT_NE(Tags(r, true).find("008 245 008"), std::string::npos);
  EXPECT_NE(r.MarcRecordOut().find(second), std::string::npos);
  EXPECT_EQ(r.MarcRecordOut().find(first), std::string::npos);
}

}  // namespace
}  // namespace vellory
