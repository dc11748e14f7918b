// Record text to Windows code-page text (Marc2MsoftAscii).
//
// The text is read from its last character to its first. What a step
// produces goes in front of what the steps to its right produced, and is
// never read again as input; a MARC-8 mark looks at the output of the
// character after it, a Unicode mark at the original octet before it.
// The output is built in one buffer filled from its end, so no step moves
// the text already made, except the blank the delimiter rule puts after a
// subfield code (a shift of the few octets of the code).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

namespace vellory {

namespace {

// Output built from its end towards its front.
class BackwardText {
 public:
  explicit BackwardText(size_t capacity) : buf_(capacity, '\0'), w_(capacity) {}
  size_t Size() const { return buf_.size() - w_; }
  unsigned char At(size_t k) const { return static_cast<unsigned char>(buf_[w_ + k]); }
  void Set(size_t k, char c) { buf_[w_ + k] = c; }
  void Prepend(char c) {
    Reserve(1);
    buf_[--w_] = c;
  }
  void Prepend(std::string_view s) {
    Reserve(s.size());
    w_ -= s.size();
    if (!s.empty()) std::memcpy(&buf_[w_], s.data(), s.size());
  }
  // Puts c before output octet k (k <= Size()): the k octets in front of it
  // move one place forward.
  void InsertAt(size_t k, char c) {
    Reserve(1);
    --w_;
    for (size_t i = 0; i < k; ++i) buf_[w_ + i] = buf_[w_ + i + 1];
    buf_[w_ + k] = c;
  }
  std::string Take() {
    buf_.erase(0, w_);
    w_ = 0;
    return std::move(buf_);
  }

 private:
  void Reserve(size_t n) {
    if (w_ >= n) return;
    const size_t used = Size();
    const size_t grown = std::max(buf_.size() * 2, used + n + 16);
    std::string bigger(grown, '\0');
    std::memcpy(&bigger[grown - used], &buf_[w_], used);
    buf_.swap(bigger);
    w_ = grown - used;
  }
  std::string buf_;
  size_t w_;
};

// The eight marks that combine, in the order of their table rows.
enum Mark : int8_t { kNoMark = -1, kGrave, kAcute, kCircumflex, kTilde, kUmlaut, kHacek, kRing, kCedilla };

struct MarkRow {
  unsigned char Marc8;
  char32_t Unicode;
  const char* Bases;
  char32_t Letters[12];  // the precomposed letter of each base, in order
};
constexpr MarkRow kMarkRows[] = {
    {0xE1, 0x0300, "AEIOUaeiou", {0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0xE0, 0xE8, 0xEC, 0xF2, 0xF9}},
    {0xE2, 0x0301, "AEIOUYaeiouy", {0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xDD, 0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xFD}},
    {0xE3, 0x0302, "AEIOUaeiou", {0xC2, 0xCA, 0xCE, 0xD4, 0xDB, 0xE2, 0xEA, 0xEE, 0xF4, 0xFB}},
    {0xE4, 0x0303, "ANOano", {0xC3, 0xD1, 0xD5, 0xE3, 0xF1, 0xF5}},
    {0xE8, 0x0308, "AEIOUYaeiouy", {0xC4, 0xCB, 0xCF, 0xD6, 0xDC, 0x178, 0xE4, 0xEB, 0xEF, 0xF6, 0xFC, 0xFF}},
    {0xE9, 0x030C, "SZsz", {0x160, 0x17D, 0x161, 0x17E}},
    {0xEA, 0x030A, "Aa", {0xC5, 0xE5}},
    {0xF0, 0x0327, "Cc", {0xC7, 0xE7}},
};

// The precomposed letter of a mark and an ASCII base, indexed [mark][base]
// (0: they do not combine).
constexpr auto kCombined = [] {
  std::array<std::array<char32_t, 128>, 8> t{};
  for (int m = 0; m < 8; ++m)
    for (int i = 0; kMarkRows[m].Bases[i] != '\0'; ++i)
      t[m][static_cast<unsigned char>(kMarkRows[m].Bases[i])] = kMarkRows[m].Letters[i];
  return t;
}();

constexpr auto kMarkOfMarc8 = [] {
  std::array<Mark, 256> t{};
  for (Mark& m : t) m = kNoMark;
  for (int m = 0; m < 8; ++m) t[kMarkRows[m].Marc8] = static_cast<Mark>(m);
  return t;
}();

inline Mark MarkOfUnicode(char32_t cp) {
  switch (cp) {
    case 0x0300: return kGrave;
    case 0x0301: return kAcute;
    case 0x0302: return kCircumflex;
    case 0x0303: return kTilde;
    case 0x0308: return kUmlaut;
    case 0x030C: return kHacek;
    case 0x030A: return kRing;
    case 0x0327: return kCedilla;
    default: return kNoMark;
  }
}

// The Windows-1252 octet of a precomposed letter of the mark table.
inline char Windows1252Of(char32_t letter) {
  switch (letter) {
    case 0x160: return '\x8A';
    case 0x17D: return '\x8E';
    case 0x161: return '\x9A';
    case 0x17E: return '\x9E';
    case 0x178: return '\x9F';
    default: return static_cast<char>(letter);
  }
}

// The single-byte table of the octets 0x80 to 0xDF: the Windows-1252 text
// of each (nullptr: no counterpart). The legacy set "V" puts its own signs
// at 0x90-0x96, 0xA0, 0xAF, 0xBE, 0xBF and its superscripts and subscripts
// at 0xC0-0xDD; MARC-8 and the legacy set "O" have the MARC-8 signs at
// 0xC0-0xC8, and "O" its script small l at 0xBE.
using ByteTable = std::array<const char*, 0x60>;
constexpr ByteTable MakeByteTable(char set) {
  ByteTable t{};
  auto at = [&t](int o) -> const char*& { return t[o - 0x80]; };
  at(0x90) = "\xB0";
  at(0x91) = "l";
  at(0x92) = "(p)";
  at(0x93) = "\xA9";
  at(0x94) = "#";
  at(0x95) = "\xBF";
  at(0x96) = "\xA1";
  at(0xA0) = "l";
  at(0xA1) = "L";
  at(0xA2) = "\xD8";
  at(0xA3) = "\xD0";
  at(0xA4) = "\xDE";
  at(0xA5) = "\xC6";
  at(0xA6) = "\x8C";
  at(0xA7) = "\x92";
  at(0xA9) = "flat";
  at(0xAA) = "\xAE";
  at(0xAB) = "\xB1";
  at(0xAC) = "O";
  at(0xAD) = "U";
  at(0xAE) = "'";
  at(0xAF) = " alpha";
  at(0xB0) = "'";
  at(0xB1) = "l";
  at(0xB2) = "\xF8";
  at(0xB3) = "d";
  at(0xB4) = "\xFE";
  at(0xB5) = "\xE6";
  at(0xB6) = "\x9C";
  at(0xB7) = "\x94";
  at(0xB8) = "i";
  at(0xB9) = "\xA3";
  at(0xBA) = "\xF0";
  at(0xBC) = "o";
  at(0xBD) = "u";
  at(0xBE) = "\xDF";
  at(0xBF) = " gamma ";
  constexpr const char* kDigits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  constexpr const char* kSigns[4] = {"+", "-", "(", ")"};
  for (int i = 0; i < 10; ++i) at(0xC0 + i) = at(0xD0 + i) = kDigits[i];
  for (int i = 0; i < 4; ++i) at(0xCA + i) = at(0xDA + i) = kSigns[i];
  if (set != 'V') {
    at(0xC0) = "\xB0";
    at(0xC1) = "l";
    at(0xC2) = "(p)";
    at(0xC3) = "\xA9";
    at(0xC4) = "#";
    at(0xC5) = "\xBF";
    at(0xC6) = "\xA1";
    at(0xC7) = "\xDF";
    at(0xC8) = "\x80";
  }
  if (set == 'O') at(0xBE) = "l";
  return t;
}
constexpr ByteTable kBytesV = MakeByteTable('V');
constexpr ByteTable kBytesM = MakeByteTable('M');
constexpr ByteTable kBytesO = MakeByteTable('O');

// A named character of UTF-8 mode: its Windows-1252 text (flavors 1 and
// 9) and its precomposed UTF-8 text (flavor 2 and the other values).
struct NamedCharacter {
  char32_t CodePoint;
  const char* Windows;
  const char* Utf8;
};
// Sorted by code point.
constexpr NamedCharacter kNamed[] = {
    {0x00A1, "\xA1", "\xC2\xA1"},
    {0x00A3, "\xA3", "\xC2\xA3"},
    {0x00A9, "\xA9", "\xC2\xA9"},
    {0x00AE, "\xAE", "\xC2\xAE"},
    {0x00B0, "\xB0", "\xC2\xB0"},
    {0x00B1, "\xB1", "\xC2\xB1"},
    {0x00B2, "\xB2", "\xC2\xB2"},
    {0x00B3, "\xB3", "\xC2\xB3"},
    {0x00B9, "\xB9", "\xC2\xB9"},
    {0x00BF, "\xBF", "\xC2\xBF"},
    {0x00C6, "\xC6", "\xC3\x86"},
    {0x00D8, "\xD8", "\xC3\x98"},
    {0x00DE, "\xDE", "\xC3\x9E"},
    {0x00E6, "\xE6", "\xC3\xA6"},
    {0x00F8, "\xF8", "\xC3\xB8"},
    {0x00FE, "\xFE", "\xC3\xBE"},
    {0x0110, "\xD0", "\xC3\x90"},
    // d with stroke is no eth: the plain letter in every flavor.
    {0x0111, "d", "d"},
    {0x0131, "i", "i"},
    {0x0141, "L", "L"},
    {0x0142, "l", "l"},
    {0x0152, "\x8C", "OE"},
    {0x0153, "\x9C", "oe"},
    {0x01A0, "O", "O"},
    {0x01A1, "o", "o"},
    {0x01AF, "U", "U"},
    {0x01B0, "u", "u"},
    {0x02B9, "\x92", "'"},
    {0x02BA, "\x94", "\""},
    {0x02BB, "'", "'"},
    {0x02BC, "'", "'"},
    {0x03B1, "alpha", "alpha"},
    {0x03B2, "\xDF", "beta"},
    {0x03B3, "gamma", "gamma"},
    {0x2070, "\xBA", "0"},
    {0x2074, "4", "4"},
    {0x2075, "5", "5"},
    {0x2076, "6", "6"},
    {0x2077, "7", "7"},
    {0x2078, "8", "8"},
    {0x2079, "9", "9"},
    {0x207A, "+", "+"},
    {0x207B, "-", "-"},
    {0x207D, "(", "("},
    {0x207E, ")", ")"},
    {0x2080, "0", "0"},
    {0x2081, "1", "1"},
    {0x2082, "2", "2"},
    {0x2083, "3", "3"},
    {0x2084, "4", "4"},
    {0x2085, "5", "5"},
    {0x2086, "6", "6"},
    {0x2087, "7", "7"},
    {0x2088, "8", "8"},
    {0x2089, "9", "9"},
    {0x208A, "+", "+"},
    {0x208B, "-", "-"},
    {0x208D, "(", "("},
    {0x208E, ")", ")"},
    {0x2113, "l", "l"},
    {0x2117, "(p)", "(p)"},
    {0x266D, "flat", "flat"},
    {0x266F, "#", "#"},
};

const NamedCharacter* FindNamed(char32_t cp) {
  const auto* end = std::end(kNamed);
  const auto* it = std::lower_bound(std::begin(kNamed), end, cp,
                                    [](const NamedCharacter& n, char32_t c) { return n.CodePoint < c; });
  return it != end && it->CodePoint == cp ? it : nullptr;
}

// The decomposition of the precomposed Latin letters (U+00C0 to U+024F and
// U+1E00 to U+1EFF) that are one base letter and combining marks, from the
// substitution table that decomposes record text; "" for the others.
class LatinDecompositions {
 public:
  LatinDecompositions() : low_(0x250 - 0xC0), high_(0x100) {
    for (char32_t cp = 0xC0; cp < 0x250; ++cp) Fill(cp, low_[cp - 0xC0]);
    for (char32_t cp = 0x1E00; cp < 0x1F00; ++cp) Fill(cp, high_[cp - 0x1E00]);
  }
  std::string_view Of(char32_t cp) const {
    if (cp >= 0xC0 && cp < 0x250) return low_[cp - 0xC0];
    if (cp >= 0x1E00 && cp < 0x1F00) return high_[cp - 0x1E00];
    return {};
  }

 private:
  static bool IsCombiningMark(char32_t cp) { return cp >= 0x0300 && cp <= 0x036F; }
  static void Fill(char32_t cp, std::string& slot) {
    std::string d;
    if (!Utf8CharClass::SubstitutionOfCodePoint(cp, d) || d.empty()) return;
    char32_t c = 0;
    size_t n = Utf8SequenceAt(d, 0, c);
    if (n == 0 || IsCombiningMark(c) || c >= 0x250 || n == d.size()) return;
    for (size_t i = n; i < d.size();) {
      const size_t m = Utf8SequenceAt(d, i, c);
      if (m == 0 || !IsCombiningMark(c)) return;
      i += m;
    }
    slot = std::move(d);
  }
  std::vector<std::string> low_;
  std::vector<std::string> high_;
};

const LatinDecompositions& Decompositions() {
  static const LatinDecompositions table;
  return table;
}

// The delimiter rule: the delimiter becomes "|", a blank follows the
// subfield code (the first character after it) unless one is there, and a
// blank goes before the bar unless the octet before the delimiter is a
// blank or there is none. codeOctets: the octets of the output's first
// character.
void ApplyDelimiterRule(BackwardText& out, size_t codeOctets, int before) {
  const size_t k = std::min(codeOctets, out.Size());
  if (out.Size() <= k || out.At(k) != ' ') out.InsertAt(k, ' ');
  out.Prepend('|');
  if (before >= 0 && before != ' ') out.Prepend(' ');
}

// An octet below 0x80 other than the subfield delimiter: it stays.
inline bool IsPlainAscii(char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\x1F'; }

std::string SingleByteToWindows(std::string_view in, const ByteTable* bytes, std::string_view noMatch) {
  BackwardText out(in.size() * 2 + 8);
  for (size_t p = in.size(); p-- > 0;) {
    if (IsPlainAscii(in[p])) {
      size_t run = p;
      while (run > 0 && IsPlainAscii(in[run - 1])) --run;
      out.Prepend(in.substr(run, p + 1 - run));
      p = run;
      continue;
    }
    const auto o = static_cast<unsigned char>(in[p]);
    const int before = p > 0 ? static_cast<unsigned char>(in[p - 1]) : -1;
    if (o == 0x1F) {
      ApplyDelimiterRule(out, 1, before);
    } else if (o < 0x80 || bytes == nullptr) {
      // Below 0x80, and every octet of Windows code-page text, stays.
      out.Prepend(static_cast<char>(o));
    } else if (o < 0xE0) {
      const char* text = (*bytes)[o - 0x80];
      out.Prepend(text != nullptr ? std::string_view(text) : noMatch);
    } else {
      // A MARC-8 mark, before the letter it modifies.
      const Mark m = kMarkOfMarc8[o];
      const unsigned char b = out.Size() > 0 ? out.At(0) : 0;
      if (m != kNoMark && b < 0x80 && kCombined[m][b] != 0) {
        out.Set(0, Windows1252Of(kCombined[m][b]));
      } else if (o == 0xF6) {
        out.Prepend('_');
      } else {
        out.Prepend(noMatch);
      }
    }
  }
  return out.Take();
}

// The bullet of flavor 2, whose text is UTF-8: U+2022, where the other
// flavors write the Windows-1252 octet 0x95 (no character of UTF-8).
constexpr std::string_view kUtf8Bullet = "\xE2\x80\xA2";

class Utf8ToWindows {
 public:
  Utf8ToWindows(std::string_view in, int32_t flavor)
      : in_(in),
        out_(in.size() + in.size() / 2 + 8),
        windows_(flavor == 1 || flavor == 9),
        combine_(flavor != 9),
        noMatch_(flavor == 9   ? "\x95"
                 : flavor == 2 ? kUtf8Bullet
                               : ""),
        decompositions_(Decompositions()) {}

  std::string Run() {
    size_t e = in_.size();
    while (e > 0) {
      // A run of ASCII other than the delimiter stays as it is: copied whole.
      size_t run = e;
      while (run > 0 && IsPlainAscii(in_[run - 1])) --run;
      if (run < e) {
        out_.Prepend(in_.substr(run, e - run));
        e = run;
        continue;
      }
      // The character that ends at e: a well-formed sequence, else the
      // last octet alone, which no table knows.
      size_t k = e - 1;
      while (k > 0 && e - k < 4 && (static_cast<unsigned char>(in_[k]) & 0xC0) == 0x80) --k;
      char32_t cp = 0;
      if (Utf8SequenceAt(in_, k, cp) != e - k) {
        out_.Prepend(noMatch_);
        --e;
        continue;
      }
      const int before = k > 0 ? static_cast<unsigned char>(in_[k - 1]) : -1;
      const std::string_view d = decompositions_.Of(cp);
      bool usedBefore = false;
      if (!d.empty()) {
        // A precomposed letter is read as its base letter and marks.
        size_t de = d.size();
        while (de > 0) {
          size_t dk = de - 1;
          while (dk > 0 && (static_cast<unsigned char>(d[dk]) & 0xC0) == 0x80) --dk;
          char32_t dc = 0;
          Utf8SequenceAt(d, dk, dc);
          const int dBefore = dk > 0 ? static_cast<unsigned char>(d[dk - 1]) : before;
          const bool used = Step(dc, d.substr(dk, de - dk), dBefore);
          de = dk - (used ? 1 : 0);
        }
      } else {
        usedBefore = Step(cp, in_.substr(k, e - k), before);
      }
      e = k - (usedBefore ? 1 : 0);
    }
    return out_.Take();
  }

 private:
  // One character; true when a mark took the octet before it as its base.
  bool Step(char32_t cp, std::string_view octets, int before) {
    if (cp == 0x1F) {
      const size_t code = out_.Size() > 0 && !windows_ ? Utf8LeadOctets(out_.At(0)) : 1;
      ApplyDelimiterRule(out_, code, before);
      return false;
    }
    if (cp < 0x80) {
      out_.Prepend(octets);
      return false;
    }
    if (combine_) {
      const Mark m = MarkOfUnicode(cp);
      if (m != kNoMark) {
        if (before >= 0 && before < 0x80 && kCombined[m][before] != 0) {
          PutLetter(kCombined[m][before], static_cast<char>(before));
          return true;
        }
        out_.Prepend(noMatch_);
        return false;
      }
    }
    const NamedCharacter* named = FindNamed(cp);
    if (named == nullptr) {
      out_.Prepend(noMatch_);
    } else {
      out_.Prepend(windows_ ? named->Windows : named->Utf8);
    }
    return false;
  }

  void PutLetter(char32_t letter, char base) {
    if (windows_) {
      out_.Prepend(Windows1252Of(letter));
    } else if (letter > 0xFF) {
      // Š, Ž, š, ž and Ÿ have no Latin-1 form: the bare letter.
      out_.Prepend(base);
    } else {
      char buf[4];
      out_.Prepend(std::string_view(buf, PutUtf8(letter, buf)));
    }
  }

  std::string_view in_;
  BackwardText out_;
  bool windows_;
  bool combine_;
  std::string_view noMatch_;
  const LatinDecompositions& decompositions_;
};

}  // namespace

std::string Utf8MarcRecordClass::Marc2MsoftAscii(std::string_view sIn, int32_t sFlavor) {
  if (sIn.empty()) return std::string();
  if (std::all_of(sIn.begin(), sIn.end(), IsPlainAscii)) {
    // Nothing to convert: the text as it is (the first character current).
    if (utf8Mode_) CharClass().Utf8Char(sIn);
    return std::string(sIn);
  }
  if (!utf8Mode_) {
    const std::string_view noMatch = sFlavor == 2 || sFlavor == 9 ? "\x95" : "";
    const ByteTable* bytes = nullptr;
    switch (characterSetOut_.empty() ? 'M' : characterSetOut_[0]) {
      case 'V': bytes = &kBytesV; break;
      case 'O': bytes = &kBytesO; break;
      case 'L': bytes = nullptr; break;
      default: bytes = &kBytesM; break;
    }
    return SingleByteToWindows(sIn, bytes, noMatch);
  }
  std::string out = Utf8ToWindows(sIn, sFlavor).Run();
  // The scan ends on the first character, which it leaves current.
  CharClass().Utf8Char(sIn);
  return out;
}

}  // namespace vellory
