// Reproduction fixed data: the 15-octet string of a 533 $7 and the
// subfields $a to $g of a 539, each into the other.
//
//   position    1     2-5     6-9     10-12  13     14     15
//   element     type  date 1  date 2  place  freq.  reg.   form
//   field 539   $a    $b      $c      $d     $e     $f     $g
//
// Widths are octets. A UTF-8 character is never cut: an element that would
// begin or end inside one is left out of the 539, and a 539 value that does
// not fit its element whole keeps the characters that fit, the rest filled
// with "|". The 533 string is always 15 octets.
#include <array>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {

using marc_internal::kDelimiter;

struct ReproductionElement {
  char Code;
  size_t Start;  // 0-based octet
  size_t Width;
};
constexpr std::array<ReproductionElement, 7> kElements = {{
    {'a', 0, 1},
    {'b', 1, 4},
    {'c', 5, 4},
    {'d', 9, 3},
    {'e', 12, 1},
    {'f', 13, 1},
    {'g', 14, 1},
}};
constexpr size_t kReproductionLength = 15;

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The octets a UTF-8 sequence announces by its first octet (1 for ASCII
// and for a stray continuation octet).
size_t SequenceLength(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0xF0) return 4;
  if (u >= 0xE0) return 3;
  if (u >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string Utf8MarcRecordClass::Convert533Sfd7To539(std::string_view s533Subfield7) const {
  std::string_view s = s533Subfield7;
  if (!s.empty() && s[0] == kDelimiter) {
    s = s.size() > 2 ? s.substr(2) : std::string_view();
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  }
  std::string out;
  if (s.empty()) return out;
  for (const ReproductionElement& e : kElements) {
    // An element is taken only when the string holds all of it (position 1
    // always); the first that does not fit ends the list.
    if (e.Start > 0 && s.size() < e.Start + e.Width) break;
    std::string_view value = s.substr(e.Start, e.Width);
    // In UTF-8 an element that begins or ends inside a character is not
    // one: it is left out rather than cut.
    if (utf8Mode_) {
      const size_t end = e.Start + value.size();
      if (IsContinuation(s[e.Start]) || (end < s.size() && IsContinuation(s[end]))) continue;
    }
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    if (value.size() != e.Width) continue;
    out.push_back(kDelimiter);
    out.push_back(e.Code);
    out.append(value);
  }
  return out;
}

std::string Utf8MarcRecordClass::Convert539To533Sfd7(std::string_view sWhole539Field) const {
  std::string out(kReproductionLength, ' ');
  std::string_view rest = sWhole539Field;
  char code = 'a';
  if (!rest.empty() && rest[0] == kDelimiter) {
    if (rest.size() < 3) return out;  // a code with no text after it is not handled
    code = rest[1];
    rest = rest.substr(2);
  }
  for (;;) {
    const size_t next = rest.find(kDelimiter);
    std::string_view text = next == std::string_view::npos ? rest : rest.substr(0, next);
    for (const ReproductionElement& e : kElements) {
      if (e.Code != code) continue;
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      // The characters that fit whole; the rest of the element is fill.
      size_t take = 0;
      if (utf8Mode_) {
        for (size_t i = 0; i < text.size() && i < e.Width;) {
          // A sequence ends where its octets stop continuing it.
          size_t n = 1;
          const size_t announced = IsContinuation(text[i]) ? 1 : SequenceLength(text[i]);
          while (n < announced && i + n < text.size() && IsContinuation(text[i + n])) ++n;
          if (i + n > e.Width) break;
          i += n;
          take = i;
        }
      } else {
        take = text.size() < e.Width ? text.size() : e.Width;
      }
      out.replace(e.Start, e.Width, e.Width, '|');
      out.replace(e.Start, take, text.substr(0, take));
    }
    if (next == std::string_view::npos || next + 2 >= rest.size()) break;
    code = rest[next + 1];
    rest = rest.substr(next + 2);
  }
  return out;
}

}  // namespace vellory
