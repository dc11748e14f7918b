// Fuzz target: the display form and its reading back. HexDisplay2Marc takes
// any octets; in the single-byte sets the display form of a text without
// "|" and "\&H" reads back as that text, and the display form itself holds
// only octets from 0x20 to 0x7F.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vellory::Utf8MarcRecordClass u;
  (void)u.HexDisplay2Marc(text);
  (void)u.Marc2Utf16Display(text);
  (void)u.Hex2CharString(text);
  vellory::Utf8MarcRecordClass m;
  m.CharacterSetOut("M");
  const std::string shown = m.Marc2Utf16Display(text);
  for (const char c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7F) std::abort();
  if (text.find('|') == std::string_view::npos && text.find("\\&H") == std::string_view::npos &&
      m.HexDisplay2Marc(shown) != text)
    std::abort();
  return 0;
}
