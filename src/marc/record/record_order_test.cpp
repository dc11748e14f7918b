// Field- and subfield-order rules, the built-in orders and the order
// configuration files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "platform/ini_file.h"
#include "testing/file_bytes.h"
#include "testing/iso2709_record.h"

namespace vellory {
namespace {

// Checks field and subfield ordering in Utf8MarcRecordClass: parsing instructions, placing
// subfields, building field sort keys and loading order files. RecordOrderTest gives each test its
// own temporary folder and helpers that flatten rules and chains into short strings; the two
// derived fixtures add the leader and table preparation for one kind of record. A typical test
// sets rules and leader, prepares the tables, adds fields and compares the resulting codes, tags
// or keys. The built-in tables brought in by the include are checked against the object and also
// written out as a configuration file.
struct BuiltInSfdOrder {
  std::string_view Tag;
  std::string_view Instruction;
};
#include "marc/record/record_subfield_order_builtin.inc"

namespace fs = std::filesystem;
// Kept apart from the text literals because a hex escape runs on into a following hex digit:
// "\x1Fa" would be read as one number.
const std::string D(1, '\x1F');
using Rule = Utf8MarcRecordClass::SubfieldOrderRule;

class RecordOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vellory-order-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("VELLORY_CONFIG_DIR", (root_ / "config").c_str(), 1);
    ClearIniCache();
  }
  void TearDown() override {
    unsetenv("VELLORY_CONFIG_DIR");
    fs::remove_all(root_);
  }
  // The stream is a temporary, closed at the end of the statement, so the file is complete for the
  // read that follows.
  static void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  static Rule RuleOf(const Utf8MarcRecordClass& r, std::string_view format, std::string_view tag) {
    for (const Rule& rule : r.SfdOrderRules(format))
      if (rule.Tag == tag) return rule;
    return Rule{};
  }
  // Writes each group as type, colon, letters and a blank, so "a{#ab}" reads "0:a 1:ab "; the
  // trailing blank belongs to the expected strings.
  static std::string Groups(const Rule& rule) {
    std::string out;
    for (const auto& g : rule.Groups) out += std::to_string(g.GroupType) + ":" + g.Letters + " ";
    return out;
  }
  // Subfield codes of a field in chain order.
  static std::string Codes(const Utf8MarcRecordClass& r, int64_t slot) {
    std::string out;
    for (const MarcSubfieldView s : r.RecordView().SubfieldsOf(slot)) out += s.Code();
    return out;
  }
  // Tags in chain order.
  static std::string Tags(const Utf8MarcRecordClass& r) {
    std::string out;
    for (const MarcFieldView f : r.RecordView().LinkedFields()) out += (out.empty() ? "" : " ") + f.Tag();
    return out;
  }
  fs::path root_;
};

// ---- Instruction parser ------------------------------------------------------

TEST_F(RecordOrderTest, ParsesInstructionsIntoGroups) {
  struct Case {
    std::string Instruction;
    std::string Groups;
    std::string Repeated;
  };
  // A bare character makes a type 0 group of its own; "{#", "{!" and "{^" open types 1, 2 and 3,
  // and "{@" gives 4 the first time and 5 the second. A plain "{" stays in the letters, as in
  // "{u4", which is why two such groups in the last case report "{" as repeated. A letter shared
  // by a bare character and a braced group does not count: "a{#ab}" repeats nothing.
  const std::vector<Case> cases = {
      {"6a{#qbcdek}{u4}{!tkfghlmnoprs}{#vxyz}", "0:6 0:a 1:qbcdek 0:{u4 2:tkfghlmnoprs 1:vxyz ", "k"},
      {"", "0: ", ""},
      {"{abc}", "0:{abc ", ""},
      {"{#abc", "1:abc ", ""},
      {"{#}x", "1:x ", ""},
      {"a}b", "0:a 0:b ", ""},
      {"{^xvyz}", "3:xvyz ", ""},
      {"{@ab}{@ac}", "4:ab 5:ac ", "a"},
      {"{ab}{#bc}", "0:{ab 1:bc ", "b"},
      {"a{#ab}", "0:a 1:ab ", ""},
      {"9{638}{abcdefghijklmnouvwxyz]", "0:9 0:{638 0:{abcdefghijklmnouvwxyz] ", "{"},
  };
  for (const Case& c : cases) {
    Utf8MarcRecordClass r;
    r.SetSfdOrder("Q", "100", c.Instruction);
    const Rule rule = RuleOf(r, "Q", "100");
    EXPECT_EQ(Groups(rule), c.Groups) << c.Instruction;
    EXPECT_EQ(rule.RepeatedLetters, c.Repeated) << c.Instruction;
    // GroupCount is the index of the last group, not the number of groups: the empty instruction
    // still has one group, without letters, and a GroupCount of 0.
    EXPECT_EQ(rule.GroupCount + 1, static_cast<int64_t>(rule.Groups.size()));
  }
  Utf8MarcRecordClass r;
  r.SetSfdOrder("Q", "100", "ab");
  r.SetSfdOrder("Q", "100", "ba");             // replaces in its slot
  EXPECT_EQ(r.SfdOrderRules("Q").size(), 2u);  // with the built-in 999
  EXPECT_EQ(Groups(RuleOf(r, "Q", "100")), "0:b 0:a ");
}

TEST_F(RecordOrderTest, BuiltInSubfieldOrders) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.SfdOrderRules("A").size(), 67u);
  EXPECT_EQ(r.SfdOrderRules("B").size(), 168u);
  EXPECT_EQ(std::size(kBuiltInAuthoritySfdOrders), 67u);
  EXPECT_EQ(std::size(kBuiltInBibliographicSfdOrders), 168u);
  EXPECT_EQ(r.SfdOrderRules("H").size(), 1u);
  EXPECT_EQ(r.SfdOrderRules("Z").size(), 1u);
  EXPECT_EQ(r.SfdOrderRules("A").back().Tag, "788");
  EXPECT_EQ(r.SfdOrderRules("B").back().Tag, "891");
  EXPECT_EQ(Groups(RuleOf(r, "A", "100")), "0:6 0:a 1:qbcdek 0:{u4 2:tkfghlmnoprs 1:vxyz ");
  EXPECT_EQ(Groups(RuleOf(r, "A", "410")).substr(0, 12), "0:{6 0:{w 0:");
  EXPECT_EQ(Groups(RuleOf(r, "B", "245")), "0:6 0:a 1:bcfghknps ");
  EXPECT_EQ(Groups(RuleOf(r, "B", "020")), "0:6 3:abcz ");
  EXPECT_EQ(Groups(RuleOf(r, "H", "999")), "1:abcdefghijklmnopqrstuvwxyz0123456789 ");
  // Tags in ascending order, none twice.
  for (const char* f : {"A", "B"}) {
    const auto rules = r.SfdOrderRules(f);
    for (size_t i = 1; i < rules.size(); ++i) EXPECT_LT(rules[i - 1].Tag, rules[i].Tag);
  }
  EXPECT_EQ(r.SfdMax(), 168);
  r.PrepareOrderTablesForRead("B");  // what the first bibliographic read does
  // Preparing adds one rule, XXX, to the 168 and gives 245 a last group of all lower-case letters
  // and digits, so that codes its own groups leave out have a place.
  EXPECT_EQ(r.SfdMax(), 169);
  EXPECT_EQ(r.SfdOrderRules("B").back().Tag, "XXX");
  EXPECT_EQ(Groups(RuleOf(r, "B", "245")), "0:6 0:a 1:bcfghknps 1:abcdefghijklmnopqrstuvwxyz0123456789 ");
  EXPECT_EQ(r.SfdOrderRules("A").size(), 67u);  // the other tables stay as loaded
}

// ---- Subfield placement --------------------------------------------------------

class SubfieldPlacementTest : public RecordOrderTest {
 protected:
  // Position 6 of the leader, here 'z', marks an authority record; it is set before the tables are
  // prepared and before a field is added.
  void Authority(Utf8MarcRecordClass& r) {
    r.Leader("00000nz  a2200000n  4500");
    r.PrepareOrderTablesForRead("A");
  }
};

TEST_F(SubfieldPlacementTest, AuthorityNameTitleOrder) {
  struct Case {
    std::string Text;
    std::string Codes;
    bool Moved;
  };
  // By the rule for 100, $a is group 1, $d group 2, $u group 3 and $t group 4, so a $u arriving
  // after $t moves ahead of it: a d t u becomes a d u t. $k is in groups 2 and 4; after a $t it
  // counts as 4 and stays. In the third case $k and $d share group 2, whose type 1 keeps the order
  // of arrival, so nothing moves.
  const std::vector<Case> cases = {
      {D + "aSmith" + D + "d1900-" + D + "tWorks" + D + "uX", "adut", true},
      {D + "aSmith" + D + "d1900-" + D + "tWorks" + D + "kSelections", "adtk", false},
      {D + "aSmith" + D + "kSelections" + D + "d1900-", "akd", false},
      {D + "dSmith" + D + "aX", "ad", true},
      {D + "xHistory" + D + "aSmith", "ax", true},
      {D + "aSmith" + D + "QUpper", "aQ", false},  // outside every group: the last group
      {D + "vForm" + D + "aSmith" + D + "6880-01", "6av", true},
  };
  for (const Case& c : cases) {
    Utf8MarcRecordClass r;
    Authority(r);
    r.FldAdd("100", "1 ", c.Text);
    EXPECT_EQ(Codes(r, 0), c.Codes) << c.Codes;
    EXPECT_EQ(r.SfdOrderChanged(), c.Moved) << c.Codes;
    EXPECT_EQ(r.FldsWithSfdsOutOfOrder(), c.Moved ? "100" : "") << c.Codes;
    EXPECT_EQ(r.Store().CheckInvariants(), "");
  }
}

TEST_F(SubfieldPlacementTest, GroupsOfCodesAndTheTFlag) {
  Utf8MarcRecordClass r;
  Authority(r);
  r.FldAdd("100", "1 ", D + "aSmith" + D + "tWorks" + D + "kSelections");
  int64_t g = 0, type = 0, hits = 0;
  std::string letters;
  // The last argument is the $t flag, which settles the group of a letter listed twice: $k is
  // group 2 without it and group 4 with it.
  r.FindSfdOrderGroup("k", g, type, letters, hits, false);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(type, 1);
  r.FindSfdOrderGroup("k", g, type, letters, hits, true);
  EXPECT_EQ(g, 4);
  EXPECT_EQ(letters, "tkfghlmnoprs");
  // An unlisted code answers group 1 and type 2, so the group number alone does not show a match;
  // hits of 0 tells the two apart. With ordering ignored, $a gets that same group and type,
  // although its own is group 1 with type 0.
  r.FindSfdOrderGroup("Q", g, type, letters, hits, false);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(hits, 0);
  EXPECT_EQ(r.Store().Subfield(0, 2)->OrderGroup, 4);  // the $k after the $t
  r.IgnoreSfdOrder(true);
  r.FindSfdOrderGroup("a", g, type, letters, hits, false);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(r.SfdPlacementDirection(0), 0);
}

// Each switch leaves the subfields as they arrive, d before a. The first two still have the
// disorder reported, so a caller can find the field without changing it; ignoring the order turns
// the report off as well.
TEST_F(SubfieldPlacementTest, SwitchesLeaveSubfieldsWhereTheyArrive) {
  for (int mode = 0; mode < 3; ++mode) {
    Utf8MarcRecordClass r;
    Authority(r);
    if (mode == 0) r.MakeNoChange(true);
    if (mode == 1) r.TestSubfieldOrder(false);
    if (mode == 2) r.IgnoreSfdOrder(true);
    r.FldAdd("100", "1 ", D + "dSmith" + D + "aX" + D + "wnnaa");
    EXPECT_EQ(Codes(r, 0), "daw");
    EXPECT_FALSE(r.SfdOrderChanged());
    EXPECT_EQ(r.SubfieldsOutOfOrder(), mode != 2);
    EXPECT_EQ(r.FldsWithSfdsOutOfOrder(), mode != 2 ? "100" : "");
  }
}

TEST_F(SubfieldPlacementTest, GroupZeroAndFixedGroups) {
  Utf8MarcRecordClass r;
  Authority(r);
  r.FldAdd("066", "  ", D + "c1" + D + "b2" + D + "a3");  // "{abc}": group 0, not ordered inside
  EXPECT_EQ(Codes(r, 0), "cba");
  r.FldAdd("087", "  ", D + "c1" + D + "b2" + D + "a3");  // "6{abc}": group 1, ordered
  EXPECT_EQ(Codes(r, 1), "abc");
  // Holdings never move a subfield.
  Utf8MarcRecordClass h;
  h.Leader("00000nx   2200000n  4500");
  h.PrepareOrderTablesForRead("H");
  h.FldAdd("852", "  ", D + "z1" + D + "b2" + D + "a3");
  EXPECT_EQ(Codes(h, 0), "zba");
}

TEST_F(SubfieldPlacementTest, BibliographicFieldWithoutARuleBeforeAndAfterTheFirstRead) {
  Utf8MarcRecordClass r;
  r.Leader("00000nam a2200000 i 4500");
  // Before any read the table is not completed: 856 falls to the last rule,
  // 891 "9{638}{abcdefghijklmnouvwxyz]".
  r.FldAdd("856", "40", D + "uhttp://x" + D + "qtext/html" + D + "3Part" + D + "9local");
  // $9 is group 0, $3 is in group 1, and $q and $u are in group 2, which is sorted by letter, so u
  // q 3 9 becomes 9 3 q u.
  EXPECT_EQ(Codes(r, 0), "93qu");
  Utf8MarcRecordClass s;
  s.Leader("00000nam a2200000 i 4500");
  s.PrepareOrderTablesForRead("B");
  s.FldAdd("856", "40", D + "uhttp://x" + D + "qtext/html" + D + "3Part" + D + "9local");
  // With the table prepared, a tag that has no rule falls to XXX instead of 891, and its subfields
  // keep the order of arrival.
  EXPECT_EQ(Codes(s, 0), "uq39");
}

// A created record, and a record read after one of another format group,
// order their subfields as a record read first does.
TEST_F(SubfieldPlacementTest, CreatedAndLaterRecordsOrderAsTheFirstRead) {
  const std::string f856 = "40" + D + "uhttp://x" + D + "qtext/html" + D + "3Part" + D + "9local";
  const std::string bib = testing::BuildRecord({{"001", "b1"}, {"856", f856}}, "00000nam a2200000 i 4500");
  // An authority 670 has no rule of its own: the catch-all rule keeps its
  // subfields as they come.
  const std::string f670 = "  " + D + "uhttp://x" + D + "aSource";
  const std::string authority = testing::BuildRecord({{"001", "a1"}, {"670", f670}}, "00000nz  a2200000n  4500");
  Utf8MarcRecordClass first;
  first.MarcRecordIn(bib);
  // Sets the field pointer that the next line uses as a slot, so the test has to stop here if the
  // field is not found.
  ASSERT_TRUE(first.FldFindFirst("856", ""));
  EXPECT_EQ(Codes(first, first.FldPointer()), "uq39");

  Utf8MarcRecordClass created;
  // The test does not prepare the tables here: the expected codes come out only if creating the
  // record and adding to it complete the table themselves.
  created.NewRecord("a", "m");
  created.FldAdd("856", "40", f856.substr(2));
  EXPECT_EQ(Codes(created, created.FldPointer()), "uq39");

  Utf8MarcRecordClass later;
  later.MarcRecordIn(authority);
  EXPECT_EQ(Codes(later, 1), "ua");
  later.MarcRecordIn(bib);
  ASSERT_TRUE(later.FldFindFirst("856", ""));
  EXPECT_EQ(Codes(later, later.FldPointer()), "uq39");
  // And the authority table, met second, as it is met first.
  Utf8MarcRecordClass bibFirst;
  bibFirst.MarcRecordIn(bib);
  bibFirst.MarcRecordIn(authority);
  EXPECT_EQ(Codes(bibFirst, 1), "ua");
  Utf8MarcRecordClass createdAuthority;
  createdAuthority.NewRecord("z", " ");
  createdAuthority.FldAdd("670", "  ", f670.substr(2));
  EXPECT_EQ(Codes(createdAuthority, createdAuthority.FldPointer()), "ua");
}

// ---- Field sort keys -------------------------------------------------------------

class FieldKeyTest : public RecordOrderTest {
 protected:
  // A bibliographic object with the built-in order in force.
  void Bib(Utf8MarcRecordClass& r) {
    // Without this call a new object gives its fields the key "*" and keeps them as they come, as
    // the first test below shows; after it, preparation installs the built-in order.
    r.ClearFldOrder("B");
    r.Leader("00000nam a2200000 i 4500");
    r.PrepareOrderTablesForRead("B");
  }
  // Adds the field and reads back the newest slot, FieldCount() - 1, wherever the chain placed the
  // field. The link key's first character is shown as '|'. Calls build up one record, so each of
  // them also affects the Tags checked later.
  static std::string KeyOf(Utf8MarcRecordClass& r, std::string_view tag, std::string_view ind, std::string_view text) {
    r.FldAdd(tag, ind, text);
    const FieldEntry* f = r.Store().Field(r.FieldCount() - 1);
    return f->SortKey + (f->LinkKey.empty() ? "" : "|" + f->LinkKey.substr(1));
  }
};

TEST_F(FieldKeyTest, NewObjectKeysEveryFieldStarAndKeepsInputOrder) {
  Utf8MarcRecordClass r;
  r.Leader("00000nam a2200000 i 4500");
  r.PrepareOrderTablesForRead("B");
  EXPECT_EQ(KeyOf(r, "650", " 0", D + "aCats"), "*");
  EXPECT_EQ(KeyOf(r, "245", "10", D + "aTitle"), "*");
  EXPECT_EQ(KeyOf(r, "100", "1 ", D + "aName"), "*");
  EXPECT_EQ(Tags(r), "650 245 100");
  EXPECT_FALSE(r.FldsOutOfOrder());
  EXPECT_FALSE(r.MarcRecordModified());
  EXPECT_EQ(r.SummarizeFieldOrderInstructions("A"), "000-999 in generic order");
}

// A key opens with the three-digit number of the rule, followed by what its method adds. 245 is in
// rule 1, by tag: 001 and 245. 490 is in rule 2, generic: 002 and the first digit 4. 650 with
// second indicator 0 is in rule 3: 003 and 0. As the rule number comes first, fields of rule 2
// follow those of rule 1.
TEST_F(FieldKeyTest, BuiltInBibliographicKeys) {
  Utf8MarcRecordClass r;
  Bib(r);
  EXPECT_EQ(KeyOf(r, "245", "10", D + "aTitle"), "001245");
  EXPECT_EQ(KeyOf(r, "490", "0 ", D + "aSeries"), "0024");
  EXPECT_EQ(KeyOf(r, "650", " 0", D + "aCats"), "0030");
  EXPECT_EQ(KeyOf(r, "650", " 7", D + "aCats" + D + "2mesh"), "00372");
  EXPECT_EQ(KeyOf(r, "700", "1 ", D + "aDoe"), "0057 ");
  EXPECT_EQ(KeyOf(r, "700", "1 ", D + "aDoe" + D + "tWorks"), "0057T");
  EXPECT_EQ(KeyOf(r, "856", "40", D + "uhttp://x"), "0108");
  EXPECT_EQ(KeyOf(r, "653", "  ", D + "aword"), "0039");
  // 0xFF compares as an unsigned byte, so a blank second indicator puts 651 after the digits
  // within rule 3, whereas 653 with a blank gets 9.
  EXPECT_EQ(KeyOf(r, "651", "  ", D + "aPlace"), "003\xFF");
  // 654 lies in both 600-655 and 652-699 and takes the earlier rule, hence 003; 656 lies in the
  // second range alone and gets 004.
  EXPECT_EQ(KeyOf(r, "654", " 0", D + "aTerm" + D + "2nal"), "00303");
  EXPECT_EQ(KeyOf(r, "656", " 7", D + "aOcc"), "004656");
  EXPECT_EQ(KeyOf(r, "705", "1 ", D + "aX"), "0107");  // covered by no rule: the last rule
  EXPECT_EQ(Tags(r), "245 490 650 654 650 653 651 656 700 700 705 856");
  EXPECT_TRUE(r.MarcRecordModified());
  EXPECT_TRUE(r.FldOrderChanged());
  EXPECT_EQ(r.Store().CheckInvariants(), "");
}

TEST_F(FieldKeyTest, PairedFieldsAndTheirLinkKeys) {
  Utf8MarcRecordClass r;
  Bib(r);
  ASSERT_TRUE(r.FldPairedBib());
  EXPECT_EQ(KeyOf(r, "245", "10", D + "6880-01" + D + "aTitle"), "001245|6001");
  EXPECT_EQ(KeyOf(r, "500", "  ", D + "aNote"), "0025");
  // The 880 takes the sort key of the field it links to, 001245, and the same link 6001 with " G"
  // behind it, so it lands straight after its 245 and before the 500.
  EXPECT_EQ(KeyOf(r, "880", "10", D + "6245-01/(N" + D + "aTitle"), "001245|6001 G");
  EXPECT_EQ(Tags(r), "245 880 500");
  // A $6 naming the field's own tag makes the field an 880.
  r.FldAdd("650", " 0", D + "6650-02" + D + "aCats");
  EXPECT_EQ(r.Store().Field(r.FieldCount() - 1)->Tag, "880");
  // An occurrence of 00, or none.
  EXPECT_EQ(KeyOf(r, "100", "1 ", D + "6880-00" + D + "aName"), "001100|600");
  Utf8MarcRecordClass off;
  off.Leader("00000nam a2200000 i 4500");
  off.ClearFldOrder("B");
  off.SetFldOrder("B", "001", "999", 6);
  off.PrepareOrderTablesForRead("B");
  EXPECT_FALSE(off.FldPairedBib());
  EXPECT_EQ(KeyOf(off, "880", "  ", D + "6650-03" + D + "aX"), "001880");
}

TEST_F(FieldKeyTest, SetFldOrderPairingAndTables) {
  Utf8MarcRecordClass r;
  r.ClearFldOrder("B");
  r.SetFldOrder("B", "600", "699", 8);
  ASSERT_EQ(r.FldOrderTable("B").size(), 1u);
  // Method 8 is not stored as such: the range becomes a generic rule and the pairing goes into a
  // flag of the group. For 880 itself just the flag is set, so the table stays at one rule.
  EXPECT_EQ(r.FldOrderTable("B")[0].SortMethod, 2);
  EXPECT_TRUE(r.FldPairedBib());
  r.SetFldOrder("B", "880", "", 8);
  EXPECT_EQ(r.FldOrderTable("B").size(), 1u);
  r.SetFldOrder("B", "880", "880", 10);
  EXPECT_TRUE(r.FldPairedLcBib());
  r.SetFldOrder("B", "001", "599", 6);
  r.Leader("00000nam a2200000 i 4500");
  r.PrepareOrderTablesForRead("B");
  // The LC adjustment: an 880 linked to a 650 with second indicator 4.
  EXPECT_EQ(KeyOf(r, "880", " 4", D + "6650-01" + D + "aX"), "0016|6001 G");
  EXPECT_EQ(r.FldOrderTable("B").back().BeginTag, "001");  // catch-all appended

  Utf8MarcRecordClass a;
  a.SetFldOrder("A", "880", "880", 10);
  EXPECT_TRUE(a.FldPairedAuth());
  EXPECT_FALSE(a.FldPairedLcBib());
  a.SetFldOrder("H", "880", "880", 8);
  EXPECT_TRUE(a.FldPairedHold());
  a.ClearFldOrder("Q");
  EXPECT_TRUE(a.FldPairedHold());
  a.ClearFldOrder("H");
  EXPECT_FALSE(a.FldPairedHold());  // shared with the other group
  EXPECT_EQ(a.FldOrderTable("H").size(), 0u);
}

TEST_F(FieldKeyTest, UncoveredTagsAndLongTables) {
  Utf8MarcRecordClass r;
  r.ClearFldOrder("B");
  r.SetFldOrder("B", "100", "199", 6);
  r.Leader("00000nam a2200000 i 4500");
  EXPECT_EQ(KeyOf(r, "245", "10", D + "aT"), "001245");  // no catch-all yet: the last rule
  r.ClearRecord();
  r.PrepareFieldOrderTable("B");
  EXPECT_EQ(KeyOf(r, "245", "10", D + "aT"), "0022");

  Utf8MarcRecordClass big;
  big.ClearFldOrder("B");
  for (int i = 0; i < 1000; ++i) big.SetFldOrder("B", "900", "900", 6);
  big.SetFldOrder("B", "245", "245", 6);
  big.Leader("00000nam a2200000 i 4500");
  EXPECT_EQ(KeyOf(big, "245", "10", D + "aT"), "001245");  // rule 1001 keeps 001
}

TEST_F(FieldKeyTest, HoldingsAndAuthorityMethods) {
  Utf8MarcRecordClass h;
  h.Leader("00000nx   2200000n  4500");
  h.ClearFldOrder("H");
  h.PrepareOrderTablesForRead("H");  // the first read installs the built-in order
  h.PrepareOrderTablesForRead("H");  // the next one completes it
  // Rule 2 sorts 853-869 by $8: link 1 is padded to 001, and 863 with 1.1 adds .1 and its tag, so
  // 853 comes before the 863 that shares its number.
  EXPECT_EQ(KeyOf(h, "853", "20", D + "81" + D + "av."), "002001");
  EXPECT_EQ(KeyOf(h, "863", "40", D + "81.1" + D + "a1"), "002001.1863");
  EXPECT_EQ(KeyOf(h, "852", "0 ", D + "bMain"), "001852");
  EXPECT_EQ(h.SummarizeFieldOrderInstructions("H"),
            "001-852 by tag\r\n853-869 in generic order\r\n870-999 by tag\r\n001-999 in generic order");

  Utf8MarcRecordClass a;
  a.Leader("00000nz  a2200000n  4500");
  a.ClearFldOrder("A");
  a.PrepareOrderTablesForRead("A");
  // Made of rule 002, the digit 4, the first letter of $w and the normalized heading; $5 leaves no
  // trace in it.
  EXPECT_EQ(KeyOf(a, "400", "1 ", D + "wnnaa" + D + "aSmith, J." + D + "5DLC"),
            "0024n" + a.NormString("Smith, J.", true, "V"));
  EXPECT_EQ(KeyOf(a, "500", "1 ", D + "aJones" + D + "wb"), "0035b" + a.NormString("Jones", true, "V"));
  EXPECT_EQ(KeyOf(a, "642", "  ", D + "av. 1" + D + "5DLC"), "005642");  // no Nuc: nothing more
  a.ClearRecord();
  a.Nuc("(DLC) DNLM");
  // $5 is ranked by its place in Nuc: the first code gives 5, the second 6, and another code or no
  // $5 gives 9. "DNLM-x" still counts as DNLM.
  EXPECT_EQ(KeyOf(a, "642", "  ", D + "av. 1" + D + "5DLC"), "0056425");
  EXPECT_EQ(KeyOf(a, "642", "  ", D + "av. 1" + D + "5DNLM-x"), "0056426");
  EXPECT_EQ(KeyOf(a, "642", "  ", D + "av. 1" + D + "5XX"), "0056429");
  EXPECT_EQ(KeyOf(a, "642", "  ", D + "av. 1"), "0056429");
  EXPECT_EQ(KeyOf(a, "700", " 7", D + "aX" + D + "2lcsh"), "01170");
}

TEST_F(FieldKeyTest, AddingInOrderDoesNotWalkTheChain) {
  // Many fields of one key: each goes after the others of its key.
  Utf8MarcRecordClass r;
  Bib(r);
  // These fields share the key 0030. A normal add goes behind its equals; the last argument of the
  // final add puts that field ahead of them, so it follows 245 directly.
  for (int i = 0; i < 2000; ++i) r.FldAdd("650", " 0", D + "aTopic " + std::to_string(i));
  r.FldAdd("245", "10", D + "aTitle");
  r.FldAdd("650", " 0", D + "aLast", true);  // forced ahead of its equals
  EXPECT_EQ(r.Store().Field(r.FirstFieldIndex())->Tag, "245");
  EXPECT_EQ(r.Store().Field(r.FirstFieldIndex())->NextIndex, r.FieldCount() - 1);
  EXPECT_EQ(r.Store().CheckInvariants(), "");
}

// ---- Order configuration files ----------------------------------------------------

TEST_F(RecordOrderTest, FilesThatRestateTheBuiltInOrdersGiveTheSameRecords) {
  const fs::path folder = root_ / "orders";
  fs::create_directories(folder);
  // Rule 8 has no word and so is generic; rule 11 switches on the pairing that the linked 245 and
  // 880 in build depend on.
  std::string bib =
      "; bibliographic order\r\n[ExtendedFieldOrder]\r\n1=001-399 TAG\r\n2=400-599 GENERIC\r\n"
      "3=600-655 INDICATOR2\r\n4=652-699 T\r\n5=700 7\r\n6=710-711 7\r\n7=730-740 TAG\r\n"
      "8=741-799\r\n9=800-840\r\n10=850-999\r\n11=880 PAIRED\r\n[SubfieldOrder]\r\n";
  for (const BuiltInSfdOrder& row : kBuiltInBibliographicSfdOrders)
    bib += std::string(row.Tag) + "=" + std::string(row.Instruction) + "\r\n";
  WriteFile(folder / "bibsup.cfg", bib);

  auto build = [](Utf8MarcRecordClass& r) {
    r.Leader("00000nam a2200000 i 4500");
    r.PrepareOrderTablesForRead("B");
    r.FldAdd("700", "1 ", D + "aDoe" + D + "tWorks" + D + "4aut");
    r.FldAdd("650", " 0", D + "zFrance" + D + "aCats" + D + "xHistory");
    r.FldAdd("245", "10", D + "6880-01" + D + "cby me" + D + "aTitle");
    r.FldAdd("880", "10", D + "6245-01/(N" + D + "aTitle");
    r.FldAdd("100", "1 ", D + "eauthor" + D + "aSmith" + D + "d1900-");
    r.FldAdd("856", "40", D + "uhttp://x" + D + "3Part");
    r.FldAdd("655", " 7", D + "aFiction" + D + "2lcgft");
  };
  // Takes keys and link keys along with tags and subfield codes, so two records match only if the
  // rules were numbered alike too.
  auto dump = [](const Utf8MarcRecordClass& r) {
    std::string out;
    for (const MarcFieldView f : r.RecordView().LinkedFields()) {
      out += f.Tag() + "[" + f.Entry().SortKey + "|" + f.Entry().LinkKey + "]";
      for (const MarcSubfieldView s : f.LinkedSubfields()) out += s.Code();
      out += "\n";
    }
    return out;
  };
  Utf8MarcRecordClass builtIn;
  builtIn.ClearFldOrder("B");
  build(builtIn);
  Utf8MarcRecordClass fromFile;
  // Loaded before build adds a field, as the folder cannot change afterwards. The file's table
  // ends with an extra 001-999 rule, but the tags in build are covered by earlier rules, so the
  // keys agree.
  fromFile.FldOrderFolder(folder.string());
  EXPECT_EQ(fromFile.FldOrderFolder(), folder.string() + "/");
  EXPECT_TRUE(fromFile.OrderFileProblems().empty());
  EXPECT_EQ(fromFile.SfdMax(), 168);
  build(fromFile);
  EXPECT_EQ(dump(fromFile), dump(builtIn));
  // Pins one line of the output, so that two dumps equal but wrong do not pass: $a is moved ahead
  // of $c and $6 stays first.
  EXPECT_NE(dump(builtIn).find("245[001245|" + D + "6001]6ac"), std::string::npos);
}

TEST_F(RecordOrderTest, DamagedLinesAreReportedAndSkipped) {
  const fs::path folder = root_ / "orders";
  fs::create_directories(folder);
  // The field lines fail on a missing '=', an empty key and an empty range; ";4=" is a comment and
  // is passed over in silence. 8520 and 85 fail as subfield keys, while 852, with three
  // characters, is kept. Two blanks before TAG leave " TAG", an unknown word, so 100-199 becomes
  // generic.
  WriteFile(folder / "holdsup.cfg",
            "[ExtendedFieldOrder]\n1=001-852 TAG\nthis line has no equals sign\n2=853-869 SFD8\n"
            "=870-999 TAG\n3= TAG\n;4=900-999 TAG\n5=100-199  TAG\n6=-650 TAG\n"
            "[SubfieldOrder]\n8520=abc\n85=ab\n852=ba\n");
  Utf8MarcRecordClass r;
  r.FldOrderFolder(folder.string());
  const std::vector<std::string>& problems = r.OrderFileProblems();
  ASSERT_EQ(problems.size(), 5u);
  EXPECT_NE(problems[0].find("this line has no equals sign"), std::string::npos);
  EXPECT_NE(problems[1].find("=870-999 TAG"), std::string::npos);
  EXPECT_NE(problems[2].find("3= TAG"), std::string::npos);
  EXPECT_NE(problems[3].find("8520=abc"), std::string::npos);
  EXPECT_NE(problems[4].find("85=ab"), std::string::npos);
  EXPECT_EQ(r.SummarizeFieldOrderInstructions("H"),
            "001-852 by tag\r\n853-869 in generic order\r\n100-199 in generic order\r\n"
            "-650 by tag\r\n001-999 in generic order");
  const auto rules = r.SfdOrderRules("H");
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].Tag, "852");
  // Missing files: the catch-all rule alone, no subfield rules.
  EXPECT_EQ(r.SummarizeFieldOrderInstructions("B"), "001-999 in generic order");
  EXPECT_EQ(r.SummarizeFieldOrderInstructions("D"), "");
  EXPECT_EQ(r.SfdMax(), 0);
}

TEST_F(RecordOrderTest, FieldOrderSectionAndFolderRules) {
  const fs::path folder = root_ / "orders";
  fs::create_directories(folder);
  // The first section has a comment and no key line, so [FieldOrder] is used. 0XX becomes two
  // rules, 6XX=2 means second indicator, and 8XX=PAIRED gives a generic rule with the pairing flag
  // set.
  WriteFile(folder / "authsup.cfg", "[ExtendedFieldOrder]\n; nothing here\n[FieldOrder]\n0XX=TAG\n6XX=2\n8XX=PAIRED\n");
  Utf8MarcRecordClass r;
  r.FldOrderFolder(folder.string());
  EXPECT_EQ(r.SummarizeFieldOrderInstructions("A"),
            "001-009 by tag\r\n010-099 by tag\r\n600-699 by second indicator\r\n800-899 in generic order\r\n"
            "001-999 in generic order");
  EXPECT_TRUE(r.FldPairedAuth());
  // The same folder again reads nothing.
  WriteFile(folder / "authsup.cfg", "[FieldOrder]\n1XX=TAG\n");
  // The slash makes no difference, so the changed file is not read and the 600-699 rule survives.
  r.FldOrderFolder(folder.string() + "/");
  EXPECT_NE(r.SummarizeFieldOrderInstructions("A").find("600-699"), std::string::npos);
  // Not while a record is held.
  r.FldAdd("100", "1 ", D + "aX");
  r.FldOrderFolder((root_ / "elsewhere").string());
  EXPECT_EQ(r.FldOrderFolder(), folder.string() + "/");
  EXPECT_EQ(Utf8MarcRecordClass::FldSortMethodCode("pair lc"), 10);
  EXPECT_EQ(Utf8MarcRecordClass::FldSortMethodCode(" TAG"), 2);
  EXPECT_EQ(Utf8MarcRecordClass::FldSortMethodCode("subfieldc"), 13);
  EXPECT_EQ(Utf8MarcRecordClass::FldSortMethodCode("Generic"), 2);
}

TEST_F(RecordOrderTest, SubfieldOrderTraceFiles) {
  const fs::path folder = root_ / "orders";
  const fs::path debug = root_ / "debug";
  fs::create_directories(folder);
  fs::create_directories(debug);
  WriteFile(folder / "bibsup.cfg", "[SubfieldOrder]\n245=6a{#bc}\n100=6a\n");
  // A link planted at the first trace's name is replaced, its target kept.
  WriteFile(root_ / "kept.txt", "kept");
  fs::create_symlink(root_ / "kept.txt", debug / "MarcRecordDebug.SetSfdOrderFromFile.001.txt");
  Utf8MarcRecordClass r;
  // Set before the folder, so that loading it is traced. The trace files are numbered in the order
  // bibliographic, holdings, authority, and one is written even where the configuration file is
  // missing.
  r.DebugFilePath(debug.string());
  r.FldOrderFolder(folder.string());
  EXPECT_EQ(testing::ReadFile(debug / "MarcRecordDebug.SetSfdOrderFromFile.001.txt"),
            "****************************\r\nRead section SubfieldOrder from " + (folder / "bibsup.cfg").string() +
                "\r\nReceived:\r\n245=6a{#bc}\r\n100=6a\r\n");
  EXPECT_FALSE(fs::is_symlink(debug / "MarcRecordDebug.SetSfdOrderFromFile.001.txt"));
  EXPECT_EQ(testing::ReadFile(root_ / "kept.txt"), "kept");
  EXPECT_TRUE(fs::exists(debug / "MarcRecordDebug.SetSfdOrderFromFile.002.txt"));  // holdings
  EXPECT_TRUE(fs::exists(debug / "MarcRecordDebug.SetSfdOrderFromFile.003.txt"));  // authority
  EXPECT_EQ(r.SfdMax(), 2);
  // DumpArray adds each listing to its own debugging file.
  ASSERT_TRUE(r.DebugOn());
  const std::string listing = r.DumpArray("", false);
  r.DumpArray("", false);
  // The file must hold the listing two times over, since the second DumpArray call appends and
  // does not start afresh.
  EXPECT_EQ(testing::ReadFile(debug / "MarcRecordDebug.DumpArray.txt"), listing + listing);
  // A trace that cannot be opened switches debugging off.
  Utf8MarcRecordClass s;
  s.DebugFilePath((root_ / "missing").string());
  s.FldOrderFolder(folder.string());
  EXPECT_FALSE(s.DebugOn());
}

}  // namespace
}  // namespace vellory
