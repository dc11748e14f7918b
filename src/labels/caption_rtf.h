// Caption text to RTF: character references, braces and line ends
// (EntitiesToRtf), emphasis codes and markup elements (MarkupToRtf), and the
// text whose width stands for a caption (TextForMeasuring).
#pragma once

#include <string>
#include <string_view>

namespace vellory {

// Braces become "\u123?" and "\u125?", CR and LF are removed, character
// references (its own entity table, "&xHH;" hexadecimal) are decoded;
// backslashes stay, so RTF codes in the text keep working.
std::string EntitiesToRtf(std::string_view text);

// "{i1}", "{i0}", "{b1}", "{b0}" and emph elements rendered bold or italic
// become RTF emphasis codes; every other element tag is removed.
std::string MarkupToRtf(std::string_view text);

// EntitiesToRtf of the text with each RTF Unicode escape replaced by the
// character it stands for (a surrogate pair in two escapes as one
// character), in UTF-8, so the text measurer measures the real character; an
// escape that stands for no character that can be drawn (no number, a lone
// surrogate, a control character) becomes the stand-in letter "k". An escape
// without its terminator (";", "?" or a blank) cuts the text before it.
std::string TextForMeasuring(std::string_view text);

// The character the RTF Unicode escape at text[pos] ("\u", its number, and
// its terminator at text[end]) stands for, to be measured. A high surrogate
// followed at end + 1 by an escape of the low one, ended by one of
// `terminators`, is one character with it: `pairEnd` is then that escape's
// terminator, else `end`. 0 when it stands for nothing that can be drawn.
char32_t MeasuredEscapeCharacter(std::string_view text, size_t pos, size_t end, std::string_view terminators,
                                 size_t& pairEnd);

// The text with its RTF Unicode escapes ("\\u233?", signed values and
// surrogate pairs included) turned back into UTF-8 characters, so that it can
// be compared with text typed in the window. Other text is kept as it is.
std::string RtfEscapesToUtf8(std::string_view text);

// UCaseFirstWord of a text whose non-ASCII letters are Unicode escapes: the
// letters are upper-cased as the letters they are and escaped again, so
// "\\u233?cole" becomes "\\u201?cole", never the broken "\\U233?cole".
std::string UCaseFirstWordRtf(std::string_view text);

// True when text[pos] starts an RTF Unicode escape: "\u" followed by a digit
// or by "-" and a digit (0-based pos).
bool IsRtfUnicodeEscapeAt(std::string_view text, size_t pos);

}  // namespace vellory
