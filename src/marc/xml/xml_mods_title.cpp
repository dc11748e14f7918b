// MODS titleInfo: one element per title field (130, 210, 240, 242, 245,
// 246, and 730 and 740 unless they are analytical entries).
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_fields.h"
#include "marc/xml/xml_mods_writer.h"

namespace vellory {
namespace {

// Walks the record's fields once, in record order, and appends a titleInfo element to the output
// for each listed tag that yields content. For each field it first moves the record's cursor
// there, since the subfield calls work on the current field. Then it gathers title, subTitle and
// the part elements, and wraps them with the type and label.
struct TitleField {
  std::string_view Tag;
  std::string_view Type;  // "" for none
};

// 246 takes "translated" or "alternative" by its second indicator; 245's
// nonSort length is its second indicator.
constexpr TitleField kTitleFields[] = {
    {"130", "uniform"}, {"210", "abbreviated"}, {"240", "uniform"}, {"242", "translated"},
    {"245", ""},        {"246", "alternative"}, {"730", "uniform"}, {"740", "alternative"},
};

// Returns null for a tag that is not a title field, which the caller uses to skip it.
const TitleField* FindTitleField(std::string_view tag) {
  for (const TitleField& t : kTitleFields)
    if (t.Tag == tag) return &t;
  return nullptr;
}

}  // namespace

void ModsTitleInfoStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  const bool digital = s.C.DigitalCollection;
  std::string content;
  std::string label;
  const MarcRecordView view = r.RecordView();
  for (const MarcFieldView f : view.Fields()) {
    const std::string& tag = f.Tag();
    const TitleField* field = FindTitleField(tag);
    if (field == nullptr) continue;
    const std::string_view ind2 = Indicator(f, 2);
    // An analytical 730 or 740 belongs to relatedItem.
    if ((tag == "730" || tag == "740") && ind2 == "2") continue;
    std::string_view type = field->Type;
    if (tag == "246" && ind2 == "1") type = "translated";
    PutCursorOn(r, f);
    int64_t nonSort = 0;
    // A digit is the count of leading characters to set apart: "4" gives 4, which covers "The ". A
    // blank or other character leaves 0.
    if (tag == "245" && ind2.size() == 1 && ind2[0] >= '0' && ind2[0] <= '9') nonSort = ind2[0] - '0';

    // Both strings are reused across fields, so an old label would otherwise pass to the next
    // title.
    content.clear();
    label.clear();
    if (r.SfdFindFirst("a", "")) {
      const std::string a = r.SfdText();
      content.append(r.XmlElementFromSubfields("title", nonSort, "adhklmor", "np", " ", digital, true));
      const size_t tab = a.find('\t');
      if (tab != std::string::npos) label = r.XmlAttributeText(std::string_view(a).substr(tab + 1));
    }
    if (r.SfdFindFirst("b", "")) {
      content.append(r.XmlElementFromSubfields("subTitle", 0, "bhk", "", " ", digital, false));
    }
    // Runs after the tab label is read, so $i wins when a field has both.
    if (r.SfdFindFirst("i", "")) label = r.XmlAttributeText(r.SfdText());
    // Every $n and $p gives its own element, in field order.
    r.SfdMoveTop();
    while (r.SfdMoveNext(true)) {
      const std::string code = r.SfdCode();
      if (code == "n") {
        content.append(r.XmlElementFromSubfields("partNumber", 0, "ndhklmor", "np", " ", false, false));
      } else if (code == "p") {
        content.append(r.XmlElementFromSubfields("partName", 0, "pdhklmor", "np", " ", false, false));
      }
    }
    // A field with just $i has a label but no content, and gives no element.
    if (content.empty()) continue;
    std::string start = "titleInfo";
    if (!type.empty()) start.append(" type=").append(r.AddQuotes(type));
    if (!label.empty()) start.append(" displayLabel=").append(r.AddQuotes(label));
    s.C.Out.append(s.C.CrlfTabTab).append(r.XmlTags(start, content));
  }
}

}  // namespace vellory
