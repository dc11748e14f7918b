// The constant tables of the marcform forms (physicalDescription) and the
// marctarget audiences (targetAudience) of the MODS writer, each in the
// order its rows are tried.
#pragma once

#include <cstddef>
#include <string_view>

namespace vellory {

// Each character of Codes (one fixed-field value) gives Term.
struct ModsTermRow {
  std::string_view Codes;
  std::string_view Term;
};

// The term of a one-character value, or "" (an empty or longer value, as
// read from a record without 008, gives none).
template <size_t N>
constexpr std::string_view ModsTermOf(const ModsTermRow (&rows)[N], std::string_view value) {
  if (value.size() != 1) return {};
  for (const ModsTermRow& row : rows)
    if (row.Codes.find(value[0]) != std::string_view::npos) return row.Term;
  return {};
}

// The form words of a fixed-field value.
inline constexpr ModsTermRow kModsMarcForms[] = {
    {" r", "print"}, {"a", "microfilm"}, {"b", "microfiche"}, {"f", "braille"}, {"s", "electronic"},
};

// The 008 position each record format reads its form from. PrintTypes
// lists the leader/06 values for which "print" is given ("" for every
// value): music is in print only as a score.
struct ModsMarcFormSource {
  char Format;
  int Position;
  std::string_view PrintTypes;
};

inline constexpr ModsMarcFormSource kModsMarcFormSources[] = {
    {'B', 23, ""}, {'D', 23, ""}, {'F', 29, ""}, {'M', 23, "cd"}, {'P', 29, ""},
};

// 008/22, the target audience, for the formats of kModsMarcTargetFormats.
inline constexpr ModsTermRow kModsMarcTargets[] = {
    {"a", "preschool"}, {"bcj", "juvenile"},  {"d", "adolescent"},
    {"e", "adult"},     {"f", "specialized"}, {"g", "general"},
};

inline constexpr std::string_view kModsMarcTargetFormats = "BDFM";

}  // namespace vellory
