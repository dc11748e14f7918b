// Fuzz target: DecomposeUnicodeCharactersInString and MsoftAscii2Marc on
// arbitrary octets, in UTF-8 mode and in the single-byte sets "M" and "V";
// the first octet chooses the set. In UTF-8 mode both results must be
// well-formed UTF-8, and decomposing a decomposed text again must leave it
// as it is; no result may hold more subfield delimiters than the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

namespace {

bool WellFormedUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const size_t n = vellory::Utf8SequenceAt(s, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

size_t Delimiters(std::string_view s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\x1F')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kSets[] = {"U", "M", "V"};
  const char* set = kSets[data[0] % 3];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), std::min<size_t>(size - 1, 8192));
  vellory::Utf8MarcRecordClass r;
  r.CharacterSetOut(set);
  const bool utf8 = set[0] == 'U';
  const size_t delimiters = Delimiters(text);

  bool changed = false;
  const std::string decomposed = r.DecomposeUnicodeCharactersInString(text, changed);
  if (!changed && decomposed != text) std::abort();
  if (Delimiters(decomposed) > delimiters) std::abort();
  if (utf8) {
    if (!WellFormedUtf8(decomposed)) std::abort();
    bool again = false;
    if (r.DecomposeUnicodeCharactersInString(decomposed, again) != decomposed || again) std::abort();
  }

  const std::string windows = r.MsoftAscii2Marc(text);
  if (Delimiters(windows) > delimiters) std::abort();
  if (utf8 && !WellFormedUtf8(windows)) std::abort();
  return 0;
}
