// MODS abstract (520), tableOfContents (505), targetAudience (521 and
// 008/22) and note (the other 5XX fields and the statement of
// responsibility of 245 $c).
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_fields.h"
#include "marc/xml/xml_mods_terms.h"
#include "marc/xml/xml_mods_writer.h"

namespace vellory {
namespace {

// The 5XX fields other elements carry: 505, 520 and 521 the elements
// above the notes, 510 relatedItem, 506 and 540 accessCondition; 539 none.
constexpr std::string_view kNotNotes = "505 506 510 540 520 521 539";

// The codes of a general note: every letter but u, the digits but 6 and 8.
constexpr std::string_view kNoteCodes = "abcdefghijklmnopqrstvwxyz01234579";

// A note from a field whose text begins with these words (in any case and
// punctuation) is left out of the digital-collection variant; the field's
// comparison form begins with them.
constexpr std::string_view kAlsoAvailableAs = "ALSO AVAILABLE AS";

// The field's first $u as an xlink:href attribute (escaped), or "".
std::string LinkAttribute(Utf8MarcRecordClass& r, const MarcFieldView& f) {
  const auto u = FirstSubfieldCoded(f, "u");
  if (!u) return std::string();
  return " xlink:href=" + r.AddQuotes(r.XmlAttributeText(u->Text()));
}

// The displayLabel attribute of a tab-labelled text (the text after its
// first tab, escaped), or "".
std::string TabLabelAttribute(Utf8MarcRecordClass& r, std::string_view text) {
  const size_t tab = text.find('\t');
  if (tab == std::string_view::npos) return std::string();
  return " displayLabel=" + r.AddQuotes(r.XmlAttributeText(text.substr(tab + 1)));
}

// The element from field f's subfields in `codes`, from its first
// subfield to its end, on a line of its own; a field that gives no text
// still writes its (empty) line.
void ElementLine(ModsDocumentState& s, const MarcFieldView& f, const std::string& elementPath, std::string_view codes,
                 bool omitDisplayLabel) {
  Utf8MarcRecordClass& r = s.C.Record;
  PutCursorOn(r, f);
  s.C.Out.append(s.C.CrlfTabTab)
      .append(r.XmlElementFromSubfields(elementPath, 0, codes, "", " ", false, omitDisplayLabel));
}

template <class F>
void ForEachField(const MarcRecordView& view, std::string_view tag, F&& each) {
  for (const MarcFieldView f : view.Fields())
    if (TagIs(f, tag)) each(f);
}

void Notes(ModsDocumentState& s, const MarcRecordView& view) {
  Utf8MarcRecordClass& r = s.C.Record;
  for (const MarcFieldView f : view.Fields()) {
    const std::string& tag = f.Tag();
    if (tag.empty() || tag[0] != '5' || marc_internal::InBlankSeparatedList(kNotNotes, tag)) continue;
    if (s.C.DigitalCollection) {
      PutCursorOn(r, f);
      if (r.FldNorm().starts_with(kAlsoAvailableAs)) continue;
    }
    std::string path = "note";
    if (tag == "500") {
      if (const auto first = FirstLiveSubfield(f)) path.append(TabLabelAttribute(r, first->Text()));
      ElementLine(s, f, path, "a", true);
      continue;
    }
    path.append(LinkAttribute(r, f));
    if (tag == "511") path.append(" type=").append(r.AddQuotes("performers"));
    if (tag == "518") path.append(" type=").append(r.AddQuotes("venue"));
    ElementLine(s, f, path, kNoteCodes, false);
  }
}

void StatementOfResponsibility(ModsDocumentState& s, const MarcRecordView& view) {
  Utf8MarcRecordClass& r = s.C.Record;
  const auto f245 = FirstFieldTagged(view, "245");
  if (!f245) return;
  const auto c = FirstSubfieldCoded(*f245, "c");
  if (!c) return;
  const std::string_view text = c->Text();
  std::string line = "<note type=";
  line.append(r.AddQuotes("statement of responsibility")).append(TabLabelAttribute(r, text)).append(">");
  line.append(r.XmlConditionText(text.substr(0, text.find('\t')))).append("</note>");
  s.C.Out.append(s.C.CrlfTabTab).append(line);
}

}  // namespace

void ModsNotesStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  const MarcRecordView view = r.RecordView();
  ForEachField(view, "520",
               [&](const MarcFieldView& f) { ElementLine(s, f, "abstract" + LinkAttribute(r, f), "ab", false); });
  ForEachField(view, "505", [&](const MarcFieldView& f) {
    ElementLine(s, f, "tableOfContents" + LinkAttribute(r, f), "agrt", false);
  });
  ForEachField(view, "521", [&](const MarcFieldView& f) { ElementLine(s, f, "targetAudience", "ab", false); });
  const std::string format = r.MarcRecordFormat();
  if (format.size() == 1 && kModsMarcTargetFormats.find(format[0]) != std::string_view::npos) {
    const std::string_view word = ModsTermOf(kModsMarcTargets, r.Get008Value(22, 1));
    if (!word.empty()) {
      std::string start = "targetAudience authority=";
      start.append(r.AddQuotes("marctarget"));
      s.C.Out.append(s.C.CrlfTabTab).append(r.XmlTags(start, word));
    }
  }
  Notes(s, view);
  StatementOfResponsibility(s, view);
}

}  // namespace vellory
