// Reports of the access class: the agent-name comparison and the shared
// report routines that need the class.
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <unordered_map>

#include "archivesspace/agents_report_rtf.h"
#include "archivesspace/as_assistant.h"
#include "archivesspace/report_text.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/atomic_file.h"
#include "platform/yield_hook.h"
#include "text/comparison_form.h"
#include "text/module_utils.h"
#include "text/percent.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// A report file: written under a temporary name and put in place whole by
// Commit, so a failed run leaves the earlier file as it was.
class ReportFile {
 public:
  // Opens the temporary file, not the one at path. Callers open their reports before they run long
  // queries, so a path that cannot be created ends the run before that work is done.
  bool Open(const std::string& path, std::string& error) {
    path_ = path;
    if (!writer_.Open(path, kOutputFileMode, LinkPolicy::ReplaceName)) {
      error = "Cannot create " + path;
      return false;
    }
    return true;
  }
  void Line(std::string_view text) {
    Append(text);
    Append("\r\n");
  }
  void Append(std::string_view text) {
    buffer_.append(text);
    // 1 << 16 is 65,536 bytes. The test comes after the append, so the buffer can pass that size
    // by the length of the last text before it is written out.
    if (buffer_.size() > (1 << 16)) Flush();
  }
  bool Commit(std::string& error) {
    // The rest of the buffer has to go out before ok_ is read, since this last write can fail too.
    // After a failed write the && keeps the writer's Commit from being called, so an incomplete
    // file is not put in place.
    Flush();
    if (!ok_ || !writer_.Commit()) {
      // A message that is already there stays, so a caller that commits several files with one
      // error string reports the first failure.
      if (error.empty()) error = "Cannot write " + path_;
      return false;
    }
    return true;
  }

 private:
  void Flush() {
    // The write stands before the && so that it is tried even after an earlier failure, while ok_
    // stays false once a write has failed. The result shows up in Commit; Line and Append report
    // nothing.
    ok_ = writer_.Write(buffer_) && ok_;
    buffer_.clear();
  }
  AtomicFileWriter writer_;
  std::string path_;
  std::string buffer_;
  bool ok_ = true;
};

// Gives the same codes as AsAssistant::RepositoryCode, but from a code that was already read with
// the row, so it needs no query. An empty id gives "FRAMMIS", an id such as "12a" gives
// "Frammis99", and "7" gives its code, or "frammis" when the code is empty.
std::string RepositoryCodeOf(const std::string& repoId, const std::string& code) {
  if (repoId.empty()) return "FRAMMIS";
  for (char c : repoId)
    if (c < '0' || c > '9') return "Frammis99";
  return code.empty() ? "frammis" : code;
}

// Calling an empty std::function throws std::bad_function_call, so a caller that wants no progress
// can pass an empty one.
void Tell(const std::function<void(const std::string&)>& f, const std::string& text) {
  if (f) f(text);
}

}  // namespace

std::string AsAssistant::Shelflist_CompressContainers(std::string_view sCurrentStatement, std::string_view sNewType,
                                                      std::string_view sNewIndicator) {
  return CompressContainers(sCurrentStatement, sNewType, sNewIndicator);
}

std::string AsAssistant::XXX_RemoveTags(std::string_view sIn) { return RemoveTags(sIn); }

// An empty result stands both for a missing connection and for an ead_id that no resource has. If
// several resources share the ead_id, the first row counts.
std::string AsAssistant::TranslateTextIdentifierToAsIdentifier(const std::string& sTextIdentifier) {
  if (!EnsureConnected()) return "";
  Run(rs_[0], "SELECT id FROM resource WHERE ead_id = ?", {sTextIdentifier});
  return Next(rs_[0]) ? Col(rs_[0], 1) : std::string();
}

// Looks in the cache before it asks for a connection, so a code read earlier is still given
// without one. The query runs in the caller's set iResultSet, whose earlier rows must no longer be
// needed.
std::string AsAssistant::RepositoryCode(const std::string& sRepositoryID, int64_t& iResultSet) {
  if (sRepositoryID.empty()) return "FRAMMIS";
  for (char c : sRepositoryID)
    if (c < '0' || c > '9') return "Frammis99";
  if (const auto it = repositoryCodes_.find(sRepositoryID); it != repositoryCodes_.end()) return it->second;
  if (!EnsureConnected()) return "";
  // The reader has one current result set. It is noted here and set back after the query, so that
  // a caller in the middle of reading another set goes on with that one.
  const int64_t keep = reader_->ResultSet();
  Run(iResultSet, "SELECT repo_code FROM repository WHERE id = ?", {sRepositoryID});
  std::string code = Next(iResultSet) ? Col(iResultSet, 1) : std::string();
  // The substitute is put in the cache as well, so a repository without a code is looked up once
  // and not again for each of its resources.
  if (code.empty()) code = "frammis";
  repositoryCodes_.emplace(sRepositoryID, code);
  reader_->ResultSet(keep);
  return code;
}

// Reads resources with their linked persons, sorts each person by ClassifyPerson into matches or
// non-matches, and writes five files. The rows of one resource are collected first, because the
// marker on its non-matches depends on whether any of its persons matched. Returns false after a
// cancel as well, with the files in place and the reason in error.
bool AsAssistant::YYY_NonharmonicAgents(const std::function<void(const std::string&)>& step,
                                        const std::function<void(const std::string&)>& percent, std::string& error) {
  error.clear();
  if (!EnsureConnected()) {
    error = LastConnectionError();
    return false;
  }
  Tell(step, "Nonharmonic agents");
  const char* names[] = {"NonharmonicAgents.Oddities.txt", "NonharmonicAgents.Matches.txt",
                         "NonharmonicAgents.NonMatches.txt", "NonharmonicAgents.FilingTitleProblems.txt"};
  ReportFile files[5];
  for (int i = 0; i < 4; ++i) {
    std::string path;
    if (!DumpFilePath(names[i], path, error) || !files[i].Open(path, error)) return false;
  }
  // A path set in eadProblemsFilePath_ is used as it stands; otherwise the file goes where
  // DumpFilePath puts the other four.
  std::string eadPath = eadProblemsFilePath_;
  if (eadPath.empty() && !DumpFilePath("NonharmonicAgents.EadProblems.txt", eadPath, error)) return false;
  if (!files[4].Open(eadPath, error)) return false;
  ReportFile& oddities = files[0];
  ReportFile& matches = files[1];
  ReportFile& nonMatches = files[2];
  ReportFile& filing = files[3];
  ReportFile& eadProblems = files[4];

  // Counts resources, as done does below, and not the joined rows. It must be finished before the
  // main statement starts, since both use rs_[0].
  const int64_t total = CountOf(rs_[0], "SELECT COUNT(id) FROM resource");
  // Every resource with its repository code and its linked persons' display
  // names, in one statement: one row per resource and person (a resource
  // without persons gives one row with an empty person).
  const char* const resourcesAndPersons =
      "SELECT R.id, R.identifier, R.ead_id, hex(R.title), hex(R.finding_aid_filing_title), R.repo_id, "
      "P.repo_code, L.agent_person_id, hex(N.sort_name) FROM resource R "
      "LEFT JOIN repository P ON P.id = R.repo_id "
      "LEFT JOIN (SELECT DISTINCT resource_id, agent_person_id FROM linked_agents_rlshp "
      "WHERE agent_person_id IS NOT NULL AND resource_id IS NOT NULL) L ON L.resource_id = R.id "
      "LEFT JOIN name_person N ON N.agent_person_id = L.agent_person_id AND N.is_display_name = 1 "
      "ORDER BY R.id, L.agent_person_id, N.id";
  // The id of the resource whose rows are being read; empty means that none is open. The change of
  // id marks a new group, which relies on the statement's ORDER BY R.id.
  std::string current;
  int64_t done = 0;
  std::string identifierShown, eadId, titleForm, filingForm, filingShown, titleShown;
  std::vector<std::string> full, near, non;
  // Writes the collected lines of one resource. With a full match its non-matches start with "*",
  // with only near matches "#", and with neither they have no mark. With one full match and two
  // non-matches, for example, Matches gets one line and NonMatches two lines that start with "*".
  // It does not empty the lists; the row loop does that when the next resource starts.
  auto finishResource = [&]() {
    if (current.empty()) return;
    std::string marker;
    if (!full.empty()) {
      marker = "*";
      for (const std::string& l : full) matches.Line(l);
    }
    if (!near.empty()) {
      if (marker.empty()) marker = "#";
      for (const std::string& l : near) matches.Line(l);
    }
    for (const std::string& l : non) nonMatches.Line(marker + l);
  };
  bool cancelled = false;
  ForEachRowWhile(rs_[0], resourcesAndPersons, {}, [&](int64_t) {
    const std::string id = Col(rs_[0], 1);
    if (id != current) {
      finishResource();
      // The cancel is looked at between resources, after the previous one has been written, so the
      // files hold whole resources. Emptying current keeps the finishResource call after the loop
      // from writing that resource a second time.
      if (cancel_) {
        cancelled = true;
        current.clear();
        return false;
      }
      current = id;
      full.clear();
      near.clear();
      non.clear();
      if (++done % 5 == 0) Tell(percent, std::to_string(WholePercent(done, total)));
      std::string adjusted;
      // The display form is the return value; adjusted is there because the call requires it and
      // is not used here.
      identifierShown = CleanUpResourceIdentifier(Col(rs_[0], 2), "\"", false, adjusted);
      eadId = Col(rs_[0], 3);
      const TextOddities title = AnalyseTextOddities(HexToText(Col(rs_[0], 4)));
      const TextOddities filingTitle = AnalyseTextOddities(HexToText(Col(rs_[0], 5)));
      // The blank in front gives the first word of the title a blank before it, as the later words
      // have. The filing title is built the same way, so both can be searched alike.
      titleForm = " " + NormString(title.Shown, true, "V");
      filingForm = " " + NormString(filingTitle.Shown, true, "V");
      filingShown = filingTitle.Shown;
      const std::string repoId = Col(rs_[0], 6);
      // The test for an empty eadId is needed beside the comparison: when both values are empty
      // they are equal, yet the resource still belongs in this file. This stands inside the change
      // of id, so a resource with many persons is listed once.
      if (identifierShown != eadId || eadId.empty())
        eadProblems.Line(RepositoryCodeOf(repoId, Col(rs_[0], 7)) + "\t" + identifierShown + "\t" + eadId + "\t" +
                         BuildRecordUrl(id, "", repoId));
      titleShown = title.Shown;
    }
    // The outer join gives a resource without persons one row with an empty person id. Its EAD
    // check is done by now, and true goes on to the next row.
    if (Col(rs_[0], 8).empty()) return true;
    const PersonFinding f = ClassifyPerson(HexToText(Col(rs_[0], 9)), titleForm, filingForm, filingShown);
    // Oddities and filing problems are written before the List::None test below, so a person who
    // lands in neither list can still appear in those two files.
    for (const std::string& l : f.Oddities) oddities.Line(l);
    if (!f.FilingProblem.empty())
      filing.Line(identifierShown + "\t" + eadId + "\t" + f.FilingProblem + "\t" + filingShown);
    if (f.Where == PersonFinding::List::None) return true;
    const std::string line = f.Tag + "\t" + identifierShown + "\t" + eadId + "\t" + titleShown + "\t" + f.Name;
    (f.Where == PersonFinding::List::Full ? full : f.Where == PersonFinding::List::Near ? near : non).push_back(line);
    return true;
  });
  // The loop writes a resource when the next one begins, so the last one is still waiting here.
  // Without this call its matches and non-matches would be lost.
  finishResource();
  bool ok = true;
  // Commit stands before the && so that the remaining files are still put in place when one fails.
  // The shared error string keeps the message of the first failure.
  for (ReportFile& file : files) ok = file.Commit(error) && ok;
  // A write error takes precedence over the cancel message, since the text below would be untrue
  // if a file had not been written.
  if (ok && cancelled) {
    error = "The agent-name comparison was cancelled: its files hold the resources read before the cancel.";
    return false;
  }
  return ok;
}

}  // namespace vellory

// ---------------------------------------------------------------------------
// Agents report

namespace vellory {

namespace {

// A file name part made of the comparison form: blanks as "_", and nothing
// that could leave the folder or that a file system refuses.
std::string AgentFileNamePart(const std::string& form) {
  std::string out;
  for (char c : form) {
    // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would count
    // as control characters in the test for u < 0x20. As unsigned values they pass through
    // unchanged.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == ' ')
      out.push_back('_');
    else if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F || c == ':' || c == '*' || c == '?' || c == '"' ||
             c == '<' || c == '>' || c == '|')
      out.push_back('_');
    else
      out.push_back(c);
  }
  while (out.find("..") != std::string::npos) out.replace(out.find(".."), 2, "_");
  // By now each ".." has become "_", so "a..b" is "a_b" and "..." is "_.". The limit counts bytes
  // of this part alone; the prefix, a possible suffix for equal names and ".rtf" are added by the
  // caller and come on top.
  if (out.size() > 150) out.resize(150);
  return out;
}

}  // namespace

// Writes the opening of the RTF document. The agent entries follow it, and
// ListAgentsForPublishedResources_EndRtf has to close what is opened here.
void AsAssistant::ListAgentsForPublishedResources_StartRtf(std::ostream& out) {
  out << AgentReportRtfStart() << "\r\n";
}

void AsAssistant::ListAgentsForPublishedResources_EndRtf(std::ostream& out) { out << AgentReportRtfEnd() << "\r\n"; }

// Gathers the agents from the link rows, sorts them by comparison form and writes RTF documents
// kind by kind. Agents with notes share one document per kind or get one each, as
// bAllAgentsInOneFile says; agents without notes share one per kind in both cases. A failure ends
// the run at once, and documents written before it stay.
bool AsAssistant::ListAgentsForPublishedResources(const std::function<void(const std::string&)>& title,
                                                  bool bAllAgentsInOneFile, std::string& error) {
  error.clear();
  if (!EnsureConnected()) {
    error = LastConnectionError();
    return false;
  }
  std::string rawPath;
  if (!DumpFilePath("ArchiveSpaceAgentDump.RawNotes.txt", rawPath, error)) return false;
  ReportFile raw;
  if (!raw.Open(rawPath, error)) return false;
  Tell(title, "List published resources");

  static const char* const kKinds[] = {"corporate", "family", "person", "software"};
  static const char* const kNameTables[] = {"name_corporate_entity", "name_family", "name_person", "name_software"};
  static const char* const kKeys[] = {"agent_corporate_entity_id", "agent_family_id", "agent_person_id",
                                      "agent_software_id"};
  // Selects the same links as the join on R.publish = 1 in the main statement, so the notes are
  // prefetched for the agents that the row loop will meet. The text depends on the alias l for the
  // link table.
  const std::string published = "l.resource_id IN (SELECT id FROM resource WHERE publish = 1)";
  secondary_.PrefetchAgentNotes(published);

  // Counts links and not agents, as does the row number in the caption, so an agent with three
  // links moves the caption on by three.
  const int64_t total = CountOf(rs_[0],
                                "SELECT COUNT(T1.id) FROM linked_agents_rlshp T1, resource T2 WHERE T1.resource_id IS "
                                "NOT NULL AND T2.id = T1.resource_id AND T2.publish = 1");
  // The links to published resources with the agents' display names, the
  // resources and their repositories, in one statement.
  std::string sql =
      "SELECT l.id, l.agent_corporate_entity_id, l.agent_family_id, l.agent_person_id, l.agent_software_id, "
      "l.relator_id, l.role_id, l.resource_id, R.ead_id, R.identifier, hex(R.title), R.repo_id, P.repo_code";
  // Adds the sort names as columns 14 to 17, in the order of kKinds. The row loop relies on this,
  // so the three arrays and the agent columns 2 to 5 must keep one order. LIMIT 1 is needed
  // because a subquery used as a column may give no more than one row.
  for (int k = 0; k < 4; ++k)
    sql += std::string(", (SELECT hex(n.sort_name) FROM ") + kNameTables[k] + " n WHERE n." + kKeys[k] + " = l." +
           kKeys[k] + " AND n.is_display_name = 1 ORDER BY n.id LIMIT 1)";
  sql +=
      " FROM linked_agents_rlshp l JOIN resource R ON R.id = l.resource_id AND R.publish = 1 "
      "LEFT JOIN repository P ON P.id = R.repo_id "
      "ORDER BY l.agent_corporate_entity_id, l.agent_family_id, l.agent_person_id, l.agent_software_id, l.id";

  std::vector<AgentReportEntry> agents;
  // Maps kind and id to a position in agents. A pointer would not do, since push_back can move the
  // entries when the vector grows.
  std::unordered_map<std::string, size_t> index;
  std::ostringstream rawText;
  const AsRowLoop agentCaption{
      .Progress = [&](int64_t row) { Tell(title, "Agent: " + std::to_string(row) + " of " + std::to_string(total)); }};
  ForEachRow(
      rs_[0], sql, {},
      [&](int64_t) {
        // Takes the first agent column that is filled, in the order of kKinds. If only
        // agent_person_id is set, which is column 4, kind becomes 2.
        int kind = -1;
        for (int k = 0; k < 4 && kind < 0; ++k)
          if (!Col(rs_[0], k + 2).empty()) kind = k;
        if (kind < 0) return;  // a link that names no agent
        const std::string agentId = Col(rs_[0], kind + 2);
        // Ids are counted separately in each agent table, so the kind has to be part of the key:
        // "person12" and "family12" are two agents.
        const std::string key = std::string(kKinds[kind]) + agentId;
        auto it = index.find(key);
        if (it == index.end()) {
          AgentReportEntry e;
          e.AgentID = agentId;
          e.RelatorID = Col(rs_[0], 6);
          e.RoleID = Col(rs_[0], 7);
          // The name columns start at 14, so a person, kind 2, has the sort name in column 16. The
          // relator and role stored above come from the agent's first link in the order of the
          // statement.
          e.SortName = HexToText(Col(rs_[0], 14 + kind));
          e.ComparisonForm = NormString(e.SortName, true, "V");
          e.Kind = kKinds[kind];
          SecondaryList<NoteRecord> notes;
          // Runs once per agent, when its first link is met. The notes go into the entry, and
          // rawText gathers the text for the raw notes file. The list counts from 1, hence the
          // loop below.
          secondary_.NotesOfAgent(e.Kind, agentId, notes, &rawText, agentId, e.SortName);
          for (int64_t n = 1; n <= notes.Count(); ++n) e.Notes.push_back(notes.At(n));
          // agents.size() is the position the entry is about to take, so the key must be entered
          // before the push_back. The other way round it would point one place too far.
          it = index.emplace(key, agents.size()).first;
          agents.push_back(std::move(e));
        }
        AgentReportEntry& e = agents[it->second];
        const std::string eadId = Col(rs_[0], 9);
        // The agent's entry exists by now, so an agent whose links all end here still gets into
        // the documents, with no resource lines.
        if (eadId.empty()) return;  // a published resource without an EAD identifier is not shown
        const std::string identifier = Col(rs_[0], 10);
        const std::string role = EnumerationValue(Col(rs_[0], 7));
        // A resource linked to the agent more than once gets one line with its roles joined:
        // "creator" followed by a link as "subject" becomes "creator and subject". Resources are
        // told apart by the stored identifier, in its raw form.
        bool found = false;
        for (AgentResourceLine& r : e.Resources) {
          if (r.Identifier == identifier) {
            r.Roles += " and " + role;
            found = true;
            break;
          }
        }
        if (found) return;
        ++e.ResourceCount;
        // The count goes up before the test, so 14 resources are kept and the fifteenth sets
        // Truncated. Later links to a listed resource still add their role, since the search above
        // comes first.
        if (e.ResourceCount >= 15) {
          e.Truncated = true;
          return;
        }
        const std::string repoId = Col(rs_[0], 12);
        std::string code = Col(rs_[0], 13);
        if (code.empty()) code = "Unknown";
        e.Resources.push_back({identifier, eadId, HexToText(Col(rs_[0], 11)), code, role});
      },
      agentCaption);
  // The raw notes are complete once the rows are read. They are put in place before any RTF
  // document is built, so they remain when a document fails later.
  raw.Append(rawText.str());
  if (!raw.Commit(error)) return false;

  Tell(title, "Sort agents");
  // Agents with equal forms keep the order in which the statement gave them. That order also
  // settles which of them gets the plain file name below and which gets the suffix.
  std::stable_sort(agents.begin(), agents.end(), [](const AgentReportEntry& a, const AgentReportEntry& b) {
    return a.ComparisonForm < b.ComparisonForm;
  });

  // Declared outside the loop over the kinds, so that a person and a family with the same
  // comparison form are also kept apart.
  std::unordered_map<std::string, int> usedNames;
  for (const char* kind : {"person", "corporate", "family", "software"}) {
    Tell(title, std::string("Output ") + kind);
    std::string notesDoc, noNotesDoc;
    std::vector<std::pair<std::string, std::string>> perAgent;  // file name, document
    for (const AgentReportEntry& e : agents) {
      if (e.Kind != kind) continue;
      YieldToUi();
      if (!e.Notes.empty()) {
        if (bAllAgentsInOneFile) {
          // The opening is added with the first agent. An empty string after the loop thus means
          // that no agent belonged here, and no file is written.
          if (notesDoc.empty()) notesDoc = AgentReportRtfStart() + "\r\n";
          notesDoc += AgentEntryRtf(e, true);
        } else {
          // Two agents with the same comparison form get two files.
          std::string name = "ArchiveSpaceAgent." + AgentFileNamePart(e.ComparisonForm);
          // A new key starts at 0, so the first agent gets the plain name and later ones get kind
          // and id added. With the form "smith" the files are "ArchiveSpaceAgent.smith.rtf" and
          // then, for person 12, "ArchiveSpaceAgent.smith.person12.rtf".
          if (usedNames[name]++ > 0) name += "." + std::string(kind) + e.AgentID;
          perAgent.emplace_back(name + ".rtf",
                                AgentReportRtfStart() + "\r\n" + AgentEntryRtf(e, true) + AgentReportRtfEnd() + "\r\n");
        }
      } else {
        if (noNotesDoc.empty()) noNotesDoc = AgentReportRtfStart() + "\r\n";
        noNotesDoc += AgentEntryRtf(e, false);
      }
    }
    if (!notesDoc.empty())
      perAgent.emplace_back(std::string("ArchiveSpaceAgentDump.") + kind + ".Notes.rtf",
                            notesDoc + AgentReportRtfEnd() + "\r\n");
    if (!noNotesDoc.empty())
      perAgent.emplace_back(std::string("ArchiveSpaceAgentDump.") + kind + ".NoNotes.rtf",
                            noNotesDoc + AgentReportRtfEnd() + "\r\n");
    // The list holds the single-agent documents as well as the shared ones added above, so the
    // files of a kind are written after its documents have been built.
    for (const auto& [name, doc] : perAgent) {
      std::string path;
      if (!DumpFilePath(name, path, error)) return false;
      if (!AtomicWriteFile(path, doc, kOutputFileMode, &error, LinkPolicy::ReplaceName)) return false;
    }
  }
  Tell(title, "Output other");
  return true;
}

}  // namespace vellory

// ---------------------------------------------------------------------------
// Container and publication checks, building list

namespace vellory {

bool AsAssistant::ListUnattachedContainers(const std::function<void(const std::string&)>& title) {
  if (!EnsureConnected()) return false;
  Tell(title, "List the unattached");
  // A copy, because SplitOffHead takes one barcode at a time off the front until nothing is left,
  // which ends the loop. The member keeps its list.
  std::string rest = unattachedContainerBarcodes_;
  while (!rest.empty()) {
    YieldToUi();
    std::string barcode;
    SplitOffHead(rest, barcode, " ");
    // Yield is off because the loop around it already yields once for each barcode.
    ForEachRow(rs_[0], "SELECT id FROM top_container WHERE barcode = ?", {barcode}, [](int64_t) {}, {.Yield = false});
  }
  return true;
}

// Writes one line per resource with its containers joined by "; ". The statement gives one row per
// container, sorted by resource, and the inner joins leave out resources that have no container.
bool AsAssistant::FindResourcesWithInstances(std::string& error) {
  error.clear();
  if (!EnsureConnected()) {
    error = LastConnectionError();
    return false;
  }
  std::string path;
  ReportFile out;
  if (!DumpFilePath("ResourcesWithInstances.txt", path, error) || !out.Open(path, error)) return false;
  // The repository codes come with the rows (one statement for all).
  const char* const containersOfResources =
      "SELECT T6.id, T6.ead_id, T6.title, T6.suppressed, T5.indicator, T5.type_id, T5.barcode, T6.repo_id, "
      "T9.repo_code FROM instance T2 JOIN sub_container T3 ON T3.instance_id = T2.id "
      "JOIN top_container_link_rlshp T4 ON T4.sub_container_id = T3.id "
      "JOIN top_container T5 ON T5.id = T4.top_container_id JOIN resource T6 ON T6.id = T2.resource_id "
      "LEFT JOIN repository T9 ON T9.id = T6.repo_id "
      "ORDER BY T6.id, CAST(T5.indicator AS UNSIGNED), T5.indicator, T5.id";
  std::string current, line;
  std::vector<std::array<std::string, 3>> containers;
  std::vector<std::string> rows;
  ForEachRow(rs_[3], containersOfResources, {}, [&](int64_t) {
    const std::string id = Col(rs_[3], 1);
    if (id != current) {
      // A line is complete when the next id appears. The last one has no successor and is added
      // after the loop.
      if (!current.empty()) rows.push_back(line);
      current = id;
      std::string code = Col(rs_[3], 9);
      if (code.empty()) code = "frammis";
      line = id + "\t" + code + "\t" + Col(rs_[3], 2) + "\t" + Col(rs_[3], 3) + "\t" + Col(rs_[3], 4) + "\t";
      containers.clear();
    }
    // Stored as type, indicator, barcode, which is not the order of the columns. The list is
    // emptied for each resource, so its size tells below whether a "; " is needed.
    containers.push_back({Col(rs_[3], 6), Col(rs_[3], 5), Col(rs_[3], 7)});
    // The container texts need enumeration values, which run in another set;
    // each is read from the database once.
    auto& c = containers.back();
    // Type value "Box", indicator "12" and barcode "39001" give "Box 12 (39001)". If the type or
    // the indicator is empty, the joining blank is left at one end, and the two loops below cut it
    // off.
    std::string text = EnumerationValue(c[0]) + " " + c[1];
    size_t a = 0, b = text.size();
    while (a < b && text[a] == ' ') ++a;
    while (b > a && text[b - 1] == ' ') --b;
    text = text.substr(a, b - a);
    if (!c[2].empty()) text += " (" + c[2] + ")";
    if (containers.size() > 1) line += "; ";
    line += text;
  });
  if (!current.empty()) rows.push_back(line);
  for (const std::string& l : rows) out.Line(l);
  return out.Commit(error);
}

bool AsAssistant::FindPublishedWithNoObjectOrContainer(const std::function<void(const std::string&)>& step,
                                                       const std::function<void(const std::string&)>& percent,
                                                       std::string& error) {
  error.clear();
  if (!EnsureConnected()) {
    error = LastConnectionError();
    return false;
  }
  Tell(step, "Find published with no detail");
  // Used in the count and in the row statement, so both have to call the resource table T1. It
  // asks for resources with neither an archival object nor an instance of their own.
  const std::string condition =
      "WHERE T1.publish = 1 AND (SELECT COUNT(T2.id) FROM archival_object T2 WHERE T2.root_record_id = T1.id) = 0 "
      "AND (SELECT COUNT(T3.id) FROM instance T3 WHERE T3.resource_id = T1.id) = 0";
  const int64_t total = CountOf(rs_[3], "SELECT COUNT(T1.id) FROM resource T1 " + condition);
  std::string path;
  ReportFile out;
  if (!DumpFilePath("PublishedWithNoObjectOrContainer.txt", path, error) || !out.Open(path, error)) return false;
  ForEachRow(
      rs_[3],
      "SELECT T1.id, T1.ead_id, T1.title, T9.repo_code FROM resource T1 JOIN repository T9 ON T9.id = T1.repo_id " +
          condition + " ORDER BY T1.id",
      {},
      [&](int64_t) {
        out.Line(Col(rs_[3], 4) + "\t" + Col(rs_[3], 2) + "\t" + BuildRecordUrl(Col(rs_[3], 1), "", "") + "\t" +
                 AnalyseTextOddities(Col(rs_[3], 3)).Shown);
      },
      {.Progress = [&](int64_t row) { Tell(percent, std::to_string(WholePercent(row, total))); }});
  return out.Commit(error);
}

// The names come back sorted and separated by tabs. The statement leaves out null and empty names,
// so there are no empty fields, and an empty result means no building or no connection.
std::string AsAssistant::ListBuildings() {
  if (!EnsureConnected()) return "";
  std::string out;
  ForEachRow(rs_[0],
             "SELECT DISTINCT building FROM location WHERE building IS NOT NULL AND building <> '' ORDER BY building",
             {},
             [&](int64_t) {
               if (!out.empty()) out.push_back('\t');
               out += Col(rs_[0], 1);
             },
             {.Yield = false});
  return out;
}

}  // namespace vellory
