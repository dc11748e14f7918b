// Decomposing the precomposed characters of a UTF-8 record: letters with
// diacritics become base letters followed by combining marks, double-width
// marks pairs of half marks, typographic signs plain text, and a stray
// Windows-1252 letter inside UTF-8 text its record text.
#include <algorithm>
#include <array>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/preferences.h"

namespace vellory {

namespace {

size_t OctetsAnnounced(unsigned char c) {
  if (c < 0xC0) return 1;
  if (c < 0xE0) return 2;
  if (c < 0xF0) return 3;
  return 4;
}

// False for code points outside every stretch the substitution table and
// the private-use table hold: combining marks, Greek, most of Cyrillic, the
// CJK ideographs and the like are passed over without a search.
bool InSubstitutionStretches(uint32_t cp) {
  return (cp >= 0x0096 && cp < 0x0250) || cp == 0x0419 || cp == 0x0439 || (cp >= 0x1E00 && cp < 0x1F00) ||
         (cp >= 0x2010 && cp <= 0x2026) || cp == 0x2122 || (cp >= 0xE8B1 && cp <= 0xEA04);
}

const uint64_t* TwoOctetCharactersActedOn() {
  // One bit for each two-octet character, U+0080 to U+07FF: word (lead &
  // 0x1F), bit (second octet & 0x3F). Set for the double-width marks and
  // the characters with a replacement.
  static const std::array<uint64_t, 32> kTable = [] {
    std::array<uint64_t, 32> table{};
    std::string unused;
    for (uint32_t cp = 0x80; cp < 0x800; ++cp) {
      const bool acted = cp == 0x360 || cp == 0x361 ||
                         (InSubstitutionStretches(cp) && Utf8CharClass::SubstitutionOfCodePoint(cp, unused));
      if (acted) table[cp >> 6] |= uint64_t{1} << (cp & 0x3F);
    }
    return table;
  }();
  return kTable.data();
}

// What MayDecompose finds of the character whose lead (an octet from 0xC0
// up) is t[i], in a text of n octets; twoOctets is the table above.
inline bool LeadMayDecompose(const uint64_t* twoOctets, const char* t, size_t n, size_t i) {
  const auto b0 = static_cast<unsigned char>(t[i]);
  if (i + 1 == n || static_cast<unsigned char>(t[i + 1]) < 0x80) return true;
  const auto b1 = static_cast<unsigned char>(t[i + 1]);
  if (b0 < 0xE0) {
    // Two octets: a lead below 0xC2 or a second octet that is no
    // continuation cannot be read; otherwise the table tells.
    if (b0 < 0xC2 || b1 >= 0xC0) return true;
    return (twoOctets[b0 & 0x1F] >> (b1 & 0x3F)) & 1;
  }
  const size_t len = OctetsAnnounced(b0);
  if (b0 > 0xF4 || i + len > n) return true;
  // Among the three-octet leads all from U+3000 but the private-use stretch
  // (CJK and the like) have no replacement: only their continuation octets
  // are checked.
  if (len == 3 && b0 >= 0xE3 && b0 != 0xEE) {
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return true;
    return false;
  }
  uint32_t cp = b0 & (len == 3 ? 0x0Fu : 0x07u);
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(t[i + k]);
    if ((b & 0xC0) != 0x80) return true;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  if (len == 4) return false;  // beyond the Basic Multilingual Plane: nothing to replace
  if (cp == 0x360 || cp == 0x361) return true;
  if (!InSubstitutionStretches(cp)) return false;
  std::string unused;
  return Utf8CharClass::SubstitutionOfCodePoint(cp, unused) || Utf8CharClass::IsListedPrivateUse(cp);
}

// Where the per-user preference that switches the decomposition off is kept.
constexpr std::string_view kPreferenceKey = "Software\\VB and VBA Program Settings\\Quorvane\\Preferences";
constexpr std::string_view kPreferenceValue = "BypassAutoDecompose";

}  // namespace

std::string Utf8MarcRecordClass::MsoftLetterToRecordText(unsigned char octet) const {
  // The Windows-1252 letters 0xC0-0xFF: a letter with a mark is its base
  // letter and the combining mark in UTF-8, the MARC-8 mark and the base
  // letter in the single-byte sets.
  enum Mark { kNone, kGrave, kAcute, kCircumflex, kTilde, kUmlaut, kRing, kCedilla };
  struct Letter {
    char Base;
    Mark Diacritic;
  };
  static constexpr Letter kCapitals[32] = {
      {'A', kGrave}, {'A', kAcute},   {'A', kCircumflex}, {'A', kTilde},      {'A', kUmlaut},     {'A', kRing},
      {0, kNone},    {'C', kCedilla}, {'E', kGrave},      {'E', kAcute},      {'E', kCircumflex}, {'E', kUmlaut},
      {'I', kGrave}, {'I', kAcute},   {'I', kCircumflex}, {'I', kUmlaut},     {0, kNone},         {'N', kTilde},
      {'O', kGrave}, {'O', kAcute},   {'O', kCircumflex}, {'O', kTilde},      {'O', kUmlaut},     {0, kNone},
      {0, kNone},    {'U', kGrave},   {'U', kAcute},      {'U', kCircumflex}, {'U', kUmlaut},     {'Y', kAcute},
      {0, kNone},    {0, kNone}};
  static constexpr std::string_view kUtf8Marks[] = {"",         "\xCC\x80", "\xCC\x81", "\xCC\x82",
                                                    "\xCC\x83", "\xCC\x88", "\xCC\x8A", "\xCC\xA7"};
  static constexpr std::string_view kMarc8Marks[] = {"", "\xE1", "\xE2", "\xE3", "\xE4", "\xE8", "\xEA", "\xF0"};
  if (octet < 0xC0) return std::string(1, static_cast<char>(octet));
  const bool small = octet >= 0xE0;
  const unsigned index = octet - (small ? 0xE0u : 0xC0u);
  const auto special = [&](std::string_view utf8, char marc8) {
    return utf8Mode_ ? std::string(utf8) : std::string(1, marc8);
  };
  switch (octet) {
    case 0xC6: return special("\xC3\x86", '\xA5');
    case 0xD0: return special("\xC4\x90", '\xA3');
    case 0xD7: return "x";
    case 0xD8: return special("\xC3\x98", '\xA2');
    case 0xDE: return special("\xC3\x9E", '\xA4');
    case 0xDF: return "ss";
    case 0xE6: return special("\xC3\xA6", '\xB5');
    case 0xF0: return special("\xC3\xB0", '\xBA');
    case 0xF7: return "";
    case 0xF8: return special("\xC3\xB8", '\xB2');
    case 0xFE: return special("\xC3\xBE", '\xB4');
    case 0xFF: return utf8Mode_ ? std::string("y\xCC\x88") : std::string("\xE8y");
    default: break;
  }
  Letter letter = kCapitals[index];
  if (letter.Base == 0) return std::string(1, static_cast<char>(octet));
  if (small) letter.Base = static_cast<char>(letter.Base - 'A' + 'a');
  if (utf8Mode_) return std::string(1, letter.Base) + std::string(kUtf8Marks[letter.Diacritic]);
  return std::string(kMarc8Marks[letter.Diacritic]) + std::string(1, letter.Base);
}

bool Utf8MarcRecordClass::MayDecompose(std::string_view text) {
  // True when the text holds an octet from 0xC0 up that the decomposition
  // would act on: a stray Windows-1252 letter, a sequence it cannot read, a
  // double-width mark or a character with a replacement. Texts of plain
  // ASCII, decomposed letters, Greek, CJK and the like give false at once.
  //
  // Only an octet from 0xC0 up can start what the decomposition acts on
  // (ASCII and continuation octets never do), so the scan visits those
  // leads one after another, found sixty-four, sixteen or eight octets at a
  // time.
  const size_t n = text.size();
  const char* const t = text.data();
  const uint64_t* const twoOctets = TwoOctetCharactersActedOn();
  size_t i = 0;
#if defined(__SSE2__)
  // The octets from 0xC0 up among sixteen, as bits: flipping the top bit
  // turns them into the signed values above 63.
  const auto leadsOf = [t](size_t at) -> uint64_t {
    const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at)), _mm_set1_epi8(-128));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(63))));
  };
  for (; i + 64 <= n; i += 64) {
    uint64_t mask = leadsOf(i) | leadsOf(i + 16) << 16 | leadsOf(i + 32) << 32 | leadsOf(i + 48) << 48;
    for (; mask != 0; mask &= mask - 1)
      if (LeadMayDecompose(twoOctets, t, n, i + static_cast<size_t>(std::countr_zero(mask)))) return true;
  }
  for (; i + 16 <= n; i += 16) {
    for (uint64_t mask = leadsOf(i); mask != 0; mask &= mask - 1)
      if (LeadMayDecompose(twoOctets, t, n, i + static_cast<size_t>(std::countr_zero(mask)))) return true;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      uint64_t word;
      std::memcpy(&word, t + i, 8);
      // An octet is from 0xC0 up when both of its top bits are set; the
      // lowest bit set tells which of the eight comes first.
      for (uint64_t leads = word & (word << 1) & 0x8080808080808080ull; leads != 0; leads &= leads - 1)
        if (LeadMayDecompose(twoOctets, t, n, i + static_cast<size_t>(std::countr_zero(leads)) / 8)) return true;
    }
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(t[i]) >= 0xC0 && LeadMayDecompose(twoOctets, t, n, i)) return true;
  return false;
}

std::string Utf8MarcRecordClass::DecomposeUnicodeCharactersInString(std::string_view sField, bool& bChanged) {
  bChanged = false;
  decomposeChanges_ = 0;
  std::string text(sField);
  if (text.empty()) return text;
  Utf8CharClass& cc = CharClass();
  const std::string tildeLeft = utf8Mode_ ? "\xEF\xB8\xA2" : "\xFA";
  const std::string tildeRight = utf8Mode_ ? "\xEF\xB8\xA3" : "\xFB";
  const std::string ligatureLeft = utf8Mode_ ? "\xEF\xB8\xA0" : "\xEB";
  const std::string ligatureRight = utf8Mode_ ? "\xEF\xB8\xA1" : "\xEC";
  std::string replacement;
  // From the last character to the first: what is put in at a position is
  // never read again, and the positions before it do not move.
  for (size_t p = text.size(); p >= 1;) {
    size_t s = p - 1;
    while (s > 0 && (static_cast<unsigned char>(text[s]) & 0xC0) == 0x80) --s;
    const auto lead = static_cast<unsigned char>(text[s]);
    const size_t n = OctetsAnnounced(lead);
    if (n >= 2) {
      if (s + 1 == text.size() || static_cast<unsigned char>(text[s + 1]) < 0x80) {
        // A Windows-1252 letter that cannot start a UTF-8 sequence.
        text.replace(s, 1, MsoftLetterToRecordText(lead));
        bChanged = true;
        decomposeChanges_ |= kReadWindows1252Replaced;
      } else {
        cc.Utf8Char(std::string_view(text).substr(s));
        const std::string hex = cc.UcsHex();
        if (hex == "0360" || hex == "0361") {
          const std::string& left = hex == "0360" ? tildeLeft : ligatureLeft;
          const std::string& right = hex == "0360" ? tildeRight : ligatureRight;
          // The right half goes after the whole character that follows the
          // mark (at the end when the text ends sooner).
          const size_t next = s + n;
          size_t at = text.size();
          if (next < text.size())
            at = std::min(text.size(), next + OctetsAnnounced(static_cast<unsigned char>(text[next])));
          text.insert(at, right);
          text.replace(s, std::min(n, text.size() - s), left);
          bChanged = true;
          decomposeChanges_ |= kReadCharactersDecomposed;
        } else {
          const size_t take = std::min(n, text.size() - s);
          if (cc.SubstituteUtf8Char(std::string_view(text).substr(s, take), replacement)) {
            text.replace(s, take, replacement);
            bChanged = true;
            decomposeChanges_ |= kReadCharactersDecomposed;
          }
        }
      }
    }
    p = s;
  }
  if (bChanged) {
    const size_t before = text.size();
    text = RemoveRepeatedCharacters(text, " ");
    if (text.size() != before) decomposeChanges_ |= kReadBlanksCollapsed;
  }
  return text;
}

void Utf8MarcRecordClass::AutoDecomposeUtf8Record() {
  charactersDecomposed_ = false;
  if (autoDecomposeBypassed_) return;
  if (!autoDecomposePreferenceRead_) {
    autoDecomposePreferenceRead_ = true;
    if (referringToVoyagerIsOk_) {
      std::string value = ReadRegistryValue(kHkeyCurrentUser, kPreferenceKey, kPreferenceValue);
      for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (value == "TRUE") {
        autoDecomposeBypassed_ = true;
        return;
      }
    }
  }
  // Called by the reader on the record just loaded: when its data holds
  // nothing to decompose, no field does, and the walk is spared.
  if (!marcRecordIn_.empty() && !MayDecompose(ReadDataArea())) {
    FldPointer(-1);
    return;
  }
  for (bool found = FldMoveFirst(true); found; found = FldMoveNext(true)) {
    const FieldEntry* f = store_.Field(fldPointer_);
    if (f == nullptr || f->Deleted) continue;
    // Every tag but the control fields 000 to 009 ("00A" counts as variable).
    if (!(f->Tag > "009" || f->Tag < "000")) continue;
    // Most fields hold nothing to decompose: their subfield texts tell at once.
    bool may = false;
    for (const MarcSubfieldView s : RecordView().SubfieldsOf(fldPointer_)) {
      if (MayDecompose(s.Code()) || MayDecompose(s.Text())) {
        may = true;
        break;
      }
    }
    if (!may) continue;
    // Most fields decompose in their subfields' own texts; the rest (and
    // every field when the reading goes through FldAdd, which the tests
    // compare with this) are stored again from their decomposed text.
    uint32_t inPlace = 0;
    if (!readThroughFldAdd_ && DecomposeFieldInPlace(fldPointer_, inPlace)) {
      if (inPlace != 0) {
        charactersDecomposed_ = true;
        if (noteDecomposition_) {
          for (const ReadAlteration kind : {kReadCharactersDecomposed, kReadBlanksCollapsed})
            if ((inPlace & kind) != 0) NoteReadAlteration(kind, f->Tag);
        }
      }
      continue;
    }
    bool changed = false;
    const std::string text = DecomposeUnicodeCharactersInString(FldText(), changed);
    if (changed) {
      charactersDecomposed_ = true;
      const uint32_t kinds = decomposeChanges_;
      if (noteDecomposition_) {
        const std::string tag = f->Tag;
        for (const ReadAlteration kind : {kReadCharactersDecomposed, kReadWindows1252Replaced, kReadBlanksCollapsed})
          if ((kinds & kind) != 0) NoteReadAlteration(kind, tag);
      }
      FldText(text);
    }
  }
}

}  // namespace vellory
