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

// EntitiesToRtf of the text with each RTF Unicode escape replaced by one
// letter: "k", every fifth counted from the end "N".
std::string TextForMeasuring(std::string_view text);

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
