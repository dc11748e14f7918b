// Character references to text, and the two entity tables checked against
// the expectation generated from Python's html.entities.
#include <gtest/gtest.h>

#include <string>

#include "marc/utf8_marc_record_class.h"
#include "text/entity_tables.h"
#include "text/utf8_char_class.h"

namespace vellory {
namespace {

// One expected table entry. Numeric is the reference without its ampersand and semicolon, such as
// "#233", and is empty where the entry answers to its name alone. Stays is read only for the
// module table and marks a name whose reference must come back unchanged.
struct ExpectedRow {
  const char* Name;
  const char* Numeric;
  const char* Replacement;
  bool Stays;
};

// The macro defined around the include picks the rows, and it is undefined at once so that the
// second inclusion does not bring these rows in again.
constexpr ExpectedRow kExpectedRecordClass[] = {
#define EXPECT_RECORD_CLASS_ROWS
#include "marc/charsets/entity_tables_expected.inc"
#undef EXPECT_RECORD_CLASS_ROWS
};
constexpr ExpectedRow kExpectedModule[] = {
#define EXPECT_MODULE_ROWS
#include "marc/charsets/entity_tables_expected.inc"
#undef EXPECT_MODULE_ROWS
};

// Combining marks U+0301 and U+0300. The record class table answers with letter plus mark, so
// "&eacute;" gives "e" and this mark, while "&#xE9;" is decoded as a number and gives the single
// character C3 A9.
const std::string kAcute = "\xCC\x81";
const std::string kGrave = "\xCC\x80";

// "&" + name + ";".
std::string Ref(std::string_view name) {
  std::string ref(1, '&');
  ref.append(name);
  ref.push_back(';');
  return ref;
}

// With numeric off, a numeric reference is still replaced if the table has it: "&#233;" is,
// "&#8364;" stays.
std::string Xml(std::string_view text, bool numeric = true) {
  Utf8MarcRecordClass r;
  return r.XmlUnconditionText(text, numeric);
}
std::string Module(std::string_view text) {
  Utf8CharClass cc;
  Utf8MarcRecordClass r;
  return DecodeCharacterReferences(text, cc, r);
}

TEST(EntityTablesTest, RecordClassTableMatchesHtmlEntitiesWithDepartures) {
  const auto table = RecordClassEntityTable();
  ASSERT_EQ(table.size(), std::size(kExpectedRecordClass));
  // The fixed count catches an entry dropped from both the table and the expectation, which the
  // comparison above would let through. Both assertions stop the test before the loop can index
  // past the shorter list.
  ASSERT_EQ(table.size(), 253u);
  for (size_t i = 0; i < table.size(); ++i) {
    const ExpectedRow& want = kExpectedRecordClass[i];
    SCOPED_TRACE(want.Name);
    EXPECT_EQ(table[i].Name, want.Name);
    EXPECT_EQ(EntityReplacement(table[i]), want.Replacement);
    std::string numeric;
    if (table[i].HasNumericForm) numeric.append(1, '#').append(std::to_string(table[i].CodePoint));
    EXPECT_EQ(numeric, want.Numeric);
    // Through the public routine: by name and by numeric form, with the
    // numeric decoding off so that only the table can answer.
    EXPECT_EQ(Xml(Ref(want.Name), false), want.Replacement);
    // An empty Numeric would make the reference "&;", which belongs to no entry.
    if (*want.Numeric) {
      EXPECT_EQ(Xml(Ref(want.Numeric), false), want.Replacement);
    }
  }
}

TEST(EntityTablesTest, ModuleTableMatchesHtmlEntitiesWithDepartures) {
  const auto table = ModuleEntityTable();
  ASSERT_EQ(table.size(), std::size(kExpectedModule));
  ASSERT_EQ(table.size(), 79u);
  for (size_t i = 0; i < table.size(); ++i) {
    const ExpectedRow& want = kExpectedModule[i];
    SCOPED_TRACE(want.Name);
    EXPECT_EQ(table[i].Name, want.Name);
    const std::string ref = Ref(want.Name);
    EXPECT_EQ(Module(ref), want.Stays ? ref : std::string(want.Replacement));
    // The numeric form must be replaced even in a row whose named form stays.
    if (*want.Numeric) {
      EXPECT_EQ(Module(Ref(want.Numeric)), want.Replacement);
    }
  }
}

TEST(XmlUnconditionTextTest, Cases) {
  struct Case {
    std::string In;
    bool Numeric;
    std::string Want;
  };
  // Replaced text is not read again, so "&amp;lt;" ends as "&lt;". Outer blanks and line ends go,
  // and a lone C2 goes at the end but stays inside the text. For the surrogate pair D83D DE00,
  // 0x3D * 0x400 + 0x200 + 0x10000 gives 0x1F600.
  const Case cases[] = {
      {"AT&amp;T", true, "AT&T"},
      {"&amp;lt;", true, "&lt;"},
      {"caf&eacute;", true, "cafe" + kAcute},
      {"caf&#233;", false, "cafe" + kAcute},
      {"&Igrave;", true, "I" + kGrave},
      {"&bull;", true, "\xE2\x80\xA2"},
      {"&prime;", true, "\xE2\x80\xB2"},
      {"&#8736;&#8704;&#977;", false, "\xE2\x88\xA0\xE2\x88\x80\xCF\x91"},
      {"Fish &amp chips", true, "Fish & chips"},
      {"Fish &amp", true, "Fish &"},
      {"&euro;", true, "&euro;"},
      {"&#8364;", false, "&#8364;"},
      {"&#8364;", true, "\xE2\x82\xAC"},
      {"&#xE9;", true, "\xC3\xA9"},
      {"&#XE9;", true, "\xC3\xA9"},
      {"&xE9;", true, "\xC3\xA9"},
      {"&#xE9;", false, "&#xE9;"},
      {"&#65;", true, "A"},
      {"&#;&#x;&x;", true, ""},
      {"&#12a;", true, "&#12a;"},
      {"&xyz;", true, "&xyz;"},
      {"&rsquo;&rsaquo;", true, "\"'"},
      {"a&shy;b", true, "ab"},
      {"&frac12;", true, "1/2"},
      {"a&nbsp;b", true, "a b"},
      {"a\xC2\xA0"
       "b",
       true, "a b"},
      {"  text \xC2", true, "text"},
      {"a\xC2"
       "b",
       true,
       "a\xC2"
       "b"},
      {"line one\r\nline two", true, "line oneline two"},
      {"", true, ""},
      {"& x &; &", true, "& x &; &"},
      {"&EACUTE;", true, "&EACUTE;"},
      // A replacement that yields a blank ends the reference before it.
      {"&amp&nbsp;x", true, "& x"},
      // Numeric references beyond U+FFFF give their real character.
      {"&#128512;", true, "\xF0\x9F\x98\x80"},
      {"&#x1F600;", true, "\xF0\x9F\x98\x80"},
      {"&#x0001F600;", true, "\xF0\x9F\x98\x80"},
      {"&#xD83DDE00;", true, "\xF0\x9F\x98\x80"},  // written as a surrogate pair
      {"&#00000000065;", true, "A"},
      // Out of range, surrogates alone and overlong numbers stay.
      {"&#1114112;", true, "&#1114112;"},
      {"&#x110000;", true, "&#x110000;"},
      {"&#55357;", true, "&#55357;"},
      {"&#99999999999999999999;", true, "&#99999999999999999999;"},
  };
  // The message shows the input but not the Numeric flag, so rows sharing an input, such as
  // "&#8364;", are told apart by the expected text.
  for (const Case& c : cases) EXPECT_EQ(Xml(c.In, c.Numeric), c.Want) << c.In;
}

TEST(XmlUnconditionTextTest, OutsideUtf8ModeNothingChanges) {
  // Even the line end survives here, which the UTF-8 cases above lose.
  Utf8MarcRecordClass r;
  r.CharacterSetOut("M");
  EXPECT_EQ(r.XmlUnconditionText("a&amp;b\r\n", true), "a&amp;b\r\n");
}

TEST(XmlUnconditionTextTest, LongTextsAreLinearAndExact) {
  std::string in;
  std::string want;
  // Thirty digits overflow a 64-bit number and end at a blank, so they stay as written. Each
  // unfinished "&bogusname" but the last runs into the next round's "x" and ends at the ampersand
  // of "&amp;", which must still be decoded.
  for (int i = 0; i < 20000; ++i) {
    in += "x&amp;y&#" + std::string(30, '1') + " &bogusname";
    want += "x&y&#" + std::string(30, '1') + " &bogusname";
  }
  EXPECT_EQ(Xml(in), want);
}

TEST(DecodeCharacterReferencesTest, Cases) {
  struct Case {
    std::string In;
    std::string Want;
  };
  // Unlike the record class conversion, this one gives precomposed letters, keeps line ends and
  // the no-break space C2 A0, and leaves numbers outside its table alone, so "&#65;" stays.
  const Case cases[] = {
      {"caf&eacute;", "caf\xC3\xA9"},
      {"caf&#233;", "caf\xC3\xA9"},
      {"&#254;&#218;&#250;", "\xC3\xBE\xC3\x9A\xC3\xBA"},
      {"&lt;&gt;", "&lt;>"},
      {"&Atilde;&#195;", "\xC3\x83\xC3\x83"},
      {"&aelig;&Agrave;&agrave;", "\xC3\xA6\xC3\x80\xC3\xA0"},
      {"&raquo;&laquo;&#171;", "\"\xC2\xAB\xC2\xAB"},
      {"&acute;&ETH;", "\xC2\xB4\xC3\x90"},
      {"&euro;&#8364;&#65;", "&euro;&#8364;&#65;"},
      {"&amp;lt;", "&lt;"},
      {"&amp\nx", "&\nx"},
      {"a\r\nb\xC2\xA0", "a\r\nb\xC2\xA0"},
      {"Fish &amp chips", "Fish & chips"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Module(c.In), c.Want) << c.In;
}

}  // namespace
}  // namespace vellory
