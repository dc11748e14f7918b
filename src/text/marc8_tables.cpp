// Lookups over the generated MARC-8 tables.
#include "text/marc8_tables.h"

#include <algorithm>

namespace vellory::marc8 {

// The binary search relies on kEaccByCode being sorted by ascending Eacc. It stops at the first
// entry not below the code, hence the equality check.
const EaccEntry* FindEacc(uint32_t eacc) {
  const EaccEntry* end = kEaccByCode + kEaccCount;
  const EaccEntry* it =
      std::lower_bound(kEaccByCode, end, eacc, [](const EaccEntry& e, uint32_t k) { return e.Eacc < k; });
  return it != end && it->Eacc == eacc ? it : nullptr;
}

const EaccEntry* FindEaccByCodePoint(uint32_t cp) {
  const EaccEntry* end = kEaccByCodePoint + kEaccCodePointCount;
  const EaccEntry* it =
      std::lower_bound(kEaccByCodePoint, end, cp, [](const EaccEntry& e, uint32_t c) { return e.CodePoint < c; });
  return it != end && it->CodePoint == cp ? it : nullptr;
}

// Needs ranges in ascending order without overlap. With ranges 10 to 20 and 30 to 40, 25 lands on
// the second, whose First is above it, so the answer is '?'.
char CategoryOf(uint32_t cp) {
  const CategoryRange* end = kCategoryRanges + kCategoryRangeCount;
  const CategoryRange* it =
      std::lower_bound(kCategoryRanges, end, cp, [](const CategoryRange& r, uint32_t c) { return r.Last < c; });
  return it != end && it->First <= cp ? it->Answer : '?';
}

}  // namespace vellory::marc8
