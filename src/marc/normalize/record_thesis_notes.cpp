// Thesis notes: parsing a free-text dissertation note (502) such as
// "Thesis (Ph. D.)--University of Chicago, 1950." into degree type,
// institution, year and other information, and the recast of a record's
// thesis fields (502) into those subfields ($b $g $c $d) when
// RdaReCast502Fields is on.
//
// Some note forms (a degree abbreviation without "Thesis", essays,
// projects) are accepted only in notes of the home institution
// (ThesisHomeInstitution); the campus names (ThesisCampusNames) allow a
// second "--" for a campus of a multi-campus university ("University of
// Missouri--Columbia").
//
// The recast never loses a word: a 502 that holds a subfield besides its
// leading $a, or whose thesis statement holds a word that neither the
// degree nor the other information keeps, stays as it is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {

using marc_internal::kDelimiter;

constexpr std::string_view kThesisWords[] = {
    "THESIS",
    "DISSERTATION",
    "INAUGURAL DISSERTATION",
    "DOCTORAL PROJECT",
    "DISS",
    "THESE",
    "THE AUTHORS THESIS",
    "TESIS",
    "PROEFSKRIFT",
    "THESE COMPLEMENTAIRE",
    "THESISE",
    "THESE DE DOCTORAT DETAT",
    "INAUG DISS",
    "PROEFSCHRIFT",
    "HONORS THESIS",
    "SENIOR THESIS",
    "THE TRANSLATORS THESIS",
    "THE EDITORS THESIS",
    "PROEFSKRIF",
};

// Words accepted before the year of a date.
constexpr std::string_view kDateWords[] = {
    "JANUARY",  "JAN",  "FEBRUARY", "FEB",    "MARCH",  "MAR",       "APRIL", "APR",    "MAY",     "JUNE",
    "JE",       "JULY", "JY",       "AUGUST", "AUG",    "SEPTEMBER", "SEPT",  "SEP",    "OCTOBER", "OCT",
    "NOVEMBER", "NOV",  "DECEMBER", "DEC",    "SPRING", "SUMMER",    "FALL",  "AUTUMN", "WINTER",
};

struct FullName {
  std::string_view Word;
  std::string_view Name;
};
// Month and season words and their full names.
constexpr FullName kFullNames[] = {
    {"JAN", "January"},       {"JANUARY", "January"}, {"FEB", "February"},
    {"FEBRUARY", "February"}, {"MAR", "March"},       {"MARCH", "March"},
    {"APR", "April"},         {"APRIL", "April"},     {"MY", "May"},
    {"MAY", "May"},           {"JN", "June"},         {"JUN", "June"},
    {"JUNE", "June"},         {"JL", "July"},         {"JUL", "July"},
    {"JULY", "July"},         {"AUG", "August"},      {"AUGUST", "August"},
    {"SEP", "September"},     {"SEPT", "September"},  {"SEPTEMBER", "September"},
    {"OCT", "October"},       {"OCTOBER", "October"}, {"NOV", "November"},
    {"NOVEMBER", "November"}, {"DEC", "December"},    {"DECEMBER", "December"},
    {"SPRING", "Spring"},     {"SUMMER", "Summer"},   {"FALL", "Fall"},
    {"AUTUMN", "Autumn"},     {"WINTER", "Winter"},
};

constexpr std::string_view kExclusionPhrases[] = {
    "abstract of",  "based on",        "issued also",  "originally",       "praeses",
    "respondent",   "revision of",     "submitted to", "thesis statement", "translation of",
    "the author's", "under the title", "under title",  "with title",
};

template <size_t N>
bool IsOneOf(std::string_view w, const std::string_view (&list)[N]) {
  for (const std::string_view x : list)
    if (x == w) return true;
  return false;
}

std::string_view FullNameOf(std::string_view word) {
  for (const FullName& f : kFullNames)
    if (f.Word == word) return f.Name;
  return {};
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Trimmed(std::string_view s) { return std::string(TrimBlanks(s)); }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Position of the first (or last) occurrence of needle in text, letter case
// of ASCII ignored; npos when none.
size_t FindNoCase(std::string_view text, std::string_view needle, bool last = false) {
  if (needle.size() > text.size()) return std::string_view::npos;
  size_t found = std::string_view::npos;
  for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
    size_t j = 0;
    while (j < needle.size() && LowerAscii(text[i + j]) == LowerAscii(needle[j])) ++j;
    if (j == needle.size()) {
      if (!last) return i;
      found = i;
    }
  }
  return found;
}

bool ContainsNoCase(std::string_view text, std::string_view needle) {
  return FindNoCase(text, needle) != std::string_view::npos;
}

bool HasDigit(std::string_view s) {
  for (const char c : s)
    if (IsDigit(c)) return true;
  return false;
}

bool AllDigits(std::string_view s) {
  for (const char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

// Octet offset of the character at 0-based character index n (the end
// when the text is shorter).
size_t OffsetOfCharacter(std::string_view s, size_t n) {
  size_t i = 0;
  for (; i < s.size() && n > 0; --n) i += Utf8LeadOctets(static_cast<unsigned char>(s[i]));
  return i < s.size() ? i : s.size();
}

size_t CharacterCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += Utf8LeadOctets(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

// Numeric value of the leading digits (blanks before and among them
// skipped), saturating.
int64_t LeadingNumber(std::string_view s) {
  int64_t v = 0;
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  for (; i < s.size(); ++i) {
    if (s[i] == ' ') continue;
    if (!IsDigit(s[i])) break;
    v = v > 100000000 ? v : v * 10 + (s[i] - '0');
  }
  return v;
}

// A text less one final character c, trimmed.
std::string LessFinal(std::string_view s, char c) {
  std::string t = Trimmed(s);
  if (!t.empty() && t.back() == c) t = Trimmed(std::string_view(t).substr(0, t.size() - 1));
  return t;
}

// A year: four characters, the first 1 or 2 and the others digits.
bool IsYear(std::string_view d) { return d.size() == 4 && (d[0] == '1' || d[0] == '2') && AllDigits(d.substr(1)); }

}  // namespace

bool Utf8MarcRecordClass::IsDegreeAbbreviation(std::string_view norm) {
  if (norm == "PH D" || norm == "M MUSIC" || norm == "D MUSIC" || norm == "ED D" || norm == "D MUS") return true;
  if (norm.empty() || norm.size() % 2 == 0) return false;
  for (size_t i = 0; i < norm.size(); ++i) {
    if (i % 2 == 0 ? !(norm[i] >= 'A' && norm[i] <= 'Z') : norm[i] != ' ') return false;
  }
  return true;
}

bool Utf8MarcRecordClass::ThesisNoteHasExclusionPhrase(std::string_view text) {
  // The phrases are lowercase ASCII: the text is lowered once and each
  // phrase found with the library's search, not compared letter by letter
  // at every position.
  thread_local std::string lowered;
  lowered.assign(text);
  for (char& c : lowered) c = LowerAscii(c);
  for (const std::string_view phrase : kExclusionPhrases)
    if (std::string_view(lowered).find(phrase) != std::string_view::npos) return true;
  return false;
}

void Utf8MarcRecordClass::ThesisCampusNames(std::string_view vNewValue) {
  thesisCampusNames_ = NormString(vNewValue, true, "V");
}

bool Utf8MarcRecordClass::IsThesisCampus(std::string_view norm) const {
  std::string_view list = thesisCampusNames_;
  while (!list.empty()) {
    const size_t blank = list.find(' ');
    if (list.substr(0, blank) == norm) return true;
    if (blank == std::string_view::npos) break;
    list.remove_prefix(blank + 1);
  }
  return false;
}

int32_t Utf8MarcRecordClass::ParseThesisNote(std::string_view sIncomingWhole502Field, std::string_view sDateFrom008_07,
                                             std::string& sReturnedDegreeType, std::string& sReturnedInstitution,
                                             std::string& sReturnedDate, std::string& sReturnedMiscellaneous,
                                             bool bUppercaseDegreeType) {
  ThesisNoteParts parts;
  const int32_t result = ParseThesisNoteParts(sIncomingWhole502Field, sDateFrom008_07, bUppercaseDegreeType, parts);
  sReturnedDegreeType.clear();
  sReturnedInstitution.clear();
  sReturnedDate.clear();
  sReturnedMiscellaneous.clear();
  if (result == 1) {
    sReturnedDegreeType = std::move(parts.Degree);
    sReturnedInstitution = std::move(parts.Institution);
    sReturnedDate = std::move(parts.Date);
    sReturnedMiscellaneous = std::move(parts.Miscellaneous);
  }
  return result;
}

// ParseThesisNoteParts's reading of one note, step by step. Each step
// answers 0 to go on, or the result that ends the parse.
class Utf8MarcRecordClass::ThesisNoteParsing {
 public:
  explicit ThesisNoteParsing(Utf8MarcRecordClass& record) : r_(record), home_(record.thesisHomeInstitution_) {}
  int32_t Parse(std::string_view note, std::string_view date008, bool upperDegree, ThesisNoteParts& out);

 private:
  // Blanks trimmed, a final comma and "---" mended, a bracketed date put
  // after a comma and the other brackets blanked.
  void Prepare(std::string_view note);
  // The subfields a parsable note may hold, and the exclusion phrases.
  int32_t PassGates();
  // The thesis statement and the institution part, at the separator.
  int32_t Separate();
  int32_t SeparateWithoutDoubleHyphen();
  // The degree (and other information) in or before the parentheses.
  int32_t ReadDegree();
  int32_t DegreeOfWord(size_t open, std::string_view inner);
  // The essay rule: "(" expected at character p of the thesis part.
  bool ReadEssay(size_t p, bool prize);
  int32_t ReadInstitutionAndDate(std::string_view date008);
  int32_t CheckDate() const;
  // Extra information after the degree of a home-institution note.
  void HomeInstitutionInformation();
  // A month or season (and day) ending the institution goes to the date.
  void MonthOrSeasonOfInstitution();

  Utf8MarcRecordClass& r_;
  const std::string& home_;
  bool homeNote_ = false;
  std::string s_;              // the note as prepared
  std::string thesis_, inst_;  // the thesis statement, and what follows its separator
  std::string degree_, misc_;
  std::string word_;  // the word before the statement's "(", in comparison form
  std::string institution_, date_;
};

int32_t Utf8MarcRecordClass::ParseThesisNoteParts(std::string_view note, std::string_view date008, bool upperDegree,
                                                  ThesisNoteParts& out) {
  ThesisNoteParsing parsing(*this);
  return parsing.Parse(note, date008, upperDegree, out);
}

int32_t Utf8MarcRecordClass::ThesisNoteParsing::Parse(std::string_view note, std::string_view date008, bool upperDegree,
                                                      ThesisNoteParts& out) {
  Prepare(note);
  if (const int32_t r = PassGates()) return r;
  if (const int32_t r = Separate()) return r;
  if (inst_.empty()) return -6;
  if (const int32_t r = ReadDegree()) return r;

  // ---- Degree checks
  if (!degree_.empty() && degree_[0] == '(') degree_ = Trimmed(std::string_view(degree_).substr(1));
  if (degree_.empty() || IsDigit(degree_[0]) || degree_.compare(0, 3, "III") == 0) return -10;

  if (const int32_t r = ReadInstitutionAndDate(date008)) return r;
  if (const int32_t r = CheckDate()) return r;
  if (homeNote_) HomeInstitutionInformation();
  if (!institution_.empty()) MonthOrSeasonOfInstitution();
  if (const size_t blank = date_.find(' '); blank != std::string::npos) {
    const std::string_view full = FullNameOf(r_.NormString(std::string_view(date_).substr(0, blank), true, "V"));
    if (!full.empty()) date_ = std::string(full) + date_.substr(blank);
  }

  out.Degree = upperDegree ? r_.UCaseFirstWord(degree_, false) : degree_;
  out.Institution = std::move(institution_);
  out.Date = std::move(date_);
  out.Miscellaneous = std::move(misc_);
  out.ThesisPart = std::move(thesis_);
  out.ThesisWord = std::move(word_);
  return 1;
}

void Utf8MarcRecordClass::ThesisNoteParsing::Prepare(std::string_view note) {
  std::string& s = s_;
  s = Trimmed(note);
  if (!s.empty() && s.back() == ',') s = LessFinal(s, ',');
  s = r_.ReplaceCharacters(s, "---", "--", false);
  if (const size_t lb = s.rfind('['); lb != std::string::npos) {
    const std::string t = Trimmed(std::string_view(s).substr(lb + 1));
    if (t.find_first_not_of("0123456789?]u.,") == std::string::npos) {
      std::string before = Trimmed(std::string_view(s).substr(0, lb));
      const bool comma = !before.empty() && before.back() == ',';
      before.append(comma ? " " : ", ");
      before.append(t);
      s = std::move(before);
    }
  }
  for (char& c : s)
    if (c == '[' || c == ']') c = ' ';
  s = r_.RemoveRepeatedCharacters(s, " ");
}

int32_t Utf8MarcRecordClass::ThesisNoteParsing::PassGates() {
  std::string& s = s_;
  for (size_t p = s.find(kDelimiter); p != std::string::npos; p = s.find(kDelimiter, p + 1))
    if (p + 1 < s.size() && (s[p + 1] == 'd' || s[p + 1] == 'c' || s[p + 1] == 'b')) return 99;
  homeNote_ = !home_.empty() && ContainsNoCase(s, home_);
  if (!s.empty() && s[0] == kDelimiter) {
    if (s.size() < 2 || s[1] != 'a') return -2;
    s.erase(0, 2);
  }
  for (size_t p = s.find(kDelimiter); p != std::string::npos; p = s.find(kDelimiter, p + 1))
    if (p + 1 >= s.size() || std::string_view("bcdg").find(s[p + 1]) != std::string_view::npos) return -3;
  if (ThesisNoteHasExclusionPhrase(s)) return -4;
  return 0;
}

int32_t Utf8MarcRecordClass::ThesisNoteParsing::Separate() {
  const std::string_view sv = s_;
  const size_t d = sv.rfind("--");
  if (d == std::string_view::npos) return SeparateWithoutDoubleHyphen();
  size_t sep = d;
  if (sv.substr(0, d + 1).find("--") != std::string_view::npos && sv.substr(0, d + 1).find("--") < d) {
    // Two separators: only for a campus of a multi-campus university.
    const std::string after = Trimmed(sv.substr(d + 2));
    const size_t comma = after.find(", ");
    const size_t university = FindNoCase(sv, "--university");
    if (comma == std::string::npos || !r_.IsThesisCampus(r_.NormString(after.substr(0, comma), true, "V")) ||
        university == std::string_view::npos)
      return -5;
    sep = university;
  }
  thesis_ = Trimmed(sv.substr(0, sep));
  inst_ = Trimmed(sv.substr(sep + 2));
  return 0;
}

int32_t Utf8MarcRecordClass::ThesisNoteParsing::SeparateWithoutDoubleHyphen() {
  std::string& s = s_;
  const std::string_view sv = s;
  if (homeNote_) {
    const size_t q = sv.find("), " + home_.substr(0, 8));
    if (q != std::string_view::npos) {
      thesis_ = Trimmed(sv.substr(0, q + 1));
      inst_ = Trimmed(sv.substr(q + 3));
      return 0;
    }
  }
  if (const size_t p = sv.rfind(" - "); p != std::string_view::npos) {
    thesis_ = Trimmed(sv.substr(0, p));
    inst_ = Trimmed(sv.substr(p + 2));
    return 0;
  }
  if (!homeNote_) return -1;
  const size_t q = sv.rfind(")- ");
  const std::string mba = "Thesis (MBA), " + home_.substr(0, 5);
  if (q != std::string_view::npos) {
    s.insert(q + 1, " ");
    thesis_ = Trimmed(std::string_view(s).substr(0, q + 1));
    inst_ = Trimmed(std::string_view(s).substr(q + 3));
  } else if (FindNoCase(sv.substr(0, mba.size()), mba) == 0) {
    s.replace(12, 2, " -- ");
    thesis_ = s.substr(0, 12);
    inst_ = Trimmed(std::string_view(s).substr(15));
  } else {
    return -1;
  }
  return 0;
}

int32_t Utf8MarcRecordClass::ThesisNoteParsing::ReadDegree() {
  bool retried = false;
  while (true) {
    const size_t h = thesis_.find('(');
    if (h == std::string::npos) {
      if (homeNote_ && IsDegreeAbbreviation(r_.NormString(thesis_, true, "V"))) {
        degree_ = thesis_;
        return 0;
      }
      return -7;
    }
    const size_t l = thesis_.find(')');
    if (l == std::string::npos) {
      if (homeNote_ && !retried) {
        retried = true;
        const size_t m = FindNoCase(s_, "), " + home_.substr(0, 9));
        if (m != std::string::npos) {
          thesis_ = s_.substr(0, m + 1);
          inst_ = Trimmed(std::string_view(s_).substr(m + 3));
          continue;
        }
      }
      return -7;
    }
    if (l <= h + 1) return -7;
    word_ = r_.NormString(std::string_view(thesis_).substr(0, h), true, "V");
    if (CharacterCount(word_) < 2) return -8;
    return DegreeOfWord(h, std::string_view(thesis_).substr(h + 1, l - h - 1));
  }
}

int32_t Utf8MarcRecordClass::ThesisNoteParsing::DegreeOfWord(size_t h, std::string_view inner) {
  const std::string& word = word_;
  if (IsOneOf(word, kThesisWords)) {
    degree_.assign(inner);
  } else if (!homeNote_) {
    return -9;
  } else if (word == "PROJECT" || word == "MEMOIRE") {
    const size_t at = OffsetOfCharacter(thesis_, 8);
    if (at >= thesis_.size() || thesis_[at] != '(') return -9;
    const std::string text = LessFinal(std::string_view(thesis_).substr(at + 1), ')');
    const size_t comma = text.find(',');
    if (comma != std::string::npos) {
      degree_ = Trimmed(std::string_view(text).substr(0, comma));
      misc_ = Trimmed(std::string_view(text).substr(comma + 1));
    } else {
      degree_ = text;
    }
  } else if (word == "RES PROJ" || word == "RESEARCH PROJECT") {
    const size_t hyphen = inner.find('-');
    if (hyphen != std::string_view::npos) {
      degree_ = Trimmed(inner.substr(0, hyphen));
      misc_ = Trimmed(inner.substr(hyphen + 1));
      if (!misc_.empty() && misc_[0] == '-') misc_ = Trimmed(std::string_view(misc_).substr(1));
    } else {
      degree_.assign(inner);
    }
    if (!IsDegreeAbbreviation(r_.NormString(degree_, true, "V"))) return -9;
  } else if (word == "FELLOWSHIP ESSAY") {
    if (!ReadEssay(18, false)) return -9;
  } else if (word == "PRIZE ESSAY") {
    if (!ReadEssay(12, true)) return -9;
  } else if (word == "ESSAY") {
    if (!ReadEssay(7, false)) return -9;
  } else if (word == "RES PROJ D MUS" || word == "RES PROJ D MUSIC" || word == "RES PROJ D") {
    degree_ = "D. Mus.";
  } else if (IsDegreeAbbreviation(word)) {
    degree_ = Trimmed(std::string_view(thesis_).substr(0, h));
    std::string rest = Trimmed(std::string_view(thesis_).substr(h + 1));
    std::string cleaned;
    for (const char c : rest)
      if (c != ')') cleaned.push_back(c);
    misc_ = r_.NormString(cleaned, true, "V").empty() ? std::string() : cleaned;
  } else {
    return -9;
  }
  return 0;
}

bool Utf8MarcRecordClass::ThesisNoteParsing::ReadEssay(size_t p, bool prize) {
  const size_t at = OffsetOfCharacter(thesis_, p - 1);
  if (at >= thesis_.size() || thesis_[at] != '(') return false;
  const std::string text = LessFinal(std::string_view(thesis_).substr(at + 1), ')');
  size_t k = text.find('-');
  if (k == std::string::npos) k = text.find(',');
  if (k != std::string::npos) {
    std::string rest = Trimmed(std::string_view(text).substr(k + 1));
    if (!rest.empty() && rest[0] == '-') rest = Trimmed(std::string_view(rest).substr(1));
    misc_ = r_.UCaseFirstWord(rest, false);
    degree_ = Trimmed(std::string_view(text).substr(0, k));
  } else {
    degree_ = text;
  }
  if (degree_ == "BA")
    degree_ = "B.A.";
  else if (degree_ == "BS")
    degree_ = "B.S.";
  else if (degree_ == "MA")
    degree_ = "M.A.";
  else if (degree_ == "PhB")
    degree_ = "Ph.B.";
  else if (degree_ == "PhD")
    degree_ = "Ph.D.";
  else if (prize && degree_ == "BL")
    degree_ = "B.L.";
  return true;
}

int32_t Utf8MarcRecordClass::ThesisNoteParsing::ReadInstitutionAndDate(std::string_view date008) {
  std::string& institution = institution_;
  std::string& date = date_;
  if (const size_t comma = inst_.rfind(','); comma != std::string::npos) {
    institution = Trimmed(std::string_view(inst_).substr(0, comma));
    date = Trimmed(std::string_view(inst_).substr(comma + 1));
    if (!HasDigit(date)) {
      institution = inst_;
      date.assign(date008);
    }
  } else {
    const std::string p = LessFinal(inst_, '.');
    const size_t n = p.size();
    if (CharacterCount(p) > 7 && (p[n - 4] == '1' || p[n - 4] == '2') && AllDigits(std::string_view(p).substr(n - 3)) &&
        (p[n - 5] == '.' || p[n - 5] == ' ')) {
      date = p.substr(n - 4);
      institution = Trimmed(std::string_view(p).substr(0, n - 4));
    } else if (HasDigit(p)) {
      return -11;
    } else {
      institution = p;
      date.assign(date008);
    }
  }
  if (date.size() > 2 && date.compare(date.size() - 2, 2, "..") == 0 &&
      (date[date.size() - 3] == ' ' || IsDigit(date[date.size() - 3])))
    date = Trimmed(std::string_view(date).substr(0, date.size() - 2));
  if (date.size() > 1 && date.back() == '.' && (date[date.size() - 2] == ' ' || IsDigit(date[date.size() - 2])))
    date = Trimmed(std::string_view(date).substr(0, date.size() - 1));
  return 0;
}

int32_t Utf8MarcRecordClass::ThesisNoteParsing::CheckDate() const {
  const std::string& date = date_;
  if (CharacterCount(date) == 4) return IsYear(date) ? 0 : -12;
  const std::string n = r_.NormString(date, true, "V");
  if (CharacterCount(n) == 4) return IsYear(n) ? 0 : -12;
  if (n.empty()) return -12;
  const size_t p = n.rfind(' ');
  if (p == std::string::npos) return -12;
  const std::string_view w = std::string_view(n).substr(0, p);
  if (IsOneOf(w, kDateWords)) {
    const std::string_view year = std::string_view(n).substr(p + 1);
    if (year.empty() || (year[0] != '1' && year[0] != '2') || !AllDigits(year.substr(1))) return -12;
  } else {
    if (p != 4) return -12;
    if ((n[0] == '1' || n[0] == '2') &&
        (!AllDigits(std::string_view(n).substr(1, 3)) || !AllDigits(std::string_view(n).substr(5))))
      return -12;
  }
  return 0;
}

void Utf8MarcRecordClass::ThesisNoteParsing::HomeInstitutionInformation() {
  if (const size_t k = degree_.find("., "); k != std::string::npos) {
    const std::string rest = Trimmed(std::string_view(degree_).substr(k + 3));
    misc_ = r_.NormString(rest, true, "V").empty() ? std::string() : rest;
    degree_.resize(k + 1);
  }
}

void Utf8MarcRecordClass::ThesisNoteParsing::MonthOrSeasonOfInstitution() {
  std::string& institution = institution_;
  std::string n = r_.NormString(institution, true, "V");
  size_t b = n.rfind(' ');
  std::string day;
  if (b == std::string::npos) return;
  std::string last = n.substr(b + 1);
  const int64_t v = LeadingNumber(last);
  if (v > 0 && v < 32) {
    n.resize(b);
    b = n.rfind(' ');
    if (b == std::string::npos) return;
    day = last;
    last = n.substr(b + 1);
  }
  const std::string_view full = FullNameOf(last);
  if (full.empty() || (!day.empty() && (last == "SUMMER" || last == "FALL" || last == "AUTUMN" || last == "WINTER")))
    return;
  const size_t at = FindNoCase(institution, last, true);
  if (at == std::string::npos) return;
  institution = Trimmed(std::string_view(institution).substr(0, at));
  if (!day.empty()) {
    const size_t dayAt = FindNoCase(institution, day, true);
    if (dayAt != std::string::npos) institution = Trimmed(std::string_view(institution).substr(0, dayAt));
  }
  if (!institution.empty() && (institution.back() == ',' || institution.back() == ';' || institution.back() == ':'))
    institution = Trimmed(std::string_view(institution).substr(0, institution.size() - 1));
  std::string joined(full);
  joined.push_back(' ');
  if (!day.empty()) joined.append(day).append(", ");
  joined.append(date_);
  date_ = std::move(joined);
}

bool Utf8MarcRecordClass::ThesisNoteKeepsEveryWord(const ThesisNoteParts& parts) {
  // The words of the thesis statement, less the thesis word of its row,
  // must each be found in the degree or the other information (compared
  // without blanks, so "B.A." keeps BA).
  std::string packed;
  for (const std::string& part : {NormString(parts.Degree, true, "V"), NormString(parts.Miscellaneous, true, "V")})
    for (const char c : part)
      if (c != ' ') packed.push_back(c);
  const std::string statementText = NormString(parts.ThesisPart, true, "V");
  std::string_view statement = statementText;
  // The row's word stands first; the words after it are checked.
  const std::string_view rowWord = parts.ThesisWord;
  if (!rowWord.empty() && statement.substr(0, rowWord.size()) == rowWord) statement.remove_prefix(rowWord.size());
  while (!statement.empty()) {
    const size_t blank = statement.find(' ');
    const std::string_view w = statement.substr(0, blank);
    if (!w.empty() && packed.find(w) == std::string::npos) return false;
    if (blank == std::string_view::npos) break;
    statement.remove_prefix(blank + 1);
  }
  return true;
}

bool Utf8MarcRecordClass::RecastThesisNoteField() {
  const std::string text = FldText();
  // Only a note that is one $a: any other subfield would be lost or end up
  // inside the institution or the date.
  const size_t first = text.find(kDelimiter);
  if (first != std::string::npos &&
      (first != 0 || text.size() < 2 || text[1] != 'a' || text.find(kDelimiter, 1) != std::string::npos))
    return false;
  ThesisNoteParts parts;
  if (ParseThesisNoteParts(text, Get008Value(7, 4), false, parts) != 1) return false;
  if (!ThesisNoteKeepsEveryWord(parts)) return false;
  std::string out;
  auto add = [&](char code, const std::string& part) {
    if (part.empty()) return;
    out.push_back(kDelimiter);
    out.push_back(code);
    out.append(part);
  };
  add('b', parts.Degree);
  add('g', parts.Miscellaneous);
  add('c', parts.Institution);
  add('d', parts.Date);
  FldText(out);
  return true;
}

int64_t Utf8MarcRecordClass::RecastThesisNotes() {
  if (!rdaRecast502Fields_ || FieldCount() < 1) return 0;
  // The 502 fields are listed first, in one walk of the view: a field whose
  // new text does not fit its place is stored again in another slot. Most
  // records hold none and are done with that walk.
  std::vector<int64_t>& slots = recastSlots_;
  slots.clear();
  for (const MarcFieldView f : RecordView().Fields())
    if (f.Tag() == "502") slots.push_back(f.Slot());
  // The top and bottom marks are cleared, as a search clears them.
  fldAtTop_ = fldAtBottom_ = sfdAtTop_ = sfdAtBottom_ = false;
  if (slots.empty()) return 0;
  // The caller's cursor and remembered searches are put back afterwards.
  const int64_t fld = fldPointer_;
  const int64_t sfd = sfdPointer_;
  const std::string findTag = findTag_;
  const std::string findText = findNormalizedText_;
  const bool wasFound = fldWasFound_;
  int64_t recast = 0;
  for (const int64_t slot : slots) {
    FldPointer(slot);
    if (!FldDeleted() && RecastThesisNoteField()) ++recast;
  }
  findTag_ = findTag;
  findNormalizedText_ = findText;
  FldPointer(fld);
  SfdPointer(sfd);
  fldWasFound_ = wasFound;
  return recast;
}

}  // namespace vellory
