// Fuzz target: any octets through the cursor and every conversion. The
// cursor must always move on, keep its forms in their stated sizes, and the
// hex conversions must round-trip.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/utf8_char_class.h"

namespace {

// Ends the process on failure, which libFuzzer reports as a crash; unlike assert, it stays active
// when NDEBUG is defined.
void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vellory::Utf8CharClass;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  Utf8CharClass c;
  for (size_t pos = 0; pos < text.size();) {
    std::string_view rest = text.substr(pos);
    const int64_t n = c.Utf8CharOctets(rest);
    // At least 1 makes the loop end, and at most 4 bounds the character compared below.
    Check(n >= 1 && n <= 4);
    c.Utf8Char(rest);
    Check(c.Utf8Char() == rest.substr(0, static_cast<size_t>(n)));
    Check(c.Utf8CharAsc() == Utf8CharClass::Utf8Asc(c.Utf8Char()));
    const std::string ucs = c.UcsChar();
    Check(ucs.size() == 2 || ucs.size() == 4);
    Check(c.UcsHex().size() == 2 * ucs.size());
    (void)c.Utf8CharNonRoman();
    // The UTF-8 form is only bounded after this, not compared: octets such as C1 81 convert to 00
    // 41, which goes back as the single octet 41.
    c.UcsChar(ucs);
    Check(c.UcsChar() == ucs);
    Check(c.Utf8Char().size() <= 4);
    const int64_t first = Utf8CharClass::Utf8CharFindFirstOctet(text, static_cast<int64_t>(pos + 1));
    Check(first >= 1 && first <= static_cast<int64_t>(pos + 1));
    pos += static_cast<size_t>(n);
  }

  // Hex text: read leniently, written back exactly.
  const std::string octets = vellory::HexToText(text);
  Check(octets.size() == (text.size() + 1) / 2);
  Check(vellory::HexToText(vellory::TextToHex(text)) == text);
  Check(Utf8CharClass::Hex2Char(text).size() == (text.empty() ? 0u : 1u));
  Check(Utf8CharClass::UcsHex2Utf8(text).size() <= 4);
  // Lengths 0 to 9 reach each branch of the length switch in UcsHex2Utf8, including 8 for a pair.
  for (size_t len = 0; len <= 9 && len <= text.size(); ++len) {
    const std::string_view head = text.substr(0, len);
    Check(Utf8CharClass::UcsHex2Utf8(head).size() <= 4);
    Check(Utf8CharClass::Ucs2Utf8(head).size() <= 4);
    Check(Utf8CharClass::Utf82Ucs(head).size() <= 4);
    c.UcsHex(head);
    Check(c.Utf8Char().size() <= 4);
  }
  int64_t number = 0;
  // Seven octets stay below 2^56, so neither the sum nor its negation can overflow.
  for (size_t i = 0; i < 7 && i < text.size(); ++i) number = number * 256 + data[i];
  Check(Utf8CharClass::UcsNumericToUtf8(number).size() <= 4);
  Check(Utf8CharClass::UcsNumericToUtf8(-number).size() <= 4);
  c.Utf8CharAsc(number);
  // The remainder is at most 15712191, which is EFBFBF, the value of U+FFFF.
  c.Utf8CharAsc(number % 15712192);
  Check(c.Utf8Char().size() >= 1);
  return 0;
}
