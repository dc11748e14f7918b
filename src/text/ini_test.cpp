/*
 * Checks the settings store against real files in a temporary folder made for each test. Most
 * tests write exact bytes, call the store, then compare either the value read or the whole file,
 * so a change to an unrelated octet shows up. The folder override, the cache and the write hook
 * are shared by the process, so the fixture sets or clears them around each test. The last test
 * also forks a child, to see what a write killed halfway leaves behind.
 */
#include "text/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/atomic_file.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty root_ folder and names config_ inside it as the settings folder.
// config_ is not created here, so that a test can see the store create it.
class IniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vellory-ini-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    config_ = root_ / "config";
    setenv("VELLORY_CONFIG_DIR", config_.c_str(), 1);
    // The cache outlives a single test, so it is emptied before and after each one.
    ClearIniCache();
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT, so a hook left set by a test that stopped early
    // does not reach the next.
    SetAtomicWriteHookForTesting({});
    unsetenv("VELLORY_CONFIG_DIR");
    ClearIniCache();
    fs::remove_all(root_);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    fs::path p = root_ / name;
    // The stream is a temporary: it is closed at the end of this statement, so the bytes are
    // written before the path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Reads raw octets, blanks and line ends included. A file that cannot be opened gives "", the
    // same as an empty one.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path root_, config_;
};

// Each row is a file's content, one lookup in it and the value wanted. A result of "DEF" means
// that the key was not found, which sets it apart from a key with an empty value.
TEST_F(IniTest, ReadCaseTable) {
  struct Case {
    const char* What;
    std::string File;
    const char* Section;
    const char* Key;
    int64_t Size;
    std::string Want;  // default is "DEF"
  };
  const std::string crlf = "[General]\r\nName = Box list\r\nQuoted=\"  spaced  \"\r\n";
  // Sizes count one more than the characters kept: size 10 keeps nine letters, and size 3 keeps
  // two accented letters, which are four octets. The last row passes its length, 12, because a
  // plain literal would end at the NUL.
  const std::vector<Case> cases = {
      {"plain value", "[A]\nk=v\n", "A", "k", 100, "v"},
      {"blanks around key and value", "[A]\n  k \t=  v w  \n", "A", "k", 100, "v w"},
      {"section and key case", "[Setup]\nFontName=Arial\n", "SETUP", "fontname", 100, "Arial"},
      {"blanks inside brackets", "[ Setup ]\nk=1\n", "setup", "k", 100, "1"},
      {"double quotes stripped once", "[A]\nk=\"\"x\"\"\n", "A", "k", 100, "\"x\""},
      {"single quotes stripped", "[A]\nk='x y'\n", "A", "k", 100, "x y"},
      {"mismatched quotes kept", "[A]\nk=\"x'\n", "A", "k", 100, "\"x'"},
      {"one quote kept", "[A]\nk=\"\n", "A", "k", 100, "\""},
      {"quotes keep inner blanks", crlf, "general", "quoted", 100, "  spaced  "},
      {"empty value is not the default", "[A]\nk=\n", "A", "k", 100, ""},
      {"first duplicate key wins", "[A]\nk=1\nK=2\n", "A", "k", 100, "1"},
      {"duplicate sections searched in order", "[A]\nx=1\n[B]\nk=b\n[a]\nk=2\nx=9\n", "A", "k", 100, "2"},
      {"duplicate sections: first key wins", "[A]\nx=1\n[a]\nx=9\n", "A", "x", 100, "1"},
      {"line without = is no key", "[A]\nk\n", "A", "k", 100, "DEF"},
      {"comment line is no key", "[A]\n;k=1\n", "A", ";k", 100, "DEF"},
      {"key before any section", "k=1\n[A]\n", "A", "k", 100, "DEF"},
      {"value holding =", "[A]\nk=a=b\n", "A", "k", 100, "a=b"},
      {"missing final newline", "[A]\nk=last", "A", "k", 100, "last"},
      {"CRLF file", crlf, "General", "Name", 100, "Box list"},
      {"byte order mark", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", 100, "1"},
      {"missing section", "[A]\nk=1\n", "B", "k", 100, "DEF"},
      {"missing key", "[A]\nk=1\n", "A", "j", 100, "DEF"},
      {"size cuts to size - 1", "[A]\nk=abcdefghijklmnopqrst\n", "A", "k", 10, "abcdefghi"},
      {"size cuts the default too", "[A]\n", "A", "k", 3, "DE"},
      {"size 1 gives nothing", "[A]\nk=v\n", "A", "k", 1, ""},
      {"size counts characters", "[A]\nk=\xC3\xA9\xC3\xA9\xC3\xA9\n", "A", "k", 3, "\xC3\xA9\xC3\xA9"},
      {"Windows-1252 file read as such", "[A]\nk=caf\xE9 \x80\n", "A", "k", 100, "caf\xC3\xA9 \xE2\x82\xAC"},
      {"unclosed section header", "[A\nk=1\n", "A", "k", 100, "1"},
      {"NUL ends the value", std::string("[A]\nk=ab\0cd\n", 12), "A", "k", 100, "ab"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // A new file name for each row, so that no row can be answered from another row's cached file.
    std::string path = Write("case" + std::to_string(i++) + ".ini", c.File);
    EXPECT_EQ(ReadIniString(path, c.Section, c.Key, "DEF", c.Size), c.Want) << c.What;
  }
  EXPECT_EQ(ReadIniString((root_ / "none.ini").string(), "A", "k", "DEF", 100), "DEF") << "missing file";
  EXPECT_EQ(ReadIniString((root_ / "none.ini").string(), "A", "k", "DEF  ", 100), "DEF")
      << "default loses trailing blanks";
}

TEST_F(IniTest, ReadIniStringOrEmpty) {
  std::string path = Write("e.ini", "[A]\nlong=abcdefghijklmnopqrst\nsentinel=NO9!9!9!9NE\nempty=\n");
  // Size 5 is raised, so 13 characters come back, a to m, and not four.
  EXPECT_EQ(ReadIniStringOrEmpty(path, "A", "long", 5), "abcdefghijklm");  // read with size 14
  // A stored sentinel, an empty value and a missing key all give the same "", so callers cannot
  // tell them apart.
  EXPECT_EQ(ReadIniStringOrEmpty(path, "A", "sentinel", 100), "");
  EXPECT_EQ(ReadIniStringOrEmpty(path, "A", "empty", 100), "");
  EXPECT_EQ(ReadIniStringOrEmpty(path, "A", "missing", 100), "");
  EXPECT_EQ(ReadIniStringOrEmpty((root_ / "none.ini").string(), "A", "k", 100), "");
}

TEST_F(IniTest, IsIniKeyLine) {
  struct Case {
    const char* Line;
    bool Want;
    int64_t Pos;
  };
  for (const Case& c : std::vector<Case>{{"b=1", true, 2},
                                         {"[A]", false, 99},
                                         {";x=1", false, 99},
                                         {"_x", false, 0},
                                         {"|=", true, 2},
                                         {"", false, 99},
                                         {"Key=a=b", true, 4},
                                         {" k=1", false, 99}}) {
    // Preset to a value the function would not give for these lines: 99 afterwards means
    // untouched, while "_x" passes the first character test and gets 0.
    int64_t pos = 99;
    EXPECT_EQ(IsIniKeyLine(c.Line, pos), c.Want) << c.Line;
    EXPECT_EQ(pos, c.Pos) << c.Line;
  }
}

TEST_F(IniTest, WriteKeepsEveryOtherByte) {
  // Mixes a comment, indented and quoted entries, CRLF line ends, a blank line and a last line
  // without an end, each of which a careless rewrite would alter.
  const std::string before =
      "; master settings\r\n[Themes]\r\n  Theme0 = Default\r\nTheme1=\"Old\"\r\n\r\n[Other]\r\nx=1";
  std::string path = Write("keep.ini", before);
  ASSERT_EQ(ReadIniString(path, "themes", "theme1", "", 100), "Old");  // cached now

  // The section is matched in another case, and the line keeps the file's spelling of the key,
  // "Theme1". The old quotes go with the old value.
  ASSERT_TRUE(WriteIniString(path, "THEMES", "theme1", "New"));
  EXPECT_EQ(Slurp(path), "; master settings\r\n[Themes]\r\n  Theme0 = Default\r\nTheme1=New\r\n\r\n[Other]\r\nx=1");
  // The file was cached before the write, so this shows that a write does not leave the old value
  // to be read.
  EXPECT_EQ(ReadIniString(path, "Themes", "Theme1", "", 100), "New");

  // A new key goes after the last key of its section, with the file's line end.
  ASSERT_TRUE(WriteIniString(path, "Themes", "Theme2", "Third"));
  // The new key comes before the blank line that separates the sections, not after it.
  EXPECT_EQ(Slurp(path),
            "; master settings\r\n[Themes]\r\n  Theme0 = Default\r\nTheme1=New\r\nTheme2=Third\r\n\r\n"
            "[Other]\r\nx=1");
  // A key added to the last section, whose last line has no line end.
  ASSERT_TRUE(WriteIniString(path, "Other", "y", "2"));
  // The unfinished "x=1" line is given a line end first; otherwise the new key would run on from
  // its value.
  EXPECT_TRUE(Slurp(path).ends_with("\r\n\r\n[Other]\r\nx=1\r\ny=2\r\n"));
  // A new section at the end.
  ASSERT_TRUE(WriteIniString(path, "New", "k", "v"));
  EXPECT_TRUE(Slurp(path).ends_with("y=2\r\n[New]\r\nk=v\r\n"));
  EXPECT_EQ(ReadIniString(path, "new", "K", "", 100), "v");

  // The second of two duplicate keys is never touched.
  std::string dup = Write("dup.ini", "[A]\nk=1\nk=2\n");
  // The first of the two is also the one that reads return, so the new value is the one seen
  // afterwards.
  ASSERT_TRUE(WriteIniString(dup, "a", "K", "3"));
  EXPECT_EQ(Slurp(dup), "[A]\nk=3\nk=2\n");
}

TEST_F(IniTest, WriteCreatesFolderFileSectionAndKey) {
  // Guards the test's premise: the folder must be missing for its creation to be tested.
  ASSERT_FALSE(fs::exists(config_));
  std::ostringstream trace;
  ASSERT_TRUE(WriteIniString("Vellory.INI", "Themes", "Theme0", "Default", &trace));
  fs::path file = config_ / "Vellory.INI";
  EXPECT_EQ(Slurp(file), "[Themes]\nTheme0=Default\n");
  // The folder is open to its owner alone (0700) and the file likewise (0600), since settings may
  // hold private values.
  EXPECT_EQ(fs::status(config_).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The trace shows the file name as the caller gave it, not the full path.
  EXPECT_EQ(trace.str(), "File: Vellory.INI\n   [Themes]\n   Theme0=Default\n   Returns: 1\n");
  // The bare name and the full path must lead to the same file.
  EXPECT_EQ(ReadIniString("Vellory.INI", "Themes", "Theme0", "", 100), "Default");
  EXPECT_EQ(ReadIniString(file.string(), "Themes", "Theme0", "", 100), "Default");
}

TEST_F(IniTest, FailedWritesAreReported) {
  std::string error;
  // Names or values that would change the file's structure.
  EXPECT_FALSE(WriteIniString("x.ini", "A", "k", "line1\nline2", nullptr, &error));
  EXPECT_FALSE(WriteIniString("x.ini", "A]", "k", "v"));
  EXPECT_FALSE(WriteIniString("x.ini", "A", "k=j", "v"));
  EXPECT_FALSE(WriteIniString("x.ini", "A", "", "v"));
  EXPECT_FALSE(WriteIniString("", "A", "k", "v"));
  // The refusals come before anything is created, so no file appears.
  EXPECT_FALSE(fs::exists(config_ / "x.ini"));
  // A folder that does not exist.
  error.clear();
  // This name holds "/", so it is used as given, and its missing folder is not created as the
  // settings folder would be. The error was cleared so that an earlier message cannot satisfy the
  // check.
  EXPECT_FALSE(WriteIniString((root_ / "no" / "such.ini").string(), "A", "k", "v", nullptr, &error));
  EXPECT_FALSE(error.empty());
  // A file that exists but cannot be read is not replaced by a new one.
  if (geteuid() != 0) {
    // Mode 0200 lets the owner write but not read. Root is not held back by mode bits, so the
    // check is left out for it.
    std::string locked = Write("locked.ini", "[A]\nk=1\n");
    ::chmod(locked.c_str(), 0200);
    EXPECT_FALSE(WriteIniString(locked, "A", "j", "2"));
    ::chmod(locked.c_str(), 0600);
    // Readable again only because the mode was restored above.
    EXPECT_EQ(Slurp(locked), "[A]\nk=1\n");
  }
}

TEST_F(IniTest, CacheSeesChangesOnDisk) {
  std::string path = Write("c.ini", "[A]\nk=1\n");
  EXPECT_EQ(ReadIniString(path, "A", "k", "", 100), "1");
  // Another program replaces the file.
  std::string other = Write("c2.ini", "[A]\nk=22\n");
  // The path stays the same while the file behind it changes. The cache is not cleared here, so
  // the store itself has to notice.
  fs::rename(other, path);
  EXPECT_EQ(ReadIniString(path, "A", "k", "", 100), "22");
  fs::remove(path);
  // With the file gone the default must come back, not the cached "22".
  EXPECT_EQ(ReadIniString(path, "A", "k", "gone", 100), "gone");
}

TEST_F(IniTest, Windows1252FileStaysWindows1252) {
  std::string path = Write("w.ini", "[A]\nname=Jos\xE9\nk=1\n");
  // The three UTF-8 octets become the single octet 0x80, and the other line keeps its \xE9.
  ASSERT_TRUE(WriteIniString(path, "A", "k", "\xE2\x82\xAC 5"));  // euro sign fits
  EXPECT_EQ(Slurp(path), "[A]\nname=Jos\xE9\nk=\x80 5\n");
  // Windows-1252 has no such letter, so the whole file turns to UTF-8: the \xE9 in the untouched
  // line becomes \xC3\xA9.
  ASSERT_TRUE(WriteIniString(path, "A", "k", "\xC5\x82"));  // l with stroke does not
  EXPECT_EQ(Slurp(path), "[A]\nname=Jos\xC3\xA9\nk=\xC5\x82\n");
  EXPECT_EQ(ReadIniString(path, "A", "name", "", 100), "Jos\xC3\xA9");
}

TEST_F(IniTest, SectionsAndDeletion) {
  std::string path = Write("s.ini", "[Catalog]\nA=1\nb=2\na=3\n[Other]\nz=0\n[catalog]\nC=4\n");
  // The two Catalog sections read as one. "a=3" is dropped because "A=1" came first, and C comes
  // from the second section.
  EXPECT_EQ(ReadIniSection(path, "CATALOG"), (std::vector<IniEntry>{{"A", "1"}, {"b", "2"}, {"C", "4"}}));
  EXPECT_EQ(ReadIniSectionNames(path), (std::vector<std::string>{"Catalog", "Other"}));
  // Both "A=1" and "a=3" go; had only the first been removed, the value 3 would have come to
  // light.
  ASSERT_TRUE(DeleteIniKey(path, "catalog", "a"));
  EXPECT_EQ(Slurp(path), "[Catalog]\nb=2\n[Other]\nz=0\n[catalog]\nC=4\n");
  ASSERT_TRUE(DeleteIniSection(path, "Other"));
  EXPECT_EQ(Slurp(path), "[Catalog]\nb=2\n[catalog]\nC=4\n");
}

// The write is stopped after the temporary file is complete and before it
// replaces the old one: the process is killed there. The old file stays
// whole and readable.
TEST_F(IniTest, KilledWriteLeavesOldFile) {
  const std::string before = "[Connections]\nDsn1=Archives\nPwd1=12 34 56\n";
  std::string path = Write("crash.ini", before);
  // The kill has to end a separate process, not the test run. The hook set in the child is its own
  // copy and does not affect the parent.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SetAtomicWriteHookForTesting([](const fs::path&) {
      kill(getpid(), SIGKILL);
      return true;
    });
    // The long value makes the new content far larger than the old, so a partly replaced file
    // could not pass for the old one.
    WriteIniString(path, "Connections", "Dsn1", std::string(100000, 'x'));
    // Reached only if the hook did not kill the child; the signal check below then fails. _exit
    // keeps the child from running the rest of the tests.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(Slurp(path), before);
  EXPECT_EQ(ReadIniString(path, "Connections", "Dsn1", "", 100), "Archives");

  // The same failure reported instead of a kill: false, old file intact,
  // no temporary file left.
  SetAtomicWriteHookForTesting([](const fs::path&) { return false; });
  EXPECT_FALSE(WriteIniString(path, "Connections", "Dsn1", "Other"));
  SetAtomicWriteHookForTesting({});
  EXPECT_EQ(Slurp(path), before);
  EXPECT_EQ(ReadIniString(path, "Connections", "Dsn1", "", 100), "Archives");
  // Counts temporary files: the killed child could not remove its own, and a second would mean
  // that the reported failure left one too.
  int leftovers = 0;
  for (const auto& e : fs::directory_iterator(root_))
    if (e.path().filename().string().find(".tmp-") != std::string::npos) ++leftovers;
  EXPECT_EQ(leftovers, 1);  // only the killed child's
}

}  // namespace
}  // namespace vellory
