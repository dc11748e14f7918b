// The program-wide record object, on which the engine and the other
// subsystems call the record class's text routines.
#pragma once

#include "marc/utf8_marc_record_class.h"

namespace vellory {

// The program-wide record object, created on first use.
Utf8MarcRecordClass& gMarcRecord();

// Drops the program-wide record object; the next gMarcRecord() creates a
// fresh one. For tests and for the start of a new run.
void ResetMarcRecord();

}  // namespace vellory
