// XML escaping of element and attribute text, and record text to UTF-8.
#include "marc/xml/xml_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellory {

namespace {

// What an escaper does with one octet: copy it, write a reference for it,
// write U+FFFD for it, or read the UTF-8 sequence it begins.
enum class Act : uint8_t { kCopy, kReference, kForbidden, kMultiOctet };

struct EscapeTable {
  std::array<Act, 256> Acts{};
  std::array<std::string_view, 128> References{};
};

constexpr EscapeTable MakeTable(bool attribute) {
  EscapeTable t;
  for (int c = 0; c < 256; ++c) {
    if (c >= 0x80) {
      t.Acts[c] = Act::kMultiOctet;
    } else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      t.Acts[c] = Act::kForbidden;
    } else {
      t.Acts[c] = Act::kCopy;
    }
  }
  auto ref = [&t](char c, std::string_view text) {
    t.Acts[static_cast<unsigned char>(c)] = Act::kReference;
    t.References[static_cast<unsigned char>(c)] = text;
  };
  ref('&', "&amp;");
  ref('<', "&lt;");
  ref('"', "&quot;");
  if (attribute) {
    ref('\t', "&#9;");
    ref('\n', "&#10;");
    ref('\r', "&#13;");
  } else {
    ref('>', "&gt;");
    ref('\'', "&apos;");
  }
  return t;
}

constexpr EscapeTable kTextTable = MakeTable(false);
constexpr EscapeTable kAttributeTable = MakeTable(true);

void Escape(const EscapeTable& table, std::string& out, std::string_view in, int64_t& replaced) {
  const size_t n = in.size();
  size_t run = 0;  // start of the octets copied as they are
  size_t i = 0;
  while (i < n) {
#if defined(__SSE2__)
    // Sixteen octets at a time past those copied as they are: a control
    // octet or one from 0x80 up (the signed values below 0x20) or a mark
    // either table may write as a reference stops the skip.
    while (i + 16 <= n) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.data() + i));
      __m128i stops = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
      stops = _mm_or_si128(stops, _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
      stops = _mm_or_si128(stops, _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
      stops = _mm_or_si128(stops, _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
      stops = _mm_or_si128(stops, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
      stops = _mm_or_si128(stops, _mm_cmpeq_epi8(v, _mm_set1_epi8('\'')));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
      if (mask == 0) {
        i += 16;
        continue;
      }
      i += static_cast<size_t>(std::countr_zero(mask));
      break;
    }
    if (i >= n) break;
#endif
    const unsigned char c = static_cast<unsigned char>(in[i]);
    const Act act = table.Acts[c];
    if (act == Act::kCopy) {
      ++i;
      continue;
    }
    if (act == Act::kMultiOctet) {
      // The common well-formed sequences first: two octets, and three
      // octets that are neither E0 nor ED sequences (overlong forms and
      // surrogates live there) nor U+FFFE and U+FFFF.
      if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (static_cast<unsigned char>(in[i + 1]) & 0xC0) == 0x80) {
        i += 2;
        continue;
      }
      if (c >= 0xE1 && c <= 0xEF && c != 0xED && i + 2 < n && (static_cast<unsigned char>(in[i + 1]) & 0xC0) == 0x80 &&
          (static_cast<unsigned char>(in[i + 2]) & 0xC0) == 0x80 &&
          !(c == 0xEF && static_cast<unsigned char>(in[i + 1]) == 0xBF &&
            static_cast<unsigned char>(in[i + 2]) >= 0xBE)) {
        i += 3;
        continue;
      }
      char32_t cp = 0;
      const size_t len = Utf8SequenceAt(in, i, cp);
      if (len != 0 && cp != 0xFFFE && cp != 0xFFFF) {
        i += len;
        continue;
      }
      out.append(in.data() + run, i - run);
      out.append(kXmlReplacementCharacter);
      ++replaced;
      i += len == 0 ? 1 : len;
      run = i;
      continue;
    }
    out.append(in.data() + run, i - run);
    if (act == Act::kReference) {
      out.append(table.References[c]);
    } else {
      out.append(kXmlReplacementCharacter);
      ++replaced;
    }
    run = ++i;
  }
  out.append(in.data() + run, n - run);
}

}  // namespace

void AppendXmlEscapedText(std::string& out, std::string_view utf8, int64_t& replaced) {
  Escape(kTextTable, out, utf8, replaced);
}

void AppendXmlEscapedAttribute(std::string& out, std::string_view utf8, int64_t& replaced) {
  Escape(kAttributeTable, out, utf8, replaced);
}

void AppendXmlRecordText(std::string& out, std::string_view text, Utf8MarcRecordClass& record, std::string& scratch,
                         int64_t& replaced) {
  if (record.RecordTextCharacterSet() == 'U') {
    AppendXmlEscapedText(out, text, replaced);
    return;
  }
  scratch.clear();
  record.AppendRecordTextAsUtf8(scratch, text);
  AppendXmlEscapedText(out, scratch, replaced);
}

void AppendXmlRecordAttribute(std::string& out, std::string_view text, Utf8MarcRecordClass& record,
                              std::string& scratch, int64_t& replaced) {
  if (record.RecordTextCharacterSet() == 'U') {
    AppendXmlEscapedAttribute(out, text, replaced);
    return;
  }
  scratch.clear();
  record.AppendRecordTextAsUtf8(scratch, text);
  AppendXmlEscapedAttribute(out, scratch, replaced);
}

void ReplaceSuperscriptZeroByDegree(std::string& text) {
  constexpr std::string_view kSuperscriptZero = "\xE2\x81\xB0";
  size_t at = text.find(kSuperscriptZero);
  if (at == std::string::npos) return;
  // One pass, writing over the text as it shrinks.
  size_t w = at;
  size_t r = at;
  while (r < text.size()) {
    if (text.compare(r, kSuperscriptZero.size(), kSuperscriptZero) == 0) {
      text[w++] = '\xC2';
      text[w++] = '\xB0';
      r += kSuperscriptZero.size();
    } else {
      text[w++] = text[r++];
    }
  }
  text.resize(w);
}

}  // namespace vellory
