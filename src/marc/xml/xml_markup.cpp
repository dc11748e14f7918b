// The markup reader of the MARCXML input.
#include "marc/xml/xml_markup.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/encoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellory {

namespace {

// What an octet is to the tag scanning, one lookup instead of a chain of
// comparisons: a blank, the end of an element name, the end of an
// attribute name, an octet a tag's scan stops at.
enum : uint8_t { kBlank = 1, kNameEnd = 2, kAttributeNameEnd = 4, kTagStop = 8 };

constexpr std::array<uint8_t, 256> MakeOctetClasses() {
  std::array<uint8_t, 256> t{};
  for (const char c : {' ', '\t', '\n', '\r'})
    t[static_cast<unsigned char>(c)] |= kBlank | kNameEnd | kAttributeNameEnd;
  t['>'] |= kNameEnd | kTagStop;
  t['/'] |= kNameEnd;
  t['='] |= kAttributeNameEnd;
  t['"'] |= kTagStop;
  t['\''] |= kTagStop;
  return t;
}

constexpr std::array<uint8_t, 256> kOctetClasses = MakeOctetClasses();

inline bool Is(char c, uint8_t what) { return (kOctetClasses[static_cast<unsigned char>(c)] & what) != 0; }

// The position of the first octet from `p` on of a class in `what`, or n.
// Sixteen octets at a time: only octets up to a blank or from 0x80 up (the
// signed values up to 0x20) and the five marks of kOctetClasses are
// looked up.
inline size_t FindClass(const char* t, size_t p, size_t n, uint8_t what) {
#if defined(__SSE2__)
  for (; p + 16 <= n; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + p));
    __m128i hits = _mm_cmplt_epi8(v, _mm_set1_epi8(0x21));
    for (const char mark : {'>', '/', '=', '"', '\''})
      hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(mark)));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
      const size_t at = p + static_cast<size_t>(std::countr_zero(mask));
      if (Is(t[at], what)) return at;
    }
  }
#endif
  while (p < n && !Is(t[p], what)) ++p;
  return p;
}

bool StartsWith(std::string_view text, size_t at, std::string_view what) {
  return text.size() - at >= what.size() && text.compare(at, what.size(), what) == 0;
}

}  // namespace

XmlToken XmlMarkupReader::Next() {
  const size_t n = text_.size();
  while (at_ < n) {
    XmlToken t;
    t.Offset = at_;
    if (text_[at_] != '<') {
      const size_t lt = text_.find('<', at_);
      const size_t end = lt == std::string_view::npos ? n : lt;
      t.Type = XmlToken::kText;
      t.Text = text_.substr(at_, end - at_);
      at_ = end;
      return t;
    }
    const char second = at_ + 1 < n ? text_[at_ + 1] : '\0';
    if (second == '!' && StartsWith(text_, at_, "<!--")) {
      const size_t close = text_.find("-->", at_ + 4);
      at_ = close == std::string_view::npos ? n : close + 3;
      continue;
    }
    if (second == '!' && StartsWith(text_, at_, "<![CDATA[")) {
      const size_t close = text_.find("]]>", at_ + 9);
      const size_t end = close == std::string_view::npos ? n : close;
      t.Type = XmlToken::kCData;
      t.Text = text_.substr(at_ + 9, end - (at_ + 9));
      at_ = close == std::string_view::npos ? n : close + 3;
      return t;
    }
    if (second == '?') {
      const size_t close = text_.find("?>", at_ + 2);
      at_ = close == std::string_view::npos ? n : close + 2;
      continue;
    }
    if (second == '!') {
      // A declaration; one with an internal subset ends at "]>". Its
      // content is never read.
      const size_t gt = text_.find('>', at_ + 2);
      const size_t bracket = text_.find('[', at_ + 2);
      size_t close = gt;
      if (bracket != std::string_view::npos && (gt == std::string_view::npos || bracket < gt)) {
        close = text_.find("]>", bracket);
        if (close != std::string_view::npos) ++close;
      }
      at_ = close == std::string_view::npos ? n : close + 1;
      continue;
    }
    // A start or end tag: the name, then (start tags) the attributes up to
    // a ">" outside quotation marks.
    const bool endTag = second == '/';
    size_t p = at_ + (endTag ? 2 : 1);
    const size_t nameFrom = p;
    p = FindClass(text_.data(), p, n, kNameEnd);
    const std::string_view name = text_.substr(nameFrom, p - nameFrom);
    const size_t attributesFrom = p;
    while (p < n) {
      p = FindClass(text_.data(), p, n, kTagStop);
      if (p >= n) break;
      const char c = text_[p];
      if (c == '>') break;
      // A quoted value: a ">" in it ends nothing.
      ++p;
      while (p < n && text_[p] != c) ++p;
      if (p < n) ++p;
    }
    if (p >= n) {
      at_ = n;  // a tag left open ends the text
      break;
    }
    t.Type = endTag ? XmlToken::kEnd : XmlToken::kStart;
    t.Text = name;
    size_t attributesEnd = p;
    if (!endTag && attributesEnd > attributesFrom && text_[attributesEnd - 1] == '/') {
      t.SelfClosing = true;
      --attributesEnd;
    }
    t.Attributes = text_.substr(attributesFrom, attributesEnd - attributesFrom);
    at_ = p + 1;
    if (name.empty()) continue;  // "<>", "</>" or "< x": no element
    return t;
  }
  XmlToken end;
  end.Offset = n;
  return end;
}

bool NextXmlAttribute(std::string_view attributes, size_t& at, std::string_view& name, std::string_view& value) {
  const size_t n = attributes.size();
  size_t p = at;
  while (p < n) {
    while (p < n && Is(attributes[p], kBlank)) ++p;
    const size_t nameFrom = p;
    while (p < n && !Is(attributes[p], kAttributeNameEnd)) ++p;
    const size_t nameEnd = p;
    while (p < n && Is(attributes[p], kBlank)) ++p;
    if (p >= n || attributes[p] != '=') {
      // A name without a value: not XML; go on after it.
      if (p == nameFrom) ++p;
      continue;
    }
    ++p;
    while (p < n && Is(attributes[p], kBlank)) ++p;
    if (p >= n) break;
    const char quote = attributes[p];
    size_t valueFrom;
    size_t valueEnd;
    if (quote == '"' || quote == '\'') {
      valueFrom = p + 1;
      valueEnd = attributes.find(quote, valueFrom);
      if (valueEnd == std::string_view::npos) valueEnd = n;
      p = valueEnd + 1;
    } else {
      valueFrom = p;
      while (p < n && !Is(attributes[p], kBlank)) ++p;
      valueEnd = p;
    }
    name = attributes.substr(nameFrom, nameEnd - nameFrom);
    value = attributes.substr(valueFrom, valueEnd - valueFrom);
    at = p;
    return true;
  }
  at = n;
  return false;
}

bool FindXmlAttribute(std::string_view attributes, std::string_view name, std::string_view& value) {
  size_t at = 0;
  std::string_view found, text;
  while (NextXmlAttribute(attributes, at, found, text)) {
    if (found == name) {
      value = text;
      return true;
    }
  }
  return false;
}

void AppendXmlUnescaped(std::string& out, std::string_view text) {
  size_t run = 0;
  size_t amp = text.find('&');
  while (amp != std::string_view::npos) {
    const size_t semi = text.find(';', amp + 1);
    // Names and character references are short: a ";" further on is not
    // this reference's.
    if (semi == std::string_view::npos || semi - amp > 12) {
      amp = text.find('&', amp + 1);
      continue;
    }
    const std::string_view name = text.substr(amp + 1, semi - amp - 1);
    std::string_view plain;
    char32_t cp = 0;
    bool numeric = false;
    if (name == "amp") {
      plain = "&";
    } else if (name == "lt") {
      plain = "<";
    } else if (name == "gt") {
      plain = ">";
    } else if (name == "quot") {
      plain = "\"";
    } else if (name == "apos") {
      plain = "'";
    } else if (name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      bool ok = !digits.empty();
      for (const char c : digits) {
        int d;
        if (c >= '0' && c <= '9') {
          d = c - '0';
        } else if (hex && ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')) {
          d = (c | 0x20) - 'a' + 10;
        } else {
          ok = false;
          break;
        }
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(d);
        if (cp > 0x10FFFF) {
          ok = false;
          break;
        }
      }
      // Only characters an XML document may hold.
      numeric = ok && (cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                       (cp >= 0xE000 && cp <= 0xFFFD) || cp >= 0x10000);
    }
    if (plain.empty() && !numeric) {
      amp = text.find('&', amp + 1);
      continue;
    }
    out.append(text.data() + run, amp - run);
    if (numeric) {
      AppendUtf8(out, cp);
    } else {
      out.append(plain);
    }
    run = semi + 1;
    amp = text.find('&', run);
  }
  out.append(text.data() + run, text.size() - run);
}

}  // namespace vellory
