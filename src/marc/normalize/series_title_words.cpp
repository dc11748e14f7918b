// Leading words of a numbering's sorting form that repeat the series title
// (in full, by its first word or by its initials: AUL 12 in Acta
// Universitatis Lodziensis) are removed.
#include <algorithm>

#include "marc/normalize/series_numbering.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"

namespace vellory {

using series_text::IsDigit;

namespace {

// The words are views into s, which must stay unchanged while they are used. None of them is
// empty, and the code below relies on that when it reads the first character of a word.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> w;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) w.push_back(s.substr(i, j - i));
    i = j;
  }
  return w;
}

// Holds the first letter of each word in all, and of each word that is no stop word in sig. THE
// JOURNAL OF HISTORY gives TJOH and JH.
struct Initials {
  std::string all, sig;
};

Initials InitialsOf(std::string_view text, const SeriesWordList& stop) {
  Initials out;
  for (std::string_view w : Words(text)) {
    out.all.push_back(w[0]);
    if (!stop.Has(w)) out.sig.push_back(w[0]);
  }
  return out;
}

// The words in front of the first word that begins with a digit, and the
// text from that word on.
struct LeadSplit {
  std::vector<std::string_view> lead;
  std::string rest;
};

// "AUL 12 A" gives the lead AUL and the rest "12 A". Without a word that begins with a digit, all
// words are lead and rest is empty.
LeadSplit SplitLead(std::string_view s) {
  LeadSplit out;
  const std::vector<std::string_view> words = Words(s);
  for (size_t i = 0; i < words.size(); ++i) {
    if (IsDigit(words[i][0])) {
      out.rest = std::string(TrimBlanks(s.substr(static_cast<size_t>(words[i].data() - s.data()))));
      return out;
    }
    out.lead.push_back(words[i]);
  }
  return out;
}

std::string Joined(const std::vector<std::string_view>& words, std::string_view with) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out.append(with);
    out.append(words[i]);
  }
  return out;
}

// Tests the letters only, not whether they form a proper numeral, so a word such as MILL counts as
// Roman too.
bool IsRomanWord(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) {
    return std::string_view("IVXLCDM").find(c) != std::string_view::npos;
  });
}

bool Contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

std::string HyphensAsBlanks(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '-', ' ');
  return out;
}

std::string WithoutFirstWord(std::string_view s) {
  const size_t k = s.find(' ');
  return k == std::string_view::npos ? std::string() : std::string(TrimBlanks(s.substr(k)));
}

}  // namespace

// Edits s in place through six stages, each of which works on what the earlier ones left. Once s
// begins with a digit, no later stage changes it. The heading sHeading is compared as it comes, so
// it must already be in normalized form; sOriginalHeading is normalized here.
void SeriesNumbering::RemoveSeriesTitleInitials(std::string_view sOriginalHeading, std::string_view sHeading,
                                                std::string& s) {
  const SeriesWordTables& tables = SharedSeriesWordTables();
  auto beginsWithDigit = [&]() { return !s.empty() && IsDigit(s[0]); };
  if (beginsWithDigit()) return;
  {
    // The stars tie the match to a whole entry, and its blank demands a full word: "NEW 5" returns
    // here, but "NEWS 5" does not.
    const std::string first4 = "*" + s.substr(0, 4) + "*";
    if (Contains("*NEW *SER *SUP *", first4) || s.compare(0, 5, "HORS ") == 0) return;
  }
  const std::string_view o = sOriginalHeading;
  const std::string_view h = sHeading;
  // Taken before any stage changes s, so it describes the first word as it came in. A lone word
  // doesn't count as Roman.
  const bool roman = s.find(' ') != std::string::npos && IsRomanWord(series_text::FirstWord(s));

  // Stage 1: the initials of the heading (and of the heading as written,
  // hyphens separating words), then of the heading turned at its "(".
  const LeadSplit first = SplitLead(s);
  const std::string lead = Joined(first.lead, "");
  const bool hadLead = !lead.empty();
  Initials ih = InitialsOf(h, tables.TitleStopWords);
  Initials io;
  if (Contains(o, "-")) io = InitialsOf(Norm(HyphensAsBlanks(o)), tables.TitleStopWords);
  // Captures by reference, so the second call below sees the initials of the turned heading. With
  // the heading ACTA UNIVERSITATIS LODZIENSIS, "AUL 12" has the lead AUL and becomes "12".
  auto leadMatches = [&]() {
    return lead.size() > 1 && lead != "SER" &&
           (Contains(io.all, lead) || Contains(ih.all, lead) || Contains(io.sig, lead) || Contains(ih.sig, lead));
  };
  if (leadMatches()) {
    s = first.rest;
  } else if (const size_t k = o.find('('); k != std::string_view::npos) {
    // "Acta (Lodz Univ)" becomes "(Lodz Univ) Acta", so that initials given in that order can
    // match.
    std::string turned(o.substr(k));
    turned.push_back(' ');
    turned.append(o.substr(0, k));
    turned = r_.RemoveDelimiters(turned, "", "");
    // This replaces the initials even if the lead doesn't match them, and stage 6 then works with
    // the new ones.
    ih = InitialsOf(Norm(turned), tables.TitleStopWords);
    io = Contains(turned, "-") ? InitialsOf(Norm(HyphensAsBlanks(turned)), tables.TitleStopWords) : Initials{};
    if (leadMatches()) s = first.rest;
  }

  // Stage 2: the whole heading among the leading words.
  if (!beginsWithDigit()) {
    const LeadSplit split = SplitLead(s);
    // All leading words go, not just the title: with the heading ACTA MATHEMATICA, "ACTA
    // MATHEMATICA PT 3" becomes "3".
    if (split.lead.size() >= 2 && Contains(Joined(split.lead, " "), h)) s = split.rest;
  }
  // Stage 3: the heading's first word.
  if (!beginsWithDigit()) {
    const size_t blank = s.find(' ');
    if (blank != std::string::npos && blank >= 2) {
      const std::string firstWord = s.substr(0, blank);
      if (firstWord != "SER") {
        // A beginning of the heading is enough, so ACT matches ACTA. Further inside the heading, a
        // match must start a word, and a Roman numeral is left alone.
        if (h.substr(0, firstWord.size()) == firstWord) {
          s = WithoutFirstWord(s);
        } else if (!roman && Contains(h, " " + firstWord)) {
          s = WithoutFirstWord(s);
        }
      }
    }
  }
  // Stage 4: the heading's first word followed by the initials of the
  // others.
  if (!beginsWithDigit() && Contains(h, " ")) {
    const std::vector<std::string_view> hw = Words(h);
    // A heading of blanks only has no words, hence the test. ACTA UNIVERSITATIS LODZIENSIS gives
    // ACTAUL, so "ACTAU 7" becomes "7".
    std::string init(hw.empty() ? std::string_view() : hw[0]);
    for (size_t i = 1; i < hw.size(); ++i) init.push_back(hw[i][0]);
    const size_t blank = s.find(' ');
    if (blank != std::string::npos && blank >= 2 && init.compare(0, blank, s, 0, blank) == 0 && init.size() >= blank)
      s = WithoutFirstWord(s);
  }
  // Stage 5: initials without the articles.
  std::string ini;
  bool hasArticle = false;
  for (std::string_view w : Words(h)) {
    if (tables.TitleArticles.Has(w)) {
      hasArticle = true;
    } else {
      ini.push_back(w[0]);
    }
  }
  if (!beginsWithDigit()) {
    const LeadSplit split = SplitLead(s);
    const std::string lead2 = Joined(split.lead, "");
    if (lead2.size() > 1 && hasArticle && lead2 != "SER" && Contains(ini, lead2)) s = split.rest;
  }
  // Stage 6: word by word, as long as the words belong to the title.
  if (roman || beginsWithDigit() || !hadLead) return;
  const LeadSplit split = SplitLead(s);
  const std::string o6 = Norm(o);
  for (size_t i = 0; i < split.lead.size(); ++i) {
    const std::string_view w = split.lead[i];
    // Leaves s as it is, including the words already passed over.
    if (IsRomanWord(w)) return;
    const bool keepFromHere = w == "SER" || w == "NEW" || w == "HORS" || w.size() == 1 ||
                              !(o6.compare(0, w.size(), w) == 0 || Contains(ih.sig, w) || Contains(ini, w));
    if (keepFromHere) {
      // The first word to keep and everything after it are put together before s is assigned,
      // because the lead words view s. For ACTA UNIVERSITATIS LODZIENSIS, "AUL PT 3" becomes "PT
      // 3".
      std::string out(w);
      out.push_back(' ');
      for (size_t j = i + 1; j < split.lead.size(); ++j) {
        out.append(split.lead[j]);
        out.push_back(' ');
      }
      out.append(split.rest);
      s = std::string(TrimBlanks(out));
      return;
    }
    // Every leading word belonged to the title, so only the text from the first digit word
    // remains.
    if (i + 1 == split.lead.size()) {
      s = split.rest;
      return;
    }
  }
}

}  // namespace vellory
