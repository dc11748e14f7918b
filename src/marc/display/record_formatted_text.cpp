// Field and subfield display texts: one dispatcher over the display kinds
// (hex, Windows code-page text, bar-delimited MARC text, RTF, UTF-16
// display), the field text limited to chosen subfields, and the hex display.
#include <algorithm>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"

namespace vellory {

using marc_internal::kDelimiter;

namespace {

constexpr std::string_view kDefaultSubfieldCodes = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDelimiterText(&kDelimiter, 1);
constexpr std::string_view kProposalLeftOut = "0123456789w";
constexpr size_t npos = std::string_view::npos;

bool InList(std::string_view list, std::string_view code) {
  return code.size() == 1 && list.find(code[0]) != std::string_view::npos;
}

// Every occurrence of `from` replaced, left to right, in one pass.
std::string ReplacedAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0;;) {
    const size_t at = text.find(from, i);
    if (at == npos) return out.append(text.substr(i));
    out.append(text.substr(i, at - i)).append(to);
    i = at + from.size();
  }
}

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text)); }

}  // namespace

// The selected text of the field kinds: the chosen subfields with blanks
// around their delimiters. Built in one pass when every subfield taken has
// a one-octet code and a text without delimiters (what the two steps give
// then); otherwise by the two steps. `out` is replaced; its room is kept.
void Utf8MarcRecordClass::SelectedFieldText(std::string_view include, std::string_view exclude, std::string& out) {
  out.clear();
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr) return;
  if (f->Tag.compare(0, 2, "00") != 0) {
    if (include.empty()) include = kDefaultSubfieldCodes;
    bool plain = true;
    for (const MarcSubfieldView s : RecordView().SubfieldsOf(fldPointer_)) {
      if (InList(exclude, s.Code()) || !InList(include, s.Code())) continue;
      if (s.Code()[0] == kDelimiter || s.Text().find(kDelimiter) != std::string::npos) {
        plain = false;
        break;
      }
      if (!out.empty()) out.push_back(' ');
      out.push_back(kDelimiter);
      out.push_back(s.Code()[0]);
      out.push_back(' ');
      out.append(s.Text());
    }
    if (plain) return;
  }
  out = AddSpacesAroundDelimiters(FldTextWithOnlyCertainSubfields(include, exclude));
}

std::string Utf8MarcRecordClass::FldTextWithOnlyCertainSubfields(std::string_view sSubfieldsToInclude,
                                                                 std::string_view sSubfieldsToExclude) {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr) return {};
  if (f->Tag.compare(0, 2, "00") == 0) {
    const SubfieldEntry* s = store_.Subfield(fldPointer_, f->FirstSubfield);
    return s == nullptr ? std::string() : s->Text;
  }
  const std::string_view include = sSubfieldsToInclude.empty() ? kDefaultSubfieldCodes : sSubfieldsToInclude;
  std::string out;
  for (const MarcSubfieldView s : RecordView().SubfieldsOf(fldPointer_)) {
    if (!InList(sSubfieldsToExclude, s.Code()) && InList(include, s.Code())) {
      out.push_back(kDelimiter);
      out.append(s.Code()).append(s.Text());
    }
  }
  return out;
}

std::string Utf8MarcRecordClass::FldTextFormatted(int32_t iOutput, bool bIncludeRtfWrapper,
                                                  int16_t iRtfFontSizeInPoints, std::string_view sSubfieldsToInclude,
                                                  std::string_view sSubfieldsToExclude) {
  if (fldPointer_ < 0 || store_.Field(fldPointer_) == nullptr) return {};
  if (iOutput == 5) iOutput = FldTag() == "880" ? 3 : 0;
  if (iOutput < 0 || iOutput > 15 || iOutput == 6) return {};

  // Kinds 13 and 14: the stored NACO or comparison forms of the chosen
  // subfields, each after a blank, the delimiter, its code and a blank. A
  // control field's one entry holds its text, not a subfield: the body of a
  // control field is empty.
  std::string rtf_body;
  bool rtf = false;
  if (iOutput == 13 || iOutput == 14) {
    const bool control = FldTag().compare(0, 2, "00") == 0;
    std::string joined;
    SfdMoveFirst(true);
    do {
      const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
      if (control || s == nullptr || s->Deleted || !InList(sSubfieldsToInclude, s->Code) ||
          InList(sSubfieldsToExclude, s->Code))
        continue;
      joined.push_back(' ');
      joined.push_back(kDelimiter);
      joined.append(s->Code).push_back(' ');
      joined.append(iOutput == 13 ? SubfieldNacoForm(*s) : SubfieldNormForm(*s));
    } while (SfdMoveNext(true));
    rtf_body = TranslateMarc2RTF(TrimBlanks(joined), false, 10, true, true, false);
    rtf = true;
  } else if (iOutput == 4) {
    // The subject proposal of the whole field, without the numeric
    // subfields and $w; a control field's one entry has no code and is
    // left out. Label brackets and parentheses become plain parentheses.
    std::string joined;
    SfdMoveFirst(true);
    do {
      const SubfieldEntry* s = store_.Subfield(fldPointer_, sfdPointer_);
      if (s == nullptr || s->Deleted || s->Code.size() != 1 || kProposalLeftOut.find(s->Code[0]) != npos) continue;
      joined.push_back(kDelimiter);
      joined.append(s->Code).append(s->Text);
    } while (SfdMoveNext(true));
    return ReplacedAll(ReplacedAll(Marc2SacoProposal(joined), "{(}", "("), "{)}", ")");
  }

  if (!rtf) {
    // One buffer per thread holds the selected text: after the first
    // fields it needs no allocation. Nothing called below comes back here.
    thread_local std::string selected;
    SelectedFieldText(sSubfieldsToInclude, sSubfieldsToExclude, selected);
    switch (iOutput) {
      case 0: return Marc2HexDisplay(RemoveDelimiters(selected, "|", ""));
      case 1: return Trimmed(Marc2MsoftAscii(RemoveRepeatedCharacters(RemoveDelimiters(selected, "|", ""), " "), 1));
      case 2: return Marc2MsoftAscii(RemoveDelimiters(selected, "|", ""), 2);
      case 3: return ReplaceCharacters(selected, kDelimiterText, "|", false);
      case 7:
      case 8: {
        std::string plain = Marc2MsoftAscii(RemoveRepeatedCharacters(RemoveDelimiters(selected, "", ""), " "), 1);
        return iOutput == 8 ? Trimmed(plain) : plain;
      }
      case 9: return Marc2MsoftAscii(RemoveDelimiters(selected, "|", ""), 9);
      case 10: rtf_body = TranslateMarc2RTF(selected, false, 10, true, true, false); break;
      case 11:
        rtf_body = TranslateMarc2RTF(TranslateDiacriticsIntoLabels(selected), false, 10, true, true, false);
        break;
      case 12:
        rtf_body = Trimmed(TranslateMarc2RTF(RemoveRepeatedCharacters(RemoveDelimiters(selected, "", ""), " "), false,
                                             10, true, true, false));
        break;
      case 15: return Marc2Utf16Display(RemoveDelimiters(selected, "|", ""));
      default: return {};
    }
  }
  if (!bIncludeRtfWrapper) return rtf_body;
  // The document of an empty body, with the body set before its closing
  // "\par}". The size is widened before doubling, so no size overflows.
  std::string document = TranslateMarc2RTF("", true, int64_t{iRtfFontSizeInPoints}, true, true, false);
  document.insert(document.size() - std::string_view("\\par}").size(), rtf_body);
  return document;
}

std::string Utf8MarcRecordClass::SfdTextFormatted(int32_t iOutput) {
  if (sfdPointer_ < 0 || fldPointer_ < 0 || sfdAtTop_) return {};
  if (iOutput == 5) iOutput = FldTag() == "880" ? 3 : 0;
  const std::string text = SfdText();
  switch (iOutput) {
    case 0: return Marc2HexDisplay(RemoveDelimiters(AddSpacesAroundDelimiters(text), "|", ""));
    case 1:
    case 2:
    case 9: return Marc2MsoftAscii(RemoveDelimiters(AddSpacesAroundDelimiters(text), "|", ""), iOutput);
    case 3: return ReplaceCharacters(AddSpacesAroundDelimiters(text), kDelimiterText, "|", false);
    case 4: return FldTextFormatted(4, false, 10, "", "");
    case 7: return Marc2PlainText(text);
    case 8: return Marc2MsoftAscii(RemoveDelimiters(AddSpacesAroundDelimiters(text), "", ""), 1);
    case 15: return Marc2Utf16Display(text);
    // 6, 10 to 14 and values outside 0..15 give nothing.
    default: return {};
  }
}

std::string Utf8MarcRecordClass::Marc2HexDisplay(std::string_view sField) {
  std::string out;
  out.reserve(sField.size() * 2);
  marc_internal::AppendHexDisplay(out, sField, utf8Mode_);
  return out;
}

void marc_internal::AppendHexDisplay(std::string& out, std::string_view sField, bool utf8Mode) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto put_hex = [&out](unsigned char octet) {
    out.append("\\&H");
    out.push_back(kHex[octet >> 4]);
    out.push_back(kHex[octet & 15]);
  };
  for (size_t i = 0; i < sField.size();) {
    const unsigned char c = static_cast<unsigned char>(sField[i]);
    if (utf8Mode) {
      // A lead octet's sequence length; ASCII and a stray continuation
      // octet count as one octet and are copied.
      const size_t length = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      if (length == 1) {
        if (c == static_cast<unsigned char>(kDelimiter)) {
          out.push_back('|');
          ++i;
          continue;
        }
        // The run of octets copied as they are, in one append.
        size_t j = i + 1;
        while (j < sField.size() && static_cast<unsigned char>(sField[j]) < 0xC0 && sField[j] != kDelimiter) ++j;
        out.append(sField.substr(i, j - i));
        i = j;
        continue;
      }
      // The character's octets, "\\&H" and two digits each, in one append.
      const size_t end = std::min(sField.size(), i + length);
      char hex[20];
      size_t n = 0;
      for (; i < end; ++i) {
        const unsigned char octet = static_cast<unsigned char>(sField[i]);
        hex[n++] = '\\';
        hex[n++] = '&';
        hex[n++] = 'H';
        hex[n++] = kHex[octet >> 4];
        hex[n++] = kHex[octet & 15];
      }
      out.append(hex, n);
      continue;
    }
    if (c == static_cast<unsigned char>(kDelimiter))
      out.push_back('|');
    else if (c <= 30 || c >= 128)
      put_hex(c);
    else
      out.push_back(static_cast<char>(c));
    ++i;
  }
}

}  // namespace vellory
