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

// A list of words, each looked up whole.
class SeriesWordList {
 public:
  SeriesWordList() = default;
  explicit SeriesWordList(std::string_view blankSeparated);
  bool Has(std::string_view word) const { return words_.count(word) != 0; }
  size_t Size() const { return order_.size(); }
  const std::vector<std::string_view>& Words() const { return order_; }

 private:
  std::vector<std::string_view> order_;
  std::unordered_set<std::string_view> words_;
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
  // The characters stripped from the front of a numbering without digits,
  // in order (46, one twice): as octets for the single-byte sets, as UTF-8
  // characters in UTF-8 mode.
  std::vector<std::string> LeadingOctets;
  std::vector<std::string> LeadingUtf8;
};

const SeriesWordTables& SharedSeriesWordTables();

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

  // The encoding-dependent tables as this call sees them.
  const std::string& SeparatorToken() const { return separatorToken_; }
  const std::vector<std::string>& SuperscriptDigits();
  const std::vector<std::string>& SubscriptDigits();
  // Length of the leading character at the front of text, 0 when the
  // first character is none of them.
  size_t LeadingCharacterLength(std::string_view text) const;

 private:
  std::string Norm(std::string_view text);
  bool ReplaceVolumeLetterPass(std::string& t, char letter);
  void ExpandSingleLetterPass(std::string& t, std::string_view letters, bool upperPass);
  // 0 examined and left, 1 replaced, 2 the letter and its point made " SER ".
  int ExamineSingleLetter(std::string& t, size_t p, bool upperPass);
  std::string normBuffer_;

  Utf8MarcRecordClass& r_;
  bool utf8_;
  std::string separatorToken_;
  bool digitsBuilt_ = false;
  std::vector<std::string> superscripts_, subscripts_;
};

// Small text helpers shared by the series files.
namespace series_text {
std::string_view Trim(std::string_view s);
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
