// The public entry of the series numbering sorting forms.
#include "marc/normalize/series_numbering.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

// The SeriesNumbering is built for this one call, so it picks up the record's UTF-8 mode and
// output character set as they stand now.
std::string Utf8MarcRecordClass::NormalizeSeriesNumberForSorting(int32_t NormalizationMode,
                                                                 std::string_view sOriginalHeading,
                                                                 std::string_view sHeading,
                                                                 std::string_view sSeriesSubfieldV) {
  SeriesNumbering series(*this);
  return series.SortForm(NormalizationMode, sOriginalHeading, sHeading, sSeriesSubfieldV);
}

std::string SeriesNumbering::SortForm(int32_t mode, std::string_view sOriginalHeading, std::string_view sHeading,
                                      std::string_view sSeriesSubfieldV) {
  // Modes 1 to 3 read subfield V alone; the two headings matter only to mode 4. An unknown mode is
  // no error: it gives an empty string, which a caller can't tell from an empty form.
  switch (mode) {
    case 1: return r_.NormString(sSeriesSubfieldV, true, "V");
    case 2: return PadNumbersInSeriesNumber(sSeriesSubfieldV);
    case 3: return SeriesNumberNumericSortForm(sSeriesSubfieldV);
    case 4: return SeriesNumberCaptionSortForm(sOriginalHeading, sHeading, sSeriesSubfieldV);
    default: return {};
  }
}

}  // namespace vellory
