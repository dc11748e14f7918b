// The XML output frame: the forms of Utf8MarcRecordClass::XMLRecordOut and
// the contract between the frame and each form's writer.
//
// XMLRecordOut builds the line prefixes, saves the field and subfield
// cursor, calls the writer of the form and, when the writer wrote its
// document, puts the cursor back (also when the writer throws) and, for the
// display forms 1 to 5, shows U+2070 as U+00B0. See README.md, "XML output
// formats".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

class Utf8MarcRecordClass;

inline constexpr int32_t XmlOutMarcXml = 0;
inline constexpr int32_t XmlOutMods = 1;
inline constexpr int32_t XmlOutDublinCoreRdf = 2;
inline constexpr int32_t XmlOutMads = 3;
inline constexpr int32_t XmlOutOaiDublinCore = 4;
inline constexpr int32_t XmlOutModsDigital = 5;

// What the frame hands a form's writer.
struct XmlWriterContext {
  Utf8MarcRecordClass& Record;
  // The document, empty on entry; the writer appends all of it, from the
  // XML declaration to the end tag of its root element.
  std::string& Out;
  std::string_view TabTab = "\t\t";
  std::string_view CrlfTabTab = "\r\n\t\t";
  std::string_view TabTabTab = "\t\t\t";
  std::string_view CrlfTabTabTab = "\r\n\t\t\t";
  // True for XmlOutModsDigital only; read by the MODS writer.
  bool DigitalCollection = false;
  // True when the record's element alone is wanted, as a collection of
  // many holds it: the MODS and MADS writers leave out the collection's
  // head and tail.
  bool RecordOnly = false;
  // Characters a writer wrote as U+FFFD through the functions of
  // xml_text.h (the record's own text members count theirs themselves).
  int64_t Replaced = 0;
};

// The writers of the forms. Each returns false at once, having appended
// nothing and moved nothing, when it refuses the record (its format is not
// one the form writes); otherwise it writes its document into Out and
// returns true. A writer may move the field and subfield cursor freely and
// never changes CharacterSetOut. Record text reaches the document through
// the record's XmlConditionText / XmlAttributeText (or the functions of
// xml_text.h with RecordTextCharacterSet()), which write it as escaped
// UTF-8 whatever set the record is held in.
bool WriteMarcXmlDocument(XmlWriterContext& c);
// MODS (forms 1, 3 and 5) of a bibliographic record (formats B, D, F, M,
// P, S, U).
bool WriteModsDocument(XmlWriterContext& c);
// MADS (forms 1, 3 and 5) of an authority record (format A).
bool WriteMadsDocument(XmlWriterContext& c);
// Dublin Core in RDF (form 2) and OAI Dublin Core (form 4) of a
// bibliographic record.
bool WriteDublinCoreRdfDocument(XmlWriterContext& c);
bool WriteOaiDublinCoreDocument(XmlWriterContext& c);

// The collection around the mads records of the MADS form: the head (the
// XML declaration and the madsCollection start tag) and the tail after the
// last record's "</mads>". vellory-marc writes many records
// between one head and one tail.
void AppendMadsCollectionHead(const Utf8MarcRecordClass& r, std::string& out);
void AppendMadsCollectionTail(std::string& out);
// The same for the mods records of the MODS forms (1 and 5 of a
// bibliographic record).
void AppendModsCollectionHead(const Utf8MarcRecordClass& r, std::string& out);
void AppendModsCollectionTail(std::string& out);

// The record's element of the MADS form (XmlOutMads, an authority record)
// or of a MODS form (XmlOutMods, XmlOutModsDigital, a bibliographic record)
// appended to `out` without the collection's head and tail, as XMLRecordOut
// writes it inside its document: the cursor put back, U+2070 shown as
// U+00B0, and the characters written as U+FFFD added to `replaced`. False,
// nothing appended, when the form does not write the record.
bool AppendXmlCollectionRecord(Utf8MarcRecordClass& record, int32_t form, std::string& out, int64_t& replaced);

// The XML declaration every form begins with, a blank on each side of its
// "?>".
inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?> ";

}  // namespace vellory
