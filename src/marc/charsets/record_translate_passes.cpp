// The passes over UTF-8 text translated from MARC-8: numeric character
// references to characters, and the right-to-left pattern of Hebrew and
// Arabic 880 fields.
#include <algorithm>
#include <string>
#include <string_view>

#include "marc/charsets/marc8_text.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

namespace vellory {

namespace {

constexpr char kDelimiter = 0x1F;
constexpr std::string_view kRlm = "\xE2\x80\x8F";  // U+200F
constexpr std::string_view kLre = "\xE2\x80\xAA";  // U+202A
constexpr std::string_view kPdf = "\xE2\x80\xAC";  // U+202C

bool At(std::string_view text, size_t p, std::string_view what) {
  return p + what.size() <= text.size() && text.compare(p, what.size(), what) == 0;
}
bool EndsWith(std::string_view text, std::string_view what) {
  return text.size() >= what.size() && text.compare(text.size() - what.size(), what.size(), what) == 0;
}

// True when the text holds a Hebrew letter or point (U+05D0-U+05F4) or an
// Arabic character (U+0600-U+06FF).
bool HoldsHebrewOrArabic(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t len = Utf8SequenceAt(text, i, cp);
    if (len == 0) {
      ++i;
      continue;
    }
    if ((cp >= 0x05D0 && cp <= 0x05F4) || (cp >= 0x0600 && cp <= 0x06FF)) return true;
    i += len;
  }
  return false;
}

// The first $c of a field text between LRE and PDF, the PDF before a
// closing full stop; marks already there are kept, not added again.
void EmbedDateLeftToRight(std::string& text) {
  const size_t c = text.find(
      "\x1F"
      "c");
  if (c == std::string::npos) return;
  // The RLM that opens the subfield, when the text has its marks already.
  size_t start = c + 2;
  if (At(text, start, kRlm)) start += kRlm.size();
  if (!At(text, start, kLre)) text.insert(start, kLre);
  start += kLre.size();
  size_t end = text.find(kDelimiter, start);
  if (end == std::string::npos) end = text.size();
  // The $c's own text, without the mark that closes the subfield.
  if (end >= start + kRlm.size() && At(text, end - kRlm.size(), kRlm)) end -= kRlm.size();
  const std::string_view body = std::string_view(text).substr(start, end - start);
  if (EndsWith(body, kPdf)) {
    // A PDF after the closing "." goes before it.
    if (body.size() > kPdf.size() && body[body.size() - kPdf.size() - 1] == '.')
      text.replace(end - kPdf.size() - 1, kPdf.size() + 1, std::string(kPdf).append("."));
    return;
  }
  if (EndsWith(body, ".") && EndsWith(body.substr(0, body.size() - 1), kPdf)) return;
  if (EndsWith(body, ".")) {
    text.insert(end - 1, kPdf);
  } else {
    text.insert(end, kPdf);
  }
}

}  // namespace

void Utf8MarcRecordClass::TranslateMarc2Utf8HexNotation(std::string& sOut) {
  size_t at = sOut.find("&#");
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(sOut.size());
  size_t copied = 0;
  for (; at != std::string::npos; at = sOut.find("&#", at)) {
    char32_t cp = 0;
    const size_t taken = marc8::ParseNumericReference(sOut, at, cp);
    if (taken == 0) {
      ++at;
      continue;
    }
    out.append(sOut, copied, at - copied);
    AppendUtf8(out, cp);
    at += taken;
    copied = at;
  }
  if (copied == 0) return;
  out.append(sOut, copied, std::string::npos);
  sOut.swap(out);
}

std::string Utf8MarcRecordClass::TranslateMarc2Utf8OneFieldLcPattern(std::string_view sTag, std::string_view sOut) {
  std::string text(sOut);
  if (sTag != "880" || !HoldsHebrewOrArabic(text)) return text;
  if (text.size() < 2) return text;
  // A $6 that links to a 260: the field's first $c reads left to right,
  // between LRE and PDF. It is embedded once, however many such $6 the
  // field holds and wherever they stand, and before the marks of the
  // subfields are added, so that no insertion moves a delimiter the walk
  // below is still to look at.
  if (text.find("\x1F"
                "6260") != std::string::npos) {
    EmbedDateLeftToRight(text);
  }
  // From the last delimiter to the first, so that what is inserted lies
  // behind the positions still to be looked at.
  for (size_t q = text.size() - 1; q-- > 0;) {
    if (text[q] != kDelimiter) continue;
    // The end of this subfield, when another follows.
    const size_t next = text.find(kDelimiter, q + 1);
    if (next != std::string::npos && !(next >= kRlm.size() && At(text, next - kRlm.size(), kRlm)))
      text.insert(next, kRlm);
    if (text[q + 1] == '6') continue;
    // The start of this subfield's text, behind the whole of its code.
    char32_t cp = 0;
    const size_t codeOctets = std::max<size_t>(1, Utf8SequenceAt(text, q + 1, cp));
    if (!At(text, q + 1 + codeOctets, kRlm)) text.insert(q + 1 + codeOctets, kRlm);
  }
  return text;
}

}  // namespace vellory
