// The cursor of Utf8CharClass: one current character held as UTF-8 octets,
// UCS octets and character value, kept in step by every setter.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "platform/encoding.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// Octets announced by a first octet: 1 unless its top two bits are set
// (ASCII or a stray continuation octet), then 2, 3 or 4 (F0 to FF).
int64_t OctetsAnnounced(unsigned char first) { return static_cast<int64_t>(Utf8LeadOctets(first)); }

constexpr int64_t kLargestAscValue = 0xEFBFBF;  // 15712191, the largest 3-octet value

}  // namespace

std::string Utf8CharClass::Utf8Char() const { return utf8_; }

void Utf8CharClass::Utf8Char(std::string_view value) { SetUtf8(value, true); }

void Utf8CharClass::SetUtf8(std::string_view value, bool sync_ucs) {
  // An empty value keeps the previous count, so Utf8CharOctets("") keeps
  // answering with the last non-empty character's length.
  if (!value.empty()) octetCount_ = OctetsAnnounced(static_cast<unsigned char>(value[0]));
  // Taken as it comes: no octet is validated, a short sequence is kept short.
  utf8_.assign(value.substr(0, std::min<size_t>(value.size(), static_cast<size_t>(octetCount_))));
  value_ = octetCount_ == 0 ? 0 : Utf8Asc(utf8_);
  CharacterChanged();
  if (sync_ucs) ucs_ = Utf82Ucs(utf8_);
}

int64_t Utf8CharClass::Utf8CharOctets(std::string_view sChar) const {
  if (sChar.empty()) return octetCount_;
  return OctetsAnnounced(static_cast<unsigned char>(sChar[0]));
}

std::string Utf8CharClass::UcsChar() const { return ucs_; }

void Utf8CharClass::UcsChar(std::string_view value) {
  switch (value.size()) {
    case 0: ucs_.clear(); break;
    case 1:
    case 3: break;  // not a UCS form: the old one stays
    case 2:
    case 4: ucs_.assign(value); break;
    default: ucs_.assign(value.substr(0, 2)); break;
  }
  SetUtf8(Ucs2Utf8(ucs_), false);
}

int64_t Utf8CharClass::Utf8CharAsc() const { return value_; }

void Utf8CharClass::Utf8CharAsc(int64_t value) {
  if (value < 0 || value > kLargestAscValue) return;
  char octets[3];
  size_t n = 0;
  if (value / 65536 > 0) {
    octets[n++] = static_cast<char>(value / 65536);
    octets[n++] = static_cast<char>((value % 65536) / 256);
    octets[n++] = static_cast<char>(value % 256);
  } else if (value / 256 > 0) {
    octets[n++] = static_cast<char>(value / 256);
    octets[n++] = static_cast<char>(value % 256);
  } else {
    octets[n++] = static_cast<char>(value);
  }
  SetUtf8(std::string_view(octets, n), true);
}

std::string Utf8CharClass::UcsHex() const { return TextToHex(ucs_); }

void Utf8CharClass::UcsHex(std::string_view value) { SetUtf8(UcsHex2Utf8(value), true); }

std::string Utf8CharClass::NormalizationScheme() const { return std::string(1, scheme_); }

void Utf8CharClass::NormalizationScheme(std::string_view value) {
  size_t first = value.find_first_not_of(' ');
  char c = first == std::string_view::npos ? '\0' : value[first];
  c = UpperAscii(c);
  scheme_ = (c == 'P') ? 'P' : 'V';
}

Utf8CharClass& ThreadCharClass() {
  thread_local Utf8CharClass cc;
  return cc;
}

}  // namespace vellory
