// Comparison forms of UTF-8 text: each character replaced by the form the
// character object gives it (Utf8CharClass::Utf8CharNorm), runs of blanks
// reduced to one blank, the text trimmed when asked. Two texts that compare
// alike (in case, diacritics, punctuation) have the same form.
//
// The record class's NormString is this form in UTF-8 mode (its
// single-byte sets have forms of their own); code that only wants the
// form of UTF-8 text includes this header.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vellory {

class Utf8CharClass;

// The comparison forms made through one character object, with a memo of
// the forms of its one- and two-octet characters, so that a form is asked
// of the character object once per distinct character and then copied. The
// form of a character depends on its octets, on whether the scheme asked
// for is "P" and on whether the character object's own
// NormalizationScheme is "P"; each combination has its memo.
class ComparisonForms {
 public:
  // The form of text through cc under sScheme ("V", "P" or "Q"), written
  // into out (which must not view text; its storage is reused). With
  // keepFirstComma the first comma of the text stays as it is, with
  // keepHyphens every hyphen: the NACO forms of names and open dates.
  void Into(Utf8CharClass& cc, std::string_view text, bool bTrim, std::string_view sScheme, bool keepFirstComma,
            bool keepHyphens, std::string& out);

 private:
  struct Entry {
    int8_t Len = -1;  // -1: not asked yet; 0-6: the form; 7: too long to keep
    char Octets[6];
  };
  struct Tables {
    std::array<Entry, 128> Ascii;
    std::array<Entry, 32 * 64> TwoOctet;  // lead C0-DF x continuation octet 80-BF
  };
  std::array<std::unique_ptr<Tables>, 4> tablesByScheme_;  // made when first needed
};

// Appends a piece of a comparison form to out, keeping runs of blanks to
// one blank and, when trimming, no blank at the start; FinishForm takes off
// the blank a trimmed form may end in. The forms of the single-byte sets
// are built with them too.
inline void AppendCollapsedForm(std::string& out, std::string_view piece, bool trim) {
  for (const char c : piece) {
    if (c == ' ' && (out.empty() ? trim : out.back() == ' ')) continue;
    out.push_back(c);
  }
}
inline void FinishForm(std::string& out, bool trim) {
  if (trim && !out.empty() && out.back() == ' ') out.pop_back();
}

// The comparison form of UTF-8 text, made through the character object of
// the calling thread (ThreadCharClass, NormalizationScheme "V"): the record
// class's NormString of a record in UTF-8 mode.
std::string NormString(std::string_view sCharacterString, bool bTrim, std::string_view sScheme);
// The same form written into out (which must not view sCharacterString),
// reusing its storage.
void NormStringInto(std::string_view sCharacterString, bool bTrim, std::string_view sScheme, std::string& out);
// Whether a comparison form says yes: TRUE, YES, Y, T or 1.
bool IsTrueForm(std::string_view form);
// NormString(sInput, true, "V") is TRUE, YES, Y, T or 1.
bool IsTrue(std::string_view sInput);

}  // namespace vellory
