// Fuzz target: MARCXML input from arbitrary octets. The text is read by
// XmlRecordIn (and with both diacritics repairs); the record read is
// written as MARCXML, and reading that document and writing it again must
// give the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static vellory::Utf8MarcRecordClass* record = new vellory::Utf8MarcRecordClass();
  vellory::Utf8MarcRecordClass& r = *record;
  r.XmlRecordInWithScrewyDiacritics(input, 1);
  r.XmlRecordInWithScrewyDiacritics(input, 2);
  r.XmlRecordIn(input);
  const std::string first = r.XMLRecordOut(vellory::XmlOutMarcXml);
  r.XmlRecordIn(first);
  const std::string second = r.XMLRecordOut(vellory::XmlOutMarcXml);
  r.XmlRecordIn(second);
  const std::string third = r.XMLRecordOut(vellory::XmlOutMarcXml);
  // The first reading may still change what it reads (codes XML cannot
  // hold become U+FFFD, then "9"); from the second on the document stays.
  if (second != third) std::abort();
  return 0;
}
