// The record object as a whole: construction defaults, the class switches
// and their settings file, the leader, the field cursor and large records.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "platform/ini_file.h"
#include "platform/ordered_dictionary.h"
#include "testing/allocation_counter.h"
#include "text/ini.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
// Checks the record object through its public calls, on small records and settings files that the
// tests build themselves. RecordModelTest gives each test its own configuration folder, named by
// an environment variable, and the switches are read from it at construction, so a test writes its
// settings file before it creates the record. FieldCursorTest builds on that fixture with a
// seven-field record, two fields of it deleted, and walks it in both directions. The later tests
// use large and refilled records to check slot numbers and heap use.
const std::string D(1, '\x1F');

// Isolates each test from the machine's real settings and from the files of other tests. The cache
// of INI files is emptied whenever the folder or a file in it changes, so that a read cannot be
// answered from an earlier state.
class RecordModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/vellory-marc-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    config_ = root_ / "config";
    fs::create_directories(config_);
    // Must come before the test body creates a record, since the constructor already looks for the
    // settings file.
    setenv("VELLORY_CONFIG_DIR", config_.c_str(), 1);
    ClearIniCache();
  }
  void TearDown() override {
    // The variable goes first, so nothing is pointed at a folder that is about to disappear.
    unsetenv("VELLORY_CONFIG_DIR");
    ClearIniCache();
    fs::remove_all(root_);
  }
  static void WriteFile(const fs::path& p, const std::string& text) {
    // Binary mode keeps the "\r\n" of the test texts as written. The temporary stream is destroyed
    // at the end of this statement, so the file is complete before the cache is emptied.
    std::ofstream(p, std::ios::binary) << text;
    ClearIniCache();
  }
  fs::path root_, config_;
};

// The configuration folder is empty here, so these are the built-in values with no settings file
// involved.
TEST_F(RecordModelTest, NewObjectDefaults) {
  Utf8MarcRecordClass r;
  EXPECT_TRUE(r.RemoveDuplicative035Fields());
  EXPECT_FALSE(r.RemoveDuplicateOclcNumbers());
  EXPECT_FALSE(r.RemoveOclcAlphabeticPrefix());
  EXPECT_FALSE(r.OclcNumbersHaveLeadingZeroes());
  EXPECT_FALSE(r.RdaReCast502Fields());
  EXPECT_TRUE(r.ForceInvalidIndicatorValues());
  EXPECT_FALSE(r.ReferringToVoyagerIsOK());
  EXPECT_FALSE(r.UseDoubleWidthDiacritics());
  EXPECT_FALSE(r.DebugOn());
  EXPECT_EQ(r.CharacterSetOut(), "U");
  EXPECT_TRUE(r.Utf8Mode());
  EXPECT_EQ(r.CharacterSetIn(), "U");
  EXPECT_EQ(r.NormalizationScheme(), "V");
  // The format is already "B" although no leader is stored yet; SetFormatCode on the same empty
  // leader would answer "?".
  EXPECT_EQ(r.MarcRecordFormat(), "B");
  EXPECT_EQ(r.LegacyCharacterSet(), "V");
  EXPECT_EQ(r.FieldCount(), 0);
  // -1 stands for no slot, in the cursors as well as in the first, last and 008 indexes.
  EXPECT_EQ(r.FldPointer(), -1);
  EXPECT_EQ(r.SfdPointer(), -1);
  EXPECT_EQ(r.FirstFieldIndex(), -1);
  EXPECT_EQ(r.LastFieldIndex(), -1);
  EXPECT_EQ(r.Field008Index(), -1);
  EXPECT_EQ(r.Nuc(), "");
  EXPECT_EQ(r.NucSubfield5Spaced(), "");
  EXPECT_EQ(r.IniFilePath(), "");
  EXPECT_EQ(r.DebugFilePath(), "");
  // Stored in the form it is compared in.
  EXPECT_EQ(r.NationalAuthorityInstitutions(), r.NormString("DLC DNLM CMalG-V", true, "V"));
  EXPECT_EQ(r.SortingIndicatorFor653Field(), "9");
  EXPECT_EQ(r.SortYearLow(), "0000");
  EXPECT_EQ(r.SortYearHigh(), "9999");
  EXPECT_EQ(r.SortYearHighValue(), 9999);
  EXPECT_EQ(r.DefaultLeader(), "00000n    2200000n  4500");
  // The default leader exists beside the stored one and is copied only when a leader is first
  // needed.
  EXPECT_EQ(r.Leader(), "");
  EXPECT_EQ(r.LinkSubfieldMarker(), D + "6");
  EXPECT_EQ(r.QuoteChar(), "\"");
  EXPECT_EQ(r.Utf8RightHalfRing(), "\xCA\xBE");
  EXPECT_EQ(r.Utf8ModifierApostrophe(), "\xCA\xBC");
  EXPECT_EQ(r.Marc8CurrencySigns(), "$\xB9");
  EXPECT_EQ(r.Marc8MathSigns(), "+-=\xAB");
  EXPECT_EQ(r.OclcScreenCodes().size(), 34u);
  EXPECT_EQ(r.Marc8CodesForOclcScreen().size(), 34u);
  // Offset 32 leaves the last two of the 34 octets.
  EXPECT_EQ(r.Marc8CodesForOclcScreen().substr(32), D + "|");
  EXPECT_EQ(r.OclcScreenDelimiterCode(), "\xDF");
  // Four octets for each mark, its code and a three-digit class: 29 marks make 116, and the last
  // entry starts at 112.
  EXPECT_EQ(r.Marc8MarkCombiningClasses().size(), 116u);
  // The literal is split because a hex escape takes every hex digit that follows, so the digits of
  // 230 would become part of it.
  EXPECT_EQ(r.Marc8MarkCombiningClasses().substr(0, 4),
            "\xE0"
            "230");
  EXPECT_EQ(r.Marc8MarkCombiningClasses().substr(112),
            "\xFE"
            "230");
  // The marks above and below add up to the whole list: 19 and 10 make 29.
  EXPECT_EQ(r.Marc8Diacritics().size(), 29u);
  EXPECT_EQ(r.Marc8MarksAbove().size(), 19u);
  EXPECT_EQ(r.Marc8MarksBelow().size(), 10u);
  EXPECT_EQ(r.Utf8MarksAbove().substr(0, 2), "\xCC\x81");                           // U+0301
  EXPECT_EQ(r.Utf8MarksBelow().substr(r.Utf8MarksBelow().size() - 2), "\xCD\x85");  // U+0345
  EXPECT_EQ(r.LegacySuperscriptCodes().size(), 14u);
  EXPECT_EQ(r.LegacySubscriptCodes().size(), 14u);
  EXPECT_EQ(r.LegacyFoldingIntegers(), (std::vector<int>{192, 194, 195, 196, 197, 198}));
  EXPECT_EQ(r.LegacyTranslationCodes().size(), 7u);
  EXPECT_EQ(r.FfdEditRules008().Count(), 0);
  // Placeholder field order: one unsorted rule in A, B and H, none in the
  // other group; the tables wait to be prepared by the next record.
  for (const char* g : {"A", "B", "H"}) {
    // ASSERT rather than EXPECT, because the lines below read element 0 and must not run on an
    // empty table.
    ASSERT_EQ(r.FldOrderTable(g).size(), 1u) << g;
    EXPECT_EQ(r.FldOrderTable(g)[0].BeginTag, "000");
    EXPECT_EQ(r.FldOrderTable(g)[0].EndTag, "999");
    EXPECT_EQ(r.FldOrderTable(g)[0].SortMethod, 9);
  }
  EXPECT_TRUE(r.FldOrderTable("Q").empty());
  EXPECT_TRUE(r.OrderTablesPending());
  EXPECT_FALSE(r.FldPairedBib());
  // Nothing current: neutral answers.
  EXPECT_EQ(r.FldTag(), "");
  EXPECT_EQ(r.FldInd(), "");
  EXPECT_EQ(r.FldText(), "");
  EXPECT_FALSE(r.FldIsControl());
  // With nothing current this flag is true while the others are false, so code that passes over
  // deleted fields also passes over a missing one.
  EXPECT_TRUE(r.FldDeleted());
  EXPECT_FALSE(r.FldMoveFirst(false));
  EXPECT_FALSE(r.FldMoveTop());
  EXPECT_EQ(r.CountWithStack(), 0);
}

// Each template starts with six zeros, the place that Default008 fills with the date. The exact
// texts also fix the shorter lengths: 32 for "H" and "U", 15 for "Q" and 14 for "W".
TEST_F(RecordModelTest, Default008TemplatesHaveTheirFormatLengths) {
  Utf8MarcRecordClass r;
  for (const char* f : {"A", "B", "D", "F", "M", "P", "S"}) EXPECT_EQ(r.Default008Template(f).size(), 40u) << f;
  EXPECT_EQ(r.Default008Template("H"), "0000000u    8   1001uu   0000000");
  EXPECT_EQ(r.Default008Template("U"), "0000000u    0   1001aa   0000000");
  EXPECT_EQ(r.Default008Template("Q"), "000000uuuuuuunk");
  EXPECT_EQ(r.Default008Template("W"), "000000aaaaaaaa");
  EXPECT_EQ(r.Default008Template("B"), "000000n                      000 0     d");
  EXPECT_EQ(r.Default008Template("A"), "000000n| aaannaabn          |n ana     d");
  EXPECT_EQ(r.Default008Template("F").substr(18, 3), "|||");
  EXPECT_EQ(r.Default008Template("F")[33], '|');
  EXPECT_EQ(r.Default008Template("D")[26], '|');
  EXPECT_EQ(r.Default008Template("P")[25], '|');
  EXPECT_EQ(r.Default008Template("S")[19], '|');
  // An unknown format gives an empty template, which Default008 passes on as an empty result.
  EXPECT_EQ(r.Default008Template("X"), "");
}

TEST_F(RecordModelTest, SettingsFileSwitchesAreReadAtConstruction) {
  // The values mix spellings on purpose: blanks around "yes", "-1" and upper-case "TRUE" all count
  // as true, and the line ends are CR LF.
  WriteFile(config_ / "MarcRecordClass.INI",
            "[Booleans]\r\nRemoveDuplicateOclcNumbers= yes \r\nRemoveDuplicate035Fields=\r\n"
            "RemoveOclcAlphabeticPrefix=-1\r\nOclcNumbersHaveLeadingZeroes=TRUE\r\n"
            "RdaReCast502fields=0\r\n");
  Utf8MarcRecordClass r;
  EXPECT_TRUE(r.RemoveDuplicateOclcNumbers());
  EXPECT_FALSE(r.RemoveDuplicative035Fields());  // present and empty: False
  EXPECT_TRUE(r.RemoveOclcAlphabeticPrefix());
  EXPECT_TRUE(r.OclcNumbersHaveLeadingZeroes());
  EXPECT_FALSE(r.RdaReCast502Fields());
}

TEST_F(RecordModelTest, SettingsValuesAreJudgedAsIsTrueJudgesThem) {
  // Created before any file is written; it only lends its IsTrue as the yardstick. Taking the
  // expected value from there, and not from a list kept by hand, holds the settings reader and
  // IsTrue to the same rule for odd values such as "t." and "-1-".
  Utf8MarcRecordClass judge;
  for (const std::string v : {"True", " yes ", "y", "T", "1", "-1", "TRUE", "False", "no", "0", "", "2", "Truth", "t.",
                              "-1-", "YES!", "\xC3\xBF"}) {
    WriteFile(config_ / "MarcRecordClass.INI", "[Booleans]\nRemoveDuplicateOclcNumbers=" + v + "\n");
    // A new object for each value, because the switch is read at construction.
    Utf8MarcRecordClass r;
    EXPECT_EQ(r.RemoveDuplicateOclcNumbers(), judge.IsTrue(v)) << "[" << v << "]";
  }
}

// The key that counts is RemoveDuplicate035Fields. With the property's own spelling the False in
// the file is ignored and the default, true, stands.
TEST_F(RecordModelTest, KeySpelledLikeThePropertyIsNotRead) {
  WriteFile(config_ / "MarcRecordClass.INI", "[Booleans]\nRemoveDuplicative035Fields=False\n");
  Utf8MarcRecordClass r;
  EXPECT_TRUE(r.RemoveDuplicative035Fields());
}

// Follows one object through its life with settings: no folder, then a folder that is read, then
// setters that write to it. The order matters, since setting the path replaces the switches with
// what the file says or, for missing keys, with their defaults.
TEST_F(RecordModelTest, IniFilePathRereadsAndSettersWriteBack) {
  const fs::path folder = root_ / "settings";
  fs::create_directories(folder);
  WriteFile(folder / "MarcRecordClass.INI", "[Booleans]\nRemoveOclcAlphabeticPrefix=y\n");
  Utf8MarcRecordClass r;
  // With no folder set a setter writes nothing.
  EXPECT_TRUE(r.RemoveDuplicateOclcNumbers(true));
  // The configuration folder is a place to read from; setters do not write there.
  EXPECT_FALSE(fs::exists(config_ / "MarcRecordClass.INI"));

  // Set away from its default first, so that the reread below has something to undo.
  r.RemoveDuplicative035Fields(false);
  // The trailing slash is needed, because the file name is appended to the path as it stands.
  r.IniFilePath(folder.string() + "/");
  EXPECT_TRUE(r.RemoveOclcAlphabeticPrefix());
  EXPECT_FALSE(r.RemoveDuplicateOclcNumbers());  // reread: the file lacks the key
  EXPECT_TRUE(r.RemoveDuplicative035Fields());   // back to its default

  EXPECT_TRUE(r.RemoveDuplicateOclcNumbers(true));
  EXPECT_TRUE(r.RdaReCast502Fields(false));
  EXPECT_TRUE(r.OclcNumbersHaveLeadingZeroes(true));
  r.RemoveDuplicative035Fields(false);  // never written
  const std::string file = (folder / "MarcRecordClass.INI").string();
  // Emptied so that the reads below show what is on disk.
  ClearIniCache();
  EXPECT_EQ(ReadIniString(file, "Booleans", "RemoveDuplicateOclcNumbers", "", 20), "True");
  EXPECT_EQ(ReadIniString(file, "Booleans", "RdaReCast502fields", "", 20), "False");
  EXPECT_EQ(ReadIniString(file, "Booleans", "OclcNumbersHaveLeadingZeroes", "", 20), "True");
  // "none" is the fallback for an absent key. Getting it back shows that the key was not written,
  // even though the file has been rewritten for the others.
  EXPECT_EQ(ReadIniString(file, "Booleans", "RemoveDuplicate035Fields", "none", 20), "none");
  // Replaces the "y" that the file started with.
  EXPECT_TRUE(r.RemoveOclcAlphabeticPrefix(false));
  ClearIniCache();
  EXPECT_EQ(ReadIniString(file, "Booleans", "RemoveOclcAlphabeticPrefix", "", 20), "False");
}

TEST_F(RecordModelTest, IniFilePathWithoutSeparatorNamesAFileBesideTheFolder) {
  const fs::path folder = root_ / "cfg";
  fs::create_directories(folder);
  Utf8MarcRecordClass r;
  // Without the slash the path is a plain prefix: ".../cfg" and the file name join to
  // ".../cfgMarcRecordClass.INI", beside the folder and not in it.
  r.IniFilePath(folder.string());
  EXPECT_TRUE(r.RemoveDuplicateOclcNumbers(true));
  EXPECT_TRUE(fs::exists(root_ / "cfgMarcRecordClass.INI"));
  EXPECT_FALSE(fs::exists(folder / "MarcRecordClass.INI"));
}

TEST_F(RecordModelTest, FailedSettingsWriteIsReported) {
  Utf8MarcRecordClass r;
  // None of these folders exists, so the write has to fail.
  r.IniFilePath((root_ / "no" / "such" / "folder").string() + "/");
  // The result tells whether the value could be saved, not what the value is; the next line shows
  // that the switch itself is on.
  EXPECT_FALSE(r.RemoveDuplicateOclcNumbers(true));
  EXPECT_TRUE(r.RemoveDuplicateOclcNumbers());  // the object keeps the value
  EXPECT_NE(r.SettingsWriteErrorText().find("RemoveDuplicateOclcNumbers"), std::string::npos);
  // A later successful write clears the report.
  r.IniFilePath(root_.string() + "/");
  EXPECT_TRUE(r.RemoveDuplicateOclcNumbers(true));
  EXPECT_EQ(r.SettingsWriteErrorText(), "");
}

// Goes through the setters that adjust their input: each trims, completes or rejects a value, and
// the getter shows the form that is kept.
TEST_F(RecordModelTest, DebugPathNucAndPolicyValues) {
  Utf8MarcRecordClass r;
  r.DebugFilePath("");
  EXPECT_FALSE(r.DebugOn());
  r.DebugFilePath("/tmp/dbg");
  // A path gets its closing slash here, and setting one also turns debugging on.
  EXPECT_EQ(r.DebugFilePath(), "/tmp/dbg/");
  EXPECT_TRUE(r.DebugOn());
  r.DebugOn(false);
  r.DebugFilePath("");
  // An empty path does not turn debugging back on once it is off.
  EXPECT_FALSE(r.DebugOn());

  r.Nuc("   ");
  EXPECT_EQ(r.Nuc(), "");
  EXPECT_EQ(r.NucSubfield5Spaced(), "");
  // Blanks at the ends go and inner runs shrink to one, so the two codes can be split at a single
  // blank.
  r.Nuc("  DLC    DNLM ");
  EXPECT_EQ(r.Nuc(), "DLC DNLM");
  // Each code has its own delimiter and "5" in front and a blank behind, including the last one.
  EXPECT_EQ(r.NucSubfield5Spaced(), D + "5DLC " + D + "5DNLM");
  // A blank list after a real one leaves the $5 form as it was.
  r.Nuc(" ");
  EXPECT_EQ(r.NucSubfield5Spaced(), D + "5DLC " + D + "5DNLM");

  // The first character after the leading blank is kept if it is a digit; "x" falls back to "9".
  r.SortingIndicatorFor653Field(" 4x");
  EXPECT_EQ(r.SortingIndicatorFor653Field(), "4");
  r.SortingIndicatorFor653Field("x");
  EXPECT_EQ(r.SortingIndicatorFor653Field(), "9");

  // Finds the last occurrence and counts from 1, with 0 for not found. A third argument of 1
  // ignores case: "ABC" in "abcabc" is last found at 4, while with 0 it is not found in "xabcx".
  EXPECT_EQ(r.RatExtended("xabcx", "ABC", 1), 2);
  EXPECT_EQ(r.RatExtended("xabcx", "ABC", 0), 0);
  EXPECT_EQ(r.RatExtended("abcabc", "ABC", 1), 4);
  EXPECT_EQ(r.RatExtended("ab", "abc", 1), 0);

  EXPECT_THROW(r.NormalizationScheme("Q"), std::invalid_argument);
  // The scheme is trimmed and raised to upper case, and the character class held by the record
  // follows it.
  r.NormalizationScheme(" p");
  EXPECT_EQ(r.NormalizationScheme(), "P");
  EXPECT_EQ(r.CharClass().NormalizationScheme(), "P");
  // Stricter than the scheme above: a lower-case letter is refused. Of a longer value only the
  // first letter is kept.
  EXPECT_THROW(r.CharacterSetIn("u"), std::invalid_argument);
  r.CharacterSetIn("Mxyz");
  EXPECT_EQ(r.CharacterSetIn(), "M");
}

// ---- Leader and record format ----------------------------------------------

TEST_F(RecordModelTest, SetFormatCodeTable) {
  Utf8MarcRecordClass r;
  // Short entries give the type letter and perhaps the level after it; the last three are full
  // leaders, read at positions 6 and 7. One object serves all cases because SetFormatCode returns
  // the letter without storing it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"as", "S"},
      {"a", "B"},
      {"ab", "S"},
      {"ai", "S"},
      {"am", "B"},
      {"t", "B"},
      {"cm", "M"},
      {"d", "M"},
      {"i", "M"},
      {"j", "M"},
      {"e", "P"},
      {"f", "P"},
      {"g", "F"},
      {"k", "F"},
      {"o", "F"},
      {"r", "F"},
      {"m", "D"},
      {"b", "U"},
      {"p", "U"},
      {"u", "H"},
      {"v", "H"},
      {"x", "H"},
      {"y", "H"},
      {"z", "A"},
      {"q", "Q"},
      {"w", "W"},
      {" ", "?"},
      {"#", "?"},
      {"00000nas  2200000   4500", "S"},
      {"00000nam  2200000   4500", "B"},
      {"00000nz   2200000n  4500", "A"},
  };
  for (const auto& [leader, format] : cases) EXPECT_EQ(r.SetFormatCode(leader), format) << leader;
  // An empty argument means the stored leader, which is itself empty in a new object.
  EXPECT_EQ(r.SetFormatCode(""), "?");  // no leader yet
  EXPECT_FALSE(r.SerialBibliographicRecord(""));
  // Five octets are neither the two-letter form nor long enough to reach position 7, so the "as"
  // at the end is not seen.
  EXPECT_FALSE(r.SerialBibliographicRecord("abcas"));
  EXPECT_TRUE(r.SerialBibliographicRecord("xxxxxxas"));
  // Position 6 is there but 7 is missing, one octet short of the case above.
  EXPECT_FALSE(r.SerialBibliographicRecord("xxxxxxa"));
}

TEST_F(RecordModelTest, ChangeLeaderValueTable) {
  // One change to a leader. Format is compared only for changes at position 6 or 7; for the rest
  // the test expects the letter to stay what it was.
  struct Case {
    std::string Leader;  // leader before
    int64_t Pos;
    std::string Value;
    std::string Expect;  // leader after
    std::string Format;  // MarcRecordFormat after
  };
  // One leader for each kind of type: bibliographic and holdings, which may change within their
  // family, and authority and community, which are frozen.
  const std::string bib = "00000nam a2200000 i 4500";
  const std::string hold = "00000nx   2200000n  4500";
  const std::string auth = "00000nz   2200000n  4500";
  const std::string comm = "00000nq   2200000n  4500";
  // The cases near the end test the limit of 24: a two-octet value at 22 ends exactly there and is
  // stored, at 23 it would reach 25 and is refused whole.
  const std::vector<Case> cases = {
      {bib, 6, "t", "00000ntm a2200000 i 4500", "B"},
      {bib, 6, "z", bib, "B"},
      {bib, 6, "u", bib, "B"},
      {bib, 7, "s", "00000nas a2200000 i 4500", "S"},
      {bib, 6, "c", "00000ncm a2200000 i 4500", "M"},
      {hold, 6, "u", "00000nu   2200000n  4500", "H"},
      {hold, 6, "y", "00000ny   2200000n  4500", "H"},
      {hold, 6, "a", hold, "H"},
      {auth, 6, "a", auth, "A"},
      {auth, 6, "z", auth, "A"},
      {comm, 6, "q", comm, "Q"},                                              // frozen: not even its own letter
      {"00000n    2200000n  4500", 6, "z", "00000nz   2200000n  4500", "A"},  // blank takes any
      {bib, 23, "00", bib, "B"},
      {bib, 22, "00", "00000nam a2200000 i 4500", "B"},
      {bib, 22, "11", "00000nam a2200000 i 4511", "B"},
      {bib, 24, "1", bib, "B"},
      {bib, 3, "", bib, "B"},
      // Only the starting position selects the checks: from 5 the type
      // changes without the family test and without a new format letter.
      {bib, 5, "cz", "00000czm a2200000 i 4500", "B"},
  };
  for (const Case& c : cases) {
    // A new record for each case, because its default leader has a blank type that accepts any
    // letter. A reused one would refuse to go from a bibliographic to a holdings leader.
    Utf8MarcRecordClass r;
    r.Leader(c.Leader);
    // Leader let itself recomputes the format at position 7.
    const std::string before = r.MarcRecordFormat();
    r.ChangeLeaderValue(c.Pos, c.Value);
    EXPECT_EQ(r.Leader(), c.Expect) << c.Leader << " @" << c.Pos << " " << c.Value;
    if (c.Pos == 6 || c.Pos == 7) {
      EXPECT_EQ(r.MarcRecordFormat(), c.Format) << c.Leader << " @" << c.Pos << " " << c.Value;
    } else {
      EXPECT_EQ(r.MarcRecordFormat(), before);
    }
  }
}

TEST_F(RecordModelTest, LeaderCodingSchemeSwitchesTheOutputSet) {
  Utf8MarcRecordClass r;
  r.Leader("00000nam a2200000 i 4500");
  EXPECT_EQ(r.CharacterSetOut(), "U");
  // "#" is not "a", so position 9 becomes a blank and the output goes to the legacy set, "V" by
  // default.
  r.ChangeLeaderValue(9, "#");
  EXPECT_EQ(r.GetLeaderValue(9, 1), " ");
  EXPECT_EQ(r.CharacterSetOut(), "V");
  EXPECT_FALSE(r.Utf8Mode());
  r.ChangeLeaderValue(9, "a");
  EXPECT_EQ(r.CharacterSetOut(), "U");
  // Chosen by the caller while position 9 still holds "a", so the set and the leader disagree on
  // purpose for the next step.
  r.CharacterSetOut("M");
  r.ChangeLeaderValue(9, "a");  // the same value again: nothing happens
  EXPECT_EQ(r.CharacterSetOut(), "M");
}

TEST_F(RecordModelTest, LeaderLetTakesExactly24Octets) {
  Utf8MarcRecordClass r;
  r.Leader("00000nam a2200000");  // too short: refused, the default stands
  EXPECT_EQ(r.Leader(), r.DefaultLeader());
  r.Leader("00000nam a2200000 i 4500");
  EXPECT_EQ(r.Leader(), "00000nam a2200000 i 4500");
  EXPECT_EQ(r.MarcRecordFormat(), "B");
  r.Leader("00000nam a2200000 i 4500XYZ");  // too long: refused
  EXPECT_EQ(r.Leader(), "00000nam a2200000 i 4500");
  // A refused record type keeps the old type, and the format agrees.
  r.Leader("00000nzm a2200000 i 4500");
  EXPECT_EQ(r.Leader(), "00000nam a2200000 i 4500");
  EXPECT_EQ(r.MarcRecordFormat(), "B");
  EXPECT_EQ(r.GetLeaderValue(20, 4), "4500");
  EXPECT_EQ(r.GetLeaderValue(21, 4), "");
  // Position 24 is outside the leader even for a length of 0.
  EXPECT_EQ(r.GetLeaderValue(24, 0), "");
  EXPECT_EQ(r.GetLeaderValue(0, 5), "00000");
}

// Adding a field to an empty record lays down the default leader, so a record never read from a
// file has one too.
TEST_F(RecordModelTest, RecordBuiltWithoutAReadHasALeader) {
  Utf8MarcRecordClass r;
  r.FldAdd("245", "10", "Title");
  EXPECT_EQ(r.Leader(), r.DefaultLeader());
  EXPECT_EQ(r.Leader().size(), 24u);
}

TEST_F(RecordModelTest, NationalAuthorityRecord) {
  // Starts with a value, so that an empty result shows the call cleared it.
  std::string evidence = "x";
  {
    Utf8MarcRecordClass r;
    r.FldAdd("010", "  ", D + "an 79021164");
    // The 010 would be enough, but a new record has format "B" and the call stops before it looks
    // at any field.
    EXPECT_FALSE(r.NationalAuthorityRecord(evidence));  // a bibliographic record
    EXPECT_EQ(evidence, "");
  }
  struct Case {
    std::vector<std::pair<std::string, std::string>> Fields;
    bool National;
    std::string Evidence;
  };
  // Covers each kind of evidence in turn. In the case with $z the "sh" is passed over, since only
  // $a is looked at, and the 040 decides with no evidence text.
  const std::vector<Case> cases = {
      {{{"010", D + "an 79021164"}}, true, "010: " + D + "an 79021164"},
      {{{"035", D + "a(DLC)12345"}}, true, "035: (DLC)12345"},
      {{{"035", D + "a(CMalG-V)7"}}, true, "035: (CMalG-V)7"},
      {{{"035", D + "an 50012345"}}, true, "035: n 50012345"},
      {{{"035", D + "ash 85012345"}}, true, "035: sh 85012345"},
      {{{"035", D + "anr 9912345"}}, true, "035: nr 9912345"},
      // Letters that only occur inside the national prefixes do not count.
      {{{"035", D + "ah 12345"}}, false, ""},
      {{{"035", D + "ao 12345"}}, false, ""},
      {{{"035", D + "ab 12345"}}, false, ""},
      {{{"035", D + "a(OCoLC)12345"}}, false, ""},
      {{{"035", D + "zsh 1"}, {"040", D + "aDNLM" + D + "cDNLM"}}, true, ""},
      {{{"040", D + "aXYZ"}}, false, ""},
  };
  for (const Case& c : cases) {
    Utf8MarcRecordClass r;
    // Set before the fields are added; position 6 is "z", which makes the format "A" that the call
    // requires.
    r.Leader("00000nz  a2200000n  4500");
    ASSERT_EQ(r.MarcRecordFormat(), "A");
    for (const auto& [tag, text] : c.Fields) r.FldAdd(tag, "  ", text);
    // Puts the cursor on a known slot, so the check after the call can tell whether it came back.
    r.FldPointer(0);
    EXPECT_EQ(r.NationalAuthorityRecord(evidence), c.National) << c.Fields[0].second;
    EXPECT_EQ(evidence, c.Evidence);
    EXPECT_EQ(r.FldPointer(), 0);  // the current field is current again
  }
}

// ---- Field cursor ----------------------------------------------------------

class FieldCursorTest : public RecordModelTest {
 protected:
  // 001 008 100 245 (deleted) 500 650 (deleted) 700, slots 0-6 in order.
  void Build(Utf8MarcRecordClass& r) {
    r.Leader("00000nam a2200000 i 4500");
    r.FldAdd("001", "", "ocm12345");
    // Shorter than an 008 should be: 11 octets, which read back as 40.
    r.FldAdd("008", "", "850101s1985");
    r.FldAdd("100", "1 ", D + "aSmith, John.");
    r.FldAdd("245", "10", D + "aA title /" + D + "cJohn Smith.");
    // Has neither indicators nor a delimiter; it reads back with two blanks and as a single $a.
    r.FldAdd("500", "", "A note.");
    r.FldAdd("650", " 0", D + "aCats.");
    r.FldAdd("700", "1", D + "aDoe, Jane.");
    // FldDelete acts on the current field, so the cursor is moved first. Deleted fields keep their
    // slots, which leaves the numbers of the others unchanged.
    r.FldPointer(3);
    r.FldDelete();
    r.FldPointer(5);
    r.FldDelete();
  }
  // Collects the tags of the live fields in either direction. The move to the top or bottom leaves
  // a mark at that end, and the first step after it yields the end field itself, so the loop
  // misses nothing. With no live field it returns an empty list.
  static std::vector<std::string> Walk(Utf8MarcRecordClass& r, bool forward) {
    std::vector<std::string> tags;
    if (forward ? r.FldMoveTop() : r.FldMoveBottom()) {
      while (forward ? r.FldMoveNext(true) : r.FldMovePrev(true)) tags.push_back(r.FldTag());
    }
    return tags;
  }
};

TEST_F(FieldCursorTest, WalksVisitEveryLiveFieldOnce) {
  Utf8MarcRecordClass r;
  Build(r);
  // The count includes the two deleted fields; the walks below visit the other five.
  EXPECT_EQ(r.FieldCount(), 7);
  EXPECT_EQ(Walk(r, true), (std::vector<std::string>{"001", "008", "100", "500", "700"}));
  EXPECT_EQ(Walk(r, false), (std::vector<std::string>{"700", "500", "100", "008", "001"}));
  // An empty text means that the store's links and counts agree.
  EXPECT_EQ(r.Store().CheckInvariants(), "");
}

TEST_F(FieldCursorTest, MovesAndMarks) {
  Utf8MarcRecordClass r;
  Build(r);
  EXPECT_TRUE(r.FldMoveTop());
  EXPECT_TRUE(r.FldAtTop());
  EXPECT_EQ(r.FldTag(), "001");
  EXPECT_TRUE(r.FldMoveNext(true));  // the mark brings the head back
  EXPECT_FALSE(r.FldAtTop());
  EXPECT_EQ(r.FldTag(), "001");
  EXPECT_TRUE(r.FldMoveNext(true));
  EXPECT_EQ(r.FldTag(), "008");

  EXPECT_TRUE(r.FldMoveBottom());
  EXPECT_TRUE(r.FldAtBottom());
  EXPECT_TRUE(r.FldMovePrev(true));
  EXPECT_EQ(r.FldTag(), "700");
  // With false the step stops at deleted fields too, so 650 comes before 500.
  EXPECT_TRUE(r.FldMovePrev(false));
  EXPECT_EQ(r.FldTag(), "650");  // deleted, not skipped
  EXPECT_TRUE(r.FldDeleted());
  EXPECT_TRUE(r.FldMovePrev(true));
  EXPECT_EQ(r.FldTag(), "500");

  EXPECT_TRUE(r.FldMoveLast(false));
  EXPECT_EQ(r.FldTag(), "700");
  EXPECT_FALSE(r.FldMoveNext(true));  // off the end
  // Running off the end leaves no current field, and further steps do not wrap around to the
  // start.
  EXPECT_EQ(r.FldPointer(), -1);
  EXPECT_FALSE(r.FldMoveNext(true));  // and stays off it
  EXPECT_EQ(r.FldTag(), "");

  EXPECT_TRUE(r.FldMoveFirst(false));
  EXPECT_FALSE(r.FldMovePrev(true));

  // The count is one past the last slot, so it is refused just like a negative number.
  r.FldPointer(r.FieldCount());
  EXPECT_EQ(r.FldPointer(), -1);
  EXPECT_FALSE(r.FldWasFound());
  r.FldPointer(-5);
  EXPECT_FALSE(r.FldWasFound());
  r.FldPointer(3);
  EXPECT_TRUE(r.FldWasFound());
  EXPECT_EQ(r.FldTag(), "245");  // a deleted field may be current
}

TEST_F(FieldCursorTest, FirstFieldDeletedAndAllDeleted) {
  Utf8MarcRecordClass r;
  Build(r);
  r.FldPointer(0);
  r.FldDelete();
  // False accepts the deleted 001 as the first field; true goes on to 008.
  EXPECT_TRUE(r.FldMoveFirst(false));
  EXPECT_EQ(r.FldTag(), "001");
  EXPECT_TRUE(r.FldMoveFirst(true));
  EXPECT_EQ(r.FldTag(), "008");
  // Goes by slot number and not by cursor steps, so that each field is reached whether deleted or
  // not.
  for (int64_t i = 0; i < r.FieldCount(); ++i) {
    r.FldPointer(i);
    r.FldDelete();
  }
  EXPECT_FALSE(r.FldMoveTop());
  // A failed move to the top leaves no mark, so the next step has nothing to bring back.
  EXPECT_FALSE(r.FldMoveNext(true));
  EXPECT_FALSE(r.FldMoveBottom());
  // A deleted field can still be made current by its slot, which is how it can be restored.
  r.FldPointer(2);
  r.FldUndelete();
  EXPECT_FALSE(r.FldDeleted());
  EXPECT_TRUE(r.FldMoveTop());
  EXPECT_EQ(r.FldTag(), "100");
}

TEST_F(FieldCursorTest, AccessorsOfTheCurrentField) {
  Utf8MarcRecordClass r;
  Build(r);
  r.FldPointer(1);
  EXPECT_EQ(r.FldTag(), "008");
  EXPECT_EQ(r.FldInd(), "");
  EXPECT_TRUE(r.FldIsControl());
  // The 11 octets given in Build were filled out to the length for the format.
  EXPECT_EQ(r.FldText().size(), 40u);
  EXPECT_EQ(r.Field008Index(), 1);
  r.FldPointer(4);
  EXPECT_EQ(r.FldInd(), "  ");
  EXPECT_EQ(r.FldText(), D + "aA note.");
  r.FldPointer(6);
  EXPECT_EQ(r.FldInd(), "1 ");
  std::string tag, ind, text;
  // Returns tag, indicators and text in one call, with the single indicator "1" completed to "1 ".
  r.FldLoadInfo(tag, ind, text);
  EXPECT_EQ(tag + "|" + ind + "|" + text, "700|1 |" + D + "aDoe, Jane.");
  // Clearing the text deletes the subfields; the field stays and reads "".
  r.FldText("");
  EXPECT_EQ(r.FldText(), "");
  EXPECT_EQ(r.FieldCount(), 7);
  EXPECT_FALSE(r.FldDeleted());
  // In a data field, text without a delimiter becomes $a; in the control field below it is stored
  // as it is.
  r.FldText("abc");
  EXPECT_EQ(r.FldText(), D + "aabc");
  r.FldPointer(0);
  r.FldText("abc");
  EXPECT_EQ(r.FldText(), "abc");
  r.FldPointer(2);
  // Making a field current also puts the subfield cursor on its first subfield.
  EXPECT_EQ(r.SfdPointer(), r.Store().Field(2)->FirstSubfield);
  EXPECT_TRUE(r.SfdWasFound());
  EXPECT_EQ(r.Store().CheckInvariants(), "");
}

TEST_F(FieldCursorTest, DeletedSubfieldInTheMiddleIsLeftOut) {
  Utf8MarcRecordClass r;
  r.FldAdd("245", "10", D + "aA" + D + "bB" + D + "cC");
  // Mark $b deleted through the store: the subfield editor does it the
  // same way.
  const_cast<SubfieldEntry*>(r.Store().Subfield(0, 1))->Deleted = true;
  EXPECT_EQ(r.FldText(), D + "aA" + D + "cC");
}

// ---- Large records ---------------------------------------------------------

TEST_F(RecordModelTest, HundredThousandFieldsAreBuiltAndWalked) {
  // Large enough that a slot number kept in 16 bits would fail: slot 70000, read below, lies
  // beyond 65,535.
  Utf8MarcRecordClass r;
  const int64_t n = 100000;
  for (int64_t i = 0; i < n; ++i) r.FldAdd("500", "  ", D + "aNote " + std::to_string(i));
  ASSERT_EQ(r.FieldCount(), n);
  EXPECT_EQ(r.LastFieldIndex(), n - 1);
  int64_t count = 0;
  std::string last;
  if (r.FldMoveTop()) {
    while (r.FldMoveNext(true)) {
      ++count;
      last = r.FldText();
    }
  }
  EXPECT_EQ(count, n);
  // The notes are numbered from 0, so the last of 100,000 is 99999.
  EXPECT_EQ(last, D + "aNote 99999");
  r.FldPointer(n - 1);
  EXPECT_TRUE(r.FldWasFound());
  // A direct jump must land on the same field that the walk passed.
  r.FldPointer(70000);
  EXPECT_EQ(r.FldText(), D + "aNote 70000");
  int64_t back = 0;
  if (r.FldMoveBottom()) {
    while (r.FldMovePrev(true)) ++back;
  }
  EXPECT_EQ(back, n);
}

// Counts heap allocations while a record is cleared and filled again with the same content, so
// storage released by ClearRecord instead of being kept would show up here.
TEST_F(RecordModelTest, RefillingAClearedRecordAllocatesNothing) {
  Utf8MarcRecordClass r;
  auto fill = [&] {
    r.ClearRecord();
    r.FldAdd("001", "", "ocm00012345");
    // Plain literals and not D + "...", because joining strings could allocate inside the measured
    // fill. They are split after \x1F so that the "a" and "c" that follow are not read as hex
    // digits.
    r.FldAdd("245", "10",
             "\x1F"
             "aA title long enough to need heap storage /"
             "\x1F"
             "cby a writer.");
    for (int i = 0; i < 40; ++i)
      r.FldAdd("650", " 0",
               "\x1F"
               "aSubject heading with \xC3\xA9 accents"
               "\x1F"
               "xSubdivision text here");
  };
  fill();
  // Two fills before the count is taken let the storage reach its full size, including what is
  // needed only when a used record is refilled.
  fill();
  const long before = testing::HeapAllocations();
  fill();
  EXPECT_EQ(testing::HeapAllocations() - before, 0);
  // The 001, the 245 and forty 650 fields; anything left over from the earlier fills would raise
  // the count.
  EXPECT_EQ(r.FieldCount(), 42);
}

}  // namespace
}  // namespace vellory
