// The secondary lists of a described resource or archival object: dates,
// linked agents (each with its notes), subjects, extents and notes, kept in
// the class's indexed-list pattern, and the fetches that fill them.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/trace_file.h"

namespace vellory {

class VgerReaderDllClass6;

// Entries numbered from 1 with a count and a selection: Add grows the
// storage by `step` entries when it is full and never shrinks it; Clear
// sets the count to 0 and keeps the selection, as a fetch does; Index(n)
// selects n when 1 <= n <= Count(), else stores 0. Selected() is null when
// nothing is selected or the selection lies beyond the count.
template <class T>
class SecondaryList {
 public:
  int64_t Count() const { return count_; }
  int64_t Index() const { return index_; }
  void Index(int64_t n) { index_ = n >= 1 && n <= count_ ? n : 0; }
  int64_t Capacity() const { return static_cast<int64_t>(entries_.size()); }
  void Clear() { count_ = 0; }
  T& Add(size_t step) {
    if (static_cast<size_t>(count_) >= entries_.size()) entries_.resize(entries_.size() + step);
    T& e = entries_[static_cast<size_t>(count_++)];
    e = T{};
    return e;
  }
  // 1-based; the caller keeps n within 1..Count().
  const T& At(int64_t n) const { return entries_[static_cast<size_t>(n - 1)]; }
  T& At(int64_t n) { return entries_[static_cast<size_t>(n - 1)]; }
  const T* Selected() const { return index_ >= 1 && index_ <= count_ ? &At(index_) : nullptr; }
  T* Selected() { return index_ >= 1 && index_ <= count_ ? &At(index_) : nullptr; }

 private:
  std::vector<T> entries_;
  int64_t count_ = 0;
  int64_t index_ = 0;
};

struct DateRecord {
  std::string Begin, CalendarID, CertaintyID, TypeID, End, EraID, Expression, ID, LabelID;
};

struct NoteRecord {
  std::string NoteType;
  std::string NoteText;
  std::string NoteLabel;  // always empty
  std::string PersistentID;
  bool Publish = false;
  std::vector<std::string> Subnotes;
  int64_t SubnoteCount() const { return static_cast<int64_t>(Subnotes.size()); }
};

// NoteText when the note has no subnotes, the subnote when it has one, else
// the subnotes joined by LF.
std::string NoteRecordText(const NoteRecord& note);

// True when a date read from its expression `stated` (begin, end, what is
// left of the expression and the certainty name of `parsed`) would print
// without a year or a qualifier the expression holds: "1983-1984, 1999,
// 2004" read as 1983 to 1984, "ca. 1978-1982" as a range (a range prints no
// "approximately"). The date then keeps its expression as it stands.
bool ParsedDateDropsText(std::string_view stated, const DateRecord& parsed);

struct AgentRecord {
  std::string AgentID, Position, RoleID, SortName, AgentKind, Source;
  SecondaryList<NoteRecord> Notes;
};

struct SubjectRecord {
  std::string ID, Position, SubjectID, Title, SourceID;
  // The term type of the subject's first term.
  std::string TypeID;
};

struct ExtentRecord {
  std::string ContainerSummary, Dimensions, ExtentTypeID, Number, PhysicalDetails, Portion;
};

// The numeric value of a stored text as the getters give it: its leading
// decimal number, 0 when it begins with none.
int32_t ListNumber(std::string_view text);

// The notes dump "DumpAsNotes.txt": created in its folder at the first note
// (replacing an earlier file or link of that name, never writing through a
// link), kept open while the object lives, and complete up to the last note
// written.
class NotesDump {
 public:
  // Empty: no dump is written.
  void Folder(std::string folder) { folder_ = std::move(folder); }
  const std::string& Folder() const { return folder_; }
  // Appends an empty line, 58 asterisks, the note's text and an empty line,
  // each ending in CR LF. Throws std::runtime_error when the file cannot be
  // created or written.
  void Append(std::string_view text);
  const std::string& Path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
  TraceFile file_;
};

// The fetches of the secondary lists. Each runs its statements through the
// access class's reader with the result-set numbers it is given (each query
// puts its statement into SQLString, binds the key, runs in its set and
// keeps the set's number), binds the key value as a parameter, and lets the
// window process its events once per row.
class SecondaryFetcher {
 public:
  // `sets` are the access class's first to sixth result-set numbers;
  // `enumerationValue` its cached enumeration lookup.
  SecondaryFetcher(std::function<VgerReaderDllClass6&()> reader, std::array<int64_t, 6>& sets,
                   std::function<std::string(const std::string&)> enumerationValue);
  ~SecondaryFetcher();
  SecondaryFetcher(const SecondaryFetcher&) = delete;
  SecondaryFetcher& operator=(const SecondaryFetcher&) = delete;

  // Key columns are "resource_id" or "archival_object_id" (and, for notes,
  // the four agent key columns); any other throws std::invalid_argument.
  void FetchDates(std::string_view keyColumn, const std::string& keyValue, SecondaryList<DateRecord>& list);
  void FetchAgents(std::string_view keyColumn, const std::string& keyValue, SecondaryList<AgentRecord>& list);
  void FetchSubjects(std::string_view keyColumn, const std::string& keyValue, SecondaryList<SubjectRecord>& list);
  void FetchExtents(std::string_view keyColumn, const std::string& keyValue, SecondaryList<ExtentRecord>& list);
  // With `out`, one line per note: text1, TAB, text2, TAB, the stored text.
  // Reads the notes of every resource in one statement, so that FetchNotes
  // by "resource_id" answers from them, without a statement per resource.
  void PrefetchResourceNotes();
  void FetchNotes(std::string_view keyColumn, const std::string& keyValue, SecondaryList<NoteRecord>& list,
                  std::ostream* out = nullptr, std::string_view text1 = {}, std::string_view text2 = {});

  // Reads the dates, agents (with their notes), subjects, extents and notes
  // of every archival object of the resource in one statement each. Until
  // ForgetPrefetch or the next prefetch, the fetches by "archival_object_id"
  // of those objects are served from memory, with the same results and no
  // statement; other keys are read from the database as before.
  void PrefetchObjectsOf(const std::string& resourceId);
  // The same for a resource whose object ids are known (in ascending order),
  // without the statement that reads them, for the lists named (the others
  // are read from the database as before).
  enum PrefetchLists : unsigned {
    kPrefetchDates = 1,
    kPrefetchAgents = 2,
    kPrefetchSubjects = 4,
    kPrefetchExtents = 8,
    kPrefetchNotes = 16,
    kPrefetchAllLists = 31
  };
  void PrefetchObjectsOf(const std::string& resourceId, std::vector<int64_t> objectIds,
                         unsigned lists = kPrefetchAllLists);
  void ForgetPrefetch();
  bool Prefetched(const std::string& objectId) const;

  // Reads, in one statement, the notes of every agent named by the link
  // rows that `linkWhere` selects (a fixed condition on the alias l of
  // linked_agents_rlshp, without parameters); NotesOfAgent then fills an
  // agent's list from them as FetchNotes would, without a statement.
  void PrefetchAgentNotes(const std::string& linkWhere);
  // kind: "corporate", "family", "person" or "software".
  void NotesOfAgent(std::string_view kind, const std::string& agentId, SecondaryList<NoteRecord>& list,
                    std::ostream* out = nullptr, std::string_view text1 = {}, std::string_view text2 = {});

  // Note texts in their JSON-escaped form instead of decoded.
  bool NoteTextNative() const { return noteTextNative_; }
  void NoteTextNative(bool b) { noteTextNative_ = b; }
  NotesDump& Dump() { return dump_; }
  // Notes whose stored text is not a JSON object, one line each ("note N: why"),
  // since the object was made; each is also passed to the trace hook.
  const std::vector<std::string>& NoteErrors() const { return noteErrors_; }
  void TraceHook(std::function<void(std::string_view)> hook) { trace_ = std::move(hook); }

  // The id of an enumeration value found by the enumeration's name and the
  // value, looked up once per fetcher; `fallback` when there is none.
  std::string EnumerationIdByName(std::string_view enumeration, std::string_view value, std::string_view fallback);

 private:
  struct Prefetch;
  // True when the object's list (one of PrefetchLists) was prefetched.
  bool Prefetched(unsigned list, const std::string& objectId) const;
  struct NoteRow {
    std::string Id, Publish, PersistentId, Text;
  };
  struct AgentRow {
    AgentRecord Agent;
    std::string SourceId;
  };
  void Run(int which, const std::string& sql, const std::vector<std::string>& params);
  // Each reads the rows of one list for `where` (a condition with ? for the
  // params) with `group` as an extra first column, and hands each row on
  // with its group value.
  void ReadDates(const std::string& group, const std::string& where, const std::vector<std::string>& params,
                 const std::function<void(const std::string&, DateRecord&&)>& sink);
  void ReadAgents(const std::string& group, const std::string& where, const std::vector<std::string>& params,
                  const std::function<void(const std::string&, AgentRow&&)>& sink);
  // The notes of the agents named by the link rows that `linkWhere` selects.
  // With bindKey, each of the four uses of linkWhere binds keyValue.
  void ReadAgentNotes(const std::string& linkWhere, const std::string& keyValue,
                      std::vector<std::pair<std::array<std::string, 4>, NoteRow>>& out, bool bindKey = true);
  void ReadSubjects(const std::string& group, const std::string& where, const std::vector<std::string>& params,
                    const std::function<void(const std::string&, SubjectRecord&&)>& sink);
  void ReadExtents(const std::string& group, const std::string& where, const std::vector<std::string>& params,
                   const std::function<void(const std::string&, ExtentRecord&&, std::string&&)>& sink);
  void ReadNotes(const std::string& group, const std::string& where, const std::vector<std::string>& params,
                 const std::function<void(const std::string&, NoteRow&&)>& sink);
  void RepairDate(DateRecord& d);
  void FillAgents(std::vector<AgentRow>& rows, const std::vector<std::pair<std::array<std::string, 4>, NoteRow>>& notes,
                  SecondaryList<AgentRecord>& list);
  void AddNote(const NoteRow& row, SecondaryList<NoteRecord>& list, std::ostream* out, std::string_view text1,
               std::string_view text2);

  std::function<VgerReaderDllClass6&()> reader_;
  std::array<int64_t, 6>& sets_;
  std::function<std::string(const std::string&)> enumerationValue_;
  std::map<std::pair<std::string, std::string>, std::string> idsByName_;
  bool noteTextNative_ = false;
  NotesDump dump_;
  std::vector<std::string> noteErrors_;
  std::function<void(std::string_view)> trace_;
  std::unique_ptr<Prefetch> prefetch_;
  bool resourceNotesPrefetched_ = false;
  std::map<std::string, std::vector<NoteRow>> resourceNotes_;
  std::vector<std::pair<std::array<std::string, 4>, NoteRow>> agentNotes_;
};

}  // namespace vellory
