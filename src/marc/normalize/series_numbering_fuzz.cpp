// Fuzz target: the series numbering sorting forms on arbitrary octets. The
// first octet chooses the mode (1 to 4) and the output character set; the
// second splits the rest into heading and numbering. Valid UTF-8 in gives
// valid UTF-8 out, and no form grows past ten times its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vellory::Utf8MarcRecordClass;
  if (size < 2) return 0;
  const uint8_t control = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t cut = rest.empty() ? 0 : data[1] % (rest.size() + 1);
  const std::string_view heading = rest.substr(0, cut);
  const std::string_view numbering = rest.substr(cut);
  static Utf8MarcRecordClass* record = new Utf8MarcRecordClass;
  Utf8MarcRecordClass& r = *record;
  r.CharacterSetOut((control & 0x10) != 0 ? "M" : "U");
  const int mode = 1 + (control & 3);
  const std::string out = r.NormalizeSeriesNumberForSorting(mode, heading, heading, numbering);
  if (out.size() > 10 * numbering.size() + 16) std::abort();
  if (r.Utf8Mode() && vellory::IsValidUtf8(numbering) && vellory::IsValidUtf8(heading) && !vellory::IsValidUtf8(out))
    std::abort();
  return 0;
}
