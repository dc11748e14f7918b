// vellory-marc's records in batches: the reader fills a batch with the
// texts of a run of records, a worker turns them into output octets,
// report lines and counts, and the batches are written back in input
// order (platform/ordered_work.h), so the output and the report are those
// of one thread whatever the number of workers.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ordered_work.h"

namespace vellory {

// printf into the end of a string: report lines are gathered per batch.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
inline void
AppendFormatted(std::string& to, const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0 && static_cast<size_t>(n) < sizeof line) {
    to.append(line, static_cast<size_t>(n));
  } else if (n > 0) {
    const size_t at = to.size();
    to.resize(at + static_cast<size_t>(n) + 1);
    std::vsnprintf(to.data() + at, static_cast<size_t>(n) + 1, format, again);
    to.resize(at + static_cast<size_t>(n));
  }
  va_end(again);
}

// Counts a run reports in its summary; a batch keeps its own, and they
// are added up in input order.
struct RecordRunTally {
  int64_t Accepted = 0, Refused = 0, Written = 0, WrittenChanged = 0, NotWritten = 0, FormRefused = 0;
  int64_t Untranslatable = 0, RecordsUntranslatable = 0, ReferencesWritten = 0, RecordsReferenced = 0;
  int64_t XmlReplaced = 0, OclcFieldsDropped = 0, ThesisNotesRecast = 0;
  // By kind: the defects of refused records, why the form wrote a record
  // not, and what reading changed.
  std::map<std::string, int64_t> Defects, FormRefusals, Alterations;

  void Add(const RecordRunTally& o) {
    Accepted += o.Accepted;
    Refused += o.Refused;
    Written += o.Written;
    WrittenChanged += o.WrittenChanged;
    NotWritten += o.NotWritten;
    FormRefused += o.FormRefused;
    Untranslatable += o.Untranslatable;
    RecordsUntranslatable += o.RecordsUntranslatable;
    ReferencesWritten += o.ReferencesWritten;
    RecordsReferenced += o.RecordsReferenced;
    XmlReplaced += o.XmlReplaced;
    OclcFieldsDropped += o.OclcFieldsDropped;
    ThesisNotesRecast += o.ThesisNotesRecast;
    for (const auto& [k, n] : o.Defects) Defects[k] += n;
    for (const auto& [k, n] : o.FormRefusals) FormRefusals[k] += n;
    for (const auto& [k, n] : o.Alterations) Alterations[k] += n;
  }
};

struct RecordBatch {
  struct Entry {
    size_t At = 0;  // where its text starts in Texts
    size_t Size = 0;
    int64_t Number = 0;  // 1-based
    int64_t Offset = 0;  // in the input
    int64_t Length = 0;  // octets it takes in the input
    bool Oversize = false;
  };
  // The records' texts end to end.
  std::string Texts;
  std::vector<Entry> Entries;
  // The input read once the batch's last record was taken, for progress.
  int64_t Position = 0;

  // What processing made: octets for the output, lines for the report,
  // lines for standard error, and the counts.
  std::string Output, Report, Errors;
  bool WriteFailed = false;
  RecordRunTally Tally;

  void Add(std::string_view text, int64_t number, int64_t offset, int64_t length, bool oversize) {
    Entries.push_back(Entry{Texts.size(), text.size(), number, offset, length, oversize});
    Texts.append(text);
  }
  std::string_view Text(const Entry& e) const { return std::string_view(Texts).substr(e.At, e.Size); }
  // Full once it holds this many records or octets: small enough that the
  // workers share a file of a few megabytes, large enough that handing a
  // batch over costs nothing beside its work.
  bool Full() const { return Entries.size() >= 256 || Texts.size() >= (1u << 20); }
  // Emptied for the next run of records, its buffers kept.
  void Clear() {
    Texts.clear();
    Entries.clear();
    Position = 0;
    Output.clear();
    Report.clear();
    Errors.clear();
    WriteFailed = false;
    Tally = RecordRunTally{};
  }
};

// The progress line of a run on standard error: the records read and the
// share of the input they took, at most every half second on a terminal
// (written over in place) and every ten seconds elsewhere, looked at once
// per 1,024 records; nothing when quiet.
class RecordProgress {
 public:
  // `what` names the records in the line ("records", "MARCXML records");
  // `inputSize` 0: not known, no share shown.
  RecordProgress(bool quiet, int64_t inputSize, const char* what)
      : quiet_(quiet),
        size_(inputSize),
        what_(what),
        tty_(isatty(fileno(stderr)) != 0),
        last_(std::chrono::steady_clock::now()) {}
  // After a batch is taken back.
  void Taken(const RecordBatch& b) {
    if (quiet_ || b.Entries.empty()) return;
    const int64_t before = done_;
    done_ = b.Entries.back().Number;
    if ((done_ >> 10) == (before >> 10)) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(tty_ ? 500 : 10000)) return;
    last_ = now;
    const int percent = size_ > 0 ? static_cast<int>(100 * b.Position / size_) : 0;
    std::fprintf(stderr, tty_ ? "\rvellory-marc: %lld %s read (%d%%)" : "vellory-marc: %lld %s read (%d%%)\n",
                 static_cast<long long>(done_), what_, percent);
    shown_ = true;
  }
  // Ends the line written over on a terminal.
  void End() {
    if (shown_ && tty_) std::fputs("\n", stderr);
    shown_ = false;
  }

 private:
  bool quiet_;
  int64_t size_;
  const char* what_;
  bool tty_;
  std::chrono::steady_clock::time_point last_;
  int64_t done_ = 0;
  bool shown_ = false;
};

// A run's output: the batches' octets joined into blocks of about 1 MiB,
// each written with one call of `write`; a batch of a block or more is
// written as it is, with no second copy.
class BlockedOutput {
 public:
  explicit BlockedOutput(std::function<bool(std::string_view)> write) : write_(std::move(write)) {
    pending_.reserve(kBlock + (1 << 17));
  }
  void Put(std::string_view bytes) {
    if (pending_.size() + bytes.size() < kBlock) {
      pending_.append(bytes);
      return;
    }
    Flush();
    if (!write_(bytes)) failed_ = true;
  }
  // Writes what is held back.
  void Flush() {
    if (!pending_.empty() && !write_(pending_)) failed_ = true;
    pending_.clear();
  }
  // True once a write failed.
  bool Failed() const { return failed_; }

 private:
  static constexpr size_t kBlock = 1 << 20;
  std::function<bool(std::string_view)> write_;
  std::string pending_;
  bool failed_ = false;
};

// The batches of a run: the reader adds each record to Filling() and calls
// Added(); a full batch goes to the workers, and the finished ones come
// back to `take` in input order. Finish() hands over the last batch and
// takes back every one. Batches are reused, their buffers kept.
class RecordBatches {
 public:
  RecordBatches(int workers, std::function<void(int, RecordBatch&)> work, std::function<void(RecordBatch&)> take)
      : work_(workers, static_cast<size_t>(workers) * 2, std::move(work)), take_(std::move(take)) {
    filling_ = Fresh();
  }
  RecordBatch& Filling() { return *filling_; }
  // `position`: the input read so far, for progress.
  void Added(int64_t position) {
    if (!filling_->Full()) return;
    Hand(position);
    filling_ = Fresh();
  }
  void Finish(int64_t position) {
    if (!filling_->Entries.empty()) Hand(position);
    filling_.reset();
    while (std::unique_ptr<RecordBatch> done = work_.TakeOldest()) TakeBack(std::move(done));
  }

 private:
  void Hand(int64_t position) {
    filling_->Position = position;
    work_.Give(std::move(filling_));
    while (work_.Full()) TakeBack(work_.TakeOldest());
    while (std::unique_ptr<RecordBatch> done = work_.TakeFinished()) TakeBack(std::move(done));
  }
  void TakeBack(std::unique_ptr<RecordBatch> b) {
    take_(*b);
    b->Clear();
    spare_.push_back(std::move(b));
  }
  std::unique_ptr<RecordBatch> Fresh() {
    if (spare_.empty()) return std::make_unique<RecordBatch>();
    std::unique_ptr<RecordBatch> b = std::move(spare_.back());
    spare_.pop_back();
    return b;
  }

  OrderedWork<RecordBatch> work_;
  std::function<void(RecordBatch&)> take_;
  std::unique_ptr<RecordBatch> filling_;
  std::vector<std::unique_ptr<RecordBatch>> spare_;
};

// The number of worker threads for a run: `asked` when given (1: none, the
// records are done on the reading thread), else one per processor up to 4
// for an input of at least 4 MiB or of unknown size, and none for a
// smaller one, which threads would not make faster.
inline int RecordWorkers(int asked, int64_t inputSize, unsigned processors) {
  if (asked > 0) return asked == 1 ? 0 : asked;
  if (inputSize > 0 && inputSize < (4 << 20)) return 0;
  const int n = processors == 0 ? 1 : static_cast<int>(processors < 4 ? processors : 4);
  return n == 1 ? 0 : n;
}

}  // namespace vellory
