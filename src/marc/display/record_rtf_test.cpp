// MARC text to RTF.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "marc/utf8_marc_record_class.h"

namespace vellory {
namespace {

// Builds a fresh record for each call, so no character set or other setting carries over from one
// case to the next. The document flag is false, so the result is the escaped text alone, without
// head or tail, and the size of 0 stands unused.
std::string Rtf(std::string_view in, bool braces = true, bool raw_high = false) {
  Utf8MarcRecordClass r;
  return r.TranslateMarc2RTF(in, false, 0, braces, true, raw_high);
}

TEST(TranslateMarc2RtfTest, DocumentWrapper) {
  Utf8MarcRecordClass r;
  // The size is given in points but RTF counts half-points, so 10 becomes \fs20 and 12 below
  // becomes \fs24. Empty text still yields a whole document with its closing \par.
  EXPECT_EQ(r.TranslateMarc2RTF("", true, 10, true, true, false),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
            "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial Unicode MS;}}"
            "\\viewkind4\\uc1\\pard\\f0\\fs20 \\par}");
  EXPECT_EQ(r.TranslateMarc2RTF("a\\b", true, 12, true, true, false),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
            "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial Unicode MS;}}"
            "\\viewkind4\\uc1\\pard\\f0\\fs24 a\\u92?b\\par}");
  // Without the wrapper, empty text gives an empty string, so a caller can join fragments without
  // stray RTF.
  EXPECT_EQ(r.TranslateMarc2RTF("", false, 10, true, true, false), "");
  // A size too large to double does not overflow.
  EXPECT_NE(r.TranslateMarc2RTF("", true, INT64_MAX, true, true, false).find("\\fs9223372036854775806 \\par}"),
            std::string::npos);
}

TEST(TranslateMarc2RtfTest, Cases) {
  struct Case {
    std::string In;
    // When false, braces are copied as they are, so they would act as RTF groups in a document.
    bool Braces;
    // When true, characters beyond ASCII are copied as their UTF-8 octets, while the delimiter,
    // backslash and braces are still escaped.
    bool RawHigh;
    std::string Want;
  };
  // The delimiter is written as U+2021, decimal 8225. U+1F600 takes two escapes, one for each
  // UTF-16 unit: 0xD83D is 55357 and 0xDE00 is 56832. Units above 32767 stay positive here, as
  // 40960 for U+A000 shows. An octet that starts no complete character, such as E9 before x, is
  // copied unchanged.
  const Case cases[] = {
      {"\x1F"
       "aTitle",
       true, false, "\\u8225?aTitle"},
      {"x\x1F", true, false, "x\\u8225?"},
      // A subfield code RTF gives a meaning to stays text.
      {"\x1F{x\x1F}y\x1F\\z", true, false, "\\u8225?\\{x\\u8225?\\}y\\u8225?\\u92?z"},
      {"\x1F{x", false, false, "\\u8225?{x"},
      {"\\", true, false, "\\u92?"},
      {"{x}", true, false, "\\{x\\}"},
      {"{x}", false, false, "{x}"},
      {"\xC3\xA9", true, false, "\\u233?"},
      {"\xE2\x82\xAC", true, false, "\\u8364?"},
      {"\xEA\x80\x80", true, false, "\\u40960?"},
      {"\xF0\x9F\x98\x80", true, false, "\\u55357?\\u56832?"},
      {"\xC3\xA9", true, true, "\xC3\xA9"},
      {"\\{\xC3\xA9\x1F"
       "a",
       true, true, "\\u92?\\{\xC3\xA9\\u8225?a"},
      {"\xE9x", true, false, "\xE9x"},
      {"\r\n\t\x1E\x1D", true, false, "\r\n\t\x1E\x1D"},
      {"caf\xC3\xA9 \xD7\xA9\xD7\x9C", true, false, "caf\\u233? \\u1513?\\u1500?"},
  };
  for (const Case& c : cases) EXPECT_EQ(Rtf(c.In, c.Braces, c.RawHigh), c.Want) << c.In;
}

TEST(TranslateMarc2RtfTest, BackslashFlagIsNotConsulted) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.TranslateMarc2RTF("a\\b", false, 0, true, false, false), "a\\u92?b");
}

TEST(TranslateMarc2RtfTest, MalformedTextStaysInsideTheText) {
  // Cut-off characters at the end, stray continuation octets: no read past
  // the end, output produced for every octet.
  const std::string samples[] = {"\xC3", "\xE2\x82", "\xF0\x9F\x98", "\x80\x80", "a\xBF", "\xFF\xFF\xFF\xFF\xFF"};
  // Only a non-empty result is required for these samples, so their exact output may change
  // without failing the test.
  for (const std::string& s : samples) {
    const std::string out = Rtf(s);
    EXPECT_FALSE(out.empty()) << s;
  }
}

TEST(TranslateMarc2RtfTest, OutsideUtf8ModeTheFieldIsTranslatedFirst) {
  Utf8MarcRecordClass r;
  // The mode belongs to the record, so it is set before translating, and the Rtf helper with its
  // own record cannot serve here.
  r.CharacterSetOut("M");
  // ASCII is the same text in MARC-8; a MARC-8 mark goes behind its letter.
  EXPECT_EQ(r.TranslateMarc2RTF("a\\{b}", false, 0, true, true, false), "a\\u92?\\{b\\}");
  // In MARC-8 the acute mark E2 stands before its letter; in the output U+0301 (769) follows the
  // e. The escape sequence ESC ( S switches to Greek, so the next a is read as alpha, U+03B1
  // (945).
  EXPECT_EQ(r.TranslateMarc2RTF("\xE2"
                                "e\x1B(S"
                                "a",
                                false, 0, true, true, false),
            "e\\u769?\\u945?");
}

}  // namespace
}  // namespace vellory
