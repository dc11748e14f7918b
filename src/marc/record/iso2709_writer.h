// The ISO 2709 writer: a record view to one exchange record.
#pragma once

#include <cstddef>
#include <string>

#include "marc/record/record_view.h"

namespace vellory {

struct Iso2709WriteOptions {
  // Text is UTF-8: U+02BE is written as U+02BC.
  bool Utf8 = true;
  // About how long the record will be (the text it was read from, say);
  // the output is sized for it once and grows when the record needs more.
  size_t ExpectedSize = 0;
};

// Appends the record to `out`: the view's leader (with its record length,
// base address and the entry map's last two digits set), a directory entry
// per field written, and the fields, each ended by an end of field, the
// record by an end of record. Live fields with three-character tags are
// written: a control field (tag "00x") with the text of its first subfield
// when that is not empty, any other field with its indicators and live
// subfields when it has one.
//
// False, with `out` as it was, when the view holds no field slot
// (errorText ""), when a field or the whole record is too long for the
// format, or when a field's text holds an end of record (errorText says
// which).
bool WriteIso2709(const MarcRecordView& record, const Iso2709WriteOptions& options, std::string& out,
                  std::string& errorText);

}  // namespace vellory
