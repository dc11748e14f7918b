// The two tables of the display labels ("<-" name "->"), shared by the
// label writer (TranslateDiacriticsIntoLabels and its two one-character
// members) and the label reader (TranslateLabelsIntoDiacritics):
//
//  - the special rows: the three spacing marks, the 59 MARC special
//    characters and combining marks and the 7 bidirectional controls, in
//    the order the writer compares them, each with the record-class
//    accessor that gives its character in the working encoding;
//  - the Hebrew and Arabic names: 308 names, each for one code point of
//    U+0591 to U+06FF (U+0697 has none).
//
// Names are compared whole and case-sensitively; their odd spellings
// ("Hebrew point sergol", "Arabic  digit 8 extended") are part of the label
// format that stored text relies on, so they stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vellory {

class Utf8MarcRecordClass;

namespace display_labels {

struct SpecialLabelRow {
  std::string_view Name;
  // The row's character in the record's working encoding ("" for a control
  // outside UTF-8 mode).
  std::string (*Character)(Utf8MarcRecordClass& record);
};

// Rows 0 to 2 are the spacing marks, 3 to 61 the special characters and
// marks, 62 to 68 the bidirectional controls.
inline constexpr size_t kSingleByteRows = 62;
inline constexpr size_t kSpecialRows = 69;
std::span<const SpecialLabelRow> SpecialLabelRows();

struct HebrewArabicName {
  char32_t Code;
  std::string_view Name;  // "Hebrew ..." or "Arabic ..."
};

// The 308 names in code-point order.
std::span<const HebrewArabicName> HebrewArabicNames();

// The name of a code point ("" when it has none, U+0697 included).
std::string_view HebrewArabicNameOf(char32_t cp);

// The longest name of either table, in octets.
size_t LongestLabelName();

}  // namespace display_labels
}  // namespace vellory
