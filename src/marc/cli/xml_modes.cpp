// vellory-marc's MARCXML input.
#include "xml_modes.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_marcxml_scanner.h"
#include "record_batches.h"

namespace vellory {

namespace {

// Reads one MARCXML record and writes it in the run's form.
void ProcessXmlRecord(Utf8MarcRecordClass& record, const RecordRunOptions& options, const RunOutput& output,
                      const RecordBatch::Entry& e, std::string_view text, RecordBatch& b) {
  // Counts go to the batch's own tally and reach the run's totals only when the batch is taken.
  RecordRunTally& t = b.Tally;
  const long long number = static_cast<long long>(e.Number);
  const long long offset = static_cast<long long>(e.Offset);
  // Has to come before the parse: an oversize record was queued with an empty text, and only its
  // number, offset and length are real.
  if (e.Oversize) {
    ++t.Refused;
    AppendFormatted(b.Report, "record %lld at offset %lld: record is too long: %lld octets (at most %lld)\n", number,
                    offset, static_cast<long long>(e.Length),
                    static_cast<long long>(MarcXmlRecordScanner::kMaxRecordText));
    return;
  }
  record.XmlRecordIn(text);
  // An empty leader after the parse is the sign that the text gave no usable record.
  if (record.Leader().empty()) {
    ++t.Refused;
    AppendFormatted(b.Report, "record %lld at offset %lld: no leader\n", number, offset);
    return;
  }
  if (options.Writing()) WriteRecordInForm(*options.To, output, record, e, std::string_view(), b);
}

}  // namespace

int RunMarcXmlInput(const RecordRunOptions& options, ToolInput& input, RunRecords& records) {
  RunWriting writing(options, input);
  if (!writing.Open()) return 2;
  std::FILE* report = writing.Report();
  writing.Head(records.First());

  // Set by a failed read and also by a scanner that cannot go on; both end the run in the same
  // way.
  bool readFailed = false;
  // The input is read in blocks of 1 MiB.
  constexpr size_t kReadBlock = 1 << 20;
  std::unique_ptr<char[]> block(new char[kReadBlock]);
  MarcXmlRecordScanner scanner;
  int64_t read = 0;
  RecordRunTally tally;
  std::string readError;
  const int workers = records.MakeWorkers(input.Size());
  auto work = [&](int worker, RecordBatch& b) {
    // Each worker index has its own record object, so the parsed state of one worker is not shared
    // with another.
    Utf8MarcRecordClass& record = records[worker];
    for (const RecordBatch::Entry& e : b.Entries) {
      // Remembers where this record's output starts. If an exception comes halfway through
      // writing, the handler cuts back to here, so the batch keeps its earlier records and no torn
      // one.
      const size_t outputAt = b.Output.size();
      try {
        ProcessXmlRecord(record, options, writing.Output(), e, b.Text(e), b);
      } catch (const std::exception& error) {
        // A record the class could not handle is refused with what it
        // said; the run goes on.
        b.Output.resize(outputAt);
        ++b.Tally.Refused;
        AppendFormatted(b.Report, "record %lld at offset %lld: %s\n", static_cast<long long>(e.Number),
                        static_cast<long long>(e.Offset), error.what());
      }
    }
  };
  RecordProgress progress(options.Quiet, input.Size(), "MARCXML records");
  auto take = [&](RecordBatch& b) {
    if (!b.Report.empty()) std::fwrite(b.Report.data(), 1, b.Report.size(), report);
    if (!b.Output.empty()) writing.Put(b.Output);
    tally.Add(b.Tally);
    progress.Taken(b);
  };
  {
    // The inner scope destroys the batches, whose work and take refer to the locals above, before
    // the progress ends and the totals are used.
    RecordBatches batches(workers, work, take);
    auto add = [&](std::string_view text) {
      ++read;
      // The count is raised first, so record numbers start at 1, and oversize records take a
      // number too. Their text is replaced by an empty view, while offset and length are kept for
      // the report.
      batches.Filling().Add(scanner.Oversize() ? std::string_view() : text, read, scanner.RecordOffset(),
                            scanner.RecordLength(), scanner.Oversize());
      batches.Added(scanner.Fed());
    };
    std::string_view text;
    while (true) {
      const ssize_t n = input.Read(block.get(), kReadBlock);
      if (n < 0) {
        readFailed = true;
        // The message is taken at once, since later calls may change errno.
        readError = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      // One block may complete several records or none, so Next is drained before more is fed.
      scanner.Feed(std::string_view(block.get(), static_cast<size_t>(n)));
      while (scanner.Next(text)) add(text);
      // Checked after the drain, so records found ahead of the failure are still queued.
      if (scanner.Failed()) break;
    }
    // Reached from every exit of the loop, a read error included, so whatever the scanner can
    // still yield is counted.
    scanner.Finish();
    while (scanner.Next(text)) add(text);
    if (scanner.Failed()) {
      // The text cannot be read on past a construct that long: the run
      // stops as on a read error, and the old output stays.
      readFailed = true;
      readError = scanner.ErrorText();
    }
    // Has to precede any use of the tally, which is filled as batches are taken.
    batches.Finish(scanner.Fed());
  }
  progress.End();

  // Finish learns of a read failure here, before the summary is printed, so that the summary and
  // the exit status can reflect a failed write.
  const bool writeFailed = !writing.Finish(readFailed, read, tally.Written, false);
  if (readFailed)
    std::fprintf(stderr, "vellory-marc: reading %s failed: %s\n", options.InputPath.c_str(), readError.c_str());
  if (writeFailed) writing.SayWriteFailed();
  // Accepted is worked out, not counted: 10 read with 2 refused gives 8 accepted.
  std::fprintf(report, "%lld MARCXML records read: %lld accepted, %lld refused", static_cast<long long>(read),
               static_cast<long long>(read - tally.Refused), static_cast<long long>(tally.Refused));
  if (options.Writing()) std::fprintf(report, ", %lld written", static_cast<long long>(tally.Written));
  if (tally.NotWritten > 0) std::fprintf(report, ", %lld not written", static_cast<long long>(tally.NotWritten));
  std::fputs("\n", report);
  if (tally.XmlReplaced > 0)
    std::fprintf(report, "  %lld characters XML cannot hold written as U+FFFD\n",
                 static_cast<long long>(tally.XmlReplaced));
  // Failure is tested before the empty case, so an input that broke before its first record
  // returns 2 and is not reported as having none.
  if (readFailed || writeFailed) return 2;
  if (read == 0) return NothingRead(options, "MARCXML record (no record element)");
  // A completed run returns 1 if even one record was refused or not written, and 0 otherwise.
  return tally.Refused > 0 || tally.NotWritten > 0 ? 1 : 0;
}

}  // namespace vellory
