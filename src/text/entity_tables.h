// The entity tables of the character-reference decoders
// (character_references.h): the record-class table of XmlUnconditionText
// (253 names, accented letters decomposed) and the module table of
// DecodeCharacterReferences (79 names, precomposed). The record class's
// XmlUnconditionTextForRTF has a third table of these rows
// (src/marc/xml/entity_rtf_table.h). Rows in the order the tables are
// searched.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vellory {

struct EntityRow {
  std::string_view Name;
  int32_t CodePoint;        // the character the HTML 4 set gives the name; 0 for none
  bool HasNumericForm;      // also found as "#" + CodePoint
  const char* Replacement;  // UTF-8 text; nullptr: the character of CodePoint
  bool Stays = false;       // a reference to this row is left as it is
};

std::span<const EntityRow> RecordClassEntityTable();
std::span<const EntityRow> ModuleEntityTable();

// The replacement text of a row ("" for a row that stays).
std::string EntityReplacement(const EntityRow& row);

// The row whose name or numeric form ("#233") is `name`; nullptr when none.
const EntityRow* FindRecordClassEntity(std::string_view name);
const EntityRow* FindModuleEntity(std::string_view name);

}  // namespace vellory
