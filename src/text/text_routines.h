// Octet text routines: substring replacement, search from the end, filling
// and cutting, replacement and removal of repeated or surrounding texts. A
// text is a run of octets: none of these routines gives UTF-8 sequences any
// special treatment, so each answers alike whatever character set the text
// is in. A position or length out of range never fails; it gives a defined
// text or number. Positions are 1-based.
//
// The record class offers each of them as a member of the same name; code
// that only wants the routine includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

// Replaces iLengthToRemoveInOctets octets at lStartingPositionInOctets by
// sReplacementText; a length of 0 or less inserts, a position beyond the
// end appends, a removal past the end removes the rest.
std::string SafeStuff(std::string_view sOriginalText, int64_t lStartingPositionInOctets,
                      int64_t iLengthToRemoveInOctets, std::string_view sReplacementText);

// Position of the last occurrence of sStringToFind (occurrences may
// overlap), 0 when none or when either text is empty. A long text is
// searched in slices, the window's events processed between them.
int64_t Rat(std::string_view sSourceString, std::string_view sStringToFind);

// The same; ComparisonType 1 compares ASCII letters without regard to case,
// any other value is Rat.
int64_t RatExtended(std::string_view sSourceString, std::string_view sStringToFind, int64_t ComparisonType);

// sIn filled on the left with the first octet of sPaddingCharacter, or cut
// to its last octets, to exactly iFinishedLengthInOctets octets. Throws
// std::invalid_argument for an empty pad or a negative length (unless sIn
// already has the length).
std::string LeftPad(std::string_view sIn, int64_t iFinishedLengthInOctets, std::string_view sPaddingCharacter);
// The decimal digits of lIn, filled or cut the same way (an empty pad or a
// negative length always throws).
std::string LeftPadNumber(int64_t lIn, int64_t iFinishedLengthInOctets, std::string_view sPaddingCharacter);

// Every occurrence of sCharacterToRemove (any length) replaced, scanning
// from the end so that a match a replacement forms with the octets before
// it is replaced too. With bReplaceMultipleSpacesWithSingle and a
// replacement of one blank, runs of blanks then become one.
std::string ReplaceCharacters(std::string_view sIn, std::string_view sCharacterToRemove,
                              std::string_view sReplacementCharacter, bool bReplaceMultipleSpacesWithSingle);

// No two adjacent copies of sSingleCharToRemoveIfMultiple remain.
std::string RemoveRepeatedCharacters(std::string_view sOriginalString, std::string_view sSingleCharToRemoveIfMultiple);

// The text without its blanks.
std::string RemoveSpaces(std::string_view sText);

// The text without the copies of sCharacterToRemove it begins (ends) with.
std::string RemoveLeadingCharacter(std::string_view sOriginalString, std::string_view sCharacterToRemove);
std::string RemoveTrailingCharacter(std::string_view sOriginalString, std::string_view sCharacterToRemove);

}  // namespace vellory
