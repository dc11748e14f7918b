// Writing ISO 2709 records, starting new records, and the directory entry
// of the current field.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Writes value as `width` decimal digits with leading zeros at `at`, two
// digits a step.
void PutDigits(char* at, int64_t value, int width) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  int i = width;
  uint64_t v = static_cast<uint64_t>(value);
  while (i >= 2) {
    const uint64_t pair = v % 100;
    v /= 100;
    i -= 2;
    at[i] = kPairs[2 * pair];
    at[i + 1] = kPairs[2 * pair + 1];
  }
  if (i == 1) at[0] = static_cast<char>('0' + v % 10);
}

void AppendDigits(std::string& out, int64_t value, int width) {
  const size_t at = out.size();
  out.append(static_cast<size_t>(width), '0');
  PutDigits(out.data() + at, value, width);
}

Utf8MarcRecordClass::LocalDateTime SystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  Utf8MarcRecordClass::LocalDateTime t;
  t.Year = tm.tm_year + 1900;
  t.Month = tm.tm_mon + 1;
  t.Day = tm.tm_mday;
  t.Hour = tm.tm_hour;
  t.Minute = tm.tm_min;
  t.Second = tm.tm_sec;
  return t;
}

}  // namespace

std::string Utf8MarcRecordClass::MarcRecordOut() {
  std::string out;
  MarcRecordOutInto(out);
  return out;
}

bool Utf8MarcRecordClass::MarcRecordOutInto(std::string& out) {
  marcRecordOutErrorText_.clear();
  if (store_.FieldCount() == 0) return false;
  // The octets of a field as written, end of field included (added unless
  // its text ends with one); 0 for a field that is not written (deleted, a
  // control field without text, a data field without subfields).
  const auto fieldOctets = [this](int64_t i, const FieldEntry& f) -> int64_t {
    if (f.Deleted || f.Tag.size() != 3) return 0;
    int64_t octets = 0;
    char last = kEndOfField;
    if (f.Tag[0] == '0' && f.Tag[1] == '0') {
      const SubfieldEntry* s = store_.Subfield(i, f.FirstSubfield);
      if (s == nullptr || s->Text.empty()) return 0;
      octets = static_cast<int64_t>(s->Text.size());
      last = s->Text.back();
    } else {
      bool any = false;
      int64_t subSteps = 0;
      for (int64_t k = f.FirstSubfield; const SubfieldEntry* s = store_.Subfield(i, k); k = s->NextIndex) {
        if (++subSteps > f.SubfieldCount + 1) break;
        if (s->Deleted) continue;
        any = true;
        octets += 1 + static_cast<int64_t>(s->Code.size() + s->Text.size());
        last = !s->Text.empty() ? s->Text.back() : !s->Code.empty() ? s->Code.back() : kDelimiter;
      }
      if (!any) return 0;
      octets += static_cast<int64_t>(f.Indicators.size());
    }
    return octets + (last != kEndOfField ? 1 : 0);
  };

  // First walk: the length of every field and of the record, checked
  // before anything is written.
  std::vector<std::pair<int64_t, int64_t>>& written = writeFields_;  // slot, octets
  written.clear();
  int64_t dataOctets = 0;
  int64_t steps = 0;
  for (int64_t i = store_.FirstFieldIndex(); const FieldEntry* f = store_.Field(i); i = f->NextIndex) {
    if (++steps > store_.FieldCount()) break;  // a broken chain ends the walk
    const int64_t octets = fieldOctets(i, *f);
    if (octets == 0) continue;
    if (octets > kMaxFieldOctets) {
      marcRecordOutErrorText_ =
          "Field " + f->Tag + " is too long for the format: " + std::to_string(octets) + " octets (at most 9999)";
      return false;
    }
    if (dataOctets > kMaxRecordOctets) {
      marcRecordOutErrorText_ = "Record is too long for the format: its data passes 99999 octets";
      return false;
    }
    dataOctets += octets;
    written.emplace_back(i, octets);
  }
  const int64_t base = static_cast<int64_t>(kLeaderSize) + 12 * static_cast<int64_t>(written.size()) + 1;
  const int64_t total = base + dataOctets + 1;
  if (total > kMaxRecordOctets) {
    marcRecordOutErrorText_ = "Record is too long for the format: " + std::to_string(total) + " octets (at most 99999)";
    return false;
  }

  // Second walk: leader, directory and data written straight into their
  // places in the output, sized once.
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(total));
  char* const record = out.data() + at;
  const std::string& leader = leader_.size() == kLeaderSize ? leader_ : defaultLeader_;
  std::memcpy(record, leader.data(), kLeaderSize);
  record[22] = '0';
  record[23] = '0';
  PutDigits(record, total, 5);
  PutDigits(record + 12, base, 5);
  char* entry = record + kLeaderSize;
  char* const data = record + base;
  char* put = data;
  const auto append = [&put](const std::string& text) {
    // Codes and indicators are one or two octets: no library call for them.
    const size_t n = text.size();
    if (n <= 2) {
      if (n > 0) put[0] = text[0];
      if (n > 1) put[1] = text[1];
    } else {
      std::memcpy(put, text.data(), n);
    }
    put += n;
  };
  for (const auto& [i, octets] : written) {
    const FieldEntry* f = store_.Field(i);
    char* const fieldStart = put;
    if (f->Tag[0] == '0' && f->Tag[1] == '0') {
      append(store_.Subfield(i, f->FirstSubfield)->Text);
    } else {
      append(f->Indicators);
      int64_t subSteps = 0;
      for (int64_t k = f->FirstSubfield; const SubfieldEntry* s = store_.Subfield(i, k); k = s->NextIndex) {
        if (++subSteps > f->SubfieldCount + 1) break;
        if (s->Deleted) continue;
        *put++ = kDelimiter;
        append(s->Code);
        append(s->Text);
      }
    }
    if (put - fieldStart < octets) *put++ = kEndOfField;
    std::memcpy(entry, f->Tag.data(), 3);
    PutDigits(entry + 3, octets, 4);
    PutDigits(entry + 7, fieldStart - data, 5);
    entry += 12;
  }
  *entry = kEndOfField;
  *put = kEndOfRecord;
  if (utf8Mode_) {
    // U+02BE (CA BE) is written as U+02BC (CA BC), the same length.
    const std::string_view written(data, static_cast<size_t>(put - data));
    for (size_t p = written.find("\xCA\xBE"); p != std::string_view::npos; p = written.find("\xCA\xBE", p + 2))
      data[p + 1] = '\xBC';
  }
  // The current field stays current; its first subfield becomes current.
  FldPointer(fldPointer_);
  return true;
}

void Utf8MarcRecordClass::NewRecord(std::string_view sRecordType, std::string_view sBibliographicLevel) {
  marcRecordIn_.clear();
  newRecordCreated_ = true;
  fldOrderChanged_ = false;
  sfdOrderChanged_ = false;
  const bool wasUtf8 = utf8Mode_;
  const bool wasUlc = ulcVariant_;
  ClearRecord();
  // A new record starts with none of the last read's findings.
  directory_.clear();
  dataArea_.clear();
  isMarcErrorText_.clear();
  readAlterations_ = 0;
  marcRecordModified_ = false;
  fldsOutOfOrder_ = false;
  subfieldsOutOfOrder_ = false;
  fldsWithSfdsOutOfOrder_.clear();
  charactersDecomposed_ = false;

  leader_ = defaultLeader_;
  ChangeLeaderValue(6, sRecordType);
  const bool noLevel = sRecordType.empty() || std::string_view("wuvxyz").find(sRecordType[0]) != std::string_view::npos;
  ChangeLeaderValue(7, noLevel ? std::string_view(" ") : sBibliographicLevel);
  ChangeLeaderValue(9, wasUtf8 ? "a" : " ");
  ulcVariant_ = wasUlc && utf8Mode_;
  characterEncodingScheme_.assign(1, leader_[9]);
  isAuthority_ = leader_[6] == 'z';
  marcRecordFormat_ = SetFormatCode("");
  PrepareFieldOrderTable(marcRecordFormat_);

  const LocalDateTime t = newRecordClock_ != nullptr ? newRecordClock_() : SystemLocalTime();
  std::string stamp;
  AppendDigits(stamp, t.Year, 4);
  AppendDigits(stamp, t.Month, 2);
  AppendDigits(stamp, t.Day, 2);
  AppendDigits(stamp, t.Hour, 2);
  AppendDigits(stamp, t.Minute, 2);
  AppendDigits(stamp, t.Second, 2);
  stamp += ".0";
  FldAdd("005", "", stamp, false);
  const std::string date = stamp.substr(2, 6);
  const std::string f008 = Default008(marcRecordFormat_, date);
  FldAdd("008", "", f008, false);
  fld008Length_ = static_cast<int64_t>(f008.size());
  if (marcRecordFormat_ == "H") Change008Value(26, date);
}

std::string Utf8MarcRecordClass::FldDirectory() const {
  const FieldEntry* f = store_.Field(fldPointer_);
  return f == nullptr ? std::string() : f->DirectoryEntry;
}

}  // namespace vellory
