// Caption helpers of the ArchivesSpace label walks: a date range as text, an
// object's caption with its first date, and a title with its markup removed.
#pragma once

#include <string>
#include <string_view>

namespace vellory {

// A date as label text: the expression when there is one; else "" without
// a begin; else begin (with "approximately " before it or "?" after it by
// the certainty's name) and, with an end, " to " (when either holds "-") or
// "-" and the end.
std::string DateRangeText(std::string_view expression, std::string_view begin, std::string_view end,
                          std::string_view certainty_name);

// An object's caption: title + ", " + the first date's text; the title alone
// without dates or when the date gives no text; the date's text for an
// untitled object with dates; "Caption missing" with neither.
std::string CaptionWithDates(std::string_view title, bool has_dates, std::string_view expression,
                             std::string_view begin, std::string_view end, std::string_view certainty_name);

// Every tag removed (a "<" without a later ">" and what follows stay), then
// character references decoded and line breaks removed.
std::string StripTagsAndUnescape(std::string_view text);

}  // namespace vellory
