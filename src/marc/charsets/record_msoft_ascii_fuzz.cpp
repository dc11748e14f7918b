// Fuzz target: Marc2MsoftAscii on arbitrary octets, in UTF-8 mode and in
// the single-byte sets, flavors 1, 2 and 9. The first octet chooses the set.
// Every result must hold no subfield delimiter (each became "|"), and
// flavor 2 in UTF-8 mode must be well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kSets[] = {"U", "M", "V", "O", "L"};
  const char* set = kSets[data[0] % 5];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  vellory::Utf8MarcRecordClass r;
  if (set[0] == 'L') r.CharacterSetIn("L");
  r.CharacterSetOut(set);
  for (int32_t flavor : {1, 2, 9, static_cast<int32_t>(data[0] / 5)}) {
    const std::string out = r.Marc2MsoftAscii(text, flavor);
    if (out.find('\x1F') != std::string::npos) std::abort();
    if (set[0] == 'U' && flavor == 2 && !vellory::IsValidUtf8(out)) std::abort();
  }
  return 0;
}
