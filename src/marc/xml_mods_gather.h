// Gathering the subfields of the current field into one MODS element, the
// way the later MODS steps (subjects, classification, relatedItem,
// identifiers, recordInfo) build their children: XmlElementFromSubfields
// with a blank between the texts, no nonSort characters and punctuation
// kept. A tab in a taken subfield ends its text; what follows the tab
// becomes a displayLabel only on the elements MODS 3.2 lets carry one.
#pragma once

#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"

namespace vellory::mods {

// Whether the innermost element of `path` ("a><b attr=..." or a name) has
// a displayLabel attribute in MODS 3.2.
inline bool TakesDisplayLabel(std::string_view path) {
  const size_t step = path.rfind("><");
  std::string_view inner = step == std::string_view::npos ? path : path.substr(step + 2);
  inner = inner.substr(0, inner.find(' '));
  static constexpr std::string_view kLabelled[] = {"accessCondition", "classification", "identifier", "note",
                                                   "physicalLocation", "text", "url"};
  for (const std::string_view name : kLabelled) {
    if (inner == name) return true;
  }
  return false;
}

// From the subfield cursor: the subfields whose code is in `codes`, up to
// the first later one whose code is in `stop` (to the end of the field when
// `stop` is ""); "" when nothing was taken.
inline std::string Gather(Utf8MarcRecordClass& r, std::string_view path, std::string_view codes,
                          std::string_view stop = "") {
  return r.XmlElementFromSubfields(path, 0, codes, stop, " ", false, !TakesDisplayLabel(path));
}

// The same from the field's first subfield.
inline std::string GatherFromFirst(Utf8MarcRecordClass& r, std::string_view path, std::string_view codes,
                                   std::string_view stop = "") {
  if (!r.SfdMoveFirst(true)) return std::string();
  return Gather(r, path, codes, stop);
}

// The same from the field's first subfield with code `at`; "" when the
// field has none.
inline std::string GatherAt(Utf8MarcRecordClass& r, std::string_view at, std::string_view path,
                            std::string_view codes, std::string_view stop = "") {
  if (!r.SfdFindFirst(at, "")) return std::string();
  return Gather(r, path, codes, stop);
}

// Sets `text` to the text of the field's first subfield with code `code`;
// false (and `text` empty) when the field has none.
inline bool FirstSubfieldText(Utf8MarcRecordClass& r, std::string_view code, std::string& text) {
  if (!r.SfdFindFirst(code, "")) {
    text.clear();
    return false;
  }
  text = r.SfdText();
  return true;
}

// "<" path ">" the escaped text "</" name ">", appended.
inline void AppendEscapedElement(Utf8MarcRecordClass& r, std::string& out, std::string_view path,
                                 std::string_view text) {
  out.append("<").append(path).append(">").append(r.XmlConditionText(text)).append("</");
  out.append(path.substr(0, path.find(' '))).append(">");
}

// A DOI or handle named by its beginning ("doi", "hdl", "urn:doi",
// "urn:hdl", letter case counting): sets `type` to "doi" or "hdl" and
// `number` to what follows the beginning, one colon right after it left
// out ("hdl:1234/5" gives "1234/5"). False for any other text.
inline bool PersistentIdentifier(std::string_view text, std::string_view& type, std::string_view& number) {
  struct Beginning {
    std::string_view Text;
    std::string_view Type;
  };
  static constexpr Beginning kBeginnings[] = {
      {"doi", "doi"}, {"hdl", "hdl"}, {"urn:doi", "doi"}, {"urn:hdl", "hdl"}};
  for (const Beginning& b : kBeginnings) {
    if (text.substr(0, b.Text.size()) != b.Text) continue;
    type = b.Type;
    number = text.substr(b.Text.size());
    if (!number.empty() && number.front() == ':') number.remove_prefix(1);
    return true;
  }
  return false;
}

}  // namespace vellory::mods
