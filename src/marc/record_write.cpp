// Writing ISO 2709 records, starting new records, and the directory entry
// of the current field.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {

using marc_internal::kDelimiter;

constexpr char kEndOfField = '\x1E';
constexpr char kEndOfRecord = '\x1D';
constexpr size_t kLeaderSize = 24;
constexpr int64_t kMaxFieldOctets = 9999;
constexpr int64_t kMaxRecordOctets = 99999;

// Writes value as `width` decimal digits with leading zeros at out[at].
void PutDigits(std::string& out, size_t at, int64_t value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[at + static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

void AppendDigits(std::string& out, int64_t value, int width) {
  const size_t at = out.size();
  out.append(static_cast<size_t>(width), '0');
  PutDigits(out, at, value, width);
}

Utf8MarcRecordClass::LocalDateTime SystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  Utf8MarcRecordClass::LocalDateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  return t;
}

}  // namespace

std::string Utf8MarcRecordClass::MarcRecordOut() {
  std::string out;
  MarcRecordOutInto(out);
  return out;
}

bool Utf8MarcRecordClass::MarcRecordOutInto(std::string& out) {
  marc_record_out_error_text_.clear();
  if (store_.FieldCount() == 0) return false;
  std::string& directory = write_directory_;
  std::string& data = write_data_;
  directory.clear();
  data.clear();
  int64_t steps = 0;
  for (int64_t i = store_.FirstFieldIndex(); const FieldEntry* f = store_.Field(i); i = f->NextIndex) {
    if (++steps > store_.FieldCount()) break;  // a broken chain ends the walk
    if (f->Deleted || f->Tag.size() != 3) continue;
    const size_t fieldStart = data.size();
    const bool control = f->Tag[0] == '0' && f->Tag[1] == '0';
    if (control) {
      const SubfieldEntry* s = store_.Subfield(i, f->FirstSubfield);
      if (s == nullptr || s->Text.empty()) continue;
      data += s->Text;
    } else {
      data += f->Indicators;
      const size_t textStart = data.size();
      int64_t subSteps = 0;
      for (int64_t k = f->FirstSubfield; const SubfieldEntry* s = store_.Subfield(i, k); k = s->NextIndex) {
        if (++subSteps > f->SubfieldCount + 1) break;
        if (s->Deleted) continue;
        data.push_back(kDelimiter);
        data += s->Code;
        data += s->Text;
      }
      if (data.size() == textStart) {  // no text: the field is not written
        data.resize(fieldStart);
        continue;
      }
    }
    if (data.back() != kEndOfField) data.push_back(kEndOfField);
    const int64_t fieldOctets = static_cast<int64_t>(data.size() - fieldStart);
    if (fieldOctets > kMaxFieldOctets) {
      marc_record_out_error_text_ =
          "Field " + f->Tag + " is too long for the format: " + std::to_string(fieldOctets) + " octets (at most 9999)";
      return false;
    }
    if (static_cast<int64_t>(fieldStart) > kMaxRecordOctets) {
      marc_record_out_error_text_ = "Record is too long for the format: its data passes 99999 octets";
      return false;
    }
    directory += f->Tag;
    AppendDigits(directory, fieldOctets, 4);
    AppendDigits(directory, static_cast<int64_t>(fieldStart), 5);
  }
  const int64_t base = static_cast<int64_t>(kLeaderSize + directory.size() + 1);
  const int64_t total = base + static_cast<int64_t>(data.size()) + 1;
  if (total > kMaxRecordOctets) {
    marc_record_out_error_text_ =
        "Record is too long for the format: " + std::to_string(total) + " octets (at most 99999)";
    return false;
  }
  if (utf8_mode_) {
    // U+02BE (CA BE) is written as U+02BC (CA BC), the same length.
    for (size_t at = data.find("\xCA\xBE"); at != std::string::npos; at = data.find("\xCA\xBE", at + 2))
      data[at + 1] = '\xBC';
  }
  const size_t at = out.size();
  out.reserve(at + static_cast<size_t>(total));
  out += leader_.size() == kLeaderSize ? leader_ : default_leader_;
  out[at + 22] = '0';
  out[at + 23] = '0';
  PutDigits(out, at, total, 5);
  PutDigits(out, at + 12, base, 5);
  out += directory;
  out.push_back(kEndOfField);
  out += data;
  out.push_back(kEndOfRecord);
  // The current field stays current; its first subfield becomes current.
  FldPointer(fld_pointer_);
  return true;
}

void Utf8MarcRecordClass::NewRecord(std::string_view sRecordType, std::string_view sBibliographicLevel) {
  marc_record_in_.clear();
  new_record_created_ = true;
  fld_order_changed_ = false;
  sfd_order_changed_ = false;
  const bool wasUtf8 = utf8_mode_;
  const bool wasUlc = ulc_variant_;
  ClearRecord();
  // A new record starts with none of the last read's findings.
  directory_.clear();
  data_area_.clear();
  is_marc_error_text_.clear();
  read_alterations_ = 0;
  marc_record_modified_ = false;
  flds_out_of_order_ = false;
  subfields_out_of_order_ = false;
  flds_with_sfds_out_of_order_.clear();
  characters_decomposed_ = false;

  leader_ = default_leader_;
  ChangeLeaderValue(6, sRecordType);
  const bool noLevel = sRecordType.empty() || std::string_view("wuvxyz").find(sRecordType[0]) != std::string_view::npos;
  ChangeLeaderValue(7, noLevel ? std::string_view(" ") : sBibliographicLevel);
  ChangeLeaderValue(9, wasUtf8 ? "a" : " ");
  ulc_variant_ = wasUlc && utf8_mode_;
  character_encoding_scheme_.assign(1, leader_[9]);
  is_authority_ = leader_[6] == 'z';
  marc_record_format_ = SetFormatCode("");
  PrepareFieldOrderTable(marc_record_format_);

  const LocalDateTime t = new_record_clock_ != nullptr ? new_record_clock_() : SystemLocalTime();
  std::string stamp;
  AppendDigits(stamp, t.year, 4);
  AppendDigits(stamp, t.month, 2);
  AppendDigits(stamp, t.day, 2);
  AppendDigits(stamp, t.hour, 2);
  AppendDigits(stamp, t.minute, 2);
  AppendDigits(stamp, t.second, 2);
  stamp += ".0";
  FldAdd("005", "", stamp, false);
  const std::string date = stamp.substr(2, 6);
  const std::string f008 = Default008(marc_record_format_, date);
  FldAdd("008", "", f008, false);
  fld_008_length_ = static_cast<int64_t>(f008.size());
  if (marc_record_format_ == "H") Change008Value(26, date);
}

std::string Utf8MarcRecordClass::FldDirectory() const {
  const FieldEntry* f = store_.Field(fld_pointer_);
  return f == nullptr ? std::string() : f->DirectoryEntry;
}

}  // namespace vellory
