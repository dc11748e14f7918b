// Subfield-delimiter text routines: blanks around delimiters, delimiters
// made visible or blank, one subfield's text.
#include <stdexcept>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/yield_hook.h"

namespace vellory {

using marc_internal::kDelimiter;

// Puts a blank before each delimiter, except at the start of the text, and one after its code.
// Blanks already there are not looked at, so a second pass doubles them.
// RemoveSpacesAroundDelimiters takes out all the blanks at those places, not just the added ones.
std::string Utf8MarcRecordClass::AddSpacesAroundDelimiters(std::string_view sInputMarcString) const {
  const std::string_view in = sInputMarcString;
  if (in.size() < 2) return std::string(in);
  // Built from the end, reversed: `tail` holds the text from the current
  // position on, so the octet after a delimiter (its code) is tail's last.
  std::string tail;
  tail.reserve(in.size() + in.size() / 2 + 2);
  tail.push_back(in.back());  // a delimiter in the last position is left alone
  for (size_t i = in.size() - 1; i-- > 0;) {
    if (in[i] != kDelimiter) {
      tail.push_back(in[i]);
      continue;
    }
    const char code = tail.back();
    // The code is already in tail, so the blank takes its slot and the code goes back on top. For
    // delimiter, "a", "b", tail goes from "ba" to "b a" plus the delimiter, which reads reversed
    // as delimiter, "a b".
    tail.back() = ' ';
    tail.push_back(code);
    tail.push_back(kDelimiter);
    if (i != 0) tail.push_back(' ');
  }
  return std::string(tail.rbegin(), tail.rend());
}

std::string Utf8MarcRecordClass::RemoveSpacesAroundDelimiters(std::string_view sText) const {
  std::string t(sText);
  for (size_t i = t.size(); i-- > 0;) {
    if (t[i] != kDelimiter) continue;
    // A delimiter in the last place has no code after it; without this test substr would start
    // past the end and throw.
    if (i + 2 <= t.size()) {
      const std::string after(TrimBlanks(std::string_view(t).substr(i + 2)));
      t.replace(i + 2, std::string::npos, after);
    }
    if (i > 0 && t[i - 1] == ' ') {
      const std::string before(TrimBlanks(std::string_view(t).substr(0, i)));
      t.replace(0, i, before);
      // The trim can shorten the front by several octets. With " a " before the delimiter, its
      // index drops from 3 to 1, and the old index would lie outside the text.
      i = before.size();  // the delimiter's place in the changed text
    }
  }
  return t;
}

std::string Utf8MarcRecordClass::RemoveDelimiters(std::string_view sMarcText, std::string_view sDelimiterReplacement,
                                                  std::string_view sAlternateDelimiter) const {
  const std::string_view delimiter(&kDelimiter, 1);
  const std::string_view replacement =
      sDelimiterReplacement == delimiter ? std::string_view("$") : sDelimiterReplacement;
  const std::string_view sign = sAlternateDelimiter.empty() ? delimiter : sAlternateDelimiter;
  const bool blank_mode = replacement.empty() || replacement == " ";

  std::string out;
  out.reserve(sMarcText.size() + 8);
  size_t pos = 0;
  while (true) {
    const size_t found = sMarcText.find(sign, pos);
    if (found == std::string_view::npos) break;
    YieldToUi();
    out.append(sMarcText.substr(pos, found - pos));
    if (blank_mode) {
      out.push_back(' ');
      // When the sign ends the text there is no code to skip; the cap keeps the final substr from
      // throwing.
      pos = std::min(sMarcText.size(), found + sign.size() + 1);  // the sign and its code
    } else {
      out.append(replacement);
      pos = found + 1;  // only the first octet of the sign is replaced
    }
  }
  out.append(sMarcText.substr(pos));
  YieldToUi();
  return out;
}

// Returns the 1-based position just after the subfield code, or 0 when nothing is found. That
// position is taken before blanks are trimmed, so it may point at a blank, and it can serve as the
// starting position for the next search.
int64_t Utf8MarcRecordClass::ExtractSubfield(std::string_view sOriginalField,
                                             std::string_view sSubfieldCodeWithoutDelimiter,
                                             std::string& sReturnedSubfieldText, int64_t lStartingPosition) const {
  sReturnedSubfieldText.clear();
  if (sSubfieldCodeWithoutDelimiter.empty()) return 0;
  if (lStartingPosition < 1) {
    throw std::invalid_argument("ExtractSubfield needs a starting position of 1 or more");
  }
  std::string search;
  // A longer code is searched for as given, so a caller may pass the delimiter along with the
  // code.
  if (sSubfieldCodeWithoutDelimiter.size() == 1) search.push_back(kDelimiter);
  search.append(sSubfieldCodeWithoutDelimiter);
  if (static_cast<uint64_t>(lStartingPosition) > sOriginalField.size()) return 0;
  const size_t found = sOriginalField.find(search, static_cast<size_t>(lStartingPosition - 1));
  if (found == std::string_view::npos) return 0;
  const size_t text_start = found + 2;
  std::string_view text = text_start <= sOriginalField.size() ? sOriginalField.substr(text_start) : std::string_view();
  text = TrimBlanks(text);
  const size_t next = text.find(kDelimiter);
  if (next != std::string_view::npos) text = TrimBlanks(text.substr(0, next));
  sReturnedSubfieldText.assign(text);
  return static_cast<int64_t>(text_start + 1);
}

}  // namespace vellory
