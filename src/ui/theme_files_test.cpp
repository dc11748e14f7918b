/*
 * Checks the storage side of the themes: giving out identifiers, reading stored values, expanding
 * container lists, the line-length test lines, and the reading and writing of the master INI.
 * Tests that touch files open a SettingsFolderScope first and put the starting files in it before
 * the call under test. The expected values fix the file format itself, down to the order of the
 * keys and the access bits, so a change there breaks files already stored.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/atomic_file.h"
#include "text/ini.h"
#include "text/password.h"
#include "ui/master_ini.h"
#include "ui/testing/theme_fixture.h"
#include "ui/theme_capture.h"
#include "ui/theme_file.h"
#include "ui/theme_load.h"

namespace vellory {
namespace {

using testing::SettingsFolderScope;
using testing::ThemeBench;
namespace fs = std::filesystem;

TEST(ThemeIds, CountUpWithCarry) {
  struct Case {
    const char* Last;
    // When the digits run out they restart at 0001, not 0000, and the letters count up from the
    // right with Z going back to A: AAZ9999 gives ABA0001.
    const char* Next;
  } cases[] = {{"AAA0000", "AAA0001"}, {"AAA0041", "AAA0042"}, {"AAA9999", "AAB0001"},
               {"AAZ9999", "ABA0001"}, {"AZZ9999", "BAA0001"}, {"ZZY9999", "ZZZ0001"}};
  for (const auto& c : cases) {
    std::string next;
    ASSERT_TRUE(ThemeIdAfter(c.Last, next)) << c.Last;
    EXPECT_EQ(next, c.Next) << c.Last;
  }
  std::string next;
  // The last identifier has no successor, and text not made of three capitals and four digits is
  // refused, so callers have to check the result before using next.
  EXPECT_FALSE(ThemeIdAfter("ZZZ9999", next));
  EXPECT_FALSE(ThemeIdAfter("aaa0001", next));
  EXPECT_FALSE(ThemeIdAfter("AAA00x1", next));
}

TEST(ThemeIds, NextIdIsRecordedAndSkipsFilesThatExist) {
  SettingsFolderScope settings;
  ThemeState state;
  WriteIniString(kMasterIni, "General", "LastThemeID", "AAA0041");
  testing::WriteAll(settings.Path() / "Vellory.AAA0042.INI", "[General]\nThemeName=Other\n");
  // AAA0042 follows the recorded identifier, but a file of that name exists although no list entry
  // uses it. The search goes on to AAA0043 and records that one, not the skipped one.
  EXPECT_EQ(NextThemeId(state), "AAA0043");
  EXPECT_EQ(ReadIniString(kMasterIni, "General", "LastThemeID", "", 15), "AAA0043");
}

TEST(ThemeIds, DamagedLastIdDoesNotReuseAnIdentifier) {
  SettingsFolderScope settings;
  ThemeState state;
  state.Themes = {{"Default", "Vellory.AAA0001.INI"}, {"Boxes", "Vellory.AAA0007.INI"}};
  WriteIniString(kMasterIni, "General", "LastThemeID", "garbage");
  testing::WriteAll(settings.Path() / "Vellory.AAA0009.INI", "[General]\nThemeName=Old\n");
  // With no usable last identifier, the highest one in use counts, from the list and from the
  // folder together. The list reaches 7 and the folder 9, so the next is 10.
  EXPECT_EQ(NextThemeId(state), "AAA0010");
}

TEST(ThemeIds, ExhaustedSpaceGivesNoIdentifier) {
  SettingsFolderScope settings;
  ThemeState state;
  WriteIniString(kMasterIni, "General", "LastThemeID", "ZZZ9999");
  std::string why;
  EXPECT_EQ(NextThemeId(state, &why), "");
  // An empty identifier signals failure, and the reason comes back through the optional second
  // argument.
  EXPECT_FALSE(why.empty());
}

TEST(StoredValues, NumbersFlagsAndFieldWidths) {
  EXPECT_EQ(StoredNumber("12abc", 16), 12);
  EXPECT_EQ(StoredNumber("  -7", 32), -7);
  EXPECT_EQ(StoredNumber("2.5", 16), 2);  // half to even
  EXPECT_EQ(StoredNumber("3.5", 16), 4);
  EXPECT_EQ(StoredNumber("x1", 32), 0);
  EXPECT_EQ(StoredNumber("32767", 16), 32767);
  EXPECT_EQ(StoredNumber("40000", 16), 0);  // too large for the field: read as 0
  EXPECT_EQ(StoredNumber("99999999999", 32), 0);
  // Case and surrounding blanks do not matter for a flag.
  for (const char* t : {"yes", " t ", "1", "-1", "True"}) EXPECT_TRUE(StoredFlag(t)) << t;
  for (const char* f : {"False", "0", "N", "", "maybe"}) EXPECT_FALSE(StoredFlag(f)) << f;
  EXPECT_FALSE(StoredFlagAt("TF", 5));
}

// A token is expanded only when it is two plain numbers, the first at least 1 and not above the
// second. Other tokens stay as they are, so labels such as A1-A3 survive. Commas and blanks both
// separate, empty tokens vanish, and the result is joined with single blanks. Leading zeros are
// lost in a range, since its numbers are written anew: 007-009 gives 7 8 9. Numbers too large to
// handle leave the range as text.
TEST(ExpandContainerList, RangesAndOtherTokens) {
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {{"1-3, 5", "1 2 3 5"}, {"7-7", "7"},
               {"007-009", "7 8 9"},  {"5-3", "5-3"},
               {"0-2", "0-2"},        {"-4", "-4"},
               {"4-", "4-"},          {"A1-A3", "A1-A3"},
               {"1-2-3", "1-2-3"},    {"*", "*"},
               {"1,,2", "1 2"},       {"", ""},
               {" * 4-5 ", "* 4 5"},  {"99999999999-99999999999", "99999999999-99999999999"}};
  for (const auto& c : cases) {
    std::string list = c.In;
    ExpandContainerList(list);
    EXPECT_EQ(list, c.Out) << c.In;
  }
}

TEST(ExpandContainerList, RefusesAWideRange) {
  // The limit is 10000 numbers in one range: the first token just reaches it and is expanded, the
  // second is one over and stays as text.
  std::string list = "1-10000 1-10001";
  std::vector<std::string> problems;
  ExpandContainerList(list, &problems);
  EXPECT_EQ(list.substr(list.size() - 8), " 1-10001");
  // 10000 numbers and the one unexpanded token make 10001 items, hence 10000 blanks between them.
  EXPECT_EQ(std::count(list.begin(), list.end(), ' '), 10000);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("1-10001"), std::string::npos);
}

TEST(LineLengthTest, LinesForTheCounts) {
  auto lines = LineLengthTestLines(45, 90);
  // The lengths 40 to 110 make 71 lines, and the header is one more. The upper end is 20 above the
  // second count; the lower end is 5 below 45, but a first count of 30 is not lowered.
  ASSERT_EQ(lines.size(), 72u);  // header and n = 40 .. 110
  EXPECT_EQ(lines[0], "Box\tFolder\tCaption");
  EXPECT_EQ(lines[1], "1\t1\t" + std::string(40, 'i'));
  // Each box holds four folders, so the fifth line opens box 2. The last of the 71 lines has 70
  // before it: 17 full boxes and two folders, which gives box 18, folder 3.
  EXPECT_EQ(lines[5], "2\t1\t" + std::string(44, 'i'));
  EXPECT_EQ(lines.back(), "18\t3\t" + std::string(110, 'i'));
  auto small = LineLengthTestLines(30, 30);
  EXPECT_EQ(small.size(), 22u);  // n = 30 .. 50
  EXPECT_EQ(small.back(), "6\t1\t" + std::string(50, 'i'));
}

TEST(MasterIni, FirstStartInAnEmptySettingsFolder) {
  SettingsFolderScope settings;
  ThemeBench bench;
  bench.Catalog.LoadThemeCatalog();
  // The whole text is compared, so the order of sections and keys counts too. The connection keys
  // are written even when empty, and the list ends with its NONE mark.
  EXPECT_EQ(settings.Read(kMasterIni),
            "[General]\nLastThemeID=AAA0001\nLabelThemeCurrent=0\n"
            "[ODBC]\n1ConnectionName=\n1Signon=\n1Password=\n2ConnectionName=\n2Signon=\n2Password=\n"
            "3ConnectionName=\n3Signon=\n3Password=\n"
            "[Themes]\n0=Vellory.AAA0001.INI\tDefault\n1=NONE\n");
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(settings.Path())) names.push_back(e.path().filename().string());
  // A directory is read in no set order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Vellory.AAA0001.INI", "Vellory.INI"}));
  for (const auto& n : names) {
    struct stat st {};
    ASSERT_EQ(::stat((settings.Path() / n).c_str(), &st), 0);
    // Both files are readable and writable by their owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << n;
  }
  EXPECT_EQ(bench.Window.ListCount("lstThemes", -1), 1);
  EXPECT_FALSE(bench.Window.Enabled("Command1", 1));
  EXPECT_FALSE(bench.Window.Enabled("cmdTheme", 1));
  EXPECT_FALSE(bench.Window.Enabled("cmdTheme", 2));
  EXPECT_EQ(ReadIniString("Vellory.AAA0001.INI", "General", "ThemeName", "", 100), "Default");

  // A second start reuses the theme and gives out no identifier.
  std::string theme = settings.Read("Vellory.AAA0001.INI");
  ThemeBench again;
  // The second bench starts with an empty state, so it can know the theme only from the files the
  // first one left.
  again.Catalog.LoadThemeCatalog();
  EXPECT_EQ(ReadIniString(kMasterIni, "General", "LastThemeID", "", 15), "AAA0001");
  EXPECT_EQ(settings.Read("Vellory.AAA0001.INI"), theme);
}

TEST(MasterIni, ThemeListStopsAtAGapAndKeepsNamelessEntries) {
  SettingsFolderScope settings;
  testing::WriteAll(settings.Path() / kMasterIni,
                    "[General]\nLabelThemeCurrent=7\n[Themes]\n0=Vellory.AAA0001.INI\tDefault\n"
                    "1=Vellory.AAA0002.INI\n3=Vellory.AAA0003.INI\tThird\n");
  ThemeBench bench;
  bench.Catalog.LoadThemeCatalog();
  // Key 2 is absent, so reading stops there and entry 3 is never reached. Entry 1 has no tab and
  // no name, but it keeps its place with an empty name so that the positions of later entries
  // would not shift.
  ASSERT_EQ(bench.State.Themes.size(), 2u);
  EXPECT_EQ(bench.State.Themes[1], (ThemeEntry{"", "Vellory.AAA0002.INI"}));
  EXPECT_EQ(bench.State.CurrentTheme, 0);  // 7 is outside the list
}

TEST(MasterIni, LongPasswordsAreReadWholeAndKeepTheirBlanks) {
  SettingsFolderScope settings;
  ThemeState state;
  // 125 characters with blanks at both ends: a short read buffer would cut it, and trimming the
  // value would lose the blanks.
  const std::string password = "  " + std::string(120, 'p') + " x ";
  state.Odbc[2] = {"archivesspace", "reader", password};
  state.Odbc[1] = {"", "someone", "secret"};  // no name: written empty
  ASSERT_TRUE(WriteOdbcConnections(state));
  std::string master = settings.Read(kMasterIni);
  // A connection without a name loses its sign-on and password as well, so this text must not
  // appear in the file at all.
  EXPECT_EQ(master.find("secret"), std::string::npos);
  // Even a run of 20 characters of the password is not found, so it does not stand in the file as
  // typed.
  EXPECT_EQ(master.find(std::string(20, 'p')), std::string::npos);
  EXPECT_NE(master.find("1Signon=\n"), std::string::npos);
  ThemeState read;
  // Reading goes into a new state, so the values compared below can come only from the file.
  ReadOdbcConnections(read);
  EXPECT_EQ(read.Odbc[1].ConnectionName, "");
  EXPECT_EQ(read.Odbc[2].ConnectionName, "archivesspace");
  EXPECT_EQ(read.Odbc[2].Signon, "reader");
  EXPECT_EQ(read.Odbc[2].Password, password);
}

}  // namespace
}  // namespace vellory
