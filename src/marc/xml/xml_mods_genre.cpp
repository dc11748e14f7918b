// MODS typeOfResource (from the leader) and genre: the terms of the MARC
// genre term list that the format, the 008 and a map's 007 fields give,
// then one genre element per 655 field.
#include "marc/xml/xml_mods_genre.h"

#include <span>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_fields.h"
#include "marc/xml/xml_mods_writer.h"

namespace vellory {
namespace {

constexpr std::string_view kMarcGenreTag = "genre authority=\"marcgt\"";

void AppendGenre(std::string& out, std::string_view prefix, std::string_view term) {
  out.append(prefix).append("<").append(kMarcGenreTag).append(">").append(term).append("</genre>");
}

// The one row whose code equals the value (a position read as one
// character); nullptr for none, "" included.
const ModsGenreRow* RowOfValue(std::span<const ModsGenreRow> rows, std::string_view value) {
  for (const ModsGenreRow& row : rows)
    if (row.Code == value) return &row;
  return nullptr;
}

void AppendRowOfValue(std::string& out, std::string_view prefix, std::span<const ModsGenreRow> rows,
                      std::string_view value) {
  if (const ModsGenreRow* row = RowOfValue(rows, value)) AppendGenre(out, prefix, row->Term);
}

// Every row whose code occurs anywhere in the positions read, in the
// table's order; skip is a code left out ('\0' for none).
void AppendRowsHeld(std::string& out, std::string_view prefix, std::span<const ModsGenreRow> rows,
                    std::string_view positions, char skip = '\0') {
  for (const ModsGenreRow& row : rows) {
    if (row.Code.size() == 1 && row.Code[0] == skip) continue;
    if (positions.find(row.Code) != std::string_view::npos) AppendGenre(out, prefix, row.Term);
  }
}

}  // namespace

void ModsTypeOfResourceStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  const std::string type = r.GetLeaderValue(6, 1);
  if (type.size() != 1) return;
  std::string_view text;
  for (const ModsResourceTypeRow& row : kModsResourceTypes)
    if (row.Codes.find(type[0]) != std::string_view::npos) text = row.Text;
  if (text.empty()) return;
  std::string start = "typeOfResource";
  if (r.GetLeaderValue(7, 1) == "c") start.append(" collection=\"yes\"");
  if (kModsManuscriptTypes.find(type[0]) != std::string_view::npos) start.append(" manuscript=\"yes\"");
  s.C.Out.append(s.C.CrlfTabTab).append(r.XmlTags(start, text));
}

const std::string& Utf8MarcRecordClass::XmlRecordOutGenreSection(std::string& sOut, std::string_view sCrlfTabTab) {
  const std::string format = MarcRecordFormat();
  const char f = format.size() == 1 ? format[0] : '\0';
  switch (f) {
    case 'B': {
      AppendRowsHeld(sOut, sCrlfTabTab, kModsBookContentGenres, Get008Value(24, 4));
      if (Get008Value(29, 1) == "1") AppendGenre(sOut, sCrlfTabTab, "conference publication");
      if (Get008Value(30, 1) == "1") AppendGenre(sOut, sCrlfTabTab, "festschrift");
      AppendRowOfValue(sOut, sCrlfTabTab, kModsBookLiteraryGenres, Get008Value(33, 1));
      const std::string biography = Get008Value(34, 1);
      if (biography.size() == 1 && kModsBiographyCodes.find(biography) != std::string_view::npos) {
        AppendGenre(sOut, sCrlfTabTab, "biography");
      }
      break;
    }
    case 'D': AppendRowOfValue(sOut, sCrlfTabTab, kModsComputerFileGenres, Get008Value(26, 1)); break;
    case 'F': AppendRowOfValue(sOut, sCrlfTabTab, kModsVisualMaterialGenres, Get008Value(33, 1)); break;
    case 'M': AppendRowsHeld(sOut, sCrlfTabTab, kModsMusicGenres, Get008Value(30, 2)); break;
    case 'P': {
      if (const ModsGenreRow* row = RowOfValue(kModsMapGenres, Get008Value(25, 1))) {
        AppendGenre(sOut, sCrlfTabTab, row->Term);
        break;
      }
      for (const MarcFieldView f : RecordView().Fields()) {
        if (!TagIs(f, "007")) continue;
        AppendRowOfValue(sOut, sCrlfTabTab, kModsMap007Genres, ControlFieldText(f).substr(0, 2));
      }
      break;
    }
    case 'S':
      AppendRowOfValue(sOut, sCrlfTabTab, kModsSerialGenres, Get008Value(21, 1));
      AppendRowsHeld(sOut, sCrlfTabTab, kModsBookContentGenres, Get008Value(24, 4), 'j');
      if (Get008Value(29, 1) == "1") AppendGenre(sOut, sCrlfTabTab, "conference publication");
      break;
    default: break;  // mixed materials (U) get no term
  }
  return sOut;
}

// The fixed-field terms, then each 655: its authority from the second
// indicator (or its $2, escaped) and its $a, $b, $v, $x, $y and $z joined
// by " - ". A tab label is left out: the genre of MODS 3.2 has no
// displayLabel.
void ModsGenreStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  r.XmlRecordOutGenreSection(s.C.Out, s.C.CrlfTabTab);
  std::string path;
  const MarcRecordView view = r.RecordView();
  for (const MarcFieldView f : view.Fields()) {
    if (!TagIs(f, "655")) continue;
    PutCursorOn(r, f);
    const std::string_view ind2 = Indicator(f, 2);
    std::string authority;
    if (ind2 == "7") {
      if (r.SfdFindFirst("2", "")) authority = r.XmlAttributeText(r.SfdText());
    } else if (const ModsGenreRow* row = RowOfValue(kModsGenreAuthorities, ind2)) {
      authority = row->Term;
    }
    path = "genre";
    if (!authority.empty()) path.append(" authority=").append(r.AddQuotes(authority));
    if (!r.SfdMoveFirst(true)) continue;
    const std::string genre = r.XmlElementFromSubfields(path, 0, "abvxyz", "", " - ", false, true);
    if (!genre.empty()) s.C.Out.append(s.C.CrlfTabTab).append(genre);
  }
}

}  // namespace vellory
