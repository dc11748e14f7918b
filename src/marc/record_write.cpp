// Writing ISO 2709 records, starting new records, and the directory entry
// of the current field.
#include <algorithm>
#include <cstdint>
#include <cstring>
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
constexpr size_t kEntrySize = 12;
constexpr int64_t kMaxFieldOctets = 9999;
constexpr int64_t kMaxRecordOctets = 99999;

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes value as `width` decimal digits with leading zeros at `at`, two
// digits a step.
void PutDigits(char* at, int64_t value, int width) {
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

// The four digits of a value below 10000, and the five of one below
// 100000: the lengths and starting positions of the directory, written for
// every field.
inline void PutFourDigits(char* at, uint32_t value) {
  const uint32_t high = value / 100;
  const uint32_t low = value - high * 100;
  std::memcpy(at, kPairs + 2 * high, 2);
  std::memcpy(at + 2, kPairs + 2 * low, 2);
}

inline void PutFiveDigits(char* at, uint32_t value) {
  const uint32_t first = value / 10000;
  at[0] = static_cast<char>('0' + first);
  PutFourDigits(at + 1, value - first * 10000);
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
  const int64_t slots = store_.FieldCount();
  if (slots == 0) return false;
  // One walk writes leader, directory and data straight into the output.
  // The directory gets room for an entry per field slot and the data
  // follows that room; when fewer fields are written (deleted or empty
  // ones), the data moves down at the end. The output is sized for the
  // text last read and grows when a record needs more. A refused record
  // leaves the output as it was.
  const size_t at = out.size();
  const size_t room = kLeaderSize + kEntrySize * static_cast<size_t>(slots) + 1;
  out.resize(at + room + marcRecordIn_.size() + 256);
  char* p = out.data() + at + room;  // where the next octet goes
  char* limit = out.data() + out.size();
  char* fieldStart = p;
  // Makes room for `octets` more (and the record's two last octets).
  const auto makeRoom = [&](size_t octets) {
    if (static_cast<size_t>(limit - p) >= octets + 2) return;
    const size_t put = static_cast<size_t>(p - out.data());
    const size_t field = static_cast<size_t>(fieldStart - out.data());
    out.resize(out.size() + std::max(octets + 2, out.size() - at));
    p = out.data() + put;
    fieldStart = out.data() + field;
    limit = out.data() + out.size();
  };
  const auto append = [&p](const std::string& text) {
    // Codes and indicators are one or two octets: no library call for them.
    const size_t n = text.size();
    if (n <= 2) {
      if (n > 0) p[0] = text[0];
      if (n > 1) p[1] = text[1];
    } else {
      std::memcpy(p, text.data(), n);
    }
    p += n;
  };
  const auto refuse = [&out, at] {
    out.resize(at);
    return false;
  };
  int64_t entries = 0;
  int64_t dataOctets = 0;
  int64_t steps = 0;
  for (int64_t i = store_.FirstFieldIndex(); const FieldEntry* f = store_.Field(i); i = f->NextIndex) {
    if (++steps > slots) break;  // a broken chain ends the walk
    if (f->Deleted || f->Tag.size() != 3) continue;
    // A control field without text and a data field without subfields are
    // not written.
    fieldStart = p;
    const SubfieldEntry* const subfields = f->Subfields.data();
    const int64_t lastSlot = f->SubfieldCount;
    if (f->Tag[0] == '0' && f->Tag[1] == '0') {
      const int64_t k = f->FirstSubfield;
      if (k < 0 || k > lastSlot || subfields[k].Text.empty()) continue;
      makeRoom(subfields[k].Text.size() + 1);
      append(subfields[k].Text);
    } else {
      bool any = false;
      int64_t subSteps = 0;
      makeRoom(f->Indicators.size());
      append(f->Indicators);
      for (int64_t k = f->FirstSubfield; k >= 0 && k <= lastSlot; k = subfields[k].NextIndex) {
        if (++subSteps > lastSlot + 1) break;
        const SubfieldEntry& s = subfields[k];
        if (s.Deleted) continue;
        any = true;
        makeRoom(1 + s.Code.size() + s.Text.size() + 1);
        *p++ = kDelimiter;
        append(s.Code);
        append(s.Text);
      }
      if (!any) {
        p = fieldStart;
        continue;
      }
    }
    // The field ends with an end of field unless its text does.
    if (p[-1] != kEndOfField) *p++ = kEndOfField;
    const int64_t octets = p - fieldStart;
    if (octets > kMaxFieldOctets) {
      marcRecordOutErrorText_ =
          "Field " + f->Tag + " is too long for the format: " + std::to_string(octets) + " octets (at most 9999)";
      return refuse();
    }
    if (dataOctets > kMaxRecordOctets) {
      marcRecordOutErrorText_ = "Record is too long for the format: its data passes 99999 octets";
      return refuse();
    }
    char* const entry = out.data() + at + kLeaderSize + kEntrySize * static_cast<size_t>(entries);
    std::memcpy(entry, f->Tag.data(), 3);
    PutFourDigits(entry + 3, static_cast<uint32_t>(octets));
    PutFiveDigits(entry + 7, static_cast<uint32_t>(dataOctets));
    dataOctets += octets;
    ++entries;
  }
  const int64_t base = static_cast<int64_t>(kLeaderSize + kEntrySize * static_cast<size_t>(entries)) + 1;
  const int64_t total = base + dataOctets + 1;
  if (total > kMaxRecordOctets) {
    marcRecordOutErrorText_ = "Record is too long for the format: " + std::to_string(total) + " octets (at most 99999)";
    return refuse();
  }
  if (entries < slots) std::memmove(out.data() + at + base, out.data() + at + room, static_cast<size_t>(dataOctets));
  out.resize(at + static_cast<size_t>(total));
  char* const record = out.data() + at;
  const std::string& leader = leader_.size() == kLeaderSize ? leader_ : defaultLeader_;
  std::memcpy(record, leader.data(), kLeaderSize);
  PutFiveDigits(record, static_cast<uint32_t>(total));
  PutFiveDigits(record + 12, static_cast<uint32_t>(base));
  record[22] = '0';
  record[23] = '0';
  record[base - 1] = kEndOfField;
  record[total - 1] = kEndOfRecord;
  if (utf8Mode_) {
    // U+02BE (CA BE) is written as U+02BC (CA BC), the same length.
    char* const data = record + base;
    const std::string_view written(data, static_cast<size_t>(dataOctets));
    for (size_t q = written.find("\xCA\xBE"); q != std::string_view::npos; q = written.find("\xCA\xBE", q + 2))
      data[q + 1] = '\xBC';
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
  ForgetDirectoryAndData();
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
