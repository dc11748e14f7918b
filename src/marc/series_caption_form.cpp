// The caption sorting form of a series numbering (mode 4): numero signs and
// single-letter captions become the separator token, the text is cleaned
// right to left, cut into segments at commas, semicolons and slashes, and
// each segment gets its sorting form; leading words that repeat the series
// title go last. Every step reads whole characters, in UTF-8 mode too.
#include <algorithm>

#include "marc/series_numbering.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

namespace vellory {

using series_text::IsDigit;
using series_text::IsLetter;
using series_text::IsUpper;
using series_text::Trim;

// Works from the right and decides by what stands before each sign. An N or n, directly or with a
// point or colon between, is swallowed with the sign into one separator token. With S as the sign,
// "xN.S5" yields the pieces "5" and token and sets end to 1, so the result is "x", token, "5".
std::string SeriesNumbering::ReplaceNumeroSign(std::string_view text, std::string_view sign) {
  if (sign.empty() || text.find(sign) == std::string_view::npos) return std::string(text);
  const bool isZero = sign == r_.MarcSuperscript0();
  const std::string signForm = r_.NormString(sign, true, "V");
  // Pieces are gathered right to left and joined once.
  std::vector<std::string_view> pieces;
  size_t end = text.size();
  // The guard keeps end - sign.size() from wrapping below zero, and the bounded search finds only
  // signs lying wholly before end, so octets already taken are not read twice.
  while (end >= sign.size()) {
    const size_t at = text.rfind(sign, end - sign.size());
    if (at == std::string_view::npos) break;
    pieces.push_back(text.substr(at + sign.size(), end - at - sign.size()));
    const char before = at > 0 ? text[at - 1] : '\0';
    end = at;
    // A sign at the very front takes its comparison form even when it is the superscript zero,
    // which further in can stay as it is.
    if (at == 0) {
      pieces.push_back(signForm);
    } else if (before == 'N' || before == 'n') {
      pieces.push_back(SeparatorToken());
      end = at - 1;
    } else if (before == '.' || before == ':') {
      if (at > 1 && (text[at - 2] == 'n' || text[at - 2] == 'N')) {
        pieces.push_back(SeparatorToken());
        end = at - 2;
      } else {
        pieces.push_back(signForm);
      }
    } else if (before == '8' && isZero) {
      // the sign goes, the 8 stays
    } else if (isZero) {
      pieces.push_back(sign);
    } else {
      pieces.push_back(signForm);
    }
  }
  // The pieces are views of text, sign, signForm and the token, so they must be joined before
  // signForm goes out of scope.
  std::string out(text.substr(0, end));
  for (size_t i = pieces.size(); i-- > 0;) out.append(pieces[i]);
  return out;
}

// Each character is judged with its right neighbours already treated and its left ones still raw,
// which is what the hyphen rules need. In UTF-8 mode positions count characters, not octets, so
// offsets into t go through starts.
std::string SeriesNumbering::CleanNumbering(std::string_view t) {
  // Character starts, so that the walk goes by whole characters.
  std::vector<size_t> starts;
  starts.reserve(t.size());
  for (size_t i = 0; i < t.size();) {
    starts.push_back(i);
    size_t n = utf8_ ? Utf8LeadOctets(static_cast<unsigned char>(t[i])) : 1;
    // An octet that gives no lead length counts as one character, so the loop always advances; the
    // min below keeps a cut-off last character inside the text.
    if (n == 0) n = 1;
    i += std::min(n, t.size() - i);
  }
  const size_t l0 = starts.size();
  auto charAt = [&](size_t p) {  // p 0-based character number
    const size_t b = starts[p];
    const size_t e = p + 1 < l0 ? starts[p + 1] : t.size();
    return t.substr(b, e - b);
  };
  // The treated text to the right, reversed.
  std::string rev;
  rev.reserve(t.size() + 16);
  // Pieces go in back to front, so the one reversal at the end restores the octet order of
  // multi-octet characters too.
  auto emit = [&](std::string_view piece) {
    for (size_t i = piece.size(); i-- > 0;) rev.push_back(piece[i]);
  };
  // The end of rev is the first octet of the treated text to the right; zero means that nothing
  // has been kept there yet.
  auto nextTreated = [&]() -> char { return rev.empty() ? '\0' : rev.back(); };
  auto firstTreatedNonBlank = [&]() -> char {
    for (size_t i = rev.size(); i-- > 0;)
      if (rev[i] != ' ') return rev[i];
    return '\0';
  };
  // The comparison form of the text before character p, trimmed, ends
  // with a digit: the last character with a non-blank form decides.
  auto normBeforeEndsWithDigit = [&](size_t p) {
    for (size_t q = p; q-- > 0;) {
      const std::string_view c = charAt(q);
      if (c.size() == 1 && (IsDigit(c[0]) || IsLetter(c[0]))) return IsDigit(c[0]);
      if (c == " ") continue;
      r_.NormStringInto(c, true, "V", normBuffer_);
      const std::string_view f = Trim(normBuffer_);
      if (!f.empty()) return IsDigit(f.back());
    }
    return false;
  };
  const std::vector<std::string>* superscripts = nullptr;
  const std::vector<std::string>* subscripts = nullptr;
  std::string singleByteDigitTable;
  for (size_t p = l0; p-- > 0;) {
    const std::string_view c = charAt(p);
    const char c0 = c[0];
    if (c.size() == 1) {
      // An opening bracket becomes a semicolon, at which the caller later cuts segments: "5(3)"
      // comes out as "5; 3 ". At the front there is nothing to cut off, so it is dropped.
      if (std::string_view("[(<{=").find(c0) != std::string_view::npos) {
        if (p != 0) emit("; ");
        continue;
      }
      if (std::string_view("])>}:.#+&").find(c0) != std::string_view::npos) {
        emit(" ");
        continue;
      }
      if (c0 == '\\') {
        emit("/");
        continue;
      }
      if (c0 == '/' || c0 == ',' || c0 == ';' || c0 == ' ' || c0 == '\x1F' || IsUpper(c0)) {
        emit(c);
        continue;
      }
      if (c0 >= 'a' && c0 <= 'z') {
        rev.push_back(static_cast<char>(c0 - 'a' + 'A'));
        continue;
      }
      if (IsDigit(c0)) {
        bool blank = false;
        if (utf8_) {
          if (p >= 1) {
            if (superscripts == nullptr) {
              superscripts = &SuperscriptDigits();
              subscripts = &SubscriptDigits();
            }
            const std::string_view b = charAt(p - 1);
            blank = std::find(superscripts->begin(), superscripts->end(), b) != superscripts->end() ||
                    std::find(subscripts->begin(), subscripts->end(), b) != subscripts->end();
          }
        } else if (p >= 2) {
          if (singleByteDigitTable.empty()) {
            for (const std::string& d : SuperscriptDigits()) singleByteDigitTable.append(d);
            // The line feed keeps an octet pair from matching across the end of one list and the
            // start of the other.
            singleByteDigitTable.push_back('\n');
            for (const std::string& d : SubscriptDigits()) singleByteDigitTable.append(d);
          }
          blank = singleByteDigitTable.find(t.substr(p - 2, 2)) != std::string::npos;
        }
        rev.push_back(c0);
        // The blank is pushed after the digit but, rev being reversed, ends up before it, parting
        // it from the superscript or subscript digit on its left.
        if (blank) rev.push_back(' ');
        continue;
      }
      if (c0 == '-') {
        if (p == 0) continue;
        // For a text starting "al-" the walk ends here and only what follows the hyphen is
        // returned.
        if (p == 2 && t.substr(0, 2) == "al") {
          std::reverse(rev.begin(), rev.end());
          return std::string(Trim(rev));
        }
        if (p >= 3 && p + 1 == l0) continue;
        if (p >= 3 && t.substr(starts[p - 3], starts[p] - starts[p - 3]) == " al") {
          emit(" ");
          // Now p is the blank before "al"; the loop's own decrement then moves on to the
          // character left of it, so blank and article are both skipped.
          p -= 3;
          continue;
        }
        const std::string_view bc = charAt(p - 1);
        const char b = bc.size() == 1 ? bc[0] : '\0';
        const char a = nextTreated();
        // Letters to the right are already capitals here. So "3-A" and "A-B" keep the hyphen,
        // "3-4" gets a blank from the last branch, and "A-5" closes up to "A5".
        if (IsDigit(b) && (IsUpper(a) || a == '\0')) {
          emit("-");
        } else if (IsLetter(b) && (IsLetter(a) || a == '\0')) {
          emit("-");
        } else if (IsLetter(b) && !IsDigit(a) && !IsLetter(a)) {
          emit(" ");
        } else if (p + 1 == l0) {
          // removed
        } else {
          const char n = firstTreatedNonBlank();
          if ((n == '\0' || IsDigit(n)) && normBeforeEndsWithDigit(p)) emit(" ");
        }
        continue;
      }
    }
    r_.NormStringInto(c, true, "V", normBuffer_);
    emit(normBuffer_);
  }
  std::reverse(rev.begin(), rev.end());
  return rev;
}

std::string SeriesNumbering::SeriesNumberCaptionSortForm(std::string_view sOriginalHeading, std::string_view sHeading,
                                                         std::string_view sNumbering) {
  const bool hasDigit = series_text::HasDigit(sNumbering);
  std::string t(sNumbering);
  if (!hasDigit) {
    while (!t.empty()) {
      const size_t n = LeadingCharacterLength(t);
      if (n == 0) break;
      t = std::string(Trim(std::string_view(t).substr(n)));
    }
    t = RemoveChapterCaption(t);
  }
  // This must come before CleanNumbering, which turns points and colons into blanks and signs into
  // comparison forms, after which the numero patterns could no longer be recognised.
  for (const std::string& sign : {r_.MarcSuperscript0(), r_.MarcMiagkiiZnak(), r_.MarcAngstrom(), r_.MarcDegree()})
    t = ReplaceNumeroSign(t, sign);
  {
    // Numero written with inner punctuation, in any case.
    for (std::string_view pattern : {"N.O", "N:O", "N:R", "N;O"}) {
      std::string out;
      size_t from = 0;
      for (size_t i = 0; i + 3 <= t.size();) {
        auto up = [&](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
        if (up(t[i]) == pattern[0] && t[i + 1] == pattern[1] && up(t[i + 2]) == pattern[2]) {
          out.append(t, from, i - from);
          out.append(SeparatorToken());
          i += 3;
          from = i;
        } else {
          ++i;
        }
      }
      // A match moves from to at least 3, so zero means no match and t is left alone.
      if (from > 0) {
        out.append(t, from, std::string::npos);
        t = std::move(out);
      }
    }
  }
  if (hasDigit) {
    t = ReplaceVolumeLetter(t, true);
    t = ExpandSingleLetterCaptions("dfhjnprst", t, true);
  }
  t = CleanNumbering(t);
  series_text::CollapseBlanks(t);
  t = std::string(Trim(t));
  if (t.empty()) return {};
  if (!hasDigit) return StandardizeSeriesCaptions(t, false);

  const std::string whole = t;
  std::string out;
  std::string before = " ";
  std::string_view rest = t;
  // Cuts at the first mark while a digit still follows it; a remainder without digits joins the
  // current segment and ends the loop. "3, 4/B" gives "3" with a comma after it, then "4 B" as the
  // last segment. A mark at the front gives an empty segment.
  while (true) {
    const size_t i = rest.find_first_of(",;/");
    std::string segment;
    std::string sep = " ";
    std::string_view next;
    if (i != std::string_view::npos) {
      sep.assign(1, rest[i]);
      segment.assign(rest.substr(0, i));
      next = Trim(rest.substr(i + 1));
      if (!series_text::HasDigit(next)) {
        segment.push_back(' ');
        segment.append(next);
        next = {};
      }
    } else {
      segment.assign(rest);
    }
    if (!next.empty()) {
      NormalizeSeriesNumberSegment(out, segment, whole, sep, before, false);
      before = sep;
      rest = next;
    } else {
      // The last segment is given blanks as both separators, whatever mark came before it.
      NormalizeSeriesNumberSegment(out, segment, whole, " ", " ", true);
      break;
    }
  }
  series_text::CollapseBlanks(out);
  RemoveSeriesTitleInitials(sOriginalHeading, sHeading, out);
  return out;
}

}  // namespace vellory
