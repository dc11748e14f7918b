// PrefetchResource: a whole resource in a fixed number of queries, so that
// walking thousands of objects costs no query per object. The object is
// made and destroyed here, beside the prefetch it owns.
#include <algorithm>

#include "archivesspace/as_assistant.h"
#include "archivesspace/as_assistant_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/yield_hook.h"
#include "text/utf8_char_class.h"

namespace vellory {

AsAssistant::AsAssistant()
    : secondary_([this]() -> VgerReaderDllClass6& { return *reader_; }, rs_,
                 [this](const std::string& id) { return EnumerationValue(id); }) {}

AsAssistant::~AsAssistant() = default;

namespace {

// The top containers the resource's objects use, as a derived table C: the
// server makes it from the resource's objects and the statements below start
// from it, rather than from every top container or link of the database.
#define RESOURCE_CONTAINERS                                                       \
  "(SELECT DISTINCT L2.top_container_id FROM archival_object A2 "                 \
  "STRAIGHT_JOIN instance I2 ON I2.archival_object_id = A2.id "                   \
  "STRAIGHT_JOIN sub_container S2 ON S2.instance_id = I2.id "                     \
  "STRAIGHT_JOIN top_container_link_rlshp L2 ON L2.sub_container_id = S2.id "     \
  "WHERE A2.root_record_id = ?) C "

enum PrefetchStep { kObjects, kHousedAt, kContainers, kDigitalObjects, kContainerLinks };

int64_t PositionValue(const std::string& p) {
  try {
    return p.empty() ? 0 : std::stoll(p);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

const std::vector<AsPrefetchStatement>& AsPrefetchStatements() {
  static const std::vector<AsPrefetchStatement> statements{
      {"objects", std::string("SELECT id, ") + kAsObjectColumns + " FROM archival_object WHERE root_record_id = ?"},
      {"housed at", std::string("SELECT STRAIGHT_JOIN H.top_container_id, H.location_id, L.id, ") + kAsLocationColumns +
                        " FROM " RESOURCE_CONTAINERS
                        "JOIN top_container_housed_at_rlshp H ON H.top_container_id = C.top_container_id "
                        "LEFT JOIN location L ON L.id = H.location_id ORDER BY H.id"},
      {"containers",
       "SELECT STRAIGHT_JOIN I.archival_object_id, I.instance_type_id, S.type_2_id, S.indicator_2, S.type_3_id, "
       "S.indicator_3, T.indicator, T.type_id, T.barcode, T.id FROM archival_object A "
       "JOIN instance I ON I.archival_object_id = A.id JOIN sub_container S ON S.instance_id = I.id "
       "JOIN top_container_link_rlshp L ON L.sub_container_id = S.id "
       "JOIN top_container T ON T.id = L.top_container_id WHERE A.root_record_id = ? ORDER BY I.id, S.id, L.id"},
      {"digital objects",
       "SELECT STRAIGHT_JOIN I.archival_object_id, I.id, T4.id, T4.publish, hex(T4.title), T4.digital_object_id "
       "FROM archival_object A JOIN instance I ON I.archival_object_id = A.id "
       "JOIN instance_do_link_rlshp T3 ON T3.instance_id = I.id "
       "JOIN digital_object T4 ON T4.id = T3.digital_object_id WHERE A.root_record_id = ? ORDER BY I.id, T3.id"},
      {"container links",
       "SELECT STRAIGHT_JOIN L.top_container_id, I.archival_object_id, I.resource_id, S.type_2_id, S.indicator_2 "
       "FROM " RESOURCE_CONTAINERS
       "JOIN top_container_link_rlshp L ON L.top_container_id = C.top_container_id "
       "JOIN sub_container S ON S.id = L.sub_container_id JOIN instance I ON I.id = S.instance_id ORDER BY L.id"},
  };
  return statements;
}

const std::string& AsAssistant::PrefetchedResourceID() const {
  static const std::string none;
  return prefetch_ ? prefetch_->ResourceID : none;
}

bool AsAssistant::Prefetched(const std::string& sObjectID) const {
  return prefetch_ && prefetch_->Objects.count(sObjectID) > 0;
}

void AsAssistant::ForgetPrefetch() {
  prefetch_.reset();
  secondary_.ForgetPrefetch();
}

bool AsAssistant::PrefetchResource(const std::string& sResourceID) {
  if (!EnsureConnected()) return true;
  ForgetPrefetch();
  auto p = std::make_unique<Prefetch>();
  p->ResourceID = sResourceID;
  const int64_t before = reader_->SqlStatementsSubmitted();
  int64_t& set = prefetchRs_;

  // The objects.
  const std::vector<AsPrefetchStatement>& sql = AsPrefetchStatements();
  struct ChildRef {
    int64_t Position;
    std::string Id;
  };
  std::unordered_map<std::string, std::vector<ChildRef>> children;
  ForEachRow(set, sql[kObjects].Sql, {sResourceID}, [&](int64_t) {
    ObjectFields o;
    ReadObjectRow(set, 2, o);
    o.ID = Col(set, 1);
    children[o.ParentID].push_back(ChildRef{PositionValue(o.Position), o.ID});
    std::string id = o.ID;
    p->Objects.emplace(std::move(id), std::move(o));
  });
  for (auto& [parent, refs] : children) {
    // As ORDER BY position; equal positions keep the order of the ids.
    std::stable_sort(refs.begin(), refs.end(), [](const ChildRef& a, const ChildRef& b) {
      return a.Position != b.Position ? a.Position < b.Position
                                      : (a.Id.size() != b.Id.size() ? a.Id.size() < b.Id.size() : a.Id < b.Id);
    });
    std::vector<std::string>& ids = p->Children[parent];
    ids.reserve(refs.size());
    for (ChildRef& r : refs) ids.push_back(std::move(r.Id));
  }

  // The locations of the top containers the resource uses, through the
  // housed-at cache (the first housed-at row of each container) and the
  // location cache, in one statement.
  std::unordered_map<std::string, std::string> housed;
  ForEachRow(set, sql[kHousedAt].Sql, {sResourceID},
             [&](int64_t) {
               std::string tc = Col(set, 1);
               if (!housed.count(tc)) housed.emplace(tc, Col(set, 2));  // the first housed-at row counts
               std::string id = Col(set, 3);
               if (id.empty() || locationCache_.Exists(id)) return;
               std::string col[11], sort;
               for (int c = 1; c <= 10; ++c) col[c] = HexToText(Col(set, c + 3));
               std::string display = AsComposeLocation(Marc(), col, sort);
               locationCache_.Add(id, display + "\t" + sort);
             },
             {.Yield = false});
  for (auto& [tc, location] : housed) housedAtCache_[tc] = location;

  // The container pass of every object.
  ForEachRow(set, sql[kContainers].Sql, {sResourceID}, [&](int64_t) {
    InstanceRecord r;
    r.InstanceTypeID = Col(set, 2);
    r.ChildTypeID = Col(set, 3);
    r.ChildIndicator = Col(set, 4);
    r.GrandchildTypeID = Col(set, 5);
    r.GrandchildIndicator = Col(set, 6);
    r.TopContainerIndicator = Col(set, 7);
    r.TopContainerTypeID = Col(set, 8);
    r.TopContainerBarcode = Col(set, 9);
    r.TopContainerID = Col(set, 10);
    // Every housed-at row of the resource's top containers was read above:
    // a container without one has no location, and costs no query.
    housedAtCache_.emplace(r.TopContainerID, std::string());
    FillLocation(r);
    p->Instances[Col(set, 1)].push_back(std::move(r));
  });

  // The digital objects of every object's instances.
  std::string last_instance;
  ForEachRow(set, sql[kDigitalObjects].Sql, {sResourceID},
             [&](int64_t) {
               std::vector<InstanceRecord>& list = p->DigitalInstances[Col(set, 1)];
               std::string instance = Col(set, 2);
               if (list.empty() || instance != last_instance) list.emplace_back();
               last_instance = instance;
               DigitalObjectRecord& d = list.back().DigitalObjects.Append();
               d.ID = Col(set, 3);
               d.Publish = Marc().IsTrue(Col(set, 4));
               d.Title = HexToText(Col(set, 5));
               d.TextualIdentifier = Col(set, 6);
             },
             {.Yield = false});

  // Everything in the top containers the resource uses (objects of other
  // resources and resource-level instances included).
  ForEachRow(set, sql[kContainerLinks].Sql, {sResourceID},
             [&](int64_t) {
               PrefetchedContainerLink l;
               l.ArchivalObjectID = Col(set, 2);
               l.ResourceID = Col(set, 3);
               l.ChildTypeID = Col(set, 4);
               l.ChildIndicator = Col(set, 5);
               p->ContainerLinks[Col(set, 1)].push_back(std::move(l));
             },
             {.Yield = false});

  // The enumeration values, all at once, unless already read.
  if (!enumerationsLoaded_) LoadEnumerations();

  prefetch_ = std::move(p);
  PrefetchSecondaryLists(sResourceID);
  prefetch_->Queries = reader_->SqlStatementsSubmitted() - before;
  return false;
}

}  // namespace vellory
