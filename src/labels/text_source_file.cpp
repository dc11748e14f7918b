#include "labels/text_source_file.h"

#include <fcntl.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "labels/rtf_prototype.h"
#include "platform/encoding.h"
#include "text/rtf_escapes.h"

namespace vellory {

TextEncoding DetectTextEncoding(std::string_view s) {
  bool ascii = true;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    ascii = false;
    char32_t cp;
    size_t len = Utf8SequenceAt(s, i, cp);
    if (len == 0) return TextEncoding::Windows1252;
    i += len;
  }
  return ascii ? TextEncoding::Ascii : TextEncoding::Utf8;
}

namespace {

// Octets a plain run of a line stops at: line ends and the other control
// codes but TAB, DEL, and every octet from 0x80.
constexpr bool IsStopOctet(unsigned char c) { return (c < 0x20 && c != '\t') || c >= 0x7F; }

// The first octet of d[from, to) a plain run stops at, or `to`.
size_t NextStopOctet(const char* d, size_t from, size_t to) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20), tab = _mm_set1_epi8('\t'), del = _mm_set1_epi8(0x7F);
  while (from + 16 <= to) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from));
    // Compared as signed octets, those from 0x80 are below 0x20 too.
    const __m128i low = _mm_andnot_si128(_mm_cmpeq_epi8(x, tab), _mm_cmplt_epi8(x, space));
    const int hits = _mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(x, del)));
    if (hits != 0) return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
    from += 16;
  }
  // The last octets, fewer than 16: the 16 that end at `to` are looked at,
  // those before `from` left out.
  if (from < to && to >= 16) {
    const size_t base = to - 16;
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + base));
    const __m128i low = _mm_andnot_si128(_mm_cmpeq_epi8(x, tab), _mm_cmplt_epi8(x, space));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(x, del)))) &
                          (0xFFFFu << (from - base));
    return hits != 0 ? base + static_cast<size_t>(__builtin_ctz(hits)) : to;
  }
#endif
  while (from < to && !IsStopOctet(static_cast<unsigned char>(d[from]))) ++from;
  return from;
}

// Whether an octet may begin markup or a character reference: "{", "<" or
// "&".
constexpr bool IsMarkupSign(unsigned char c) { return c == '{' || c == '<' || c == '&'; }

// The first CR or LF of d[from, to), or `to`. While `firstStop` is npos it
// becomes the first other octet before that end a plain run stops at (a
// control code, DEL or a non-ASCII octet), if there is one; `control`
// becomes true when a control code or DEL stands before the end. With
// kNoteSigns, `signs` becomes true when a markup sign stands before the end.
template <bool kNoteSigns>
size_t NextLineEnd(const char* d, size_t from, size_t to, size_t& firstStop, bool& control, bool& signs) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20), tab = _mm_set1_epi8('\t'), del = _mm_set1_epi8(0x7F);
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i brace = _mm_set1_epi8('{'), angle = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&');
  while (from + 16 <= to) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from));
    unsigned marks = 0;
    if constexpr (kNoteSigns) {
      if (!signs) {
        marks = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, brace), _mm_cmpeq_epi8(x, angle)), _mm_cmpeq_epi8(x, amp))));
      }
    }
    const bool looking = firstStop == std::string::npos || !control;
    unsigned stops = 0;
    if (looking) {
      // Every octet a plain run stops at, line ends included: a piece of
      // 16 without one is passed at once. Compared as signed octets, those
      // from 0x80 are below 0x20 too.
      const __m128i low = _mm_andnot_si128(_mm_cmpeq_epi8(x, tab), _mm_cmplt_epi8(x, space));
      stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(x, del))));
      if (stops == 0) {
        if (marks != 0) signs = true;
        from += 16;
        continue;
      }
    }
    const unsigned ends =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf))));
    if (marks != 0) {
      if (ends != 0) marks &= (1u << __builtin_ctz(ends)) - 1;  // only the octets before the end
      if (marks != 0) signs = true;
    }
    if (looking) {
      if (ends != 0) stops &= (1u << __builtin_ctz(ends)) - 1;  // only the octets before the end
      if (firstStop == std::string::npos && stops != 0) firstStop = from + static_cast<size_t>(__builtin_ctz(stops));
      if ((stops & ~static_cast<unsigned>(_mm_movemask_epi8(x))) != 0) control = true;
    }
    if (ends != 0) return from + static_cast<size_t>(__builtin_ctz(ends));
    from += 16;
  }
#endif
  for (; from < to; ++from) {
    const unsigned char c = static_cast<unsigned char>(d[from]);
    if (c == '\n' || c == '\r') return from;
    if (IsStopOctet(c)) {
      if (firstStop == std::string::npos) firstStop = from;
      if (c < 0x80) control = true;
    }
    if constexpr (kNoteSigns) {
      if (IsMarkupSign(c)) signs = true;
    }
  }
  return to;
}

// The first octet of d[from, to) from 0x80, or `to`.
size_t NextNonAsciiOctet(const char* d, size_t from, size_t to) {
#if defined(__SSE2__)
  while (from + 16 <= to) {
    const int hits = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from)));
    if (hits != 0) return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
    from += 16;
  }
#endif
  while (from < to && static_cast<unsigned char>(d[from]) < 0x80) ++from;
  return from;
}

// The RTF Unicode escapes of the code points below U+0800 (every character
// of two UTF-8 octets, and most Windows-1252 letters): "\\u", the number and
// "?", as AppendRtfUnicodeEscape writes them, in a table the compiler makes,
// so a line's accented letters are copied from here, not written digit by
// digit, and a run makes no table first. An entry is eight octets, its text
// (at most "\\u2047?") first, so it is copied whole in one move.
struct ShortEscape {
  char Text[7] = {};
  uint8_t Size = 0;
};
static_assert(sizeof(ShortEscape) == 8);
constexpr char32_t kShortEscapeLimit = 0x800;
// The most characters one octet of a line decodes to ("\\u8482?" for a
// Windows-1252 letter; a character of several UTF-8 octets takes fewer per
// octet).
constexpr size_t kMostPerOctet = 7;

constexpr ShortEscape MakeShortEscape(char32_t cp) {
  ShortEscape e;
  char text[9] = {};
  const size_t n = PutRtfUnicodeUnit(static_cast<uint32_t>(cp), text);
  for (size_t k = 0; k < n; ++k) e.Text[k] = text[k];
  e.Size = static_cast<uint8_t>(n);
  return e;
}

constexpr std::array<ShortEscape, kShortEscapeLimit> kShortEscapes = [] {
  std::array<ShortEscape, kShortEscapeLimit> t{};
  for (char32_t cp = 0; cp < kShortEscapeLimit; ++cp) t[cp] = MakeShortEscape(cp);
  return t;
}();

const ShortEscape* ShortEscapes() { return kShortEscapes.data(); }

void AppendEscape(std::string& out, char32_t cp) {
  if (cp < kShortEscapeLimit) {
    const ShortEscape& e = ShortEscapes()[cp];
    out.append(e.Text, e.Size);
  } else {
    AppendRtfUnicodeEscape(out, cp);
  }
}

// The character that starts at the non-ASCII octet s[at], as a code point;
// returns the index after it.
size_t DecodeCharacter(std::string_view s, size_t at, TextEncoding encoding, char32_t& cp) {
  const unsigned char c = static_cast<unsigned char>(s[at]);
  if (encoding == TextEncoding::Utf8) {
    // Two octets, the most common case, read here; what Utf8SequenceAt
    // gives for them.
    if (c >= 0xC2 && c <= 0xDF && at + 1 < s.size()) {
      const unsigned char d = static_cast<unsigned char>(s[at + 1]);
      if ((d & 0xC0) == 0x80) {
        cp = (static_cast<char32_t>(c & 0x1F) << 6) | (d & 0x3F);
        return at + 2;
      }
    }
    size_t len = Utf8SequenceAt(s, at, cp);
    if (len == 0) {  // cannot happen for a file detected as UTF-8
      cp = c;
      len = 1;
    }
    return at + len;
  }
  cp = Windows1252ToUnicode(c);
  return at + 1;
}

// Appends the character that starts at the non-ASCII octet s[at] as an RTF
// Unicode escape; returns the index after it.
size_t AppendDecodedCharacter(std::string& out, std::string_view s, size_t at, TextEncoding encoding) {
  char32_t cp = 0;
  const size_t next = DecodeCharacter(s, at, encoding, cp);
  AppendEscape(out, cp);
  return next;
}

// Appends the octets of one line (no line end in it) decoded, leaving out
// the control codes other than TAB, and DEL: what AppendDecoded and then
// dropping those codes give, in one pass. True when a code was left out.
// The line is written into room made once for its longest decoding, not
// appended piece by piece.
bool AppendLineDecoded(std::string& out, std::string_view s, TextEncoding encoding) {
  const ShortEscape* const escapes = ShortEscapes();
  // Room for what is left from s[from] on, and for an escape's whole entry.
  auto makeRoom = [&out, &s](size_t used, size_t from) {
    out.resize(used + kMostPerOctet * (s.size() - from) + sizeof(ShortEscape));
    return out.data() + used;
  };
  char* w = makeRoom(out.size(), 0);
  bool dropped = false;
  size_t i = 0;
  while (i < s.size()) {
    const size_t stop = NextStopOctet(s.data(), i, s.size());
    std::memcpy(w, s.data() + i, stop - i);
    w += stop - i;
    if (stop >= s.size()) break;
    const unsigned char c = static_cast<unsigned char>(s[stop]);
    i = stop + 1;
    if (c < 0x80) {
      dropped = true;  // a control code (DEL included)
    } else if (encoding == TextEncoding::Ascii) {
      *w++ = static_cast<char>(c);  // cannot happen for a file detected as ASCII
    } else {
      char32_t cp = 0;
      i = DecodeCharacter(s, stop, encoding, cp);
      if (cp < kShortEscapeLimit) {
        const ShortEscape& e = escapes[cp];
        std::memcpy(w, &e, sizeof e);
        w += e.Size;
      } else {
        const size_t used = static_cast<size_t>(w - out.data());
        out.resize(used);
        AppendRtfUnicodeEscape(out, cp);
        w = makeRoom(out.size(), i);
      }
    }
  }
  out.resize(static_cast<size_t>(w - out.data()));
  return dropped;
}

// Appends the octets decoded (no byte-order mark is looked for).
void AppendDecoded(std::string& out, std::string_view s, TextEncoding encoding) {
  if (encoding == TextEncoding::Ascii) {
    out.append(s);
    return;
  }
  size_t i = 0;
  while (i < s.size()) {
    // Runs of ASCII go in one piece.
    size_t run = i;
    while (run < s.size() && static_cast<unsigned char>(s[run]) < 0x80) ++run;
    if (run > i) {
      out.append(s.substr(i, run - i));
      i = run;
      if (i >= s.size()) break;
    }
    i = AppendDecodedCharacter(out, s, i, encoding);
  }
}

}  // namespace

std::string DecodeToRtfAscii(std::string_view s, TextEncoding encoding) {
  if (encoding == TextEncoding::Ascii) return std::string(s);
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  if (encoding == TextEncoding::Utf8 && s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);  // byte-order mark
  AppendDecoded(out, s, encoding);
  return out;
}

namespace {

size_t gPieceSize = 0;
constexpr size_t kDefaultPieceSize = 1 << 16;

size_t PieceSize() { return gPieceSize > 0 ? gPieceSize : kDefaultPieceSize; }

// The signature of a zip archive's first entry, or of the end record an
// empty archive begins with.
bool StartsWithZipSignature(std::string_view head) {
  head = head.substr(0, 4);
  return head == std::string_view("PK\x03\x04", 4) || head == std::string_view("PK\x05\x06", 4);
}

TextSourceContent ContentOf(std::string_view octets) {
  if (StartsWithZipSignature(octets)) return TextSourceContent::Workbook;
  if (octets.find('\0') != std::string_view::npos) return TextSourceContent::Binary;
  return TextSourceContent::Text;
}

// The encoding of a source read in pieces: the same answer as
// DetectTextEncoding over the whole, with a character cut by a piece's end
// carried into the next piece. Each piece is scanned where it lies; only
// the few octets from a cut character's start are kept for the next.
class EncodingScan {
 public:
  // False once the answer is Windows-1252 (nothing more to learn).
  bool Add(std::string_view piece, bool last) {
    size_t at = 0;  // where the scan of `piece` goes on
    if (!carry_.empty()) {
      // The carried octets joined to the first four of this piece hold
      // every character that starts among the carried ones (a character
      // is at most four octets long). When the piece is no longer than
      // that, they are all that is left of the stream so far.
      const size_t kept = carry_.size();
      carry_.append(piece.substr(0, 4));
      size_t i = 0;
      switch (Scan(carry_, i, kept, last)) {
        case Step::Windows1252: return false;
        case Step::Carry:
          carry_.erase(0, i);  // what is left of the piece is carried with it
          return true;
        case Step::Done: break;
      }
      at = i - kept;
      carry_.clear();
    }
    size_t i = at;
    switch (Scan(piece, i, piece.size(), last)) {
      case Step::Windows1252: return false;
      case Step::Carry: carry_.assign(piece.substr(i)); break;
      case Step::Done: break;
    }
    return true;
  }
  TextEncoding Result() const {
    if (result_ == TextEncoding::Windows1252) return result_;
    return ascii_ ? TextEncoding::Ascii : TextEncoding::Utf8;
  }

 private:
  enum class Step { Done, Carry, Windows1252 };

  // Takes the characters of s that start before `until`, from i on: Done
  // with i after the last of them, Carry with i at a character that may go
  // on in the next piece (fewer than four octets of s left and more to
  // come), Windows1252 when the octets are no UTF-8.
  Step Scan(std::string_view s, size_t& i, size_t until, bool last) {
    while (i < until) {
      i = NextNonAsciiOctet(s.data(), i, until);
      if (i >= until) break;
      if (!last && s.size() - i < 4) return Step::Carry;
      ascii_ = false;
      // Two octets, the most common case, passed here: what Utf8SequenceAt
      // gives for them.
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (c >= 0xC2 && c <= 0xDF && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
        i += 2;
        continue;
      }
      char32_t cp;
      const size_t len = Utf8SequenceAt(s, i, cp);
      if (len == 0) {
        result_ = TextEncoding::Windows1252;
        return Step::Windows1252;
      }
      i += len;
    }
    return Step::Done;
  }

  std::string carry_;
  bool ascii_ = true;
  TextEncoding result_ = TextEncoding::Ascii;
};

}  // namespace

void TextSourceFile::SetPieceSizeForTesting(size_t bytes) { gPieceSize = bytes; }

bool TextSourceFile::Open(const std::string& path) {
  Close();
  // Only a regular file is read: a folder opens as a stream of unknown size.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  // The first pass: the content and the encoding. A file that turns out to
  // be a workbook or binary data is read no further.
  EncodingScan scan;
  bool scanning = true;
  std::string head;
  const size_t pieceSize = PieceSize();
  bufEnd_ = 0;
  char* piece = Room(pieceSize);
  for (;;) {
    ssize_t n = ::read(fd_, piece, pieceSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Close();
      return false;
    }
    std::string_view got(piece, static_cast<size_t>(n));
    if (head.size() < 4) {
      head.append(got.substr(0, 4 - head.size()));
      if ((head.size() == 4 || n == 0) && StartsWithZipSignature(head)) {
        content_ = TextSourceContent::Workbook;
        break;
      }
    }
    if (got.find('\0') != std::string_view::npos) {
      content_ = TextSourceContent::Binary;
      break;
    }
    if (scanning) scanning = scan.Add(got, n == 0);
    if (n == 0) break;
  }
  encoding_ = scan.Result();
  open_ = true;
  Rewind();
  return true;
}

void TextSourceFile::OpenFromOctets(std::string_view octets) {
  Close();
  octets_.assign(octets);
  encoding_ = DetectTextEncoding(octets_);
  content_ = ContentOf(octets_);
  open_ = true;
  Rewind();
}

size_t TextSourceFile::ReadSource(char* to, size_t n) {
  if (fd_ < 0) {
    size_t k = std::min(n, octets_.size() - octetsPos_);
    std::memcpy(to, octets_.data() + octetsPos_, k);
    octetsPos_ += k;
    return k;
  }
  for (;;) {
    ssize_t r = ::read(fd_, to, n);
    if (r < 0 && errno == EINTR) continue;
    return r > 0 ? static_cast<size_t>(r) : 0;  // a read error ends the file
  }
}

bool TextSourceFile::Fill() {
  if (eof_) return false;
  // The octets not yet taken (a line cut by the last piece's end) move to
  // the front, and the next piece is read straight in behind them.
  const size_t held = bufEnd_ - bufPos_;
  if (bufPos_ > 0) {
    if (held > 0) std::memmove(buf_.get(), buf_.get() + bufPos_, held);
    bufPos_ = 0;
    bufEnd_ = held;
  }
  const size_t piece = std::max(PieceSize(), held);
  char* to = Room(held + piece) + held;
  const size_t got = ReadSource(to, piece);
  bufEnd_ += got;
  if (got == 0) eof_ = true;
  return got > 0;
}

char* TextSourceFile::Room(size_t n) {
  if (bufCapacity_ < n) {
    // Twice a piece to begin with, so a line cut by a piece's end fits with
    // the next piece; then by doubling, for lines longer than a piece.
    const size_t capacity = std::max({n, 2 * bufCapacity_, 2 * PieceSize()});
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
    if (bufEnd_ > 0) std::memcpy(bigger.get(), buf_.get(), bufEnd_);
    buf_ = std::move(bigger);
    bufCapacity_ = capacity;
  }
  return buf_.get();
}

void TextSourceFile::Rewind() {
  if (fd_ >= 0) ::lseek(fd_, 0, SEEK_SET);
  octetsPos_ = 0;
  bufEnd_ = 0;
  bufPos_ = 0;
  lineNumber_ = 0;
  linesWithControls_ = 0;
  eof_ = !open_;
  if (!open_) return;
  Fill();
  // A UTF-8 file's byte-order mark is no text.
  while (encoding_ == TextEncoding::Utf8 && bufEnd_ < 3 && Fill()) {
  }
  if (encoding_ == TextEncoding::Utf8 && Buffered().starts_with("\xEF\xBB\xBF")) bufPos_ = 3;
}

void TextSourceFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  octets_.clear();
  octets_.shrink_to_fit();
  octetsPos_ = 0;
  buf_.reset();
  bufCapacity_ = 0;
  bufEnd_ = 0;
  bufPos_ = 0;
  eof_ = true;
  line_.clear();
  lineNumber_ = 0;
  skipLine_ = 0;
  open_ = false;
  content_ = TextSourceContent::Text;
  linesWithControls_ = 0;
}

std::string_view TextSourceFile::NextLine() { return ReadLine(true, line_, nullptr); }

void TextSourceFile::NextLineInto(std::string& line, bool& signs) {
  signs = false;
  const std::string_view got = ReadLine(true, line, &signs);
  if (got.data() != line.data()) line.assign(got);  // "" at the end
}

std::string_view TextSourceFile::NextLineOctets() { return ReadLine(false, line_, nullptr); }

std::string_view TextSourceFile::ReadLine(bool decode, std::string& out, bool* signs) {
  for (;;) {
    if (bufPos_ >= bufEnd_ && !Fill()) return {};
    // The line's end: read on until a CR or LF is buffered, or the file ends.
    // The search notes the first octet before the end a plain run stops at
    // (a line without one is copied as it stands) and, for a line that need
    // not be decoded, whether a control code is there to be left out, and
    // when asked, whether a markup sign is there.
    bool unused = false;
    if (signs != nullptr) *signs = false;  // a line passed over counts for nothing
    size_t end;
    size_t from = bufPos_;
    size_t firstStop = std::string::npos;  // from bufPos_
    bool control = decode;                 // true: not looked for
    for (;;) {
      size_t stop = firstStop == std::string::npos ? std::string::npos : firstStop + bufPos_;
      end = signs != nullptr ? NextLineEnd<true>(buf_.get(), from, bufEnd_, stop, control, *signs)
                             : NextLineEnd<false>(buf_.get(), from, bufEnd_, stop, control, unused);
      if (stop != std::string::npos) firstStop = stop - bufPos_;
      if (end < bufEnd_ || eof_) break;
      from = end - bufPos_;  // offsets move when Fill compacts the buffer
      if (!Fill()) {
        end = bufEnd_;
        break;
      }
      from += bufPos_;
    }
    const size_t start = bufPos_;
    std::string_view raw(buf_.get() + start, end - start);
    std::string_view result = raw;
    bool view = !control;  // the line as it stands, a view of the buffer
    if (!view) {
      if (firstStop == std::string::npos) {
        out.assign(raw);
      } else {
        out.assign(raw.substr(0, firstStop));
        if (AppendLineDecoded(out, raw.substr(firstStop), encoding_)) ++linesWithControls_;
      }
      result = out;
    }
    // Before a Fill moves the buffer, a line given as a view of it is copied.
    auto keep = [&] {
      if (!view) return;
      out.assign(result);
      result = out;
      view = false;
    };
    bufPos_ = end;
    bool cr = false;
    if (bufPos_ < bufEnd_) {
      cr = buf_[bufPos_] == '\r';
      ++bufPos_;
    }
    // A CR LF may be cut by the end of a piece.
    if (cr && bufPos_ >= bufEnd_) {
      keep();
      Fill();
    }
    if (cr && bufPos_ < bufEnd_ && buf_[bufPos_] == '\n') ++bufPos_;
    if (bufPos_ >= bufEnd_) {  // so AtEnd knows
      keep();
      Fill();
    }
    ++lineNumber_;
    if (lineNumber_ == skipLine_) continue;
    return result;
  }
}

}  // namespace vellory
