// Utf8MarcRecordClass: the MARC 21 record class.
//
// This header declares the class as a whole; its members are spread over
// source files by theme:
//   utf8_marc_record_class.cpp  construction, character-set state, the
//                               record's own character object, letter sets,
//                               the current-field accessors
//   record_text.cpp             octet-safe substring, search, filling
//   record_case.cpp             case forms, comparison form, IsTrue
//   record_delimiters.cpp       subfield-delimiter text routines
//   record_special_chars.cpp    special characters by name
//   record_references.cpp       character references to text
//   record_rtf.cpp              MARC text to RTF
//   record_translate.cpp        MARC-8 to UTF-8 translation of one field
//
// Text is std::string holding octets (UTF-8 while Utf8Mode() is true, one
// octet per character in the single-byte sets). Positions are 1-based;
// positions, lengths and counts are 64-bit. The text routines never fail on
// positions or lengths out of range: they answer with a defined text or
// number. The few that refuse an argument say so and throw
// std::invalid_argument.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/utf8_char_class.h"

namespace vellory {

class Utf8MarcRecordClass {
 public:
  Utf8MarcRecordClass();
  ~Utf8MarcRecordClass();
  Utf8MarcRecordClass(Utf8MarcRecordClass&&) noexcept;
  Utf8MarcRecordClass& operator=(Utf8MarcRecordClass&&) noexcept;
  Utf8MarcRecordClass(const Utf8MarcRecordClass&) = delete;
  Utf8MarcRecordClass& operator=(const Utf8MarcRecordClass&) = delete;

  // ---------------------------------------------------------------------
  // Character-set state (utf8_marc_record_class.cpp)

  // True exactly while CharacterSetOut() is "U" (the default).
  bool Utf8Mode() const { return utf8_mode_; }
  // The record's output character set, one letter: "U" (UTF-8), "M" (MARC-8),
  // "O", "V" (legacy single-byte sets) or "L" (Windows code page).
  std::string CharacterSetOut() const { return character_set_out_; }
  // The first character of the trimmed, upper-cased value chooses the set:
  // "V", "O", "M" (also "Y", stored as "M"), "L" or "U" ("ULC" exactly also
  // sets UlcVariant). Anything else throws std::invalid_argument with
  // "Invalid value for CharacterSetOut property: " + value and changes
  // nothing.
  void CharacterSetOut(std::string_view vNewValue);
  bool UlcVariant() const { return ulc_variant_; }

  // The record object's own character object, created on first use.
  Utf8CharClass& CharClass();
  // True once CharClass() has created the character object.
  bool CharClassCreated() const { return char_class_ != nullptr; }

  // Letter sets used by the single-byte case routines (fixed at
  // construction).
  const std::string& LowerAlphabet() const { return lower_alphabet_; }
  const std::string& UpperAlphabet() const { return upper_alphabet_; }
  const std::string& Marc8UpperSpecials() const { return marc8_upper_specials_; }
  const std::string& Marc8LowerSpecials() const { return marc8_lower_specials_; }
  const std::string& CurrencySigns() const { return currency_signs_; }
  const std::string& MathSigns() const { return math_signs_; }

  // The current field: its tag and its two indicators ("" when there is no
  // current field; indicators also "" for a control field), and the record's
  // format code letter ("B" for a new object).
  std::string FldTag() const;
  std::string FldInd() const;
  std::string MarcRecordFormat() const;

  // ---------------------------------------------------------------------
  // Octet-safe substring, search and filling (record_text.cpp)

  // Replaces iLengthToRemoveInOctets octets at lStartingPositionInOctets by
  // sReplacementText; a length of 0 or less inserts, a position beyond the
  // end appends, a removal past the end removes the rest.
  std::string SafeStuff(std::string_view sOriginalText, int64_t lStartingPositionInOctets,
                        int64_t iLengthToRemoveInOctets, std::string_view sReplacementText) const;
  // lLengthInCharacters characters (octets outside UTF-8 mode) from lStart
  // (an octet position, or a character number when the flag is set in UTF-8
  // mode); -1 means to the end.
  std::string SafeMid(std::string_view sSourceString, int64_t lStart, int64_t lLengthInCharacters,
                      bool bStartIsGivenInUtf8CharactersNotOctets = false) const;
  // The last lLengthInCharacters characters (octets outside UTF-8 mode); a
  // length of 0 or less gives "".
  std::string SafeRight(std::string_view sSourceString, int64_t lLengthInCharacters) const;
  // Position of the last occurrence of sStringToFind (occurrences may
  // overlap), 0 when none or when either text is empty.
  int64_t Rat(std::string_view sSourceString, std::string_view sStringToFind) const;
  // Characters in UTF-8 mode, octets otherwise.
  int64_t LengthInCharacters(std::string_view sString) const;
  // Octet position at which the two texts first differ, 0 when one is a
  // prefix of the other. lMaximumLength is not consulted.
  int64_t CLCL(std::string_view sString1, std::string_view sString2, int64_t lMaximumLength);
  // sIn filled on the left with the first octet of sPaddingCharacter, or cut
  // to its last octets, to exactly iFinishedLengthInOctets octets. Throws
  // std::invalid_argument for an empty pad or a negative length (unless sIn
  // already has the length).
  std::string LeftPad(std::string_view sIn, int64_t iFinishedLengthInOctets,
                      std::string_view sPaddingCharacter) const;
  std::string LeftPadNumber(int64_t lIn, int64_t iFinishedLengthInOctets,
                            std::string_view sPaddingCharacter) const;
  // The smaller of two search results, 0 meaning not found.
  static int64_t LesserNonZero(int64_t lNumeral1, int64_t lNumeral2);
  // Every occurrence of sCharacterToRemove (any length) replaced, scanning
  // from the end so that a match a replacement forms with the octets before
  // it is replaced too.
  std::string ReplaceCharacters(std::string_view sIn, std::string_view sCharacterToRemove,
                                std::string_view sReplacementCharacter,
                                bool bReplaceMultipleSpacesWithSingle) const;
  // No two adjacent copies of sSingleCharToRemoveIfMultiple remain.
  std::string RemoveRepeatedCharacters(std::string_view sOriginalString,
                                       std::string_view sSingleCharToRemoveIfMultiple) const;
  std::string RemoveSpaces(std::string_view sText) const;
  std::string RemoveLeadingCharacter(std::string_view sOriginalString,
                                     std::string_view sCharacterToRemove) const;
  std::string RemoveTrailingCharacter(std::string_view sOriginalString,
                                      std::string_view sCharacterToRemove) const;

  // ---------------------------------------------------------------------
  // Case and comparison forms (record_case.cpp)

  // Whole-text case change; each subfield delimiter and its code stay.
  std::string SafeUCase(std::string_view sSourceString);
  std::string SafeLCase(std::string_view sSourceString);
  // First letter upper-cased (a leading delimiter, code and $6 subfield set
  // aside); with bUppercaseAtHyphens, also each letter after a hyphen before
  // the first delimiter (UTF-8 mode).
  std::string UCaseFirstWord(std::string_view sString, bool bUppercaseAtHyphens);
  std::string LCaseFirstWord(std::string_view sString);
  // Comparison form: each character by its comparison form (sScheme "V", "P"
  // or "Q"), blank runs reduced to one, trimmed when bTrim.
  std::string NormString(std::string_view sCharacterString, bool bTrim, std::string_view sScheme);
  // NormString(sInput, true, "V") is TRUE, YES, Y, T or 1.
  bool IsTrue(std::string_view sInput);
  // Removes the shortest leading part of sTextFromWhichToRemove whose
  // comparison form equals that of sTextToRemove; true when removed.
  bool RemoveTextFromFront(std::string_view sTextToRemove, std::string& sTextFromWhichToRemove,
                           bool bRemoveAdditionalNulls);

  // ---------------------------------------------------------------------
  // Subfield-delimiter text routines (record_delimiters.cpp)

  std::string AddSpacesAroundDelimiters(std::string_view sInputMarcString) const;
  std::string RemoveSpacesAroundDelimiters(std::string_view sText) const;
  // Every delimiter (or sAlternateDelimiter when not empty) replaced: an
  // empty or blank replacement turns delimiter and code into one blank, any
  // other replaces the delimiter alone (the delimiter itself becomes "$").
  std::string RemoveDelimiters(std::string_view sMarcText, std::string_view sDelimiterReplacement,
                               std::string_view sAlternateDelimiter) const;
  // Finds the subfield and returns the position at which its text begins
  // (0 when not found); its trimmed text goes to sReturnedSubfieldText.
  // Throws std::invalid_argument for lStartingPosition below 1.
  int64_t ExtractSubfield(std::string_view sOriginalField,
                          std::string_view sSubfieldCodeWithoutDelimiter,
                          std::string& sReturnedSubfieldText, int64_t lStartingPosition) const;

  // ---------------------------------------------------------------------
  // Special characters by name (record_special_chars.cpp): each gives its
  // character in the record's working encoding.

#define VELLORY_MARC_SPECIAL(name, getter) std::string Marc##name();
#define VELLORY_MARC_SPECIAL_SET(name) std::string Marc##name();
#include "marc/record_special_chars.inc"
#undef VELLORY_MARC_SPECIAL
#undef VELLORY_MARC_SPECIAL_SET

  std::string MarcNonSortBegin();
  std::string MarcNonSortEnd();
  std::string MarcEscape() const;
  std::string MarcDelimiter();
  std::string MarcEndOfField();
  std::string MarcEndOfRecord();
  std::string MarcFill();

  // ---------------------------------------------------------------------
  // Character references to text (record_references.cpp)

  // Decodes the character references of XML text through the record-class
  // entity table (and, with bTranslateUnknownAmpsersandNotations, any
  // decimal or hexadecimal reference), removes CR and LF and turns a UTF-8
  // no-break space into a blank. Outside UTF-8 mode returns sText unchanged.
  std::string XmlUnconditionText(std::string_view sText, bool bTranslateUnknownAmpsersandNotations);

  // ---------------------------------------------------------------------
  // MARC text to RTF (record_rtf.cpp)

  // Escapes backslashes ("\u92?"), braces (when asked) and every character
  // outside ASCII ("\uN?" per UTF-16 unit, unless bDoNotTranslateHighEnd);
  // a subfield delimiter becomes "\u8225?" followed by its code. With the
  // wrapper, a one-paragraph RTF document in iFontSizeForRtfInPoints.
  // bTranslateBackslashes is not consulted.
  std::string TranslateMarc2RTF(std::string_view sIn, bool bIncludeRtfWrapper,
                                int64_t iFontSizeForRtfInPoints, bool bTranslateCurlyBraces,
                                bool bTranslateBackslashes, bool bDoNotTranslateHighEnd);

  // ---------------------------------------------------------------------
  // MARC-8 to UTF-8 translation of one field (record_translate.cpp)

  void TranslateMarc2Utf8OneField(std::string_view sMarcRecordFormat, std::string_view sTag,
                                  std::string& sIndicators, std::string& sField, bool& bChanged,
                                  bool& bError);

 private:
  struct NormCache;
  std::string NormStringSingleByte(std::string_view text, bool bTrim, bool setV) const;
  bool IsCharacterNormBlankOrEmpty(std::string_view ch);

  std::unique_ptr<Utf8CharClass> char_class_;
  std::unique_ptr<NormCache> norm_cache_;

  std::string character_set_out_ = "U";
  bool utf8_mode_ = true;
  bool ulc_variant_ = false;

  std::string lower_alphabet_;
  std::string upper_alphabet_;
  std::string marc8_upper_specials_;
  std::string marc8_lower_specials_;
  std::string currency_signs_;
  std::string math_signs_;

  std::string marc_record_format_ = "B";
};

// Decodes the character references of the module entity table (79 Latin-1
// letters and signs, precomposed). Independent of any encoding mode; line
// ends stay. The program passes gCharClass and gMarcRecord.
std::string DecodeCharacterReferences(std::string_view text, Utf8CharClass& charClass,
                                      Utf8MarcRecordClass& record);

}  // namespace vellory
