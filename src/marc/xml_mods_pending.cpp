// MODS steps not built yet: each writes nothing. The file that builds a
// step removes its hook from here.
#include "marc/xml_mods_writer.h"

namespace vellory {

void ModsRelatedItemStep(ModsDocumentState& /*s*/) {}

}  // namespace vellory
