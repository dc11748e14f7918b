// MODS subject: one element per subject heading (600, 610, 611, 630, 650,
// 651, 653), then the subjects of the coded, geographic and cartographic
// fields (045, 043, 752, 034, 255, 656).
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_fields.h"
#include "marc/xml/xml_mods_gather.h"
#include "marc/xml/xml_mods_writer.h"

namespace vellory {
namespace {

using mods::AppendEscapedElement;
using mods::Gather;
using mods::GatherAt;
using mods::GatherFromFirst;

// The thesauri of a heading's second indicator; "7" takes the field's
// first $2 and is answered by the caller, any other value names none.
struct Thesaurus {
  // Compared with the first character of the indicator, so an entry stands for exactly one value.
  char Indicator;
  std::string_view Authority;
};
constexpr Thesaurus kThesauri[] = {
    {'0', "lcsh"}, {'1', "lcshac"}, {'2', "mesh"}, {'3', "nal"}, {'5', "csh"}, {'6', "rvm"},
};

// The view returned points at a string literal and outlives the call. An empty view tells
// ModsSubjectHeadingsStep to write no authority attribute: '2' gives "mesh", while '4' or a blank
// runs through the loop and gives "".
std::string_view ThesaurusOfIndicator(char ind2) {
  for (const Thesaurus& t : kThesauri) {
    if (t.Indicator == ind2) return t.Authority;
  }
  return "";
}

// 653 is left out, so its subject is written without an authority whatever its second indicator
// says.
bool TakesThesaurus(std::string_view tag) {
  return tag == "600" || tag == "610" || tag == "611" || tag == "630" || tag == "650" || tag == "651";
}

// A role inside a subject's name holds its text in a roleTerm, the only
// child a MODS role has.
constexpr std::string_view kRoleText = "role><roleTerm type=\"text\"";
// Opens two elements in one string, without the first and last angle bracket. Whoever writes it
// has to supply those and close roleTerm before role.
constexpr std::string_view kRoleCode = "role><roleTerm type=\"code\"";

// The parts are finished markup and go in unescaped. With none, no name element is written, so a
// heading that also lacks subdivisions leaves the children empty and its subject is dropped.
void AppendName(std::string& children, std::string_view type, const std::string& parts) {
  if (parts.empty()) return;
  children.append("<name type=\"").append(type).append("\">").append(parts).append("</name>");
}

// The order of the calls fixes the order of the output: name, terms of address, date, roles,
// affiliation, however the subfields stand in the field.
void PersonalName(Utf8MarcRecordClass& r, std::string& children) {
  std::string parts = GatherFromFirst(r, "namePart", "aq");
  if (r.SfdFindFirst("b", "") || r.SfdFindFirst("c", "")) {
    parts.append(Gather(r, "namePart type=\"termsOfAddress\"", "bc"));
  }
  parts.append(GatherAt(r, "d", "namePart type=\"date\"", "d"));
  parts.append(GatherAt(r, "e", kRoleText, "e"));
  parts.append(GatherAt(r, "4", kRoleCode, "4"));
  parts.append(GatherAt(r, "u", "affiliation", "u"));
  AppendName(children, "personal", parts);
}

void CorporateName(Utf8MarcRecordClass& r, std::string& children) {
  std::string parts = GatherFromFirst(r, "namePart", "a");
  // Each $b its own namePart: the gather stops before the next $b.
  r.SfdMoveTop();
  while (r.SfdMoveNext(true)) {
    if (r.SfdCode() == "b") parts.append(Gather(r, "namePart", "b", "b"));
  }
  // Runs after the loop, so these parts follow every $b: a field with $a, $n, $b yields its
  // nameParts in the order $a, $b, $n.
  parts.append(GatherFromFirst(r, "namePart", "cdnp"));
  parts.append(GatherAt(r, "e", kRoleText, "e"));
  parts.append(GatherAt(r, "4", kRoleCode, "4"));
  AppendName(children, "corporate", parts);
}

// Here $e is gathered as part of the name, not as a role as in the personal and corporate names:
// in a 611 it holds a subordinate unit. Roles come from $4 alone.
void ConferenceName(Utf8MarcRecordClass& r, std::string& children) {
  std::string parts = GatherFromFirst(r, "namePart", "ancdeqp");
  parts.append(GatherAt(r, "4", kRoleCode, "4"));
  AppendName(children, "conference", parts);
}

// The titleInfo of a 630, written even when it holds nothing. Its $4 has no
// place in a MODS subject (a subject holds no role) and is left out.
void UniformTitle(Utf8MarcRecordClass& r, std::string& children) {
  children.append("<titleInfo>").append(GatherFromFirst(r, "title", "adfhklor", "np"));
  r.SfdMoveTop();
  // Walks in field order, so numbers and names of parts stay interleaved as entered. Each gather
  // stops at the next $n or $p: with $n, $p, $l the $l goes to the partName, not to the partNumber
  // before it.
  while (r.SfdMoveNext(true)) {
    const std::string code = r.SfdCode();
    if (code == "n") {
      children.append(Gather(r, "partNumber", "ndfhklmor", "np"));
    } else if (code == "p") {
      children.append(Gather(r, "partName", "pdfhklmor", "np"));
    }
  }
  children.append("</titleInfo>");
}

// Every $v, $x, $y and $z, each its own child, in field order.
void Subdivisions(Utf8MarcRecordClass& r, std::string& children) {
  r.SfdMoveTop();
  while (r.SfdMoveNext(true)) {
    const std::string code = r.SfdCode();
    // Keeps code[0] below from reading an empty code.
    if (code.size() != 1) continue;
    std::string_view element;
    switch (code[0]) {
      case 'v': element = "genre"; break;
      case 'x': element = "topic"; break;
      case 'y': element = "temporal"; break;
      case 'z': element = "geographic"; break;
      default: continue;
    }
    // The code itself is the list to gather and any subdivision ends it, so two $x in a row become
    // two topics rather than one.
    children.append(Gather(r, element, code, "vxyz"));
  }
}

}  // namespace

void ModsSubjectHeadingsStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  std::string children;
  std::string text;
  for (const MarcFieldView f : r.RecordView().Fields()) {
    const std::string& tag = f.Tag();
    // Lets through more tags than are handled: a 655, for example, matches no branch, keeps its
    // children empty and is dropped further down.
    if (tag.size() != 3 || tag[0] != '6') continue;
    PutCursorOn(r, f);
    children.clear();
    if (tag == "600") {
      PersonalName(r, children);
      Subdivisions(r, children);
    } else if (tag == "610") {
      CorporateName(r, children);
      Subdivisions(r, children);
    } else if (tag == "611") {
      ConferenceName(r, children);
      Subdivisions(r, children);
    } else if (tag == "630") {
      UniformTitle(r, children);
      Subdivisions(r, children);
    } else if (tag == "650") {
      children.append(GatherFromFirst(r, "topic", "abcd"));
      Subdivisions(r, children);
    } else if (tag == "651") {
      // The first $a whole, a tab included.
      if (mods::FirstSubfieldText(r, "a", text)) AppendEscapedElement(r, children, "geographic", text);
      Subdivisions(r, children);
    } else if (tag == "653") {
      r.SfdMoveTop();
      while (r.SfdMoveNext(true)) {
        // All $a of one 653 become topics inside a single subject; its other subfields are
        // ignored.
        if (r.SfdCode() == "a") AppendEscapedElement(r, children, "topic", r.SfdText());
      }
    }
    // Must come before anything is written to the output, or an empty subject would appear. A 630
    // always passes, since its titleInfo is never omitted.
    if (children.empty()) continue;

    std::string authority;
    if (TakesThesaurus(tag)) {
      const std::string ind2 = r.FldInd2();
      const char i = ind2.empty() ? ' ' : ind2[0];
      if (i == '7') {
        // $2 is record data and has to be prepared as attribute text, unlike the fixed names of
        // the table. Without a $2 the authority stays empty and the attribute is omitted.
        // Overwriting the shared text is harmless, as a 651 heading has already been copied into
        // the children.
        if (mods::FirstSubfieldText(r, "2", text)) authority = r.XmlAttributeText(text);
      } else {
        authority = ThesaurusOfIndicator(i);
      }
    }
    std::string& out = s.C.Out;
    out.append(s.C.CrlfTabTab).append("<subject");
    if (!authority.empty()) out.append(" authority=").append(r.AddQuotes(authority));
    out.append(">").append(children).append("</subject>");
  }
}

// Each kind of subject collects in its own string and all are joined at the end, so the output is
// grouped by kind: a 752 precedes an 034 even if the record has them the other way round.
void ModsCodedSubjectsStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  bool seen045 = false;
  bool seen043 = false;
  std::string time, areas, places, coordinates, cartographic, occupations;
  std::string one;
  // The children are inserted as they are, so callers must pass markup that is already escaped.
  auto subject = [&s](std::string& into, std::string_view children) {
    into.append(s.C.CrlfTabTab).append("<subject>").append(children).append("</subject>");
  };
  for (const MarcFieldView f : r.RecordView().Fields()) {
    const std::string& tag = f.Tag();
    const int n = mods::TagNumber(tag);
    // A new tag has to be added here as well as in the branches below, or it is skipped before its
    // branch is reached.
    if (n != 45 && n != 43 && n != 752 && n != 34 && n != 255 && n != 656) continue;
    PutCursorOn(r, f);
    if (tag == "045" && !seen045) {
      // Time periods by the first indicator: 0 the first $b, 1 each $b,
      // 2 the first $b as the start and the next as the end.
      seen045 = true;
      const std::string ind1 = r.FldInd1();
      const char i = ind1.empty() ? ' ' : ind1[0];
      // The flag is already set, so a first 045 with another indicator yields nothing and later
      // 045s are still passed over.
      if (i != '0' && i != '1' && i != '2') continue;
      int taken = 0;
      r.SfdMoveTop();
      while (r.SfdMoveNext(true)) {
        if (r.SfdCode() != "b") continue;
        one.clear();
        if (i == '2') {
          AppendEscapedElement(r, one,
                               taken == 0 ? "temporal encoding=\"iso8601\" point=\"start\""
                                          : "temporal encoding=\"iso8601\" point=\"end\"",
                               r.SfdText());
        } else {
          AppendEscapedElement(r, one, "temporal encoding=\"iso8601\"", r.SfdText());
        }
        subject(time, one);
        ++taken;
        // With indicator 2 and three $b, the first becomes the start, the second the end, and the
        // third is never read. A lone $b gives a start without an end.
        if (i == '0' || (i == '2' && taken == 2)) break;
      }
    } else if (tag == "043" && !seen043) {
      seen043 = true;
      r.SfdMoveTop();
      while (r.SfdMoveNext(true)) {
        const std::string code = r.SfdCode();
        if (code != "a" && code != "c") continue;
        one.clear();
        AppendEscapedElement(
            r, one, code == "a" ? "geographicCode authority=\"marcgac\"" : "geographicCode authority=\"iso3166\"",
            r.SfdText());
        // Written inside the loop, so each code gets a subject of its own, in field order.
        subject(areas, one);
      }
    } else if (tag == "752") {
      one.clear();
      r.SfdMoveTop();
      while (r.SfdMoveNext(true)) {
        const std::string code = r.SfdCode();
        std::string_view element;
        if (code == "a")
          element = "country";
        else if (code == "b")
          element = "state";
        else if (code == "c")
          element = "county";
        else if (code == "d")
          element = "city";
        else
          continue;
        AppendEscapedElement(r, one, element, r.SfdText());
      }
      // All levels of one 752 share a single subject. A field with none of $a to $d leaves the
      // string empty and writes nothing.
      if (!one.empty()) subject(places, "<hierarchicalGeographic>" + one + "</hierarchicalGeographic>");
    } else if (tag == "034") {
      one = GatherFromFirst(r, "coordinates", "defg");
      if (!one.empty()) subject(coordinates, "<cartographics>" + one + "</cartographics>");
    } else if (tag == "255") {
      r.SfdMoveTop();
      while (r.SfdMoveNext(true)) {
        const std::string code = r.SfdCode();
        // Opened before the code is known. For an unused code the continue leaves this half-built,
        // which does no harm because the next pass assigns afresh and nothing has reached the
        // output.
        one.assign("<cartographics>");
        if (code == "a") {
          AppendEscapedElement(r, one, "scale", r.SfdText());
          one.append("<coordinates></coordinates>");
        } else if (code == "b") {
          AppendEscapedElement(r, one, "projection", r.SfdText());
        } else if (code == "c") {
          AppendEscapedElement(r, one, "coordinates", r.SfdText());
        } else {
          continue;
        }
        one.append("</cartographics>");
        subject(cartographic, one);
      }
    } else if (tag == "656") {
      std::string a;
      // Only the first $a counts, so a 656 gives at most one occupation.
      if (mods::FirstSubfieldText(r, "a", a)) {
        one.clear();
        AppendEscapedElement(r, one, "occupation", a);
        subject(occupations, one);
      }
    }
  }
  s.C.Out.append(time).append(areas).append(places).append(coordinates).append(cartographic).append(occupations);
}

}  // namespace vellory
