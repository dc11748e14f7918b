// MODS accessCondition (506, then 540) and recordInfo: the source, the
// creation and change dates, the control number and the language of
// cataloguing of the MARC record itself.
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_fields.h"
#include "marc/xml/xml_mods_gather.h"
#include "marc/xml/xml_mods_writer.h"

namespace vellory {

void ModsRecordInfoStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  std::string restrictions, uses;
  // The first 040 $a and $b, 005, 003 and 001, when the record has them.
  std::string source, language, changed, supplier, control;
  bool seen040 = false, seen005 = false, seen003 = false, seen001 = false;
  bool hasSource = false, hasLanguage = false;
  for (const MarcFieldView f : r.RecordView().Fields()) {
    const std::string& tag = f.Tag();
    const int n = mods::TagNumber(tag);
    if (n != 506 && n != 540 && n != 40 && n != 5 && n != 3 && n != 1) continue;
    PutCursorOn(r, f);
    if (tag == "506" || tag == "540") {
      const std::string element = mods::GatherFromFirst(
          r,
          tag == "506" ? "accessCondition type=\"restrictionOnAccess\"" : "accessCondition type=\"useAndReproduction\"",
          "abcd35");
      if (!element.empty()) (tag == "506" ? restrictions : uses).append(s.C.CrlfTabTab).append(element);
    } else if (tag == "040" && !seen040) {
      seen040 = true;
      hasSource = mods::FirstSubfieldText(r, "a", source);
      hasLanguage = mods::FirstSubfieldText(r, "b", language);
    } else if (tag == "005" && !seen005) {
      seen005 = true;
      changed = r.FldText();
    } else if (tag == "003" && !seen003) {
      seen003 = true;
      supplier = r.FldText();
    } else if (tag == "001" && !seen001) {
      seen001 = true;
      control = r.FldText();
    }
  }
  std::string& out = s.C.Out;
  out.append(restrictions).append(uses);

  // Each child on a line of its own, three tabs in. Control-field and
  // fixed-field texts are record text like any other and are escaped.
  out.append(s.C.CrlfTabTab).append("<recordInfo>\r\n");
  bool first = true;
  auto child = [&]() -> std::string& {
    out.append(first ? s.C.TabTabTab : s.C.CrlfTabTabTab);
    first = false;
    return out;
  };
  if (hasSource) {
    child().append("<recordContentSource authority=\"marcorg\">").append(r.XmlConditionText(source));
    out.append("</recordContentSource>");
  }
  child().append("<recordCreationDate encoding=\"marc\">").append(r.XmlConditionText(r.Get008Value(0, 6)));
  out.append("</recordCreationDate>");
  if (seen005) {
    child().append("<recordChangeDate encoding=\"iso8601\">").append(r.XmlConditionText(changed));
    out.append("</recordChangeDate>");
  }
  if (seen001) {
    child().append("<recordIdentifier");
    if (seen003) out.append(" source=").append(r.AddQuotes(r.XmlAttributeText(supplier)));
    out.append(">").append(r.XmlConditionText(control)).append("</recordIdentifier>");
  }
  if (hasLanguage || s.C.DigitalCollection) {
    child().append("<languageOfCataloging><languageTerm authority=\"iso639-2b\">");
    out.append(hasLanguage ? r.XmlConditionText(language) : std::string("eng"));
    out.append("</languageTerm></languageOfCataloging>");
  }
  out.append(s.C.CrlfTabTab).append("</recordInfo>");
}

}  // namespace vellory
