// The output forms' table and the writer of one record in each form.
#include "output_forms.h"

#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_marcxml_writer.h"
#include "marc/xml/xml_output.h"

namespace vellory {

namespace {

// Shared by the table's rows and the writers below, so a record turned away by either gets the
// same wording.
constexpr std::string_view kNotBibliographic = "not a bibliographic record";

// The record as ISO 2709 in the set it is held in. A record its own reader
// would refuse (a leader and a directory with no field data, say) is not
// written: what cannot be read back is no output.
FormResult WriteIso2709(FormRecord& r) {
  // Out may already hold earlier records; this marks where the new one starts, so that it can be
  // checked, or removed, by itself.
  const size_t at = r.Out.size();
  if (!r.Record.MarcRecordOutInto(r.Out)) {
    r.Why = r.Record.MarcRecordOutErrorText();
    return FormResult::kNotWritten;
  }
  // A view into Out, taken after the append because growing the string can move its buffer.
  const std::string_view written = std::string_view(r.Out).substr(at);
  if (!r.Record.IsMarc(written)) {
    r.Why = r.Record.IsMarcErrorText();
    // Cuts off only this record, leaving those before it as they were.
    r.Out.resize(at);
    return FormResult::kNotWritten;
  }
  // Input is empty for a record read from MARCXML, so there any octets written count as a change.
  r.Changed = written != r.Input;
  return FormResult::kWritten;
}

FormResult WriteMarcXml(FormRecord& r) {
  AppendMarcXmlRecord(r.Record, r.Out, r.Scratch, r.Replaced);
  return FormResult::kWritten;
}

// One record's element of a collection form.
template <int32_t kForm>
FormResult WriteCollectionRecord(FormRecord& r) {
  // A false return becomes kRefused, not kNotWritten: the form has no place for the record, which
  // need not be defective.
  if (AppendXmlCollectionRecord(r.Record, kForm, r.Out, r.Replaced)) return FormResult::kWritten;
  r.Why = kForm == XmlOutMads ? "the authority record has no authorized heading" : kNotBibliographic;
  return FormResult::kRefused;
}

// The whole document of a folder form.
template <int32_t kForm>
FormResult WriteDocument(FormRecord& r) {
  // Assigned, not appended: a folder form's document stands alone, so whatever Out held is
  // replaced.
  r.Out = r.Record.XMLRecordOut(kForm);
  // The count is asked for after XMLRecordOut has made the document, and added to what the caller
  // already had. An empty document then means the record was refused.
  r.Replaced += r.Record.XmlReplacedCharacters();
  if (!r.Out.empty()) return FormResult::kWritten;
  r.Why = kNotBibliographic;
  return FormResult::kRefused;
}

// Fits AppendMarcXmlHead, which needs no record, to the signature of the table's Head.
void MarcXmlHead(const Utf8MarcRecordClass&, std::string& out) { AppendMarcXmlHead(out); }

// Rows follow the member order of OutputForm, and iso2709 must stay first, as the default. Head
// and Tail are null where nothing surrounds the records, so a caller tests them before calling.
// Forms that take any record leave NotAccepted empty, since FormAcceptsRecord turns none away for
// them.
constexpr OutputForm kForms[] = {
    {"iso2709", "ISO 2709 (the default)", FormAccepts::kAny, "", nullptr, WriteIso2709, nullptr, FormLayout::kOneFile,
     ""},
    {"marcxml", "MARCXML, one collection", FormAccepts::kAny, "", MarcXmlHead, WriteMarcXml, AppendMarcXmlTail,
     FormLayout::kOneFile, ""},
    {"dc-rdf", "Dublin Core in RDF; OUTPUT is a folder: one document per bibliographic record, named by its number",
     FormAccepts::kBibliographic, kNotBibliographic, nullptr, WriteDocument<XmlOutDublinCoreRdf>, nullptr,
     FormLayout::kFolder, ".xml"},
    {"oai-dc", "OAI Dublin Core, into a folder as dc-rdf", FormAccepts::kBibliographic, kNotBibliographic, nullptr,
     WriteDocument<XmlOutOaiDublinCore>, nullptr, FormLayout::kFolder, ".xml"},
    {"mads", "MADS, one collection of the authority records", FormAccepts::kAuthority, "not an authority record",
     AppendMadsCollectionHead, WriteCollectionRecord<XmlOutMads>, AppendMadsCollectionTail, FormLayout::kOneFile, ""},
    {"mods", "MODS, one collection of the bibliographic records", FormAccepts::kBibliographic,
     "an authority record (--to mads writes those)", AppendModsCollectionHead, WriteCollectionRecord<XmlOutMods>,
     AppendModsCollectionTail, FormLayout::kOneFile, ""},
    {"mods-digital", "MODS of a digital collection, as mods", FormAccepts::kBibliographic,
     "an authority record (--to mads writes those)", AppendModsCollectionHead, WriteCollectionRecord<XmlOutModsDigital>,
     AppendModsCollectionTail, FormLayout::kOneFile, ""},
};

}  // namespace

// The table has static storage, so this span, and the pointers FindOutputForm returns, stay valid
// for the whole run.
std::span<const OutputForm> OutputForms() { return kForms; }

// Names must match in full and in case: mods does not find mods-digital, and MODS finds nothing.
const OutputForm* FindOutputForm(std::string_view name) {
  for (const OutputForm& f : kForms)
    if (f.Name == name) return &f;
  return nullptr;
}

std::string OutputFormNames() {
  std::string names;
  for (const OutputForm& f : kForms) {
    // The separator goes before every name but the first, giving "iso2709, marcxml, dc-rdf" and so
    // on with none at the end.
    if (!names.empty()) names += ", ";
    names += f.Name;
  }
  return names;
}

// Only "A" is tested for, so any other format, even an empty or unknown one, counts as
// bibliographic.
bool FormAcceptsRecord(const OutputForm& form, std::string_view recordFormat) {
  switch (form.Accepts) {
    case FormAccepts::kAuthority: return recordFormat == "A";
    case FormAccepts::kBibliographic: return recordFormat != "A";
    case FormAccepts::kAny: break;
  }
  return true;
}

}  // namespace vellory
