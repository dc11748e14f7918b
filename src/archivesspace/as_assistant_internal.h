// What the files of AsAssistant share beyond its header: the prefetched
// resource and small text helpers. Not for callers of the class.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "archivesspace/as_assistant.h"
#include "archivesspace/as_ids.h"
#include "archivesspace/packed_texts.h"
#include "platform/ascii.h"

namespace vellory {

// The prefetched resource. Its texts live in one PackedTexts store, a few
// octets beside each; a record names its texts by one position there and
// the lists are plain arrays, so an object costs about its texts and some
// thirty octets, whatever its number of fields. Ids are kept as numbers: an
// id the database gives is a number's decimal digits, and a text that is
// not one in that form was never given by it.
struct AsAssistant::Prefetch {
  std::string ResourceID;
  // The objects' and instances' texts; the top containers' are apart, as
  // they are read again and again.
  PackedTexts Texts;
  PackedTexts ContainerTexts;
  // Only the fields of label rows are kept (AsPrefetchKeeps::LabelFields).
  bool LabelFields = false;
  // An object's texts and instances are let go once it has been described
  // (AsPrefetchKeeps::LabelFieldsUntilDescribed).
  bool ReleaseDescribed = false;
  // The Fields of an object whose texts were let go.
  static constexpr uint64_t kLetGo = UINT64_MAX;

  // An object row: its 19 columns (kAsObjectColumns, the title decoded) at
  // Fields, or with LabelFields its kAsObjectLabelColumns; its children
  // (ChildList[FirstChild ...]) and its container-pass instances
  // (Instances[FirstInstance ...]).
  struct Object {
    int64_t Id = 0;
    uint64_t Fields = 0;
    // Each object's children and instances end where the next object's
    // begin (the last's at the end of the list).
    uint32_t FirstChild = 0, FirstInstance = 0;
  };
  // By id.
  std::vector<Object> Objects;
  // Object indexes: the children of each object, in the order of their
  // position, one parent after another; the objects at the top of the tree
  // are at TopFirst.
  std::vector<uint32_t> ChildList;
  uint32_t TopFirst = 0, TopCount = 0;

  // A top container the resource's instances use: indicator, type id,
  // barcode, id, location id, location name and its sorting form.
  std::vector<uint64_t> Containers;
  // A container-pass entry: instance type id, child type id and indicator,
  // grandchild type id and indicator at Fields, its top container by index.
  struct Instance {
    uint32_t Object = 0;
    uint32_t Container = 0;
    uint64_t Fields = 0;
  };
  // Grouped by object, each object's in row order.
  std::vector<Instance> Instances;
  // Digital-object-pass entries by object index (instances with at least
  // one digital object; few objects have them).
  std::unordered_map<uint32_t, std::vector<InstanceRecord>> DigitalInstances;

  // A thing in a top container the resource uses: archival object id (""
  // for a resource-level instance), resource id ("" for an object-level
  // one), child type id and indicator at Fields.
  struct ContainerLink {
    int64_t TopContainer = 0;
    uint64_t Fields = 0;
  };
  // By top container, each container's in link order.
  std::vector<ContainerLink> ContainerLinks;

  // Queries the prefetch ran.
  int64_t Queries = 0;

  // The end of the object's children in ChildList, of its instances in
  // Instances.
  uint32_t ChildrenEnd(const Object& o) const {
    const size_t next = static_cast<size_t>(&o - Objects.data()) + 1;
    return next < Objects.size() ? Objects[next].FirstChild : static_cast<uint32_t>(ChildList.size());
  }
  uint32_t InstancesEnd(const Object& o) const {
    const size_t next = static_cast<size_t>(&o - Objects.data()) + 1;
    return next < Objects.size() ? Objects[next].FirstInstance : static_cast<uint32_t>(Instances.size());
  }
  // The object of an id; nullptr for an id not in the resource.
  const Object* Find(std::string_view id) const;
  // The same, and nullptr for an object whose texts were let go.
  const Object* FindKept(std::string_view id) const {
    const Object* o = Find(id);
    return o != nullptr && o->Fields != kLetGo ? o : nullptr;
  }
  // Lets the described object's texts and instances go.
  void LetGo(const Object& o);
  // The container-pass entry's fields, its top container's filled in.
  InstanceRecord InstanceOf(const Instance& in) const;
  // The object's 19 fields (with LabelFields those kept, the others empty).
  void ReadObject(const Object& o, ObjectFields& out) const;
};

// The 19 columns of an object row, in the order ReadObjectRow reads them.
extern const char kAsObjectColumns[];

// The columns of a location row used for its texts.
inline constexpr char kAsLocationColumns[] =
    "hex(building), hex(floor), hex(room), hex(area), hex(coordinate_1_label), "
    "hex(coordinate_1_indicator), hex(coordinate_2_label), hex(coordinate_2_indicator), "
    "hex(coordinate_3_label), hex(coordinate_3_indicator)";
// The display name of a location from those columns (decoded, col[1] to
// col[10]); its sorting form goes to sort.
std::string AsComposeLocation(const std::string col[11], std::string& sort);

// The statements PrefetchResource runs, each with one parameter, the
// resource's id. Each starts from the resource's own objects (their
// root_record_id is indexed) and joins in the order written, so what the
// server reads grows with the resource, not with the database; the plan test
// checks that every table they read is reached through an index.
struct AsPrefetchStatement {
  const char* Name;
  std::string Sql;
};
const std::vector<AsPrefetchStatement>& AsPrefetchStatements();

// Leading and trailing blanks removed.
inline std::string AsTrim(std::string_view s) { return std::string(TrimBlanks(s)); }
// The decimal digits of a database id; false for anything else (ids are
// pasted into statement text only after this check).
inline bool AsIsId(std::string_view s) {
  if (s.empty() || s.size() > 20) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace vellory
