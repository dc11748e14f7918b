// Roman numerals: the value of a numeral and the test of its spelling.
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "text/module_utils.h"

namespace vellory {

namespace {

// One place, subtractive: 4 and 9 as "one" before "five" or "ten", 5 to 8
// as "five" and "one"s, 0 to 3 as "one"s.
std::string Subtractive(int32_t digit, char one, char five, char ten) {
  if (digit == 9) return {one, ten};
  if (digit == 4) return {one, five};
  std::string s;
  if (digit >= 5) s.push_back(five);
  s.append(static_cast<size_t>(digit % 5), one);
  return s;
}

// One place, additive: 0 to 4 "one"s, 5 to 9 "five" and "one"s.
std::string Additive(int32_t digit, char one, char five) {
  std::string s;
  if (digit >= 5) s.push_back(five);
  s.append(static_cast<size_t>(digit % 5), one);
  return s;
}

int32_t Place(int32_t value) { return value < 0 ? 0 : value % 10; }

}  // namespace

std::string Utf8MarcRecordClass::RomanThousands(int32_t value) {
  return value > 0 ? std::string(static_cast<size_t>(value), 'M') : std::string();
}
std::string Utf8MarcRecordClass::RomanHundreds(int32_t value) { return Subtractive(Place(value), 'C', 'D', 'M'); }
std::string Utf8MarcRecordClass::RomanHundredsAdditive(int32_t value) { return Additive(Place(value), 'C', 'D'); }
std::string Utf8MarcRecordClass::RomanTens(int32_t value) { return Subtractive(Place(value), 'X', 'L', 'C'); }
std::string Utf8MarcRecordClass::RomanTensAdditive(int32_t value) { return Additive(Place(value), 'X', 'L'); }
std::string Utf8MarcRecordClass::RomanUnits(int32_t value) { return Subtractive(Place(value), 'I', 'V', 'X'); }
std::string Utf8MarcRecordClass::RomanUnitsAdditive(int32_t value) { return Additive(Place(value), 'I', 'V'); }

bool Utf8MarcRecordClass::IsThisARomanNumeral(std::string_view sPotentialRomanNumeral) {
  const int32_t value = RomanNumberValue(NormString(sPotentialRomanNumeral, true, "V"));
  if (value <= 0) return false;
  // Thousands are written as M's without limit; a text cannot hold more
  // M's than it has octets.
  const int32_t thousands = value / 1000;
  if (static_cast<size_t>(thousands) > sPotentialRomanNumeral.size()) return false;
  const std::string m = RomanThousands(thousands);
  const int32_t h = (value % 1000) / 100, t = (value % 100) / 10, u = value % 10;
  const std::string hundreds[2] = {RomanHundreds(h), RomanHundredsAdditive(h)};
  const std::string tens[2] = {RomanTens(t), RomanTensAdditive(t)};
  const std::string units[2] = {RomanUnits(u), RomanUnitsAdditive(u)};
  for (const std::string& hs : hundreds)
    for (const std::string& ts : tens)
      for (const std::string& us : units)
        if (sPotentialRomanNumeral == m + hs + ts + us) return true;
  return false;
}

}  // namespace vellory
