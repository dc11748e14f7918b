// Reports of the access class: the agent-name comparison and the shared
// report routines that need the class.
#include <functional>
#include <map>

#include "archivesspace/as_assistant.h"
#include "archivesspace/report_text.h"
#include "marc/utf8_marc_record_class.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/atomic_file.h"
#include "platform/yield_hook.h"
#include "text/percent.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// A report file: written under a temporary name and put in place whole by
// Commit, so a failed run leaves the earlier file as it was.
class ReportFile {
 public:
  bool Open(const std::string& path, std::string& error) {
    path_ = path;
    if (!writer_.Open(path, kOutputFileMode, LinkPolicy::ReplaceName)) {
      error = "Cannot create " + path;
      return false;
    }
    return true;
  }
  void Line(std::string_view text) {
    buffer_.append(text);
    buffer_ += "\r\n";
    if (buffer_.size() > (1 << 16)) Flush();
  }
  bool Commit(std::string& error) {
    Flush();
    if (!ok_ || !writer_.Commit()) {
      if (error.empty()) error = "Cannot write " + path_;
      return false;
    }
    return true;
  }

 private:
  void Flush() {
    ok_ = writer_.Write(buffer_) && ok_;
    buffer_.clear();
  }
  AtomicFileWriter writer_;
  std::string path_;
  std::string buffer_;
  bool ok_ = true;
};

std::string RepositoryCodeOf(const std::string& repoId, const std::string& code) {
  if (repoId.empty()) return "FRAMMIS";
  for (char c : repoId)
    if (c < '0' || c > '9') return "Frammis99";
  return code.empty() ? "frammis" : code;
}

void Tell(const std::function<void(const std::string&)>& f, const std::string& text) {
  if (f) f(text);
}

}  // namespace

std::string AsAssistant::Shelflist_CompressContainers(std::string_view sCurrentStatement, std::string_view sNewType,
                                                      std::string_view sNewIndicator) {
  return CompressContainers(sCurrentStatement, sNewType, sNewIndicator);
}

std::string AsAssistant::XXX_RemoveTags(std::string_view sIn) { return RemoveTags(sIn); }

bool AsAssistant::YYY_NonharmonicAgents(const std::function<void(const std::string&)>& step,
                                        const std::function<void(const std::string&)>& percent,
                                        std::string& error) {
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
  std::string eadPath = ead_problems_file_path_;
  if (eadPath.empty() && !DumpFilePath("NonharmonicAgents.EadProblems.txt", eadPath, error)) return false;
  if (!files[4].Open(eadPath, error)) return false;
  ReportFile& oddities = files[0];
  ReportFile& matches = files[1];
  ReportFile& nonMatches = files[2];
  ReportFile& filing = files[3];
  ReportFile& eadProblems = files[4];

  Run(rs_[0], "SELECT COUNT(id) FROM resource");
  const int64_t total = Next(rs_[0]) ? ListNumber(Col(rs_[0], 1)) : 0;
  // Every resource with its repository code and its linked persons' display
  // names, in one statement: one row per resource and person (a resource
  // without persons gives one row with an empty person).
  Run(rs_[0],
      "SELECT R.id, R.identifier, R.ead_id, hex(R.title), hex(R.finding_aid_filing_title), R.repo_id, "
      "P.repo_code, L.agent_person_id, hex(N.sort_name) FROM resource R "
      "LEFT JOIN repository P ON P.id = R.repo_id "
      "LEFT JOIN (SELECT DISTINCT resource_id, agent_person_id FROM linked_agents_rlshp "
      "WHERE agent_person_id IS NOT NULL AND resource_id IS NOT NULL) L ON L.resource_id = R.id "
      "LEFT JOIN name_person N ON N.agent_person_id = L.agent_person_id AND N.is_display_name = 1 "
      "ORDER BY R.id, L.agent_person_id, N.id");
  Utf8MarcRecordClass& rec = Marc();
  std::string current;
  int64_t done = 0;
  std::string identifierShown, eadId, titleForm, filingForm, filingShown, titleShown;
  std::vector<std::string> full, near, non;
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
  while (Next(rs_[0])) {
    YieldToUi();
    const std::string id = Col(rs_[0], 1);
    if (id != current) {
      finishResource();
      if (cancel_) {
        cancelled = true;
        current.clear();
        break;
      }
      current = id;
      full.clear();
      near.clear();
      non.clear();
      if (++done % 5 == 0) Tell(percent, std::to_string(WholePercent(done, total)));
      std::string adjusted;
      identifierShown = CleanUpResourceIdentifier(Col(rs_[0], 2), "\"", false, adjusted);
      eadId = Col(rs_[0], 3);
      const TextOddities title = AnalyseTextOddities(rec, HexToText(Col(rs_[0], 4)));
      const TextOddities filingTitle = AnalyseTextOddities(rec, HexToText(Col(rs_[0], 5)));
      titleForm = " " + rec.NormString(title.Shown, true, "V");
      filingForm = " " + rec.NormString(filingTitle.Shown, true, "V");
      filingShown = filingTitle.Shown;
      const std::string repoId = Col(rs_[0], 6);
      if (identifierShown != eadId || eadId.empty())
        eadProblems.Line(RepositoryCodeOf(repoId, Col(rs_[0], 7)) + "\t" + identifierShown + "\t" + eadId + "\t" +
                         BuildRecordUrl(id, "", repoId));
      titleShown = title.Shown;
    }
    if (Col(rs_[0], 8).empty()) continue;
    const PersonFinding f = ClassifyPerson(rec, HexToText(Col(rs_[0], 9)), titleForm, filingForm, filingShown);
    for (const std::string& l : f.Oddities) oddities.Line(l);
    if (!f.FilingProblem.empty())
      filing.Line(identifierShown + "\t" + eadId + "\t" + f.FilingProblem + "\t" + filingShown);
    if (f.Where == PersonFinding::List::None) continue;
    const std::string line = f.Tag + "\t" + identifierShown + "\t" + eadId + "\t" + titleShown + "\t" + f.Name;
    (f.Where == PersonFinding::List::Full ? full : f.Where == PersonFinding::List::Near ? near : non).push_back(line);
  }
  finishResource();
  (void)cancelled;
  bool ok = true;
  for (ReportFile& file : files) ok = file.Commit(error) && ok;
  return ok;
}

}  // namespace vellory
