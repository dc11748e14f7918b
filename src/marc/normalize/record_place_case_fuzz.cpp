// Fuzz target: the indirect subdivision form, both reproduction
// conversions and the two case forms on arbitrary octets. The first octet
// chooses the character set and the switches; the rest is the text. Field
// 539 gives a 15-octet 533 string; valid UTF-8 in gives valid UTF-8 out;
// the case forms keep every delimiter and its code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

namespace {

// The delimiters of a text with the octet after each.
std::string DelimitersAndCodes(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\x1F') continue;
    out.push_back(s[i]);
    if (i + 1 < s.size()) out.push_back(s[i + 1]);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vellory::IsValidUtf8;
  using vellory::Utf8MarcRecordClass;
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  static Utf8MarcRecordClass* record = new Utf8MarcRecordClass;
  Utf8MarcRecordClass& r = *record;
  r.CharacterSetOut((control & 1) != 0 ? "M" : "U");
  r.AustralianSubdivisionPractice((control & 2) != 0);
  const bool utf8 = r.Utf8Mode() && IsValidUtf8(text);

  const std::string indirect = r.IndirectSubdivisionForm(text);
  if (utf8 && !IsValidUtf8(indirect)) std::abort();

  const std::string s533 = r.Convert539To533Sfd7(text);
  if (s533.size() != 15) std::abort();
  if (utf8 && !IsValidUtf8(s533)) std::abort();
  const std::string s539 = r.Convert533Sfd7To539(text);
  if (utf8 && !IsValidUtf8(s539)) std::abort();

  // A text whose delimiters each have a code after them (no delimiter
  // doubled or last, no blank as a code) keeps them all through the case
  // forms.
  const std::string codes = DelimitersAndCodes(text);
  const bool plainCodes = codes.find("\x1F\x1F") == std::string::npos && codes.find("\x1F ") == std::string::npos &&
                          (text.empty() || text.back() != '\x1F');
  const std::string title = r.SafeTitleCase(text, (control & 4) != 0 ? "*A*THE*" : "*OF*");
  const std::string sentence = r.SafeSentenceCase(text);
  if (utf8 && (!IsValidUtf8(title) || !IsValidUtf8(sentence))) std::abort();
  if (plainCodes && DelimitersAndCodes(title) != codes) std::abort();
  if (plainCodes && DelimitersAndCodes(sentence) != codes) std::abort();

  std::string z(text.substr(0, 8)), field(text);
  r.ExpandPlaceAbbreviation(z, text, field);
  (void)r.AbbreviatePlaceName(text, (control & 8) != 0);
  (void)r.IsTheFullStopAtTheEndProbablyIntegral(text);
  return 0;
}
