// MARC-8 text to UTF-8: the mark buffer, one field's translation (escape
// sequences, marks, references, the nonfiling recount), the passes over
// translated text, and the conversion of whole records.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "marc/charsets/marc8_text.h"
#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_output.h"
#include "platform/encoding.h"
#include "testing/command_output.h"
#include "testing/iso2709_record.h"

namespace vellory {
namespace {

using testing::BuildRecord;

// The hex escapes of C++ take as many hex digits as follow, so a literal "\x1Fa" would be read as
// one number and not as delimiter plus code a. Keeping the delimiter in a string of its own and
// joining it with + avoids that.
const std::string D = "\x1F";
// In the translation cases the MARC-8 octet E2 turns into this mark and E1 into the grave. The
// marks are spelled as UTF-8 octets here, so the expected values do not pass through the encoder.
const std::string kAcute = "\xCC\x81";          // U+0301
const std::string kGrave = "\xCC\x80";          // U+0300
const std::string kCedilla = "\xCC\xA7";        // U+0327
const std::string kDotBelow = "\xCC\xA3";       // U+0323
const std::string kUnderscore = "\xCC\xB2";     // U+0332
const std::string kTildeLeft = "\xEF\xB8\xA2";  // U+FE22
// These three have no visible shape: U+200F is the right-to-left mark, U+202A opens a
// left-to-right embedding and U+202C closes it. Expected strings are built from the names so that
// a misplaced one can be seen in the source.
const std::string kRlm = "\xE2\x80\x8F";
const std::string kLre = "\xE2\x80\xAA";
const std::string kPdf = "\xE2\x80\xAC";

// Gives one code point as a UTF-8 string, so that expected text can be written by number.
// U(0x05D0), for example, is the two octets D7 90.
std::string U(char32_t cp) {
  std::string s;
  AppendUtf8(s, cp);
  return s;
}

// A flush returns the held marks sorted by combining class, lowest first, and must be stable:
// marks of equal class keep the order in which they were pushed. One object serves all the cases,
// so each flush also has to leave the buffer empty for the next.
TEST(CombiningMarkBuffer, FlushOrdersByClassAndKeepsArrivalWithinAClass) {
  Utf8MarcRecordClass r;
  const std::string& table = r.Utf8MarkCombiningClasses();
  EXPECT_EQ(r.FlushCombiningMarks(), "");
  EXPECT_EQ(r.CombiningMarkCount(), 0);
  // Neither a letter nor a UTF-8 mark with the MARC-8 table is held.
  r.PushCombiningMark("a", table);
  // The acute is the pair CC 81 here, while the MARC-8 table lists single octets, so the push is
  // refused. The capacity of 0 checked below shows that a refused mark does not allocate storage
  // either.
  r.PushCombiningMark(kAcute, r.Marc8MarkCombiningClasses());
  EXPECT_EQ(r.CombiningMarkCount(), 0);
  EXPECT_EQ(r.CombiningMarkCapacity(), 0);

  struct Case {
    const char* Name;
    std::vector<std::string> Pushed;
    std::string Flushed;
  };
  // The classes behind these cases are 202 for the cedilla, 220 for marks below and 230 for marks
  // above. Acute, dot below, grave are thus 230, 220, 230 on arrival and leave as dot below,
  // acute, grave.
  const std::vector<Case> cases = {
      {"two above, in arrival order", {kAcute, kGrave}, kAcute + kGrave},
      {"cedilla (202) before acute (230)", {kAcute, kCedilla}, kCedilla + kAcute},
      {"two below keep their order", {kDotBelow, kUnderscore}, kDotBelow + kUnderscore},
      {"below first, then the above in order", {kAcute, kDotBelow, kGrave}, kDotBelow + kAcute + kGrave},
      {"double tilde halves are of class 220", {kAcute, kTildeLeft}, kTildeLeft + kAcute},
      {"U+0345 is 220, U+0342 230", {U(0x0342), U(0x0345)}, U(0x0345) + U(0x0342)},
      {"U+0343 and U+0344 are 230", {U(0x0344), kCedilla, U(0x0343)}, kCedilla + U(0x0344) + U(0x0343)},
  };
  for (const Case& c : cases) {
    for (const std::string& m : c.Pushed) r.PushCombiningMark(m, table);
    // The count is checked before the flush so that a mark missing from the table fails here, and
    // not only as a shorter string afterwards.
    EXPECT_EQ(r.CombiningMarkCount(), static_cast<int64_t>(c.Pushed.size())) << c.Name;
    EXPECT_EQ(r.FlushCombiningMarks(), c.Flushed) << c.Name;
    EXPECT_EQ(r.CombiningMarkCount(), 0) << c.Name;
  }
  // The MARC-8 table holds the MARC-8 octets.
  r.PushCombiningMark("\xE2", r.Marc8MarkCombiningClasses());
  // F0 is the cedilla and E2 the acute of MARC-8, so the octet pushed second comes out first. The
  // order rests on the class in the table and not on the octet value, by which E2 would lead.
  r.PushCombiningMark("\xF0", r.Marc8MarkCombiningClasses());
  EXPECT_EQ(r.FlushCombiningMarks(), "\xF0\xE2");
}

// Storage grows in steps of five: the fifth mark still fits a capacity of 5, the sixth raises it
// to 10. A flush sets the count to 0 but leaves the capacity at 10, so later marks reuse the
// storage.
TEST(CombiningMarkBuffer, GrowsByFiveAndKeepsItsStorage) {
  Utf8MarcRecordClass r;
  for (int i = 0; i < 5; ++i) r.PushCombiningMark(kAcute, r.Utf8MarkCombiningClasses());
  EXPECT_EQ(r.CombiningMarkCapacity(), 5);
  r.PushCombiningMark(kAcute, r.Utf8MarkCombiningClasses());
  EXPECT_EQ(r.CombiningMarkCapacity(), 10);
  EXPECT_EQ(r.FlushCombiningMarks().size(), 6 * kAcute.size());
  EXPECT_EQ(r.CombiningMarkCount(), 0);
  EXPECT_EQ(r.CombiningMarkCapacity(), 10);
  r.PushCombiningMark(kAcute, r.Utf8MarkCombiningClasses());
  // A reset drops the held mark without handing it out, unlike a flush, so the flush that follows
  // has nothing to return.
  r.ResetCombiningMarks();
  EXPECT_EQ(r.FlushCombiningMarks(), "");
}

// One call of the field translation with its expected result. Indicators are kept apart from the
// field text because they are rewritten on their own when the nonfiling count changes; a control
// field has an empty string there. Format is B for bibliographic, A for authority and H for
// holdings records.
struct FieldCase {
  const char* Name;
  std::string Format, Tag, Indicators, Field;
  std::string WantIndicators, WantField;
  bool WantError;
};

// Indicators and text are passed by reference and rewritten in place, so each case works on copies
// and the originals stay for the comparison. All cases share the object given, which means that
// marks or sets left over from one field would show up in the next.
void RunFieldCases(Utf8MarcRecordClass& r, const std::vector<FieldCase>& cases) {
  for (const FieldCase& c : cases) {
    std::string ind = c.Indicators, text = c.Field;
    bool changed = false, error = false;
    r.TranslateMarc2Utf8OneField(c.Format, c.Tag, ind, text, changed, error);
    EXPECT_EQ(ind, c.WantIndicators) << c.Name;
    EXPECT_EQ(text, c.WantField) << c.Name;
    EXPECT_EQ(error, c.WantError) << c.Name;
    // The changed flag is derived here and not listed per case: it must be true exactly when the
    // indicators or the text differ from the input. A reference that stays as written therefore
    // has to report false, while a 245 whose indicator stays but whose mark moves has to report
    // true.
    EXPECT_EQ(changed, ind != c.Indicators || text != c.Field) << c.Name;
    // Holds for the error cases too, since an octet that cannot be translated is shown as ASCII in
    // the form [MARC+FC] and is not passed through.
    EXPECT_TRUE(IsValidUtf8(text)) << c.Name;
  }
}

// A nonfiling indicator counts the characters to skip in sorting, and in MARC-8 a mark stands
// before its letter and can fall inside that count. "The " plus the octet E2 makes 5; after
// translation the mark follows the e, so 4 is left. Which indicator is recounted depends on format
// and tag. A count beyond the text is cut to its length, as 9 becomes 3 for "abc".
TEST(TranslateMarc2Utf8OneField, NonfilingRecount) {
  Utf8MarcRecordClass r;
  // The literal is split after E2 because e is a hex digit and would otherwise be drawn into the
  // escape. The same split recurs below wherever a letter from a to f, or a digit, follows a hex
  // escape.
  const std::string the = D +
                          "aThe \xE2"
                          "ete";
  const std::string out = D + "aThe e" + kAcute + "te";
  RunFieldCases(r, {
                       {"245 ind2 5 over a mark: 4", "B", "245", "05", the, "04", out, false},
                       {"245 ind2 4 stays", "B", "245", "04", the, "04", out, false},
                       {"a text shorter than the count", "B", "245", "19", D + "aabc", "13", D + "aabc", false},
                       {"130 counts the first indicator", "B", "130", "5 ", the, "4 ", out, false},
                       {"authority 130 counts the second", "A", "130", " 5", the, " 4", out, false},
                       {"authority 245 counts none", "A", "245", "05", the, "05", out, false},
                       {"authority 630 counts none", "A", "630", "50", the, "50", out, false},
                       {"holdings count none", "H", "245", "05", the, "05", out, false},
                       {"a letter indicator counts 0", "B", "245", "0x", the, "0x", out, false},
                       {"a tag without nonfiling", "B", "500", "05", the, "05", out, false},
                   });
}

// MARC-8 puts marks before their base letter and UTF-8 puts them behind it, so a mark is held
// until its letter has been translated, even across an escape. A delimiter or the end of the field
// releases held marks, so they never move into the next subfield. G0 is the set for octets below
// 80 hex and G1 the set for those above.
TEST(TranslateMarc2Utf8OneField, EscapesMarksAndSets) {
  Utf8MarcRecordClass r;
  // The octets 21 30 21 appear in the cases as the text "!0!", and as A1 B0 A1 when the set is
  // designated as G1, which is the same code with the high bit set.
  const std::string yi = U(0x4E00);  // EACC 21 30 21
  // Seven East Asian octets split into 3 + 3 + 1: two characters, and a last 21 that is shown as
  // [MARC+21] with the error flag set. An unknown designation is shown with its escape, so ESC ( Z
  // gives [MARC+1B285A], and the text behind it is still translated. A designation ends with its
  // subfield: after ESC ( N the A in $a is Cyrillic, while the A in the following $b is Latin
  // again.
  RunFieldCases(
      r, {
             {"acute before e", "B", "500", "  ",
              D + "a\xE2"
                  "e",
              "  ", D + "ae" + kAcute, false},
             {"two marks of one class keep their order", "B", "500", "  ",
              D + "a\xE2\xE1"
                  "a",
              "  ", D + "aa" + kAcute + kGrave, false},
             {"a mark at the end of a subfield stays in it", "B", "500", "  ", D + "aab\xE2" + D + "bc", "  ",
              D + "aab" + kAcute + D + "bc", false},
             {"a mark at the end of the field", "B", "500", "  ", D + "aab\xE2", "  ", D + "aab" + kAcute, false},
             {"an undefined octet", "B", "500", "  ",
              D + "aa\xFC"
                  "b",
              "  ", D + "aa[MARC+FC]b", true},
             {"ESC ) ! E designates extended Latin as G1", "B", "500", "  ",
              D + "a\x1B)!E\xE2"
                  "e",
              "  ", D + "ae" + kAcute, false},
             {"ESC ( ! E reads G0 octets as extended Latin", "B", "500", "  ", D + "a\x1B(!Eb\x1Bse", "  ",
              D + "ae" + kAcute, false},
             {"ESC $ 1 and seven octets", "B", "880", "  ", D + "a\x1B$1!0!!0!!", "  ", D + "a" + yi + yi + "[MARC+21]",
              true},
             {"ESC $ , 1", "B", "880", "  ", D + "a\x1B$,1!0!", "  ", D + "a" + yi, false},
             {"ESC $ ( 1 leaves no 1 behind", "B", "880", "  ", D + "a\x1B$(1!0!", "  ", D + "a" + yi, false},
             {"ESC $ ) 1 as G1", "B", "880", "  ", D + "ax\x1B$)1\xA1\xB0\xA1y", "  ", D + "ax" + yi + "y", false},
             {"a blank between East Asian codes", "B", "880", "  ", D + "a\x1B$1!0! !0!\x1B(B.", "  ",
              D + "a" + yi + " " + yi + ".", false},
             {"a G1 set survives ESC ( B", "B", "500", "  ", D + "a\x1B)Q\xF3\x1B(B\xF3", "  ",
              D + "a" + U(0x046A) + U(0x046A), false},
             {"ESC ( 2 then ESC ( B: Latin again", "B", "500", "  ",
              D + "a\x1B(2`\x1B(B\xE2"
                  "e",
              "  ", D + "a" + U(0x05D0) + "e" + kAcute, false},
             {"a set ends with its subfield", "B", "500", "  ",
              D +
                  "a\x1B(N"
                  "A" +
                  D + "bA\x1B(B",
              "  ", D + "a" + U(0x0430) + D + "bA", false},
             {"a mark carried over an escape", "B", "500", "  ", D + "a\xE2\x1B(Sa\x1Bs", "  ",
              D + "a" + U(0x03B1) + kAcute, false},
             // The code after the escape stays the code; the set is the text's.
             {"an escape between the delimiter and the code", "B", "500", "  ", D + "\x1B(Sab\x1Bs", "  ",
              D + "a" + U(0x03B2), false},
             {"escapes before the code of a later subfield", "B", "500", "  ",
              D + "ax" + D + "\x1B(S\x1B)!Eba" + D + "cy", "  ", D + "ax" + D + "b" + U(0x03B1) + D + "cy", false},
             {"an unknown escape before the code", "B", "500", "  ", D + "\x1B(Zab", "  ", D + "a[MARC+1B285A]b", true},
             {"a Greek mark of G0", "B", "500", "  ",
              D + "a\x1B(S\x22"
                  "a\x1Bs",
              "  ", D + "a" + U(0x03B1) + kAcute, false},
             {"superscripts", "B", "500", "  ", D + "ax\x1Bp2\x1Bs", "  ", D + "ax" + U(0x00B2), false},
             {"an unknown designation shows and keeps the text", "B", "500", "  ", D + "ab\x1B(Zcd", "  ",
              D + "ab[MARC+1B285A]cd", true},
             {"an escape at the end of the field", "B", "500", "  ", D + "ab\x1B", "  ", D + "ab[MARC+1B]", true},
             {"a cut designation", "B", "500", "  ", D + "ab\x1B(", "  ", D + "ab[MARC+1B28]", true},
             {"an escape before a delimiter", "B", "500", "  ", D + "ab\x1B" + D + "cd", "  ",
              D + "ab[MARC+1B]" + D + "cd", true},
             {"a control field", "B", "001", "",
              "ab\xE2"
              "c",
              "", "abc" + kAcute, false},
             {"pointed Hebrew", "B", "245", "10",
              D + "a\x1B(2\x4B"
                  "a\x40`\x1B(B",
              "10", D + "a" + U(0x05D1) + U(0x05BC) + U(0x05D0) + U(0x05B7), false},
             {"Arabic harakat", "B", "880", "  ",
              D + "a\x1B(3\x6E"
                  "H\x1B(B",
              "  ", D + "a" + U(0x0628) + U(0x064E), false},
         });
}

// Numeric references are resolved during the field translation, in hex or decimal. One that cannot
// be resolved stays as plain text and does not count as an error, so the error flag is false
// throughout these cases.
TEST(TranslateMarc2Utf8OneField, References) {
  Utf8MarcRecordClass r;
  // The pair D83D DE00 is joined as 10000 + 3D * 400 + 200 = 1F600, all in hex. The reference to
  // 1F must stay as written, because the octet it names would start a new subfield. A mark before
  // a reference waits for the referenced letter as it would for a plain one.
  RunFieldCases(
      r, {
             {"&#x41;", "B", "500", "  ", D + "a&#x41;", "  ", D + "aA", false},
             {"&#xe9;", "B", "500", "  ", D + "a&#xe9;", "  ", D + "a" + U(0xE9), false},
             {"five hex digits", "B", "500", "  ", D + "a&#x1F600;", "  ", D + "a" + U(0x1F600), false},
             {"a surrogate pair", "B", "500", "  ", D + "a&#xd83dde00;", "  ", D + "a" + U(0x1F600), false},
             {"upper-case X", "B", "500", "  ", D + "a&#XE9;", "  ", D + "a" + U(0xE9), false},
             {"no semicolon", "B", "500", "  ", D + "a&#xE9 x", "  ", D + "a" + U(0xE9) + " x", false},
             {"decimal", "B", "500", "  ", D + "a&#233;", "  ", D + "a" + U(0xE9), false},
             {"a mark before a reference goes behind it", "B", "500", "  ", D + "a\xE2&#x65;", "  ", D + "ae" + kAcute,
              false},
             {"a lone surrogate stays", "B", "500", "  ", D + "a&#xD800;", "  ", D + "a&#xD800;", false},
             {"a delimiter by reference stays", "B", "500", "  ", D + "a&#x1F;b", "  ", D + "a&#x1F;b", false},
             {"beyond U+10FFFF stays", "B", "500", "  ", D + "a&#x110000;", "  ", D + "a&#x110000;", false},
             {"no digits stays", "B", "500", "  ", D + "a&#x;", "  ", D + "a&#x;", false},
             {"an ampersand", "B", "500", "  ", D + "aR&D", "  ", D + "aR&D", false},
         });
}

// The same references in the pass that works on text alone, without field, tag or sets. A blank
// may end a reference in place of the semicolon, but one cut off by the end of the text stays as
// it is.
TEST(TranslateMarc2Utf8HexNotation, Forms) {
  Utf8MarcRecordClass r;
  struct Case {
    std::string In, Out;
  };
  // Eight decimal digits and seven hex digits both give values beyond U+10FFFF here and are left
  // alone. "&#x26;#x41;" becomes "&#x41;" and no further: the pass does not read its own output
  // again, or an escaped ampersand would turn into a new reference.
  const std::vector<Case> cases = {
      {"&#XE9;", U(0xE9)},
      {"&#xE9 b", U(0xE9) + " b"},
      {"&#233;", U(0xE9)},
      {"&#12345;", U(12345)},
      {"&#128512;", U(0x1F600)},
      {"&#12345678;", "&#12345678;"},
      {"&#x1234567;", "&#x1234567;"},
      {"a&#x41;b&#x42;c&#67;", "aAbBcC"},
      {"ab&#", "ab&#"},
      {"&#xE9", "&#xE9"},
      {"&#x26;#x41;", "&#x41;"},
      {"no reference", "no reference"},
  };
  for (const Case& c : cases) {
    std::string s = c.In;
    r.TranslateMarc2Utf8HexNotation(s);
    EXPECT_EQ(s, c.Out) << c.In;
  }
}

// The pattern applies to an 880 field with right-to-left text. An 880 in Cyrillic and a 245 in
// Hebrew come back unchanged.
TEST(TranslateMarc2Utf8OneFieldLcPattern, RightToLeftSubfields) {
  Utf8MarcRecordClass r;
  const std::string alef = U(0x05D0), bet = U(0x05D1);
  EXPECT_EQ(r.TranslateMarc2Utf8OneFieldLcPattern("880", D + "6245-01" + D + "aRus " + U(0x0430)),
            D + "6245-01" + D + "aRus " + U(0x0430));
  EXPECT_EQ(r.TranslateMarc2Utf8OneFieldLcPattern("245", D + "a" + alef), D + "a" + alef);
  // A right-to-left mark goes before each delimiter except the first of the field, and behind each
  // subfield code except that of $6. The link text of $6 follows its code directly.
  EXPECT_EQ(r.TranslateMarc2Utf8OneFieldLcPattern("880", D + "6245-01/(2/r" + D + "a" + alef + D + "c" + bet),
            D + "6245-01/(2/r" + kRlm + D + "a" + kRlm + alef + kRlm + D + "c" + kRlm + bet);
  // A $6 for a 260: its $c is embedded left to right, the PDF before the
  // final full stop; a second run adds nothing.
  const std::string in = D + "6260-02/(2/r" + D + "a" + alef + " :" + D + "b" + bet + "," + D + "c1990.";
  // Within $c the order is code, right-to-left mark, opening of the embedding, date, closing, full
  // stop. The full stop stays outside the embedding.
  const std::string want = D + "6260-02/(2/r" + kRlm + D + "a" + kRlm + alef + " :" + kRlm + D + "b" + kRlm + bet +
                           "," + kRlm + D + "c" + kRlm + kLre + "1990" + kPdf + ".";
  // The result is fed back in below, since a field may already carry the marks. The pass has to
  // recognise its own marks and not double them.
  const std::string once = r.TranslateMarc2Utf8OneFieldLcPattern("880", in);
  EXPECT_EQ(once, want);
  EXPECT_EQ(r.TranslateMarc2Utf8OneFieldLcPattern("880", once), want);
  // A $c that is not the last subfield gets its PDF at its own end.
  const std::string mid = D + "6260-02/(2/r" + D + "c1990" + D + "a" + alef;
  const std::string midWant =
      D + "6260-02/(2/r" + kRlm + D + "c" + kRlm + kLre + "1990" + kPdf + kRlm + D + "a" + kRlm + alef;
  EXPECT_EQ(r.TranslateMarc2Utf8OneFieldLcPattern("880", mid), midWant);
  EXPECT_EQ(r.TranslateMarc2Utf8OneFieldLcPattern("880", midWant), midWant);
  // A PDF written after the full stop goes before it.
  EXPECT_EQ(r.TranslateMarc2Utf8OneFieldLcPattern("880", D + "6260-02" + D + "c" + kRlm + kLre + alef + "." + kPdf),
            D + "6260-02" + kRlm + D + "c" + kRlm + kLre + alef + kPdf + ".");
}

// A field with two $6 for a 260, one of them after its $c, or with an
// empty $c: the $c is embedded once, every subfield gets its marks in one
// run, and a second run adds nothing.
TEST(TranslateMarc2Utf8OneFieldLcPattern, TwoLinksToA260MarkTheFieldOnce) {
  Utf8MarcRecordClass r;
  const std::string alef = U(0x05D0);
  struct Case {
    std::string In, Want;
  };
  // Once a field is marked, a subfield with Latin text such as "bx" gets its marks as well. The
  // second case has both links behind the $c, so the links must be found before the $c is handled.
  // An empty $c still gets the opening and the closing, next to each other.
  const std::vector<Case> cases = {
      {D + "6260-01" + D + "6260-02" + D + "a" + alef + D + "c1990.", D + "6260-01" + kRlm + D + "6260-02" + kRlm + D +
                                                                          "a" + kRlm + alef + kRlm + D + "c" + kRlm +
                                                                          kLre + "1990" + kPdf + "."},
      {D + "a" + alef + D + "c1990" + D + "bx" + D + "6260-01" + D + "6260-02",
       D + "a" + kRlm + alef + kRlm + D + "c" + kRlm + kLre + "1990" + kPdf + kRlm + D + "b" + kRlm + "x" + kRlm + D +
           "6260-01" + kRlm + D + "6260-02"},
      {D + "6260-01" + D + "a" + alef + D + "c" + D + "bx", D + "6260-01" + kRlm + D + "a" + kRlm + alef + kRlm + D +
                                                                "c" + kRlm + kLre + kPdf + kRlm + D + "b" + kRlm + "x"},
  };
  for (const Case& c : cases) {
    const std::string once = r.TranslateMarc2Utf8OneFieldLcPattern("880", c.In);
    EXPECT_EQ(once, c.Want) << c.In;
    EXPECT_EQ(r.TranslateMarc2Utf8OneFieldLcPattern("880", once), c.Want) << c.In;
  }
}

// With the output set "ULC" the field translation runs the pattern as a further step. The
// backquote between the escapes first becomes U+05D0, and the direction marks are set around the
// translated letter.
TEST(TranslateMarc2Utf8OneField, UlcVariantAddsThePattern) {
  Utf8MarcRecordClass r;
  r.CharacterSetOut("ULC");
  std::string ind = "  ", text = D + "6260-02/(2/r" + D + "a\x1B(2`\x1B(B" + D + "c1990.";
  bool changed = false, error = false;
  r.TranslateMarc2Utf8OneField("B", "880", ind, text, changed, error);
  const std::string want =
      D + "6260-02/(2/r" + kRlm + D + "a" + kRlm + U(0x05D0) + kRlm + D + "c" + kRlm + kLre + "1990" + kPdf + ".";
  EXPECT_EQ(text, want);
  EXPECT_TRUE(changed);
}

TEST(ConvertRecordToUtf8, ReadIntoTheRightToLeftVariant) {
  // The output set "ULC" converts a MARC-8 record read, with the pattern.
  Utf8MarcRecordClass r;
  // The set has to be chosen before the read, because the read itself converts. Afterwards the
  // output set reads back as plain "U", and the variant can be told by UlcVariant alone.
  r.CharacterSetOut("ULC");
  r.MarcRecordIn(BuildRecord({{"001", "r1"}, {"880", "  " + D + "6245-01/(2/r" + D + "a\x1B(2`\x1B(B"}},
                             "00000nam  2200000 a 4500"));
  EXPECT_EQ(r.CharacterSetOut(), "U");
  EXPECT_TRUE(r.UlcVariant());
  EXPECT_TRUE(r.Utf8Mode());
  ASSERT_TRUE(r.FldFindFirst("880", ""));
  EXPECT_EQ(r.FldText(), D + "6245-01/(2/r" + kRlm + D + "a" + kRlm + U(0x05D0));
  // A subfield code of several octets keeps them together.
  EXPECT_EQ(r.TranslateMarc2Utf8OneFieldLcPattern("880", D + U(0x2113) + U(0x05D0)), D + U(0x2113) + kRlm + U(0x05D0));
}

// Here the caller names the starting sets, written like the escape sequence without its ESC: "(N"
// for G0 and ")Q" for G1. The octet 41 is below 80 hex and is looked up in G0, F3 is above and is
// looked up in G1. The caller's G0 string is the same after the call.
TEST(TranslateMarc2Utf8Text, GivenSetsAndFailures) {
  Utf8MarcRecordClass r;
  std::string g0 = "(N", g1 = ")Q";
  std::string text = "A\xF3";
  bool changed = false, error = false;
  r.TranslateMarc2Utf8Text(g0, g1, "500", text, changed, error);
  EXPECT_EQ(text, U(0x0430) + U(0x046A));
  EXPECT_TRUE(changed);
  EXPECT_FALSE(error);
  EXPECT_EQ(g0, "(N");
  g0 = "$,1";
  text = "!0!";
  r.TranslateMarc2Utf8Text(g0, g1, "880", text, changed, error);
  EXPECT_EQ(text, U(0x4E00));
  // No set has this name, so each octet fails on its own: a gives [MARC+61] and b gives [MARC+62],
  // with one entry each in the failure list. Positions count octets from 1, which puts b at 2.
  g0 = ")B?";
  text = "ab";
  r.TranslateMarc2Utf8Text(g0, g1, "500", text, changed, error);
  EXPECT_EQ(text, "[MARC+61][MARC+62]");
  EXPECT_TRUE(error);
  ASSERT_EQ(r.TranslationFailures().size(), 2u);
  EXPECT_EQ(r.TranslationFailures()[1].Position, 2);
  EXPECT_EQ(r.TranslationFailures()[1].Octets, "b");
}

// Reads the designation at a 1-based position, stores the set name and cuts the text up to the end
// of the sequence, including what stood before the escape.
TEST(TranslateMarc2Utf8OneFieldFindBreakAdjustCode, ReadsOneSequence) {
  Utf8MarcRecordClass r;
  struct Case {
    std::string Work;
    int64_t Escape;
    std::string Set, Rest;
  };
  // In the first case the escape is octet 3, so "ab" is dropped with it, and the comma is left out
  // of the name "$1". Both designations of ASCII give "s". An unknown or cut sequence is removed
  // but leaves the old set in force. A position that holds no escape, lies past the end or is
  // negative changes nothing.
  const std::vector<Case> cases = {
      {"ab\x1B$,1xyz", 3, "$1", "xyz"}, {"\x1B$)1xyz", 1, "$)1", "xyz"}, {"\x1B(!Exyz", 1, "(!E", "xyz"},
      {"\x1B(Bxyz", 1, "s", "xyz"},     {"\x1B)Bxyz", 1, "s", "xyz"},    {"\x1B(Zxyz", 1, "old", "xyz"},
      {"\x1B$", 1, "old", ""},          {"abc", 2, "old", "abc"},        {"abc", 9, "old", "abc"},
      {"abc", -4, "old", "abc"},
  };
  for (const Case& c : cases) {
    std::string set = "old", work = c.Work;
    r.TranslateMarc2Utf8OneFieldFindBreakAdjustCode(set, c.Escape, work);
    EXPECT_EQ(set, c.Set) << c.Work;
    EXPECT_EQ(work, c.Rest) << c.Work;
  }
}

// A MARC-8 record (blank leader/09) of the given fields.
std::string Marc8Record(const std::vector<std::pair<std::string, std::string>>& fields) {
  return BuildRecord(fields, "00000nam  2200000 a 4500");
}

// One object reads several records in turn, so these steps also check that text, flags and
// failures of one record do not leak into the next. The order of the steps matters, since each
// read replaces the record that the checks before it looked at.
TEST(ConvertRecordToUtf8, WholeRecords) {
  EXPECT_TRUE(Utf8MarcRecordClass::CharacterSetConversionBuilt('M', 'U'));
  EXPECT_TRUE(Utf8MarcRecordClass::CharacterSetConversionBuilt('O', 'U'));
  EXPECT_TRUE(Utf8MarcRecordClass::CharacterSetConversionBuilt('V', 'U'));
  const std::string f008 =
      "240101s1999    xxu\xE2"
      "               eng d";
  Utf8MarcRecordClass r;
  // Each field stands for a rule: 001 is translated, 005 keeps its octet E2 as read, 066 is
  // removed because it lists MARC-8 sets, 245 has its second indicator recounted from 5 to 4 and
  // holds one octet that cannot be translated.
  r.MarcRecordIn(Marc8Record({{"001",
                               "ab\xE2"
                               "c"},
                              {"005", "20240101\xE2"},
                              {"008", f008},
                              {"066", "  " + D + "c(2"},
                              {"245", "05" + D +
                                          "aThe \xE2"
                                          "ete" +
                                          D + "b\x8F"},
                              {"500", "  " + D + "aPlain"},
                              {"880", "  " + D + "6500-01" + D + "a\x1B(2`\x1B(B"}}));
  // Asserted first, because the later checks mean nothing for a record that was refused.
  ASSERT_EQ(r.IsMarcErrorText(), "");
  EXPECT_EQ(r.CharacterSetIn(), "M");
  EXPECT_EQ(r.CharacterSetOut(), "U");
  EXPECT_FALSE(r.ReadKeptUnconverted());
  EXPECT_TRUE(r.MarcRecordTranslated());
  EXPECT_EQ(r.Leader()[9], 'a');
  EXPECT_FALSE(r.FldFindFirst("066", ""));
  ASSERT_TRUE(r.FldFindFirst("001", ""));
  EXPECT_EQ(r.FldText(), "abc" + kAcute);
  ASSERT_TRUE(r.FldFindFirst("005", ""));
  EXPECT_EQ(r.FldText(), "20240101\xE2");
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  EXPECT_EQ(r.FldInd(), "04");
  EXPECT_EQ(r.FldText(), D + "aThe e" + kAcute + "te" + D + "b[MARC+8F]");
  ASSERT_TRUE(r.FldFindFirst("880", ""));
  EXPECT_EQ(r.FldText(), D + "6500-01" + D + "a" + U(0x05D0));
  ASSERT_EQ(r.TranslationFailures().size(), 1u);
  EXPECT_EQ(r.TranslationFailures()[0].Tag, "245");
  // The position counts octets of the field as read, from 1 and without the indicators: delimiter,
  // a, "The ", E2, "ete", delimiter and b take 12, so 8F is the 13th. In the translated text the
  // acute takes two octets and the place would be 14.
  EXPECT_EQ(r.TranslationFailures()[0].Position, 13);
  EXPECT_EQ(r.TranslationFailures()[0].Octets, "\x8F");
  const std::string out = r.MarcRecordOut();
  EXPECT_EQ(out[9], 'a');
  // The leader takes 24 octets and the first 1E ends the directory, so the stretch looked at here
  // is the directory.
  EXPECT_TRUE(IsValidUtf8(out.substr(24, out.find('\x1E') - 24)));

  // The next record read starts a new list, and a record without an octet
  // to translate is labelled UTF-8 all the same.
  r.MarcRecordIn(Marc8Record({{"001", "plain"}, {"066", "  " + D + "c(2"}, {"245", "00" + D + "aPlain"}}));
  EXPECT_TRUE(r.TranslationFailures().empty());
  EXPECT_EQ(r.CharacterSetOut(), "U");
  EXPECT_EQ(r.MarcRecordOut()[9], ' ') << "plain ASCII reaches UTF-8 as read";

  // "V" reads its own octets: 0xC0 is a superscript zero there, the degree
  // sign in MARC-8.
  r.CharacterSetIn("V");
  r.MarcRecordIn(Marc8Record({{"001", "v1"}, {"500", "  " + D + "a\xC0"}}));
  ASSERT_TRUE(r.FldFindFirst("500", ""));
  EXPECT_EQ(r.FldText(), D + "a" + U(0x2070));
  // The input set governs the reads that come after it, so it is switched before the record is
  // read. The same octet C0 that gave U+2070 now gives U+00B0.
  r.CharacterSetIn("M");
  r.MarcRecordIn(Marc8Record({{"001", "m1"}, {"500", "  " + D + "a\xC0"}}));
  ASSERT_TRUE(r.FldFindFirst("500", ""));
  EXPECT_EQ(r.FldText(), D + "a" + U(0x00B0));

  // A field written in UTF-8 among MARC-8 ones is taken as it is.
  r.CharacterSetIn("U");
  // The decision is made field by field. In 500 the E2 is followed by a plain e, which cannot
  // continue a UTF-8 sequence, so the field is read as MARC-8. In 590 the octets C3 A9 are a
  // well-formed sequence.
  r.MarcRecordIn(Marc8Record({{"001", "x1"},
                              {"500", "  " + D +
                                          "a\xE2"
                                          "e"},
                              {"590", "  " + D + "aCaf\xC3\xA9"}}));
  ASSERT_TRUE(r.FldFindFirst("590", ""));
  EXPECT_EQ(r.FldText(), D + "aCafe" + kAcute) << "decomposed like any UTF-8 text";
  ASSERT_TRUE(r.FldFindFirst("500", ""));
  EXPECT_EQ(r.FldText(), D + "ae" + kAcute);
}

// An escape right after a delimiter designates the set of the subfield's
// text; the subfield keeps its code, in the record and in MARCXML.
TEST(ConvertRecordToUtf8, EscapeBeforeASubfieldCode) {
  Utf8MarcRecordClass r;
  // Behind the escape the a is still the subfield code, and the b after it is the first octet read
  // in the Greek set, giving U+03B2. ESC s returns to ASCII before the next delimiter.
  r.MarcRecordIn(Marc8Record({{"001", "g1"}, {"500", "  " + D + "\x1B(Sab\x1Bs" + D + "cz"}}));
  ASSERT_TRUE(r.FldFindFirst("500", ""));
  EXPECT_EQ(r.FldText(), D + "a" + U(0x03B2) + D + "cz");
  ASSERT_TRUE(r.SfdMoveFirst(true));
  EXPECT_EQ(r.SfdCode(), "a");
  EXPECT_EQ(r.SfdText(), U(0x03B2));
  // The "<" behind the letter pins the end of the element, so a leftover octet of the escape in
  // the text would make the search fail.
  EXPECT_NE(r.XMLRecordOut(XmlOutMarcXml).find("code=\"a\">" + U(0x03B2) + "<"), std::string::npos);
}

TEST(ConvertRecordToUtf8, OutputSetAssignmentConverts) {
  Utf8MarcRecordClass r;
  // With "M" as the output set the read leaves the MARC-8 octets alone. Without this line the
  // record would already be converted and the assignment below would have nothing to do.
  r.CharacterSetOut("M");
  r.MarcRecordIn(Marc8Record({{"001", "m1"},
                              {"500", "  " + D +
                                          "a\xE2"
                                          "e"}}));
  EXPECT_EQ(r.CharacterSetOut(), "M");
  ASSERT_TRUE(r.FldFindFirst("500", ""));
  EXPECT_EQ(r.FldText(), D + "a\xE2"
                             "e");
  // Assigning the set is enough to convert the record already held; no second read is needed. The
  // field is searched again before its text is compared.
  r.CharacterSetOut("U");
  EXPECT_TRUE(r.MarcRecordTranslated());
  ASSERT_TRUE(r.FldFindFirst("500", ""));
  EXPECT_EQ(r.FldText(), D + "ae" + kAcute);
  // The RTF of a field of a record held in MARC-8 is translated first.
  r.CharacterSetOut("M");
  EXPECT_EQ(r.TranslateMarc2RTF("\xE2"
                                "e",
                                false, 10, true, true, false),
            "e\\u769?");
}

// Runs the command line program itself and compares its whole output, so a change in the wording
// of its messages has to be repeated here. The program must have been built before this test runs.
TEST(ConvertRecordToUtf8, ToolListsUntranslatableOctets) {
  namespace fs = std::filesystem;
  // The process number in the name keeps test runs that go on at the same time out of each other's
  // files.
  const fs::path dir = fs::temp_directory_path() / ("vellory-translate-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "two.mrc";
  // Kept in a variable because its size is the offset at which the second record starts, and the
  // expected listing quotes that number.
  const std::string first = Marc8Record({{"001", "a1"},
                                         {"500", "  " + D +
                                                     "ae\xE2"
                                                     "e"}});
  {
    // Binary mode keeps line end conversion away from the octets, which would shift the offsets.
    std::ofstream out(file, std::ios::binary);
    out << first << Marc8Record({{"001", "a2"}, {"500", "  " + D + "ax\x1B(Zy" + D + "b\x8F"}});
  }
  const std::string tool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc -q ";
  std::string output;
  // In the second record the delimiter, a and x take positions 1 to 3, so the escape sequence
  // starts at 4. It fills 4 to 6, then y, a delimiter and b follow, and 8F is at 10. The sequence
  // 1B 28 5A counts as one failure, which gives 2 in all.
  const std::string listing = "record 2 at offset " + std::to_string(first.size()) +
                              ": untranslatable MARC-8 octets in 500 at position 4: 1B 28 5A\n"
                              "record 2 at offset " +
                              std::to_string(first.size()) +
                              ": untranslatable MARC-8 octets in 500 at position 10: 8F\n"
                              "2 records read: 2 accepted, 0 refused\n"
                              "  2 untranslatable MARC-8 octet sequences in 1 records\n";
  EXPECT_EQ(CommandStatus(tool + "--out U '" + file.string() + "'", output), 0);
  EXPECT_EQ(output, listing);
  // The strict option changes the exit status to 1 but not the listing: both records still count
  // as accepted.
  EXPECT_EQ(CommandStatus(tool + "--strict '" + file.string() + "'", output), 1);
  EXPECT_EQ(output, listing);
  // The checks above are of the EXPECT kind, which go on after a failure, so the directory is
  // removed in that case too.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vellory
