// Display labels: characters to "<-" name "->" and back, each in one pass.
//
// The lookups come from an index per working encoding (UTF-8, and the
// single-byte sets "V", "O" and the rest, which differ in five rows), built
// once from the accessors of the special rows: the writer looks a
// character up by its code point or octet, the reader a name in a sorted
// array, so neither compares a character with the rows one by one.
#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "marc/display/record_label_tables.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

namespace vellory {

namespace {

using display_labels::HebrewArabicNameOf;
using display_labels::HebrewArabicNames;
using display_labels::kSingleByteRows;
using display_labels::kSpecialRows;
using display_labels::SpecialLabelRows;

// A name's entry in the reader's index: a special row, or a Hebrew or
// Arabic code point (kCodeEntry + code).
constexpr int32_t kCodeEntry = 0x100000;

struct LabelIndex {
  // Each row's character in this encoding.
  std::array<std::string, kSpecialRows> Characters;
  // Row + 1 of a one-octet character (0: none).
  std::array<uint8_t, 256> ByOctet{};
  // Multi-octet UTF-8 characters of the rows, by code point.
  std::vector<std::pair<char32_t, uint8_t>> ByCode;
  // Every name the reader replaces, sorted.
  std::vector<std::pair<std::string_view, int32_t>> ByName;
};

enum Encoding : size_t { kUtf8, kSetV, kSetO, kOtherSingleByte, kEncodings };

Encoding EncodingOf(const Utf8MarcRecordClass& r) {
  if (r.Utf8Mode()) return kUtf8;
  const std::string set = r.CharacterSetOut();
  if (set == "V") return kSetV;
  if (set == "O") return kSetO;
  return kOtherSingleByte;
}

LabelIndex BuildIndex(Utf8MarcRecordClass& r, bool utf8) {
  LabelIndex x;
  const auto rows = SpecialLabelRows();
  for (size_t k = 0; k < kSpecialRows; ++k) {
    std::string c = rows[k].Character(r);
    // The writer compares a character with the first rows only in the
    // single-byte sets, and with every row in UTF-8; the first row that
    // gives a character keeps it.
    if (utf8 || k < kSingleByteRows) {
      char32_t cp = 0;
      if (c.size() == 1) {
        uint8_t& slot = x.ByOctet[static_cast<unsigned char>(c[0])];
        if (slot == 0) slot = static_cast<uint8_t>(k + 1);
      } else if (utf8 && !c.empty() && Utf8SequenceAt(c, 0, cp) == c.size()) {
        x.ByCode.emplace_back(cp, static_cast<uint8_t>(k));
      }
    }
    x.ByName.emplace_back(rows[k].Name, static_cast<int32_t>(k));
    x.Characters[k] = std::move(c);
  }
  std::stable_sort(x.ByCode.begin(), x.ByCode.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  x.ByCode.erase(
      std::unique(x.ByCode.begin(), x.ByCode.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
      x.ByCode.end());
  // A Hebrew or Arabic character is UTF-8 whatever the mode; outside UTF-8
  // mode its label stays, so that the text keeps one encoding.
  if (utf8)
    for (const auto& h : HebrewArabicNames()) x.ByName.emplace_back(h.Name, kCodeEntry + static_cast<int32_t>(h.Code));
  std::sort(x.ByName.begin(), x.ByName.end());
  return x;
}

// The index of the record's working encoding, built on first use from the
// accessors, whose characters follow nothing but the encoding.
const LabelIndex& IndexFor(Utf8MarcRecordClass& r) {
  static std::array<std::once_flag, kEncodings> built;
  static std::array<LabelIndex, kEncodings> indexes;
  const Encoding e = EncodingOf(r);
  std::call_once(built[e], [&] { indexes[e] = BuildIndex(r, e == kUtf8); });
  return indexes[e];
}

void AppendLabel(std::string& out, std::string_view name) {
  out += "<-";
  out += name;
  out += "->";
}

std::string_view NameOfCode(const LabelIndex& x, char32_t cp) {
  const auto it =
      std::lower_bound(x.ByCode.begin(), x.ByCode.end(), cp, [](const auto& e, char32_t c) { return e.first < c; });
  if (it != x.ByCode.end() && it->first == cp) return SpecialLabelRows()[it->second].Name;
  return HebrewArabicNameOf(cp);
}

// The code point of the character object's current character, 0 when its
// octets are not one well-formed UTF-8 character.
char32_t CurrentCodePoint(const Utf8CharClass& c) {
  const std::string octets = c.Utf8Char();
  char32_t cp = 0;
  return !octets.empty() && Utf8SequenceAt(octets, 0, cp) == octets.size() ? cp : 0;
}

std::string OneScriptCharacter(const Utf8CharClass& c, char32_t first, char32_t last) {
  const char32_t cp = CurrentCodePoint(c);
  const std::string_view name = cp >= first && cp <= last ? HebrewArabicNameOf(cp) : std::string_view();
  if (name.empty()) return c.Utf8Char();
  std::string out;
  AppendLabel(out, name);
  return out;
}

}  // namespace

std::string Utf8MarcRecordClass::TranslateDiacriticsIntoLabels(std::string_view sText) {
  CharClass();
  const LabelIndex& x = IndexFor(*this);
  const auto rows = SpecialLabelRows();
  std::string out;
  out.reserve(sText.size() + sText.size() / 8);
  const size_t n = sText.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(sText[i]);
    if (!utf8Mode_ || c < 0x80) {
      if (const uint8_t row = x.ByOctet[c]) {
        AppendLabel(out, rows[row - 1].Name);
      } else {
        out.push_back(static_cast<char>(c));
      }
      ++i;
      continue;
    }
    char32_t cp = 0;
    const size_t len = Utf8SequenceAt(sText, i, cp);
    if (len == 0) {
      // Not well-formed: the octet is no character of the table.
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const std::string_view name = NameOfCode(x, cp);
    if (name.empty()) {
      out.append(sText.substr(i, len));
    } else {
      AppendLabel(out, name);
    }
    i += len;
  }
  return out;
}

// Walks the text from its end and builds the result back to front in `rev`
// (the text still to the right of the scan, reversed). `arrows` holds the
// place in `rev` of the "-" of every "->" there, the nearest last: the "->"
// that a "<-" pairs with is always the last one, so no "<-" searches.
std::string Utf8MarcRecordClass::TranslateLabelsIntoDiacritics(std::string_view sText) {
  CharClass();
  const LabelIndex& x = IndexFor(*this);
  const size_t longest = display_labels::LongestLabelName();
  std::string rev;
  rev.reserve(sText.size());
  std::vector<size_t> arrows;
  std::array<char, 128> name{};
  for (size_t i = sText.size(); i-- > 0;) {
    const char c = sText[i];
    if (c == '<' && !arrows.empty() && !rev.empty() && rev.back() == '-') {
      const size_t dash = arrows.back();   // its ">" is rev[dash - 1]
      const size_t open = rev.size() - 1;  // the "-" after this "<"
      const size_t length = open > dash ? open - dash - 1 : 0;
      if (length > 0 && length <= longest && length <= name.size()) {
        for (size_t k = 0; k < length; ++k) name[k] = rev[open - 1 - k];
        const std::string_view candidate(name.data(), length);
        const auto it = std::lower_bound(x.ByName.begin(), x.ByName.end(), candidate,
                                         [](const auto& e, std::string_view s) { return e.first < s; });
        if (it != x.ByName.end() && it->first == candidate) {
          rev.resize(dash - 1);
          arrows.pop_back();
          if (it->second >= kCodeEntry) {
            char octets[4];
            const size_t m = PutUtf8(static_cast<char32_t>(it->second - kCodeEntry), octets);
            for (size_t k = m; k-- > 0;) rev.push_back(octets[k]);
          } else {
            const std::string& r = x.Characters[static_cast<size_t>(it->second)];
            rev.append(r.rbegin(), r.rend());
          }
          continue;
        }
      }
    }
    if (c == '-' && !rev.empty() && rev.back() == '>') arrows.push_back(rev.size());
    rev.push_back(c);
  }
  std::reverse(rev.begin(), rev.end());
  return rev;
}

std::string Utf8MarcRecordClass::TranslateDiacriticsIntoLabels_OneHebrewCharacter(
    const Utf8CharClass& LocalCharacterObject) const {
  return OneScriptCharacter(LocalCharacterObject, 0x0590, 0x05FF);
}

std::string Utf8MarcRecordClass::TranslateDiacriticsIntoLabels_OneArabicCharacter(
    const Utf8CharClass& LocalCharacterObject) const {
  return OneScriptCharacter(LocalCharacterObject, 0x0600, 0x06FF);
}

}  // namespace vellory
