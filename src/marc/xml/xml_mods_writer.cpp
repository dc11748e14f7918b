// The MODS document: head, the steps of kModsSteps, tail.
#include "marc/xml/xml_mods_writer.h"

#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_namespaces.h"

namespace vellory {
namespace {

// Appends one MODS record to the context's output, inside a collection head and tail unless only
// the record is wanted. The format is tested before anything is appended, so a refused record
// leaves the output as it was. One state object travels through the steps, so their order matters.
constexpr std::string_view kModsNamespace = xml_ns::kModsV3;
constexpr std::string_view kModsSchema = "http://www.loc.gov/standards/mods/v3/mods-3-2.xsd";
constexpr std::string_view kXlinkNamespace = xml_ns::kXlink;
constexpr std::string_view kXsiNamespace = xml_ns::kXmlSchemaInstance;

// The size test comes first, so an empty format never reaches format[0].
bool IsModsFormat(const std::string& format) {
  return format.size() == 1 && std::string_view("BDFMPSU").find(format[0]) != std::string_view::npos;
}

}  // namespace

void AppendModsCollectionHead(const Utf8MarcRecordClass& r, std::string& out) {
  out.append(kXmlDeclaration);
  out.append("\r\n<modsCollection xmlns:xlink=").append(r.AddQuotes(kXlinkNamespace));
  out.append("\r\n     xmlns:xsi=").append(r.AddQuotes(kXsiNamespace));
  out.append("\r\n     xmlns=").append(r.AddQuotes(kModsNamespace));
  // schemaLocation holds a pair, the namespace and its schema, parted by a blank inside one
  // attribute value.
  std::string location(kModsNamespace);
  location.append(" ").append(kModsSchema);
  out.append("\r\n     xsi:schemaLocation=").append(r.AddQuotes(location)).append(">");
}

void AppendModsCollectionTail(std::string& out) { out.append("\r\n</modsCollection>"); }

bool WriteModsDocument(XmlWriterContext& c) {
  Utf8MarcRecordClass& r = c.Record;
  if (!IsModsFormat(r.MarcRecordFormat())) return false;
  std::string& out = c.Out;
  if (!c.RecordOnly) AppendModsCollectionHead(r, out);
  out.append("\r\n\t<mods>");

  ModsDocumentState state{c, c.DigitalCollection ? "naf" : "", false};
  for (const ModsStep step : kModsSteps) step(state);

  out.append("\r\n\t</mods>");
  if (!c.RecordOnly) AppendModsCollectionTail(out);
  return true;
}

}  // namespace vellory
