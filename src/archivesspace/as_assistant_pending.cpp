// The secondary fetches of the describe calls that have no lists of their
// own yet (dates, agents, subjects, extents, notes): they fetch nothing, so
// those lists stay empty. Each moves to its own file when it is built.
#include "archivesspace/as_assistant.h"

namespace vellory {

void AsAssistant::FetchDates(AsListOwner, const std::string&) {}
void AsAssistant::FetchAgents(AsListOwner, const std::string&) {}
void AsAssistant::FetchSubjects(AsListOwner, const std::string&) {}
void AsAssistant::FetchExtents(AsListOwner, const std::string&) {}
void AsAssistant::FetchNotes(AsListOwner, const std::string&) {}
void AsAssistant::ClearSecondaryObjectSelections() {}
void AsAssistant::PrefetchSecondaryLists(const std::string&) {}

}  // namespace vellory
