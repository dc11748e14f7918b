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
  bool Plain = true;    // ASCII only, no escape: the same text in every set
  std::string Illegal;  // the octet values no MARC set has, each followed by a blank
};

Detection Detect(std::string_view text) {
  Detection d;
  const std::string_view data = text.size() > 24 ? text.substr(24) : std::string_view();
  // A UTF-8 record whose leader/09 was left blank: MARC-8 data, whose marks
  // stand before ASCII letters, is almost never well-formed UTF-8. Such a
  // record is settled by that test alone.
  if (text.size() > 9 && text[9] == ' ' && HoldsWellFormedUtf8(data)) {
    d.Letter = 'U';
    d.Plain = false;
    return d;
  }
  // One pass: every octet after the leader sets its flag and the flag of its
  // class. Octets from 29 to 126 (the terminators, the delimiter and graphic
  // ASCII) say nothing of the set, so runs of them are passed eight at a
  // time; a word holding any other octet is read octet by octet.
  std::array<bool, 256> seen{};
  unsigned classes = 0;
  auto note = [&](unsigned char c) {
    seen[c] = true;
    classes |= 1u << kOctetClasses[c];
  };
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
  constexpr uint64_t kOnes = 0x0101010101010101ull, kTo29 = 0x6363636363636363ull;
  const size_t n = data.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, data.data() + i, 8);
    const uint64_t low = w & kLow7;
    // The top bit of each octet of atLeast29 is set when its low seven bits
    // are 29 or more; that of delOrHigh when the octet is 127 or has its top
    // bit set. An octet from 29 to 126 has the first and not the second.
    const uint64_t atLeast29 = low + kTo29;
    const uint64_t delOrHigh = (low + kOnes) | w;
    if ((atLeast29 & ~delOrHigh & kHigh) == kHigh) continue;
    for (size_t k = i; k < i + 8; ++k) note(static_cast<unsigned char>(data[k]));
  }
  for (; i < n; ++i) note(static_cast<unsigned char>(data[i]));
  bool high = false;
  for (int v = 0x80; v < 256 && !high; ++v) high = seen[v];
  // A numeric reference ("&#x4E00;") is how MARC-8 text carries a character
  // it has no code for: such text changes on its way to UTF-8.
  d.Plain = !high && !seen[27] && !(seen['&'] && data.find("&#") != std::string_view::npos);
  if (classes & (1u << kIllegal)) {
    for (int v = 0; v < 256; ++v) {
      if (seen[v] && kOctetClasses[v] == kIllegal) {
        d.Illegal += std::to_string(v);
        d.Illegal += ' ';
      }
    }
  }
  const bool e = classes & (1u << kEscape), b = classes & (1u << kScriptL);
  const bool s = classes & (1u << kSuperscript), l = classes & (1u << kLegacyOnly);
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

constexpr std::string_view kSetLetters = "MOVUL";

int SetIndex(char set) {
  const size_t at = kSetLetters.find(set);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

Utf8MarcRecordClass::RecordConversion Utf8MarcRecordClass::ConversionOf(char from, char to) {
  // The whole-record conversion of each pair of sets, rows and columns in
  // the order of kSetLetters. A pair whose conversion is not built yet has
  // none and converts nothing.
  static constexpr RecordConversion kConversions[5][5] = {
      // to:  M        O        V        U                                      L
      {nullptr, &Utf8MarcRecordClass::ConvertRecordM2O, &Utf8MarcRecordClass::ConvertRecordM2V,
       &Utf8MarcRecordClass::ConvertRecordToUtf8, nullptr},  // from M
      {&Utf8MarcRecordClass::ConvertRecordO2M, nullptr, &Utf8MarcRecordClass::ConvertRecordO2V,
       &Utf8MarcRecordClass::ConvertRecordToUtf8, nullptr},  // from O
      {&Utf8MarcRecordClass::ConvertRecordV2M, &Utf8MarcRecordClass::ConvertRecordV2O, nullptr,
       &Utf8MarcRecordClass::ConvertRecordToUtf8, nullptr},  // from V
      {&Utf8MarcRecordClass::ConvertRecordToMarc8, &Utf8MarcRecordClass::ConvertRecordToMarc8,
       &Utf8MarcRecordClass::ConvertRecordToMarc8, nullptr, nullptr},  // from U
      {&Utf8MarcRecordClass::ConvertRecordL2M, &Utf8MarcRecordClass::ConvertRecordL2M,
       &Utf8MarcRecordClass::ConvertRecordL2M, &Utf8MarcRecordClass::ConvertRecordMsoftAsciiToUtf8, nullptr},  // from L
  };
  const int f = SetIndex(from), t = SetIndex(to);
  return f >= 0 && t >= 0 ? kConversions[f][t] : nullptr;
}

bool Utf8MarcRecordClass::CharacterSetConversionBuilt(char from, char to) {
  if (from == to) return true;
  return ConversionOf(from, to) != nullptr;
}

void Utf8MarcRecordClass::ConvertRecordCharacterSet() {
  marcRecordTranslated_ = false;
  if (currentCharacterSet_.size() != 1 || characterSetOut_.size() != 1) return;
  const char from = currentCharacterSet_[0], to = characterSetOut_[0];
  if (from == to) return;
  if (const RecordConversion convert = ConversionOf(from, to)) marcRecordTranslated_ = (this->*convert)();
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
