// Pieces of MARC-8 text shared by the translators between MARC-8 and UTF-8:
// the graphic sets an escape sequence designates, the escape parser, and the
// numeric character references ("&#x...;", "&#...;") that record text may
// carry. All of them read a text where it lies, through a position, and
// allocate nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/marc8_tables.h"

namespace vellory::marc8 {

// A graphic set as the translators hold it for G0 or G1: the name the
// one-character translation (Utf8CharClass::TranslateMarc2Utf8OneCharacter)
// knows it by ("s", "g", "b", "p", "(2", ")2", "(!E", ")!E", "$1" ...), the
// table that reads its octets, and the shift that brings an octet of the
// other half into that table (a basic set designated as G1 reads its octets
// less 0x80, an extended set designated as G0 plus 0x80).
struct Graphic {
  std::string_view Name;
  bool EastAsian;      // three-octet EACC codes
  SingleOctetSet Set;  // the table of a single-octet set; kSingleOctetSetCount: none
  int Shift;           // added to an octet before the table is read: 0, +0x80 or -0x80
};

// The default of both G0 and G1 at the start of every field: basic and
// extended Latin.
const Graphic& LatinGraphic();
// The set a one-character translation name stands for ("s", "(2", the set
// numbers "1" to "9", ":" and ";" ...); nullptr for a name it does not know.
const Graphic* GraphicByName(std::string_view name);
// A set that reads no octet: every octet read in it is untranslatable.
const Graphic& UnknownGraphic();

// What an escape sequence at text[at] (text[at] is the escape octet 27) does.
enum class EscapeKind {
  kDesignateG0,  // G0 becomes Designated
  kDesignateG1,  // G1 becomes Designated
  kUnknown,      // a well-formed sequence that designates no set MARC-8 has
  kCut,          // the text ends, or an octet that cannot continue an escape
                 // sequence comes, before the final octet
};

struct Escape {
  EscapeKind Kind;
  const Graphic* Designated;  // for kDesignateG0 and kDesignateG1
  size_t Length;              // octets of the sequence, the escape octet included; at least 1
};

// Reads the escape sequence at text[at] as ISO 2022 does: the escape, any
// intermediate octets (0x20-0x2F), a final octet (0x30-0x7E). "(" and ","
// designate G0, ")" and "-" G1, "$" a multi-octet set (G0 unless "(" ","
// ")" or "-" follows it); the remaining intermediates belong to the set's
// name ("!E"). An escape followed directly by "s", "g", "b" or "p" selects
// that set as G0. A cut sequence is as long as the octets that could belong
// to it (the escape and its intermediates), so the text after it is read as
// text.
Escape ParseEscape(std::string_view text, size_t at);

// The set that becomes G1 when an escape sequence designates a new G0 and
// leaves G1 alone: extended Latin beside basic Latin, Hebrew and Greek,
// extended Cyrillic beside basic Cyrillic, extended Arabic beside basic
// Arabic, Latin beside every other set.
const Graphic& CompanionG1(const Graphic& g0);

// A numeric character reference at text[at] (text[at] is "&"):
//   "&#x" or "&#X", 1 to 6 hex digits and ";"  - the code point they name;
//   "&#x", 8 hex digits and ";"               - a UTF-16 surrogate pair (the
//                                               form stored records carry);
//   "&#x", 1 to 4 hex digits and another character than ";" - the code point,
//                                               the character after it stays;
//   "&#", 1 to 7 decimal digits and ";"      - the code point.
// Only a Unicode scalar value from U+0020 up is taken: a surrogate, a value
// above U+10FFFF or a control code that would turn into record structure
// (the subfield delimiter, a field or record end) leaves the text as text.
// Gives the octets the reference takes (0: none, it is text) and its code
// point.
size_t ParseNumericReference(std::string_view text, size_t at, char32_t& cp);

}  // namespace vellory::marc8
