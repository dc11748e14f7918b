// Fuzz target: the XML output of records read from arbitrary octets. Each
// record's documents in every form (MARCXML, MODS, Dublin Core in RDF,
// MADS, OAI Dublin Core) must parse in libxml2 (no network, no DTD, no
// entity expansion), and its MARCXML, when the record is UTF-8 and nothing
// had to be replaced, must read back to the same data fields.
#include <libxml/parser.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_output.h"

namespace {

// The data fields as "tag ind $code text..." lines, in sorted order.
std::vector<std::string> DataFields(const vellory::Utf8MarcRecordClass& r) {
  std::vector<std::string> out;
  for (const vellory::MarcFieldView f : r.RecordView().Fields()) {
    if (f.HasControlTag()) continue;
    std::string line = f.Tag() + " " + f.Indicators();
    bool any = false;
    for (const vellory::MarcSubfieldView s : f.Subfields()) {
      line += "\x1F" + s.Code() + s.Text();
      any = true;
    }
    if (any) out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Texts the reader changes as it should: line breaks, no-break spaces,
// references it decodes ("&" followed by a name) and precomposed letters.
bool ReaderKeepsAsItIs(const std::vector<std::string>& fields, vellory::Utf8MarcRecordClass& r) {
  for (const std::string& f : fields) {
    if (f.find_first_of("\r\n&") != std::string::npos || f.find("\xC2\xA0") != std::string::npos) return false;
    bool changed = false;
    (void)r.DecomposeUnicodeCharactersInString(f, changed);
    if (changed) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static vellory::Utf8MarcRecordClass* writer = new vellory::Utf8MarcRecordClass();
  static vellory::Utf8MarcRecordClass* reader = new vellory::Utf8MarcRecordClass();
  vellory::MarcFileReader records;
  records.OpenText(input);
  std::string_view text;
  while (records.Next(text)) {
    writer->MarcRecordIn(text);
    if (writer->MarcRecordIn().empty()) continue;
    const std::string doc = writer->XMLRecordOut(vellory::XmlOutMarcXml);
    xmlDocPtr parsed = xmlReadMemory(doc.data(), static_cast<int>(doc.size()), "record.xml", nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (parsed == nullptr) std::abort();
    xmlFreeDoc(parsed);
    const int64_t replaced = writer->XmlReplacedCharacters();
    for (const int32_t form : {vellory::XmlOutMods, vellory::XmlOutDublinCoreRdf, vellory::XmlOutMads,
                               vellory::XmlOutOaiDublinCore, vellory::XmlOutModsDigital}) {
      const std::string other = writer->XMLRecordOut(form);
      if (other.empty()) continue;
      xmlDocPtr one = xmlReadMemory(other.data(), static_cast<int>(other.size()), "record.xml", nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
      if (one == nullptr) std::abort();
      xmlFreeDoc(one);
    }
    // A record of another set is written translated: its octets are not
    // what is read back.
    if (replaced != 0 || writer->RecordTextCharacterSet() != 'U') continue;
    const std::vector<std::string> before = DataFields(*writer);
    if (!ReaderKeepsAsItIs(before, *reader)) continue;
    reader->XmlRecordIn(doc);
    if (DataFields(*reader) != before) std::abort();
  }
  return 0;
}
