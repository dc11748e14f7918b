// The case of the first letter of UTF-8 text (text_case.h).
#include "text/text_case.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/encoding.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

constexpr char kDelimiter = 0x1F;

bool IsStopCategory(std::string_view cat) {
  return cat == "Lt" || cat == "Nd" || cat == "Nl" || cat == "No" || cat == "Sc" || cat == "Sm";
}

// Changes the case of the first letter after `head`, by the characters'
// categories: the first "Ll" (or "Lu") letter gets the other case; a letter
// already in the wanted case or a stop category ends the scan. True when a
// letter was changed.
bool FirstLetterUtf8(Utf8CharClass& cc, std::string& out, size_t head, bool toUpper) {
  const std::string_view change = toUpper ? "Ll" : "Lu";
  const std::string_view keep = toUpper ? "Lu" : "Ll";
  for (size_t i = head; i < out.size();) {
    if (out[i] == kDelimiter) {
      i += 2;
      continue;
    }
    const std::string_view ch = Utf8CharacterAt(out, i);
    cc.Utf8Char(ch);
    const std::string cat = cc.Utf8CharCategory();
    if (cat == change) {
      out.replace(i, ch.size(), toUpper ? cc.Utf8CharUCase() : cc.Utf8CharLCase());
      return true;
    }
    if (cat == keep || IsStopCategory(cat)) break;
    i += ch.size();
  }
  return false;
}

}  // namespace

size_t FirstWordHeadLength(std::string_view s, bool linkageRule) {
  if (s.empty() || s[0] != kDelimiter) return 0;
  const size_t head = std::min<size_t>(2, s.size());
  if (!linkageRule || head < 2 || s[1] != '6') return head;
  const size_t next = s.find(kDelimiter, 2);
  if (next == std::string_view::npos) return head;
  return std::min(s.size(), next + 2);
}

std::string UCaseFirstWord(Utf8CharClass& cc, std::string_view sString, bool bUppercaseAtHyphens) {
  const size_t head = FirstWordHeadLength(sString, true);
  std::string out(sString);
  const bool changed = FirstLetterUtf8(cc, out, head, true);
  if (!bUppercaseAtHyphens) return changed ? out : std::string(sString);

  // Each letter after a hyphen, up to the first delimiter after the head.
  const size_t tail_at = std::min(out.find(kDelimiter, head), out.size());
  const std::string_view part = std::string_view(out).substr(head, tail_at - head);
  std::string rebuilt(std::string_view(out).substr(0, head));
  rebuilt.reserve(out.size() + 4);
  for (size_t i = 0; i < part.size();) {
    const std::string_view ch = Utf8CharacterAt(part, i);
    rebuilt.append(ch);
    i += ch.size();
    if (ch == "-" && i < part.size()) {
      const std::string_view next = Utf8CharacterAt(part, i);
      cc.Utf8Char(next);
      if (cc.Utf8CharCategory() == "Ll") {
        rebuilt.append(cc.Utf8CharUCase());
        i += next.size();
      }
    }
  }
  rebuilt.append(std::string_view(out).substr(tail_at));
  return rebuilt;
}

std::string LCaseFirstWord(Utf8CharClass& cc, std::string_view sString) {
  std::string out(sString);
  FirstLetterUtf8(cc, out, FirstWordHeadLength(sString, false), false);
  return out;
}

std::string UCaseFirstWord(std::string_view sString, bool bUppercaseAtHyphens) {
  return UCaseFirstWord(ThreadCharClass(), sString, bUppercaseAtHyphens);
}

}  // namespace vellory
