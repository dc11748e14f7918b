// Fuzz target: the character-set detection of a raw record and the
// double-width mark adjustment in both directions, on arbitrary octets. The
// first octet chooses the direction; the rest is the text. Detection must
// answer with a set letter; valid UTF-8 in must give valid UTF-8 out.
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

  Utf8MarcRecordClass r;
  const std::string set = r.CharacterizeCharacterSet(text.empty() ? std::string_view(" ") : text);
  if (set.empty() || std::string_view("UMOVXY").find(set[0]) == std::string_view::npos) std::abort();

  r.UseDoubleWidthDiacritics((control & 1) != 0);
  const std::string adjusted = r.AdjustDoubleHalfDiacritics(text);
  if (vellory::IsValidUtf8(text) && !vellory::IsValidUtf8(adjusted)) std::abort();
  // Joining what splitting gave (and the other way round) stays valid too.
  r.UseDoubleWidthDiacritics((control & 1) == 0);
  const std::string back = r.AdjustDoubleHalfDiacritics(adjusted);
  if (vellory::IsValidUtf8(text) && !vellory::IsValidUtf8(back)) std::abort();
  return 0;
}
