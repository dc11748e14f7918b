#include "platform/text_measurer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/encoding.h"
#include "platform/font_match_cache.h"
#include "platform/fontconfig_library.h"

namespace vellory {

namespace {

// Decodes one character at text[i]: its code point and octet count. A
// well-formed UTF-8 sequence gives its character; any other octet is read as
// a Windows-1252 character of one octet.
char32_t DecodeAt(std::string_view text, size_t i, size_t& len) {
  char32_t cp;
  len = Utf8SequenceAt(text, i, cp);
  if (len != 0) return cp;
  len = 1;
  return Windows1252ToUnicode(static_cast<unsigned char>(text[i]));
}

}  // namespace

struct TextMeasurer::Face {
  FT_Face Ft = nullptr;
  std::string Family;
  std::string Style;
  std::string File;
  int32_t UnitsPerEm = 1000;
  int32_t Ascent = 0;   // font units (Windows metrics when present)
  int32_t Descent = 0;  // font units, positive
  // Advances in font units: ASCII and Latin-1 in an array, the rest in a map.
  std::array<int32_t, 256> Low{};
  std::array<bool, 256> LowKnown{};
  std::unordered_map<char32_t, int32_t> High;
  // Advances in twips per size key, as the doubles they are added as, for
  // the characters below 256: each (NaN until then) found when a text first
  // holds it.
  std::map<int64_t, std::array<double, 256>> ScreenLow;

  int32_t Units(char32_t cp) {
    if (cp < 256) {
      if (!LowKnown[cp]) {
        Low[cp] = Load(cp);
        LowKnown[cp] = true;
      }
      return Low[cp];
    }
    auto it = High.find(cp);
    if (it != High.end()) return it->second;
    int32_t u = Load(cp);
    High.emplace(cp, u);
    return u;
  }
  // Faces found for characters this face has no glyph for, tried again
  // first for the next such character.
  std::vector<Face*> Fallbacks;
  Library* Lib = nullptr;

  // The advance in this face's units. A character beyond ASCII without a
  // glyph here is measured in the face fontconfig finds for it, or, where
  // no face has it, as the stand-in letter "k".
  int32_t Load(char32_t cp);
  bool HasGlyph(char32_t cp) const { return Ft != nullptr && FT_Get_Char_Index(Ft, cp) != 0; }
  int32_t GlyphUnits(char32_t cp) {
    if (Ft == nullptr) return 0;
    FT_UInt glyph = FT_Get_Char_Index(Ft, cp);
    // Every character the face has no glyph for (the control characters
    // among them) is given glyph 0: it is loaded once.
    if (glyph == 0 && MissingGlyphKnown) return MissingGlyphUnits;
    const int32_t units = FT_Load_Glyph(Ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0
                              ? 0
                              : static_cast<int32_t>(Ft->glyph->metrics.horiAdvance);
    if (glyph == 0) {
      MissingGlyphUnits = units;
      MissingGlyphKnown = true;
    }
    return units;
  }
  bool MissingGlyphKnown = false;
  int32_t MissingGlyphUnits = 0;
};

struct TextMeasurer::Library {
  FT_Library Ft = nullptr;
  // Faces by file and index.
  std::map<std::pair<std::string, int>, std::unique_ptr<Face>> Faces;
  // Font requests (name, bold, italic) to the face fontconfig chose.
  std::map<std::tuple<std::string, bool, bool>, Face*> Matches;

  // Answers of earlier processes: a run whose fonts were all found before
  // never loads the configuration.
  FontMatchCache Remembered;

  explicit Library(std::filesystem::path matchCache) : Remembered(std::move(matchCache)) {
    if (FT_Init_FreeType(&Ft) != 0) Ft = nullptr;
  }
  ~Library() {
    for (auto& [key, face] : Faces) {
      if (face->Ft != nullptr) FT_Done_Face(face->Ft);
    }
    Faces.clear();
    if (Ft != nullptr) FT_Done_FreeType(Ft);
    if (config_ != nullptr) Fontconfig()->ConfigDestroy(config_);
  }

  // A private fontconfig configuration, so the measurer neither depends on
  // nor disturbs the one a window toolkit uses; loaded on first need.
  bool ConfigTried() const { return configTried_; }
  FcConfig* Config() {
    if (!configTried_) {
      configTried_ = true;
      // The library is loaded with its configuration, on first need.
      const FontconfigFunctions* fc = Fontconfig();
      config_ = fc != nullptr ? fc->InitLoadConfigAndFonts() : nullptr;
      Remembered.ConfigLoaded(config_);
    }
    return config_;
  }

  Face* Match(const std::string& name, bool bold, bool italic) {
    auto key = std::make_tuple(name, bold, italic);
    auto it = Matches.find(key);
    if (it != Matches.end()) return it->second;
    Face* face = Find(name, bold, italic);
    Matches.emplace(key, face);
    return face;
  }

  Face* Find(const std::string& name, bool bold, bool italic) {
    if (Ft == nullptr) return nullptr;
    std::string known;
    int knownIndex = 0;
    if (Remembered.Find(name, bold, italic, known, knownIndex)) {
      if (Face* face = Load(known, knownIndex)) return face;
      Remembered.Forget(name, bold, italic);
    }
    FcConfig* config = Config();
    if (config == nullptr) return nullptr;
    const FontconfigFunctions& fc = *Fontconfig();
    FcPattern* pattern = fc.PatternCreate();
    if (pattern == nullptr) return nullptr;
    fc.PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    fc.PatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.PatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc.PatternAddBool(pattern, FC_SCALABLE, FcTrue);
    fc.ConfigSubstitute(config, pattern, FcMatchPattern);
    fc.DefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.FontMatch(config, pattern, &result);
    fc.PatternDestroy(pattern);
    if (match == nullptr) return nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    Face* out = nullptr;
    if (fc.PatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
      fc.PatternGetInteger(match, FC_INDEX, 0, &index);
      out = Load(reinterpret_cast<const char*>(file), index);
      if (out != nullptr) Remembered.Store(name, bold, italic, reinterpret_cast<const char*>(file), index);
    }
    fc.PatternDestroy(match);
    return out;
  }

  // A face with a glyph for cp, in fontconfig's order of the faces that
  // stand in for the family (weight and slant kept); nullptr when none has.
  // Only a character the face lacks asks for the configuration.
  Face* FallbackFor(const Face& face, char32_t cp) {
    if (Ft == nullptr || face.Ft == nullptr) return nullptr;
    FcConfig* config = Config();
    if (config == nullptr) return nullptr;
    const FontconfigFunctions& fc = *Fontconfig();
    FcPattern* pattern = fc.PatternCreate();
    if (pattern == nullptr) return nullptr;
    fc.PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.Family.c_str()));
    const bool bold = (face.Ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    const bool italic = (face.Ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    fc.PatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.PatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc.PatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (FcCharSet* wanted = fc.CharSetCreate()) {
      fc.CharSetAddChar(wanted, cp);
      fc.PatternAddCharSet(pattern, FC_CHARSET, wanted);
      fc.CharSetDestroy(wanted);
    }
    fc.ConfigSubstitute(config, pattern, FcMatchPattern);
    fc.DefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = fc.FontSort(config, pattern, FcTrue, nullptr, &result);
    fc.PatternDestroy(pattern);
    if (set == nullptr) return nullptr;
    Face* out = nullptr;
    for (int k = 0; k < set->nfont && out == nullptr; ++k) {
      FcCharSet* has = nullptr;
      FcChar8* file = nullptr;
      int index = 0;
      if (fc.PatternGetCharSet(set->fonts[k], FC_CHARSET, 0, &has) != FcResultMatch || !fc.CharSetHasChar(has, cp))
        continue;
      if (fc.PatternGetString(set->fonts[k], FC_FILE, 0, &file) != FcResultMatch || file == nullptr) continue;
      fc.PatternGetInteger(set->fonts[k], FC_INDEX, 0, &index);
      Face* candidate = Load(reinterpret_cast<const char*>(file), index);
      if (candidate != nullptr && candidate->HasGlyph(cp)) out = candidate;
    }
    fc.FontSetDestroy(set);
    return out;
  }

 private:
  FcConfig* config_ = nullptr;
  bool configTried_ = false;

 public:
  Face* Load(const std::string& file, int index) {
    auto key = std::make_pair(file, index);
    auto it = Faces.find(key);
    if (it != Faces.end()) return it->second.get();
    auto face = std::make_unique<Face>();
    face->File = file;
    face->Lib = this;
    if (FT_New_Face(Ft, file.c_str(), index, &face->Ft) != 0) {
      face->Ft = nullptr;
    } else {
      FT_Face f = face->Ft;
      face->Family = f->family_name != nullptr ? f->family_name : "";
      face->Style = f->style_name != nullptr ? f->style_name : "";
      face->UnitsPerEm = f->units_per_EM > 0 ? f->units_per_EM : 1000;
      auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
      if (os2 != nullptr && os2->version != 0xFFFF && (os2->usWinAscent + os2->usWinDescent) > 0) {
        face->Ascent = os2->usWinAscent;
        face->Descent = os2->usWinDescent;
      } else {
        face->Ascent = f->ascender;
        face->Descent = -f->descender;
      }
    }
    Face* raw = face.get();
    Faces.emplace(key, std::move(face));
    return raw->Ft != nullptr ? raw : nullptr;
  }
};

int32_t TextMeasurer::Face::Load(char32_t cp) {
  if (Ft == nullptr) return 0;
  // C1 control characters draw nothing in any face.
  if (cp < 0xA0 || HasGlyph(cp)) return GlyphUnits(cp);
  Face* other = nullptr;
  for (Face* f : Fallbacks) {
    if (f->HasGlyph(cp)) {
      other = f;
      break;
    }
  }
  if (other == nullptr && Lib != nullptr) {
    other = Lib->FallbackFor(*this, cp);
    if (other != nullptr && other != this) Fallbacks.push_back(other);
  }
  if (other == nullptr || other == this) return Units('k');
  // The other face's advance in this face's units.
  const double scaled = static_cast<double>(other->GlyphUnits(cp)) * UnitsPerEm / other->UnitsPerEm;
  return static_cast<int32_t>(std::lround(scaled));
}

namespace {
uint64_t NextMeasurerSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

TextMeasurer::TextMeasurer(Mode mode) : TextMeasurer(mode, DefaultFontMatchCacheFile()) {}
TextMeasurer::TextMeasurer(Mode mode, std::filesystem::path matchCache)
    : mode_(mode), serial_(NextMeasurerSerial()), lib_(std::make_unique<Library>(std::move(matchCache))) {}
TextMeasurer::~TextMeasurer() = default;

void TextMeasurer::SetMode(Mode mode) { mode_ = mode; }

bool TextMeasurer::ConfigurationLoaded() const { return lib_->ConfigTried(); }

void TextMeasurer::FontName(std::string_view name) {
  if (name != fontName_) {
    fontName_ = std::string(name);
    current_ = nullptr;
  }
}
void TextMeasurer::FontSize(double points) { fontSize_ = points; }
void TextMeasurer::FontBold(bool bold) {
  if (bold != bold_) {
    bold_ = bold;
    current_ = nullptr;
  }
}
void TextMeasurer::FontItalic(bool italic) {
  if (italic != italic_) {
    italic_ = italic;
    current_ = nullptr;
  }
}

TextMeasurer::Face* TextMeasurer::CurrentFace() {
  if (current_ == nullptr) current_ = lib_->Match(fontName_, bold_, italic_);
  return current_;
}

namespace {
// Pixels per em of a point size on a 96-dpi screen (rounded as a font
// height is there).
int64_t ScreenPpem(double points) {
  double px = points * 96.0 / 72.0;
  return static_cast<int64_t>(std::floor(px + 0.5));
}

// The key of a size in a face's tables of advances.
int64_t SizeKey(double points) { return std::llround(points * 1000.0); }
}  // namespace

// An advance unrounded at the font's size, in both modes: the sum of a
// text's advances is then the width it prints, and is rounded (if at all)
// once, where a width is compared. Advances rounded each to whole screen
// pixels drift from the printed width with every glyph (a word of 60 letters
// by 17 points in Calibri 10): text judged to fit would print past its line.
double TextMeasurer::AdvanceTwips(Face& face, char32_t cp) {
  const int32_t units = face.Units(cp);
  return static_cast<double>(units) * fontSize_ * 20.0 / face.UnitsPerEm;
}

void TextMeasurer::PrefixWidths(std::string_view text, std::vector<double>& prefix) {
  // Every entry is written by Advances; a kept vector's room serves again.
  prefix.resize(text.size() + 1);
  Advances(text, prefix.data());
}

std::array<double, 256>* TextMeasurer::ScreenTable(Face& face) {
  // A run measures in a few fonts by turns (the caption's, the label
  // lines'): the tables of the last few are kept.
  for (const ScreenKept& k : screenKept_)
    if (k.FaceOf == &face && k.Size == fontSize_) return k.Table;
  const int64_t key = SizeKey(fontSize_);
  auto it = face.ScreenLow.find(key);
  if (it == face.ScreenLow.end()) {
    // Nothing is filled now: a character's advance is found when a text
    // first holds it (NaN until then). Loading the glyphs of all ASCII at
    // once cost more than a short run measures; a character beyond ASCII
    // may even ask for a face of its own.
    std::array<double, 256> t;
    t.fill(std::numeric_limits<double>::quiet_NaN());
    it = face.ScreenLow.emplace(key, t).first;
  }
  // The map's entries stay where they are, so the table is kept for the
  // next calls in the same face and size, in place of the one kept longest.
  screenKept_[screenNext_] = ScreenKept{&face, fontSize_, &it->second};
  screenNext_ = (screenNext_ + 1) % screenKept_.size();
  return &it->second;
}

namespace {

// Adds the advances of a run of ASCII octets from the table to `sum`,
// writing the sum after each octet to prefix[1..] when there is a prefix.
// Eight octets are taken at a time while all eight are ASCII; the additions
// are the same, in the same order.
template <bool kPrefix>
size_t AddAsciiRun(const std::array<double, 256>& table, const unsigned char* s, size_t from, size_t n, double& sum,
                   double* prefix) {
  size_t i = from;
  double total = sum;
  for (; i + 8 <= n; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, s + i, 8);
    if ((eight & 0x8080808080808080ULL) != 0) break;
    for (size_t k = 0; k < 8; ++k) {
      total += table[s[i + k]];
      if constexpr (kPrefix) prefix[i + k + 1] = total;
    }
  }
  for (; i < n && s[i] < 0x80; ++i) {
    total += table[s[i]];
    if constexpr (kPrefix) prefix[i + 1] = total;
  }
  sum = total;
  return i;
}

}  // namespace

bool TextMeasurer::FillAscii(Face& face, std::array<double, 256>& table, std::string_view text) {
  bool filled = false;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || !std::isnan(table[c])) continue;
    table[c] = AdvanceTwips(face, c);
    filled = true;
  }
  return filled;
}

double TextMeasurer::Advances(std::string_view text, double* prefix, double start) {
  Face* face = CurrentFace();
  if (face == nullptr) {
    if (prefix != nullptr) std::fill(prefix, prefix + text.size() + 1, 0.0);
    return 0.0;
  }
  std::array<double, 256>* table = ScreenTable(*face);
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  double sum = start;
  if (prefix != nullptr) prefix[0] = start;
  size_t i = 0;
  while (i < n) {
    // ASCII from the table, without decoding (the sums are the same).
    if (table != nullptr) {
      i = prefix != nullptr ? AddAsciiRun<true>(*table, s, i, n, sum, prefix)
                            : AddAsciiRun<false>(*table, s, i, n, sum, prefix);
      if (i >= n) break;
    }
    unsigned char c = s[i];
    if (table != nullptr && (c == 0xC2 || c == 0xC3) && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
      // A character from U+0080 to U+00FF in UTF-8: its advance from the
      // table, measured the first time it is met.
      const unsigned cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
      double& known = (*table)[cp];
      if (std::isnan(known)) known = AdvanceTwips(*face, cp);
      if (prefix != nullptr) prefix[i + 1] = sum;
      sum += known;
      i += 2;
      if (prefix != nullptr) prefix[i] = sum;
      continue;
    }
    size_t len = 1;
    char32_t cp = c < 0x80 ? c : DecodeAt(text, i, len);
    const double w = AdvanceTwips(*face, cp);
    // Octets inside a character repeat the width before it.
    if (prefix != nullptr)
      for (size_t k = 1; k < len; ++k) prefix[i + k] = sum;
    sum += w;
    i += len;
    if (prefix != nullptr) prefix[i] = sum;
  }
  // An ASCII character not met before in this face and size is NaN in the
  // table, and so is then the sum: its advance is found, and the text
  // measured again (the sums and prefix entries all written anew).
  if (table != nullptr && std::isnan(sum) && FillAscii(*face, *table, text)) return Advances(text, prefix, start);
  return sum;
}

double TextMeasurer::WidthAfter(double before, std::string_view text) {
  // Without a face Advances gives 0, whatever `before` is.
  return std::max(0.0, Advances(text, nullptr, before));
}

double TextMeasurer::TextWidth(std::string_view text) {
  // Widest line when the text holds line ends.
  Face* face = CurrentFace();
  if (face == nullptr || text.empty()) return 0.0;
  double widest = 0.0;
  // Most texts hold no line end: one line, found so without a pass of its
  // own over every character.
  if (std::memchr(text.data(), '\n', text.size()) == nullptr && std::memchr(text.data(), '\r', text.size()) == nullptr)
    return std::max(widest, Advances(text, nullptr));
  size_t start = 0;
  while (start <= text.size()) {
    // The next line end, found in one pass (find_first_of would search the
    // set of two once per character).
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    if (end == text.size()) end = std::string_view::npos;
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // The line's width is the sum of its advances, added in the same order
    // as its prefix widths are.
    widest = std::max(widest, Advances(line, nullptr));
    if (end == std::string_view::npos) break;
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return widest;
}

double TextMeasurer::TextHeight(std::string_view text) {
  Face* face = CurrentFace();
  if (face == nullptr) return 0.0;
  int64_t lines = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++lines;
  }
  double one;
  if (mode_ == Mode::Precise) {
    one = static_cast<double>(face->Ascent + face->Descent) * fontSize_ * 20.0 / face->UnitsPerEm;
  } else {
    double ppem = static_cast<double>(ScreenPpem(fontSize_));
    double a = std::floor(face->Ascent * ppem / face->UnitsPerEm + 0.5);
    double d = std::floor(face->Descent * ppem / face->UnitsPerEm + 0.5);
    one = (a + d) * 15.0;
  }
  return one * static_cast<double>(lines);
}

std::string TextMeasurer::FaceUsed() {
  Face* face = CurrentFace();
  if (face == nullptr) return "";
  return face->Family + " " + face->Style + " (" + face->File + ")";
}

std::string TextMeasurer::FaceFamily() {
  Face* face = CurrentFace();
  return face == nullptr ? "" : face->Family;
}

}  // namespace vellory
