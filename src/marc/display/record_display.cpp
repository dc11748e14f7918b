// The record display: the fixed-field block of the leader and the 008 in
// one of three styles (layouts in record_display_layouts.cpp), then one line
// per field, as plain text or RTF, and the raw listing.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/display/record_display_layouts.h"
#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {

namespace dl = display_layout;

// The colour table of the RTF display: the automatic colour and 18 entries.
constexpr std::string_view kColorTable =
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;\\red0\\green255\\blue0;"
    "\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green255\\blue255;"
    "\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;\\red128\\green0\\blue128;"
    "\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128\\green128\\blue128;\\red192\\green192\\blue192;"
    "\\red225\\green255\\blue225;\\red225\\green255\\blue225;}";

constexpr std::string_view kStyleSheet =
    "{\\stylesheet {\\ql \\li0\\ri0\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
    "\\fs24\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 \\snext0 Normal;}{\\*\\cs10 \\additive "
    "\\ssemihidden Default Paragraph Font;}{\\*\\ts11\\tsrowd\\trftsWidthB3\\trpaddl108\\trpaddr108\\trpaddfl3"
    "\\trpaddft3\\trpaddfb3\\trpaddfr3\\trcbpat1\\trcfpat1\\tblind0\\tblindtype3\\tscellwidthfts0\\tsvertalt\\tsbrdrt"
    "\\tsbrdrl\\tsbrdrb\\tsbrdrr\\tsbrdrdgl\\tsbrdrdgr\\tsbrdrh\\tsbrdrv \\ql \\li0\\ri0\\widctlpar\\wrapdefault"
    "\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\fs20\\lang1024\\langfe1024\\cgrid\\langnp1024"
    "\\langfenp1024 \\snext11 \\ssemihidden Normal Table;}}";

constexpr std::string_view kFontTable =
    "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial Unicode MS;}{\\f1\\fmodern\\fprq1\\fcharset0 Courier New;}}";

constexpr std::string_view kDocumentHead = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\formshade\\deflang1033";
constexpr std::string_view kParagraphHead = "\\viewkind4\\uc1\\pard\\plain \\ql \\fi-";
constexpr std::string_view kParagraphRest =
    "\\ri0\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin360\\itap0\\lang1033\\langfe1033"
    "\\cgrid\\langnp1033\\langfenp1033\\f1\\fs";
constexpr std::string_view kDocumentTail = "\\par}";

constexpr std::string_view kDataFieldSubfields = "0123456789abcdefghijklmnopqrstuvwxyz";

void AppendNumber(std::string& out, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// Substring rules of the layouts: a position at or past the end gives "",
// a length past the end what is there.
std::string_view Cut(std::string_view source, int64_t position, int64_t length) {
  if (position < 0 || static_cast<uint64_t>(position) >= source.size()) return {};
  return source.substr(static_cast<size_t>(position), static_cast<size_t>(length));
}

// The tag list of the filter: its letters and digits read as whole
// three-character tags, so "100 245", "100,245" and "100245" name the same
// two tags; characters left over at the end name none.
class TagFilter {
 public:
  explicit TagFilter(std::string_view list) {
    for (char c : list)
      if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) tags_.push_back(c);
    tags_.resize(tags_.size() / 3 * 3);
    on_ = !list.empty();
  }
  bool On() const { return on_; }
  // True when the filter is off or names the tag.
  bool Shows(std::string_view tag) const {
    if (!on_) return true;
    if (tag.size() != 3) return false;
    for (size_t i = 0; i < tags_.size(); i += 3)
      if (tags_.compare(i, 3, tag) == 0) return true;
    return false;
  }

 private:
  std::string tags_;
  bool on_ = false;
};

// RTF text with every octet above 0x7F written as the code-page escape
// "\'hh": a reader shows the same character for it, and the display stays
// 7-bit (an octet that begins no UTF-8 character reaches the RTF text as it
// is).
void AppendSevenBit(std::string& out, std::string_view rtf) {
  static constexpr char kHex[] = "0123456789abcdef";
  size_t from = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(rtf[i]);
    if (c < 0x80) continue;
    out.append(rtf, from, i - from).append("\\'");
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
    from = i + 1;
  }
  out.append(rtf, from, std::string_view::npos);
}

// The text kind 0 shows for a data field before its hex display, without
// the steps of FldTextFormatted: each live subfield of a code from "0" to
// "9" and "a" to "z" as "|", its code, a blank and its text, a blank
// between two. False (the caller takes FldTextFormatted) when a subfield's
// text holds a delimiter, which the general steps treat on their own.
bool AppendHexDisplayOfSubfields(const MarcFieldView& field, std::string& out) {
  out.clear();
  for (const auto sub : field.Subfields()) {
    const SubfieldEntry& s = sub.Entry();
    if (s.Code.size() != 1) continue;
    const char code = s.Code[0];
    if (!((code >= '0' && code <= '9') || (code >= 'a' && code <= 'z'))) continue;
    if (s.Text.find(marc_internal::kDelimiter) != std::string::npos) return false;
    if (!out.empty()) out.push_back(' ');
    out.push_back('|');
    out.push_back(code);
    out.push_back(' ');
    out.append(s.Text);
  }
  return true;
}

bool NeedsRtfEscape(std::string_view value) {
  for (char c : value)
    if (c == '\\' || c == '{' || c == '}' || static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

}  // namespace

void Utf8MarcRecordClass::AppendRtfValue(std::string& out, std::string_view value) {
  if (!NeedsRtfEscape(value)) {
    out.append(value);
    return;
  }
  AppendSevenBit(out, TranslateMarc2RTF(value, false, 10, true, true, false));
}

// TextFormatted's display of one record into one text, step by step: the
// RTF head, the fixed-field block, one line per field, the RTF tail.
class Utf8MarcRecordClass::TextDisplay {
 public:
  TextDisplay(Utf8MarcRecordClass& record, int32_t output, bool rtfWrapper)
      : r_(record),
        output_(output),
        rtf_(output == 10 || output == 11 || output == 13 || output == 14),
        raw_(output == 3),
        wrapper_(rtf_ && rtfWrapper),
        lineEnd_(rtf_ ? std::string_view("\\par ") : std::string_view("\r\n")) {
    out_.reserve(1024 + static_cast<size_t>(record.store_.FieldCount()) * 96);
  }

  // The document head with its colour table, the highlight colour chosen.
  void AppendHead(int64_t fontSize, int64_t fixedFontSize);
  // The leader (raw kind) or the leader and 008 in a fixed-field style.
  void AppendFixedFields(int32_t fixedFieldFormat, const TagFilter& filter);
  void AppendFieldLines(int64_t fontSize, const TagFilter& filter);
  std::string Take() {
    if (wrapper_) out_.append(kDocumentTail);
    return std::move(out_);
  }

 private:
  // The layout of a fixed-field style for the record's format; true in
  // validated when its cells are checked against the value rules.
  dl::Layout FixedFieldLayout(int32_t fixedFieldFormat, std::string_view leader, bool& validated);
  void AppendLayout(const dl::Layout& layout, std::string_view leader, std::string_view fixed);
  // A value of the leader, the 008 or a control field: escaped in the RTF
  // kinds, so that no data becomes RTF structure.
  void AppendValue(std::string_view value) {
    if (rtf_)
      r_.AppendRtfValue(out_, value);
    else
      out_.append(value);
  }

  Utf8MarcRecordClass& r_;
  const int32_t output_;
  const bool rtf_, raw_, wrapper_;
  const std::string_view lineEnd_;
  int64_t highlight_ = 0;
  std::string out_;
};

void Utf8MarcRecordClass::TextDisplay::AppendHead(int64_t fontSize, int64_t fixedFontSize) {
  if (!wrapper_) return;
  // The colour table and the highlight colour: an extension that is one of
  // the table's entries gives that entry's index (entries are matched
  // whole, after their ";"); any other is appended as entry 19.
  std::string colorTable(kColorTable);
  const std::string& extension = r_.rtfColorTableExtension_;
  if (!extension.empty()) {
    const std::string entry = ";" + extension;
    const size_t at = colorTable.find(entry);
    if (at != std::string::npos) {
      highlight_ = std::count(colorTable.begin(), colorTable.begin() + static_cast<std::ptrdiff_t>(at) + 1, ';');
    } else {
      colorTable.insert(colorTable.size() - 1, extension);
      highlight_ = 19;
    }
  }
  out_.append(kDocumentHead).append(kStyleSheet).append(kFontTable).append(colorTable);
  out_.append(kParagraphHead);
  AppendNumber(out_, fontSize * 100);
  out_.append("\\li");
  AppendNumber(out_, fontSize * 100);
  out_.append(kParagraphRest);
  AppendNumber(out_, fixedFontSize * 2);
  out_.push_back(' ');
}

void Utf8MarcRecordClass::TextDisplay::AppendFixedFields(int32_t fixedFieldFormat, const TagFilter& filter) {
  if (raw_) {
    if (filter.Shows("000")) {
      out_.append(" 000     ");
      out_.append(r_.leader_);
    }
    return;
  }
  if (!filter.Shows("008") || !r_.FldFindFirst("008", "")) return;
  const FieldEntry* f = r_.store_.Field(r_.fldPointer_);
  const SubfieldEntry* s = f == nullptr ? nullptr : r_.store_.Subfield(r_.fldPointer_, f->FirstSubfield);
  std::string fixed = s == nullptr ? std::string() : s->Text;
  const char fill = r_.CharClass().MarcFill().empty() ? '|' : r_.CharClass().MarcFill()[0];
  std::replace(fixed.begin(), fixed.end(), fill, '?');
  const std::string_view leader = r_.leader_;
  bool validated = false;
  const dl::Layout layout = FixedFieldLayout(fixedFieldFormat, leader, validated);
  if (validated) r_.RefreshFixedFieldRules();
  AppendLayout(layout, leader, fixed);
}

dl::Layout Utf8MarcRecordClass::TextDisplay::FixedFieldLayout(int32_t fixedFieldFormat, std::string_view leader,
                                                              bool& validated) {
  const std::string format = r_.MarcRecordFormat();
  const char letter = format.size() == 1 ? format[0] : 0;
  switch (fixedFieldFormat) {
    case 0:
      if (letter == 'A') {
        if (wrapper_) out_.append("\\f1 ");
        return dl::TerseAuthority();
      }
      if (letter == 'H') return dl::Worded('H');
      if (letter == 'B' || letter == 'D' || letter == 'F' || letter == 'M' || letter == 'P' || letter == 'S' ||
          letter == 'U') {
        const char type = leader.size() > 6 ? leader[6] : 0;
        return dl::TerseBibliographic(dl::TerseLabel(type, r_.SerialBibliographicRecord(leader)));
      }
      return dl::TerseFallback();
    case 1: return dl::Worded(letter);
    case 2:
      if (letter == 'A' && highlight_ > 1) {
        validated = true;
        return dl::ValidatedAuthorityHighlighted();
      }
      return dl::Validated(letter);
    default: return {};
  }
}

void Utf8MarcRecordClass::TextDisplay::AppendLayout(const dl::Layout& layout, std::string_view leader,
                                                    std::string_view fixed) {
  for (const dl::Row& row : layout) {
    for (const dl::Cell& cell : row.Cells) {
      switch (cell.From) {
        case dl::Source::Caption: out_.append(cell.Text); break;
        case dl::Source::Leader: AppendValue(Cut(leader, cell.Position, cell.Length)); break;
        case dl::Source::Fixed: AppendValue(Cut(fixed, cell.Position, cell.Length)); break;
        case dl::Source::WholeFixed: AppendValue(fixed); break;
        case dl::Source::CheckedLeader:
          r_.AppendValidatedCell(out_, cell.Text, "000", leader, cell.Position + 1, cell.Length, highlight_);
          break;
        case dl::Source::CheckedFixed:
          r_.AppendValidatedCell(out_, cell.Text, "008", fixed, cell.Position + 1, cell.Length, highlight_);
          break;
      }
    }
    if (row.LineEnd) out_.append(lineEnd_);
  }
}

void Utf8MarcRecordClass::TextDisplay::AppendFieldLines(int64_t fontSize, const TagFilter& filter) {
  if (wrapper_) {
    out_.append("\\f0\\fs");
    AppendNumber(out_, fontSize * 2);
    out_.append(" \\f0");
  }
  // The text of one field line before its display form, reused.
  std::string scratch;
  const bool utf8 = r_.utf8Mode_;
  const MarcRecordView view = r_.RecordView();
  for (const MarcFieldView field : view.Fields()) {
    const std::string& tag = field.Tag();
    if (!filter.Shows(tag)) continue;
    const bool control = tag < std::string_view("010");
    if (tag == "008" && !raw_) continue;
    out_.append(lineEnd_);
    const bool changed = field.Entry().Changed && !(raw_ && tag == "008");
    if (wrapper_)
      out_.append(changed ? " \\f1 *" : " \\f1  ");
    else
      out_.push_back(changed ? '*' : ' ');
    out_.append(tag);
    if (control) {
      out_.append(wrapper_ ? "     \\f0 " : "     ");
      const SubfieldEntry* s = field.FirstSubfield();
      const std::string_view text = s == nullptr ? std::string_view() : std::string_view(s->Text);
      if (rtf_) {
        // Outside UTF-8 the RTF text is translated as the current field's.
        r_.FldPointer(field.Slot());
        scratch.clear();
        marc_internal::AppendHexDisplay(scratch, text, utf8);
        r_.AppendRtfValue(out_, scratch);
      } else {
        marc_internal::AppendHexDisplay(out_, text, utf8);
      }
      continue;
    }
    out_.push_back(':');
    out_.append(field.Indicators());
    out_.append(wrapper_ ? ": \\f0 " : ": ");
    if (output_ == 0 && AppendHexDisplayOfSubfields(field, scratch)) {
      marc_internal::AppendHexDisplay(out_, scratch, utf8);
      continue;
    }
    r_.FldPointer(field.Slot());
    if (rtf_)
      AppendSevenBit(out_, r_.FldTextFormatted(output_, false, 10, kDataFieldSubfields, ""));
    else
      out_.append(r_.FldTextFormatted(output_, false, 10, kDataFieldSubfields, ""));
  }
}

std::string Utf8MarcRecordClass::TextFormatted(int32_t iOutput, int32_t iFixedFieldFormat, std::string_view sTagList,
                                               bool bIncludeRtfWrapper, int16_t iRtfFontSizeInPoints,
                                               int16_t iRtfFixedFieldFontSizeInPoints) {
  // The caller's field is current again when the display returns or fails.
  struct CursorRestorer {
    Utf8MarcRecordClass& Record;
    int64_t Slot;
    ~CursorRestorer() { Record.FldPointer(Slot); }
  } restorer{*this, fldPointer_};

  // Sizes below 3 points are taken as 10 (the block's as the fields'); the
  // products are worked out in 64 bits, so no size overflows.
  const int64_t fontSize = iRtfFontSizeInPoints < 3 ? 10 : iRtfFontSizeInPoints;
  const int64_t fixedFontSize = iRtfFixedFieldFontSizeInPoints < 3 ? fontSize : iRtfFixedFieldFontSizeInPoints;
  const TagFilter filter(sTagList);
  TextDisplay display(*this, iOutput, bIncludeRtfWrapper);
  display.AppendHead(fontSize, fixedFontSize);
  display.AppendFixedFields(iFixedFieldFormat, filter);
  display.AppendFieldLines(fontSize, filter);
  return display.Take();
}

std::string Utf8MarcRecordClass::TextRaw() { return TextFormatted(3, 2, "", true, 10, 0); }

}  // namespace vellory
