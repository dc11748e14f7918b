// MODS relatedItem: one element per field that describes another resource
// (series statements and series added entries, the original of a
// reproduction, name-title and title entries of contained works, the
// linking entries 760 to 787 with the part of a host item, and related
// electronic resources), in record order.
//
// MODS 3.2 holds neither a titleInfo inside a titleInfo nor a
// physicalDescription or identifier inside one, a title only inside a
// titleInfo, a name's text only in a namePart and an internetMediaType
// only in a physicalDescription: a linking entry's $p and $s titles are
// titleInfo elements of their own after its titleInfo, a physical form and
// an issn stand beside the titleInfo, the title of a 534 has a titleInfo
// and its name a namePart, and an 856's media type a physicalDescription.
#include <string>
#include <string_view>

#include "marc/record/record_view.h"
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

constexpr std::string_view kEveryLetter = "abcdefghijklmnopqrstuvwxyz";

enum class Kind {
  kNone,              // admitted, writes nothing
  kSeriesTitle,       // 440
  kSeriesStatements,  // 490, first indicator 0
  kOriginal,          // 534
  kNameTitle,         // 700, 710, 711 with $t; 800, 810, 811
  kUniformTitle,      // 730, second indicator 2
  kTitle,             // 740, second indicator 2
  kUniformSeries,     // 830
  kLinkingEntry,      // 760 to 787
  kElectronic,        // 856, second indicator 2, with $q
};

// What a field must hold to be admitted by its row.
enum class Condition { kAlways, kFirstIndicator0, kHasT, kSecondIndicator2, kSecondIndicator2AndQ };

// The admission table: the first row whose tags hold the field's tag
// decides; a field whose condition fails, and a tag in no row, is skipped.
// A type "" writes no type attribute.
struct AdmissionRow {
  int From, To;  // a tag, or a range of tags, by number
  Condition When;
  std::string_view Type;
  Kind What;
};
constexpr AdmissionRow kAdmissions[] = {
    {440, 440, Condition::kAlways, "series", Kind::kSeriesTitle},
    {490, 490, Condition::kFirstIndicator0, "series", Kind::kSeriesStatements},
    // Admitted with no content: nothing is written for it.
    {510, 510, Condition::kAlways, "isReferencedBy", Kind::kNone},
    {534, 534, Condition::kAlways, "original", Kind::kOriginal},
    {700, 700, Condition::kHasT, "constituent", Kind::kNameTitle},
    {710, 710, Condition::kHasT, "constituent", Kind::kNameTitle},
    {711, 711, Condition::kHasT, "constituent", Kind::kNameTitle},
    {730, 730, Condition::kSecondIndicator2, "constituent", Kind::kUniformTitle},
    {740, 740, Condition::kSecondIndicator2, "constituent", Kind::kTitle},
    {760, 760, Condition::kAlways, "series", Kind::kLinkingEntry},
    {762, 762, Condition::kAlways, "series", Kind::kLinkingEntry},
    {770, 770, Condition::kAlways, "constituent", Kind::kLinkingEntry},
    {774, 774, Condition::kAlways, "constituent", Kind::kLinkingEntry},
    {772, 772, Condition::kAlways, "host", Kind::kLinkingEntry},
    {773, 773, Condition::kAlways, "host", Kind::kLinkingEntry},
    {775, 775, Condition::kAlways, "otherVersion", Kind::kLinkingEntry},
    {776, 776, Condition::kAlways, "otherFormat", Kind::kLinkingEntry},
    {780, 780, Condition::kAlways, "preceding", Kind::kLinkingEntry},
    {785, 785, Condition::kAlways, "succeeding", Kind::kLinkingEntry},
    {786, 786, Condition::kAlways, "original", Kind::kLinkingEntry},
    {765, 765, Condition::kAlways, "", Kind::kLinkingEntry},
    {767, 767, Condition::kAlways, "", Kind::kLinkingEntry},
    {777, 777, Condition::kAlways, "", Kind::kLinkingEntry},
    {787, 787, Condition::kAlways, "", Kind::kLinkingEntry},
    {760, 787, Condition::kAlways, "", Kind::kNone},
    {800, 800, Condition::kAlways, "series", Kind::kNameTitle},
    {810, 810, Condition::kAlways, "series", Kind::kNameTitle},
    {811, 811, Condition::kAlways, "series", Kind::kNameTitle},
    {830, 830, Condition::kAlways, "series", Kind::kUniformSeries},
    {800, 830, Condition::kAlways, "series", Kind::kNone},
    {856, 856, Condition::kSecondIndicator2AndQ, "", Kind::kElectronic},
};

bool Holds(const MarcFieldView& f, Condition when) {
  switch (when) {
    case Condition::kAlways: return true;
    case Condition::kFirstIndicator0: return Indicator(f, 1) == "0";
    case Condition::kHasT: return FirstSubfieldCoded(f, "t").has_value();
    case Condition::kSecondIndicator2: return Indicator(f, 2) == "2";
    case Condition::kSecondIndicator2AndQ: return Indicator(f, 2) == "2" && FirstSubfieldCoded(f, "q").has_value();
  }
  return false;
}

// The row that admits the field; nullptr when it is skipped. Read from the
// record view, so the cursor goes only to the fields that are admitted.
const AdmissionRow* Admit(const MarcFieldView& f) {
  const int tag = mods::TagNumber(f.Tag());
  if (tag < 440 || tag > 856) return nullptr;
  for (const AdmissionRow& row : kAdmissions) {
    if (tag < row.From || tag > row.To) continue;
    return Holds(f, row.When) ? &row : nullptr;
  }
  return nullptr;
}

// The relatedItem start tag's attribute texts and its children.
struct Item {
  std::string Type;
  std::string Label;
  std::string Content;
};

void OpenRelatedItem(ModsDocumentState& s, const Item& item) {
  s.C.Out.append(s.C.CrlfTabTab).append("<relatedItem").append(item.Type).append(item.Label).append(">");
}

// The common writer: nothing for an empty content.
void WriteItem(ModsDocumentState& s, const Item& item) {
  if (item.Content.empty()) return;
  OpenRelatedItem(s, item);
  s.C.Out.append(item.Content).append("</relatedItem>");
}

// A relatedItem holding one titleInfo, written whatever the titleInfo holds.
void WriteTitleItem(ModsDocumentState& s, const Item& item, std::string_view group, std::string_view after = "") {
  OpenRelatedItem(s, item);
  s.C.Out.append("<titleInfo>").append(group).append("</titleInfo>").append(after).append("</relatedItem>");
}

// Gathers `path` from the current subfield and puts the cursor back on it,
// so that a walk over the subfields goes on from there.
std::string GatherHere(Utf8MarcRecordClass& r, std::string_view path, std::string_view codes, std::string_view stop) {
  const int64_t at = r.SfdPointer();
  std::string element = Gather(r, path, codes, stop);
  r.SfdPointer(at);
  return element;
}

// One partNumber for each $n and $p after the field's first subfield with
// code `after` (none when it has none).
void Parts(Utf8MarcRecordClass& r, std::string_view after, std::string& group) {
  if (!r.SfdFindFirst(after, "")) return;
  while (r.SfdMoveNext(true)) {
    const std::string code = r.SfdCode();
    if (code == "n" || code == "p") group.append(GatherHere(r, "partNumber", code, kEveryLetter));
  }
}

// The physical form: the escaped first $h inside a physicalDescription.
std::string PhysicalForm(Utf8MarcRecordClass& r) {
  std::string h;
  if (!mods::FirstSubfieldText(r, "h", h)) return std::string();
  std::string form = "<physicalDescription>";
  AppendEscapedElement(r, form, "form", h);
  return form.append("</physicalDescription>");
}

void SeriesTitle(ModsDocumentState& s, const Item& item) {
  Utf8MarcRecordClass& r = s.C.Record;
  const std::string part = GatherAt(r, "v", "partNumber", "v", "avx");
  std::string title = GatherFromFirst(r, "title", "a", "avx");
  WriteTitleItem(s, item, title + part);
}

// Each $a opens a statement; a $v gives the pending one its part number and
// writes it; a statement still pending at the next $a or at the end of the
// field is written without one.
void SeriesStatements(ModsDocumentState& s, const Item& item) {
  Utf8MarcRecordClass& r = s.C.Record;
  std::string title;
  bool pending = false;
  r.SfdMoveTop();
  while (r.SfdMoveNext(true)) {
    const std::string code = r.SfdCode();
    if (code == "a") {
      if (pending) WriteTitleItem(s, item, title);
      title = GatherHere(r, "title", "a", "av");
      pending = true;
    } else if (code == "v") {
      const std::string part = GatherHere(r, "partNumber", "v", "a");
      if (pending) WriteTitleItem(s, item, title + part);
      pending = false;
    }
  }
  if (pending) WriteTitleItem(s, item, title);
}

void Original(Utf8MarcRecordClass& r, Item& item) {
  std::string& c = item.Content;
  const std::string title = GatherAt(r, "t", "title", "t");
  if (!title.empty()) c.append("<titleInfo>").append(title).append("</titleInfo>");
  const std::string name = GatherAt(r, "a", "namePart", "a");
  if (!name.empty()) c.append("<name>").append(name).append("</name>");
  const std::string origin = GatherAt(r, "c", "publisher", "c") + GatherAt(r, "b", "edition", "b");
  if (!origin.empty()) c.append("<originInfo>").append(origin).append("</originInfo>");
  c.append(GatherAt(r, "x", "identifier type=\"issn\"", "x"));
  c.append(GatherAt(r, "z", "identifier type=\"isbn\"", "z"));
}

void NameTitle(Utf8MarcRecordClass& r, const std::string& tag, std::string_view prefix, Item& item) {
  const bool series = tag[0] == '8';
  // X00 personal, X10 corporate, X11 conference.
  const char kind = tag[2] == '1' ? '2' : tag[1] == '1' ? '1' : '0';
  const std::string part = series ? GatherAt(r, "v", "partNumber", "v", kEveryLetter) : std::string();
  std::string group = GatherAt(r, "t", "title", kind == '2' ? "tgfklsv" : "tgfklmors");
  group.append(part);
  Parts(r, "t", group);
  if (!group.empty()) item.Content.append("<titleInfo>").append(group).append("</titleInfo>");

  std::string role;
  if (kind == '0') {
    if (!mods::FirstSubfieldText(r, "e", role)) role = "Contributor";
  } else if (kind == '1') {
    if (!mods::FirstSubfieldText(r, "4", role)) mods::FirstSubfieldText(r, "e", role);
  } else {
    mods::FirstSubfieldText(r, "4", role);
  }
  r.SfdMoveTop();
  // The entry's name always carries the authority "naf".
  if (kind == '0') {
    r.XmlModsAssembleNamePersonal(item.Content, role, "personal", prefix, "naf");
  } else if (kind == '1') {
    r.XmlModsAssembleNameCorporate(item.Content, role, "corporate", prefix, "naf");
  } else {
    r.XmlModsAssembleNameConference(item.Content, role, "conference", prefix, "naf");
  }
}

// Fields 730 and 740 with second indicator 2, and 830: the titleInfo, then the
// physical form and the issn beside it.
std::string TitleGroup(Utf8MarcRecordClass& r, std::string_view codes, std::string_view part = "") {
  std::string group = GatherFromFirst(r, "title", codes);
  group.append(part);
  Parts(r, "a", group);
  return group;
}

void UniformTitle(Utf8MarcRecordClass& r, bool withIssn, std::string_view codes, Item& item) {
  const std::string group = TitleGroup(r, codes);
  if (!group.empty()) item.Content.append("<titleInfo>").append(group).append("</titleInfo>");
  item.Content.append(PhysicalForm(r));
  if (withIssn) item.Content.append(GatherAt(r, "x", "identifier type=\"issn\"", "x"));
}

void UniformSeries(ModsDocumentState& s, const Item& item) {
  Utf8MarcRecordClass& r = s.C.Record;
  const std::string part = GatherAt(r, "v", "partNumber", "v", kEveryLetter);
  const std::string group = TitleGroup(r, "adfgklmors", part);
  const std::string after = PhysicalForm(r) + GatherAt(r, "x", "identifier type=\"issn\"", "x");
  if (group.empty() && after.empty()) return;
  OpenRelatedItem(s, item);
  std::string& out = s.C.Out;
  if (!group.empty()) out.append("<titleInfo>").append(group).append("</titleInfo>");
  out.append(after).append("</relatedItem>");
}

// The part of the host a 773's $q names: up to three levels before the
// colons, the rest (colons included) as the start of the extent.
void PartDetails(std::string_view text, std::string& content) {
  std::string details;
  for (int level = 1;; ++level) {
    const size_t colon = level < 4 ? text.find(':') : std::string_view::npos;
    const std::string_view piece = text.substr(0, colon);
    text = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    if (level == 4) {
      details.append("<extent><start>").append(piece).append("</start></extent>");
    } else {
      details.append("<detail level=\"").push_back(static_cast<char>('0' + level));
      details.append("\"><number>").append(piece).append("</number></detail>");
    }
    if (text.empty()) break;
  }
  content.append("<part>").append(details).append("</part>");
}

void LinkingEntry(Utf8MarcRecordClass& r, const MarcFieldView& f, const std::string& tag, Item& item) {
  const mods::FirstSubfields first(r, f);
  const bool host = tag == "773";
  // The label: $i, or for a host item its $3 before its $i.
  const char labelCode = host && first.Has('3') ? '3' : 'i';
  if (first.Has(labelCode))
    item.Label.assign(" displayLabel=").append(r.AddQuotes(r.XmlAttributeText(first.Text(labelCode))));
  std::string& c = item.Content;
  const std::string creator = first.GatherAt('a', "namePart", "a");
  if (!creator.empty()) {
    c.append("<name>").append(creator).append("<role><roleTerm type=\"text\">creator</roleTerm></role></name>");
  }
  c.append("<titleInfo>").append(first.GatherAt('t', "title", "t")).append(first.GatherAt('g', "partNumber", "g"));
  c.append("</titleInfo>");
  const std::string abbreviated = first.GatherAt('p', "title", "p");
  if (!abbreviated.empty()) c.append("<titleInfo type=\"abbreviated\">").append(abbreviated).append("</titleInfo>");
  const std::string uniform = first.GatherAt('s', "title", "s");
  if (!uniform.empty()) c.append("<titleInfo type=\"uniform\">").append(uniform).append("</titleInfo>");

  const bool otherVersion = tag == "775";
  std::string origin;
  if (otherVersion) origin.append(first.GatherAt('f', "place><placeTerm type=\"code\"", "f"));
  origin.append(first.GatherAt('d', "publisher", "d")).append(first.GatherAt('b', "edition", "b"));
  if (!origin.empty()) c.append("<originInfo>").append(origin).append("</originInfo>");
  if (otherVersion && first.Has('e')) {
    c.append("<language><languageTerm type=\"code\" authority=\"iso639-2b\">")
        .append(r.XmlConditionText(first.Text('e')));
    c.append("</languageTerm></language>");
  }
  if (first.Has('h')) {
    c.append("<physicalDescription><extent>").append(r.XmlConditionText(first.Text('h')));
    c.append("</extent></physicalDescription>");
  }
  if (tag == "786" && first.Has('j')) {
    c.append("<subject><temporal encoding=\"iso8601\">").append(r.XmlConditionText(first.Text('j')));
    c.append("</temporal></subject>");
  }
  if (first.Has('n')) c.append("<note>").append(r.XmlConditionText(first.Text('n'))).append("</note>");
  if (tag == "760") c.append(first.GatherAt('o', "identifier", "o"));
  c.append(first.GatherAt('x', "identifier type=\"issn\"", "x"));
  c.append(first.GatherAt('z', "identifier type=\"isbn\"", "z"));
  const std::string& nuc = r.Nuc();
  if (!nuc.empty() && first.Has('w') && first.Text('w').find(nuc) != std::string_view::npos) {
    c.append(first.GatherAt('w', "identifier type=\"local\"", "w"));
  }
  if (!host) return;
  if (first.Has('9')) {
    const std::string_view text = first.Text('9');
    std::string_view type = "unknown";
    std::string_view number = text;
    mods::PersistentIdentifier(text, type, number);
    c.append("<identifier type=\"").append(type).append("\">").append(r.XmlConditionText(number));
    c.append("</identifier>");
  }
  c.append(first.GatherAt('g', "part><text", "g"));
  if (first.Has('q')) PartDetails(r.XmlConditionText(first.Text('q')), c);
}

}  // namespace

void ModsRelatedItemStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  Item item;
  for (const MarcFieldView f : r.RecordView().Fields()) {
    const AdmissionRow* a = Admit(f);
    // An admitted kind without content writes nothing.
    if (a == nullptr || a->What == Kind::kNone) continue;
    const std::string& tag = f.Tag();
    PutCursorOn(r, f);
    item.Type.clear();
    item.Label.clear();
    item.Content.clear();
    if (!a->Type.empty()) item.Type.assign(" type=").append(r.AddQuotes(a->Type));
    r.SfdMoveTop();
    switch (a->What) {
      case Kind::kNone: break;  // not reached
      case Kind::kSeriesTitle: SeriesTitle(s, item); break;
      case Kind::kSeriesStatements: SeriesStatements(s, item); break;
      case Kind::kOriginal: Original(r, item); break;
      case Kind::kNameTitle: NameTitle(r, tag, s.C.CrlfTabTab, item); break;
      case Kind::kUniformTitle: UniformTitle(r, true, "adfgklmors", item); break;
      case Kind::kTitle: UniformTitle(r, false, "a", item); break;
      case Kind::kUniformSeries: UniformSeries(s, item); break;
      case Kind::kLinkingEntry: LinkingEntry(r, f, tag, item); break;
      case Kind::kElectronic: {
        std::string q;
        mods::FirstSubfieldText(r, "q", q);
        item.Content.append("<physicalDescription>");
        AppendEscapedElement(r, item.Content, "internetMediaType", q);
        item.Content.append("</physicalDescription>");
        break;
      }
    }
    WriteItem(s, item);
  }
}

}  // namespace vellory
