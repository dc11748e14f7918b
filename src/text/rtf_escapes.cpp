#include "text/rtf_escapes.h"

#include "platform/ascii.h"
#include "platform/encoding.h"

namespace vellory {

void AppendRtfUnicodeEscape(std::string& out, char32_t cp) {
  char buf[18];
  size_t n;
  if (cp > 0xFFFF) {
    const uint32_t v = static_cast<uint32_t>(cp) - 0x10000;
    n = PutRtfUnicodeUnit(0xD800 + (v >> 10), buf);
    n += PutRtfUnicodeUnit(0xDC00 + (v & 0x3FF), buf + n);
  } else {
    n = PutRtfUnicodeUnit(static_cast<uint32_t>(cp), buf);
  }
  out.append(buf, n);
}

size_t AppendRtfNonAsciiAt(std::string& out, std::string_view text, size_t i) {
  char32_t cp = 0;
  const size_t n = Utf8SequenceAt(text, i, cp);
  if (n == 0) {
    // Text here is UTF-8: an octet that is none shows as the replacement
    // character, never as the Windows-1252 letter it would be.
    AppendRtfUnicodeEscape(out, 0xFFFD);
    return 1;
  }
  AppendRtfUnicodeEscape(out, cp);
  return n;
}

std::string EscapeRtfData(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 8);
  AppendEscapedRtfData(out, text);
  return out;
}

void AppendEscapedRtfData(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\') {
      bool escape = i + 2 < text.size() && text[i + 1] == 'u' && (IsAsciiDigit(text[i + 2]) || text[i + 2] == '-');
      if (escape)
        out.push_back('\\');
      else
        out.append("\\u92?");
    } else if (c == '{') {
      out.append("\\u123?");
    } else if (c == '}') {
      out.append("\\u125?");
    } else if (c == '\r' || c == '\n') {
      // line ends have no place inside a label line
    } else if (u < 0x80) {
      out.push_back(c);
    } else {
      i += AppendRtfNonAsciiAt(out, text, i) - 1;
    }
  }
}

}  // namespace vellory
