// Record text as plain ASCII text and as subject-proposal text. Both read
// the text as single bytes of MARC-8 (UTF-8 text is first taken to the
// bytes of the legacy set "V" a character at a time) and replace each byte
// by a table entry; the proposal spells diacritics and special characters
// as bracketed labels, the plain text drops diacritics and spells special
// letters with ASCII letters.
//
// One forward pass writes the output. In UTF-8 mode each character's byte
// is read with the meaning of the set that gave it: the variant table of
// set "V" gives superscripts at 0xC0-0xCD and beta at 0xBE, the main table
// gives the sharp s at 0xC7 and the euro sign at 0xC8, and each keeps its
// own meaning. Combining marks follow their letter in UTF-8 and precede it
// in MARC-8: a letter waits until the marks after it are known, and is
// written after them.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"
#include "platform/encoding.h"
#include "text/marc8_tables.h"
#include "text/utf8_char_class.h"
#include "text/utf8_substitution_data.h"

namespace vellory {

using marc_internal::kDelimiter;

namespace {

// "" means the byte is deleted.
using ByteRow = std::array<std::string_view, 128>;  // bytes 0x80 to 0xFF
using SetVRow = std::array<std::string_view, 16>;   // bytes 0xC0 to 0xCF in set "V"

// Plain text: the bytes 0x80 to 0xFF read in MARC-8 (0xC0-0xCF as signs,
// 0xBE as the script small l).
constexpr ByteRow kPlainBytes = {
    // 0x80-0x8F
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 0x90-0x9F
    "deg. ",
    "l",
    "(p)",
    "(c)",
    "#",
    "?",
    "!",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 0xA0-0xAF
    "l",
    "L",
    "O",
    "D",
    "Th",
    "Ae",
    "Oe",
    "'",
    ".",
    "flat",
    "(r)",
    "+/-",
    "O",
    "U",
    " alif ",
    " alpha ",
    // 0xB0-0xBF
    " ayn ",
    "l",
    "o",
    "d",
    "th",
    "ae",
    "oe",
    "\"",
    "i",
    "",
    "th",
    "",
    "o",
    "u",
    "l",
    " gamma ",
    // 0xC0-0xCF
    " deg. ",
    "l",
    "(p)",
    "(c)",
    "#",
    "?",
    "!",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 0xD0-0xDF
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "+",
    "-",
    "(",
    ")",
    "",
    "",
    // 0xE0-0xEF
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 0xF0-0xFF
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};
constexpr std::string_view kPlainBetaV = " beta ";
constexpr SetVRow kPlainSuperscriptsV = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "+", "-", "(", ")", "", ""};

// Subject-proposal text. The four Windows-1252 characters (0xA9, 0xBF,
// 0xA1, 0xB1) are written as single bytes outside UTF-8 mode and as UTF-8
// characters in it. 0xA7 and 0xB7 after a digit, and 0xC0 of set "V" after
// a digit, have entries of their own below.
constexpr ByteRow kProposalBytes = {
    // 0x80-0x8F
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 0x90-0x9F
    "deg. ",
    "{(}l",
    "{(}p{)}",
    "\xA9",
    "#",
    "\xBF",
    "\xA1",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 0xA0-0xAF
    "l",
    "{(}slash L{)}",
    "{(}slash O{)}",
    "{(}slash D{)}",
    "{(}Thorn{)}",
    "{(}AE{)}",
    "{(}OE{)}",
    "{(}miagkii znak{)}",
    "{(}dot center{)}",
    "flat",
    "{(}r{)}",
    "\xB1",
    "{(}O hook{)}",
    "{(}U hook{)}",
    "alif",
    "alpha ",
    // 0xB0-0xBF
    "{(}ayn{)}",
    "{(}slash l{)}",
    "{(}slash o{)}",
    "{(}slash d{)}",
    "{(}thorn{)}",
    "{(}ae{)}",
    "{(}oe{)}",
    "{(}tvyerdi znak{)}",
    "{(}undotted i{)}",
    "",
    "{(}eth{)}",
    "",
    "{(}o hook{)}",
    "{(}u hook{)}",
    "l",
    " gamma ",
    // 0xC0-0xCF
    "deg. ",
    "{(}l",
    "{(}p{)}",
    "\xA9",
    "#",
    "\xBF",
    "\xA1",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 0xD0-0xDF
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "+",
    "-",
    "{(}",
    "{)}",
    "",
    "",
    // 0xE0-0xEF
    "",
    "{(}grave{)}",
    "{(}acute{)}",
    "{(}circumflex{)}",
    "{(}tilde{)}",
    "{(}macron{)}",
    "{(}breve{)}",
    "{(}dot above{)}",
    "{(}umlaut{)}",
    "{(}hacek{)}",
    "deg",
    "{(}left ligature{)}",
    "{(}right ligature{)}",
    "{(}comma off{)}",
    "{(}double acute{)}",
    "",
    // 0xF0-0xFF
    "{(}cedilla{)}",
    "{(}right hook{)}",
    "{(}dot below{)}",
    "{(}double dot below{)}",
    "",
    "",
    "_",
    "{(}left hook{)}",
    "{(}right cedilla{)}",
    "",
    "{(}double tilde 1{)}",
    "{(}double tilde 2{)}",
    "",
    "",
    "",
    "",
};
constexpr std::string_view kProposalBetaV = "beta ";
constexpr SetVRow kProposalSuperscriptsV = {"0", "1", "2", "3", "4",   "5",   "6", "7",
                                            "8", "9", "+", "-", "{(}", "{)}", "",  ""};
constexpr std::string_view kProposalMinutes = "min. ";   // 0xA7 after a digit
constexpr std::string_view kProposalSeconds = "sec. ";   // 0xB7 after a digit
constexpr std::string_view kProposalDegreesV = "deg. ";  // 0xC0 of set "V" after a digit

// What the UTF-8 reading does with each character of the Basic Multilingual
// Plane, looked up once per code point instead of three searches: the
// MARC-8 octet of a kept character (from the variant table of set "V" or
// the main table, Latin set only), or its replacement in decomposed text,
// or nothing (dropped).
constexpr uint16_t kOctetBits = 0xFF;
constexpr uint16_t kFromSetV = 0x100;
constexpr uint16_t kKept = 0x200;
constexpr uint16_t kReplaced = 0x400;
constexpr uint16_t kMark = 0x800;  // a kept combining mark (its octet among the marks above or below)

// The mark strings are the class's constant lists of MARC-8 marks, the
// same in every record object.
const std::array<uint16_t, 0x10000>& CharacterReadings(std::string_view marksAbove, std::string_view marksBelow) {
  static const std::unique_ptr<std::array<uint16_t, 0x10000>> readings = [&] {
    auto t = std::make_unique<std::array<uint16_t, 0x10000>>();
    t->fill(0);
    std::vector<bool> found(0x10000, false);
    for (const marc8::ToMarc8Entry& e : marc8::kToMarc8Main) {
      if (e.CodePoint > 0xFFFF) continue;
      found[e.CodePoint] = true;
      (*t)[e.CodePoint] = e.Set == '1' ? static_cast<uint16_t>(kKept | e.Octet) : 0;
    }
    // The variant table is read first, so its entries win.
    for (const marc8::ToMarc8Entry& e : marc8::kToMarc8VariantV) {
      if (e.CodePoint > 0xFFFF) continue;
      found[e.CodePoint] = true;
      (*t)[e.CodePoint] = e.Set == '1' ? static_cast<uint16_t>(kKept | kFromSetV | e.Octet) : 0;
    }
    for (uint16_t& r : *t) {
      const char octet = static_cast<char>(r & kOctetBits);
      if ((r & kKept) != 0 && (r & kOctetBits) >= 0x80 &&
          (marksAbove.find(octet) != std::string_view::npos || marksBelow.find(octet) != std::string_view::npos))
        r |= kMark;
    }
    for (size_t i = 0; i < substitution::kEntryCount; ++i) {
      const uint32_t cp = substitution::kEntries[i].CodePoint;
      if (cp <= 0xFFFF && !found[cp]) (*t)[cp] = kReplaced;
    }
    return t;
  }();
  return *readings;
}

// The combining marks of the blocks of diacritics (those MARC-8 lacks are
// dropped without ending their letter).
bool IsCombiningCodePoint(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
         (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

// The first octet at or after `from` that is 0x80 or above (text.size()
// when there is none), eight octets at a time.
size_t EndOfAscii(std::string_view text, size_t from) {
  size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

bool IsDigit(int octet) { return octet >= '0' && octet <= '9'; }

// The output of both forms: runs of blanks are written as one and leading
// blanks not at all, which is the trimming and collapsing that finishes
// both forms; the trailing blank and a leading "$a" are taken off at the end.
class PlainTextOut {
 public:
  PlainTextOut(std::string& out, bool proposal, bool utf8Out) : out_(out), proposal_(proposal), utf8Out_(utf8Out) {}

  // One byte of the working text, read in set "V" or in the other sets.
  void Byte(unsigned char b, bool setV) {
    const int before = previous_;
    previous_ = b;
    if (b < 0x80) {
      if (proposal_ && b == '(')
        Put("{(}");
      else if (proposal_ && b == ')')
        Put("{)}");
      else
        Put(static_cast<char>(b));
      return;
    }
    std::string_view r;
    if (proposal_) {
      if (setV && b == 0xBE)
        r = kProposalBetaV;
      else if (setV && b >= 0xC0 && b <= 0xCF)
        r = b == 0xC0 && IsDigit(before) ? kProposalDegreesV : kProposalSuperscriptsV[b - 0xC0];
      else if (b == 0xA7 && IsDigit(before))
        r = kProposalMinutes;
      else if (b == 0xB7 && IsDigit(before))
        r = kProposalSeconds;
      else
        r = kProposalBytes[b - 0x80];
    } else {
      if (setV && b == 0xBE)
        r = kPlainBetaV;
      else if (setV && b >= 0xC0 && b <= 0xCF)
        r = kPlainSuperscriptsV[b - 0xC0];
      else
        r = kPlainBytes[b - 0x80];
    }
    if (r.size() == 1 && static_cast<unsigned char>(r[0]) >= 0x80 && utf8Out_) {
      // One of the four Windows-1252 characters of the proposal.
      AppendUtf8(out_, static_cast<unsigned char>(r[0]));
      return;
    }
    Put(r);
  }

  // A run of bytes below 0x80, written at once. dropControls: the UTF-8
  // reading, where control characters other than the escape and the three
  // MARC control characters have no MARC-8 form and are left out.
  void AsciiRun(std::string_view run, bool dropControls) {
    if (run.empty()) return;
    // Written through a pointer into room made beforehand (a parenthesis
    // of the proposal takes three octets). A blank is always stored and
    // kept only when the octet before it is no blank, without a branch.
    const size_t had = out_.size();
    out_.resize(had + run.size() * (proposal_ ? 3 : 1));
    char* const begin = out_.data();
    char* p = begin + had;
    bool last_blank = had == 0 || begin[had - 1] == ' ';  // no blank at the start
    int previous = previous_;
    for (const char ch : run) {
      const auto b = static_cast<unsigned char>(ch);
      if (b < 0x20 || b == 0x7F || (proposal_ && (b == '(' || b == ')'))) [[unlikely]] {
        if (dropControls && b != 0x1B && (b < 0x1D || b > 0x7E)) continue;
        previous = b;
        last_blank = false;
        if (b == '(' || b == ')') {
          *p++ = '{';
          *p++ = ch;
          *p++ = '}';
        } else {
          *p++ = ch;
        }
        continue;
      }
      previous = b;
      const bool blank = b == ' ';
      *p = ch;
      p += !(blank & last_blank);
      last_blank = blank;
    }
    previous_ = previous;
    out_.resize(static_cast<size_t>(p - begin));
  }

  void Finish() {
    if (!out_.empty() && out_.back() == ' ') out_.pop_back();
    if (out_.size() >= 2 && out_[0] == '$' && out_[1] == 'a') {
      size_t cut = 2;
      while (cut < out_.size() && out_[cut] == ' ') ++cut;
      out_.erase(0, cut);
    }
  }

 private:
  void Put(char c) {
    if (c == ' ' && (out_.empty() || out_.back() == ' ')) return;
    out_.push_back(c);
  }
  void Put(std::string_view s) {
    for (char c : s) Put(c);
  }

  std::string& out_;
  bool proposal_;
  bool utf8Out_;
  int previous_ = -1;  // the working byte before the current one; -1 at the start
};

}  // namespace

std::string Utf8MarcRecordClass::PlainTextPasses(std::string_view work, bool proposal) {
  std::string out;
  out.reserve(work.size() + work.size() / 4 + 8);
  PlainTextOut o(out, proposal, utf8Mode_);
  if (!utf8Mode_) {
    const bool setV = characterSetOut_ == "V";
    for (size_t i = 0; i < work.size();) {
      const size_t j = EndOfAscii(work, i);
      if (j > i) {
        o.AsciiRun(work.substr(i, j - i), false);
        i = j;
        continue;
      }
      o.Byte(static_cast<unsigned char>(work[i++]), setV);
    }
    o.Finish();
    return out;
  }

  // UTF-8 mode. Each character to its MARC-8 byte with the output set "V";
  // kept are the Latin sets and the Greek symbols. With that output set the
  // superscripts, subscripts and Greek symbols come back as bytes of set
  // "1", so no run of another set begins and no escape is written. A letter
  // waits in `base` while the combining marks after it are held in the mark
  // buffer; a mark with no letter before it, or after a character that is
  // dropped, is dropped too.
  ResetCombiningMarks();
  std::string marks;
  struct Waiting {
    bool Present = false;
    bool Empty = false;  // a direction mark: set "1", no byte
    unsigned char Byte = 0;
    bool SetV = false;
  } base;
  const auto write_base = [&] {
    if (!base.Present) return;
    if (combiningMarkCount_ > 0) {
      marks.clear();
      FlushCombiningMarksInto(marks);
      for (char m : marks) o.Byte(static_cast<unsigned char>(m), false);
    }
    if (!base.Empty) o.Byte(base.Byte, base.SetV);
    base.Present = false;
  };
  const std::string& marks_above = marc8MarksAbove_;
  const std::string& marks_below = marc8MarksBelow_;
  const std::array<uint16_t, 0x10000>& readings = CharacterReadings(marks_above, marks_below);
  // One character: a code point below 0x80 stands for itself (the
  // printable characters, the escape and the three MARC control
  // characters; other controls have no MARC-8 form and are dropped). A
  // character with no MARC-8 form of its own is taken as its replacement
  // in decomposed record text when it has one, so a precomposed letter
  // gives its letter and marks.
  // A dropped character takes the marks after it along; a dropped mark
  // goes alone.
  const auto drop = [&](char32_t cp) {
    if (!IsCombiningCodePoint(cp)) write_base();
  };
  const auto take = [&](auto& self, char32_t cp, int depth) -> void {
    if (cp < 0x80) {
      write_base();
      if (cp == 0x1B || (cp >= 0x1D && cp <= 0x7E)) base = {true, false, static_cast<unsigned char>(cp), false};
      return;
    }
    if (cp == 0x200E || cp == 0x200F) {
      write_base();
      base = {true, true, 0, false};
      return;
    }
    uint16_t reading = 0;
    if (cp <= 0xFFFF) {
      reading = readings[cp];
    } else {
      const marc8::ToMarc8Entry* hit = marc8::FindToMarc8(marc8::kToMarc8VariantV, cp);
      const bool from_v = hit != nullptr;
      if (hit == nullptr) hit = marc8::FindToMarc8(marc8::kToMarc8Main, cp);
      if (hit == nullptr)
        reading = kReplaced;
      else if (hit->Set == '1')
        reading = static_cast<uint16_t>(kKept | (from_v ? kFromSetV : 0) | hit->Octet);
      const char octet = static_cast<char>(reading & kOctetBits);
      if ((reading & kKept) != 0 && (reading & kOctetBits) >= 0x80 &&
          (marks_above.find(octet) != std::string::npos || marks_below.find(octet) != std::string::npos))
        reading |= kMark;
    }
    if ((reading & kReplaced) != 0) {
      std::string parts;
      if (depth >= 2 || !Utf8CharClass::SubstitutionOfCodePoint(cp, parts)) {
        drop(cp);
        return;
      }
      for (size_t j = 0; j < parts.size();) {
        char32_t part = 0;
        const size_t m = Utf8SequenceAt(parts, j, part);
        if (m == 0) break;
        self(self, part, depth + 1);
        j += m;
      }
      return;
    }
    // Only the Latin sets are kept (Greek letters other than the symbols,
    // Hebrew, Cyrillic, Arabic and East Asian characters are dropped).
    if ((reading & kKept) == 0) {
      drop(cp);
      return;
    }
    const auto byte = static_cast<unsigned char>(reading & kOctetBits);
    const bool set_v = (reading & kFromSetV) != 0;
    const char octet = static_cast<char>(byte);
    if ((reading & kMark) != 0) {
      // Plain text drops every mark; only the proposal spells them.
      if (proposal && base.Present) PushCombiningMark(std::string_view(&octet, 1), marc8MarkCombiningClasses_);
      return;
    }
    write_base();
    base = {true, false, byte, set_v};
  };
  for (size_t i = 0; i < work.size();) {
    const unsigned char c = static_cast<unsigned char>(work[i]);
    if (c < 0x80) {
      // A run of ASCII: all but its last character are written at once
      // (no mark can follow them); the last waits for marks after it.
      const size_t j = EndOfAscii(work, i + 1);
      write_base();
      o.AsciiRun(work.substr(i, j - 1 - i), true);
      take(take, static_cast<unsigned char>(work[j - 1]), 0);
      i = j;
      continue;
    }
    char32_t cp = 0;
    const size_t n = Utf8SequenceAt(work, i, cp);
    if (n == 0) {
      ++i;  // not UTF-8: no MARC-8 form
      write_base();
      continue;
    }
    if (cp <= 0xFFFF && readings[cp] == 0 && !IsCombiningCodePoint(cp) && cp != 0x200E && cp != 0x200F) {
      // The common case of a non-Latin letter: dropped, with its marks.
      write_base();
      i += n;
      continue;
    }
    take(take, cp, 0);
    i += n;
  }
  write_base();
  ResetCombiningMarks();
  o.Finish();
  return out;
}

std::string Utf8MarcRecordClass::Marc2PlainText(std::string_view sIn) {
  if (sIn.empty()) return {};
  return PlainTextPasses(sIn, false);
}

std::string Utf8MarcRecordClass::Marc2SacoProposal(std::string_view sIn) {
  if (sIn.empty()) return {};
  // Blanks around the delimiters and each delimiter as "$". When every
  // delimiter is followed by a code that is no delimiter, that is one
  // forward pass; otherwise the general routine does it.
  bool simple = sIn.back() != kDelimiter;
  for (size_t i = sIn.find(kDelimiter); simple && i != std::string_view::npos; i = sIn.find(kDelimiter, i + 2))
    simple = sIn[i + 1] != kDelimiter;
  std::string prepared;
  if (simple) {
    prepared.reserve(sIn.size() + 16);
    for (size_t i = 0; i < sIn.size(); ++i) {
      if (sIn[i] != kDelimiter) {
        prepared.push_back(sIn[i]);
        continue;
      }
      if (i != 0) prepared.push_back(' ');
      prepared.push_back('$');
      prepared.push_back(sIn[++i]);
      prepared.push_back(' ');
    }
  } else {
    prepared = AddSpacesAroundDelimiters(sIn);
    for (char& c : prepared)
      if (c == kDelimiter) c = '$';
  }
  const std::string_view work = TrimBlanks(prepared);
  if (work.empty()) return {};
  return PlainTextPasses(work, true);
}

}  // namespace vellory
