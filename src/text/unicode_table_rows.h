// The row types of the Unicode tables, shared by their lookups
// (unicode_tables.h) and the generated data (unicode_tables_data.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace vellory::unicode {

// General category codes; Cat::None is the empty code ("" for a value the
// tables do not know) and Cat::ZZ marks a character with a compatibility
// decomposition.
enum class Cat : std::uint8_t {
  None,
  Lu,
  Ll,
  Lt,
  Lm,
  Lo,
  Mn,
  Mc,
  Me,
  Nd,
  Nl,
  No,
  Pc,
  Pd,
  Ps,
  Pe,
  Pi,
  Pf,
  Po,
  Sm,
  Sc,
  Sk,
  So,
  Zs,
  Zl,
  Zp,
  Cc,
  Cf,
  Cs,
  Co,
  ZZ
};

// One test of a category table: a single value (first == last) or an
// inclusive range of values.
struct CategoryTest {
  std::uint32_t First;
  std::uint32_t Last;
  Cat Code;
};

// A row of an exact-key table: key value and result octets.
struct MappingRow {
  std::uint32_t Key;
  std::string_view Text;
};

inline constexpr int kCategoryTableCount = 11;
inline constexpr int kDecomposeTableCount = 7;

}  // namespace vellory::unicode
