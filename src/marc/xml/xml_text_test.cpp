// XML escaping and element building: the escapers, AddQuotes, XmlTags,
// XmlConditionText, XmlAttributeText, XmlElementFromSubfields, and the
// frame's refusals and cursor.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_output.h"
#include "marc/xml/xml_text.h"

namespace vellory {
namespace {

// Works from the inside out: the two escapers on strings of their own, then the text members of
// Utf8MarcRecordClass, then elements built from subfields, and last whole documents from
// XMLRecordOut. The element cases share one fixture record and depend on its cursor: At places it,
// Element builds from there, and a few cases then check where it was left. Results are compared
// octet for octet, so a changed space or another choice of reference fails a case.
const std::string D(1, '\x1F');
const std::string FFFD = "\xEF\xBF\xBD";

// One input with what each escaper must make of it. A single count serves both, since the two
// tables forbid the same octets; TAB, LF and CR differ only in being written as references in
// attributes, which is not counted.
struct EscapeCase {
  std::string In;
  std::string Text;       // element text
  std::string Attribute;  // attribute value
  int64_t Replaced;
};

TEST(XmlEscapers, Table) {
  // Octets that form no sequence are replaced one by one, so E1 80 counts 2, while EF BF BE is a
  // well-formed sequence for a forbidden character and counts 1. A literal is split where a hex
  // escape meets a letter that is also a hex digit: "\x1Fa" would be read as one escape. The NUL
  // case passes its length, as a plain literal would end at the NUL.
  const EscapeCase cases[] = {
      {"Tom & Jerry's <best>", "Tom &amp; Jerry&apos;s &lt;best&gt;", "Tom &amp; Jerry's &lt;best>", 0},
      {"&amp;", "&amp;amp;", "&amp;amp;", 0},
      {"say \"hi\"", "say &quot;hi&quot;", "say &quot;hi&quot;", 0},
      {"a\tb\nc\rd", "a\tb\nc\rd", "a&#9;b&#10;c&#13;d", 0},
      {std::string("n\0l", 3), "n" + FFFD + "l", "n" + FFFD + "l", 1},
      {"\x1B(B\x1F"
       "a\x1E\x1D",
       FFFD + "(B" + FFFD + "a" + FFFD + FFFD, FFFD + "(B" + FFFD + "a" + FFFD + FFFD, 4},
      {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9", 0},
      {"cut \xC3", "cut " + FFFD, "cut " + FFFD, 1},
      {"\xFF\xFE", FFFD + FFFD, FFFD + FFFD, 2},
      {"\xC0\xAF", FFFD + FFFD, FFFD + FFFD, 2},                    // overlong "/"
      {"\xED\xA0\x80", FFFD + FFFD + FFFD, FFFD + FFFD + FFFD, 3},  // a surrogate
      {"\xEF\xBF\xBE|\xEF\xBF\xBF", FFFD + "|" + FFFD, FFFD + "|" + FFFD, 2},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 0},
      {"\xE0\xA0\x80\xEF\xBF\xBD", "\xE0\xA0\x80\xEF\xBF\xBD", "\xE0\xA0\x80\xEF\xBF\xBD", 0},
      {"\xE0\x80\xAF", FFFD + FFFD + FFFD, FFFD + FFFD + FFFD, 3},               // overlong
      {"\xE1\x80", FFFD + FFFD, FFFD + FFFD, 2},                                 // cut short
      {"\xC2\x98The\xC2\x9C", "\xC2\x98The\xC2\x9C", "\xC2\x98The\xC2\x9C", 0},  // non-sort marks stay
      {"", "", "", 0},
  };
  // Each case alone, and between runs of plain text of every length up to
  // forty octets (the escapers pass over plain text in blocks).
  const std::string plain = "abcdefghijklmnopqrstuvwxyz0123456789 ABC";
  for (const EscapeCase& c : cases) {
    // Moves the case through all 41 positions, so that it falls inside a sixteen-octet block,
    // across its end and in the short rest after the last block. With 15 octets before it, C2 98
    // has its first octet in one block and its second in the next. At 40 nothing follows, so "cut
    // \xC3" is ended by the end of the text instead of a letter. The empty case needs only the
    // positions 0 and 40, as its input is the same at each.
    for (size_t before = 0; before <= plain.size(); before += c.In.empty() ? plain.size() : 1) {
      const std::string head = plain.substr(0, before), tail = plain.substr(before);
      std::string text, attribute;
      // Fresh for each round, because the escapers add to the count they are given.
      int64_t nText = 0, nAttribute = 0;
      AppendXmlEscapedText(text, head + c.In + tail, nText);
      AppendXmlEscapedAttribute(attribute, head + c.In + tail, nAttribute);
      EXPECT_EQ(text, head + c.Text + tail) << c.In << " after " << before;
      EXPECT_EQ(attribute, head + c.Attribute + tail) << c.In << " after " << before;
      EXPECT_EQ(nText, c.Replaced) << c.In;
      EXPECT_EQ(nAttribute, c.Replaced) << c.In;
    }
  }
}

TEST(XmlEscapers, LongTextHasNoLengthLimit) {
  Utf8MarcRecordClass r;
  // Every octet needs a reference, so the text grows from 100,000 to 500,000 octets.
  const std::string text(100000, '&');
  std::string expected;
  for (int i = 0; i < 100000; ++i) expected += "&amp;";
  EXPECT_EQ(r.XmlConditionText(text), expected);
}

TEST(XmlEscapers, SuperscriptZeroBecomesDegree) {
  // The two adjacent zeros test that reading stays ahead of writing: each replacement saves one
  // octet, and the text shrinks from 16 octets to 13.
  std::string s = "10\xE2\x81\xB0 and \xE2\x81\xB0\xE2\x81\xB0";
  ReplaceSuperscriptZeroByDegree(s);
  EXPECT_EQ(s, "10\xC2\xB0 and \xC2\xB0\xC2\xB0");
}

TEST(XmlEscapers, SingleByteRecordTextBecomesUtf8) {
  std::string out;
  Utf8MarcRecordClass m;
  m.CharacterSetOut("M");
  m.AppendRecordTextAsUtf8(out,
                           "Caf\xE2"
                           "e");  // MARC-8 acute before its letter
  // The acute moves behind its letter and stays a combining mark, U+0301 (CC 81); the Latin-1
  // letter below becomes the single character U+00E9 instead.
  EXPECT_EQ(out, "Cafe\xCC\x81");
  out.clear();
  Utf8MarcRecordClass l;
  l.CharacterSetOut("L");
  l.AppendRecordTextAsUtf8(out, "Caf\xE9");
  EXPECT_EQ(out, "Caf\xC3\xA9");
}

TEST(XmlTextMembers, QuotesTagsAndCounts) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.AddQuotes("personal"), "\"personal\"");
  EXPECT_EQ(r.AddQuotes("a\"b"), "\"a\"b\"");  // nothing escaped inside
  // The end tag takes only the name before the first space, so the attribute is not repeated in
  // it.
  EXPECT_EQ(r.XmlTags("name type=" + r.AddQuotes("personal"), "Smith"), "<name type=\"personal\">Smith</name>");
  EXPECT_EQ(r.XmlTags("title", ""), "<title></title>");
  EXPECT_EQ(r.XmlAttributeText("Partial\tcontents & <more>"), "Partial&#9;contents &amp; &lt;more>");
  // Clears the record's count first, so that the 1 expected below is the single \x1F.
  r.XmlReplacedCharactersReset();
  EXPECT_EQ(r.XmlConditionText("a\x1F"
                               "b"),
            "a" + FFFD + "b");
  EXPECT_EQ(r.XmlReplacedCharacters(), 1);
}

// The record of the element-building cases: 245 $a $b, 650 $a $x $v $z.
class ElementFromSubfields : public ::testing::Test {
 protected:
  // The data carries the edge cases: $v stands between $x and $z in 650, 505 $a has a label after
  // its TAB, and 246 $a is three characters in five octets.
  void SetUp() override {
    r_.NewRecord("a", "m");
    r_.FldAdd("245", "14", D + "aThe hobbit :" + D + "bor, There and back again");
    r_.FldAdd("650", " 0", D + "aMusic" + D + "xHistory" + D + "vSources" + D + "zItaly");
    r_.FldAdd("505", "0 ", D + "aContents\tPartial contents" + D + "tOne");
    r_.FldAdd("246", "3 ", D + "a\xC3\xA9t\xC3\xA9" + D + "bsecond");
  }
  // Returns void because ASSERT_TRUE may be used only in such a function. A failure leaves At
  // alone, and the calling test goes on.
  void At(const std::string& tag, const std::string& code) {
    ASSERT_TRUE(r_.FldFindFirst(tag, ""));
    if (code.empty()) {
      r_.SfdMoveTop();
    } else {
      ASSERT_TRUE(r_.SfdFindFirst(code, ""));
    }
  }
  std::string Element(const std::string& path, int64_t nonSort, const std::string& codes, const std::string& stop,
                      const std::string& separators, bool trim = false, bool omitLabel = false) {
    return r_.XmlElementFromSubfields(path, nonSort, codes, stop, separators, trim, omitLabel);
  }
  Utf8MarcRecordClass r_;
};

TEST_F(ElementFromSubfields, TitlesAndPlainText) {
  At("245", "a");
  // The first 4 characters, "The ", go to nonSort; trimming then takes " :" off the rest, "hobbit
  // :".
  EXPECT_EQ(Element("title", 4, "a", "", " ", true), "<nonSort>The </nonSort><title>hobbit</title>");
  At("245", "b");
  EXPECT_EQ(Element("subTitle", 0, "b", "", " "), "<subTitle>or, There and back again</subTitle>");
  At("245", "a");
  // An empty path gives the joined text without tags.
  EXPECT_EQ(Element("", 0, "ab", "", " "), "The hobbit : or, There and back again");
  At("245", "a");
  EXPECT_EQ(Element("<part><text>", 0, "b", "", " "), "<part><text>or, There and back again</text></part>");
}

TEST_F(ElementFromSubfields, SeparatorListsAndStopCodes) {
  At("650", "");
  // The separator list pairs a code with the text put before that subfield: "x" with " -- ". $v
  // has an entry too, but is not among the codes wanted, so "Sources" stays out.
  EXPECT_EQ(Element("topic", 0, "axz", "", "v -- x -- y -- z -- "), "<topic>Music -- History -- Italy</topic>");
  At("650", "a");
  EXPECT_EQ(Element("topic", 0, "a", "vxyz", " "), "<topic>Music</topic>");
  EXPECT_EQ(r_.SfdCode(), "a");  // left on the last subfield before the stop code
  At("650", "a");
  // No subfield matches, and the result is empty, not an element without content.
  EXPECT_EQ(Element("topic", 0, "b", "", " "), "");
  EXPECT_EQ(r_.SfdPointer(), -1);  // ran off the field
}

TEST_F(ElementFromSubfields, NonSortAndLabels) {
  At("245", "");
  // 40 is more than the 12 characters of $a and even the 37 of the joined text, yet nonSort stops
  // at the end of $a, and the separator between the two is dropped.
  EXPECT_EQ(Element("title", 40, "ab", "", " "),
            "<nonSort>The hobbit :</nonSort><title>or, There and back again</title>");
  At("246", "a");
  // The count is in characters: 2 of them are three octets here. Counting octets would put only
  // the first letter in nonSort.
  EXPECT_EQ(Element("title", 2, "a", "", " "), "<nonSort>\xC3\xA9t</nonSort><title>\xC3\xA9</title>");
  At("505", "a");
  EXPECT_EQ(Element("note", 0, "a", "", " "), "<note displayLabel=\"Partial contents\">Contents</note>");
  At("505", "a");
  // Omitting the label drops the text after the TAB altogether; it does not return to the content.
  EXPECT_EQ(Element("note", 0, "a", "", " ", false, true), "<note>Contents</note>");
  At("505", "a");
  EXPECT_EQ(Element("note", 0, "at", "", " "), "<note>Contents One</note>");  // $t has no label: cleared
}

TEST(XmlFrame, RefusalsLeaveCursorAndSet) {
  Utf8MarcRecordClass r;
  r.NewRecord("a", "m");
  r.FldAdd("245", "10", D + "aTitle" + D + "bSub");
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  ASSERT_TRUE(r.SfdFindFirst("b", ""));
  const int64_t field = r.FldPointer(), subfield = r.SfdPointer();
  // Values outside the known forms give an empty string and must leave the record as it was.
  for (const int32_t form : {6, -1, 100}) {
    EXPECT_EQ(r.XMLRecordOut(form), "") << form;
    EXPECT_EQ(r.FldPointer(), field);
    EXPECT_EQ(r.SfdPointer(), subfield);
    EXPECT_EQ(r.CharacterSetOut(), "U");
  }
  EXPECT_NE(r.XMLRecordOut(XmlOutMarcXml), "");
  // A document that is made walks the record's fields, and must leave the cursor where it was as
  // well.
  EXPECT_EQ(r.FldPointer(), field);
  EXPECT_EQ(r.SfdPointer(), subfield);
}

TEST(XmlFrame, HoldingsRecordHasNoDisplayForm) {
  Utf8MarcRecordClass r;
  r.NewRecord("x", " ");
  ASSERT_EQ(r.MarcRecordFormat(), "H");
  // A holdings record is refused by forms 1 to 5 with an empty string; MARCXML alone still takes
  // it.
  for (const int32_t form : {1, 2, 3, 4, 5}) EXPECT_EQ(r.XMLRecordOut(form), "") << form;
  EXPECT_NE(r.XMLRecordOut(XmlOutMarcXml), "");
}

}  // namespace
}  // namespace vellory
