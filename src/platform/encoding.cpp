/*
 * Checks UTF-8 and converts between it and Windows-1252, using the header's inline helpers and
 * table. Every octet has a character, so only the way from UTF-8 can fail.
 */
#include "platform/encoding.h"

namespace vellory {

void AppendUtf8(std::string& out, char32_t cp) {
  char octets[4];
  out.append(octets, PutUtf8(cp, octets));
}

bool IsValidUtf8(std::string_view s) {
  char32_t cp;
  for (size_t i = 0; i < s.size();) {
    const size_t len = Utf8SequenceAt(s, i, cp);
    // A length of 0 has to end the loop, since i would no longer advance.
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x80)
      out.push_back(ch);
    else
      AppendUtf8(out, Windows1252ToUnicode(c));
  }
  return out;
}

bool Utf8ToWindows1252(std::string_view s, std::string& out) {
  out.clear();
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    size_t len = Utf8LeadOctets(c);
    // Stops at a continuation octet in lead place or a sequence running past the end; `out` keeps
    // what was converted before.
    if (len == 1 || i + len > n) return false;
    // The mask keeps the lead's payload bits: E2 82 AC has len 3, mask 0x0F, and gives 0x20AC,
    // found at k = 0 as octet 0x80.
    char32_t cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
    i += len;
    if (cp >= 0xA0 && cp <= 0xFF) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    bool found = false;
    for (int k = 0; k < 32; ++k) {
      if (kWindows1252High[k] == cp) {
        out.push_back(static_cast<char>(0x80 + k));
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace vellory
