// MODS classification: one element per call-number or classification field
// (050, 060, 080, 082, 084, 086).
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml_mods_gather.h"
#include "marc/xml_mods_writer.h"

namespace vellory {

// Walks the record's fields once from the top, so the elements come out in record order, not
// grouped by scheme.
void ModsClassificationStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  std::string path;
  std::string text;
  r.FldMoveTop();
  while (r.FldMoveNext(true)) {
    const std::string tag = r.FldTag();
    if (tag.size() != 3 || tag[0] != '0') continue;
    // Authority, codes and edition are declared inside the loop so that an 082's edition cannot
    // carry over to a later field.
    std::string authority;
    std::string_view codes = "ab";
    std::string edition;
    if (tag == "050") {
      authority = "lcc";
    } else if (tag == "060") {
      authority = "nlm";
    } else if (tag == "080") {
      authority = "udc";
      codes = "abx";
    } else if (tag == "082") {
      authority = "ddc";
      // The edition is record text: escaped like every attribute value.
      if (mods::FirstSubfieldText(r, "2", text)) edition.assign(" edition=").append(r.AddQuotes(r.XmlAttributeText(text)));
    } else if (tag == "084") {
      // The scheme is named only by $2 here, so an 084 without one gives no element.
      if (!mods::FirstSubfieldText(r, "2", text)) continue;
      authority = r.XmlAttributeText(text);
    } else if (tag == "086") {
      const std::string ind1 = r.FldInd1();
      if (ind1 == "0") {
        authority = "sudocs";
      } else if (ind1 == "1") {
        authority = "candocs";
      } else {
        // With any other first indicator the source must come from $2, and only $a is gathered.
        if (!mods::FirstSubfieldText(r, "2", text)) continue;
        authority = r.XmlAttributeText(text);
        codes = "a";
      }
    } else {
      continue;
    }
    path.assign("classification authority=").append(r.AddQuotes(authority)).append(edition);
    // The $2 lookups move the subfield cursor, so gathering restarts at the field's first
    // subfield.
    const std::string element = mods::GatherFromFirst(r, path, codes);
    if (!element.empty()) s.C.Out.append(s.C.CrlfTabTab).append(element);
  }
}

}  // namespace vellory
