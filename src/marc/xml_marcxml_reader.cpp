// MARCXML input: XmlRecordIn and XmlRecordInWithScrewyDiacritics.
//
// The text is read once, front to back, by the markup reader; the first
// record's leader and fields are gathered and then stored through
// NewRecord, FldAdd and SfdAdd, so that the record is made as any record
// built field by field is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml_markup.h"
#include "platform/encoding.h"
#include "platform/yield_hook.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

enum class Element { kNone, kCollection, kRecord, kLeader, kControlField, kDataField, kSubfield };

// The element a name stands for under the prefix chosen for the text.
Element ElementOf(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return Element::kNone;
  const std::string_view local = name.substr(prefix.size());
  // The length tells the names apart but for "record" and "leader".
  switch (local.size()) {
    case 8:
      if (local == "subfield") return Element::kSubfield;
      break;
    case 9:
      if (local == "datafield") return Element::kDataField;
      break;
    case 12:
      if (local == "controlfield") return Element::kControlField;
      break;
    case 6:
      if (local == "leader") return Element::kLeader;
      if (local == "record") return Element::kRecord;
      break;
    case 10:
      if (local == "collection") return Element::kCollection;
      break;
    default: break;
  }
  return Element::kNone;
}

std::string_view ChoosePrefix(std::string_view text) {
  if (text.find("<marc:") != std::string_view::npos) return "marc:";
  if (text.find("<marcxml:") != std::string_view::npos) return "marcxml:";
  return "";
}

bool IsThreeDigits(std::string_view tag) {
  return tag.size() == 3 && tag[0] >= '0' && tag[0] <= '9' && tag[1] >= '0' && tag[1] <= '9' && tag[2] >= '0' &&
         tag[2] <= '9';
}

// The first character of an attribute value (its references decoded), or
// `none` when there is no such attribute or it is empty.
std::string FirstCharacterOf(std::string_view attributes, std::string_view name, std::string_view none) {
  std::string_view raw;
  if (!FindXmlAttribute(attributes, name, raw)) return std::string(none);
  std::string value;
  AppendXmlUnescaped(value, raw);
  if (value.empty()) return std::string(none);
  return value.substr(0, Utf8LeadOctets(static_cast<unsigned char>(value[0])));
}

std::string AttributeOf(std::string_view attributes, std::string_view name) {
  std::string_view raw;
  std::string value;
  if (FindXmlAttribute(attributes, name, raw)) AppendXmlUnescaped(value, raw);
  return value;
}

// Whether a subfield text holds a reference or a no-break space, which
// XmlUnconditionText would change. (A loop over the octets: find_first_of
// looks each octet up in its set with a call of its own.)
bool NeedsDecoding(std::string_view s) {
  bool any = false;
  for (const char c : s) any |= c == '&' || c == '\xC2';
  return any;
}

void DropLineBreaks(std::string& s) {
  size_t w = 0;
  for (const char c : s)
    if (c != '\n' && c != '\r') s[w++] = c;
  s.resize(w);
}

// A delimiter, end of field or end of record that a reference produced
// would become structure in the record: it is written as U+FFFD (a blank in
// the single-byte sets).
void ReplaceStructureOctets(std::string& s, bool utf8) {
  bool any = false;
  for (const char c : s) any |= c == '\x1D' || c == '\x1E' || c == '\x1F';
  if (!any) return;
  std::string out;
  out.reserve(s.size() + 8);
  for (const char c : s) {
    if (c == '\x1D' || c == '\x1E' || c == '\x1F') {
      out.append(utf8 ? "\xEF\xBF\xBD" : " ");
    } else {
      out.push_back(c);
    }
  }
  s.swap(out);
}

struct GatheredSubfield {
  std::string Code;
  std::string Text;
};

struct GatheredField {
  std::string Tag;
  std::string Indicators;
  std::string Text;  // control fields
  std::vector<GatheredSubfield> Subfields;
  bool Control = false;
};

}  // namespace

void Utf8MarcRecordClass::XmlRecordIn(std::string_view vNewValue) {
  MarcRecordIn(std::string_view());
  if (vNewValue.empty()) return;
  const std::string_view prefix = ChoosePrefix(vNewValue);

  std::string leader;
  bool haveLeader = false;
  std::vector<GatheredField> fields;
  GatheredField* field = nullptr;        // the data field being read
  GatheredSubfield* subfield = nullptr;  // the subfield being read
  Element open = Element::kNone;         // leader, control field or subfield whose text is read
  std::string raw;                       // that element's text, segments joined
  std::string piece;
  const bool utf8 = utf8Mode_;

  // The text of the element just closed, decoded for its role.
  auto finishText = [&](Element e) -> std::string {
    std::string out;
    if (e == Element::kSubfield) return std::move(raw);
    AppendXmlUnescaped(out, raw);
    return out;
  };

  XmlMarkupReader reader(vNewValue);
  bool done = false;
  while (!done) {
    const XmlToken t = reader.Next();
    switch (t.Type) {
      case XmlToken::kEndOfText: done = true; break;
      case XmlToken::kText:
        if (open == Element::kSubfield) {
          // References decoded first, so that a character written as a
          // reference is decomposed like one written as it is.
          piece.assign(t.Text);
          DropLineBreaks(piece);
          if (!NeedsDecoding(piece)) {
            raw += piece;  // no reference and no no-break space: nothing to decode
          } else if (utf8) {
            raw += XmlUnconditionText(piece, true);
          } else {
            AppendXmlUnescaped(raw, piece);
          }
        } else if (open != Element::kNone) {
          raw.append(t.Text);
        }
        break;
      case XmlToken::kCData:
        if (open == Element::kSubfield) {
          piece.assign(t.Text);
          DropLineBreaks(piece);
          raw += piece;
        } else if (open != Element::kNone) {
          // Other elements decode their text when they close: CDATA is
          // kept from that by writing its "&" as a reference.
          for (const char c : t.Text) {
            if (c == '&') {
              raw.append("&amp;");
            } else {
              raw.push_back(c);
            }
          }
        }
        break;
      case XmlToken::kStart: {
        const Element e = ElementOf(t.Text, prefix);
        if (e == Element::kNone || e == Element::kCollection || e == Element::kRecord) break;
        YieldToUi();
        if (e == Element::kSubfield) {
          if (field == nullptr) break;
          field->Subfields.push_back({FirstCharacterOf(t.Attributes, "code", ""), std::string()});
          subfield = &field->Subfields.back();
          if (!t.SelfClosing) {
            open = Element::kSubfield;
            raw.clear();
          } else {
            subfield = nullptr;
          }
          break;
        }
        // A leader or field element ends any element left open.
        field = nullptr;
        subfield = nullptr;
        open = Element::kNone;
        if (e == Element::kLeader) {
          if (haveLeader) break;  // only the first leader counts
          open = Element::kLeader;
          raw.clear();
          if (t.SelfClosing) {
            open = Element::kNone;
            haveLeader = true;
          }
          break;
        }
        fields.emplace_back();
        GatheredField& f = fields.back();
        f.Tag = AttributeOf(t.Attributes, "tag");
        if (e == Element::kControlField) {
          f.Control = true;
          if (!t.SelfClosing) {
            open = Element::kControlField;
            raw.clear();
          }
        } else {
          f.Indicators = FirstCharacterOf(t.Attributes, "ind1", " ") + FirstCharacterOf(t.Attributes, "ind2", " ");
          if (!t.SelfClosing) field = &f;
        }
        break;
      }
      case XmlToken::kEnd: {
        const Element e = ElementOf(t.Text, prefix);
        if (e == Element::kRecord) {
          // The first record ends here, and the reading with it.
          done = true;
          break;
        }
        if (e == Element::kNone || e != open) {
          if (e == Element::kDataField) field = nullptr;
          break;
        }
        std::string text = finishText(e);
        if (e == Element::kLeader) {
          leader = std::move(text);
          haveLeader = true;
        } else if (e == Element::kControlField) {
          fields.back().Text = std::move(text);
        } else if (e == Element::kSubfield && subfield != nullptr) {
          if (MayDecompose(text)) {
            bool changed = false;
            text = DecomposeUnicodeCharactersInString(text, changed);
          }
          ReplaceStructureOctets(text, utf8);
          subfield->Text = std::move(text);
          subfield = nullptr;
        }
        open = Element::kNone;
        break;
      }
    }
  }
  if (!haveLeader) return;
  // A leader position holds one ASCII character: any other character
  // (U+FFFD standing for one the writer could not write, say) takes one
  // position as a blank, so the positions after it stay in place.
  std::string positions;
  positions.reserve(24);
  for (size_t i = 0; i < leader.size() && positions.size() < 24;) {
    const unsigned char c = static_cast<unsigned char>(leader[i]);
    if (c < 0x80) {
      positions.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    char32_t cp = 0;
    const size_t len = Utf8SequenceAt(leader, i, cp);
    positions.push_back(' ');
    i += len == 0 ? 1 : len;
  }
  leader = std::move(positions);
  leader.resize(24, ' ');

  NewRecord(leader.substr(6, 1), leader.substr(7, 1));
  const std::string format = MarcRecordFormat();
  const char f = format.empty() ? '?' : format[0];
  // The record status and the type of control always; the encoding level,
  // cataloguing form and multipart level as the format has them.
  ChangeLeaderValue(5, leader.substr(5, 1));
  ChangeLeaderValue(8, leader.substr(8, 1));
  if (f == 'A') {
    ChangeLeaderValue(17, leader.substr(17, 1));
  } else if (f == 'H') {
    ChangeLeaderValue(17, leader.substr(17, 2));
  } else if (f == 'B' || f == 'D' || f == 'F' || f == 'M' || f == 'P' || f == 'S' || f == 'U') {
    ChangeLeaderValue(17, leader.substr(17, 3));
  }

  // The 005 and 008 of the text take the place of the new record's, in the
  // order the text gives its control fields.
  for (const char* tag : {"005", "008"}) {
    for (const GatheredField& g : fields) {
      if (!g.Control || g.Tag.compare(0, 3, tag) != 0) continue;
      if (FldFindFirst(tag, "")) {
        // The record's 008 is no longer the deleted one: FldAdd would
        // write the text's 008 into it.
        if (store_.Field008Index() == fldPointer_) store_.SetField008Index(-1);
        FldDelete();
      }
      break;
    }
  }
  for (const GatheredField& g : fields) {
    if (!g.Control || g.Tag.size() < 3) continue;
    FldAdd(g.Tag.substr(0, 3), "", g.Text, false);
  }
  for (GatheredField& g : fields) {
    if (g.Control || g.Subfields.empty() || g.Tag.size() < 3) continue;
    const std::string tag = g.Tag.substr(0, 3);
    // FldAdd refuses such a tag; its subfields must not go to another field.
    if (!IsThreeDigits(tag)) continue;
    FldAdd(tag, g.Indicators, "", false);
    for (GatheredSubfield& s : g.Subfields) SfdAdd(s.Code, s.Text);
  }
}

void Utf8MarcRecordClass::XmlRecordInWithScrewyDiacritics(std::string_view sRecord, int32_t lScrewyStyle) {
  if (lScrewyStyle != 1 && lScrewyStyle != 2) {
    XmlRecordIn(sRecord);
    return;
  }
  // Only octets outside well-formed UTF-8 are repaired: 180 and 184 are
  // also continuation octets of UTF-8 letters such as "ô" and "ø".
  std::string out;
  out.reserve(sRecord.size() + sRecord.size() / 8);
  size_t i = 0;
  while (i < sRecord.size()) {
    const unsigned char c = static_cast<unsigned char>(sRecord[i]);
    char32_t cp = 0;
    const size_t len = c < 0x80 ? 1 : Utf8SequenceAt(sRecord, i, cp);
    if (len != 0) {
      out.append(sRecord.substr(i, len));
      i += len;
      continue;
    }
    if (lScrewyStyle == 1) {
      switch (c) {
        case 152: out.append("\xCC\x83"); break;  // U+0303
        case 168: out.append("\xCC\x88"); break;  // U+0308
        case 180: out.append("\xCC\x81"); break;  // U+0301
        case 184: out.append("\xCC\xA7"); break;  // U+0327
        default: out.push_back(static_cast<char>(c)); break;
      }
    } else {
      out += Utf8CharClass::Marc82Utf8(sRecord.substr(i, 1), "O");
      YieldToUi();
    }
    ++i;
  }
  XmlRecordIn(out);
}

}  // namespace vellory
