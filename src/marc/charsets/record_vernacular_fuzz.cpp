// Fuzz target: vernacular script detection and the right-to-left test on
// arbitrary octets, the text also loaded as a field. The letters must be
// script letters, each once, and say the same as the result; the field
// members must agree with the text members and leave the cursors alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vellory::Utf8MarcRecordClass;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  Utf8MarcRecordClass r;
  std::string letters;
  const bool found = r.VernacularDataCharacterize(text, letters);
  if (found == letters.empty()) std::abort();
  for (size_t i = 0; i < letters.size(); ++i) {
    if (std::string_view("GRHAKCJZ").find(letters[i]) == std::string_view::npos) std::abort();
    if (letters.find(letters[i], i + 1) != std::string::npos) std::abort();
  }
  if (r.VernacularDataPresent(text) != found) std::abort();
  // Right-to-left characters are Hebrew or Arabic, or controls, which are
  // not classified.
  const bool rtl = r.ContainsRightToLeftCharacters(text);
  if (rtl && !found && text.find("\xE2\x80") == std::string_view::npos) std::abort();

  // The text as the one subfield of a field (delimiters and field ends
  // taken out, so that it stays one subfield).
  std::string sub;
  for (char c : text)
    if (c != '\x1F' && c != '\x1E' && c != '\x1D') sub.push_back(c);
  if (sub.empty()) return 0;
  r.Leader("00000nam a2200000 i 4500");
  r.FldAdd("500", "  ",
           "\x1F"
           "a" +
               sub);
  if (r.FldPointer() < 0) return 0;
  const int64_t field = r.FldPointer(), subfield = r.SfdPointer();
  std::string expected, inField;
  bool anyFound = false;
  for (const vellory::MarcSubfieldView s : r.RecordView().SubfieldsOf(field))
    anyFound = r.VernacularDataCharacterize(s.Text(), expected) || anyFound;
  if (r.FldContainsVernacularData() != anyFound) std::abort();
  if (r.FldCharacterizeVernacularData(inField) != anyFound || inField != expected) std::abort();
  if (r.FldPointer() != field || r.SfdPointer() != subfield) std::abort();
  return 0;
}
