/*
 * Exercises the small platform helpers with fixed inputs and expected results, from ASCII text and
 * byte copies up to atomic writes and folder locks. Tests that need files run in the TempDir
 * fixture, which gives each one a fresh folder and deletes it afterwards; the lock test makes and
 * removes its own. The folder and preference tests choose their paths through environment
 * variables, so they create an EnvGuard for each variable before changing it. The atomic write
 * hook and the test clock outlast a single call, so a test that sets one has to clear it before
 * other code writes files or reads the time.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/byte_copy.h"
#include "platform/clock.h"
#include "platform/file_listing.h"
#include "platform/folders.h"
#include "platform/ordered_dictionary.h"
#include "platform/preferences.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the name it chose over the
    // six X characters.
    char tmpl[] = "/tmp/vellory-platform-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // Cleared here too, so that a hook set by a test that ended early cannot reach the writes of
    // the next one.
    SetAtomicWriteHookForTesting({});
    fs::remove_all(dir_);
  }
  // The temporary stream is closed at the end of the statement, so the file with its one octet is
  // complete when Touch returns.
  void Touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
  // Gives "" for a file that cannot be opened as well as for an empty one.
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

// ---------------------------------------------------------------- ASCII text

TEST(Ascii, TouchOnlyBlanksAndAsciiLetters) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");  // blanks only, as the Basic Trim
  EXPECT_EQ(TrimBlanks("   "), "");
  // The two octets after the blank are a lower-case e with acute in UTF-8; both are above 0x7F and
  // so stay as they are.
  EXPECT_EQ(UpperAscii("txt.Xlsx \xC3\xA9"), "TXT.XLSX \xC3\xA9");
  EXPECT_TRUE(EqualsIgnoreAsciiCase("Box.Rtf", "box.RTF"));
  EXPECT_FALSE(EqualsIgnoreAsciiCase("\xC3\xA9", "\xC3\x89"));  // only ASCII letters fold
  EXPECT_FALSE(EqualsIgnoreAsciiCase("ab", "abc"));
}

TEST(Ascii, TrimInPlaceAndLineBreaksAsBlanks) {
  // In place, the same blanks as TrimBlanks: a TAB or a line break stays.
  for (const char* text : {"  a b  ", "a", "", "   ", " \ta\n ", "\xC2\xA0x\xC2\xA0"}) {
    std::string s = text;
    TrimBlanksInPlace(s);
    EXPECT_EQ(s, TrimBlanks(text)) << text;
  }
  // Each TAB, CR and LF becomes one blank, so CR LF is two; no other
  // control octet is touched, and nothing is removed.
  EXPECT_EQ(TabsAndLineBreaksAsBlanks("a\r\nb\tc\nd\re"), "a  b c d e");
  EXPECT_EQ(TabsAndLineBreaksAsBlanks("\v\f\x1F\x7F"), "\v\f\x1F\x7F");
  EXPECT_EQ(TabsAndLineBreaksAsBlanks(""), "");
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(IsTabOrLineBreak(static_cast<char>(c)), c == '\t' || c == '\r' || c == '\n') << c;
}

// ---------------------------------------------------------------- dictionary

// Pieces of every length up to past the word copies land whole, each at
// its place, and nothing around them is touched.
TEST(ByteCopy, PiecesOfEveryLengthLandWholeAndAlone) {
  std::string source;
  // The octets run from 'A' to 'r' and start again at index 50. None is a '.', so a stray octet
  // shows up among the guard dots, and a copy from a wrong offset gives other letters.
  for (int i = 0; i < 64; ++i) source.push_back(static_cast<char>('A' + i % 50));
  for (size_t n = 0; n <= 40; ++n) {
    // The third offset makes the piece end exactly at the end of the source: for n = 40 it starts
    // at 24 and ends at 64.
    for (size_t from : {size_t{0}, size_t{3}, size_t{64} - n}) {
      // Four guard dots stand on each side of the room for n octets; with n = 0 all eight dots
      // must survive.
      std::string target(n + 8, '.');
      char* end = CopyBytes(target.data() + 4, std::string_view(source).substr(from, n));
      EXPECT_EQ(end, target.data() + 4 + n);
      EXPECT_EQ(target, "...." + source.substr(from, n) + "....") << n << " from " << from;
    }
  }
  std::string text = "head:";
  AppendPieces(text, {"", "a", "bc", std::string_view(source).substr(0, 17), "", "defgh"});
  EXPECT_EQ(text, "head:abc" + source.substr(0, 17) + "defgh");
  AppendPieces(text, {});
  // 30 octets: "head:" is 5, "a" and "bc" are 3, then 17 and 5. The empty pieces and the empty
  // list added nothing.
  EXPECT_EQ(text.size(), 5u + 3 + 17 + 5);
}

TEST(OrderedDictionary, KeepsInsertionOrderThroughRemovals) {
  OrderedDictionary<int> d;
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(d.Add("k" + std::to_string(i), i));
  EXPECT_FALSE(d.Add("k5", 0));
  // The refused Add has not replaced the value stored first.
  EXPECT_EQ(d.Get("k5"), 5);
  // Removes 66 of the 100 entries and leaves k0, k3 ... k99, which are 34; with k1 added again the
  // dictionary holds 35.
  for (int i = 0; i < 100; ++i)
    if (i % 3 != 0) {
      ASSERT_TRUE(d.Remove("k" + std::to_string(i)));
    }
  EXPECT_FALSE(d.Remove("k1"));
  ASSERT_TRUE(d.Add("k1", 1001));  // added again: goes to the end
  std::vector<std::string> want;
  for (int i = 0; i < 100; i += 3) want.push_back("k" + std::to_string(i));
  want.push_back("k1");
  EXPECT_EQ(d.Keys(), want);
  EXPECT_EQ(d.Count(), static_cast<int64_t>(want.size()));
  EXPECT_EQ(d.Items().back(), 1001);
  EXPECT_EQ(d.Items().front(), 0);

  // Item on a missing key adds it with an empty value, at the end.
  EXPECT_EQ(d.Item("new"), 0);
  EXPECT_EQ(d.Keys().back(), "new");
  // Item gives access to the stored value itself, so the sum is written into the dictionary: 0
  // becomes 5.
  d.Item("new") += 5;
  EXPECT_EQ(d.Get("new"), 5);
  // Find and Exists never add.
  EXPECT_EQ(d.Find("absent"), nullptr);
  EXPECT_FALSE(d.Exists("absent"));
  EXPECT_EQ(d.Count(), static_cast<int64_t>(want.size()) + 1);

  std::vector<std::string> seen;
  // Although the pair is taken with plain auto, value refers to the stored entry: adding 1 here is
  // what makes Get("new") return 6 below.
  for (auto [key, value] : d) {
    seen.push_back(key);
    value += 1;
  }
  EXPECT_EQ(seen, d.Keys());
  EXPECT_EQ(d.Get("new"), 6);
  // Goes through the const iteration. Each entry that has a key and a value of at least 0 counts
  // once, so a skipped or repeated entry changes n.
  const auto& cd = d;
  int64_t n = 0;
  for (auto [key, value] : cd) n += !key.empty() && value >= 0;
  EXPECT_EQ(n, d.Count());

  // A rename keeps the entry's place in the order, here the first; a name that another entry
  // already has is refused.
  ASSERT_TRUE(d.Rename("k0", "first"));
  EXPECT_EQ(d.Keys().front(), "first");
  EXPECT_FALSE(d.Rename("first", "k3"));
  d.RemoveAll();
  EXPECT_EQ(d.Count(), 0);
  EXPECT_TRUE(d.Keys().empty());
}

TEST(OrderedDictionary, BinaryAndTextCompare) {
  OrderedDictionary<std::string> binary;
  EXPECT_TRUE(binary.Add("Box", "a"));
  EXPECT_TRUE(binary.Add("BOX", "b"));
  EXPECT_EQ(binary.Count(), 2);

  OrderedDictionary<std::string> text(DictionaryCompare::Text);
  EXPECT_TRUE(text.Add("Box", "a"));
  EXPECT_FALSE(text.Add("BOX", "b"));
  EXPECT_EQ(text.Get("box"), "a");
  // The refused second Add leaves the spelling of the first key as it was.
  EXPECT_EQ(text.Keys(), std::vector<std::string>{"Box"});
  // The dictionary already holds an entry, whose key was compared under the old mode, so the
  // change is refused.
  EXPECT_FALSE(text.SetCompareMode(DictionaryCompare::Binary));
}

// ---------------------------------------------------------------- listing

TEST_F(TempDir, FileListingTakesPrefixAndSuffixLiterally) {
  for (const char* n :
       {"Boxes.Box.00001.rtf", "Boxes.Box.Color.00001.rtf", "Boxes.Box.00002.RTF", "Boxes.Folder.00001.rtf",
        "*.Box.00001.rtf", "?.Box.00001.rtf", "a.Box.00001.rtf", "Boxes.Box.rtf.txt"})
    Touch(n);
  // A folder whose name fits both prefix and suffix must still be left out of the list of files.
  fs::create_directory(dir_ / "Boxes.Box.dir.rtf");
  // "Boxes.Box.00002.RTF" is missing because case counts by default; with IgnoreAscii below it is
  // the third match.
  EXPECT_EQ(ListFiles(dir_, "Boxes.Box.", ".rtf"),
            (std::vector<std::string>{"Boxes.Box.00001.rtf", "Boxes.Box.Color.00001.rtf"}));
  EXPECT_EQ(ListFiles(dir_, "*", ".rtf"), std::vector<std::string>{"*.Box.00001.rtf"});
  EXPECT_EQ(ListFiles(dir_, "?", ".rtf"), std::vector<std::string>{"?.Box.00001.rtf"});
  // No name ends in a real '*', so the list is empty; as a wildcard it would have matched several.
  EXPECT_TRUE(ListFiles(dir_, "Boxes.", "*").empty());
  EXPECT_EQ(ListFiles(dir_, "boxes.box.", ".rtf", NameCase::IgnoreAscii).size(), 3u);
  EXPECT_TRUE(ListFiles(dir_ / "missing", "", "").empty());
  EXPECT_FALSE(NameMatches("ab", "ab", "b"));  // prefix and suffix may not overlap
}

// ---------------------------------------------------------------- clock

TEST(Clock, Patterns) {
  std::tm t{};
  t.tm_year = 2023 - 1900;
  // tm_mon counts from 0, so 8 is September, as tm_year counts from 1900.
  t.tm_mon = 8;
  t.tm_mday = 20;
  t.tm_hour = 14;
  t.tm_min = 30;
  t.tm_sec = 5;
  // "mm" is the month and "nn" the minutes: 09 and 30 here. Single digits are padded, so 5 seconds
  // give "05".
  EXPECT_EQ(FormatDateTime("yyyymmdd.hhnnss", t), "20230920.143005");
  EXPECT_EQ(FormatDateTime("yyyymmddhhnnss", t) + ".0", "20230920143005.0");
  EXPECT_EQ(FormatDateTime("yymmdd", t), "230920");
  // The 13 characters compared are the literal start of the pattern; the lone "y" in it is copied
  // and not read as part of a year.
  EXPECT_EQ(FormatDateTime("VelloryDebug.yyyymmdd.hhnnss.txt", t).substr(0, 13), "VelloryDebug.");

  setenv("TZ", "UTC", 1);
  // Makes the C library take up the new TZ; the expected hour 14 holds only in UTC.
  tzset();
  SetClockForTesting(1695220205);  // 2023-09-20 14:30:05 UTC
  EXPECT_EQ(FormatNow("yyyymmdd.hhnnss"), "20230920.143005");
  // Back to the real clock, whose year is not fixed, so only its length is checked.
  SetClockForTesting(std::nullopt);
  EXPECT_EQ(FormatNow("yyyy").size(), 4u);
}

// ---------------------------------------------------------------- folders

class EnvGuard {
 public:
  // The value is copied at once, since a later setenv may invalidate the pointer getenv returned.
  // had_ keeps a variable that was set but empty apart from one that was not set, which the
  // destructor must unset.
  explicit EnvGuard(const char* name) : name_(name) {
    const char* v = getenv(name);
    if (v) old_ = v;
    had_ = v != nullptr;
  }
  ~EnvGuard() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; string literals do.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST_F(TempDir, SettingsAndDocumentsFolders) {
  // Made before the first setenv, so that each guard holds the value from outside the test.
  EnvGuard g1("VELLORY_CONFIG_DIR"), g2("XDG_CONFIG_HOME"), g3("HOME"), g4("XDG_DOCUMENTS_DIR");
  setenv("HOME", dir_.c_str(), 1);
  unsetenv("VELLORY_CONFIG_DIR");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DOCUMENTS_DIR");
  EXPECT_EQ(SettingsFolder(), dir_ / ".config" / "vellory");
  setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // ignored: not absolute
  EXPECT_EQ(SettingsFolder(), dir_ / ".config" / "vellory");
  setenv("XDG_CONFIG_HOME", (dir_ / "xdg").c_str(), 1);
  // The folder is chosen in the order VELLORY_CONFIG_DIR, XDG_CONFIG_HOME, HOME. The first is
  // taken as it stands, while "vellory" is added under the other two.
  EXPECT_EQ(SettingsFolder(), dir_ / "xdg" / "vellory");
  setenv("VELLORY_CONFIG_DIR", (dir_ / "own").c_str(), 1);
  EXPECT_EQ(SettingsFolder(), dir_ / "own");

  ASSERT_TRUE(EnsureSettingsFolder());
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "own").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  Touch("plainfile");
  // A plain file stands where the folder should be, so it cannot be made and the reason is given.
  setenv("VELLORY_CONFIG_DIR", (dir_ / "plainfile").c_str(), 1);
  std::string error;
  EXPECT_FALSE(EnsureSettingsFolder(&error));
  EXPECT_FALSE(error.empty());

  EXPECT_EQ(DocumentsFolder(), dir_);  // no Documents folder: home
  fs::create_directory(dir_ / "Documents");
  EXPECT_EQ(DocumentsFolder(), dir_ / "Documents");
  fs::create_directories(dir_ / "xdg");
  // XDG_CONFIG_HOME still names the "xdg" folder, so this file is found there. Its entry wins over
  // the existing Documents folder, although Docs itself was never created.
  std::ofstream(dir_ / "xdg" / "user-dirs.dirs") << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
  EXPECT_EQ(DocumentsFolder(), dir_ / "Docs");
  setenv("XDG_DOCUMENTS_DIR", "/srv/papers", 1);
  EXPECT_EQ(DocumentsFolder(), fs::path("/srv/papers"));
  EXPECT_EQ(FolderWithSlash("/srv/papers"), "/srv/papers/");
  EXPECT_EQ(FolderWithSlash("/srv/papers/"), "/srv/papers/");
}

TEST(Folders, InstallationFolderInABuildTree) {
  EnvGuard g("VELLORY_DATA_DIR");
  unsetenv("VELLORY_DATA_DIR");
  EXPECT_EQ(InstallationFolder(), fs::path(VELLORY_SOURCE_DIR) / "data");
  setenv("VELLORY_DATA_DIR", "/opt/labels", 1);
  EXPECT_EQ(InstallationFolder(), fs::path("/opt/labels"));
}

// ---------------------------------------------------------------- atomic files

TEST_F(TempDir, AtomicWriteReplacesWholeOrNothing) {
  fs::path p = dir_ / "out.rtf";
  ASSERT_TRUE(AtomicWriteFile(p, "old", kPrivateFileMode));
  struct stat st {};
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The hook runs while the temporary file exists; returning false makes the write fail at that
  // point.
  SetAtomicWriteHookForTesting([](const fs::path& temp) {
    EXPECT_TRUE(fs::exists(temp));
    return false;
  });
  std::string error;
  EXPECT_FALSE(AtomicWriteFile(p, "new", kPrivateFileMode, &error));
  EXPECT_FALSE(error.empty());
  SetAtomicWriteHookForTesting({});
  EXPECT_EQ(Slurp(p), "old");
  // One entry in the folder: the target itself, with no temporary file left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // Streaming, in chunks larger and smaller than the buffer.
  {
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(p, kOutputFileMode));
    std::string big(200000, 'b');
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.Write("{\\rtf1 ") && w.Write(big));
    EXPECT_EQ(Slurp(p), "old");  // nothing visible before the commit
    ASSERT_TRUE(w.Commit());
    // The literal is 7 octets long, so three rounds give 3 * 200007 = 600021.
    EXPECT_EQ(fs::file_size(p), 3 * (7 + 200000u));
  }
  {
    // Pieces sent past the buffer come after what was buffered before them.
    const fs::path q = dir_ / "pieces.rtf";
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(q, kOutputFileMode));
    ASSERT_TRUE(w.Write("a") && w.WriteUnbuffered("bc") && w.WriteUnbuffered("") && w.Write("d") && w.Write("e") &&
                w.WriteUnbuffered(std::string(70000, 'f')) && w.Write("g"));
    ASSERT_TRUE(w.Commit());
    EXPECT_EQ(Slurp(q), "abcde" + std::string(70000, 'f') + "g");
    EXPECT_FALSE(w.WriteUnbuffered("h"));  // not open
    // Removed so that the count of folder entries below is 1 again.
    fs::remove(q);
  }
  {
    AtomicFileWriter w;  // abandoned: old file stays, temporary file removed
    ASSERT_TRUE(w.Open(p, kOutputFileMode));
    ASSERT_TRUE(w.Write("partial"));
  }
  EXPECT_EQ(fs::file_size(p), 3 * (7 + 200000u));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // A symbolic link: the file it points to is replaced, the link stays.
  fs::path real = dir_ / "real.ini", link = dir_ / "link.ini";
  ASSERT_TRUE(AtomicWriteFile(real, "1", kPrivateFileMode));
  fs::create_symlink(real, link);
  ASSERT_TRUE(AtomicWriteFile(link, "2", kPrivateFileMode));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Slurp(real), "2");

  EXPECT_FALSE(AtomicWriteFile(dir_ / "missing" / "x", "1", kPrivateFileMode, &error));
  // The target is a folder, which a file cannot replace.
  EXPECT_FALSE(AtomicWriteFile(dir_, "1", kPrivateFileMode, &error));
}

// ---------------------------------------------------------------- preferences

TEST_F(TempDir, RegistryValuesFromThePreferencesFile) {
  EnvGuard g("VELLORY_CONFIG_DIR");
  setenv("VELLORY_CONFIG_DIR", (dir_ / "cfg").c_str(), 1);
  const std::string key = "Software\\Settings\\Quorvane\\Preferences";
  EXPECT_EQ(ReadRegistryValue(kHkeyCurrentUser, key, "BypassAutoDecompose"), "");  // no file
  ASSERT_TRUE(WriteRegistryValue(kHkeyCurrentUser, key, "BypassAutoDecompose", "True"));
  // Stored as text but read back as a signed 32-bit number: ffffffff gives -1.
  ASSERT_TRUE(WriteRegistryValue(kHkeyCurrentUser, key, "All", "dword:ffffffff"));
  ASSERT_TRUE(WriteRegistryValue(kHkeyCurrentUser, key, "Seven", "dword:7"));
  ASSERT_TRUE(WriteRegistryValue(kHkeyCurrentUser, key, "Path", "hex(2):25,00"));
  EXPECT_TRUE(fs::exists(dir_ / "cfg" / "preferences.ini"));
  EXPECT_EQ(ReadRegistryValue(kHkeyCurrentUser, key, "BypassAutoDecompose"), "True");
  // 0x80000001 is 2147483649; less 2 to the power 32 that is -2147483647, the same handle.
  EXPECT_EQ(ReadRegistryValue(-2147483647, key, "BypassAutoDecompose"), "True");  // signed handle
  EXPECT_EQ(ReadRegistryValue(kHkeyCurrentUser, key, "All"), "-1");
  EXPECT_EQ(ReadRegistryValue(kHkeyCurrentUser, key, "Seven"), "7");
  EXPECT_EQ(ReadRegistryValue(kHkeyCurrentUser, key, "Path"), "");
  EXPECT_EQ(ReadRegistryValue(kHkeyCurrentUser, key, "Missing"), "");
  // The root key is part of the section name, so the same path under another root finds nothing.
  EXPECT_EQ(ReadRegistryValue(kHkeyLocalMachine, key, "BypassAutoDecompose"), "");
  EXPECT_EQ(ReadRegistryValue(0, key, "BypassAutoDecompose"), "");
  EXPECT_FALSE(WriteRegistryValue(0, key, "x", "y"));
  EXPECT_EQ(PreferenceSectionName(kHkeyCurrentUser, "\\Software\\X\\"), "HKEY_CURRENT_USER\\Software\\X");
}

}  // namespace

// A settings write made while the same thread holds its folder's lock (an
// edit of the master INI) shares the lock instead of waiting for itself;
// another process still waits. Run in a child with an alarm, so a lock that
// waits for itself fails the test instead of hanging it.
TEST(FolderLockTest, ASecondLockInTheSameThreadDoesNotWait) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vellory_lock_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(10);
    FolderLock outer, inner;
    // The shared descriptor shows that the inner lock joined the outer one and did not open the
    // folder again.
    bool ok = outer.Lock(folder) && inner.Lock(folder) && inner.Descriptor() == outer.Descriptor();
    inner.Unlock();
    // Still held by the outer lock: another process cannot take it.
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      // Opened afresh because an flock belongs to the open file description: the descriptor
      // inherited through fork shares the lock and would not be refused. LOCK_NB gives the answer
      // without waiting, and exit code 0 means the lock was refused.
      int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
      ::_exit(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0);
    }
    int gs = 0;
    ::waitpid(grandchild, &gs, 0);
    ok = ok && WIFEXITED(gs) && WEXITSTATUS(gs) == 0;
    outer.Unlock();
    FolderLock again;
    // Once both locks are released the folder can be locked anew by a third object.
    ok = ok && again.Lock(folder);
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Removed before the checks below, since a failed ASSERT returns from the test at once.
  std::filesystem::remove_all(folder);
  // A child ended by the alarm's signal has not exited normally, so WIFEXITED is false; an exit
  // code of 1 instead means that one of its own checks failed.
  ASSERT_TRUE(WIFEXITED(status)) << "the second lock waited for the first";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
}  // namespace vellory
