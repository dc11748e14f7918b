// Place names: a place heading with its qualifier (Chicago (Ill.)) as an
// indirect geographic subdivision ($zIllinois$zChicago), qualifier
// abbreviations expanded, and names of states, provinces and countries
// abbreviated. The tables are in record_place_tables.h.
#include <string>
#include <string_view>

#include "marc/normalize/record_place_tables.h"
#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"

namespace vellory {

namespace {

using marc_internal::kDelimiter;
using marc_internal::PlaceGroupOf;

}  // namespace

std::string Utf8MarcRecordClass::QuebecInWorkingEncoding() {
  // In UTF-8 a combining mark follows its letter, in MARC-8 and the
  // single-byte sets it precedes it: the acute belongs to the second "e".
  return utf8Mode_ ? "Que" + MarcAcute() + "bec" : "Qu" + MarcAcute() + "ebec";
}

bool Utf8MarcRecordClass::IndirectSubdivisionFormIsJurisdiction(std::string_view sIn) {
  for (const std::string_view word : {"KINGDOM", "EXTINCT", "DUCHY"})
    if (sIn.find(word) != std::string_view::npos) return true;
  for (const std::string_view word : {"LAKE", "TOWN", "TOWNSHIP", "REGION", "STATE", "DEMOCRATIC REPUBLIC"})
    if (sIn == word) return true;
  return false;
}

void Utf8MarcRecordClass::ExpandPlaceAbbreviation(std::string& sZ2, std::string_view sOldField, std::string& sField) {
  if (sZ2.empty() || PlaceGroupOf(sZ2[0]) < 0) return;
  const std::string key = NormString(sZ2, true, "V");
  for (const marc_internal::PlaceExpansionRow& row : marc_internal::kPlaceExpansions) {
    bool match = false;
    for (const std::string_view k : row.Keys) match = match || (!k.empty() && k == key);
    if (!match) continue;
    switch (row.Kind) {
      case marc_internal::PlaceRowKind::kPlain: sZ2.assign(row.FullName); break;
      case marc_internal::PlaceRowKind::kDropped:
        sZ2.clear();
        sField.assign(sOldField);
        break;
      case marc_internal::PlaceRowKind::kAustralian:
        if (australianSubdivisionPractice_) {
          sZ2.assign(row.FullName);
        } else {
          sZ2 = "Australia";
          sField.assign(sOldField);
        }
        break;
      case marc_internal::PlaceRowKind::kQuebec: sZ2 = QuebecInWorkingEncoding() + " (Province)"; break;
      case marc_internal::PlaceRowKind::kUnitedStates: sZ2.assign(row.FullName); break;
    }
    return;
  }
}

std::string Utf8MarcRecordClass::IndirectSubdivisionForm(std::string_view sHeading) {
  // The heading is the text of its $a (or the whole text) up to the next
  // subfield; later subfields follow the result as they are.
  std::string_view h = sHeading;
  const size_t a = h.find(
      "\x1F"
      "a");
  if (a != std::string_view::npos) h = h.substr(a + 2);
  std::string_view later;
  const size_t next = h.find(kDelimiter);
  if (next != std::string_view::npos) {
    later = h.substr(next);
    h = h.substr(0, next);
  }
  const std::string heading(TrimBlanks(h));
  const std::string z = std::string(1, kDelimiter) + "z";

  const size_t paren = heading.find('(');
  if (paren == std::string::npos) return z + heading + std::string(later);
  std::string place(TrimBlanks(std::string_view(heading).substr(0, paren)));
  std::string qualifier = heading.substr(paren + 1);
  if (!qualifier.empty() && qualifier.back() == ')') qualifier.pop_back();

  const size_t colon = qualifier.find(" :");
  if (colon != std::string::npos) {
    // A two-part qualifier: a jurisdiction word in one half stays with the
    // place, in parentheses as written ("Mexico (State)"); the other half
    // is the larger place.
    const std::string first(TrimBlanks(std::string_view(qualifier).substr(0, colon)));
    const std::string second(TrimBlanks(std::string_view(qualifier).substr(colon + 2)));
    if (IndirectSubdivisionFormIsJurisdiction(NormString(first, true, "V"))) {
      place += " (" + first + ")";
      qualifier = second;
    } else if (IndirectSubdivisionFormIsJurisdiction(NormString(second, true, "V"))) {
      place += " (" + second + ")";
      qualifier = first;
    }
  }
  if (qualifier.find(" :") == std::string::npos &&
      IndirectSubdivisionFormIsJurisdiction(NormString(qualifier, true, "V")))
    return heading + std::string(later);

  ExpandPlaceAbbreviation(qualifier, heading, place);
  std::string out;
  if (!qualifier.empty()) out = z + qualifier;
  out += z + place;
  out.append(later);
  return out;
}

std::string Utf8MarcRecordClass::AbbreviatePlaceName(std::string_view sIn, bool bOnlyReturnAbbreviations) {
  const std::string key = NormString(sIn, true, "V");
  if (key.empty() || PlaceGroupOf(key[0]) < 0) return std::string(sIn);
  for (const marc_internal::PlaceAbbreviationRow& row : marc_internal::kPlaceAbbreviations) {
    bool match = false;
    for (const std::string_view k : row.Keys) match = match || (!k.empty() && k == key);
    if (!match) continue;
    switch (row.Kind) {
      case marc_internal::AbbreviationKind::kPlain: return std::string(row.Abbreviation);
      case marc_internal::AbbreviationKind::kCongo:
        return bOnlyReturnAbbreviations ? std::string(sIn) : std::string(row.Abbreviation);
      case marc_internal::AbbreviationKind::kQuebec: return QuebecInWorkingEncoding();
    }
  }
  return std::string(sIn);
}

}  // namespace vellory
