// Reading and writing records in the ISO 2709 exchange format, and new
// records.
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/clock.h"

namespace vellory {

namespace {

constexpr char kEndOfField = '\x1E';
constexpr char kEndOfRecord = '\x1D';
using marc_internal::kDelimiter;

// A decimal number of the leader or directory: blanks are skipped, reading
// stops at the first other non-digit, no digits read as 0.
int64_t ReadNumber(std::string_view text) {
  // Blanks are passed over rather than ending the number, so "1 2" reads as 12 while "12x4" stops
  // at 12. Callers pass at most five octets, so n cannot overflow.
  int64_t n = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Stricter than ReadNumber: a blank or an empty text fails. It is asked first where a damaged
// number must be refused instead of being read as a smaller one.
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Pads with zeros on the left, so 7 at width 4 gives "0007". A number wider than the width comes
// back whole and would shift every octet after it, so MarcRecordOut checks its limits before
// calling this.
std::string Digits(int64_t n, size_t width) {
  std::string s = std::to_string(n);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

// The positional form of an old subfielded 007.
std::string Convert007(std::string_view text) {
  // Drops the first delimiter and its code, so that the text begins with the value that names the
  // category. The min covers a text that is a lone delimiter.
  if (!text.empty() && text[0] == kDelimiter) text.remove_prefix(std::min<size_t>(2, text.size()));
  static constexpr std::pair<char, int> kLengths[] = {{'a', 8},  {'c', 14}, {'d', 6},  {'f', 10}, {'g', 9},
                                                     {'h', 13}, {'k', 6},  {'m', 23}, {'o', 2},  {'q', 2},
                                                     {'r', 11}, {'s', 14}, {'t', 2},  {'v', 9},  {'z', 2}};
  const char category = text.empty() ? '\0' : text[0];
  int length = 0;
  for (const auto& [c, n] : kLengths)
    if (c == category) length = n;
  // A category without a length has no layout to fill, so the text is kept as it stands, codes
  // included, with each delimiter turned into a bar.
  if (length == 0) {
    std::string out(text);
    for (char& c : out)
      if (c == kDelimiter) c = '|';
    return out;
  }
  struct Place {
    char code;
    const char* categories;
    int position;
  };
  // One code can land at different positions by category: "e" goes to 4, but to 5 when the
  // category is "f". No code is listed twice for the same category, so a value is placed once at
  // most.
  static constexpr Place kPlaces[] = {
      {'b', "acdfghkmoqrstv", 1}, {'d', "acdfghkmrsv", 3}, {'e', "acdghkmrsv", 4}, {'e', "f", 5},
      {'f', "acdghkmrsv", 5},     {'f', "f", 6},           {'g', "acgmrsv", 6},    {'g', "fh", 9},
      {'h', "agmrsv", 7},         {'h', "c", 9},           {'h', "h", 10},         {'i', "gmrsv", 8},
      {'i', "c", 10},             {'i', "h", 11},          {'j', "mrs", 9},        {'j', "c", 11},
      {'j', "h", 12},             {'k', "ms", 10},         {'k', "c", 12},         {'l', "ms", 11},
      {'l', "c", 13},             {'m', "ms", 12},         {'n', "ms", 13},        {'o', "m", 14},
      {'p', "m", 15},             {'q', "m", 16},          {'4', "m", 17},
  };
  // Positions that no subfield fills keep the bar. With category "a", a "b" of "j" and a "d" of
  // "c", the eight octets become "aj|c||||".
  std::string out(1, category);
  out.append(static_cast<size_t>(length - 1), '|');
  for (size_t p = text.find(kDelimiter); p != std::string_view::npos; p = text.find(kDelimiter, p + 1)) {
    // A delimiter as the last octet has no code after it.
    if (p + 1 >= text.size()) break;
    const char code = text[p + 1];
    const size_t end = text.find(kDelimiter, p + 2);
    const std::string_view value = text.substr(p + 2, end == std::string_view::npos ? std::string_view::npos : end - p - 2);
    for (const Place& place : kPlaces) {
      if (place.code != code || std::string_view(place.categories).find(category) == std::string_view::npos) continue;
      const size_t at = static_cast<size_t>(place.position);
      // A value longer than the room left makes the result grow, which keeps the replace in range;
      // it may also cover positions that belong to other codes.
      if (out.size() < at + value.size()) out.resize(at + value.size(), '|');
      out.replace(at, value.size(), value);
    }
  }
  return out;
}

}  // namespace

// Runs the checks from the leader inwards and keeps the reason of the first that fails. The order
// matters: each number is bounded before a later check uses it as an index, so moving a check up
// could read outside the text.
bool Utf8MarcRecordClass::IsMarc(std::string_view sSuspect) {
  is_marc_error_text_.clear();
  auto fail = [&](std::string text) {
    is_marc_error_text_ = std::move(text);
    return false;
  };
  if (sSuspect.size() < 50) return fail("Too short to be a MARC record");
  if (!AllDigits(sSuspect.substr(0, 5))) return fail("First 5 characters not all numeric");
  const int64_t length = ReadNumber(sSuspect.substr(0, 5));
  if (static_cast<int64_t>(sSuspect.size()) < length) return fail("Record length in leader does not match actual record length");
  // A longer text is judged by the record its leader describes.
  std::string_view record = sSuspect.substr(0, static_cast<size_t>(length));
  // The text may be long enough while its leader claims, say, 10 octets; this keeps the cut record
  // large enough for the look at its last two octets.
  if (length < 50) return fail("Record length in leader does not match actual record length");
  // ReadNumber gives 0 for letters here, so a base address of "abcde" is refused by the test for
  // less than 1.
  const int64_t base = ReadNumber(sSuspect.substr(12, 5));
  if (base > length) return fail("Base address of data longer than record length");
  if (base < 1) return fail("Base address of data unacceptable");
  // The directory starts after the 24-octet leader: a smaller base address
  // leaves no room for it.
  if (base < 25) return fail("Base address of data unacceptable");
  if (record[static_cast<size_t>(base - 1)] != kEndOfField)
    return fail("Directory does not end with end-of-field character");
  if (record.back() != kEndOfRecord) return fail("Record does not end with end-of-record character");
  if (record[record.size() - 2] != kEndOfField) return fail("Last field does not end with end-of-field character");
  // Every directory entry must be whole and point inside the data, to a
  // field that ends with its end of field.
  const std::string_view directory = record.substr(24, static_cast<size_t>(base - 25));
  if (directory.size() % 12 != 0) return fail("Directory length is not a multiple of 12 (partial directory entry)");
  // With a length of 202 and a base of 85 the data holds 116 octets, the last field's end of field
  // among them.
  const int64_t dataLength = length - base - 1;  // without the end of record
  for (size_t at = 0; at < directory.size(); at += 12) {
    const std::string_view entry = directory.substr(at, 12);
    const std::string where = "Directory entry " + std::to_string(at / 12 + 1) + " (tag " + std::string(entry.substr(0, 3)) + ")";
    // Without this test a length of "00x2" would be read as 0 and the entry would pass as an empty
    // field.
    if (!AllDigits(entry.substr(3, 4)) || !AllDigits(entry.substr(7, 5)))
      return fail(where + ": length or starting position not numeric");
    const int64_t fieldLength = ReadNumber(entry.substr(3, 4));
    const int64_t start = ReadNumber(entry.substr(7, 5));
    if (start + fieldLength > dataLength) return fail(where + ": field runs past the end of the data");
    // A length of 0 has no last octet to look at; such an entry passes here and
    // LoadFieldsFromDirectory skips it.
    if (fieldLength >= 1 && record[static_cast<size_t>(base + start + fieldLength - 1)] != kEndOfField)
      return fail(where + ": field does not end with end-of-field character");
  }
  return true;
}

// Clears what the previous record left before looking at the new text, since one object serves for
// many records. A refused text leaves no fields, only the reason and up to 24 octets of leader.
void Utf8MarcRecordClass::MarcRecordIn(std::string_view sMarcRecord) {
  marc_record_in_.clear();
  leader_.clear();
  directory_.clear();
  data_area_.clear();
  read_alterations_.clear();
  ClearRecord();
  is_authority_ = characters_decomposed_ = flds_out_of_order_ = subfields_out_of_order_ = false;
  marc_record_modified_ = new_record_created_ = fld_order_changed_ = sfd_order_changed_ = false;
  character_encoding_scheme_ = " ";
  flds_with_sfds_out_of_order_.clear();
  if (sMarcRecord.empty()) return;

  // A text running on past its record (the next record of a file glued on)
  // is read up to the end of record its leader names.
  std::string_view text = sMarcRecord;
  if (text.size() >= 5 && AllDigits(text.substr(0, 5))) {
    const int64_t length = ReadNumber(text.substr(0, 5));
    // The cut is made only where the leader's length lands on an end of record; otherwise the text
    // stays whole and IsMarc names what is wrong.
    if (length >= 50 && length < static_cast<int64_t>(text.size()) &&
        text[static_cast<size_t>(length - 1)] == kEndOfRecord) {
      text = text.substr(0, static_cast<size_t>(length));
      read_alterations_.push_back("text after the end of record left for the next record");
    }
  }
  if (!IsMarc(text)) {
    // Leader repair, only when it makes a refused text pass: a leader that
    // lost octets before its entry map "45" is padded back to 24.
    const std::string firstError = is_marc_error_text_;
    const std::string_view head = text.substr(0, 24);
    const size_t p = head.rfind("45");
    bool repaired = false;
    if (p != std::string_view::npos && p + 1 <= 19) {
      record_scratch_.assign(text);
      // An entry map found at offset 18 gets two blanks before it and so moves to offset 20, its
      // place in a full leader.
      record_scratch_.insert(p, 20 - p, ' ');
      if (IsMarc(record_scratch_)) {
        repaired = true;
        // The view now points into record_scratch_, which must stay unchanged until the parts have
        // been copied out below.
        text = record_scratch_;
        read_alterations_.push_back("leader repaired");
      }
    }
    if (!repaired) {
      // The attempt on the padded copy has overwritten the reason, so the one for the text as
      // given is put back.
      is_marc_error_text_ = firstError;
      leader_.assign(sMarcRecord.substr(0, 24));
      return;
    }
  }
  find_tag_.clear();
  current_character_set_ = character_set_in_default_;
  leader_.assign(text.substr(0, 24));
  is_authority_ = leader_[6] == 'z';
  marc_record_format_ = SetFormatCode("");
  PrepareOrderTablesForRead(marc_record_format_);
  character_encoding_scheme_.assign(1, leader_[9]);
  // Records are read as UTF-8 (the MARC-8 and single-byte translations
  // decide other sets once they exist).
  if (leader_[9] == 'a' || current_character_set_ == "U") current_character_set_ = "U";
  const int64_t base = ReadNumber(leader_.substr(12, 5));
  // Keeps the text after any cut or leader repair, but before the replacement made in the data
  // area below.
  marc_record_in_.assign(text);
  // IsMarc has passed, so base lies between 25 and the record length and neither subtraction can
  // go below zero. The end of the directory and the end of record are left out.
  directory_.assign(text.substr(24, static_cast<size_t>(base - 25)));
  data_area_.assign(text.substr(static_cast<size_t>(base), text.size() - static_cast<size_t>(base) - 1));
  if (current_character_set_ == "U") {
    // The directory's starts and lengths are applied to this text afterwards, so the replacement
    // has to take the same two octets as what it replaces.
    for (size_t q = data_area_.find(utf8_right_half_ring_); q != std::string::npos;
         q = data_area_.find(utf8_right_half_ring_, q + 2))
      data_area_.replace(q, 2, utf8_modifier_apostrophe_);
  }
  // The order counts: the chains can be judged only once the fields are stored, and the change
  // marks are cleared after loading because the fields come in through FldAdd, as edits do.
  LoadFieldsFromDirectory();
  MarkModifiedIfChainsOutOfOrder();
  FldChangedClearAll();
  FldMoveFirst(true);
}

void Utf8MarcRecordClass::LoadFieldsFromDirectory() {
  std::string last001;
  for (size_t at = 0; at + 12 <= directory_.size(); at += 12) {
    const std::string_view entry = std::string_view(directory_).substr(at, 12);
    const std::string_view tag = entry.substr(0, 3);
    const int64_t length = ReadNumber(entry.substr(3, 4));
    const int64_t start = ReadNumber(entry.substr(7, 5));
    // The length counts the end of field, so 1 means a field without content; it is passed over
    // without an entry in read_alterations_.
    if (length < 2) continue;
    if (static_cast<size_t>(start) >= data_area_.size()) continue;
    const std::string_view text = std::string_view(data_area_).substr(static_cast<size_t>(start),
                                                                       static_cast<size_t>(length - 1));
    // Comparing the count before and after shows whether FldAdd stored the field or refused it.
    const int64_t before = store_.FieldCount();
    if (!(tag.size() >= 2 && tag[0] == '0' && tag[1] == '0')) {
      // The first four octets are two indicators, a delimiter and a code; the rest must equal the
      // 001 in full. An 035 with a second subfield therefore never matches, nor does one that
      // stands before the 001.
      if (remove_duplicative_035_fields_ && tag == "035" && text.size() >= 4 && text.substr(4) == last001) {
        read_alterations_.push_back("035 equal to the 001 dropped");
        continue;
      }
      // A text of a single octet is passed as a short indicator with no data, which keeps substr
      // from starting past the end.
      FldAdd(tag, text.substr(0, 2), text.size() > 2 ? text.substr(2) : std::string_view(), false);
    } else if (text.find(kDelimiter) == std::string_view::npos) {
      if (tag == "001") last001.assign(text);
      FldAdd(tag, "", text, false);
    } else if (tag != "007") {
      FldAdd(tag, "", text, false);
    } else {
      read_alterations_.push_back("subfielded 007 converted");
      FldAdd(tag, "", Convert007(text), false);
    }
    if (tag == "008") fld008_length_ = static_cast<int64_t>(text.size());
    if (store_.FieldCount() > before) {
      // Relies on FldAdd storing a new field at the last index, wherever the chain places it.
      store_.Field(store_.FieldCount() - 1)->DirectoryEntry.assign(entry);
    } else if (tag != "008") {
      read_alterations_.push_back("field with tag " + std::string(tag) + " dropped");
    }
  }
}

// Fields and subfields are stored in the order read and linked by NextIndex in the order they are
// written. A link other than to the next index, such as 0 to 2, means the output will differ from
// the text read, so the record counts as modified.
void Utf8MarcRecordClass::MarkModifiedIfChainsOutOfOrder() {
  for (int64_t i = 0; i < store_.FieldCount(); ++i) {
    const FieldEntry* f = store_.Field(i);
    if (f->NextIndex != i + 1 && f->NextIndex != -1) {
      marc_record_modified_ = true;
      return;
    }
    for (int64_t j = 0; j < f->SubfieldCount; ++j) {
      const SubfieldEntry* s = store_.Subfield(i, j);
      if (s->NextIndex == -1) break;
      if (s->NextIndex != j + 1) {
        marc_record_modified_ = true;
        return;
      }
    }
    // The end of the chain is tested after the subfields, so that those of the last field are
    // checked too.
    if (f->NextIndex == -1) return;
  }
}

// Follows the field chain and builds the directory and the data side by side, so each start is the
// size of the data so far. An empty result with an error text means a limit was passed; without
// one, that there are no fields at all.
std::string Utf8MarcRecordClass::MarcRecordOut() {
  marc_record_out_error_.clear();
  if (store_.FieldCount() == 0) return std::string();
  std::string directory;
  std::string data;
  for (int64_t i = store_.FirstFieldIndex(); const FieldEntry* f = store_.Field(i); i = f->NextIndex) {
    // A directory entry has room for exactly three octets of tag; any other size would misplace
    // the entries after it.
    if (f->Deleted || f->Tag.size() != 3) continue;
    // FldText reads the field under the cursor, so the cursor is moved for the call and put back,
    // leaving the caller's position as it was.
    const int64_t saved = fld_pointer_;
    fld_pointer_ = i;
    const std::string text = FldText();
    fld_pointer_ = saved;
    if (text.empty()) continue;
    const size_t start = data.size();
    if (!f->IsControl) data += f->Indicators;
    data += text;
    if (data.back() != kEndOfField) data.push_back(kEndOfField);
    const size_t length = data.size() - start;
    // The length takes in the indicators and the end of field, so a field with two indicators can
    // hold 9996 octets of text.
    if (length > 9999) {
      marc_record_out_error_ = "Field " + f->Tag + " is " + std::to_string(length) +
                               " octets long; a field holds at most 9999";
      return std::string();
    }
    if (start > 99999) break;  // reported below as a record too long
    directory += f->Tag + Digits(static_cast<int64_t>(length), 4) + Digits(static_cast<int64_t>(start), 5);
  }
  if (utf8_mode_) {
    // The directory is already built, so this replacement must not change the length of the data.
    for (size_t q = data.find(utf8_right_half_ring_); q != std::string::npos; q = data.find(utf8_right_half_ring_, q + 2))
      data.replace(q, 2, utf8_modifier_apostrophe_);
  }
  // A record not read from a full leader is written with the default one.
  std::string leader = leader_.size() == 24 ? leader_ : default_leader_;
  leader.replace(22, 2, "00");
  // With no field written the base is 25 and the total 26.
  const int64_t base = 24 + static_cast<int64_t>(directory.size()) + 1;
  const int64_t total = base + static_cast<int64_t>(data.size()) + 1;
  if (total > 99999 || static_cast<int64_t>(data.size()) > 99999) {
    marc_record_out_error_ = "Record is " + std::to_string(total) + " octets long; a record holds at most 99999";
    return std::string();
  }
  leader.replace(12, 5, Digits(base, 5));
  leader.replace(0, 5, Digits(total, 5));
  std::string out;
  out.reserve(static_cast<size_t>(total));
  out += leader;
  out += directory;
  out.push_back(kEndOfField);
  out += data;
  out.push_back(kEndOfRecord);
  // A record without fields to write still has its leader, end of
  // directory and end of record.
  return out;
}

// Replaces whatever the object held with a leader and two fields, 005 and 008. The leader is
// filled first because the format, and through it the 008, follows from it.
void Utf8MarcRecordClass::NewRecord(std::string_view sRecordType, std::string_view sBibliographicLevel) {
  marc_record_in_.clear();
  new_record_created_ = true;
  fld_order_changed_ = sfd_order_changed_ = false;
  const bool utf8 = utf8_mode_;
  ClearRecord();
  leader_ = default_leader_;
  ChangeLeaderValue(6, sRecordType);
  // These record types, and an empty one, take a blank level whatever the caller passes.
  const bool noLevel = sRecordType.empty() || std::string_view("wuvxyz").find(sRecordType[0]) != std::string_view::npos;
  ChangeLeaderValue(7, noLevel ? std::string_view(" ") : sBibliographicLevel);
  ChangeLeaderValue(9, utf8 ? "a" : " ");
  marc_record_format_ = SetFormatCode("");
  PrepareFieldOrderTable(marc_record_format_);
  FldAdd("005", "", FormatNow("yyyymmddhhnnss") + ".0", false);
  // FldAdd leaves the cursor on the 005 just added, so FldText returns its time stamp; skipping
  // the two octets of the century gives the date as yymmdd for the 008.
  const std::string d = FldText().substr(2, 6);
  FldAdd("008", "", Default008(marc_record_format_, d), false);
  if (marc_record_format_ == "H") Change008Value(26, d);
}

// Gives the entry as it was read, not as it would be written now; it is empty without a current
// field and for a field added since.
std::string Utf8MarcRecordClass::FldDirectory() const {
  const FieldEntry* f = store_.Field(fld_pointer_);
  return f == nullptr ? std::string() : f->DirectoryEntry;
}

}  // namespace vellory
