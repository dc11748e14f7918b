// Heading sorting forms: the key by which the current field, or the current
// subfield, sorts.
//
// The field key strings together, in the field's order, the sort form of
// each subfield that takes part in normalization behind a marker of its
// code: " $a", " $d", "  $t" and so on (a dollar sign, not the delimiter).
// The markers with two blanks ("  $t", "  $c", a "  $k" with no title
// before it) sort a heading with such a part after the same heading
// without it. In a personal-name heading with dates, the fuller form of
// name ($q) and, when asked, the titles and other words ($c) are written
// behind the dates that follow them, so that the dates decide first.
#include <string>
#include <string_view>

#include "marc/record/record_view.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

std::string Utf8MarcRecordClass::SfdSortingForm(bool bSubfieldComesFromPersonalNameHeading) {
  if (fldPointer_ < 0 || sfdPointer_ < 0 || sfdAtTop_) return std::string();
  const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
  if (s == nullptr) return std::string();
  return SubfieldSortingForm(*s, bSubfieldComesFromPersonalNameHeading);
}

std::string Utf8MarcRecordClass::SubfieldSortingForm(const SubfieldEntry& entry,
                                                     bool bSubfieldComesFromPersonalNameHeading) {
  const SubfieldEntry* s = &entry;
  const std::string_view code = s->Code;
  if (code == "d") return SfdSortingFormD(s->Text);
  if (code == "y") return SfdSortingFormY(s->Text);
  const std::string& naco = SubfieldNacoForm(*s);
  if (code != "a") return naco;
  const size_t comma = naco.find(", ");
  if (comma != std::string::npos && bSubfieldComesFromPersonalNameHeading) {
    // The surname part of an inverted name sorts as one word.
    std::string out;
    out.reserve(naco.size());
    for (size_t i = 0; i < comma; ++i)
      if (naco[i] != ' ') out.push_back(naco[i]);
    out.append(naco, comma, std::string::npos);
    return out;
  }
  const size_t paren = s->Text.find('(');
  if (paren != std::string::npos) {
    const std::string_view text = s->Text;
    std::string out = NormString(text.substr(0, paren), true, "V");
    out += " (";
    out += NormString(text.substr(paren + 1), true, "V");
    return out;
  }
  return naco;
}

std::string Utf8MarcRecordClass::FldSortingForm(bool bIncludeRedundantSubfieldC) {
  if (store_.Field(fldPointer_) == nullptr) return std::string();
  // The field's subfields are read through the record view: neither the
  // subfield cursor nor the remembered subfield search moves.
  const MarcSubfieldRange subfields = RecordView().SubfieldsOf(fldPointer_);
  const std::string tag = FldTag();
  const std::string codes = ListSubfieldsForNormalization(MarcRecordFormat(), tag);
  const bool personalName = tag.size() >= 2 && tag.compare(tag.size() - 2, 2, "00") == 0;

  // Whether the field holds a $d decides where a personal name's $q and $c
  // go.
  bool holdsD = false;
  if (personalName) {
    for (const MarcSubfieldView sv : subfields) {
      if (sv.Code() == "d") {
        holdsD = true;
        break;
      }
    }
  }

  std::string result;
  std::string heldQ, heldC;
  bool haveQ = false, haveC = false;
  for (const MarcSubfieldView sv : subfields) {
    const SubfieldEntry& s = sv.Entry();
    if (s.Code.size() != 1 || codes.find(s.Code[0]) == std::string::npos) continue;
    const char c = s.Code[0];
    if (personalName && holdsD && c == 'q') {
      heldQ = SubfieldSortingForm(s, true);
      haveQ = true;
      continue;
    }
    if (personalName && holdsD && c == 'c') {
      heldC = SubfieldNormForm(s);
      haveC = true;
      continue;
    }
    const std::string form = SubfieldSortingForm(s, personalName);
    switch (c) {
      case 'a': result += " $a"; break;
      case 'd': result += " $d"; break;
      case 'q': result += personalName ? "  $q" : " $q"; break;
      case 'c': result += "  $c"; break;
      case 'k':
        result += result.find("$t") != std::string::npos || result.find("  ") != std::string::npos ? " $k" : "  $k";
        break;
      case 't': result += "  $t"; break;
      default:
        result += " $";
        result.push_back(c);
        break;
    }
    result += form;
    if (c == 'd') {
      if (haveQ) {
        result += " $q";
        result += heldQ;
        haveQ = false;
      }
      if (bIncludeRedundantSubfieldC && haveC) {
        result += " $c";
        result += heldC;
        haveC = false;
      }
    }
  }
  // A $q or $c after the last $d keeps its place at the end.
  if (haveQ) {
    result += " $q";
    result += heldQ;
  }
  if (bIncludeRedundantSubfieldC && haveC) {
    result += " $c";
    result += heldC;
  }

  const size_t first = result.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const size_t last = result.find_last_not_of(' ');
  return result.substr(first, last - first + 1);
}

}  // namespace vellory
