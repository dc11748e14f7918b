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

  const bool rtf = iOutput == 10 || iOutput == 11 || iOutput == 13 || iOutput == 14;
  const bool raw = iOutput == 3;
  const bool wrapper = rtf && bIncludeRtfWrapper;
  const std::string_view lineEnd = rtf ? std::string_view("\\par ") : std::string_view("\r\n");

  // The colour table and the highlight colour: an extension that is one of
  // the table's entries gives that entry's index (entries are matched
  // whole, after their ";"); any other is appended as entry 19.
  std::string colorTable;
  int64_t highlight = 0;
  if (wrapper) {
    colorTable.assign(kColorTable);
    if (!rtfColorTableExtension_.empty()) {
      const std::string entry = ";" + rtfColorTableExtension_;
      const size_t at = colorTable.find(entry);
      if (at != std::string::npos) {
        highlight = std::count(colorTable.begin(), colorTable.begin() + static_cast<std::ptrdiff_t>(at) + 1, ';');
      } else {
        colorTable.insert(colorTable.size() - 1, rtfColorTableExtension_);
        highlight = 19;
      }
    }
  }

  const TagFilter filter(sTagList);
  std::string out;
  out.reserve(1024 + static_cast<size_t>(store_.FieldCount()) * 96);

  if (wrapper) {
    out.append(kDocumentHead).append(kStyleSheet).append(kFontTable).append(colorTable);
    out.append(kParagraphHead);
    AppendNumber(out, fontSize * 100);
    out.append("\\li");
    AppendNumber(out, fontSize * 100);
    out.append(kParagraphRest);
    AppendNumber(out, fixedFontSize * 2);
    out.push_back(' ');
  }

  // A value of the leader, the 008 or a control field: escaped in the RTF
  // kinds, so that no data becomes RTF structure.
  const auto appendValue = [&](std::string_view value) {
    if (rtf)
      AppendRtfValue(out, value);
    else
      out.append(value);
  };

  if (raw) {
    if (filter.Shows("000")) {
      out.append(" 000     ");
      out.append(leader_);
    }
  } else if (filter.Shows("008") && FldFindFirst("008", "")) {
    const FieldEntry* f = store_.Field(fldPointer_);
    const SubfieldEntry* s = f == nullptr ? nullptr : store_.Subfield(fldPointer_, f->FirstSubfield);
    std::string fixed = s == nullptr ? std::string() : s->Text;
    const char fill = CharClass().MarcFill().empty() ? '|' : CharClass().MarcFill()[0];
    std::replace(fixed.begin(), fixed.end(), fill, '?');
    const std::string_view leader = leader_;
    const std::string format = MarcRecordFormat();
    const char letter = format.size() == 1 ? format[0] : 0;

    dl::Layout layout;
    bool validatedCells = false;
    switch (iFixedFieldFormat) {
      case 0:
        if (letter == 'A') {
          if (wrapper) out.append("\\f1 ");
          layout = dl::TerseAuthority();
        } else if (letter == 'H') {
          layout = dl::Worded('H');
        } else if (letter == 'B' || letter == 'D' || letter == 'F' || letter == 'M' || letter == 'P' || letter == 'S' ||
                   letter == 'U') {
          const char type = leader.size() > 6 ? leader[6] : 0;
          layout = dl::TerseBibliographic(dl::TerseLabel(type, SerialBibliographicRecord(leader)));
        } else {
          layout = dl::TerseFallback();
        }
        break;
      case 1: layout = dl::Worded(letter); break;
      case 2:
        if (letter == 'A' && highlight > 1) {
          layout = dl::ValidatedAuthorityHighlighted();
          validatedCells = true;
        } else {
          layout = dl::Validated(letter);
        }
        break;
      default: break;
    }
    if (validatedCells) RefreshFixedFieldRules();
    for (const dl::Row& row : layout) {
      for (const dl::Cell& cell : row.Cells) {
        switch (cell.From) {
          case dl::Source::Caption: out.append(cell.Text); break;
          case dl::Source::Leader: appendValue(Cut(leader, cell.Position, cell.Length)); break;
          case dl::Source::Fixed: appendValue(Cut(fixed, cell.Position, cell.Length)); break;
          case dl::Source::WholeFixed: appendValue(fixed); break;
          case dl::Source::CheckedLeader:
            AppendValidatedCell(out, cell.Text, "000", leader, cell.Position + 1, cell.Length, highlight);
            break;
          case dl::Source::CheckedFixed:
            AppendValidatedCell(out, cell.Text, "008", fixed, cell.Position + 1, cell.Length, highlight);
            break;
        }
      }
      if (row.LineEnd) out.append(lineEnd);
    }
  }

  if (wrapper) {
    out.append("\\f0\\fs");
    AppendNumber(out, fontSize * 2);
    out.append(" \\f0");
  }

  // The text of one field line before its display form, reused.
  std::string scratch;
  const MarcRecordView view = RecordView();
  for (const MarcFieldView field : view.Fields()) {
    const std::string& tag = field.Tag();
    if (!filter.Shows(tag)) continue;
    const bool control = tag < std::string_view("010");
    if (tag == "008" && !raw) continue;
    out.append(lineEnd);
    const bool changed = field.Entry().Changed && !(raw && tag == "008");
    if (wrapper)
      out.append(changed ? " \\f1 *" : " \\f1  ");
    else
      out.push_back(changed ? '*' : ' ');
    out.append(tag);
    if (control) {
      out.append(wrapper ? "     \\f0 " : "     ");
      const SubfieldEntry* s = field.FirstSubfield();
      const std::string_view text = s == nullptr ? std::string_view() : std::string_view(s->Text);
      if (rtf) {
        // Outside UTF-8 the RTF text is translated as the current field's.
        FldPointer(field.Slot());
        scratch.clear();
        marc_internal::AppendHexDisplay(scratch, text, utf8Mode_);
        AppendRtfValue(out, scratch);
      } else {
        marc_internal::AppendHexDisplay(out, text, utf8Mode_);
      }
    } else {
      out.push_back(':');
      out.append(field.Indicators());
      out.append(wrapper ? ": \\f0 " : ": ");
      if (iOutput == 0 && AppendHexDisplayOfSubfields(field, scratch)) {
        marc_internal::AppendHexDisplay(out, scratch, utf8Mode_);
        continue;
      }
      FldPointer(field.Slot());
      if (rtf)
        AppendSevenBit(out, FldTextFormatted(iOutput, false, 10, kDataFieldSubfields, ""));
      else
        out.append(FldTextFormatted(iOutput, false, 10, kDataFieldSubfields, ""));
    }
  }

  if (wrapper) out.append(kDocumentTail);
  return out;
}

std::string Utf8MarcRecordClass::TextRaw() { return TextFormatted(3, 2, "", true, 10, 0); }

}  // namespace vellory
