// MADS writer of XMLRecordOut (forms 1, 3 and 5 of an authority record):
// a madsCollection holding one mads record with its authorized heading,
// related and variant headings, URLs, identifiers and record information,
// in the MADS 1.0 namespace. The children of titleInfo and recordInfo are
// MODS elements, as MADS 1.0 types them, and carry the mods prefix.
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_namespaces.h"
#include "marc/xml/xml_output.h"

namespace vellory {

namespace {

// Turns one authority record into MADS text appended to the context's output. WriteMadsDocument
// first picks the authority code and builds the 1XX heading, writes nothing until that heading
// proves non-empty, and then walks the record once per kind of field. XmlMadsAssembleHeading does
// the shared work of turning the current heading field into elements, while small helpers choose
// the type and authority values. They read through the record's one field and subfield cursor and
// move it, so a text needed later is copied before the next search.
constexpr std::string_view kCrlf = "\r\n";

// The relation of a 5XX heading, from the first character of its first $w
// ("" when the field has no $w; an empty $w counts as "n").
std::string_view RelationType(Utf8MarcRecordClass& r) {
  if (!r.SfdFindFirst("w", "")) return "other";
  const std::string w = r.SfdText();
  // Only the first character counts: a $w of "nnna" gives "equivalent", one of "g" gives
  // "broader".
  switch (w.empty() ? 'n' : w[0]) {
    case 'a': return "earlier";
    case 'b': return "later";
    case 'g': return "broader";
    case 'h': return "narrower";
    case 'n': return "equivalent";
    default: return "other";
  }
}

std::string_view VariantType(Utf8MarcRecordClass& r) {
  if (!r.SfdFindFirst("w", "")) return "other";
  const std::string w = r.SfdText();
  // Unlike in RelationType, an empty $w falls to "other" here.
  return !w.empty() && w[0] == 'd' ? "acronym" : "other";
}

// The thesaurus of the authorized heading of a subject authority, from
// 008/11.
std::string SubjectSystem(Utf8MarcRecordClass& r) {
  static constexpr std::pair<char, std::string_view> kCodes[] = {
      {'a', "lcsh"}, {'b', "lcshac"}, {'c', "mesh"}, {'d', "nal"}, {'k', "csh"}, {'s', "sears"}, {'v', "rvm"},
  };
  // A value that is not exactly one character, or is not in the table, falls through to the first
  // $f of the first 040. With no $f either, the result is "" and the heading gets no authority
  // attribute.
  const std::string code = r.Get008Value(11, 1);
  for (const auto& [c, name] : kCodes)
    if (code.size() == 1 && code[0] == c) return std::string(name);
  if (r.FldFindFirst("040", "") && r.SfdFindFirst("f", "")) return r.XmlAttributeText(r.SfdText());
  return {};
}

// A subject authority has a 150, 155 or 550 field, or subdivisions in its
// 1XX; every other authority record is a name authority.
bool IsSubjectAuthority(Utf8MarcRecordClass& r) {
  // These searches move the field cursor, so the caller has to save it beforehand if it may need
  // it back.
  if (r.FldFindFirst("150", "") || r.FldFindFirst("155", "") || r.FldFindFirst("550", "")) return true;
  if (!r.FldFindFirst("1", "")) return false;
  // A subdivision decides even for a name: a 100 with $a and $x counts as a subject authority, a
  // 100 with just $a and $d as a name authority.
  for (const std::string_view code : {"v", "x", "y", "z"})
    if (r.SfdFindFirst(code, "")) return true;
  return false;
}

// The authority of a 7XX heading, by its second indicator; "" for none.
std::string LinkingAuthority(Utf8MarcRecordClass& r) {
  // Indicators that are not two characters long are read as a blank second indicator, which names
  // no authority. A second indicator 7 leaves the choice to $2, and without a $2 the result is ""
  // as well.
  const std::string ind = r.FldInd();
  switch (ind.size() == 2 ? ind[1] : ' ') {
    case '0': return "lcsh";
    case '1': return "lcshac";
    case '2': return "mesh";
    case '3': return "nal";
    case '5': return "csh";
    case '6': return "rvm";
    case '7': return r.SfdFindFirst("2", "") ? r.XmlAttributeText(r.SfdText()) : std::string();
    default: return {};
  }
}

}  // namespace

// Builds the heading elements of the current field, whatever its hundreds digit: 100, 400, 500 and
// 700 share the family "00". The parts come in a fixed order: name or subject term, titleInfo,
// then subdivisions. Returns "" for a family it does not handle. The subfield cursor is moved.
// sAuthority is not put through XmlAttributeText here, so callers pass a fixed code or text
// already escaped for an attribute; "" leaves the attribute out.
std::string Utf8MarcRecordClass::XmlMadsAssembleHeading(std::string_view sAuthority) {
  const std::string tag = FldTag();
  // A view into the local tag, which therefore has to outlive it. A tag that is not three
  // characters long gives an empty family and so an empty heading.
  const std::string_view family = tag.size() == 3 ? std::string_view(tag).substr(1) : std::string_view();
  const std::string authority = sAuthority.empty() ? std::string() : " authority=" + AddQuotes(sAuthority);
  // Starts at the current subfield, so the cursor must already stand where the element is to
  // begin; fromTop below is for elements that begin at the first subfield.
  auto element = [&](std::string_view path, std::string_view codes, std::string_view stops) {
    return XmlElementFromSubfields(path, 0, codes, stops, " ", false, false);
  };
  auto fromTop = [&](std::string_view path, std::string_view codes, std::string_view stops = {}) {
    SfdMoveTop();
    return element(path, codes, stops);
  };

  const bool name = family == "00" || family == "10" || family == "11";
  std::string main;
  std::string title;  // the title of a name heading, or the heading of a title
  if (family == "00" || family == "10") {
    std::string parts;
    if (family == "00") {
      // The first indicator selects the kind of namePart: 0 gives "given", 3 gives "family",
      // anything else, missing indicators included, an untyped one.
      const std::string ind = FldInd();
      const char first = ind.empty() ? ' ' : ind[0];
      parts += fromTop(first == '0'   ? "namePart type=\"given\""
                       : first == '3' ? "namePart type=\"family\""
                                      : "namePart",
                       "aq");
      parts += fromTop("namePart type=\"termsOfAddress\"", "bc");
      if (SfdFindFirst("d", "")) parts += element("namePart type=\"date\"", "d", "");
    } else {
      parts += fromTop("namePart", "a");
      SfdMoveTop();
      while (SfdFindNext("b", "")) parts += element("namePart", "b", "b");
      parts += fromTop("namePart", "cdnp");
    }
    main = "<name type=" + AddQuotes(family == "00" ? "personal" : "corporate") + authority + ">" + parts + "</name>";
  } else if (family == "11") {
    main = "<name type=" + AddQuotes("conference") + authority + ">" + fromTop("namePart", "ancdeqp") + "</name>";
  } else if (family == "30") {
    // A title heading leaves main empty. Its title ends at the first $n or $p, which the loop
    // further down turns into part elements.
    title = fromTop("mods:title", "adfhklor", "np");
  } else if (family == "48") {
    main = fromTop("temporal" + authority, "a");
  } else if (family == "50") {
    main = fromTop("topic" + authority, "abcd");
  } else if (family == "51" || family == "55") {
    const std::string_view what = family == "51" ? "geographic" : "genre";
    // Without a $a there is no main element, but subdivisions can still make the heading
    // non-empty.
    if (SfdFindFirst("a", "")) {
      if (authority.empty()) {
        main = XmlTags(what, XmlConditionText(SfdText()));
      } else {
        main = element(std::string(what) + authority, "a", "");
      }
    }
  } else {
    return {};
  }

  // The title part of a name heading begins at its first $t. A 700 with $a, $d, $t and $n gives a
  // name with a namePart and a date, then a titleInfo with the title from $t and a partNumber from
  // $n.
  if (name && SfdFindFirst("t", "")) title = element("mods:title", "tfgklmors", "np");
  std::string parts;
  if (name || family == "30") {
    SfdMoveTop();
    while (SfdMoveNext(true)) {
      const std::string code = SfdCode();
      if (code == "n") {
        parts += element("mods:partNumber", "ndfhklmor", "np");
      } else if (code == "p") {
        parts += element("mods:partName", "pdfhklmor", "np");
      }
    }
  }
  // A title and its parts stand in one titleInfo, which carries the
  // authority of a title heading.
  std::string heading = main;
  // Parts without a title still get a titleInfo. For a name heading the authority already stands
  // on the name element, so it is not repeated here.
  if (!title.empty() || !parts.empty())
    heading += "<titleInfo" + (family == "30" ? authority : std::string()) + ">" + title + parts + "</titleInfo>";

  // Subdivisions are grouped by code, not kept in field order: a 150 with $a, $z, $x and $v gives
  // its main topic, then genre, topic and geographic.
  SfdMoveTop();
  while (SfdFindNext("v", "")) heading += element("genre", "v", "v");
  SfdMoveTop();
  while (SfdFindNext("x", "")) heading += element("topic", "x", "x");
  SfdMoveTop();
  while (SfdFindNext("y", "")) heading += XmlTags("temporal", XmlConditionText(SfdText()));
  SfdMoveTop();
  while (SfdFindNext("z", "")) heading += XmlTags("geographic", XmlConditionText(SfdText()));
  return heading;
}

// Binds the default namespace to MADS and the mods prefix, both of which the elements of a mads
// record rely on.
void AppendMadsCollectionHead(const Utf8MarcRecordClass& r, std::string& out) {
  const auto q = [&](std::string_view v) { return r.AddQuotes(v); };
  out += kXmlDeclaration;
  out.append(kCrlf).append("<madsCollection xmlns:xlink=").append(q(xml_ns::kXlink));
  out.append(kCrlf).append("     xmlns=").append(q(xml_ns::kMads));
  out.append(kCrlf).append("     xmlns:mods=").append(q(xml_ns::kModsV3));
  out.append(kCrlf).append("     xmlns:xsi=").append(q(xml_ns::kXmlSchemaInstance));
  out.append(kCrlf)
      .append("     xsi:schemaLocation=")
      .append(q(std::string(xml_ns::kMads) + " " + std::string(xml_ns::kMadsSchema)))
      .append(">");
}

void AppendMadsCollectionTail(std::string& out) { out.append(kCrlf).append("</madsCollection>"); }

bool WriteMadsDocument(XmlWriterContext& c) {
  Utf8MarcRecordClass& r = c.Record;
  std::string& out = c.Out;
  const auto q = [&](std::string_view v) { return r.AddQuotes(v); };

  // The authorized heading first: MADS requires it, so a record without
  // one is refused, its cursor as it was.
  const int64_t field = r.FldPointer(), subfield = r.SfdPointer();
  const std::string code = IsSubjectAuthority(r) ? SubjectSystem(r) : std::string("naf");
  std::string authority;
  // Stays empty when there is no 1XX field, or when its tag is of a family that
  // XmlMadsAssembleHeading does not handle.
  if (r.FldFindFirst("1", "")) authority = r.XmlMadsAssembleHeading(code);
  if (authority.empty()) {
    r.FldPointer(field);
    r.SfdPointer(subfield);
    return false;
  }

  // With RecordOnly set, the output is a bare mads element without XML declaration or namespace
  // bindings, so it has to be placed inside an element that declares them.
  if (!c.RecordOnly) AppendMadsCollectionHead(r, out);
  out.append(kCrlf).append("\t<mads>");

  auto block = [&](std::string_view open, std::string_view heading, std::string_view close) {
    out.append(c.CrlfTabTab).append(open).append(kCrlf).append(heading).append(c.CrlfTabTab).append(close);
  };
  block("<authority>", authority, "</authority>");

  // The cursor still stands at the 1XX field, and FldFindNext searches onward from there; going to
  // the top first also reaches 5XX fields that come earlier in the record.
  r.FldMoveTop();
  while (r.FldFindNext("5", "")) {
    // Read before the heading is built, because the search for $w moves the subfield cursor. The
    // view refers to a string literal, so it stays valid afterwards.
    const std::string_view type = RelationType(r);
    r.SfdMoveTop();
    const std::string heading = r.XmlMadsAssembleHeading("");
    if (!heading.empty()) block("<related type=" + q(type) + ">", heading, "</related>");
  }

  r.FldMoveTop();
  while (r.FldFindNext("7", "")) {
    const std::string tag = r.FldTag();
    // The search for "7" stops at any 7XX tag, so the heading tags are picked out here. A 748 is
    // passed over although XmlMadsAssembleHeading could build it.
    if (tag != "700" && tag != "710" && tag != "711" && tag != "730" && tag != "750" && tag != "751" && tag != "755")
      continue;
    const std::string linked = LinkingAuthority(r);
    // A linking heading whose authority is unknown is left out altogether, for example one with
    // second indicator 4, or 7 without a $2.
    if (linked.empty()) continue;
    r.SfdMoveTop();
    const std::string heading = r.XmlMadsAssembleHeading(linked);
    if (!heading.empty()) block("<related >", heading, "</related>");
  }

  r.FldMoveTop();
  while (r.FldFindNext("4", "")) {
    const std::string_view type = VariantType(r);
    r.SfdMoveTop();
    const std::string heading = r.XmlMadsAssembleHeading("");
    if (!heading.empty()) block("<variant type=" + q(type) + ">", heading, "</variant>");
  }

  r.FldMoveTop();
  while (r.FldFindNext("856", "")) {
    std::string label;
    bool labelled = false;
    // $z wins over $3. The label is copied before the search for $u moves the cursor, and the flag
    // is kept apart from the text so that an empty label still gives a displayLabel attribute.
    if (r.SfdFindFirst("z", "") || r.SfdFindFirst("3", "")) {
      label = r.SfdText();
      labelled = true;
    }
    if (!r.SfdFindFirst("u", "")) continue;
    out.append(c.CrlfTabTabTab);
    out.append(labelled ? "<url displayLabel=" + q(r.XmlAttributeText(label)) + ">" : std::string("<url>"));
    out.append(r.XmlConditionText(r.SfdText())).append("</url>");
  }

  auto identifier = [&](std::string_view type, std::string_view text) {
    out.append(c.CrlfTabTabTab).append("<identifier type=").append(q(type)).append(">");
    out.append(r.XmlConditionText(text)).append("</identifier>");
  };
  // The mere presence of a 010 rules out the 035 fields, even when it has no $a.
  if (r.FldFindFirst("010", "")) {
    if (r.SfdFindFirst("a", "")) identifier("lccn", r.SfdText());
  } else {
    for (bool found = r.FldFindFirst("035", ""); found; found = r.FldFindNext("035", "")) {
      r.SfdMoveTop();
      // Looks at the first subfield whatever its code. The first 035 with "(DNLM)" in that text is
      // written whole, prefix included, and ends the search.
      if (!r.SfdMoveNext(true)) continue;
      const std::string text = r.SfdText();
      if (text.find("(DNLM)") != std::string::npos) {
        identifier("dnlm", text);
        break;
      }
    }
  }
  r.FldMoveTop();
  while (r.FldFindNext("02", "")) {
    // The search for "02" also finds tags such as 024, so the two wanted ones are tested in full.
    const std::string tag = r.FldTag();
    if ((tag == "020" || tag == "022") && r.SfdFindFirst("a", ""))
      identifier(tag == "020" ? "isbn" : "issn", r.SfdText());
  }

  std::string info;
  const bool cataloguing = r.FldFindFirst("040", "");
  if (cataloguing && r.SfdFindFirst("a", "")) {
    info.append(c.TabTabTab).append("<mods:recordContentSource authority=").append(q("marcorg")).append(">");
    info.append(r.XmlConditionText(r.SfdText())).append("</mods:recordContentSource>").append(c.CrlfTabTabTab);
  }
  info.append("<mods:recordCreationDate encoding=").append(q("marc")).append(">");
  // Characters 0 to 5 of the 008: one that begins "240517s2024" gives "240517". The element is
  // written whether or not the record has an 008.
  info.append(r.XmlConditionText(r.Get008Value(0, 6))).append("</mods:recordCreationDate>");
  if (r.FldFindFirst("005", "")) {
    info.append(c.CrlfTabTabTab).append("<mods:recordChangeDate encoding=").append(q("iso8601")).append(">");
    info.append(r.XmlConditionText(r.FldText())).append("</mods:recordChangeDate>");
  }
  if (r.FldFindFirst("001", "")) {
    // Copied before the search for 003 moves the cursor off the 001 field.
    const std::string number = r.FldText();
    info.append(c.CrlfTabTabTab).append("<mods:recordIdentifier");
    if (r.FldFindFirst("003", "")) info.append(" source=").append(q(r.XmlAttributeText(r.FldText())));
    info.append(">").append(r.XmlConditionText(number)).append("</mods:recordIdentifier>");
  }
  // The 040 has to be found again, since the searches for 005, 001 and 003 may have moved the
  // cursor away from it.
  if (cataloguing && r.FldFindFirst("040", "") && r.SfdFindFirst("b", "")) {
    info.append(c.CrlfTabTabTab).append("<mods:languageOfCataloging><mods:languageTerm authority=");
    info.append(q("iso639-2b")).append(">").append(r.XmlConditionText(r.SfdText()));
    info.append("</mods:languageTerm></mods:languageOfCataloging>");
  }
  out.append(c.CrlfTabTab)
      .append("<recordInfo>")
      .append(kCrlf)
      .append(info)
      .append(c.CrlfTabTab)
      .append("</recordInfo>");
  out.append(kCrlf).append("\t</mads>");
  if (!c.RecordOnly) AppendMadsCollectionTail(out);
  return true;
}

}  // namespace vellory
