// Single-letter captions of a numbering (v. 3, V 12, v3, n. 5, t. 2):
// a letter that stands for a caption becomes the separator token, while
// the same letter as a word, an initial or a Roman numeral stays (Ser. N.,
// J. R. 5, V. II, n. s. for new series, h. s. for hors serie).
#include <algorithm>

#include "marc/series_numbering.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

using series_text::IsDigit;
using series_text::IsLetter;
using series_text::IsUpper;
using series_text::Trim;

namespace {

// Reading past the end gives '\0', which is no digit, blank or period, so the look-ahead tests
// below need no bounds check of their own.
char At(std::string_view t, size_t i) { return i < t.size() ? t[i] : '\0'; }

// Tests the letters only, not whether they form a proper numeral, and an empty word would pass;
// the caller hands over non-empty words.
bool IsRomanWord(std::string_view w) {
  return std::all_of(w.begin(), w.end(), [](char c) { return std::string_view("IVXLCDM").find(c) != std::string_view::npos; });
}

}  // namespace

bool SeriesNumbering::NumberingWordIsRoman(std::string_view text) {
  // Only the leading words are normalized, up to the first that is not V.
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    // One blank-delimited piece may normalize to several words or to none, hence the inner loop.
    // Normalizing piece by piece stops the work at the first deciding word, however long the text
    // is.
    if (j > i) {
      r_.NormStringInto(text.substr(i, j - i), true, "V", normBuffer_);
      std::string_view form = Trim(normBuffer_);
      while (!form.empty()) {
        const size_t k = form.find(' ');
        const std::string_view w = k == std::string_view::npos ? form : form.substr(0, k);
        if (w != "V") return IsRomanWord(w);
        form = k == std::string_view::npos ? std::string_view() : Trim(form.substr(k));
      }
    }
    i = j;
  }
  // A text with no word other than V counts as Roman, so its V. stays.
  return true;
}

// One pass of ReplaceVolumeLetter; positions are 0-based.
bool SeriesNumbering::ReplaceVolumeLetterPass(std::string& t, char letter) {
  const SeriesWordTables& tables = SharedSeriesWordTables();
  // A lone letter, or a letter with just a period, has nothing to number.
  if (t.find(letter) == std::string::npos || t.size() == 1 || (t.size() == 2 && t[1] == '.')) return false;
  const size_t n = t.size();
  // Scanning from the end keeps the positions still to be visited valid, since a replacement moves
  // only what lies at or after q. A letter that ends the text is passed over.
  for (size_t q = n; q-- > 0;) {
    if (t[q] != letter || q + 1 == n) continue;
    if (q > 0) {
      const char before = t[q - 1];
      if (std::string_view(";.,({<[ ").find(before) != std::string_view::npos) {
        // A V between two numbers, as in "3 V 12", is left alone. After a hyphen, only the
        // lower-case letter can be a caption.
        if (letter == 'V' && q > 1 && IsDigit(t[q - 2]) && At(t, q + 1) == ' ' && IsDigit(At(t, q + 2))) continue;
      } else if (!(before == '-' && letter == 'v')) {
        continue;
      }
    }
    const char x = At(t, q + 1);
    bool replace = false;
    bool atOnce = false;
    // "v3" qualifies, while "V3" matches no branch and stays.
    if (letter == 'v' && IsDigit(x)) {
      replace = true;
    } else if (x == ' ') {
      const char after = At(t, q + 2);
      if (IsDigit(after) || after == '.') {
        replace = true;
      } else if (const std::string w = FirstNormWord(std::string_view(t).substr(q + 2));
                 !w.empty() && tables.CaptionWords.Has(w)) {
        // A caption word right after the letter settles the matter, so this case skips the test
        // for a following digit.
        atOnce = true;
      }
    } else if (x == '.' && letter == 'V') {
      // The Roman test looks at the start of the whole text, not at this V; a V directly behind a
      // period is taken as part of an abbreviation.
      if (NumberingWordIsRoman(t) || (q > 0 && t[q - 1] == '.')) continue;
      if (IsUpper(At(t, q + 2)) && At(t, q + 3) != '.') {
        replace = true;
      } else {
        const std::string_view r = Trim(std::string_view(t).substr(q + 2));
        const bool caption = tables.CaptionWords.Has(FirstNormWord(r));
        // At the start of the text there is no left context, so the next word alone decides.
        if (q == 0) {
          replace = caption;
        } else {
          const std::string_view b = Trim(std::string_view(t).substr(0, q));
          const std::vector<std::string> last = LastNormWords(b, 1);
          if (!last.empty() && tables.CaptionWords.Has(last.back())) continue;
          // After a number with a period the V may itself be a numeral: in "2. V. 5" a digit
          // follows and V stays, but with no digit next it is replaced.
          if (b.empty() || b.back() != '.' || b.size() < 2 || !IsDigit(b[b.size() - 2])) {
            replace = true;
          } else {
            replace = r.empty() || !IsDigit(r[0]);
          }
        }
      }
    } else if (x == '.' && letter == 'v') {
      // What precedes the letter is normalized and padded with blanks so that the table search
      // matches whole words. With nothing before it, as in "v. 3", the letter is replaced.
      r_.NormStringInto(std::string_view(t).substr(0, q), true, "V", normBuffer_);
      std::string q2 = " ";
      q2.append(Trim(normBuffer_));
      q2.push_back(' ');
      replace = !(q2 == " V " || (q2.size() > 1 && q2[1] == 'V' && tables.AlphabeticalPartsText.find(q2) != std::string::npos));
    }
    if (atOnce) {
      t.replace(q, 1, SeparatorToken());
      continue;
    }
    if (!replace) continue;
    // Without a digit at or after the letter the pass ends here, and letters further left stay as
    // well.
    if (!series_text::HasDigit(std::string_view(t).substr(q))) return true;
    t.replace(q, 1, SeparatorToken());
  }
  return true;
}

// The lower-case pass works on the result of the upper-case one; the passes' return values are not
// used.
std::string SeriesNumbering::ReplaceVolumeLetter(std::string_view text, bool bothCases) {
  std::string t(text);
  if (bothCases) ReplaceVolumeLetterPass(t, 'V');
  ReplaceVolumeLetterPass(t, 'v');
  return std::string(Trim(t));
}

bool SeriesNumbering::AdjacentWordIsInList(size_t p, std::string_view text, const SeriesWordList& list,
                                           const SeriesWordList& other) {
  // p is 0-based: the letter at p, the word after starts two past it.
  const bool after = p + 2 <= text.size() && list.Has(FirstNormWord(text.substr(std::min(p + 2, text.size()))));
  bool before = false;
  if (p >= 1) {
    const std::string_view b = Trim(text.substr(0, p));
    // A comma separates the word before from the letter, so that word does not count. Nor does it
    // count when the word ahead of it is in the other list, because it then already belongs to a
    // pair.
    if (!b.empty() && b.back() != ',') {
      const std::vector<std::string> last = LastNormWords(b, 2);
      if (!last.empty() && list.Has(last.back())) before = last.size() < 2 || !other.Has(last.front());
    }
  }
  // Exactly one neighbour must match; a match on both sides answers false.
  return after != before;
}

// The examination of one occurrence at p (0-based) of a pass's letter.
int SeriesNumbering::ExamineSingleLetter(std::string& t, size_t p, bool upperPass) {
  // Returns 0 when the text is unchanged and non-zero when it was changed. The caller must pass a
  // p inside the text.
  const SeriesWordTables& tables = SharedSeriesWordTables();
  char up = t[p];
  if (up >= 'a' && up <= 'z') up = static_cast<char>(up - 'a' + 'A');
  // These letters can abbreviate half of a two-word series phrase, so each is checked against the
  // words of the other half; S can belong to two phrases.
  if (up == 'F' || up == 'P' || up == 'S') {
    if (AdjacentWordIsInList(p, t, tables.NewSeriesWords, tables.SeriesWords)) return 0;
    if (up == 'S' && AdjacentWordIsInList(p, t, tables.HorsSerieWords, tables.SeriesWords)) return 0;
  } else if (up == 'H') {
    if (AdjacentWordIsInList(p, t, tables.SeriesWords, tables.HorsSerieWords)) return 0;
  } else if (up == 'N') {
    if (AdjacentWordIsInList(p, t, tables.SeriesWords, tables.NewSeriesWords)) return 0;
  }
  if (p > 0) {
    const char before = t[p - 1];
    const char next = At(t, p + 1);
    const bool plain = std::string_view(".,: ").find(before) != std::string_view::npos;
    // An opening bracket is accepted only if punctuation or the end follows the letter: "(t. 2"
    // goes on, "(t 2" stays.
    const bool bracket = std::string_view("[({<").find(before) != std::string_view::npos &&
                         (next == '\0' || std::string_view(":,.])>").find(next) != std::string_view::npos);
    if (!plain && !bracket) return 0;
  }
  const char x = At(t, p + 1);
  // Changing t invalidates every view into it, so callers return at once and do not read b or r2
  // again.
  auto replace = [&]() {
    t.replace(p, 1, SeparatorToken());
    return 1;
  };
  auto wordTest = [&]() {
    const std::string w = FirstNormWord(std::string_view(t).substr(p + 2));
    if (p == 0) return (tables.SingleLetterCaptions.Has(w) || tables.CaptionWords.Has(w)) ? replace() : 0;
    const std::vector<std::string> last = LastNormWords(std::string_view(t).substr(0, p), 1);
    if (!last.empty() && tables.CaptionWords.Has(last.back())) return 0;
    return replace();
  };
  if (x == ' ') return upperPass ? 0 : replace();
  if (IsLetter(x)) return 0;
  if (x == ':' || x == ',') {
    if (upperPass) return 0;
    const std::string w = FirstNormWord(std::string_view(t).substr(p + 2));
    if (!w.empty() && IsDigit(w[0])) return replace();
    return wordTest();
  }
  if (x != '.') return 0;
  const std::string r = FirstNormWord(std::string_view(t).substr(p + 2));
  const std::string_view b = Trim(std::string_view(t).substr(0, p));
  if (!r.empty() && IsDigit(r[0])) {
    // Keeps initials: in "J. R. 5" the text before R ends in a capital and a period, so R stays.
    if (p > 1 && b.size() > 1 && b.back() == '.' && IsUpper(b[b.size() - 2])) return 0;
    return replace();
  }
  if (!upperPass) return replace();
  const std::string_view r2 = Trim(std::string_view(t).substr(p + 2));
  // A capital with its own period looks like another initial, so the letter stays; a longer word
  // lets it be replaced.
  if (!r2.empty() && IsUpper(r2[0])) return At(r2, 1) == '.' ? 0 : replace();
  if (p > 0 && b.size() > 1 && b.back() == '.') {
    const char c = b[b.size() - 2];
    if (IsUpper(c)) return 0;
    // An ordinal before F, P or S marks a series: "2. F., Jahrg. 5" becomes "2.  SER , Jahrg. 5",
    // the period going with the letter.
    if (IsDigit(c) && (up == 'F' || up == 'P' || up == 'S')) {
      t.replace(p, 2, " SER ");
      return 2;
    }
  }
  return wordTest();
}

void SeriesNumbering::ExpandSingleLetterPass(std::string& t, std::string_view letters, bool upperPass) {
  const size_t length = t.size();
  // A scan over a text that no replacement has changed since the last
  // scan for the same letter, when that scan changed nothing, would find
  // nothing either.
  uint64_t version = 0;
  uint64_t idleAt[256];
  // The starting value equals no version reached, so the first scan for each letter runs.
  std::fill(std::begin(idleAt), std::end(idleAt), UINT64_MAX);
  for (size_t i = 0; i < length && i < t.size(); ++i) {
    const char ch = t[i];
    if (letters.find(ch) == std::string_view::npos) continue;
    const size_t n = t.size();
    if (n <= 2) continue;  // one letter and one digit: never a caption
    const unsigned char key = static_cast<unsigned char>(ch);
    if (idleAt[key] == version) continue;
    const uint64_t start = version;
    bool seenDigit = false;
    // Going backwards, seenDigit tells whether a digit stands somewhere to the right; a letter
    // without one is not examined.
    for (size_t p = n; p-- > 0;) {
      if (p >= t.size()) continue;
      const char c = t[p];
      if (IsDigit(c)) {
        seenDigit = true;
        continue;
      }
      if (!seenDigit || c != ch) continue;
      if (ExamineSingleLetter(t, p, upperPass) != 0) ++version;
      if (t.empty()) break;
    }
    // A scan that changed something is not marked idle, because new text beside a letter can alter
    // the verdict on others; the next occurrence scans again.
    if (version == start) idleAt[key] = version;
  }
}

std::string SeriesNumbering::ExpandSingleLetterCaptions(std::string_view letters, std::string_view text,
                                                        bool bothCases) {
  std::string t(text);
  if (bothCases) {
    // The letters may be given in either case, since each pass folds them to its own. Capitals go
    // first, under the stricter rules.
    std::string upper(letters);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    ExpandSingleLetterPass(t, upper, true);
  }
  std::string lower(letters);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  ExpandSingleLetterPass(t, lower, false);
  return std::string(Trim(t));
}

}  // namespace vellory
