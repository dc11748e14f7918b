// Fuzz target: TranslateRTF2Marc on arbitrary octets (the first octet
// chooses the font's character set: 0, 1, 177 or 178). In UTF-8 mode the
// result is well-formed UTF-8. And the round trip: for a UTF-8 text
// without U+2021 and without line ends, whose delimiters are each followed
// by a letter or digit, TranslateRTF2Marc of the TranslateMarc2RTF document
// gives back the text without its leading and trailing blanks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"
#include "platform/encoding.h"

namespace {

bool RoundTrips(std::string_view s) {
  if (!vellory::IsValidUtf8(s) || s.find("\xE2\x80\xA1") != std::string_view::npos) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') return false;
    if (s[i] == '\x1F') {
      const char c = i + 1 < s.size() ? s[i + 1] : '0';
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static vellory::Utf8MarcRecordClass u;
  static vellory::Utf8MarcRecordClass m;
  static bool ready = false;
  if (!ready) {
    m.CharacterSetOut("M");
    ready = true;
  }
  static const int32_t kCharSets[] = {0, 1, 177, 178};
  const int32_t charSet = kCharSets[data[0] % 4];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string marc = u.TranslateRTF2Marc(text, charSet);
  if (!vellory::IsValidUtf8(marc)) std::abort();
  (void)m.TranslateRTF2Marc(text, charSet);

  if (RoundTrips(text)) {
    const std::string rtf = u.TranslateMarc2RTF(text, true, 10, true, true, false);
    if (u.TranslateRTF2Marc(rtf, charSet) != vellory::TrimBlanks(text)) std::abort();
  }
  return 0;
}
