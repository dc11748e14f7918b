// Conversions between UTF-8, UCS, character values and hex text.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "text/utf8_char_class.h"

namespace vellory {
namespace {

using C = Utf8CharClass;

// "C3 A9" -> the two octets.
std::string Oct(std::string_view spaced) {
  std::string out;
  std::istringstream in{std::string(spaced)};
  // Extraction skips the blanks, so an empty argument gives an empty string. "00" becomes a real
  // zero octet, which a const char* case could not carry itself.
  std::string pair;
  while (in >> pair) out.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
  return out;
}

// Two octets are one code unit and four are a surrogate pair; any other length comes back as its
// first two octets at most. D8 3D DE 00 gives the ten-bit halves 3D and 200, and 10000 + (3D <<
// 10) + 200 is 1F600.
TEST(Utf8CharClassConvert, Ucs2Utf8) {
  const std::pair<const char*, const char*> cases[] = {
      {"00 41", "41"},
      {"00 E9", "C3 A9"},
      {"07 FF", "DF BF"},
      {"08 00", "E0 A0 80"},
      {"20 13", "E2 80 93"},
      {"FF FF", "EF BF BF"},
      {"D8 00", "ED A0 80"},
      {"D8 3D DE 00", "F0 9F 98 80"},
      {"DB FF DF FF", "F4 8F BF BF"},
      {"", ""},
      {"41", "41"},
      {"41 42 43", "41 42"},
      {"00 00", "00"},
      {"00 41 00 42 00", "00 41"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(C::Ucs2Utf8(Oct(in)), Oct(out)) << in;
}

// The length alone picks the decoding, and the marker bits of each octet are masked off. So 41 42
// is read as a two-octet character: (1 << 6) + 2 is 42. Five octets fall to the default case,
// which returns the first octet by itself.
TEST(Utf8CharClassConvert, Utf82Ucs) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"41", "00 41"},
      {"80", "00 80"},
      {"C3 A9", "00 E9"},
      {"E2 80 93", "20 13"},
      {"41 42", "00 42"},
      {"41 42 43 44 45", "41"},
      {"F0 9F 98 80", "D8 3D DE 00"},
      {"F1 80 80 80", "D8 C0 DC 00"},
      {"F4 8F BF BF", "DB FF DF FF"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(C::Utf82Ucs(Oct(in)), Oct(out)) << in;
}

TEST(Utf8CharClassConvert, Utf8AscReadsTheLastFourOctetsOfAnyLength) {
  EXPECT_EQ(C::Utf8Asc(""), 0);
  EXPECT_EQ(C::Utf8Asc("A"), 65);
  EXPECT_EQ(C::Utf8Asc(Oct("C3 A9")), 50089);
  EXPECT_EQ(C::Utf8Asc(Oct("41 C3 A9")), 4309929);
  EXPECT_EQ(C::Utf8Asc(Oct("F0 9F 98 80")), 4036991104);
  EXPECT_EQ(C::Utf8Asc(Oct("41 F0 9F 98 80")), 4036991104);
  EXPECT_EQ(C::Utf8Asc(Oct("FF FF FF FF")), 4294967295);
  // No length limit: a 40,000-octet text still gives its last four octets.
  EXPECT_EQ(C::Utf8Asc(std::string(40000, 'x') + Oct("F0 9F 98 80")), 4036991104);
}

// The number of characters selects the reading: one to three fill a unit from the right, so 3B1 is
// 03 B1; eight form a pair; five or six hex digits are a code point. 110000 exceeds 10FFFF and
// falls through to its first four digits, 1100, which is E1 84 80.
TEST(Utf8CharClassConvert, UcsHex2Utf8) {
  const std::pair<const char*, const char*> cases[] = {
      {"9", "09"},
      {"e9", "C3 A9"},
      {"3B1", "CE B1"},
      {"ABC", "E0 AA BC"},
      {"00E9", "C3 A9"},
      {"00e9", "C3 A9"},
      {"0098", "C2 98"},
      {"2013", "E2 80 93"},
      {"FFFF", "EF BF BF"},
      {"D83DDE00", "F0 9F 98 80"},
      {"d83dde00", "F0 9F 98 80"},
      {"ZZZZ", "00"},
      {"", ""},
      {"4g", "04"},
      {" 9", "09"},
      {"00E9ZZ", "C3 A9"},          // six characters, not all hex: the first four
      {"0041004", "41"},            // seven: the first four
      {"004100420", "41"},          // nine: the first four
      {"00410042", "F0 A0 91 82"},  // eight: a pair, low ten bits of each unit
      // Five or six digits: the code point itself.
      {"1F600", "F0 9F 98 80"},
      {"10FFFF", "F4 8F BF BF"},
      {"10000", "F0 90 80 80"},
      {"000E9", "C3 A9"},
      {"0FFFF", "EF BF BF"},
      {"1f600", "F0 9F 98 80"},
      {"110000", "E1 84 80"},  // beyond Unicode: the first four digits
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(C::UcsHex2Utf8(in), Oct(out)) << in;
}

TEST(Utf8CharClassConvert, UcsNumericToUtf8) {
  const std::pair<int64_t, const char*> cases[] = {
      {65, "41"},
      {233, "C3 A9"},
      {0, "00"},
      {65535, "EF BF BF"},
      {65536, "F0 90 80 80"},
      {128512, "F0 9F 98 80"},
      {1114111, "F4 8F BF BF"},
      {1114112, "00"},  // beyond Unicode: the low 16 bits
      {0x11F600, "EF 98 80"},
      {-1, "EF BF BF"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(C::UcsNumericToUtf8(in), Oct(out)) << in;
}

// Positions count from one. Position 9 is first cut to the length 3, then steps back over A9, a
// continuation octet, to the lead C3 at 2. A negative position is returned as it came, and empty
// text gives 0 whatever the position.
TEST(Utf8CharClassConvert, Utf8CharFindFirstOctet) {
  const std::string s = Oct("41 C3 A9");
  const std::pair<int64_t, int64_t> cases[] = {{3, 2}, {2, 2}, {9, 2}, {1, 1}, {0, 1}, {-3, -3}};
  for (const auto& [ptr, first] : cases) EXPECT_EQ(C::Utf8CharFindFirstOctet(s, ptr), first) << ptr;
  EXPECT_EQ(C::Utf8CharFindFirstOctet(Oct("80 80 80"), 3), 1);
  EXPECT_EQ(C::Utf8CharFindFirstOctet(Oct("41 F0 9F 98 80 42"), 5), 2);
  EXPECT_EQ(C::Utf8CharFindFirstOctet(Oct("41 F0 9F 98 80 42"), 6), 6);
  for (int64_t p : {-1, 0, 1, 5}) EXPECT_EQ(C::Utf8CharFindFirstOctet("", p), 0);
}

TEST(Utf8CharClassConvert, Char2HexAndHex2Char) {
  EXPECT_EQ(C::Char2Hex(""), "");
  EXPECT_EQ(C::Char2Hex("A"), "41");
  EXPECT_EQ(C::Char2Hex(Oct("C3 A9")), "C3");
  EXPECT_EQ(C::Char2Hex(Oct("0A")), "0A");
  EXPECT_EQ(C::Char2Hex(Oct("00")), "00");

  // Lower-case letters are not digits here, unlike in HexToText: e and G both count as 15, so e9
  // gives F9 and G1 gives F1.
  const std::pair<const char*, const char*> cases[] = {
      {"41", "41"}, {"9", "09"},  {"C3A9", "A9"}, {"e9", "F9"}, {"ff", "FF"},
      {"G1", "F1"}, {"EE", "EE"}, {"F0", "F0"},   {"00", "00"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(C::Hex2Char(in), Oct(out)) << in;
  EXPECT_EQ(C::Hex2Char(""), "");
  // No length limit: only the last two characters count.
  EXPECT_EQ(C::Hex2Char(std::string(40000, '1') + "7E"), "~");
}

TEST(Utf8CharClassConvert, HexToTextAndTextToHex) {
  EXPECT_EQ(HexToText("415A"), "AZ");
  EXPECT_EQ(TextToHex("AZ"), "415A");
  // An odd last character is read alone, hence 0C. Within a pair, reading stops at the first bad
  // character: 4g keeps the 4, g4 has read nothing and gives 00.
  EXPECT_EQ(HexToText("ABC"), Oct("AB 0C"));
  EXPECT_EQ(HexToText("abc"), Oct("AB 0C"));
  EXPECT_EQ(HexToText("4g"), Oct("04"));
  EXPECT_EQ(HexToText("zz"), Oct("00"));
  EXPECT_EQ(HexToText("g4"), Oct("00"));
  EXPECT_EQ(HexToText(" 4\t5"), Oct("04 05"));
  EXPECT_EQ(HexToText(""), "");
  EXPECT_EQ(TextToHex(""), "");
  EXPECT_EQ(TextToHex(Oct("00 0A C3 A9 FF")), "000AC3A9FF");

  // Every octet, in a text far longer than 32,767 characters.
  std::string all;
  // 7 and 256 share no factor, so any 256 successive steps visit each octet value once, starting
  // 00 07 0E 15.
  for (int i = 0; i < 100000; ++i) all.push_back(static_cast<char>(i * 7 % 256));
  std::string hex = TextToHex(all);
  ASSERT_EQ(hex.size(), 200000u);
  EXPECT_EQ(hex.substr(0, 8), "00070E15");
  EXPECT_EQ(HexToText(hex), all);
}

// An independent conversion for the round trip: glibc's iconv.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  // iconv_open reports failure as -1 cast to iconv_t, not as null; the destructor closes the
  // descriptor only when it was opened.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // iconv moves the pointers and lowers the counts as it goes, so what is left of buf tells how
  // much was written. out is replaced even on failure; success also needs the whole input to be
  // consumed.
  bool Convert(std::string_view in, std::string& out) {
    char buf[16];
    char* inp = const_cast<char*>(in.data());
    size_t inleft = in.size();
    char* outp = buf;
    size_t outleft = sizeof buf;
    size_t r = iconv(cd_, &inp, &inleft, &outp, &outleft);
    out.assign(buf, sizeof buf - outleft);
    return r != static_cast<size_t>(-1) && inleft == 0;
  }

 private:
  iconv_t cd_;
};

// Every Unicode scalar value: UTF-8, UCS and value agree with iconv in every
// direction, through the stateless conversions and through the cursor.
TEST(Utf8CharClassConvert, EveryScalarValueRoundTripsAgainstIconv) {
  Iconv to_utf8("UTF-8", "UTF-32BE");
  Iconv to_utf16("UTF-16BE", "UTF-32BE");
  ASSERT_TRUE(to_utf8.ok());
  ASSERT_TRUE(to_utf16.ok());

  Utf8CharClass cursor;
  std::string u8, u16;
  char hex[16];
  int64_t checked = 0;
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const char u32[4] = {static_cast<char>(cp >> 24), static_cast<char>((cp >> 16) & 0xFF),
                         static_cast<char>((cp >> 8) & 0xFF), static_cast<char>(cp & 0xFF)};
    ASSERT_TRUE(to_utf8.Convert(std::string_view(u32, 4), u8)) << cp;
    ASSERT_TRUE(to_utf16.Convert(std::string_view(u32, 4), u16)) << cp;
    int64_t value = 0;
    for (unsigned char o : u8) value = value * 256 + o;

    bool good = true;
    good &= C::Utf82Ucs(u8) == u16;
    good &= C::Ucs2Utf8(u16) == u8;
    good &= C::Utf8Asc(u8) == value;
    good &= C::UcsNumericToUtf8(cp) == u8;
    // At least four digits: U+0041 gives 0041, U+1F600 gives five digits and U+10FFFF six, so the
    // four-, five- and six-digit readings all run.
    std::snprintf(hex, sizeof hex, "%04X", cp);
    good &= C::UcsHex2Utf8(hex) == u8;
    good &= C::Utf8CharFindFirstOctet(u8, static_cast<int64_t>(u8.size())) == 1;

    cursor.Utf8Char(u8);
    good &= cursor.Utf8Char() == u8 && cursor.UcsChar() == u16 && cursor.Utf8CharAsc() == value;
    good &= cursor.Utf8CharOctets("") == static_cast<int64_t>(u8.size());
    good &= cursor.UcsHex() == TextToHex(u16) && HexToText(cursor.UcsHex()) == u16;
    good &= cursor.Utf8CharNonRoman() ==
            (cp >= 0x370 && !(cp >= 0x2070 && cp <= 0x209F) && !(cp >= 0xFE20 && cp <= 0xFE23));

    // The cursor is set to empty text before each setter, so a setter that did nothing could not
    // pass on the character left from before.
    cursor.Utf8Char("");
    cursor.UcsChar(u16);
    good &= cursor.Utf8Char() == u8 && cursor.Utf8CharAsc() == value;
    cursor.Utf8Char("");
    cursor.UcsHex(TextToHex(u16));
    good &= cursor.Utf8Char() == u8;
    // 15712191 is EFBFBF, the value of U+FFFF, so four-octet characters skip the value setter.
    if (value <= 15712191) {
      cursor.Utf8Char("");
      cursor.Utf8CharAsc(value);
      good &= cursor.Utf8Char() == u8 && cursor.UcsChar() == u16;
    }
    ASSERT_TRUE(good) << "U+" << std::hex << cp;
    ++checked;
  }
  EXPECT_EQ(checked, 0x110000 - 0x800);
}

}  // namespace
}  // namespace vellory
