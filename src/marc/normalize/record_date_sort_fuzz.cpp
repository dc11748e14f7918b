// Fuzz target: the date sorting forms and the first year in a text on
// arbitrary octets. The first octet chooses the output character set; the
// rest is the text. A key never holds a minus sign, a name date's key is
// digits and marker letters only, and valid UTF-8 in gives valid UTF-8 out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vellory::Utf8MarcRecordClass;
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  static Utf8MarcRecordClass* record = [] {
    auto* r = new Utf8MarcRecordClass;
    return r;
  }();
  Utf8MarcRecordClass& r = *record;
  r.CharacterSetOut((control & 1) != 0 ? "M" : "U");
  const bool validIn = vellory::IsValidUtf8(text);

  const std::string d = r.SfdSortingFormD(text);
  if (d.empty()) std::abort();
  for (const char c : d)
    if (!((c >= '0' && c <= '9') || c == 'C' || c == 'D')) std::abort();

  const std::string y = r.SfdSortingFormY(text);
  // A text with a year keys as digits and markers; one without keys as its
  // comparison form. Neither holds a minus sign (a broken UTF-8 sequence is
  // one character to the comparison form, octets after its lead included,
  // so only valid text is held to that).
  if ((validIn || !r.Utf8Mode()) && y.find('-') != std::string::npos) std::abort();
  if (validIn && r.Utf8Mode() && !vellory::IsValidUtf8(y)) std::abort();

  const std::string first = Utf8MarcRecordClass::FindDateInString(text);
  if (first.size() > text.size() || text.substr(text.size() - first.size()) != first) std::abort();
  if (validIn && !vellory::IsValidUtf8(first)) std::abort();
  (void)r.SfdSortingFormDExtension(text);
  return 0;
}
