// Writers of the XML forms not built yet: each refuses every record, so
// XMLRecordOut gives "" for the form. The file that builds a form removes
// its writer from here.
#include "marc/xml_output.h"

namespace vellory {

bool WriteModsDocument(XmlWriterContext& /*c*/) { return false; }

}  // namespace vellory
