#include "ui/prototype_catalog.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "platform/folders.h"
#include "platform/yield_hook.h"
#include "text/comparison_form.h"
#include "text/ini.h"
#include "text/module_utils.h"
#include "text/text_routines.h"
#include "ui/window_state.h"

namespace vellory {

namespace {

// The widest LineWidthDefault whose LineWidthMaximum (x 1.2) still fits 16 bits.
constexpr int16_t kLineWidthDefaultLimit = 27306;

// The limits are tested before the cast because converting a double outside the range of T is
// undefined in C++. For int16_t, 99999 gives 32767 and -99999 gives -32768.
template <typename T>
T Clamped(double v) {
  // NaN compares false with both limits and would otherwise reach the cast.
  if (std::isnan(v)) return 0;
  const double lo = static_cast<double>(std::numeric_limits<T>::min());
  const double hi = static_cast<double>(std::numeric_limits<T>::max());
  if (v < lo) return std::numeric_limits<T>::min();
  if (v > hi) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

double RoundHalfEven(double v) { return std::nearbyint(v); }  // default rounding mode: to even

std::string Read(const std::string& path, const std::string& section, std::string_view key, std::string_view def,
                 int64_t size) {
  return ReadIniString(path, section, key, def, size);
}

// Defaults are passed as text so that they take the same path as a stored value. "7.5" gives 8,
// "6.5" gives 6 and "labels" gives 0.
int16_t R16(const std::string& path, const std::string& section, std::string_view key, std::string_view def,
            int64_t size) {
  return RoundedInt16(LeadingNumber(Read(path, section, key, def, size)));
}

}  // namespace

double LeadingNumber(std::string_view text) {
  // Blanks, tabs and line ends are skipped wherever they stand.
  std::string s;
  // Removing inner blanks joins digits: "1 2" is read as 12.
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s.push_back(c);
  return LeadingNumberValue(s, false, true);
}

int16_t RoundedInt16(double v) { return Clamped<int16_t>(RoundHalfEven(v)); }
// Flooring goes down, not toward zero: 11.9 gives 11 and -0.5 gives -1.
int16_t FlooredInt16(double v) { return Clamped<int16_t>(std::floor(v)); }
int32_t RoundedInt32(double v) { return Clamped<int32_t>(RoundHalfEven(v)); }
int32_t FlooredInt32(double v) { return Clamped<int32_t>(std::floor(v)); }

// Only a missing closing slash is evened out. Two other spellings of one folder stay different and
// count as different folders for the load checks.
std::string CatalogFolder(std::string_view typedFolder) {
  if (typedFolder.empty()) return FolderWithSlash(InstallationFolder());
  std::string folder(typedFolder);
  if (folder.back() != '/') folder.push_back('/');
  return folder;
}

std::string CatalogPath(std::string_view typedFolder) {
  return CatalogFolder(typedFolder) + std::string(kCatalogFileName);
}

// Blanks are trimmed only after a point was dropped, so " Box " is kept as it is. "Box. ." loses
// its last point, is trimmed to "Box.", and the next pass leaves "Box".
std::string PrototypeFileBaseName(std::string_view section) {
  std::string name(section);
  while (!name.empty() && name.back() == '.') {
    name.pop_back();
    size_t b = name.find_first_not_of(' ');
    size_t e = name.find_last_not_of(' ');
    name = b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
  }
  return name.empty() ? "FRAMMIS" : name;
}

LabelPrototype ReadPrototypeSettings(bool isBox, const std::string& path, const std::string& section) {
  LabelPrototype p;
  p.DisplayName = ReplaceCharacters(section, "_", " ", false);
  p.LabelsPerPage = R16(path, section, "LabelsPerPage", "6", 10);
  p.ColumnsPerPage = R16(path, section, "ColumnsPerPage", "2", 15);
  p.FileBaseName = PrototypeFileBaseName(section);
  if (isBox) {
    p.LinesAvailable = R16(path, section, "LinesAvailable", "11", 15);
    p.WarningLinePresent = IsTrue(Read(path, section, "WarningLinePresent", "True", 15));
    // The window has fifteen line rows, the last one the warning line when
    // the stock has one.
    const int16_t most = p.WarningLinePresent ? 14 : 15;
    if (p.LinesAvailable > most) p.LinesAvailable = most;
    if (p.LinesAvailable < 0) p.LinesAvailable = 0;
    p.LineWidthDefault = R16(path, section, "LineWidthDefault", "4500", 15);
    p.FontName = Read(path, section, "FontName", "Times New Roman", 100);
    p.FontSize = FlooredInt16(LeadingNumber(Read(path, section, "FontSize", "12", 15)));
    p.WarningLabelFontSize = FlooredInt16(LeadingNumber(Read(path, section, "WarningLabelFontSize", "18", 15)));
    int32_t lines = FlooredInt32(LeadingNumber(Read(path, section, "CaptionLinesMaximum", "1", 15)));
    p.CaptionLinesMaximum = lines < 1 ? 1 : lines > 5 ? 5 : lines;
  } else {
    p.AvailableLabelSpace = RoundedInt32(LeadingNumber(Read(path, section, "AvailableLabelSpace", "1260", 15)));
    p.AvailableLabelSpaceForCaptionAtBottom =
        RoundedInt32(LeadingNumber(Read(path, section, "AvailableLabelSpaceForCaptionAtBottom", "1260", 15)));
    p.LinesAvailable = R16(path, section, "LinesAvailable", "2", 15);
    p.LinesAvailableForCaptionAtBottom = R16(path, section, "LinesAvailableForCaptionAtBottom", "2", 15);
    p.LineWidthDefault = R16(path, section, "LineWidthDefault", "5400", 15);
    p.WarningLinePresent = false;
    p.FontName = Read(path, section, "FontName", "Calibri", 100);
    p.FontSize = FlooredInt16(LeadingNumber(Read(path, section, "FontSize", "11", 15)));
    p.CaptionFontName = Read(path, section, "CaptionFontName", p.FontName, 100);
    p.CaptionFontSize =
        FlooredInt16(LeadingNumber(Read(path, section, "CaptionFontSize", std::to_string(p.FontSize), 15)));
    p.CaptionLinesMaximum = 0;
    p.WarningLabelFontSize = 0;
  }
  if (p.LineWidthDefault == 0) p.LineWidthDefault = 5400;
  if (p.LineWidthDefault > kLineWidthDefaultLimit) p.LineWidthDefault = kLineWidthDefaultLimit;
  if (p.LineWidthDefault < -kLineWidthDefaultLimit) p.LineWidthDefault = -kLineWidthDefaultLimit;
  p.LineWidthActual = R16(path, section, "LineWidthActual", std::to_string(p.LineWidthDefault), 15);
  p.LineWidthMinimum = FlooredInt16(static_cast<double>(p.LineWidthDefault) * 0.8);
  p.LineWidthMaximum = FlooredInt16(static_cast<double>(p.LineWidthDefault) * 1.2);
  return p;
}

std::vector<std::string> NumberedKeys(const std::string& path, std::string_view section, int64_t size) {
  std::vector<std::string> values;
  for (int64_t n = 1;; ++n) {
    // Yielding before each key lets the windows respond while a long list is read.
    YieldToUi();
    std::string v = ReadIniStringOrEmpty(path, section, std::to_string(n), size);
    if (v.empty()) break;
    values.push_back(std::move(v));
  }
  return values;
}

// `last` is an index, -1 for an empty table, and the capacity is the highest index, hence one
// entry more in the vector. The first append makes capacity 10 with 11 entries; index 11 raises it
// to 20 with 21.
void AppendPrototype(std::vector<LabelPrototype>& table, int32_t& last, int32_t& capacity, LabelPrototype prototype) {
  ++last;
  if (capacity <= 0 || capacity < last) {
    capacity += 10;
    table.resize(static_cast<size_t>(capacity) + 1);
  }
  // Covers a table that is shorter than its capacity says.
  if (table.size() <= static_cast<size_t>(last)) table.resize(static_cast<size_t>(last) + 1);
  table[static_cast<size_t>(last)] = std::move(prototype);
}

bool LoadCatalogTables(std::string_view typedFolder) {
  const std::string folder = CatalogFolder(typedFolder);
  if (folder == gLoadedCatalogFolder) return false;
  // Recorded before reading and kept even when nothing is found, so an edited catalog is not read
  // again while this name stands.
  gLoadedCatalogFolder = folder;
  // Old entries stay in the vectors, so readers must go by the last index, not by the vector's
  // size.
  gFolderPrototypeLast = -1;
  gBoxPrototypeLast = -1;
  const std::string path = folder + std::string(kCatalogFileName);
  for (const std::string& section : NumberedKeys(path, "FolderLabels", 500))
    AppendPrototype(gFolderPrototypes, gFolderPrototypeLast, gFolderPrototypeCapacity,
                    ReadPrototypeSettings(false, path, section));
  for (const std::string& section : NumberedKeys(path, "BoxLabels", 500))
    AppendPrototype(gBoxPrototypes, gBoxPrototypeLast, gBoxPrototypeCapacity,
                    ReadPrototypeSettings(true, path, section));
  // A kind the new catalog does not list has no chosen prototype, so a run
  // never pairs an entry of an earlier catalog with this folder.
  if (gFolderPrototypeLast < 0) gFolderPrototypeIndex = -1;
  if (gBoxPrototypeLast < 0) gBoxPrototypeIndex = -1;
  return true;
}

std::optional<std::vector<std::string>> LoadSeriesCaptionList(std::string_view typedFolder) {
  const std::string folder = CatalogFolder(typedFolder);
  if (folder == gLoadedSeriesCaptionFolder) return std::nullopt;
  gLoadedSeriesCaptionFolder = folder;
  std::vector<std::string> captions{"NONE"};
  for (std::string& c : NumberedKeys(folder + std::string(kCatalogFileName), "SeriesCaption", 100)) {
    if (NormString(c, true, "V") == "NONE") continue;
    captions.push_back(std::move(c));
  }
  if (captions.size() == 1) {
    captions.push_back("Series");
    captions.push_back("Acc. #");
  }
  return captions;
}

}  // namespace vellory
