// MODS originInfo: one element, always written, gathered from the 008
// (place code and dates), the fields 044, 245, 260, 033, 046, 250, 310 and
// 321, and leader/07 (issuance). Each child stands on its own line.
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_fields.h"
#include "marc/xml/xml_mods_writer.h"

namespace vellory {
namespace {

class OriginChildren {
 public:
  explicit OriginChildren(ModsDocumentState& s) : s_(s), r_(s.C.Record) {}

  // A child on a line of its own: three tabs, the first one after the
  // start tag's line, the others after CR LF; prefix replaces the CR LF and
  // three tabs of a child that is not the first.
  void Add(std::string_view start, std::string_view text, std::string_view prefix = {}) {
    if (text_.empty()) {
      text_.append(s_.C.TabTabTab);
    } else {
      text_.append(prefix.empty() ? s_.C.CrlfTabTabTab : prefix);
    }
    text_.append(r_.XmlTags(start, text));
  }

  // A place holding one placeTerm of the given type.
  void AddPlace(std::string_view type, std::string_view escapedText) {
    std::string term = "placeTerm type=";
    term.append(r_.AddQuotes(type)).append(" authority=").append(r_.AddQuotes("marccountry"));
    Add("place", r_.XmlTags(term, escapedText));
  }

  // The first subfield with the code, escaped, as a child; nothing when
  // the field has none.
  void AddFirst(std::string_view code, std::string_view start) {
    if (r_.SfdFindFirst(code, "")) Add(start, r_.XmlConditionText(r_.SfdText()));
  }

  const std::string& Text() const { return text_; }

 private:
  ModsDocumentState& s_;
  Utf8MarcRecordClass& r_;
  std::string text_;
};

bool IsIn(std::string_view set, const std::string& value) {
  return value.size() == 1 && set.find(value[0]) != std::string_view::npos;
}

// The dates of 008/07-10 (D1) and 008/11-14 (D2) by the type of date,
// 008/06. A date is given unless it is four blanks. In the
// digital-collection variant the first date written carries keyDate.
void AddDatesFrom008(OriginChildren& children, ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  const std::string type = r.Get008Value(6, 1);
  const bool single = IsIn("eprs", type);
  const bool range = IsIn("cdikmu", type);
  const bool questionable = type == "q";
  const bool copyright = type == "t";
  if (!single && !range && !questionable && !copyright) return;

  const auto date = [&](std::string_view element, bool marcEncoded, std::string_view point, const std::string& d) {
    std::string start(element);
    if (s.C.DigitalCollection && !s.KeyDateWritten) {
      start.append(" keyDate=\"yes\"");
      s.KeyDateWritten = true;
    }
    if (questionable) start.append(" qualifier=\"questionable\"");
    if (marcEncoded) start.append(" encoding=\"marc\"");
    if (!point.empty()) start.append(" point=").append(r.AddQuotes(point));
    children.Add(start, r.XmlConditionText(d));
  };
  const std::string d1 = r.Get008Value(7, 4);
  const std::string d2 = r.Get008Value(11, 4);
  const bool given1 = d1 != "    ";
  const bool given2 = d2 != "    ";
  if (single || copyright) {
    if (given1) date("dateIssued", true, "", d1);
    if (copyright && given2) date("copyrightDate", false, "", d2);
    return;
  }
  if (given1) date("dateIssued", true, "start", d1);
  if (given2) date("dateIssued", true, "end", d2);
}

// Frequency from a 310 or 321: every $a and $b from the first $a (or, in a
// field without $a, the first $b) on, joined by one blank. A tab label is
// left out: the frequency of MODS 3.2 has no displayLabel.
void AddFrequency(OriginChildren& children, Utf8MarcRecordClass& r) {
  if (!r.SfdFindFirst("a", "") && !r.SfdFindFirst("b", "")) return;
  const std::string text = r.XmlElementFromSubfields("", 0, "ab", "", " ", false, true);
  if (!text.empty()) children.Add("frequency", text);
}

}  // namespace

void ModsOriginInfoStep(ModsDocumentState& s) {
  Utf8MarcRecordClass& r = s.C.Record;
  OriginChildren children(s);

  // The place code of 008/15-17, unless three blanks or holding the fill
  // character (a record without 008 reads "" and gets an empty one).
  const std::string place = r.Get008Value(15, 3);
  if (place != "   " && place.find(r.MarcFill()) == std::string::npos) {
    children.AddPlace("code", r.XmlConditionText(place));
  }
  const MarcRecordView view = r.RecordView();
  if (const auto f044 = FirstFieldTagged(view, "044")) {
    if (const auto a = FirstSubfieldCoded(*f044, "a")) children.AddPlace("text", r.XmlConditionText(a->Text()));
  }

  // The 245's date ($f, else $g, up to a tab), then each 260 after it.
  if (const auto f245 = FirstFieldTagged(view, "245")) {
    auto date = FirstSubfieldCoded(*f245, "f");
    if (!date) date = FirstSubfieldCoded(*f245, "g");
    if (date) {
      const std::string_view text = date->Text();
      children.Add("dateIssued", r.XmlConditionText(text.substr(0, text.find('\t'))));
    }
    for (const MarcFieldView f : view.FieldsFrom(f245->Slot())) {
      if (!TagIs(f, "260")) continue;
      PutCursorOn(r, f);
      if (r.SfdFindFirst("a", "")) children.AddPlace("text", r.XmlConditionText(r.SfdText()));
      children.AddFirst("b", "publisher");
      children.AddFirst("c", "dateIssued");
      children.AddFirst("g", "dateCreated");
    }
  }

  AddDatesFrom008(children, s);

  // 033: the first $a a start; with the first indicator 2 the next $a the
  // end, on a line indented by two tabs.
  for (const MarcFieldView f : view.Fields()) {
    if (!TagIs(f, "033")) continue;
    PutCursorOn(r, f);
    const std::string_view ind1 = Indicator(f, 1);
    if (ind1 != "0" && ind1 != "1" && ind1 != "2") continue;
    if (!r.SfdFindFirst("a", "")) continue;
    children.Add("dateCaptured encoding=\"iso8601\" point=\"start\"", r.XmlConditionText(r.SfdText()));
    if (ind1 == "2" && r.SfdFindNext("a", "")) {
      children.Add("dateCaptured encoding=\"iso8601\" point=\"end\"", r.XmlConditionText(r.SfdText()), s.C.CrlfTabTab);
    }
  }

  struct DateSubfield {
    std::string_view Code;
    std::string_view Start;
  };
  static constexpr DateSubfield k046[] = {
      {"b", "dateIssued encoding=\"marc\" point=\"start\""},
      {"d", "dateIssued encoding=\"marc\" point=\"end\""},
      {"j", "dateModified"},
      {"k", "dateCreated point=\"start\""},
      {"l", "dateCreated point=\"end\""},
      {"m", "dateValid point=\"start\""},
      {"n", "dateValid point=\"end\""},
  };
  for (const MarcFieldView f : view.Fields()) {
    if (!TagIs(f, "046")) continue;
    PutCursorOn(r, f);
    for (const DateSubfield& d : k046) children.AddFirst(d.Code, d.Start);
  }

  if (const auto f250 = FirstFieldTagged(view, "250")) {
    PutCursorOn(r, *f250);
    children.AddFirst("a", "edition");
  }

  const std::string level = r.GetLeaderValue(7, 1);
  children.Add("issuance", IsIn("bis", level) ? "continuing" : "monographic");

  if (const auto f310 = FirstFieldTagged(view, "310")) {
    PutCursorOn(r, *f310);
    AddFrequency(children, r);
  }
  for (const MarcFieldView f : view.Fields()) {
    if (!TagIs(f, "321")) continue;
    PutCursorOn(r, f);
    AddFrequency(children, r);
  }

  s.C.Out.append(s.C.CrlfTabTab).append("<originInfo>\r\n").append(children.Text());
  s.C.Out.append(s.C.CrlfTabTab).append("</originInfo>");
  // The name authority serves the names up to here only; later steps pass
  // authorities of their own.
  s.NameAuthority.clear();
}

}  // namespace vellory
