// Top containers of a resource and the things in one top container.
#include <algorithm>
#include <unordered_set>

#include "archivesspace/as_assistant.h"
#include "archivesspace/as_assistant_internal.h"
#include "odbc/vger_reader_dll_class6.h"
#include "text/comparison_form.h"
#include "text/text_routines.h"

namespace vellory {

namespace {

// The indicators of interest: "" for all, else the values of a list built
// as 'a', 'b', 'c' (a text without the separator is one value, without its
// enclosing single quotes when it has them).
std::vector<std::string> IndicatorsOfInterest(const std::string& list) {
  std::vector<std::string> values;
  if (list.empty()) return values;
  // Splitting on the whole separator also takes off the inner quotes, so 'a', 'b', 'c' comes apart
  // as 'a then b then c' and only the outer two quotes are left for the lines after the loop.
  const std::string sep = "', '";
  size_t at = 0;
  for (;;) {
    size_t next = list.find(sep, at);
    if (next == std::string::npos) {
      values.push_back(list.substr(at));
      break;
    }
    values.push_back(list.substr(at, next - at));
    at = next + sep.size();
  }
  // A lone value is both front and back, so '7' loses one quote here and the other on the next
  // line. The emptiness checks matter there too, since a text of one quote is already empty after
  // the first erase.
  if (!values.front().empty() && values.front().front() == '\'') values.front().erase(0, 1);
  if (!values.back().empty() && values.back().back() == '\'') values.back().pop_back();
  return values;
}

// Keys are compared as plain text, which puts 2 before 10 only because TypeAndIndicatorKey has
// padded the numbers with zeros.
template <class Record>
void SortByKey(IndexedList<Record>& list) {
  // Equal keys keep the order of the rows.
  std::stable_sort(list.begin(), list.end(), [](const Record& a, const Record& b) { return a.SortKey < b.SortKey; });
}

// The inner joins drop instances without a linked top container, and they give one row for each
// link, so a container used by many objects comes back many times and callers have to remove the
// repeats. The text ends inside the WHERE clause so that further conditions can be added, and the
// resource ID must be the first bound value.
const char kResourceContainerChain[] =
    " FROM archival_object A JOIN instance I ON I.archival_object_id = A.id "
    "JOIN sub_container S ON S.instance_id = I.id "
    "JOIN top_container_link_rlshp L ON L.sub_container_id = S.id "
    "JOIN top_container T ON T.id = L.top_container_id WHERE A.root_record_id = ?";

}  // namespace

// Pads short indicators to five characters so that text order follows number order: 12 gives
// 00012, 12a gives 00012a, and A1 gives 000A1. An empty indicator takes the last branch with no
// digits.
std::string AsAssistant::TypeAndIndicatorKey(std::string_view type_name, std::string_view indicator) {
  std::string n = NormString(type_name, true, "V");
  std::string i(indicator);
  std::string key;
  // From five characters on, the indicator goes in whole, so 12345 needs no padding and none of it
  // is cut.
  if (i.size() >= 5) {
    key = n + " " + i;
  } else if (!i.empty() && (i[0] < '0' || i[0] > '9')) {
    key = n + " " + LeftPad(i, 5, "0");
  } else {
    size_t digits = 0;
    while (digits < i.size() && i[digits] >= '0' && i[digits] <= '9') ++digits;
    // Fewer than five characters in all, so the digits never need cutting.
    key = n + " " + LeftPad(i.substr(0, digits), 5, "0") + i.substr(digits);
  }
  // With an empty type name the key would otherwise start with the joining space.
  return AsTrim(key);
}

// Sends its query whether or not a resource was prefetched. The connection is checked before the
// reset, so a return of -1 leaves the previous list in place.
int32_t AsAssistant::ResourceListTopContainers(const std::string& sArchivesSpaceResourceID,
                                               const std::string& sTopContainersOfInterest) {
  if (!EnsureConnected()) return -1;
  topContainers_.Reset();
  std::vector<std::string> params{sArchivesSpaceResourceID};
  std::string sql = std::string("SELECT T.id, T.barcode, T.type_id, T.indicator") + kResourceContainerChain;
  std::vector<std::string> wanted = IndicatorsOfInterest(sTopContainersOfInterest);
  if (wanted.size() == 1) {
    sql += " AND T.indicator = ?";
  } else if (wanted.size() > 1) {
    sql += " AND T.indicator IN (?";
    // One question mark is already in the text, hence the start at 1: three values give IN (?, ?,
    // ?). The values are bound after the resource ID, in the same order.
    for (size_t k = 1; k < wanted.size(); ++k) sql += ", ?";
    sql += ")";
  }
  params.insert(params.end(), wanted.begin(), wanted.end());
  sql += " ORDER BY I.id, S.id, L.id";
  Run(rs_[0], sql, params);
  std::unordered_set<std::string> seen;
  ForEachSetRow(*reader_, rs_[0], [&](int64_t) {
    std::string id = Col(rs_[0], 1);
    // The first row of a container wins. As the rows are ordered by instance, sub-container and
    // link, this also fixes the order of containers whose sort keys are equal.
    if (!seen.insert(id).second) return;
    TopContainerRecord& r = topContainers_.Append();
    r.ID = std::move(id);
    r.Barcode = Col(rs_[0], 2);
    r.TypeID = Col(rs_[0], 3);
    r.Indicator = Col(rs_[0], 4);
  });
  for (TopContainerRecord& r : topContainers_) {
    r.TypeName = EnumerationValue(r.TypeID);
    r.SortKey = TypeAndIndicatorKey(r.TypeName, r.Indicator);
  }
  SortByKey(topContainers_);
  return static_cast<int32_t>(topContainers_.Count());
}

// Answers from the prefetched links when they hold this container and from two queries otherwise.
// Both ways add objects first, then resources, each ID once per kind. The list is emptied before
// the connection check, so -1 comes with an empty list.
int32_t AsAssistant::TopContainerListObjects(const std::string& sTopContainerID) {
  topContainerObjects_.Reset();
  if (!EnsureConnected()) return -1;
  // Fills just one of the two ID fields, which is how a reader of the list tells an object from a
  // resource.
  auto add = [&](bool object, const std::string& id, const std::string& type_id, const std::string& indicator) {
    TopContainerObjectRecord& r = topContainerObjects_.Append();
    (object ? r.ArchivalObjectID : r.ResourceID) = id;
    r.ChildTypeName = EnumerationValue(type_id);
    r.ChildIndicator = indicator;
    r.SortKey = TypeAndIndicatorKey(r.ChildTypeName, r.ChildIndicator);
  };
  // The prefetched things of the container, as their rows came.
  struct Thing {
    // These views own no text, so strings are made from them when a thing is added to the list.
    std::string_view ArchivalObjectID, ResourceID, ChildTypeID, ChildIndicator;
  };
  std::vector<Thing> things;
  bool prefetched = false;
  if (prefetch_) {
    const int64_t tc = AsIdNumber(sTopContainerID);
    // The search needs ContainerLinks sorted by TopContainer. Only that field is compared, so the
    // 0 in the probe has no effect.
    auto range = std::equal_range(prefetch_->ContainerLinks.begin(), prefetch_->ContainerLinks.end(),
                                  Prefetch::ContainerLink{tc, 0},
                                  [](const Prefetch::ContainerLink& a, const Prefetch::ContainerLink& b) {
                                    return a.TopContainer < b.TopContainer;
                                  });
    // No link found means "not prefetched" rather than "empty container", and the queries below
    // then decide.
    prefetched = tc >= 0 && range.first != range.second;
    for (auto it = range.first; prefetched && it != range.second; ++it) {
      PackedTexts::Reader r(prefetch_->Texts, it->Fields);
      Thing t;
      // The reader moves on with each call, so these four must stay in the order in which the
      // texts were packed.
      t.ArchivalObjectID = r.Next();
      t.ResourceID = r.Next();
      t.ChildTypeID = r.Next();
      t.ChildIndicator = r.Next();
      things.push_back(t);
    }
  }
  if (prefetched) {
    std::unordered_set<std::string_view> seen;
    for (const Thing& l : things)
      if (!l.ArchivalObjectID.empty() && seen.insert(l.ArchivalObjectID).second)
        add(true, std::string(l.ArchivalObjectID), std::string(l.ChildTypeID), std::string(l.ChildIndicator));
    // Object and resource IDs come from different tables, so the same number may rightly occur
    // once in each kind.
    seen.clear();
    for (const Thing& l : things)
      if (!l.ResourceID.empty() && seen.insert(l.ResourceID).second)
        add(false, std::string(l.ResourceID), std::string(l.ChildTypeID), std::string(l.ChildIndicator));
  } else {
    for (bool object : {true, false}) {
      // Only these two fixed names are ever spliced into the statement; the container ID is bound.
      const std::string thing = object ? "archival_object" : "resource";
      Run(rs_[0],
          "SELECT X.id, S.type_2_id, S.indicator_2 FROM top_container_link_rlshp L "
          "JOIN sub_container S ON S.id = L.sub_container_id JOIN instance I ON I.id = S.instance_id "
          "JOIN " +
              thing + " X ON X.id = I." + thing + "_id WHERE L.top_container_id = ? ORDER BY L.id",
          {sTopContainerID});
      std::unordered_set<std::string> seen;
      ForEachSetRow(*reader_, rs_[0], [&](int64_t) {
        std::string id = Col(rs_[0], 1);
        if (!seen.insert(id).second) return;
        add(object, id, Col(rs_[0], 2), Col(rs_[0], 3));
      });
    }
  }
  // Objects were added before resources, so an object precedes a resource with the same key.
  SortByKey(topContainerObjects_);
  return static_cast<int32_t>(topContainerObjects_.Count());
}

std::string AsAssistant::ListTopContainersForResource(const std::string& sResourceID) {
  if (!EnsureConnected()) return "";
  Run(rs_[0], std::string("SELECT DISTINCT T.indicator") + kResourceContainerChain, {sResourceID});
  // The leading space lets each indicator be looked for between two spaces: with " 12 " in the
  // result, 2 is still seen as new. The trim at the end removes the outer spaces.
  std::string result = " ";
  ForEachSetRow(*reader_, rs_[0], [&](int64_t) {
    std::string indicator = Col(rs_[0], 1);
    if (result.find(" " + indicator + " ") == std::string::npos) result += indicator + " ";
  });
  return AsTrim(result);
}

// ---------------------------------------------------------------------------
// Getters

std::string AsAssistant::ResourceTopContainerID() const {
  // Selected() is null while no record is selected, and this getter and those below then return an
  // empty text.
  const TopContainerRecord* r = topContainers_.Selected();
  return r ? r->ID : "";
}
std::string AsAssistant::ResourceTopContainerType() const {
  const TopContainerRecord* r = topContainers_.Selected();
  return r ? r->TypeName : "";
}
std::string AsAssistant::ResourceTopContainerTypeNumericValue() const {
  const TopContainerRecord* r = topContainers_.Selected();
  return r ? r->TypeID : "";
}
std::string AsAssistant::ResourceTopContainerIndicator() const {
  const TopContainerRecord* r = topContainers_.Selected();
  return r ? r->Indicator : "";
}
std::string AsAssistant::ResourceTopContainerBarcode() const {
  const TopContainerRecord* r = topContainers_.Selected();
  return r ? r->Barcode : "";
}
// Empty also when the selected entry is a resource; TopContainerResourceID is the one filled then.
std::string AsAssistant::TopContainerArchivalObjectID() const {
  const TopContainerObjectRecord* r = topContainerObjects_.Selected();
  return r ? r->ArchivalObjectID : "";
}
std::string AsAssistant::TopContainerResourceID() const {
  const TopContainerObjectRecord* r = topContainerObjects_.Selected();
  return r ? r->ResourceID : "";
}
std::string AsAssistant::TopContainerObjectType() const {
  const TopContainerObjectRecord* r = topContainerObjects_.Selected();
  return r ? r->ChildTypeName : "";
}
std::string AsAssistant::TopContainerObjectIndicator() const {
  const TopContainerObjectRecord* r = topContainerObjects_.Selected();
  return r ? r->ChildIndicator : "";
}

}  // namespace vellory
