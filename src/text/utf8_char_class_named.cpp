// MARC control characters and the named special characters of
// Utf8CharClass, in UTF-8 and MARC-8 (with the single octets of the legacy
// set "V", and of "O" for the script l).
#include <string>
#include <string_view>

#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// The parentheses pick the count-and-character constructor; braces would make a two-character
// string of 0x01 and the octet. The cast keeps the low eight bits, so 0xE8 is stored as that one
// byte even where char is signed and the value reads as negative.
std::string Octet(int octet) { return std::string(1, static_cast<char>(octet)); }

// A character of another MARC-8 set: ESC, the set's final character, the
// character, then ESC "s" back to basic Latin.
std::string Escaped(char set_final, char c) { return std::string{'\x1B', set_final, c, '\x1B', 's'}; }

// Exact, case-sensitive comparison: "v", "V " and an empty set name do not count as the legacy
// set, and the getters below then give their default MARC-8 form.
bool IsSetV(std::string_view set) { return set == "V"; }

}  // namespace

// Control characters. The UTF-8 forms of delimiter, terminators, escape and
// fill are the same single octets as the MARC forms.
std::string Utf8CharClass::MarcDelimiter() { return Octet(0x1F); }
std::string Utf8CharClass::MarcEndOfRecord() { return Octet(0x1D); }
std::string Utf8CharClass::MarcEndOfField() { return Octet(0x1E); }
// 0x7C is the ASCII vertical bar, so a fill octet cannot be told from a literal "|" in the data.
std::string Utf8CharClass::MarcFill() { return Octet(0x7C); }
std::string Utf8CharClass::MarcEscape() { return Octet(0x1B); }
// In UTF-8 the octets 0x88 and 0x89 are continuation octets and cannot stand alone, so the
// non-sort pair has converted UTF-8 forms below instead of forwarding getters.
std::string Utf8CharClass::MarcNonSortBegin() { return Octet(0x88); }
std::string Utf8CharClass::MarcNonSortEnd() { return Octet(0x89); }
// U+0098 lies above 0x7F and takes two octets, C2 98. The conversion runs once, on the first call,
// because a static local is initialized once even when threads race; the caller gets a copy it may
// change freely.
std::string Utf8CharClass::Utf8NonSortBegin() {
  static const std::string value = UcsHex2Utf8("0098");
  return value;
}
// The closing mark is U+009C, encoded as C2 9C. The two code points are not neighbours as 0x88 and
// 0x89 are in MARC-8, so one cannot be had from the other by adding one.
std::string Utf8CharClass::Utf8NonSortEnd() {
  static const std::string value = UcsHex2Utf8("009C");
  return value;
}
// This getter and the four after it forward to the MARC ones, so a changed MARC octet changes the
// UTF-8 form too. Forwarding holds because the five values lie below 0x80, where UTF-8 uses the
// same single octet.
std::string Utf8CharClass::Utf8Delimiter() { return MarcDelimiter(); }
std::string Utf8CharClass::Utf8EndOfField() { return MarcEndOfField(); }
std::string Utf8CharClass::Utf8EndOfRecord() { return MarcEndOfRecord(); }
std::string Utf8CharClass::Utf8Escape() { return MarcEscape(); }
std::string Utf8CharClass::Utf8Fill() { return MarcFill(); }

// Named characters: UTF8(name, code point), then the MARC-8 getter if any.
#define UTF8(name, hex)                                \
  std::string Utf8CharClass::Utf8##name() {            \
    static const std::string value = UcsHex2Utf8(hex); \
    return value;                                      \
  }
// For a character whose MARC-8 octet does not depend on the set: the getter takes no argument. The
// macro expands to a complete function, so its uses below need no semicolon.
#define MARC8(name, octet) \
  std::string Utf8CharClass::Marc8##name() { return Octet(octet); }
// The default octet comes first and the one for "V" second; swapping them still compiles. Degree
// with 0xC0 and 0x90 gives 0xC0 for "" or "O" and 0x90 for "V".
#define MARC8_SET(name, octet, v_octet)                                    \
  std::string Utf8CharClass::Marc8##name(std::string_view sCharacterSet) { \
    return Octet(IsSetV(sCharacterSet) ? (v_octet) : (octet));             \
  }
// The length of the result depends on the set: Alpha is the five octets ESC g a ESC s by default
// but the single octet 0xAF in "V", so callers must not count on one octet per character.
#define MARC8_ESC(name, set_final, c, v_octet)                             \
  std::string Utf8CharClass::Marc8##name(std::string_view sCharacterSet) { \
    return IsSetV(sCharacterSet) ? Octet(v_octet) : Escaped(set_final, c); \
  }

// The code point is passed as hexadecimal text: "0308" becomes CC 88 in UTF-8, against the single
// octet E8 in MARC-8. Combining marks come back alone. MARC-8 puts a mark before its base letter
// and Unicode puts it after, so a caller converting text must also move the mark.
UTF8(Umlaut, "0308")
MARC8(Umlaut, 0xE8)
UTF8(Circumflex, "0302")
MARC8(Circumflex, 0xE3)
UTF8(Hacek, "030C")
MARC8(Hacek, 0xE9)
UTF8(OEUpper, "0152")
MARC8(OEUpper, 0xA6)
UTF8(AEUpper, "00C6")
MARC8(AEUpper, 0xA5)
UTF8(Grave, "0300")
MARC8(Grave, 0xE1)
UTF8(MiagkiiZnak, "02B9")
MARC8(MiagkiiZnak, 0xA7)
UTF8(Tilde, "0303")
MARC8(Tilde, 0xE4)
UTF8(OELower, "0153")
MARC8(OELower, 0xB6)
UTF8(AELower, "00E6")
MARC8(AELower, 0xB5)
UTF8(ExclamationInverted, "00A1")
MARC8_SET(ExclamationInverted, 0xC6, 0x96)
UTF8(QuestionInverted, "00BF")
MARC8_SET(QuestionInverted, 0xC5, 0x95)
UTF8(Macron, "0304")
MARC8(Macron, 0xE5)
UTF8(Breve, "0306")
MARC8(Breve, 0xE6)
UTF8(DotAbove, "0307")
MARC8(DotAbove, 0xE7)
UTF8(LigatureLeft, "FE20")
MARC8(LigatureLeft, 0xEB)
UTF8(LigatureRight, "FE21")
MARC8(LigatureRight, 0xEC)
UTF8(CommaHighOffCenter, "0315")
MARC8(CommaHighOffCenter, 0xED)
UTF8(AcuteDouble, "030B")
MARC8(AcuteDouble, 0xEE)
UTF8(Candrabindu, "0310")
MARC8(Candrabindu, 0xEF)
UTF8(HookRight, "0328")
MARC8(HookRight, 0xF1)
UTF8(BritishPound, "00A3")
MARC8(BritishPound, 0xB9)
UTF8(DSlashUpper, "0110")
MARC8(DSlashUpper, 0xA3)
UTF8(ThornUpper, "00DE")
MARC8(ThornUpper, 0xA4)
UTF8(Copyright, "00A9")
MARC8_SET(Copyright, 0xC3, 0x93)
UTF8(Registered, "00AE")
MARC8(Registered, 0xAA)
UTF8(OSlashUpper, "00D8")
MARC8(OSlashUpper, 0xA2)
UTF8(OSlashLower, "00F8")
MARC8(OSlashLower, 0xB2)
UTF8(Eth, "00F0")
MARC8(Eth, 0xBA)
UTF8(ThornLower, "00FE")
MARC8(ThornLower, 0xB4)
UTF8(Degree, "00B0")
MARC8_SET(Degree, 0xC0, 0x90)
UTF8(PlusMinus, "00B1")
MARC8(PlusMinus, 0xAB)
UTF8(Acute, "0301")
MARC8(Acute, 0xE2)
UTF8(Angstrom, "030A")
MARC8(Angstrom, 0xEA)
UTF8(Cedilla, "0327")
MARC8(Cedilla, 0xF0)
UTF8(LSlashUpper, "0141")
MARC8(LSlashUpper, 0xA1)
UTF8(LSlashLower, "0142")
MARC8(LSlashLower, 0xB1)
UTF8(Flat, "266D")
MARC8(Flat, 0xA9)
UTF8(DotMiddle, "00B7")
MARC8(DotMiddle, 0xA8)
UTF8(OHookUpper, "01A0")
MARC8(OHookUpper, 0xAC)
UTF8(OHookLower, "01A1")
MARC8(OHookLower, 0xBC)
UTF8(UHookLower, "01B0")
MARC8(UHookLower, 0xBD)
UTF8(UHookUpper, "01AF")
MARC8(UHookUpper, 0xAD)
UTF8(Alif, "02BC")
MARC8(Alif, 0xAE)
UTF8(Ayn, "02BB")
MARC8(Ayn, 0xB0)
UTF8(IDotless, "0131")
MARC8(IDotless, 0xB8)
UTF8(LScript, "2113")
std::string Utf8CharClass::Marc8LScript(std::string_view sCharacterSet) {
  // Three different octets are possible here, which neither MARC8_SET nor MARC8_ESC can express,
  // so this getter is written out by hand.
  if (IsSetV(sCharacterSet)) return Octet(0xA0);
  // The script l is the one character here with its own octet for "O"; the other getters that take
  // a set treat "O" like the default.
  if (sCharacterSet == "O") return Octet(0xBE);
  // Reached for the empty name and unknown sets as well. Inside "V" the octet 0xC1 is superscript
  // one, so it can be read back only together with its set.
  return Octet(0xC1);
}
// Further down, the "V" octets of the digits follow a pattern that helps when checking an entry:
// 0xC0 plus the digit for superscripts, 0xD0 plus the digit for subscripts, so subscript 7 is
// 0xD7. An entry with no MARC8 line after it has no Marc8 getter, and a call to one does not
// compile.
UTF8(Pressing, "2117")
MARC8_SET(Pressing, 0xC2, 0x92)
UTF8(Sharp, "266F")
MARC8_SET(Sharp, 0xC4, 0x94)
UTF8(QuestionPseudo, "0309")
MARC8(QuestionPseudo, 0xE0)
UTF8(DotBelow, "0323")
MARC8(DotBelow, 0xF2)
UTF8(DotBelowDouble, "0324")
MARC8(DotBelowDouble, 0xF3)
UTF8(CircleBelow, "0325")
MARC8(CircleBelow, 0xF4)
UTF8(UnderscoreDouble, "0333")
MARC8(UnderscoreDouble, 0xF5)
UTF8(Underscore, "0332")
MARC8(Underscore, 0xF6)
UTF8(HookLeft, "0326")
MARC8(HookLeft, 0xF7)
UTF8(CedillaRight, "031C")
MARC8(CedillaRight, 0xF8)
UTF8(Upadhmaniya, "032E")
MARC8(Upadhmaniya, 0xF9)
UTF8(TildeDoubleLeft, "FE22")
MARC8(TildeDoubleLeft, 0xFA)
UTF8(TildeDoubleRight, "FE23")
MARC8(TildeDoubleRight, 0xFB)
UTF8(CommaHighCentered, "0313")
MARC8(CommaHighCentered, 0xFE)
UTF8(JoinerZeroWidth, "200D")
MARC8(JoinerZeroWidth, 0x8D)
UTF8(NonJoinerZeroWidth, "200C")
MARC8(NonJoinerZeroWidth, 0x8E)
UTF8(DSlashLower, "0111")
MARC8(DSlashLower, 0xB3)
UTF8(Alpha, "03B1")
MARC8_ESC(Alpha, 'g', 'a', 0xAF)
UTF8(Beta, "03B2")
MARC8_ESC(Beta, 'g', 'b', 0xBE)
UTF8(Gamma, "03B3")
MARC8_ESC(Gamma, 'g', 'c', 0xBF)
UTF8(Superscript0, "2070")
MARC8_ESC(Superscript0, 'p', '0', 0xC0)
UTF8(Superscript1, "00B9")
MARC8_ESC(Superscript1, 'p', '1', 0xC1)
UTF8(Superscript2, "00B2")
MARC8_ESC(Superscript2, 'p', '2', 0xC2)
UTF8(Superscript3, "00B3")
MARC8_ESC(Superscript3, 'p', '3', 0xC3)
UTF8(Superscript4, "2074")
MARC8_ESC(Superscript4, 'p', '4', 0xC4)
UTF8(Superscript5, "2075")
MARC8_ESC(Superscript5, 'p', '5', 0xC5)
UTF8(Superscript6, "2076")
MARC8_ESC(Superscript6, 'p', '6', 0xC6)
UTF8(Superscript7, "2077")
MARC8_ESC(Superscript7, 'p', '7', 0xC7)
UTF8(Superscript8, "2078")
MARC8_ESC(Superscript8, 'p', '8', 0xC8)
UTF8(Superscript9, "2079")
MARC8_ESC(Superscript9, 'p', '9', 0xC9)
UTF8(SuperscriptPlus, "207A")
MARC8_ESC(SuperscriptPlus, 'p', '+', 0xCA)
UTF8(SuperscriptMinus, "207B")
MARC8_ESC(SuperscriptMinus, 'p', '-', 0xCB)
UTF8(SuperscriptParensLeft, "207D")
MARC8_ESC(SuperscriptParensLeft, 'p', '(', 0xCC)
UTF8(SuperscriptParensRight, "207E")
MARC8_ESC(SuperscriptParensRight, 'p', ')', 0xCD)
UTF8(Subscript0, "2080")
MARC8_ESC(Subscript0, 'b', '0', 0xD0)
UTF8(Subscript1, "2081")
MARC8_ESC(Subscript1, 'b', '1', 0xD1)
UTF8(Subscript2, "2082")
MARC8_ESC(Subscript2, 'b', '2', 0xD2)
UTF8(Subscript3, "2083")
MARC8_ESC(Subscript3, 'b', '3', 0xD3)
UTF8(Subscript4, "2084")
MARC8_ESC(Subscript4, 'b', '4', 0xD4)
UTF8(Subscript5, "2085")
MARC8_ESC(Subscript5, 'b', '5', 0xD5)
UTF8(Subscript6, "2086")
MARC8_ESC(Subscript6, 'b', '6', 0xD6)
UTF8(Subscript7, "2087")
MARC8_ESC(Subscript7, 'b', '7', 0xD7)
UTF8(Subscript8, "2088")
MARC8_ESC(Subscript8, 'b', '8', 0xD8)
UTF8(Subscript9, "2089")
MARC8_ESC(Subscript9, 'b', '9', 0xD9)
UTF8(SubscriptPlus, "208A")
MARC8_ESC(SubscriptPlus, 'b', '+', 0xDA)
UTF8(SubscriptMinus, "208B")
MARC8_ESC(SubscriptMinus, 'b', '-', 0xDB)
UTF8(SubscriptParensLeft, "208D")
MARC8_ESC(SubscriptParensLeft, 'b', '(', 0xDC)
UTF8(SubscriptParensRight, "208E")
MARC8_ESC(SubscriptParensRight, 'b', ')', 0xDD)
UTF8(TvyerdiZnak, "02BA")
MARC8(TvyerdiZnak, 0xB7)
UTF8(RightToLeftMarker, "200F")
UTF8(LeftToRightMarker, "200E")
UTF8(LeftToRightEmbedding, "202A")
UTF8(PopDirectionalFormatting, "202C")
UTF8(ZeroWidthJoiner, "200D")
UTF8(ZeroWidthNonJoiner, "200C")
UTF8(RightToLeftEmbedding, "202B")
UTF8(LeftToRightOverride, "202D")
UTF8(RightToLeftOverride, "202E")
UTF8(SpacingUnderscore, "005F")
MARC8(SpacingUnderscore, 0x5F)
UTF8(CircumflexBelow, "032D")
UTF8(TildeBelow, "0330")
UTF8(SLong, "017F")
UTF8(DoubleWidthLigature, "0361")
UTF8(DoubleWidthTilde, "0360")

#undef UTF8
#undef MARC8
#undef MARC8_SET
#undef MARC8_ESC

}  // namespace vellory
