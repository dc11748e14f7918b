// Lookups over the generated Unicode tables.
#include "text/unicode_tables.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "text/unicode_tables_data.h"

namespace vellory::unicode {

namespace {

// Indexed by the numeric value of Cat, so the order must follow the enumerators exactly: Cat::Lu
// is 1 and entry 1 is "Lu". A code added to the enum needs its name at the same position.
constexpr std::array<std::string_view, 31> kCategoryNames = {
    "",   "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl", "No", "Pc", "Pd", "Ps", "Pe",
    "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co", "ZZ"};

// Upper bounds (inclusive) of the value intervals of the category tables;
// the last table takes every larger value.
constexpr std::array<std::uint32_t, kCategoryTableCount - 1> kCategoryBounds = {
    0x7F, 0xC87F, 0xE0A482, 0xE1B87F, 0xE2807F, 0xE2BC7F, 0xE38A7F, 0xEA8EB2, 0xEFB47F, 0xEFBC80};

// Upper bounds (inclusive) of the parts of the decomposition table.
constexpr std::array<std::int64_t, kDecomposeTableCount> kDecomposeBounds = {13999999, 14858910, 14912446,  15707535,
                                                                             15708799, 15710383, 2147483647};

constexpr std::int64_t kLargestValue = 0xFFFFFFFF;  // four octets

// Relaxed order is enough, since the counter guards no other data; increments from several threads
// are still not lost.
std::atomic<std::uint64_t> g_category_lookups{0};

// A binary search, so the rows must be sorted by ascending Key. The flag tells a row whose Text is
// empty from a missing row, as both return an empty view.
std::string_view FindRow(std::span<const MappingRow> rows, std::int64_t value, bool& found) {
  found = false;
  // Checked before the narrowing cast, which would turn 0x100000041 into the key 0x41.
  if (value < 0 || value > kLargestValue) return {};
  auto key = static_cast<std::uint32_t>(value);
  auto it = std::lower_bound(rows.begin(), rows.end(), key,
                             [](const MappingRow& row, std::uint32_t k) { return row.Key < k; });
  // The search stops at the first key not below the wanted one, which may be a larger key.
  if (it == rows.end() || it->Key != key) return {};
  found = true;
  return it->Text;
}

std::string_view FindRow(std::span<const MappingRow> rows, std::int64_t value) {
  bool found;
  return FindRow(rows, value, found);
}

}  // namespace

std::string_view CategoryName(Cat code) {
  auto i = static_cast<std::size_t>(code);
  return i < kCategoryNames.size() ? kCategoryNames[i] : std::string_view();
}

// Finds the first bound not below the value, so a bound belongs to its own table: 0x7F gives 1,
// 0x80 gives 2, and values above 0xEFBC80 run to the end and give 11. Negatives are taken out
// first, as the unsigned cast would send them to the last table.
int CategoryTableOf(std::int64_t value) {
  if (value < 0) return 1;
  auto it = std::lower_bound(kCategoryBounds.begin(), kCategoryBounds.end(), static_cast<std::uint64_t>(value),
                             [](std::uint32_t bound, std::uint64_t v) { return bound < v; });
  return static_cast<int>(it - kCategoryBounds.begin()) + 1;
}

std::span<const CategoryTest> CategoryTable(int index) {
  if (index < 1 || index > kCategoryTableCount) return {};
  return kCategoryTables[index - 1];
}

std::uint64_t CategoryLookupCount() { return g_category_lookups.load(std::memory_order_relaxed); }

Cat GeneralCategory(std::int64_t value) {
  g_category_lookups.fetch_add(1, std::memory_order_relaxed);
  if (value < 0 || value > kLargestValue) return Cat::None;
  std::span<const CategoryTest> tests = kCategoryTables[CategoryTableOf(value) - 1];
  auto v = static_cast<std::uint32_t>(value);
  // The first test starting after v; the one before it is the only candidate.
  auto it = std::upper_bound(tests.begin(), tests.end(), v,
                             [](std::uint32_t x, const CategoryTest& t) { return x < t.First; });
  if (it == tests.begin()) return Cat::None;
  --it;
  // The candidate starts at or before v but may end before it; a value in such a gap has no
  // category.
  return v <= it->Last ? it->Code : Cat::None;
}

std::string_view LowerCaseMapping(std::int64_t value) { return FindRow(kLowerCaseTable, value); }
std::string_view UpperCaseMapping(std::int64_t value) { return FindRow(kUpperCaseTable, value); }
std::span<const MappingRow> LowerCaseTable() { return kLowerCaseTable; }
std::span<const MappingRow> UpperCaseTable() { return kUpperCaseTable; }

// Negative values land in part 1, where FindRow then rejects them.
int DecomposeTableOf(std::int64_t value) {
  for (int i = 0; i < kDecomposeTableCount; ++i) {
    if (value <= kDecomposeBounds[i]) return i + 1;
  }
  return 0;  // above 7FFFFFFF: no part
}

std::span<const MappingRow> DecomposeTable(int index) {
  if (index < 1 || index > kDecomposeTableCount) return {};
  return kDecomposeTables[index - 1];
}

std::string_view CompatibilityDecomposition(std::int64_t value) {
  int part = DecomposeTableOf(value);
  // Part 0 has to leave here, since it would index the table array at -1.
  if (part == 0) return {};
  return FindRow(kDecomposeTables[part - 1], value);
}

// An empty lookup result means there is no row, so the character comes back unchanged.
std::string DecomposeUtf8Char(std::string_view character) {
  std::string_view row = CompatibilityDecomposition(CharacterValue(character));
  return std::string(row.empty() ? character : row);
}

// Callers need the returned flag: a letter can have a row that folds it to nothing.
bool FoldSmallLetter(std::int64_t value, std::string_view& result) {
  bool found;
  result = FindRow(kFoldSmallTable, value, found);
  return found;
}

bool FoldCapitalLetter(std::int64_t value, std::string_view& result) {
  bool found;
  result = FindRow(kFoldCapitalTable, value, found);
  return found;
}

std::span<const MappingRow> FoldSmallTable() { return kFoldSmallTable; }
std::span<const MappingRow> FoldCapitalTable() { return kFoldCapitalTable; }

// Reads the octets as one big-endian number, the key form of the tables: C3 A9 gives 0xC3 * 256 +
// 0xA9 = 0xC3A9. Only the last four octets count, which keeps the result within kLargestValue, and
// empty input gives 0, the same as a NUL octet. The unsigned cast stops octets from 0x80 up
// counting as negative where char is signed.
std::int64_t CharacterValue(std::string_view octets) {
  if (octets.size() > 4) octets.remove_prefix(octets.size() - 4);
  std::int64_t value = 0;
  for (char c : octets) value = value * 256 + static_cast<unsigned char>(c);
  return value;
}

}  // namespace vellory::unicode
