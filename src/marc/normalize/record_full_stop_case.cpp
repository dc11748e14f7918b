// Final full stop and case forms: whether a heading's final full stop
// belongs to its last word, and title and sentence case that leave subfield
// delimiters and their codes as they are.
#include <array>
#include <string>
#include <string_view>

#include "marc/record/record_view.h"
#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"

namespace vellory {

namespace {

using marc_internal::kDelimiter;

// Abbreviations whose full stop is part of the word.
constexpr std::array<std::string_view, 21> kAbbreviations = {
    "A.D.", "ARR.",  "B.C.", "BRO.", "BROS.", "CENT.", "CIE.", "CO.",  "DEPT.", "DR.",    "ESQ.",
    "ETC.", "GOVT.", "INC.", "JR.",  "LTD.",  "MS.",   "MSS.", "REV.", "SR.",   "SUPPL.",
};

// The octets of a text's first character (one outside UTF-8 mode).
size_t FirstCharacterOctets(std::string_view s, bool utf8) {
  if (s.empty()) return 0;
  if (!utf8) return 1;
  const unsigned char u = static_cast<unsigned char>(s[0]);
  size_t n = u >= 0xF0 ? 4 : (u >= 0xE0 ? 3 : (u >= 0xC0 ? 2 : 1));
  return n < s.size() ? n : s.size();
}

// In UTF-8 mode, UCaseFirstWord of a word that begins in ASCII, appended
// to out: the scan passes punctuation, stops at a capital, a digit or the
// first small letter (made capital). False, with nothing appended, where
// the scan meets anything else first (a character outside ASCII, a
// delimiter, a symbol), which the record-class routine is left to read.
bool UpperFirstAsciiLetterUtf8(std::string_view part, std::string& out) {
  static constexpr std::string_view kPassed = "!\"#%&'()*,-./:;?@[\\]_{} ";
  for (size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    if (c >= 'a' && c <= 'z') {
      out.append(part.substr(0, i));
      out.push_back(static_cast<char>(c - 'a' + 'A'));
      out.append(part.substr(i + 1));
      return true;
    }
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out.append(part);
      return true;
    }
    if (kPassed.find(c) == std::string_view::npos) return false;
  }
  out.append(part);
  return true;
}

// What follows a word used elsewhere without a full stop.
constexpr std::string_view kWordEnds = "])/:;,- ";

}  // namespace

int32_t Utf8MarcRecordClass::IsTheFullStopAtTheEndProbablyIntegral(std::string_view sHeadingOrWordToTest) {
  std::string_view t = sHeadingOrWordToTest;
  // Closing quotes after the full stop do not count.
  while (t.empty() || t.back() != '.') {
    if (t.empty()) return 1;
    if (t.back() != '"' && t.back() != '\'') return 1;
    t.remove_suffix(1);
  }
  const size_t delimiter = t.rfind(kDelimiter);
  if (delimiter != std::string_view::npos) t = TrimBlanks(t.substr(std::min(t.size(), delimiter + 2)));
  if (t.size() < 3) return 3;

  // The character before the full stop: a digit ends a number; a capital
  // that starts a word is an initial.
  if (utf8Mode_) {
    size_t start = t.size() - 2;
    while (start > 0 && (static_cast<unsigned char>(t[start]) & 0xC0) == 0x80) --start;
    Utf8CharClass& cc = CharClass();
    cc.Utf8Char(t.substr(start, t.size() - 1 - start));
    const std::string category = cc.Utf8CharCategory();
    if (category == "Nd") return 2;
    if ((category == "Lu" || category == "Lt") && (start == 0 || t[start - 1] == ' ' || t[start - 1] == '.')) return 1;
  } else {
    const char c = t[t.size() - 2];
    if (c >= '0' && c <= '9') return 2;
    const char before = t[t.size() - 3];
    if (c >= 'A' && c <= 'Z' && (before == ' ' || before == '.')) return 1;
  }

  const size_t blank = t.rfind(' ');
  const std::string_view lastWord = blank == std::string_view::npos ? t : t.substr(blank + 1);
  const std::string upper = SafeUCase(lastWord);
  for (const std::string_view a : kAbbreviations)
    if (upper == a) return 1;

  // The word as written, elsewhere in the record with a mark after it and
  // no full stop: the full stop here is punctuation. The fields are read
  // through the record view, so the cursors stay where they are.
  const std::string_view word = TrimBlanks(lastWord.substr(0, lastWord.size() - 1));
  if (word.empty()) return 3;
  std::string text;
  for (const MarcFieldView f : RecordView().Fields()) {
    text.clear();
    if (f.HasControlTag()) {
      if (const SubfieldEntry* s = f.FirstSubfield()) text = s->Text;
    } else {
      for (const MarcSubfieldView s : f.Subfields()) {
        text.push_back(kDelimiter);
        text += s.Code();
        text += s.Text();
      }
    }
    const size_t p = text.find(word);
    if (p == std::string::npos) continue;
    const size_t after = p + word.size();
    if (after + 1 < text.size() && kWordEnds.find(text[after]) != std::string_view::npos) return 2;
  }
  return 3;
}

std::string Utf8MarcRecordClass::SafeTitleCase(std::string_view sSourceString,
                                               std::string_view sWordsNotToBeUppercased) {
  if (sWordsNotToBeUppercased.size() < 2) return std::string(sSourceString);
  // Blanks around the delimiters make each delimiter and code a word.
  const bool delimitersSpaced = sSourceString.find(kDelimiter) != std::string_view::npos &&
                                AddSpacesAroundDelimiters(sSourceString) != sSourceString;
  std::string s = delimitersSpaced ? SafeLCase(AddSpacesAroundDelimiters(sSourceString)) : SafeLCase(sSourceString);
  const bool blankAddedBefore = s.empty() || s.front() != ' ';
  const bool blankAddedAfter = s.empty() || s.back() != ' ';

  // Each word between two blanks, built into the result in one pass.
  std::string out;
  out.reserve(s.size() + 2);
  if (blankAddedBefore) out.push_back(' ');
  std::string probe, form;
  const auto UpperFirstAsciiLetter = [&](std::string_view part, std::string& to) {
    return utf8Mode_ && UpperFirstAsciiLetterUtf8(part, to);
  };
  const auto capitalize = [&](std::string_view part) {
    // A word of ASCII letters is its own comparison form in upper case and
    // has its first letter up by itself; any other goes through the
    // record-class routines.
    probe.assign(1, '*');
    bool letters = !part.empty();
    for (const char c : part) {
      if (c >= 'a' && c <= 'z') {
        probe.push_back(static_cast<char>(c - 'a' + 'A'));
      } else if (c >= 'A' && c <= 'Z') {
        probe.push_back(c);
      } else {
        letters = false;
        break;
      }
    }
    if (!letters) {
      probe.assign(1, '*');
      NormStringInto(part, true, "V", form);
      probe += form;
    }
    probe.push_back('*');
    if (sWordsNotToBeUppercased.find(probe) != std::string_view::npos) {
      out.append(part);
    } else if (!UpperFirstAsciiLetter(part, out)) {
      out += UCaseFirstWord(part, false);
    }
  };
  std::string_view rest = s;
  while (!rest.empty()) {
    const size_t blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    if (word.empty()) {
      // A blank.
    } else if (word[0] == kDelimiter) {
      out.append(word);
    } else if (const size_t n = FirstCharacterOctets(word, utf8Mode_);
               word[0] != '\'' && n < word.size() && word[n] == '\'') {
      // "l'histoire", "o'neil": the letter and its apostrophe, then the rest.
      capitalize(word.substr(0, n + 1));
      capitalize(word.substr(n + 1));
    } else {
      capitalize(word);
    }
    if (blank == std::string_view::npos) break;
    out.push_back(' ');
    rest = rest.substr(blank + 1);
  }
  if (blankAddedAfter) out.push_back(' ');

  std::string_view result = out;
  if (blankAddedBefore && !result.empty()) result.remove_prefix(1);
  if (blankAddedAfter && !result.empty()) result.remove_suffix(1);
  if (delimitersSpaced) return RemoveSpacesAroundDelimiters(result);
  return std::string(result);
}

std::string Utf8MarcRecordClass::SafeSentenceCase(std::string_view sSourceString) {
  const bool blankBefore = !sSourceString.empty() && sSourceString.front() == ' ';
  const bool blankAfter = !sSourceString.empty() && sSourceString.back() == ' ';
  const std::string lower = SafeLCase(TrimBlanks(sSourceString));
  // Each sentence's first letter up: the sentence after a ". " starts with
  // the blanks after it trimmed away. Only a sentence's own text is handed
  // to UCaseFirstWord; a sentence with no letter leaves its next one to be
  // capitalized in its turn, as a search over the whole rest would.
  std::string out;
  out.reserve(lower.size() + 2);
  std::string_view rest = lower;
  bool first = true;
  for (;;) {
    if (!first) rest = TrimBlanks(rest);
    const size_t stop = rest.find(". ");
    const std::string_view sentence = stop == std::string_view::npos ? rest : rest.substr(0, stop + 2);
    out += UCaseFirstWord(sentence, false);
    if (stop == std::string_view::npos) break;
    rest = rest.substr(stop + 2);
    first = false;
  }
  if (blankBefore && (out.empty() || out.front() != ' ')) out.insert(0, 1, ' ');
  if (blankAfter && (out.empty() || out.back() != ' ')) out.push_back(' ');
  return out;
}

}  // namespace vellory
