// RTF text back to MARC text: the paragraph of a one-paragraph document
// read by one left-to-right tokenizer. Groups, control words and control
// symbols are read by their structure, so the header groups (font table,
// colour table, style sheet, "\*" destinations...) are skipped whatever
// they hold, "\par" ends the paragraph only as a whole word, and a
// character that an escape gives is never read again as RTF.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"
#include "platform/encoding.h"

namespace vellory {

using marc_internal::kDelimiter;

namespace {

struct CodePage1256Row {
  unsigned char Byte;
  char32_t CodePoint;
};

// The bytes of Windows-1256 that the Arabic reading takes from a table.
constexpr CodePage1256Row kWindows1256Rows[] = {
#include "marc/display/rtf_windows1256.inc"
};

constexpr int32_t kHebrewCharSet = 177;
constexpr int32_t kArabicCharSet = 178;
constexpr int32_t kAnsiCharSet = 0;
constexpr char32_t kReplacement = 0xFFFD;

// Destinations whose groups hold no paragraph text.
constexpr std::string_view kSkippedDestinations[] = {
    "fonttbl",
    "colortbl",
    "stylesheet",
    "info",
    "listtable",
    "listoverridetable",
    "rsidtbl",
    "generator",
    "xmlnstbl",
    "pict",
    "object",
    "header",
    "headerl",
    "headerr",
    "headerf",
    "footer",
    "footerl",
    "footerr",
    "footerf",
    "footnote",
    "fldinst",
    "themedata",
    "filetbl",
    "revtbl",
    "author",
    "operator",
    "title",
    "subject",
    "keywords",
    "comment",
    "doccomm",
    "company",
    "latentstyles",
    "datastore",
    "colorschememapping",
    "pgdsctbl",
};

bool IsSkippedDestination(std::string_view word) {
  return std::find(std::begin(kSkippedDestinations), std::end(kSkippedDestinations), word) !=
         std::end(kSkippedDestinations);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The character of a hex escape "\'" d1 d2 in the code page of the font.
// Arabic (178): the bytes of the Windows-1256 table (digits compared in
// lower case); otherwise a lower-case first digit "a" to "f" gives U+0600
// to U+065F with the second digit as the last hex digit. Hebrew (177): a
// lower-case first digit "a" to "g" gives U+0590 to U+05FF likewise. Any
// other escape is the byte's Latin-1 character, and with the ANSI font
// (0) bytes 0x80 to 0x9F are Windows-1252. Digits that are no hex digits
// give the character 0.
char32_t HexEscapeCharacter(char d1, char d2, int32_t charSet) {
  const int low = HexValue(d2);
  if (charSet == kArabicCharSet) {
    const int high = HexValue(d1);
    if (high >= 0 && low >= 0) {
      const auto byte = static_cast<unsigned char>(high * 16 + low);
      for (const CodePage1256Row& r : kWindows1256Rows)
        if (r.Byte == byte) return r.CodePoint;
    }
    if (d1 >= 'a' && d1 <= 'f' && low >= 0) return 0x0600 + static_cast<char32_t>((d1 - 'a') * 16 + low);
  } else if (charSet == kHebrewCharSet) {
    if (d1 >= 'a' && d1 <= 'g' && low >= 0) return 0x0590 + static_cast<char32_t>((d1 - 'a') * 16 + low);
  }
  const int high = HexValue(d1);
  if (high < 0 || low < 0) return 0;
  const auto byte = static_cast<unsigned char>(high * 16 + low);
  return charSet == kAnsiCharSet ? Windows1252ToUnicode(byte) : byte;
}

// Named control words that stand for a character.
char32_t ControlWordCharacter(std::string_view word) {
  if (word == "tab") return '\t';
  if (word == "emdash") return 0x2014;
  if (word == "endash") return 0x2013;
  if (word == "lquote") return 0x2018;
  if (word == "rquote") return 0x2019;
  if (word == "ldblquote") return 0x201C;
  if (word == "rdblquote") return 0x201D;
  if (word == "bullet") return 0x2022;
  return 0;
}

class RtfParagraphReader {
 public:
  RtfParagraphReader(std::string_view in, int32_t charSet, bool decode) : in_(in), charSet_(charSet), decode_(decode) {}

  std::string Read() {
    groups_.push_back({1, false});
    while (pos_ < in_.size() && !ended_) Step();
    FlushHighSurrogate();
    if (!decode_) {
      if (bodyStart_ == std::string_view::npos) return {};
      return std::string(TrimBlanks(in_.substr(bodyStart_, bodyEnd_ - bodyStart_)));
    }
    return std::string(TrimBlanks(out_));
  }

 private:
  struct Group {
    int64_t FallbackCount;  // \ucN in force
    bool Skipped;           // a destination without paragraph text
  };

  Group& Current() { return groups_.back(); }

  void Step() {
    const size_t start = pos_;
    const char c = in_[pos_];
    if (c == '{') {
      ++pos_;
      skipFallback_ = 0;
      Group g = Current();
      // "{\*" and the named destinations are skipped with all they hold.
      if (pos_ + 1 < in_.size() && in_[pos_] == '\\' && in_[pos_ + 1] == '*') g.Skipped = true;
      if (pos_ < in_.size() && in_[pos_] == '\\') {
        size_t e = pos_ + 1;
        while (e < in_.size() && IsLetter(in_[e])) ++e;
        if (IsSkippedDestination(in_.substr(pos_ + 1, e - pos_ - 1))) g.Skipped = true;
      }
      groups_.push_back(g);
      return;
    }
    if (c == '}') {
      ++pos_;
      skipFallback_ = 0;
      if (groups_.size() > 1) groups_.pop_back();
      // The document's own group ends the paragraph; a closing brace
      // without its opening one is passed over.
      if (groups_.size() == 1 && opened_) End(start);
      return;
    }
    if (c == '\r' || c == '\n') {  // line ends of the RTF source are not text
      ++pos_;
      return;
    }
    if (c != '\\') {
      ++pos_;
      if (Skipping()) return;
      const auto octet = static_cast<unsigned char>(c);
      if (octet < 0x80) {
        Text(start, octet);
        return;
      }
      // Octets beyond ASCII are not RTF; UTF-8 is kept, another octet read
      // as a hex escape of that byte would be.
      char32_t cp = 0;
      const size_t n = Utf8SequenceAt(in_, start, cp);
      if (n > 1) {
        pos_ = start + n;
      } else {
        static constexpr char kHex[] = "0123456789ABCDEF";
        cp = HexEscapeCharacter(kHex[octet >> 4], kHex[octet & 15], charSet_);
      }
      Text(start, cp);
      return;
    }
    // A backslash.
    if (pos_ + 1 >= in_.size()) {
      ++pos_;
      return;
    }
    const char d = in_[pos_ + 1];
    if (IsLetter(d)) {
      ControlWord(start);
      return;
    }
    pos_ += 2;
    switch (d) {
      case '\\':
      case '{':
      case '}':
        if (!Skipping()) Text(start, static_cast<unsigned char>(d));
        return;
      case '\'': {
        const char d1 = pos_ < in_.size() ? in_[pos_] : '\0';
        const char d2 = pos_ + 1 < in_.size() ? in_[pos_ + 1] : '\0';
        pos_ = std::min(in_.size(), pos_ + 2);
        if (!Skipping()) Text(start, HexEscapeCharacter(d1, d2, charSet_));
        return;
      }
      case '~':
        if (!Skipping()) Text(start, 0x00A0);
        return;
      case '_':
        if (!Skipping()) Text(start, 0x2011);
        return;
      case '\r':
      case '\n':  // a backslash before a line end is a paragraph mark
        if (!Current().Skipped) End(start);
        return;
      case '*': return;
      default:  // "\-" (optional hyphen) and other control symbols show nothing
        (void)Skipping();
        return;
    }
  }

  void ControlWord(size_t start) {
    size_t e = pos_ + 1;
    while (e < in_.size() && IsLetter(in_[e])) ++e;
    const std::string_view word = in_.substr(pos_ + 1, e - pos_ - 1);
    bool has_number = false;
    int64_t number = 0;
    bool negative = false;
    if (e < in_.size() && in_[e] == '-' && e + 1 < in_.size() && in_[e + 1] >= '0' && in_[e + 1] <= '9') {
      negative = true;
      ++e;
    }
    while (e < in_.size() && in_[e] >= '0' && in_[e] <= '9') {
      // RTF numbers are 16 or 32 bits; longer digit runs are held at a
      // value no control word takes.
      if (number < 100000000) number = number * 10 + (in_[e] - '0');
      has_number = true;
      ++e;
    }
    if (negative) number = -number;
    if (e < in_.size() && in_[e] == ' ') ++e;  // the blank that ends a control word
    pos_ = e;
    if (word == "rtf") opened_ = true;
    if (Current().Skipped) return;
    if (word == "par") {
      End(start);
      return;
    }
    if (word == "uc" && has_number) {
      Current().FallbackCount = std::max<int64_t>(0, number);
      return;
    }
    if (word == "u" && has_number) {
      if (Skipping()) return;
      // Values above 32767 are written as N - 65536.
      int64_t unit = number < 0 ? number + 65536 : number;
      if (unit < 0 || unit > 0xFFFF) unit = kReplacement;
      Unit(start, static_cast<char32_t>(unit));
      skipFallback_ = Current().FallbackCount;
      return;
    }
    if (Skipping()) return;
    const char32_t named = ControlWordCharacter(word);
    if (named != 0) Text(start, named);
  }

  // A text element is being read: true when it is a fallback character
  // of the last "\u" and is passed over.
  bool Skipping() {
    if (Current().Skipped) return true;
    if (skipFallback_ > 0) {
      --skipFallback_;
      // The fallback belongs to the body that is kept as written.
      if (bodyStart_ != std::string_view::npos) bodyEnd_ = pos_;
      return true;
    }
    return false;
  }

  // One UTF-16 unit of a "\u": a high surrogate waits for its low one.
  void Unit(size_t start, char32_t unit) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (highSurrogate_ != 0) {
        const char32_t cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
        highSurrogate_ = 0;
        Put(start, cp);
      } else {
        Put(start, kReplacement);
      }
      return;
    }
    FlushHighSurrogate();
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      highSurrogate_ = unit;
      highStart_ = start;
      return;
    }
    Put(start, unit == 8225 ? static_cast<char32_t>(kDelimiter) : unit);
  }

  void Text(size_t start, char32_t cp) {
    FlushHighSurrogate();
    Put(start, cp);
  }

  void FlushHighSurrogate() {
    if (highSurrogate_ == 0) return;
    highSurrogate_ = 0;
    Put(highStart_, kReplacement);
  }

  void Put(size_t start, char32_t cp) {
    if (bodyStart_ == std::string_view::npos) bodyStart_ = start;
    bodyEnd_ = pos_;
    if (decode_) AppendUtf8(out_, cp);
  }

  void End(size_t at) {
    ended_ = true;
    if (bodyStart_ != std::string_view::npos) bodyEnd_ = std::max(bodyEnd_, std::min(at, in_.size()));
  }

  std::string_view in_;
  int32_t charSet_;
  bool decode_;
  size_t pos_ = 0;
  bool ended_ = false;
  bool opened_ = false;
  std::vector<Group> groups_;
  int64_t skipFallback_ = 0;
  char32_t highSurrogate_ = 0;
  size_t highStart_ = 0;
  size_t bodyStart_ = std::string_view::npos;
  size_t bodyEnd_ = 0;
  std::string out_;
};

}  // namespace

std::string Utf8MarcRecordClass::TranslateRTF2Marc(std::string_view sIn, int32_t lfCharSet) {
  return RtfParagraphReader(sIn, lfCharSet, utf8Mode_).Read();
}

}  // namespace vellory
