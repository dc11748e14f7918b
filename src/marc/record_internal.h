// Helpers shared by the source files of Utf8MarcRecordClass. Not part of
// the class's public interface.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "marc/record/iso2709.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"
#include "platform/encoding.h"

namespace vellory::marc_internal {

// Sets a short member text (a tag, indicators, a key, a directory entry):
// written in place when its length stays, as it mostly does in a slot used
// again for the same field of the next record; assigned otherwise.
inline void SetShortText(std::string& s, std::string_view text) {
  if (s.size() != text.size()) {
    s.assign(text);
    return;
  }
  char* out = s.data();
  for (size_t i = 0; i < text.size(); ++i) out[i] = text[i];
}

// a == lit for a short literal, octet by octet: the hot paths compare tags,
// codes and format letters many times per field, and a library compare
// call costs more than the compare.
template <size_t N>
inline bool IsText(std::string_view a, const char (&lit)[N]) {
  if (a.size() != N - 1) return false;
  for (size_t i = 0; i + 1 < N; ++i)
    if (a[i] != lit[i]) return false;
  return true;
}

// Whether a record format letter is one of the bibliographic formats (the
// ones that share the bibliographic order tables).
inline bool IsBibliographicFormat(std::string_view f) {
  if (f.size() != 1) return false;
  switch (f[0]) {
    case 'B':
    case 'D':
    case 'F':
    case 'M':
    case 'P':
    case 'S':
    case 'U': return true;
    default: return false;
  }
}

// True when a text reads the same in MARC-8 and in UTF-8: printable ASCII
// and subfield delimiters, without a "&" that may begin a character
// reference (nor an escape, which is below 0x20).
inline bool SameInMarc8AndUtf8(std::string_view text) {
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x7F || c == '&' || (u < 0x20 && c != 0x1F)) return false;
  }
  return true;
}

// A tag of three digits, the only tags a record stores.
// (A loop: the reader tests every directory entry's tag, and compilers
// make tighter code of it than of the six comparisons written out.)
inline bool IsThreeDigitTag(std::string_view tag) {
  if (tag.size() != 3) return false;
  for (char c : tag)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whether `word` stands in a list of words apart by blanks as a whole word
// ("505" in "505 506 510", not "50").
inline bool InBlankSeparatedList(std::string_view list, std::string_view word) {
  for (size_t at = list.find(word); at != std::string_view::npos; at = list.find(word, at + 1)) {
    if ((at == 0 || list[at - 1] == ' ') && (at + word.size() == list.size() || list[at + word.size()] == ' '))
      return true;
  }
  return false;
}

constexpr char kDelimiter = iso2709::kSubfieldDelimiter;

// The replacement SubstituteUtf8Char gives the well-formed character of
// code point cp when record text is decomposed, or nullptr when it has none
// (looked up in a table made once; record_decompose_in_place.cpp).
const std::string* DecompositionReplacementOf(uint32_t cp);
constexpr char kEscape = '\x1B';

// The checks of the record text last read (an ISO 2709 record), on any text:
// heading fields that begin with an unexpected subfield (format is the
// record's format letter), and delimiters followed by a blank. Each finding
// is a line; lines are joined by CR LF. Directory entries that do not fit
// the record are cut to what it holds.
bool TestRawRecordForLeadingSubfield(std::string_view raw, std::string_view format, std::string& sReturnMessages);
bool TestRawRecordForBlankSubfieldCodes(std::string_view raw, std::string& sReturnMessages);

// The lines of every section of that name in an order file, in file order,
// each trimmed of surrounding blanks; blank lines left out. A missing file
// or section gives none.
std::vector<std::string> ReadOrderFileSection(const std::string& path, std::string_view section);
// A line of an order file that holds a key: its first character (upper-
// cased) is one of "_|A-Z0-9" and it holds an "=".
bool OrderFileKeyLine(std::string_view line);
// The folder trace files go to when no debug folder is set.
std::string DefaultDebugFolder();

// The hex display of `text` (Marc2HexDisplay) appended to `out`: the
// subfield delimiter as "|", and every octet that cannot be shown, in UTF-8
// mode every octet of a character beyond ASCII, as "\&H" and two
// upper-case hexadecimal digits.
void AppendHexDisplay(std::string& out, std::string_view text, bool utf8);

}  // namespace vellory::marc_internal

#include <map>
#include <vector>

namespace vellory {

// One subfield-order table: rules in slots 1 to count (slot 0 never holds a
// rule), with an index from tag to slot so that a field's rule is found
// without scanning. Rules are shared with the current-rule pointer; a rule
// that changes is replaced by a new object, so a selected rule never
// changes under its reader.
struct Utf8MarcRecordClass::SfdOrderTable {
  std::vector<std::shared_ptr<const SubfieldOrderRule>> Slots{1};
  int64_t Count = 0;
  int64_t Capacity = 0;
  std::map<std::string, int64_t, std::less<>> Index;  // tag -> first slot holding it
  // Counts every change of Count and Index, which decide a tag's slot.
  uint64_t Generation = 0;
  // The slot a three-digit tag selects, kept for the generation in
  // MemoGeneration (0: not looked up yet), so that selecting the rule of
  // each field read costs no search of the index.
  uint64_t MemoGeneration = ~uint64_t{0};
  std::array<int32_t, 1000> Memo{};
};

}  // namespace vellory
