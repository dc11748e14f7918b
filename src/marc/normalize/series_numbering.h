// Sorting forms of series numbering (subfield $v of a series heading) and
// the workers they are built from. Utf8MarcRecordClass::
// NormalizeSeriesNumberForSorting is the public entry; the workers live in
// SeriesNumbering, a helper made for one call over the record object whose
// comparison forms and special characters it uses. Tests reach the workers
// through this header.
//
// The word lists do not depend on the encoding: they are built once per
// process (SeriesWordTables) and shared. What does depend on it (the
// superscript and subscript digits, the leading characters, the numero
// signs) is taken from the record object's current encoding at each call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vellory {

class Utf8MarcRecordClass;
namespace series_text {
bool HasDigit(std::string_view s);
}

// A list of words, each looked up whole. The lists are small and asked
// about for every word of every numbering, so the set is an open-addressed
// table of views with a cheap hash.
class SeriesWordList {
 public:
  SeriesWordList() = default;
  explicit SeriesWordList(std::string_view blankSeparated);
  bool Has(std::string_view word) const {
    if (word.empty() || word.size() > longest_ || slots_.empty()) return false;
    for (size_t i = Hash(word) & mask_;; i = (i + 1) & mask_) {
      if (slots_[i].empty()) return false;
      if (slots_[i] == word) return true;
    }
  }
  size_t Size() const { return order_.size(); }
  const std::vector<std::string_view>& Words() const { return order_; }

 private:
  static size_t Hash(std::string_view w) {
    uint32_t h = 2166136261u;
    for (const char c : w) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h ^ (h >> 15);
  }
  std::vector<std::string_view> order_;
  std::vector<std::string_view> slots_;
  size_t mask_ = 0;
  size_t longest_ = 0;
};

struct SeriesWordTables {
  // The caption words, as one text " V ... T " (423 words, PT twice) and
  // as a set.
  std::string CaptionWordsText;
  // The five alphabetical parts alone (" AARSSKRIFT ... ZV "), searched as
  // text: the looked-up piece can hold several words.
  std::string AlphabeticalPartsText;
  SeriesWordList CaptionWords;
  // Variant of a caption word to its standard form.
  std::unordered_map<std::string_view, std::string_view> CaptionAbbreviations;
  size_t CaptionGroups = 0;
  size_t CaptionVariants = 0;
  SeriesWordList SeriesWords, NewSeriesWords, HorsSerieWords, NewSeriesAbbreviations, CjkOrdinalPrefixWords,
      CjkCaptionWords, ChapterCaptionWords, SingleLetterCaptions, TitleStopWords, TitleArticles;
  // Each word without an asterisk stands for the next asterisk-marked form.
  std::string_view CaptionStandardForms;
  // The words of that text, to ask first whether a word is there at all.
  SeriesWordList CaptionStandardFormWords;
  // The characters stripped from the front of a numbering without digits,
  // in order (46, one twice): as octets for the single-byte sets, as UTF-8
  // characters in UTF-8 mode.
  std::vector<std::string> LeadingOctets;
  std::vector<std::string> LeadingUtf8;
};

const SeriesWordTables& SharedSeriesWordTables();

// What depends on the encoding: the superscript and subscript digits and
// the four numero signs (superscript zero, soft sign, ring above, degree
// sign) as the record's special-character accessors give them for one
// output character set. They are pure functions of the set, so each set's
// tables are built once per process.
struct SeriesEncodingTables {
  std::vector<std::string> Superscripts, Subscripts;
  // The digits of both tables joined (superscripts, a line feed, the
  // subscripts): the single-byte sets look two octets up in it.
  std::string DigitText;
  std::string NumeroSigns[4];
};

// The tables of the set named by its letter ("U", "M", "O", "V", "L").
const SeriesEncodingTables& SeriesTablesForCharacterSet(std::string_view characterSet);

class SeriesNumbering {
 public:
  explicit SeriesNumbering(Utf8MarcRecordClass& record);

  std::string SortForm(int32_t mode, std::string_view sOriginalHeading, std::string_view sHeading,
                       std::string_view sSeriesSubfieldV);

  // Mode 2: numbers padded to eight digits in the comparison form.
  std::string PadNumbersInSeriesNumber(std::string_view sText);
  // Mode 3: mode 2 without what precedes the first number.
  std::string SeriesNumberNumericSortForm(std::string_view sText);
  // A leading chapter caption taken off (CH., KAP., CHAPTER ...).
  static std::string RemoveChapterCaption(std::string_view sText);

  // Caption words reduced to their standard forms; with normalizeOnly the
  // comparison form alone.
  std::string StandardizeSeriesCaptions(std::string_view text, bool normalizeOnly);

  // The segment stage and its workers.
  void NormalizeSeriesNumberSegment(std::string& sSortForm, std::string_view sSegment, std::string_view sNumbering,
                                    std::string_view sSeparatorAfter, std::string_view sSeparatorBefore,
                                    bool bLastSegment);
  void AppendSeriesCaption(std::string& sSortForm, std::string& sWordRun, bool bSlashAdjacent, bool bNumberSeen,
                           bool bFinalRun, bool& bSeriesDropped, bool& bCjkPrefixPending);
  static void AppendPaddedNumber(std::string& sSortForm, std::string& sDigits);
  std::string RemoveOrdinalEndings(std::string_view sText, bool bLastSegment);
  static bool IsSeriesOrSessionCaption(std::string_view sBefore, std::string_view sAfter);

  // Mode 4: the caption sorting form, and its numero-sign worker.
  std::string SeriesNumberCaptionSortForm(std::string_view sOriginalHeading, std::string_view sHeading,
                                          std::string_view sNumbering);
  std::string ReplaceNumeroSign(std::string_view text, std::string_view sign);
  static bool ContainsDigit(std::string_view text) { return series_text::HasDigit(text); }
  // The cleaning walk of mode 4 (right to left, whole characters).
  std::string CleanNumbering(std::string_view text);

  // Single-letter captions (v. 3, n. 5, t. 2) turned into the separator
  // token.
  std::string ReplaceVolumeLetter(std::string_view text, bool bothCases);
  std::string ExpandSingleLetterCaptions(std::string_view letters, std::string_view text, bool bothCases);
  bool AdjacentWordIsInList(size_t p, std::string_view text, const SeriesWordList& list, const SeriesWordList& other);
  bool NumberingWordIsRoman(std::string_view text);

  // Leading words of a sorting form that repeat the series title removed.
  void RemoveSeriesTitleInitials(std::string_view sOriginalHeading, std::string_view sHeading, std::string& sSortForm);

  // The first word of the comparison form of text, and the last words
  // (up to count, last one last) of it, normalizing only as much of the
  // text as they need.
  std::string FirstNormWord(std::string_view text);
  std::vector<std::string> LastNormWords(std::string_view text, size_t count);

  // What the right-to-left scans of the single-letter workers know about
  // the text after their position. A scan changes its text only at the
  // position it stands on, so the text after it, read once, stays read:
  // asked again further left, only the new part is normalized, and each
  // octet is read once per scan however long the text.
  struct TailWords {
    bool Valid = false;
    size_t TailLength = 0;  // octets of the tail last asked about
    std::string First;      // the first word of its comparison form
    bool Leads = false;     // that form starts with a word, not a blank
    std::string NextNotV;   // the first word after First that is not "V"
    bool HasNextNotV = false;
  };

  // The encoding-dependent tables as this call sees them.
  static std::string_view SeparatorToken() { return " \x1F "; }
  const std::vector<std::string>& SuperscriptDigits() const { return encoding_->Superscripts; }
  const std::vector<std::string>& SubscriptDigits() const { return encoding_->Subscripts; }
  const SeriesEncodingTables& Encoding() const { return *encoding_; }
  // Length of the leading character at the front of text, 0 when the
  // first character is none of them.
  size_t LeadingCharacterLength(std::string_view text) const;

 private:
  std::string Norm(std::string_view text);
  bool ReplaceVolumeLetterPass(std::string& t, char letter);
  void ReplaceVolumeLetterInPlace(std::string& t, bool bothCases);
  void ExpandSingleLetterCaptionsInPlace(std::string_view letters, std::string& t, bool bothCases);
  void ExpandSingleLetterPass(std::string& t, std::string_view letters, bool upperPass);
  // 0 examined and left, 1 replaced, 2 the letter and its point made " SER ".
  int ExamineSingleLetter(std::string& t, size_t p, bool upperPass);
  std::string normBuffer_;

  // Character-wise comparison forms (UTF-8 mode): the length of the
  // character at i, and its form (a blank, nothing, or its letters).
  size_t CharLength(std::string_view t, size_t i) const;
  std::string_view CharForm(std::string_view ch);
  std::string charForm_;
  // The forms of ASCII characters as first asked for: at most one octet
  // each, kept with a bit that says the entry is known.
  char asciiForm_[128];
  uint8_t asciiFormLength_[128];
  uint64_t asciiFormKnown_[2] = {0, 0};
  // The tail of t from `from` brought into memo.
  void ReadTail(TailWords& memo, std::string_view t, size_t from);
  // The first word of the form of t from `from`: through the scan's memo
  // while one runs, else read afresh.
  std::string_view WordAfter(std::string_view t, size_t from);
  TailWords* scanTail_ = nullptr;
  std::string wordAfter_;
  // The volume-letter pass in UTF-8 mode: the comparison form of its text
  // as the pass found it, with the form's length after each octet, and
  // where in the form its first word other than "V" lies.
  struct PrefixForms {
    bool Built = false;
    std::string Form;
    std::vector<size_t> LengthAt;
    size_t NotVStart = std::string::npos, NotVEnd = std::string::npos;
  };
  void BuildPrefixForms(PrefixForms& forms, std::string_view t);
  bool NumberingWordIsRomanAt(PrefixForms& forms, TailWords& tail, std::string_view t, size_t q);

  Utf8MarcRecordClass& r_;
  bool utf8_;
  const SeriesEncodingTables* encoding_;
};

// Small text helpers shared by the series files.
namespace series_text {
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool HasDigit(std::string_view s);
std::string_view FirstWord(std::string_view s);
std::string_view LastWord(std::string_view s);
// form := trim(form + " " + piece)
void AppendTrimmed(std::string& form, std::string_view piece);
void CollapseBlanks(std::string& s);
}  // namespace series_text

}  // namespace vellory
