// PrefetchResource: a whole resource in a fixed number of queries, so that
// walking thousands of objects costs no query per object. The object is
// made and destroyed here, beside the prefetch it owns.
#include <algorithm>

#include "archivesspace/as_assistant.h"
#include "archivesspace/as_assistant_internal.h"
#include "odbc/vger_reader_dll_class6.h"
#include "text/comparison_form.h"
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

enum PrefetchStep {
  kObjects,
  kHousedAt,
  kContainers,
  kDigitalObjects,
  kContainerLinks,
  kLabelObjects,
  kLabelContainers
};

// The columns of an object row a label prefetch reads: the id, the fields
// it keeps (in the order ReadObject reads them), then the parent and the
// position that place the object in the tree.
constexpr char kAsObjectLabelColumns[] =
    "id, component_id, level_id, other_level, restrictions_apply, suppressed, hex(title), parent_id, position";

// Entries kept in chunks of a fixed size while a statement's rows arrive: the
// driver holds every row of the statement meanwhile, and a growing array
// would add room for twice its entries and, as it moves, its old copy.
template <class T>
class Chunked {
 public:
  void push_back(const T& v) {
    if (chunks_.empty() || chunks_.back().size() == kChunk) {
      chunks_.emplace_back();
      chunks_.back().reserve(kChunk);
    }
    chunks_.back().push_back(v);
    ++size_;
  }
  size_t size() const { return size_; }
  template <class F>
  void ForEach(F&& f) {
    for (std::vector<T>& c : chunks_)
      for (T& v : c) f(v);
  }
  // The entries into `out`, which gets room for exactly as many; each chunk
  // is given back once copied.
  void MoveInto(std::vector<T>& out) {
    out.clear();
    out.reserve(size_);
    for (std::vector<T>& c : chunks_) {
      out.insert(out.end(), c.begin(), c.end());
      std::vector<T>().swap(c);
    }
    chunks_.clear();
    size_ = 0;
  }
  void clear() {
    chunks_.clear();
    size_ = 0;
  }

 private:
  static constexpr size_t kChunk = 4096;
  std::vector<std::vector<T>> chunks_;
  size_t size_ = 0;
};

// Where an object goes in the tree: its parent (-1: at the top of the tree;
// -2: a parent that cannot be in the resource) and its position.
struct Placing {
  int64_t Parent = -1, Position = 0;
};
// While the objects are read, an object's two firsts hold its placing (the
// database's ids and positions fit in 32 bits); one that does not fit is
// marked so and kept aside with its id.
constexpr uint32_t kPlacedAside = UINT32_MAX;
template <class Object>
bool PutPlacing(Object& o, const Placing& pl) {
  const bool fits =
      pl.Parent >= -2 && pl.Parent < int64_t{UINT32_MAX} - 3 && pl.Position >= INT32_MIN && pl.Position <= INT32_MAX;
  o.FirstChild = fits ? static_cast<uint32_t>(pl.Parent + 2) : kPlacedAside;
  o.FirstInstance = fits ? static_cast<uint32_t>(static_cast<int32_t>(pl.Position)) : 0;
  return fits;
}
template <class Object>
Placing PlacingOf(const Object& o) {
  return Placing{static_cast<int64_t>(o.FirstChild) - 2, static_cast<int32_t>(o.FirstInstance)};
}
struct PlacedAside {
  int64_t Id;
  Placing Place;
};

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
      {"objects for labels",
       std::string("SELECT ") + kAsObjectLabelColumns + " FROM archival_object WHERE root_record_id = ?"},
      // The container pass without what label rows never show (the instance
      // type and the barcode).
      {"containers for labels",
       "SELECT STRAIGHT_JOIN I.archival_object_id, S.type_2_id, S.indicator_2, S.type_3_id, S.indicator_3, "
       "T.indicator, T.type_id, T.id FROM archival_object A "
       "JOIN instance I ON I.archival_object_id = A.id JOIN sub_container S ON S.instance_id = I.id "
       "JOIN top_container_link_rlshp L ON L.sub_container_id = S.id "
       "JOIN top_container T ON T.id = L.top_container_id WHERE A.root_record_id = ? ORDER BY I.id, S.id, L.id"},
  };
  return statements;
}

void AsAssistant::Prefetch::LetGo(const Object& o) {
  if (o.Fields == kLetGo) return;
  Texts.Release(o.Fields);
  for (uint32_t k = o.FirstInstance, end = InstancesEnd(o); k < end; ++k) Texts.Release(Instances[k].Fields);
  Objects[static_cast<size_t>(&o - Objects.data())].Fields = kLetGo;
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
  if (LabelFields) {
    out = ObjectFields{};
    next(out.ComponentID);
    next(out.LevelID);
    next(out.OtherLevel);
    next(out.RestrictionsApply);
    next(out.Suppressed);
    next(out.Title);
    return;
  }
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
  if (!LabelFields) r.InstanceTypeID = f.Next();
  r.ChildTypeID = f.Next();
  r.ChildIndicator = f.Next();
  r.GrandchildTypeID = f.Next();
  r.GrandchildIndicator = f.Next();
  PackedTexts::Reader c(ContainerTexts, Containers[in.Container]);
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

// The steps of PrefetchResource, in the order it takes them, each reading
// one statement's rows into the prefetch (the locations into the class's
// caches). Each statement's rows are released as soon as they are read, so
// that the driver's copy of one never stays beside the next.
class AsAssistant::PrefetchReader {
 public:
  PrefetchReader(AsAssistant& a, Prefetch& p, const std::string& resource)
      : a_(a), p_(p), resource_(resource), set_(a.prefetchRs_), sql_(AsPrefetchStatements()) {}

  // The objects, each stored as its row arrives, its placing in its firsts
  // until every object has its place; then in the order of their ids.
  void ReadObjects();
  // Each object's children, and the top of the tree, in position order.
  void ListChildren();
  // The locations of the top containers the resource uses, through the
  // housed-at cache (the first housed-at row of each container) and the
  // location cache, in one statement.
  void ReadLocations();
  // The container pass of every object: the top container's texts, its
  // location found once, stored once per container; the instances grouped
  // by object.
  void ReadInstances();
  // The digital objects of every object's instances.
  void ReadDigitalObjects();
  // Everything in the top containers the resource uses (objects of other
  // resources and resource-level instances included).
  void ReadContainerLinks();

 private:
  void Release() {
    if (set_ > 0) a_.reader_->ReleaseResultSet(set_);
  }
  static int64_t ParentOf(const std::string& parent) {
    return parent.empty() ? -1 : (AsIdNumber(parent) < 0 ? -2 : AsIdNumber(parent));
  }
  void Place(Prefetch::Object& o, const Placing& pl) {
    if (!PutPlacing(o, pl)) aside_.push_back(PlacedAside{o.Id, pl});
  }
  Placing PlaceOf(const Prefetch::Object& o) const {
    if (o.FirstChild != kPlacedAside) return PlacingOf(o);
    auto it = std::lower_bound(aside_.begin(), aside_.end(), o.Id,
                               [](const PlacedAside& a, int64_t id) { return a.Id < id; });
    return it->Place;
  }
  int64_t ObjectIndex(const std::string& id) const {
    const Prefetch::Object* o = p_.Find(id);
    return o == nullptr ? -1 : o - p_.Objects.data();
  }

  AsAssistant& a_;
  Prefetch& p_;
  const std::string& resource_;
  int64_t& set_;
  const std::vector<AsPrefetchStatement>& sql_;
  std::vector<PlacedAside> aside_;  // placings that do not fit an object's firsts
};

void AsAssistant::PrefetchReader::ReadObjects() {
  PackedTexts& texts = p_.Texts;
  {
    Chunked<Prefetch::Object> objects;
    if (p_.LabelFields) {
      a_.ForEachRow(set_, sql_[kLabelObjects].Sql, {resource_}, [&](int64_t) {
        const int64_t number = AsIdNumber(a_.Col(set_, 1));
        if (number < 0) return;  // not an id the database gives: no caller could name it
        std::string c[7];
        for (int k = 1; k <= 6; ++k) c[k] = a_.Col(set_, k + 1);
        c[6] = HexToText(c[6]);
        Prefetch::Object o;
        o.Id = number;
        o.Fields = texts.Add({c[1], c[2], c[3], c[4], c[5], c[6]});
        Place(o, Placing{ParentOf(a_.Col(set_, 8)), PositionValue(a_.Col(set_, 9))});
        objects.push_back(o);
      });
    } else {
      a_.ForEachRow(set_, sql_[kObjects].Sql, {resource_}, [&](int64_t) {
        const std::string id = a_.Col(set_, 1);
        const int64_t number = AsIdNumber(id);
        std::string c[20];
        for (int k = 1; k <= 19; ++k) c[k] = a_.Col(set_, k + 1);
        c[18] = HexToText(c[18]);
        if (number < 0) return;  // not an id the database gives: no caller could name it
        Prefetch::Object o;
        o.Id = number;
        o.Fields = texts.Add({c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13], c[14],
                              c[15], c[16], c[17], c[18], c[19]});
        Place(o, Placing{ParentOf(c[8]), PositionValue(c[10])});
        objects.push_back(o);
      });
    }
    Release();
    objects.MoveInto(p_.Objects);
  }
  // By id (the rows mostly come so already).
  auto byId = [](const Prefetch::Object& a, const Prefetch::Object& b) { return a.Id < b.Id; };
  if (!std::is_sorted(p_.Objects.begin(), p_.Objects.end(), byId))
    std::sort(p_.Objects.begin(), p_.Objects.end(), byId);
  std::sort(aside_.begin(), aside_.end(), [](const PlacedAside& a, const PlacedAside& b) { return a.Id < b.Id; });
}

void AsAssistant::PrefetchReader::ListChildren() {
  // Children by parent (the top of the tree first), each parent's in the
  // order of their position, equal positions in the order of their ids.
  constexpr uint32_t kTop = UINT32_MAX;
  struct Child {
    uint32_t Parent;
    uint32_t Index;  // objects are by id, so the index orders by id too
    int64_t Position;
  };
  std::vector<Child> children;
  children.reserve(p_.Objects.size());
  for (uint32_t i = 0; i < p_.Objects.size(); ++i) {
    const Placing pl = PlaceOf(p_.Objects[i]);
    const int64_t up_id = pl.Parent;
    uint32_t parent = kTop;
    if (up_id == -2) continue;
    if (up_id >= 0) {
      auto up = std::lower_bound(p_.Objects.begin(), p_.Objects.end(), up_id,
                                 [](const Prefetch::Object& o, int64_t v) { return o.Id < v; });
      if (up == p_.Objects.end() || up->Id != up_id) continue;  // a parent outside the resource: never listed
      parent = static_cast<uint32_t>(up - p_.Objects.begin());
    }
    children.push_back(Child{parent, i, pl.Position});
  }
  std::vector<PlacedAside>().swap(aside_);
  std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
    if (a.Parent != b.Parent) return a.Parent == kTop || (b.Parent != kTop && a.Parent < b.Parent);
    return a.Position != b.Position ? a.Position < b.Position : a.Index < b.Index;
  });
  // The top of the tree first, then each object's children where the
  // next object's begin.
  p_.ChildList.reserve(children.size());
  for (const Child& c : children) p_.ChildList.push_back(c.Index);
  size_t at = 0;
  while (at < children.size() && children[at].Parent == kTop) ++at;
  p_.TopFirst = 0;
  p_.TopCount = static_cast<uint32_t>(at);
  for (uint32_t i = 0; i < p_.Objects.size(); ++i) {
    p_.Objects[i].FirstChild = static_cast<uint32_t>(at);
    while (at < children.size() && children[at].Parent == i) ++at;
  }
}

void AsAssistant::PrefetchReader::ReadLocations() {
  std::unordered_map<std::string, std::string> housed;
  a_.ForEachRow(set_, sql_[kHousedAt].Sql, {resource_},
                [&](int64_t) {
                  std::string tc = a_.Col(set_, 1);
                  if (!housed.count(tc)) housed.emplace(tc, a_.Col(set_, 2));  // the first housed-at row counts
                  std::string id = a_.Col(set_, 3);
                  if (id.empty() || a_.locationCache_.Exists(id)) return;
                  std::string col[11], sort;
                  for (int c = 1; c <= 10; ++c) col[c] = HexToText(a_.Col(set_, c + 3));
                  std::string display = AsComposeLocation(col, sort);
                  a_.locationCache_.Add(id, display + "\t" + sort);
                },
                {.Yield = false});
  Release();
  for (auto& [tc, location] : housed) a_.housedAtCache_[tc] = location;
}

void AsAssistant::PrefetchReader::ReadInstances() {
  PackedTexts& texts = p_.Texts;
  std::unordered_map<std::string, uint32_t> containerIndex;
  Chunked<Prefetch::Instance> instances;
  // The label statement's columns are those of the other without the
  // instance type (2) and the barcode (9).
  const bool label = p_.LabelFields;
  auto col = [&](int64_t c) { return a_.Col(set_, !label ? c : c - (c > 2) - (c > 9)); };
  a_.ForEachRow(set_, sql_[label ? kLabelContainers : kContainers].Sql, {resource_}, [&](int64_t) {
    const int64_t object = ObjectIndex(col(1));
    if (object < 0) return;
    std::string tc = col(10);
    auto [it, added] = containerIndex.emplace(tc, static_cast<uint32_t>(p_.Containers.size()));
    if (added) {
      InstanceRecord r;
      r.TopContainerIndicator = col(7);
      r.TopContainerTypeID = col(8);
      if (!label) r.TopContainerBarcode = col(9);
      r.TopContainerID = tc;
      // Every housed-at row of the resource's top containers was read before:
      // a container without one has no location, and costs no query.
      a_.housedAtCache_.emplace(r.TopContainerID, std::string());
      a_.FillLocation(r);
      p_.Containers.push_back(
          p_.ContainerTexts.Add({r.TopContainerIndicator, r.TopContainerTypeID, r.TopContainerBarcode, r.TopContainerID,
                                 r.LocationID, r.LocationName, r.LocationNameSort}));
    }
    Prefetch::Instance in;
    in.Object = static_cast<uint32_t>(object);
    in.Container = it->second;
    in.Fields =
        label ? texts.Add({col(3), col(4), col(5), col(6)}) : texts.Add({col(2), col(3), col(4), col(5), col(6)});
    instances.push_back(in);
  });
  Release();
  // Grouped by object, each object's in row order: counted, then placed.
  std::vector<uint32_t> placed(p_.Objects.size(), 0);
  instances.ForEach([&placed](const Prefetch::Instance& in) { ++placed[in.Object]; });
  uint32_t first = 0;
  for (size_t i = 0; i < p_.Objects.size(); ++i) {
    p_.Objects[i].FirstInstance = first;
    first += placed[i];
    placed[i] = 0;
  }
  p_.Instances.resize(instances.size());
  instances.ForEach([&](const Prefetch::Instance& in) {
    p_.Instances[p_.Objects[in.Object].FirstInstance + placed[in.Object]++] = in;
  });
}

void AsAssistant::PrefetchReader::ReadDigitalObjects() {
  std::string last_instance;
  a_.ForEachRow(set_, sql_[kDigitalObjects].Sql, {resource_},
                [&](int64_t) {
                  const int64_t object = ObjectIndex(a_.Col(set_, 1));
                  if (object < 0) return;
                  std::vector<InstanceRecord>& list = p_.DigitalInstances[static_cast<uint32_t>(object)];
                  std::string instance = a_.Col(set_, 2);
                  if (list.empty() || instance != last_instance) list.emplace_back();
                  last_instance = instance;
                  DigitalObjectRecord& d = list.back().DigitalObjects.Append();
                  d.ID = a_.Col(set_, 3);
                  d.Publish = IsTrue(a_.Col(set_, 4));
                  d.Title = HexToText(a_.Col(set_, 5));
                  d.TextualIdentifier = a_.Col(set_, 6);
                },
                {.Yield = false});
  Release();
}

void AsAssistant::PrefetchReader::ReadContainerLinks() {
  a_.ForEachRow(set_, sql_[kContainerLinks].Sql, {resource_},
                [&](int64_t) {
                  const int64_t tc = AsIdNumber(a_.Col(set_, 1));
                  if (tc < 0) return;
                  p_.ContainerLinks.push_back(Prefetch::ContainerLink{
                      tc, p_.Texts.Add({a_.Col(set_, 2), a_.Col(set_, 3), a_.Col(set_, 4), a_.Col(set_, 5)})});
                },
                {.Yield = false});
  Release();
  std::stable_sort(p_.ContainerLinks.begin(), p_.ContainerLinks.end(),
                   [](const Prefetch::ContainerLink& a, const Prefetch::ContainerLink& b) {
                     return a.TopContainer < b.TopContainer;
                   });
}

bool AsAssistant::PrefetchResource(const std::string& sResourceID, AsPrefetchKeeps keeps) {
  if (!EnsureConnected()) return true;
  ForgetPrefetch();
  auto p = std::make_unique<Prefetch>();
  p->ResourceID = sResourceID;
  p->LabelFields = keeps != AsPrefetchKeeps::Everything;
  p->ReleaseDescribed = keeps == AsPrefetchKeeps::LabelFieldsUntilDescribed;
  const int64_t before = reader_->SqlStatementsSubmitted();
  {
    PrefetchReader read(*this, *p, sResourceID);
    read.ReadObjects();
    read.ListChildren();
    read.ReadLocations();
    read.ReadInstances();
    read.ReadDigitalObjects();
    // A label prefetch leaves the things of the containers to the database:
    // label rows never list a container's things.
    if (!p->LabelFields) read.ReadContainerLinks();
  }

  // The enumeration values, all at once, unless already read.
  if (!enumerationsLoaded_) LoadEnumerations();

  prefetch_ = std::move(p);
  PrefetchSecondaryLists(sResourceID);
  prefetch_->Queries = reader_->SqlStatementsSubmitted() - before;
  return false;
}

}  // namespace vellory
