#include "labels/caption_rtf.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "labels/rtf_prototype.h"
#include "marc/marc_record_global.h"
#include "platform/ascii.h"
#include "platform/encoding.h"
#include "text/rtf_escapes.h"

namespace vellory {

namespace {

struct EntityRow {
  const char* Name;
  int32_t Numeric;     // the decimal form after "#", 0 when none
  char32_t CodePoint;  // replacement character, or 0 when `text` is used
  const char* Text;
};

// Latin-1 rows: the character with the entity's code point.
// clang-format off
constexpr EntityRow kEntities[] = {
    {"Aacute", 193, 193, nullptr}, {"aacute", 225, 225, nullptr}, {"Acirc", 194, 194, nullptr},
    {"acirc", 226, 226, nullptr},  {"AElig", 198, 198, nullptr},  {"aelig", 230, 230, nullptr},
    {"Agrave", 192, 192, nullptr}, {"agrave", 224, 224, nullptr}, {"Aring", 197, 197, nullptr},
    {"aring", 229, 229, nullptr},  {"Atilde", 195, 195, nullptr}, {"atilde", 227, 227, nullptr},
    {"Auml", 196, 196, nullptr},   {"auml", 228, 228, nullptr},   {"Ccedil", 199, 199, nullptr},
    {"ccedil", 231, 231, nullptr}, {"copy", 169, 169, nullptr},   {"Eacute", 201, 201, nullptr},
    {"eacute", 233, 233, nullptr}, {"Ecirc", 202, 202, nullptr},  {"ecirc", 234, 234, nullptr},
    {"Egrave", 200, 200, nullptr}, {"egrave", 232, 232, nullptr}, {"ETH", 208, 208, nullptr},
    {"eth", 240, 240, nullptr},    {"Euml", 203, 203, nullptr},   {"euml", 235, 235, nullptr},
    {"Iacute", 205, 205, nullptr}, {"iacute", 237, 237, nullptr}, {"Icirc", 206, 206, nullptr},
    {"icirc", 238, 238, nullptr},  {"Igrave", 204, 204, nullptr}, {"igrave", 236, 236, nullptr},
    {"Iuml", 207, 207, nullptr},   {"iuml", 239, 239, nullptr},   {"not", 172, 172, nullptr},
    {"Ntilde", 209, 209, nullptr}, {"ntilde", 241, 241, nullptr}, {"Oacute", 211, 211, nullptr},
    {"oacute", 243, 243, nullptr}, {"Ocirc", 212, 212, nullptr},  {"ocirc", 244, 244, nullptr},
    {"Ograve", 210, 210, nullptr}, {"ograve", 242, 242, nullptr}, {"ordf", 170, 170, nullptr},
    {"ordm", 186, 186, nullptr},   {"Oslash", 216, 216, nullptr}, {"oslash", 248, 248, nullptr},
    {"Otilde", 213, 213, nullptr}, {"otilde", 245, 245, nullptr}, {"Ouml", 214, 214, nullptr},
    {"ouml", 246, 246, nullptr},   {"thorn", 254, 254, nullptr},  {"Uacute", 218, 218, nullptr},
    {"uacute", 250, 250, nullptr}, {"Ucirc", 219, 219, nullptr},  {"ucirc", 251, 251, nullptr},
    {"Ugrave", 217, 217, nullptr}, {"ugrave", 249, 249, nullptr}, {"uuml", 252, 252, nullptr},
    {"Yacute", 221, 221, nullptr}, {"yacute", 253, 253, nullptr},
    // By name only.
    {"brvbar", 0, 166, nullptr}, {"cent", 0, 162, nullptr}, {"curren", 0, 164, nullptr},
    {"divide", 0, 247, nullptr}, {"para", 0, 182, nullptr}, {"sect", 0, 167, nullptr},
    {"szlig", 0, 223, nullptr}, {"THORN", 0, 222, nullptr}, {"Uuml", 0, 220, nullptr},
    {"yen", 0, 165, nullptr},
    // The other rows.
    {"amp", 0, 0, "&"}, {"lt", 0, 0, "<"}, {"gt", 0, 0, ">"}, {"apos", 0, 0, "'"},
    {"quot", 0, 0, "\""}, {"laquo", 171, 0, "\""}, {"raquo", 187, 0, "\""},
    {"ldquo", 8220, 0, "\""}, {"rdquo", 8221, 0, "\""}, {"rsquo", 8217, 0, "\""},
    {"sbquo", 8218, 0, "\""}, {"rsaquo", 8250, 0, "'"}, {"mdash", 0, 0, "--"},
    {"ndash", 8211, 0, "-"}, {"nbsp", 0, 0, " "}, {"thinsp", 8201, 0, " "}, {"shy", 173, 0, ""},
    {"times", 0, 0, "x"},
};
// clang-format on

// The longest entity name worth looking for: a hexadecimal reference of
// more digits than a code point can have is left as it is.
constexpr size_t kMaxReferenceName = 16;

// A row's replacement: its text, else the escape of its character.
bool RowReplacement(const EntityRow& row, std::string& out) {
  if (row.Text != nullptr)
    out = row.Text;
  else
    AppendRtfUnicodeEscape(out, row.CodePoint);
  return true;
}

// The replacement of a reference name, or false when it is none.
bool ReplacementFor(std::string_view name, std::string& out) {
  out.clear();
  if (name.empty()) return false;
  if (name[0] == '#') {
    std::string_view digits = name.substr(1);
    if (digits.empty() || digits.size() > 5) return false;
    int32_t value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    // Only the exact decimal form of a row (no leading zeros) counts.
    if (std::to_string(value) != digits) return false;
    for (const EntityRow& row : kEntities) {
      if (row.Numeric != 0 && row.Numeric == value) return RowReplacement(row, out);
    }
    return false;
  }
  for (const EntityRow& row : kEntities) {
    if (name == row.Name) return RowReplacement(row, out);
  }
  if (name[0] == 'x' || name[0] == 'X') {
    std::string_view digits = name.substr(1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigitValue(c) >= 0; })) return false;
    uint64_t value = 0;
    for (char c : digits) {
      int d = (c <= '9') ? c - '0' : ((c | 0x20) - 'a' + 10);
      value = value * 16 + static_cast<uint64_t>(d);
      if (value > 0x10FFFF) return false;  // no such character: left as it is
    }
    AppendRtfUnicodeEscape(out, static_cast<char32_t>(value));
    return true;
  }
  return false;
}

}  // namespace

bool IsRtfUnicodeEscapeAt(std::string_view text, size_t pos) {
  if (pos + 2 >= text.size()) return false;
  if (text[pos] != '\\' || text[pos + 1] != 'u') return false;
  char c = text[pos + 2];
  if (c >= '0' && c <= '9') return true;
  return c == '-' && pos + 3 < text.size() && text[pos + 3] >= '0' && text[pos + 3] <= '9';
}

namespace {

// The value of the escape at text[pos] and the position after its "?";
// false when no complete escape stands there.
bool EscapeValueAt(std::string_view text, size_t pos, uint32_t& unit, size_t& after) {
  if (!IsRtfUnicodeEscapeAt(text, pos)) return false;
  size_t j = pos + 2;
  bool negative = text[j] == '-';
  if (negative) ++j;
  int64_t n = 0;
  while (j < text.size() && text[j] >= '0' && text[j] <= '9' && n <= 65535) n = n * 10 + (text[j++] - '0');
  if (j >= text.size() || text[j] != '?' || n > 65535 || (negative && n > 32768)) return false;
  unit = static_cast<uint32_t>(negative ? 65536 - n : n) & 0xFFFF;
  after = j + 1;
  return true;
}

}  // namespace

std::string RtfEscapesToUtf8(std::string_view text) {
  if (text.find("\\u") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t unit = 0;
    size_t after = 0;
    if (text[i] == '\\' && EscapeValueAt(text, i, unit, after)) {
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        uint32_t low = 0;
        size_t afterLow = 0;
        if (EscapeValueAt(text, after, low, afterLow) && low >= 0xDC00 && low <= 0xDFFF) {
          AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
          i = afterLow;
          continue;
        }
      } else if (unit < 0xDC00 || unit > 0xDFFF) {
        AppendUtf8(out, unit);
        i = after;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

std::string UCaseFirstWordRtf(std::string_view value) {
  Utf8MarcRecordClass& m = gMarcRecord();
  if (value.find("\\u") == std::string_view::npos) return m.UCaseFirstWord(value, false);
  std::string upper = m.UCaseFirstWord(RtfEscapesToUtf8(value), false);
  std::string out;
  out.reserve(upper.size() + 8);
  for (size_t i = 0; i < upper.size(); ++i) {
    if (static_cast<unsigned char>(upper[i]) < 0x80) {
      out += upper[i];
    } else {
      i += AppendRtfNonAsciiAt(out, upper, i) - 1;
    }
  }
  return out;
}

std::string EntitiesToRtf(std::string_view text) {
  // The text is walked from its end; `rev` holds the already converted text
  // to the right of the walk, reversed, so a replacement is never examined
  // again and the reference search looks into the converted text.
  std::string rev;
  rev.reserve(text.size() + text.size() / 4);
  std::string replacement;
  for (size_t n = text.size(); n-- > 0;) {
    char c = text[n];
    if (c == '{') {
      rev += "?321u\\";
    } else if (c == '}') {
      rev += "?521u\\";
    } else if (c == '\r' || c == '\n') {
      // removed
    } else if (c == '&') {
      // The converted text right of "&" is rev read backwards.
      size_t tail = rev.size();
      size_t limit = std::min(tail, kMaxReferenceName + 1);
      size_t nameLen = std::string::npos;
      bool semicolon = false;
      for (size_t k = 0; k < limit; ++k) {
        char d = rev[tail - 1 - k];
        if (d == ';' || d == ' ') {
          nameLen = k;
          semicolon = (d == ';');
          break;
        }
      }
      if (nameLen == std::string::npos && tail <= kMaxReferenceName) nameLen = tail;
      bool replaced = false;
      if (nameLen != std::string::npos) {
        std::string name(rev.rbegin(), rev.rbegin() + static_cast<std::ptrdiff_t>(nameLen));
        if (ReplacementFor(name, replacement)) {
          rev.resize(tail - nameLen - (semicolon ? 1 : 0));
          rev.append(replacement.rbegin(), replacement.rend());
          replaced = true;
        }
      }
      if (!replaced) rev += '&';
    } else {
      rev += c;
    }
  }
  return std::string(rev.rbegin(), rev.rend());
}

std::string MarkupToRtf(std::string_view input) {
  std::string text(input);
  auto replaceAll = [&text](std::string_view from, std::string_view to) {
    if (text.find(from) == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
      out.append(text, pos, hit - pos);
      out += to;
    }
    out.append(text, pos);
    text.swap(out);
  };
  replaceAll("{i1}", "\\i1 ");
  replaceAll("{i0}", "\\i0 ");
  replaceAll("{b1}", "\\b1 ");
  replaceAll("{b0}", "\\b0 ");
  if (text.find('<') == std::string::npos) return text;

  std::string out;
  out.reserve(text.size());
  std::vector<std::string> closing;  // codes the closing tags become
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lt = text.find('<', pos);
    if (lt == std::string::npos) break;
    size_t gt = text.find('>', lt);
    if (gt == std::string::npos) break;  // the rest stays unchanged
    out.append(text, pos, lt - pos);
    std::string_view tag(text.data() + lt, gt - lt + 1);
    if (tag.size() > 1 && tag[1] == '/') {
      if (closing.empty()) {
        out += tag;
      } else {
        out += closing.back();
        closing.pop_back();
      }
    } else if (tag.starts_with("<emph") && tag.find("bold") != std::string_view::npos) {
      closing.emplace_back("\\b0 ");
      out += "\\b1 ";
    } else if (tag.starts_with("<emph") && tag.find("italic") != std::string_view::npos) {
      closing.emplace_back("\\i0 ");
      out += "\\i1 ";
    } else {
      closing.emplace_back();
    }
    pos = gt + 1;
  }
  out.append(text, pos);
  return out;
}

namespace {

// The UTF-16 unit of an escape's number ("233", "-10179"); false when the
// text is no number of the signed or unsigned 16-bit range.
bool EscapeUnit(std::string_view digits, uint32_t& unit) {
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 5) return false;
  int64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > 65535 || (negative && n > 32768)) return false;
  unit = static_cast<uint32_t>(negative ? 65536 - n : n) & 0xFFFF;
  return true;
}

}  // namespace

char32_t MeasuredEscapeCharacter(std::string_view text, size_t pos, size_t end, std::string_view terminators,
                                 size_t& pairEnd) {
  pairEnd = end;
  uint32_t unit = 0;
  if (end <= pos + 2 || !EscapeUnit(text.substr(pos + 2, end - pos - 2), unit)) return 0;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    // The low surrogate in the escape right after it; its number is at most
    // six characters, so the search for its end stays short.
    const size_t next = end + 1;
    if (next + 2 >= text.size() || text[next] != '\\' || text[next + 1] != 'u') return 0;
    const size_t stop = text.substr(next + 2, 7).find_first_of(terminators);
    uint32_t low = 0;
    if (stop == std::string_view::npos || !EscapeUnit(text.substr(next + 2, stop), low) || low < 0xDC00 || low > 0xDFFF)
      return 0;
    pairEnd = next + 2 + stop;
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) return 0;              // a low surrogate alone
  if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0)) return 0;  // control characters
  return unit;
}

std::string TextForMeasuring(std::string_view input) {
  std::string text = EntitiesToRtf(input);
  if (text.find("\\u") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\\' || i + 1 >= text.size() || text[i + 1] != 'u') {
      out += text[i++];
      continue;
    }
    const size_t end = text.find_first_of(";? ", i + 2);
    if (end == std::string::npos) break;  // an escape without its end: the text is cut before it
    size_t pairEnd = end;
    const char32_t c = MeasuredEscapeCharacter(text, i, end, ";? ", pairEnd);
    if (c == 0) {
      out += 'k';
    } else {
      AppendUtf8(out, c);
    }
    i = pairEnd + 1;
  }
  return out;
}

}  // namespace vellory
