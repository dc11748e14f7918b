// Helpers shared by the source files of Utf8MarcRecordClass. Not part of
// the class's public interface.
#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"
#include "platform/encoding.h"

namespace vellory::marc_internal {

constexpr char kDelimiter = '\x1F';
constexpr char kEscape = '\x1B';

}  // namespace vellory::marc_internal

namespace vellory {

// Memo of character comparison forms, so that NormString asks the
// character object once per distinct one- or two-octet character and then
// copies from here. The comparison form of a character depends on its
// octets, on whether the scheme argument is "P" and on whether the character
// object's own NormalizationScheme is "P"; each combination has its tables.
struct Utf8MarcRecordClass::NormCache {
  struct Entry {
    int8_t len = -1;  // -1: not asked yet; 0-6: the form; 7: too long to keep
    char octets[6];
  };
  struct Tables {
    std::array<Entry, 128> ascii;
    std::array<Entry, 32 * 256> two_octet;  // lead C0-DF x second octet
  };
  std::array<std::unique_ptr<Tables>, 4> tables;  // made when first needed
};

}  // namespace vellory
