// MODS classification: one element per call-number or classification field
// (050, 060, 080, 082, 084, 086).
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_fields.h"
#include "marc/xml/xml_mods_gather.h"
#include "marc/xml/xml_mods_writer.h"

namespace vellory {
namespace {

// One row per kind of classification field, tried in this order; the first
// row of the field's tag whose first indicator fits decides. An empty
// authority is the escaped text of the field's first $2, and a field
// without $2 then gives nothing.
struct ClassificationRow {
  std::string_view Tag;
  char FirstIndicator;  // '\0': any
  std::string_view Authority;
  bool Edition;  // the first $2 as the edition attribute
  std::string_view Codes;
};
constexpr ClassificationRow kClassifications[] = {
    {"050", '\0', "lcc", false, "ab"},    {"060", '\0', "nlm", false, "ab"}, {"080", '\0', "udc", false, "abx"},
    {"082", '\0', "ddc", true, "ab"},     {"084", '\0', "", false, "ab"},    {"086", '0', "sudocs", false, "ab"},
    {"086", '1', "candocs", false, "ab"}, {"086", '\0', "", false, "a"},
};

const ClassificationRow* FindRow(std::string_view tag, char ind1) {
  for (const ClassificationRow& row : kClassifications) {
    if (row.Tag == tag && (row.FirstIndicator == '\0' || row.FirstIndicator == ind1)) return &row;
  }
  return nullptr;
}

}  // namespace

void ModsClassificationStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  std::string path;
  std::string text;
  for (const MarcFieldView f : r.RecordView().Fields()) {
    const std::string& tag = f.Tag();
    if (tag.size() != 3 || tag[0] != '0') continue;
    const std::string_view ind1 = Indicator(f, 1);
    const ClassificationRow* row = FindRow(tag, ind1.empty() ? ' ' : ind1[0]);
    if (row == nullptr) continue;
    PutCursorOn(r, f);
    path.assign("classification authority=");
    if (row->Authority.empty()) {
      if (!mods::FirstSubfieldText(r, "2", text)) continue;
      path.append(r.AddQuotes(r.XmlAttributeText(text)));
    } else {
      path.append(r.AddQuotes(row->Authority));
    }
    // The edition is record text: escaped like every attribute value.
    if (row->Edition && mods::FirstSubfieldText(r, "2", text)) {
      path.append(" edition=").append(r.AddQuotes(r.XmlAttributeText(text)));
    }
    const std::string element = mods::GatherFromFirst(r, path, row->Codes);
    if (!element.empty()) s.C.Out.append(s.C.CrlfTabTab).append(element);
  }
}

}  // namespace vellory
