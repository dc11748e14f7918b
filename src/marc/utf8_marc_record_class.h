// Utf8MarcRecordClass: the MARC 21 record class.
//
// This header declares the class as a whole; its members are spread over
// source files by concern. README.md in this folder is the map of which
// file holds what, and states how an output format is added.
//
// Text is std::string holding octets (UTF-8 while Utf8Mode() is true, one
// octet per character in the single-byte sets). Positions are 1-based;
// positions, lengths and counts are 64-bit. The text routines never fail on
// positions or lengths out of range: they answer with a defined text or
// number. The few that refuse an argument say so and throw
// std::invalid_argument.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "marc/marc_class_error.h"
#include "marc/record/record_store.h"
#include "marc/record/record_view.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace marc8 {
struct Graphic;
}

template <class V>
class OrderedDictionary;
class PrinterPage;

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
  bool Utf8Mode() const { return utf8Mode_; }
  // The record's output character set, one letter: "U" (UTF-8), "M" (MARC-8),
  // "O", "V" (legacy single-byte sets) or "L" (Windows code page).
  std::string CharacterSetOut() const { return characterSetOut_; }
  // The first character of the trimmed, upper-cased value chooses the set:
  // "V", "O", "M" (also "Y", stored as "M"), "L" or "U" ("ULC" exactly also
  // sets UlcVariant; another set keeps it). A record read or created is
  // converted from the old set to the new one (record_charset.cpp). Anything
  // else, and "L" for a record held in another set, throws MarcClassError
  // 380 "Invalid value for CharacterSetOut property: " + value and changes
  // nothing.
  void CharacterSetOut(std::string_view vNewValue);
  bool UlcVariant() const { return ulcVariant_; }

  // The record object's own character object, created on first use.
  Utf8CharClass& CharClass();
  // True once CharClass() has created the character object.
  bool CharClassCreated() const { return charClass_ != nullptr; }

  // Letter sets used by the single-byte case routines (fixed at
  // construction).
  const std::string& LowerAlphabet() const { return lowerAlphabet_; }
  const std::string& UpperAlphabet() const { return upperAlphabet_; }
  const std::string& Marc8UpperSpecials() const { return marc8UpperSpecials_; }
  const std::string& Marc8LowerSpecials() const { return marc8LowerSpecials_; }
  const std::string& CurrencySigns() const { return currencySigns_; }
  const std::string& MathSigns() const { return mathSigns_; }

  const std::string& Marc8CurrencySigns() const { return currencySigns_; }
  const std::string& Marc8MathSigns() const { return mathSigns_; }

  // The input character set: CurrentCharacterSet() when a read set it, else
  // CharacterSetInDefault(). The let takes the first character unchanged;
  // "V", "O", "M", "U" or "L" becomes the default input set, anything else
  // throws MarcClassError 380 "Invalid value for CharacterSetIn property".
  std::string CharacterSetIn() const;
  void CharacterSetIn(std::string_view vNewValue);
  const std::string& CharacterSetInDefault() const { return characterSetInDefault_; }
  // The CharacterSetCode of the record last read ("" before any read).
  const std::string& CurrentCharacterSet() const { return currentCharacterSet_; }
  // The set a leader/09 other than "a" selects ("V").
  const std::string& LegacyCharacterSet() const { return legacyCharacterSet_; }
  // True when the last conversion of the whole record changed a field.
  bool MarcRecordTranslated() const { return marcRecordTranslated_; }
  // The set of a raw record (sMarcRecord, or MarcRecordIn() when empty), from
  // its leader/09, its escapes and its octet values, one pass: "U", "M", "O",
  // "V", "X" (read as "V") or "Y" (read as "M"), then, when the data holds
  // octets no MARC set has, " Illegal character(s): " and their decimal
  // values. Changes nothing.
  std::string CharacterizeCharacterSet(std::string_view sMarcRecord) const;
  // True when a conversion of whole records from one set to the other is
  // built (the same set is no conversion, and true).
  static bool CharacterSetConversionBuilt(char from, char to);

  // The bidirectional controls in the record's working set: their UTF-8
  // octets in UTF-8 mode, "" in the single-byte sets, which have no code
  // for them.
  std::string MarcRightToLeftMarker() const;
  std::string MarcLeftToRightMarker() const;
  std::string MarcLeftToRightEmbedding() const;
  std::string MarcRightToLeftEmbedding() const;
  std::string MarcPopDirectionalFormatting() const;
  std::string MarcLeftToRightOverride() const;
  std::string MarcRightToLeftOverride() const;
  // The scheme letter of the comparison forms, "V" or "P": the let keeps the
  // trimmed, upper-cased first letter and hands it to CharClass(); any other
  // letter throws std::invalid_argument("Invalid value for
  // NormalizationScheme property").
  std::string NormalizationScheme() const { return normalizationScheme_; }
  void NormalizationScheme(std::string_view vNewValue);

  // ---------------------------------------------------------------------
  // Code lists, templates and the default leader (record_defaults.cpp)

  // One folding code of the single-byte comparison forms: the special
  // character is first mapped to Code, and the last pass turns Code into
  // Plain (empty: removed; Code itself for the flat).
  struct LegacyFoldingCode {
    std::string Role;
    std::string Code;
    std::string Plain;
  };
  // Replacement of a set-V code in the tables "V2M" and "V2O".
  struct LegacyTranslationCode {
    std::string SetV;
    std::string InV2M;
    std::string InV2O;
  };
  const std::vector<LegacyFoldingCode>& LegacyFoldingCodes() const { return legacyFoldingCodes_; }
  // The degree sign, sound-recording copyright, copyright, sharp, inverted
  // question and exclamation marks as numbers: 192, 194 ... 198.
  const std::vector<int>& LegacyFoldingIntegers() const { return legacyFoldingIntegers_; }
  const std::vector<LegacyTranslationCode>& LegacyTranslationCodes() const { return legacyTranslationCodes_; }
  const std::string& Utf8RightHalfRing() const { return utf8RightHalfRing_; }
  const std::string& Utf8ModifierApostrophe() const { return utf8ModifierApostrophe_; }
  const std::string& QuoteChar() const { return quoteChar_; }
  // The subfield delimiter followed by "6".
  const std::string& LinkSubfieldMarker() const { return linkSubfieldMarker_; }
  // Where LinkSubfieldMarker() first starts in text (npos: nowhere): each
  // delimiter found is followed by a look at the next octet, without the
  // library's compare call per delimiter.
  size_t FindLinkMarker(std::string_view text) const {
    if (linkSubfieldMarker_.size() != 2) return text.find(linkSubfieldMarker_);
    const char first = linkSubfieldMarker_[0];
    const char second = linkSubfieldMarker_[1];
    for (size_t i = text.find(first); i != std::string_view::npos; i = text.find(first, i + 1))
      if (i + 1 < text.size() && text[i + 1] == second) return i;
    return std::string_view::npos;
  }
  const std::string& OclcScreenCodes() const { return oclcScreenCodes_; }
  const std::string& Marc8CodesForOclcScreen() const { return marc8CodesForOclcScreen_; }
  const std::string& OclcScreenSubstitutes() const { return oclcScreenSubstitutes_; }
  const std::string& OclcScreenDelimiterCode() const { return oclcScreenDelimiterCode_; }
  const std::string& LegacyGreekCodes() const { return legacyGreekCodes_; }
  const std::string& LegacySuperscriptCodes() const { return legacySuperscriptCodes_; }
  const std::string& LegacySubscriptCodes() const { return legacySubscriptCodes_; }
  const std::string& Marc8MarksAbove() const { return marc8MarksAbove_; }
  const std::string& Marc8MarksBelow() const { return marc8MarksBelow_; }
  const std::string& Utf8MarksAbove() const { return utf8MarksAbove_; }
  const std::string& Utf8MarksBelow() const { return utf8MarksBelow_; }
  const std::string& Marc8Diacritics() const { return marc8Diacritics_; }
  const std::string& Marc8MarkCombiningClasses() const { return marc8MarkCombiningClasses_; }
  const std::string& Utf8MarkCombiningClasses() const { return utf8MarkCombiningClasses_; }
  // "00000n    2200000n  4500".
  const std::string& DefaultLeader() const { return defaultLeader_; }
  // The 008 template of a format letter (A, B, D, F, H, M, P, Q, S, U, W);
  // "" for any other letter.
  std::string Default008Template(std::string_view sFormat) const;
  // The string-keyed rule dictionaries of the fixed-field value rules.
  OrderedDictionary<std::string>& FfdEditRulesOtherTags() { return *ffdEditRulesOtherTags_; }
  OrderedDictionary<std::string>& FfdEditRules008() { return *ffdEditRules008_; }

  const std::string& SortYearLow() const { return sortYearLow_; }
  const std::string& SortYearHigh() const { return sortYearHigh_; }
  int64_t SortYearHighValue() const { return sortYearHighValue_; }

  // ---------------------------------------------------------------------
  // Class switches, settings file and debugging (record_switches.cpp)
  //
  // Five switches live in the section [Booleans] of "MarcRecordClass.INI":
  // construction reads the file in the settings folder, IniFilePath let
  // rereads it from IniFilePath() + "MarcRecordClass.INI" (no separator is
  // added). The four writing setters store their switch and, when
  // IniFilePath() is not empty, write "True" or "False" at once; they return
  // false when that write failed (SettingsWriteErrorText() says why), the
  // switch keeping its new value in the object.

  const std::string& IniFilePath() const { return iniFilePath_; }
  void IniFilePath(std::string_view vNewValue);
  // The file the switches are read from and written to.
  std::string SettingsFileName() const;
  const std::string& SettingsWriteErrorText() const { return settingsWriteError_; }

  bool RemoveDuplicateOclcNumbers() const { return removeDuplicateOclcNumbers_; }
  bool RemoveDuplicateOclcNumbers(bool vNewValue);
  bool RemoveOclcAlphabeticPrefix() const { return removeOclcAlphabeticPrefix_; }
  bool RemoveOclcAlphabeticPrefix(bool vNewValue);
  bool OclcNumbersHaveLeadingZeroes() const { return oclcNumbersHaveLeadingZeroes_; }
  bool OclcNumbersHaveLeadingZeroes(bool vNewValue);
  bool RdaReCast502Fields() const { return rdaRecast502Fields_; }
  bool RdaReCast502Fields(bool vNewValue);
  // Read from the key "RemoveDuplicate035Fields"; its setter writes nothing.
  bool RemoveDuplicative035Fields() const { return removeDuplicative035Fields_; }
  void RemoveDuplicative035Fields(bool vNewValue) { removeDuplicative035Fields_ = vNewValue; }

  bool ForceInvalidIndicatorValues() const { return forceInvalidIndicatorValues_; }
  void ForceInvalidIndicatorValues(bool vNewValue) { forceInvalidIndicatorValues_ = vNewValue; }
  bool ReferringToVoyagerIsOK() const { return referringToVoyagerIsOk_; }
  void ReferringToVoyagerIsOK(bool vNewValue) { referringToVoyagerIsOk_ = vNewValue; }
  // True joins pairs of half marks (ligature, double tilde) into the
  // double-width marks U+0361 and U+0360; false (the default) splits them.
  // The let also adjusts a UTF-8 record held (read, CharacterSetOut "U").
  bool UseDoubleWidthDiacritics() const { return useDoubleWidthDiacritics_; }
  void UseDoubleWidthDiacritics(bool vNewValue);
  // The text with its double-width marks and pairs of half marks turned
  // into one another as UseDoubleWidthDiacritics asks; a text of fewer than
  // five octets, or without a mark to turn, comes back unchanged.
  std::string AdjustDoubleHalfDiacritics(std::string_view sIn);
  // U+0360 and U+0361 while Utf8Mode is on, "" in the single-byte sets.
  std::string MarcDoubleWidthTilde() const;
  std::string MarcDoubleWidthLigature() const;
  bool AustralianSubdivisionPractice() const { return australianSubdivisionPractice_; }
  void AustralianSubdivisionPractice(bool vNewValue) { australianSubdivisionPractice_ = vNewValue; }
  // One character, "9" after construction; the let trims, keeps the first
  // character and stores "9" when that is empty or not a digit.
  const std::string& SortingIndicatorFor653Field() const { return sortingIndicator653_; }
  void SortingIndicatorFor653Field(std::string_view vNewValue);

  bool DebugOn() const { return debugOn_; }
  void DebugOn(bool vNewValue) { debugOn_ = vNewValue; }
  // The folder of the debug files. A non-empty value gets a final "/" and
  // switches DebugOn on; an empty one leaves DebugOn as it is.
  const std::string& DebugFilePath() const { return debugFilePath_; }
  void DebugFilePath(std::string_view vNewValue);

  // The local institution code or codes, blanks trimmed and collapsed. An
  // empty value leaves NucSubfield5Spaced() as it was.
  const std::string& Nuc() const { return nuc_; }
  void Nuc(std::string_view vNewValue);
  // One $5 per code of Nuc(): delimiter "5" code, joined by blanks.
  const std::string& NucSubfield5Spaced() const { return nucSubfield5Spaced_; }

  // The handle base of the MODS forms: the address of a handle resolver with
  // the naming authority and a local item prefix, written before the local
  // object number of an 856 $9. "" after construction; kept for the life of
  // the object only (vellory-marc takes it from --handle-base).
  const std::string& ModsHandleBase() const { return modsHandleBase_; }
  void ModsHandleBase(std::string_view vNewValue) { modsHandleBase_.assign(vNewValue); }

  // The institutions whose authority records count as national, stored in
  // comparison form (NormString(value, true, "V")).
  const std::string& NationalAuthorityInstitutions() const { return nationalAuthorityInstitutions_; }
  void NationalAuthorityInstitutions(std::string_view vNewValue);

  // Position of the last occurrence (1-based), 0 when none. ComparisonType 1
  // compares without regard to case; any other value is Rat().
  int64_t RatExtended(std::string_view sSourceString, std::string_view sStringToFind, int64_t ComparisonType) const;
  // The field slots (those of sTagList, every one when it is empty) with
  // their flags and links, and with bIncludeSubfieldDetails each subfield's
  // links; written to the debug folder's "MarcRecordDebug.DumpArray.txt"
  // when DebugOn is set, otherwise only returned.
  std::string DumpArray(std::string_view sTagList, bool bIncludeSubfieldDetails);
  void DisplayWithStack() {}
  int32_t CountWithStack() const { return 0; }

  // ---------------------------------------------------------------------
  // Leader and record format (record_leader.cpp)

  const std::string& Leader() const { return leader_; }
  // A value of exactly 24 octets passes positions 5-9 and 17-19 through
  // ChangeLeaderValue (with its checks and side effects) and then becomes
  // the leader. Any other length is refused; a record without a leader then
  // takes DefaultLeader(), so the leader is always 24 octets or empty.
  void Leader(std::string_view vNewValue);
  // MarcLeaderLength octets from the 0-based position; "" outside the leader.
  std::string GetLeaderValue(int64_t MarcLeaderPosition, int64_t MarcLeaderLength) const;
  // Writes octets into the leader: refused unless the value is not empty and
  // fits, and at position 6 unless the new type is of the family of the old
  // (bibliographic "acdefgijkmoprt", holdings "uvxy"; other types are
  // frozen, a blank takes anything). At 9 switches CharacterSetOut; at 6 or
  // 7 recomputes MarcRecordFormat.
  void ChangeLeaderValue(int64_t iStartingPosition, std::string_view sNewLeaderValue);
  // The RecordFormatCode of a leader (of Leader() when sMarcLeader is empty;
  // a text shorter than 24 octets is taken as starting at leader/06).
  std::string SetFormatCode(std::string_view sMarcLeader);
  std::string MarcRecordFormat() const;
  bool IsAuthority() const { return isAuthority_; }
  bool SerialBibliographicRecord(std::string_view sLeader) const;
  // True for an authority record with an 010, or an 035 $a from a national
  // institution or with a national prefix (SH, "N ", NO, NB, NR, NS), or an
  // 040 $a DNLM; sReturnedAuthorityStandardNumber receives the evidence.
  bool NationalAuthorityRecord(std::string& sReturnedAuthorityStandardNumber);

  // ---------------------------------------------------------------------
  // The record store and record-level state (record_store.h, record_view.h)

  const MarcRecordStore& Store() const { return store_; }
  // The held record, read where it lies, with the leader an output format
  // writes (Leader() when it is 24 octets, else DefaultLeader()). Every
  // output format takes this view (README.md).
  MarcRecordView RecordView() const { return MarcRecordView(store_, leader_.size() == 24 ? leader_ : defaultLeader_); }
  int64_t FieldCount() const { return store_.FieldCount(); }
  int64_t FirstFieldIndex() const { return store_.FirstFieldIndex(); }
  int64_t LastFieldIndex() const { return store_.LastFieldIndex(); }
  int64_t Field008Index() const { return store_.Field008Index(); }
  bool MarcRecordModified() const { return marcRecordModified_; }
  bool FldsOutOfOrder() const { return fldsOutOfOrder_; }
  bool SubfieldsOutOfOrder() const { return subfieldsOutOfOrder_; }
  bool FldOrderChanged() const { return fldOrderChanged_; }
  bool SfdOrderChanged() const { return sfdOrderChanged_; }
  const std::string& FldsWithSfdsOutOfOrder() const { return fldsWithSfdsOutOfOrder_; }
  bool NewRecordCreated() const { return newRecordCreated_; }
  // True when the last read's decomposition changed a field.
  bool CharactersDecomposed() const { return charactersDecomposed_; }
  // Keeps reading from decomposing the precomposed characters of a UTF-8
  // record (false after construction).
  bool DisableUtf8Decomposition() const { return disableUtf8Decomposition_; }
  void DisableUtf8Decomposition(bool vNewValue) { disableUtf8Decomposition_ = vNewValue; }
  // The text decomposed, from its last character to its first: a letter
  // with diacritics becomes its base letter and combining marks, a
  // double-width mark the pair of half marks around the next character,
  // a typographic sign plain text; an octet that does not begin a
  // well-formed UTF-8 character (a lead without its continuations, a stray
  // continuation, an overlong or surrogate form) is read as Windows-1252
  // through MsoftAscii2Marc, so in UTF-8 mode the result is always
  // well-formed. When anything was replaced, runs of blanks are collapsed in
  // the same pass. bChanged tells whether anything was replaced (the text
  // is returned unchanged otherwise).
  std::string DecomposeUnicodeCharactersInString(std::string_view sField, bool& bChanged);
  const std::string& FindTag() const { return findTag_; }
  // Drops the record held (the arrays keep their storage) and clears the
  // record-level state a new record starts from.
  void ClearRecord();

  // ---------------------------------------------------------------------
  // Field cursor and current field (record_field_cursor.cpp)

  int64_t FldPointer() const { return fldPointer_; }
  // A slot in use becomes current (its first subfield current, its subfield
  // order selected, FldWasFound true); any other value leaves no current
  // field and FldWasFound false.
  void FldPointer(int64_t vNewValue);
  bool FldWasFound() const { return fldWasFound_; }
  bool FldAtTop() const { return fldAtTop_; }
  bool FldAtBottom() const { return fldAtBottom_; }
  bool FldMoveFirst(bool bSkipDeletedFields);
  bool FldMoveNext(bool bSkipDeletedFields);
  bool FldMovePrev(bool bSkipDeletedFields);
  bool FldMoveLast(bool bSkipDeletedFields);
  // First field not deleted, and the next FldMoveNext starts at the head.
  bool FldMoveTop();
  // Last field not deleted, and the next FldMovePrev starts at the tail.
  bool FldMoveBottom();

  // The current field's tag; "" with no current field.
  std::string FldTag() const;
  // Its two indicators; "" with no current field and for a control field.
  std::string FldInd() const;
  // Its delimited text (a control field's content alone); "" with no
  // current field or a broken subfield chain.
  std::string FldText() const;
  // An empty text deletes every subfield of the current field (the field
  // stays and reads as ""); any other text replaces the field's text.
  void FldText(std::string_view vNewValue);
  // Replace the current field with a new tag (or indicators) and its text;
  // nothing with no current field.
  void FldTag(std::string_view vNewValue);
  void FldInd(std::string_view vNewValue);
  bool FldIsControl() const;
  // Marks the current field deleted (its slot and place stay) or clears the
  // mark; nothing with no current field. FldDeleted is true also when there
  // is no current field, so loops treat a missing field like a deleted one.
  void FldDelete();
  void FldUndelete();
  bool FldDeleted() const;
  void FldLoadInfo(std::string& sTag, std::string& sIndicators, std::string& sField) const;
  void FldGetInfo(std::string& sTag, std::string& sIndicators, std::string& sField) const;

  // The subfield cursor's slot in the current field, -1 for none.
  int64_t SfdPointer() const { return sfdPointer_; }
  void SfdPointer(int64_t vNewValue);
  bool SfdWasFound() const { return sfdWasFound_; }
  bool SfdAtTop() const { return sfdAtTop_; }
  bool SfdAtBottom() const { return sfdAtBottom_; }

  // ---------------------------------------------------------------------
  // Storing fields (record_field_add.cpp)

  // Adds a field: an 880 rule for alternate-script fields, a second 008
  // overwriting the first, the tag checked (three digits, else nothing
  // happens), indicators made two characters, a data text without a leading
  // delimiter taken as $a; the field is placed by the field-order rules and
  // becomes current.
  void FldAdd(std::string_view sNewTag, std::string_view sNewIndicators, std::string_view sNewFieldText,
              bool bForceToFirst = false);
  // Overwrites positions of the record's 008 from the 0-based position.
  void Change008Value(int64_t iStartingPosition, std::string_view sNew008Value);

  // The same as FldAdd(sNewTag, sNewIndicators, sNewFieldText, false);
  // iForceTagLength is not used.
  void FldAddGeneric(std::string_view sNewTag, std::string_view sNewIndicators, std::string_view sNewFieldText,
                     int64_t iForceTagLength);
  // Put the new field directly after (before) the current field when the
  // sort keys allow it, else add it through FldAdd.
  void FldInsertAfter(std::string_view sNewTag, std::string_view sNewInd, std::string_view sNewFieldText);
  void FldInsertBefore(std::string_view sNewTag, std::string_view sNewInd, std::string_view sNewFieldText);

  // ---------------------------------------------------------------------
  // Changing, moving and deleting fields (record_field_edit.cpp)

  // Replace the current field's tag, indicators and text (an empty tag
  // re-files the field unchanged); nothing with no current field.
  void FldChange(std::string_view sTag, std::string_view sIndicators, std::string_view sField);
  void FldReset(std::string_view sTag, std::string_view sIndicators, std::string_view sField);
  std::string FldInd1() const;
  std::string FldInd2() const;
  void FldInd1(std::string_view vNewValue);
  void FldInd2(std::string_view vNewValue);
  // Swap the current field with the one before it (FldShiftDown: the next
  // field not deleted with its predecessor), only when the two have the same
  // sort key.
  void FldShiftUp();
  void FldShiftDown();
  bool FldChanged() const;
  void FldChanged(bool vNewValue);
  // Clears Changed on every field not deleted; leaves no current field.
  void FldChangedClearAll();
  bool FldBoolean1() const;
  void FldBoolean1(bool vNewValue);
  bool FldBoolean2() const;
  void FldBoolean2(bool vNewValue);

  // ---------------------------------------------------------------------
  // Field search (record_field_search.cpp)

  // Searches by a blank-separated list of tag patterns ("X" any character,
  // a pattern matching every tag it begins) and the beginning of the
  // field's comparison form; list and text are remembered, so a search is
  // continued with empty arguments.
  bool FldFindFirst(std::string_view sTagToFind, std::string_view sNormalizedFieldText);
  bool FldFindNext(std::string_view sTagToFind, std::string_view sNormalizedFieldText);
  bool FldFindPrev(std::string_view sTagToFind, std::string_view sNormalizedFieldText);
  bool FldFindLast(std::string_view sTagToFind, std::string_view sNormalizedFieldText);
  // Would the search by tag succeed; the field cursor stays.
  bool FldTestFirst(std::string_view sTag);
  bool FldTestNext(std::string_view sTag);
  bool FldTestPrev(std::string_view sTag);
  bool FldTestLast(std::string_view sTag);
  static bool TagCompare(std::string_view sTagWantedOrListOfTags, std::string_view sComparisonTag,
                         int64_t iTagWantedLength = 0);
  std::string FldNextTag() const;
  std::string FldPrevTag() const;
  const std::string& FindNormalizedText() const { return findNormalizedText_; }

  // ---------------------------------------------------------------------
  // Subfield cursor and search (record_subfield_cursor.cpp)

  bool SfdMoveFirst(bool bIgnoreDeletedSubfields);
  bool SfdMoveLast(bool bSkipDeletedSubfields);
  bool SfdMoveNext(bool bSkipDeletedSubfields);
  bool SfdMovePrev(bool bSkipDeletedSubfields);
  bool SfdMoveTop();
  bool SfdMoveBottom();
  bool SfdFindFirst(std::string_view sSubfieldCode, std::string_view sNormalizedSubfieldText);
  bool SfdFindNext(std::string_view sSubfieldCode, std::string_view sNormalizedSubfieldText);
  bool SfdFindLast(std::string_view sSubfieldCode, std::string_view sNormalizedSubfieldText);
  bool Sfdfindprev(std::string_view sSubfieldCode, std::string_view sNormalizedSubfieldText);
  bool SfdTestFirst(std::string_view sSubfieldCode);
  bool SfdTestNext(std::string_view sSubfieldCode);
  bool SfdTestPrev(std::string_view sSubfieldCode);
  std::string SfdCode() const;
  void SfdCode(std::string_view vNewValue);
  std::string SfdText() const;
  void SfdText(std::string_view vNewValue);
  std::string SfdNorm() const;
  std::string SfdNormNaco() const;
  bool SfdDeleted() const;
  // Clears the current subfield's deleted mark.
  void SfdUndelete();
  bool SfdBoolean1() const;
  void SfdBoolean1(bool vNewValue);
  bool Sfdboolean2() const;
  void Sfdboolean2(bool vNewValue);
  std::string SfdDelim(std::string_view sSubfieldCode) const;
  std::string SfdMake(std::string& sSubfieldCode, std::string_view sSubfieldText) const;
  const std::string& SfdFindCode() const { return sfdFindCode_; }

  // ---------------------------------------------------------------------
  // Adding and editing subfields (record_subfield_edit.cpp)

  // Appends a subfield to the current field with the rules of arrival
  // (duplicate OCLC numbers, $6 first, code repair, local $5 re-filing).
  // False, with nothing changed, when no field is current.
  bool SfdAdd(std::string_view sSubfieldCode, std::string_view sSubfieldText);
  // Store a subfield before (after) the current subfield and place it by
  // the subfield-order rule. False, with nothing changed, when refused (no
  // current field, a control field, an empty code or text).
  bool SfdInsertBefore(std::string_view sSubfieldCode, std::string_view sSubfieldText);
  bool SfdInsertAfter(std::string_view sSubfieldCode, std::string_view sSubfieldText);
  // New code and text for the current subfield; the field is stored again.
  void SfdChange(std::string_view sSubfieldCode, std::string_view sSubfieldText);
  // Marks the current subfield deleted; with bConsider245HPunctuation a 245
  // $h hands its closing punctuation to the subfield before it.
  void SfdDelete(bool bConsider245HPunctuation);
  void SfdShiftLeft();
  void SfdShiftRight();
  // Adds a bracketed $h to the current field when it has none.
  void FldInsertSubfieldH(std::string_view sSubfieldHText);

  // ---------------------------------------------------------------------
  // Fixed fields and linked fields (record_fixed_fields.cpp)

  std::string Get008Value(int64_t Marc008Position, int64_t Marc008Length) const;
  std::string GetFixedField(int64_t iMarcStartingPosition, int64_t iLength) const;
  void ChangeFixedField(int64_t iMarcStartingPosition, int64_t iLength, std::string_view sNewValue);
  std::string Default008(std::string_view sSingleCharacterMarcFormatCode,
                         std::string_view sSuppliedDateOfCreation) const;
  static void IdentifySubfield6Pieces(std::string_view sIncomingSubfield6Text, std::string& sReturnTag,
                                      std::string& sReturnSequence, std::string& sReturnSuffix);
  std::string FldTagTrue() const;
  bool FldFormerHeading() const;

  // ---------------------------------------------------------------------
  // Field-order rule tables (record_field_order.cpp)

  struct FieldOrderRule {
    std::string BeginTag;
    std::string EndTag;
    int64_t SortMethod = 0;
  };
  // Empties the table of a format group (only while no record is held).
  void ClearFldOrder(std::string_view sMarcFormat);
  // Appends a rule (or switches 880 pairing on); only while no record is held.
  void SetFldOrder(std::string_view sMarcFormat, std::string_view sBeginTag, std::string_view sEndTag,
                   int64_t iSortMethod);
  // The rules of a format group's table, in rule-number order.
  const std::vector<FieldOrderRule>& FldOrderTable(std::string_view sMarcFormat) const;
  bool FldPairedAuth() const { return fldPairedAuth_; }
  bool FldPairedBib() const { return fldPairedBib_; }
  bool FldPairedHold() const { return fldPairedHold_; }
  bool FldPairedLcBib() const { return fldPairedLcBib_; }
  bool OrderTablesPending() const { return orderTablesPending_; }
  bool TestFieldOrder() const { return testFieldOrder_; }
  void TestFieldOrder(bool vNewValue) { testFieldOrder_ = vNewValue; }
  bool MakeNoChange() const { return makeNoChange_; }
  void MakeNoChange(bool vNewValue) { makeNoChange_ = vNewValue; }
  // The built-in orders (they clear the group first; only while no record
  // is held).
  void SetDefaultFldOrderAuth();
  void SetDefaultFldOrderBib();
  void SetDefaultFldOrderHold();
  // Prepares the field-order and subfield-order tables of a format group for
  // the record about to be read or created: when the tables are pending, a
  // table with rules gets its catch-all rule, an empty one its group's
  // built-in order; otherwise the group's subfield-order table gets its
  // catch-all rule if it has none yet.
  void PrepareOrderTablesForRead(std::string_view sMarcFormat);
  void PrepareFieldOrderTable(std::string_view sMarcFormat);

  // ---------------------------------------------------------------------
  // Order configuration files (record_order_files.cpp)

  // The folder of "bibsup.cfg", "holdsup.cfg" and "authsup.cfg" (always
  // ending in "/" once set). Setting another folder while no record is held
  // reloads the field and subfield orders of the three groups from them.
  const std::string& FldOrderFolder() const { return fldOrderFolder_; }
  void FldOrderFolder(std::string_view vNewValue);
  // The rules of the "A", "B" or "H" table in words, one line each, joined
  // by CR LF; "" for any other letter.
  std::string SummarizeFieldOrderInstructions(std::string_view sType);
  // The method number a keyword of the order files selects (2 for any word
  // not in the table).
  static int64_t FldSortMethodCode(std::string_view sWord);
  // Lines an order file gave that could not be used, since the folder was
  // last set: "file: line" each.
  const std::vector<std::string>& OrderFileProblems() const { return orderFileProblems_; }

  // ---------------------------------------------------------------------
  // Subfield order rules (record_subfield_order.cpp)

  struct SubfieldOrderGroup {
    int64_t GroupType = 0;
    std::string Letters;
    // The same letters, kept for the life of the program (set when the rule
    // is made): what a subfield of the group refers to.
    std::string_view LastingLetters;
  };
  struct SubfieldOrderRule {
    std::string Tag;
    std::vector<SubfieldOrderGroup> Groups;  // Groups.size() == GroupCount + 1
    int64_t GroupCount = -1;
    int64_t GroupCapacity = 0;
    std::string RepeatedLetters;
    // For the placement test, per one-octet code: the first group before
    // the last that holds it (the last group when none does), and the same
    // among groups that also hold "t". Made when the rule is made.
    std::array<int32_t, 256> PlacementGroup{};
    std::array<int32_t, 256> PlacementGroupWithT{};
    // Per one-octet code, over every group (the last included): the first
    // group that holds it and how many do. Made with the two above.
    std::array<int32_t, 256> FirstGroupHolding{};
    std::array<int32_t, 256> GroupsHolding{};
  };
  // Empties a format group's subfield-order table (also while a record is
  // held); the tables become pending.
  void ClearSfdOrder(std::string_view sMarcFormat);
  // Parses an instruction into the tag's rule of the format group's table;
  // only while no record is held.
  void SetSfdOrder(std::string_view sMarcFormat, std::string_view sTag, std::string_view sInstruction);
  // Rules in the bibliographic table.
  int64_t SfdMax() const;
  bool TestSubfieldOrder() const { return testSubfieldOrder_; }
  void TestSubfieldOrder(bool vNewValue) { testSubfieldOrder_ = vNewValue; }
  bool IgnoreSfdOrder() const { return ignoreSfdOrder_; }
  void IgnoreSfdOrder(bool vNewValue) { ignoreSfdOrder_ = vNewValue; }
  // The rules of a format group's table, in slot order (slot 1 first).
  std::vector<SubfieldOrderRule> SfdOrderRules(std::string_view sMarcFormat) const;
  // The rule selected for the current field (shared with its table).
  const SubfieldOrderRule& CurrentSfdOrderRule() const;
  // The group of a code in the current rule: group index, type, letters.
  // With bTPrecedes a repeated letter goes to a group that holds "t".
  void FindSfdOrderGroup(std::string_view sCode, int64_t& iGroup, int64_t& iGroupType, std::string& sLetters,
                         int64_t& iHits, bool bTPrecedes) const;
  // The same, the letters given as the group's lasting copy (unchanged when
  // no group holds the code).
  void FindSfdOrderGroup(std::string_view sCode, int64_t& iGroup, int64_t& iGroupType, std::string_view& sLetters,
                         int64_t& iHits, bool bTPrecedes) const;
  // -1 when subfield slot s of the current field belongs further left, 1
  // further right, 0 when it is in place.
  int64_t SfdPlacementDirection(int64_t s) const;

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
  std::string LeftPad(std::string_view sIn, int64_t iFinishedLengthInOctets, std::string_view sPaddingCharacter) const;
  std::string LeftPadNumber(int64_t lIn, int64_t iFinishedLengthInOctets, std::string_view sPaddingCharacter) const;
  // The smaller of two search results, 0 meaning not found.
  static int64_t LesserNonZero(int64_t lNumeral1, int64_t lNumeral2);
  // Every occurrence of sCharacterToRemove (any length) replaced, scanning
  // from the end so that a match a replacement forms with the octets before
  // it is replaced too.
  std::string ReplaceCharacters(std::string_view sIn, std::string_view sCharacterToRemove,
                                std::string_view sReplacementCharacter, bool bReplaceMultipleSpacesWithSingle) const;
  // No two adjacent copies of sSingleCharToRemoveIfMultiple remain.
  std::string RemoveRepeatedCharacters(std::string_view sOriginalString,
                                       std::string_view sSingleCharToRemoveIfMultiple) const;
  std::string RemoveSpaces(std::string_view sText) const;
  std::string RemoveLeadingCharacter(std::string_view sOriginalString, std::string_view sCharacterToRemove) const;
  std::string RemoveTrailingCharacter(std::string_view sOriginalString, std::string_view sCharacterToRemove) const;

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
  // The same form written into `out` (which must not view
  // sCharacterString), reusing its storage.
  void NormStringInto(std::string_view sCharacterString, bool bTrim, std::string_view sScheme, std::string& out);
  // NormString(sInput, true, "V") is TRUE, YES, Y, T or 1.
  bool IsTrue(std::string_view sInput);
  // Removes the shortest leading part of sTextFromWhichToRemove whose
  // comparison form equals that of sTextToRemove; true when removed.
  bool RemoveTextFromFront(std::string_view sTextToRemove, std::string& sTextFromWhichToRemove,
                           bool bRemoveAdditionalNulls);

  // ---------------------------------------------------------------------
  // NACO and whole-field normal forms (record_normalize.cpp)

  // The NACO comparison form of one subfield text: each character by its
  // comparison form under sScheme ("P" keeps "@"; any other letter works as
  // "Q"), blank runs collapsed, trimmed. With "P" in formats "A" and "B" the
  // first comma of a name heading's $a stays (dropped again when it ends
  // the text), and the hyphens of an X00 $d stay when the date is open
  // ("1950-", "-1980"). Outside UTF-8 mode the single-byte comparison form.
  std::string NormStringNaco(std::string_view sCharacterString, bool bTrim, std::string_view sScheme,
                             std::string_view sRecordFormat, std::string_view sTag, std::string_view sSfdCode);
  // The same form written into `out` (which must not view
  // sCharacterString), reusing its storage.
  void NormStringNacoInto(std::string_view sCharacterString, bool bTrim, std::string_view sScheme,
                          std::string_view sRecordFormat, std::string_view sTag, std::string_view sSfdCode,
                          std::string& out);
  // The normal form of a whole field from the subfields that take part for
  // the format and tag: "V" the comparison form (subfield forms joined by
  // blanks), "P" the NACO form (each subfield's delimiter and code before
  // its form), "Q" the NACO form with the comma rule for name headings
  // only. sReturnedSubfieldsOfInterestButNotNormalized receives the
  // subfields that took part, as they were. NormalizationScheme() is the
  // same afterwards as before.
  std::string NormalizeWholeField(std::string_view sNormalizationScheme, std::string_view sMarcFormat,
                                  std::string_view sTag, std::string_view sIndicators, std::string_view sInputText,
                                  std::string& sReturnedSubfieldsOfInterestButNotNormalized);
  // The codes of the subfields that take part in normalization.
  std::string ListSubfieldsForNormalization(std::string_view sFormat, std::string_view sTag) const;
  // The current field's forms ("V", "P", "Q"); "" with no current field.
  std::string FldNorm();
  std::string FldNormNaco();
  std::string FldNormNacoAlmost();
  // The current field's taking-part subfields as delimited text.
  std::string FldTextNormalizable() const;
  void FldLoadInfoNormalizable(std::string& sTag, std::string& sIndicators, std::string& sField) const;
  // The NACO form of a heading given as delimited text, read as an
  // authority heading of the tag.
  std::string GenerateNacoFormFromRaw(std::string_view sTag, std::string_view sField);

  // ---------------------------------------------------------------------
  // Nonfiling characters (record_nonfiling.cpp)

  // The text without its nonfiling part: the stretches between non-sort
  // marks when there are any, else as many characters at the start of the
  // $a (or of the text) as the tag's nonfiling indicator says; that
  // indicator becomes "0".
  std::string RemoveNonfilingCharacters(std::string_view sRecordType, std::string_view sTag, std::string& sIndicators,
                                        std::string_view sField, bool bUppercaseFirstWord);
  // Removes every stretch between non-sort marks (a mark without its
  // partner reaches to the subfield's end or start); true when it removed
  // anything.
  bool RemoveNonfilingZone(std::string& sTextIn);

  // ---------------------------------------------------------------------
  // Record checks (record_checks.cpp). None of them moves the cursors.

  // The tags the empty-subfield test looks at; "*" (stored as "") means
  // every field.
  std::string FieldsToTestForEmptySubfieldsAuth() const;
  void FieldsToTestForEmptySubfieldsAuth(std::string_view vNewValue);
  std::string FieldsToTestForEmptySubfieldsBib() const;
  void FieldsToTestForEmptySubfieldsBib(std::string_view vNewValue);
  std::string FieldsToTestForEmptySubfieldsHold() const;
  void FieldsToTestForEmptySubfieldsHold(std::string_view vNewValue);
  // Each returns true when it found something, with one line per finding in
  // sReturnMessages (lines joined by CR LF). The last two read the record
  // text last read (MarcRecordIn()).
  bool TestRecordForEmptySubfields(std::string& sReturnMessages) const;
  bool TestRecordForLeadingSubfield(std::string& sReturnMessages) const;
  bool TestRecordForBlankSubfieldCodes(std::string& sReturnMessages) const;
  // For an authority 4XX or 5XX: its first $w says the reference is not
  // displayed (position 3) or the heading is an earlier form (position 2).
  bool FldIsSuppressedReference() const;
  bool FldIsFormerHeading() const;
  // True when the first 040 has a $e "rda" (authority records only with
  // 008/10 "z").
  bool RdaRecord() const;

  // ---------------------------------------------------------------------
  // Order and replacement switches

  // Replacing a field's text keeps its leading numeric subfields that the
  // new text lacks.
  bool PreserveLeadingNumericSubfields() const { return preserveLeadingNumericSubfields_; }
  void PreserveLeadingNumericSubfields(bool vNewValue) { preserveLeadingNumericSubfields_ = vNewValue; }

  // The record text last read; "" before a read.
  const std::string& MarcRecordIn() const { return marcRecordIn_; }

  // ---------------------------------------------------------------------
  // Reading ISO 2709 records (record_read.cpp)

  // True when the text is a whole ISO 2709 record: the eight structural
  // checks of the leader and terminators, then every directory entry and
  // field bounds-checked against the record. On false IsMarcErrorText()
  // says why. A text longer than its leader's length is judged on that
  // length when the octet there ends the record.
  bool IsMarc(std::string_view sSuspect);
  const std::string& IsMarcErrorText() const { return isMarcErrorText_; }
  // Reads a record: checks it (repairing a leader that lost octets before
  // its entry map only when that makes it pass), sets the leader and format,
  // and loads every field as FldAdd stores it. An empty or refused text
  // leaves no record. The accepted text is MarcRecordIn() afterwards.
  void MarcRecordIn(std::string_view sMarcRecord);
  // Fields that arrive in order are stored by the reader directly; a field
  // that does not (or whose text asks for more than appending its
  // subfields) goes through FldAdd. Both give the same record. Set, every
  // field goes through FldAdd (and every subfield XmlRecordIn reads through
  // SfdAdd): for tests that compare the two.
  void ReadThroughFldAdd(bool vNewValue) { readThroughFldAdd_ = vNewValue; }
  // The directory of the record last read, without its end of field.
  const std::string& Directory() const;
  // The data of the record last read, without its end of record.
  const std::string& DataArea() const;
  // Leader/09 of the record last read (" " before a read).
  const std::string& CharacterEncodingScheme() const { return characterEncodingScheme_; }
  // The octet count of the 008 as last read.
  int64_t Fld008Length() const { return fld008Length_; }

  // What the last read changed on its way in, one flag per kind.
  enum ReadAlteration : uint32_t {
    kReadLeaderPadded = 1u << 0,         // blanks put back before the entry map
    kReadTextCut = 1u << 1,              // octets after the record's length left out
    kReadShortEntrySkipped = 1u << 2,    // a directory entry of length below 2
    kReadBadTagDropped = 1u << 3,        // a tag that is not three digits
    kReadDuplicate035Dropped = 1u << 4,  // an 035 equal to the 001
    kReadSubfielded007Converted = 1u << 5,
    kReadLeadingTextTakenAsA = 1u << 6,  // data field text before its first delimiter
    kReadEmptySubfieldDropped = 1u << 7,
    kReadControlDelimiterDropped = 1u << 8,  // a control field's leading delimiter and code
    kReadSecond008Merged = 1u << 9,
    kReadModifierLetterChanged = 1u << 10,  // U+02BE read as U+02BC
    kReadFieldsReordered = 1u << 11,        // fields or subfields moved into rule order
    kReadDoubleWidthAdjusted = 1u << 12,    // double-width marks split or half marks joined
    kReadCharactersDecomposed = 1u << 13,   // precomposed characters decomposed
    kReadIndicatorsBlanked = 1u << 14,      // an indicator that cannot stand, or a missing one, a blank
    kReadSubfieldTextsTrimmed = 1u << 15,   // blanks around a subfield text
    kReadBlankCodeSetTo9 = 1u << 16,        // a blank subfield code
    kRead008Resized = 1u << 17,             // an 008 padded or cut to its format's length
    kReadBlanksCollapsed = 1u << 18,        // runs of blanks made one by the decomposition
    kReadWindows1252Replaced = 1u << 19,    // stray Windows-1252 letters in UTF-8 text
    kReadLastAlteration = kReadWindows1252Replaced,
  };
  uint32_t ReadAlterations() const { return readAlterations_; }
  // Each alteration of the last read with the tag of the field it changed
  // ("" for what concerns the whole record: the leader, the text's length,
  // the order of the fields), one per kind and tag, in the order found.
  struct ReadAlterationNote {
    ReadAlteration Kind;
    std::string Tag;
  };
  const std::vector<ReadAlterationNote>& ReadAlterationNotes() const { return readAlterationNotes_; }
  // A note in words: the tag, a colon and the alteration ("245: blanks
  // around a subfield text trimmed"), or the alteration alone when it has
  // no tag or names it ("035 equal to the 001 dropped").
  static std::string ReadAlterationNoteText(const ReadAlterationNote& note);
  // True when the record last read could not be brought into the output set
  // asked for: no conversion from its set to that one is built, or the
  // Windows code page was asked of a record in another set. Its fields hold
  // its octets as read, neither cleaned nor decomposed, and it is written
  // back as it came; CharacterSetOut is left as it was.
  bool ReadKeptUnconverted() const { return readKeptUnconverted_; }
  // The alterations of the last read in words, one line each, joined by LF.
  std::string ReadAlterationsText() const;
  static std::string_view ReadAlterationText(ReadAlteration a);

  // ---------------------------------------------------------------------
  // Writing ISO 2709 records and new records (record_write.cpp)

  // The record as one ISO 2709 text; "" when the object holds no field, and
  // "" with MarcRecordOutErrorText() set when a field or the record is too
  // long for the format. The record is not changed; the current field stays.
  std::string MarcRecordOut();
  // Appends the record to `out` (nothing on failure); true when written.
  bool MarcRecordOutInto(std::string& out);
  const std::string& MarcRecordOutErrorText() const { return marcRecordOutErrorText_; }
  // Replaces the record by a new one with the default leader, the record
  // type and bibliographic level, a 005 with the current local time and the
  // format's 008 dated today.
  void NewRecord(std::string_view sRecordType, std::string_view sBibliographicLevel);
  // The directory entry the current field was read from; "" with no current
  // field and for a field not read from a directory.
  std::string FldDirectory() const;
  // The local date and time NewRecord stamps; replaceable for tests.
  struct LocalDateTime {
    int Year = 1970, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
  };
  using LocalClock = LocalDateTime (*)();
  void NewRecordClock(LocalClock clock) { newRecordClock_ = clock; }

 private:
  // The field length and starting position of one directory entry.
  struct EntryNumbers {
    int64_t Length = 0;
    int64_t Start = 0;
  };
  // Loads the fields of directory_ and dataArea_; numbers holds the
  // entries' numbers as the check read them (read again when it does not
  // cover the directory).
  void LoadFieldsFromDirectory(const std::vector<EntryNumbers>& numbers);
  // Sets the alteration's flag and notes it with its tag.
  void NoteReadAlteration(ReadAlteration kind, std::string_view tag);
  // Notes what storing a data field's text will change in it: an indicator
  // blanked, a blank subfield code set to "9", blanks around a subfield text
  // trimmed (by tags from 011 on). The same for every way a read stores it.
  void NoteDataFieldAlterations(std::string_view tag, std::string_view indicators, std::string_view body);
  // The indicator part of NoteDataFieldAlterations.
  void NoteIndicatorAlterations(std::string_view tag, std::string_view indicators);
  // What one pass over a data field's text (after its indicators) finds:
  // the subfields the splitting of a field text would offer SfdAdd, each a
  // code octet and its untrimmed text (text before the first delimiter
  // offered as $a), and what the reading order reports of the text.
  struct FieldTextScan {
    std::vector<std::pair<char, std::string_view>> Pieces;
    bool LeadingText = false;    // text before the first delimiter
    bool EmptySubfield = false;  // a delimiter without a code and text after it
    // False when a delimiter stands where a code should (or the link
    // marker is not a delimiter and a code): Pieces are then not complete.
    bool Regular = true;
    size_t LinkAt = std::string_view::npos;  // FindLinkMarker(text)
  };
  void ScanDataFieldText(std::string_view text, FieldTextScan& scan) const;
  // The reader's own storing of a field read, exactly as FldAdd would store
  // it, for a field that FldAdd would only append: its key not below any
  // stored so far, no link, no OCLC number to compare. False, with nothing
  // changed, when the field needs FldAdd.
  // entry: the field's directory entry.
  bool StoreDataFieldInOrder(std::string_view tag, std::string_view indicators, std::string_view text,
                             const FieldTextScan& scan, std::string_view entry);
  bool StoreControlFieldInOrder(std::string_view tag, std::string_view text, std::string_view entry);
  // The two steps of StoreDataFieldInOrder: the key (false when the field
  // needs FldAdd), then the storing with that key.
  bool KeyOfFieldInOrder(std::string_view tag, std::string_view indicators, std::string_view text,
                         const FieldTextScan& scan, std::string& key);
  void StoreDataFieldWithKey(std::string_view tag, std::string_view indicators, std::string_view text,
                             const FieldTextScan& scan, std::string_view entry, std::string_view key);
  // Whether the rule moves back (or notes out of order) a subfield of code c
  // appended after one of code before.
  static bool SubfieldMovesBack(const SubfieldOrderRule& rule, bool tPrecedes, char c, char before);
  // True when AppendSubfieldsInOrder would append every piece of a scan
  // (no blank code, no empty text) without the rule moving one, under the
  // current rule.
  bool SubfieldsArriveInOrder(const FieldTextScan& scan) const;
  // Appends the subfields of the field just stored, as AddSubfieldsFromText
  // does through SfdAdd, while the rule keeps them in the order given; from
  // the first one the rule would move (or any SfdAdd handles otherwise) on,
  // through SfdAdd.
  void AppendSubfieldsInOrder(int64_t slot, const FieldTextScan& scan);
  // Takes the next subfield slot of the field in slot and fills it in one
  // step as NewSubfield, FindSfdOrderGroup (the current rule's), the code
  // and text assignments and DeferSubfieldForms leave it (or, with
  // formsNow, StoreSubfieldForms from formText), then links it last and
  // makes it current. tPrecedes: a $t precedes and the code is a repeated
  // letter of the rule.
  SubfieldEntry& AppendReadSubfield(int64_t slot, char code, std::string_view text, bool tPrecedes, bool firstOfField,
                                    bool formsNow, std::string_view formText);
  FieldTextScan fieldTextScan_;
  // The fields XmlRecordIn gathers before it stores them, kept from record
  // to record so that their texts reuse their room
  // (xml_marcxml_reader.cpp).
  struct XmlGatheredSubfield {
    std::string Code;
    std::string Text;
  };
  struct XmlGatheredField {
    std::string Tag;
    std::string Indicators;
    std::string Text;  // control fields
    std::vector<XmlGatheredSubfield> Subfields;
    size_t SubfieldCount = 0;  // those of Subfields in use
    bool Control = false;
  };
  std::vector<XmlGatheredField> xmlGathered_;
  // Stores the gathered subfields of the data field just added, as SfdAdd
  // would, up to the first that needs SfdAdd itself; how many it stored
  // or passed over.
  size_t AppendGatheredSubfields(const XmlGatheredField& g);
  // NewRecord, leaving out the default 005 or 008 the caller brings itself.
  // FldAdd of a data field with no text yet, the tag checked already.
  void AddEmptyDataField(std::string_view tag, std::string_view indicators);
  // FldAdd's storing of a new field: made current and placed.
  int64_t StoreNewField(std::string_view tag, const std::string& indicators, bool control, const std::string& key,
                        bool bForceToFirst);
  void FillNewField(int64_t slot, std::string_view tag, bool control, const std::string& key, bool bForceToFirst);
  void NewRecordWithDefaults(std::string_view sRecordType, std::string_view sBibliographicLevel, bool with005,
                             bool with008);
  std::string xmlText_;   // the text of the element being read
  std::string xmlPiece_;  // one segment of it
  // NoteDataFieldAlterations from the pieces of a regular scan
  // (record_read_notes.cpp): the same notes without a second walk of the
  // text. The reading through FldAdd keeps the walk, so the tests that
  // compare the two ways compare these too.
  void NoteScannedFieldAlterations(std::string_view tag, std::string_view indicators, const FieldTextScan& scan);
  bool readThroughFldAdd_ = false;
  void MarkModifiedIfChainsOutOfOrder();
  std::string Convert007(std::string_view text) const;
  // The checks of IsMarc on the first `length` octets, message in `error`.
  // With entries, also the numbers of every directory entry read, in order
  // (complete when the text passes).
  static bool CheckIso2709(std::string_view text, std::string& error, std::vector<EntryNumbers>* entries = nullptr);
  std::vector<EntryNumbers> checkedEntries_;
  std::string isMarcErrorText_;
  // Directory and data of the record last read, as views of marcRecordIn_
  // (readBase_: its base address, 0 when none was read). The data read has
  // U+02BE as U+02BC: a record that held one has its data made at once.
  std::string_view ReadDirectory() const;
  std::string_view ReadDataArea() const;
  void ForgetDirectoryAndData();
  size_t readBase_ = 0;
  // The texts Directory() and DataArea() return, made when first asked for.
  mutable std::string directory_;
  mutable std::string dataArea_;
  mutable bool directoryMade_ = false;
  mutable bool dataAreaMade_ = false;
  std::string characterEncodingScheme_ = " ";
  int64_t fld008Length_ = 0;
  uint32_t readAlterations_ = 0;
  std::vector<ReadAlterationNote> readAlterationNotes_;
  // What the last DecomposeUnicodeCharactersInString changed, as
  // kReadCharactersDecomposed, kReadWindows1252Replaced and
  // kReadBlanksCollapsed bits.
  uint32_t decomposeChanges_ = 0;
  // Set while a read runs AutoDecomposeUtf8Record: it notes what it changed
  // in each field.
  bool noteDecomposition_ = false;
  bool readKeptUnconverted_ = false;
  std::string marcRecordOutErrorText_;
  LocalClock newRecordClock_ = nullptr;

 public:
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
  int64_t ExtractSubfield(std::string_view sOriginalField, std::string_view sSubfieldCodeWithoutDelimiter,
                          std::string& sReturnedSubfieldText, int64_t lStartingPosition) const;

  // ---------------------------------------------------------------------
  // Special characters by name (record_special_chars.cpp): each gives its
  // character in the record's working encoding.

#define VELLORY_MARC_SPECIAL(name, getter) std::string Marc##name();
#define VELLORY_MARC_SPECIAL_SET(name) std::string Marc##name();
#include "marc/charsets/record_special_chars.inc"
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
  // Display labels (record_labels.cpp; tables in record_label_tables.h)
  //
  // A display label is a character's name between "<-" and "->". The writer
  // replaces every spacing mark, MARC special character, combining mark
  // and, in UTF-8 mode, bidirectional control and named Hebrew or Arabic
  // character by its label; the reader turns every label whose name it
  // knows back into its character in the working encoding. Neither fails.

  // In UTF-8 mode each well-formed character is looked up by its code
  // point (octets that are not well-formed UTF-8 stay as they are); in the
  // single-byte sets each octet is looked up in the 62 rows for the output
  // set.
  std::string TranslateDiacriticsIntoLabels(std::string_view sText);
  // Scans from the end: a "<-" pairs with the first "->" after it, so inner
  // labels are read first and a label that a removal brings together is
  // read too. Outside UTF-8 mode a control's label is removed and a Hebrew
  // or Arabic label stays as it is (its character has no single-byte
  // form).
  std::string TranslateLabelsIntoDiacritics(std::string_view sText);
  // The label of the current character of LocalCharacterObject when it is a
  // named Hebrew (U+0591 to U+05F4) or Arabic (U+0600 to U+06FF) character,
  // else the character's own octets. The object is only read.
  std::string TranslateDiacriticsIntoLabels_OneHebrewCharacter(const Utf8CharClass& LocalCharacterObject) const;
  std::string TranslateDiacriticsIntoLabels_OneArabicCharacter(const Utf8CharClass& LocalCharacterObject) const;

  // ---------------------------------------------------------------------
  // Vernacular scripts (record_vernacular.cpp)
  //
  // A character of UTF-8 text is classified when it is at or above U+0370,
  // except general punctuation, super- and subscripts and currency signs
  // (U+2000 to U+20CF), U+2113, U+2117, U+266D, U+266F and the half marks
  // U+FE20 to U+FE23. Its script letter: "G" Greek, "R" Cyrillic, "H"
  // Hebrew, "A" Arabic, "K" Korean, "C" Chinese characters, "J" Japanese
  // kana, "Z" any other. Octets that are not well-formed UTF-8 classify
  // nothing. None of these members changes the record or its cursors.

  // Appends to sCharacterSetsPresent the letter of each script met that it
  // does not hold yet, in the order met; true when a character was
  // classified. The character object is left on the last character looked
  // at.
  bool VernacularDataCharacterize(std::string_view sIn, std::string& sCharacterSetsPresent);
  bool VernacularDataPresent(std::string_view sIn);
  // The live subfields of the current field (the text of a control field);
  // false without a current field.
  bool FldContainsVernacularData();
  // Sets sCharacterSetsContained to the letters of all live subfields of
  // the current field ("" and false without one).
  bool FldCharacterizeVernacularData(std::string& sCharacterSetsContained);
  // The current subfield's text; false without one or right after
  // SfdMoveTop.
  bool SfdContainsVernacularData();
  // True for a Hebrew (U+0590 to U+05FF) or Arabic (U+0600 to U+06FF)
  // character or one of U+200E, U+200F, U+202A, U+202B, U+202D, U+202E.
  bool ContainsRightToLeftCharacters(std::string_view sIn);

  // ---------------------------------------------------------------------
  // Character references to text (record_references.cpp)

  // Decodes the character references of XML text through the record-class
  // entity table (and, with bTranslateUnknownAmpsersandNotations, any
  // decimal or hexadecimal reference), removes CR and LF and turns a UTF-8
  // no-break space into a blank. Outside UTF-8 mode returns sText unchanged.
  std::string XmlUnconditionText(std::string_view sText, bool bTranslateUnknownAmpsersandNotations);

  // ---------------------------------------------------------------------
  // XML output and MARCXML input (xml_text.cpp, xml_output.cpp,
  // xml_marcxml_writer.cpp, xml_marcxml_reader.cpp, xml_rtf_references.cpp;
  // README.md, "XML output formats", says how a form plugs in)

  // One XML document of the record: XmlOutMarcXml (0), XmlOutMods (1),
  // XmlOutDublinCoreRdf (2), XmlOutMads (3), XmlOutOaiDublinCore (4),
  // XmlOutModsDigital (5) (xml_output.h). "" for any other form, for a
  // record the form's writer refuses and for a form not built yet. The
  // record and the object's settings are not changed; the field and
  // subfield cursor are those of entry again on every path, an error
  // included.
  std::string XMLRecordOut(int32_t sForm);
  // Characters the last XMLRecordOut (or the XML text members since)
  // replaced by U+FFFD because XML 1.0 cannot hold them.
  int64_t XmlReplacedCharacters() const { return xmlReplacedCharacters_; }
  void XmlReplacedCharactersReset() { xmlReplacedCharacters_ = 0; }
  // QuoteChar() + sInputString + QuoteChar(); nothing inside is escaped
  // (values from record data pass XmlAttributeText first).
  std::string AddQuotes(std::string_view sInputString) const;
  // "<" sTag ">" sText "</" name ">", name being sTag up to its first
  // blank. Nothing is escaped.
  std::string XmlTags(std::string_view sTag, std::string_view sText) const;
  // Record text (in the record's own character set) as UTF-8 XML element
  // text: "<", ">", "&", the quote and "'" as entity references, anything
  // XML 1.0 cannot hold as U+FFFD (counted in XmlReplacedCharacters).
  std::string XmlConditionText(std::string_view sText);
  // The same for an attribute value: "&", "<" and the quote as entity
  // references, TAB, CR and LF as character references.
  std::string XmlAttributeText(std::string_view sText);
  // One element from subfields of the current field, starting at the
  // current subfield (or the field's top): sElementPath a name, a name and
  // attributes, or steps joined by "><" ("" for the escaped text alone);
  // iNonSortLength characters of the first taken subfield go into a
  // "nonSort" element before it; sSubfieldCodes the codes taken;
  // sStopCodes the codes the walk stops before; sSeparators one separator
  // or a list of codes each followed by its separator. A tab in a taken
  // subfield starts its display label. Leaves the subfield cursor on the
  // last subfield before a stop code, or with none when the walk ran off
  // the field. "" when nothing was taken.
  std::string XmlElementFromSubfields(std::string_view sElementPath, int64_t iNonSortLength,
                                      std::string_view sSubfieldCodes, std::string_view sStopCodes,
                                      std::string_view sSeparators, bool bTrimTitlePunctuation, bool bOmitDisplayLabel);
  // The MADS heading elements of the current field (its name, title,
  // topic, temporal, genre or geographic element, the titleInfo of its
  // title and parts, then its subdivisions), the main element carrying
  // sAuthority as its authority when that is not empty; "" for a tag whose
  // last two characters name no heading family. Moves the subfield cursor.
  std::string XmlMadsAssembleHeading(std::string_view sAuthority);
  // The MODS name assemblers (xml_mods_name.cpp). Each appends sCrlfTabTab
  // and one "name" element built from the current field to sOut, or
  // nothing when the field has no $a; they move the subfield cursor and
  // never change the record. sRole is the role text ("" for none), sType
  // the type attribute ("" for none), sAuthority a bare authority code
  // (escaped here), a complete attribute text holding the quote (written
  // as given, so its caller escapes it), or "" for none. A personal name
  // whose sRole is empty takes the text of its first $e as its role.
  void XmlModsAssembleNamePersonal(std::string& sOut, std::string_view sRole, std::string_view sType,
                                   std::string_view sCrlfTabTab, std::string_view sAuthority);
  void XmlModsAssembleNameCorporate(std::string& sOut, std::string_view sRole, std::string_view sType,
                                    std::string_view sCrlfTabTab, std::string_view sAuthority);
  void XmlModsAssembleNameConference(std::string& sOut, std::string_view sRole, std::string_view sType,
                                     std::string_view sCrlfTabTab, std::string_view sAuthority);
  // Wraps name parts already built (sField, escaped XML) into a name
  // element: the role first when sRole is not empty. Nothing when sField
  // is empty.
  void XmlModsAssembleNameGeneric(std::string& sOut, std::string_view sField, std::string_view sType,
                                  std::string_view sRole, std::string_view sCrlfTabTab, std::string_view sAuthority);
  // The fixed-field genre elements (authority "marcgt") of the record's
  // format, from the 008 and, for a map, the 007 fields, each after
  // sCrlfTabTab, appended to sOut (xml_mods_genre.cpp); returns sOut.
  // Moves the field cursor.
  const std::string& XmlRecordOutGenreSection(std::string& sOut, std::string_view sCrlfTabTab);
  // The character set the record's texts are held in: CharacterSetOut(),
  // or the set of a record kept as read.
  char RecordTextCharacterSet() const;

  // Replaces the record held by the first record of a MARCXML text (the
  // elements leader, controlfield, datafield and subfield, with the prefix
  // "marc:" when the text holds "<marc:", else "marcxml:" when it holds
  // "<marcxml:", else none). Reading stops at the end of the first record;
  // comments, processing instructions and declarations are passed over.
  // A new record is made from leader/06 and /07 (NewRecord); leader/05,
  // /08 and, by format, /17 to /19 are copied; the 005 and 008 of the text
  // take the place of the new ones; every control field and every data
  // field with a subfield is added in text order. Control-field texts have XML's
  // references decoded; subfield texts (CDATA taken as it is) lose their
  // line breaks, have character and entity references decoded
  // (XmlUnconditionText, numeric ones too, in UTF-8 mode; XML's own five in
  // the single-byte sets) and are then decomposed. A text without a leader
  // leaves the record empty. Nothing is reported.
  void XmlRecordIn(std::string_view vNewValue);
  // lScrewyStyle 1: the Windows-1252 spacing tilde, diaeresis, acute and
  // cedilla (152, 168, 180, 184) that are not part of a well-formed UTF-8
  // character become the combining marks; 2: every octet of 128 or more
  // that is not part of a well-formed UTF-8 character is read as the
  // legacy set "O"; any other style changes nothing. Then XmlRecordIn.
  void XmlRecordInWithScrewyDiacritics(std::string_view sRecord, int32_t lScrewyStyle);
  // Entity and character references of sText turned into text in UTF-8
  // mode (any other mode returns sText as it is): names of the HTML 4.01
  // set and "apos" by the table of entity_tables.h (accented letters as
  // base letter and combining mark, typographic punctuation as ASCII), and
  // with bTranslateUnknownAmpsersandNotations any other decimal ("#233")
  // or hexadecimal ("#xE9", "xE9") reference up to U+10FFFF (surrogates and
  // larger values stay as written). A reference ends at ";" (removed with
  // it) or a blank (kept, and one more blank put after the replacement but
  // for the blank entities), else at the end of the text. CR and LF are
  // removed. Unknown references stay.
  std::string XmlUnconditionTextForRTF(std::string_view sText, bool bTranslateUnknownAmpsersandNotations);

 private:
  int64_t xmlReplacedCharacters_ = 0;

 public:
  // ---------------------------------------------------------------------
  // MARC text to RTF (record_rtf.cpp)

  // Escapes backslashes ("\u92?"), braces (when asked) and every character
  // outside ASCII ("\uN?" per UTF-16 unit, unless bDoNotTranslateHighEnd);
  // a subfield delimiter becomes "\u8225?" followed by its code. With the
  // wrapper, a one-paragraph RTF document in iFontSizeForRtfInPoints.
  // bTranslateBackslashes is not consulted.
  std::string TranslateMarc2RTF(std::string_view sIn, bool bIncludeRtfWrapper, int64_t iFontSizeForRtfInPoints,
                                bool bTranslateCurlyBraces, bool bTranslateBackslashes, bool bDoNotTranslateHighEnd);

  // ---------------------------------------------------------------------
  // Roman numerals (record_roman.cpp)

  // Value of a string of the upper-case Roman digits I V X L C D M, blanks
  // skipped: a digit is subtracted when a larger one stands anywhere to its
  // right ("IIX" is 8). 0 when any other character occurs, and for "".
  static int32_t RomanNumberValue(std::string_view sNormalizedPutativeRomanNumeral);
  // True when the text, exactly as passed, spells the value of its
  // comparison form in one of the accepted forms: thousands as M's, each
  // lower place subtractive or additive ("MCMXCIV", "MDCCCCLXXXXIIII").
  bool IsThisARomanNumeral(std::string_view sPotentialRomanNumeral);
  // The digit builders of IsThisARomanNumeral: the spelling of one place of
  // the value (thousands: value / 1000; the others: that place's digit).
  static std::string RomanThousands(int32_t value);
  static std::string RomanHundreds(int32_t value);
  static std::string RomanHundredsAdditive(int32_t value);
  static std::string RomanTens(int32_t value);
  static std::string RomanTensAdditive(int32_t value);
  static std::string RomanUnits(int32_t value);
  static std::string RomanUnitsAdditive(int32_t value);

  // ---------------------------------------------------------------------
  // Heading sorting forms (record_heading_sort.cpp)

  // The current field's sort key: the sort form of each subfield that takes
  // part in normalization, behind a marker of its code (" $a", "  $t" ...).
  // In a personal-name heading (tag ending "00") with a $d, $q (and, with
  // bIncludeRedundantSubfieldC, $c) are written behind the $d that follows
  // them, or at the end when no $d follows. "" with no current field. The
  // subfield cursor and the remembered subfield search stay as they were.
  std::string FldSortingForm(bool bIncludeRedundantSubfieldC);
  // The current subfield's sort form: $d its date key, $y its chronological
  // key, $a its NACO form (an inverted personal surname closed up, a
  // parenthesized qualifier kept apart), any other code its NACO form; ""
  // with no current subfield.
  std::string SfdSortingForm(bool bSubfieldComesFromPersonalNameHeading);

  // ---------------------------------------------------------------------
  // Date sorting forms (record_date_sort.cpp, record_chronology_sort.cpp)
  //
  // Keys of digits and marker letters that sort chronologically: B.C.
  // before A.D., earlier starts first, for the same start the later end
  // first. Every number a key holds is clamped to its width, so no key
  // holds a minus sign. Irregularities the keys keep, since stored keys are
  // compared with new ones:
  //   - a name date's month-and-day piece is "00" when nothing follows the
  //     year and "0000" when something follows that names no month
  //     ("1900?");
  //   - an open end sorts last among the name dates of one start ("1900-"),
  //     first among the subdivisions of one start ("1945-");
  //   - the subdivision "-1850" starts with the latest B.C. year
  //     (00009999C8149) where "Before 1850" starts with the earliest
  //     (00000000C8149);
  //   - a month written before its year in a subdivision is not kept ("May
  //     8, 1945" gives 1945D8054, "1945, May 8" 1945E0508D8054).
  // A B.C. date with a hyphen and no A.D. word counts as ending B.C. when
  // the text after its first hyphen names B.C., else as running into A.D.;
  // "C.E." inside "B.C.E." is no A.D. word.

  // The sort form of a name heading's dates ($d): first year (9 digits for
  // B.C.), month and day, "D" (or "C": B.C. into A.D.), end year, month and
  // day. Never empty.
  std::string SfdSortingFormD(std::string_view sSfdText);
  // Four digits, month then day ("0115" for "JAN. 15"); "" for "".
  std::string SfdSortingFormDExtension(std::string_view sMonthAndDay);
  // The sort form of a chronological subdivision ($y); its comparison form
  // when no year can be found in it.
  std::string SfdSortingFormY(std::string_view sSfdText);
  // The text from its first four-digit year (a digit 1-9 and three digits)
  // on; else from its first digit 1-9; else the whole text.
  static std::string FindDateInString(std::string_view sText);

 private:
  // SfdSortingForm of one subfield of the current field.
  std::string SubfieldSortingForm(const SubfieldEntry& s, bool bSubfieldComesFromPersonalNameHeading);
  // Sets the B.C. and A.D. flags from the era words of an upper-cased text
  // and takes away the comma before such a word.
  void DetectEraDesignations(std::string& sText, bool& bBc, bool& bAd) const;
  // The text without era words, approximation words, brackets and a final
  // comma or full stop, blanks collapsed.
  std::string RemoveApproximationWords(std::string_view sText) const;
  // True when the word is a month name (or a beginning of one of at least
  // three letters followed by a blank); sMonth "01"-"12", else "".
  bool MonthNameToNumber(std::string_view sWord, std::string& sMonth);
  // Centuries, open starts and worded ranges of a subdivision's work text:
  // 1 the text is the finished key, 2 it is a period for the assembly, 0
  // not handled.
  int64_t ChronologicalRangeSortForm(std::string& sText, int64_t lLastBlank, bool& bBc, bool& bAd);
  // True when n > 0 and the character at position n + 4 is a digit 1-9.
  static bool DigitAtOffsetFour(std::string_view sText, int64_t n);

 public:
  // ---------------------------------------------------------------------
  // Call numbers (record_call_numbers.cpp)

  // The sorting form of a call number: sorting forms of one scheme compared
  // octet by octet file their call numbers in shelf order. The type is the
  // 852 first indicator or a letter, compared exactly: "1" or "D" Dewey,
  // "0", "2", "L" or "N" Library of Congress and NLM, "3" or "S"
  // documents; anything else the text upper-cased with its blanks
  // collapsed. Each subfield delimiter and its code first become one blank.
  // A documents form holds one delimiter, between its stem and suffix.
  std::string NormalizeCallNumber(std::string_view sCallNumber, std::string_view sCallNumbertype);
  // Whether an 852 (its indicators, its delimited text, the database the
  // record comes from) holds a real call number rather than a placeholder
  // such as "On order": a non-empty $i says yes, a missing or empty $h no;
  // the placeholder words of $h are only looked for with first indicator
  // "8" or blank in the database PlaceholderCallNumberDatabase().
  bool TestForCallNumber(std::string_view sIndicators, std::string_view sField, std::string_view sTnp);
  // The database whose placeholder call numbers TestForCallNumber knows
  // ("KRVDB"); compared by comparison form.
  const std::string& PlaceholderCallNumberDatabase() const { return placeholderCallNumberDatabase_; }
  void PlaceholderCallNumberDatabase(std::string_view vNewValue) { placeholderCallNumberDatabase_.assign(vNewValue); }
  // Building blocks of a letter-then-number sorting form. The first takes
  // the leading letters off text (a "/" between letters as two blanks, a
  // point before digits as one blank) and tells whether a digit follows a
  // final "/"; the second turns the digit groups that follow into fields
  // right-aligned in 4 places (5 when wide, and after the first "." "-" or
  // "/"), joined by blanks, the last digits kept when a group is longer.
  // digits is the work buffer of the group being collected.
  void SortFormLetterPart(std::string& text, std::string& letters, bool& digitFollows);
  void SortFormNumberPart(std::string& text, std::string& numbers, bool wide, const bool& closeWithBlank,
                          std::string& digits);

  // ---------------------------------------------------------------------
  // Standard numbers (record_standard_numbers.cpp)

  // The comparison form of the number in a standard-number field: 010 and
  // 020 upper-cased letters, digits and single blanks; 022 the same with
  // its hyphens as blanks; 035 upper-cased, without a leading "(...)"
  // source; any other tag trimmed.
  std::string NormalizeStandardNumber(std::string_view sStandardNumberTag, std::string_view sStandardNumberText);
  // True when an ISBN-10 or ISBN-13 (any EAN-13), ISSN or ISMN ("M" and
  // nine digits, or 979-0) has its right check digit; hyphens are ignored,
  // any other character that is not a digit (a blank, a qualifier) makes it
  // false, except a final "X" (either case) of an ISBN-10 or ISSN.
  bool CheckISXN(std::string_view sIsbnOrIssn);
  // A valid 978 ISBN-13 as its ISBN-10, qualifier kept (⟨978-0-306-40615-7
  // (pbk.)⟩ gives ⟨0306406152 (pbk.)⟩); anything else comes back as given.
  std::string ConvertISBN13To10(std::string_view s13CharacterISBN);
  // A valid ISBN-10 (or an SBN of nine digits, valid with a leading "0") as
  // its ISBN-13, qualifier kept; anything else comes back without hyphens.
  std::string ConvertISBN10To13(std::string_view s10CharacterISBN);

  // ---------------------------------------------------------------------
  // OCLC numbers (record_oclc_numbers.cpp)

  // True for an OCLC control number of 035 $a: "(OCoLC)" in any letter
  // case, "ocm", "ocl" or "ocn", or "oc" followed by 1-9 or by nothing;
  // standardForm then gets "(OCoLC)", the prefix by size ("ocm" up to
  // 99999999, "ocn" to 999999999, "on" above; none with
  // RemoveOclcAlphabeticPrefix) and the number without leading zeros
  // (eight digits in the ocm range with OclcNumbersHaveLeadingZeroes).
  // standardForm is not touched when the answer is false.
  bool NormalizeOclcNumber(std::string_view text, std::string& standardForm);
  // 035 fields SfdAdd has marked deleted as duplicates of another 035's
  // OCLC number (RemoveDuplicateOclcNumbers), since the object was made.
  int64_t DuplicateOclcFieldsDropped() const { return duplicateOclcFieldsDropped_; }

  // ---------------------------------------------------------------------
  // Thesis notes (record_thesis_notes.cpp)

  // Parses a free-text dissertation note (502) into degree type,
  // institution, date and other information: 1 when parsed, 99 when the
  // note is already subfielded, -1 to -12 for the reasons it is not a note
  // this parser reads (see record_thesis_notes.cpp). sDateFrom008_07 is the
  // year used when the note gives none. The four outputs are "" unless the
  // answer is 1.
  int32_t ParseThesisNote(std::string_view sIncomingWhole502Field, std::string_view sDateFrom008_07,
                          std::string& sReturnedDegreeType, std::string& sReturnedInstitution,
                          std::string& sReturnedDate, std::string& sReturnedMiscellaneous, bool bUppercaseDegreeType);
  // The home institution, as its notes name it ("Tarrowmere Univ"): some
  // note forms are accepted only in its notes.
  const std::string& ThesisHomeInstitution() const { return thesisHomeInstitution_; }
  void ThesisHomeInstitution(std::string_view vNewValue) { thesisHomeInstitution_.assign(vNewValue); }
  // The campuses of multi-campus universities that may follow a second
  // "--" ("COLUMBIA LINCOLN MADISON ROLLA"), kept in comparison form.
  const std::string& ThesisCampusNames() const { return thesisCampusNames_; }
  void ThesisCampusNames(std::string_view vNewValue);
  // 502 fields recast into subfields by MarcRecordOut (with
  // RdaReCast502Fields on), since the object was made.
  int64_t ThesisNotesRecast() const { return thesisNotesRecast_; }

  // ---------------------------------------------------------------------
  // Reproduction fixed data (record_reproduction.cpp)

  // The 539 subfields $a-$g of the elements a 533 $7 string holds whole
  // (the argument may begin with the delimiter and code); "" for none.
  std::string Convert533Sfd7To539(std::string_view s533Subfield7) const;
  // The 15-octet 533 $7 string of a 539 field text: each element its
  // subfield's value, right-trimmed and filled with "|" to its width; blank
  // where the field has no such subfield.
  std::string Convert539To533Sfd7(std::string_view sWhole539Field) const;

  // ---------------------------------------------------------------------
  // Place names (record_place_names.cpp)

  // A place heading as an indirect geographic subdivision:
  // "Chicago (Ill.)" gives "$zIllinois$zChicago"; a qualifier that names a
  // jurisdiction ("Democratic Republic") leaves the heading as it is.
  // Subfields after the heading's own follow the result unchanged.
  std::string IndirectSubdivisionForm(std::string_view sHeading);
  // sZ2, a qualifier, becomes the full name it abbreviates; where the
  // qualifier is dropped ("D.C.", Australian places unless
  // AustralianSubdivisionPractice) sField becomes sOldField. Unchanged
  // when no row matches or the qualifier does not begin with a letter.
  void ExpandPlaceAbbreviation(std::string& sZ2, std::string_view sOldField, std::string& sField);
  // A comparison form that names a kind of jurisdiction ("STATE", "...
  // KINGDOM").
  static bool IndirectSubdivisionFormIsJurisdiction(std::string_view sIn);
  // The qualifier abbreviation of a place ("New Jersey" gives "N.J."); the
  // text unchanged when there is none. With bOnlyReturnAbbreviations the
  // two Congos keep their names.
  std::string AbbreviatePlaceName(std::string_view sIn, bool bOnlyReturnAbbreviations);

  // ---------------------------------------------------------------------
  // Final full stop and case forms (record_full_stop_case.cpp)

  // 1 when a heading's final full stop belongs to its last word (or there
  // is none), 2 when it is punctuation that may go, 3 when undecided. The
  // last word is looked for, as written, in the record's other fields. The
  // cursors stay where they are.
  int32_t IsTheFullStopAtTheEndProbablyIntegral(std::string_view sHeadingOrWordToTest);
  // Every word's first letter up, except the words whose comparison form
  // the list holds between asterisks ("*A*AN*THE*OF*"); delimiters and
  // codes stay. A list shorter than 2 returns the text unchanged.
  std::string SafeTitleCase(std::string_view sSourceString, std::string_view sWordsNotToBeUppercased);
  // Lower case with the first letter of each sentence up.
  std::string SafeSentenceCase(std::string_view sSourceString);

 private:
  // "Québec" with its acute after the "e" in UTF-8, before it otherwise.
  std::string QuebecInWorkingEncoding();

 public:
  // ---------------------------------------------------------------------
  // Series numbering (series_*.cpp, the workers in series_numbering.h)

  // The sorting form of a series numbering ($v) by NormalizationMode: 1 its
  // comparison form, 2 every number padded to eight digits, 3 the same from
  // the first number on, 4 the caption form (captions dropped or
  // standardized, leading words that repeat the series title removed;
  // sHeading is the heading's comparison form, sOriginalHeading the heading
  // as written). Any other mode gives "".
  std::string NormalizeSeriesNumberForSorting(int32_t NormalizationMode, std::string_view sOriginalHeading,
                                              std::string_view sHeading, std::string_view sSeriesSubfieldV);

  // ---------------------------------------------------------------------
  // Character tests, hex text and display forms (record_char_tests.cpp)
  //
  // In UTF-8 mode a character is a UTF-8 sequence and the answer comes from
  // CharClass(), whose current character the member leaves set; in the
  // single-byte sets a character is one octet and the answer comes from
  // fixed tables. The branch follows Utf8Mode(), not the text.

  // True when the first character is a decimal digit. Its value, 0 to 9, is
  // written to iReturnValue unless that holds -99 on entry. In the
  // single-byte sets the digits, the legacy superscript and subscript digits
  // count, and an escape sequence followed by one of them.
  bool CharIsNumeric(std::string_view sInChar, int16_t& iReturnValue);
  // A letter; an upper-case (or title-case) letter; a lower-case letter.
  bool CharIsAlpha(std::string_view sInChar);
  bool CharIsUpper(std::string_view sInChar);
  bool CharIsLower(std::string_view sInChar);
  // The two-letter Unicode general category of the first character ("Cc"
  // for ""). UTF-8 mode passes on Utf8CharCategory (with its "ZZ" and "").
  std::string CharCategory(std::string_view sChar);
  // Every character a digit or among sAdditionalAllowedCharacters.
  bool StringIsNumeric(std::string_view sInString, std::string_view sAdditionalAllowedCharacters);
  // Characters in UTF-8 mode (a cut or stray sequence counts as one),
  // octets otherwise.
  int64_t SafeLen(std::string_view sString);
  // The last character that is not a combining mark ("" when none); the
  // last octet in the single-byte sets.
  std::string LastNondiacriticCharacter(std::string_view sMarcString);
  // "\&H" and the two octets after it become the octet they spell, in one
  // pass from the left (an octet so made is never read again), and every
  // other "|" becomes the subfield delimiter.
  std::string HexDisplay2Marc(std::string_view sField);
  // The octets a text of hex digit pairs spells (an odd length is read with
  // a leading "0").
  std::string Hex2CharString(std::string_view sIn);
  // The escape designation of a one-character MARC-8 set number ("1" "(B",
  // "2" "g" ... ";" ")4"); anything else comes back unchanged.
  static std::string TranslateUtf82MarcShortCodeToLong(std::string_view sShortCharacterSetCode);
  // UTF-8 text without its modifier letters ("Lm") and nonspacing marks
  // ("Mn"), in every mode.
  std::string RemoveDiacritics(std::string_view sIn);
  // The display form: ASCII as it is, delimiters as "|", other characters
  // as "[U+" code "]" (UTF-8 mode) or "\&H" and two hex digits (single-byte
  // sets, also for the controls 0 to 30).
  std::string Marc2Utf16Display(std::string_view sIncomingSfdText);

  // ---------------------------------------------------------------------
  // Record text to Windows code-page text (record_msoft_ascii.cpp)

  // Windows-1252 text (flavors 1 and 9, and every flavor in the single-byte
  // sets) or precomposed UTF-8 (flavor 2 and any other value in UTF-8 mode)
  // for ordinary programs: a letter and one of eight marks precomposed, the
  // MARC special characters as their nearest character or a written-out
  // form, a delimiter and its code set between blanks with the delimiter as
  // "|". What has no counterpart is dropped (flavor 1) or becomes a bullet
  // (flavor 9 and the single-byte sets: 0x95; flavor 2 in UTF-8 mode:
  // U+2022). Flavor 9 combines no marks.
  std::string Marc2MsoftAscii(std::string_view sIn, int32_t sFlavor);

  // ---------------------------------------------------------------------
  // Windows code-page text to record text (record_msoft_ascii_in.cpp)

  // Windows-1252 text as record text of the working encoding: ASCII stays;
  // a letter with a mark becomes its base letter and the combining mark
  // (UTF-8 mode) or the MARC-8 mark and the letter (single-byte mode, with
  // the octets of set "V" when CharacterSetOut is "V"); the signs become
  // their MARC character, a written-out form or nothing; quotation marks
  // become "'" or the double quote, the no-break space a blank.
  std::string MsoftAscii2Marc(std::string_view sIn) const;
  // The record pass of set "L" to "U": every field but 005-008 through
  // MsoftAscii2Marc in UTF-8 mode, the 066 fields deleted, leader/09 "a";
  // the current field and the mode are kept. True when a field changed;
  // the conversion of sets calls it (public for its table of conversions).
  bool ConvertRecordMsoftAsciiToUtf8();

  // ---------------------------------------------------------------------
  // The single-byte sets "M", "O" and "V" (record_legacy_sets.cpp,
  // record_translate.cpp, record_oclc_screen.cpp)

  // One entry of a translation table: whether the octet is replaced, and by
  // what.
  struct TranslationEntry {
    bool Present = false;
    std::string_view Replacement;
  };
  // Takes the table that Translation names, unless it is held already:
  // 0 "M2O", 1 "M2V", 2 "O2M", 3 "O2V", 4 "V2M" and 5 "V2O". Any other value
  // changes nothing. The tables are constant: taking one builds nothing.
  void SetUpTranslation(int32_t& Translation);
  // The table held: its id ("" before any, "L2M" for the empty table of
  // the Windows code-page pass), its highest index (255 once one is held, and
  // 0 before) and its 256 entries (nullptr before any).
  const std::string& TranslationId() const { return translationId_; }
  int16_t TranslationTableSize() const { return translationTableSize_; }
  const TranslationEntry* TranslationTable() const { return translationTable_; }
  // A field's text translated by the table held, in place: "L2M" through
  // MsoftAscii2Marc; "M2V" and "O2V" write each escape run of Greek
  // letters, superscripts or subscripts as the octets of "V" and substitute
  // the Latin text; the others substitute the Latin text. A run of any
  // other graphic set is kept with its escape sequences as it was. changed
  // is set (never cleared) when the text changed.
  void TranslateFieldTextLegacy(std::string& text, bool& changed);
  // The same for an 880 holding escapes: only the text before the first
  // escape, the pieces after ESC "p", "s", "g" and "b" and the Latin after
  // ESC "(B" are translated.
  void Translate880FieldTextLegacy(std::string& text, bool& changed);
  // One piece of such a field: TranslateFieldTextLegacy.
  void Translate880FieldTranslateThePiece(std::string& sPiece, bool& bChanged);
  // Record text of a single-byte set to UTF-8 in one pass, as the XML
  // output writes it: ASCII stays; the Latin octets, specials, marks
  // (moved behind their letters), Greek, superscript and subscript runs and
  // numeric references become their characters; runs of the other MARC-8
  // sets are read as TranslateMarc2Utf8OneField reads them; ESC "s" and
  // ESC "(B" return to Latin; what no set defines is dropped. The set is
  // the one the text is held in (RecordTextCharacterSet; "M" for any other
  // than "O" and "V"). The text always becomes the translation, valid
  // UTF-8; changed is set (never cleared) when it differs.
  void TranslateMarc8SegmentToUtf8(std::string& text, bool& changed);
  // Field text of the output set ("M", "O" or "V"; any other set gives it
  // back unchanged) in the OCLC screen font: brought to "V", each
  // character of the screen codes written as its screen octet, the
  // delimiter as 223, the specials as their substitutes ("[beta]", "(c)",
  // "?"), each combining mark moved behind its base letter (marks above
  // first). Yields to the window once per octet.
  std::string Marc2OclcScreenFont(std::string_view sField);
  // Screen-font text back to field text of the output set: each screen
  // octet as its "V" octet, octet 2 as the MARC-8 alif, marks moved before
  // their base letter, then brought from "V" to the output set (text of
  // any other set stays in "V" octets). The substitutes stay as they are.
  std::string OclcScreenFont2Marc(std::string_view sField);
  // Appends record text held in the record's own set as UTF-8: UTF-8 as it
  // is, the single-byte sets through TranslateMarc8SegmentToUtf8's pass,
  // Windows code-page text decoded.
  void AppendRecordTextAsUtf8(std::string& out, std::string_view text);

  // ---------------------------------------------------------------------
  // Field and subfield display texts (record_formatted_text.cpp)

  // The current field's delimited text limited to chosen subfield codes
  // (a code is in a list when it occurs in the string; exclusion wins; an
  // empty include list means digits and lower-case letters). A control
  // field gives its whole text whatever the lists.
  std::string FldTextWithOnlyCertainSubfields(std::string_view sSubfieldsToInclude,
                                              std::string_view sSubfieldsToExclude);
  // The current field as display text in one of the kinds 0 to 15 (hex,
  // Windows text, bar-delimited, RTF, UTF-16 display...); kind 6 and values
  // outside 0..15 give "". Kinds 10 to 14 are wrapped in a one-font RTF
  // document when asked. Kinds 4, 13 and 14 walk the subfield cursor and
  // leave it past the field's last subfield.
  std::string FldTextFormatted(int32_t iOutput, bool bIncludeRtfWrapper, int16_t iRtfFontSizeInPoints,
                               std::string_view sSubfieldsToInclude, std::string_view sSubfieldsToExclude);
  // The current subfield's text in the same kinds (no RTF kinds: 10 to 14
  // give ""); "" with no current subfield or at the subfield top.
  std::string SfdTextFormatted(int32_t iOutput);
  // MARC text with what cannot be shown plainly as "\&H" and two hex
  // digits: each octet of a multi-octet UTF-8 character (UTF-8 mode), each
  // byte up to 30 or from 128 (single-byte sets); delimiters as "|". A
  // character cut off at the end shows the octets present.
  std::string Marc2HexDisplay(std::string_view sField);
  // Plain ASCII text of MARC text: diacritics dropped, special letters and
  // signs spelled with ASCII letters ("Th", "(c)", " alpha "), superscript
  // and subscript digits as digits, non-Latin characters dropped; trimmed,
  // blank runs as one blank, a leading "$a" taken off (record_plain_text.cpp).
  std::string Marc2PlainText(std::string_view sIn);
  // Subject-proposal text of field text: delimiters as "$" between blanks,
  // diacritics and special characters as labels in "{(}" "{)}" brackets
  // ("{(}acute{)}e"), parentheses of the text as "{(}" and "{)}"; trimmed,
  // blank runs as one blank, a leading "$a" taken off. Outside UTF-8 mode
  // Windows-1252 text (0xA9, 0xBF, 0xA1 and 0xB1 besides ASCII), in UTF-8
  // mode the same characters in UTF-8.
  std::string Marc2SacoProposal(std::string_view sIn);
  // The paragraph text of a one-paragraph RTF document as MARC text
  // (record_rtf_read.cpp): the header groups skipped, the text up to the
  // first "\par"; in UTF-8 mode the escapes read ("\u8225?" the
  // delimiter, "\uN" with \ucN fallback characters skipped, "\'hh" in the
  // code page of lfCharSet: 177 Hebrew, 178 Arabic, 0 Windows-1252, other
  // values Latin-1), outside it the text as written. Leading and trailing
  // blanks are trimmed.
  std::string TranslateRTF2Marc(std::string_view sIn, int32_t lfCharSet);
  // One long display line as printer lines joined by CR LF
  // (record_printer_lines.cpp): a line shorter than 150 octets that fits
  // the page stands whole; otherwise it is broken at the rightmost
  // delimiter, "|", blank or "-" between octets 40 and 150 before which the
  // line fits (continuation indented by eight blanks), else cut hard at 60
  // characters (UTF-8: before the character holding octet 60; indent of five
  // blanks). The page is PrinterPageInUse(); the second form takes one.
  std::string BreakLongLinesForPrinter(std::string_view sIn);
  std::string BreakLongLinesForPrinter(std::string_view sIn, PrinterPage& page);
  // The page the printer lines are fitted to; made on first use from the
  // settings (printer_page.h), or the one set here.
  PrinterPage& PrinterPageInUse();
  void PrinterPageInUse(std::shared_ptr<PrinterPage> page);

 private:
  // AddSpacesAroundDelimiters(FldTextWithOnlyCertainSubfields(...)).
  void SelectedFieldText(std::string_view include, std::string_view exclude, std::string& out);
  // The byte passes shared by Marc2PlainText and Marc2SacoProposal.
  std::string PlainTextPasses(std::string_view work, bool proposal);
  std::shared_ptr<PrinterPage> printerPage_;

 public:
  // ---------------------------------------------------------------------
  // Record display (record_display.cpp, record_display_layouts.cpp)

  // The record as a captioned listing: the fixed-field block (leader and
  // 008 by iFixedFieldFormat: 0 terse, 1 worded, 2 validated, any other
  // none), then one line per field, each data field through
  // FldTextFormatted(iOutput). Kinds 10, 11, 13 and 14 are RTF ("\par "
  // line ends; with bIncludeRtfWrapper a whole document with colour and font
  // tables); kind 3 is the raw listing; any other kind plain text with CR LF.
  // sTagList keeps only the fields whose tag it names: its letters and
  // digits read as whole three-character tags ("100 245" and "100245"
  // alike). In the RTF kinds every leader, 008 and control-field value is
  // escaped, so data never becomes RTF structure. The field cursor is put
  // back, whatever happens.
  std::string TextFormatted(int32_t iOutput, int32_t iFixedFieldFormat, std::string_view sTagList,
                            bool bIncludeRtfWrapper, int16_t iRtfFontSizeInPoints,
                            int16_t iRtfFixedFieldFontSizeInPoints);
  // The raw listing: the leader and every field, the 008 included, one line
  // each, without captions.
  std::string TextRaw();
  // One validated cell of the fixed-field block: sLabel, then the value at
  // the 1-based position of sFixedFieldString, checked against the rule for
  // (sTag, position) of "FfdEdit.cfg": sLabel, a blank, the value and a
  // blank, or for a value outside the rule the value highlighted with the
  // colour-table entry lColorTableIndex. The rules are (re)loaded when the
  // folder or the file changed since they were read.
  std::string TextFormatted_RtfFfd(std::string_view sLabel, std::string_view sTag, std::string_view sFixedFieldString,
                                   int16_t iStartingPositionBase1, int16_t iLength, int32_t lColorTableIndex);
  // The highlight colour: "" or one colour-table entry "\redN\greenN\blueN;";
  // any other value is stored as "".
  const std::string& RtfColorTableExtension() const { return rtfColorTableExtension_; }
  void RtfColorTableExtension(std::string_view vNewValue);
  // True narrows the valid values of 008/39 by "d" (other sources).
  bool FixedFieldsContainOnlyNacoValues() const { return fixedFieldsContainOnlyNacoValues_; }
  void FixedFieldsContainOnlyNacoValues(bool vNewValue);
  // Lines of "FfdEdit.cfg" that could not be used at its last load
  // ("file line N: why: the line" each).
  const std::vector<std::string>& FixedFieldRuleProblems() const { return fixedFieldRuleProblems_; }
  // Receives what the rules loader passes over (a line it cannot use, a
  // folder without the rules file), one line a call; none: not reported.
  void TraceHook(std::function<void(std::string_view)> hook) { traceHook_ = std::move(hook); }

  // ---------------------------------------------------------------------
  // Latin letter substitution (record_latin_substitution.cpp)

  // UTF-8 text (in every mode) with the letters of Latin Extended-B, the IPA
  // extensions and the eng replaced by one or two plain ASCII letters (one
  // by a digit); everything else stays. Yields to the window as it walks.
  std::string SubstituteRegularCharacters(std::string_view sIn);

  // ---------------------------------------------------------------------
  // Series numbering patterns and series treatment policies
  // (series_policies.cpp)

  // A series numbering reduced to its pattern, so that numberings of one
  // shape compare equal (v. 1 and v. 25): numbers become 0 and a numbering
  // that is a Roman numeral R. Pattern 1 works on the comparison form;
  // pattern 2 keeps case and punctuation and turns capitals that stand
  // alone into A.
  std::string ReduceSeriesNumberingToPattern1(std::string_view sSeriesNumbering);
  std::string ReduceSeriesNumberingToPattern2(std::string_view sSeriesNumbering);

  // The series treatment of one institution in the loaded series authority
  // record (644 analysis, 645 tracing, 646 classification, 642 numbering
  // example): the practice code, or the 642 $a, of the first field whose $5
  // names the Library of Congress (DLC), the Program for Cooperative
  // Cataloging (DPCC) or one of the codes of Nuc() (local); "" when none
  // says. lReturnFieldPointer receives the slot of the field that said, or
  // 0 where the member falls back to a fixed answer, and keeps its value
  // where the member finds nothing. None of them moves the field or
  // subfield cursor or changes what the field and subfield searches
  // remember.
  std::string SeriesAnalysisPolicyDlc(int64_t& lReturnFieldPointer) const;
  std::string SeriesClassificationPolicyDlc(int64_t& lReturnFieldPointer) const;
  std::string SeriesTracingPolicyDlc(int64_t& lReturnFieldPointer) const;
  std::string SeriesNumberingPatternDlc(int64_t& lReturnFieldPointer) const;
  std::string SeriesAnalysisPolicyDpcc(int64_t& lReturnFieldPointer) const;
  std::string SeriesClassificationPolicyDpcc(int64_t& lReturnFieldPointer) const;
  std::string SeriesTracingPolicyDpcc(int64_t& lReturnFieldPointer) const;
  std::string SeriesNumberingPatternDpcc(int64_t& lReturnFieldPointer) const;
  std::string SeriesAnalysisPolicyLocal(int64_t& lReturnFieldPointer) const;
  std::string SeriesClassificationPolicyLocal(int64_t& lReturnFieldPointer) const;
  std::string SeriesTracingPolicyLocal(int64_t& lReturnFieldPointer) const;
  std::string SeriesNumberingPatternLocal(int64_t& lReturnFieldPointer) const;

  // ---------------------------------------------------------------------
  // MARC-8 to UTF-8 (record_translate.cpp, record_translate_passes.cpp,
  // record_convert_utf8.cpp) and the combining-mark buffer
  // (record_mark_buffer.cpp)

  // The text of one field (sField, a data field's text from its first
  // delimiter, or a control field's content) from MARC-8, or the legacy set
  // CurrentCharacterSet() names, to UTF-8, in one pass: escape sequences
  // switch G0 and G1, combining marks move behind their base letter, a
  // subfield code is read in basic Latin, numeric character references
  // become their characters, and where the format and tag keep nonfiling
  // characters (245 ind2, 130 ind1 ...) the count leaves out marks that
  // belong to the first filing letter. With UlcVariant the right-to-left
  // pattern of an 880 is added. Octets that no set in force defines stay as
  // "[MARC+", their hex and "]", set bError (never cleared here) and are
  // listed in TranslationFailures(). bChanged: the text or the indicators
  // changed.
  void TranslateMarc2Utf8OneField(std::string_view sMarcRecordFormat, std::string_view sTag, std::string& sIndicators,
                                  std::string& sField, bool& bChanged, bool& bError);
  // One piece of text read in the given G0 and G1 designations (names as
  // the one-character translation takes them: "s", "(2", ")!E", "$1" ...;
  // a name it does not know reads every octet as a failure), escape
  // sequences in it included; the designations are not changed. bChanged
  // says whether the text changed.
  void TranslateMarc2Utf8Text(std::string& sMarc8CharacterSetCode0, std::string& sMarc8CharacterSetCode1,
                              std::string_view sTag, std::string& sText, bool& bChanged, bool& bError);
  // The escape sequence at the 1-based position iEscape of sWork read:
  // sNextCharacterSet becomes the name of the set it designates (unchanged
  // for a sequence that designates none) and sWork keeps what follows the
  // sequence. Nothing happens when no escape octet stands at iEscape.
  void TranslateMarc2Utf8OneFieldFindBreakAdjustCode(std::string& sNextCharacterSet, int64_t iEscape,
                                                     std::string& sWork);
  // Retired: do nothing.
  void ZZZ_TranslateMarc2Utf8OneField_Save(std::string_view /*sMarcRecordFormat*/, std::string_view /*sTag*/,
                                           std::string& /*sIndicators*/, std::string& /*sField*/, bool& /*bChanged*/,
                                           bool& /*bError*/) {}
  void ZZZ_TranslateMarc2Utf8OneFieldFindBreak_Save(std::string& /*sWork*/, std::string& /*sPiece*/,
                                                    std::string& /*sCharacterSet*/,
                                                    std::string& /*sNextCharacterSet*/) {}

  // Numeric character references in UTF-8 text to their characters, in one
  // pass from the start: "&#x" or "&#X" with 1 to 6 hex digits and ";",
  // eight hex digits of a surrogate pair and ";", up to four hex digits
  // ended by another character (which stays), "&#" with 1 to 7 decimal
  // digits and ";". A reference to no Unicode scalar value, or to a control
  // code below U+0020, stays as text, and so does every other "&#".
  void TranslateMarc2Utf8HexNotation(std::string& sOut);
  // In an 880 holding Hebrew (U+05D0-U+05F4) or Arabic (U+0600-U+06FF)
  // letters: a right-to-left mark after the code of every subfield but $6
  // and before every delimiter that follows; when the $6 links to a 260,
  // its $c is embedded left to right (LRE after the $c's mark, PDF at the
  // end of the $c's text, before a final "."). Marks already in place are
  // not added again. Any other text comes back unchanged.
  std::string TranslateMarc2Utf8OneFieldLcPattern(std::string_view sTag, std::string_view sOut);

  // One untranslatable piece of a conversion to UTF-8: the field's tag, the
  // 1-based position of its first octet in the field's text as it was read,
  // and its octets.
  struct TranslationFailure {
    std::string Tag;
    int64_t Position = 0;
    std::string Octets;
    // Set by the conversion to MARC-8: Octets is a UTF-8 character that
    // MARC-8 has no code for, written as a numeric character reference.
    bool WrittenAsReference = false;
  };
  // The failures of the last whole-record conversion to UTF-8 (cleared when
  // a record is read), or of the last TranslateMarc2Utf8OneField called on
  // its own.
  const std::vector<TranslationFailure>& TranslationFailures() const { return translationFailures_; }

  // The combining-mark buffer that the translators between MARC-8 and UTF-8
  // share: a mark is pushed when it is read before its base letter and the
  // held marks are flushed once the letter is written. The buffer keeps its
  // storage for the life of the object.
  struct CombiningMarkEntry {
    std::string Mark;            // the mark's octets, UTF-8 or MARC-8 as pushed
    int64_t CombiningClass = 0;  // 202, 220, 230 or 232
    int64_t Arrival = 0;         // 1 for the first mark pushed since the buffer was emptied
  };
  // Holds the mark with the class that follows its octets in the class
  // table (Marc8MarkCombiningClasses or Utf8MarkCombiningClasses); a mark
  // the table does not hold is not held.
  void PushCombiningMark(std::string_view mark, std::string_view classTable);
  // Holds the mark with the class given.
  void PushCombiningMarkWithClass(std::string_view mark, int64_t combiningClass);
  // The held marks by ascending class, marks of one class in the order they
  // were pushed; empties the buffer.
  std::string FlushCombiningMarks();
  // The same, appended to out.
  void FlushCombiningMarksInto(std::string& out);
  // Empties the buffer without returning its marks (a new text begins).
  void ResetCombiningMarks() { combiningMarkCount_ = 0; }
  int64_t CombiningMarkCount() const { return combiningMarkCount_; }
  // Entries allocated: grows by 5 when a push finds the buffer full.
  int64_t CombiningMarkCapacity() const { return static_cast<int64_t>(combiningMarkBuffer_.size()); }

  // ---------------------------------------------------------------------
  // UTF-8 to MARC-8 (record_translate_marc8.cpp, record_convert_marc8.cpp)

  // The text of one field (a data field's text from its first delimiter, or
  // any other text) from UTF-8 to MARC-8 in the variant CharacterSetOut()
  // names ("M", or the legacy sets "O" and "V"). Each subfield is walked
  // once: combining marks go before their base letter, each in its own set;
  // escape sequences designate G0 and G1 where a character needs a set the
  // half does not hold, and every subfield ends in basic Latin (G0) and
  // extended Latin (G1). The delimiter and the subfield code are a barrier:
  // a mark with nothing before it in its subfield is written at the start
  // of the subfield's text. A character with no MARC-8 form becomes "&#x",
  // its code point in lower-case hex (at least four digits) and ";", sets
  // bError and is listed in TranslationFailures(); the direction marks
  // U+200E and U+200F are dropped. In an 880 the Latin runs between runs of
  // one script are folded into them where that script's set has their
  // characters, and the script part of $6 is written ("/(2/r"). Each
  // non-Latin set the text uses is added once to sMarc8CharacterSetCodes
  // (" 5 ", " : " ...), in the order met. bChanged is set when the octets
  // change; neither flag is ever cleared here.
  void TranslateUtf82MarcOneField(std::string& sMarc8CharacterSetCodes, std::string_view sTag, std::string& sText,
                                  bool& bChanged, bool& bError);
  // True when every character of the UTF-8 text is of MARC-8 category "1"
  // or "3" (ASCII, the Latin letters and marks MARC-8 has, the phonetic
  // letters counted with them); "" gives true. Leaves the last character
  // examined current in CharClass().
  bool Utf8TextContainsOnlyMarc8Characters(std::string_view sIn);
  // Retired: does nothing.
  void TranslateUtf8Text2Marc(std::string_view /*X*/, std::string_view /*Y*/) {}

 private:
  // The whole record from UTF-8 to CharacterSetOut() ("M", "O" or "V"):
  // every field but 000-009 translated (a field is written back when its
  // octets change), every 066 replaced by one naming each non-Latin set the
  // record uses, leader/09 a blank. True when a field changed.
  bool ConvertRecordToMarc8();
  // One run of MARC-8 octets of one set (its set number: '1' Latin, '3'
  // subscripts, '4' superscripts, '5' Hebrew, '6' Cyrillic, ':' extended
  // Cyrillic, '7' Arabic, ';' extended Arabic, '8' Greek, '9' East Asian),
  // the octets being runOctets_[Begin, End).
  struct Marc8Run {
    char Set;
    uint32_t Begin;
    uint32_t End;
  };
  // The subfield text [begin, end) of text written as runs of MARC-8 into
  // marc8Runs_; the sets met are added to the set list and the first
  // non-Latin one kept in script.
  bool WriteMarc8Runs(std::string_view text, size_t begin, size_t end, std::string_view tag, std::string& setList,
                      char& script);
  // Appends octets of one set to the runs.
  void AppendMarc8Run(char set, std::string_view octets);
  // The combining marks held and then the base character held, as runs.
  void EmitMarc8Cluster(bool& haveBase);
  // In an 880: Latin runs lying between two runs of one script (Hebrew,
  // Cyrillic, Arabic), or after the last of them, are folded into that
  // script where its set reads them alike (Arabic: around digits, which
  // stay Latin, and for more than a lone ",", ";", "?" or "%").
  void ResegmentMarc8ScriptEscapes();
  // Octet classes of a text: A 32-47 (blank and punctuation), B 48-63
  // (digits, ":", ";", "<", "=", ">", "?"), C any other; all three are first
  // cleared.
  static void ClassifyEscapeBytes(std::string_view sText, bool& bHasA, bool& bHasB, bool& bHasC);
  // The runs written into out with the escape sequences they need; the
  // closing escapes bring G0 back to basic Latin ("(B" in an 880 or after a
  // designation by "(" or "$", else "s") and G1 to extended Latin.
  void EmitMarc8Runs(bool is880, std::string& out) const;
  // The designations of a blank-separated list of set numbers, each after
  // the separator: "5" "(2", "6" "(N", ":" ")Q", "7" "(3", ";" ")4", "8"
  // "(S", "9" "$1"; "1" to "4", "s", "g", "b", "p" and the empty token add
  // nothing, another two-character token is taken as it is. Yields to the
  // window at each token.
  std::string ScriptListToEscapeCodes(std::string_view sList, std::string_view sSeparator);

  std::vector<Marc8Run> marc8Runs_;
  std::string runOctets_;
  std::string heldBase_;  // the MARC-8 octets of the base character waiting for its marks
  char heldBaseSet_ = '1';
  std::string heldMarks_;  // the flushed marks: octet and set number in pairs
  std::string marc8Out_;

  // The whole record from CurrentCharacterSet() ("M", "O" or "V") to UTF-8:
  // every field but 005-008 translated, every 066 deleted, leader/09 "a".
  // True when a field changed.
  bool ConvertRecordToUtf8();
  // The start of both whole-record conversions: the failure list emptied
  // and gathered from now on, and convertSlots_ the fields as they stand now,
  // in record order (a field that a change files again under a new slot is
  // not visited twice).
  void BeginRecordConversion();
  // Whether every subfield code and text of the field in a slot reads the
  // same in MARC-8 and in UTF-8 (most fields are plain ASCII).
  bool FieldSameInMarc8AndUtf8(int64_t slot) const;
  // The translation of one text from the sets g0 and g1; the output in
  // translateOut_. Failures are listed under tag when listFailures is set.
  // latinCells, when given, is the Latin of a document's text
  // (TranslateSingleByteTextToUtf8): what no set can read is then dropped
  // instead of shown.
  bool TranslateMarc8Core(std::string_view text, const marc8::Graphic* g0, const marc8::Graphic* g1,
                          std::string_view tag, bool listFailures, const uint32_t* latinCells = nullptr);
  // Text of the single-byte set "M", "O" or "V" to UTF-8 for a document,
  // into translateOut_.
  void TranslateSingleByteTextToUtf8(std::string_view text, char set);
  // Appends "[MARC+", the octets' hex and "]" and lists the failure.
  void NoteUntranslatable(std::string_view octets, size_t position, std::string_view tag, bool listFailures);
  // The class of a UTF-8 mark (code point cp, octets mark) in
  // Utf8MarkCombiningClasses, 230 for a mark it does not hold. The classes
  // of U+0300-U+036F and U+FE20-U+FE2F are looked up once and kept.
  int64_t Utf8MarkClass(char32_t cp, std::string_view mark);

  std::vector<CombiningMarkEntry> combiningMarkBuffer_;
  std::array<int16_t, 0x80> markClassesCombining_{};  // U+0300-U+037F; 0: not looked up yet
  std::array<int16_t, 0x10> markClassesHalves_{};     // U+FE20-U+FE2F
  int64_t combiningMarkCount_ = 0;
  std::vector<TranslationFailure> translationFailures_;
  // Set while a whole record is converted: the fields' failures are
  // gathered instead of each call starting a new list.
  bool gatherTranslationFailures_ = false;
  // The translator's output, kept so that it allocates nothing once it has
  // held a text as long.
  std::string translateOut_;
  std::vector<int64_t> convertSlots_;
  // The single-byte conversions: the table held and the field translator's
  // output, kept so that it allocates nothing once it has held a text as
  // long.
  std::string translationId_;
  // The table held as its number (0 "M2O" to 5 "V2O", 6 "L2M", -1 none).
  int translationKind_ = -1;
  const TranslationEntry* translationTable_ = nullptr;
  int16_t translationTableSize_ = 0;
  std::string legacyOut_;
  // The record from one single-byte set to another (or from "L"), each
  // with its table; true when a field changed.
  bool ConvertRecordM2O();
  bool ConvertRecordM2V();
  bool ConvertRecordO2M();
  bool ConvertRecordO2V();
  bool ConvertRecordV2M();
  bool ConvertRecordV2O();
  bool ConvertRecordL2M();
  bool ConvertRecordWithTable(int32_t translation);
  // Every variable field that is not deleted through the field translator;
  // changed fields are written back, no field is current afterwards.
  bool ConvertAllFieldsWithTable();
  void AppendLegacySubstituted(std::string& out, std::string_view text, bool mergeRuns, bool& changed);
  void AppendLegacyTableText(std::string& out, std::string_view text, bool& changed);
  void AppendLegacyRunsAsV(std::string& out, std::string_view text, bool& changed);

  struct NormCache;
  // NormStringInto, optionally keeping the first comma or every hyphen.
  void NormStringCore(std::string_view sCharacterString, bool bTrim, std::string_view sScheme, bool keep_first_comma,
                      bool keep_hyphens, std::string& out);
  void BuildDefaults();
  void ReadSettingsSwitches();
  bool SettingsValueIsTrue(std::string_view value);
  bool WriteSettingsSwitch(std::string_view key, bool value);
  // The field-order group table of a format letter.
  std::vector<FieldOrderRule>& FldOrderTableFor(std::string_view sMarcFormat);
  bool& FldPairedFlagFor(std::string_view sMarcFormat);
  // The sort key of a field from the rules of the record's format group,
  // with its link part.
  // linkAt, when given, is where FindLinkMarker(text) finds the link
  // marker (npos: nowhere), already looked up by the caller.
  static constexpr size_t kLinkMarkerUnknown = static_cast<size_t>(-2);
  std::string ComputeFieldSortKey(std::string_view tag, std::string_view indicators, std::string_view text,
                                  size_t linkAt = kLinkMarkerUnknown);
  // While a record is loaded: ComputeFieldSortKey(tag, indicators, text,
  // npos) into key, with the same rule selection, for a three-digit tag
  // whose rules the tables' memos already hold; the key of the common
  // methods is built in place. False, with nothing changed, when the
  // general computation is needed.
  bool ReadFieldSortKey(std::string_view tag, std::string_view indicators, std::string_view text, std::string& key);
  // Set by each ReadFieldSortKey that made a key: whether the key read the
  // subfield texts (beyond which codes the field holds) or only the tag,
  // the indicators and the codes.
  bool readSortKeyReadsText_ = true;
  // The format group number of both order tables (0 authority,
  // 1 bibliographic, 2 holdings, 3 other) while a record is loaded, taken
  // once for the record; kNoReadTable otherwise.
  static constexpr size_t kNoReadTable = 4;
  size_t readTableIndex_ = kNoReadTable;
  size_t FormatTableIndex() const;
  std::string readSortKey_;
  // Makes the subfield-order rule of a tag current.
  void SelectSfdOrderForTag(std::string_view tag);
  struct SfdOrderTable;
  SfdOrderTable& SfdOrderTableFor(std::string_view sMarcFormat);
  const SfdOrderTable& SfdOrderTableFor(std::string_view sMarcFormat) const;
  // The table of TableIndex number `which` (0 authority, 1 bibliographic,
  // 2 holdings, 3 other), its built-in rules filled in when pending.
  SfdOrderTable& SfdOrderTableAt(size_t which);
  void ParseSfdOrderInstruction(SfdOrderTable& table, std::string_view tag, std::string_view instruction);
  void CompleteSfdOrderTable(SfdOrderTable& table);
  void SetDefaultSfdOrders();
  void FillBuiltInSfdOrders(size_t which, SfdOrderTable& table);
  void SetDefaultSfdOrderAuth();
  void SetDefaultSfdOrderBib();
  void SetDefaultSfdOrderHold();
  void SetDefaultSfdOrderOther();
  void SetDefaultFldOrderOther();
  void AppendGenericFldOrder(std::vector<FieldOrderRule>& table);
  std::string FldSortKeyForMethod(int64_t ruleNumber, int64_t method, std::string_view tag, std::string_view indicators,
                                  std::string_view text);
  void SetFldOrderFromFile(std::string_view group, const std::string& path);
  void SetSfdOrderFromFile(std::string_view group, const std::string& path);
  static std::string DescribeFldOrderTable(const std::vector<FieldOrderRule>& table);
  // Places the subfield just appended to the current field by the rule.
  void PlaceNewSubfield(int64_t slot, bool afterInsertion = true);
  bool SubfieldBeforeHasCodeT(int64_t slot) const;
  // SfdPlacementDirection of a subfield of the current field, given whether
  // it is a repeated letter of the rule with a $t before it.
  int64_t PlacementDirection(const SubfieldOrderRule& rule, const SubfieldEntry& cur, bool tFlag) const;
  int64_t GroupOfCodeForPlacement(std::string_view code, bool tFlag) const;
  void NoteTagWithSubfieldsOutOfOrder(std::string_view tag, bool trim);
  // Replaces the subfields of the field in slot by those of its text.
  void AddSubfieldsFromText(int64_t slot, std::string_view text);
  // The subfield insertion both SfdInsertBefore and SfdInsertAfter make.
  bool SfdInsert(std::string_view code, std::string_view text, bool after);
  // The set a read takes a record of blank leader/09 in when the input set
  // asks for detection ("X" read as "V", "Y" as "M"); plain is set when the
  // data is ASCII without an escape, the same text in every set.
  static char RecordCharacterSet(std::string_view text, bool& plain);
  // Converts the record from CurrentCharacterSet() to CharacterSetOut()
  // through the conversion built for that pair, if any; MarcRecordTranslated
  // says whether a field changed.
  void ConvertRecordCharacterSet();
  // The whole-record conversion from one set to another (record_charset.cpp);
  // nullptr when none is built for the pair.
  using RecordConversion = bool (Utf8MarcRecordClass::*)();
  static RecordConversion ConversionOf(char from, char to);
  // AdjustDoubleHalfDiacritics over every variable field not deleted; a
  // field is written back only when its text changes. No field is current
  // afterwards.
  bool AdjustDoubleHalfDiacriticsInAllFields();
  // Decomposes every variable field of the record just read (only fields
  // that change are written back) and sets CharactersDecomposed; the
  // per-user preference "BypassAutoDecompose" may switch it off for the
  // object, consulted once, in the first pass, while ReferringToVoyagerIsOK
  // is set. Leaves no current field.
  void AutoDecomposeUtf8Record();
  // ---- Decomposition in the subfields' own texts (record_decompose_in_place.cpp)
  // What AutoDecomposeUtf8Record makes of the field in slot (its text
  // decomposed and stored again through FldText), written straight into the
  // field's subfield slots: their texts, their comparison forms to be made
  // again, the field's keys. kinds gets the kReadCharactersDecomposed and
  // kReadBlanksCollapsed bits of what changed (0: nothing to change).
  // False, with nothing changed, when storing again could do more than
  // that: a text that is not valid UTF-8 or holds a double-width mark, a
  // text storing would trim or drop, a sort key or link the new text
  // changes, subfields out of slot order, OCLC numbers to compare.
  bool DecomposeFieldInPlace(int64_t slot, uint32_t& kinds);
  // The reader's storing of a data field with its text decomposed, for a
  // field that StoreDataFieldInOrder stores and DecomposeFieldInPlace would
  // decompose afterwards: the same field, its keys and forms made once.
  // False, with nothing changed, when the field goes the usual way;
  // nothingToDecompose then tells a field that has nothing to decompose
  // (valid UTF-8 without a character to replace).
  bool StoreDecomposedDataField(std::string_view tag, std::string_view indicators, std::string_view body,
                                const FieldTextScan& scan, std::string_view entry, bool& nothingToDecompose);
  // Records what the loading did to the field in slot (a kLoad... value).
  void NoteLoadDecomposition(int64_t slot, uint8_t done) {
    const auto at = static_cast<size_t>(slot);
    if (loadDecomposition_.size() <= at) loadDecomposition_.resize(at + 1);
    loadDecomposition_[at] = done;
  }
  // Whether the per-user preference switches the decomposition off
  // (consulted once, in the first pass, while ReferringToVoyagerIsOK is set).
  bool AutoDecomposeBypassed();
  std::vector<std::string> decomposedTexts_;
  std::string decomposedField_;
  FieldTextScan decomposedScan_;
  std::string decomposedIndicators_;
  std::string decomposedKey_;
  // Set by MarcRecordIn while the fields load when their texts are to be
  // decomposed as they are stored.
  bool decomposeOnLoad_ = false;
  // Whether the data area read may hold anything to decompose: -1 not yet
  // looked at, else 0 or 1 (MayDecompose).
  int8_t readMayDecompose_ = -1;
  // By field slot, what StoreDecomposedDataField did to the fields it
  // stored (kLoadDecompositionChecked and the bits below), for
  // AutoDecomposeUtf8Record to note and pass over; 0: a field it did not
  // store.
  std::vector<uint8_t> loadDecomposition_;
  // Set while the fields load when a variable field is stored that the
  // loading did not decompose or find nothing to decompose in.
  bool loadLeftFieldsToDecompose_ = false;
  static constexpr uint8_t kLoadDecompositionChecked = 1;
  static constexpr uint8_t kLoadCharactersDecomposed = 2;
  static constexpr uint8_t kLoadBlanksCollapsed = 4;
  // ---- end of decomposition in place

  // ---- OCLC numbers of the fields read (record_oclc_numbers.cpp)
  // What SfdAdd makes of the text of an 035 $a with
  // RemoveDuplicateOclcNumbers on, for the reader's own storing of the field
  // in slot: the standard form of its OCLC number (the text as it is when it
  // holds none), the field deleted and counted when the first $a of another
  // 035 holds the same number.
  std::string_view OclcNumberAsRead(int64_t slot, std::string_view text);
  std::string oclcReadForm_;
  // The 502 fields RecastThesisNotes lists (kept for the next record).
  std::vector<int64_t> recastSlots_;

  // What MsoftAscii2Marc makes of the one octet (0x80-0xFF, read as
  // Windows-1252): its record text in the working set, from the same table.
  std::string_view MsoftOctetToRecordText(unsigned char octet) const;
  // False exactly when the decomposition leaves the text as it is: it holds
  // only well-formed UTF-8, no double-width mark and no character with a
  // replacement.
  static bool MayDecompose(std::string_view text);
  // True when the text holds a mark that AdjustDoubleHalfDiacritics turns
  // in the direction UseDoubleWidthDiacritics asks.
  bool HoldsDoubleMarksToAdjust(std::string_view text) const;
  // Stored forms of a subfield: comparison form, NACO form, made now.
  void StoreSubfieldForms(SubfieldEntry& s, std::string_view tag, std::string_view formText, bool firstOfField,
                          bool insertBefore);
  // The same forms of a subfield whose form text is its Text, left to be
  // made when first asked for (made now when the state they depend on
  // cannot be recorded).
  void DeferSubfieldForms(SubfieldEntry& s, std::string_view tag, bool firstOfField, bool insertBefore);
  // The stored forms of a subfield, made first when still pending, from the
  // state recorded when the subfield was stored.
  const std::string& SubfieldNormForm(const SubfieldEntry& s) const;
  const std::string& SubfieldNacoForm(const SubfieldEntry& s) const;
  // Makes pending forms now. Called before a subfield's Text or Code is
  // changed in place: such a change keeps the forms made before it.
  void SettleSubfieldForms(const SubfieldEntry& s) const;
  // The state the stored forms depend on (Utf8Mode, the output set, the
  // character object's scheme, the record format), packed in one number;
  // kNoFormContext when it does not fit.
  static constexpr uint32_t kNoFormContext = 0xFFFFFFFFu;
  uint32_t FormContextNow() const;
  // While a record is loaded the state above does not change: the reader
  // packs it once and every subfield stored takes that number.
  bool formContextHeld_ = false;
  uint32_t formContextHeldValue_ = 0;
  // A subfield the subfield searches take: not deleted, its code among
  // codes, its comparison form beginning with norm ("" takes any).
  bool SubfieldMatches(const SubfieldEntry* s, std::string_view codes, std::string_view norm) const;
  // Nonfiling characters removed from a first $a before its forms are made.
  std::string_view RemoveNonfilingForForms(std::string_view tag, std::string_view indicators, std::string_view text);
  // The parts of a thesis note, and the thesis statement they came from
  // with the word before its "(" in comparison form.
  struct ThesisNoteParts {
    std::string Degree, Institution, Date, Miscellaneous, ThesisPart, ThesisWord;
  };
  int32_t ParseThesisNoteParts(std::string_view note, std::string_view date008, bool upperDegree, ThesisNoteParts& out);
  static bool IsDegreeAbbreviation(std::string_view norm);
  static bool ThesisNoteHasExclusionPhrase(std::string_view text);
  bool IsThesisCampus(std::string_view norm) const;
  // True when every word of the statement but its thesis word is kept by
  // the degree or the other information.
  bool ThesisNoteKeepsEveryWord(const ThesisNoteParts& parts);
  // Recasts the current 502 when it is one $a that parses and loses no
  // word; true when it did.
  bool RecastThesisNoteField();
  // Recasts every 502 (RdaReCast502Fields on); the count recast. The
  // cursor and the remembered field search are put back.
  int64_t RecastThesisNotes();
  bool StoreFieldTentatively(std::string_view tag, std::string_view ind, std::string_view text, bool after);
  // The NACO form stored with a subfield.
  void StoreNacoForm(std::string_view tag, std::string_view code, std::string_view text, std::string& out);
  // Links the field just appended at the end of the chain into its place.
  void PlaceNewField(int64_t slot, bool bForceToFirst);
  // Two indicator characters: padded with blanks, invalid ones blanked when
  // ForceInvalidIndicatorValues is set, structural octets always blanked.
  std::string PrepareIndicators(std::string_view indicators) const;
  // The length of an 008 in the current record's format: 32 in holdings, 15
  // in community information, 14 in classification records, else 40.
  size_t Fld008LengthOfFormat() const;
  void PrepareIndicatorsInto(std::string_view indicators, std::string& ind) const;
  // The one worker through which the current field's tag, indicators and
  // text change: it keeps its slot when its new key still fits between its
  // neighbours, else it is deleted and added again. A tag FldAdd would
  // refuse changes nothing.
  void ReplaceCurrentField(std::string_view sTag, std::string_view sIndicators, std::string_view sText);
  bool SkipDeleted(bool forward);
  // Whether a search for the tags finds a field, with the current field,
  // the tags last searched for and the found flag as they were before.
  bool FldTestWith(bool (Utf8MarcRecordClass::*find)(std::string_view, std::string_view), std::string_view sTag);
  std::string NormStringSingleByte(std::string_view text, bool bTrim, bool setV) const;
  bool IsCharacterNormBlankOrEmpty(std::string_view ch);

  std::unique_ptr<Utf8CharClass> charClass_;
  std::unique_ptr<NormCache> normCache_;

  std::string characterSetOut_ = "U";
  bool utf8Mode_ = true;
  bool ulcVariant_ = false;
  bool marcRecordTranslated_ = false;

  std::string lowerAlphabet_;
  std::string upperAlphabet_;
  std::string marc8UpperSpecials_;
  std::string marc8LowerSpecials_;
  std::string currencySigns_;
  std::string mathSigns_;

  std::string marcRecordFormat_ = "B";

  // Character settings.
  std::string characterSetInDefault_ = "U";
  std::string currentCharacterSet_;
  std::string legacyCharacterSet_ = "V";
  std::string normalizationScheme_ = "V";

  // Code lists and templates.
  std::vector<LegacyFoldingCode> legacyFoldingCodes_;
  std::vector<int> legacyFoldingIntegers_;
  std::vector<LegacyTranslationCode> legacyTranslationCodes_;
  std::string utf8RightHalfRing_;
  std::string utf8ModifierApostrophe_;
  std::string quoteChar_;
  std::string linkSubfieldMarker_;
  std::string oclcScreenCodes_;
  std::string marc8CodesForOclcScreen_;
  std::string oclcScreenSubstitutes_;
  std::string oclcScreenDelimiterCode_;
  std::string legacyGreekCodes_;
  std::string legacySuperscriptCodes_;
  std::string legacySubscriptCodes_;
  std::string marc8MarksAbove_;
  std::string marc8MarksBelow_;
  std::string utf8MarksAbove_;
  std::string utf8MarksBelow_;
  std::string marc8Diacritics_;
  std::string marc8MarkCombiningClasses_;
  std::string utf8MarkCombiningClasses_;
  std::string defaultLeader_;
  std::string default008Templates_[11];
  std::unique_ptr<OrderedDictionary<std::string>> ffdEditRulesOtherTags_;
  std::unique_ptr<OrderedDictionary<std::string>> ffdEditRules008_;
  std::string sortYearLow_;
  std::string sortYearHigh_;
  int64_t sortYearHighValue_ = 0;

  // Switches and policy values.
  std::string iniFilePath_;
  std::string settingsWriteError_;
  bool removeDuplicateOclcNumbers_ = false;
  bool removeDuplicative035Fields_ = true;
  bool removeOclcAlphabeticPrefix_ = false;
  bool oclcNumbersHaveLeadingZeroes_ = false;
  bool rdaRecast502Fields_ = false;
  bool forceInvalidIndicatorValues_ = true;
  bool referringToVoyagerIsOk_ = false;
  bool useDoubleWidthDiacritics_ = false;
  bool australianSubdivisionPractice_ = false;
  std::string sortingIndicator653_ = "9";
  bool debugOn_ = false;
  std::string debugFilePath_;
  std::string nuc_;
  std::string nucSubfield5Spaced_;
  std::string modsHandleBase_;
  std::string nationalAuthorityInstitutions_;
  std::vector<std::string> nationalAuthorityCodes_;
  std::string placeholderCallNumberDatabase_ = "KRVDB";
  std::string thesisHomeInstitution_ = "Tarrowmere Univ";
  std::string thesisCampusNames_ = "COLUMBIA LINCOLN MADISON ROLLA";
  int64_t thesisNotesRecast_ = 0;
  int64_t duplicateOclcFieldsDropped_ = 0;

  // Normalization settings.
  std::string fieldsToTestAuth_;
  std::string fieldsToTestBib_;
  std::string fieldsToTestHold_;
  bool preserveLeadingNumericSubfields_ = false;

  // The record and its state.
  std::string marcRecordIn_;
  MarcRecordStore store_;
  std::string leader_;
  bool isAuthority_ = false;
  bool marcRecordModified_ = false;
  bool fldsOutOfOrder_ = false;
  bool subfieldsOutOfOrder_ = false;
  bool fldOrderChanged_ = false;
  bool sfdOrderChanged_ = false;
  std::string fldsWithSfdsOutOfOrder_;
  bool newRecordCreated_ = false;
  bool charactersDecomposed_ = false;
  bool disableUtf8Decomposition_ = false;
  bool autoDecomposePreferenceRead_ = false;
  bool autoDecomposeBypassed_ = false;
  std::string findTag_;
  // The greatest SortKey among the fields stored since the record began: a
  // new field whose key is not below it has no field to go before.
  std::string maxSortKey_;
  // Working text of FldAdd, kept so that adding fields allocates nothing
  // once it has held a field as long.
  std::string fldAddText_;

  // Cursors.
  int64_t fldPointer_ = -1;
  int64_t sfdPointer_ = -1;
  bool fldWasFound_ = false;
  bool sfdWasFound_ = false;
  bool fldAtTop_ = false;
  bool fldAtBottom_ = false;
  bool sfdAtTop_ = false;
  bool sfdAtBottom_ = false;

  // Field order.
  std::vector<FieldOrderRule> fldOrderAuth_;
  std::vector<FieldOrderRule> fldOrderBib_;
  std::vector<FieldOrderRule> fldOrderHold_;
  std::vector<FieldOrderRule> fldOrderOther_;
  bool fldPairedAuth_ = false;
  bool fldPairedBib_ = false;
  bool fldPairedHold_ = false;
  bool fldPairedLcBib_ = false;
  bool orderTablesPending_ = false;
  bool testFieldOrder_ = true;
  bool makeNoChange_ = false;
  std::string fldOrderFolder_;
  std::vector<std::string> orderFileProblems_;
  // The fixed-field value rules: where and when they were read, so that a
  // new folder or a changed file is read again.
  void LoadFixedFieldRules();
  void RefreshFixedFieldRules();
  void AppendValidatedCell(std::string& out, std::string_view sLabel, std::string_view sTag,
                           std::string_view sFixedFieldString, int64_t iStartingPositionBase1, int64_t iLength,
                           int64_t lColorTableIndex);
  // The value escaped for RTF as TranslateMarc2RTF escapes text ("\\", "{",
  // "}" and every non-ASCII character); plain ASCII is appended as it is.
  void AppendRtfValue(std::string& out, std::string_view value);
  bool fixedFieldRulesLoaded_ = false;
  std::string fixedFieldRulesFolder_;
  std::string fixedFieldRulesPath_;
  int64_t fixedFieldRulesStamp_ = -1;
  std::vector<std::string> fixedFieldRuleProblems_;
  std::function<void(std::string_view)> traceHook_;
  void Trace(std::string_view line) const {
    if (traceHook_) traceHook_(line);
  }
  std::string rtfColorTableExtension_;
  bool fixedFieldsContainOnlyNacoValues_ = false;
  // Rule number (1-based, 0: none) of each three-digit tag in a field-order
  // table, built when first needed after the table changes.
  std::vector<int32_t> fldRuleCache_[4];
  bool fldRuleCacheValid_[4] = {false, false, false, false};

  // Subfield order.
  std::unique_ptr<SfdOrderTable> sfdOrderTables_[4];  // auth, bib, hold, other
  // A bit per table whose built-in rules are still to be parsed.
  uint8_t sfdDefaultsPending_ = 0;
  std::shared_ptr<const SubfieldOrderRule> currentSfdOrderRule_;
  bool testSubfieldOrder_ = true;
  bool addingSubfieldsFromText_ = false;
  bool shiftInProgress_ = false;
  std::string findNormalizedText_;
  std::string sfdFindCode_;
  std::string sfdFindNormalizedText_;
  std::string nonfilingForm_;
  bool ignoreSfdOrder_ = false;
  int64_t sfdOrderDebugFileNumber_ = 0;
  int64_t sfdHits_ = 0;
};

// Decodes the character references of the module entity table (79 Latin-1
// letters and signs, precomposed). Independent of any encoding mode; line
// ends stay. The program passes gCharClass and gMarcRecord.
std::string DecodeCharacterReferences(std::string_view text, Utf8CharClass& charClass, Utf8MarcRecordClass& record);

}  // namespace vellory
