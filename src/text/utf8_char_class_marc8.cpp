// Utf8CharClass: one character between MARC-8 and UTF-8, the MARC-8 set of
// a character, and Latin MARC-8 text to UTF-8.
#include <string>
#include <string_view>

#include "platform/encoding.h"
#include "text/marc8_tables.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

using marc8::SingleOctetSet;

// Converts single characters between MARC-8 octets and UTF-8, names the MARC-8 set of the current
// character, and turns whole Latin MARC-8 strings into UTF-8. The one-character translations rest
// on lookup tables: a designation picks the set on the way in, and the reverse tables name it on
// the way out. Marc8Char runs the inward translation and hands a successful result to Utf8Char;
// Utf8CharCategoryMarc8 answers from the state of the object. Marc82Utf8 is a separate path with
// its own octet tables and escape handling.
enum class Shift { kNone, kUp, kDown };

struct Designation {
  std::string_view Name;
  int Set;  // SingleOctetSet, or kEastAsian
  vellory::Shift Shift;
};

// Marks the set whose characters are three octets long. It has to be tested before Set is cast to
// SingleOctetSet.
constexpr int kEastAsian = -1;

// Every designation the one-character translation accepts.
constexpr Designation kDesignations[] = {
    {"1", marc8::kLatin, Shift::kNone},
    {"s", marc8::kLatin, Shift::kNone},
    {"(B", marc8::kLatin, Shift::kNone},
    {")!E", marc8::kLatin, Shift::kNone},
    {"(!E", marc8::kLatin, Shift::kUp},
    {"2", marc8::kGreekSymbols, Shift::kNone},
    {"g", marc8::kGreekSymbols, Shift::kNone},
    {"3", marc8::kSubscripts, Shift::kNone},
    {"b", marc8::kSubscripts, Shift::kNone},
    {"4", marc8::kSuperscripts, Shift::kNone},
    {"p", marc8::kSuperscripts, Shift::kNone},
    {"5", marc8::kHebrew, Shift::kNone},
    {"(2", marc8::kHebrew, Shift::kNone},
    {")2", marc8::kHebrew, Shift::kDown},
    {"6", marc8::kCyrillicBasic, Shift::kNone},
    {"(N", marc8::kCyrillicBasic, Shift::kNone},
    {")N", marc8::kCyrillicBasic, Shift::kDown},
    {":", marc8::kCyrillicExtended, Shift::kNone},
    {")Q", marc8::kCyrillicExtended, Shift::kNone},
    {"(Q", marc8::kCyrillicExtended, Shift::kUp},
    {"7", marc8::kArabicBasic, Shift::kNone},
    {"(3", marc8::kArabicBasic, Shift::kNone},
    {")3", marc8::kArabicBasic, Shift::kDown},
    {";", marc8::kArabicExtended, Shift::kNone},
    {")4", marc8::kArabicExtended, Shift::kNone},
    {"(4", marc8::kArabicExtended, Shift::kUp},
    {"8", marc8::kGreek, Shift::kNone},
    {"(S", marc8::kGreek, Shift::kNone},
    {")S", marc8::kGreek, Shift::kDown},
    {"9", kEastAsian, Shift::kNone},
    {"$1", kEastAsian, Shift::kNone},
};

const Designation* FindDesignation(std::string_view name) {
  for (const Designation& d : kDesignations)
    if (d.Name == name) return &d;
  return nullptr;
}

// The one well-formed UTF-8 character that makes up the whole text.
bool SingleCodePoint(std::string_view s, char32_t& cp) { return !s.empty() && Utf8SequenceAt(s, 0, cp) == s.size(); }

}  // namespace

// All three outputs are reset first, so each error exit leaves the text empty and bChanged false.
// Because sUtf8Character is cleared before the inputs are read, none of the input views may point
// into it.
void Utf8CharClass::TranslateMarc2Utf8OneCharacter(std::string_view sCharacterSetIn, std::string_view sTableDesignation,
                                                   std::string_view sMarc8Character, std::string& sUtf8Character,
                                                   bool& bChanged, bool& bCharacterError) {
  bCharacterError = false;
  bChanged = false;
  sUtf8Character.clear();
  const Designation* d = FindDesignation(sTableDesignation);
  if (d == nullptr) {
    bCharacterError = true;
    return;
  }
  // A basic set designated as G1 (or an extended one as G0) reads its octet
  // shifted into the other half; a shift that would leave 00-FF is skipped.
  char shifted = 0;
  std::string_view character = sMarc8Character;
  if (d->Shift != Shift::kNone && !character.empty()) {
    // With ")2", E0 - 80 gives 60, the Hebrew octet to look up; with "(!E", 61 + 80 gives E1. E1
    // under "(!E" would become 161, so it stays E1.
    const int v = static_cast<unsigned char>(character[0]) + (d->Shift == Shift::kUp ? 0x80 : -0x80);
    if (v >= 0 && v <= 0xFF) {
      shifted = static_cast<char>(v);
      // The view now covers one octet, so further input octets no longer count: "ab" under "(!E"
      // passes the length check below as E1 alone. Without a shift the full length is kept and
      // "ab" fails.
      character = std::string_view(&shifted, 1);
    }
  }

  if (d->Set == kEastAsian) {
    if (character == " ") {
      sUtf8Character = " ";
    } else {
      const marc8::EaccEntry* e = nullptr;
      if (character.size() == 3) {
        // High octet first: 21 30 21 becomes 0x213021. The casts to unsigned char keep octets
        // above 7F from being sign-extended over the others.
        const uint32_t key = (static_cast<uint32_t>(static_cast<unsigned char>(character[0])) << 16) |
                             (static_cast<uint32_t>(static_cast<unsigned char>(character[1])) << 8) |
                             static_cast<unsigned char>(character[2]);
        e = marc8::FindEacc(key);
      }
      if (e == nullptr) {
        bCharacterError = true;
        return;
      }
      AppendUtf8(sUtf8Character, e->CodePoint);
    }
  } else {
    SingleOctetSet set = static_cast<SingleOctetSet>(d->Set);
    // Only the exact code "V" swaps the Latin table, and no other set is affected: C0 gives U+2070
    // under "V" and U+00B0 otherwise.
    if (set == marc8::kLatin && sCharacterSetIn == "V") set = marc8::kLatinV;
    uint32_t cp = 0;
    if (character.size() != 1 || !marc8::SetCodePoint(set, static_cast<unsigned char>(character[0]), cp)) {
      bCharacterError = true;
      return;
    }
    AppendUtf8(sUtf8Character, cp);
  }
  // Compared with the octet after shifting, not with the caller's: A1 under ")2" becomes 21 and
  // yields "!", so it counts as unchanged.
  bChanged = sUtf8Character != character;
}

// The value is read as one octet each for set code, designation and character, with anything after
// the third ignored: "U8a" is set U, designation 8, octet a. Longer designations such as "(B"
// cannot be given this way. A lone octet is taken as Latin of set "V". On an error the previous
// character stays current.
void Utf8CharClass::Marc8Char(std::string_view value) {
  std::string_view set_code, designation, character;
  if (value.size() == 1) {
    set_code = "V";
    designation = "1";
    character = value;
  } else {
    set_code = value.substr(0, 1);
    designation = value.size() > 1 ? value.substr(1, 1) : std::string_view();
    character = value.size() > 2 ? value.substr(2, 1) : std::string_view();
  }
  std::string utf8;
  bool changed = false, error = false;
  TranslateMarc2Utf8OneCharacter(set_code, designation, character, utf8, changed, error);
  if (!error) Utf8Char(utf8);
}

// The outputs differ on failure: sTableName is "1", bChanged keeps the caller's value, and
// sMarc8Character is emptied for text that sorts after "~" but left untouched otherwise.
void Utf8CharClass::TranslateUtf82MarcOneCharacter(std::string_view sCharacterSetOut, std::string& sTableName,
                                                   std::string_view sUtf8Character, std::string& sMarc8Character,
                                                   bool& bChanged, bool& bCharacterError) {
  sTableName = "1";
  bCharacterError = false;
  if (sUtf8Character == "\xE2\x80\x8E" || sUtf8Character == "\xE2\x80\x8F") {
    // MARC-8 has no direction marks: they are dropped.
    sMarc8Character.clear();
  } else if (sUtf8Character > std::string_view("~")) {
    // The comparison is by text, octet by octet as unsigned, so this branch also gets 7F and
    // strings like "~x"; SingleCodePoint turns away the latter.
    sMarc8Character.clear();
    char32_t cp = 0;
    const bool single = SingleCodePoint(sUtf8Character, cp);
    const marc8::ToMarc8Entry* hit = nullptr;
    if (single) {
      // A variant table overrides the main one, which serves as the fallback: U+2113 is A0 under
      // "V", BE under "O" and C1 for other codes.
      if (sCharacterSetOut == "V")
        hit = marc8::FindToMarc8(marc8::kToMarc8VariantV, cp);
      else if (sCharacterSetOut == "O")
        hit = marc8::FindToMarc8(marc8::kToMarc8VariantO, cp);
      if (hit == nullptr) hit = marc8::FindToMarc8(marc8::kToMarc8Main, cp);
    }
    if (hit != nullptr) {
      sMarc8Character.assign(1, static_cast<char>(hit->Octet));
      sTableName.assign(1, hit->Set);
      // The tables file extended Cyrillic under '6' and extended Arabic under '7' as well; the
      // high bit of the octet tells them from the basic sets. U+0451 has octet C4 and so belongs
      // to ":".
      if (hit->Octet > 0x7F && hit->Set == '6') sTableName = ":";
      if (hit->Octet > 0x7F && hit->Set == '7') sTableName = ";";
    } else if (single && sUtf8Character.size() >= 3) {
      // The East Asian set: three-octet characters, and the few ideographs
      // beyond the Basic Multilingual Plane that it holds.
      const marc8::EaccEntry* e = marc8::FindEaccByCodePoint(cp);
      if (e == nullptr) {
        bCharacterError = true;
      } else {
        sMarc8Character.push_back(static_cast<char>(e->Eacc >> 16));
        sMarc8Character.push_back(static_cast<char>((e->Eacc >> 8) & 0xFF));
        sMarc8Character.push_back(static_cast<char>(e->Eacc & 0xFF));
        sTableName = "9";
      }
    } else {
      bCharacterError = true;
    }
  } else {
    // ASCII: escape, end of record, end of field, subfield delimiter and the
    // printable characters stand for themselves.
    const bool ok = sUtf8Character.size() == 1 &&
                    (sUtf8Character[0] == 0x1B || (sUtf8Character[0] >= 0x1D && sUtf8Character[0] <= 0x7E));
    if (ok)
      sMarc8Character.assign(sUtf8Character);
    else
      bCharacterError = true;
  }
  if (!bCharacterError) bChanged = sMarc8Character != sUtf8Character;
}

// Values below 128 answer "1", as does an object that has no character yet. ucs_ is read as two
// octets, the high one first; any other length answers "?".
std::string Utf8CharClass::Utf8CharCategoryMarc8() const {
  if (value_ < 128) return "1";
  if (ucs_.size() != 2) return "?";
  const uint32_t cp =
      (static_cast<uint32_t>(static_cast<unsigned char>(ucs_[0])) << 8) | static_cast<unsigned char>(ucs_[1]);
  return std::string(1, marc8::CategoryOf(cp));
}

namespace {

// Latin MARC-8 octets 80-FF outside escape runs: the code point, 0 when the
// octet is dropped. The legacy set "V" reads C0-C6 as superscripts.
constexpr char32_t kLatinHigh[128] = {
    // 80-8F
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0x0098,
    0x009C,
    0,
    0,
    0,
    0,
    0,
    0,
    // 90-9F
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    // A0-AF
    0,
    0x0141,
    0x00D8,
    0x0110,
    0x00DE,
    0x00C6,
    0x0152,
    0x02B9,
    0x00B7,
    0x266D,
    0x00AE,
    0x00B1,
    0x01A0,
    0x01AF,
    0x02BC,
    0,
    // B0-BF
    0x02BB,
    0x0142,
    0x00F8,
    0x0111,
    0x00FE,
    0x00E6,
    0x0153,
    0x02BA,
    0x0131,
    0x00A3,
    0x00F0,
    0,
    0x01A1,
    0x01B0,
    0x2113,
    0,
    // C0-CF
    0x00B0,
    0x2113,
    0x2117,
    0x00A9,
    0x266F,
    0x00BF,
    0x00A1,
    0x2077,
    0x2078,
    0x2079,
    0x207A,
    0x207B,
    0x207D,
    0x207E,
    0,
    0,
    // D0-DF
    0x2080,
    0x2081,
    0x2082,
    0x2083,
    0x2084,
    0x2085,
    0x2086,
    0x2087,
    0x2088,
    0x2089,
    0x208A,
    0x208B,
    0x208D,
    0x208E,
    0,
    0,
    // E0-EF (combining marks)
    0x0309,
    0x0300,
    0x0301,
    0x0302,
    0x0303,
    0x0304,
    0x0306,
    0x0307,
    0x0308,
    0x030C,
    0x030A,
    0xFE20,
    0xFE21,
    0x0315,
    0x030B,
    0x0310,
    // F0-FF (combining marks F0-FB and FE)
    0x0327,
    0x0328,
    0x0323,
    0x0324,
    0x0325,
    0x0333,
    0x0332,
    0x0326,
    0x031C,
    0x032E,
    0xFE22,
    0xFE23,
    0,
    0,
    0x0313,
    0,
};
constexpr char32_t kLatinHighV[7] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074, 0x2075, 0x2076};

// Each octet accepted here has a nonzero entry in kLatinHigh, which lets Marc82Utf8 append it
// without a test.
bool IsMarkOctet(unsigned char c) { return (c >= 0xE0 && c <= 0xFB) || c == 0xFE; }

// Characters of the superscript ('p') and subscript ('b') runs, in the order
// "0"-"9", "(", ")", "+", "-".
char32_t ScriptRunCharacter(char final, char c) {
  static constexpr char32_t kSup[14] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074, 0x2075, 0x2076,
                                        0x2077, 0x2078, 0x2079, 0x207D, 0x207E, 0x207A, 0x207B};
  static constexpr char32_t kSub[14] = {0x2080, 0x2081, 0x2082, 0x2083, 0x2084, 0x2085, 0x2086,
                                        0x2087, 0x2088, 0x2089, 0x208D, 0x208E, 0x208A, 0x208B};
  // Greek symbol run: 'a' to 'c' map to U+03B1 to U+03B3. Zero stands for no character, here and
  // below.
  if (final == 'g') return c >= 'a' && c <= 'c' ? 0x03B1 + (c - 'a') : 0;
  int index = -1;
  if (c >= '0' && c <= '9')
    index = c - '0';
  else if (c == '(')
    index = 10;
  else if (c == ')')
    index = 11;
  else if (c == '+')
    index = 12;
  else if (c == '-')
    index = 13;
  if (index < 0) return 0;
  // Any final but 'p' reads the subscripts, so callers must pass only 'p', 'b' or 'g'.
  return final == 'p' ? kSup[index] : kSub[index];
}

}  // namespace

// MARC-8 puts combining marks before their base and Unicode puts them after it, so marks are
// buffered until a base has been written: E8 E2 65 becomes e, U+0308, U+0301. Octets without a
// mapping are dropped; there is no error result.
std::string Utf8CharClass::Marc82Utf8(std::string_view sIn, std::string_view sInputCharacterSet) {
  const bool legacy_v = sInputCharacterSet == "V";
  std::string out;
  out.reserve(sIn.size() + sIn.size() / 2);
  std::string marks;  // combining marks waiting for their base character
  auto flush_marks = [&] {
    out += marks;
    marks.clear();
  };
  size_t i = 0;
  while (i < sIn.size()) {
    const unsigned char c = static_cast<unsigned char>(sIn[i]);
    if (c == 0x1B) {
      if (i + 1 >= sIn.size()) break;  // an escape as the last octet
      const char final = sIn[i + 1];
      if (final == 's') {
        i += 2;
        continue;
      }
      // The run reaches to the next escape or to the end of the text. end is at least i + 2, so
      // setting i to it moves the loop forward.
      size_t end = sIn.find('\x1B', i + 2);
      if (end == std::string_view::npos) end = sIn.size();
      if (final == 'p' || final == 'b' || final == 'g') {
        for (size_t k = i + 2; k < end; ++k) {
          const char32_t cp = ScriptRunCharacter(final, sIn[k]);
          if (cp != 0) AppendUtf8(out, cp);
          // Marks pending from before the run follow its first octet, even when that octet gives
          // no character.
          flush_marks();
        }
      }
      // Runs of every other set are dropped; their marks stay pending.
      i = end;
      continue;
    }
    ++i;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      flush_marks();
    } else if (IsMarkOctet(c)) {
      AppendUtf8(marks, kLatinHigh[c - 0x80]);
    } else if (c == 0xFC || c == 0xFD || c == 0xFF) {
      // No meaning, and not a base character either.
    } else {
      const char32_t cp = legacy_v && c >= 0xC0 && c <= 0xC6 ? kLatinHighV[c - 0xC0] : kLatinHigh[c - 0x80];
      if (cp != 0) AppendUtf8(out, cp);
      // A dropped octet still releases the marks: E2 90 65 gives U+0301 before the e, not after
      // it.
      flush_marks();
    }
  }
  flush_marks();
  return out;
}

}  // namespace vellory
