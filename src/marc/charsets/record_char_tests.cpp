// Character tests, hex text and display forms in the record's working
// encoding. In UTF-8 mode the questions go to the record's character object
// (its current character is left set, as the class's users expect); in the
// single-byte sets a character is one octet, answered from constant tables
// indexed by the octet.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "text/unicode_tables.h"

namespace vellory {

namespace {

using unicode::Cat;

// The general category of each octet in the single-byte sets (MARC-8 and
// the legacy sets "O" and "V" share this layout), with 0xC0-0xC9 settled by
// the input set in SingleByteCategory: the legacy set "V" has superscript
// digits there, MARC-8 and "O" signs and the letter ß (0xC7).
constexpr std::array<Cat, 256> kSingleByteCategory = [] {
  std::array<Cat, 256> t{};
  for (Cat& c : t) c = Cat::Po;
  t[0x1B] = t[0x1D] = t[0x1E] = t[0x1F] = Cat::Cc;
  t[0x20] = Cat::Zs;
  t[0x22] = t[0x27] = Cat::Pi;
  t[0x28] = t[0x3C] = t[0x5B] = t[0x7B] = Cat::Ps;
  t[0x29] = t[0x3E] = t[0x5D] = t[0x7D] = Cat::Pe;
  t[0x2D] = Cat::Pd;
  for (int o = '0'; o <= '9'; ++o) t[o] = Cat::Nd;
  // Subscript digits and signs of the legacy set "V".
  for (int o = 0xD0; o <= 0xDF; ++o) t[o] = Cat::Nd;
  for (int o = 'A'; o <= 'Z'; ++o) t[o] = Cat::Lu;
  for (int o = 0xA1; o <= 0xA6; ++o) t[o] = Cat::Lu;
  t[0xAC] = t[0xAD] = Cat::Lu;
  for (int o = 'a'; o <= 'z'; ++o) t[o] = Cat::Ll;
  t[0x91] = t[0xA0] = t[0xAF] = t[0xBA] = Cat::Ll;
  for (int o = 0xB1; o <= 0xB6; ++o) t[o] = Cat::Ll;
  for (int o = 0xBC; o <= 0xBF; ++o) t[o] = Cat::Ll;
  // The MARC-8 combining marks.
  for (int o = 0xE0; o <= 0xFF; ++o) t[o] = Cat::Mn;
  return t;
}();

// Octet classes of the single-byte letter tests.
enum : uint8_t { kUpper = 1, kLower = 2 };
constexpr std::array<uint8_t, 256> kSingleByteLetters = [] {
  std::array<uint8_t, 256> t{};
  for (int o = 'A'; o <= 'Z'; ++o) t[o] = kUpper;
  for (int o = 'a'; o <= 'z'; ++o) t[o] = kLower;
  // Ł Ø Đ Þ Æ Œ Ơ Ư and their small letters.
  for (int o : {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xAC, 0xAD}) t[o] = kUpper;
  for (int o : {0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xBC, 0xBD}) t[o] = kLower;
  return t;
}();

// The digit value of a single-byte octet: 0-9 for the ASCII digits, the
// superscript digits 0xC0-0xC9 and the subscript digits 0xD0-0xD9 (their
// places in the digit list and in LegacySuperscriptCodes and
// LegacySubscriptCodes); -1 for any other octet.
inline int SingleByteDigit(unsigned char o) {
  if (o >= '0' && o <= '9') return o - '0';
  if (o >= 0xC0 && o <= 0xC9) return o - 0xC0;
  if (o >= 0xD0 && o <= 0xD9) return o - 0xD0;
  return -1;
}

// The digit value of a run of octets as the single-byte digit test reads
// the rest of an escape sequence: the run counts when it occurs whole in
// the digit list or in one of the two legacy lists, at the place of its
// first octet (the lists are searched in that order).
int RunDigitValue(std::string_view run, const std::string& superscripts, const std::string& subscripts) {
  static constexpr std::string_view kDigits = "0123456789";
  for (std::string_view list : {kDigits, std::string_view(superscripts), std::string_view(subscripts)}) {
    const size_t at = list.find(run);
    if (at == std::string_view::npos) continue;
    return at < 10 ? static_cast<int>(at) : -1;
  }
  return -1;
}

inline bool IsHexDisplayMark(std::string_view s, size_t i) {
  return i + 2 < s.size() && s[i] == '\\' && s[i + 1] == '&' && s[i + 2] == 'H';
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

bool Utf8MarcRecordClass::CharIsNumeric(std::string_view sInChar, int16_t& iReturnValue) {
  if (utf8Mode_) {
    Utf8CharClass& cc = CharClass();
    cc.Utf8Char(sInChar);
    if (cc.Utf8CharCategory() != "Nd") return false;
    if (iReturnValue != -99) iReturnValue = cc.Utf8CharVal(cc.Utf8Char());
    return true;
  }
  if (sInChar.empty()) return false;
  const auto first = static_cast<unsigned char>(sInChar[0]);
  int value = SingleByteDigit(first);
  if (value < 0 && first == 0x1B && sInChar.size() > 2)
    value = RunDigitValue(sInChar.substr(2), legacySuperscriptCodes_, legacySubscriptCodes_);
  if (value < 0) return false;
  if (iReturnValue != -99) iReturnValue = static_cast<int16_t>(value);
  return true;
}

bool Utf8MarcRecordClass::CharIsAlpha(std::string_view sInChar) {
  if (utf8Mode_) {
    Utf8CharClass& cc = CharClass();
    cc.Utf8Char(sInChar);
    const std::string category = cc.Utf8CharCategory();
    return !category.empty() && category[0] == 'L';
  }
  return !sInChar.empty() && kSingleByteLetters[static_cast<unsigned char>(sInChar[0])] != 0;
}

bool Utf8MarcRecordClass::CharIsUpper(std::string_view sInChar) {
  if (utf8Mode_) {
    Utf8CharClass& cc = CharClass();
    cc.Utf8Char(sInChar);
    const std::string category = cc.Utf8CharCategory();
    return category == "Lu" || category == "Lt";
  }
  return !sInChar.empty() && kSingleByteLetters[static_cast<unsigned char>(sInChar[0])] == kUpper;
}

bool Utf8MarcRecordClass::CharIsLower(std::string_view sInChar) {
  if (utf8Mode_) {
    Utf8CharClass& cc = CharClass();
    cc.Utf8Char(sInChar);
    return cc.Utf8CharCategory() == "Ll";
  }
  return !sInChar.empty() && kSingleByteLetters[static_cast<unsigned char>(sInChar[0])] == kLower;
}

std::string Utf8MarcRecordClass::CharCategory(std::string_view sChar) {
  if (sChar.empty()) return "Cc";
  if (utf8Mode_) {
    Utf8CharClass& cc = CharClass();
    cc.Utf8Char(sChar);
    return cc.Utf8CharCategory();
  }
  const auto o = static_cast<unsigned char>(sChar[0]);
  if (o >= 0xC0 && o <= 0xC9) {
    if (CharacterSetIn() == "V") return "Nd";
    return o == 0xC7 ? "Ll" : "Po";
  }
  return std::string(unicode::CategoryName(kSingleByteCategory[o]));
}

bool Utf8MarcRecordClass::StringIsNumeric(std::string_view sInString, std::string_view sAdditionalAllowedCharacters) {
  const std::string_view allowed = sAdditionalAllowedCharacters;
  if (!utf8Mode_) {
    int16_t none = -99;
    for (size_t i = 0; i < sInString.size(); ++i) {
      const std::string_view octet = sInString.substr(i, 1);
      if (!CharIsNumeric(octet, none) && allowed.find(octet) == std::string_view::npos) return false;
    }
    return true;
  }
  // The first character is always tested, the empty one for an empty text:
  // it passes only through a non-empty allowed list.
  Utf8CharClass& cc = CharClass();
  size_t i = 0;
  do {
    const std::string_view rest = sInString.substr(i);
    cc.Utf8Char(rest);
    const size_t n = rest.empty() ? 0 : Utf8LeadOctets(static_cast<unsigned char>(rest[0]));
    const std::string_view ch = rest.substr(0, n);
    if (cc.Utf8CharCategory() != "Nd" && (allowed.empty() || allowed.find(ch) == std::string_view::npos)) return false;
    i += n;
  } while (i < sInString.size());
  return true;
}

int64_t Utf8MarcRecordClass::SafeLen(std::string_view sString) {
  if (!utf8Mode_) return static_cast<int64_t>(sString.size());
  int64_t count = 0;
  size_t i = 0;
  size_t last = 0;
  while (i < sString.size()) {
    last = i;
    ++count;
    i += Utf8LeadOctets(static_cast<unsigned char>(sString[i]));
  }
  // The walk leaves its last character current.
  if (count > 0) CharClass().Utf8Char(sString.substr(last));
  return count;
}

std::string Utf8MarcRecordClass::LastNondiacriticCharacter(std::string_view sMarcString) {
  if (sMarcString.empty()) return std::string();
  if (!utf8Mode_) return std::string(1, sMarcString.back());
  Utf8CharClass& cc = CharClass();
  int64_t p = static_cast<int64_t>(sMarcString.size());
  while (p >= 1) {
    const int64_t lead = Utf8CharClass::Utf8CharFindFirstOctet(sMarcString, p);
    cc.Utf8Char(sMarcString.substr(static_cast<size_t>(lead - 1)));
    if (cc.Utf8CharCategory() != "Mn") return cc.Utf8Char();
    p = lead - 1;
  }
  return std::string();
}

std::string Utf8MarcRecordClass::HexDisplay2Marc(std::string_view sField) {
  std::string out;
  out.reserve(sField.size());
  size_t i = 0;
  while (i < sField.size()) {
    if (IsHexDisplayMark(sField, i)) {
      const std::string_view digits = sField.substr(i + 3, 2);
      out.append(Utf8CharClass::Hex2Char(digits));
      i += 3 + digits.size();
      continue;
    }
    out.push_back(sField[i] == '|' ? '\x1F' : sField[i]);
    ++i;
  }
  return out;
}

std::string Utf8MarcRecordClass::Hex2CharString(std::string_view sIn) {
  std::string out;
  if (sIn.empty()) return out;
  out.reserve(sIn.size() / 2 + 1);
  size_t i = 0;
  if (sIn.size() % 2 == 1) {
    out.append(Utf8CharClass::Hex2Char(sIn.substr(0, 1)));
    i = 1;
  }
  for (; i < sIn.size(); i += 2) out.append(Utf8CharClass::Hex2Char(sIn.substr(i, 2)));
  return out;
}

std::string Utf8MarcRecordClass::TranslateUtf82MarcShortCodeToLong(std::string_view sShortCharacterSetCode) {
  if (sShortCharacterSetCode.size() == 1) {
    switch (sShortCharacterSetCode[0]) {
      case '1': return "(B";
      case '2': return "g";
      case '3': return "b";
      case '4': return "p";
      case '5': return "(2";
      case '6': return "(N";
      case '7': return "(3";
      case '8': return "(S";
      case '9': return "$1";
      case ':': return ")Q";
      case ';': return ")4";
      default: break;
    }
  }
  return std::string(sShortCharacterSetCode);
}

std::string Utf8MarcRecordClass::RemoveDiacritics(std::string_view sIn) {
  std::string out;
  out.reserve(sIn.size());
  Utf8CharClass& cc = CharClass();
  size_t i = 0;
  size_t last = 0;
  while (i < sIn.size()) {
    const size_t n = std::min(Utf8LeadOctets(static_cast<unsigned char>(sIn[i])), sIn.size() - i);
    const std::string_view ch = sIn.substr(i, n);
    if (static_cast<unsigned char>(ch[0]) < 0x80) {
      out.push_back(ch[0]);
    } else {
      cc.Utf8Char(ch);
      const std::string category = cc.Utf8CharCategory();
      if (category != "Lm" && category != "Mn") out.append(ch);
    }
    last = i;
    i += n;
  }
  // The walk leaves its last character current.
  if (!sIn.empty()) cc.Utf8Char(sIn.substr(last));
  return out;
}

std::string Utf8MarcRecordClass::Marc2Utf16Display(std::string_view sIncomingSfdText) {
  std::string out;
  if (sIncomingSfdText.empty()) return out;
  out.reserve(sIncomingSfdText.size() * 2);
  if (!utf8Mode_) {
    for (const char c : sIncomingSfdText) {
      const auto o = static_cast<unsigned char>(c);
      if (o == 0x1F) {
        out.push_back('|');
      } else if (o < 0x1F || o >= 0x80) {
        out.append("\\&H");
        out.push_back(kHexDigits[o >> 4]);
        out.push_back(kHexDigits[o & 0xF]);
      } else {
        out.push_back(c);
      }
    }
    return out;
  }
  Utf8CharClass& cc = CharClass();
  size_t i = 0;
  while (i < sIncomingSfdText.size()) {
    const auto o = static_cast<unsigned char>(sIncomingSfdText[i]);
    const size_t n = Utf8LeadOctets(o);
    if (n == 1) {
      out.push_back(o == 0x1F ? '|' : static_cast<char>(o));
    } else {
      cc.Utf8Char(sIncomingSfdText.substr(i, n));
      out.append("[U+");
      out.append(cc.UcsHex());
      out.push_back(']');
    }
    i += n;
  }
  return out;
}

}  // namespace vellory
