// What the files of AsAssistant share beyond its header: the prefetched
// resource and small text helpers. Not for callers of the class.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "archivesspace/as_assistant.h"
#include "platform/ascii.h"

namespace vellory {

// One link of a top container to a thing in it, as the prefetch reads it.
struct PrefetchedContainerLink {
  std::string ArchivalObjectID;  // "" for a resource-level instance
  std::string ResourceID;        // "" for an object-level instance
  std::string ChildTypeID;
  std::string ChildIndicator;
};

struct AsAssistant::Prefetch {
  std::string ResourceID;
  // Object rows by id.
  std::unordered_map<std::string, ObjectFields> Objects;
  // Child ids by parent id, in the order of their position ("" holds the
  // objects at the top of the tree).
  std::unordered_map<std::string, std::vector<std::string>> Children;
  // Container-pass entries by object id, locations filled.
  std::unordered_map<std::string, std::vector<InstanceRecord>> Instances;
  // Digital-object-pass entries by object id (instances with at least one
  // digital object).
  std::unordered_map<std::string, std::vector<InstanceRecord>> DigitalInstances;
  // Things in each top container the resource uses, in link order.
  std::unordered_map<std::string, std::vector<PrefetchedContainerLink>> ContainerLinks;
  // Queries the prefetch ran.
  int64_t Queries = 0;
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
std::string AsComposeLocation(Utf8MarcRecordClass& m, const std::string col[11], std::string& sort);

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
