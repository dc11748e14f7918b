// Single-letter captions of a numbering (v. 3, V 12, v3, n. 5, t. 2):
// a letter that stands for a caption becomes the separator token, while
// the same letter as a word, an initial or a Roman numeral stays (Ser. N.,
// J. R. 5, V. II, n. s. for new series, h. s. for hors serie).
#include <algorithm>

#include "marc/normalize/series_numbering.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"
#include "platform/encoding.h"

namespace vellory {

using series_text::IsDigit;
using series_text::IsLetter;
using series_text::IsUpper;

namespace {

char At(std::string_view t, size_t i) { return i < t.size() ? t[i] : '\0'; }

bool IsRomanWord(std::string_view w) {
  return std::all_of(w.begin(), w.end(), [](char c) {
    return c == 'I' || c == 'V' || c == 'X' || c == 'L' || c == 'C' || c == 'D' || c == 'M';
  });
}

}  // namespace

bool SeriesNumbering::NumberingWordIsRoman(std::string_view text) {
  // Only the leading words are normalized, up to the first that is not V.
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) {
      r_.NormStringInto(text.substr(i, j - i), true, "V", normBuffer_);
      std::string_view form = TrimBlanks(normBuffer_);
      while (!form.empty()) {
        const size_t k = form.find(' ');
        const std::string_view w = k == std::string_view::npos ? form : form.substr(0, k);
        if (w != "V") return IsRomanWord(w);
        form = k == std::string_view::npos ? std::string_view() : TrimBlanks(form.substr(k));
      }
    }
    i = j;
  }
  return true;
}

size_t SeriesNumbering::CharLength(std::string_view t, size_t i) const {
  if (!utf8_) return 1;
  size_t n = Utf8LeadOctets(static_cast<unsigned char>(t[i]));
  if (n == 0) n = 1;
  return std::min(n, t.size() - i);
}

std::string_view SeriesNumbering::CharForm(std::string_view ch) {
  if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x80) {
    const unsigned char c = static_cast<unsigned char>(ch[0]);
    if (IsUpper(ch[0]) || IsDigit(ch[0]) || c == ' ') return ch;
    const uint64_t bit = uint64_t{1} << (c & 63);
    if ((asciiFormKnown_[c >> 6] & bit) == 0) {
      r_.NormStringInto(ch, false, "V", charForm_);
      if (charForm_.size() > 1) return charForm_;  // not kept: longer than one octet
      asciiFormLength_[c] = static_cast<uint8_t>(charForm_.size());
      asciiForm_[c] = charForm_.empty() ? '\0' : charForm_[0];
      asciiFormKnown_[c >> 6] |= bit;
    }
    return std::string_view(&asciiForm_[c], asciiFormLength_[c]);
  }
  r_.NormStringInto(ch, false, "V", charForm_);
  return charForm_;
}

void SeriesNumbering::ReadTail(TailWords& memo, std::string_view t, size_t from) {
  from = std::min(from, t.size());
  const size_t tailLength = t.size() - from;
  if (memo.Valid && memo.TailLength == tailLength) return;
  const bool cached = memo.Valid && memo.TailLength < tailLength;
  const size_t regionEnd = cached ? t.size() - memo.TailLength : t.size();
  // The new part's form: its first whole word, the first whole word after
  // that which is not "V", and the word it ends in (open), which the cached
  // tail's first word continues when that tail leads with it.
  std::string first, notV, open;
  bool firstDone = false, notVDone = false, sawForm = false, leads = false, sawBlank = false;
  for (size_t i = from; i < regionEnd && !notVDone;) {
    const size_t n = std::min(CharLength(t, i), regionEnd - i);
    const std::string_view form = CharForm(t.substr(i, n));
    i += n;
    for (const char c : form) {
      if (c != ' ') {
        if (!sawForm) leads = true;
        sawForm = true;
        open.push_back(c);
        continue;
      }
      sawForm = true;
      sawBlank = true;
      if (open.empty()) continue;
      if (!firstDone) {
        first = std::move(open);
        firstDone = true;
      } else if (open != "V") {
        notV = std::move(open);
        notVDone = true;
        break;
      }
      open.clear();
    }
  }
  TailWords next;
  next.Valid = true;
  next.TailLength = tailLength;
  if (notVDone) {
    next.First = std::move(first);
    next.Leads = leads;
    next.NextNotV = std::move(notV);
    next.HasNextNotV = true;
    memo = std::move(next);
    return;
  }
  // The cached tail's words as they follow the new part: its first word
  // joins the open word when the cached form leads with it.
  const bool joins = cached && memo.Leads && !open.empty();
  std::string joined = open;
  if (joins) joined += memo.First;
  // The first word not "V" from a given word of the cached tail on.
  auto cachedNotVFromFirst = [&](std::string& out) {
    if (!cached) return false;
    if (!memo.First.empty() && memo.First != "V") {
      out = memo.First;
      return true;
    }
    out = memo.NextNotV;
    return memo.HasNextNotV;
  };
  auto cachedNotVAfterFirst = [&](std::string& out) {
    if (!cached) return false;
    out = memo.NextNotV;
    return memo.HasNextNotV;
  };
  if (firstDone) {
    next.First = std::move(first);
    next.Leads = leads;
    if (!joined.empty() && joined != "V") {
      next.NextNotV = joined;
      next.HasNextNotV = true;
    } else if (joins) {
      next.HasNextNotV = cachedNotVAfterFirst(next.NextNotV);
    } else {
      next.HasNextNotV = cachedNotVFromFirst(next.NextNotV);
    }
  } else if (!open.empty()) {
    next.First = joined;
    next.Leads = leads;
    next.HasNextNotV = joins ? cachedNotVAfterFirst(next.NextNotV) : cachedNotVFromFirst(next.NextNotV);
  } else if (cached) {
    // Nothing but blanks or characters without a form: the cached words
    // stand as they were, and a blank now comes before them.
    next.First = memo.First;
    next.Leads = sawBlank ? false : memo.Leads;
    next.NextNotV = memo.NextNotV;
    next.HasNextNotV = memo.HasNextNotV;
  }
  memo = std::move(next);
}

std::string_view SeriesNumbering::WordAfter(std::string_view t, size_t from) {
  if (utf8_ && scanTail_ != nullptr) {
    ReadTail(*scanTail_, t, from);
    return scanTail_->First;
  }
  wordAfter_ = FirstNormWord(t.substr(std::min(from, t.size())));
  return wordAfter_;
}

void SeriesNumbering::BuildPrefixForms(PrefixForms& forms, std::string_view t) {
  forms.Built = true;
  forms.Form.clear();
  forms.LengthAt.assign(t.size() + 1, 0);
  for (size_t i = 0; i < t.size();) {
    const size_t n = CharLength(t, i);
    for (size_t k = 0; k < n; ++k) forms.LengthAt[i + k] = forms.Form.size();
    for (const char c : CharForm(t.substr(i, n)))
      if (c != ' ' || (!forms.Form.empty() && forms.Form.back() != ' ')) forms.Form.push_back(c);
    i += n;
  }
  forms.LengthAt[t.size()] = forms.Form.size();
  const std::string_view f = forms.Form;
  for (size_t i = 0; i < f.size();) {
    size_t j = f.find(' ', i);
    if (j == std::string_view::npos) j = f.size();
    if (f.substr(i, j - i) != "V") {
      forms.NotVStart = i;
      forms.NotVEnd = j;
      break;
    }
    i = j + 1;
  }
}

// NumberingWordIsRoman of the pass's text, asked at a capital V standing at
// q before a full stop: the text before q is as the pass found it, the text
// after the full stop is the tail.
bool SeriesNumbering::NumberingWordIsRomanAt(PrefixForms& forms, TailWords& tail, std::string_view t, size_t q) {
  if (!forms.Built) BuildPrefixForms(forms, t);
  const size_t c = forms.LengthAt[q];
  const std::string_view f = forms.Form;
  // A word other than "V" that ends inside the text before q decides.
  if (forms.NotVStart != std::string::npos && forms.NotVEnd < c)
    return IsRomanWord(f.substr(forms.NotVStart, forms.NotVEnd - forms.NotVStart));
  // The word the text before q ends in runs on into the V: together they
  // are a word other than "V".
  size_t w = c;
  while (w > 0 && f[w - 1] != ' ') --w;
  if (w < c) return IsRomanWord(f.substr(w, c - w));
  // The V is a word of its own, and the full stop ends it.
  ReadTail(tail, t, q + 1);
  if (!tail.First.empty() && tail.First != "V") return IsRomanWord(tail.First);
  return !tail.HasNextNotV || IsRomanWord(tail.NextNotV);
}

// One pass of ReplaceVolumeLetter; positions are 0-based.
bool SeriesNumbering::ReplaceVolumeLetterPass(std::string& t, char letter) {
  const SeriesWordTables& tables = SharedSeriesWordTables();
  if (t.find(letter) == std::string::npos || t.size() == 1 || (t.size() == 2 && t[1] == '.')) return false;
  const size_t n = t.size();
  // One past the last digit: the text from q on holds a digit while q is
  // before it. Replacements make the text longer only after q.
  size_t digitEnd = t.size();
  while (digitEnd > 0 && !IsDigit(t[digitEnd - 1])) --digitEnd;
  TailWords after, afterStop;
  PrefixForms prefix;
  scanTail_ = &after;
  auto replaceAt = [&](size_t q) {
    t.replace(q, 1, SeparatorToken());
    if (q < digitEnd) digitEnd += SeparatorToken().size() - 1;
  };
  for (size_t q = n; q-- > 0;) {
    if (t[q] != letter || q + 1 == n) continue;
    if (q > 0) {
      const char before = t[q - 1];
      if (before == ';' || before == '.' || before == ',' || before == '(' || before == '{' || before == '<' ||
          before == '[' || before == ' ') {
        if (letter == 'V' && q > 1 && IsDigit(t[q - 2]) && At(t, q + 1) == ' ' && IsDigit(At(t, q + 2))) continue;
      } else if (!(before == '-' && letter == 'v')) {
        continue;
      }
    }
    const char x = At(t, q + 1);
    bool replace = false;
    bool atOnce = false;
    if (letter == 'v' && IsDigit(x)) {
      replace = true;
    } else if (x == ' ') {
      const char afterBlank = At(t, q + 2);
      if (IsDigit(afterBlank) || afterBlank == '.') {
        replace = true;
      } else if (const std::string_view w = WordAfter(t, q + 2); !w.empty() && tables.CaptionWords.Has(w)) {
        atOnce = true;
      }
    } else if (x == '.' && letter == 'V') {
      const bool roman = utf8_ ? NumberingWordIsRomanAt(prefix, afterStop, t, q) : NumberingWordIsRoman(t);
      if (roman || (q > 0 && t[q - 1] == '.')) continue;
      if (IsUpper(At(t, q + 2)) && At(t, q + 3) != '.') {
        replace = true;
      } else {
        const bool caption = tables.CaptionWords.Has(WordAfter(t, q + 2));
        if (q == 0) {
          replace = caption;
        } else {
          const std::string_view b = TrimBlanks(std::string_view(t).substr(0, q));
          const std::vector<std::string> last = LastNormWords(b, 1);
          if (!last.empty() && tables.CaptionWords.Has(last.back())) continue;
          if (b.empty() || b.back() != '.' || b.size() < 2 || !IsDigit(b[b.size() - 2])) {
            replace = true;
          } else {
            // R, the text after the full stop, trimmed, begins with a digit.
            size_t k = q + 2;
            while (k < t.size() && t[k] == ' ') ++k;
            replace = k == t.size() || !IsDigit(t[k]);
          }
        }
      }
    } else if (x == '.' && letter == 'v') {
      // Q, the comparison form of the text before the letter between
      // blanks, matters only when it is " V " or a run of the alphabetical
      // parts that begins with V.
      std::string_view before;
      if (utf8_) {
        if (!prefix.Built) BuildPrefixForms(prefix, t);
        before = std::string_view(prefix.Form).substr(0, prefix.LengthAt[q]);
        if (!before.empty() && before.back() == ' ') before.remove_suffix(1);
      } else {
        r_.NormStringInto(std::string_view(t).substr(0, q), true, "V", normBuffer_);
        before = TrimBlanks(normBuffer_);
      }
      if (before == "V") {
        replace = false;
      } else if (before.empty() || before[0] != 'V' || before.size() + 2 > tables.AlphabeticalPartsText.size()) {
        replace = true;
      } else {
        std::string q2 = " ";
        q2.append(before);
        q2.push_back(' ');
        replace = tables.AlphabeticalPartsText.find(q2) == std::string::npos;
      }
    }
    if (atOnce) {
      replaceAt(q);
      continue;
    }
    if (!replace) continue;
    if (q >= digitEnd) {
      scanTail_ = nullptr;
      return true;
    }
    replaceAt(q);
  }
  scanTail_ = nullptr;
  return true;
}

void SeriesNumbering::ReplaceVolumeLetterInPlace(std::string& t, bool bothCases) {
  if (bothCases) ReplaceVolumeLetterPass(t, 'V');
  ReplaceVolumeLetterPass(t, 'v');
  TrimBlanksInPlace(t);
}

std::string SeriesNumbering::ReplaceVolumeLetter(std::string_view text, bool bothCases) {
  std::string t(text);
  ReplaceVolumeLetterInPlace(t, bothCases);
  return t;
}

bool SeriesNumbering::AdjacentWordIsInList(size_t p, std::string_view text, const SeriesWordList& list,
                                           const SeriesWordList& other) {
  // p is 0-based: the letter at p, the word after starts two past it.
  const bool after = p + 2 <= text.size() && list.Has(WordAfter(text, p + 2));
  bool before = false;
  if (p >= 1) {
    const std::string_view b = TrimBlanks(text.substr(0, p));
    if (!b.empty() && b.back() != ',') {
      const std::vector<std::string> last = LastNormWords(b, 2);
      if (!last.empty() && list.Has(last.back())) before = last.size() < 2 || !other.Has(last.front());
    }
  }
  return after != before;
}

// The examination of one occurrence at p (0-based) of a pass's letter.
int SeriesNumbering::ExamineSingleLetter(std::string& t, size_t p, bool upperPass) {
  const SeriesWordTables& tables = SharedSeriesWordTables();
  char up = t[p];
  if (up >= 'a' && up <= 'z') up = static_cast<char>(up - 'a' + 'A');
  // The letter's vetoes (a new-series, series or hors-series word beside
  // it) can only keep it; they are asked only when the rest would change it.
  auto vetoed = [&]() {
    if (up == 'F' || up == 'P' || up == 'S') {
      if (AdjacentWordIsInList(p, t, tables.NewSeriesWords, tables.SeriesWords)) return true;
      if (up == 'S' && AdjacentWordIsInList(p, t, tables.HorsSerieWords, tables.SeriesWords)) return true;
    } else if (up == 'H') {
      if (AdjacentWordIsInList(p, t, tables.SeriesWords, tables.HorsSerieWords)) return true;
    } else if (up == 'N') {
      if (AdjacentWordIsInList(p, t, tables.SeriesWords, tables.NewSeriesWords)) return true;
    }
    return false;
  };
  if (p > 0) {
    const char before = t[p - 1];
    const char next = At(t, p + 1);
    const bool plain = before == '.' || before == ',' || before == ':' || before == ' ';
    const bool bracket =
        (before == '[' || before == '(' || before == '{' || before == '<') &&
        (next == '\0' || next == ':' || next == ',' || next == '.' || next == ']' || next == ')' || next == '>');
    if (!plain && !bracket) return 0;
  }
  const char x = At(t, p + 1);
  auto replace = [&]() {
    if (vetoed()) return 0;
    t.replace(p, 1, SeparatorToken());
    return 1;
  };
  auto wordTest = [&]() {
    const std::string_view w = WordAfter(t, p + 2);
    if (p == 0) return (tables.SingleLetterCaptions.Has(w) || tables.CaptionWords.Has(w)) ? replace() : 0;
    const std::vector<std::string> last = LastNormWords(std::string_view(t).substr(0, p), 1);
    if (!last.empty() && tables.CaptionWords.Has(last.back())) return 0;
    return replace();
  };
  if (x == ' ') return upperPass ? 0 : replace();
  if (IsLetter(x)) return 0;
  if (x == ':' || x == ',') {
    if (upperPass) return 0;
    const std::string_view w = WordAfter(t, p + 2);
    if (!w.empty() && IsDigit(w[0])) return replace();
    return wordTest();
  }
  if (x != '.') return 0;
  const std::string r(WordAfter(t, p + 2));
  const std::string_view b = TrimBlanks(std::string_view(t).substr(0, p));
  if (!r.empty() && IsDigit(r[0])) {
    if (p > 1 && b.size() > 1 && b.back() == '.' && IsUpper(b[b.size() - 2])) return 0;
    return replace();
  }
  if (!upperPass) return replace();
  const std::string_view r2 = TrimBlanks(std::string_view(t).substr(p + 2));
  if (!r2.empty() && IsUpper(r2[0])) return At(r2, 1) == '.' ? 0 : replace();
  if (p > 0 && b.size() > 1 && b.back() == '.') {
    const char c = b[b.size() - 2];
    if (IsUpper(c)) return 0;
    if (IsDigit(c) && (up == 'F' || up == 'P' || up == 'S')) {
      if (vetoed()) return 0;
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
  if (!series_text::HasDigit(t)) return;  // no letter stands before a digit
  // The version of the text at which a scan for each letter last found
  // nothing to change.
  uint64_t idleSmall[16];
  std::vector<uint64_t> idleLarge;
  uint64_t* idleAt = idleSmall;
  if (letters.size() > std::size(idleSmall)) {
    idleLarge.resize(letters.size());
    idleAt = idleLarge.data();
  }
  std::fill(idleAt, idleAt + letters.size(), UINT64_MAX);
  uint64_t member[4] = {0, 0, 0, 0};  // the letters as a set of octets
  for (const char c : letters) member[static_cast<unsigned char>(c) >> 6] |= uint64_t{1} << (c & 63);
  auto letterIndex = [&](char c) {
    for (size_t k = 0; k < letters.size(); ++k)
      if (letters[k] == c) return k;
    return letters.size();
  };
  uint64_t version = 0;
  for (size_t i = 0; i < length && i < t.size(); ++i) {
    const char ch = t[i];
    if ((member[static_cast<unsigned char>(ch) >> 6] & (uint64_t{1} << (ch & 63))) == 0) continue;
    const size_t key = letterIndex(ch);
    const size_t n = t.size();
    if (n <= 2) continue;  // one letter and one digit: never a caption
    if (idleAt[key] == version) continue;
    const uint64_t start = version;
    // Every occurrence of the letter before the last digit is examined,
    // nearest to the end first; a replacement changes the text only from
    // the occurrence on, so the search goes on from just before it.
    size_t p = n;
    while (p > 0 && !IsDigit(t[p - 1])) --p;
    TailWords tail;
    scanTail_ = &tail;
    while (p > 0) {
      const size_t at = std::string_view(t).substr(0, p).rfind(ch);
      if (at == std::string_view::npos) break;
      if (ExamineSingleLetter(t, at, upperPass) != 0) ++version;
      if (t.empty()) break;
      p = at;
    }
    scanTail_ = nullptr;
    if (version == start) idleAt[key] = version;
  }
}

std::string SeriesNumbering::ExpandSingleLetterCaptions(std::string_view letters, std::string_view text,
                                                        bool bothCases) {
  std::string t(text);
  ExpandSingleLetterCaptionsInPlace(letters, t, bothCases);
  return t;
}

void SeriesNumbering::ExpandSingleLetterCaptionsInPlace(std::string_view letters, std::string& t, bool bothCases) {
  if (bothCases) {
    std::string upper(letters);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    ExpandSingleLetterPass(t, upper, true);
  }
  std::string lower(letters);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  ExpandSingleLetterPass(t, lower, false);
  TrimBlanksInPlace(t);
}

}  // namespace vellory
