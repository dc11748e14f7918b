// The case of the first letter of UTF-8 text, as the record class changes
// it in UTF-8 mode: a leading subfield delimiter and its code (and, for the
// upper-case change, a whole $6 subfield) set aside, the first letter of
// the other case changed by the character object, a letter already in the
// wanted case, a digit, a number or a currency or math sign ending the
// scan. Code that only wants the routine includes this header.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellory {

class Utf8CharClass;

// Octets of what a first-letter change passes over at the start of s: a
// leading subfield delimiter and its code and, with linkageRule, a whole $6
// subfield with the next delimiter and its code. 0 when s does not begin
// with a delimiter.
size_t FirstWordHeadLength(std::string_view s, bool linkageRule);

// First lower-case letter upper-cased; with bUppercaseAtHyphens also each
// lower-case letter after a hyphen, up to the first delimiter after the
// head. The character object is left on the last character it looked at.
std::string UCaseFirstWord(Utf8CharClass& cc, std::string_view sString, bool bUppercaseAtHyphens);
// First upper-case letter lower-cased.
std::string LCaseFirstWord(Utf8CharClass& cc, std::string_view sString);
// UCaseFirstWord through the character object of the calling thread.
std::string UCaseFirstWord(std::string_view sString, bool bUppercaseAtHyphens);

}  // namespace vellory
