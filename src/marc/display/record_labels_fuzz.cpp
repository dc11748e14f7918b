// Fuzz target: the display-label writer and reader on arbitrary octets. The
// first octet chooses the output set; the rest is the text. Valid UTF-8 in
// UTF-8 mode must give valid UTF-8 both ways, and text without a "<" must
// come back from the reader as it went into the writer, in every set.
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
  static const char* const kSets[] = {"U", "M", "O", "V", "L"};
  const char* set = kSets[data[0] % 5];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  Utf8MarcRecordClass r;
  r.CharacterSetOut(set);
  const std::string labelled = r.TranslateDiacriticsIntoLabels(text);
  const std::string read = r.TranslateLabelsIntoDiacritics(text);
  const std::string back = r.TranslateLabelsIntoDiacritics(labelled);
  if (r.Utf8Mode() && vellory::IsValidUtf8(text)) {
    if (!vellory::IsValidUtf8(labelled) || !vellory::IsValidUtf8(read)) std::abort();
  }
  if (text.find('<') == std::string_view::npos && back != text) std::abort();
  // A text is never longer after reading, nor shorter after writing.
  if (read.size() > text.size() || labelled.size() < text.size()) std::abort();
  return 0;
}
