// MODS language (from the 041 fields, else 008/35-37) and
// physicalDescription (007, 008, 242, 245, 246, 256, 300 and 856).
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml_language_codes.h"
#include "marc/xml_mods_writer.h"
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

// The subfield cursor on the current field's first live subfield (or at
// its top when it has none).
void ToFirstSubfield(Utf8MarcRecordClass& r) {
  r.SfdMoveTop();
  r.SfdMoveNext(true);
}

// The form word of a fixed-field value: blank or "r" print, "a"
// microfilm, "b" microfiche, "f" braille, "s" electronic; "" for any other.
std::string_view FormWord(std::string_view value, bool printAllowed) {
  if (value == " " || value == "r") return printAllowed ? "print" : "";
  if (value == "a") return "microfilm";
  if (value == "b") return "microfiche";
  if (value == "f") return "braille";
  if (value == "s") return "electronic";
  return "";
}

class PhysicalDescription {
 public:
  explicit PhysicalDescription(ModsDocumentState& s) : s_(s), r_(s.C.Record) {}

  void Write() {
    const std::string format = r_.MarcRecordFormat();
    const char f = format.size() == 1 ? format[0] : '?';
    if (f == 'D') DigitalOriginFrom007();
    FormsFromFixedFields(f);
    GeneralMaterialDesignations();
    if (s_.C.DigitalCollection) {
      Child(r_.XmlTags("internetMediaType", "image"));
      Child(r_.XmlTags("digitalOrigin", "reformatted digital"));
    }
    if (r_.FldFindFirst("256", "") && r_.SfdFindFirst("a", "")) {
      Child(r_.XmlTags("form", r_.XmlConditionText(r_.SfdText())));
    }
    Extents();
    ForEachField("856", [&] {
      if (r_.SfdFindFirst("q", "")) Child(r_.XmlTags("internetMediaType", r_.XmlConditionText(r_.SfdText())));
    });
    ReformattingQuality();
    NotesOfFirst300();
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

  template <class F>
  void ForEachField(std::string_view tag, F&& f) {
    if (!r_.FldFindFirst(tag, "")) return;
    do {
      f();
    } while (r_.FldFindNext(tag, ""));
  }

  // The first 007 of a computer file whose category is "c" and whose
  // antecedent (007/11) is "a" or "b"; a 007 too short to have position 11
  // counts as a match.
  void DigitalOriginFrom007() {
    bool found = false;
    ForEachField("007", [&] {
      if (found) return;
      const std::string text = r_.FldText();
      if (text.empty() || text[0] != 'c') return;
      if (text.size() > 11 && text[11] != 'a' && text[11] != 'b') return;
      found = true;
    });
    if (found) Child(r_.XmlTags("digitalOrigin", "reformatted digital"));
  }

  void FormsFromFixedFields(char f) {
    std::string_view word;
    switch (f) {
      case 'B':
      case 'D': word = FormWord(r_.Get008Value(23, 1), true); break;
      case 'F':
      case 'P': word = FormWord(r_.Get008Value(29, 1), true); break;
      case 'M': {
        const std::string type = r_.GetLeaderValue(6, 1);
        word = FormWord(r_.Get008Value(23, 1), type == "c" || type == "d");
        break;
      }
      default: break;
    }
    if (!word.empty()) Child(MarcForm(word));
    if (f == 'D') Child(MarcForm("electronic"));
  }

  std::string MarcForm(std::string_view word) {
    std::string start = "form authority=";
    start.append(r_.AddQuotes("marcform"));
    return r_.XmlTags(start, word);
  }

  // The first $h of each 242, 245 and 246, in record order.
  void GeneralMaterialDesignations() {
    r_.FldMoveTop();
    while (r_.FldMoveNext(true)) {
      const std::string tag = r_.FldTag();
      if (tag != "242" && tag != "245" && tag != "246") continue;
      if (!r_.SfdFindFirst("h", "")) continue;
      std::string start = "form authority=";
      start.append(r_.AddQuotes("gmd"));
      Child(r_.XmlTags(start, r_.XmlConditionText(r_.SfdText())));
    }
  }

  // Each 300 with a $a, $b, $c or $e: those subfields joined by a blank,
  // from the first of them to the end of the field.
  void Extents() {
    ForEachField("300", [&] {
      for (const char* code : {"a", "b", "c", "e"}) {
        if (!r_.SfdFindFirst(code, "")) continue;
        Child(r_.XmlElementFromSubfields("extent", 0, "abce", "", " ", false, true));
        return;
      }
    });
  }

  void ReformattingQuality() {
    ForEachField("007", [&] {
      const std::string text = r_.FldText();
      if (text.empty() || text[0] != 'c' || text.size() <= 13) return;
      std::string_view quality;
      switch (text[13]) {
        case 'a': quality = "access"; break;
        case 'p': quality = "preservation"; break;
        case 'r': quality = "replacement"; break;
        default: return;
      }
      Child(r_.XmlTags("reformattingQuality", quality));
    });
  }

  // The first 300's first $n ("type//text") and first $d.
  void NotesOfFirst300() {
    if (!r_.FldFindFirst("300", "")) return;
    if (r_.SfdFindFirst("n", "")) {
      std::string text = r_.SfdText();
      std::string type;
      SplitOffHead(text, type, "//");
      if (!type.empty() && !text.empty()) {
        std::string start = "note type=";
        start.append(r_.AddQuotes(r_.XmlAttributeText(type)));
        Child(r_.XmlTags(start, r_.XmlConditionText(text)));
      }
    }
    if (r_.SfdFindFirst("d", "")) {
      std::string start = "note displayLabel=";
      start.append(r_.AddQuotes("Physical facets"));
      Child(r_.XmlTags(start, r_.XmlConditionText(r_.SfdText())));
    }
  }

  ModsDocumentState& s_;
  Utf8MarcRecordClass& r_;
  std::string children_;
};

}  // namespace

void ModsLanguageStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  if (!r.FldFindFirst("041", "")) {
    // No 041 at all: the language of the 008, unless blank or filled. A
    // record without 008 reads "" here and gets an empty languageTerm.
    const std::string code = r.Get008Value(35, 3);
    if (code != "   " && code.find(r.MarcFill()) == std::string::npos) {
      AppendLanguage(s, "iso639-2b", r.XmlConditionText(code));
    }
    return;
  }
  const bool utf8 = r.Utf8Mode();
  do {
    std::string_view authority = "iso639-2b";
    // A field whose source is neither absent nor "rfc3066" is skipped.
    if (r.SfdFindFirst("2", "")) {
      if (r.SfdText() != "rfc3066") continue;
      authority = "rfc3066";
    }
    ToFirstSubfield(r);
    do {
      const std::string code = r.SfdCode();
      if (code != "a" && code != "d" && code != "e") continue;
      const std::string text = r.SfdText();
      ForEachLanguageCode(text, utf8, [&](std::string_view piece) {
        AppendLanguage(s, authority, r.XmlConditionText(piece));
      });
    } while (r.SfdMoveNext(true));
  } while (r.FldFindNext("041", ""));
}

void ModsPhysicalDescriptionStep(ModsDocumentState& s) { PhysicalDescription(s).Write(); }

}  // namespace vellory
