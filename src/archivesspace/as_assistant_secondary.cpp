// The secondary fetches of the describe calls: dates, agents, subjects,
// extents and notes of the described resource or object, through the
// class's SecondaryFetcher.
#include "archivesspace/as_assistant.h"

namespace vellory {

namespace {

const char* KeyColumn(AsListOwner owner) {
  return owner == AsListOwner::Resource ? "resource_id" : "archival_object_id";
}

}  // namespace

void AsAssistant::FetchDates(AsListOwner owner, const std::string& key) {
  secondary_.FetchDates(KeyColumn(owner), key, owner == AsListOwner::Resource ? resource_dates_ : object_dates_);
}

void AsAssistant::FetchAgents(AsListOwner owner, const std::string& key) {
  secondary_.FetchAgents(KeyColumn(owner), key, owner == AsListOwner::Resource ? resource_agents_ : object_agents_);
}

void AsAssistant::FetchSubjects(AsListOwner owner, const std::string& key) {
  secondary_.FetchSubjects(KeyColumn(owner), key,
                           owner == AsListOwner::Resource ? resource_subjects_ : object_subjects_);
}

void AsAssistant::FetchExtents(AsListOwner owner, const std::string& key) {
  secondary_.FetchExtents(KeyColumn(owner), key, owner == AsListOwner::Resource ? resource_extents_ : object_extents_);
}

void AsAssistant::FetchNotes(AsListOwner owner, const std::string& key) {
  secondary_.FetchNotes(KeyColumn(owner), key, owner == AsListOwner::Resource ? resource_notes_ : object_notes_);
}

namespace {

bool FirstDate(const SecondaryList<DateRecord>& dates, AsAssistant& a, std::string& expression, std::string& begin,
               std::string& end, std::string& certainty_name) {
  expression.clear();
  begin.clear();
  end.clear();
  certainty_name.clear();
  if (dates.Count() < 1) return false;
  const DateRecord& d = dates.At(1);
  expression = d.Expression;
  begin = d.Begin;
  end = d.End;
  certainty_name = a.EnumerationValue(d.CertaintyID);
  return true;
}

}  // namespace

bool AsAssistant::ObjectFirstDate(std::string& expression, std::string& begin, std::string& end,
                                  std::string& certainty_name) {
  return FirstDate(object_dates_, *this, expression, begin, end, certainty_name);
}

bool AsAssistant::ResourceFirstDate(std::string& expression, std::string& begin, std::string& end,
                                    std::string& certainty_name) {
  return FirstDate(resource_dates_, *this, expression, begin, end, certainty_name);
}

void AsAssistant::ClearSecondaryObjectSelections() {
  object_dates_.Index(0);
  object_agents_.Index(0);
  object_subjects_.Index(0);
  object_extents_.Index(0);
  object_notes_.Index(0);
}

// The secondary lists of every object of the resource, one statement each.
void AsAssistant::PrefetchSecondaryLists(const std::string& resource_id) { secondary_.PrefetchObjectsOf(resource_id); }

}  // namespace vellory
