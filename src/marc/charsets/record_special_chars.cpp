// Special characters by name: each property gives its character in the
// record's working encoding, from the named-character getters of
// Utf8CharClass (UTF-8 in UTF-8 mode, the single-byte form otherwise).
#include <string>

#include "marc/utf8_marc_record_class.h"

namespace vellory {

#define VELLORY_MARC_SPECIAL(name, getter)                                             \
  std::string Utf8MarcRecordClass::Marc##name() {                                      \
    CharClass();                                                                       \
    return utf8Mode_ ? Utf8CharClass::Utf8##getter() : Utf8CharClass::Marc8##getter(); \
  }
#define VELLORY_MARC_SPECIAL_SET(name)                                                             \
  std::string Utf8MarcRecordClass::Marc##name() {                                                  \
    CharClass();                                                                                   \
    return utf8Mode_ ? Utf8CharClass::Utf8##name() : Utf8CharClass::Marc8##name(characterSetOut_); \
  }
#include "marc/charsets/record_special_chars.inc"
#undef VELLORY_MARC_SPECIAL
#undef VELLORY_MARC_SPECIAL_SET

// The non-sort marks stay the MARC-8 octets in every mode; callers that
// need them in UTF-8 read Utf8NonSortBegin/End of the character object.
std::string Utf8MarcRecordClass::MarcNonSortBegin() {
  CharClass();
  return Utf8CharClass::MarcNonSortBegin();
}
std::string Utf8MarcRecordClass::MarcNonSortEnd() {
  CharClass();
  return Utf8CharClass::MarcNonSortEnd();
}
std::string Utf8MarcRecordClass::MarcEscape() const { return std::string(1, '\x1B'); }
std::string Utf8MarcRecordClass::MarcDelimiter() {
  CharClass();
  return Utf8CharClass::MarcDelimiter();
}
std::string Utf8MarcRecordClass::MarcEndOfField() {
  CharClass();
  return Utf8CharClass::MarcEndOfField();
}
std::string Utf8MarcRecordClass::MarcEndOfRecord() {
  CharClass();
  return Utf8CharClass::MarcEndOfRecord();
}
std::string Utf8MarcRecordClass::MarcFill() {
  CharClass();
  return Utf8CharClass::MarcFill();
}

}  // namespace vellory
