// MODS identifier and location: the DOIs, handles and local object numbers
// of the 856 fields, the standard numbers (010, 020, 022, 024, 028, 037),
// then the physical location of the first 852 and the url of each 856.
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_fields.h"
#include "marc/xml/xml_mods_gather.h"
#include "marc/xml/xml_mods_writer.h"
#include "marc/xml/xml_text.h"

namespace vellory {
namespace {

// Appends one identifier line; `text` is escaped already.
void AppendIdentifier(ModsDocumentState& s, std::string& out, std::string_view attributes, std::string_view text) {
  out.append(s.C.CrlfTabTab).append("<identifier").append(attributes).append(">").append(text);
  out.append("</identifier>");
}

std::string TypeAttribute(std::string_view type, bool invalid) {
  std::string a(" type=\"");
  a.append(type).push_back('"');
  if (invalid) a.append(" invalid=\"yes\"");
  return a;
}

// An identifier of `type` holding the escaped first subfield `code`, when
// the field has one.
void FirstSubfieldIdentifier(ModsDocumentState& s, std::string& out, std::string_view code, std::string_view type,
                             bool invalid) {
  Utf8MarcRecordClass& r = s.C.Record;
  if (!r.SfdFindFirst(code, "")) return;
  AppendIdentifier(s, out, TypeAttribute(type, invalid), r.XmlConditionText(r.SfdText()));
}

// The escaped texts of the subfields `codes` from the first $a, or from the
// first $b in a field without $a; false when the field has neither.
bool NumberFromAOrB(Utf8MarcRecordClass& r, std::string_view codes, std::string& text) {
  if (!r.SfdFindFirst("a", "") && !r.SfdFindFirst("b", "")) return false;
  text = mods::Gather(r, "", codes);
  return true;
}

// The 024 numbers by first indicator. Codes "" is the escaped first $a,
// which the field must have; otherwise the number is gathered from those
// codes at the first $a (or the first $b in a field without $a), and a
// first $z gives one more, invalid number of the same type. Indicator 1 is
// the Universal Product Code, "upc" in MODS.
struct OtherStandardNumber {
  char FirstIndicator;
  std::string_view Type;
  std::string_view Codes;
};
constexpr OtherStandardNumber kOtherStandardNumbers[] = {
    {'0', "isrc", ""},
    {'2', "ismn", ""},
    {'1', "upc", "a"},
    {'4', "sici", "ab"},
};

// The 028 numbers by first indicator.
struct PublisherNumber {
  char FirstIndicator;
  std::string_view Type;
};
constexpr PublisherNumber kPublisherNumbers[] = {
    {'0', "issue number"},
    {'1', "matrix number"},
    {'2', "music publisher"},
    {'3', "music plate"},
    {'4', "videorecording identifier"},
};

char FirstIndicator(Utf8MarcRecordClass& r) {
  const std::string ind1 = r.FldInd1();
  return ind1.empty() ? ' ' : ind1[0];
}

void StandardNumbers(ModsDocumentState& s, std::string& out, std::string_view tag) {
  Utf8MarcRecordClass& r = s.C.Record;
  std::string text;
  if (tag == "020" || tag == "022" || tag == "010") {
    const std::string_view type = tag == "020" ? "isbn" : tag == "022" ? "issn" : "lccn";
    FirstSubfieldIdentifier(s, out, "a", type, false);
    FirstSubfieldIdentifier(s, out, "z", type, true);
  } else if (tag == "024") {
    const char i = FirstIndicator(r);
    for (const OtherStandardNumber& n : kOtherStandardNumbers) {
      if (n.FirstIndicator != i) continue;
      if (n.Codes.empty()) {
        FirstSubfieldIdentifier(s, out, "a", n.Type, false);
      } else {
        if (NumberFromAOrB(r, n.Codes, text)) AppendIdentifier(s, out, TypeAttribute(n.Type, false), text);
        FirstSubfieldIdentifier(s, out, "z", n.Type, true);
      }
      break;
    }
  } else if (tag == "028") {
    const char i = FirstIndicator(r);
    for (const PublisherNumber& n : kPublisherNumbers) {
      if (n.FirstIndicator != i) continue;
      if (NumberFromAOrB(r, "ab", text)) AppendIdentifier(s, out, TypeAttribute(n.Type, false), text);
      break;
    }
  } else if (tag == "037") {
    if (NumberFromAOrB(r, "ab", text)) AppendIdentifier(s, out, TypeAttribute("stock number", false), text);
  }
}

}  // namespace

void ModsIdentifierLocationStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  std::string fromLinks, numbers, location852, urls;
  std::string text, label;
  bool seen852 = false;
  bool seen856 = false;
  for (const MarcFieldView f : r.RecordView().Fields()) {
    const std::string& tag = f.Tag();
    const int n = mods::TagNumber(tag);
    if (n != 856 && n != 852 && n != 10 && n != 20 && n != 22 && n != 24 && n != 28 && n != 37) continue;
    PutCursorOn(r, f);
    if (tag == "856") {
      // Identifiers: a DOI or handle in the first $u, else the local object
      // number of the first $9 with its handle. Every text is escaped.
      std::string_view type, number;
      if (mods::FirstSubfieldText(r, "u", text)) {
        if (mods::PersistentIdentifier(text, type, number)) {
          AppendIdentifier(s, fromLinks, TypeAttribute(type, false), r.XmlConditionText(number));
        }
      } else if (mods::FirstSubfieldText(r, "9", text)) {
        const std::string object = r.XmlConditionText(text);
        AppendIdentifier(s, fromLinks, " displayLabel=\"Object ID\" type=\"local\"", object);
        std::string handle;
        AppendXmlEscapedText(handle, r.ModsHandleBase(), s.C.Replaced);
        handle.append(object);
        AppendIdentifier(s, fromLinks, " displayLabel=\"Handle\" type=\"hdl\"", handle);
      }
      // Location: the url with the $y and $3 texts as its label. In the
      // digital-collection form the url of the first field 856 is the
      // primary display.
      std::string attributes;
      label = mods::GatherFromFirst(r, "", "y3");
      if (!label.empty()) attributes.append(" displayLabel=\"").append(label).push_back('"');
      if (s.C.DigitalCollection && !seen856) attributes.append(" usage=\"primary display\"");
      seen856 = true;
      if (mods::FirstSubfieldText(r, "u", text)) {
        urls.append(s.C.CrlfTabTab).append("<location><url").append(attributes).append(">");
        urls.append(r.XmlConditionText(text)).append("</url></location>");
      }
    } else if (tag == "852") {
      if (seen852) continue;
      seen852 = true;
      // The first $3 labels the physicalLocation; with it, a tab in a taken
      // subfield gives no second displayLabel.
      std::string path = "location><physicalLocation";
      const bool labelled = mods::FirstSubfieldText(r, "3", text);
      if (labelled) path.append(" displayLabel=").append(r.AddQuotes(r.XmlAttributeText(text)));
      r.SfdMoveTop();
      const std::string element = r.XmlElementFromSubfields(path, 0, "abje", "", " ", false, labelled);
      if (!element.empty()) location852.append(s.C.CrlfTabTab).append(element);
    } else if (tag.size() == 3 && tag[0] == '0') {
      StandardNumbers(s, numbers, tag);
    }
  }
  s.C.Out.append(fromLinks).append(numbers).append(location852).append(urls);
}

}  // namespace vellory
