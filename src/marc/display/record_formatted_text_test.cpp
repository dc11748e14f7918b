// Field and subfield display texts and the hex display.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "marc/utf8_marc_record_class.h"
#include "testing/settings_folder.h"

namespace vellory {
namespace {

const std::string D(1, '\x1F');

std::string Delimited(std::string s) {
  for (char& c : s)
    if (c == '$') c = '\x1F';
  return s;
}

const std::string kWrapperHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
    "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial Unicode MS;}}"
    "\\viewkind4\\uc1\\pard\\f0\\fs";

class FormattedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    r_.Leader("00000nam a2200000 i 4500");
    r_.PrepareOrderTablesForRead("B");
  }
  std::string Fld(int32_t kind, std::string_view include = "", std::string_view exclude = "") {
    return r_.FldTextFormatted(kind, false, 10, include, exclude);
  }
  const testing::SettingsFolder settings_{"vellory-fmt"};
  const std::filesystem::path dir_ = settings_.Path();
  Utf8MarcRecordClass r_;
};

TEST_F(FormattedTextTest, FieldKindsOfFooBar) {
  r_.FldAdd("245", "10", Delimited("$aFoo$bBar"));
  EXPECT_EQ(Fld(3), "|a Foo |b Bar");
  EXPECT_EQ(Fld(7), " Foo Bar");
  EXPECT_EQ(Fld(8), "Foo Bar");
  EXPECT_EQ(Fld(0), "|a Foo |b Bar");
  EXPECT_EQ(Fld(5), "|a Foo |b Bar");  // the hex display: nothing to show in hex
  EXPECT_EQ(Fld(10), "\\u8225?a Foo \\u8225?b Bar");
  EXPECT_EQ(Fld(12), "Foo Bar");
  EXPECT_EQ(Fld(15), "|a Foo |b Bar");
  for (int32_t kind : {6, 16, -1}) {
    EXPECT_EQ(Fld(kind), "") << kind;
    EXPECT_EQ(r_.SfdTextFormatted(kind), "") << kind;
  }
  // The wrapper, for the RTF kinds only.
  EXPECT_EQ(r_.FldTextFormatted(12, true, 10, "", ""), kWrapperHead + "20 Foo Bar\\par}");
  EXPECT_EQ(r_.FldTextFormatted(3, true, 10, "", ""), "|a Foo |b Bar");
  // A size whose double does not fit 16 bits is written in full.
  EXPECT_EQ(r_.FldTextFormatted(12, true, 32767, "", ""), kWrapperHead + "65534 Foo Bar\\par}");
}

TEST_F(FormattedTextTest, KindOneCollapsesAndTrimsOnlyForTheField) {
  r_.FldAdd("500", "  ", Delimited("$a  two   blanks  "));
  EXPECT_EQ(Fld(1), "|a two blanks");
  r_.SfdMoveFirst(true);
  // The stored subfield text is trimmed; its inner blank run stays.
  EXPECT_EQ(r_.SfdTextFormatted(1), "two   blanks");
  EXPECT_EQ(r_.SfdTextFormatted(8), "two   blanks");
}

TEST_F(FormattedTextTest, IncludeAndExcludeLists) {
  r_.FldAdd("650", " 0", Delimited("$aEre$xHistory$AUpper$01234"));
  EXPECT_EQ(r_.FldTextWithOnlyCertainSubfields("", ""), Delimited("$aEre$xHistory$01234"));
  EXPECT_EQ(r_.FldTextWithOnlyCertainSubfields("ax", "x"), Delimited("$aEre"));
  EXPECT_EQ(r_.FldTextWithOnlyCertainSubfields("A", ""), Delimited("$AUpper"));
  EXPECT_EQ(Fld(3, "ax", "x"), "|a Ere");
}

TEST_F(FormattedTextTest, ControlFieldInEveryKind) {
  r_.FldAdd("001", "", "ocm123");
  EXPECT_EQ(r_.FldTextWithOnlyCertainSubfields("a", "0123456789"), "ocm123");
  for (int32_t kind : {0, 1, 2, 3, 5, 7, 8, 9, 10, 11, 12, 15}) EXPECT_EQ(Fld(kind, "a", "o"), "ocm123") << kind;
  // No coded subfield to show in the stored-form kinds.
  EXPECT_EQ(Fld(13, "0123456789abcdefghijklmnopqrstuvwxyz"), "");
  EXPECT_EQ(Fld(14, "0123456789abcdefghijklmnopqrstuvwxyz"), "");
}

TEST_F(FormattedTextTest, StoredFormKindsLeaveNoCurrentSubfield) {
  r_.FldAdd("650", " 0", Delimited("$aÉre$xHistory."));
  const int64_t field = r_.FldPointer();
  EXPECT_EQ(Fld(14, "ax"), "\\u8225?a ERE \\u8225?x HISTORY");
  EXPECT_EQ(r_.SfdPointer(), -1);
  EXPECT_EQ(r_.FldPointer(), field);
  EXPECT_EQ(Fld(13, ""), "");
  EXPECT_EQ(r_.FldTextFormatted(13, true, 10, "", ""), kWrapperHead + "20 \\par}");
  EXPECT_EQ(Fld(13, "a", "a"), "");
  // A field whose subfields are all deleted has an empty body too.
  r_.FldAdd("500", "  ", Delimited("$aGone"));
  r_.SfdMoveFirst(true);
  r_.SfdDelete(false);
  EXPECT_EQ(Fld(13, "a"), "");
  EXPECT_EQ(Fld(14, "a"), "");
  EXPECT_EQ(Fld(4), "");
}

TEST_F(FormattedTextTest, NoCurrentFieldOrSubfield) {
  EXPECT_EQ(Fld(3), "");
  r_.FldAdd("245", "10", Delimited("$aFoo"));
  r_.SfdMoveTop();
  EXPECT_EQ(r_.SfdTextFormatted(3), "");
  r_.SfdMoveNext(true);
  EXPECT_EQ(r_.SfdTextFormatted(3), "Foo");
  r_.SfdPointer(-1);
  EXPECT_EQ(r_.SfdTextFormatted(3), "");
}

TEST_F(FormattedTextTest, Kind5FollowsTheTag) {
  r_.FldAdd("880", "10", Delimited("$6245-01$aCafé"));
  EXPECT_EQ(Fld(5), "|6 245-01 |a Café");
  r_.FldAdd("500", "  ", Delimited("$aCafé"));
  EXPECT_EQ(Fld(5), "|a Caf\\&HC3\\&HA9");
  r_.SfdMoveFirst(true);
  EXPECT_EQ(r_.SfdTextFormatted(5), "Caf\\&HC3\\&HA9");
  EXPECT_EQ(r_.SfdTextFormatted(15), "Caf[U+00E9]");
}

TEST_F(FormattedTextTest, SubjectProposalKind) {
  r_.FldAdd("650", " 0", Delimited("$aEre$xHistory$01234"));
  const int64_t field = r_.FldPointer();
  // Numeric subfields and $w are left out whatever the lists say; $x stays
  // although it is excluded.
  EXPECT_EQ(Fld(4, "0123456789ax", "x"), "Ere $x History");
  EXPECT_EQ(r_.SfdPointer(), -1);
  EXPECT_EQ(r_.FldPointer(), field);
  r_.FldAdd("651", " 0", Delimited("$aCaf\xC3\xA9 (Paris)$wa$vMaps"));
  r_.SfdMoveFirst(true);
  // Labels and parentheses of the record both read as plain parentheses.
  EXPECT_EQ(r_.SfdTextFormatted(4), "Caf(acute)e (Paris) $v Maps");
  EXPECT_EQ(r_.SfdPointer(), -1);
  r_.FldAdd("001", "", "ocm123");
  EXPECT_EQ(Fld(4), "");
}

TEST_F(FormattedTextTest, PlainTextKindOfASubfield) {
  r_.FldAdd("245", "10",
            Delimited("$a\xC3\x9Eorvald \xC3\x9F"
                      "e$bx \xCE\xB1 y"));
  r_.SfdMoveFirst(true);
  EXPECT_EQ(r_.SfdTextFormatted(7), "Thorvald e");
  r_.SfdMoveNext(true);
  EXPECT_EQ(r_.SfdTextFormatted(7), "x alpha y");
}

TEST(Marc2HexDisplayTest, Utf8AndSingleByte) {
  Utf8MarcRecordClass u;
  EXPECT_EQ(u.Marc2HexDisplay(""), "");
  EXPECT_EQ(u.Marc2HexDisplay(D + "aCaf\xC3\xA9"), "|aCaf\\&HC3\\&HA9");
  EXPECT_EQ(u.Marc2HexDisplay("a\tb"), "a\tb");  // ASCII controls stay in UTF-8 mode
  // A character cut off at the end shows only the octets present.
  EXPECT_EQ(u.Marc2HexDisplay("x\xE2\x82"), "x\\&HE2\\&H82");
  EXPECT_EQ(u.Marc2HexDisplay("\x80z"), "\x80z");  // a stray continuation octet is copied
  Utf8MarcRecordClass m;
  m.CharacterSetOut("M");
  EXPECT_EQ(m.Marc2HexDisplay("\xE2"
                              "e"),
            "\\&HE2e");
  EXPECT_EQ(m.Marc2HexDisplay("a\tb"), "a\\&H09b");
  EXPECT_EQ(m.Marc2HexDisplay(D + "a~"), "|a~");
}

}  // namespace
}  // namespace vellory
