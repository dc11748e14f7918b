// MARC text to RTF: escapes, Unicode escapes, the subfield delimiter as a
// double dagger, and the one-paragraph document wrapper.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {

constexpr std::string_view kRtfHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
    "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial Unicode MS;}}"
    "\\viewkind4\\uc1\\pard\\f0\\fs";
constexpr std::string_view kRtfTail = "\\par}";

void AppendUnicodeEscape(std::string& out, unsigned value) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append("\\u").append(digits, end).push_back('?');
}

// One escape per UTF-16 unit of the hex form (four digits per unit).
void AppendUnitsFromHex(std::string& out, std::string_view hex) {
  for (size_t i = 0; i + 4 <= hex.size(); i += 4) {
    unsigned unit = 0;
    std::from_chars(hex.data() + i, hex.data() + i + 4, unit, 16);
    AppendUnicodeEscape(out, unit);
  }
}

}  // namespace

std::string Utf8MarcRecordClass::TranslateMarc2RTF(std::string_view sIn, bool bIncludeRtfWrapper,
                                                   int64_t iFontSizeForRtfInPoints, bool bTranslateCurlyBraces,
                                                   bool /*bTranslateBackslashes*/, bool bDoNotTranslateHighEnd) {
  std::string translated;
  if (!utf8Mode_) {
    std::string indicators = FldInd();
    translated.assign(sIn);
    bool changed = false;
    bool error = false;
    TranslateMarc2Utf8OneField(MarcRecordFormat(), FldTag(), indicators, translated, changed, error);
    sIn = translated;
  }

  Utf8CharClass& cc = CharClass();
  std::string out;
  out.reserve(sIn.size() + sIn.size() / 4 + (bIncludeRtfWrapper ? kRtfHead.size() + 16 : 0));
  if (bIncludeRtfWrapper) {
    out.append(kRtfHead);
    // Sizes too large to double are held at the largest that can be.
    const int64_t points = std::clamp<int64_t>(iFontSizeForRtfInPoints, INT64_MIN / 2, INT64_MAX / 2);
    out.append(std::to_string(2 * points)).push_back(' ');
  }

  size_t last_ascii = std::string_view::npos;  // last character examined, when ASCII
  size_t p = 0;
  while (p < sIn.size()) {
    const unsigned char c = static_cast<unsigned char>(sIn[p]);
    if (c < 0x80) {
      last_ascii = p;
      switch (c) {
        case 0x1F:
          out.append("\\u8225?");
          // The subfield code follows as it is, unless RTF gives it a
          // meaning: a backslash or a brace stays text.
          if (p + 1 < sIn.size()) {
            const char code = sIn[p + 1];
            if (code == '\\') {
              out.append("\\u92?");
            } else {
              if ((code == '{' || code == '}') && bTranslateCurlyBraces) out.push_back('\\');
              out.push_back(code);
            }
          }
          p += 2;
          continue;
        case '\\': out.append("\\u92?"); break;
        case '{': out.append(bTranslateCurlyBraces ? "\\{" : "{"); break;
        case '}': out.append(bTranslateCurlyBraces ? "\\}" : "}"); break;
        default: out.push_back(static_cast<char>(c)); break;
      }
      ++p;
      continue;
    }
    last_ascii = std::string_view::npos;
    cc.Utf8Char(sIn.substr(p));
    const bool lead_without_continuation = p + 1 < sIn.size() && static_cast<unsigned char>(sIn[p + 1]) < 0x80;
    if (bDoNotTranslateHighEnd || lead_without_continuation) {
      out.push_back(static_cast<char>(c));
      ++p;
      continue;
    }
    AppendUnitsFromHex(out, cc.UcsHex());
    p += static_cast<size_t>(cc.Utf8CharOctets(std::string_view()));
  }
  // The character object is left on the last character examined.
  if (last_ascii != std::string_view::npos) cc.Utf8Char(sIn.substr(last_ascii, 1));

  if (bIncludeRtfWrapper) out.append(kRtfTail);
  return out;
}

}  // namespace vellory
