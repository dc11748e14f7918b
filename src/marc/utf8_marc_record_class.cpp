// The record object's character-set state and its own character object.
#include "marc/utf8_marc_record_class.h"

#include <cctype>
#include <stdexcept>
#include <string>

#include "marc/marc_class_error.h"
#include "platform/ascii.h"

namespace vellory {

// The character object is made on first use, so that an object used only
// for text routines that need none (and a freshly constructed one) does not
// pay for it. It starts with the object's normalization scheme.
Utf8CharClass& Utf8MarcRecordClass::CharClass() {
  if (!charClass_) {
    charClass_ = std::make_unique<Utf8CharClass>();
    if (charClass_->NormalizationScheme() != normalizationScheme_)
      charClass_->NormalizationScheme(normalizationScheme_);
  }
  return *charClass_;
}

void Utf8MarcRecordClass::CharacterSetOut(std::string_view vNewValue) {
  const std::string_view trimmed = TrimBlanks(vNewValue);
  const char first = trimmed.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(trimmed[0])));
  char set = first;
  switch (first) {
    case 'V':
    case 'O':
    case 'L':
    case 'U': break;
    case 'Y':
    case 'M': set = 'M'; break;
    default:
      throw MarcClassError(kMarcErrInvalidPropertyValue,
                           "Invalid value for CharacterSetOut property: " + std::string(vNewValue));
  }
  const bool held = !marcRecordIn_.empty() || newRecordCreated_;
  // No conversion writes Windows code-page records: a record held in another
  // set would only be labelled with a set its octets are not in.
  if (set == 'L' && held && characterSetOut_ != "L")
    throw MarcClassError(kMarcErrInvalidPropertyValue,
                         "Invalid value for CharacterSetOut property: " + std::string(vNewValue));
  const std::string old = characterSetOut_;
  characterSetOut_.assign(1, set);
  utf8Mode_ = set == 'U';
  if (set == 'U') ulcVariant_ = (vNewValue == "ULC");
  if (held && characterSetOut_ != old) {
    const std::string remembered = currentCharacterSet_;
    currentCharacterSet_ = old;
    ConvertRecordCharacterSet();
    currentCharacterSet_ = remembered;
  }
}

std::string Utf8MarcRecordClass::CharacterSetIn() const {
  return currentCharacterSet_.empty() ? characterSetInDefault_ : currentCharacterSet_;
}

void Utf8MarcRecordClass::CharacterSetIn(std::string_view vNewValue) {
  const char first = vNewValue.empty() ? '\0' : vNewValue[0];
  switch (first) {
    case 'V':
    case 'O':
    case 'M':
    case 'U':
    case 'L': characterSetInDefault_.assign(1, first); break;
    default: throw MarcClassError(kMarcErrInvalidPropertyValue, "Invalid value for CharacterSetIn property");
  }
}

void Utf8MarcRecordClass::NormalizationScheme(std::string_view vNewValue) {
  const std::string_view trimmed = TrimBlanks(vNewValue);
  const char first = trimmed.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(trimmed[0])));
  if (first != 'P' && first != 'V')
    throw MarcClassError(kMarcErrInvalidPropertyValue, "Invalid value for NormalizationScheme property");
  normalizationScheme_.assign(1, first);
  if (charClass_) charClass_->NormalizationScheme(normalizationScheme_);
}

}  // namespace vellory
