// RTF text back to MARC text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "testing/octet_text.h"

namespace vellory {
namespace {

const std::string D = "\x1F";
std::string U(char32_t cp) { return testing::Utf8Of(cp); }
std::string Hex(const std::string& s) { return testing::HexOf(s); }

const std::string kFnilHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\viewkind4\\uc1\\pard\\f0\\fs20 ";
const std::string kSwissHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial Unicode MS;}}"
    "\\viewkind4\\uc1\\pard\\f0\\fs20 ";

struct Case {
  std::string rtf;
  int32_t charSet;
  std::string marc;
};

void Check(Utf8MarcRecordClass& r, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::string got = r.TranslateRTF2Marc(c.rtf, c.charSet);
    EXPECT_EQ(got, c.marc) << c.rtf << " (" << c.charSet << "): got " << Hex(got);
  }
}

TEST(TranslateRTF2Marc, DocumentsAndEscapes) {
  Utf8MarcRecordClass r;
  Check(r, {
               {kFnilHead + "\\u8225?a Foo\\par}", 0, D + "a Foo"},
               // The wrapper with "\fswiss" reads back, and "\pard" is no "\par".
               {kSwissHead + "\\u8225?a Foo\\par}", 0, D + "a Foo"},
               {kSwissHead + "Foo\\par\\par}", 0, "Foo"},
               {kSwissHead + "Foo\\par}trailing", 0, "Foo"},
               {"\\u233?t\\u233?", 0, U(0xE9) + "t" + U(0xE9)},  // no head and no tail
               {"\\u92?", 0, "\\"},
               // A decoded backslash is text: it starts no escape.
               {"\\u92?u233?", 0, "\\u233?"},
               {"\\u92?'e9", 0, "\\'e9"},
               {"\\{x\\}\\\\", 0, "{x}\\"},
               // Negative values are the units above 32767.
               {"\\u-4064?", 0, U(0xF020)},
               {"\\u-10179?\\u-8704?", 0, U(0x1F600)},      // a surrogate pair
               {"a\\u-10179?b", 0, "a" + U(0xFFFD) + "b"},  // a lone high surrogate
               {"a\\u-8704?b", 0, "a" + U(0xFFFD) + "b"},   // a lone low surrogate
               {"\\u-10179?", 0, U(0xFFFD)},
               // \ucN: the number of fallback characters after each \u.
               {"\\uc0\\u1488 x", 0, U(0x05D0) + "x"},
               {"\\uc2\\u1488??x", 0, U(0x05D0) + "x"},
               {"\\uc1\\u1488\\'e0x", 0, U(0x05D0) + "x"},
               {"\\u1488 x", 0, U(0x05D0)},
               {"{\\uc2 \\u1488?}??", 0, U(0x05D0) + "??"},  // the count belongs to its group
               // Formatting control words and groups in the body show nothing.
               {kSwissHead + "a{\\b bold}\\i0 c\\par}", 0, "aboldc"},
               {"{\\rtf1{\\*\\generator x;}{\\colortbl;\\red0;}text}", 0, "text"},
               {"\\ul under\\ulnone", 0, "under"},
               {"a\r\nb", 0, "ab"},
               {"\\tab x", 0, "\tx"},
               {"  x  ", 0, "x"},
               {"", 0, ""},
           });
}

TEST(TranslateRTF2Marc, HexEscapesByCodePage) {
  Utf8MarcRecordClass r;
  Check(r, {
               {"\\'e9", 0, U(0xE9)},
               {"\\'E9", 0, U(0xE9)},
               {"\\'e9", 1, U(0xE9)},
               // The ANSI font reads 0x80 to 0x9F as Windows-1252.
               {"\\'80\\'93\\'9f", 0, U(0x20AC) + U(0x201C) + U(0x0178)},
               {"\\'80", 1, U(0x80)},
               {"\\'e0", 177, U(0x05D0)},
               {"\\'c0", 177, U(0x05B0)},
               {"\\'f0", 177, U(0x05E0)},
               {"\\'E0", 177, U(0xE0)},
               {"\\'8e", 177, U(0x8E)},
               {"\\'e0", 178, U(0x0640)},
               {"\\'e0", 0, U(0xE0)},
               {"\\'8e", 178, U(0x0698)},
               {"\\'d7", 178, U(0x0637)},
               {"\\'e2", 178, U(0x0642)},
               {"\\'C7", 178, U(0x0627)},
               {"\\'E0", 178, U(0xE0)},
               {"\\'9d", 178, U(0x200C)},
               {"\\'a1", 178, U(0x060C)},
               {"\\'c7", 178, U(0x0627)},
               {"\\'ff", 178, U(0x06D2)},
               {std::string("\\'zz"), 0, std::string(1, '\0')},
           });
}

TEST(TranslateRTF2Marc, OutsideUtf8ModeOnlyTheHeadAndTailGo) {
  Utf8MarcRecordClass m;
  m.CharacterSetOut("M");
  Check(m, {
               {kSwissHead + "\\u8225?a Caf\\u233?\\par}", 0, "\\u8225?a Caf\\u233?"},
               {"\\u233?", 0, "\\u233?"},
               {kSwissHead + " Foo \\b0\\par}", 0, "Foo \\b0"},
           });
}

}  // namespace
}  // namespace vellory
