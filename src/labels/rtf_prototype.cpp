#include "labels/rtf_prototype.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "labels/ui_port.h"
#include "platform/ascii.h"
#include "platform/file_listing.h"

namespace vellory {

namespace {

std::string Digits(int64_t n, int width) {
  std::string s = std::to_string(n < 0 ? 0 : n);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

bool FiveDigitsAndRtf(std::string_view rest) {
  if (rest.size() != 9) return false;
  for (size_t i = 0; i < 5; ++i)
    if (!IsAsciiDigit(rest[i])) return false;
  return rest.substr(5) == ".rtf";
}

void CallYield(const std::function<void()>& yield) {
  if (yield) yield();
}

}  // namespace

std::string PrototypeFileName(std::string_view folder, std::string_view fileBaseName, int64_t pages) {
  std::string s;
  s.reserve(folder.size() + fileBaseName.size() + 8);
  s.append(folder).append(fileBaseName).append(".").append(Digits(pages, 2)).append(".rtf");
  return s;
}

std::string OutputFileName(std::string_view baseName, std::string_view sheetPart, std::string_view kind,
                           int64_t fileNumber) {
  std::string s;
  s.append(baseName).append(sheetPart).append(kind).append(Digits(fileNumber, 5)).append(".rtf");
  return s;
}

bool IsOutputFileOfSet(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = name.substr(prefix.size());
  if (FiveDigitsAndRtf(rest)) return true;
  constexpr std::string_view kBoxSuffix = "Box.";
  constexpr std::string_view kColor = "Color.";
  if (prefix.size() >= kBoxSuffix.size() && prefix.substr(prefix.size() - kBoxSuffix.size()) == kBoxSuffix &&
      rest.substr(0, kColor.size()) == kColor)
    return FiveDigitsAndRtf(rest.substr(kColor.size()));
  return false;
}

void DeleteOldOutputFiles(std::string_view folder, std::string_view prefix, const std::function<void()>& yield) {
  std::vector<std::string> names = ListFiles(std::filesystem::path(std::string(folder)), prefix, ".rtf");
  std::vector<std::string> doomed;
  for (auto& name : names) {
    CallYield(yield);
    if (IsOutputFileOfSet(name, prefix)) doomed.push_back(std::move(name));
  }
  for (const auto& name : doomed) {
    CallYield(yield);
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(std::string(folder) + name), ec);
  }
}

// ---------------------------------------------------------------------------
// PrototypeReader

namespace {

// Reads a whole prototype file into `out`, sized once from the file's length
// and read straight into place (a prototype of ten pages is a third of a
// megabyte: grown piece by piece and copied, it would be touched three
// times). It reads on to the end rather than trusting the length, so a file
// that grows while it is read is still read whole.
bool ReadPrototypeFile(const std::string& path, std::string& out, std::string* error) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && S_ISDIR(st.st_mode)) {
    ::close(fd);
    if (error) *error = "it is a folder, not a file";
    return false;
  }
  size_t size = 0;
  out.resize(ok && S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 1 << 16);
  while (ok) {
    if (size == out.size()) out.resize(out.size() * 2);
    const ssize_t n = ::read(fd, out.data() + size, out.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    size += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(ok ? size : 0);
  if (!ok && error) *error = "the file could not be read to its end";
  return ok;
}

}  // namespace

bool PrototypeReader::Open(const std::string& path, std::string* error) {
  text_ = nullptr;
  pos_ = 0;
  path_ = path;
  return ReadPrototypeFile(path, data_, error);
}

void PrototypeReader::OpenBytes(std::string bytes, std::string path) {
  data_ = std::move(bytes);
  text_ = nullptr;
  path_ = std::move(path);
  pos_ = 0;
}

PrototypeText::PrototypeText(std::string b) : Bytes(std::move(b)) {
  const char* d = Bytes.data();
  const size_t size = Bytes.size();
  size_t pos = 0;
  while (pos < size) {
    // The next CR or LF: memchr for each, over the shorter distance.
    const void* lf = std::memchr(d + pos, '\n', size - pos);
    size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - d) : size;
    const void* cr = std::memchr(d + pos, '\r', end - pos);
    if (cr) end = static_cast<size_t>(static_cast<const char*>(cr) - d);
    Lines.emplace_back(pos, end - pos);
    pos = end;
    if (pos < size) {
      if (d[pos] == '\r') {
        ++pos;
        if (pos < size && d[pos] == '\n') ++pos;
      } else {
        ++pos;
      }
    }
  }
  // Each code is looked for in the whole text at once, not line by line (a
  // search per line and code went through the text's many blanks and braces
  // one call at a time): memchr finds the code's octet that RTF text seldom
  // holds ("Y", "T", ";"), and the code is compared where one is found. No
  // code holds a CR or LF, so each place found lies within one line; the
  // places come in order, and a line found needs no further search for that
  // code.
  HoldsMarkerStem.assign(Lines.size(), false);
  HoldsBoxLabelCode.assign(Lines.size(), false);
  auto mark = [&](std::string_view code, size_t rare, bool stem) {
    size_t line = 0, from = 0;
    while (from + code.size() <= size) {
      const void* hit = std::memchr(d + from + rare, code[rare], size - from - rare);
      if (hit == nullptr) break;
      const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - d) - rare;
      if (at + code.size() > size) break;
      if (std::memcmp(d + at, code.data(), code.size()) != 0) {
        from = at + 1;
        continue;
      }
      while (Lines[line].first + Lines[line].second <= at) ++line;
      if (stem) HoldsMarkerStem[line] = true;
      HoldsBoxLabelCode[line] = true;
      from = Lines[line].first + Lines[line].second;
    }
  };
  mark(kMarkerStem, 0, true);
  mark(kTopLineMarker, 1, false);
  mark(kColorTableStart, kColorTableStart.size() - 1, false);
}

void PrototypeReader::OpenText(const PrototypeText& text, std::string path) {
  data_.clear();
  text_ = &text;
  path_ = std::move(path);
  pos_ = 0;
}

bool PrototypeReader::NextLineOfBytes(std::string_view& line) {
  if (pos_ >= data_.size()) return false;
  const char* begin = data_.data() + pos_;
  size_t left = data_.size() - pos_;
  size_t n = 0;
  while (n < left && begin[n] != '\r' && begin[n] != '\n') ++n;
  line = std::string_view(begin, n);
  pos_ += n;
  if (pos_ < data_.size()) {
    if (data_[pos_] == '\r') {
      ++pos_;
      if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    } else {
      ++pos_;
    }
  }
  return true;
}

bool PrototypeReader::NextLine(std::string& line) {
  std::string_view v;
  if (!NextLine(v)) return false;
  line.assign(v.data(), v.size());
  return true;
}

// ---------------------------------------------------------------------------
// Font table

std::vector<FontTableEntry> ReadFontTable(PrototypeReader& reader, const std::function<void()>& yield) {
  std::vector<FontTableEntry> entries;
  constexpr std::string_view kTable = "{\\fonttbl";
  std::string table;
  bool found = false, closed = false;
  int64_t depth = 0;
  std::string_view line;
  while (!closed) {
    CallYield(yield);
    if (!reader.NextLine(line)) break;
    std::string_view part;
    if (!found) {
      size_t at = line.find(kTable);
      if (at == std::string_view::npos) continue;
      found = true;
      part = line.substr(at);
    } else {
      part = line;
    }
    for (size_t i = 0; i < part.size(); ++i) {
      if (part[i] == '{') {
        ++depth;
      } else if (part[i] == '}') {
        if (--depth == 0) {
          table.append(part.substr(0, i + 1));
          closed = true;
          break;
        }
      }
    }
    if (!closed) table.append(part);
  }
  reader.Rewind();
  if (!closed) return entries;

  constexpr std::string_view kEntry = "{\\f";
  size_t from = 0;
  while (true) {
    size_t at = table.find(kEntry, from);
    if (at == std::string::npos) break;
    from = at + 1;
    size_t codeStart = at + kEntry.size();
    if (codeStart >= table.size() || !IsAsciiDigit(table[codeStart])) continue;
    // The entry ends at the brace that closes the one it opens with.
    int64_t count = 1;
    size_t end = std::string::npos;
    for (size_t i = at + 1; i < table.size(); ++i) {
      if (table[i] == '{') {
        ++count;
      } else if (table[i] == '}' && --count == 0) {
        end = i;
        break;
      }
    }
    if (end == std::string::npos) continue;
    std::string_view entry(table.data() + at, end - at + 1);
    // The code: "\f" and what follows "{\f" up to the first blank or backslash
    // inside the entry; an entry with neither (such as "{\f1;}") is passed over.
    size_t stop = entry.find_first_of(" \\", kEntry.size());
    if (stop == std::string_view::npos) continue;
    FontTableEntry e;
    e.Code = "\\f";
    e.Code.append(entry.substr(kEntry.size(), stop - kEntry.size()));
    std::string_view name = entry.substr(0, entry.size() >= 2 ? entry.size() - 2 : 0);
    size_t inner = name.rfind('}');
    if (inner != std::string_view::npos) name = name.substr(inner + 1);
    e.Name.assign(name);
    entries.push_back(std::move(e));
  }
  return entries;
}

PrototypeFontCodes ReadPrototypeFontTable(PrototypeReader& reader, std::string_view labelFontNorm,
                                          std::string_view captionFontNorm,
                                          const std::function<std::string(std::string_view)>& norm,
                                          const std::function<void()>& yield) {
  PrototypeFontCodes codes;
  for (const auto& e : ReadFontTable(reader, yield)) {
    std::string name = norm ? norm(e.Name) : e.Name;
    if (name == labelFontNorm)
      codes.Label = e.Code;
    else if (name == captionFontNorm)
      codes.Caption = e.Code;
  }
  if (codes.Label.empty() || codes.Caption.empty()) codes = PrototypeFontCodes{};
  return codes;
}

// ---------------------------------------------------------------------------
// Paragraph spacing

std::string SpacingCodes(int64_t twips) {
  std::string v = std::to_string(twips);
  std::string s;
  s.reserve(2 * v.size() + 8);
  s.append("\\sb").append(v).append(" \\sa").append(v).append(" ");
  return s;
}

namespace {

// The first `word` (a control word such as "\\sa") in text[from..], or npos.
// RTF holds a backslash every few characters, and a library search stops at
// each to compare, at the cost of a call every time; this one looks for the
// word's first two characters side by side, 16 places at a time.
size_t FindWord(std::string_view text, std::string_view word, size_t from = 0) {
  const size_t n = word.size();
  if (n == 0 || text.size() < n) return std::string_view::npos;
  const char* d = text.data();
  const size_t last = text.size() - n;  // the last place the word can begin
  size_t i = from;
  auto matchesAt = [&](size_t at) {
    size_t k = 1;
    while (k < n && d[at + k] == word[k]) ++k;
    return k == n;
  };
#if defined(__SSE2__)
  if (n >= 2) {
    const __m128i first = _mm_set1_epi8(word[0]), second = _mm_set1_epi8(word[1]);
    // Sixteen places need the octets up to 16 past the first.
    while (i + 17 <= text.size()) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 1));
      unsigned hits =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
      while (hits != 0) {
        const size_t at = i + static_cast<size_t>(__builtin_ctz(hits));
        if (at > last) return std::string_view::npos;
        if (matchesAt(at)) return at;
        hits &= hits - 1;
      }
      i += 16;
    }
  }
#endif
  for (; i <= last; ++i)
    if (d[i] == word[0] && matchesAt(i)) return i;
  return std::string_view::npos;
}

// The position of the last "}" in text[..end), or npos. Held lines are long
// and their last brace often far from the end: the library's backward search
// takes a byte at a time, this one takes many at once.
size_t LastBrace(std::string_view text, size_t end) {
  end = std::min(end, text.size());
  if (end == 0) return std::string_view::npos;
  const void* at = ::memrchr(text.data(), '}', end);
  return at == nullptr ? std::string_view::npos : static_cast<size_t>(static_cast<const char*>(at) - text.data());
}

// The control word starting at the first `word` in line[from..]: up to, not
// including, the first blank or backslash after it, or to the end of the line.
bool FindControlWord(std::string_view line, size_t from, std::string_view word, size_t& start, size_t& length) {
  size_t at = FindWord(line, word, from);
  if (at == std::string::npos) return false;
  size_t stop = at + 1;
  while (stop < line.size() && line[stop] != ' ' && line[stop] != '\\') ++stop;
  start = at;
  length = stop - at;
  return true;
}

using SpacingEdit = ParagraphSpacingPlan::Edit;

// Works out what AdjustParagraphSpacing changes, reading the line and the
// held lines (each one read is noted in the plan) and changing nothing.
class SpacingPlanner {
 public:
  SpacingPlanner(std::string_view line, const HeldLines& held, ParagraphSpacingPlan& plan)
      : line_(line), held_(held), plan_(plan) {
    plan_.EditCount = 0;
    plan_.ReadCount = 0;
    plan_.ReadOnlyViews = true;
    plan_.HeldAny = held.NewestSlot >= 1 && held.NewestSlot <= 10;
  }

  void Plan(size_t marker);

 private:
  // Where a control word ("\sa" or "\sb") was noted: the line (kLine, or
  // the k-th newest held line) and the offset in it from which its first
  // occurrence is taken.
  static constexpr int kNone = -2;
  static constexpr int kLine = -1;
  struct Noted {
    int Line = kNone;
    size_t From = 0;
    bool Set() const { return Line != kNone; }
    bool Held() const { return Line >= 0; }
  };

  // The text of a line of the plan (kLine or the k-th newest held line).
  std::string_view Text(int k) {
    if (k == kLine) return line_;
    while (plan_.ReadCount <= k) {
      const int j = plan_.ReadCount++;
      const int n = held_.NewestNumber(j);
      plan_.Read[static_cast<size_t>(j)] = held_.SlotText(n);
      if (!held_.IsView[static_cast<size_t>(n - 1)]) plan_.ReadOnlyViews = false;
    }
    return plan_.Read[static_cast<size_t>(k)];
  }
  void Add(int lineOf, size_t at, size_t erase, bool spacing) {
    plan_.Edits[static_cast<size_t>(plan_.EditCount++)] = SpacingEdit{lineOf, at, erase, spacing};
  }
  // Replaces (or, without the spacing, removes) the control words noted in
  // a and b; both are located first, so edits to one line never move the
  // other.
  void ControlWords(const Noted& a, bool aSpacing, const Noted* b, bool bSpacing) {
    SpacingEdit edits[2];
    int n = 0;
    size_t s, l;
    if (a.Set() && FindControlWord(Text(a.Line), a.From, "\\sa", s, l)) edits[n++] = {a.Line, s, l, aSpacing};
    if (b && b->Set() && FindControlWord(Text(b->Line), b->From, "\\sb", s, l)) edits[n++] = {b->Line, s, l, bSpacing};
    if (n == 2 && edits[0].Line == edits[1].Line && edits[0].At < edits[1].At) std::swap(edits[0], edits[1]);
    if (n == 2 && edits[0].Line == edits[1].Line && edits[1].At + edits[1].Erase > edits[0].At)
      n = 1;  // overlapping words cannot occur for "\sa"/"\sb"; keep the first edit only
    for (int i = 0; i < n; ++i) Add(edits[i].Line, edits[i].At, edits[i].Erase, edits[i].Spacing);
  }
  void One(const Noted& noted, std::string_view word, bool spacing) {
    size_t s, l;
    if (noted.Set() && FindControlWord(Text(noted.Line), noted.From, word, s, l)) Add(noted.Line, s, l, spacing);
  }

  std::string_view line_;
  const HeldLines& held_;
  ParagraphSpacingPlan& plan_;
};

void SpacingPlanner::Plan(size_t marker) {
  // The stretch of text since the last "}" before the marker (across held
  // lines) decides how spacing is set. Only whether it holds "\pard" matters,
  // so each piece is asked alone instead of the pieces being joined.
  bool pard = false;
  Noted sa, sb;
  int insertLine = kNone;
  size_t insertAfter = 0;
  auto holdsPard = [](std::string_view piece) { return FindWord(piece, "\\pard") != std::string_view::npos; };

  size_t brace = marker == 0 ? std::string::npos : LastBrace(line_, marker);
  if (brace != std::string::npos) {
    pard = holdsPard(line_.substr(brace + 1, marker - brace - 1));
    insertLine = kLine;
    insertAfter = brace + 1;
  } else {
    pard = holdsPard(line_.substr(0, marker));
    if (FindWord(line_, "\\sb") != std::string::npos) sb = {kLine, 0};
    if (FindWord(line_, "\\sa") != std::string::npos) sa = {kLine, 0};
    if (plan_.HeldAny) {
      for (int k = 0; k < 10; ++k) {
        const std::string_view h = Text(k);
        size_t last = LastBrace(h, h.size());
        size_t from = last == std::string::npos ? 0 : last + 1;
        std::string_view piece = h.substr(from);
        if (!sa.Set() && FindWord(piece, "\\sa") != std::string_view::npos) sa = {k, from};
        if (!sb.Set() && FindWord(piece, "\\sb") != std::string_view::npos) sb = {k, from};
        pard = pard || holdsPard(piece);
        if (last != std::string::npos) {
          insertLine = k;
          insertAfter = last + 1;
          break;
        }
      }
    }
  }

  if (pard) {
    if (sa.Held()) {
      Noted none;
      ControlWords(sa, true, sb.Held() ? &sb : &none, false);
      return;
    }
    if (sb.Held()) {
      One(sb, "\\sb", true);
      return;
    }
    size_t ri = line_.substr(0, marker).rfind("\\ri");
    if (ri != std::string_view::npos) {
      Add(kLine, ri, 0, true);
      return;
    }
    if (plan_.HeldAny) {
      for (int k = 0; k < 10; ++k) {
        size_t at = FindWord(Text(k), "\\ri");
        if (at != std::string::npos) {
          Add(k, at, 0, true);
          return;
        }
      }
    }
    return;
  }

  // The paragraph continues the format of the one before it.
  // Removing words never moves the insertion point: a word noted in the
  // insertion line lies after its last "}".
  ControlWords(sa, false, &sb, false);
  if (insertLine != kNone) Add(insertLine, insertAfter, 0, true);
}

// Makes the plan's edits, in its order; a held line edited becomes a copy of
// its own.
void ApplySpacingPlan(const ParagraphSpacingPlan& plan, std::string& line, HeldLines& held, std::string_view spacing) {
  for (int i = 0; i < plan.EditCount; ++i) {
    const SpacingEdit& e = plan.Edits[static_cast<size_t>(i)];
    std::string& target = e.Line < 0 ? line : held.Newest(e.Line);
    if (e.Spacing && spacing.empty() && e.Erase == 0) continue;  // nothing to put in
    target.replace(e.At, e.Erase, e.Spacing ? spacing : std::string_view());
  }
}

// Whether the plan was worked out for this line and marker with these held
// lines: each one it read is the same view of a prototype now.
bool PlanFits(const ParagraphSpacingPlan& plan, std::string_view line, int64_t markerPos, const HeldLines& held) {
  if (!plan.Made || !plan.ReadOnlyViews || plan.MarkerPos != markerPos) return false;
  if (plan.HeldAny != (held.NewestSlot >= 1 && held.NewestSlot <= 10)) return false;
  for (int j = 0; j < plan.ReadCount; ++j) {
    const int n = held.NewestNumber(j);
    const std::string_view was = plan.Read[static_cast<size_t>(j)];
    const std::string_view& now = held.Views[static_cast<size_t>(n - 1)];
    if (!held.IsView[static_cast<size_t>(n - 1)] || now.data() != was.data() || now.size() != was.size()) return false;
  }
  return line == plan.Line;
}

}  // namespace

void AdjustParagraphSpacing(std::string& line, int64_t markerPos, HeldLines& held, std::string_view spacing) {
  ParagraphSpacingPlan plan;
  AdjustParagraphSpacing(line, markerPos, held, spacing, plan);
}

void AdjustParagraphSpacing(std::string& line, int64_t markerPos, HeldLines& held, std::string_view spacing,
                            ParagraphSpacingPlan& plan) {
  if (markerPos < 1 || static_cast<uint64_t>(markerPos) > line.size() + 1) return;
  if (!PlanFits(plan, line, markerPos, held)) {
    SpacingPlanner(line, held, plan).Plan(static_cast<size_t>(markerPos - 1));
    plan.Line.assign(line);
    plan.MarkerPos = markerPos;
    plan.Made = true;
  }
  ApplySpacingPlan(plan, line, held, spacing);
}

// ---------------------------------------------------------------------------
// Markers and escaping

bool ReplaceMarker(std::string& line, std::string_view marker, std::string_view text) {
  if (marker.empty()) return false;
  size_t at = line.find(marker);
  if (at == std::string::npos) return false;
  // In place, left to right; the search goes on after the inserted text, so
  // a marker inside `text` stays.
  while (at != std::string::npos) {
    line.replace(at, marker.size(), text);
    at = line.find(marker, at + text.size());
  }
  return true;
}

std::vector<std::string> ExtendColorTable(std::string& line, size_t p, PrototypeReader& reader,
                                          const std::vector<std::string>& entries) {
  std::vector<std::string> codes(entries.size());
  std::string_view more;
  while (line.find('}', p) == std::string::npos && reader.NextLine(more)) line.append(more);
  for (size_t e = 0; e < entries.size(); ++e) {
    size_t q = line.find('}', p);
    if (q == std::string::npos) break;
    std::string_view table = std::string_view(line).substr(p, q - p);
    // Split at ";": the text before the first ";" is entry 0, the automatic
    // colour, which is not counted.
    int64_t number = 0;
    size_t from = 0;
    bool found = false;
    for (size_t semi = table.find(';'); semi != std::string_view::npos; semi = table.find(';', from)) {
      if (number > 0 && table.substr(from, semi + 1 - from) == entries[e]) {
        codes[e] = "\\cf" + std::to_string(number) + " ";
        found = true;
        break;
      }
      ++number;
      from = semi + 1;
    }
    if (!found) {
      int64_t existing = 0;
      for (char c : table) existing += c == ';';
      line.insert(q, entries[e]);
      codes[e] = "\\cf" + std::to_string(existing) + " ";
    }
  }
  return codes;
}

// ---------------------------------------------------------------------------
// Output files

bool RtfOutputFile::Open(const std::string& path) {
  path_ = path;
  pending_.Clear();
  if (set_ != nullptr) return set_->Open(std::filesystem::path(path).filename().string());
  // The name is replaced, never written through; the temporary file is
  // visible under its own name while the file is written.
  return writer_.Open(std::filesystem::path(path), kOutputFileMode, LinkPolicy::ReplaceName, TempFile::Named);
}

// The pending bytes go to the file as they are (pieces of 64 KiB and the
// file's last piece), not through the writer's buffer.
bool RtfOutputFile::Put(std::string_view bytes) {
  return set_ != nullptr ? set_->WriteUnbuffered(bytes) : writer_.WriteUnbuffered(bytes);
}

void RtfOutputFile::WriteLineGrowing(std::string_view line) {
  pending_.Reserve(2 * kPiece);
  pending_.AppendLine(line);
  if (pending_.Size() >= kPiece) {
    Put(pending_.View());
    pending_.Clear();
  }
}

bool RtfOutputFile::Commit() {
  if (pending_.Size() > 0) {
    Put(pending_.View());
    pending_.Clear();
  }
  return set_ != nullptr ? set_->Close() : writer_.Commit();
}

void RtfOutputFile::Discard() {
  pending_.Clear();
  if (set_ != nullptr)
    set_->Discard();
  else
    writer_.Abort();
}

std::unique_ptr<OutputFileSet> MakeOutputSet(std::string_view folder, std::string_view prefix) {
  std::string p(prefix);
  return std::make_unique<OutputFileSet>(std::filesystem::path(std::string(folder)),
                                         [p](std::string_view name) { return IsOutputFileOfSet(name, p); });
}

bool CommitOutputSet(UiPort& ui, OutputFileSet& set, std::string_view folder) {
  if (set.Commit()) return true;
  std::string text = "Error on writing output files in ";
  text.append(folder).append("\n\n").append(set.Error());
  ui.Tell(text, kPrintLabelsTitle, MessageIcon::Critical);
  ui.RequestCancel();
  return false;
}

bool OpenOutputWithRetry(UiPort& ui, RtfOutputFile& file, std::string_view folder, std::string_view name) {
  std::string path(folder);
  path.append(name);
  int tries = 0;
  while (true) {
    if (file.Open(path)) return true;
    ++tries;
    if (tries >= 3) break;
    std::string text = "Error on opening output file ";
    text.append(name).append("\n\n").append(file.Error()).append("\n\nTry again?");
    MessageAnswer a = ui.Ask(text, kPrintLabelsTitle, MessageButtons::YesNoCancel);
    if (a != MessageAnswer::Yes) break;
  }
  ui.RequestCancel();
  return false;
}

bool CommitOutput(UiPort& ui, RtfOutputFile& file, std::string_view name) {
  if (file.Commit()) return true;
  std::string text = "Error on writing output file ";
  text.append(name).append("\n\n").append(file.Error());
  ui.Tell(text, kPrintLabelsTitle, MessageIcon::Critical);
  ui.RequestCancel();
  return false;
}

// ---------------------------------------------------------------------------
// Prototype files

const PrototypeText* PrototypeCache::Text(int64_t pages, std::string* error) {
  for (const auto& f : files_)
    if (f.first == pages) return &f.second;
  std::string bytes;
  if (!ReadPrototypeFile(PathFor(pages), bytes, error)) return nullptr;
  files_.emplace_back(pages, PrototypeText(std::move(bytes)));
  return &files_.back().second;
}

bool CheckPrototypesFor(UiPort& ui, PrototypeCache& cache, int64_t pages, int64_t pagesPerFile) {
  if (pages <= 0) return true;
  if (pagesPerFile < 1) pagesPerFile = 1;
  std::vector<int64_t> needed;
  needed.push_back(pages < pagesPerFile ? pages : pagesPerFile);
  if (pages > pagesPerFile && pages % pagesPerFile != 0) needed.push_back(pages % pagesPerFile);
  for (int64_t n : needed) {
    std::string error;
    if (cache.Get(n, &error) == nullptr) {
      std::string text = "The label prototype file ";
      text.append(cache.PathFor(n)).append(" cannot be read, so no labels were written.\n\n").append(error);
      ui.Tell(text, kPrintLabelsTitle, MessageIcon::Critical);
      ui.RequestCancel();
      return false;
    }
  }
  return true;
}

}  // namespace vellory
