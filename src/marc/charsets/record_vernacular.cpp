// Vernacular scripts: which non-Latin scripts UTF-8 text holds, and whether
// it holds right-to-left characters. Each character is decoded once and its
// code point compared with the script ranges.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/charsets/record_script_ranges.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "platform/yield_hook.h"

namespace vellory {

namespace {

// The walks offer the window its turn once per slice of octets; the hook
// throttles itself, so this only saves a clock read per character.
constexpr size_t kYieldSlice = 4096;

// Latin, combining diacritics and the symbols that Latin text carries are
// no vernacular data.
bool IsClassified(char32_t cp) {
  if (cp < 0x0370) return false;
  if (cp >= 0x2000 && cp <= 0x20CF) return false;
  if (cp == 0x2113 || cp == 0x2117 || cp == 0x266D || cp == 0x266F) return false;
  return cp < 0xFE20 || cp > 0xFE23;
}

char ScriptLetter(char32_t cp) {
  using marc_scripts::kScriptRanges;
  const auto it = std::upper_bound(kScriptRanges.begin(), kScriptRanges.end(), cp,
                                   [](char32_t c, const marc_scripts::ScriptRange& r) { return c < r.First; });
  if (it == kScriptRanges.begin()) return 'Z';
  const marc_scripts::ScriptRange& r = *(it - 1);
  return cp <= r.Last ? r.Letter : 'Z';
}

bool IsRightToLeft(char32_t cp) {
  return (cp >= 0x0590 && cp <= 0x06FF) || cp == 0x200E || cp == 0x200F || cp == 0x202A || cp == 0x202B ||
         cp == 0x202D || cp == 0x202E;
}

}  // namespace

bool Utf8MarcRecordClass::VernacularDataCharacterize(std::string_view sIn, std::string& sCharacterSetsPresent) {
  Utf8CharClass& characters = CharClass();
  bool result = false;
  // Where the last character looked at lies; the character object is set
  // to it once, at the end.
  size_t lastAt = 0, lastLength = 0;
  const size_t n = sIn.size();
  size_t nextYield = 0;
  size_t i = 0;
  while (i < n) {
    if (i >= nextYield) {
      YieldToUi();
      nextYield = i + kYieldSlice;
    }
    if (static_cast<unsigned char>(sIn[i]) < 0xC0) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const size_t length = Utf8SequenceAt(sIn, i, cp);
    if (length == 0) {
      // Not well-formed: stepped over like a stray continuation octet.
      ++i;
      continue;
    }
    if (length > 2 || cp >= 0x0370) {
      lastAt = i;
      lastLength = length;
    }
    if (IsClassified(cp)) {
      const char letter = ScriptLetter(cp);
      if (sCharacterSetsPresent.find(letter) == std::string::npos) sCharacterSetsPresent.push_back(letter);
      result = true;
    }
    i += length;
  }
  if (lastLength > 0) characters.Utf8Char(sIn.substr(lastAt, lastLength));
  return result;
}

bool Utf8MarcRecordClass::VernacularDataPresent(std::string_view sIn) {
  std::string letters;
  return VernacularDataCharacterize(sIn, letters);
}

bool Utf8MarcRecordClass::FldContainsVernacularData() {
  if (fldPointer_ < 0) return false;
  for (const MarcSubfieldView s : RecordView().SubfieldsOf(fldPointer_))
    if (VernacularDataPresent(s.Text())) return true;
  return false;
}

bool Utf8MarcRecordClass::FldCharacterizeVernacularData(std::string& sCharacterSetsContained) {
  sCharacterSetsContained.clear();
  if (fldPointer_ < 0) return false;
  bool result = false;
  for (const MarcSubfieldView s : RecordView().SubfieldsOf(fldPointer_))
    result = VernacularDataCharacterize(s.Text(), sCharacterSetsContained) || result;
  return result;
}

bool Utf8MarcRecordClass::SfdContainsVernacularData() {
  if (fldPointer_ < 0 || sfdPointer_ < 0 || sfdAtTop_) return false;
  const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  return s != nullptr && VernacularDataPresent(s->Text);
}

bool Utf8MarcRecordClass::ContainsRightToLeftCharacters(std::string_view sIn) {
  CharClass();
  const size_t n = sIn.size();
  size_t nextYield = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i >= nextYield) {
      YieldToUi();
      nextYield = i + kYieldSlice;
    }
    const unsigned char c = static_cast<unsigned char>(sIn[i]);
    if ((c < 0xD6 || c > 0xDB) && c != 0xE2) continue;
    char32_t cp = 0;
    if (Utf8SequenceAt(sIn, i, cp) != 0 && IsRightToLeft(cp)) return true;
  }
  return false;
}

}  // namespace vellory
