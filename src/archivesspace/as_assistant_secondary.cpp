// The secondary fetches of the describe calls: dates, agents, subjects,
// extents and notes of the described resource or object, through the
// class's SecondaryFetcher.
#include "archivesspace/as_assistant.h"
#include "archivesspace/as_assistant_internal.h"

namespace vellory {

namespace {

const char* KeyColumn(AsListOwner owner) {
  return owner == AsListOwner::Resource ? "resource_id" : "archival_object_id";
}

}  // namespace

void AsAssistant::FetchDates(AsListOwner owner, const std::string& key) {
  secondary_.FetchDates(KeyColumn(owner), key, owner == AsListOwner::Resource ? resourceDates_ : objectDates_);
}

void AsAssistant::FetchAgents(AsListOwner owner, const std::string& key) {
  secondary_.FetchAgents(KeyColumn(owner), key, owner == AsListOwner::Resource ? resourceAgents_ : objectAgents_);
}

void AsAssistant::FetchSubjects(AsListOwner owner, const std::string& key) {
  secondary_.FetchSubjects(KeyColumn(owner), key, owner == AsListOwner::Resource ? resourceSubjects_ : objectSubjects_);
}

void AsAssistant::FetchExtents(AsListOwner owner, const std::string& key) {
  secondary_.FetchExtents(KeyColumn(owner), key, owner == AsListOwner::Resource ? resourceExtents_ : objectExtents_);
}

void AsAssistant::FetchNotes(AsListOwner owner, const std::string& key) {
  secondary_.FetchNotes(KeyColumn(owner), key, owner == AsListOwner::Resource ? resourceNotes_ : objectNotes_);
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
  return FirstDate(objectDates_, *this, expression, begin, end, certainty_name);
}

bool AsAssistant::ResourceFirstDate(std::string& expression, std::string& begin, std::string& end,
                                    std::string& certainty_name) {
  return FirstDate(resourceDates_, *this, expression, begin, end, certainty_name);
}

void AsAssistant::ClearSecondaryObjectSelections() {
  objectDates_.Index(0);
  objectAgents_.Index(0);
  objectSubjects_.Index(0);
  objectExtents_.Index(0);
  objectNotes_.Index(0);
}

// The secondary lists of every object of the resource, one statement each;
// the objects are those of the prefetch, by id. A label prefetch reads only
// the lists the describe calls fetch now (a label run's dates): the notes of
// thousands of objects, say, never reach a label.
void AsAssistant::PrefetchSecondaryLists(const std::string& resource_id) {
  std::vector<int64_t> ids;
  ids.reserve(prefetch_->Objects.size());
  for (const Prefetch::Object& o : prefetch_->Objects) ids.push_back(o.Id);
  unsigned lists = SecondaryFetcher::kPrefetchAllLists;
  if (prefetch_->LabelFields) {
    lists = 0;
    if (!skipDates_) lists |= SecondaryFetcher::kPrefetchDates;
    if (!skipAgents_) lists |= SecondaryFetcher::kPrefetchAgents;
    if (!skipSubjects_) lists |= SecondaryFetcher::kPrefetchSubjects;
    if (!skipExtents_) lists |= SecondaryFetcher::kPrefetchExtents;
    if (!skipNotes_) lists |= SecondaryFetcher::kPrefetchNotes;
  }
  secondary_.PrefetchObjectsOf(resource_id, std::move(ids), lists);
}

}  // namespace vellory
