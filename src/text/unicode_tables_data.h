// Declarations of the generated Unicode and entity tables (definitions in
// unicode_tables_data.cpp and utf8_char_class_entity_data.cpp, written by
// tools/gen_unicode_tables.py). Use the lookups of unicode_tables.h.
#pragma once

#include <span>
#include <string_view>

#include "text/unicode_table_rows.h"

namespace vellory::unicode {

extern const std::span<const CategoryTest> kCategoryTables[kCategoryTableCount];
extern const std::span<const MappingRow> kDecomposeTables[kDecomposeTableCount];
extern const std::span<const MappingRow> kLowerCaseTable;
extern const std::span<const MappingRow> kUpperCaseTable;
extern const std::span<const MappingRow> kFoldSmallTable;
extern const std::span<const MappingRow> kFoldCapitalTable;

// Entity names of Utf8CharClass::TranslateEntityReference: one group per
// range of keys (the first letter of the name, upper-cased), each sorted by
// name in octet order.
struct EntityRow {
  std::string_view Name;
  std::string_view Text;
};
struct EntityGroup {
  char FirstKey;
  char LastKey;
  std::span<const EntityRow> Rows;
};
inline constexpr int kEntityGroupCount = 7;
extern const EntityGroup kEntityGroups[kEntityGroupCount];

}  // namespace vellory::unicode
