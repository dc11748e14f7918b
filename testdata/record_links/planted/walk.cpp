// Fixture for tools/check_record_links.py: a walk that follows the links by
// hand (reported), and links named where the check allows them.
#include <cstdint>

#include "store.h"

namespace planted {

// Reported: a read-only walk along NextIndex.
int64_t CountFields(const Store& store) {
  int64_t n = 0;
  for (int64_t i = store.First; i >= 0; i = store.Fields[i].NextIndex) ++n;
  return n;
}

// Not reported: the link is named only in a comment (NextIndex) and a text.
const char* Words() { return "PrevIndex and NextIndex"; }

// Not reported when the test allows this function: it relinks.
void Relink(Entry& e, int64_t next) {
  e.NextIndex = next;
  e.PrevIndex = -1;
}

}  // namespace planted
