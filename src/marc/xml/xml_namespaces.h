// The namespaces and schema locations the XML output forms write.
#pragma once

#include <string_view>

namespace vellory::xml_ns {

inline constexpr std::string_view kMarc21Slim = "http://www.loc.gov/MARC21/slim";
inline constexpr std::string_view kMarc21SlimSchema = "http://www.loc.gov/standards/marcxml/schema/MARC21slim.xsd";
inline constexpr std::string_view kXmlSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

// Dublin Core in RDF (form 2) and OAI Dublin Core (form 4).
inline constexpr std::string_view kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr std::string_view kDublinCore = "http://purl.org/dc/elements/1.1/";
inline constexpr std::string_view kDublinCoreQualifiers = "http://purl.org/dc/qualifiers/1.0/";
inline constexpr std::string_view kDcmesDtdPublic = "-//DUBLIN CORE//DCMES DTD 2001 11 28//EN";
inline constexpr std::string_view kDcmesDtdSystem =
    "http://dublincore.org/documents/2001/11/28/dcmes-xml/dcmes-xml-dtd.dtd";
inline constexpr std::string_view kOaiDublinCore = "http://www.openarchives.org/OAI/2.0/oai_dc/";
inline constexpr std::string_view kOaiDublinCoreSchema = "http://www.openarchives.org/OAI/2.0/oai_dc.xsd";

// MADS 1.0 (form 3, and forms 1 and 5 of an authority record).
inline constexpr std::string_view kMads = "http://www.loc.gov/mads/";
inline constexpr std::string_view kMadsSchema = "http://www.loc.gov/standards/mads/mads.xsd";
inline constexpr std::string_view kModsV3 = "http://www.loc.gov/mods/v3";
inline constexpr std::string_view kXlink = "http://www.w3.org/1999/xlink";

}  // namespace vellory::xml_ns
