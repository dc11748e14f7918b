// Gathering the subfields of the current field into one MODS element, the
// way the later MODS steps (subjects, classification, relatedItem,
// identifiers, recordInfo) build their children: XmlElementFromSubfields
// with a blank between the texts, no nonSort characters and punctuation
// kept. A tab in a taken subfield ends its text; what follows the tab
// becomes a displayLabel only on the elements MODS 3.2 lets carry one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/record/record_view.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory::mods {

// Whether the innermost element of `path` ("a><b attr=..." or a name) has
// a displayLabel attribute in MODS 3.2.
inline bool TakesDisplayLabel(std::string_view path) {
  const size_t step = path.rfind("><");
  std::string_view inner = step == std::string_view::npos ? path : path.substr(step + 2);
  inner = inner.substr(0, inner.find(' '));
  static constexpr std::string_view kLabelled[] = {"accessCondition",  "classification", "identifier", "note",
                                                   "physicalLocation", "text",           "url"};
  for (const std::string_view name : kLabelled) {
    if (inner == name) return true;
  }
  return false;
}

// A tag of three digits as its number, -1 for any other: the steps pick
// their fields by number rather than by comparing texts.
inline int TagNumber(std::string_view tag) {
  if (tag.size() != 3) return -1;
  int n = 0;
  for (const char c : tag) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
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
inline std::string GatherAt(Utf8MarcRecordClass& r, std::string_view at, std::string_view path, std::string_view codes,
                            std::string_view stop = "") {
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

// The first live subfield of each code a to z and 0 to 9 of one field,
// found in one pass over the field, for a step that asks after many codes
// of the same field. The field cursor must be on that field.
class FirstSubfields {
 public:
  FirstSubfields(Utf8MarcRecordClass& r, const MarcFieldView& f) : r_(r) {
    slots_.fill(-1);
    for (const MarcSubfieldView sub : f.Subfields()) {
      const std::string& code = sub.Code();
      const int i = code.size() == 1 ? Index(code[0]) : -1;
      if (i < 0 || slots_[static_cast<size_t>(i)] >= 0) continue;
      slots_[static_cast<size_t>(i)] = sub.Slot();
      texts_[static_cast<size_t>(i)] = &sub.Text();
    }
  }
  bool Has(char code) const {
    const int i = Index(code);
    return i >= 0 && slots_[static_cast<size_t>(i)] >= 0;
  }
  // The text of the first subfield with the code; "" when there is none.
  std::string_view Text(char code) const { return Has(code) ? std::string_view(*texts_[Slot(code)]) : ""; }
  // Gather from the first subfield with code `at`; "" when there is none.
  std::string GatherAt(char at, std::string_view path, std::string_view codes, std::string_view stop = "") const {
    if (!Has(at)) return std::string();
    r_.SfdMoveFirst(true);
    r_.SfdPointer(slots_[Slot(at)]);
    return Gather(r_, path, codes, stop);
  }

 private:
  static int Index(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= '0' && c <= '9') return 26 + (c - '0');
    return -1;
  }
  static size_t Slot(char c) { return static_cast<size_t>(Index(c)); }
  Utf8MarcRecordClass& r_;
  std::array<int64_t, 36> slots_;
  std::array<const std::string*, 36> texts_{};
};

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
  static constexpr Beginning kBeginnings[] = {{"doi", "doi"}, {"hdl", "hdl"}, {"urn:doi", "doi"}, {"urn:hdl", "hdl"}};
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
