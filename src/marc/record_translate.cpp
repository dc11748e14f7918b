// Translation of one field's text from MARC-8 to UTF-8.
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"

namespace vellory {

// The MARC-8 translation (escape sequences, the East Asian tables, combining
// marks moved after their base letters, the nonfiling indicator recounted)
// fills this member. Until then the field's text comes back unchanged and
// nothing is reported as changed or in error.
void Utf8MarcRecordClass::TranslateMarc2Utf8OneField(std::string_view /*sMarcRecordFormat*/, std::string_view /*sTag*/,
                                                     std::string& /*sIndicators*/, std::string& /*sField*/,
                                                     bool& bChanged, bool& bError) {
  bChanged = false;
  bError = false;
}

}  // namespace vellory
