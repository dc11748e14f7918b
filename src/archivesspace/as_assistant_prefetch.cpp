// PrefetchResource: a whole resource in a fixed number of queries, so that
// walking thousands of objects costs no query per object. The object is
// made and destroyed here, beside the prefetch it owns.
#include <algorithm>

#include "archivesspace/as_assistant.h"
#include "archivesspace/as_assistant_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "odbc/vger_reader_dll_class6.h"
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
#define RESOURCE_CONTAINERS                                                   \
  "(SELECT DISTINCT L2.top_container_id FROM archival_object A2 "             \
  "STRAIGHT_JOIN instance I2 ON I2.archival_object_id = A2.id "               \
  "STRAIGHT_JOIN sub_container S2 ON S2.instance_id = I2.id "                 \
  "STRAIGHT_JOIN top_container_link_rlshp L2 ON L2.sub_container_id = S2.id " \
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
       "FROM " RESOURCE_CONTAINERS "JOIN top_container_link_rlshp L ON L.top_container_id = C.top_container_id "
       "JOIN sub_container S ON S.id = L.sub_container_id JOIN instance I ON I.id = S.instance_id ORDER BY L.id"},
  };
  return statements;
}

const AsAssistant::Prefetch::Object* AsAssistant::Prefetch::Find(std::string_view id) const {
  const int64_t n = AsIdNumber(id);
  if (n < 0) return nullptr;
  auto it = std::lower_bound(Objects.begin(), Objects.end(), n, [](const Object& o, int64_t v) { return o.Id < v; });
  return it != Objects.end() && it->Id == n ? &*it : nullptr;
}

void AsAssistant::Prefetch::ReadObject(const Object& o, ObjectFields& out) const {
  PackedTexts::Reader r(Texts, o.Fields);
  auto next = [&r](std::string& field) { field.assign(r.Next()); };
  next(out.ComponentID);
  next(out.CreateTime);
  next(out.CreatedBy);
  next(out.DisplayString);
  next(out.LastModifiedBy);
  next(out.LevelID);
  next(out.OtherLevel);
  next(out.ParentID);
  next(out.ParentName);
  next(out.Position);
  out.Publish = r.Next() == "1";
  next(out.RefID);
  next(out.RepositoryProcessingNote);
  next(out.RestrictionsApply);
  next(out.RootRecordID);
  next(out.Suppressed);
  next(out.SystemMTime);
  next(out.Title);
  next(out.UserMTime);
}

InstanceRecord AsAssistant::Prefetch::InstanceOf(const Instance& in) const {
  InstanceRecord r;
  PackedTexts::Reader f(Texts, in.Fields);
  r.InstanceTypeID = f.Next();
  r.ChildTypeID = f.Next();
  r.ChildIndicator = f.Next();
  r.GrandchildTypeID = f.Next();
  r.GrandchildIndicator = f.Next();
  PackedTexts::Reader c(Texts, Containers[in.Container]);
  r.TopContainerIndicator = c.Next();
  r.TopContainerTypeID = c.Next();
  r.TopContainerBarcode = c.Next();
  r.TopContainerID = c.Next();
  r.LocationID = c.Next();
  r.LocationName = c.Next();
  r.LocationNameSort = c.Next();
  return r;
}

const std::string& AsAssistant::PrefetchedResourceID() const {
  static const std::string none;
  return prefetch_ ? prefetch_->ResourceID : none;
}

bool AsAssistant::Prefetched(const std::string& sObjectID) const {
  return prefetch_ && prefetch_->Find(sObjectID) != nullptr;
}

int64_t AsAssistant::PrefetchedInstanceCount() const {
  return prefetch_ ? static_cast<int64_t>(prefetch_->Instances.size()) : 0;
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
  const std::vector<AsPrefetchStatement>& sql = AsPrefetchStatements();
  PackedTexts& texts = p->Texts;
  // Each statement's rows are released as soon as they are read, so that
  // the driver's copy of one never stays beside the next.
  auto release = [&] {
    if (set > 0) reader_->ReleaseResultSet(set);
  };

  // The objects, each stored as its row arrives; its parent and position
  // are kept aside until every object has its place.
  struct Placing {
    int64_t Parent;  // -1: at the top of the tree; -2: a parent that cannot be in the resource
    int64_t Position;
  };
  std::vector<Placing> placing;
  ForEachRow(set, sql[kObjects].Sql, {sResourceID}, [&](int64_t) {
    const std::string id = Col(set, 1);
    const int64_t number = AsIdNumber(id);
    std::string c[20];
    for (int k = 1; k <= 19; ++k) c[k] = Col(set, k + 1);
    c[18] = HexToText(c[18]);
    if (number < 0) return;  // not an id the database gives: no caller could name it
    Prefetch::Object o;
    o.Id = number;
    o.Fields = texts.Add({c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13], c[14],
                          c[15], c[16], c[17], c[18], c[19]});
    p->Objects.push_back(o);
    placing.push_back(
        Placing{c[8].empty() ? -1 : (AsIdNumber(c[8]) < 0 ? -2 : AsIdNumber(c[8])), PositionValue(c[10])});
  });
  release();
  {
    // By id, the placings following their objects.
    std::vector<uint32_t> order(p->Objects.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return p->Objects[a].Id < p->Objects[b].Id; });
    std::vector<Prefetch::Object> objects;
    objects.reserve(order.size());
    std::vector<Placing> placed;
    placed.reserve(order.size());
    for (uint32_t i : order) {
      objects.push_back(p->Objects[i]);
      placed.push_back(placing[i]);
    }
    p->Objects.swap(objects);
    placing.swap(placed);
  }
  {
    // Children by parent (the top of the tree first), each parent's in the
    // order of their position, equal positions in the order of their ids.
    constexpr uint32_t kTop = UINT32_MAX;
    struct Child {
      uint32_t Parent;
      int64_t Position;
      uint32_t Index;  // objects are by id, so the index orders by id too
    };
    std::vector<Child> children;
    children.reserve(p->Objects.size());
    for (uint32_t i = 0; i < p->Objects.size(); ++i) {
      const Placing& pl = placing[i];
      uint32_t parent = kTop;
      if (pl.Parent == -2) continue;
      if (pl.Parent >= 0) {
        const Prefetch::Object* up = p->Find(std::to_string(pl.Parent));
        if (up == nullptr) continue;  // a parent outside the resource: never listed from here
        parent = static_cast<uint32_t>(up - p->Objects.data());
      }
      children.push_back(Child{parent, pl.Position, i});
    }
    std::vector<Placing>().swap(placing);
    std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
      if (a.Parent != b.Parent) return a.Parent == kTop || (b.Parent != kTop && a.Parent < b.Parent);
      return a.Position != b.Position ? a.Position < b.Position : a.Index < b.Index;
    });
    p->ChildList.reserve(children.size());
    for (const Child& c : children) {
      const uint32_t at = static_cast<uint32_t>(p->ChildList.size());
      if (c.Parent == kTop) {
        if (p->TopCount++ == 0) p->TopFirst = at;
      } else {
        Prefetch::Object& up = p->Objects[c.Parent];
        if (up.ChildCount++ == 0) up.FirstChild = at;
      }
      p->ChildList.push_back(c.Index);
    }
  }
  auto objectIndex = [&p](const std::string& id) -> int64_t {
    const Prefetch::Object* o = p->Find(id);
    return o == nullptr ? -1 : o - p->Objects.data();
  };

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
  release();
  for (auto& [tc, location] : housed) housedAtCache_[tc] = location;
  std::unordered_map<std::string, std::string>().swap(housed);

  // The container pass of every object: the top container's texts, its
  // location found once, stored once per container.
  std::unordered_map<std::string, uint32_t> containerIndex;
  ForEachRow(set, sql[kContainers].Sql, {sResourceID}, [&](int64_t) {
    const int64_t object = objectIndex(Col(set, 1));
    if (object < 0) return;
    std::string tc = Col(set, 10);
    auto [it, added] = containerIndex.emplace(tc, static_cast<uint32_t>(p->Containers.size()));
    if (added) {
      InstanceRecord r;
      r.TopContainerIndicator = Col(set, 7);
      r.TopContainerTypeID = Col(set, 8);
      r.TopContainerBarcode = Col(set, 9);
      r.TopContainerID = tc;
      // Every housed-at row of the resource's top containers was read above:
      // a container without one has no location, and costs no query.
      housedAtCache_.emplace(r.TopContainerID, std::string());
      FillLocation(r);
      p->Containers.push_back(texts.Add({r.TopContainerIndicator, r.TopContainerTypeID, r.TopContainerBarcode,
                                         r.TopContainerID, r.LocationID, r.LocationName, r.LocationNameSort}));
    }
    Prefetch::Instance in;
    in.Object = static_cast<uint32_t>(object);
    in.Container = it->second;
    in.Fields = texts.Add({Col(set, 2), Col(set, 3), Col(set, 4), Col(set, 5), Col(set, 6)});
    p->Instances.push_back(in);
  });
  release();
  std::stable_sort(p->Instances.begin(), p->Instances.end(),
                   [](const Prefetch::Instance& a, const Prefetch::Instance& b) { return a.Object < b.Object; });
  for (uint32_t i = 0; i < p->Instances.size(); ++i) {
    Prefetch::Object& o = p->Objects[p->Instances[i].Object];
    if (o.InstanceCount++ == 0) o.FirstInstance = i;
  }

  // The digital objects of every object's instances.
  std::string last_instance;
  ForEachRow(set, sql[kDigitalObjects].Sql, {sResourceID},
             [&](int64_t) {
               const int64_t object = objectIndex(Col(set, 1));
               if (object < 0) return;
               std::vector<InstanceRecord>& list = p->DigitalInstances[static_cast<uint32_t>(object)];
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
  release();

  // Everything in the top containers the resource uses (objects of other
  // resources and resource-level instances included).
  ForEachRow(set, sql[kContainerLinks].Sql, {sResourceID},
             [&](int64_t) {
               const int64_t tc = AsIdNumber(Col(set, 1));
               if (tc < 0) return;
               p->ContainerLinks.push_back(
                   Prefetch::ContainerLink{tc, texts.Add({Col(set, 2), Col(set, 3), Col(set, 4), Col(set, 5)})});
             },
             {.Yield = false});
  release();
  std::stable_sort(p->ContainerLinks.begin(), p->ContainerLinks.end(),
                   [](const Prefetch::ContainerLink& a, const Prefetch::ContainerLink& b) {
                     return a.TopContainer < b.TopContainer;
                   });

  // The enumeration values, all at once, unless already read.
  if (!enumerationsLoaded_) LoadEnumerations();

  prefetch_ = std::move(p);
  PrefetchSecondaryLists(sResourceID);
  prefetch_->Queries = reader_->SqlStatementsSubmitted() - before;
  return false;
}

}  // namespace vellory
