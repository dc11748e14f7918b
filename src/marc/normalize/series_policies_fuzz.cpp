// Fuzz target: the two series numbering patterns on arbitrary octets, in
// UTF-8 and in MARC-8 (the first octet chooses). Valid UTF-8 in gives valid
// UTF-8 out, and no pattern is longer than twice its numbering.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vellory::Utf8MarcRecordClass;
  if (size < 1) return 0;
  const std::string_view numbering(reinterpret_cast<const char*>(data + 1), size - 1);
  static Utf8MarcRecordClass* record = new Utf8MarcRecordClass;
  Utf8MarcRecordClass& r = *record;
  r.CharacterSetOut((data[0] & 1) != 0 ? "M" : "U");
  const bool validIn = vellory::IsValidUtf8(numbering);
  for (const std::string& out :
       {r.ReduceSeriesNumberingToPattern1(numbering), r.ReduceSeriesNumberingToPattern2(numbering)}) {
    if (out.size() > 2 * numbering.size()) std::abort();
    if (r.Utf8Mode() && validIn && !vellory::IsValidUtf8(out)) std::abort();
  }
  return 0;
}
