// Temporary general category until the Unicode tables arrive: applies the
// cache rule and knows no character (empty category). Delete this file when
// the real Utf8CharCategory is defined.
#include "text/utf8_char_class.h"

namespace vellory {

std::string Utf8CharClass::Utf8CharCategory() const {
  if (!category_valid_) {
    category_.clear();
    category_valid_ = true;
  }
  return category_;
}

}  // namespace vellory
