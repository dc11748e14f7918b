// MODS language (from the 041 fields, else 008/35-37) and
// physicalDescription (007, 008, 242, 245, 246, 256, 300 and 856).
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_language_codes.h"
#include "marc/xml/xml_mods_fields.h"
#include "marc/xml/xml_mods_terms.h"
#include "marc/xml/xml_mods_writer.h"
#include "text/module_utils.h"

namespace vellory {
namespace {

// One language element holding one languageTerm; `code` is escaped.
void AppendLanguage(ModsDocumentState& s, std::string_view authority, std::string_view code) {
  Utf8MarcRecordClass& r = s.C.Record;
  std::string term = "languageTerm type=";
  term.append(r.AddQuotes("code")).append(" authority=").append(r.AddQuotes(authority));
  s.C.Out.append(s.C.CrlfTabTab).append(r.XmlTags("language", r.XmlTags(term, code)));
}

class PhysicalDescription {
 public:
  explicit PhysicalDescription(ModsDocumentState& s) : s_(s), r_(s.C.Record) {}

  void Write() {
    const std::string format = r_.MarcRecordFormat();
    const char f = format.size() == 1 ? format[0] : '?';
    const MarcRecordView view = r_.RecordView();
    if (f == 'D') DigitalOriginFrom007(view);
    FormsFromFixedFields(f);
    // The first $h of each 242, 245 and 246, in record order.
    for (const MarcFieldView field : view.Fields()) {
      if (!TagIs(field, "242") && !TagIs(field, "245") && !TagIs(field, "246")) continue;
      if (const auto h = FirstSubfieldCoded(field, "h")) {
        std::string start = "form authority=";
        start.append(r_.AddQuotes("gmd"));
        Child(r_.XmlTags(start, r_.XmlConditionText(h->Text())));
      }
    }
    if (s_.C.DigitalCollection) {
      Child(r_.XmlTags("internetMediaType", "image"));
      Child(r_.XmlTags("digitalOrigin", "reformatted digital"));
    }
    for (const MarcFieldView field : view.Fields()) {
      if (!TagIs(field, "256")) continue;
      if (const auto a = FirstSubfieldCoded(field, "a")) Child(r_.XmlTags("form", r_.XmlConditionText(a->Text())));
      break;
    }
    Extents(view);
    for (const MarcFieldView field : view.Fields()) {
      if (!TagIs(field, "856")) continue;
      if (const auto q = FirstSubfieldCoded(field, "q"))
        Child(r_.XmlTags("internetMediaType", r_.XmlConditionText(q->Text())));
    }
    ReformattingQuality(view);
    NotesOfFirst300(view);
    if (children_.empty()) return;
    std::string& out = s_.C.Out;
    out.append(s_.C.CrlfTabTab).append("<physicalDescription>");
    out.append(children_);
    out.append(s_.C.CrlfTabTab).append("</physicalDescription>");
  }

 private:
  // A child on a line of its own. An element that came out empty is left
  // out: a physicalDescription must hold at least one child element.
  void Child(std::string_view element) {
    if (element.empty()) return;
    children_.append(s_.C.CrlfTabTabTab).append(element);
  }

  // The first 007 of a computer file whose category is "c" and whose
  // antecedent (007/11) is "a" or "b"; a 007 too short to have position 11
  // counts as a match.
  void DigitalOriginFrom007(const MarcRecordView& view) {
    for (const MarcFieldView field : view.Fields()) {
      if (!TagIs(field, "007")) continue;
      const std::string_view text = ControlFieldText(field);
      if (text.empty() || text[0] != 'c') continue;
      if (text.size() > 11 && text[11] != 'a' && text[11] != 'b') continue;
      Child(r_.XmlTags("digitalOrigin", "reformatted digital"));
      return;
    }
  }

  void FormsFromFixedFields(char f) {
    for (const ModsMarcFormSource& source : kModsMarcFormSources) {
      if (source.Format != f) continue;
      std::string_view word = ModsTermOf(kModsMarcForms, r_.Get008Value(source.Position, 1));
      if (word == "print" && !source.PrintTypes.empty()) {
        const std::string type = r_.GetLeaderValue(6, 1);
        if (type.size() != 1 || source.PrintTypes.find(type[0]) == std::string_view::npos) word = {};
      }
      if (!word.empty()) Child(MarcForm(word));
      break;
    }
    if (f == 'D') Child(MarcForm("electronic"));
  }

  std::string MarcForm(std::string_view word) {
    std::string start = "form authority=";
    start.append(r_.AddQuotes("marcform"));
    return r_.XmlTags(start, word);
  }

  // Each 300 with a $a, $b, $c or $e: those subfields joined by a blank,
  // from the first of them to the end of the field.
  void Extents(const MarcRecordView& view) {
    for (const MarcFieldView field : view.Fields()) {
      if (!TagIs(field, "300")) continue;
      for (const char* code : {"a", "b", "c", "e"}) {
        const auto first = FirstSubfieldCoded(field, code);
        if (!first) continue;
        PutCursorOn(r_, field, *first);
        Child(r_.XmlElementFromSubfields("extent", 0, "abce", "", " ", false, true));
        break;
      }
    }
  }

  void ReformattingQuality(const MarcRecordView& view) {
    for (const MarcFieldView field : view.Fields()) {
      if (!TagIs(field, "007")) continue;
      const std::string_view text = ControlFieldText(field);
      if (text.empty() || text[0] != 'c' || text.size() <= 13) continue;
      std::string_view quality;
      switch (text[13]) {
        case 'a': quality = "access"; break;
        case 'p': quality = "preservation"; break;
        case 'r': quality = "replacement"; break;
        default: continue;
      }
      Child(r_.XmlTags("reformattingQuality", quality));
    }
  }

  // The first 300's first $n ("type//text") and first $d.
  void NotesOfFirst300(const MarcRecordView& view) {
    for (const MarcFieldView field : view.Fields()) {
      if (!TagIs(field, "300")) continue;
      if (const auto n = FirstSubfieldCoded(field, "n")) {
        std::string text = n->Text();
        std::string type;
        SplitOffHead(text, type, "//");
        if (!type.empty() && !text.empty()) {
          std::string start = "note type=";
          start.append(r_.AddQuotes(r_.XmlAttributeText(type)));
          Child(r_.XmlTags(start, r_.XmlConditionText(text)));
        }
      }
      if (const auto d = FirstSubfieldCoded(field, "d")) {
        std::string start = "note displayLabel=";
        start.append(r_.AddQuotes("Physical facets"));
        Child(r_.XmlTags(start, r_.XmlConditionText(d->Text())));
      }
      return;
    }
  }

  ModsDocumentState& s_;
  Utf8MarcRecordClass& r_;
  std::string children_;
};

}  // namespace

void ModsLanguageStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  const MarcRecordView view = r.RecordView();
  const bool utf8 = r.Utf8Mode();
  bool any041 = false;
  for (const MarcFieldView field : view.Fields()) {
    if (!TagIs(field, "041")) continue;
    any041 = true;
    std::string_view authority = "iso639-2b";
    // A field whose source is neither absent nor "rfc3066" is skipped.
    if (const auto source = FirstSubfieldCoded(field, "2")) {
      if (source->Text() != "rfc3066") continue;
      authority = "rfc3066";
    }
    for (const MarcSubfieldView sub : field.Subfields()) {
      const std::string& code = sub.Code();
      if (code != "a" && code != "d" && code != "e") continue;
      ForEachLanguageCode(sub.Text(), utf8,
                          [&](std::string_view piece) { AppendLanguage(s, authority, r.XmlConditionText(piece)); });
    }
  }
  if (any041) return;
  // No 041 at all: the language of the 008, unless blank or filled. A
  // record without 008 reads "" here and gets an empty languageTerm.
  const std::string code = r.Get008Value(35, 3);
  if (code != "   " && code.find(r.MarcFill()) == std::string::npos) {
    AppendLanguage(s, "iso639-2b", r.XmlConditionText(code));
  }
}

void ModsPhysicalDescriptionStep(ModsDocumentState& s) { PhysicalDescription(s).Write(); }

}  // namespace vellory
