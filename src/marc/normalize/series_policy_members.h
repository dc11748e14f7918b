// The twelve series treatment members of a series authority record, by
// name, in the order they are listed (analysis, classification, tracing
// and numbering pattern, of the Library of Congress, of the cooperative
// program and of the local institution).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"

namespace vellory {

struct SeriesPolicyMember {
  std::string_view Name;
  // The member: its value, with the slot of the field it came from in its
  // argument (left as given when none).
  std::string (Utf8MarcRecordClass::*Member)(int64_t&) const;
};

inline constexpr SeriesPolicyMember kSeriesPolicyMembers[] = {
    {"SeriesAnalysisPolicyDlc", &Utf8MarcRecordClass::SeriesAnalysisPolicyDlc},
    {"SeriesClassificationPolicyDlc", &Utf8MarcRecordClass::SeriesClassificationPolicyDlc},
    {"SeriesTracingPolicyDlc", &Utf8MarcRecordClass::SeriesTracingPolicyDlc},
    {"SeriesNumberingPatternDlc", &Utf8MarcRecordClass::SeriesNumberingPatternDlc},
    {"SeriesAnalysisPolicyDpcc", &Utf8MarcRecordClass::SeriesAnalysisPolicyDpcc},
    {"SeriesClassificationPolicyDpcc", &Utf8MarcRecordClass::SeriesClassificationPolicyDpcc},
    {"SeriesTracingPolicyDpcc", &Utf8MarcRecordClass::SeriesTracingPolicyDpcc},
    {"SeriesNumberingPatternDpcc", &Utf8MarcRecordClass::SeriesNumberingPatternDpcc},
    {"SeriesAnalysisPolicyLocal", &Utf8MarcRecordClass::SeriesAnalysisPolicyLocal},
    {"SeriesClassificationPolicyLocal", &Utf8MarcRecordClass::SeriesClassificationPolicyLocal},
    {"SeriesTracingPolicyLocal", &Utf8MarcRecordClass::SeriesTracingPolicyLocal},
    {"SeriesNumberingPatternLocal", &Utf8MarcRecordClass::SeriesNumberingPatternLocal},
};

}  // namespace vellory
