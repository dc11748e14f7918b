// Construction of the record object, its character-set state and its own
// character object.
#include "marc/utf8_marc_record_class.h"

#include <cctype>
#include <stdexcept>
#include <string>

#include "marc/record_internal.h"
#include "platform/ordered_dictionary.h"

namespace vellory {

Utf8MarcRecordClass::Utf8MarcRecordClass()
    : lowerAlphabet_("abcdefghijklmnopqrstuvwxyz"),
      upperAlphabet_("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
      marc8UpperSpecials_("\xA1\xA2\xA3\xA4\xA5\xA6\xAC\xAD"),
      marc8LowerSpecials_("\xB1\xB2\xB3\xB4\xB5\xB6\xBC\xBD"),
      currencySigns_("$\xB9"),
      mathSigns_("+-=\xAB") {
  referringToVoyagerIsOk_ = false;
  useDoubleWidthDiacritics_ = false;
  // The switches are judged by IsTrue in the object's initial state (UTF-8,
  // scheme "V"), before any character setting below.
  ReadSettingsSwitches();
  forceInvalidIndicatorValues_ = true;
  sortingIndicator653_ = "9";
  // The default list in the form its let stores (the comparison form of
  // "DLC DNLM CMalG-V"), written out so that construction needs no
  // character object.
  nationalAuthorityInstitutions_ = "DLC DNLM CMALG V";
  nationalAuthorityCodes_ = {"DLC", "DNLM", "CMALG V"};
  sortYearHigh_ = "9999";
  sortYearHighValue_ = 9999;
  sortYearLow_ = "0000";
  // A placeholder rule that leaves every field where it arrives, until a
  // client asks for an order.
  for (const char* group : {"A", "B", "H"}) {
    ClearFldOrder(group);
    SetFldOrder(group, "000", "999", 9);
  }
  BuildDefaults();
  AustralianSubdivisionPractice(false);
  CharacterSetIn("U");
  characterSetInDefault_ = "U";
  CharacterSetOut("U");
  marcRecordFormat_ = "B";
  NormalizationScheme("V");
  legacyCharacterSet_ = "V";
  SetDefaultSfdOrders();
}

Utf8MarcRecordClass::~Utf8MarcRecordClass() = default;
Utf8MarcRecordClass::Utf8MarcRecordClass(Utf8MarcRecordClass&&) noexcept = default;
Utf8MarcRecordClass& Utf8MarcRecordClass::operator=(Utf8MarcRecordClass&&) noexcept = default;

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
