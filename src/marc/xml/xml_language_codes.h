// Language codes of a field 041 subfield, shared by the MODS and Dublin
// Core writers.
//
// The subfield's raw text is cut into codes of three characters (UTF-8
// characters in a UTF-8 record, octets in the single-byte sets) before any
// escaping, so that a code never ends inside a character or inside an
// entity reference: the first code even when the text is shorter (an empty
// text gives one empty code), then each further whole code; a rest of one
// or two characters is dropped.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/encoding.h"

namespace vellory {

template <class OnCode>
void ForEachLanguageCode(std::string_view text, bool utf8, OnCode&& onCode) {
  // The end of the code of up to three characters that begins at `from`;
  // `count` is how many characters it holds.
  auto codeEnd = [&](size_t from, int& count) {
    size_t to = from;
    count = 0;
    while (to < text.size() && count < 3) {
      const size_t octets = utf8 ? Utf8LeadOctets(static_cast<unsigned char>(text[to])) : 1;
      to = std::min(text.size(), to + octets);
      ++count;
    }
    return to;
  };
  int count = 0;
  size_t to = codeEnd(0, count);
  onCode(text.substr(0, to));
  for (size_t from = to; from < text.size(); from = to) {
    to = codeEnd(from, count);
    if (count < 3) break;
    onCode(text.substr(from, to - from));
  }
}

}  // namespace vellory
