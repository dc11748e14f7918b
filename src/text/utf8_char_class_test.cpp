// The cursor of Utf8CharClass: setters keep the three forms in step.
#include "text/utf8_char_class.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "testing/allocation_counter.h"

namespace vellory {
namespace {

// "C3 A9" -> the two octets.
std::string Oct(std::string_view spaced) {
  std::string out;
  // Going through spaced hex lets a table row hold a zero octet: "00" becomes one real NUL, where
  // a plain literal would end there. An empty argument gives an empty string, which the tables use
  // for no character.
  std::istringstream in{std::string(spaced)};
  std::string pair;
  while (in >> pair) out.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
  return out;
}

TEST(Utf8CharClassCursor, FreshInstanceIsTheEmptyCharacter) {
  Utf8CharClass c;
  EXPECT_EQ(c.Utf8Char(), "");
  EXPECT_EQ(c.UcsChar(), "");
  EXPECT_EQ(c.UcsHex(), "");
  EXPECT_EQ(c.Utf8CharHex(), "");
  EXPECT_EQ(c.Utf8CharAsc(), 0);
  EXPECT_EQ(c.Utf8CharOctets(""), 0);
  EXPECT_EQ(c.NormalizationScheme(), "V");
  EXPECT_EQ(c.Utf8NonSortBegin(), Oct("C2 98"));
  EXPECT_FALSE(c.Utf8CharNonRoman());
}

// Input, Utf8 and Ucs are spaced hex for Oct(). Value is the character's octets read as one
// big-endian number, not its code point: C3 A9 is 195 * 256 + 169 = 50089. Ucs holds UTF-16 units,
// high octet first, so U+1F600 is the pair D8 3D DE 00.
struct Utf8Case {
  const char* Input;
  const char* Utf8;
  int64_t Value;
  const char* Ucs;
  const char* UcsHex;
  // The count the lead octet announces, which can exceed what is stored: C3 alone still gives 2.
  int64_t Octets;
};

TEST(Utf8CharClassCursor, Utf8CharSetterKeepsFormsInStep) {
  const Utf8Case cases[] = {
      {"C3 A9 78", "C3 A9", 50089, "00 E9", "00E9", 2},        // é then x
      {"41", "41", 65, "00 41", "0041", 1},                    // A
      {"80 41", "80", 128, "00 80", "0080", 1},                // stray continuation
      {"C3", "C3", 195, "00 C3", "00C3", 2},                   // lead octet alone
      {"E2 80 93", "E2 80 93", 14844051, "20 13", "2013", 3},  // en dash
      {"F0 9F 98 80", "F0 9F 98 80", 4036991104, "D8 3D DE 00", "D83DDE00", 4},
      {"F4 8F BF BF 41", "F4 8F BF BF", 4103061439, "DB FF DF FF", "DBFFDFFF", 4},
      {"FF 41 42 43 44", "FF 41 42 43", 4282466883, "DA C4 DC 83", "DAC4DC83", 4},  // taken as it comes
      {"00", "00", 0, "00 00", "0000", 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Input);
    // A new instance for each row, because the octet count outlives a character and could hide a
    // wrong result.
    Utf8CharClass c;
    c.Utf8Char(Oct(k.Input));
    EXPECT_EQ(c.Utf8Char(), Oct(k.Utf8));
    EXPECT_EQ(c.Utf8CharAsc(), k.Value);
    EXPECT_EQ(c.UcsChar(), Oct(k.Ucs));
    EXPECT_EQ(c.UcsHex(), k.UcsHex);
    EXPECT_EQ(c.Utf8CharOctets(""), k.Octets);
  }
}

TEST(Utf8CharClassCursor, EmptyCharacterKeepsTheLastOctetCount) {
  Utf8CharClass c;
  c.Utf8Char(Oct("C3 A9"));
  // Setting the empty character clears the text and the value but leaves the count at the 2 of C3
  // A9. Only a fresh instance answers 0.
  c.Utf8Char("");
  EXPECT_EQ(c.Utf8Char(), "");
  EXPECT_EQ(c.UcsChar(), "");
  EXPECT_EQ(c.Utf8CharAsc(), 0);
  EXPECT_EQ(c.Utf8CharOctets(""), 2);
  // The argument's first octet decides whenever there is one.
  EXPECT_EQ(c.Utf8CharOctets(Oct("41 C3")), 1);
  EXPECT_EQ(c.Utf8CharOctets(Oct("BF")), 1);
  EXPECT_EQ(c.Utf8CharOctets(Oct("DF")), 2);
  EXPECT_EQ(c.Utf8CharOctets(Oct("EF")), 3);
  EXPECT_EQ(c.Utf8CharOctets(Oct("F0")), 4);
  EXPECT_EQ(c.Utf8CharOctets(Oct("FF")), 4);
}

// The setter takes whole UTF-16 input: two octets are one unit, four are used in full, an empty
// input clears the character, and one or three octets leave the current character alone.
TEST(Utf8CharClassCursor, UcsCharSetter) {
  struct Case {
    const char* Before;  // UTF-8 current before, "" for none
    const char* Input;
    const char* Ucs;
    const char* Utf8;
    int64_t Value;
  };
  const Case cases[] = {
      {"", "00 E9", "00 E9", "C3 A9", 50089},
      {"", "00 E9 00 41 42", "00 E9", "C3 A9", 50089},  // more than four: first two
      {"", "D8 3D DE 00", "D8 3D DE 00", "F0 9F 98 80", 4036991104},
      {"", "D8 00", "D8 00", "ED A0 80", 0xEDA080},    // lone surrogate encoded as a unit
      {"C3 A9", "41", "00 E9", "C3 A9", 50089},        // one octet: ignored
      {"C3 A9", "41 42 43", "00 E9", "C3 A9", 50089},  // three octets: ignored
      {"", "41", "", "", 0},
      {"C3 A9", "", "", "", 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.Before) + " / " + k.Input);
    Utf8CharClass c;
    c.Utf8Char(Oct(k.Before));
    c.UcsChar(Oct(k.Input));
    EXPECT_EQ(c.UcsChar(), Oct(k.Ucs));
    EXPECT_EQ(c.Utf8Char(), Oct(k.Utf8));
    EXPECT_EQ(c.Utf8CharAsc(), k.Value);
  }
}

TEST(Utf8CharClassCursor, UcsHexAndAscSetters) {
  Utf8CharClass c;
  // Short input is padded and lower case accepted, so "e9" reads back as "00E9".
  c.UcsHex("e9");
  EXPECT_EQ(c.Utf8Char(), Oct("C3 A9"));
  EXPECT_EQ(c.UcsHex(), "00E9");
  c.UcsHex("D83DDE00");
  EXPECT_EQ(c.Utf8Char(), Oct("F0 9F 98 80"));
  EXPECT_EQ(c.UcsHex(), "D83DDE00");
  // Five digits are taken as a code point, eight as a surrogate pair; both spellings reach the
  // same character.
  c.UcsHex("1F600");
  EXPECT_EQ(c.Utf8Char(), Oct("F0 9F 98 80"));

  const struct {
    int64_t Value;
    const char* Utf8;
    const char* Ucs;
  } ascs[] = {
      {50089, "C3 A9", "00 E9"},       {14844051, "E2 80 93", "20 13"}, {65, "41", "00 41"}, {0, "00", "00 00"},
      {15712191, "EF BF BF", "FF FF"}, {0x41C3A9, "41", "00 41"},  // only the first character counts
  };
  for (const auto& k : ascs) {
    SCOPED_TRACE(k.Value);
    c.Utf8CharAsc(k.Value);
    EXPECT_EQ(c.Utf8Char(), Oct(k.Utf8));
    EXPECT_EQ(c.UcsChar(), Oct(k.Ucs));
  }
  // Depends on the last row above: 0x41C3A9 was passed in, but only its first octet 41 was kept,
  // so the getter gives 65.
  EXPECT_EQ(c.Utf8CharAsc(), 65);

  // Outside 0..15712191 the setter changes nothing.
  c.Utf8Char(Oct("C3 A9"));
  // 15712191 is 0xEFBFBF, the largest three-octet value. The getter returns 4036991104 for
  // U+1F600, yet the setter refuses it, so four-octet characters cannot make the round trip
  // through this form.
  for (int64_t v : {int64_t{15712192}, int64_t{4036991104}, int64_t{-1}}) {
    c.Utf8CharAsc(v);
    EXPECT_EQ(c.Utf8Char(), Oct("C3 A9"));
    EXPECT_EQ(c.Utf8CharAsc(), 50089);
  }
}

TEST(Utf8CharClassCursor, NormalizationScheme) {
  const struct {
    const char* Input;
    const char* Stored;
  } cases[] = {{" p", "P"}, {"  Pxyz ", "P"}, {"P", "P"},   {"v", "V"},
               {"Q", "V"},  {"", "V"},        {"   ", "V"}, {"\tP", "V"}};
  for (const auto& k : cases) {
    Utf8CharClass c;
    // Starting from "P" shows that an unknown or blank scheme falls back to "V" instead of keeping
    // the old one. Leading spaces are skipped, but a tab is not.
    c.NormalizationScheme("P");
    c.NormalizationScheme(k.Input);
    EXPECT_EQ(c.NormalizationScheme(), k.Stored) << '"' << k.Input << '"';
  }
}

TEST(Utf8CharClassCursor, NonRomanAndHexOfTheCurrentCharacter) {
  const struct {
    const char* Utf8;
    bool NonRoman;
    const char* Hex;
  } cases[] = {
      {"41", false, "41"},           {"CD AF", false, "CDAF"},       // U+036F
      {"CD B0", true, "CDB0"},       {"E2 81 B0", false, "E281B0"},  // U+0370, U+2070
      {"E2 82 9F", false, "E2829F"}, {"E2 82 A0", true, "E282A0"},   // U+209F, U+20A0
      {"EF B8 A0", false, "EFB8A0"}, {"EF B8 A3", false, "EFB8A3"},  // U+FE20, U+FE23
      {"EF B8 A4", true, "EFB8A4"},  {"F0 9F 98 80", true, "F09F9880"}, {"", false, ""}, {"C3 A9", false, "C3A9"},
  };
  // The rows sit on both sides of the range ends: U+036F and U+0370, U+209F and U+20A0, U+FE23 and
  // U+FE24.
  for (const auto& k : cases) {
    Utf8CharClass c;
    c.Utf8Char(Oct(k.Utf8));
    EXPECT_EQ(c.Utf8CharNonRoman(), k.NonRoman) << k.Utf8;
    EXPECT_EQ(c.Utf8CharHex(), k.Hex) << k.Utf8;
  }
}

// Malformed text: stepping by Utf8CharOctets always moves on and each
// step's character is at most four octets of what is there.
TEST(Utf8CharClassCursor, WalksMalformedTextWithoutStalling) {
  std::string text;
  for (int i = 0; i < 256; ++i) text.push_back(static_cast<char>(i));
  text += Oct("F0 9F 98") + Oct("C3") + Oct("FF FF FF FF FF");
  Utf8CharClass c;
  size_t pos = 0;
  size_t steps = 0;
  while (pos < text.size()) {
    std::string_view rest = std::string_view(text).substr(pos);
    int64_t n = c.Utf8CharOctets(rest);
    // Fatal on purpose: a count of 0 would leave pos where it is and the loop would never end.
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 4);
    c.Utf8Char(rest);
    // substr stops at the end of the text, so a lead octet announcing more than remains is
    // compared with what is there.
    EXPECT_EQ(c.Utf8Char(), rest.substr(0, static_cast<size_t>(n)));
    EXPECT_TRUE(c.UcsChar().size() == 2 || c.UcsChar().size() == 4);
    pos += static_cast<size_t>(n);
    ++steps;
  }
  EXPECT_GT(steps, 128u);
}

// Stepping through a text one character at a time, setting and reading
// every form, allocates nothing.
TEST(Utf8CharClassCursor, HotPathDoesNotAllocate) {
  // FF counts as four octets and swallows the A, b and C3 of the next repeat, so the A9 after it
  // is walked as a stray.
  std::string text;
  for (int i = 0; i < 200; ++i) text += "Ab" + Oct("C3 A9 E2 80 93 F0 9F 98 80 80 FF");
  Utf8CharClass c;
  int64_t sum = 0;
  size_t hex_size = 0;
  long before = testing::HeapAllocations();
  for (size_t pos = 0; pos < text.size();) {
    std::string_view rest = std::string_view(text).substr(pos);
    c.Utf8Char(rest);
    sum += c.Utf8CharAsc();
    hex_size += c.UcsHex().size() + c.Utf8Char().size() + c.UcsChar().size();
    // Runs the UTF-16 setter too. It may re-encode a malformed character, 80 becoming C2 80, so
    // the step below is measured on rest.
    c.UcsChar(c.UcsChar());
    pos += static_cast<size_t>(c.Utf8CharOctets(rest));
  }
  // Read before the checks, whose own allocations must not be counted.
  long after = testing::HeapAllocations();
  EXPECT_EQ(after - before, 0);
  EXPECT_GT(sum, 0);

  // The counter does see allocations.
  std::string longer(text.size(), 'x');
  // Without this, a counter that never moves would also pass the zero check. The string has 2600
  // characters, too long for a small-string buffer.
  EXPECT_GT(testing::HeapAllocations(), after);
  EXPECT_EQ(longer.size(), text.size());
  EXPECT_GT(hex_size, 0u);
}

}  // namespace
}  // namespace vellory
