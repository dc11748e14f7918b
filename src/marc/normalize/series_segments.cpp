// The segment stage of the caption sorting form: one segment of a cleaned,
// upper-case numbering (no comma, semicolon or slash in it) split into
// number runs, padded to eight digits, and word runs, whose caption words
// are dropped or standardized; a series word after the only number of a
// segment moves in front of it.
#include "marc/normalize/series_numbering.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"

namespace vellory {

using series_text::AppendTrimmed;
using series_text::IsDigit;

namespace {

// True when the form ends in the outside-the-series word. AppendSeriesCaption asks this before it
// swaps that word for "HORS SER", so that the word does not stand twice.
bool LastTokenIsHors(const std::string& form) {
  const std::string_view last = series_text::LastWord(form);
  return last == "H" || last == "HORS";
}

// Leaves the form without its last word and without blanks at either end; a form of one word
// becomes empty. Trailing blanks go first, because otherwise the last blank found would lie behind
// the word and not in front of it.
void RemoveLastToken(std::string& form) {
  while (!form.empty() && form.back() == ' ') form.pop_back();
  const size_t k = form.rfind(' ');
  if (k == std::string::npos) {
    form.clear();
    return;
  }
  form.resize(k);
  while (!form.empty() && form.back() == ' ') form.pop_back();
  size_t lead = 0;
  while (lead < form.size() && form[lead] == ' ') ++lead;
  if (lead > 0) form.erase(0, lead);
}

// The standard form of a word in a "WORD WORD *FORM" list: the word after
// the next asterisk following the word.
std::string_view NextStarredForm(std::string_view list, std::string_view word) {
  // The blanks around the key make only whole, unstarred words match. In " AA BB *CC DD *EE " both
  // AA and BB give CC, DD gives EE, and CC itself is not found. The result is a view into the
  // list, and an empty one tells the caller to use the word's own comparison form.
  std::string key;
  key.reserve(word.size() + 2);
  key.append(" ").append(word).append(" ");
  const size_t at = list.find(key);
  if (at == std::string_view::npos) return {};
  const size_t star = list.find('*', at);
  if (star == std::string_view::npos) return {};
  const size_t end = list.find(' ', star + 1);
  return list.substr(star + 1, (end == std::string_view::npos ? list.size() : end) - star - 1);
}

}  // namespace

void SeriesNumbering::AppendPaddedNumber(std::string& sSortForm, std::string& sDigits) {
  // The form := trim(form + " " + number), written straight into the form.
  sSortForm.push_back(' ');
  // Numbers of eight or more digits go in uncut, so "12" becomes "00000012" while "123456789"
  // stays as it is. An empty sDigits would add eight zeros, so callers pass at least one digit.
  if (sDigits.size() < 8) sSortForm.append(8 - sDigits.size(), '0');
  sSortForm.append(sDigits);
  size_t lead = 0;
  while (lead < sSortForm.size() && sSortForm[lead] == ' ') ++lead;
  if (lead > 0) sSortForm.erase(0, lead);
  // The digits are the caller's run buffer; emptying it here lets the next run start fresh.
  sDigits.clear();
}

// Looks at the nearest word on either side of a number. One-letter words never count, even if a
// word table holds them.
bool SeriesNumbering::IsSeriesOrSessionCaption(std::string_view sBefore, std::string_view sAfter) {
  static constexpr std::string_view kSession[] = {"CONG", "CONGRESS", "CONGRES", "SESS", "SESSION", "ANNEE", "AN"};
  const SeriesWordTables& t = SharedSeriesWordTables();
  auto caption = [&](std::string_view w) {
    if (w.size() < 2) return false;
    if (t.SeriesWords.Has(w)) return true;
    for (std::string_view s : kSession)
      if (w == s) return true;
    return false;
  };
  return caption(series_text::LastWord(sBefore)) || caption(series_text::FirstWord(sAfter));
}

// Works token by token and cuts an ending only after a token's leading digits. Endings that could
// also be plain letters or French and Spanish style forms need a series or session word beside the
// number. Blanks inside the text survive, since a double blank yields an empty token that is
// written back; trailing blanks are lost. The result is never longer than the input.
std::string SeriesNumbering::RemoveOrdinalEndings(std::string_view sText, bool bLastSegment) {
  std::string out;
  out.reserve(sText.size());
  size_t from = 0;
  bool first = true;
  while (true) {
    const size_t blank = sText.find(' ', from);
    const bool lastToken = blank == std::string_view::npos;
    std::string_view token = sText.substr(from, lastToken ? std::string_view::npos : blank - from);
    const std::string_view rest = lastToken ? std::string_view() : sText.substr(blank + 1);
    if (token.size() > 1 && IsDigit(token[0])) {
      size_t i = 0;
      while (i < token.size() && IsDigit(token[i])) ++i;
      if (i < token.size()) {
        const std::string_view e = TrimBlanks(token.substr(i));
        const char d = token[i - 1];
        // Before words without another digit, in the last segment, a single letter after a number
        // is kept as a possible designation. So "2E ANNEE" stays whole there, but becomes "2
        // ANNEE" in an earlier segment; "2EME ANNEE" is cut in both.
        const bool wordsOnly = !rest.empty() && !series_text::HasDigit(rest) && bLastSegment;
        auto in = [&](std::initializer_list<std::string_view> list) {
          for (std::string_view w : list)
            if (w == e) return true;
          return false;
        };
        bool cut = false;
        // At this point out holds only the tokens before the current one, and rest only those
        // after it, so the number is never compared with itself.
        auto checked = [&]() { return IsSeriesOrSessionCaption(out, rest); };
        // The last digit chooses the endings. TH is accepted after 1, 2 and 3 as well, for numbers
        // such as 11TH, 12TH and 13TH.
        if (d == '1') {
          if (in({"ST", "TH"}))
            cut = true;
          else if (in({"RE", "ERE"}))
            cut = checked();
          else if (in({"A", "O", "E"}))
            cut = !wordsOnly && checked();
        } else if (d == '2') {
          if (in({"ND", "TH"}))
            cut = true;
          else if (in({"ME", "EME", "D"}))
            cut = checked();
          else if (in({"A", "D", "E", "O"}))
            cut = !wordsOnly && checked();
        } else if (d == '3') {
          if (in({"RD", "TH"}))
            cut = true;
          else if (in({"ME", "EME", "D"}))
            cut = checked();
          else if (in({"A", "E", "O"}))
            cut = !wordsOnly && checked();
        } else {
          if (in({"TH"}))
            cut = true;
          else if (in({"ME", "EME"}))
            cut = checked();
          else if (in({"A", "O", "E"}))
            cut = !wordsOnly && checked();
        }
        if (cut) token = token.substr(0, i);
      }
    }
    if (!first) out.push_back(' ');
    out.append(token);
    first = false;
    if (lastToken) break;
    from = blank + 1;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Takes over the word run and empties the caller's buffer. The two flags live in the caller for
// the whole segment: bSeriesDropped reports a series word left out of the form, and
// bCjkPrefixPending carries a prefix word across the number that follows it.
void SeriesNumbering::AppendSeriesCaption(std::string& sSortForm, std::string& sWordRun, bool bSlashAdjacent,
                                          bool bNumberSeen, bool bFinalRun, bool& bSeriesDropped,
                                          bool& bCjkPrefixPending) {
  const SeriesWordTables& t = SharedSeriesWordTables();
  const std::string run = std::move(sWordRun);
  // A moved-from string has an unspecified value, so it is cleared before the caller fills it
  // again.
  sWordRun.clear();
  const std::string_view w = TrimBlanks(run);
  if (bFinalRun) {
    AppendTrimmed(sSortForm, StandardizeSeriesCaptions(w, bSlashAdjacent));
    return;
  }
  // A lone series word in a segment that has shown no number belongs to what is already in the
  // form. With "A 00000003" there, the result is "A SER 00000003", so the insertion can fall
  // before text that an earlier segment wrote.
  if (w.find(' ') == std::string_view::npos && !bNumberSeen && t.SeriesWords.Has(w) && w.size() > 3) {
    const size_t k = sSortForm.rfind(' ');
    if (k == std::string::npos) {
      sSortForm.insert(0, "SER ");
    } else if (k + 1 < sSortForm.size() && IsDigit(sSortForm[k + 1])) {
      sSortForm.insert(k + 1, "SER ");
    } else {
      sSortForm.append(" SER");
    }
    bSeriesDropped = false;
    return;
  }
  std::string_view rest = w;
  while (!rest.empty()) {
    const size_t blank = rest.find(' ');
    std::string_view tok = blank == std::string_view::npos ? rest : rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(blank + 1));
    if (tok.empty() || tok == "\x1F") continue;
    std::string piece;
    enum class Pending { kNone, kNew, kHors, kSeries } pending = Pending::kNone;
    const SeriesWordList* partner = nullptr;
    std::string_view replacement;
    bool pairing = false;
    // The order of these tests matters: a word found in several lists is handled by the first one
    // that has it.
    if (t.NewSeriesWords.Has(tok)) {
      pending = Pending::kNew;
      partner = &t.SeriesWords;
      replacement = "NEW SER";
      pairing = true;
    } else if (t.HorsSerieWords.Has(tok)) {
      pending = Pending::kHors;
      partner = &t.SeriesWords;
      replacement = "HORS SER";
      pairing = true;
    } else if (t.NewSeriesAbbreviations.Has(tok)) {
      // The abbreviation stands for the whole phrase, and the words after it in this run are
      // discarded.
      AppendTrimmed(sSortForm, "NEW SER");
      return;
    } else if (t.SeriesWords.Has(tok)) {
      pending = Pending::kSeries;
      partner = &t.NewSeriesWords;
      replacement = "NEW SER";
      pairing = true;
      if (!sSortForm.empty()) {
        const std::string_view last = series_text::LastWord(sSortForm);
        if (last.substr(0, 4) == "GANZ" || last.substr(0, 4) == "WHOL") {
          AppendTrimmed(sSortForm, tok);
          continue;
        }
        // A series word between other words, with no number on either side, is ordinary text and
        // stays.
        if (!IsDigit(sSortForm.back()) && !rest.empty() && !IsDigit(rest[0])) {
          AppendTrimmed(sSortForm, tok);
          continue;
        }
      }
    } else if (t.CaptionWords.Has(tok)) {
      if (t.CjkOrdinalPrefixWords.Has(tok) && rest.empty()) bCjkPrefixPending = true;
      continue;
    } else {
      if (t.CjkOrdinalPrefixWords.Has(tok) && rest.empty()) {
        bCjkPrefixPending = true;
        continue;
      }
      // Any word that reaches this point uses up the pending prefix, whether or not it is a
      // caption. Only a caption directly completing the prefix is dropped.
      if (bCjkPrefixPending) {
        bCjkPrefixPending = false;
        if (t.CjkCaptionWords.Has(Norm(tok))) continue;
      }
      const std::string_view standard = bSlashAdjacent || !t.CaptionStandardFormWords.Has(tok)
                                            ? std::string_view()
                                            : NextStarredForm(t.CaptionStandardForms, tok);
      AppendTrimmed(sSortForm, standard.empty() ? Norm(tok) : std::string(standard));
      continue;
    }
    if (!pairing) continue;
    // At the end of a run there is no partner to pair with. A single letter may be a designation
    // and is kept; a longer series word is only flagged, for the caller to place "SER"; a longer
    // word of the other two kinds leaves nothing.
    if (rest.empty()) {
      if (tok.size() == 1) {
        AppendTrimmed(sSortForm, tok);
      } else if (pending == Pending::kSeries) {
        bSeriesDropped = true;
      }
      continue;
    }
    const std::string_view next = series_text::FirstWord(rest);
    // Both words of the pair are consumed here, so a new-series word and a series word give one
    // "NEW SER" in either order.
    if (partner->Has(next)) {
      rest = TrimBlanks(rest.substr(next.size()));
      AppendTrimmed(sSortForm, replacement);
      continue;
    }
    if (pending == Pending::kSeries) {
      if (LastTokenIsHors(sSortForm)) {
        // The outside-the-series word before this series word makes the
        // pair, which stays in the form.
        RemoveLastToken(sSortForm);
        AppendTrimmed(sSortForm, "HORS SER");
      } else if (tok.size() == 1) {
        AppendTrimmed(sSortForm, tok);
      } else {
        bSeriesDropped = true;
      }
    } else if (pending == Pending::kHors) {
      if (LastTokenIsHors(sSortForm)) {
        RemoveLastToken(sSortForm);
        AppendTrimmed(sSortForm, "HORS SER");
      } else {
        AppendTrimmed(sSortForm, tok);
      }
    } else {
      AppendTrimmed(sSortForm, tok);
    }
    (void)piece;
  }
}

void SeriesNumbering::NormalizeSeriesNumberSegment(std::string& sSortForm, std::string_view sSegment,
                                                   std::string_view /*sNumbering*/, std::string_view sSeparatorAfter,
                                                   std::string_view sSeparatorBefore, bool bLastSegment) {
  const SeriesWordTables& t = SharedSeriesWordTables();
  // The form as it was on entry is its first l octets throughout: every
  // change below is made after them.
  const size_t l = sSortForm.size();
  const bool slashAdjacent = sSeparatorAfter == "/" || sSeparatorBefore == "/";
  // Tells which kind of run the buffer is collecting: digits when true, words when false.
  bool numberState = !sSegment.empty() && IsDigit(sSegment[0]);
  const size_t walkLength = sSegment.size();
  const std::string seg = RemoveOrdinalEndings(sSegment, bLastSegment);
  bool numberSeen = false, firstRunDone = false, seriesDropped = false, seriesFront = false, cjk = false;
  std::string buffer;
  auto wordRun = [&](bool finalRun) {
    AppendSeriesCaption(sSortForm, buffer, slashAdjacent, numberSeen, finalRun, seriesDropped, cjk);
    // Only the first word run can ask for "SER" in front; a series word dropped in a later run
    // leaves the form alone.
    if (seriesDropped && !firstRunDone) seriesFront = true;
    firstRunDone = true;
  };
  for (size_t i = 0; i < walkLength && i < seg.size(); ++i) {
    const char c = seg[i];
    if (c == ' ' && numberState) {
      numberSeen = true;
      AppendPaddedNumber(sSortForm, buffer);
      if (i + 1 == walkLength) break;
      numberState = i + 1 < seg.size() && IsDigit(seg[i + 1]);
    } else if (c == ' ' || (!IsDigit(c) && !numberState)) {
      buffer.push_back(c);
    } else if (IsDigit(c) && numberState) {
      buffer.push_back(c);
    } else if (numberState) {
      // A character directly after digits ends the number, and the hyphen records that no blank
      // stood between: "12A" gives 00000012 and a word run "-A".
      numberSeen = true;
      AppendPaddedNumber(sSortForm, buffer);
      buffer.assign("-");
      buffer.push_back(c);
      numberState = false;
    } else {
      numberSeen = true;
      // The same mark for a letter directly before a digit: "A12" sends "A-", while "A 12" ends in
      // a blank and gets no hyphen.
      if (!buffer.empty() && series_text::IsUpper(buffer.back())) buffer.push_back('-');
      wordRun(false);
      buffer.assign(1, c);
      numberState = true;
    }
  }
  if (!buffer.empty()) {
    if (numberState) {
      AppendPaddedNumber(sSortForm, buffer);
    } else {
      wordRun(bLastSegment || (sSeparatorAfter == "/" && sSeparatorBefore == "/" && !numberSeen));
    }
  }
  // The search starts at l, so a "SER" from an earlier segment does not count. With "A" on entry
  // and "A 00000003" now, inserting at l + 1 skips the joining blank and gives "A SER 00000003".
  if (seriesFront && sSortForm.find("SER", l) == std::string::npos) {
    if (l == 0) {
      sSortForm = std::string(TrimBlanks("SER " + sSortForm));
    } else if (sSortForm.size() > l) {
      sSortForm.insert(l + 1, "SER ");
    } else {
      sSortForm.append(" SER");
    }
  }
  // The segment's output, looked at in place; only a series word at its
  // end leads to a copy.
  const std::string_view out = l == 0 ? std::string_view(sSortForm)
                                      : TrimBlanks(std::string_view(sSortForm).substr(std::min(l, sSortForm.size())));
  // Rewrites everything after the entry part. It changes the string that out and body look into,
  // so neither may be read afterwards.
  auto withPrefix = [&](std::string piece) {
    sSortForm.resize(l);
    sSortForm.append(" SER ");
    sSortForm.append(piece);
    if (TrimBlanks(sSortForm).size() != sSortForm.size()) sSortForm = std::string(TrimBlanks(sSortForm));
  };
  const size_t k = out.rfind(' ');
  std::string_view body;  // the output without its final " SER"
  if (k != std::string_view::npos && k > 1 && t.SeriesWords.Has(out.substr(k + 1))) {
    body = out.substr(0, k);
  } else if (out.size() >= 4 && out.substr(out.size() - 4) == " SER") {
    body = out.substr(0, out.size() - 4);
  } else {
    return;
  }
  // A copy, because withPrefix overwrites the form this text comes from.
  const std::string p(TrimBlanks(body));
  const size_t k2 = p.rfind(' ');
  if (k2 == std::string::npos) {
    // A zero in third place marks a padded number: "00000003 SER" becomes "SER 00000003", whereas
    // 123456, padded to "00123456", keeps its place.
    if (!p.empty() && IsDigit(p[0]) && p.size() > 2 && p[2] == '0') withPrefix(p);
    return;
  }
  const std::string_view w = std::string_view(p).substr(k2 + 1);
  const std::string_view before = TrimBlanks(std::string_view(p).substr(0, k2));
  // One A, D or E between number and series word is dropped in the move: "00000003 E SER" becomes
  // "SER 00000003". With any other word there the form stays as it is.
  if (before.find(' ') == std::string_view::npos && !before.empty() && IsDigit(before[0]) && before.size() > 2 &&
      before[2] == '0' && (w == "A" || w == "D" || w == "E"))
    withPrefix(std::string(before));
}

}  // namespace vellory
