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
    : lower_alphabet_("abcdefghijklmnopqrstuvwxyz"),
      upper_alphabet_("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
      marc8_upper_specials_("\xA1\xA2\xA3\xA4\xA5\xA6\xAC\xAD"),
      marc8_lower_specials_("\xB1\xB2\xB3\xB4\xB5\xB6\xBC\xBD"),
      currency_signs_("$\xB9"),
      math_signs_("+-=\xAB") {
  referring_to_voyager_is_ok_ = false;
  use_double_width_diacritics_ = false;
  // The switches are judged by IsTrue in the object's initial state (UTF-8,
  // scheme "V"), before any character setting below.
  ReadSettingsSwitches();
  force_invalid_indicator_values_ = true;
  sorting_indicator_653_ = "9";
  // The default list in the form its let stores (the comparison form of
  // "DLC DNLM CMalG-V"), written out so that construction needs no
  // character object.
  national_authority_institutions_ = "DLC DNLM CMALG V";
  national_authority_codes_ = {"DLC", "DNLM", "CMALG V"};
  sort_year_high_ = "9999";
  sort_year_high_value_ = 9999;
  sort_year_low_ = "0000";
  // A placeholder rule that leaves every field where it arrives, until a
  // client asks for an order.
  for (const char* group : {"A", "B", "H"}) {
    ClearFldOrder(group);
    SetFldOrder(group, "000", "999", 9);
  }
  BuildDefaults();
  AustralianSubdivisionPractice(false);
  CharacterSetIn("U");
  character_set_in_default_ = "U";
  CharacterSetOut("U");
  marc_record_format_ = "B";
  NormalizationScheme("V");
  legacy_character_set_ = "V";
  SetDefaultSfdOrders();
}

Utf8MarcRecordClass::~Utf8MarcRecordClass() = default;
Utf8MarcRecordClass::Utf8MarcRecordClass(Utf8MarcRecordClass&&) noexcept = default;
Utf8MarcRecordClass& Utf8MarcRecordClass::operator=(Utf8MarcRecordClass&&) noexcept = default;

// The character object is made on first use, so that an object used only
// for text routines that need none (and a freshly constructed one) does not
// pay for it. It starts with the object's normalization scheme.
Utf8CharClass& Utf8MarcRecordClass::CharClass() {
  if (!char_class_) {
    char_class_ = std::make_unique<Utf8CharClass>();
    if (char_class_->NormalizationScheme() != normalization_scheme_)
      char_class_->NormalizationScheme(normalization_scheme_);
  }
  return *char_class_;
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
      character_set_out_.assign(1, first);
      utf8_mode_ = false;
      break;
    case 'Y':
    case 'M':
      character_set_out_.assign(1, 'M');
      utf8_mode_ = false;
      break;
    case 'U':
      character_set_out_.assign(1, 'U');
      utf8_mode_ = true;
      ulc_variant_ = (vNewValue == "ULC");
      break;
    default: throw std::invalid_argument("Invalid value for CharacterSetOut property: " + std::string(vNewValue));
  }
}

std::string Utf8MarcRecordClass::CharacterSetIn() const {
  return current_character_set_.empty() ? character_set_in_default_ : current_character_set_;
}

void Utf8MarcRecordClass::CharacterSetIn(std::string_view vNewValue) {
  const char first = vNewValue.empty() ? '\0' : vNewValue[0];
  switch (first) {
    case 'V':
    case 'O':
    case 'M':
    case 'U':
    case 'L': character_set_in_default_.assign(1, first); break;
    default: throw std::invalid_argument("Invalid value for CharacterSetIn property");
  }
}

void Utf8MarcRecordClass::NormalizationScheme(std::string_view vNewValue) {
  const std::string_view trimmed = TrimBlanks(vNewValue);
  const char first = trimmed.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(trimmed[0])));
  if (first != 'P' && first != 'V') throw std::invalid_argument("Invalid value for NormalizationScheme property");
  normalization_scheme_.assign(1, first);
  if (char_class_) char_class_->NormalizationScheme(normalization_scheme_);
}

}  // namespace vellory
