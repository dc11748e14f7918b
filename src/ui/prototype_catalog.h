// The prototype catalog "Vellory.Local.txt" of a prototype folder: the
// folder-label and box-label prototypes it lists, with their geometry, line
// widths and fonts, and the series captions it offers. The program never
// writes the catalog. Plain code: the window fills its lists from what these
// routines return.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "labels/label_prototype.h"

namespace vellory {

inline constexpr std::string_view kCatalogFileName = "Vellory.Local.txt";

// The number a value starts with, as the catalog reads numbers: blanks are
// skipped, then an optional sign, digits, a decimal point with digits and an
// exponent; a value that does not start with a number gives 0.
double LeadingNumber(std::string_view text);

// Whole numbers of a field's width: rounded to the nearest (a half to the
// even integer) or floored, then kept within the field's range.
int16_t RoundedInt16(double v);
int16_t FlooredInt16(double v);
int32_t RoundedInt32(double v);
int32_t FlooredInt32(double v);

// The folder a catalog is read from: the typed folder, or the installation
// folder when it is empty; a "/" is added when the folder does not end in one.
std::string CatalogFolder(std::string_view typedFolder);
// The catalog file of a typed folder.
std::string CatalogPath(std::string_view typedFolder);

// One prototype as the catalog describes it under its section.
LabelPrototype ReadPrototypeSettings(bool isBox, const std::string& catalogPath, const std::string& section);

// FileBaseName of a section name: trailing points dropped (and blanks around
// what is left trimmed); "FRAMMIS" when nothing is left.
std::string PrototypeFileBaseName(std::string_view section);

// The values of keys "1", "2", ... of a section up to the first missing or
// empty one, each read with the given size.
std::vector<std::string> NumberedKeys(const std::string& catalogPath, std::string_view section, int64_t size);

// Appends a prototype to a table: last index up by one, the capacity grown
// by 10 when full; entries above the last keep what they held.
void AppendPrototype(std::vector<LabelPrototype>& table, int32_t& last, int32_t& capacity, LabelPrototype prototype);

// Loads the catalog of the typed folder into gFolderPrototypes and
// gBoxPrototypes, unless that folder's catalog is loaded already (then it
// returns false and changes nothing). After a load, a kind whose list is
// empty has no chosen prototype (index -1).
bool LoadCatalogTables(std::string_view typedFolder);

// The series captions of the typed folder's catalog: "NONE" first, then the
// catalog's captions (those whose comparison form is "NONE" skipped), or
// "Series" and "Acc. #" when it lists none. nullopt when that folder's
// captions are loaded already.
std::optional<std::vector<std::string>> LoadSeriesCaptionList(std::string_view typedFolder);

}  // namespace vellory
