/*
 * Turns typographic punctuation in a title into ASCII through a small table of UTF-8 forms. Build
 * fills the table through AddRow and has to run before Clean, which copies a title unchanged while
 * the table is empty. Clean writes its result front to back, notes where each replacement landed,
 * and cuts the contexts from the finished text. Hits point into the table's rows, so they hold
 * only while the table lives and gains no row.
 */
#include "archivesspace/fancy_quotes.h"

#include <algorithm>
#include <utility>

#include "text/utf8_char_class.h"

namespace vellory {

void FancyQuoteTable::Build() {
  if (built_) return;
  built_ = true;
  AddRow("2010", "-", "hyphen");
  AddRow("2011", "-", "non-breaking hyphen");
  AddRow("2012", "-", "figure dash");
  AddRow("2013", "-", "en dash");
  AddRow("2014", "--", "em dash");
  AddRow("2018", "'", "left single quote");
  AddRow("2019", "'", "right single quote");
  AddRow("201A", "'", "single low-9 quote");
  AddRow("201B", "'", "single high-reversed-9 quote");
  AddRow("201C", "\"", "left double quote");
  AddRow("201D", "\"", "right double quote");
  AddRow("201E", "\"", "double low-9 quote");
  AddRow("201F", "\"", "double high-reversed-9 quote");
  AddRow("2026", "...", "horizontal ellipsis");
}

void FancyQuoteTable::AddRow(std::string_view ucsHex, std::string_view replacement, std::string_view name) {
  if (rows_.size() == rows_.capacity()) rows_.reserve(rows_.size() + 25);
  FancyQuoteRow row;
  row.UcsHex = ucsHex;
  row.Utf8Form = Utf8CharClass::UcsHex2Utf8(ucsHex);
  row.Replacement = replacement;
  row.CharacterName = name;
  row.Utf8Length = static_cast<int64_t>(row.Utf8Form.size());
  rows_.push_back(std::move(row));
}

std::string FancyQuoteTable::Clean(std::string_view title, bool skipAngleBracketTest,
                                   std::vector<FancyQuoteHit>* hits) const {
  if (!skipAngleBracketTest && title.find('<') == std::string_view::npos) return std::string(title);
  // Replacements are ASCII, so no replacement can form a new match with
  // the octets around it: one pass from the start gives what a walk from
  // the end would. The last octet starts no character of the table.
  std::string out;
  out.reserve(title.size());
  std::vector<std::pair<const FancyQuoteRow*, size_t>> made;
  // An empty title is handled apart because size() - 1 would wrap around to a huge value.
  const size_t examined = title.empty() ? 0 : title.size() - 1;
  size_t i = 0;
  while (i < examined) {
    if (static_cast<unsigned char>(title[i]) < 0x80) {
      out.push_back(title[i++]);
      continue;
    }
    const FancyQuoteRow* match = nullptr;
    for (const FancyQuoteRow& row : rows_) {
      // compare shortens the range at the end of the title, so a character cut off there does not
      // match and is copied as it is.
      if (title.compare(i, row.Utf8Form.size(), row.Utf8Form) == 0) {
        match = &row;
        break;
      }
    }
    if (match == nullptr) {
      out.push_back(title[i++]);
      continue;
    }
    // Only the offset is kept here, since the text after the replacement is not written yet.
    made.emplace_back(match, out.size());
    out += match->Replacement;
    i += match->Utf8Form.size();
  }
  // Adds the unexamined last octet, or nothing when a match ended the title: a lone em dash leaves
  // i = 3 = size().
  out.append(title.substr(i));
  if (hits != nullptr) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      size_t n = std::min<size_t>(40, out.size() - it->second);
      // Never cut a UTF-8 character in two.
      while (n > 0 && it->second + n < out.size() && (static_cast<unsigned char>(out[it->second + n]) & 0xC0) == 0x80)
        --n;
      hits->push_back({it->first, out.substr(it->second, n)});
    }
  }
  return out;
}

}  // namespace vellory
