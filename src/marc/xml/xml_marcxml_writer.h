// The MARCXML writer: records as MARC 21 slim XML, one collection.
//
// A document is the head, one record body per record and the tail.
// XMLRecordOut(XmlOutMarcXml) writes one record so; vellory-marc --to
// marcxml writes the head once and the body of every record it reads.
#pragma once

#include <cstdint>
#include <string>

#include "marc/record/record_view.h"

namespace vellory {

class Utf8MarcRecordClass;

// The XML declaration and the start tag of the collection, with its
// namespace and schema location on lines of their own.
void AppendMarcXmlHead(std::string& out);

// CR LF, a tab and the record element of the record `holder` holds: the
// leader, each live control field and each live data field with at least
// one live subfield, in record order, each on a line of its own after two
// tabs, a subfield on its own line after three tabs. Every text, the
// leader, tags, indicators and codes are written as escaped UTF-8, texts
// brought from the character set the record is held in (a record of
// another set than UTF-8 has leader/09 "a"). `replaced` counts the
// characters written as U+FFFD; `scratch` is working space kept by the
// caller across records.
void AppendMarcXmlRecord(Utf8MarcRecordClass& holder, std::string& out, std::string& scratch, int64_t& replaced);

// About how many octets AppendMarcXmlRecord writes for the record.
size_t MarcXmlRecordSizeEstimate(const MarcRecordView& record);

// CR LF and the end tag of the collection (no CR LF after it).
void AppendMarcXmlTail(std::string& out);

}  // namespace vellory
