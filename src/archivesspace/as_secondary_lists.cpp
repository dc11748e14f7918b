/*
 * Reads the dates, agents, subjects, extents and notes linked to an ArchivesSpace resource or
 * archival object and fills the caller's record lists with them. A fetch checks its key column,
 * answers from prefetched rows when these cover the key, and otherwise queries the database
 * through a Read method that hands its rows to a callback. The object prefetch runs the same Read
 * methods for a whole resource and groups the rows by object id. Result sets are shared between
 * the Read methods, so rows are collected before a step that may query the same set. Note rows
 * from either path become list entries in AddNote.
 */
#include "archivesspace/as_secondary_lists.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "archivesspace/as_ids.h"
#include "archivesspace/date_expression.h"
#include "archivesspace/note_json.h"
#include "archivesspace/row_loop.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/atomic_file.h"
#include "text/comparison_form.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// Result-set numbers, as indexes into the six.
constexpr int kThird = 2;
// Agents, subjects, extents and the object ids are read in the fourth set; dates, notes, agent
// notes and the enumeration id lookups in the fifth. A lookup made while dates or notes are still
// being read would therefore run in the set being walked.
constexpr int kFourth = 3;
constexpr int kFifth = 4;

constexpr size_t kDateStep = 10;
constexpr size_t kAgentStep = 10;
constexpr size_t kSubjectStep = 5;
constexpr size_t kExtentStep = 5;
constexpr size_t kNoteStep = 5;

// The agent kinds in the order their link columns are tested.
struct AgentKind {
  const char* Kind;
  const char* NameTable;
  const char* KeyColumn;
};
// The order is load-bearing: a kind's index here also gives its columns in ReadAgents and its
// place in the id arrays of ReadAgentNotes. A kind that is moved or added needs the SELECT lists
// and the loops to 4 changed with it.
constexpr AgentKind kAgentKinds[] = {
    {"corporate", "name_corporate_entity", "agent_corporate_entity_id"},
    {"family", "name_family", "agent_family_id"},
    {"person", "name_person", "agent_person_id"},
    {"software", "name_software", "agent_software_id"},
};

// Key columns are fixed names of the program, never text from outside.
const std::string& CheckedKeyColumn(std::string_view column, bool agentsToo) {
  // The name returned is joined into the SQL text, since a column cannot be bound as a parameter;
  // only a name equal to one of these constants gets through. The strings are static, so the
  // reference stays valid after the return.
  static const std::string kObjects[] = {"resource_id", "archival_object_id"};
  for (const std::string& c : kObjects)
    if (column == c) return c;
  // Only FetchNotes passes true: a note can belong to an agent directly, while the other lists are
  // keyed by resource or archival object.
  if (agentsToo) {
    static const std::string kAgents[] = {"agent_corporate_entity_id", "agent_family_id", "agent_person_id",
                                          "agent_software_id"};
    for (const std::string& c : kAgents)
      if (column == c) return c;
  }
  throw std::invalid_argument("not a key column of the secondary lists: " + std::string(column));
}

// The note columns of a query: id, publish, the first persistent id (so a
// note with none or several is read once), the stored text in hex.
constexpr const char* kNoteColumns =
    "n.id, n.publish, (SELECT MIN(p.persistent_id) FROM note_persistent_id p WHERE p.note_id = n.id), "
    "hex(n.notes)";

}  // namespace

// Subnotes take precedence, and NoteText is used only when there are none. Several are joined with
// a line feed between them and none at the end: "a" and "b" give "a\nb".
std::string NoteRecordText(const NoteRecord& note) {
  if (note.Subnotes.empty()) return note.NoteText;
  if (note.Subnotes.size() == 1) return note.Subnotes.front();
  std::string out;
  for (size_t i = 0; i < note.Subnotes.size(); ++i) {
    if (i > 0) out.push_back('\n');
    out += note.Subnotes[i];
  }
  return out;
}

// Reads a leading decimal number and ignores whatever follows it: "  -12x" gives -12, while an
// empty text or one without digits gives 0. Only blanks are skipped in front, not tabs.
int32_t ListNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t n = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    n = n * 10 + (text[i++] - '0');
    // Tested after each digit, so n is at most INT32_MAX before the next multiplication and the
    // 64-bit value cannot overflow. 2147483647 passes and 2147483648 gives 0; the test comes
    // before the sign is applied, so -2147483648 gives 0 too.
    if (n > INT32_MAX) return 0;  // no such id: the getters give 0
  }
  return static_cast<int32_t>(negative ? -n : n);
}

// An empty folder turns the dump off. The file is created with the first note, so a run that reads
// no notes creates none; later notes go to the file already open. Failure to create or write
// throws, which ends the fetch that was adding the note.
void NotesDump::Append(std::string_view text) {
  if (folder_.empty()) return;
  if (!file_.IsOpen()) {
    path_ = folder_;
    if (path_.back() != '/') path_.push_back('/');
    path_ += "DumpAsNotes.txt";
    std::string why;
    if (!file_.Create(path_, kOutputFileMode, &why))
      throw std::runtime_error("Cannot create the notes dump " + path_ + ": " + why);
  }
  file_.Append("\r\n");
  file_.Append(std::string(58, '*'));
  file_.Append("\r\n");
  file_.Append(text);
  file_.Append("\r\n\r\n");
  // Each note reaches the file as it is dumped, so the dump is whole up to
  // it whenever someone looks.
  if (!file_.Flush()) throw std::runtime_error("Cannot write the notes dump " + path_ + ": " + file_.FailureReason());
}

// The rows of one resource's objects. Objects tells which ids are covered and the maps hold only
// objects that have rows, so an id found in Objects but not in a map means an empty list, not a
// reason to query.
struct SecondaryFetcher::Prefetch {
  std::string ResourceId;
  // The lists read (PrefetchLists).
  unsigned Lists = kPrefetchAllLists;
  // The resource's object ids, as numbers, ascending.
  std::vector<int64_t> Objects;
  std::unordered_map<std::string, std::vector<DateRecord>> Dates;
  std::unordered_map<std::string, std::vector<AgentRow>> Agents;
  // Kept flat rather than by object, because one agent can be linked to many objects. The four ids
  // follow kAgentKinds, and FillAgents picks an agent's notes by comparing the id at its kind's
  // index.
  std::vector<std::pair<std::array<std::string, 4>, NoteRow>> AgentNotes;
  std::unordered_map<std::string, std::vector<SubjectRecord>> Subjects;
  // The string beside the record is the portion's enumeration id; FetchExtents turns it into its
  // value when the object is asked for.
  std::unordered_map<std::string, std::vector<std::pair<ExtentRecord, std::string>>> Extents;
  std::unordered_map<std::string, std::vector<NoteRow>> Notes;
};

// The set numbers are held by reference, so the caller's array must outlive the fetcher, and Run
// changes the numbers in it.
SecondaryFetcher::SecondaryFetcher(std::function<VgerReaderDllClass6&()> reader, std::array<int64_t, 6>& sets,
                                   std::function<std::string(const std::string&)> enumerationValue)
    : reader_(std::move(reader)), sets_(sets), enumerationValue_(std::move(enumerationValue)) {}

// Defined here, where Prefetch is a complete type, because the owning pointer to it cannot be
// destroyed where the type is only declared.
SecondaryFetcher::~SecondaryFetcher() = default;

// Binds the values in order from position 1 and runs the statement in the chosen set. The number
// the reader reports afterwards is stored back, so the next statement for this index names the
// same set. The reader is left on that set.
void SecondaryFetcher::Run(int which, const std::string& sql, const std::vector<std::string>& params) {
  VgerReaderDllClass6& r = reader_();
  r.SQLString(sql);
  for (size_t i = 0; i < params.size(); ++i) r.BindParameter(static_cast<int64_t>(i + 1), 4, 1, params[i]);
  r.ResultSet(sets_[which]);
  r.ExecuteSQL();
  sets_[which] = r.ResultSet();
}

// Finds the id of an enumeration value by name, asking the database once per pair. A pair that was
// not found is remembered as an empty id, so it is not queried again; the fallback is applied at
// the return and may differ from call to call.
std::string SecondaryFetcher::EnumerationIdByName(std::string_view enumeration, std::string_view value,
                                                  std::string_view fallback) {
  const auto key = std::make_pair(std::string(enumeration), std::string(value));
  auto it = idsByName_.find(key);
  if (it == idsByName_.end()) {
    VgerReaderDllClass6& r = reader_();
    // Run moves the reader to the fifth set, so the caller's current set is noted here and
    // selected again after the lookup, if there was one.
    const int64_t current = r.ResultSet();
    Run(kFifth,
        "SELECT ev.id FROM enumeration_value ev JOIN enumeration e ON e.id = ev.enumeration_id "
        "WHERE e.name = ? AND ev.value = ?",
        {key.first, key.second});
    r.GetNextRow();
    const std::string id = r.EndOfData() ? std::string() : r.CurrentRow(1);
    if (current > 0) r.ResultSet(current);
    it = idsByName_.emplace(key, id).first;
  }
  return it->second.empty() ? std::string(fallback) : it->second;
}

// ---------------------------------------------------------------------------
// Reading rows

void SecondaryFetcher::ReadDates(const std::string& group, const std::string& where,
                                 const std::vector<std::string>& params,
                                 const std::function<void(const std::string&, DateRecord&&)>& sink) {
  // Column 1 is the group, which the sink receives as its key; the date's own fields start at
  // column 2. The single fetches pass '' as the group and ignore it.
  Run(kFifth,
      "SELECT " + group +
          ", d.id, d.`begin`, d.calendar_id, d.certainty_id, d.date_type_id, d.`end`, d.era_id, "
          "d.expression, d.label_id FROM date d WHERE " +
          where + " ORDER BY d.id",
      params);
  VgerReaderDllClass6& r = reader_();
  const int64_t set = sets_[kFifth];
  std::vector<std::pair<std::string, DateRecord>> rows;
  ForEachSetRow(r, set, [&](int64_t) {
    DateRecord d;
    d.ID = r.CurrentRow(set, 2);
    d.Begin = r.CurrentRow(set, 3);
    d.CalendarID = r.CurrentRow(set, 4);
    d.CertaintyID = r.CurrentRow(set, 5);
    d.TypeID = r.CurrentRow(set, 6);
    d.End = r.CurrentRow(set, 7);
    d.EraID = r.CurrentRow(set, 8);
    d.Expression = r.CurrentRow(set, 9);
    d.LabelID = r.CurrentRow(set, 10);
    rows.emplace_back(r.CurrentRow(set, 1), std::move(d));
  });
  // The repairs look enumeration ids up in the same result set, so they run
  // after the rows are read.
  for (auto& [g, d] : rows) {
    RepairDate(d);
    sink(g, std::move(d));
  }
}

// Tells whether the parsed fields would lose something the stated text says. "ca. 1920" parsed to
// begin 1920 with certainty "approximate" loses nothing and gives false. "ca. 1920-1935" with the
// same certainty gives true unless "ca" is left in the expression, because the end is set and
// "approximately" is shown only before a single date.
bool ParsedDateDropsText(std::string_view stated, const DateRecord& parsed) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto upper = [](std::string_view t) {
    std::string u(t);
    for (char& c : u)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
  };
  const std::string left = upper(parsed.Expression);
  // Every year of four digits is the begin's, the end's or still in the
  // expression.
  for (size_t i = 0; i < stated.size();) {
    if (!isDigit(stated[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < stated.size() && isDigit(stated[j])) ++j;
    const std::string_view year = stated.substr(i, j - i);
    // Only runs of exactly four digits count as years, so day and month numbers are passed over.
    // Comparing the start lets a begin of "1920-05-01" account for "1920".
    if (year.size() == 4 && !parsed.Begin.starts_with(year) && !parsed.End.starts_with(year) &&
        left.find(year) == std::string::npos)
      return true;
    i = j;
  }
  // A qualifier is kept by what is left of the expression, or by the
  // certainty where the caption shows one: "approximately" before a single
  // date, "?" after each date.
  const bool single = parsed.End.empty();
  const std::string certainty = upper(parsed.CertaintyID);
  // Unlike the approximate words below, a question mark is covered by the certainty for ranges as
  // well as single dates.
  if (stated.find('?') != std::string_view::npos && left.find('?') == std::string::npos &&
      certainty.find("UNCERTAIN") == std::string::npos && certainty.find("QUESTION") == std::string::npos)
    return true;
  static constexpr std::string_view kApproximate[] = {"CA", "CIRCA", "C", "APPROX", "APPROXIMATELY", "ABOUT"};
  static constexpr std::string_view kOther[] = {"BULK", "BEFORE", "AFTER", "PROBABLY", "EARLY", "MID", "LATE", "OR"};
  for (size_t i = 0; i < stated.size();) {
    if (!isLetter(stated[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < stated.size() && isLetter(stated[j])) ++j;
    // A run of letters is compared as a whole word, so the "c" in "March" is not taken for the
    // qualifier "C". Words in neither list, such as month names, do not count as dropped.
    const std::string word = upper(stated.substr(i, j - i));
    i = j;
    if (left.find(word) != std::string::npos) continue;
    for (std::string_view q : kApproximate)
      if (word == q && !(single && certainty.find("APPROX") != std::string::npos)) return true;
    for (std::string_view q : kOther)
      if (word == q) return true;
  }
  return false;
}

// Fills in a date that has an expression but no begin. A date with a begin, or with neither, is
// left exactly as it was read.
void SecondaryFetcher::RepairDate(DateRecord& d) {
  if (!d.Begin.empty() || d.Expression.empty()) return;
  // Copied first because the parser works on d.Expression itself, and the full wording may have to
  // be put back.
  const std::string stated = d.Expression;
  if (ParseDateExpression(d.TypeID, d.CertaintyID, d.Begin, d.End, d.Expression)) {
    // The begin and end stay for what reads them; the label prints the
    // expression whole.
    if (ParsedDateDropsText(stated, d)) d.Expression = stated;
  } else {
    // Reached only when the parser gives up. These two wordings get fixed years; "early 1980s",
    // for one, becomes 1980 to 1984. Other wordings keep their expression as it is.
    const std::string form = NormString(d.Expression, true, "V");
    if (form == "1952 OR 1953") {
      d.TypeID = "inclusive";
      d.CertaintyID.clear();
      d.Begin = "1952";
      d.End = "1953";
      d.Expression = "1952 or 1953";
    } else if (form == "EARLY 1980S") {
      d.TypeID = "inclusive";
      d.CertaintyID.clear();
      d.Begin = "1980";
      d.End = "1984";
      d.Expression = "early 1980s";
    }
  }
  // Type and certainty may hold words at this point, while the record's fields carry enumeration
  // ids, so the words are replaced last. ParsedDateDropsText has to run before this, since it
  // looks for words in the certainty. Values that match no word, such as ids that came with the
  // row, stay. The numbers are used when the database has no value of that name.
  if (d.TypeID == "inclusive" || d.TypeID == "interval" || d.TypeID == "range")
    d.TypeID = EnumerationIdByName("date_type", "inclusive", "1281");
  else if (d.TypeID == "single")
    d.TypeID = EnumerationIdByName("date_type", "single", "901");
  if (d.CertaintyID == "approximate")
    d.CertaintyID = EnumerationIdByName("date_certainty", "approximate", "918");
  else if (d.CertaintyID == "uncertain" || d.CertaintyID == "questionable")
    d.CertaintyID = EnumerationIdByName("date_certainty", "questionable", "920");
}

void SecondaryFetcher::ReadAgents(const std::string& group, const std::string& where,
                                  const std::vector<std::string>& params,
                                  const std::function<void(const std::string&, AgentRow&&)>& sink) {
  // One statement for the links and the display names of their agents.
  std::string sql = "SELECT " + group +
                    ", l.agent_corporate_entity_id, l.agent_family_id, l.agent_person_id, l.agent_software_id, "
                    "l.role_id, l.aspace_relationship_position";
  // Adds two columns per kind, sort name then source, from column 8 on. As subqueries they keep a
  // link whose agent has no display name, and LIMIT 1 keeps an agent with several from repeating
  // the link.
  for (const AgentKind& k : kAgentKinds) {
    for (const char* field : {"sort_name", "source_id"}) {
      sql += ", (SELECT n." + std::string(field) + " FROM " + k.NameTable + " n WHERE n." + k.KeyColumn + " = l." +
             k.KeyColumn + " AND n.is_display_name = 1 ORDER BY n.id LIMIT 1)";
    }
  }
  sql += " FROM linked_agents_rlshp l WHERE " + where + " ORDER BY l.aspace_relationship_position, l.id";
  Run(kFourth, sql, params);
  VgerReaderDllClass6& r = reader_();
  const int64_t set = sets_[kFourth];
  ForEachSetRow(r, set, [&](int64_t) {
    int kind = -1;
    // The first key column that is filled decides the kind. For a person, kind 2, the id is in
    // column 4, the sort name in column 12 and the source in column 13.
    for (int k = 0; k < 4 && kind < 0; ++k)
      if (!r.CurrentRow(set, k + 2).empty()) kind = k;
    // A link that names no agent is passed over; the links after it are read.
    if (kind < 0) return;
    AgentRow row;
    row.Agent.AgentKind = kAgentKinds[kind].Kind;
    row.Agent.AgentID = r.CurrentRow(set, kind + 2);
    row.Agent.RoleID = r.CurrentRow(set, 6);
    row.Agent.Position = r.CurrentRow(set, 7);
    row.Agent.SortName = r.CurrentRow(set, 8 + 2 * kind);
    row.SourceId = r.CurrentRow(set, 9 + 2 * kind);
    // Called while the fourth set is still being walked, so a sink should only store the row; the
    // sinks used here do just that.
    sink(r.CurrentRow(set, 1), std::move(row));
  });
}

// Reads the notes of the agents whose links match linkWhere. The condition is repeated in four
// subqueries, one per kind, so a condition with one placeholder needs keyValue bound four times.
// With bindKey false, linkWhere must hold no placeholder. An agent linked several times still
// yields each note once, because the links are only tested with IN.
void SecondaryFetcher::ReadAgentNotes(const std::string& linkWhere, const std::string& keyValue,
                                      std::vector<std::pair<std::array<std::string, 4>, NoteRow>>& out, bool bindKey) {
  std::string sql = std::string(
                        "SELECT n.agent_corporate_entity_id, n.agent_family_id, n.agent_person_id, "
                        "n.agent_software_id, ") +
                    kNoteColumns + " FROM note n WHERE ";
  std::vector<std::string> params;
  for (size_t k = 0; k < 4; ++k) {
    if (k > 0) sql += " OR ";
    sql += std::string("n.") + kAgentKinds[k].KeyColumn + " IN (SELECT l." + kAgentKinds[k].KeyColumn +
           " FROM linked_agents_rlshp l WHERE " + linkWhere + ")";
    if (bindKey) params.push_back(keyValue);
  }
  sql += " ORDER BY n.id";
  Run(kFifth, sql, params);
  VgerReaderDllClass6& r = reader_();
  const int64_t set = sets_[kFifth];
  ForEachSetRow(r, set, [&](int64_t) {
    std::array<std::string, 4> ids;
    for (int k = 0; k < 4; ++k) ids[static_cast<size_t>(k)] = r.CurrentRow(set, k + 1);
    // The braces fill NoteRow by position: id, publish, persistent id, text. The text arrives in
    // hex and is decoded here.
    out.emplace_back(std::move(ids), NoteRow{r.CurrentRow(set, 5), r.CurrentRow(set, 6), r.CurrentRow(set, 7),
                                             HexToText(r.CurrentRow(set, 8))});
  });
}

// The join leaves out links whose subject row does not exist, and the order is that of the links'
// positions, with the link id deciding ties. ID and SubjectID receive the same value, since the
// join makes them equal.
void SecondaryFetcher::ReadSubjects(const std::string& group, const std::string& where,
                                    const std::vector<std::string>& params,
                                    const std::function<void(const std::string&, SubjectRecord&&)>& sink) {
  // One entry per linked subject; its type is the type of its first term.
  Run(kFourth,
      "SELECT " + group +
          ", T2.id, T1.subject_id, T1.aspace_relationship_position, T2.title, T2.source_id, "
          "(SELECT T4.term_type_id FROM subject_term T3 JOIN term T4 ON T4.id = T3.term_id "
          "WHERE T3.subject_id = T2.id ORDER BY T3.id LIMIT 1) "
          "FROM subject_rlshp T1 JOIN subject T2 ON T2.id = T1.subject_id WHERE " +
          where + " ORDER BY T1.aspace_relationship_position, T1.id",
      params);
  VgerReaderDllClass6& r = reader_();
  const int64_t set = sets_[kFourth];
  ForEachSetRow(r, set, [&](int64_t) {
    SubjectRecord s;
    s.ID = r.CurrentRow(set, 2);
    s.SubjectID = r.CurrentRow(set, 3);
    s.Position = r.CurrentRow(set, 4);
    s.Title = r.CurrentRow(set, 5);
    s.SourceID = r.CurrentRow(set, 6);
    s.TypeID = r.CurrentRow(set, 7);
    sink(r.CurrentRow(set, 1), std::move(s));
  });
}

void SecondaryFetcher::ReadExtents(const std::string& group, const std::string& where,
                                   const std::vector<std::string>& params,
                                   const std::function<void(const std::string&, ExtentRecord&&, std::string&&)>& sink) {
  Run(kFourth,
      "SELECT " + group +
          ", e.id, e.container_summary, e.dimensions, e.extent_type_id, e.number, "
          "e.physical_details, e.portion_id FROM extent e WHERE " +
          where + " ORDER BY e.id",
      params);
  VgerReaderDllClass6& r = reader_();
  const int64_t set = sets_[kFourth];
  ForEachSetRow(r, set, [&](int64_t) {
    ExtentRecord e;
    e.ContainerSummary = r.CurrentRow(set, 3);
    e.Dimensions = r.CurrentRow(set, 4);
    e.ExtentTypeID = r.CurrentRow(set, 5);
    e.Number = r.CurrentRow(set, 6);
    e.PhysicalDetails = r.CurrentRow(set, 7);
    // The portion goes beside the record as an id, because the record's Portion field takes the
    // value, which FetchExtents looks up.
    sink(r.CurrentRow(set, 1), std::move(e), r.CurrentRow(set, 8));
  });
}

void SecondaryFetcher::ReadNotes(const std::string& group, const std::string& where,
                                 const std::vector<std::string>& params,
                                 const std::function<void(const std::string&, NoteRow&&)>& sink) {
  // Every note whole, in one statement.
  Run(kFifth, "SELECT " + group + ", " + kNoteColumns + " FROM note n WHERE " + where + " ORDER BY n.id", params);
  VgerReaderDllClass6& r = reader_();
  const int64_t set = sets_[kFifth];
  ForEachSetRow(r, set, [&](int64_t) {
    sink(r.CurrentRow(set, 1),
         NoteRow{r.CurrentRow(set, 2), r.CurrentRow(set, 3), r.CurrentRow(set, 4), HexToText(r.CurrentRow(set, 5))});
  });
}

// ---------------------------------------------------------------------------
// Prefetch

void SecondaryFetcher::PrefetchObjectsOf(const std::string& resourceId) {
  std::vector<int64_t> ids;
  VgerReaderDllClass6& r = reader_();
  Run(kFourth, "SELECT id FROM archival_object WHERE root_record_id = ?", {resourceId});
  const int64_t set = sets_[kFourth];
  ForEachSetRow(r, set,
                [&](int64_t) {
                  // Ids that AsIdNumber reports as negative are not stored, so such an object is
                  // never taken as prefetched and is queried on its own.
                  if (const int64_t id = AsIdNumber(r.CurrentRow(set, 1)); id >= 0) ids.push_back(id);
                },
                {.Yield = false});
  // Prefetched searches these ids with a binary search, which needs ascending order.
  std::sort(ids.begin(), ids.end());
  PrefetchObjectsOf(resourceId, std::move(ids));
}

void SecondaryFetcher::PrefetchObjectsOf(const std::string& resourceId, std::vector<int64_t> objectIds,
                                         unsigned lists) {
  // objectIds must already be ascending and belong to the resource: an id from elsewhere would be
  // answered with empty lists, without a query. The rows are gathered in a local object and
  // installed at the end, so a query that throws leaves the earlier prefetch in place.
  auto p = std::make_unique<Prefetch>();
  p->ResourceId = resourceId;
  p->Lists = lists;
  p->Objects = std::move(objectIds);
  // Each statement that uses this has one placeholder, for the resource id, and finds the objects
  // itself, so the id list never has to go into the SQL.
  const std::string inResource = " IN (SELECT ao.id FROM archival_object ao WHERE ao.root_record_id = ?)";
  if ((lists & kPrefetchDates) != 0)
    ReadDates("d.archival_object_id", "d.archival_object_id" + inResource, {resourceId},
              [&](const std::string& g, DateRecord&& d) { p->Dates[g].push_back(std::move(d)); });
  if ((lists & kPrefetchAgents) != 0) {
    ReadAgents("l.archival_object_id", "l.archival_object_id" + inResource, {resourceId},
               [&](const std::string& g, AgentRow&& a) { p->Agents[g].push_back(std::move(a)); });
    ReadAgentNotes("l.archival_object_id" + inResource, resourceId, p->AgentNotes);
  }
  if ((lists & kPrefetchSubjects) != 0)
    ReadSubjects("T1.archival_object_id", "T1.archival_object_id" + inResource, {resourceId},
                 [&](const std::string& g, SubjectRecord&& s) { p->Subjects[g].push_back(std::move(s)); });
  if ((lists & kPrefetchExtents) != 0)
    ReadExtents("e.archival_object_id", "e.archival_object_id" + inResource, {resourceId},
                [&](const std::string& g, ExtentRecord&& e, std::string&& portion) {
                  p->Extents[g].emplace_back(std::move(e), std::move(portion));
                });
  if ((lists & kPrefetchNotes) != 0)
    ReadNotes("n.archival_object_id", "n.archival_object_id" + inResource, {resourceId},
              [&](const std::string& g, NoteRow&& n) { p->Notes[g].push_back(std::move(n)); });
  prefetch_ = std::move(p);
}

// Later object fetches query the database again. The notes kept by PrefetchResourceNotes and
// PrefetchAgentNotes are separate and stay.
void SecondaryFetcher::ForgetPrefetch() { prefetch_.reset(); }

// Replaces the notes NotesOfAgent reads. linkWhere goes into the SQL as it stands, with nothing
// bound to it.
void SecondaryFetcher::PrefetchAgentNotes(const std::string& linkWhere) {
  agentNotes_.clear();
  ReadAgentNotes(linkWhere, "", agentNotes_, false);
}

// Works only from the notes of the last PrefetchAgentNotes and never queries, so that call has to
// come first. An unknown kind, or an agent without notes there, leaves the list empty.
void SecondaryFetcher::NotesOfAgent(std::string_view kind, const std::string& agentId, SecondaryList<NoteRecord>& list,
                                    std::ostream* out, std::string_view text1, std::string_view text2) {
  list.Clear();
  size_t k = 0;
  while (k < 4 && kind != kAgentKinds[k].Kind) ++k;
  if (k == 4) return;
  for (const auto& [ids, note] : agentNotes_)
    if (ids[k] == agentId) AddNote(note, list, out, text1, text2);
}

// True means memory holds the full answer, even if it is empty: the list's bit was asked for and
// the object is among the covered ids. A list left out of the prefetch is still queried.
bool SecondaryFetcher::Prefetched(unsigned list, const std::string& objectId) const {
  return prefetch_ != nullptr && (prefetch_->Lists & list) != 0 && Prefetched(objectId);
}

bool SecondaryFetcher::Prefetched(const std::string& objectId) const {
  const int64_t id = AsIdNumber(objectId);
  return prefetch_ != nullptr && id >= 0 &&
         std::binary_search(prefetch_->Objects.begin(), prefetch_->Objects.end(), id);
}

namespace {

// Null when the object has no rows. The pointer leads into the prefetch and is valid only until
// that is replaced or dropped.
template <class T, class Map>
const std::vector<T>* Cached(const Map& map, const std::string& id) {
  auto it = map.find(id);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

// ---------------------------------------------------------------------------
// The fetches

void SecondaryFetcher::FetchDates(std::string_view keyColumn, const std::string& keyValue,
                                  SecondaryList<DateRecord>& list) {
  // Cleared before the column is checked, so the list is empty even when the check throws.
  list.Clear();
  const std::string& column = CheckedKeyColumn(keyColumn, false);
  if (column == "archival_object_id" && Prefetched(kPrefetchDates, keyValue)) {
    // Copied, not moved, so the same object can be fetched again from the prefetch.
    if (auto* rows = Cached<DateRecord>(prefetch_->Dates, keyValue))
      for (const DateRecord& d : *rows) list.Add(kDateStep) = d;
    return;
  }
  ReadDates("''", "d." + column + " = ?", {keyValue},
            [&](const std::string&, DateRecord&& d) { list.Add(kDateStep) = std::move(d); });
}

void SecondaryFetcher::FillAgents(std::vector<AgentRow>& rows,
                                  const std::vector<std::pair<std::array<std::string, 4>, NoteRow>>& notes,
                                  SecondaryList<AgentRecord>& list) {
  for (AgentRow& row : rows) {
    AgentRecord& a = list.Add(kAgentStep);
    a.AgentID = row.Agent.AgentID;
    a.Position = row.Agent.Position;
    a.RoleID = row.Agent.RoleID;
    a.SortName = row.Agent.SortName;
    a.AgentKind = row.Agent.AgentKind;
    a.Source = enumerationValue_(row.SourceId);
    // Needs no bound, because AgentKind was set from this same table in ReadAgents.
    size_t kind = 0;
    while (a.AgentKind != kAgentKinds[kind].Kind) ++kind;
    // The null stream keeps agent notes out of the caller's output, but AddNote still sends them
    // to the dump. An agent linked to several objects has its notes dumped for each of them.
    for (const auto& [ids, note] : notes)
      if (ids[kind] == a.AgentID) AddNote(note, a.Notes, nullptr, {}, {});
  }
}

void SecondaryFetcher::FetchAgents(std::string_view keyColumn, const std::string& keyValue,
                                   SecondaryList<AgentRecord>& list) {
  list.Clear();
  const std::string& column = CheckedKeyColumn(keyColumn, false);
  if (column == "archival_object_id" && Prefetched(kPrefetchAgents, keyValue)) {
    auto it = prefetch_->Agents.find(keyValue);
    if (it == prefetch_->Agents.end()) return;
    std::vector<AgentRow> rows = it->second;
    FillAgents(rows, prefetch_->AgentNotes, list);
    return;
  }
  std::vector<AgentRow> rows;
  ReadAgents("''", "l." + column + " = ?", {keyValue},
             [&](const std::string&, AgentRow&& a) { rows.push_back(std::move(a)); });
  // The notes of every agent of the list in one statement.
  std::vector<std::pair<std::array<std::string, 4>, NoteRow>> notes;
  // Runs after the agent rows are complete, and not at all when there are none.
  if (!rows.empty()) ReadAgentNotes("l." + column + " = ?", keyValue, notes);
  FillAgents(rows, notes, list);
}

void SecondaryFetcher::FetchSubjects(std::string_view keyColumn, const std::string& keyValue,
                                     SecondaryList<SubjectRecord>& list) {
  list.Clear();
  const std::string& column = CheckedKeyColumn(keyColumn, false);
  if (column == "archival_object_id" && Prefetched(kPrefetchSubjects, keyValue)) {
    if (auto* rows = Cached<SubjectRecord>(prefetch_->Subjects, keyValue))
      for (const SubjectRecord& s : *rows) list.Add(kSubjectStep) = s;
    return;
  }
  ReadSubjects("''", "T1." + column + " = ?", {keyValue},
               [&](const std::string&, SubjectRecord&& s) { list.Add(kSubjectStep) = std::move(s); });
}

void SecondaryFetcher::FetchExtents(std::string_view keyColumn, const std::string& keyValue,
                                    SecondaryList<ExtentRecord>& list) {
  list.Clear();
  const std::string& column = CheckedKeyColumn(keyColumn, false);
  std::vector<std::pair<ExtentRecord, std::string>> rows;
  if (column == "archival_object_id" && Prefetched(kPrefetchExtents, keyValue)) {
    if (auto* cached = Cached<std::pair<ExtentRecord, std::string>>(prefetch_->Extents, keyValue)) rows = *cached;
  } else {
    ReadExtents("''", "e." + column + " = ?", {keyValue},
                [&](const std::string&, ExtentRecord&& e, std::string&& portion) {
                  rows.emplace_back(std::move(e), std::move(portion));
                });
  }
  // Portions are looked up only here, after the read loop has ended, and for prefetched rows in
  // the same way.
  for (auto& [e, portion] : rows) {
    ExtentRecord& entry = list.Add(kExtentStep);
    entry = std::move(e);
    entry.Portion = enumerationValue_(portion);
  }
}

// Reads the notes of every resource at once. From then on FetchNotes answers resource_id from
// memory, so a resource without an entry has no notes and notes stored later are not seen until
// this runs again. The flag is set last, so a first read that throws leaves the queries in use.
void SecondaryFetcher::PrefetchResourceNotes() {
  resourceNotes_.clear();
  ReadNotes("n.resource_id", "n.resource_id IS NOT NULL", {},
            [&](const std::string& g, NoteRow&& n) { resourceNotes_[g].push_back(std::move(n)); });
  resourceNotesPrefetched_ = true;
}

void SecondaryFetcher::FetchNotes(std::string_view keyColumn, const std::string& keyValue,
                                  SecondaryList<NoteRecord>& list, std::ostream* out, std::string_view text1,
                                  std::string_view text2) {
  list.Clear();
  const std::string& column = CheckedKeyColumn(keyColumn, true);
  if (column == "resource_id" && resourceNotesPrefetched_) {
    auto it = resourceNotes_.find(keyValue);
    if (it != resourceNotes_.end())
      for (const NoteRow& n : it->second) AddNote(n, list, out, text1, text2);
    return;
  }
  if (column == "archival_object_id" && Prefetched(kPrefetchNotes, keyValue)) {
    if (auto* rows = Cached<NoteRow>(prefetch_->Notes, keyValue))
      for (const NoteRow& n : *rows) AddNote(n, list, out, text1, text2);
    return;
  }
  // Collected first, so parsing, output and tracing happen after the result set has been read to
  // its end.
  std::vector<NoteRow> rows;
  ReadNotes("''", "n." + column + " = ?", {keyValue},
            [&](const std::string&, NoteRow&& n) { rows.push_back(std::move(n)); });
  for (const NoteRow& n : rows) AddNote(n, list, out, text1, text2);
}

// Turns one stored note into a list entry. The raw text goes to the stream and the dump before it
// is parsed, so a note that cannot be parsed still appears in both.
void SecondaryFetcher::AddNote(const NoteRow& row, SecondaryList<NoteRecord>& list, std::ostream* out,
                               std::string_view text1, std::string_view text2) {
  if (out != nullptr) *out << text1 << '\t' << text2 << '\t' << row.Text << "\r\n";
  dump_.Append(row.Text);
  ParsedNote parsed = ParseNoteJson(row.Text, noteTextNative_);
  // A note that fails to parse is reported but not skipped: its entry is added below with whatever
  // the parser returned, so the list keeps one entry per row. The errors gather in noteErrors_
  // across calls.
  if (!parsed.Valid) {
    std::string line = "note " + row.Id + ": " + parsed.Error;
    if (trace_) trace_(line);
    noteErrors_.push_back(std::move(line));
  }
  NoteRecord& n = list.Add(kNoteStep);
  n.NoteType = std::move(parsed.Type);
  n.NoteText = std::move(parsed.Content);
  n.PersistentID = row.PersistentId;
  n.Publish = row.Publish == "1";
  n.Subnotes = std::move(parsed.Subnotes);
}

}  // namespace vellory
