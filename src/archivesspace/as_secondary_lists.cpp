#include "archivesspace/as_secondary_lists.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "archivesspace/date_expression.h"
#include "archivesspace/note_json.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/yield_hook.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// Result-set numbers, as indexes into the six.
constexpr int kThird = 2;
constexpr int kFourth = 3;
constexpr int kFifth = 4;

constexpr size_t kDateStep = 10;
constexpr size_t kAgentStep = 10;
constexpr size_t kSubjectStep = 5;
constexpr size_t kExtentStep = 5;
constexpr size_t kNoteStep = 5;

// The agent kinds in the order their link columns are tested.
struct AgentKind {
  const char* kind;
  const char* nameTable;
  const char* keyColumn;
};
constexpr AgentKind kAgentKinds[] = {
    {"corporate", "name_corporate_entity", "agent_corporate_entity_id"},
    {"family", "name_family", "agent_family_id"},
    {"person", "name_person", "agent_person_id"},
    {"software", "name_software", "agent_software_id"},
};

// Key columns are fixed names of the program, never text from outside.
const std::string& CheckedKeyColumn(std::string_view column, bool agentsToo) {
  static const std::string kObjects[] = {"resource_id", "archival_object_id"};
  for (const std::string& c : kObjects)
    if (column == c) return c;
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

int32_t ListNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t n = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    n = n * 10 + (text[i++] - '0');
    if (n > INT32_MAX) return 0;  // no such id: the getters give 0
  }
  return static_cast<int32_t>(negative ? -n : n);
}

void NotesDump::Append(std::string_view text) {
  if (folder_.empty()) return;
  if (!file_.is_open()) {
    path_ = folder_;
    if (path_.back() != '/') path_.push_back('/');
    path_ += "DumpAsNotes.txt";
    // A link of that name is replaced, never written through.
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    file_.open(path_, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!file_.is_open())
      throw std::runtime_error("Cannot create the notes dump " + path_ + ": " + std::strerror(errno));
  }
  file_ << "\r\n" << std::string(58, '*') << "\r\n";
  file_.write(text.data(), static_cast<std::streamsize>(text.size()));
  file_ << "\r\n\r\n";
  file_.flush();
  if (!file_) throw std::runtime_error("Cannot write the notes dump " + path_);
}

SecondaryFetcher::SecondaryFetcher(std::function<VgerReaderDllClass6&()> reader, std::array<int64_t, 6>& sets,
                                   std::function<std::string(const std::string&)> enumerationValue)
    : reader_(std::move(reader)), sets_(sets), enumeration_value_(std::move(enumerationValue)) {}

void SecondaryFetcher::Run(int which, const std::string& sql, const std::vector<std::string>& params) {
  VgerReaderDllClass6& r = reader_();
  r.SQLString(sql);
  for (size_t i = 0; i < params.size(); ++i)
    r.BindParameter(static_cast<int64_t>(i + 1), 4, 1, params[i]);
  r.ResultSet(sets_[which]);
  r.ExecuteSQL();
  sets_[which] = r.ResultSet();
}

std::string SecondaryFetcher::EnumerationIdByName(std::string_view enumeration, std::string_view value,
                                                  std::string_view fallback) {
  const auto key = std::make_pair(std::string(enumeration), std::string(value));
  auto it = ids_by_name_.find(key);
  if (it == ids_by_name_.end()) {
    VgerReaderDllClass6& r = reader_();
    const int64_t current = r.ResultSet();
    Run(kFifth,
        "SELECT ev.id FROM enumeration_value ev JOIN enumeration e ON e.id = ev.enumeration_id "
        "WHERE e.name = ? AND ev.value = ?",
        {key.first, key.second});
    r.GetNextRow();
    const std::string id = r.EndOfData() ? std::string() : r.CurrentRow(1);
    if (current > 0) r.ResultSet(current);
    it = ids_by_name_.emplace(key, id).first;
  }
  return it->second.empty() ? std::string(fallback) : it->second;
}

void SecondaryFetcher::FetchDates(std::string_view keyColumn, const std::string& keyValue,
                                  SecondaryList<DateRecord>& list) {
  list.Clear();
  const std::string& column = CheckedKeyColumn(keyColumn, false);
  Run(kFifth,
      "SELECT id, `begin`, calendar_id, certainty_id, date_type_id, `end`, era_id, expression, label_id "
      "FROM date WHERE " + column + " = ? ORDER BY id",
      {keyValue});
  VgerReaderDllClass6& r = reader_();
  const int64_t set = sets_[kFifth];
  std::vector<DateRecord> rows;
  for (r.GetNextRow(set); !r.EndOfData(set); r.GetNextRow(set)) {
    YieldToUi();
    DateRecord d;
    d.ID = r.CurrentRow(set, 1);
    d.Begin = r.CurrentRow(set, 2);
    d.CalendarID = r.CurrentRow(set, 3);
    d.CertaintyID = r.CurrentRow(set, 4);
    d.TypeID = r.CurrentRow(set, 5);
    d.End = r.CurrentRow(set, 6);
    d.EraID = r.CurrentRow(set, 7);
    d.Expression = r.CurrentRow(set, 8);
    d.LabelID = r.CurrentRow(set, 9);
    rows.push_back(std::move(d));
  }
  // The repairs look enumeration ids up in the same result set, so they run
  // after the rows are read.
  for (DateRecord& d : rows) {
    if (d.Begin.empty() && !d.Expression.empty()) {
      if (!ParseDateExpression(rec_, d.TypeID, d.CertaintyID, d.Begin, d.End, d.Expression)) {
        const std::string form = rec_.NormString(d.Expression, true, "V");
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
      if (d.TypeID == "inclusive" || d.TypeID == "interval" || d.TypeID == "range")
        d.TypeID = EnumerationIdByName("date_type", "inclusive", "1281");
      else if (d.TypeID == "single")
        d.TypeID = EnumerationIdByName("date_type", "single", "901");
      if (d.CertaintyID == "approximate")
        d.CertaintyID = EnumerationIdByName("date_certainty", "approximate", "918");
      else if (d.CertaintyID == "uncertain" || d.CertaintyID == "questionable")
        d.CertaintyID = EnumerationIdByName("date_certainty", "questionable", "920");
    }
    list.Add(kDateStep) = std::move(d);
  }
}

void SecondaryFetcher::FetchAgents(std::string_view keyColumn, const std::string& keyValue,
                                   SecondaryList<AgentRecord>& list) {
  list.Clear();
  const std::string& column = CheckedKeyColumn(keyColumn, false);
  // One statement for the links and the display names of their agents.
  std::string sql =
      "SELECT l.agent_corporate_entity_id, l.agent_family_id, l.agent_person_id, l.agent_software_id, l.id, "
      "l.relator_id, l.role_id, l.aspace_relationship_position";
  for (const AgentKind& k : kAgentKinds) {
    for (const char* field : {"sort_name", "source_id"}) {
      sql += ", (SELECT n." + std::string(field) + " FROM " + k.nameTable + " n WHERE n." + k.keyColumn +
             " = l." + k.keyColumn + " AND n.is_display_name = 1 ORDER BY n.id LIMIT 1)";
    }
  }
  sql += " FROM linked_agents_rlshp l WHERE l." + column + " = ? ORDER BY l.aspace_relationship_position, l.id";
  Run(kFourth, sql, {keyValue});
  VgerReaderDllClass6& r = reader_();
  const int64_t set = sets_[kFourth];
  struct Source {
    size_t entry;
    std::string sourceId;
  };
  std::vector<Source> sources;
  for (r.GetNextRow(set); !r.EndOfData(set); r.GetNextRow(set)) {
    YieldToUi();
    int kind = -1;
    for (int k = 0; k < 4 && kind < 0; ++k)
      if (!r.CurrentRow(set, k + 1).empty()) kind = k;
    // A link that names no agent is passed over; the links after it are read.
    if (kind < 0) continue;
    AgentRecord& a = list.Add(kAgentStep);
    a.AgentKind = kAgentKinds[kind].kind;
    a.AgentID = r.CurrentRow(set, kind + 1);
    a.RoleID = r.CurrentRow(set, 7);
    a.Position = r.CurrentRow(set, 8);
    a.SortName = r.CurrentRow(set, 9 + 2 * kind);
    sources.push_back({static_cast<size_t>(list.Count()), r.CurrentRow(set, 10 + 2 * kind)});
  }
  for (const Source& s : sources) list.At(static_cast<int64_t>(s.entry)).Source = enumeration_value_(s.sourceId);

  // The notes of every agent of the list in one statement.
  if (list.Count() == 0) return;
  std::string notes = std::string("SELECT n.agent_corporate_entity_id, n.agent_family_id, n.agent_person_id, "
                                  "n.agent_software_id, ") + kNoteColumns + " FROM note n WHERE ";
  std::vector<std::string> params;
  for (size_t k = 0; k < 4; ++k) {
    if (k > 0) notes += " OR ";
    notes += std::string("n.") + kAgentKinds[k].keyColumn + " IN (SELECT l." + kAgentKinds[k].keyColumn +
             " FROM linked_agents_rlshp l WHERE l." + column + " = ?)";
    params.push_back(keyValue);
  }
  notes += " ORDER BY n.id";
  Run(kFifth, notes, params);
  const int64_t noteSet = sets_[kFifth];
  struct AgentNote {
    std::string ids[4];
    std::string id, publish, persistentId, text;
  };
  std::vector<AgentNote> read;
  for (r.GetNextRow(noteSet); !r.EndOfData(noteSet); r.GetNextRow(noteSet)) {
    YieldToUi();
    AgentNote n;
    for (int k = 0; k < 4; ++k) n.ids[k] = r.CurrentRow(noteSet, k + 1);
    n.id = r.CurrentRow(noteSet, 5);
    n.publish = r.CurrentRow(noteSet, 6);
    n.persistentId = r.CurrentRow(noteSet, 7);
    n.text = HexToText(r.CurrentRow(noteSet, 8));
    read.push_back(std::move(n));
  }
  for (int64_t i = 1; i <= list.Count(); ++i) {
    AgentRecord& a = list.At(i);
    a.Notes.Clear();
    int kind = 0;
    while (a.AgentKind != kAgentKinds[kind].kind) ++kind;
    for (const AgentNote& n : read)
      if (n.ids[kind] == a.AgentID) AddNote(n.id, n.publish, n.persistentId, n.text, a.Notes, nullptr, {}, {});
  }
}

void SecondaryFetcher::FetchSubjects(std::string_view keyColumn, const std::string& keyValue,
                                     SecondaryList<SubjectRecord>& list) {
  list.Clear();
  const std::string& column = CheckedKeyColumn(keyColumn, false);
  // One entry per linked subject; its type is the type of its first term.
  Run(kFourth,
      "SELECT T2.id, T1.subject_id, T1.aspace_relationship_position, T2.title, T2.source_id, "
      "(SELECT T4.term_type_id FROM subject_term T3 JOIN term T4 ON T4.id = T3.term_id "
      "WHERE T3.subject_id = T2.id ORDER BY T3.id LIMIT 1) "
      "FROM subject_rlshp T1 JOIN subject T2 ON T2.id = T1.subject_id WHERE T1." + column +
          " = ? ORDER BY T1.aspace_relationship_position, T1.id",
      {keyValue});
  VgerReaderDllClass6& r = reader_();
  const int64_t set = sets_[kFourth];
  for (r.GetNextRow(set); !r.EndOfData(set); r.GetNextRow(set)) {
    YieldToUi();
    SubjectRecord& s = list.Add(kSubjectStep);
    s.ID = r.CurrentRow(set, 1);
    s.SubjectID = r.CurrentRow(set, 2);
    s.Position = r.CurrentRow(set, 3);
    s.Title = r.CurrentRow(set, 4);
    s.SourceID = r.CurrentRow(set, 5);
    s.TypeID = r.CurrentRow(set, 6);
  }
}

void SecondaryFetcher::FetchExtents(std::string_view keyColumn, const std::string& keyValue,
                                    SecondaryList<ExtentRecord>& list) {
  list.Clear();
  const std::string& column = CheckedKeyColumn(keyColumn, false);
  Run(kFourth,
      "SELECT id, container_summary, dimensions, extent_type_id, number, physical_details, portion_id "
      "FROM extent WHERE " + column + " = ? ORDER BY id",
      {keyValue});
  VgerReaderDllClass6& r = reader_();
  const int64_t set = sets_[kFourth];
  std::vector<std::string> portions;
  for (r.GetNextRow(set); !r.EndOfData(set); r.GetNextRow(set)) {
    YieldToUi();
    ExtentRecord& e = list.Add(kExtentStep);
    e.ContainerSummary = r.CurrentRow(set, 2);
    e.Dimensions = r.CurrentRow(set, 3);
    e.ExtentTypeID = r.CurrentRow(set, 4);
    e.Number = r.CurrentRow(set, 5);
    e.PhysicalDetails = r.CurrentRow(set, 6);
    portions.push_back(r.CurrentRow(set, 7));
  }
  for (size_t i = 0; i < portions.size(); ++i)
    list.At(static_cast<int64_t>(i + 1)).Portion = enumeration_value_(portions[i]);
}

void SecondaryFetcher::FetchNotes(std::string_view keyColumn, const std::string& keyValue,
                                  SecondaryList<NoteRecord>& list, std::ostream* out, std::string_view text1,
                                  std::string_view text2) {
  list.Clear();
  const std::string& column = CheckedKeyColumn(keyColumn, true);
  // Every note whole, in one statement.
  Run(kFifth, std::string("SELECT ") + kNoteColumns + " FROM note n WHERE n." + column + " = ? ORDER BY n.id",
      {keyValue});
  VgerReaderDllClass6& r = reader_();
  const int64_t set = sets_[kFifth];
  for (r.GetNextRow(set); !r.EndOfData(set); r.GetNextRow(set)) {
    YieldToUi();
    AddNote(r.CurrentRow(set, 1), r.CurrentRow(set, 2), r.CurrentRow(set, 3), HexToText(r.CurrentRow(set, 4)), list,
            out, text1, text2);
  }
}

void SecondaryFetcher::AddNote(const std::string& noteId, const std::string& publish,
                               const std::string& persistentId, const std::string& text,
                               SecondaryList<NoteRecord>& list, std::ostream* out, std::string_view text1,
                               std::string_view text2) {
  if (out != nullptr) {
    *out << text1 << '\t' << text2 << '\t' << text << "\r\n";
  }
  dump_.Append(text);
  ParsedNote parsed = ParseNoteJson(text, note_text_native_);
  if (!parsed.Valid) {
    std::string line = "note " + noteId + ": " + parsed.Error;
    if (trace_) trace_(line);
    note_errors_.push_back(std::move(line));
  }
  NoteRecord& n = list.Add(kNoteStep);
  n.NoteType = std::move(parsed.Type);
  n.NoteText = std::move(parsed.Content);
  n.PersistentID = persistentId;
  n.Publish = publish == "1";
  n.Subnotes = std::move(parsed.Subnotes);
}

}  // namespace vellory
