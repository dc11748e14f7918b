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

namespace vellory::marc_internal {

constexpr char kDelimiter = '\x1F';
constexpr char kEscape = '\x1B';

// Octets of the UTF-8 character that begins with `first`, taken from that
// octet alone: 1 for 00-BF (a stray continuation octet counts as a character
// of its own), 2 for C0-DF, 3 for E0-EF, 4 for F0-FF.
inline size_t LeadOctets(unsigned char first) {
  if (first < 0xC0) return 1;
  if (first < 0xE0) return 2;
  if (first < 0xF0) return 3;
  return 4;
}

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
