// The record object's character-set state and its own character object.
#include "marc/utf8_marc_record_class.h"

#include <cctype>
#include <stdexcept>
#include <string>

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
  // The record model converts a held record into the new set here; a record
  // object without a record has nothing to convert.
  const std::string_view trimmed = TrimBlanks(vNewValue);
  const char first = trimmed.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(trimmed[0])));
  switch (first) {
    case 'V':
    case 'O':
    case 'L':
      characterSetOut_.assign(1, first);
      utf8Mode_ = false;
      break;
    case 'Y':
    case 'M':
      characterSetOut_.assign(1, 'M');
      utf8Mode_ = false;
      break;
    case 'U':
      characterSetOut_.assign(1, 'U');
      utf8Mode_ = true;
      ulcVariant_ = (vNewValue == "ULC");
      break;
    default: throw std::invalid_argument("Invalid value for CharacterSetOut property: " + std::string(vNewValue));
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
    default: throw std::invalid_argument("Invalid value for CharacterSetIn property");
  }
}

void Utf8MarcRecordClass::NormalizationScheme(std::string_view vNewValue) {
  const std::string_view trimmed = TrimBlanks(vNewValue);
  const char first = trimmed.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(trimmed[0])));
  if (first != 'P' && first != 'V') throw std::invalid_argument("Invalid value for NormalizationScheme property");
  normalizationScheme_.assign(1, first);
  if (charClass_) charClass_->NormalizationScheme(normalizationScheme_);
}

}  // namespace vellory
