// Utf8MarcRecordClass: the NACO form of a subfield text, and the normal
// forms of whole fields.
#include <string>
#include <string_view>

#include "marc/record_internal.h"

namespace vellory {

using marc_internal::kDelimiter;

namespace {

// Collapses blank runs to one blank and trims, in place.
void CollapseAndTrim(std::string& s) {
  // w is the write position and never passes the read position r, so the text can be compacted in
  // its own buffer.
  size_t w = 0;
  for (size_t r = 0; r < s.size(); ++r) {
    // A blank is dropped when nothing has been written yet or when the last octet written is a
    // blank, so "  A  B " becomes "A B " at the end of the loop.
    if (s[r] == ' ' && (w == 0 || s[w - 1] == ' ')) continue;
    s[w++] = s[r];
  }
  // The loop leaves at most one blank at the end, so one step back is enough; the check on w
  // covers empty and all-blank input.
  if (w > 0 && s[w - 1] == ' ') --w;
  s.resize(w);
}

bool IsOneOf(std::string_view tag, std::initializer_list<std::string_view> tags) {
  for (std::string_view t : tags)
    if (tag == t) return true;
  return false;
}

// Puts the record's normalization scheme back when a member that set it
// for its own work ends, on every path.
class SchemeRestorer {
 public:
  // Keeps a reference to the record and its own copy of the current scheme, so the record must
  // outlive this object.
  explicit SchemeRestorer(Utf8MarcRecordClass& record) : record_(record), saved_(record.NormalizationScheme()) {}
  // Goes through the same setter that callers use, with a value the getter returned, so the record
  // ends with the scheme it had on entry.
  ~SchemeRestorer() { record_.NormalizationScheme(saved_); }
  // A copy would set the scheme a second time, when the copy ends.
  SchemeRestorer(const SchemeRestorer&) = delete;
  SchemeRestorer& operator=(const SchemeRestorer&) = delete;

 private:
  Utf8MarcRecordClass& record_;
  std::string saved_;
};

}  // namespace

std::string Utf8MarcRecordClass::NormStringNaco(std::string_view sCharacterString, bool bTrim, std::string_view sScheme,
                                                std::string_view sRecordFormat, std::string_view sTag,
                                                std::string_view sSfdCode) {
  std::string out;
  NormStringNacoInto(sCharacterString, bTrim, sScheme, sRecordFormat, sTag, sSfdCode, out);
  return out;
}

// Decides from format, tag and code whether a comma or hyphens may survive, lets NormStringCore
// build the form, then corrects those two marks. The result replaces what out held, so a caller
// can reuse one buffer; the input must not view into out, which is cleared before the input is
// read.
void Utf8MarcRecordClass::NormStringNacoInto(std::string_view sCharacterString, bool bTrim, std::string_view sScheme,
                                             std::string_view sRecordFormat, std::string_view sTag,
                                             std::string_view sSfdCode, std::string& out) {
  bool keep_comma = false, keep_hyphen = false;
  // The scheme letter is compared exactly. With "Q", "V" or "p", or outside UTF-8 mode, both flags
  // stay false and the core's form gets no comma or hyphen step.
  if (utf8Mode_ && sScheme == "P" && !sTag.empty()) {
    const char t0 = sTag[0];
    // Formats other than exactly "A" and "B" never count as headings here. For "B" the first digit
    // 3, 5 or 9 rules a tag out, so 700 $a keeps its comma and 300 $a does not.
    const bool heading = (sRecordFormat == "A" && (t0 == '1' || t0 == '4' || t0 == '5')) ||
                         (sRecordFormat == "B" && std::string_view("124678").find(t0) != std::string_view::npos);
    keep_comma = heading && sSfdCode == "a";
    // Hyphens matter in $d of tags ending in 00: 100 $d "1950-" keeps its hyphen, while 110 $d
    // gives "1950".
    keep_hyphen = heading && sSfdCode == "d" && sTag.size() >= 3 && sTag.substr(1, 2) == "00";
  }
  out.clear();
  NormStringCore(sCharacterString, bTrim, sScheme, keep_comma, keep_hyphen, out);
  // The core's form is collapsed, and trimmed when bTrim; only what the
  // comma and hyphen steps change needs collapsing again.
  bool changed = !bTrim;
  // A kept comma at the very end separates nothing and goes: "Smith," gives "SMITH". Removing it
  // can bare a blank before it, hence the new collapse.
  if (keep_comma && !out.empty() && out.back() == ',') {
    out.pop_back();
    changed = true;
  }
  // A hyphen at either end makes all hyphens stay, as in "1950-" or "-1980". With none at the ends
  // they become blanks, so "1900-1980" gives "1900 1980".
  if (keep_hyphen && !out.empty() && out.front() != '-' && out.back() != '-') {
    for (char& c : out) {
      if (c == '-') {
        c = ' ';
        changed = true;
      }
    }
  }
  if (changed) CollapseAndTrim(out);
}

// The result is used as a set of codes: callers look one code up in it, so neither the order nor a
// repeated letter matters. Tags outside the tables get the whole alphabet, and digits are in no
// list.
std::string Utf8MarcRecordClass::ListSubfieldsForNormalization(std::string_view sFormat, std::string_view sTag) const {
  static constexpr std::string_view kAll = "abcdefghijklmnopqrstuvwxyz";
  if (sFormat == "A") {
    std::string_view codes;
    if (IsOneOf(sTag, {"100", "400", "500", "700"}))
      codes = "abcdfgklmnoprsqt";
    else if (IsOneOf(sTag, {"110", "410", "510", "710"}))
      codes = "abcdfgklmnoprst";
    else if (IsOneOf(sTag, {"111", "411", "511", "711"}))
      codes = "abcdefgklnpsqt";
    else if (IsOneOf(sTag, {"130", "430", "530", "730"}))
      codes = "adfgklmnoprst";
    else if (IsOneOf(sTag, {"150", "450", "550", "750"}))
      codes = "abcd";
    else if (IsOneOf(sTag, {"151", "451", "551", "751"}))
      codes = "a";
    else if (IsOneOf(sTag, {"155", "455", "555", "755"}))
      codes = "ab";
    else if (IsOneOf(sTag, {"180", "181", "182", "185", "480", "481", "482", "485", "580", "581", "582", "585", "780",
                            "781", "782", "785"}))
      return "vxyz";
    else
      return std::string(kAll);
    // The 18x, 48x, 58x and 78x tags and the unlisted tags have returned by now, so this adds the
    // subdivision codes to the heading tags alone.
    return std::string(codes) + "vxyz";
  }
  if (!marc_internal::IsBibliographicFormat(sFormat)) return std::string(kAll);
  std::string codes;
  if (IsOneOf(sTag, {"100", "400", "500", "600", "700", "800"}))
    codes = "abcdfgklmnoprsqt";
  else if (IsOneOf(sTag, {"110", "410", "510", "610", "710", "810"}))
    codes = "abcdfgklmnoprst";
  else if (IsOneOf(sTag, {"111", "411", "511", "611", "711", "811"}))
    codes = "abcdefgklnpsqt";
  else if (IsOneOf(sTag, {"130", "440", "490", "530", "630", "730", "830"}))
    codes = "adfgklmnoprst";
  else if (IsOneOf(sTag, {"210", "211", "245", "246", "740"}))
    codes = "abnp";
  else if (sTag == "650")
    codes = "abcd";
  else if (sTag == "651")
    codes = "a";
  else if (sTag == "655")
    codes = "ab";
  else
    codes = kAll;
  // Tags starting with 6 get the subdivision codes even after the full alphabet, so 653 holds v,
  // x, y and z twice, which does no harm to a lookup.
  if (!sTag.empty() && sTag[0] == '6') codes += "vxyz";
  return codes;
}

// Cuts the field at its delimiters, passes the subfields that have text to the process lambda and
// builds two results side by side: the normal form, which is returned, and the raw text of the
// subfields that took part. "P" and "Q" keep delimiters and codes; any other scheme gives plain
// words joined by blanks.
std::string Utf8MarcRecordClass::NormalizeWholeField(std::string_view sNormalizationScheme,
                                                     std::string_view sMarcFormat, std::string_view sTag,
                                                     std::string_view sIndicators, std::string_view sInputText,
                                                     std::string& sReturnedSubfieldsOfInterestButNotNormalized) {
  // Must stand before the first scheme change, so that the caller's scheme comes back however this
  // member ends.
  SchemeRestorer restore(*this);
  bool naco = false, comma_split = false;
  if (sNormalizationScheme == "P") {
    NormalizationScheme("P");
    naco = comma_split = true;
  } else if (sNormalizationScheme == "Q") {
    NormalizationScheme("P");
    naco = true;
    // "Q" divides $a at its comma in personal-name tags, where "P" does so in all tags: 245
    // "Paris, a history" gives "PARIS, A HISTORY" under "P" and "PARIS A HISTORY" under "Q".
    if (sMarcFormat == "A")
      comma_split = IsOneOf(sTag, {"100", "400", "500"});
    else if (marc_internal::IsBibliographicFormat(sMarcFormat))
      comma_split = IsOneOf(sTag, {"100", "400", "500", "600", "700", "800"});
    else
      comma_split = true;
  } else {
    NormalizationScheme("V");
  }
  // The record itself runs under "P" for both forms, but "Q" is handed on to NormStringNaco, which
  // then keeps neither a comma nor hyphens. The value is not used in the plain form.
  const std::string naco_scheme = sNormalizationScheme == "Q" ? "Q" : "P";
  const std::string codes = ListSubfieldsForNormalization(sMarcFormat, sTag);
  std::string& taking_part = sReturnedSubfieldsOfInterestButNotNormalized;
  taking_part.clear();
  // RemoveNonfilingCharacters sets the counting indicator to '0'. The copy shields the caller's
  // indicators, and a second $a in the field then finds a count of zero and keeps its whole text.
  std::string indicators(sIndicators);  // this call's own copy
  std::string result;

  const auto process = [&](char code, std::string_view text) {
    if (codes.find(code) == std::string::npos) return;
    if (code == 'a') {
      const std::string s = RemoveNonfilingCharacters(sMarcFormat, sTag, indicators, text, true);
      taking_part.push_back(kDelimiter);
      taking_part.push_back('a');
      taking_part += s;
      if (naco) {
        result.push_back(kDelimiter);
        result.push_back('a');
        const size_t comma = s.find(',');
        // The first comma divides the text if something follows it: "Smith, John," gives "SMITH"
        // and "JOHN", joined by ", ". With "Smith," nothing follows, so the whole text is
        // normalized at once and the comma is lost.
        if (comma_split && comma != std::string::npos && comma + 1 < s.size()) {
          result += NormString(std::string_view(s).substr(0, comma), true, "V");
          result += ", ";
          result += NormString(std::string_view(s).substr(comma + 1), true, "V");
        } else {
          result += NormString(s, true, "V");
        }
      } else {
        result.push_back(' ');
        result += NormString(s, true, "V");
      }
      return;
    }
    taking_part.push_back(kDelimiter);
    taking_part.push_back(code);
    taking_part.append(text);
    if (naco) {
      // Such a subfield is already in the raw list but stays out of the normal form. Since no code
      // list holds a digit, it is $w that gets here, by way of the full alphabet, as in authority
      // tag 260.
      if (sMarcFormat == "A" && (code == 'w' || (code >= '0' && code <= '9'))) return;
      result.push_back(kDelimiter);
      result.push_back(code);
      result += NormStringNaco(text, true, naco_scheme, sMarcFormat, sTag, std::string_view(&code, 1));
    } else {
      result.push_back(' ');
      result += NormString(text, true, "V");
    }
  };

  std::string_view rest = sInputText;
  const size_t first_a = rest.find(
      "\x1F"
      "a");
  // Whatever stands before the first $a, such as a $6, is dropped. Without an $a the whole text is
  // read, and text ahead of the first delimiter counts as $a.
  if (first_a != std::string_view::npos) rest = TrimBlanks(rest.substr(first_a + 2));
  char code = 'a';
  bool have_code = true;
  while (!rest.empty()) {
    const size_t d = rest.find(kDelimiter);
    if (d == std::string_view::npos) {
      if (have_code) process(code, TrimBlanks(rest));
      rest = {};
      break;
    }
    // Two delimiters in a row mean an empty subfield. It is skipped without a call to process, so
    // it leaves no trace in either result.
    if (d == 0) {
      // A delimiter right away: the current code has no text.
      have_code = rest.size() > 1;
      if (have_code) code = rest[1];
      rest = TrimBlanks(rest.substr(rest.size() > 1 ? 2 : 1));
      continue;
    }
    if (have_code) process(code, TrimBlanks(rest.substr(0, d)));
    // A delimiter as the last octet has no code after it; rest is then empty and the loop ends. A
    // last code without text ends the loop the same way and is never processed.
    have_code = d + 1 < rest.size();
    if (have_code) code = rest[d + 1];
    rest = rest.substr(have_code ? d + 2 : d + 1);
  }
  // In the plain form each part was put in with a blank before it, so the result starts with one
  // that has to go.
  CollapseAndTrim(result);
  return result;
}

std::string Utf8MarcRecordClass::FldNorm() {
  std::string scratch;
  if (store_.Field(fldPointer_) == nullptr) return std::string();
  return NormalizeWholeField("V", MarcRecordFormat(), FldTag(), FldInd(), FldText(), scratch);
}

std::string Utf8MarcRecordClass::FldNormNaco() {
  std::string scratch;
  if (store_.Field(fldPointer_) == nullptr) return std::string();
  return NormalizeWholeField("P", MarcRecordFormat(), FldTag(), FldInd(), FldText(), scratch);
}

std::string Utf8MarcRecordClass::FldNormNacoAlmost() {
  std::string scratch;
  if (store_.Field(fldPointer_) == nullptr) return std::string();
  return NormalizeWholeField("Q", MarcRecordFormat(), FldTag(), FldInd(), FldText(), scratch);
}

// Unlike NormalizeWholeField, this keeps listed subfields that stand before the $a, and leaves the
// text as it is. Fields 00X have no subfields and are returned whole.
std::string Utf8MarcRecordClass::FldTextNormalizable() const {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr) return std::string();
  if (f->Tag.size() >= 2 && f->Tag[0] == '0' && f->Tag[1] == '0') return FldText();
  const std::string codes = ListSubfieldsForNormalization(MarcRecordFormat(), f->Tag);
  std::string text;
  for (const MarcSubfieldView s : RecordView().SubfieldsOf(fldPointer_)) {
    if (s.Code().size() == 1 && codes.find(s.Code()[0]) != std::string::npos) {
      text.push_back(kDelimiter);
      text += s.Code();
      text += s.Text();
    }
  }
  return text;
}

void Utf8MarcRecordClass::FldLoadInfoNormalizable(std::string& sTag, std::string& sIndicators,
                                                  std::string& sField) const {
  sTag = FldTag();
  sIndicators = FldInd();
  sField = FldTextNormalizable();
}

// Works on a field text alone and treats it as an authority heading ("A", "P"), whatever the
// current record is. The tag matters just for the hyphens of $d.
std::string Utf8MarcRecordClass::GenerateNacoFormFromRaw(std::string_view sTag, std::string_view sField) {
  std::string result;
  if (sField.empty()) return result;
  char code = 'a';
  std::string_view rest = sField;
  if (rest[0] == kDelimiter) {
    if (rest.size() < 2) return result;
    code = rest[1];
    rest = rest.substr(2);
  }
  // A code with nothing after it is not read; an empty subfield between two
  // delimiters is.
  while (!rest.empty()) {
    const size_t d = rest.find(kDelimiter);
    const std::string_view text = d == std::string_view::npos ? rest : rest.substr(0, d);
    if (code == 'a') {
      const std::string_view t = TrimBlanks(text);
      // An $a starts the result afresh, so what came before it is lost: "$iSee also$aSmith, John"
      // gives "$aSMITH, JOHN". With several $a the last one wins.
      result.assign(1, kDelimiter);
      result.push_back('a');
      const size_t comma = t.find(',');
      if (comma != std::string_view::npos && comma + 1 < t.size()) {
        result += NormString(t.substr(0, comma), true, "V");
        result += ", ";
        result += NormString(t.substr(comma + 1), true, "V");
      } else {
        result += NormString(t, true, "V");
      }
    } else if (code != 'w' && !(code >= '0' && code <= '9')) {
      result.push_back(kDelimiter);
      result.push_back(code);
      result += NormStringNaco(text, true, "P", "A", sTag, std::string_view(&code, 1));
    }
    // Stops at the last subfield and at a delimiter that ends the text, where reading the next
    // code would run past the end.
    if (d == std::string_view::npos || d + 1 >= rest.size()) break;
    code = rest[d + 1];
    rest = rest.substr(d + 2);
  }
  return result;
}

}  // namespace vellory
