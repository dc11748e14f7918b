// Fuzz target: call-number sorting forms of every type and the standard
// number checks and conversions on arbitrary octets. The first octet
// chooses the type code and the character set; the rest is the text. Every
// member must answer; for valid UTF-8 in UTF-8 mode the forms are valid
// UTF-8, and a documents form holds exactly one delimiter.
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
  static const char* const kTypes[] = {"0", "1", "2", "3", "L", "D", "N", "S", "d", "", "X", "8"};
  static Utf8MarcRecordClass utf8;
  static Utf8MarcRecordClass legacy = [] {
    Utf8MarcRecordClass r;
    r.CharacterSetOut("M");
    return r;
  }();
  Utf8MarcRecordClass& r = (control & 0x80) != 0 ? legacy : utf8;
  const bool validIn = vellory::IsValidUtf8(text);
  for (const char* type : kTypes) {
    const std::string key = r.NormalizeCallNumber(text, type);
    if (r.Utf8Mode() && validIn && !vellory::IsValidUtf8(key)) std::abort();
    const std::string_view t = type;
    if (t == "3" || t == "S") {
      size_t delimiters = 0;
      for (const char c : key) delimiters += c == '\x1F';
      if (delimiters != 1) std::abort();
    }
  }
  (void)r.CheckISXN(text);
  const std::string to10 = r.ConvertISBN13To10(text);
  const std::string to13 = r.ConvertISBN10To13(text);
  if (r.Utf8Mode() && validIn && (!vellory::IsValidUtf8(to10) || !vellory::IsValidUtf8(to13))) std::abort();
  (void)r.NormalizeStandardNumber((control & 1) ? "020" : "022", text);
  (void)r.TestForCallNumber(text.substr(0, 2), text, "KRVDB");
  std::string rest(text), letters, numbers, digits;
  bool digitFollows = false;
  const bool closeWithBlank = (control & 2) != 0;
  r.SortFormLetterPart(rest, letters, digitFollows);
  r.SortFormNumberPart(rest, numbers, (control & 4) != 0, closeWithBlank, digits);
  return 0;
}
