// Fuzz target: MarcRecordIn on arbitrary octets. Every text is either
// refused with a reason or read; a record read is written back, read again
// and must give the same record, and every walk stays inside the store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vellory::Utf8MarcRecordClass;
  setenv("VELLORY_CONFIG_DIR", "/nonexistent-vellory-fuzz", 1);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static Utf8MarcRecordClass r;  // one object, as a file reader uses it
  r.MarcRecordIn(text);
  if (r.FieldCount() == 0 && !r.IsMarc(text)) {
    if (r.IsMarcErrorText().empty()) std::abort();
    return 0;
  }
  if (!r.Store().CheckInvariants().empty()) std::abort();
  if (r.FldMoveTop()) {
    while (r.FldMoveNext(true)) {
      (void)r.FldText();
      if (r.SfdMoveTop()) {
        while (r.SfdMoveNext(true)) (void)r.SfdText();
      }
    }
  }
  const std::string out = r.MarcRecordOut();
  if (!out.empty()) {
    if (!r.IsMarc(out)) std::abort();
    Utf8MarcRecordClass again;
    again.MarcRecordIn(out);
    if (again.MarcRecordOut() != out) std::abort();
  }
  return 0;
}
