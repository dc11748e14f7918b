// MODS names: the four name assemblers and the name step (one element per
// main or added entry name: 100, 110, 111, 700, 710, 711, 720).
//
// MODS 3.2 knows no namePart types "code" or "affiliation" and no
// displayLabel on a name part, so a relator code ($4) is written as a role
// whose roleTerm has type "code", an affiliation ($u) as an "affiliation"
// element, and a tab label in a name part is left out of the element.
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_fields.h"
#include "marc/xml/xml_mods_writer.h"
#include "platform/ascii.h"

namespace vellory {
namespace {

constexpr std::string_view kNamePart = "namePart";
constexpr std::string_view kRelatorCode = "role><roleTerm type=\"code\"";

// One element from the current subfield on: the codes taken, no stop
// codes, joined by one blank, punctuation kept, display labels left out.
std::string NamePart(Utf8MarcRecordClass& r, std::string_view path, std::string_view codes) {
  return r.XmlElementFromSubfields(path, 0, codes, "", " ", false, true);
}

}  // namespace

void Utf8MarcRecordClass::XmlModsAssembleNamePersonal(std::string& sOut, std::string_view sRole, std::string_view sType,
                                                      std::string_view sCrlfTabTab, std::string_view sAuthority) {
  if (!SfdFindFirst("a", "")) return;
  std::string parts = NamePart(*this, kNamePart, "aq");
  if (SfdFindFirst("d", "")) parts.append(NamePart(*this, "namePart type=\"date\"", "d"));
  // A $c before the first $b is not taken when the field has a $b.
  if (SfdFindFirst("b", "") || SfdFindFirst("c", "")) {
    parts.append(NamePart(*this, "namePart type=\"termsOfAddress\"", "bc"));
  }
  std::string role(sRole);
  if (role.empty() && SfdFindFirst("e", "")) role = SfdText();
  if (SfdFindFirst("4", "")) parts.append(NamePart(*this, kRelatorCode, "4"));
  if (SfdFindFirst("u", "")) parts.append(NamePart(*this, "affiliation", "u"));
  if (SfdFindFirst("9", "")) parts.append(XmlElementFromSubfields("displayForm", 0, "9", "", " ", false, false));
  XmlModsAssembleNameGeneric(sOut, parts, sType, role, sCrlfTabTab, sAuthority);
}

void Utf8MarcRecordClass::XmlModsAssembleNameCorporate(std::string& sOut, std::string_view sRole,
                                                       std::string_view sType, std::string_view sCrlfTabTab,
                                                       std::string_view sAuthority) {
  if (!SfdFindFirst("a", "")) return;
  std::string parts = NamePart(*this, kNamePart, "a");
  // Each $b is a name part of its own: the walk stops before the next $b,
  // and the search goes on from where it stopped.
  if (SfdFindFirst("b", "")) {
    do {
      parts.append(XmlElementFromSubfields(kNamePart, 0, "b", "b", " ", false, true));
    } while (SfdFindNext("b", ""));
  }
  if (SfdFindFirst("c", "") || SfdFindFirst("d", "") || SfdFindFirst("n", "")) {
    parts.append(NamePart(*this, kNamePart, "cdn"));
  }
  if (SfdFindFirst("e", "")) parts.append(NamePart(*this, kNamePart, "e"));
  if (SfdFindFirst("4", "")) parts.append(NamePart(*this, kRelatorCode, "4"));
  XmlModsAssembleNameGeneric(sOut, parts, sType, sRole, sCrlfTabTab, sAuthority);
}

void Utf8MarcRecordClass::XmlModsAssembleNameConference(std::string& sOut, std::string_view sRole,
                                                        std::string_view sType, std::string_view sCrlfTabTab,
                                                        std::string_view sAuthority) {
  if (!SfdFindFirst("a", "")) return;
  std::string parts = NamePart(*this, kNamePart, "acdenq");
  if (SfdFindFirst("4", "")) parts.append(NamePart(*this, kRelatorCode, "4"));
  XmlModsAssembleNameGeneric(sOut, parts, sType, sRole, sCrlfTabTab, sAuthority);
}

void Utf8MarcRecordClass::XmlModsAssembleNameGeneric(std::string& sOut, std::string_view sField, std::string_view sType,
                                                     std::string_view sRole, std::string_view sCrlfTabTab,
                                                     std::string_view sAuthority) {
  if (sField.empty()) return;
  std::string attributes;
  if (!sType.empty()) attributes.append("type=").append(AddQuotes(sType));
  if (!sAuthority.empty()) {
    if (sAuthority.find('"') == std::string_view::npos) {
      attributes.append(" authority=").append(AddQuotes(XmlAttributeText(sAuthority)));
    } else {
      attributes.append(sAuthority);
    }
  }
  // "name" and one blank, then the attributes trimmed of blanks: with none
  // the start tag keeps its blank.
  std::string tag = "name ";
  tag.append(TrimBlanks(attributes));
  std::string content;
  if (!sRole.empty()) {
    content.append("<role><roleTerm type=\"text\">").append(XmlConditionText(sRole)).append("</roleTerm></role>");
  }
  content.append(sField);
  sOut.append(sCrlfTabTab).append(XmlTags(tag, content));
}

namespace {

enum class NameKind { Personal, Corporate, Conference };

struct NameField {
  std::string_view Tag;
  NameKind Kind;
  std::string_view Type;
  bool MainEntry;  // a main entry has the role "Creator" and never a $t to pass over
};

constexpr NameField kNameFields[] = {
    {"100", NameKind::Personal, "personal", true},     {"110", NameKind::Corporate, "corporate", true},
    {"111", NameKind::Conference, "conference", true}, {"700", NameKind::Personal, "personal", false},
    {"710", NameKind::Corporate, "corporate", false},  {"711", NameKind::Conference, "conference", false},
    {"720", NameKind::Personal, "personal", false},
};

const NameField* FindNameField(std::string_view tag) {
  for (const NameField& n : kNameFields)
    if (n.Tag == tag) return &n;
  return nullptr;
}

}  // namespace

// The role of a main entry is "Creator"; an added entry's is "Contributor"
// in the digital-collection variant and none otherwise (a personal name
// then takes its $e). A $8 links fields and is never a role.
void ModsNameStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  s.NameAuthority = s.C.DigitalCollection ? "naf" : "";
  const MarcRecordView view = r.RecordView();
  for (const MarcFieldView f : view.Fields()) {
    const NameField* field = FindNameField(f.Tag());
    if (field == nullptr) continue;
    PutCursorOn(r, f);
    const bool uncontrolled = field->Tag == "720";
    // A name-title added entry belongs to relatedItem.
    if (!field->MainEntry && !uncontrolled && r.SfdTestFirst("t")) continue;
    std::string_view role;
    if (field->MainEntry) {
      role = "Creator";
    } else if (s.C.DigitalCollection) {
      role = "Contributor";
    }
    std::string_view type = field->Type;
    if (uncontrolled && Indicator(f, 1) != "1") type = "";
    switch (field->Kind) {
      case NameKind::Personal:
        r.XmlModsAssembleNamePersonal(s.C.Out, role, type, s.C.CrlfTabTab, s.NameAuthority);
        break;
      case NameKind::Corporate:
        r.XmlModsAssembleNameCorporate(s.C.Out, role, type, s.C.CrlfTabTab, s.NameAuthority);
        break;
      case NameKind::Conference:
        r.XmlModsAssembleNameConference(s.C.Out, role, type, s.C.CrlfTabTab, s.NameAuthority);
        break;
    }
  }
}

}  // namespace vellory
