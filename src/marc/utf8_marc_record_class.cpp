// Construction of the record object, its character-set state, its own
// character object and the accessors of the current field.
#include "marc/utf8_marc_record_class.h"

#include <cctype>
#include <stdexcept>
#include <string>

#include "marc/record_internal.h"

namespace vellory {

Utf8MarcRecordClass::Utf8MarcRecordClass()
    : lower_alphabet_("abcdefghijklmnopqrstuvwxyz"),
      upper_alphabet_("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
      marc8_upper_specials_("\xA1\xA2\xA3\xA4\xA5\xA6\xAC\xAD"),
      marc8_lower_specials_("\xB1\xB2\xB3\xB4\xB5\xB6\xBC\xBD"),
      currency_signs_("$\xB9"),
      math_signs_("+-=\xAB") {}

Utf8MarcRecordClass::~Utf8MarcRecordClass() = default;
Utf8MarcRecordClass::Utf8MarcRecordClass(Utf8MarcRecordClass&&) noexcept = default;
Utf8MarcRecordClass& Utf8MarcRecordClass::operator=(Utf8MarcRecordClass&&) noexcept = default;

Utf8CharClass& Utf8MarcRecordClass::CharClass() {
  if (!char_class_) char_class_ = std::make_unique<Utf8CharClass>();
  return *char_class_;
}

void Utf8MarcRecordClass::CharacterSetOut(std::string_view vNewValue) {
  // The record model converts a held record into the new set here; a record
  // object without a record has nothing to convert.
  const std::string_view trimmed = TrimBlanks(vNewValue);
  const char first =
      trimmed.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(trimmed[0])));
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
    default:
      throw std::invalid_argument("Invalid value for CharacterSetOut property: " +
                                  std::string(vNewValue));
  }
}

// Until the record model holds fields there is no current field.
std::string Utf8MarcRecordClass::FldTag() const { return std::string(); }
std::string Utf8MarcRecordClass::FldInd() const { return std::string(); }
std::string Utf8MarcRecordClass::MarcRecordFormat() const { return marc_record_format_; }

}  // namespace vellory
