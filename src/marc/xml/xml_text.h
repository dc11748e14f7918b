// XML text of the record's output forms: escaping element and attribute
// text in one forward pass, and record text of any of the record's
// character sets brought to UTF-8 first.
//
// Every text taken from record data reaches a document through one of the
// two escapers, so that no record text can become markup and no document
// holds what XML 1.0 forbids: C0 controls other than TAB, LF and CR,
// U+FFFE, U+FFFF and octets that are not well-formed UTF-8 each become
// U+FFFD, and each is counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

class Utf8MarcRecordClass;

// U+FFFD, what a character XML cannot hold is written as.
inline constexpr std::string_view kXmlReplacementCharacter = "\xEF\xBF\xBD";

// Appends UTF-8 text as element content: "<", ">", "&", '"' and "'" as
// "&lt;", "&gt;", "&amp;", "&quot;" and "&apos;"; adds to `replaced` the
// characters written as U+FFFD.
void AppendXmlEscapedText(std::string& out, std::string_view utf8, int64_t& replaced);

// Appends UTF-8 text as an attribute value between double quotation marks
// (the quotes are the caller's): "&", "<" and '"' as entity references,
// TAB, LF and CR as "&#9;", "&#10;" and "&#13;" so that they survive
// attribute-value normalization; the same replacements as above.
void AppendXmlEscapedAttribute(std::string& out, std::string_view utf8, int64_t& replaced);

// Record text of `record`, held in its own character set, brought to UTF-8
// (Utf8MarcRecordClass::AppendRecordTextAsUtf8), then the element-text
// escaper; `scratch` holds the translated text of a single-byte set
// between the two.
void AppendXmlRecordText(std::string& out, std::string_view text, Utf8MarcRecordClass& record, std::string& scratch,
                         int64_t& replaced);
void AppendXmlRecordAttribute(std::string& out, std::string_view text, Utf8MarcRecordClass& record,
                              std::string& scratch, int64_t& replaced);

// In place: every U+2070 (superscript zero) of a UTF-8 text becomes U+00B0
// (degree sign), what the display forms of a record show for it.
void ReplaceSuperscriptZeroByDegree(std::string& text);

}  // namespace vellory
