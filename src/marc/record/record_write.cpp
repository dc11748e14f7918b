// Writing the record as ISO 2709 (through WriteIso2709), starting new
// records, and the directory entry of the current field.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "marc/record/iso2709.h"
#include "marc/record/iso2709_writer.h"
#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {

void AppendDigits(std::string& out, int64_t value, int width) {
  const size_t at = out.size();
  out.append(static_cast<size_t>(width), '0');
  iso2709::PutDigits(out.data() + at, value, width);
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
  // With RdaReCast502Fields on, the free-text thesis notes become
  // subfields first.
  thesisNotesRecast_ += RecastThesisNotes();
  Iso2709WriteOptions options;
  // A record of another set, kept as read, may hold the octets of U+02BE.
  options.Utf8 = utf8Mode_ && !readKeptUnconverted_;
  options.ExpectedSize = marcRecordIn_.size();
  if (!WriteIso2709(RecordView(), options, out, marcRecordOutErrorText_)) return false;
  // The current field stays current; its first subfield becomes current.
  FldPointer(fldPointer_);
  return true;
}

void Utf8MarcRecordClass::NewRecord(std::string_view sRecordType, std::string_view sBibliographicLevel) {
  NewRecordWithDefaults(sRecordType, sBibliographicLevel, true, true);
}

void Utf8MarcRecordClass::NewRecordWithDefaults(std::string_view sRecordType, std::string_view sBibliographicLevel,
                                                bool with005, bool with008) {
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
  readAlterationNotes_.clear();
  readKeptUnconverted_ = false;
  readConverted_ = false;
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
  // A created record's subfields are placed by the tables a read uses.
  PrepareOrderTablesForRead(marcRecordFormat_);

  // The 008's length is the default one's even when the caller brings its
  // own 008.
  if (!with005 && !with008) {
    fld008Length_ = static_cast<int64_t>(Default008(marcRecordFormat_, "000000").size());
    return;
  }
  const LocalDateTime t = newRecordClock_ != nullptr ? newRecordClock_() : SystemLocalTime();
  std::string stamp;
  AppendDigits(stamp, t.Year, 4);
  AppendDigits(stamp, t.Month, 2);
  AppendDigits(stamp, t.Day, 2);
  AppendDigits(stamp, t.Hour, 2);
  AppendDigits(stamp, t.Minute, 2);
  AppendDigits(stamp, t.Second, 2);
  stamp += ".0";
  if (with005) FldAdd("005", "", stamp, false);
  const std::string date = stamp.substr(2, 6);
  const std::string f008 = Default008(marcRecordFormat_, date);
  if (with008) FldAdd("008", "", f008, false);
  fld008Length_ = static_cast<int64_t>(f008.size());
  if (with008 && marcRecordFormat_ == "H") Change008Value(26, date);
}

std::string Utf8MarcRecordClass::FldDirectory() const {
  const FieldEntry* f = store_.Field(fldPointer_);
  return f == nullptr ? std::string() : f->DirectoryEntry;
}

}  // namespace vellory
