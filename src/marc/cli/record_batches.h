// vellory-marc's records in batches: the reader fills a batch with the
// texts of a run of records, a worker turns them into output octets,
// report lines and counts, and the batches are written back in input
// order (platform/ordered_work.h), so the output and the report are those
// of one thread whatever the number of workers.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// printf into the end of a string: report lines are gathered per batch.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
inline void AppendFormatted(std::string& to, const char* format, ...) {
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
