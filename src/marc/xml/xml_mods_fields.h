// Finding fields and subfields for the MODS steps through the record view.
//
// A walk of the field cursor selects each field's subfield order as it
// moves, which costs more than the step's own work; so the steps find what
// they read through the view (live fields and subfields in record order)
// and put the cursor only on a field an element is built from by
// XmlElementFromSubfields, a name assembler or FldNorm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "marc/record/record_view.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

// Whether the field's tag is `tag`, compared in place (the tags of the
// steps are literals, so this folds to a few byte compares).
inline bool TagIs(const MarcFieldView& f, std::string_view tag) {
  const std::string& t = f.Tag();
  return t.size() == tag.size() && std::char_traits<char>::compare(t.data(), tag.data(), tag.size()) == 0;
}

// The field's first live subfield with the code, if any.
inline std::optional<MarcSubfieldView> FirstSubfieldCoded(const MarcFieldView& f, std::string_view code) {
  for (const MarcSubfieldView s : f.Subfields())
    if (s.Code() == code) return s;
  return std::nullopt;
}

// The field's first live subfield, if any.
inline std::optional<MarcSubfieldView> FirstLiveSubfield(const MarcFieldView& f) {
  for (const MarcSubfieldView s : f.Subfields()) return s;
  return std::nullopt;
}

// The text of a control field (007, 008).
inline std::string_view ControlFieldText(const MarcFieldView& f) {
  const SubfieldEntry* s = f.FirstSubfield();
  return s == nullptr ? std::string_view() : std::string_view(s->Text);
}

// The field's indicator 1 or 2 as one character ("" for a control field
// or a field without it).
inline std::string_view Indicator(const MarcFieldView& f, size_t which) {
  if (f.Entry().IsControl || f.HasControlTag() || f.Indicators().size() < which) return std::string_view();
  return std::string_view(f.Indicators()).substr(which - 1, 1);
}

// The first live field with the tag, if any.
inline std::optional<MarcFieldView> FirstFieldTagged(const MarcRecordView& view, std::string_view tag) {
  for (const MarcFieldView f : view.Fields())
    if (TagIs(f, tag)) return f;
  return std::nullopt;
}

// The field cursor on field f and its subfield cursor on the field's first
// live subfield (none when it has none), with no top or bottom mark left
// from an earlier walk, so that the next subfield move starts there.
inline void PutCursorOn(Utf8MarcRecordClass& r, const MarcFieldView& f) {
  r.FldPointer(f.Slot());
  r.SfdMoveFirst(true);
}

// The field and subfield cursor on field f and its subfield s.
inline void PutCursorOn(Utf8MarcRecordClass& r, const MarcFieldView& f, const MarcSubfieldView& s) {
  PutCursorOn(r, f);
  r.SfdPointer(s.Slot());
}

}  // namespace vellory
