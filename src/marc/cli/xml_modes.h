// vellory-marc's MARCXML input: a file of any size read record by record
// (RunMarcXmlInput, record_run.h), each record through XmlRecordIn and
// written in the run's form as the ISO 2709 run writes it.
#pragma once

#include "record_run.h"
