// ArchivesSpace text to RTF: the markup habits of text read from the
// database (paragraph tags, character references, escaped quotes, EAD emph
// tags) turned into RTF-ready ASCII.
#pragma once

#include <string>
#include <string_view>

namespace vellory {

// UTF-8 text as RTF-ready ASCII:
// - "<p>" is removed and "</p>" becomes "\line ";
// - "&amp;", "&lt;" and "&gt;" become "&", "<" and ">" (one level only:
//   "&amp;lt;" gives "&lt;"), and "&#x" with four hexadecimal digits and ";"
//   becomes the escape of that character; other references stay as they are;
// - a backslash followed by a double quote becomes the quote;
// - "\", "{" and "}" of the data become "\u92?", "\u123?" and "\u125?", so
//   data text never changes the document's structure;
// - every well-formed UTF-8 character outside ASCII becomes "\uN?" (a
//   surrogate pair above U+FFFF); an octet above 0x7F that starts no
//   well-formed character is written as the Windows-1252 character "\'xx".
// Every other ASCII character (TAB included) is kept.
std::string Utf8TextToRtf(std::string_view text);

// "{i1}" and "{i0}" become "\i " and "\i0 "; an emph element rendered
// italic becomes "\i1 " ... "\i0 ", any other emph element "\b1 " ... "\b0 ".
std::string EmphTagsToRtf(std::string_view text);

// The texts EmphTagsWithCodes writes for the markers and elements.
struct EmphCodes {
  std::string_view MarkerOn = "\\i ", MarkerOff = "\\i0 ";
  std::string_view ItalicOn = "\\i1 ", ItalicOff = "\\i0 ";
  std::string_view BoldOn = "\\b1 ", BoldOff = "\\b0 ";
};
// EmphTagsToRtf with other texts for the codes.
std::string EmphTagsWithCodes(std::string_view text, const EmphCodes& codes);

}  // namespace vellory
