// Fuzz target: the display forms and their reading back. HexDisplay2Marc
// takes any octets; in the single-byte sets the UTF-16 display and the hex
// display of a text without "|" and "\&H" read back as that text, and hold
// only octets from 0x20 to 0x7F. In UTF-8 mode the hex display holds no
// delimiter and no lead octet of a multi-octet character, and reads back
// too.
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
  const std::string hex = m.Marc2HexDisplay(text);
  for (const char c : hex)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7F) std::abort();
  const bool plain = text.find('|') == std::string_view::npos && text.find("\\&H") == std::string_view::npos;
  if (plain && m.HexDisplay2Marc(hex) != text) std::abort();
  const std::string hex8 = u.Marc2HexDisplay(text);
  for (const char c : hex8)
    if (c == '\x1F' || static_cast<unsigned char>(c) >= 0xC0) std::abort();
  if (plain && u.HexDisplay2Marc(hex8) != text) std::abort();
  return 0;
}
