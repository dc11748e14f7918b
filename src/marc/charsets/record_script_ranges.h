// The script ranges of vernacular-data detection: a classified character
// in one of them takes its letter, any other "Z".
#pragma once

#include <array>

namespace vellory::marc_scripts {

struct ScriptRange {
  char32_t First;
  char32_t Last;
  char Letter;
};

// Sorted by code point, without overlaps. The halfwidth Hangul letters
// (U+FFA0 to U+FFDC) are Korean, beside the halfwidth katakana before them.
inline constexpr std::array<ScriptRange, 22> kScriptRanges = {{
    {0x0370, 0x03FF, 'G'},   {0x0400, 0x04FF, 'R'},   {0x0500, 0x052F, 'R'}, {0x0590, 0x05FF, 'H'},
    {0x0600, 0x06FF, 'A'},   {0x1100, 0x11FF, 'K'},   {0x1F00, 0x1FFF, 'G'}, {0x2E80, 0x2FD5, 'C'},
    {0x2FF0, 0x2FFB, 'C'},   {0x3040, 0x309F, 'J'},   {0x30A0, 0x30FF, 'J'}, {0x3130, 0x318F, 'K'},
    {0x3190, 0x319F, 'C'},   {0x31F0, 0x31FF, 'J'},   {0x3400, 0x4DFF, 'C'}, {0x4E00, 0x9FFF, 'C'},
    {0xAC00, 0xD7AE, 'K'},   {0xF900, 0xFAFF, 'C'},   {0xFF60, 0xFF9F, 'J'}, {0xFFA0, 0xFFDC, 'K'},
    {0x20000, 0x2A6D6, 'C'}, {0x2F800, 0x2FA1D, 'C'},
}};

}  // namespace vellory::marc_scripts
