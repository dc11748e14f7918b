// Octet text routines (text_routines.h).
#include "text/text_routines.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/yield_hook.h"

namespace vellory {

namespace {

// A signed length lets the callers compare it with int64_t positions and lengths that may be
// negative; against an unsigned size, -1 would count as a huge number.
int64_t Size(std::string_view s) { return static_cast<int64_t>(s.size()); }

// 0-based start of the last occurrence of `needle` in hay[0 .. last_start +
// needle.size()) that starts at or before last_start, or npos. Linear in the
// length searched, whatever the texts are.
size_t LastOccurrence(std::string_view hay, std::string_view needle, size_t last_start) {
  const size_t m = needle.size();
  // With at most 16 octets to compare at each start, rfind stays linear for practical purposes;
  // longer needles take the matcher below, whose cost does not grow with repetitive texts.
  if (m <= 16) {
    return hay.substr(0, last_start + m).rfind(needle);
  }
  // Knuth-Morris-Pratt over the reversed texts.
  std::vector<size_t> fail(m, 0);
  // fail[i] is the length of the longest proper beginning of the reversed needle that also ends
  // its first i + 1 octets: how much of a match survives a mismatch.
  for (size_t i = 1, k = 0; i < m; ++i) {
    const char ci = needle[m - 1 - i];
    while (k > 0 && ci != needle[m - 1 - k]) k = fail[k - 1];
    if (ci == needle[m - 1 - k]) ++k;
    fail[i] = k;
  }
  size_t matched = 0;
  // hay is read from its end downwards, so the first complete match is the one with the greatest
  // start, and j then stands on the needle's first octet. Returning at once also keeps m - 1 -
  // matched from wrapping.
  for (size_t j = last_start + m; j-- > 0;) {
    const char c = hay[j];
    while (matched > 0 && c != needle[m - 1 - matched]) matched = fail[matched - 1];
    if (c == needle[m - 1 - matched]) ++matched;
    if (matched == m) return j;
  }
  return std::string_view::npos;
}

}  // namespace

// Removing 2 octets at position 3 of "abcdef" with "X" as replacement keeps 2 octets before and
// the tail from offset 4: "abXef". The two branches differ at position 1: an insertion goes in
// front of the text, a removal starts with the first octet.
std::string SafeStuff(std::string_view sOriginalText, int64_t lStartingPositionInOctets,
                      int64_t iLengthToRemoveInOctets, std::string_view sReplacementText) {
  const int64_t p = lStartingPositionInOctets;
  const int64_t n = iLengthToRemoveInOctets;
  const int64_t len = Size(sOriginalText);
  std::string out;
  try {
    out.reserve(sOriginalText.size() + sReplacementText.size());
    if (n <= 0) {
      if (p <= 1) {
        out.append(sReplacementText).append(sOriginalText);
      } else if (p > len) {
        out.append(sOriginalText).append(sReplacementText);
      } else {
        out.append(sOriginalText.substr(0, static_cast<size_t>(p - 1)))
            .append(sReplacementText)
            .append(sOriginalText.substr(static_cast<size_t>(p - 1)));
      }
      return out;
    }
    if (len == 0) return std::string(sReplacementText);
    // A position before the text removes nothing, even with a positive length; the replacement is
    // just put in front.
    if (p <= 0) {
      out.append(sReplacementText).append(sOriginalText);
    } else if (p > len) {
      out.append(sOriginalText).append(sReplacementText);
    } else {
      // The kept tail starts after the removed octets; a removal that runs
      // past the end removes the rest.
      const int64_t before = p - 1;
      // Comparing n with the octets left, rather than testing before + n against len, keeps a very
      // large n from overflowing the sum.
      const int64_t tail = (n >= len - before) ? len : before + n;
      out.append(sOriginalText.substr(0, static_cast<size_t>(before)))
          .append(sReplacementText)
          .append(sOriginalText.substr(static_cast<size_t>(tail)));
    }
  } catch (...) {
    // A failed allocation ends here as an empty text, so the caller sees no exception.
    return std::string();
  }
  return out;
}

int64_t Rat(std::string_view sSourceString, std::string_view sStringToFind) {
  // The size test also protects the subtraction that sets last_start, which is unsigned and would
  // wrap for a needle longer than the source.
  if (sSourceString.empty() || sStringToFind.empty() || sStringToFind.size() > sSourceString.size()) {
    return 0;
  }
  // Start positions are tested from the last one down, in slices, letting
  // the window process its events between slices.
  constexpr size_t kSlice = size_t{1} << 20;
  size_t last_start = sSourceString.size() - sStringToFind.size();
  while (true) {
    // Both arguments are views, so the texts behind them must stay alive and unchanged while the
    // hook runs.
    YieldToUi();
    const size_t first_start = last_start >= kSlice ? last_start - kSlice + 1 : 0;
    // The window reaches a needle's length past the last start, so a match lying across a slice
    // boundary is found in the slice that holds its start. With last_start 2999995, the first
    // slice tests starts 1951420 to 2999995 and the next one ends at 1951419.
    const std::string_view window = sSourceString.substr(first_start, last_start - first_start + sStringToFind.size());
    const size_t found = LastOccurrence(window, sStringToFind, last_start - first_start);
    if (found != std::string_view::npos) return static_cast<int64_t>(first_start + found + 1);
    // Leaving at 0 comes before the subtraction below, which would otherwise wrap.
    if (first_start == 0) return 0;
    last_start = first_start - 1;
  }
}

int64_t RatExtended(std::string_view sSourceString, std::string_view sStringToFind, int64_t ComparisonType) {
  if (ComparisonType != 1) return Rat(sSourceString, sStringToFind);
  if (sStringToFind.empty() || sSourceString.empty() || sStringToFind.size() > sSourceString.size()) return 0;
  // std::tolower is defined only for unsigned char values and EOF, hence the cast for octets from
  // 0x80.
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  // start is 1-based, so the unsigned counter can stop at 1 without passing below zero.
  for (size_t start = sSourceString.size() - sStringToFind.size() + 1; start >= 1; --start) {
    bool match = true;
    for (size_t k = 0; k < sStringToFind.size(); ++k) {
      if (lower(sSourceString[start - 1 + k]) != lower(sStringToFind[k])) {
        match = false;
        break;
      }
    }
    if (match) return static_cast<int64_t>(start);
  }
  return 0;
}

std::string LeftPad(std::string_view sIn, int64_t iFinishedLengthInOctets, std::string_view sPaddingCharacter) {
  // Testing for an exact fit first is what lets an empty pad through when there is nothing to
  // fill.
  if (Size(sIn) == iFinishedLengthInOctets) return std::string(sIn);
  if (sPaddingCharacter.empty() || iFinishedLengthInOctets < 0) {
    throw std::invalid_argument("LeftPad needs a pad character and a length of 0 or more");
  }
  const size_t width = static_cast<size_t>(iFinishedLengthInOctets);
  // The cut keeps the right end: "abcde" to 3 octets gives "cde", and a width of 0 gives "".
  if (sIn.size() >= width) return std::string(sIn.substr(sIn.size() - width));
  std::string out(width - sIn.size(), sPaddingCharacter[0]);
  out.append(sIn);
  return out;
}

std::string LeftPadNumber(int64_t lIn, int64_t iFinishedLengthInOctets, std::string_view sPaddingCharacter) {
  if (sPaddingCharacter.empty() || iFinishedLengthInOctets < 0) {
    throw std::invalid_argument("LeftPadNumber needs a pad character and a length of 0 or more");
  }
  // A minus sign counts as an octet and the fill goes before it: -5 to 4 octets with "0" gives
  // "00-5".
  const std::string digits = std::to_string(lIn);
  const size_t width = static_cast<size_t>(iFinishedLengthInOctets);
  if (digits.size() >= width) return digits.substr(digits.size() - width);
  std::string out(width - digits.size(), sPaddingCharacter[0]);
  out.append(digits);
  return out;
}

std::string ReplaceCharacters(std::string_view sIn, std::string_view sCharacterToRemove,
                              std::string_view sReplacementCharacter, bool bReplaceMultipleSpacesWithSingle) {
  // An empty search text would match at every position.
  if (sCharacterToRemove.empty() || sCharacterToRemove == sReplacementCharacter) {
    return std::string(sIn);
  }
  // The positions are visited from the end. Everything from the current
  // position on is kept reversed in `tail`, so that the octets at the
  // position are tail's last octets and a replacement is one pop and one
  // push; nothing left of the position ever changes.
  const size_t k = sCharacterToRemove.size();
  std::string tail;
  tail.reserve(sIn.size() + sIn.size() / 4 + 16);
  // Each position gets one push and one comparison, so the loop ends even when the replacement
  // contains the search text. Replacing "ab" by "b" in "aab" first leaves "ab", which matches
  // again at the next position and gives "b".
  for (size_t p = sIn.size(); p-- > 0;) {
    tail.push_back(sIn[p]);
    if (tail.size() < k) continue;
    bool equal = true;
    for (size_t j = 0; j < k; ++j) {
      if (tail[tail.size() - 1 - j] != sCharacterToRemove[j]) {
        equal = false;
        break;
      }
    }
    if (!equal) continue;
    tail.resize(tail.size() - k);
    // The replacement goes in backwards because tail is reversed; the final copy turns it round
    // again.
    tail.append(sReplacementCharacter.rbegin(), sReplacementCharacter.rend());
  }
  std::string out(tail.rbegin(), tail.rend());
  if (bReplaceMultipleSpacesWithSingle && sReplacementCharacter == " ") {
    return RemoveRepeatedCharacters(out, " ");
  }
  return out;
}

std::string RemoveRepeatedCharacters(std::string_view sOriginalString, std::string_view sSingleCharToRemoveIfMultiple) {
  const std::string_view c = sSingleCharToRemoveIfMultiple;
  if (c.empty()) return std::string(sOriginalString);
  std::string out;
  out.reserve(sOriginalString.size());
  if (c.size() == 1) {
    const char ch = c[0];
    for (const char o : sOriginalString) {
      // Comparing with the output's last octet, not the input's, reduces a run of any length to
      // one.
      if (o == ch && !out.empty() && out.back() == ch) continue;
      out.push_back(o);
    }
    return out;
  }
  // Longer texts: whenever the output ends in two copies, one goes.
  const size_t k = c.size();
  for (const char o : sOriginalString) {
    out.push_back(o);
    // The length test comes first so that the substr offsets cannot wrap. Cutting a copy returns
    // the output to a state already checked, so one test per octet is enough: "abababx" with "ab"
    // gives "abx".
    if (out.size() >= 2 * k && std::string_view(out).substr(out.size() - k) == c &&
        std::string_view(out).substr(out.size() - 2 * k, k) == c) {
      out.resize(out.size() - k);
    }
  }
  return out;
}

std::string RemoveSpaces(std::string_view sText) {
  std::string out;
  out.reserve(sText.size());
  for (const char o : sText) {
    // Only the octet 0x20 goes; tabs, line ends and a UTF-8 no-break space stay.
    if (o != ' ') out.push_back(o);
  }
  return out;
}

std::string RemoveLeadingCharacter(std::string_view sOriginalString, std::string_view sCharacterToRemove) {
  const std::string_view c = sCharacterToRemove;
  // An empty text would match forever without moving pos. At the end of the string substr gives an
  // empty view, which differs from c and stops the loop.
  if (c.empty()) return std::string(sOriginalString);
  size_t pos = 0;
  while (sOriginalString.substr(pos, c.size()) == c) pos += c.size();
  return std::string(sOriginalString.substr(pos));
}

std::string RemoveTrailingCharacter(std::string_view sOriginalString, std::string_view sCharacterToRemove) {
  const std::string_view c = sCharacterToRemove;
  if (c.empty() || c.size() > sOriginalString.size()) return std::string(sOriginalString);
  size_t end = sOriginalString.size();
  // The size test keeps end - c.size() from wrapping once less than one copy is left; a text made
  // only of copies becomes "".
  while (end >= c.size() && sOriginalString.substr(end - c.size(), c.size()) == c) {
    end -= c.size();
  }
  return std::string(sOriginalString.substr(0, end));
}

}  // namespace vellory
