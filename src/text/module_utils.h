// Small shared routines: token splitting, CSV fields, sentence joining,
// number and text tests, Roman numerals, OCLC control numbers, RTF colour
// table entries and byte buffers. None of them keeps state, and none gives
// UTF-8 octet sequences any special treatment: a text is a run of octets.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vellory {

// Takes the text before the first occurrence of `delimiter` off `text`:
// head := that text, text := what follows the delimiter. When the delimiter
// does not occur, head := the whole text and text becomes empty. With an
// empty delimiter a non-empty text is left unchanged and head becomes empty.
void SplitOffHead(std::string& text, std::string& head, std::string_view delimiter);

// The same split on a view, for loops over long texts: returns the head and
// advances `text` past the delimiter, without copying or moving the rest.
std::string_view SplitOffHeadView(std::string_view& text, std::string_view delimiter);

// Takes the first comma-separated field off `line`. A field that begins with
// a double quote runs to the first quote-comma pair (the quotes dropped, a
// doubled quote inside is kept as it is).
void NextCsvField(std::string& line, std::string& field);

// Joins `more` after `text` as a new sentence, keeping a closing quote,
// bracket or closing tag of `text` before the full stop.
std::string AppendSentence(std::string_view text, std::string_view more);

// The value of the decimal number a text begins with: after leading blanks
// (and TABs, with skipTabs), an optional sign and digits with at most one
// "." among them; with exponent, also an "e", "E", "d" or "D" exponent of
// up to six digits. 0 when there are no digits. Read the same in every
// locale (a "." is always the decimal point); a number too large for a
// double is an infinity.
double LeadingNumberValue(std::string_view text, bool skipTabs, bool exponent = false);

// The value of a capital Roman numeral letter (I 1, V 5, X 10, L 50,
// C 100, D 500, M 1000); 0 for any other octet.
inline int32_t RomanLetterValue(char c) {
  switch (c) {
    case 'I': return 1;
    case 'V': return 5;
    case 'X': return 10;
    case 'L': return 50;
    case 'C': return 100;
    case 'D': return 500;
    case 'M': return 1000;
    default: return 0;
  }
}

// Value of a string of the upper-case Roman digits I V X L C D M, blanks
// skipped: a digit is subtracted when a larger one stands anywhere to its
// right ("IIX" is 8). 0 when any other character occurs, and for "".
int32_t RomanNumberValue(std::string_view sNormalizedPutativeRomanNumeral);

// Value of a Roman numeral (either case; other characters skipped); when
// that is 0, the text's leading decimal number rounded to a whole number.
int32_t RomanToNumber(std::string_view text);

// Cleans an OCLC control number ("(OCoLC)ocm00012345" and the like).
std::string FormatOclcNumber(std::string_view number, bool padTo8, bool addPrefix, bool addOclcTag);

// True when the trimmed, upper-cased text is made only of I V X L C D M and
// "." and holds at least one of the letters. No check of the structure.
bool IsRomanNumeral(std::string_view text);

// True when every character is 0 to 9 (the empty text included).
bool IsAllDigits(std::string_view text);

// Combines two search positions where 0 means "not found".
int64_t SmallerNonZero(int64_t a, int64_t b);
int64_t LargerNonZero(int64_t a, int64_t b);

// "\redR\greenG\blueB;" for an RGB value (red in the low byte).
std::string RtfColorTableEntry(int64_t color);

// Copies the octets of `text` into bytes[0..] and zero-fills the bytes from
// the text's length up to length - 1. A text longer than `length` is copied
// whole. Returns false and writes nothing when `bytes` holds fewer octets
// than the larger of the two.
bool StringToByteArray(std::string_view text, int64_t length, std::span<uint8_t> bytes);

}  // namespace vellory
