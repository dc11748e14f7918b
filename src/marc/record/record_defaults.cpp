// Construction of the record object, and the code lists, templates and
// default leader that construction builds and that the case, comparison,
// translation and display routines read.
#include <memory>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ordered_dictionary.h"

namespace vellory {

// Gives a new record object its settings and builds the lists that other routines read. Fixed
// tables in this file hold the combining marks; BuildDefaults turns them into MARC-8 and UTF-8
// strings and also fills the code lists, 008 templates and leader. The constructor reads the
// switches first, then builds the lists, then sets the character sets and the normalization
// scheme. Default008Template looks one template up by its format letter, so it relies on
// BuildDefaults having run.
Utf8MarcRecordClass::Utf8MarcRecordClass()
    : lowerAlphabet_("abcdefghijklmnopqrstuvwxyz"),
      upperAlphabet_("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
      marc8UpperSpecials_("\xA1\xA2\xA3\xA4\xA5\xA6\xAC\xAD"),
      marc8LowerSpecials_("\xB1\xB2\xB3\xB4\xB5\xB6\xBC\xBD"),
      currencySigns_("$\xB9"),
      mathSigns_("+-=\xAB") {
  referringToVoyagerIsOk_ = false;
  useDoubleWidthDiacritics_ = false;
  // The switches are judged by IsTrue in the object's initial state (UTF-8,
  // scheme "V"), before any character setting below.
  ReadSettingsSwitches();
  // Set after ReadSettingsSwitches, so this value stands whatever that call leaves in the flag.
  forceInvalidIndicatorValues_ = true;
  sortingIndicator653_ = "9";
  // The default list in the form its let stores (the comparison form of
  // "DLC DNLM CMalG-V"), written out so that construction needs no
  // character object.
  nationalAuthorityInstitutions_ = "DLC DNLM CMALG V";
  // Must agree with the string above, but splitting that string at blanks would not give this
  // list: "CMALG V" holds a blank itself, so three codes would become four pieces.
  nationalAuthorityCodes_ = {"DLC", "DNLM", "CMALG V"};
  sortYearHigh_ = "9999";
  sortYearHighValue_ = 9999;
  sortYearLow_ = "0000";
  // A placeholder rule that leaves every field where it arrives, until a
  // client asks for an order.
  for (const char* group : {"A", "B", "H"}) {
    ClearFldOrder(group);
    SetFldOrder(group, "000", "999", 9);
  }
  BuildDefaults();
  AustralianSubdivisionPractice(false);
  CharacterSetIn("U");
  characterSetInDefault_ = "U";
  CharacterSetOut("U");
  marcRecordFormat_ = "B";
  NormalizationScheme("V");
  legacyCharacterSet_ = "V";
  SetDefaultSfdOrders();
}

// Defaulted here, where OrderedDictionary is a complete type, which a unique_ptr needs in order to
// delete what it owns. After a move the source's edit-rule dictionaries are null.
Utf8MarcRecordClass::~Utf8MarcRecordClass() = default;
Utf8MarcRecordClass::Utf8MarcRecordClass(Utf8MarcRecordClass&&) noexcept = default;
Utf8MarcRecordClass& Utf8MarcRecordClass::operator=(Utf8MarcRecordClass&&) noexcept = default;

namespace {

// A letter's position here is its index in default008Templates_, such as 4 for H, so a new letter
// needs a template at the same position.
constexpr const char* kTemplateFormats = "ABDFHMPQSUW";

// The 29 MARC-8 combining marks in code order with their Unicode values and
// combining classes.
struct MarkRow {
  unsigned char Marc8;
  const char* Ucs;
  // Three digits held as text, because BuildDefaults appends them as they are behind the mark.
  const char* Cls;
};
// The codes ascend but skip 0xFC and 0xFD, so subtracting 0xE0 gives the row only up to 0xFB: 0xFE
// is row 28, not 30.
constexpr MarkRow kMarksInCodeOrder[] = {
    {0xE0, "0309", "230"}, {0xE1, "0300", "230"}, {0xE2, "0301", "230"}, {0xE3, "0302", "230"}, {0xE4, "0303", "230"},
    {0xE5, "0304", "230"}, {0xE6, "0306", "230"}, {0xE7, "0307", "230"}, {0xE8, "0308", "230"}, {0xE9, "030C", "230"},
    {0xEA, "030A", "230"}, {0xEB, "FE20", "230"}, {0xEC, "FE21", "230"}, {0xED, "0315", "232"}, {0xEE, "030B", "230"},
    {0xEF, "0310", "230"}, {0xF0, "0327", "202"}, {0xF1, "0328", "202"}, {0xF2, "0323", "220"}, {0xF3, "0324", "220"},
    {0xF4, "0325", "220"}, {0xF5, "0333", "220"}, {0xF6, "0332", "220"}, {0xF7, "0326", "220"}, {0xF8, "031C", "220"},
    {0xF9, "032E", "220"}, {0xFA, "FE22", "220"}, {0xFB, "FE23", "220"}, {0xFE, "0313", "230"},
};

// The marks above and below in the order the display routines list them.
constexpr unsigned char kMarc8Above[] = {0xE2, 0xEE, 0xEA, 0xE6, 0xEF, 0xE3, 0xFE, 0xED, 0xE7, 0xE1,
                                         0xE9, 0xEB, 0xEC, 0xE5, 0xE0, 0xE4, 0xFA, 0xFB, 0xE8};
// Runs parallel to kMarc8Above, entry by entry: 0xE2 and 0301 come first in both, 0xE8 and 0308
// last. Reorder or extend the two together; the lists of marks below pair up the same way.
constexpr const char* kUtf8Above[] = {"0301", "030B", "030A", "0306", "0310", "0302", "0313", "0315", "0307", "0300",
                                      "030C", "FE20", "FE21", "0304", "0309", "0303", "FE22", "FE23", "0308"};
constexpr unsigned char kMarc8Below[] = {0xF0, 0xF8, 0xF4, 0xF2, 0xF3, 0xF7, 0xF1, 0xF6, 0xF5, 0xF9};
constexpr const char* kUtf8Below[] = {"0327", "031C", "0325", "0323", "0324", "0326", "0328", "0332", "0333", "032E"};

std::string Octets(std::initializer_list<unsigned char> codes) {
  std::string s;
  for (unsigned char c : codes) s.push_back(static_cast<char>(c));
  return s;
}

// Both ends are included. The counter is wider than an octet, so a range ending at 0xFF would
// still stop instead of wrapping to 0.
std::string Range(unsigned char from, unsigned char to) {
  std::string s;
  for (unsigned c = from; c <= to; ++c) s.push_back(static_cast<char>(c));
  return s;
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

}  // namespace

// Lists built by appending are cleared first and the rest are assigned, so another call would give
// the same lists, not doubled ones. It would also replace both edit-rule dictionaries with empty
// ones.
void Utf8MarcRecordClass::BuildDefaults() {
  const std::string delimiter(1, '\x1F');
  const std::string fill = Utf8CharClass::MarcFill();

  utf8RightHalfRing_ = Utf8CharClass::UcsHex2Utf8("02BE");
  utf8ModifierApostrophe_ = Utf8CharClass::UcsHex2Utf8("02BC");
  quoteChar_ = "\"";
  linkSubfieldMarker_ = delimiter + "6";

  // Each row holds a name, a code and what the code folds to. The result can be longer than the
  // code (thorn gives "TH"), a blank, nothing at all, or the code itself (flat).
  legacyFoldingCodes_ = {
      {"L with stroke", "\xA1", "L"},
      {"O with stroke", "\xA2", "O"},
      {"D with stroke", "\xA3", "D"},
      {"thorn", "\xA4", "TH"},
      {"AE", "\xA5", "AE"},
      {"OE", "\xA6", "OE"},
      {"O with horn", "\xAC", "O"},
      {"U with horn", "\xAD", "U"},
      {"script l", "\xC1", "L"},
      {"alpha", "\xAF", "A"},
      {"beta", "\xBE", "B"},
      {"gamma", "\xBF", "G"},
      {"brace", "{", " "},
      {"pound sign", "\xB9", " "},
      {"eth", "\xBA", "D"},
      {"flat", "\xA9", "\xA9"},
      {"superscript and subscript plus", "\xCA", " "},
      {"superscript and subscript minus", "\xCB", " "},
      {"superscript and subscript opening parenthesis", "\xCC", " "},
      {"superscript and subscript closing parenthesis", "\xCD", " "},
      {"degree", "\xC0", ""},
      {"sound-recording copyright sign", "\xC2", ""},
      {"copyright sign", "\xC3", ""},
      {"sharp", "\xC4", ""},
      {"inverted question mark", "\xC5", ""},
      {"inverted exclamation mark", "\xC6", ""},
  };
  // Exactly the codes whose folding above is the empty string; 0xC1 is absent because it folds to
  // "L".
  legacyFoldingIntegers_ = {0xC0, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6};
  // The columns agree with what the tests expect in output sets V, M and O: MarcDegree is 0x90 in
  // V and 0xC0 in M, and MarcLScript is 0xBE in O.
  legacyTranslationCodes_ = {
      {"\x90", "\xC0", "\xC0"}, {"\x92", "\xC2", "\xC2"}, {"\x93", "\xC3", "\xC3"}, {"\x94", "\xC4", "\xC4"},
      {"\x95", "\xC5", "\xC5"}, {"\x96", "\xC6", "\xC6"}, {"\xA0", "\xC1", "\xBE"},
  };

  // Pairs position by position with marc8CodesForOclcScreen_, 34 octets each: 0xC1 with 0xAF, 0x91
  // with 0xD1, 0xDF with the delimiter. The pieces are out of numeric order to keep that pairing,
  // so an octet added to one string alone would shift all the pairs after it.
  oclcScreenCodes_ = Octets({0xC1, 0xC2, 0xC4}) + Range(0x91, 0x99) + Octets({0x90}) +
                     Octets({0x9D, 0x9C, 0x9A, 0x9B}) + Range(0x81, 0x89) + Octets({0x80}) +
                     Octets({0x8C, 0x8D, 0x8A, 0x8B}) + Octets({0xBE, 0xDF, 0xFC});
  marc8CodesForOclcScreen_ = Octets({0xAF, 0xBE, 0xBF}) + Range(0xD1, 0xD9) + Octets({0xD0}) + Range(0xDA, 0xDD) +
                             Range(0xC1, 0xC9) + Octets({0xC0}) + Range(0xCA, 0xCD) + Octets({0xA0}) + delimiter + fill;
  // Each entry is a code octet, its substitute and a closing blank, the last entry included. A
  // substitute starting with a hex digit would be read as part of the \x escape before it.
  oclcScreenSubstitutes_ = "\xAF[alpha] \xBE[beta] \xBF[gamma] \x92(p) \x93(c) \x94# \x95? \x96! \x90\x80 ";
  oclcScreenDelimiterCode_ = "\xDF";

  legacyGreekCodes_ = Octets({0xAF, 0xBE, 0xBF});
  // These octets overlap other codes: 0xC0 is also the degree sign in the folding list above, so
  // an octet's meaning depends on the character set in use.
  legacySuperscriptCodes_ = Range(0xC0, 0xCD);
  legacySubscriptCodes_ = Range(0xD0, 0xDD);

  // The 008 templates, in the order of kTemplateFormats.
  default008Templates_[0] =
      "000000n" + fill + " aaannaabn" + Repeat(' ', 10) + fill + "n ana" + Repeat(' ', 5) + "d";  // A
  default008Templates_[1] = "000000n                      000 0     d";                           // B
  default008Templates_[2] = "000000n" + Repeat(' ', 19) + fill + "   000 0    d";                 // D
  default008Templates_[3] =
      "000000n" + Repeat(' ', 11) + fill + fill + fill + Repeat(' ', 12) + fill + Repeat(' ', 5) + "d";        // F
  default008Templates_[4] = "0000000u    8   1001uu   0000000";                                                // H
  default008Templates_[5] = "000000n" + Repeat(' ', 11) + fill + fill + fill + Repeat(' ', 18) + "d";          // M
  default008Templates_[6] = "000000n" + Repeat(' ', 18) + fill + Repeat(' ', 5) + "0" + Repeat(' ', 7) + "d";  // P
  default008Templates_[7] = "000000uuuuuuunk";                                                                 // Q
  default008Templates_[8] = "000000n" + Repeat(' ', 12) + fill + Repeat(' ', 9) + "0" + Repeat(' ', 9) + "d";  // S
  default008Templates_[9] = "0000000u    0   1001aa   0000000";                                                // U
  default008Templates_[10] = "000000aaaaaaaa";                                                                 // W
  // The 24 octets of a MARC leader. The record length (0 to 4) and base address (12 to 16) are
  // zeros, since both depend on a finished record.
  defaultLeader_ = "00000n    2200000n  4500";

  marc8MarksAbove_.clear();
  for (unsigned char c : kMarc8Above) marc8MarksAbove_.push_back(static_cast<char>(c));
  marc8MarksBelow_.clear();
  for (unsigned char c : kMarc8Below) marc8MarksBelow_.push_back(static_cast<char>(c));
  utf8MarksAbove_.clear();
  for (const char* u : kUtf8Above) utf8MarksAbove_ += Utf8CharClass::UcsHex2Utf8(u);
  // These three have no row in kMarksInCodeOrder, so the UTF-8 list runs past the MARC-8 one: 22
  // marks against 19.
  for (const char* u : {"0342", "0343", "0344"}) utf8MarksAbove_ += Utf8CharClass::UcsHex2Utf8(u);
  utf8MarksBelow_.clear();
  for (const char* u : kUtf8Below) utf8MarksBelow_ += Utf8CharClass::UcsHex2Utf8(u);
  utf8MarksBelow_ += Utf8CharClass::UcsHex2Utf8("0345");
  marc8Diacritics_.clear();
  marc8MarkCombiningClasses_.clear();
  utf8MarkCombiningClasses_.clear();
  for (const MarkRow& m : kMarksInCodeOrder) {
    marc8Diacritics_.push_back(static_cast<char>(m.Marc8));
    // An entry is the mark followed by its class, such as 0xF0 then "202". MARC-8 entries are thus
    // four octets wide, while UTF-8 entries vary with the length of the mark.
    marc8MarkCombiningClasses_.push_back(static_cast<char>(m.Marc8));
    marc8MarkCombiningClasses_ += m.Cls;
    utf8MarkCombiningClasses_ += Utf8CharClass::UcsHex2Utf8(m.Ucs);
    utf8MarkCombiningClasses_ += m.Cls;
  }
  for (const char* u : {"0342", "0343", "0344"}) {
    utf8MarkCombiningClasses_ += Utf8CharClass::UcsHex2Utf8(u);
    utf8MarkCombiningClasses_ += "230";
  }
  utf8MarkCombiningClasses_ += Utf8CharClass::UcsHex2Utf8("0345");
  utf8MarkCombiningClasses_ += "220";

  ffdEditRulesOtherTags_ = std::make_unique<OrderedDictionary<std::string>>();
  ffdEditRules008_ = std::make_unique<OrderedDictionary<std::string>>();
}

std::string Utf8MarcRecordClass::Default008Template(std::string_view sFormat) const {
  // Anything but one listed letter gives an empty string, and case counts: "H" is found, "h" is
  // not.
  if (sFormat.size() != 1) return std::string();
  const std::string_view formats(kTemplateFormats);
  const size_t at = formats.find(sFormat[0]);
  if (at == std::string_view::npos) return std::string();
  return default008Templates_[at];
}

}  // namespace vellory
