// OCLC control numbers of 035 $a: the recogniser that gives their one
// standard form. SfdAdd uses it to store the standard form and to drop a
// second 035 with the same number (RemoveDuplicateOclcNumbers).
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "text/module_utils.h"

namespace vellory {

bool Utf8MarcRecordClass::NormalizeOclcNumber(std::string_view text, std::string& standardForm) {
  bool oclc = text.size() >= 7 && EqualsIgnoreAsciiCase(text.substr(0, 7), "(OCoLC)");
  if (!oclc) {
    const std::string_view prefix = text.substr(0, 3);
    oclc = prefix == "ocm" || prefix == "ocl" || prefix == "ocn";
  }
  // "oc" and a digit 1-9, or "oc" alone; "on" and a digit 1-9, the prefix
  // the standard form gives numbers above 999999999.
  const bool digitFollows = text.size() > 2 && text[2] >= '1' && text[2] <= '9';
  if (!oclc) oclc = text.substr(0, 2) == "oc" && (text.size() == 2 || digitFollows);
  if (!oclc) oclc = text.substr(0, 2) == "on" && digitFollows;
  if (!oclc) return false;
  standardForm = FormatOclcNumber(text, oclcNumbersHaveLeadingZeroes_, !removeOclcAlphabeticPrefix_, true);
  return true;
}

std::string_view Utf8MarcRecordClass::OclcNumberAsRead(int64_t slot, std::string_view text) {
  if (!NormalizeOclcNumber(text, oclcReadForm_)) return text;
  // The first $a of every other 035 is compared, as SfdAdd compares it.
  std::string other;
  for (const MarcFieldView f : RecordView().Fields()) {
    if (f.Slot() == slot || f.Tag() != "035") continue;
    bool duplicate = false;
    for (const MarcSubfieldView s : f.Subfields()) {
      if (s.Code() != "a") continue;
      duplicate = NormalizeOclcNumber(s.Text(), other) && other == oclcReadForm_;
      break;
    }
    if (duplicate) {
      if (FieldEntry* e = store_.Field(slot)) e->Deleted = true;
      ++duplicateOclcFieldsDropped_;
      break;
    }
  }
  return oclcReadForm_;
}

}  // namespace vellory
