/*
 * Turns database text into ASCII that can be placed in an RTF document, in two steps meant to run
 * in order. Utf8TextToRtf drops or translates paragraph tags and references and escapes whatever
 * RTF would read as structure, but leaves emph tags standing. EmphTagsToRtf then replaces those
 * tags with control words; run first, its backslashes would be escaped as data. No state is kept
 * between calls.
 */
#include "archivesspace/as_text_rtf.h"

#include <algorithm>
#include <cstdint>

#include "platform/encoding.h"
#include "text/rtf_escapes.h"

namespace vellory {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsAsciiAlnumOrBlank(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
}

// "&#xHHHH;" at text[i]: the code point, or -1.
int64_t HexReferenceAt(std::string_view text, size_t i) {
  // The length test comes first, so the fixed offsets below stay inside the text. For "&#x00E9;"
  // the digits sit at offsets 3 to 6 and give 14 * 16 + 9 = 233.
  if (i + 8 > text.size() || text.compare(i, 3, "&#x") != 0 || text[i + 7] != ';') return -1;
  int64_t cp = 0;
  for (size_t k = 3; k < 7; ++k) {
    int d = HexValue(text[i + k]);
    if (d < 0) return -1;
    cp = cp * 16 + d;
  }
  // A surrogate is no character: such a reference stays as written.
  return IsSurrogate(cp) ? -1 : cp;
}

}  // namespace

std::string Utf8TextToRtf(std::string_view in) {
  // Paragraph openings go first, so that text they split is read whole.
  std::string text;
  text.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    if (in.compare(i, 3, "<p>") == 0) {
      i += 3;
    } else {
      text.push_back(in[i++]);
    }
  }

  std::string out;
  out.reserve(text.size() + text.size() / 4 + 8);
  const std::string_view t = text;
  for (size_t i = 0; i < t.size();) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (IsAsciiAlnumOrBlank(c)) {
      out.push_back(t[i++]);
      continue;
    }
    if (c >= 0x80) {
      // The return value is the number of octets used up, so a whole multi-octet character is
      // passed in one step.
      i += AppendRtfNonAsciiAt(out, t, i);
      continue;
    }
    switch (c) {
      case '\\':
        if (i + 1 < t.size() && t[i + 1] == '"') {
          out.push_back('"');
          i += 2;
        } else {
          out += "\\u92?";
          ++i;
        }
        continue;
      case '{':
        // With the brace gone from the output, a literal "{i1}" in the data is no longer taken for
        // a marker by EmphTagsWithCodes.
        out += "\\u123?";
        ++i;
        continue;
      case '}':
        out += "\\u125?";
        ++i;
        continue;
      case '<':
        if (t.compare(i, 4, "</p>") == 0) {
          out += "\\line ";
          i += 4;
          continue;
        }
        break;
      case '&':
        // The scan moves past the whole reference and never rereads its output: in "&amp;lt;" the
        // "lt;" that follows is plain text.
        if (t.compare(i, 5, "&amp;") == 0) {
          out.push_back('&');
          i += 5;
          continue;
        }
        if (t.compare(i, 4, "&lt;") == 0) {
          out.push_back('<');
          i += 4;
          continue;
        }
        if (t.compare(i, 4, "&gt;") == 0) {
          out.push_back('>');
          i += 4;
          continue;
        }
        if (int64_t cp = HexReferenceAt(t, i); cp >= 0) {
          AppendRtfUnicodeEscape(out, static_cast<char32_t>(cp));
          i += 8;
          continue;
        }
        break;
      default: break;
    }
    // Reached by each character the switch left alone, such as the "<" of an emph tag or a bare
    // "&".
    out.push_back(t[i++]);
  }
  return out;
}

std::string EmphTagsToRtf(std::string_view in) { return EmphTagsWithCodes(in, EmphCodes{}); }

std::string EmphTagsWithCodes(std::string_view in, const EmphCodes& codes) {
  std::string text(in);
  if (text.find('{') != std::string::npos) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
      if (text.compare(i, 4, "{i1}") == 0) {
        out += codes.MarkerOn;
        i += 4;
      } else if (text.compare(i, 4, "{i0}") == 0) {
        out += codes.MarkerOff;
        i += 4;
      } else {
        out.push_back(text[i++]);
      }
    }
    text.swap(out);
  }
  // Emph elements: each opening tag and the first closing tag after it.
  // Titles and names hold few of them, so the text is edited in place.
  size_t p = 0;
  for (;;) {
    const size_t tag = text.find("<emph", p);
    if (tag == std::string::npos) break;
    const size_t close = text.find('>', tag);
    if (close == std::string::npos) break;
    const bool italic = text.substr(tag, close - tag).find("italic") != std::string::npos;
    const std::string_view on = italic ? codes.ItalicOn : codes.BoldOn;
    text.replace(tag, close - tag + 1, on.data(), on.size());
    const size_t end = text.find("</emph", tag);
    // The opening tag is already replaced here, so an unclosed element keeps its opening code and
    // ends the loop.
    if (end == std::string::npos) break;
    const std::string_view off = italic ? codes.ItalicOff : codes.BoldOff;
    text.replace(end, 7, off.data(), off.size());
    // Resuming just inside the opening code, not after the closing one, lets an emph nested in
    // this element be found. The minimum keeps p from skipping text when the code is shorter than
    // two characters or empty.
    p = tag + std::min<size_t>(2, on.size());
  }
  return text;
}

}  // namespace vellory
