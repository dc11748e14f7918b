// Utf8CharClass: a one-character cursor over UTF-8 text, the conversions
// between UTF-8, UCS (UTF-16 big-endian) and hex forms, the MARC control
// characters and the named special characters in UTF-8 and MARC-8.
//
// Text is std::string holding octets; read-only arguments are string_view.
// Positions are 1-based. Nothing here throws or reports failure: malformed
// input yields a defined result (see each member). Every character-sized
// result fits the small-string buffer, so the cursor allocates nothing.
//
// The class is spread over several source files:
//   utf8_char_class.cpp          cursor state, setters and getters
//   utf8_char_class_convert.cpp  UTF-8 / UCS / value / hex conversions
//   utf8_char_class_named.cpp    control characters and named characters
// and further files for the Unicode tables and the MARC-8 members.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

// Hex text of octets. HexToText reads pairs of hex digits leniently (either
// case; blanks, tabs and line feeds skipped; a pair stops at its first
// non-hex character, so "4g" gives 04 and "zz" gives 00; an odd last digit
// stands alone, so "ABC" gives AB 0C). TextToHex writes two upper-case
// digits per octet. Any length.
std::string HexToText(std::string_view hex);
std::string TextToHex(std::string_view text);

class Utf8CharClass {
 public:
  Utf8CharClass() = default;

  // ---------------------------------------------------------------------
  // Conversions. Stateless unless noted.

  // UCS octets (2: one UTF-16 unit; 4: a surrogate pair, low 10 bits of each
  // unit used) to UTF-8. Any other length gives its first two octets.
  static std::string Ucs2Utf8(std::string_view sUcsCharacter);
  // Current character as upper-case hex of its UCS octets ("00E9",
  // "D83DDE00", "" when none).
  std::string UcsHex() const;
  // UTF-8 octets to UCS octets; the length alone picks the rule (1 octet o
  // gives 00 o; 5 or more give the first octet unchanged).
  static std::string Utf82Ucs(std::string_view sUtf8Character);
  // The last (up to) four octets as one big-endian unsigned number.
  static int64_t Utf8Asc(std::string_view sUtf8Character);
  // Hex code point text (either case, read leniently) to UTF-8: 1-4 digits
  // one BMP unit (the first four digits count when there are 7 or 9+),
  // 5-6 digits the code point itself when it is at most 10FFFF, 8 digits a
  // surrogate pair.
  static std::string UcsHex2Utf8(std::string_view sInput);

  // ---------------------------------------------------------------------
  // The cursor. Each setter makes one character current and keeps its
  // UTF-8 octets, UCS octets and value in step.

  std::string Utf8Char() const;
  // Makes the first character of value current (octet count taken from its
  // first octet; nothing validated). An empty value makes the empty
  // character current.
  void Utf8Char(std::string_view value);
  // Length of the UTF-8 sequence announced by the first octet of sChar
  // (1 to 4, never 0 for non-empty sChar); for "" the octet count of the
  // last non-empty character set (0 on a fresh instance).
  int64_t Utf8CharOctets(std::string_view sChar) const;
  std::string UcsChar() const;
  // 2 or 4 octets: taken; more than 4: the first 2; 0: empty; 1 or 3:
  // ignored (the old UCS form stays). The UTF-8 form is then derived.
  void UcsChar(std::string_view value);
  int64_t Utf8CharAsc() const;
  // Value 0 to 15712191 (EF BF BF): its 1-3 octets go through the
  // Utf8Char setter. Values outside that range leave the cursor unchanged.
  void Utf8CharAsc(int64_t value);
  // Utf8Char(UcsHex2Utf8(value)).
  void UcsHex(std::string_view value);
  // "V" (default) or "P".
  std::string NormalizationScheme() const;
  // Trimmed, first character upper-cased; anything but "P" or "V" gives "V".
  void NormalizationScheme(std::string_view value);

  // 1-based position of the first octet of the sequence that position lPtr
  // of sIn belongs to ("" gives 0; 0 or 1 gives 1; beyond the end counts
  // from the last octet; a negative lPtr is returned unchanged).
  static int64_t Utf8CharFindFirstOctet(std::string_view sIn, int64_t lPtr);

  // ---------------------------------------------------------------------
  // MARC control characters.

  static std::string MarcDelimiter();     // 1F
  static std::string MarcEndOfRecord();   // 1D
  static std::string MarcEndOfField();    // 1E
  static std::string MarcFill();          // 7C
  static std::string MarcEscape();        // 1B
  static std::string Utf8NonSortBegin();  // C2 98
  static std::string Utf8NonSortEnd();    // C2 9C
  static std::string Utf8Delimiter();     // 1F
  static std::string Utf8EndOfField();    // 1E
  static std::string Utf8EndOfRecord();   // 1D
  static std::string Utf8Escape();        // 1B
  static std::string Utf8Fill();          // 7C
  static std::string MarcNonSortEnd();    // 89

  // ---------------------------------------------------------------------
  // Named characters. Utf8<Name>: the UTF-8 of the code point. Marc8<Name>:
  // its MARC-8 code (one octet, or an escape sequence ESC set char ESC "s").
  // The getters taking sCharacterSet give the single octet of the legacy set
  // when it is exactly "V" (LScript also for exactly "O"), else the MARC-8
  // code.

  static std::string Marc8Umlaut();                                                // E8
  static std::string Utf8Umlaut();                                                 // U+0308
  static std::string Marc8Circumflex();                                            // E3
  static std::string Utf8Circumflex();                                             // U+0302
  static std::string Marc8Hacek();                                                 // E9
  static std::string Utf8Hacek();                                                  // U+030C
  static std::string Marc8OEUpper();                                               // A6
  static std::string Utf8OEUpper();                                                // U+0152
  static std::string Marc8AEUpper();                                               // A5
  static std::string Utf8AEUpper();                                                // U+00C6
  static std::string Marc8Grave();                                                 // E1
  static std::string Utf8Grave();                                                  // U+0300
  static std::string Marc8MiagkiiZnak();                                           // A7
  static std::string Utf8MiagkiiZnak();                                            // U+02B9
  static std::string Marc8Tilde();                                                 // E4
  static std::string Utf8Tilde();                                                  // U+0303
  static std::string Marc8OELower();                                               // B6
  static std::string Utf8OELower();                                                // U+0153
  static std::string Marc8AELower();                                               // B5
  static std::string Utf8AELower();                                                // U+00E6
  static std::string Marc8ExclamationInverted(std::string_view sCharacterSet);     // C6, "V": 96
  static std::string Utf8ExclamationInverted();                                    // U+00A1
  static std::string Marc8QuestionInverted(std::string_view sCharacterSet);        // C5, "V": 95
  static std::string Utf8QuestionInverted();                                       // U+00BF
  static std::string Marc8Macron();                                                // E5
  static std::string Utf8Macron();                                                 // U+0304
  static std::string Marc8Breve();                                                 // E6
  static std::string Utf8Breve();                                                  // U+0306
  static std::string Marc8DotAbove();                                              // E7
  static std::string Utf8DotAbove();                                               // U+0307
  static std::string Marc8LigatureLeft();                                          // EB
  static std::string Utf8LigatureLeft();                                           // U+FE20
  static std::string Marc8LigatureRight();                                         // EC
  static std::string Utf8LigatureRight();                                          // U+FE21
  static std::string Marc8CommaHighOffCenter();                                    // ED
  static std::string Utf8CommaHighOffCenter();                                     // U+0315
  static std::string Marc8AcuteDouble();                                           // EE
  static std::string Utf8AcuteDouble();                                            // U+030B
  static std::string Marc8Candrabindu();                                           // EF
  static std::string Utf8Candrabindu();                                            // U+0310
  static std::string Marc8HookRight();                                             // F1
  static std::string Utf8HookRight();                                              // U+0328
  static std::string Marc8BritishPound();                                          // B9
  static std::string Utf8BritishPound();                                           // U+00A3
  static std::string Marc8DSlashUpper();                                           // A3
  static std::string Utf8DSlashUpper();                                            // U+0110
  static std::string Marc8ThornUpper();                                            // A4
  static std::string Utf8ThornUpper();                                             // U+00DE
  static std::string Marc8Copyright(std::string_view sCharacterSet);               // C3, "V": 93
  static std::string Utf8Copyright();                                              // U+00A9
  static std::string Marc8Registered();                                            // AA
  static std::string Utf8Registered();                                             // U+00AE
  static std::string Marc8OSlashUpper();                                           // A2
  static std::string Utf8OSlashUpper();                                            // U+00D8
  static std::string Marc8OSlashLower();                                           // B2
  static std::string Utf8OSlashLower();                                            // U+00F8
  static std::string Marc8Eth();                                                   // BA
  static std::string Utf8Eth();                                                    // U+00F0
  static std::string Marc8ThornLower();                                            // B4
  static std::string Utf8ThornLower();                                             // U+00FE
  static std::string Marc8Degree(std::string_view sCharacterSet);                  // C0, "V": 90
  static std::string Utf8Degree();                                                 // U+00B0
  static std::string Marc8PlusMinus();                                             // AB
  static std::string Utf8PlusMinus();                                              // U+00B1
  static std::string Marc8Acute();                                                 // E2
  static std::string Utf8Acute();                                                  // U+0301
  static std::string Marc8Angstrom();                                              // EA
  static std::string Utf8Angstrom();                                               // U+030A
  static std::string Marc8Cedilla();                                               // F0
  static std::string Utf8Cedilla();                                                // U+0327
  static std::string Marc8LSlashUpper();                                           // A1
  static std::string Utf8LSlashUpper();                                            // U+0141
  static std::string Marc8LSlashLower();                                           // B1
  static std::string Utf8LSlashLower();                                            // U+0142
  static std::string Marc8Flat();                                                  // A9
  static std::string Utf8Flat();                                                   // U+266D
  static std::string Marc8DotMiddle();                                             // A8
  static std::string Utf8DotMiddle();                                              // U+00B7
  static std::string Marc8OHookUpper();                                            // AC
  static std::string Utf8OHookUpper();                                             // U+01A0
  static std::string Marc8OHookLower();                                            // BC
  static std::string Utf8OHookLower();                                             // U+01A1
  static std::string Marc8UHookLower();                                            // BD
  static std::string Utf8UHookLower();                                             // U+01B0
  static std::string Marc8UHookUpper();                                            // AD
  static std::string Utf8UHookUpper();                                             // U+01AF
  static std::string Marc8Alif();                                                  // AE
  static std::string Utf8Alif();                                                   // U+02BC
  static std::string Marc8Ayn();                                                   // B0
  static std::string Utf8Ayn();                                                    // U+02BB
  static std::string Marc8IDotless();                                              // B8
  static std::string Utf8IDotless();                                               // U+0131
  static std::string Marc8LScript(std::string_view sCharacterSet);                 // C1, "V": A0, "O": BE
  static std::string Utf8LScript();                                                // U+2113
  static std::string Marc8Pressing(std::string_view sCharacterSet);                // C2, "V": 92
  static std::string Utf8Pressing();                                               // U+2117
  static std::string Marc8Sharp(std::string_view sCharacterSet);                   // C4, "V": 94
  static std::string Utf8Sharp();                                                  // U+266F
  static std::string Marc8QuestionPseudo();                                        // E0
  static std::string Utf8QuestionPseudo();                                         // U+0309
  static std::string Marc8DotBelow();                                              // F2
  static std::string Utf8DotBelow();                                               // U+0323
  static std::string Marc8DotBelowDouble();                                        // F3
  static std::string Utf8DotBelowDouble();                                         // U+0324
  static std::string Marc8CircleBelow();                                           // F4
  static std::string Utf8CircleBelow();                                            // U+0325
  static std::string Marc8UnderscoreDouble();                                      // F5
  static std::string Utf8UnderscoreDouble();                                       // U+0333
  static std::string Marc8Underscore();                                            // F6
  static std::string Utf8Underscore();                                             // U+0332
  static std::string Marc8HookLeft();                                              // F7
  static std::string Utf8HookLeft();                                               // U+0326
  static std::string Marc8CedillaRight();                                          // F8
  static std::string Utf8CedillaRight();                                           // U+031C
  static std::string Marc8Upadhmaniya();                                           // F9
  static std::string Utf8Upadhmaniya();                                            // U+032E
  static std::string Marc8TildeDoubleLeft();                                       // FA
  static std::string Utf8TildeDoubleLeft();                                        // U+FE22
  static std::string Marc8TildeDoubleRight();                                      // FB
  static std::string Utf8TildeDoubleRight();                                       // U+FE23
  static std::string Marc8CommaHighCentered();                                     // FE
  static std::string Utf8CommaHighCentered();                                      // U+0313
  static std::string MarcNonSortBegin();                                           // 88
  static std::string Marc8JoinerZeroWidth();                                       // 8D
  static std::string Utf8JoinerZeroWidth();                                        // U+200D
  static std::string Marc8NonJoinerZeroWidth();                                    // 8E
  static std::string Utf8NonJoinerZeroWidth();                                     // U+200C
  static std::string Marc8DSlashLower();                                           // B3
  static std::string Utf8DSlashLower();                                            // U+0111
  static std::string Marc8Alpha(std::string_view sCharacterSet);                   // 1B67611B73, "V": AF
  static std::string Utf8Alpha();                                                  // U+03B1
  static std::string Marc8Beta(std::string_view sCharacterSet);                    // 1B67621B73, "V": BE
  static std::string Utf8Beta();                                                   // U+03B2
  static std::string Marc8Gamma(std::string_view sCharacterSet);                   // 1B67631B73, "V": BF
  static std::string Utf8Gamma();                                                  // U+03B3
  static std::string Marc8Superscript0(std::string_view sCharacterSet);            // 1B70301B73, "V": C0
  static std::string Utf8Superscript0();                                           // U+2070
  static std::string Marc8Superscript1(std::string_view sCharacterSet);            // 1B70311B73, "V": C1
  static std::string Utf8Superscript1();                                           // U+00B9
  static std::string Marc8Superscript2(std::string_view sCharacterSet);            // 1B70321B73, "V": C2
  static std::string Utf8Superscript2();                                           // U+00B2
  static std::string Marc8Superscript3(std::string_view sCharacterSet);            // 1B70331B73, "V": C3
  static std::string Utf8Superscript3();                                           // U+00B3
  static std::string Marc8Superscript4(std::string_view sCharacterSet);            // 1B70341B73, "V": C4
  static std::string Utf8Superscript4();                                           // U+2074
  static std::string Marc8Superscript5(std::string_view sCharacterSet);            // 1B70351B73, "V": C5
  static std::string Utf8Superscript5();                                           // U+2075
  static std::string Marc8Superscript6(std::string_view sCharacterSet);            // 1B70361B73, "V": C6
  static std::string Utf8Superscript6();                                           // U+2076
  static std::string Marc8Superscript7(std::string_view sCharacterSet);            // 1B70371B73, "V": C7
  static std::string Utf8Superscript7();                                           // U+2077
  static std::string Marc8Superscript8(std::string_view sCharacterSet);            // 1B70381B73, "V": C8
  static std::string Utf8Superscript8();                                           // U+2078
  static std::string Marc8Superscript9(std::string_view sCharacterSet);            // 1B70391B73, "V": C9
  static std::string Utf8Superscript9();                                           // U+2079
  static std::string Marc8SuperscriptPlus(std::string_view sCharacterSet);         // 1B702B1B73, "V": CA
  static std::string Utf8SuperscriptPlus();                                        // U+207A
  static std::string Marc8SuperscriptMinus(std::string_view sCharacterSet);        // 1B702D1B73, "V": CB
  static std::string Utf8SuperscriptMinus();                                       // U+207B
  static std::string Marc8SuperscriptParensLeft(std::string_view sCharacterSet);   // 1B70281B73, "V": CC
  static std::string Utf8SuperscriptParensLeft();                                  // U+207D
  static std::string Marc8SuperscriptParensRight(std::string_view sCharacterSet);  // 1B70291B73, "V": CD
  static std::string Utf8SuperscriptParensRight();                                 // U+207E
  static std::string Marc8Subscript0(std::string_view sCharacterSet);              // 1B62301B73, "V": D0
  static std::string Utf8Subscript0();                                             // U+2080
  static std::string Marc8Subscript1(std::string_view sCharacterSet);              // 1B62311B73, "V": D1
  static std::string Utf8Subscript1();                                             // U+2081
  static std::string Marc8Subscript2(std::string_view sCharacterSet);              // 1B62321B73, "V": D2
  static std::string Utf8Subscript2();                                             // U+2082
  static std::string Marc8Subscript3(std::string_view sCharacterSet);              // 1B62331B73, "V": D3
  static std::string Utf8Subscript3();                                             // U+2083
  static std::string Marc8Subscript4(std::string_view sCharacterSet);              // 1B62341B73, "V": D4
  static std::string Utf8Subscript4();                                             // U+2084
  static std::string Marc8Subscript5(std::string_view sCharacterSet);              // 1B62351B73, "V": D5
  static std::string Utf8Subscript5();                                             // U+2085
  static std::string Marc8Subscript6(std::string_view sCharacterSet);              // 1B62361B73, "V": D6
  static std::string Utf8Subscript6();                                             // U+2086
  static std::string Marc8Subscript7(std::string_view sCharacterSet);              // 1B62371B73, "V": D7
  static std::string Utf8Subscript7();                                             // U+2087
  static std::string Marc8Subscript8(std::string_view sCharacterSet);              // 1B62381B73, "V": D8
  static std::string Utf8Subscript8();                                             // U+2088
  static std::string Marc8Subscript9(std::string_view sCharacterSet);              // 1B62391B73, "V": D9
  static std::string Utf8Subscript9();                                             // U+2089
  static std::string Marc8SubscriptPlus(std::string_view sCharacterSet);           // 1B622B1B73, "V": DA
  static std::string Utf8SubscriptPlus();                                          // U+208A
  static std::string Marc8SubscriptMinus(std::string_view sCharacterSet);          // 1B622D1B73, "V": DB
  static std::string Utf8SubscriptMinus();                                         // U+208B
  static std::string Marc8SubscriptParensLeft(std::string_view sCharacterSet);     // 1B62281B73, "V": DC
  static std::string Utf8SubscriptParensLeft();                                    // U+208D
  static std::string Marc8SubscriptParensRight(std::string_view sCharacterSet);    // 1B62291B73, "V": DD
  static std::string Utf8SubscriptParensRight();                                   // U+208E
  static std::string Marc8TvyerdiZnak();                                           // B7
  static std::string Utf8TvyerdiZnak();                                            // U+02BA

  // ---------------------------------------------------------------------
  // Octet hex.

  // Two upper-case hex digits of the first octet ("" for "").
  static std::string Char2Hex(std::string_view sChar);
  // The octet of the last two characters (one is padded with "0"); digits
  // "0"-"9" and "A"-"E" count as such, every other character as 15.
  static std::string Hex2Char(std::string_view sString);

  static std::string Utf8RightToLeftMarker();         // U+200F
  static std::string Utf8LeftToRightMarker();         // U+200E
  static std::string Utf8LeftToRightEmbedding();      // U+202A
  static std::string Utf8PopDirectionalFormatting();  // U+202C
  static std::string Utf8ZeroWidthJoiner();           // U+200D
  static std::string Utf8ZeroWidthNonJoiner();        // U+200C
  static std::string Utf8RightToLeftEmbedding();      // U+202B
  static std::string Utf8LeftToRightOverride();       // U+202D
  static std::string Utf8RightToLeftOverride();       // U+202E

  // A number as a code point to UTF-8: 0 to 10FFFF gives that character;
  // larger or negative numbers give the character of their low 16 bits.
  static std::string UcsNumericToUtf8(int64_t lInputValue);

  static std::string Utf8SpacingUnderscore();   // U+005F
  static std::string Marc8SpacingUnderscore();  // 5F

  // True when the current character is at or above U+0370, except U+2070 to
  // U+209F and U+FE20 to U+FE23.
  bool Utf8CharNonRoman() const;
  // Upper-case hex of the current UTF-8 octets ("C3A9"; "" when none).
  std::string Utf8CharHex() const;

  static std::string Utf8CircumflexBelow();      // U+032D
  static std::string Utf8TildeBelow();           // U+0330
  static std::string Utf8SLong();                // U+017F
  static std::string Utf8DoubleWidthLigature();  // U+0361
  static std::string Utf8DoubleWidthTilde();     // U+0360

  // =====================================================================
  // Unicode tables: case, category, decomposition, comparison form, digits, entities
  //
  // General category of the current character, computed on the first read
  // after a change of character and cached (categoryValid_, category_)
  // until the next change. Defined with the Unicode tables.
  std::string Utf8CharCategory() const;

  // Simple case mappings of Unicode 3.0: the other-case character's octets,
  // or the current character unchanged when it has none ("" when no
  // character is set). Reading changes nothing.
  std::string Utf8CharLCase() const;
  std::string Utf8CharUCase() const;

  // Comparison form of the current character, chosen by its category:
  // letters folded to unaccented capitals (or removed), most punctuation to
  // " " or "", marks, controls and compatibility characters removed. sScheme
  // "P" keeps "@"; NormalizationScheme() "P" keeps U+001F.
  std::string Utf8CharNorm(std::string_view sScheme) const;

  // Decimal digit value (0 to 9) of a digit of nineteen scripts; 0 for any
  // other character. Makes the first character of sChar current when it
  // differs from the current one.
  int16_t Utf8CharVal(std::string_view sChar);

  // Translates one character entity reference ("&eacute;", "&#233;",
  // "&#xE9;") into UTF-8. False, with sReplacement empty, when it is not a
  // reference the class knows. A hex reference makes its character current.
  bool TranslateEntityReference(std::string sCandidate, std::string& sReplacement);

 private:
  // Compatibility decomposition of one UTF-8 character (one step deep), or
  // the argument unchanged when it has none.
  static std::string DecomposeUtf8Char(std::string_view character);
  // Sets the cached category when it is not valid.
  void EnsureCategory() const;

 public:
  // =====================================================================
  // MARC-8 (utf8_char_class_marc8.cpp, tables in marc8_tables.h). None of
  // these raises; failures are reported through bCharacterError.

  // One MARC-8 character of the graphic set sTableDesignation ("1" to "9",
  // ":", ";", or an escape form such as "(B", ")!E", "(!E", "g", "b", "p",
  // "(2", ")2", "(N", ")N", ")Q", "(Q", "(3", ")3", ")4", "(4", "(S", ")S",
  // "$1") to UTF-8. A basic set designated as G1, or an extended set as G0,
  // has its octet shifted by 0x80 first. sCharacterSetIn exactly "V" reads
  // the Latin set as the legacy set "V". East Asian characters are three
  // octets. bChanged: the result differs from the (shifted) character.
  // Unknown designation or character: bCharacterError, sUtf8Character "".
  static void TranslateMarc2Utf8OneCharacter(std::string_view sCharacterSetIn, std::string_view sTableDesignation,
                                             std::string_view sMarc8Character, std::string& sUtf8Character,
                                             bool& bChanged, bool& bCharacterError);
  // Makes a MARC-8 character current: one octet is read in the Latin set of
  // the legacy set "V"; a longer (or empty) value is set code, designation
  // and character, one octet each. A character that does not translate
  // changes nothing.
  void Marc8Char(std::string_view value);

  // One UTF-8 character to MARC-8: the octets (three for the East Asian set
  // "9", none for the direction marks U+200E and U+200F) and the designation
  // of the set that holds them ("1", "3", "4", "5", "6", ":", "7", ";", "8",
  // "9"). sCharacterSetOut "V" or "O" looks in that legacy set's variant
  // table first. No MARC-8 form: bCharacterError, sTableName "1",
  // sMarc8Character "" (left as passed for ASCII control characters), and
  // bChanged untouched.
  static void TranslateUtf82MarcOneCharacter(std::string_view sCharacterSetOut, std::string& sTableName,
                                             std::string_view sUtf8Character, std::string& sMarc8Character,
                                             bool& bChanged, bool& bCharacterError);

  // The MARC-8 set that can hold the current character: "1" (ASCII and the
  // extended Latin repertoire), "3" (phonetic letters counted with Latin),
  // "5" Hebrew, "6" Cyrillic, "7" Arabic, "8" Greek, "?" none of these.
  std::string Utf8CharCategoryMarc8() const;

  // Latin MARC-8 text (ASCII, extended Latin, and escape runs of
  // superscripts, subscripts and Greek symbols) to UTF-8 in one pass,
  // combining marks moved behind their base characters. Octets and escape
  // runs without a meaning are dropped. sInputCharacterSet exactly "V"
  // reads C0-C6 as the legacy set's superscripts.
  static std::string Marc82Utf8(std::string_view sIn, std::string_view sInputCharacterSet);

  // What one character becomes when record text is decomposed: a
  // precomposed Latin letter its base letter and combining marks, a few
  // typographic and special characters plain text, a listed private-use
  // character its standard character. The first character of sInputChar
  // becomes current and is the one looked up (a replacement takes the place
  // of the whole input); a private-use character is looked up when the
  // input is three octets long. sReturnChar gets the replacement, or the
  // input when there is none; true exactly when there is one.
  bool SubstituteUtf8Char(std::string_view sInputChar, std::string& sReturnChar);
  // The replacement of a code point, without the cursor: false (out left
  // alone) when it has none. Private-use characters are not looked up here.
  static bool SubstitutionOfCodePoint(uint32_t codePoint, std::string& out);
  // True when the code point is one of the private-use characters listed.
  static bool IsListedPrivateUse(uint32_t codePoint);

 private:
  // Called whenever the current character changes (every setter). Clears
  // the category cache; extend it for any other per-character cache.
  void CharacterChanged() { categoryValid_ = false; }

  // The Utf8Char setter; with sync_ucs false the UCS form is left alone.
  void SetUtf8(std::string_view value, bool sync_ucs);

  std::string utf8_;        // current character, 0-4 octets
  std::string ucs_;         // its UCS octets: 0, 2 or 4
  int64_t value_ = 0;       // Utf8Asc of utf8_
  int64_t octetCount_ = 0;  // octets of the last non-empty Utf8Char set
  char scheme_ = 'V';       // normalization scheme, 'V' or 'P'

  // Category cache (used by Utf8CharCategory and the comparison form).
  mutable bool categoryValid_ = false;
  mutable std::string category_;
};

// A character object of the calling thread, for the text routines that
// need one and are given none. Its NormalizationScheme is never changed.
Utf8CharClass& ThreadCharClass();

}  // namespace vellory
