// Case and comparison forms: whole-text case changes that leave subfield
// delimiters and codes alone, first-letter case changes, the comparison form
// NormString, IsTrue and RemoveTextFromFront.
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "text/comparison_form.h"
#include "text/text_case.h"

namespace vellory {

using marc_internal::kDelimiter;
using marc_internal::kEscape;

namespace {

bool Contains(const std::string& set, char c) { return set.find(c) != std::string::npos; }

// ---- Comparison form of the single-byte sets -----------------------------

// One octet's comparison form in the sets "V" and "M"/"O" (escape and
// delimiter are handled by the scan).
struct SingleByteForms {
  std::array<std::string_view, 256> V;
  std::array<std::string_view, 256> Mo;
};

SingleByteForms BuildSingleByteForms() {
  static constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static char self[256];
  SingleByteForms f;
  const auto both = [&f](int o, std::string_view form) { f.V[o] = f.Mo[o] = form; };
  for (int o = 0; o < 256; ++o) self[o] = static_cast<char>(o);
  const auto unchanged = [&](int o) { both(o, std::string_view(&self[o], 1)); };

  for (int o = 0; o < 256; ++o) both(o, "");                        // removed unless listed below
  for (const int o : {0x20, 0x23, 0x26, 0x2B, 0xA9}) unchanged(o);  // blank # & +
  for (int o = '0'; o <= '9'; ++o) unchanged(o);
  for (int o = 'A'; o <= 'Z'; ++o) unchanged(o);
  for (int o = 'a'; o <= 'z'; ++o) both(o, kUpper.substr(static_cast<size_t>(o - 'a'), 1));
  for (const int o : {0x21, 0x22, 0x24, 0x25, 0x28, 0x29, 0x2A, 0x2C, 0x2D, 0x2E, 0x2F, 0x5C, 0x7B, 0x7D, 0xAA, 0xB9}) {
    both(o, " ");
  }
  for (int o = 0x3A; o <= 0x40; ++o) both(o, " ");
  for (const int o : {0xA1, 0xB1}) both(o, "L");
  for (const int o : {0xA2, 0xB2, 0xAC, 0xBC}) both(o, "O");
  for (const int o : {0xA3, 0xB3, 0xBA}) both(o, "D");
  for (const int o : {0xA4, 0xB4}) both(o, "TH");
  for (const int o : {0xA5, 0xB5}) both(o, "AE");
  for (const int o : {0xA6, 0xB6}) both(o, "OE");
  for (const int o : {0xAD, 0xBD}) both(o, "U");
  both(0xB8, "I");

  // Where the legacy set "V" and MARC-8 differ; MARC-8 removes these but
  // for 0xBE, 0xC0 and 0xC1.
  for (int o = 0x00; o <= 0x1E; ++o) {
    if (o != 0x1B) f.V[o] = " ";
  }
  f.V[0x87] = " ";
  f.V[0xA0] = "L";
  f.V[0xAB] = " ";
  f.V[0xAF] = "A";
  f.V[0xBE] = "B";
  f.Mo[0xBE] = "L";
  f.V[0xBF] = "G";
  f.V[0xC0] = "0";
  f.Mo[0xC0] = "L";
  f.V[0xC1] = "1";
  f.Mo[0xC1] = "L";
  for (int o = 0xC2; o <= 0xC9; ++o) f.V[o] = kDigits[o - 0xC0];
  for (int o = 0xCA; o <= 0xCD; ++o) f.V[o] = " ";
  for (int o = 0xD0; o <= 0xD9; ++o) f.V[o] = kDigits[o - 0xD0];
  for (int o = 0xDA; o <= 0xDD; ++o) f.V[o] = " ";
  return f;
}

const SingleByteForms& SingleByte() {
  static const SingleByteForms forms = BuildSingleByteForms();
  return forms;
}

// Position after the escape sequence that starts at `at`: the escape, its
// intermediate octets (0x20-0x2F, as in "(", ")", "$", "!") and its final
// octet, so that the final of a designation such as ESC "(" "B" is never read
// as a letter.
inline size_t SkipEscapeSequence(std::string_view text, size_t at) {
  size_t i = at + 1;
  while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x20 && static_cast<unsigned char>(text[i]) <= 0x2F)
    ++i;
  return i < text.size() ? i + 1 : i;
}

// Whole-text case change of UTF-8 text; subfield delimiters and their codes
// are copied as they are.
std::string ChangeCaseUtf8(Utf8CharClass& cc, std::string_view s, bool toUpper) {
  std::string out;
  out.reserve(s.size());
  const char first = toUpper ? 'a' : 'A';
  const char last = toUpper ? 'z' : 'Z';
  const int shift = toUpper ? 'A' - 'a' : 'a' - 'A';
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == kDelimiter) {
      out.append(s.substr(i, 2));
      i += 2;
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x80) {  // ASCII: a-z are the only cased letters
      out.push_back(c >= first && c <= last ? static_cast<char>(c + shift) : c);
      ++i;
      continue;
    }
    const std::string_view ch = Utf8CharacterAt(s, i);
    cc.Utf8Char(ch);
    out.append(toUpper ? cc.Utf8CharUCase() : cc.Utf8CharLCase());
    i += ch.size();
  }
  return out;
}

// Whole-text case change of single-byte text: each octet passed through
// `change`; subfield delimiters and their codes are copied as they are.
template <typename Change>
std::string ChangeCaseSingleByte(std::string_view s, Change change) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == kDelimiter) {
      out.append(s.substr(i, 2));
      ++i;
      continue;
    }
    out.push_back(change(c));
  }
  return out;
}

}  // namespace

// ---- Whole-text case ---------------------------------------------------------

std::string Utf8MarcRecordClass::SafeUCase(std::string_view sSourceString) {
  if (utf8Mode_) return ChangeCaseUtf8(CharClass(), sSourceString, true);
  return ChangeCaseSingleByte(sSourceString, [](char c) { return UpperAscii(c); });
}

std::string Utf8MarcRecordClass::SafeLCase(std::string_view sSourceString) {
  if (utf8Mode_) return ChangeCaseUtf8(CharClass(), sSourceString, false);
  return ChangeCaseSingleByte(sSourceString, [this](char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    const size_t special = marc8UpperSpecials_.find(c);
    return special != std::string::npos ? marc8LowerSpecials_[special] : c;
  });
}

// ---- First letter -------------------------------------------------------------

namespace {

// Changes the case of the first letter after `head` in single-byte text: a
// letter of the other case becomes its partner; a letter already in the
// wanted case, a digit, a currency or a math sign ends the scan with nothing
// changed. Subfield codes are never changed.
void FirstLetterSingleByte(const Utf8MarcRecordClass& r, std::string& out, size_t head, bool toUpper) {
  const std::string& from = toUpper ? r.LowerAlphabet() : r.UpperAlphabet();
  const std::string& to = toUpper ? r.UpperAlphabet() : r.LowerAlphabet();
  const std::string& fromSpecials = toUpper ? r.Marc8LowerSpecials() : r.Marc8UpperSpecials();
  const std::string& toSpecials = toUpper ? r.Marc8UpperSpecials() : r.Marc8LowerSpecials();
  for (size_t i = head; i < out.size(); ++i) {
    const char c = out[i];
    if (c == kDelimiter) {  // a subfield code is never changed
      ++i;
      continue;
    }
    if (Contains(to, c) || Contains(toSpecials, c) || IsAsciiDigit(c) || Contains(r.CurrencySigns(), c) ||
        Contains(r.MathSigns(), c)) {
      break;
    }
    if (const size_t at = from.find(c); at != std::string::npos) {
      out[i] = to[at];
      break;
    }
    if (const size_t at = fromSpecials.find(c); at != std::string::npos) {
      out[i] = toSpecials[at];
      break;
    }
  }
}

}  // namespace

std::string Utf8MarcRecordClass::UCaseFirstWord(std::string_view sString, bool bUppercaseAtHyphens) {
  if (utf8Mode_) return vellory::UCaseFirstWord(CharClass(), sString, bUppercaseAtHyphens);
  std::string out(sString);
  FirstLetterSingleByte(*this, out, FirstWordHeadLength(sString, true), true);
  return out;
}

std::string Utf8MarcRecordClass::LCaseFirstWord(std::string_view sString) {
  if (utf8Mode_) return vellory::LCaseFirstWord(CharClass(), sString);
  std::string out(sString);
  FirstLetterSingleByte(*this, out, FirstWordHeadLength(sString, false), false);
  return out;
}

// ---- Comparison form ------------------------------------------------------------

std::string Utf8MarcRecordClass::NormString(std::string_view sCharacterString, bool bTrim, std::string_view sScheme) {
  std::string out;
  NormStringInto(sCharacterString, bTrim, sScheme, out);
  return out;
}

void Utf8MarcRecordClass::NormStringInto(std::string_view sCharacterString, bool bTrim, std::string_view sScheme,
                                         std::string& out) {
  NormStringCore(sCharacterString, bTrim, sScheme, false, false, out);
}

void Utf8MarcRecordClass::NormStringCore(std::string_view sCharacterString, bool bTrim, std::string_view sScheme,
                                         bool keep_first_comma, bool keep_hyphens, std::string& out) {
  if (!utf8Mode_) {
    if (characterSetOut_ == "V") {
      out = NormStringSingleByte(sCharacterString, bTrim, true);
    } else if (characterSetOut_ == "M" || characterSetOut_ == "O") {
      out = NormStringSingleByte(sCharacterString, bTrim, false);
    } else {
      out.clear();
    }
    return;
  }

  normForms_.Into(CharClass(), sCharacterString, bTrim, sScheme, keep_first_comma, keep_hyphens, out);
}

std::string Utf8MarcRecordClass::NormStringSingleByte(std::string_view text, bool bTrim, bool setV) const {
  const std::array<std::string_view, 256>& forms = setV ? SingleByte().V : SingleByte().Mo;
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == kDelimiter) {
      AppendCollapsedForm(out, " ", bTrim);
      i += 2;  // the subfield code is skipped
      continue;
    }
    if (c != kEscape) {
      AppendCollapsedForm(out, forms[static_cast<unsigned char>(c)], bTrim);
      ++i;
      continue;
    }
    if (i + 1 < n && text[i + 1] == 'g') {
      // Greek symbols up to the next escape or delimiter.
      i += 2;
      while (i < n && text[i] != kEscape && text[i] != kDelimiter) {
        const char g = text[i];
        if (g == 'a') AppendCollapsedForm(out, "A", bTrim);
        if (g == 'b') AppendCollapsedForm(out, "B", bTrim);
        if (g == 'c') AppendCollapsedForm(out, "G", bTrim);
        ++i;
      }
      if (i < n && text[i] == kEscape) i = SkipEscapeSequence(text, i);
      continue;
    }
    i = SkipEscapeSequence(text, i);
  }
  FinishForm(out, bTrim);
  return out;
}

bool Utf8MarcRecordClass::IsTrue(std::string_view sInput) { return IsTrueForm(NormString(sInput, true, "V")); }

bool Utf8MarcRecordClass::IsCharacterNormBlankOrEmpty(std::string_view ch) {
  Utf8CharClass& cc = CharClass();
  cc.Utf8Char(ch);
  const std::string form = cc.Utf8CharNorm("V");
  return form.find_first_not_of(' ') == std::string::npos;
}

bool Utf8MarcRecordClass::RemoveTextFromFront(std::string_view sTextToRemove, std::string& sTextFromWhichToRemove,
                                              bool bRemoveAdditionalNulls) {
  const std::string target = NormString(sTextToRemove, true, "V");
  if (!utf8Mode_) return false;
  Utf8CharClass& cc = CharClass();
  const std::string_view text = sTextFromWhichToRemove;
  std::string running;
  size_t i = 0;
  bool found = false;
  while (i < text.size()) {
    const std::string_view ch = Utf8CharacterAt(text, i);
    cc.Utf8Char(ch);
    const std::string form = cc.Utf8CharNorm("V");
    if (form == " ") {
      if (!running.empty() && running.back() != ' ') running.push_back(' ');
    } else {
      running.append(form);
    }
    i += ch.size();
    if (running == target) {
      found = true;
      break;
    }
    if (running.size() > target.size()) return false;  // the form only grows
  }
  if (!found) return false;

  std::string_view rest = TrimBlanks(text.substr(i));
  if (bRemoveAdditionalNulls) {
    while (!rest.empty()) {
      const std::string_view ch = Utf8CharacterAt(rest, 0);
      if (!IsCharacterNormBlankOrEmpty(ch)) break;
      rest = TrimBlanks(rest.substr(ch.size()));
    }
  }
  sTextFromWhichToRemove = std::string(rest);
  return true;
}

}  // namespace vellory
