// The namespaces and schema locations the XML output forms write.
#pragma once

#include <string_view>

namespace vellory::xml_ns {

inline constexpr std::string_view kMarc21Slim = "http://www.loc.gov/MARC21/slim";
inline constexpr std::string_view kMarc21SlimSchema = "http://www.loc.gov/standards/marcxml/schema/MARC21slim.xsd";
inline constexpr std::string_view kXmlSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

}  // namespace vellory::xml_ns
