// Reading ISO 2709 records: the structural checks of IsMarc, the reading
// order of MarcRecordIn, and the loading of the fields from the directory.
//
// Every position taken from the leader or the directory is checked against
// the record before it is used, so a damaged record is refused with a
// message and never read outside its text.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "marc/record/iso2709.h"
#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

namespace vellory {

namespace {

using iso2709::kEndOfField;
using iso2709::kEndOfRecord;
using iso2709::kEntrySize;
using iso2709::kLeaderSize;
using marc_internal::IsThreeDigitTag;
using marc_internal::kDelimiter;

// A field text with each end of record from `from` on as U+FFFD, or as a
// blank in the single-byte sets, made in `out`.
std::string_view ReplaceRecordEnds(std::string_view text, size_t from, bool utf8, std::string& out) {
  out.assign(text.substr(0, from));
  for (const char c : text.substr(from)) {
    if (c == kEndOfRecord) {
      out.append(utf8 ? "\xEF\xBF\xBD" : " ");
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// A number of the leader or directory: blanks are skipped, reading stops at
// the first octet that is neither a digit nor a blank, no digits read as 0.
int64_t ReadNumberSlowly(std::string_view digits) {
  int64_t value = 0;
  for (char c : digits) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The value of four octets that are all digits, or -1: the four are read
// as one word, tested together and combined in two steps.
inline int64_t FourDigits(const char* p) {
  uint32_t word;
  std::memcpy(&word, p, 4);
  if constexpr (std::endian::native == std::endian::little) {
    // Each octet a digit: its high half is 3, and it stays 3 after adding
    // 6 to the low half (no octet carries into the next).
    if ((word & 0xF0F0F0F0u) != 0x30303030u || ((word + 0x06060606u) & 0xF0F0F0F0u) != 0x30303030u) return -1;
    word &= 0x0F0F0F0Fu;
    // First octet the highest digit: pairs first, then the two pairs.
    word = (word & 0x000F000Fu) * 10 + ((word >> 8) & 0x000F000Fu);
    return static_cast<int64_t>((word & 0xFFFFu) * 100 + (word >> 16));
  } else {
    int64_t value = 0;
    for (int i = 0; i < 4; ++i) {
      if (p[i] < '0' || p[i] > '9') return -1;
      value = value * 10 + (p[i] - '0');
    }
    return value;
  }
}

// Nearly always the four or five octets of a directory or leader number are
// all digits: then the value at once, without the tests for blanks and ends
// (inline: every entry of every record takes two).
inline int64_t ReadNumber(std::string_view digits) {
  if (digits.size() == 4 || digits.size() == 5) {
    const int64_t four = FourDigits(digits.data());
    if (digits.size() == 4) {
      if (four >= 0) return four;
    } else {
      const char last = digits[4];
      if (four >= 0 && last >= '0' && last <= '9') return four * 10 + (last - '0');
    }
  }
  return ReadNumberSlowly(digits);
}

// The length (octets 3-6) and starting position (octets 7-11) of a
// directory entry. When all nine are digits, both at once: eight read as one
// word and tested together, paired into four two-digit lanes, then into the
// two four-digit numbers; otherwise each number as ReadNumber reads it.
inline void ReadEntryNumbers(const char* entry, int64_t& length, int64_t& start) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t word;
    std::memcpy(&word, entry + 3, 8);
    const char ninth = entry[11];
    constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull;
    constexpr uint64_t kThrees = 0x3030303030303030ull;
    if ((word & kHigh) == kThrees && ((word + 0x0606060606060606ull) & kHigh) == kThrees && ninth >= '0' &&
        ninth <= '9') {
      word &= 0x0F0F0F0F0F0F0F0Full;
      word = (word & 0x000F000F000F000Full) * 10 + ((word >> 8) & 0x000F000F000F000Full);
      word = (word & 0x0000FFFF0000FFFFull) * 100 + ((word >> 16) & 0x0000FFFF0000FFFFull);
      length = static_cast<int64_t>(word & 0xFFFFFFFFull);
      start = static_cast<int64_t>(word >> 32) * 10 + (ninth - '0');
      return;
    }
  }
  length = ReadNumber(std::string_view(entry + 3, 4));
  start = ReadNumber(std::string_view(entry + 7, 5));
}

// The 0-based position of each old 007 subfield code by category, -1 when
// the table names none. Categories in the order of kCategories.
constexpr std::string_view kCategories = "acdfghkmoqrstvz";
constexpr int kLengths[] = {8, 14, 6, 10, 9, 13, 6, 23, 2, 2, 11, 14, 2, 9, 2};

int Position007(char code, char category) {
  auto in = [category](std::string_view set) { return set.find(category) != std::string_view::npos; };
  switch (code) {
    case 'b': return in("acdfghkmoqrstv") ? 1 : -1;
    case 'd': return in("acdfghkmrsv") ? 3 : -1;
    case 'e': return in("acdghkmrsv") ? 4 : (category == 'f' ? 5 : -1);
    case 'f': return in("acdghkmrsv") ? 5 : (category == 'f' ? 6 : -1);
    case 'g': return in("acgmrsv") ? 6 : (in("fh") ? 9 : -1);
    case 'h': return in("agmrsv") ? 7 : (category == 'c' ? 9 : (category == 'h' ? 10 : -1));
    case 'i': return in("gmrsv") ? 8 : (category == 'c' ? 10 : (category == 'h' ? 11 : -1));
    case 'j': return in("mrs") ? 9 : (category == 'c' ? 11 : (category == 'h' ? 12 : -1));
    case 'k': return in("ms") ? 10 : (category == 'c' ? 12 : -1);
    case 'l': return in("ms") ? 11 : (category == 'c' ? 13 : -1);
    case 'm': return in("ms") ? 12 : -1;
    case 'n': return in("ms") ? 13 : -1;
    case 'o': return category == 'm' ? 14 : -1;
    case 'p': return category == 'm' ? 15 : -1;
    case 'q': return category == 'm' ? 16 : -1;
    case '4': return category == 'm' ? 17 : -1;
    default: return -1;
  }
}

}  // namespace

bool Utf8MarcRecordClass::CheckIso2709(std::string_view s, std::string& error, std::vector<EntryNumbers>* entries) {
  if (entries != nullptr) entries->clear();
  if (s.size() < 50) {
    error = "Too short to be a MARC record";
    return false;
  }
  for (size_t i = 0; i < 5; ++i) {
    if (s[i] < '0' || s[i] > '9') {
      error = "First 5 characters not all numeric";
      return false;
    }
  }
  const int64_t length = ReadNumber(s.substr(0, 5));
  if (static_cast<int64_t>(s.size()) < length) {
    error = "Record length in leader does not match actual record length";
    return false;
  }
  if (static_cast<int64_t>(s.size()) > length) {
    // A longer text is judged on the leader's length when the record ends
    // there; the octets after it belong to whatever follows.
    if (length < 50 || s[static_cast<size_t>(length - 1)] != kEndOfRecord) {
      error = "Record length in leader does not match actual record length";
      return false;
    }
    s = s.substr(0, static_cast<size_t>(length));
  }
  const int64_t base = ReadNumber(s.substr(12, 5));
  if (base > length) {
    error = "Base address of data longer than record length";
    return false;
  }
  if (base < static_cast<int64_t>(kLeaderSize + 1)) {
    error = "Base address of data unacceptable";
    return false;
  }
  if (s[static_cast<size_t>(base - 1)] != kEndOfField) {
    error = "Directory does not end with end-of-field character";
    return false;
  }
  if (s.back() != kEndOfRecord) {
    error = "Record does not end with end-of-record character";
    return false;
  }
  if (s[s.size() - 2] != kEndOfField) {
    error = "Last field does not end with end-of-field character";
    return false;
  }
  const std::string_view directory = s.substr(kLeaderSize, static_cast<size_t>(base) - kLeaderSize - 1);
  if (directory.size() % kEntrySize != 0) {
    error = "Directory ends with a partial entry of " + std::to_string(directory.size() % kEntrySize) + " octets";
    return false;
  }
  const std::string_view data = s.substr(static_cast<size_t>(base), s.size() - static_cast<size_t>(base) - 1);
  const size_t count = directory.size() / kEntrySize;
  if (entries != nullptr) entries->resize(count);
  for (size_t at = 0, n = 1; at < directory.size(); at += kEntrySize, ++n) {
    const char* const entry = directory.data() + at;
    int64_t fieldLength = 0;
    int64_t start = 0;
    ReadEntryNumbers(entry, fieldLength, start);
    if (entries != nullptr) (*entries)[n - 1] = EntryNumbers{fieldLength, start};
    if (fieldLength < 2) continue;  // skipped by the loader
    auto what = [&] { return "Directory entry " + std::to_string(n) + " (tag " + std::string(entry, 3) + ")"; };
    if (start + fieldLength > static_cast<int64_t>(data.size())) {
      error = what() + " runs past the end of the data";
      if (entries != nullptr) entries->resize(n);
      return false;
    }
    if (data[static_cast<size_t>(start + fieldLength - 1)] != kEndOfField) {
      error = what() + ": field does not end with end-of-field character";
      if (entries != nullptr) entries->resize(n);
      return false;
    }
  }
  return true;
}

bool Utf8MarcRecordClass::IsMarc(std::string_view sSuspect) {
  isMarcErrorText_.clear();
  return CheckIso2709(sSuspect, isMarcErrorText_, &checkedEntries_);
}

void Utf8MarcRecordClass::MarcRecordIn(std::string_view sMarcRecord) {
  // The text may be this object's own (MarcRecordIn(MarcRecordIn())):
  // keep a copy before the reset empties it.
  std::string own;
  if (!sMarcRecord.empty() && sMarcRecord.data() >= marcRecordIn_.data() &&
      sMarcRecord.data() < marcRecordIn_.data() + marcRecordIn_.size() + 1) {
    own.assign(sMarcRecord);
    sMarcRecord = own;
  }
  ForgetRecordRead();
  if (sMarcRecord.empty()) {
    isMarcErrorText_.clear();
    return;
  }
  std::string repaired;
  std::string_view text;
  if (!TextToRead(sMarcRecord, repaired, text)) return;

  findTag_.clear();
  currentCharacterSet_ = characterSetInDefault_;
  leader_.assign(text.substr(0, kLeaderSize));
  isAuthority_ = leader_[6] == 'z';
  marcRecordFormat_ = SetFormatCode("");
  PrepareOrderTablesForRead(marcRecordFormat_);
  const ReadCharacterSets sets = ChooseReadCharacterSets(text);

  // The text is kept once; directory and data are read in place and made
  // as texts of their own only when asked for.
  marcRecordIn_.assign(text);
  readBase_ = static_cast<size_t>(ReadNumber(text.substr(12, 5)));
  if (sets.Utf8Steps) ReadModifierLetterApostrophe();
  LoadAndDecomposeFields(sets.Utf8Steps);
  SettleReadCharacterSetOut(sets);
  MarkModifiedIfChainsOutOfOrder();
  if (fldOrderChanged_ || fldsOutOfOrder_ || subfieldsOutOfOrder_ || !fldsWithSfdsOutOfOrder_.empty())
    NoteReadAlteration(kReadFieldsReordered, "");
  FldChangedClearAll();
  FldMoveFirst(true);
}

void Utf8MarcRecordClass::ForgetRecordRead() {
  marcRecordIn_.clear();
  leader_.clear();
  ForgetDirectoryAndData();
  ClearRecord();
  isAuthority_ = false;
  charactersDecomposed_ = false;
  fldsOutOfOrder_ = false;
  subfieldsOutOfOrder_ = false;
  marcRecordModified_ = false;
  newRecordCreated_ = false;
  fldOrderChanged_ = false;
  sfdOrderChanged_ = false;
  characterEncodingScheme_ = " ";
  fldsWithSfdsOutOfOrder_.clear();
  readAlterations_ = 0;
  readAlterationNotes_.clear();
  readKeptUnconverted_ = false;
  readConverted_ = false;
  translationFailures_.clear();
}

bool Utf8MarcRecordClass::TextToRead(std::string_view sMarcRecord, std::string& repaired, std::string_view& text) {
  // The text as given when it passes; otherwise a leader that lost octets
  // before its entry map is padded back, and that form is taken only when
  // it passes.
  text = sMarcRecord;
  if (!IsMarc(text)) {
    const std::string rawError = isMarcErrorText_;
    const std::string_view head = sMarcRecord.substr(0, kLeaderSize);
    const size_t p = head.rfind("45");
    bool passes = false;
    if (p != std::string_view::npos && p < 20) {
      repaired.reserve(sMarcRecord.size() + 20 - p);
      repaired.assign(sMarcRecord.substr(0, p));
      repaired.append(20 - p, ' ');
      repaired.append(sMarcRecord.substr(p));
      passes = IsMarc(repaired);
    }
    if (!passes) {
      isMarcErrorText_ = rawError;
      leader_.assign(head);
      return false;
    }
    text = repaired;
    NoteReadAlteration(kReadLeaderPadded, "");
  }
  const int64_t length = ReadNumber(text.substr(0, 5));
  if (static_cast<int64_t>(text.size()) > length) {
    text = text.substr(0, static_cast<size_t>(length));
    NoteReadAlteration(kReadTextCut, "");
  }
  return true;
}

Utf8MarcRecordClass::ReadCharacterSets Utf8MarcRecordClass::ChooseReadCharacterSets(std::string_view text) {
  // Character set of the record.
  characterEncodingScheme_.assign(1, leader_[9]);
  bool plain = false;
  if (leader_[9] == 'a') {
    currentCharacterSet_ = "U";
  } else if (currentCharacterSet_ == "U") {
    // The input set "U" asks for the record's own set, detected from its
    // octets. ASCII without escapes is the same text in every set, so such
    // a record reaches any set unchanged.
    currentCharacterSet_.assign(1, RecordCharacterSet(text, plain));
  }
  ReadCharacterSets sets;
  sets.Wanted = ulcVariant_ ? std::string("ULC") : characterSetOut_;
  // A record that cannot be brought into the wanted set (its conversion is
  // not built, or the Windows code page is asked of another set) is kept as
  // read: none of the UTF-8 steps (the modifier letter, the decomposition
  // with its Windows-1252 repairs, the double-width marks) may touch it, and
  // it is written back octet for octet.
  const char from = currentCharacterSet_[0], to = sets.Wanted[0];
  sets.To = to;
  readKeptUnconverted_ = from != to && !plain && (to == 'L' || !CharacterSetConversionBuilt(from, to));
  // Plain text takes the wanted set without a conversion.
  sets.Relabel = readKeptUnconverted_ || (plain && from != to);
  sets.Utf8Steps = currentCharacterSet_ == "U" && !readKeptUnconverted_;
  if (plain && from != to && !readKeptUnconverted_) {
    // The fields' stored forms are made in the wanted set straight away:
    // for plain ASCII they are the same in every set, and the forms of the
    // set the record ends up in cost least to make.
    characterSetOut_.assign(1, to);
    utf8Mode_ = to == 'U';
    if (to == 'U') ulcVariant_ = sets.Wanted == "ULC";
  } else {
    CharacterSetOut(CharacterSetIn());
  }
  return sets;
}

void Utf8MarcRecordClass::ReadModifierLetterApostrophe() {
  // U+02BE (CA BE) is read as U+02BC (CA BC); both are two octets, so no
  // directory position moves.
  const std::string_view data = ReadDataArea();
  size_t at = data.find("\xCA\xBE");
  if (at == std::string_view::npos) return;
  dataArea_.assign(data);
  dataAreaMade_ = true;
  for (; at != std::string::npos; at = dataArea_.find("\xCA\xBE", at + 2)) {
    dataArea_[at + 1] = '\xBC';
    // The field that holds it, by the directory the check read.
    std::string_view tag;
    const std::string_view directory = ReadDirectory();
    for (size_t n = 0; n < checkedEntries_.size() && (n + 1) * kEntrySize <= directory.size(); ++n) {
      const EntryNumbers& e = checkedEntries_[n];
      if (static_cast<int64_t>(at) >= e.Start && static_cast<int64_t>(at) < e.Start + e.Length) {
        tag = directory.substr(n * kEntrySize, 3);
        break;
      }
    }
    NoteReadAlteration(kReadModifierLetterChanged, tag);
  }
}

void Utf8MarcRecordClass::LoadAndDecomposeFields(bool utf8Steps) {
  // The numbers of the directory entries, as the check that passed read
  // them.
  // Fields that would be stored in order and then decomposed in their
  // subfields' texts are stored decomposed as they load.
  readMayDecompose_ = -1;
  loadDecomposition_.clear();
  loadLeftFieldsToDecompose_ = false;
  decomposeOnLoad_ = false;
  if (utf8Steps && !disableUtf8Decomposition_ && !readThroughFldAdd_ && !AutoDecomposeBypassed()) {
    readMayDecompose_ = MayDecompose(ReadDataArea()) ? 1 : 0;
    decomposeOnLoad_ = readMayDecompose_ == 1;
  }
  LoadFieldsFromDirectory(checkedEntries_);
  decomposeOnLoad_ = false;
  if (utf8Steps && !disableUtf8Decomposition_) {
    noteDecomposition_ = true;
    AutoDecomposeUtf8Record();
    noteDecomposition_ = false;
  }
}

void Utf8MarcRecordClass::SettleReadCharacterSetOut(const ReadCharacterSets& sets) {
  // The variant belongs to UTF-8: a record held in another set is not in
  // "ULC" whatever the variant says.
  if (sets.Wanted != (ulcVariant_ && characterSetOut_ == "U" ? std::string("ULC") : characterSetOut_)) {
    if (sets.Relabel) {
      // The object keeps the set it was asked for; the record's octets stay
      // as read.
      characterSetOut_.assign(1, sets.To);
      utf8Mode_ = sets.To == 'U';
      if (sets.To == 'U') ulcVariant_ = sets.Wanted == "ULC";
    } else {
      CharacterSetOut(sets.Wanted);
      readConverted_ = marcRecordTranslated_;
    }
  } else if (utf8Mode_ && !readKeptUnconverted_ && HoldsDoubleMarksToAdjust(ReadDataArea())) {
    // Double-width marks and pairs of half marks take the form the object
    // asks for. The marks are UTF-8: a record in a single-byte set is left
    // alone, and a record without any mark costs one scan.
    if (AdjustDoubleHalfDiacriticsInAllFields()) NoteReadAlteration(kReadDoubleWidthAdjusted, "");
  }
}

void Utf8MarcRecordClass::LoadFieldsFromDirectory(const std::vector<EntryNumbers>& numbers) {
  ClearRecord();
  // The state the subfields' stored forms depend on is packed once for the
  // whole record, and so is the format group of the order tables (nothing
  // the loading does changes them for good).
  struct HeldContext {
    Utf8MarcRecordClass& Record;
    explicit HeldContext(Utf8MarcRecordClass& r) : Record(r) {
      Record.formContextHeldValue_ = Record.FormContextNow();
      Record.formContextHeld_ = true;
      Record.readTableIndex_ = Record.FormatTableIndex();
    }
    ~HeldContext() {
      Record.formContextHeld_ = false;
      Record.readTableIndex_ = kNoReadTable;
    }
  } held(*this);
  std::string remembered001;
  const std::string_view directory = ReadDirectory();
  const std::string_view data = ReadDataArea();
  std::string converted;
  std::string withoutRecordEnds;
  const bool recordEnds = data.find(kEndOfRecord) != std::string_view::npos;
  const bool numbersRead = numbers.size() == directory.size() / kEntrySize;
  for (size_t at = 0, n = 0; at + kEntrySize <= directory.size(); at += kEntrySize, ++n) {
    const std::string_view entry = directory.substr(at, kEntrySize);
    const std::string_view tag = entry.substr(0, 3);
    const int64_t length = numbersRead ? numbers[n].Length : ReadNumber(entry.substr(3, 4));
    const int64_t start = numbersRead ? numbers[n].Start : ReadNumber(entry.substr(7, 5));
    if (length < 2) {
      NoteReadAlteration(kReadShortEntrySkipped, tag);
      continue;
    }
    // Checked by IsMarc; a directory edited after the read still gives no
    // read outside the data.
    std::string_view text;
    if (start < static_cast<int64_t>(data.size()))
      text = data.substr(static_cast<size_t>(start), static_cast<size_t>(length - 1));
    if (!IsThreeDigitTag(tag)) {
      NoteReadAlteration(kReadBadTagDropped, tag);
      continue;
    }
    const int64_t before = store_.FieldCount();
    // The tag as a number (three digits, checked above): cheaper to compare.
    const int tagNumber = (tag[0] - '0') * 100 + (tag[1] - '0') * 10 + (tag[2] - '0');
    // An end of record inside a field text would end the record for a
    // reader that looks for one, and the writer writes none: it is read as
    // U+FFFD (a blank in the single-byte sets), as the MARCXML reader reads
    // a structure octet in text. A data field's indicators are judged by
    // themselves.
    if (recordEnds) {
      const size_t from = tagNumber >= 10 ? std::min<size_t>(2, text.size()) : 0;
      if (text.substr(from).find(kEndOfRecord) != std::string_view::npos) {
        text = ReplaceRecordEnds(text, from, utf8Mode_, withoutRecordEnds);
        NoteReadAlteration(kReadRecordEndReplaced, tag);
      }
    }
    if (tagNumber >= 10) {
      if (removeDuplicative035Fields_ && tagNumber == 35 && text.size() >= 4 && text.substr(4) == remembered001) {
        NoteReadAlteration(kReadDuplicate035Dropped, tag);
        continue;
      }
      const std::string_view indicators = text.substr(0, 2);
      const std::string_view body = text.substr(std::min<size_t>(2, text.size()));
      if (readThroughFldAdd_) {
        NoteDataFieldAlterations(tag, indicators, body);
        if (!body.empty() && body[0] != kDelimiter) NoteReadAlteration(kReadLeadingTextTakenAsA, tag);
        for (size_t d = body.find(kDelimiter); d != std::string_view::npos; d = body.find(kDelimiter, d + 1)) {
          if (d + 2 >= body.size() || body[d + 2] == kDelimiter) {
            NoteReadAlteration(kReadEmptySubfieldDropped, tag);
            break;
          }
        }
        FldAdd(tag, indicators, body, false);
      } else {
        // One pass over the text finds its subfields and what the reading
        // order reports of it.
        FieldTextScan& scan = fieldTextScan_;
        ScanDataFieldText(body, scan);
        if (scan.Regular) {
          NoteScannedFieldAlterations(tag, indicators, scan);
        } else {
          NoteDataFieldAlterations(tag, indicators, body);
        }
        if (scan.LeadingText) NoteReadAlteration(kReadLeadingTextTakenAsA, tag);
        if (scan.EmptySubfield) NoteReadAlteration(kReadEmptySubfieldDropped, tag);
        bool nothingToDecompose = false;
        if (decomposeOnLoad_ && StoreDecomposedDataField(tag, indicators, body, scan, entry, nothingToDecompose)) {
          // Stored decomposed.
        } else {
          if (!StoreDataFieldInOrder(tag, indicators, body, scan, entry)) FldAdd(tag, indicators, body, false);
          if (decomposeOnLoad_ && store_.FieldCount() > before) {
            if (nothingToDecompose) {
              NoteLoadDecomposition(store_.FieldCount() - 1, kLoadDecompositionChecked);
            } else {
              loadLeftFieldsToDecompose_ = true;
            }
          }
        }
      }
    } else if (text.find(kDelimiter) == std::string_view::npos) {
      if (tagNumber == 1) remembered001.assign(text);
      if (tagNumber == 8 && store_.Field008Index() >= 0) {
        NoteReadAlteration(kReadSecond008Merged, tag);
      } else if (tagNumber == 8 && text.size() != Fld008LengthOfFormat()) {
        NoteReadAlteration(kRead008Resized, tag);
      }
      if (readThroughFldAdd_ || !StoreControlFieldInOrder(tag, text, entry)) FldAdd(tag, "", text, false);
    } else if (tagNumber != 7) {
      NoteReadAlteration(kReadControlDelimiterDropped, tag);
      if (tagNumber == 8 && store_.Field008Index() < 0 &&
          text.size() - std::min<size_t>(2, text.size()) != Fld008LengthOfFormat())
        NoteReadAlteration(kRead008Resized, tag);
      FldAdd(tag, "", text, false);
    } else {
      converted = Convert007(text);
      NoteReadAlteration(kReadSubfielded007Converted, tag);
      FldAdd(tag, "", converted, false);
    }
    if (tagNumber == 8) fld008Length_ = static_cast<int64_t>(text.size());
    if (store_.FieldCount() > before) {
      if (FieldEntry* f = store_.Field(store_.FieldCount() - 1)) marc_internal::SetShortText(f->DirectoryEntry, entry);
    }
  }
}

void Utf8MarcRecordClass::NoteReadAlteration(ReadAlteration kind, std::string_view tag) {
  // Only a kind noted before can have a note with the tag already.
  if ((readAlterations_ & kind) != 0) {
    for (const ReadAlterationNote& n : readAlterationNotes_)
      if (n.Kind == kind && n.Tag == tag) return;
  }
  readAlterations_ |= kind;
  readAlterationNotes_.push_back(ReadAlterationNote{kind, std::string(tag)});
}

void Utf8MarcRecordClass::NoteIndicatorAlterations(std::string_view tag, std::string_view indicators) {
  // Indicators as PrepareIndicators stores them: a missing one, a
  // structural octet, or (when asked) anything but a digit or a blank
  // becomes a blank.
  bool blanked = indicators.size() < 2;
  for (char c : indicators) {
    const bool valid = (c >= '0' && c <= '9') || c == ' ';
    if ((forceInvalidIndicatorValues_ && !valid) || c == kEndOfRecord || c == kEndOfField || c == kDelimiter)
      blanked = true;
  }
  if (blanked) NoteReadAlteration(kReadIndicatorsBlanked, tag);
}

void Utf8MarcRecordClass::NoteDataFieldAlterations(std::string_view tag, std::string_view indicators,
                                                   std::string_view body) {
  NoteIndicatorAlterations(tag, indicators);
  // Subfields as the storing splits them: from tag 011 on each text is
  // trimmed of blanks (the text before the first delimiter too, as the $a
  // it becomes); a blank code becomes "9".
  const bool trims = tag >= "011";
  const size_t n = body.size();
  bool trimmed = false, nine = false;
  // Whether the text from `from` to `to` loses blanks, and whether anything
  // is left of it.
  const auto judge = [&](size_t from, size_t to) {
    if (!trims) return to > from;
    if (to > from && (body[from] == ' ' || body[to - 1] == ' ')) trimmed = true;
    while (from < to && body[from] == ' ') ++from;
    return to > from;
  };
  const void* hit = n == 0 ? nullptr : std::memchr(body.data(), kDelimiter, n);
  const size_t first = hit == nullptr ? n : static_cast<size_t>(static_cast<const char*>(hit) - body.data());
  judge(0, first);
  for (size_t d = first; d < n;) {
    const void* next = d + 1 < n ? std::memchr(body.data() + d + 1, kDelimiter, n - d - 1) : nullptr;
    const size_t end = next == nullptr ? n : static_cast<size_t>(static_cast<const char*>(next) - body.data());
    // A code with text after it is stored (the field's first subfield even
    // with none): a blank one as "9".
    if (d + 1 < end) {
      const bool kept = judge(d + 2, end) || d == 0;
      if (body[d + 1] == ' ' && kept) nine = true;
    }
    d = end;
  }
  if (trimmed) NoteReadAlteration(kReadSubfieldTextsTrimmed, tag);
  if (nine) NoteReadAlteration(kReadBlankCodeSetTo9, tag);
}

std::string_view Utf8MarcRecordClass::ReadDirectory() const {
  if (readBase_ == 0) return {};
  return std::string_view(marcRecordIn_).substr(kLeaderSize, readBase_ - kLeaderSize - 1);
}

std::string_view Utf8MarcRecordClass::ReadDataArea() const {
  if (dataAreaMade_) return dataArea_;
  if (readBase_ == 0) return {};
  return std::string_view(marcRecordIn_).substr(readBase_, marcRecordIn_.size() - readBase_ - 1);
}

void Utf8MarcRecordClass::ForgetDirectoryAndData() {
  readBase_ = 0;
  directory_.clear();
  dataArea_.clear();
  directoryMade_ = false;
  dataAreaMade_ = false;
}

const std::string& Utf8MarcRecordClass::Directory() const {
  if (!directoryMade_) {
    directory_.assign(ReadDirectory());
    directoryMade_ = true;
  }
  return directory_;
}

const std::string& Utf8MarcRecordClass::DataArea() const {
  if (!dataAreaMade_) {
    dataArea_.assign(ReadDataArea());
    dataAreaMade_ = true;
  }
  return dataArea_;
}

std::string Utf8MarcRecordClass::Convert007(std::string_view text) const {
  if (!text.empty() && text[0] == kDelimiter) text.remove_prefix(std::min<size_t>(2, text.size()));
  const char fill = '|';
  const char category = text.empty() ? '\0' : text[0];
  const size_t which = text.empty() ? std::string_view::npos : kCategories.find(category);
  if (which == std::string_view::npos) {
    std::string out(text);
    for (char& c : out)
      if (c == kDelimiter) c = fill;
    return out;
  }
  std::string out(1, category);
  out.append(static_cast<size_t>(kLengths[which] - 1), fill);
  for (size_t d = text.find(kDelimiter); d != std::string_view::npos;) {
    const size_t next = text.find(kDelimiter, d + 1);
    if (d + 1 < text.size()) {
      const char code = text[d + 1];
      const std::string_view value =
          text.substr(d + 2 > text.size() ? text.size() : d + 2,
                      next == std::string_view::npos ? std::string_view::npos : next - d - 2);
      const int pos = Position007(code, category);
      if (pos >= 0) {
        const size_t p = static_cast<size_t>(pos);
        if (out.size() < p + value.size()) out.resize(p + value.size(), fill);
        out.replace(p, value.size(), value);
      }
    }
    d = next;
  }
  return out;
}

void Utf8MarcRecordClass::MarkModifiedIfChainsOutOfOrder() {
  if (!store_.ChainsInSlotOrder()) marcRecordModified_ = true;
}

std::string_view Utf8MarcRecordClass::ReadAlterationText(ReadAlteration a) {
  switch (a) {
    case kReadLeaderPadded: return "leader padded with blanks before its entry map";
    case kReadTextCut: return "octets after the record's length left out";
    case kReadShortEntrySkipped: return "directory entry of length below 2 skipped";
    case kReadBadTagDropped: return "field with a tag that is not three digits dropped";
    case kReadDuplicate035Dropped: return "035 equal to the 001 dropped";
    case kReadSubfielded007Converted: return "subfielded 007 converted to positions";
    case kReadLeadingTextTakenAsA: return "data field text before its first delimiter taken as $a";
    case kReadEmptySubfieldDropped: return "empty subfield dropped";
    case kReadControlDelimiterDropped: return "control field's leading delimiter and code dropped";
    case kReadSecond008Merged: return "second 008 written over the first";
    case kReadModifierLetterChanged: return "U+02BE read as U+02BC";
    case kReadFieldsReordered: return "fields or subfields moved into rule order";
    case kReadDoubleWidthAdjusted: return "double-width marks and half marks adjusted";
    case kReadCharactersDecomposed: return "precomposed characters decomposed";
    case kReadIndicatorsBlanked: return "indicator missing or not a digit or blank, made a blank";
    case kReadSubfieldTextsTrimmed: return "blanks around a subfield text trimmed";
    case kReadBlankCodeSetTo9: return "blank subfield code set to 9";
    case kRead008Resized: return "008 padded or cut to the length of its format";
    case kReadBlanksCollapsed: return "runs of blanks collapsed to one";
    case kReadWindows1252Replaced: return "Windows-1252 octets replaced by the characters they stand for";
    case kReadRecordEndReplaced: return "end of record inside a field read as U+FFFD (a blank in single-byte sets)";
  }
  return "";
}

std::string Utf8MarcRecordClass::ReadAlterationNoteText(const ReadAlterationNote& note) {
  const std::string_view what = ReadAlterationText(note.Kind);
  std::string out;
  // A text that names its tag already ("035 equal to the 001 dropped")
  // stands alone.
  if (!note.Tag.empty() && what.find(note.Tag) == std::string_view::npos) {
    out = note.Tag;
    out += ": ";
  }
  out += what;
  return out;
}

std::string Utf8MarcRecordClass::ReadAlterationsText() const {
  std::string out;
  for (uint32_t bit = 1; bit != 0 && bit <= kReadLastAlteration; bit <<= 1) {
    if ((readAlterations_ & bit) == 0) continue;
    if (!out.empty()) out.push_back('\n');
    out += ReadAlterationText(static_cast<ReadAlteration>(bit));
  }
  return out;
}

}  // namespace vellory
