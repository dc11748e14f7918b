// The character set of a record: detection from a raw record's octets, the
// conversion of a whole record from one set to another, and the
// bidirectional controls of the working set.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// What each octet value says of a record's set, once seen in its data.
enum OctetClass : unsigned char {
  kLegal = 0,    // ASCII graphics and the marks and letters every MARC set has
  kIllegal,      // in no MARC set: listed
  kEscape,       // E: an escape sequence, so MARC-8
  kScriptL,      // B: 190, the script small l of "O", Greek beta in "V"
  kSuperscript,  // S: 192-198, MARC-8's degree sign to sharp sign, superscripts in "V"
  kLegacyOnly,   // L: octets only the legacy set "V" gives a meaning
};

constexpr std::array<OctetClass, 256> MakeOctetClasses() {
  std::array<OctetClass, 256> c{};
  for (int v = 0; v <= 26; ++v) c[v] = kIllegal;
  c[27] = kEscape;
  c[28] = kIllegal;
  // The octets from 127 to 143, but the non-sort marks (136, 137) and the
  // joiners (141, 142), which MARC-8 defines.
  for (int v = 127; v <= 143; ++v) c[v] = (v == 136 || v == 137 || v == 141 || v == 142) ? kLegal : kIllegal;
  c[145] = kIllegal;
  for (int v = 151; v <= 159; ++v) c[v] = kIllegal;
  for (int v : {206, 207, 222, 223, 252, 253, 255}) c[v] = kIllegal;
  c[190] = kScriptL;
  for (int v = 192; v <= 198; ++v) c[v] = kSuperscript;
  // The sharp s (199) and the euro sign (200) of MARC-8 say nothing of
  // "V".
  for (int v : {144, 146, 147, 148, 149, 150, 160, 175, 187, 191, 201, 202, 203, 204, 205}) c[v] = kLegacyOnly;
  for (int v = 208; v <= 221; ++v) c[v] = kLegacyOnly;
  return c;
}
constexpr std::array<OctetClass, 256> kOctetClasses = MakeOctetClasses();

// True when the text holds at least one multi-octet UTF-8 character and is
// well-formed UTF-8 throughout: ASCII runs are passed eight octets at a time,
// each other character read as a whole sequence.
bool HoldsWellFormedUtf8(std::string_view text) {
  bool multi = false;
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    if (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp;
    const size_t len = Utf8SequenceAt(text, i, cp);
    if (len == 0) return false;
    multi = true;
    i += len;
  }
  return multi;
}

// What the octets of a record's data say of its set.
struct Detection {
  char Letter = 'M';
  bool Plain = true;     // ASCII only, no escape: the same text in every set
  std::string Illegal;   // the octet values no MARC set has, each followed by a blank
};

Detection Detect(std::string_view text) {
  Detection d;
  // One pass: every octet after the leader sets its flag.
  // Octets from 0x20 to 0x7E say nothing of the set, so runs of them are
  // passed eight at a time; a word holding any other octet is read octet by
  // octet.
  std::array<bool, 256> seen{};
  bool high = false;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
  constexpr uint64_t kOnes = 0x0101010101010101ull, kTo20 = 0x6060606060606060ull;
  const size_t n = text.size();
  for (size_t i = 24; i < n;) {
    if (i + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, text.data() + i, 8);
      const uint64_t low = w & kLow7;
      // High bit set in each octet that is at least 0x20 below its top bit,
      // and in each that is 0x7F or has its top bit: graphic ASCII is the
      // first without the second.
      const uint64_t atLeast20 = low + kTo20;
      const uint64_t delOrHigh = (low + kOnes) | w;
      if ((atLeast20 & ~delOrHigh & kHigh) == kHigh) {
        i += 8;
        continue;
      }
      for (const size_t end = i + 8; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        seen[c] = true;
        high |= c >= 0x80;
      }
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    seen[c] = true;
    high |= c >= 0x80;
    ++i;
  }
  d.Plain = !high && !seen[27];
  // A UTF-8 record whose leader/09 was left blank: MARC-8 data, whose marks
  // stand before ASCII letters, is almost never well-formed UTF-8.
  if (high && text.size() > 9 && text[9] == ' ' && HoldsWellFormedUtf8(text.substr(24))) {
    d.Letter = 'U';
    return d;
  }
  bool e = false, b = false, s = false, l = false;
  for (int v = 0; v < 256; ++v) {
    if (!seen[v]) continue;
    switch (kOctetClasses[v]) {
      case kLegal: break;
      case kIllegal:
        d.Illegal += std::to_string(v);
        d.Illegal += ' ';
        break;
      case kEscape: e = true; break;
      case kScriptL: b = true; break;
      case kSuperscript: s = true; break;
      case kLegacyOnly: l = true; break;
    }
  }
  if (s)
    d.Letter = e ? 'O' : (l ? 'V' : 'Y');
  else if (b)
    d.Letter = l ? 'V' : (e ? 'O' : 'X');
  else if (l)
    d.Letter = e ? 'X' : 'V';
  else
    d.Letter = 'M';
  return d;
}

}  // namespace

std::string Utf8MarcRecordClass::CharacterizeCharacterSet(std::string_view sMarcRecord) const {
  const bool own = sMarcRecord.empty();
  const std::string_view text = own ? std::string_view(marcRecordIn_) : sMarcRecord;
  if (own ? characterEncodingScheme_ == "a" : (text.size() > 9 && text[9] == 'a')) return "U";
  Detection d = Detect(text);
  std::string result(1, d.Letter);
  if (d.Letter != 'U' && !d.Illegal.empty()) {
    d.Illegal.pop_back();
    result += " Illegal character(s): ";
    result += d.Illegal;
  }
  return result;
}

char Utf8MarcRecordClass::RecordCharacterSet(std::string_view text, bool& plain) {
  const Detection d = Detect(text);
  plain = d.Plain;
  return d.Letter == 'X' ? 'V' : (d.Letter == 'Y' ? 'M' : d.Letter);
}

namespace {

// The whole-record conversion of each pair of sets, rows and columns in the
// order of kSetLetters. A pair whose conversion is not built yet has none
// and converts nothing.
using Conversion = bool (Utf8MarcRecordClass::*)();
constexpr std::string_view kSetLetters = "MOVUL";

int SetIndex(char set) {
  const size_t at = kSetLetters.find(set);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

constexpr Conversion kConversions[5][5] = {
    // to:  M        O        V        U        L
    {nullptr, nullptr, nullptr, nullptr, nullptr},  // from M
    {nullptr, nullptr, nullptr, nullptr, nullptr},  // from O
    {nullptr, nullptr, nullptr, nullptr, nullptr},  // from V
    {nullptr, nullptr, nullptr, nullptr, nullptr},  // from U
    {nullptr, nullptr, nullptr, nullptr, nullptr},  // from L
};

}  // namespace

bool Utf8MarcRecordClass::CharacterSetConversionBuilt(char from, char to) {
  if (from == to) return true;
  const int f = SetIndex(from), t = SetIndex(to);
  return f >= 0 && t >= 0 && kConversions[f][t] != nullptr;
}

void Utf8MarcRecordClass::ConvertRecordCharacterSet() {
  marcRecordTranslated_ = false;
  if (currentCharacterSet_.size() != 1 || characterSetOut_.size() != 1) return;
  const int f = SetIndex(currentCharacterSet_[0]), t = SetIndex(characterSetOut_[0]);
  if (f < 0 || t < 0 || f == t) return;
  if (const Conversion convert = kConversions[f][t]) marcRecordTranslated_ = (this->*convert)();
}

// ---------------------------------------------------------------------------
// Bidirectional controls

std::string Utf8MarcRecordClass::MarcRightToLeftMarker() const {
  return utf8Mode_ ? Utf8CharClass::Utf8RightToLeftMarker() : std::string();
}
std::string Utf8MarcRecordClass::MarcLeftToRightMarker() const {
  return utf8Mode_ ? Utf8CharClass::Utf8LeftToRightMarker() : std::string();
}
std::string Utf8MarcRecordClass::MarcLeftToRightEmbedding() const {
  return utf8Mode_ ? Utf8CharClass::Utf8LeftToRightEmbedding() : std::string();
}
std::string Utf8MarcRecordClass::MarcRightToLeftEmbedding() const {
  return utf8Mode_ ? Utf8CharClass::Utf8RightToLeftEmbedding() : std::string();
}
std::string Utf8MarcRecordClass::MarcPopDirectionalFormatting() const {
  return utf8Mode_ ? Utf8CharClass::Utf8PopDirectionalFormatting() : std::string();
}
std::string Utf8MarcRecordClass::MarcLeftToRightOverride() const {
  return utf8Mode_ ? Utf8CharClass::Utf8LeftToRightOverride() : std::string();
}
std::string Utf8MarcRecordClass::MarcRightToLeftOverride() const {
  return utf8Mode_ ? Utf8CharClass::Utf8RightToLeftOverride() : std::string();
}

}  // namespace vellory
