// Fuzz target: XmlUnconditionTextForRTF over arbitrary octets, with and
// without numeric references. A well-formed UTF-8 text stays well formed,
// and a text without references loses its CR and LF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

namespace {

bool WellFormed(std::string_view s) {
  char32_t cp = 0;
  for (size_t i = 0; i < s.size();) {
    const size_t n = vellory::Utf8SequenceAt(s, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static vellory::Utf8MarcRecordClass* record = new vellory::Utf8MarcRecordClass();
  const bool wellFormed = WellFormed(input);
  const bool references = input.find('&') != std::string_view::npos;
  for (const bool numeric : {false, true}) {
    const std::string out = record->XmlUnconditionTextForRTF(input, numeric);
    if (!references && out.find_first_of("\r\n") != std::string::npos) std::abort();
    if (wellFormed && !WellFormed(out)) std::abort();
  }
  return 0;
}
