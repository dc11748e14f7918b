// Utf8MarcRecordClass: nonfiling characters, by non-sort marks or by the
// nonfiling-characters indicator.
#include <string>
#include <string_view>

#include "marc/record_internal.h"

namespace vellory {

using marc_internal::kDelimiter;

namespace {

struct NonfilingEntry {
  std::string_view Tag;
  size_t Indicator;  // 1 or 2
};

constexpr NonfilingEntry kAuthority[] = {{"130", 2}, {"430", 2}, {"530", 2}};
constexpr NonfilingEntry kBibliographic[] = {{"130", 1}, {"240", 2}, {"242", 2}, {"243", 2}, {"245", 2},
                                             {"440", 2}, {"630", 1}, {"730", 1}, {"740", 1}, {"830", 2}};
constexpr NonfilingEntry kFormatQ[] = {{"245", 2}, {"440", 2}, {"630", 1}, {"730", 1}, {"740", 1}};

// The indicator (1 or 2) that counts the tag's nonfiling characters in the
// record type; 0 when the tag has none.
size_t NonfilingIndicator(std::string_view type, std::string_view tag) {
  const auto find = [&](const auto& table) -> size_t {
    for (const NonfilingEntry& e : table)
      if (e.Tag == tag) return e.Indicator;
    return 0;
  };
  if (type == "A") return find(kAuthority);
  if (type.size() == 1 && std::string_view("BDFMPSU").find(type[0]) != std::string_view::npos)
    return find(kBibliographic);
  if (type == "Q") return find(kFormatQ);
  return 0;
}

bool StartsAt(std::string_view s, size_t i, std::string_view what) {
  return i + what.size() <= s.size() && s.compare(i, what.size(), what) == 0;
}

}  // namespace

bool Utf8MarcRecordClass::RemoveNonfilingZone(std::string& sTextIn) {
  const std::string begin = utf8Mode_ ? std::string("\xC2\x98") : std::string("\x88");
  const std::string end = utf8Mode_ ? std::string("\xC2\x9C") : std::string("\x89");
  bool removed = false;
  bool upper_first_word = false;
  // Walk from the last octet to the first (0-based p); a removal at p never
  // moves what stands before it.
  for (size_t p = sTextIn.size(); p-- > 0;) {
    if (p >= sTextIn.size()) continue;
    if (StartsAt(sTextIn, p, begin)) {
      size_t q = p + begin.size();
      while (q < sTextIn.size() && !StartsAt(sTextIn, q, end) && sTextIn[q] != kDelimiter) ++q;
      if (q < sTextIn.size() && sTextIn[q] != kDelimiter) {
        // The end mark closes the stretch.
        sTextIn.erase(p, q + end.size() - p);
        if (p == 0 || p == 2) upper_first_word = true;
      } else if (q < sTextIn.size()) {
        // The subfield ends first: the stretch reaches to it.
        sTextIn.erase(p, q - p);
      } else {
        sTextIn.resize(p);
      }
      removed = true;
    } else if (StartsAt(sTextIn, p, end)) {
      // An end mark: look back for its begin mark or the subfield's start.
      size_t q = p;
      bool begin_first = false;
      bool delimiter_found = false;
      while (q-- > 0) {
        if (sTextIn[q] == kDelimiter) {
          delimiter_found = true;
          break;
        }
        if (StartsAt(sTextIn, q, begin)) {
          begin_first = true;
          break;
        }
      }
      if (begin_first) continue;  // handled when the walk reaches the begin mark
      const size_t from = delimiter_found ? std::min(q + 2, p) : 0;
      sTextIn.erase(from, p + end.size() - from);
      upper_first_word = true;
      removed = true;
      p = from;  // go on before the removed stretch
    }
  }
  if (upper_first_word) sTextIn = UCaseFirstWord(sTextIn, false);
  return removed;
}

std::string Utf8MarcRecordClass::RemoveNonfilingCharacters(std::string_view sRecordType, std::string_view sTag,
                                                           std::string& sIndicators, std::string_view sField,
                                                           bool bUppercaseFirstWord) {
  const size_t position = NonfilingIndicator(sRecordType, sTag);
  const auto set_indicator_zero = [&] {
    if (sIndicators.size() < position) sIndicators.resize(position, ' ');
    sIndicators[position - 1] = '0';
  };

  std::string zone(sField);
  if (RemoveNonfilingZone(zone)) {
    if (position != 0 && sIndicators.size() >= position && sIndicators[position - 1] >= '1' &&
        sIndicators[position - 1] <= '9')
      set_indicator_zero();
    return zone;
  }

  size_t body_at = 0;
  const size_t first_a = sField.find(
      "\x1F"
      "a");
  if (first_a != std::string_view::npos) body_at = first_a + 2;
  if (position == 0) return std::string(sField);

  int64_t n = 0;
  if (sIndicators.size() >= position && sIndicators[position - 1] >= '0' && sIndicators[position - 1] <= '9')
    n = sIndicators[position - 1] - '0';
  set_indicator_zero();
  if (n == 0) return std::string(sField);

  const std::string_view head = sField.substr(0, body_at);
  std::string_view body = sField.substr(body_at);
  size_t cut = 0;
  for (int64_t k = 0; k < n && cut < body.size(); ++k)
    cut += utf8Mode_ ? static_cast<size_t>(Utf8LeadOctets(static_cast<unsigned char>(body[cut]))) : 1;
  body = body.substr(std::min(cut, body.size()));
  std::string out(head);
  if (bUppercaseFirstWord)
    out += UCaseFirstWord(body, false);
  else
    out += body;
  return out;
}

}  // namespace vellory
