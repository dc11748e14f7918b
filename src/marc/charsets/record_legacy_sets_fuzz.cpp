// Fuzz target: the single-byte sets. The first octet chooses the record's
// set and a translation table; the rest is text, which goes through the
// field translator under that table (and the 880 one), the one-pass
// translation to UTF-8 and the screen font in both directions.
//  - TranslateMarc8SegmentToUtf8 always gives well-formed UTF-8; a text
//    with no escape and no "&" keeps its ASCII octets in order, and the
//    ASCII before a first escape stays in front.
//  - The field translator says it changed the text exactly when it did;
//    "M" to "O" and back gives a text without octet 190 back unchanged.
//  - The screen font, both ways, ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string AsciiOf(std::string_view s) {
  std::string out;
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x80) out.push_back(c);
  return out;
}

constexpr const char* kSets[] = {"M", "O", "V", "U", "L"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vellory::Utf8MarcRecordClass;
  if (size < 1) return 0;
  const char* set = kSets[data[0] % 5];
  int32_t table = (data[0] / 5) % 6;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  static Utf8MarcRecordClass* record = new Utf8MarcRecordClass();
  Utf8MarcRecordClass& r = *record;
  r.CharacterSetOut(set);

  // One pass to UTF-8.
  std::string utf8 = text;
  bool changed = false;
  r.TranslateMarc8SegmentToUtf8(utf8, changed);
  Check(vellory::IsValidUtf8(utf8));
  Check(changed == (utf8 != text));
  const size_t esc = text.find('\x1B');
  const std::string before = AsciiOf(text.substr(0, esc == std::string::npos ? text.size() : esc));
  if (before.find('&') == std::string::npos) {
    if (esc == std::string::npos)
      Check(AsciiOf(utf8) == before);
    else
      Check(AsciiOf(utf8).starts_with(before));
  }

  // The field translator under the table chosen.
  r.SetUpTranslation(table);
  std::string field = text;
  changed = false;
  r.TranslateFieldTextLegacy(field, changed);
  Check(changed == (field != text));
  std::string piecewise = text;
  changed = false;
  r.Translate880FieldTextLegacy(piecewise, changed);
  Check(changed == (piecewise != text));
  if (text.find('\xBE') == std::string::npos) {
    int32_t m2o = 0, o2m = 2;
    std::string there = text;
    bool any = false;
    r.SetUpTranslation(m2o);
    r.TranslateFieldTextLegacy(there, any);
    r.SetUpTranslation(o2m);
    r.TranslateFieldTextLegacy(there, any);
    Check(there == text);
  }

  // The screen font.
  const std::string screen = r.Marc2OclcScreenFont(text);
  const std::string back = r.OclcScreenFont2Marc(screen);
  Check(back.size() < 8 * (screen.size() + 1));
  (void)r.OclcScreenFont2Marc(text);
  return 0;
}
