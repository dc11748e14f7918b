// The table of the ArchivesSpace routines (declared in special_routines.h).
#include <cstdlib>

#include "archivesspace/as_assistant.h"
#include "archivesspace/special_routines.h"

namespace vellory {

namespace {

using Call = const AsRoutineCall&;

// The three accessors index a fixed array of three strings. A parameter the caller left unset is
// an empty string, so a row can test it with empty() and needs no count.
const std::string& P1(Call c) { return c.Parameters[0]; }
const std::string& P2(Call c) { return c.Parameters[1]; }
const std::string& P3(Call c) { return c.Parameters[2]; }

// A caption as the progress function the access class's reports take
// (empty for no caption).
std::function<void(const std::string&)> Shows(CaptionLabel* label) {
  // An empty function stands for a missing label, so a report can test whether it has anywhere to
  // write. The lambda below holds the bare pointer: the label has to outlive the report that calls
  // it.
  if (label == nullptr) return {};
  return [label](const std::string& text) { label->Caption(text); };
}

// The access class of the call; false, with the reason, when the caller gave none.
bool HasAccess(Call c, std::string& error) {
  // Rows that use c.Access call this first and stop on false, so the pointer is not followed when
  // it is null. The error text is written only in that case.
  if (c.Access != nullptr) return true;
  error = "This routine is a member of the ArchivesSpace access class, which its caller did not give.";
  return false;
}

// A routine of the dispatcher's own: its failures are exceptions.
template <void (*F)(Call)>
bool Routine(Call c, std::string&) {
  // F is a template argument, so each row gets a plain function of the type that AsRoutine::Run
  // expects. The error string is not touched: an exception from F passes straight through to
  // whoever called Run, and a normal return counts as success.
  F(c);
  return true;
}

// Each row gives keyword, command, member, usage, least number of parameters, and the function to
// run. An empty keyword or command means the row cannot be found that way. The lambdas capture
// nothing, which lets them become plain function pointers in a constexpr array.
constexpr AsRoutine kRoutines[] = {
    {"OutputBrantholmSpeeches", "", "OutputBrantholmSpeeches", "[FOLDER]", 0,
     Routine<[](Call c) { c.Routines->OutputBrantholmSpeeches(c.Step, c.Percent, P1(c)); }>},
    {"TobbBarcodes", "", "YYY_OutputTobbBarcodes", "", 0,
     Routine<[](Call c) { c.Routines->YYY_OutputTobbBarcodes(); }>},
    {"SpecBrantholmAids", "", "SpecBrantholmAids", "[FOLDER] [--flag: the titles list first]", 0,
     Routine<[](Call c) { c.Routines->SpecBrantholmAids(c.Step, c.Percent, P1(c), c.Flag); }>},
    {"ProcessInfo", "", "YYY_ProcessingInfoNotes", "[UNUSED] [UNUSED] [FOLDER]", 0,
     Routine<[](Call c) { c.Routines->YYY_ProcessingInfoNotes(c.Step, c.Percent, P1(c), P2(c), P3(c)); }>},
    {"CaptionText", "", "FindCaptionText", "TEXT EXTENSION [--flag: ignore case]", 0,
     Routine<[](Call c) { c.Routines->FindCaptionText(c.Step, c.Percent, P1(c), P2(c), c.Flag); }>},
    {"EadLocation", "", "ListResourcesWithEadLocation", "", 0,
     Routine<[](Call c) { c.Routines->ListResourcesWithEadLocation(c.Step, c.Percent); }>},
    {"FancyQuotes", "", "FindFancyQuotes", "[EXTENSION]", 0,
     Routine<[](Call c) { c.Routines->FindFancyQuotes(c.Step, c.Percent, P1(c)); }>},
    {"FilingTitleDiscrepancy", "", "YYY_FilingTitleDiscrepancy", "", 0,
     Routine<[](Call c) { c.Routines->YYY_FilingTitleDiscrepancy(c.Step, c.Percent); }>},
    {"FindIdentifier", "", "YYY_FindIdentifier", "EAD-ID SOURCE-WORKBOOK TEMPLATE-WORKBOOK", 0,
     Routine<[](Call c) { c.Routines->YYY_FindIdentifier(c.Step, c.Percent, P1(c), P2(c), P3(c)); }>},
    {"FindDatesWithRedundantExpressions", "", "YYY_DatesWithRedundantExpressions", "", 0,
     Routine<[](Call c) { c.Routines->YYY_DatesWithRedundantExpressions(c.Step, c.Percent); }>},
    {"FindingAidFilingTitle", "", "DumpFindingAidFilingTitles", "TEXT EXTENSION [--flag: literal match]", 0,
     Routine<[](Call c) { c.Routines->DumpFindingAidFilingTitles(c.Step, c.Percent, P1(c), P2(c), c.Flag); }>},
    {"FindingAidTitle", "", "YYY_FindingAidTitle", "TEXT EXTENSION [--flag: literal match]", 0,
     Routine<[](Call c) { c.Routines->YYY_FindingAidTitle(c.Step, c.Percent, P1(c), P2(c), c.Flag); }>},
    {"FindResourcesWithInstances", "ResourcesWithInstances", "AsAssistant::FindResourcesWithInstances", "", 0,
     [](Call c, std::string& error) { return HasAccess(c, error) && c.Access->FindResourcesWithInstances(error); }},
    {"FindResourcesWithFunnyDates", "", "FindResourcesWithFunnyDates", "", 0,
     Routine<[](Call c) { c.Routines->FindResourcesWithFunnyDates(c.Step, c.Percent); }>},
    {"FindResourcesWithBadTitles", "", "FindResourcesWithBadTitles", "", 0,
     Routine<[](Call c) { c.Routines->FindResourcesWithBadTitles(c.Step, c.Percent); }>},
    {"NonharmonicAgents", "NonharmonicAgents", "AsAssistant::YYY_NonharmonicAgents", "[EAD-PROBLEMS-FILE]", 0,
     [](Call c, std::string& error) {
       // The check has to come before the path is set, since both use the access object. An empty
       // first parameter leaves that object's path as it stands; a given one is set before the
       // report runs.
       if (!HasAccess(c, error)) return false;
       if (!P1(c).empty()) c.Access->EadProblemsFilePath(P1(c));
       return c.Access->YYY_NonharmonicAgents(Shows(c.Step), Shows(c.Percent), error);
     }},
    {"NoteText", "", "FindNoteText", "TEXT EXTENSION [--flag: ignore case]", 0,
     Routine<[](Call c) { c.Routines->FindNoteText(c.Step, c.Percent, P1(c), P2(c), c.Flag); }>},
    {"ObjectCaptionText", "", "FindObjectCaptionText", "TEXT EXTENSION", 0,
     Routine<[](Call c) { c.Routines->FindObjectCaptionText(c.Step, c.Percent, P1(c), P2(c)); }>},
    {"ProcessingNoteDump", "", "YYY_ProcessingNoteDump", "", 0,
     Routine<[](Call c) { c.Routines->YYY_ProcessingNoteDump(c.Step, c.Percent); }>},
    {"PublishedAndNotPublished", "", "YYY_PublishedAndNotPublished", "", 0,
     Routine<[](Call c) { c.Routines->YYY_PublishedAndNotPublished(c.Step, c.Percent); }>},
    {"PublishedWithNoObjectOrContainer", "PublishedWithNoObjectOrContainer",
     "AsAssistant::FindPublishedWithNoObjectOrContainer", "", 0,
     [](Call c, std::string& error) {
       // The order of the operands matters: && skips the report when there is no access object,
       // and error then already holds the reason.
       return HasAccess(c, error) &&
              c.Access->FindPublishedWithNoObjectOrContainer(Shows(c.Step), Shows(c.Percent), error);
     }},
    {"SpecBrantholmBoxFolder", "", "SpecBrantholmBoxFolder", "[FILE-ROOT]", 0,
     Routine<[](Call c) { c.Routines->SpecBrantholmBoxFolder(c.Step, c.Percent, P1(c)); }>},
    {"SpecBrantholmCaptions", "", "YYY_SpecBrantholmCaptions", "[FILE-ROOT]", 0,
     Routine<[](Call c) { c.Routines->YYY_SpecBrantholmCaptions(c.Step, c.Percent, P1(c)); }>},
    {"SpecialListsForPilko", "", "YYY_SpecialListsForPilko", "", 0,
     Routine<[](Call c) { c.Routines->YYY_SpecialListsForPilko(); }>},
    {"ListDigitalObjects", "", "ListDigitalObjects", "[RESOURCE-ID] [EAD-ID] [FOLDER]", 0,
     Routine<[](Call c) { c.Routines->ListDigitalObjects(c.Step, c.Percent, P1(c), P2(c), P3(c)); }>},
    // The commands of vellory-report that the dispatcher has no keyword for.
    {"", "Agents", "AsAssistant::ListAgentsForPublishedResources", "[per-agent]", 0,
     [](Call c, std::string& error) {
       // Only the exact word "per-agent" turns the second argument to false. An empty parameter or
       // any other text passes true.
       return HasAccess(c, error) &&
              c.Access->ListAgentsForPublishedResources(Shows(c.Step), P1(c) != "per-agent", error);
     }},
    {"", "Shelflist", "AsAssistant::Shelflist", "BUILDING [0 text | 1 comma-separated | 2 TAB-separated] [compressed]",
     1,
     [](Call c, std::string& error) {
       if (!HasAccess(c, error)) return false;
       // A missing format means 1, comma-separated. Otherwise atoi decides: "2" gives 2, and text
       // that does not start with a number gives 0, the plain text form.
       const int32_t format = P2(c).empty() ? 1 : static_cast<int32_t>(std::atoi(P2(c).c_str()));
       return c.Access->Shelflist(P1(c), format, P3(c) == "compressed", Shows(c.Step), Shows(c.Percent), error);
     }},
    {"", "ListBuildings", "AsAssistant::ListBuildings", "", 0,
     [](Call c, std::string& error) {
       if (!HasAccess(c, error)) return false;
       // The list comes back as a plain string with no place for an error, so the connection is
       // tested after the call and its last error becomes the reason for the failure.
       const std::string buildings = c.Access->ListBuildings();
       if (!c.Access->Connected()) {
         error = c.Access->LastConnectionError();
         return false;
       }
       // Print is optional. Without it the text is dropped and the routine still reports success.
       if (c.Print) c.Print(buildings);
       return true;
     }},
};

}  // namespace

// The span points at a static array, so it and the rows found through it stay valid for the whole
// run of the program.
std::span<const AsRoutine> AsRoutines() { return kRoutines; }

const AsRoutine* FindAsRoutineByKeyword(std::string_view keyword) {
  // Rows that are commands only have an empty keyword. Without this test an empty keyword would
  // match the first of them, "Agents".
  if (keyword.empty()) return nullptr;
  for (const AsRoutine& r : kRoutines)
    if (r.Keyword == keyword) return &r;
  return nullptr;
}

const AsRoutine* FindAsRoutineByCommand(std::string_view command) {
  // The same guard for commands: an empty one would otherwise match the first row,
  // OutputBrantholmSpeeches, whose command is empty. As with keywords, the comparison is exact and
  // the first match wins.
  if (command.empty()) return nullptr;
  for (const AsRoutine& r : kRoutines)
    if (r.Command == command) return &r;
  return nullptr;
}

}  // namespace vellory
