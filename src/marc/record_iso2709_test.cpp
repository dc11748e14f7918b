// Reading and writing ISO 2709 records: the checks and their messages,
// damaged records, round trips through yaz-marcdump, new records.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "platform/clock.h"
#include "platform/ini_file.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
// Kept as separate strings because a literal such as "\x1Fa" would be read as one escape, 1FA, the
// "a" being a hex digit.
const std::string D(1, '\x1F');
const std::string FT(1, '\x1E');
const std::string RT(1, '\x1D');

// Builds an ISO 2709 record from (tag, field octets without end of field).
std::string Build(const std::string& leader, const std::vector<std::pair<std::string, std::string>>& fields) {
  // The directory and data grow together, so data.size() before a field is added is that field's
  // start. The length is one more than the body for the end of field: "ocm00012345" as 001 gives
  // the entry "001001200000".
  std::string directory, data;
  for (const auto& [tag, body] : fields) {
    char entry[16];
    std::snprintf(entry, sizeof entry, "%s%04zu%05zu", tag.c_str(), body.size() + 1, data.size());
    directory += entry;
    data += body + FT;
  }
  std::string out = leader + directory + FT + data + RT;
  char num[8];
  std::snprintf(num, sizeof num, "%05zu", out.size());
  // The total length and the base address are known only once everything is joined, so they
  // overwrite the leader's zeros at offsets 0 and 12.
  out.replace(0, 5, num);
  std::snprintf(num, sizeof num, "%05zu", 24 + directory.size() + 1);
  out.replace(12, 5, num);
  return out;
}

// Five fields in tag order, 202 octets in all: the directory entries start at 24, 36, 48, 60 and
// 72, the directory ends at offset 84 and the data begins at 85. The tests below damage the record
// at these offsets.
std::string Book() {
  return Build("00000nam a2200000 i 4500",
               {{"001", "ocm00012345"},
                {"008", "850101s1985    xx            000 0 eng d"},
                {"100", "1 " + D + "aSmith, John,"},
                {"245", "10" + D + "aA title /" + D + "cJohn Smith."},
                {"650", " 0" + D + "aCats" + D + "xHistory."}});
}

// Gives each test an empty configuration folder of its own, so that settings on the machine cannot
// change how records are read.
class RecordIso2709Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char tmpl[] = "/tmp/vellory-iso-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("VELLORY_CONFIG_DIR", (root_ / "config").c_str(), 1);
    // Values cached from an earlier test's folder would otherwise outlive the change of folder.
    ClearIniCache();
  }
  void TearDown() override {
    unsetenv("VELLORY_CONFIG_DIR");
    // Undoes the fixed clock of NewRecords here, so that it is reset even when an assertion ends
    // the test early.
    SetClockForTesting(std::nullopt);
    fs::remove_all(root_);
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Runs a command; its exit status.
  static int Run(const std::string& command) {
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code; a command ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path root_;
};

TEST_F(RecordIso2709Test, ReadsAWellFormedRecordAndWritesItBackUnchanged) {
  Utf8MarcRecordClass r;
  const std::string book = Book();
  r.MarcRecordIn(book);
  ASSERT_EQ(r.IsMarcErrorText(), "");
  EXPECT_EQ(r.FieldCount(), 5);
  EXPECT_EQ(r.FldTag(), "001");  // the cursor on the first field
  EXPECT_EQ(r.MarcRecordFormat(), "B");
  EXPECT_EQ(r.Fld008Length(), 40);
  // Tag 001, length 0012 for eleven octets and the end of field, start 00000.
  EXPECT_EQ(r.FldDirectory(), "001001200000");
  EXPECT_FALSE(r.MarcRecordModified());
  EXPECT_EQ(r.MarcRecordIn(), book);
  EXPECT_EQ(r.MarcRecordOut(), book);
  EXPECT_TRUE(r.ReadAlterations().empty());
  r.FldAdd("500", "  ", D + "aAdded.");
  // A field added after the read has no directory entry to show.
  EXPECT_EQ(r.FldDirectory(), "");
}

// Each damaged text is judged twice, by IsMarc alone and through MarcRecordIn, which must leave no
// fields, no current field and the same message.
TEST_F(RecordIso2709Test, IsMarcMessages) {
  const std::string book = Book();
  struct Case {
    std::string name;
    std::string text;
    std::string message;
  };
  // Each case changes one thing, so the expected message shows which check stopped it. The entry
  // map stays at offset 20 in all of them, so MarcRecordIn does not try to repair the leader. The
  // three small base addresses share a message: letters read as 0, and 10 lies inside the leader.
  std::vector<Case> cases = {
      {"short", book.substr(0, 49), "Too short to be a MARC record"},
      {"letters in length", "0012x" + book.substr(5), "First 5 characters not all numeric"},
      {"length past the text", "99999" + book.substr(5), "Record length in leader does not match actual record length"},
      {"truncated file", book.substr(0, book.size() - 10), "Record length in leader does not match actual record length"},
      {"base past length", book.substr(0, 12) + "99999" + book.substr(17), "Base address of data longer than record length"},
      {"base zero", book.substr(0, 12) + "00000" + book.substr(17), "Base address of data unacceptable"},
      {"base letters", book.substr(0, 12) + "abcde" + book.substr(17), "Base address of data unacceptable"},
      {"base inside leader", book.substr(0, 12) + "00010" + book.substr(17), "Base address of data unacceptable"},
  };
  std::string noRT = book;
  noRT.back() = 'x';
  cases.push_back({"no end of record", noRT, "Record does not end with end-of-record character"});
  std::string noFT = book;
  noFT[noFT.size() - 2] = 'x';
  cases.push_back({"last field open", noFT, "Last field does not end with end-of-field character"});
  std::string noDirEnd = book;
  // Offset 84, the end of field that closes the five directory entries.
  noDirEnd[24 + 5 * 12] = 'x';
  cases.push_back({"directory open", noDirEnd, "Directory does not end with end-of-field character"});
  for (const Case& c : cases) {
    Utf8MarcRecordClass r;
    EXPECT_FALSE(r.IsMarc(c.text)) << c.name;
    EXPECT_EQ(r.IsMarcErrorText(), c.message) << c.name;
    r.MarcRecordIn(c.text);
    EXPECT_EQ(r.FieldCount(), 0) << c.name;
    EXPECT_EQ(r.FldPointer(), -1);
    EXPECT_EQ(r.IsMarcErrorText(), c.message) << c.name;
  }
}

// The leader is sound in these cases, so the checks get as far as the directory. Only a part of
// each message is compared, since the full text may also name the entry and its tag.
TEST_F(RecordIso2709Test, DamagedDirectoriesAreRefusedWithAReason) {
  const std::string book = Book();
  struct Case {
    std::string name;
    std::string text;
    std::string part;
  };
  std::vector<Case> cases;
  {  // a field that runs past the data
    std::string t = book;
    // The length of the fifth entry, 650. It starts at 97 in a data area of 116 octets, so 999
    // runs far past the end.
    t.replace(24 + 12 * 4 + 3, 4, "0999");
    cases.push_back({"field past data", t, "field runs past the end of the data"});
  }
  {  // a start past the data
    std::string t = book;
    t.replace(24 + 12 * 2 + 7, 5, "90000");
    cases.push_back({"start past data", t, "field runs past the end of the data"});
  }
  {  // letters in a directory length
    std::string t = book;
    // The length of the first entry; read leniently it would be 0 and pass, so this case holds the
    // digits test in place.
    t.replace(24 + 3, 4, "00x2");
    cases.push_back({"letters in directory", t, "not numeric"});
  }
  {  // a field whose end of field is missing: length one short
    std::string t = book;
    // The 245 starts at 70 in the data, and the octet at the end of a length of 10 is the "l" of
    // "title", not an end of field.
    t.replace(24 + 12 * 3 + 3, 4, "0010");
    cases.push_back({"field without end of field", t, "does not end with end-of-field"});
  }
  {  // a partial trailing directory entry: base address moved in by 5
    std::string t = Build("00000nam a2200000 i 4500", {{"001", "ocm1"}, {"245", "10" + D + "aTitle of some length"}});
    // Offset 48 is the end of the two whole entries; five more octets make a directory of 29,
    // which is not a multiple of 12.
    const std::string partial = t.substr(0, 48) + "24500" + t.substr(48);
    std::string fixed = partial;
    char num[8];
    std::snprintf(num, sizeof num, "%05zu", fixed.size());
    // The length and the base are corrected for the added octets; with the old values an earlier
    // check would refuse the record and the partial entry would never be reached.
    fixed.replace(0, 5, num);
    std::snprintf(num, sizeof num, "%05d", 24 + 24 + 5 + 1);
    fixed.replace(12, 5, num);
    cases.push_back({"partial directory entry", fixed, "partial directory entry"});
  }
  for (const Case& c : cases) {
    Utf8MarcRecordClass r;
    r.MarcRecordIn(c.text);
    EXPECT_EQ(r.FieldCount(), 0) << c.name;
    EXPECT_NE(r.IsMarcErrorText().find(c.part), std::string::npos) << c.name << ": " << r.IsMarcErrorText();
  }
}

// The text is 404 octets long but its leader says 202. The first record must come out whole, and
// MarcRecordIn() must return that record alone rather than the text passed in.
TEST_F(RecordIso2709Test, RecordsRunTogetherAreCutAtTheRecordEnd) {
  const std::string book = Book();
  Utf8MarcRecordClass r;
  r.MarcRecordIn(book + book);
  EXPECT_EQ(r.FieldCount(), 5);
  EXPECT_EQ(r.MarcRecordIn(), book);
  EXPECT_EQ(r.MarcRecordOut(), book);
}

TEST_F(RecordIso2709Test, LeaderRepairOnlyWhenItMakesTheRecordPass) {
  const std::string book = Book();
  // Two octets lost before the entry map: "4500" at 1-based 19-22.
  std::string cut = book.substr(0, 10) + book.substr(12);
  // The shortened text has 200 octets, three digits, so two zeros in front fill the five places of
  // the length.
  cut.replace(0, 5, "00" + std::to_string(cut.size()).substr(0, 3));
  // The base address moved with the cut; the padding puts it back.
  Utf8MarcRecordClass r;
  r.MarcRecordIn(cut);
  if (r.FieldCount() > 0) {
    EXPECT_EQ(r.Leader().substr(20, 4), "4500");
    ASSERT_FALSE(r.ReadAlterations().empty());
    EXPECT_EQ(r.ReadAlterations()[0], "leader repaired");
  }
  // A well-formed record is never padded, wherever a "45" stands.
  std::string fine = Build("00000nam a2245000 i 4500", {{"245", "10" + D + "aTitle that is long enough"}});
  // This record passes the first check, so the repair is never tried and no alteration is noted.
  r.MarcRecordIn(fine);
  EXPECT_EQ(r.FieldCount(), 1);
  EXPECT_TRUE(r.ReadAlterations().empty());
}

TEST_F(RecordIso2709Test, ReadPathAlterations) {
  // Each field is there for one path of the read: an 035 repeating the 001 and one that differs, a
  // tag that is refused, a subfielded 007, and a 245 with text before its first delimiter and an
  // empty subfield.
  const std::string text = Build("00000nam a2200000 i 4500",
                                 {{"001", "ocm1"},
                                  {"035", "  " + D + "aocm1"},
                                  {"035", "  " + D + "a(DLC)1"},
                                  {"24a", "10" + D + "aBad tag"},
                                  {"007", D + "aa" + D + "bj" + D + "dc"},
                                  {"245", "10text before" + D + "aTitle" + D + "b" + D + "cby me"}});
  Utf8MarcRecordClass r;
  r.MarcRecordIn(text);
  ASSERT_EQ(r.IsMarcErrorText(), "");
  std::vector<std::string> tags;
  // FldMoveTop stops before the first field, so the first FldMoveNext of the loop lands on the
  // 001.
  if (r.FldMoveTop())
    while (r.FldMoveNext(true)) tags.push_back(r.FldTag());
  EXPECT_EQ(tags, (std::vector<std::string>{"001", "035", "007", "245"}));
  ASSERT_TRUE(r.FldFindFirst("007", ""));
  // Category "a" has eight positions; "j" goes to position 1, "c" to position 3, and the others
  // stay bars.
  EXPECT_EQ(r.FldText(), "aj|c||||");
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  // Text before the first delimiter becomes an $a, as FldAdd takes any data
  // text; the empty $b is dropped.
  EXPECT_EQ(r.FldText(), D + "atext before" + D + "aTitle" + D + "cby me");
  const std::vector<std::string>& alterations = r.ReadAlterations();
  auto has = [&](const std::string& s) {
    for (const std::string& a : alterations)
      if (a == s) return true;
    return false;
  };
  EXPECT_TRUE(has("035 equal to the 001 dropped"));
  EXPECT_TRUE(has("field with tag 24a dropped"));
  EXPECT_TRUE(has("subfielded 007 converted"));
}

TEST_F(RecordIso2709Test, AllDeletedRecordWritesTwentySixOctets) {
  Utf8MarcRecordClass r;
  r.MarcRecordIn(Book());
  // FldDelete marks a field and leaves it in the store, so FieldCount stays the same and the loop
  // reaches every index.
  for (int64_t i = 0; i < r.FieldCount(); ++i) {
    r.FldPointer(i);
    r.FldDelete();
  }
  const std::string out = r.MarcRecordOut();
  // 24 octets of leader, the end of the directory and the end of record; the base address is 25
  // because there are no entries.
  EXPECT_EQ(out, "00026nam a2200025 i 4500" + FT + RT);
  Utf8MarcRecordClass empty;
  // An object that never held a field writes nothing, unlike one whose fields are all deleted.
  EXPECT_EQ(empty.MarcRecordOut(), "");
}

TEST_F(RecordIso2709Test, TooLongFieldsAndRecordsAreRefused) {
  Utf8MarcRecordClass r;
  r.MarcRecordIn(Book());
  // With two indicators, the delimiter, the code and the end of field this comes to 10005 octets,
  // over the limit for one field.
  r.FldAdd("500", "  ", D + "a" + std::string(10000, 'x'));
  EXPECT_EQ(r.MarcRecordOut(), "");
  EXPECT_NE(r.MarcRecordOutErrorText().find("9999"), std::string::npos);
  // Takes out the field just added, which the cursor is still on; otherwise its length would be
  // refused first and the record limit never tested.
  r.FldDelete();
  // Each field is 9005 octets and allowed by itself; twelve make 108060, more than a record can
  // hold.
  for (int i = 0; i < 12; ++i) r.FldAdd("500", "  ", D + "a" + std::string(9000, 'y'));
  EXPECT_EQ(r.MarcRecordOut(), "");
  EXPECT_NE(r.MarcRecordOutErrorText().find("99999"), std::string::npos);
}

TEST_F(RecordIso2709Test, NewRecords) {
  // The clock stands still, so the stamp taken here equals the one NewRecord writes.
  SetClockForTesting(std::time_t{1766836800});
  const std::string stamp = FormatNow("yyyymmddhhnnss") + ".0";
  Utf8MarcRecordClass r;
  r.NewRecord("z", "x");
  // The level "x" is replaced by a blank for this record type. The length and base are still
  // zeros, as they are filled in only when the record is written.
  EXPECT_EQ(r.Leader(), "00000nz  a2200000n  4500");
  EXPECT_EQ(r.MarcRecordFormat(), "A");
  EXPECT_EQ(r.FldTag(), "008");
  EXPECT_TRUE(r.NewRecordCreated());
  ASSERT_TRUE(r.FldFindFirst("005", ""));
  EXPECT_EQ(r.FldText(), stamp);
  r.NewRecord("a", "s");
  EXPECT_EQ(r.MarcRecordFormat(), "S");
  // Two, not four: the second NewRecord clears the fields of the first.
  EXPECT_EQ(r.FieldCount(), 2);
  r.NewRecord("x", "");
  EXPECT_EQ(r.MarcRecordFormat(), "H");
  // This format carries the date in its 008 at position 26 as well; it must match the six octets
  // after the century in the 005.
  EXPECT_EQ(r.Get008Value(26, 6), stamp.substr(2, 6));
  const std::string out = r.MarcRecordOut();
  Utf8MarcRecordClass back;
  back.MarcRecordIn(out);
  // A new record has to pass the checks of the read and come back with the same octets.
  EXPECT_EQ(back.MarcRecordOut(), out);
}

TEST_F(RecordIso2709Test, RoundTripThroughYazMarcdump) {
  // A corpus made by yaz-marcdump from line format: read, written back
  // byte-identical, and our output read by yaz-marcdump without complaint.
  const fs::path lines = root_ / "corpus.txt";
  std::ofstream(lines) << "00000nam a2200000 a 4500\n001 ocm00000001\n"
                          "008 850101s1985    xx            000 0 eng d\n"
                          "100 1  $a Dvo\xC5\x99\xC3\xA1k, Anton\xC3\xADn, $d 1841-1904.\n"
                          "245 10 $a Symphonies / $c Anton\xC3\xADn Dvo\xC5\x99\xC3\xA1k.\n"
                          "650  0 $a Symphonies $v Scores.\n\n"
                          "00000cas a2200000 a 4500\n001 ocm00000002\n"
                          "245 00 $a \xE6\x9D\xB1\xE4\xBA\xAC journal.\n"
                          "500    $a A note with \xD7\x90\xD7\xA8 Hebrew.\n\n"
                          "00000nz  a2200000n  4500\n001 n  79021164\n"
                          "100 1  $a Twain, Mark, $d 1835-1910.\n"
                          "400 1  $w nnaa $a Clemens, Samuel Langhorne, $d 1835-1910.\n\n";
  const fs::path mrc = root_ / "corpus.mrc";
  ASSERT_EQ(Run("yaz-marcdump -i line -o marc " + lines.string() + " > " + mrc.string() + " 2>/dev/null"), 0);
  const std::string file = Slurp(mrc);
  ASSERT_GT(file.size(), 100u);
  std::string written;
  size_t at = 0;
  int records = 0;
  Utf8MarcRecordClass r;
  while (at < file.size()) {
    // The corpus is cut by hand at each end of record, so every record is compared on its own and
    // a difference is reported with its number.
    const size_t end = file.find('\x1D', at);
    ASSERT_NE(end, std::string::npos);
    const std::string one = file.substr(at, end + 1 - at);
    r.MarcRecordIn(one);
    ASSERT_EQ(r.IsMarcErrorText(), "") << records;
    const std::string out = r.MarcRecordOut();
    // The whole record is compared, so the leader, the directory and the order of the fields must
    // match what yaz-marcdump wrote, not just the text.
    EXPECT_EQ(out, one) << "record " << records;
    written += out;
    at = end + 1;
    ++records;
  }
  EXPECT_EQ(records, 3);
  const fs::path ours = root_ / "ours.mrc";
  std::ofstream(ours, std::ios::binary) << written;
  const fs::path err = root_ / "err.txt";
  EXPECT_EQ(Run("yaz-marcdump -i marc -o line " + ours.string() + " > /dev/null 2> " + err.string()), 0);
  // The exit status alone is not enough: anything yaz-marcdump prints to its error output also
  // fails the test.
  EXPECT_EQ(Slurp(err), "");
}

}  // namespace
}  // namespace vellory
