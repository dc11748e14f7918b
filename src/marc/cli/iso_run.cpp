// The ISO 2709 run: each record checked, read, reported on and written in
// the run's form, on the workers' threads in batches handed back in input
// order.
#include <string>
#include <string_view>

#include "marc/normalize/series_policy_members.h"
#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "record_run.h"

namespace vellory {

namespace {

// Fields that hold headings: names, titles and subjects (1XX, 6XX-8XX), and
// in an authority record its references (4XX, 5XX) too.
bool IsHeadingTag(const std::string& tag, bool authority) {
  if (tag.size() != 3) return false;
  switch (tag[0]) {
    case '1':
    case '6':
    case '7':
    case '8': return true;
    case '4':
    case '5': return authority;
    default: return false;
  }
}

// One line per heading field of the record loaded.
void PrintSortKeys(Utf8MarcRecordClass& record, long long number, std::string& to) {
  for (bool more = record.FldMoveFirst(true); more; more = record.FldMoveNext(true)) {
    const std::string tag = record.FldTag();
    if (!IsHeadingTag(tag, record.IsAuthority())) continue;
    AppendFormatted(to, "%lld\t%s\t%lld\t%s\n", number, tag.c_str(), static_cast<long long>(record.FldPointer()),
                    record.FldSortingForm(false).c_str());
  }
}

// The series treatment of an authority record: one line per member, with
// the record number, the member, its value and the slot it gave.
void PrintSeriesPolicies(const Utf8MarcRecordClass& record, long long number, std::string& to) {
  for (const SeriesPolicyMember& m : kSeriesPolicyMembers) {
    // -1: the member found nothing and left the slot as it was given.
    int64_t slot = -1;
    const std::string value = (record.*m.Member)(slot);
    AppendFormatted(to, "%lld\t%.*s\t%s\t%lld\n", number, static_cast<int>(m.Name.size()), m.Name.data(), value.c_str(),
                    static_cast<long long>(slot));
  }
}

// The name of a character set letter in the report.
const char* CharacterSetName(std::string_view set) {
  if (set == "U") return "UTF-8";
  if (set == "M") return "MARC-8";
  if (set == "O") return "the legacy set O";
  if (set == "V") return "the legacy set V";
  return "the Windows code page";
}

// Each field the tag pattern finds ("X" any character) as display text of the kind, one line each.
void PrintFields(Utf8MarcRecordClass& record, long long number, const std::string& tag, int32_t kind, std::string& to) {
  for (bool more = record.FldFindFirst(tag, ""); more; more = record.FldFindNext("", "")) {
    const std::string text = record.FldTextFormatted(kind, false, 10, "0123456789abcdefghijklmnopqrstuvwxyz", "");
    AppendFormatted(to, "%lld\t%s\t%s\n", number, record.FldTag().c_str(), text.c_str());
  }
}

// Checks, reads and writes one record into its batch: the output octets,
// the report lines and the counts.
void ProcessRecord(Utf8MarcRecordClass& record, const RecordRunOptions& run, const RunOutput& output,
                   const RecordBatch::Entry& e, std::string_view text, RecordBatch& b) {
  RecordRunTally& t = b.Tally;
  const long long number = static_cast<long long>(e.Number);
  const long long offset = static_cast<long long>(e.Offset);
  std::string message;
  if (run.Detect && !e.Oversize)
    AppendFormatted(b.Report, "record %lld: %s\n", number, record.CharacterizeCharacterSet(text).c_str());
  if (e.Oversize) {
    // Only its first octets were kept: the record is refused whole.
    message = "Record is too long for the format: " + std::to_string(e.Length) + " octets (at most " +
              std::to_string(MarcFileReader::kMaxRecord) + ")";
  } else if (run.CheckOnly) {
    if (!record.IsMarc(text)) {
      // A leader that lost octets may still pass once padded.
      record.MarcRecordIn(text);
      if (record.MarcRecordIn().empty()) message = record.IsMarcErrorText();
    }
  } else {
    record.MarcRecordIn(text);
    if (record.MarcRecordIn().empty()) {
      message = record.IsMarcErrorText();
    } else {
      if (run.SortKeys) PrintSortKeys(record, number, b.Report);
      if (!run.FieldTag.empty()) PrintFields(record, number, run.FieldTag, run.FieldKind, b.Report);
      if (run.SeriesPolicies && record.IsAuthority()) PrintSeriesPolicies(record, number, b.Report);
      bool octetsFailed = false, referenced = false;
      for (const Utf8MarcRecordClass::TranslationFailure& f : record.TranslationFailures()) {
        if (f.WrittenAsReference) {
          // A character MARC-8 has no code for, written as "&#x...;".
          char32_t cp = 0;
          const size_t len = f.Octets.empty() ? 0 : Utf8SequenceAt(f.Octets, 0, cp);
          if (len == 0) cp = 0xFFFD;
          ++t.ReferencesWritten;
          referenced = true;
          if (run.Verbose)
            AppendFormatted(b.Report,
                            "record %lld at offset %lld: U+%04X in %s at position %lld has no MARC-8 form: written as "
                            "a character reference\n",
                            number, offset, static_cast<unsigned>(cp), f.Tag.c_str(),
                            static_cast<long long>(f.Position));
          continue;
        }
        octetsFailed = true;
        ++t.Untranslatable;
        std::string hex;
        for (const char c : f.Octets) {
          char two[4];
          std::snprintf(two, sizeof two, "%s%02X", hex.empty() ? "" : " ", static_cast<unsigned char>(c));
          hex += two;
        }
        AppendFormatted(b.Report,
                        "record %lld at offset %lld: untranslatable MARC-8 octets in %s at position %lld: %s\n", number,
                        offset, f.Tag.c_str(), static_cast<long long>(f.Position), hex.c_str());
      }
      if (octetsFailed) ++t.RecordsUntranslatable;
      if (referenced) ++t.RecordsReferenced;
      // A record read in MARC-8 or a legacy set and held in another set.
      if (run.Verbose && record.ReadConverted() && record.CurrentCharacterSet() != "U")
        AppendFormatted(b.Report, "record %lld at offset %lld: converted from %s to %s\n", number, offset,
                        CharacterSetName(record.CurrentCharacterSet()), CharacterSetName(record.CharacterSetOut()));
      if (record.ReadKeptUnconverted()) {
        const std::string what = "kept as read: its character set cannot be converted to the one asked for";
        ++t.Alterations[what];
        if (run.Verbose) AppendFormatted(b.Report, "record %lld at offset %lld: %s\n", number, offset, what.c_str());
      }
      const uint32_t changed = record.ReadAlterations();
      if (changed != 0) {
        for (uint32_t bit = 1; bit <= Utf8MarcRecordClass::kReadLastAlteration; bit <<= 1) {
          if ((changed & bit) == 0) continue;
          ++t.Alterations[std::string(
              Utf8MarcRecordClass::ReadAlterationText(static_cast<Utf8MarcRecordClass::ReadAlteration>(bit)))];
        }
        // Each alteration with the tag of the field it changed.
        if (run.Verbose)
          for (const Utf8MarcRecordClass::ReadAlterationNote& note : record.ReadAlterationNotes())
            AppendFormatted(b.Report, "record %lld at offset %lld: %s\n", number, offset,
                            Utf8MarcRecordClass::ReadAlterationNoteText(note).c_str());
      }
      if (run.Writing()) WriteRecordInForm(*run.To, output, record, e, text, b);
    }
  }
  if (message.empty()) {
    ++t.Accepted;
  } else {
    ++t.Refused;
    ++t.Defects[DefectKind(message)];
    AppendFormatted(b.Report, "record %lld at offset %lld: %s\n", number, offset, message.c_str());
  }
}

// Every record of the batch, on the worker's own record object. What the
// object counts over a run is taken as the batch's share of it.
void ProcessBatch(Utf8MarcRecordClass& record, const RecordRunOptions& run, const RunOutput& output, RecordBatch& b) {
  const int64_t dropped = record.DuplicateOclcFieldsDropped();
  const int64_t recast = record.ThesisNotesRecast();
  for (const RecordBatch::Entry& e : b.Entries) {
    const size_t outputAt = b.Output.size();
    try {
      ProcessRecord(record, run, output, e, b.Text(e), b);
    } catch (const std::exception& error) {
      b.Output.resize(outputAt);
      // A record the class could not handle is refused with what it said;
      // the run goes on.
      ++b.Tally.Refused;
      ++b.Tally.Defects[error.what()];
      AppendFormatted(b.Report, "record %lld at offset %lld: %s\n", static_cast<long long>(e.Number),
                      static_cast<long long>(e.Offset), error.what());
    }
  }
  b.Tally.OclcFieldsDropped = record.DuplicateOclcFieldsDropped() - dropped;
  b.Tally.ThesisNotesRecast = record.ThesisNotesRecast() - recast;
}

// The run's summary: the counts, the defects by kind and what reading
// changed.
void PrintSummary(std::FILE* report, const RecordRunOptions& options, Utf8MarcRecordClass& record, int64_t read,
                  const RecordRunTally& tally) {
  std::fprintf(report, "%lld records read: %lld accepted, %lld refused", static_cast<long long>(read),
               static_cast<long long>(tally.Accepted), static_cast<long long>(tally.Refused));
  if (options.Writing()) std::fprintf(report, ", %lld written", static_cast<long long>(tally.Written));
  if (tally.WrittenChanged > 0) std::fprintf(report, " (%lld changed)", static_cast<long long>(tally.WrittenChanged));
  if (tally.NotWritten > 0) std::fprintf(report, ", %lld not written", static_cast<long long>(tally.NotWritten));
  if (tally.FormRefused > 0)
    std::fprintf(report, ", %lld refused by the form", static_cast<long long>(tally.FormRefused));
  std::fputs("\n", report);
  for (const auto& [kind, count] : tally.Defects)
    std::fprintf(report, "  %lld x %s\n", static_cast<long long>(count), kind.c_str());
  for (const auto& [why, count] : tally.FormRefusals)
    std::fprintf(report, "  %lld x not written: %s\n", static_cast<long long>(count), why.c_str());
  for (const auto& [kind, count] : tally.Alterations)
    std::fprintf(report, "  %lld read with: %s\n", static_cast<long long>(count), kind.c_str());
  if (tally.XmlReplaced > 0)
    std::fprintf(report, "  %lld characters XML cannot hold written as U+FFFD\n",
                 static_cast<long long>(tally.XmlReplaced));
  if (record.RemoveDuplicateOclcNumbers())
    std::fprintf(report, "  %lld 035 fields dropped as duplicate OCLC numbers\n",
                 static_cast<long long>(tally.OclcFieldsDropped));
  if (record.RdaReCast502Fields())
    std::fprintf(report, "  %lld 502 fields recast into subfields\n", static_cast<long long>(tally.ThesisNotesRecast));
  if (tally.Untranslatable > 0)
    std::fprintf(report, "  %lld untranslatable MARC-8 octet sequences in %lld records\n",
                 static_cast<long long>(tally.Untranslatable), static_cast<long long>(tally.RecordsUntranslatable));
  if (tally.ReferencesWritten > 0)
    std::fprintf(report, "  %lld characters with no MARC-8 form written as character references in %lld records\n",
                 static_cast<long long>(tally.ReferencesWritten), static_cast<long long>(tally.RecordsReferenced));
}

}  // namespace

int RunIso2709Input(const RecordRunOptions& options, ToolInput& input, RunRecords& records) {
  MarcFileReader reader;
  reader.Open(input.Stream(), input.Size());
  RunWriting writing(options, input);
  if (!writing.Open()) return 2;
  std::FILE* report = writing.Report();
  writing.Head(records.First());

  RecordRunTally tally;
  bool perRecordFailed = false;
  RecordProgress progress(options.Quiet, reader.Size(), "records");
  // A finished batch, in input order: its lines, its octets, its counts.
  auto take = [&](RecordBatch& b) {
    if (!b.Report.empty()) std::fwrite(b.Report.data(), 1, b.Report.size(), report);
    if (!b.Errors.empty()) std::fwrite(b.Errors.data(), 1, b.Errors.size(), stderr);
    if (b.WriteFailed) perRecordFailed = true;
    if (!b.Output.empty()) writing.Put(b.Output);
    tally.Add(b.Tally);
    progress.Taken(b);
  };
  {
    // The check alone is faster than handing its records to threads.
    const int workers = options.CheckOnly && options.Jobs == 0 ? 0 : records.MakeWorkers(reader.Size());
    RecordBatches batches(
        workers, [&](int worker, RecordBatch& b) { ProcessBatch(records[worker], options, writing.Output(), b); },
        take);
    std::string_view text;
    while (reader.Next(text)) {
      batches.Filling().Add(text, reader.RecordNumber(), reader.RecordOffset(), reader.RecordLength(),
                            reader.Oversize());
      batches.Added(reader.Position());
    }
    batches.Finish(reader.Position());
  }
  progress.End();
  const bool readFailed = !reader.ErrorText().empty();
  const int64_t read = reader.RecordNumber();
  const bool writeFailed = !writing.Finish(readFailed, read, tally.Written, perRecordFailed);
  if (readFailed) std::fprintf(stderr, "vellory-marc: %s\n", reader.ErrorText().c_str());
  if (writeFailed) writing.SayWriteFailed();
  PrintSummary(report, options, records.First(), read, tally);
  if (readFailed || writeFailed) return 2;
  if (read == 0) return NothingRead(options, "record");
  return tally.Refused > 0 || tally.NotWritten > 0 || tally.FormRefused > 0 ||
                 (options.Strict && (tally.Untranslatable > 0 || tally.ReferencesWritten > 0))
             ? 1
             : 0;
}

}  // namespace vellory
