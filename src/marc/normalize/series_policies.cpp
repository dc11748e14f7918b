// Series numbering patterns (a numbering reduced to its shape: V 0, NO 0
// PT 0, R for a Roman numeral) and the series treatment policies of a
// series authority record (fields 642 and 644 to 646, each with the $5 of
// the institution it speaks for).
//
// The policy members read the record's fields straight from the store, in
// chain order, passing over deleted fields and subfields as the searches
// do; they never move the cursor nor touch what the searches remember, so a
// caller may ask them inside a search loop of its own.
#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// Every occurrence of "0" + middle + "0" becomes "0", the first occurrence
// each time, until none is left. A removal cannot make an occurrence that
// ends before it, so one pass from the left, in place, does the same.
void JoinZeros(std::string& s, std::string_view middle) {
  size_t w = 0;
  for (size_t i = 0; i < s.size();) {
    bool join = s[i] == '0' && i + 1 + middle.size() < s.size() && s[i + 1 + middle.size()] == '0';
    for (size_t k = 0; join && k < middle.size(); ++k) join = s[i + 1 + k] == middle[k];
    if (join) {
      i += 1 + middle.size();  // the first zero and the middle go
      continue;
    }
    s[w++] = s[i++];
  }
  s.resize(w);
}

// Runs of c become one c, in place.
void OneOfEachRun(std::string& s, char c) {
  const char pair[2] = {c, c};
  if (std::string_view(s).find(std::string_view(pair, 2)) == std::string_view::npos) return;
  size_t w = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] != c || w == 0 || s[w - 1] != c) s[w++] = s[i];
  s.resize(w);
}

// A text can be a Roman numeral only when it is made of the capitals that
// write one: IsThisARomanNumeral compares it as passed with the numeral's
// spellings. The test is asked only of such texts.
bool MayBeRoman(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c != 'I' && c != 'V' && c != 'X' && c != 'L' && c != 'C' && c != 'D' && c != 'M') return false;
  return true;
}

// Puts the record's normalization scheme back however the call leaves.
class SchemeGuard {
 public:
  SchemeGuard(Utf8MarcRecordClass& r, std::string_view scheme) : r_(r), saved_(r.NormalizationScheme()) {
    changed_ = saved_ != scheme;
    if (changed_) r_.NormalizationScheme(scheme);
  }
  ~SchemeGuard() {
    if (changed_) r_.NormalizationScheme(saved_);
  }
  SchemeGuard(const SchemeGuard&) = delete;
  SchemeGuard& operator=(const SchemeGuard&) = delete;

 private:
  Utf8MarcRecordClass& r_;
  std::string saved_;
  bool changed_ = false;
};

}  // namespace

// ---- Patterns ---------------------------------------------------------------

std::string Utf8MarcRecordClass::ReduceSeriesNumberingToPattern1(std::string_view sSeriesNumbering) {
  std::string s;
  {
    // With scheme "P" a subfield delimiter would survive the comparison form.
    std::optional<SchemeGuard> guard;
    if (Utf8Mode()) guard.emplace(*this, "V");
    NormStringInto(sSeriesNumbering, true, "V", s);
    if (!s.empty() && s[0] == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
  }
  if (s.empty()) return {};
  if (StartsWith(s, "N F ")) {
    s = std::string(TrimBlanks(std::string_view(s).substr(4)));
  } else if (StartsWith(s, "NEW SER ")) {
    s = std::string(TrimBlanks(std::string_view(s).substr(8)));
  } else if (StartsWith(s, "NOUV SER ")) {
    s = std::string(TrimBlanks(std::string_view(s).substr(9)));
  }
  if (EndsWith(s, " ETC")) s = std::string(TrimBlanks(std::string_view(s).substr(0, s.size() - 4)));
  for (char& c : s)
    if (c >= '0' && c <= '9') c = '0';
  JoinZeros(s, " ");
  OneOfEachRun(s, '0');
  if (s.size() > 4 && EndsWith(s, " ETC")) s.resize(s.size() - 4);
  if (MayBeRoman(s) && IsThisARomanNumeral(s)) return "R";
  return s;
}

namespace {

// The numbering less a final " etc." (and its comma) and a leading
// new-series phrase, as a view of it. The tests read the text in upper case,
// and only its first ten and last five octets: with foldHere (ASCII text in
// UTF-8 mode) it is compared without case (a subfield code SafeUCase would
// keep cannot fall inside the phrases tested); anything else is upper-cased
// by SafeUCase.
std::string_view WithoutSeriesPhrases(Utf8MarcRecordClass& r, std::string_view w, bool foldHere) {
  std::string u;
  std::string_view head, tail;
  if (foldHere) {
    head = w.substr(0, 10);
    tail = w.substr(w.size() - std::min<size_t>(5, w.size()));
  } else {
    u = r.SafeUCase(w);
    head = std::string_view(u).substr(0, 10);
    tail = std::string_view(u).substr(u.size() - std::min<size_t>(5, u.size()));
  }
  // Equal to an upper-case ASCII phrase, the text read in upper case.
  auto sameUpper = [foldHere](std::string_view text, std::string_view phrase) {
    if (text.size() != phrase.size()) return false;
    for (size_t k = 0; k < text.size(); ++k) {
      char c = text[k];
      if (foldHere && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != phrase[k]) return false;
    }
    return true;
  };
  if (sameUpper(tail, " ETC.") && w.size() >= 4) {
    w = TrimBlanks(w.substr(0, w.size() - 4));
    if (EndsWith(w, ",")) w = TrimBlanks(w.substr(0, w.size() - 1));
  }
  // A leading new-series phrase: the first that matches decides.
  static constexpr std::pair<std::string_view, size_t> kPrefixes[] = {
      {"N.F.", 4},      {"N. F.", 5},     {"NEW SER.", 8},    {"NEW SER ", 8},
      {"NOUV.SER.", 9}, {"NOUV SER ", 9}, {"NOUV. SER.", 10},
  };
  for (const auto& [prefix, cut] : kPrefixes) {
    if (sameUpper(head.substr(0, prefix.size()), prefix)) {
      w = TrimBlanks(w.substr(std::min(cut, w.size())));
      break;
    }
  }
  return w;
}

// The pattern of ASCII text in UTF-8 mode: the only letters and numbers are
// a-z, A-Z and 0-9, so each octet's class is read from a table. A capital
// stays beside a lower-case letter; every digit is a zero.
std::string AsciiNumberingPattern(std::string_view w) {
  enum : unsigned char { kOther, kLower, kUpper, kDigit };
  static constexpr auto kClass = [] {
    std::array<unsigned char, 128> t{};
    for (int c = 'a'; c <= 'z'; ++c) t[c] = kLower;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = kUpper;
    for (int c = '0'; c <= '9'; ++c) t[c] = kDigit;
    return t;
  }();
  std::string out(w.size(), ' ');
  unsigned char before = kOther;
  unsigned char here = w.empty() ? kOther : kClass[static_cast<unsigned char>(w[0])];
  for (size_t i = 0; i < w.size(); ++i) {
    const unsigned char next = i + 1 < w.size() ? kClass[static_cast<unsigned char>(w[i + 1])] : kOther;
    char c = w[i];
    if (here == kDigit)
      c = '0';
    else if (here == kUpper && before != kLower && next != kLower)
      c = 'A';
    out[i] = c;
    before = here;
    here = next;
  }
  return out;
}

// The pattern of UTF-8 text: each character once, by its category; a
// capital stays beside a lower-case letter. The categories are read through
// a window of three characters: the one before, this one and the next.
std::string Utf8NumberingPattern(Utf8MarcRecordClass& r, std::string_view w) {
  std::string out;
  out.reserve(w.size());
  Utf8CharClass& cc = r.CharClass();
  auto charLength = [&](size_t i) {
    size_t n = Utf8LeadOctets(static_cast<unsigned char>(w[i]));
    return std::min(n == 0 ? size_t{1} : n, w.size() - i);
  };
  // A category as its two letters in one number.
  auto code = [](char a, char b) {
    return static_cast<uint16_t>((static_cast<unsigned char>(a) << 8) | static_cast<unsigned char>(b));
  };
  constexpr uint16_t kLl = ('L' << 8) | 'l', kLu = ('L' << 8) | 'u', kLt = ('L' << 8) | 't';
  constexpr uint16_t kNd = ('N' << 8) | 'd', kNl = ('N' << 8) | 'l', kNo = ('N' << 8) | 'o';
  auto categoryAt = [&](size_t i, size_t n) -> uint16_t {
    const unsigned char c = static_cast<unsigned char>(w[i]);
    if (n == 1 && c < 0x80) {
      // No other ASCII character is a letter or a number.
      if (c >= 'a' && c <= 'z') return kLl;
      if (c >= 'A' && c <= 'Z') return kLu;
      if (c >= '0' && c <= '9') return kNd;
      return 0;
    }
    cc.Utf8Char(w.substr(i, n));
    const std::string cat = cc.Utf8CharCategory();
    return cat.size() == 2 ? code(cat[0], cat[1]) : 0;
  };
  uint16_t before = 0, here = 0, next = 0;
  size_t i = 0, n = w.empty() ? 0 : charLength(0);
  if (!w.empty()) here = categoryAt(0, n);
  while (i < w.size()) {
    const size_t j = i + n;
    const size_t m = j < w.size() ? charLength(j) : 0;
    next = j < w.size() ? categoryAt(j, m) : 0;
    if (here == kNd || here == kNl || here == kNo) {
      out.push_back('0');
    } else if ((here == kLu || here == kLt) && before != kLl && next != kLl) {
      out.push_back('A');
    } else {
      out.append(w, i, n);
    }
    before = here;
    here = next;
    i = j;
    n = m;
  }
  return out;
}

// The pattern of single-octet text: a capital beside a lower-case letter
// stays; the first octet's neighbour is judged by its category.
std::string OctetNumberingPattern(Utf8MarcRecordClass& r, std::string_view w) {
  std::string out(w);
  auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  for (size_t k = out.size(); k-- > 0;) {
    if (out[k] < 'A' || out[k] > 'Z') continue;
    bool keep;
    if (k == 0) {
      keep = out.size() > 1 && r.CharCategory(w.substr(1, 1)) == "Ll";
    } else {
      keep = lower(w[k - 1]) || (k + 1 < w.size() && lower(w[k + 1]));
    }
    if (!keep) out[k] = 'A';
  }
  for (char& c : out)
    if (c >= '0' && c <= '9') c = '0';
  return out;
}

// The joins of a pattern, in this order. A join keeps the right-hand zero
// and the text around the pair, so it never makes an occurrence of a middle
// that was not there before: the joins whose "0" + middle + "0" is absent
// now are passed over. Then runs of zeros and of capitals become one, and a
// final full stop after a letter or a number goes, with the blanks before it
// and at the start.
void JoinPattern(std::string& out) {
  static constexpr std::string_view kMiddles[] = {" ", "-", ",", ", ", "."};
  bool present[std::size(kMiddles)] = {};
  for (size_t k = 0; k + 2 < out.size(); ++k) {
    if (out[k] != '0') continue;
    for (size_t m = 0; m < std::size(kMiddles); ++m) {
      const std::string_view middle = kMiddles[m];
      const size_t after = k + 1 + middle.size();
      if (after < out.size() && out[after] == '0' && std::string_view(out).substr(k + 1, middle.size()) == middle)
        present[m] = true;
    }
  }
  for (size_t m = 0; m < std::size(kMiddles); ++m)
    if (present[m]) JoinZeros(out, kMiddles[m]);
  OneOfEachRun(out, '0');
  OneOfEachRun(out, 'A');
  auto dropFinalStop = [&out] {
    out.pop_back();
    const std::string_view kept = TrimBlanks(out);
    const size_t from = static_cast<size_t>(kept.data() - out.data());
    out.erase(from + kept.size());
    out.erase(0, from);
  };
  if (EndsWith(out, "A.")) dropFinalStop();
  if (EndsWith(out, "0.")) dropFinalStop();
}

}  // namespace

std::string Utf8MarcRecordClass::ReduceSeriesNumberingToPattern2(std::string_view sSeriesNumbering) {
  // The text is only ever cut at its ends, so it stays a view of the
  // argument until the result is built.
  bool ascii = true;
  for (const char c : sSeriesNumbering)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  const bool foldHere = ascii && Utf8Mode();
  const std::string_view w = WithoutSeriesPhrases(*this, sSeriesNumbering, foldHere);
  if (MayBeRoman(w) && IsThisARomanNumeral(w)) return "R";
  std::string out = foldHere     ? AsciiNumberingPattern(w)
                    : Utf8Mode() ? Utf8NumberingPattern(*this, w)
                                 : OctetNumberingPattern(*this, w);
  JoinPattern(out);
  return out;
}

// ---- Policies ---------------------------------------------------------------

namespace {

using Institution = bool (*)(std::string_view code, const std::vector<std::string>& nuc);

// The codes of a blank-separated list.
std::vector<std::string> CodesOf(std::string_view list) {
  std::vector<std::string> codes;
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && list[i] == ' ') ++i;
    size_t j = i;
    while (j < list.size() && list[j] != ' ') ++j;
    if (j > i) codes.emplace_back(list.substr(i, j - i));
    i = j;
  }
  return codes;
}

// The local codes as NucSubfield5Spaced holds them: each after a delimiter
// and "5".
std::vector<std::string> LocalCodesOf(std::string_view spaced) {
  std::vector<std::string> codes;
  size_t i = 0;
  while ((i = spaced.find("\x1F"
                          "5",
                          i)) != std::string_view::npos) {
    i += 2;
    size_t j = spaced.find(
        "\x1F"
        "5",
        i);
    if (j == std::string_view::npos) j = spaced.size();
    const std::string_view code = TrimBlanks(spaced.substr(i, j - i));
    if (!code.empty()) codes.emplace_back(code);
    i = j;
  }
  return codes;
}

// Index of the code in the list, -1 when it is none of them: a code counts
// only when equal to one, never as the beginning of one.
int CodeIndex(std::string_view code, const std::vector<std::string>& codes) {
  for (size_t k = 0; k < codes.size(); ++k)
    if (codes[k] == code) return static_cast<int>(k);
  return -1;
}

// The local test of the local members: the $5 up to its first "-".
int LocalIndex(std::string_view sub5, const std::vector<std::string>& local) {
  const size_t dash = sub5.find('-');
  return CodeIndex(sub5.substr(0, dash), local);
}

// The not-local test of the DPCC fallbacks: the $5 trimmed, up to its first
// "-", or failing that its first "/".
bool NotLocal(std::string_view sub5, const std::vector<std::string>& nuc) {
  std::string_view code = TrimBlanks(sub5);
  size_t cut = code.find('-');
  if (cut == std::string_view::npos) cut = code.find('/');
  return CodeIndex(code.substr(0, cut), nuc) < 0;
}

// The fields of one tag, in record order, deleted ones passed over, until
// visit answers true.
template <class Visit>
void ForEachField(const MarcRecordStore& store, std::string_view tag, Visit visit) {
  for (const MarcFieldView f : MarcRecordView(store).Fields())
    if (f.Tag() == tag && visit(f)) return;
}

// The first subfield of a field (deleted ones passed over), or nullptr.
std::optional<MarcSubfieldView> FirstLiveSubfield(const MarcFieldView& f) {
  for (const MarcSubfieldView s : f.Subfields()) return s;
  return std::nullopt;
}

// The policy value of a field and the subfield it comes from: for 642 the
// first $a, for the others the first subfield's first character.
struct PolicyValue {
  bool Found = false;
  int64_t Subfield = -1;
  std::string Value;
};

PolicyValue ValueOf(const MarcFieldView& f, bool numbering, bool utf8) {
  PolicyValue v;
  std::optional<MarcSubfieldView> s;
  for (const MarcSubfieldView e : f.Subfields()) {
    if (!numbering || e.Code() == "a") {
      s = e;
      break;
    }
  }
  if (!s) return v;
  if (numbering) {
    v.Value = s->Text();
  } else {
    const std::string& text = s->Text();
    size_t n = text.empty() ? 0 : 1;
    if (utf8 && !text.empty()) {
      n = Utf8LeadOctets(static_cast<unsigned char>(text[0]));
      n = std::min(n == 0 ? size_t{1} : n, text.size());
    }
    v.Value = text.substr(0, n);
  }
  v.Found = true;
  v.Subfield = s->Slot();
  return v;
}

// Calls test with the text of each $5 after the subfield in slot `after`,
// in order, until it answers true; whether one did.
template <class Test>
bool AnySub5After(const MarcFieldView& f, int64_t after, Test test) {
  for (const MarcSubfieldView s : f.SubfieldsAfter(after))
    if (s.Code() == "5" && test(s.Text())) return true;
  return false;
}

}  // namespace

// The series gate of the DLC and DPCC members: 008/12 one of "abcz" (an
// empty one passes, as an occurrence test lets it), and an 010 field.
static bool SeriesGatePasses(const Utf8MarcRecordClass& r) {
  const std::string type = r.Get008Value(12, 1);
  if (!type.empty() && std::string_view("abcz").find(type) == std::string_view::npos) return false;
  bool has010 = false;
  ForEachField(r.Store(), "010", [&](const MarcFieldView&) { return has010 = true; });
  return has010;
}

namespace {

// The first pass of every member that reads the record: the first field of
// the tag with a $5 that the test accepts.
template <class Test>
bool FirstWithSub5(const Utf8MarcRecordClass& r, std::string_view tag, Test test, std::string& value, int64_t& slot) {
  const bool numbering = tag == "642";
  bool found = false;
  ForEachField(r.Store(), tag, [&](const MarcFieldView& f) {
    const PolicyValue v = ValueOf(f, numbering, r.Utf8Mode());
    if (!v.Found || !AnySub5After(f, v.Subfield, test)) return false;
    value = v.Value;
    slot = f.Slot();
    return found = true;
  });
  return found;
}

bool IsDlc(std::string_view sub5) { return sub5.substr(0, 3) == "DLC"; }
bool IsDpcc(std::string_view sub5) { return sub5.substr(0, 4) == "DPCC"; }

std::string DlcMember(const Utf8MarcRecordClass& r, std::string_view tag, int64_t& slot) {
  std::string value;
  if (!SeriesGatePasses(r)) return {};
  FirstWithSub5(r, tag, IsDlc, value, slot);
  return value;
}

std::string LocalMember(const Utf8MarcRecordClass& r, std::string_view tag, int64_t& slot) {
  const std::vector<std::string> local = LocalCodesOf(r.NucSubfield5Spaced());
  std::string value;
  if (local.empty()) return {};
  FirstWithSub5(
      r, tag, [&](std::string_view sub5) { return LocalIndex(sub5, local) >= 0; }, value, slot);
  return value;
}

}  // namespace

std::string Utf8MarcRecordClass::SeriesAnalysisPolicyDlc(int64_t& lReturnFieldPointer) const {
  return DlcMember(*this, "644", lReturnFieldPointer);
}
std::string Utf8MarcRecordClass::SeriesClassificationPolicyDlc(int64_t& lReturnFieldPointer) const {
  return DlcMember(*this, "646", lReturnFieldPointer);
}
std::string Utf8MarcRecordClass::SeriesTracingPolicyDlc(int64_t& lReturnFieldPointer) const {
  return DlcMember(*this, "645", lReturnFieldPointer);
}
std::string Utf8MarcRecordClass::SeriesNumberingPatternDlc(int64_t& lReturnFieldPointer) const {
  return DlcMember(*this, "642", lReturnFieldPointer);
}

std::string Utf8MarcRecordClass::SeriesAnalysisPolicyDpcc(int64_t& lReturnFieldPointer) const {
  lReturnFieldPointer = 0;
  return {};
}
std::string Utf8MarcRecordClass::SeriesClassificationPolicyDpcc(int64_t& lReturnFieldPointer) const {
  lReturnFieldPointer = 0;
  return {};
}

std::string Utf8MarcRecordClass::SeriesTracingPolicyDpcc(int64_t& lReturnFieldPointer) const {
  if (!SeriesGatePasses(*this)) return {};
  std::string value;
  if (FirstWithSub5(*this, "645", IsDpcc, value, lReturnFieldPointer)) return value;
  if (Get008Value(12, 1) == "c") {
    lReturnFieldPointer = 0;
    return "n";
  }
  // A traced series whose $5 is not a local code (a DLC $5 counts).
  const std::vector<std::string> nuc = CodesOf(Nuc());
  bool found = false;
  ForEachField(Store(), "645", [&](const MarcFieldView& f) {
    const std::optional<MarcSubfieldView> first = FirstLiveSubfield(f);
    if (!first) return false;
    const std::string& text = first->Text();
    if (text.empty() || text[0] != 't') return false;
    if (!AnySub5After(f, first->Slot(), [&](std::string_view sub5) { return NotLocal(sub5, nuc); })) return false;
    value = text;
    lReturnFieldPointer = f.Slot();
    return found = true;
  });
  if (found) return value;
  lReturnFieldPointer = 0;
  return {};
}

std::string Utf8MarcRecordClass::SeriesNumberingPatternDpcc(int64_t& lReturnFieldPointer) const {
  if (!SeriesGatePasses(*this)) return {};
  std::string value;
  if (FirstWithSub5(*this, "642", IsDpcc, value, lReturnFieldPointer)) return value;
  // The first subfield of a 642 whose $5 is neither DLC nor local.
  const std::vector<std::string> nuc = CodesOf(Nuc());
  bool found = false;
  ForEachField(Store(), "642", [&](const MarcFieldView& f) {
    const std::optional<MarcSubfieldView> first = FirstLiveSubfield(f);
    if (!first) return false;
    if (!AnySub5After(f, first->Slot(),
                      [&](std::string_view sub5) { return !IsDlc(TrimBlanks(sub5)) && NotLocal(sub5, nuc); }))
      return false;
    value = first->Text();
    lReturnFieldPointer = f.Slot();
    return found = true;
  });
  if (found) return value;
  lReturnFieldPointer = 0;
  return {};
}

std::string Utf8MarcRecordClass::SeriesAnalysisPolicyLocal(int64_t& lReturnFieldPointer) const {
  return LocalMember(*this, "644", lReturnFieldPointer);
}
std::string Utf8MarcRecordClass::SeriesClassificationPolicyLocal(int64_t& lReturnFieldPointer) const {
  return LocalMember(*this, "646", lReturnFieldPointer);
}
std::string Utf8MarcRecordClass::SeriesNumberingPatternLocal(int64_t& lReturnFieldPointer) const {
  return LocalMember(*this, "642", lReturnFieldPointer);
}

std::string Utf8MarcRecordClass::SeriesTracingPolicyLocal(int64_t& lReturnFieldPointer) const {
  // The first local code wins wherever its field stands; a field for a
  // later code is kept in case no field speaks for the first.
  const std::vector<std::string> local = LocalCodesOf(NucSubfield5Spaced());
  if (local.empty()) return {};
  std::string value, laterValue;
  int64_t laterSlot = -1;
  bool decided = false;
  ForEachField(Store(), "645", [&](const MarcFieldView& f) {
    const int64_t at = f.Slot();
    const PolicyValue v = ValueOf(f, false, Utf8Mode());
    if (!v.Found) return false;
    AnySub5After(f, v.Subfield, [&](std::string_view sub5) {
      const int k = LocalIndex(sub5, local);
      if (k == 0) {
        decided = true;
      } else if (k > 0 && laterSlot < 0) {
        laterSlot = at;
        laterValue = v.Value;
      }
      return decided;
    });
    if (!decided) return false;
    value = v.Value;
    lReturnFieldPointer = at;
    return true;
  });
  if (decided) return value;
  if (laterSlot >= 0) {
    lReturnFieldPointer = laterSlot;
    return laterValue;
  }
  return {};
}

}  // namespace vellory
