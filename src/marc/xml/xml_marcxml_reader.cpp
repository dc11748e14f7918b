// MARCXML input: XmlRecordIn and XmlRecordInWithScrewyDiacritics.
//
// The text is read once, front to back, by the markup reader; the first
// record's leader and fields are gathered and then stored through
// NewRecord, FldAdd and SfdAdd, so that the record is made as any record
// built field by field is.
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_markup.h"
#include "platform/ascii.h"
#include "platform/encoding.h"
#include "platform/yield_hook.h"
#include "text/utf8_char_class.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellory {

namespace {

enum class Element { kNone, kCollection, kRecord, kLeader, kControlField, kDataField, kSubfield };

// The element a name stands for under the prefix chosen for the text.
Element ElementOf(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size()) return Element::kNone;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (name[i] != prefix[i]) return Element::kNone;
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

// An attribute value with its references decoded: the raw value itself
// when it holds no "&", else decoded into `scratch`.
std::string_view DecodedValue(std::string_view raw, std::string& scratch) {
  bool amp = false;
  for (const char c : raw) amp |= c == '&';
  if (!amp) return raw;
  scratch.clear();
  AppendXmlUnescaped(scratch, raw);
  return scratch;
}

// Appends the first character of an attribute value found as `raw` (its
// references decoded), or `none` when the attribute is not there or empty.
void AppendFirstCharacterOf(std::string& out, bool found, std::string_view raw, std::string_view none,
                            std::string& scratch) {
  const std::string_view value = found ? DecodedValue(raw, scratch) : std::string_view();
  if (value.empty()) {
    out.append(none);
    return;
  }
  out.append(value.substr(0, Utf8LeadOctets(static_cast<unsigned char>(value[0]))));
}

// A field's start tag read in one pass: the first value of each of its
// attributes "tag", "ind1" and "ind2".
struct FieldAttributes {
  std::string_view Tag, Ind1, Ind2;
  bool HasTag = false, HasInd1 = false, HasInd2 = false;
};

FieldAttributes ReadFieldAttributes(std::string_view attributes) {
  FieldAttributes a;
  size_t at = 0;
  std::string_view name, value;
  while (NextXmlAttribute(attributes, at, name, value)) {
    if (name == "tag") {
      if (!a.HasTag) a.Tag = value;
      a.HasTag = true;
    } else if (name == "ind1") {
      if (!a.HasInd1) a.Ind1 = value;
      a.HasInd1 = true;
    } else if (name == "ind2") {
      if (!a.HasInd2) a.Ind2 = value;
      a.HasInd2 = true;
    }
  }
  return a;
}

// What a subfield's text segment holds, as bits: line breaks to drop;
// a reference or a no-break space, which XmlUnconditionText would change;
// an octet that is structure in ISO 2709; an octet from 0x80 up.
enum : uint8_t { kSegmentBreak = 1, kSegmentDecoding = 2, kSegmentStructure = 4, kSegmentHigh = 8 };

constexpr std::array<uint8_t, 256> MakeSegmentOctets() {
  std::array<uint8_t, 256> t{};
  t['\n'] = t['\r'] = kSegmentBreak;
  t['&'] = kSegmentDecoding;
  t[0x1D] = t[0x1E] = t[0x1F] = kSegmentStructure;
  for (int c = 0x80; c < 0x100; ++c) t[c] = kSegmentHigh;
  t[0xC2] |= kSegmentDecoding;
  return t;
}

constexpr std::array<uint8_t, 256> kSegmentOctets = MakeSegmentOctets();

uint8_t InspectSegment(std::string_view s) {
  const size_t n = s.size();
  const char* const t = s.data();
  uint8_t flags = 0;
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen octets at a time: only those below 0x20 or from 0x80 up (the
  // signed values below 0x20) and "&" are looked up.
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(v, _mm_set1_epi8('&')))));
    for (; mask != 0; mask &= mask - 1)
      flags |= kSegmentOctets[static_cast<unsigned char>(t[i + static_cast<size_t>(std::countr_zero(mask))])];
  }
#endif
  for (; i < n; ++i) flags |= kSegmentOctets[static_cast<unsigned char>(t[i])];
  return flags;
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

// A leader position holds one ASCII character: any other character (U+FFFD
// standing for one the writer could not write, say) takes one position as a
// blank, so the positions after it stay in place. Always 24 positions.
std::string LeaderPositions(std::string_view leader) {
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
  positions.resize(24, ' ');
  return positions;
}

}  // namespace

// XmlRecordIn's reading of one MARCXML text: the first record's leader and
// fields gathered in one pass of the markup reader, then stored.
class Utf8MarcRecordClass::XmlRecordReading {
 public:
  XmlRecordReading(Utf8MarcRecordClass& record, std::string_view text)
      : record_(record),
        text_(text),
        prefix_(ChoosePrefix(text)),
        fields_(record.xmlGathered_),
        raw_(record.xmlText_),
        piece_(record.xmlPiece_),
        utf8_(record.utf8Mode_) {}

  // Reads the text up to the end of its first record (or its end); false
  // when no leader was found, and no record is made.
  bool GatherFirstRecord();
  // The new record, with the 005 and 008 of the text in place of its own
  // and the leader values the format takes from the gathered leader.
  void StartRecord();
  // The gathered control fields, then the data fields with their subfields.
  void StoreFields();

 private:
  std::span<const XmlGatheredField> Gathered() const { return {fields_.data(), count_}; }
  void TextSegment(std::string_view text);
  void CDataSegment(std::string_view text);
  void StartElement(const XmlToken& t);
  void StartSubfield(const XmlToken& t);
  void StartLeader(const XmlToken& t);
  void StartField(Element e, const XmlToken& t);
  // False at the end of the first record.
  bool EndElement(std::string_view name);
  void EndSubfield();

  Utf8MarcRecordClass& record_;
  std::string_view text_;
  std::string_view prefix_;
  std::string leader_;
  bool haveLeader_ = false;
  // The gathered fields reuse the room of the last record's: the first
  // count_ of them are this record's.
  std::vector<XmlGatheredField>& fields_;
  size_t count_ = 0;
  XmlGatheredField* field_ = nullptr;        // the data field being read
  XmlGatheredSubfield* subfield_ = nullptr;  // the subfield being read
  Element open_ = Element::kNone;            // leader, control field or subfield whose text is read
  std::string& raw_;                         // that element's text, segments joined
  std::string& piece_;
  std::string decoded_;   // an attribute value with references
  uint8_t rawHolds_ = 0;  // what the subfield's segments hold (InspectSegment)
  const bool utf8_;
};

bool Utf8MarcRecordClass::XmlRecordReading::GatherFirstRecord() {
  XmlMarkupReader reader(text_);
  while (true) {
    const XmlToken t = reader.Next();
    switch (t.Type) {
      case XmlToken::kEndOfText: return haveLeader_;
      case XmlToken::kText: TextSegment(t.Text); break;
      case XmlToken::kCData: CDataSegment(t.Text); break;
      case XmlToken::kStart: StartElement(t); break;
      case XmlToken::kEnd:
        if (!EndElement(t.Text)) return haveLeader_;
        break;
    }
  }
}

void Utf8MarcRecordClass::XmlRecordReading::TextSegment(std::string_view text) {
  if (open_ == Element::kSubfield) {
    // References decoded first, so that a character written as a reference
    // is decomposed like one written as it is.
    const uint8_t holds = InspectSegment(text);
    rawHolds_ |= holds;
    if ((holds & (kSegmentBreak | kSegmentDecoding)) == 0) {
      raw_.append(text);  // nothing to drop and nothing to decode
      return;
    }
    piece_.assign(text);
    DropLineBreaks(piece_);
    if ((holds & kSegmentDecoding) == 0) {
      raw_ += piece_;
    } else if (utf8_) {
      raw_ += record_.XmlUnconditionText(piece_, true);
    } else {
      AppendXmlUnescaped(raw_, piece_);
    }
  } else if (open_ != Element::kNone) {
    raw_.append(text);
  }
}

void Utf8MarcRecordClass::XmlRecordReading::CDataSegment(std::string_view text) {
  if (open_ == Element::kSubfield) {
    rawHolds_ |= InspectSegment(text);
    piece_.assign(text);
    DropLineBreaks(piece_);
    raw_ += piece_;
  } else if (open_ != Element::kNone) {
    // Other elements decode their text when they close: CDATA is kept from
    // that by writing its "&" as a reference.
    for (const char c : text) {
      if (c == '&') {
        raw_.append("&amp;");
      } else {
        raw_.push_back(c);
      }
    }
  }
}

void Utf8MarcRecordClass::XmlRecordReading::StartElement(const XmlToken& t) {
  const Element e = ElementOf(t.Text, prefix_);
  if (e == Element::kNone || e == Element::kCollection || e == Element::kRecord) return;
  YieldToUi();
  if (e == Element::kSubfield) {
    if (field_ != nullptr) StartSubfield(t);
    return;
  }
  // A leader or field element ends any element left open.
  field_ = nullptr;
  subfield_ = nullptr;
  open_ = Element::kNone;
  if (e == Element::kLeader) {
    StartLeader(t);
  } else {
    StartField(e, t);
  }
}

void Utf8MarcRecordClass::XmlRecordReading::StartSubfield(const XmlToken& t) {
  if (field_->SubfieldCount == field_->Subfields.size()) field_->Subfields.emplace_back();
  subfield_ = &field_->Subfields[field_->SubfieldCount++];
  subfield_->Code.clear();
  std::string_view code;
  const bool hasCode = FindXmlAttribute(t.Attributes, "code", code);
  AppendFirstCharacterOf(subfield_->Code, hasCode, code, "", decoded_);
  subfield_->Text.clear();
  if (!t.SelfClosing) {
    open_ = Element::kSubfield;
    raw_.clear();
    rawHolds_ = 0;
  } else {
    subfield_ = nullptr;
  }
}

void Utf8MarcRecordClass::XmlRecordReading::StartLeader(const XmlToken& t) {
  if (haveLeader_) return;  // only the first leader counts
  open_ = Element::kLeader;
  raw_.clear();
  if (t.SelfClosing) {
    open_ = Element::kNone;
    haveLeader_ = true;
  }
}

void Utf8MarcRecordClass::XmlRecordReading::StartField(Element e, const XmlToken& t) {
  if (count_ == fields_.size()) fields_.emplace_back();
  XmlGatheredField& f = fields_[count_++];
  const FieldAttributes a = ReadFieldAttributes(t.Attributes);
  if (a.HasTag) {
    f.Tag.assign(DecodedValue(a.Tag, decoded_));
  } else {
    f.Tag.clear();
  }
  f.Indicators.clear();
  f.Text.clear();
  f.SubfieldCount = 0;
  f.Control = e == Element::kControlField;
  if (f.Control) {
    if (!t.SelfClosing) {
      open_ = Element::kControlField;
      raw_.clear();
    }
  } else {
    AppendFirstCharacterOf(f.Indicators, a.HasInd1, a.Ind1, " ", decoded_);
    AppendFirstCharacterOf(f.Indicators, a.HasInd2, a.Ind2, " ", decoded_);
    if (!t.SelfClosing) field_ = &f;
  }
}

bool Utf8MarcRecordClass::XmlRecordReading::EndElement(std::string_view name) {
  const Element e = ElementOf(name, prefix_);
  // The first record ends here, and the reading with it.
  if (e == Element::kRecord) return false;
  if (e == Element::kNone || e != open_) {
    if (e == Element::kDataField) field_ = nullptr;
    return true;
  }
  // The text of the element just closed, decoded for its role (a
  // subfield's segments were decoded as they came).
  if (e == Element::kLeader) {
    AppendXmlUnescaped(leader_, raw_);
    haveLeader_ = true;
  } else if (e == Element::kControlField) {
    AppendXmlUnescaped(fields_[count_ - 1].Text, raw_);
  } else if (e == Element::kSubfield && subfield_ != nullptr) {
    EndSubfield();
  }
  open_ = Element::kNone;
  return true;
}

void Utf8MarcRecordClass::XmlRecordReading::EndSubfield() {
  // Plain ASCII as written (no reference decoded) has nothing to decompose
  // and no structure octet.
  bool decomposed = false;
  if ((rawHolds_ & (kSegmentHigh | kSegmentDecoding)) != 0 && MayDecompose(raw_)) {
    bool changed = false;
    raw_ = record_.DecomposeUnicodeCharactersInString(raw_, changed);
    decomposed = true;
  }
  if (decomposed || (rawHolds_ & (kSegmentStructure | kSegmentDecoding)) != 0) ReplaceStructureOctets(raw_, utf8_);
  subfield_->Text.assign(raw_);
  subfield_ = nullptr;
}

void Utf8MarcRecordClass::XmlRecordReading::StartRecord() {
  const std::string leader = LeaderPositions(leader_);
  // The 005 and 008 of the text take the place of the new record's, in the
  // order the text gives its control fields.
  bool has005 = false;
  bool has008 = false;
  for (const XmlGatheredField& g : Gathered()) {
    if (!g.Control) continue;
    if (g.Tag.compare(0, 3, "005") == 0) has005 = true;
    if (g.Tag.compare(0, 3, "008") == 0) has008 = true;
  }
  record_.NewRecordWithDefaults(leader.substr(6, 1), leader.substr(7, 1), !has005, !has008);
  const std::string format = record_.MarcRecordFormat();
  const char f = format.empty() ? '?' : format[0];
  // The record status and the type of control always; the encoding level,
  // cataloguing form and multipart level as the format has them.
  record_.ChangeLeaderValue(5, leader.substr(5, 1));
  record_.ChangeLeaderValue(8, leader.substr(8, 1));
  if (f == 'A') {
    record_.ChangeLeaderValue(17, leader.substr(17, 1));
  } else if (f == 'H') {
    record_.ChangeLeaderValue(17, leader.substr(17, 2));
  } else if (f == 'B' || f == 'D' || f == 'F' || f == 'M' || f == 'P' || f == 'S' || f == 'U') {
    record_.ChangeLeaderValue(17, leader.substr(17, 3));
  }
}

void Utf8MarcRecordClass::XmlRecordReading::StoreFields() {
  for (const XmlGatheredField& g : Gathered()) {
    if (!g.Control || g.Tag.size() < 3) continue;
    record_.FldAdd(g.Tag.substr(0, 3), "", g.Text, false);
  }
  for (const XmlGatheredField& g : Gathered()) {
    if (g.Control || g.SubfieldCount == 0 || g.Tag.size() < 3) continue;
    const std::string tag = g.Tag.substr(0, 3);
    // FldAdd refuses such a tag; its subfields must not go to another field.
    if (!IsThreeDigits(tag)) continue;
    if (record_.readThroughFldAdd_ || tag.compare(0, 2, "00") == 0) {
      record_.FldAdd(tag, g.Indicators, "", false);
    } else {
      record_.AddEmptyDataField(tag, g.Indicators);
    }
    size_t k = record_.readThroughFldAdd_ ? 0 : record_.AppendGatheredSubfields(g);
    for (; k < g.SubfieldCount; ++k) record_.SfdAdd(g.Subfields[k].Code, g.Subfields[k].Text);
  }
}

void Utf8MarcRecordClass::XmlRecordIn(std::string_view vNewValue) {
  MarcRecordIn(std::string_view());
  if (vNewValue.empty()) return;
  XmlRecordReading reading(*this, vNewValue);
  if (!reading.GatherFirstRecord()) return;
  reading.StartRecord();
  reading.StoreFields();
}

size_t Utf8MarcRecordClass::AppendGatheredSubfields(const XmlGatheredField& g) {
  // The subfields are stored as SfdAdd stores them, each one last: the same
  // slot filling, then the rule's placement as SfdInsert asks for it. A
  // subfield SfdAdd treats in a way of its own (a $6, an 035 $a compared
  // as an OCLC number, an authority $5, a code that is not one octet or is
  // a blank, an empty 853 $a) and every one after it are left to SfdAdd.
  FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr || f->IsControl || f->SubfieldCount >= 0) return 0;
  const int64_t slot = fldPointer_;
  const bool authority = marc_internal::IsText(marcRecordFormat_, "A");
  const bool oclc = removeDuplicateOclcNumbers_ && marc_internal::IsText(f->Tag, "035");
  const bool keepBlanks = marc_internal::IsText(f->Tag, "010");
  const bool is853 = marc_internal::IsText(f->Tag, "853");
  const SubfieldOrderRule& rule = CurrentSfdOrderRule();
  bool tStored = false;  // a stored subfield has the code "t"
  size_t k = 0;
  for (; k < g.SubfieldCount; ++k) {
    const std::string& code = g.Subfields[k].Code;
    const std::string_view text = g.Subfields[k].Text;
    if (code.size() != 1) break;
    const char c = code[0];
    if (c == ' ' || c == '6' || (oclc && c == 'a') || (authority && c == '5')) break;
    f = store_.Field(slot);
    if (f->SubfieldCount < 0) {
      // The field's first subfield: stored as it is, even when empty; a
      // first $a with a nonfiling part has its forms made at once.
      const std::string_view formText = c == 'a' ? RemoveNonfilingForForms(f->Tag, f->Indicators, text) : text;
      const bool formsNow = formText.data() != text.data() || formText.size() != text.size();
      AppendReadSubfield(slot, c, text, false, true, formsNow, formText);
    } else {
      // SfdAdd goes to the last subfield first, whatever it then stores.
      sfdAtTop_ = sfdAtBottom_ = false;
      if (text.empty()) {
        if (is853 && c == 'a') break;
        continue;  // an empty subfield is not stored
      }
      const bool tPrecedes = tStored && rule.RepeatedLetters.find(c) != std::string::npos;
      const std::string_view stored = keepBlanks || (authority && c == '0') ? text : TrimBlanks(text);
      AppendReadSubfield(slot, c, stored, tPrecedes, false, false, std::string_view());
      PlaceNewSubfield(sfdPointer_, true);
    }
    if (c == 't') tStored = true;
  }
  return k;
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
