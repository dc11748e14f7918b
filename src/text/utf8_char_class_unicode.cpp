// Utf8CharClass members over the Unicode tables: general category (cached
// per current character), case mapping and compatibility decomposition.
#include <string>
#include <string_view>

#include "text/unicode_tables.h"
#include "text/utf8_char_class.h"

namespace vellory {

void Utf8CharClass::EnsureCategory() const {
  if (categoryValid_) return;
  categoryValid_ = true;
  // Looked up by the value alone: the empty character has the value 0 and
  // so the code of U+0000.
  category_.assign(unicode::CategoryName(unicode::GeneralCategory(value_)));
}

std::string Utf8CharClass::Utf8CharCategory() const {
  EnsureCategory();
  return category_;
}

std::string Utf8CharClass::Utf8CharLCase() const {
  std::string_view mapped = unicode::LowerCaseMapping(value_);
  return mapped.empty() ? utf8_ : std::string(mapped);
}

std::string Utf8CharClass::Utf8CharUCase() const {
  std::string_view mapped = unicode::UpperCaseMapping(value_);
  return mapped.empty() ? utf8_ : std::string(mapped);
}

std::string Utf8CharClass::DecomposeUtf8Char(std::string_view character) {
  std::string_view row = unicode::CompatibilityDecomposition(Utf8Asc(character));
  return std::string(row.empty() ? character : row);
}

}  // namespace vellory
