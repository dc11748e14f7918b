// The MODS writer of XMLRecordOut (forms 1 and 5 of a bibliographic
// record): the state of one document and its steps.
//
// WriteModsDocument (xml_mods_writer.cpp) writes the head, runs the steps
// of kModsSteps in order, each appending its top-level elements, and writes
// the tail.
#pragma once

#include <string>

#include "marc/xml/xml_output.h"

namespace vellory {

struct ModsDocumentState {
  XmlWriterContext& C;
  // The authority the name step hands the name assemblers: "naf" in the
  // digital-collection variant, "" otherwise; the originInfo step clears
  // it when it ends (later steps pass authorities of their own).
  std::string NameAuthority;
  // Set once the originInfo step has written a date with keyDate="yes".
  bool KeyDateWritten = false;
};

using ModsStep = void (*)(ModsDocumentState& s);

// The steps, in document order.
void ModsTitleInfoStep(ModsDocumentState& s);            // xml_mods_title.cpp
void ModsNameStep(ModsDocumentState& s);                 // xml_mods_name.cpp
void ModsTypeOfResourceStep(ModsDocumentState& s);       // typeOfResource
void ModsGenreStep(ModsDocumentState& s);                // genre: fixed fields, then 655
void ModsOriginInfoStep(ModsDocumentState& s);           // originInfo, always written
void ModsLanguageStep(ModsDocumentState& s);             // language
void ModsPhysicalDescriptionStep(ModsDocumentState& s);  // physicalDescription
void ModsNotesStep(ModsDocumentState& s);                // abstract, tableOfContents, targetAudience, note
void ModsSubjectHeadingsStep(ModsDocumentState& s);      // subject from the subject headings
void ModsCodedSubjectsStep(ModsDocumentState& s);        // coded, geographic and cartographic subjects
void ModsClassificationStep(ModsDocumentState& s);       // classification
void ModsRelatedItemStep(ModsDocumentState& s);          // relatedItem with part details (xml_mods_related.cpp)
void ModsIdentifierLocationStep(ModsDocumentState& s);   // identifier, then location
void ModsRecordInfoStep(ModsDocumentState& s);           // accessCondition, then recordInfo

inline constexpr ModsStep kModsSteps[] = {
    ModsTitleInfoStep,          ModsNameStep,          ModsTypeOfResourceStep,      ModsGenreStep,
    ModsOriginInfoStep,         ModsLanguageStep,      ModsPhysicalDescriptionStep, ModsNotesStep,
    ModsSubjectHeadingsStep,    ModsCodedSubjectsStep, ModsClassificationStep,      ModsRelatedItemStep,
    ModsIdentifierLocationStep, ModsRecordInfoStep,
};

}  // namespace vellory
