// Latin letter substitution: the letters of Latin Extended-B, of the IPA
// extensions and the eng replaced by plain ASCII letters, for text that
// must make do with the basic Latin alphabet.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/yield_hook.h"

namespace vellory {

namespace {

struct LatinSubstitution {
  uint16_t CodePoint;
  const char* Replacement;  // one or two ASCII characters
};

// The 235 letters and their replacements. The case of a replacement is the
// table's own: a capital standing for two letters gives a capital and a
// small letter (U+01C4 "Dz"), the small capitals give capitals.
constexpr LatinSubstitution kLatinSubstitutions[] = {
    {0x014A, "N"},  {0x014B, "n"},  {0x0180, "b"},  {0x0181, "B"},  {0x0182, "B"},  {0x0183, "b"},  {0x0186, "O"},
    {0x0187, "C"},  {0x0188, "c"},  {0x0189, "D"},  {0x018A, "D"},  {0x018B, "D"},  {0x018C, "d"},  {0x018E, "E"},
    {0x018F, "e"},  {0x0190, "E"},  {0x0191, "F"},  {0x0192, "f"},  {0x0193, "G"},  {0x0195, "hv"}, {0x0197, "I"},
    {0x0198, "K"},  {0x0199, "k"},  {0x019A, "l"},  {0x019C, "m"},  {0x019D, "N"},  {0x019E, "n"},  {0x019F, "O"},
    {0x01A0, "O"},  {0x01A1, "o"},  {0x01A2, "OI"}, {0x01A3, "oi"}, {0x01A4, "P"},  {0x01A5, "p"},  {0x01A6, "Yr"},
    {0x01AB, "t"},  {0x01AC, "T"},  {0x01AD, "t"},  {0x01AE, "T"},  {0x01AF, "U"},  {0x01B0, "u"},  {0x01B2, "V"},
    {0x01B3, "Y"},  {0x01B4, "y"},  {0x01B5, "Z"},  {0x01B6, "z"},  {0x01B7, "J"},  {0x01B8, "J"},  {0x01B9, "j"},
    {0x01BA, "j"},  {0x01BB, "2"},  {0x01BF, "w"},  {0x01C0, "c"},  {0x01C1, "x"},  {0x01C3, "q"},  {0x01C4, "Dz"},
    {0x01C5, "Dz"}, {0x01C6, "dz"}, {0x01C7, "Lj"}, {0x01C8, "Lj"}, {0x01C9, "lj"}, {0x01CA, "Nj"}, {0x01CB, "Nj"},
    {0x01CC, "nj"}, {0x01CD, "A"},  {0x01CE, "a"},  {0x01CF, "I"},  {0x01D0, "i"},  {0x01D1, "O"},  {0x01D2, "o"},
    {0x01D3, "U"},  {0x01D4, "u"},  {0x01D5, "u"},  {0x01D6, "u"},  {0x01D7, "U"},  {0x01D8, "u"},  {0x01D9, "U"},
    {0x01DA, "u"},  {0x01DB, "U"},  {0x01DC, "u"},  {0x01DD, "e"},  {0x01DE, "A"},  {0x01DF, "a"},  {0x01E0, "A"},
    {0x01E1, "a"},  {0x01E2, "Ae"}, {0x01E3, "ae"}, {0x01E4, "G"},  {0x01E5, "g"},  {0x01E6, "G"},  {0x01E7, "g"},
    {0x01E8, "K"},  {0x01E9, "k"},  {0x01EA, "O"},  {0x01EB, "o"},  {0x01EC, "O"},  {0x01ED, "o"},  {0x01EE, "J"},
    {0x01EF, "j"},  {0x01F0, "j"},  {0x01F1, "Dz"}, {0x01F2, "Dz"}, {0x01F3, "dz"}, {0x01F4, "G"},  {0x01F5, "g"},
    {0x01F8, "N"},  {0x01F9, "n"},  {0x01FA, "A"},  {0x01FB, "a"},  {0x01FC, "Ae"}, {0x01FD, "ae"}, {0x01FE, "O"},
    {0x01FF, "o"},  {0x0200, "A"},  {0x0201, "a"},  {0x0202, "A"},  {0x0203, "a"},  {0x0204, "E"},  {0x0205, "e"},
    {0x0206, "E"},  {0x0207, "e"},  {0x0208, "I"},  {0x0209, "i"},  {0x020A, "I"},  {0x020B, "i"},  {0x020C, "O"},
    {0x020D, "o"},  {0x020E, "O"},  {0x020F, "o"},  {0x0210, "R"},  {0x0211, "r"},  {0x0212, "R"},  {0x0213, "r"},
    {0x0214, "U"},  {0x0215, "u"},  {0x0216, "U"},  {0x0217, "u"},  {0x0218, "S"},  {0x0219, "s"},  {0x021A, "T"},
    {0x021B, "t"},  {0x021E, "H"},  {0x021F, "h"},  {0x0220, "N"},  {0x0221, "d"},  {0x0222, "Ou"}, {0x0223, "ou"},
    {0x0224, "Z"},  {0x0225, "z"},  {0x0226, "A"},  {0x0227, "a"},  {0x0228, "E"},  {0x0229, "e"},  {0x022A, "O"},
    {0x022B, "o"},  {0x022C, "O"},  {0x022D, "o"},  {0x022E, "O"},  {0x022F, "o"},  {0x0230, "O"},  {0x0231, "o"},
    {0x0232, "Y"},  {0x0233, "y"},  {0x0234, "l"},  {0x0235, "n"},  {0x0236, "t"},  {0x0250, "a"},  {0x0253, "b"},
    {0x0254, "o"},  {0x0255, "c"},  {0x0256, "d"},  {0x0257, "d"},  {0x0258, "e"},  {0x0259, "e"},  {0x025A, "e"},
    {0x025B, "e"},  {0x025C, "e"},  {0x025D, "e"},  {0x025F, "j"},  {0x0260, "g"},  {0x0261, "g"},  {0x0262, "G"},
    {0x0265, "H"},  {0x0266, "h"},  {0x0268, "i"},  {0x026A, "I"},  {0x026B, "l"},  {0x026C, "l"},  {0x026D, "l"},
    {0x026F, "m"},  {0x0270, "m"},  {0x0271, "m"},  {0x0272, "n"},  {0x0273, "n"},  {0x0274, "N"},  {0x0275, "o"},
    {0x0276, "Oe"}, {0x0279, "r"},  {0x027A, "r"},  {0x027B, "r"},  {0x027C, "r"},  {0x027D, "r"},  {0x027E, "r"},
    {0x027F, "r"},  {0x0280, "R"},  {0x0281, "R"},  {0x0282, "s"},  {0x0284, "j"},  {0x0287, "t"},  {0x0288, "t"},
    {0x0289, "u"},  {0x028B, "v"},  {0x028C, "v"},  {0x028D, "w"},  {0x028E, "y"},  {0x028F, "Y"},  {0x0290, "z"},
    {0x0291, "z"},  {0x0297, "c"},  {0x0299, "B"},  {0x029A, "E"},  {0x029B, "G"},  {0x029C, "H"},  {0x029D, "j"},
    {0x029E, "k"},  {0x029F, "L"},  {0x02A0, "Q"},  {0x02A3, "dz"}, {0x02A5, "dz"}, {0x02A6, "ts"}, {0x02A8, "tc"},
    {0x02AA, "ls"}, {0x02AB, "lz"}, {0x02AE, "h"},  {0x02AF, "h"},
};

constexpr uint32_t kFirstCodePoint = 0x014A;
constexpr uint32_t kLastCodePoint = 0x02AF;

// The replacement of each code point from U+014A to U+02AF (empty: none),
// indexed by code point, so a lookup is one load.
struct Replacement {
  char Text[2];
  uint8_t Length;
};
constexpr std::array<Replacement, kLastCodePoint - kFirstCodePoint + 1> kByCodePoint = [] {
  std::array<Replacement, kLastCodePoint - kFirstCodePoint + 1> t{};
  for (const LatinSubstitution& s : kLatinSubstitutions) {
    Replacement& r = t[s.CodePoint - kFirstCodePoint];
    r.Length = 0;
    while (s.Replacement[r.Length] != '\0') {
      r.Text[r.Length] = s.Replacement[r.Length];
      ++r.Length;
    }
  }
  return t;
}();

static_assert(sizeof(kLatinSubstitutions) / sizeof(kLatinSubstitutions[0]) == 235);

}  // namespace

std::string Utf8MarcRecordClass::SubstituteRegularCharacters(std::string_view sIn) {
  // Every listed letter is two octets in UTF-8 (leads 0xC5 to 0xCA), so one
  // pass from the left finds them; everything else, malformed octets
  // included, is copied as it is.
  std::string out;
  out.reserve(sIn.size());
  const size_t n = sIn.size();
  size_t i = 0;
  while (i < n) {
    YieldToUi();
    const auto lead = static_cast<unsigned char>(sIn[i]);
    if (lead >= 0xC5 && lead <= 0xCA && i + 1 < n) {
      const auto next = static_cast<unsigned char>(sIn[i + 1]);
      if ((next & 0xC0) == 0x80) {
        const uint32_t cp = (uint32_t{lead & 0x1Fu} << 6) | (next & 0x3Fu);
        if (cp >= kFirstCodePoint && cp <= kLastCodePoint && kByCodePoint[cp - kFirstCodePoint].Length != 0) {
          const Replacement& r = kByCodePoint[cp - kFirstCodePoint];
          out.append(r.Text, r.Length);
        } else {
          out.append(sIn.substr(i, 2));
        }
        i += 2;
        continue;
      }
    }
    out.push_back(static_cast<char>(lead));
    ++i;
  }
  YieldToUi();
  // The walk ends on the first character, which it leaves current.
  if (n > 0) CharClass().Utf8Char(sIn);
  return out;
}

}  // namespace vellory
