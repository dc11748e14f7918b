// The fixed parts of an ISO 2709 record (MARC 21's exchange format), shared
// by the reader and the writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vellory::iso2709 {

constexpr char kSubfieldDelimiter = '\x1F';
constexpr char kEndOfField = '\x1E';
constexpr char kEndOfRecord = '\x1D';
// The leader, and one directory entry: a tag of three, a length of four
// and a starting position of five digits.
constexpr size_t kLeaderSize = 24;
constexpr size_t kEntrySize = 12;
// What the four- and five-digit numbers can say.
constexpr int64_t kMaxFieldOctets = 9999;
constexpr int64_t kMaxRecordOctets = 99999;

// Fixed-width decimal numbers, leading zeros included, as the leader and
// the directory hold them; written two digits a step.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// value as `width` digits at `at` (the lowest ones when it has more).
inline void PutDigits(char* at, int64_t value, int width) {
  int i = width;
  uint64_t v = static_cast<uint64_t>(value);
  while (i >= 2) {
    const uint64_t pair = v % 100;
    v /= 100;
    i -= 2;
    at[i] = kDigitPairs[2 * pair];
    at[i + 1] = kDigitPairs[2 * pair + 1];
  }
  if (i == 1) at[0] = static_cast<char>('0' + v % 10);
}

// The four digits of a value below 10000, and the five of one below
// 100000: a field's length and starting position, written for every field.
inline void PutFourDigits(char* at, uint32_t value) {
  const uint32_t high = value / 100;
  const uint32_t low = value - high * 100;
  std::memcpy(at, kDigitPairs + 2 * high, 2);
  std::memcpy(at + 2, kDigitPairs + 2 * low, 2);
}

inline void PutFiveDigits(char* at, uint32_t value) {
  const uint32_t first = value / 10000;
  at[0] = static_cast<char>('0' + first);
  PutFourDigits(at + 1, value - first * 10000);
}

}  // namespace vellory::iso2709
