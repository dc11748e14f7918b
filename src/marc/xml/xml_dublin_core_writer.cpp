// Dublin Core writers of XMLRecordOut: form 2, Dublin Core in RDF (the
// DCMES XML DTD named in the document type, subjects qualified in the dcq
// vocabulary), and form 4, an OAI Dublin Core record. Both describe the
// bibliographic record loaded in the object, one record per document.
//
// Each Dublin Core element stands at the start of a line of its own. Record
// text is escaped through the record's XmlConditionText; no punctuation is
// trimmed or added. A subfield's display label (the text after a tab) is
// left out: no Dublin Core element has an attribute to hold it.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_language_codes.h"
#include "marc/xml/xml_namespaces.h"
#include "marc/xml/xml_output.h"

namespace vellory {

namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
// A $v, $x, $y or $z is preceded by " -- ", any other subfield by a blank.
constexpr std::string_view kSubdivisions = "v -- x -- y -- z -- ";
constexpr std::string_view kPlain = " ";

// The qualifier of a subject of the RDF form; "" for a tag that gives none.
std::string_view SubjectQualifier(std::string_view tag) {
  static constexpr std::pair<std::string_view, std::string_view> kQualifiers[] = {
      {"050", "class"},        {"082", "class"},         {"080", "class"},
      {"600", "namePersonal"}, {"610", "nameCorporate"}, {"611", "nameConference"},
      {"630", "titleUniform"}, {"650", "topical"},       {"651", "geographic"},
  };
  for (const auto& [t, q] : kQualifiers)
    if (t == tag) return q;
  return {};
}

class DublinCoreWriter {
 public:
  DublinCoreWriter(XmlWriterContext& c, bool rdf) : r_(c.Record), out_(c.Out), rdf_(rdf) {}

  void Write() {
    Head();
    Titles();
    Names();
    if (!rdf_ && r_.FldFindFirst("001", "")) {
      Line("<dc:identifier>" + r_.XmlConditionText(r_.FldText()) + "</dc:identifier>");
    }
    Classification();
    Subjects();
    if (!rdf_) {
      ForEachFound("540", [&] { Line(Element("dc:rights", kLetters, kPlain)); });
    }
    Descriptions();
    Publication();
    Type();
    Locations();
    Formats();
    ForEachFound("786", [&] { Line(Element("dc:source", "ot", kPlain)); });
    Languages();
    Line(rdf_ ? "</rdf:Description>\r\n</rdf:RDF>" : "</oai_dc:dc>");
  }

 private:
  void Line(std::string_view element) {
    out_ += "\r\n";
    out_ += element;
  }

  // The element from the current field's subfields in `codes`, from its
  // first subfield.
  std::string Element(std::string_view name, std::string_view codes, std::string_view separators) {
    r_.SfdMoveTop();
    return r_.XmlElementFromSubfields(name, 0, codes, "", separators, false, true);
  }

  // The element from the current field's subfields in `codes`, from its
  // first subfield with `first`; "" when it has none.
  std::string ElementFrom(std::string_view name, std::string_view first, std::string_view codes) {
    if (!r_.SfdFindFirst(first, "")) return {};
    return r_.XmlElementFromSubfields(name, 0, codes, "", kPlain, false, true);
  }

  // The escaped text of the current field's first subfield with `code`.
  std::string FirstSubfield(std::string_view code, bool& found) {
    found = r_.SfdFindFirst(code, "");
    return found ? r_.XmlConditionText(r_.SfdText()) : std::string();
  }

  // Calls `each` with every field whose tag begins with `pattern` (or is
  // it) current, in record order.
  template <typename F>
  void ForEachFound(std::string_view pattern, F each) {
    r_.FldMoveTop();
    while (r_.FldFindNext(pattern, "")) each();
  }

  // Calls `each` with every field whose tag is in the blank-separated list
  // current, in record order.
  template <typename F>
  void ForEachInList(std::string_view list, F each) {
    r_.FldMoveTop();
    while (r_.FldMoveNext(true))
      if (marc_internal::InBlankSeparatedList(list, r_.FldTag())) each();
  }

  void Head() {
    const auto q = [&](std::string_view v) { return r_.AddQuotes(v); };
    out_ += kXmlDeclaration;
    if (rdf_) {
      Line("<!DOCTYPE rdf:RDF PUBLIC " + q(xml_ns::kDcmesDtdPublic) + " " + q(xml_ns::kDcmesDtdSystem) + ">");
      Line("<rdf:RDF xmlns:rdf=" + q(xml_ns::kRdf));
      Line("     xmlns:dc=" + q(xml_ns::kDublinCore));
      Line("     xmlns:dcq=" + q(xml_ns::kDublinCoreQualifiers) + ">");
      // One description holds the record's statements, so that RDF/XML
      // readers take the elements as statements about one resource.
      Line("<rdf:Description>");
    } else {
      Line("<oai_dc:dc xmlns:dc=" + q(xml_ns::kDublinCore));
      Line("     xmlns:oai_dc=" + q(xml_ns::kOaiDublinCore));
      Line("     xmlns:xsi=" + q(xml_ns::kXmlSchemaInstance));
      Line("     xsi:schemaLocation=" +
           q(std::string(xml_ns::kOaiDublinCore) + " " + std::string(xml_ns::kOaiDublinCoreSchema)) + ">");
    }
  }

  void Titles() {
    if (r_.FldFindFirst("245", "")) Line(Element("dc:title", kLetters, kPlain));
    ForEachInList("130 210 240 242 246 730 740", [&] { Line(Element("dc:title", kLetters, kPlain)); });
  }

  void Names() {
    ForEachInList("100 110 111", [&] { Line(Element("dc:creator", kLetters, kPlain)); });
    ForEachInList("700 710 711 720", [&] { Line(Element("dc:contributor", kLetters, kPlain)); });
  }

  // One "dc:subject" holding a description with the qualifier and the value.
  void QualifiedSubject(std::string_view qualifier, std::string_view separators) {
    const std::string value = Element("rdf:value", kLetters, separators);
    Line(
        r_.XmlTags("dc:subject", r_.XmlTags("rdf:Description", r_.XmlTags("dcq:subjectQualifier", qualifier) + value)));
  }

  void Classification() {
    ForEachFound("0", [&] {
      const std::string tag = r_.FldTag();
      if (tag == "050" || tag == "082" || tag == "080") {
        if (rdf_) {
          QualifiedSubject("class", kPlain);
        } else {
          Line(Element("dc:subject", kLetters, kPlain));
        }
      } else if (!rdf_ && tag == "020") {
        Isbn();
      }
    });
  }

  // "URN:ISBN:" and the comparison form of the first $a when that is ten or
  // thirteen characters, or its part before a blank at the eleventh or
  // fourteenth character.
  void Isbn() {
    if (!r_.SfdFindFirst("a", "")) return;
    const std::string norm = r_.SfdNorm();
    std::string isbn;
    if (norm.size() == 10 || norm.size() == 13) {
      isbn = norm;
    } else {
      const size_t blank = norm.find(' ');
      if (blank == 10 || blank == 13) isbn = norm.substr(0, blank);
    }
    if (!isbn.empty()) Line("<dc:identifier>URN:ISBN:" + r_.XmlConditionText(isbn) + "</dc:identifier>");
  }

  void Subjects() {
    ForEachFound("6", [&] {
      const std::string tag = r_.FldTag();
      const std::string_view qualifier = SubjectQualifier(tag);
      if (qualifier.empty()) return;
      if (rdf_) {
        QualifiedSubject(qualifier, kSubdivisions);
      } else {
        Line(Element("dc:subject", kLetters, kSubdivisions));
      }
    });
  }

  void Descriptions() {
    const std::string_view skipped = rdf_ ? "506 530 540 546" : "506 530 546";
    ForEachFound("5", [&] {
      if (!marc_internal::InBlankSeparatedList(skipped, r_.FldTag())) Line(Element("dc:description", kLetters, kPlain));
    });
  }

  void Publication() {
    bool date260 = false;
    if (r_.FldFindFirst("260", "")) {
      if (std::string e = ElementFrom("dc:publisher", "a", "a"); !e.empty()) Line(e);
      if (std::string e = ElementFrom("dc:publisher", "b", "b"); !e.empty()) Line(e);
      if (r_.SfdFindFirst("g", "")) Line(ElementFrom("dc:date", "g", "g"));
      if (r_.SfdFindFirst("c", "")) {
        date260 = true;
        Line(ElementFrom("dc:date", "c", "c"));
      }
    }
    if (r_.FldFindFirst("533", "")) {
      if (r_.SfdFindFirst("d", "")) Line(ElementFrom("dc:date", "d", "d"));
      bool found = false;
      reproductionFormat_ = FirstSubfield("e", found);
    }
    if (rdf_ || !date260) Line(r_.XmlTags("dc:date", r_.XmlConditionText(r_.Get008Value(7, 4))));
  }

  void Type() {
    const std::string type = r_.GetLeaderValue(6, 1);
    if (type == "a" || type == "c" || type == "d" || type == "t") {
      Line(r_.XmlTags("dc:type", "Text data"));
    } else if (type == "e" || type == "f" || type == "g" || type == "k") {
      Line("<dc:type>image</dc:type>");
    } else if (type == "i" || type == "j") {
      Line("<dc:type>sound</dc:type>");
    }
    const std::string level = r_.GetLeaderValue(7, 1);
    if (level == "c" || level == "s" || level == "p") Line(r_.XmlTags("dc:type", "collection"));
  }

  void Locations() {
    ForEachFound("856", [&] {
      bool found = false;
      const std::string format = FirstSubfield("q", found);
      if (found) Line(r_.XmlTags("dc:format", format));
      const std::string url = FirstSubfield("u", found);
      if (found) Line(r_.XmlTags("dc:identifier", url));
    });
  }

  void Formats() {
    if (!reproductionFormat_.empty()) {
      Line(r_.XmlTags("dc:format", reproductionFormat_));
    } else if (r_.FldFindFirst("300", "")) {
      bool found = false;
      const std::string extent = FirstSubfield("a", found);
      if (found) Line(r_.XmlTags("dc:format", extent));
    }
    ForEachFound("340", [&] {
      bool found = false;
      const std::string medium = FirstSubfield("a", found);
      if (found) Line(r_.XmlTags("dc:format", medium));
    });
  }

  void Languages() {
    ForEachFound("546", [&] {
      if (r_.SfdFindFirst("a", "")) {
        Line(r_.XmlElementFromSubfields("dc:language", 0, "ab", "", kPlain, false, true));
      } else if (r_.SfdFindFirst("b", "")) {
        Line(r_.XmlElementFromSubfields("dc:language", 0, "ab", "", kPlain, false, true));
      }
    });
    if (r_.FldFindFirst("041", "")) {
      // Each subfield's raw text is cut into codes of three characters, each
      // escaped on its own, so that no reference or character is split: the
      // first code even when shorter, then each further whole code.
      r_.SfdMoveTop();
      while (r_.SfdMoveNext(true)) LanguageCodes(r_.SfdText());
    }
    Line(r_.XmlTags("dc:language", r_.XmlConditionText(r_.Get008Value(35, 3))));
  }

  void LanguageCodes(std::string_view text) {
    ForEachLanguageCode(text, r_.Utf8Mode(),
                        [&](std::string_view code) { Line(r_.XmlTags("dc:language", r_.XmlConditionText(code))); });
  }

  Utf8MarcRecordClass& r_;
  std::string& out_;
  const bool rdf_;
  std::string reproductionFormat_;  // the escaped first $e of the first 533
};

bool WritesBibliographic(const Utf8MarcRecordClass& r) {
  const std::string format = r.MarcRecordFormat();
  return format.size() == 1 && std::string_view("BDFMPSU").find(format[0]) != std::string_view::npos;
}

}  // namespace

bool WriteDublinCoreRdfDocument(XmlWriterContext& c) {
  if (!WritesBibliographic(c.Record)) return false;
  DublinCoreWriter(c, true).Write();
  return true;
}

bool WriteOaiDublinCoreDocument(XmlWriterContext& c) {
  if (!WritesBibliographic(c.Record)) return false;
  DublinCoreWriter(c, false).Write();
  return true;
}

}  // namespace vellory
