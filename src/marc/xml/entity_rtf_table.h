// The entity table of XmlUnconditionTextForRTF (243 names, written by
// tools/entity_names.py into entity_rtf_table.inc), rows of the kind the
// other entity tables hold (text/entity_tables.h).
#pragma once

#include <span>
#include <string_view>

#include "text/entity_tables.h"

namespace vellory {

// The table, and its row whose name or numeric form is `name` (nullptr when
// none).
std::span<const EntityRow> RtfReferenceEntityTable();
const EntityRow* FindRtfReferenceEntity(std::string_view name);

}  // namespace vellory
