// Utf8MarcRecordClass: the MARC 21 record class.
//
// This header declares the class; its members are listed by concern in the
// member lists it includes inside the class (charsets/charset_members.inc
// and the others below), and defined in source files by concern. README.md
// in this folder is the map of which file holds what, and states how an
// output format is added.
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
#include "text/character_references.h"
#include "text/comparison_form.h"
#include "text/module_utils.h"
#include "text/text_routines.h"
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

  // The members, by concern. Each file below is included here, inside the
  // class, and declares one concern's members (a type a later file uses is
  // declared in an earlier one); README.md tells which source files define
  // them.
  // the character sets: the set the record is held in, code lists,
  // special characters, character tests, Windows code-page text
#include "marc/charsets/charset_members.inc"
  // class switches, the settings file, debugging
#include "marc/record/settings_members.inc"
  // the record: leader, store, record-level state, field cursor
#include "marc/record/record_members.inc"
  // field and subfield order rules and their files
#include "marc/record/order_members.inc"
  // storing, changing and finding fields and subfields
#include "marc/record/edit_members.inc"
  // octet-safe text routines and delimiters
#include "marc/record/text_members.inc"
  // case, comparison and NACO forms, standard numbers
#include "marc/normalize/forms_members.inc"
  // sorting forms, thesis notes, places, series
#include "marc/normalize/sort_members.inc"
  // reading and writing ISO 2709 records
#include "marc/record/read_write_members.inc"
  // the MARC-8 and legacy-set translators
#include "marc/charsets/translator_members.inc"
  // XML output and MARCXML input
#include "marc/xml/xml_members.inc"
  // labels, RTF and the displays
#include "marc/display/display_members.inc"

 private:
  void BuildDefaults();

  std::unique_ptr<Utf8CharClass> charClass_;
  ComparisonForms normForms_;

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

  bool fixedFieldRulesLoaded_ = false;
  std::string fixedFieldRulesFolder_;
  std::string fixedFieldRulesPath_;
  int64_t fixedFieldRulesStamp_ = -1;
  std::vector<std::string> fixedFieldRuleProblems_;
  std::function<void(std::string_view)> traceHook_;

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

// DecodeCharacterReferences (text/character_references.h) as the module
// routine is called, with the character object and the record object,
// neither of which it needs.
inline std::string DecodeCharacterReferences(std::string_view text, Utf8CharClass& /*charClass*/,
                                             Utf8MarcRecordClass& /*record*/) {
  return DecodeCharacterReferences(text);
}

}  // namespace vellory
