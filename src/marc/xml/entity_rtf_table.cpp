// The entity table of XmlUnconditionTextForRTF (rows generated into
// entity_rtf_table.inc) and its index by name and numeric form.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "marc/xml/entity_rtf_table.h"

namespace vellory {

namespace {

constexpr EntityRow kRtfReferenceEntities[] = {
#include "marc/xml/entity_rtf_table.inc"
};

struct RtfIndex {
  std::vector<std::string> NumericNames;
  std::unordered_map<std::string_view, const EntityRow*> Rows;

  RtfIndex() {
    NumericNames.reserve(std::size(kRtfReferenceEntities));
    for (const EntityRow& row : kRtfReferenceEntities) {
      Rows.emplace(row.Name, &row);
      if (row.HasNumericForm) NumericNames.push_back("#" + std::to_string(row.CodePoint));
    }
    // The vector is complete: its strings no longer move.
    size_t k = 0;
    for (const EntityRow& row : kRtfReferenceEntities)
      if (row.HasNumericForm) Rows.emplace(NumericNames[k++], &row);
  }
};

}  // namespace

std::span<const EntityRow> RtfReferenceEntityTable() { return kRtfReferenceEntities; }

const EntityRow* FindRtfReferenceEntity(std::string_view name) {
  static const RtfIndex index;
  const auto it = index.Rows.find(name);
  return it == index.Rows.end() ? nullptr : it->second;
}

}  // namespace vellory
