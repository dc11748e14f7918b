// The comparison forms of UTF-8 text, the first-letter case and the
// character references, used without any record object, as the
// ArchivesSpace reports and the window use them.
#include "text/comparison_form.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "text/character_references.h"
#include "text/text_case.h"
#include "text/text_routines.h"
#include "text/utf8_char_class.h"

namespace vellory {
namespace {

TEST(ComparisonForm, FreeRoutines) {
  EXPECT_EQ(NormString("  Caf\xC3\xA9, Th\xC3\xA9\xC3\xA2tre  -- Paris ", true, "V"), "CAFE THEATRE PARIS");
  EXPECT_EQ(NormString(" a ", false, "V"), " A ");
  std::string out = "kept storage";
  NormStringInto("Box 12", true, "V", out);
  EXPECT_EQ(out, "BOX 12");
  for (const char* yes : {"True", " yes ", "y", "T.", "1", "-1"}) EXPECT_TRUE(IsTrue(yes)) << yes;
  for (const char* no : {"False", "no", "", "0", "TRUTH"}) EXPECT_FALSE(IsTrue(no)) << no;
}

// The memo keeps the forms of each scheme and of each scheme of the
// character object apart: a form asked under "P" is not given for "V".
TEST(ComparisonForm, MemoIsKeptPerScheme) {
  ComparisonForms forms;
  Utf8CharClass v;
  Utf8CharClass p;
  p.NormalizationScheme("P");
  std::string a, b, c;
  forms.Into(v, "a@b", true, "P", false, false, a);
  forms.Into(v, "a@b", true, "V", false, false, b);
  forms.Into(p, "a@b", true, "V", false, false, c);
  std::string fresh;
  ComparisonForms().Into(v, "a@b", true, "V", false, false, fresh);
  EXPECT_EQ(b, fresh);
  EXPECT_NE(a, b);
  std::string freshP;
  ComparisonForms().Into(p, "a@b", true, "V", false, false, freshP);
  EXPECT_EQ(c, freshP);
  // The NACO variants keep the first comma and the hyphens as they are.
  std::string naco;
  forms.Into(v, "Smith, John, 1950-", true, "P", true, true, naco);
  EXPECT_EQ(naco, "SMITH, JOHN 1950-");
}

// Each thread makes its forms through its own character object and memo.
TEST(ComparisonForm, ThreadsMakeTheSameForms) {
  const std::string text =
      "\xC3\x89"
      "douard, \xC3\x85sa \xE2\x80\x94 na\xC3\xAFve";
  const std::string expected = NormString(text, true, "V");
  std::string other;
  std::thread t([&] {
    for (int i = 0; i < 100; ++i) other = NormString(text, true, "V");
  });
  for (int i = 0; i < 100; ++i) EXPECT_EQ(NormString(text, true, "V"), expected);
  t.join();
  EXPECT_EQ(other, expected);
}

TEST(TextCase, FirstWord) {
  EXPECT_EQ(UCaseFirstWord("\xC3\xA9t\xC3\xA9 papers", false), "\xC3\x89t\xC3\xA9 papers");
  EXPECT_EQ(UCaseFirstWord("1950 papers", false), "1950 papers");
  // A leading delimiter, its code and a $6 subfield are set aside.
  EXPECT_EQ(UCaseFirstWord("\x1F"
                           "6880-01\x1F"
                           "atitle",
                           false),
            "\x1F"
            "6880-01\x1F"
            "aTitle");
  EXPECT_EQ(UCaseFirstWord("jean-paul sartre", true), "Jean-Paul sartre");
  Utf8CharClass cc;
  EXPECT_EQ(LCaseFirstWord(cc,
                           "\x1F"
                           "aTitle"),
            "\x1F"
            "atitle");
  EXPECT_EQ(FirstWordHeadLength("plain", true), 0u);
}

TEST(CharacterReferences, DecodedWithoutARecord) {
  EXPECT_EQ(XmlUnconditionText("Caf&#233; &amp; bar\r\n", true), "Cafe\xCC\x81 & bar");
  // A numeric reference outside the table is read only when asked.
  EXPECT_EQ(XmlUnconditionText("x&#x4E00;", true), "x\xE4\xB8\x80");
  EXPECT_EQ(XmlUnconditionText("x&#x4E00;", false), "x&#x4E00;");
  EXPECT_EQ(DecodeCharacterReferences("Caf&eacute; &amp; bar"), "Caf\xC3\xA9 & bar");
}

TEST(TextRoutines, OctetRoutines) {
  EXPECT_EQ(SafeStuff("abcdef", 3, 2, "XY"), "abXYef");
  EXPECT_EQ(Rat("abcabc", "bc"), 5);
  EXPECT_EQ(RatExtended("abcABC", "bc", 1), 5);
  EXPECT_EQ(LeftPad("7", 3, "0"), "007");
  EXPECT_EQ(LeftPadNumber(1234, 2, "0"), "34");
  EXPECT_EQ(ReplaceCharacters("a__b", "_", " ", true), "a b");
  EXPECT_EQ(RemoveRepeatedCharacters("a   b", " "), "a b");
  EXPECT_EQ(RemoveSpaces(" a b "), "ab");
  EXPECT_EQ(RemoveLeadingCharacter("--a--", "-"), "a--");
  EXPECT_EQ(RemoveTrailingCharacter("--a--", "-"), "--a");
}

}  // namespace
}  // namespace vellory
