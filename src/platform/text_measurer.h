// Text measurement in twips (1 pt = 20 twips) for a font given by name, size,
// bold and italic, found through fontconfig and measured with FreeType
// advances (no kerning, no shaping). Widths are the advances unrounded at
// the font's size, summed, in both modes: what a text is judged to take is
// what it prints (advances rounded each to whole pixels would drift from it
// glyph by glyph). The default mode emulates a 96-dpi screen for the line
// height (whole pixels of 15 twips); the precise mode gives the unrounded
// height. The measurer keeps its current
// font until it is set again, and caches the advances of every face and size
// it has used. Which face fontconfig chose for a font is remembered across
// processes (see font_match_cache.h), so fontconfig's configuration is loaded
// only when a font is asked for that was not answered under today's fonts and
// configuration. Widths are additive, so PrefixWidths gives the width of every
// beginning of a text in one pass. A character beyond ASCII that the face has
// no glyph for is measured in the face fontconfig finds for it (as a window
// would draw it), and as the letter "k" where no installed face has it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class TextMeasurer {
 public:
  enum class Mode { Screen96, Precise };

  explicit TextMeasurer(Mode mode = Mode::Screen96);
  // With the file that remembers fontconfig's answers (empty: none, every
  // font is looked up through fontconfig).
  TextMeasurer(Mode mode, std::filesystem::path matchCache);
  ~TextMeasurer();
  TextMeasurer(const TextMeasurer&) = delete;
  TextMeasurer& operator=(const TextMeasurer&) = delete;

  Mode GetMode() const { return mode_; }
  void SetMode(Mode mode);

  const std::string& FontName() const { return fontName_; }
  void FontName(std::string_view name);
  double FontSize() const { return fontSize_; }  // points
  void FontSize(double points);
  bool FontBold() const { return bold_; }
  void FontBold(bool bold);
  bool FontItalic() const { return italic_; }
  void FontItalic(bool italic);

  // Width of the text in the current font, in twips. Text is UTF-8; octets
  // that do not form UTF-8 are taken as Windows-1252 characters.
  double TextWidth(std::string_view text);
  // Height of the text: the font's line height times the number of lines.
  double TextHeight(std::string_view text);
  // prefix gets text.size() + 1 entries: prefix[i] is the width of the first
  // i octets (octets inside a character repeat the value before it).
  void PrefixWidths(std::string_view text, std::vector<double>& prefix);
  // The TextWidth of a text without line ends put after text of width
  // `before` (a width this measurer gave in the same font, of text ending in
  // a whole character and without line ends): the advances are added on to
  // `before` in the same order as when the two are measured together.
  double WidthAfter(double before, std::string_view text);

  // The face actually used for the current font: family, style and file;
  // "" when no face could be loaded (then every width is 0).
  std::string FaceUsed();
  // The face's family name alone.
  std::string FaceFamily();

  // Whether this measurer has loaded fontconfig's configuration (it does on
  // the first font that was not answered before).
  bool ConfigurationLoaded() const;

  // A number no other measurer of the process has: lets a caller that keeps
  // widths measured by a measurer tell it from one made later at the same
  // address.
  uint64_t Serial() const { return serial_; }

 private:
  struct Face;
  struct Library;
  Face* CurrentFace();
  double AdvanceTwips(Face& face, char32_t cp);
  // The advances of the characters below 256 in the current size (see
  // Face::ScreenLow; NaN for a character not met yet). The tables of the
  // last few faces and sizes asked for are kept at hand.
  std::array<double, 256>* ScreenTable(Face& face);
  // Finds the advances in `table` (ScreenTable's for the current size) of
  // the ASCII characters of `text` not found yet; true when there were any.
  bool FillAscii(Face& face, std::array<double, 256>& table, std::string_view text);
  // The width of a text without line ends in the current font; with
  // `prefix` (text.size() + 1 entries) its prefix widths too.
  // `start` is the sum the advances are added to.
  double Advances(std::string_view text, double* prefix, double start = 0.0);

  Mode mode_;
  uint64_t serial_;
  std::string fontName_;
  double fontSize_ = 12.0;
  bool bold_ = false;
  bool italic_ = false;
  Face* current_ = nullptr;  // valid until the font changes
  // The tables ScreenTable gave last, and for which face and size.
  struct ScreenKept {
    const Face* FaceOf = nullptr;
    double Size = 0;
    std::array<double, 256>* Table = nullptr;
  };
  std::array<ScreenKept, 4> screenKept_{};
  size_t screenNext_ = 0;
  std::unique_ptr<Library> lib_;
};

}  // namespace vellory
