// The RTF documents of the agents report: the document header, the
// paragraph templates and one agent's entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archivesspace/as_secondary_lists.h"

namespace vellory {

// One resource an agent of the report is linked to.
struct AgentResourceLine {
  std::string Identifier;  // as stored (the bracketed array text)
  std::string EadIdentifier;
  std::string Title;
  std::string RepositoryCode;
  std::string Roles;  // role names joined by " and "
};

// One agent of the report.
struct AgentReportEntry {
  std::string AgentID, RelatorID, RoleID, SortName, ComparisonForm, Kind;
  std::vector<NoteRecord> Notes;
  std::vector<AgentResourceLine> Resources;  // at most 14 stored
  int64_t ResourceCount = 0;                 // all counted
  bool Truncated = false;                    // a 15th resource was met
};

// The document's first line (header, style sheet, font and colour tables).
std::string AgentReportRtfStart();
// The document's last line.
inline std::string AgentReportRtfEnd() { return "}"; }

// The heading, resource and note paragraph templates; "%%TEXT%%" receives
// the text.
extern const char* const kAgentHeadingTemplate;
extern const char* const kAgentResourceTemplate;
extern const char* const kAgentNoteTemplate;

// The template with its first "%%TEXT%%" replaced by text; "" when the
// template has none.
std::string RtfTemplateLine(std::string_view rtfTemplate, std::string_view text);

// Database text with emph elements and "{i1}"/"{i0}" markers as RTF
// emphasis and everything else escaped as Utf8TextToRtf escapes it: only the
// emphasis codes (and, with lineCodes, TAB as "\tab " and LF as "\line ", CR
// removed) reach the RTF as control words.
std::string MarkedTextToRtf(std::string_view text, bool lineCodes);

// One agent's paragraphs, each line ending in CR LF: its heading, its
// resources ("And N more" after ten when truncated) and, withNotes, an empty
// note paragraph, its notes and a last empty note paragraph.
std::string AgentEntryRtf(const AgentReportEntry& entry, bool withNotes);

}  // namespace vellory
