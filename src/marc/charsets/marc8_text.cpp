// Escape sequences and numeric character references of MARC-8 text.
#include "marc/charsets/marc8_text.h"

namespace vellory::marc8 {

namespace {

// Every set an escape sequence can designate, under the names of the
// one-character translation.
constexpr Graphic kGraphics[] = {
    {"s", false, kLatin, 0},
    {"g", false, kGreekSymbols, 0},
    {"b", false, kSubscripts, 0},
    {"p", false, kSuperscripts, 0},
    {"(!E", false, kLatin, 0x80},
    {")!E", false, kLatin, 0},
    {"(2", false, kHebrew, 0},
    {")2", false, kHebrew, -0x80},
    {"(N", false, kCyrillicBasic, 0},
    {")N", false, kCyrillicBasic, -0x80},
    {"(Q", false, kCyrillicExtended, 0x80},
    {")Q", false, kCyrillicExtended, 0},
    {"(3", false, kArabicBasic, 0},
    {")3", false, kArabicBasic, -0x80},
    {"(4", false, kArabicExtended, 0x80},
    {")4", false, kArabicExtended, 0},
    {"(S", false, kGreek, 0},
    {")S", false, kGreek, -0x80},
    {"$1", true, kLatin, 0},
    {"$)1", true, kLatin, -0x80},
};

// Points at the first row of kGraphics, which must stay basic Latin. ParseEscape also picks rows 0
// to 3 by position for "s", "g", "b" and "p", so new sets go after those four.
constexpr const Graphic& kLatinG = kGraphics[0];

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Expects a character IsHex has accepted. The tests follow ASCII order, digits before capitals
// before small letters: 'B' fails both and gives 66 - 65 + 10 = 11.
uint32_t HexValue(char c) {
  if (c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'a') return static_cast<uint32_t>(c - 'a' + 10);
  return static_cast<uint32_t>(c - 'A' + 10);
}
bool IsTakenCodePoint(uint32_t v) { return v >= 0x20 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF); }

}  // namespace

const Graphic& LatinGraphic() { return kLatinG; }

const Graphic& UnknownGraphic() {
  static constexpr Graphic kUnknown = {"", false, kSingleOctetSetCount, 0};
  return kUnknown;
}

const Graphic* GraphicByName(std::string_view name) {
  for (const Graphic& g : kGraphics)
    if (g.Name == name) return &g;
  // The other names the one-character translation takes for the same sets:
  // the set numbers and the technique-2 forms of basic Latin.
  struct Alias {
    std::string_view Name, Of;
  };
  static constexpr Alias kAliases[] = {
      {"1", "s"},  {"(B", "s"}, {")B", "s"}, {"2", "g"},  {"3", "b"},  {"4", "p"},  {"5", "(2"},
      {"6", "(N"}, {"7", "(3"}, {"8", "(S"}, {"9", "$1"}, {":", ")Q"}, {";", ")4"}, {"$,1", "$1"},
  };
  // Each Of is a name in kGraphics itself, so the second call ends in the first loop: "5" becomes
  // "(2", the Hebrew row. An alias naming itself would recurse without end.
  for (const Alias& a : kAliases)
    if (a.Name == name) return GraphicByName(a.Of);
  return nullptr;
}

// The three names are looked up once and dereferenced without a null test, so their rows must stay
// in kGraphics. The choice goes by table, not by shift: "(2" and ")2" get the same companion.
const Graphic& CompanionG1(const Graphic& g0) {
  static const Graphic* const extendedLatin = GraphicByName(")!E");
  static const Graphic* const extendedCyrillic = GraphicByName(")Q");
  static const Graphic* const extendedArabic = GraphicByName(")4");
  if (g0.EastAsian) return kLatinG;
  switch (g0.Set) {
    case kHebrew:
    case kGreek: return *extendedLatin;
    case kCyrillicBasic: return *extendedCyrillic;
    case kArabicBasic: return *extendedArabic;
    default: return kLatinG;
  }
}

Escape ParseEscape(std::string_view text, size_t at) {
  const size_t n = text.size();
  size_t i = at + 1;
  // These letters lie in the range of final octets, so they must be caught before the general
  // scan, which would report them as kUnknown for want of an intermediate.
  if (i < n) {
    const char c = text[i];
    const Graphic* technique1 = nullptr;
    if (c == 's') technique1 = &kGraphics[0];
    if (c == 'g') technique1 = &kGraphics[1];
    if (c == 'b') technique1 = &kGraphics[2];
    if (c == 'p') technique1 = &kGraphics[3];
    if (technique1 != nullptr) return {EscapeKind::kDesignateG0, technique1, 2};
  }
  const size_t firstIntermediate = i;
  while (i < n && text[i] >= 0x20 && text[i] <= 0x2F) ++i;
  // The octet that broke the sequence is not counted. An escape at the very end gives length 1, so
  // a caller stepping by Length still moves on.
  if (i >= n || text[i] < 0x30 || text[i] > 0x7E) return {EscapeKind::kCut, nullptr, i - at};
  const size_t length = i + 1 - at;
  const std::string_view intermediates = text.substr(firstIntermediate, i - firstIntermediate);
  const char final = text[i];
  if (intermediates.empty()) return {EscapeKind::kUnknown, nullptr, length};

  bool multi = false;
  size_t k = 0;
  if (intermediates[0] == '$') {
    multi = true;
    k = 1;
  }
  // The set a sequence without a G0 or G1 intermediate designates is G0;
  // only the multi-octet form ("$1") has one.
  bool g1 = false;
  if (k < intermediates.size() && (intermediates[k] == '(' || intermediates[k] == ',')) {
    ++k;
  } else if (k < intermediates.size() && (intermediates[k] == ')' || intermediates[k] == '-')) {
    g1 = true;
    ++k;
  } else if (!multi) {
    return {EscapeKind::kUnknown, nullptr, length};
  }
  const std::string_view rest = intermediates.substr(k);
  const Graphic* g = nullptr;
  if (multi) {
    if (rest.empty() && final == '1') g = GraphicByName(g1 ? "$)1" : "$1");
  } else if (rest.empty() && final == 'B') {
    // Basic Latin has one row for both halves; whether it goes to G0 or G1 is told by the Kind
    // returned below.
    g = &kLatinG;
  } else {
    // "(" or ")" followed by the rest of the name: "(2", ")!E".
    char name[4] = {g1 ? ')' : '(', 0, 0, 0};
    // "," has become "(" and "-" has become ")" by now, so ",!E" is looked up as "(!E". A longer
    // rest matches no name and would overrun the buffer, so it stays unknown.
    if (rest.size() <= 1) {
      size_t m = 1;
      if (rest.size() == 1) name[m++] = rest[0];
      name[m++] = final;
      g = GraphicByName(std::string_view(name, m));
    }
  }
  if (g == nullptr) return {EscapeKind::kUnknown, nullptr, length};
  return {g1 ? EscapeKind::kDesignateG1 : EscapeKind::kDesignateG0, g, length};
}

// Leaves cp untouched when it returns 0.
size_t ParseNumericReference(std::string_view text, size_t at, char32_t& cp) {
  const size_t n = text.size();
  if (at + 3 >= n || text[at] != '&' || text[at + 1] != '#') return 0;
  const char third = text[at + 2];
  if (third == 'x' || third == 'X') {
    const size_t q = at + 3;
    size_t d = 0;
    uint64_t v = 0;
    while (q + d < n && d < 9 && IsHex(text[q + d])) v = (v << 4) | HexValue(text[q + d++]);
    if (d == 0 || q + d >= n) return 0;
    if (text[q + d] == ';') {
      if (d <= 6 && IsTakenCodePoint(static_cast<uint32_t>(v))) {
        cp = static_cast<char32_t>(v);
        return d + 4;
      }
      if (d == 8) {
        // For "&#xD83DDE00;" high is D83D and low DE00: 0x10000 + 0xF400 + 0x200 = U+1F600, 12
        // octets taken.
        const uint32_t high = static_cast<uint32_t>(v >> 16), low = static_cast<uint32_t>(v & 0xFFFF);
        if (high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
          cp = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
          return d + 4;
        }
      }
      return 0;
    }
    // Without its ";": up to four digits ended by another character, which
    // stays.
    if (d <= 4 && IsTakenCodePoint(static_cast<uint32_t>(v))) {
      cp = static_cast<char32_t>(v);
      return d + 3;
    }
    return 0;
  }
  if (third < '0' || third > '9') return 0;
  const size_t q = at + 2;
  size_t d = 0;
  uint64_t v = 0;
  while (q + d < n && d < 8 && text[q + d] >= '0' && text[q + d] <= '9') v = v * 10 + (text[q + d++] - '0');
  // An eighth digit is read only to be refused. Unlike the hex form, the ";" is required: "&#233;"
  // has d = 3 and takes 6 octets.
  if (d > 7 || q + d >= n || text[q + d] != ';' || !IsTakenCodePoint(static_cast<uint32_t>(v))) return 0;
  cp = static_cast<char32_t>(v);
  return d + 3;
}

}  // namespace vellory::marc8
