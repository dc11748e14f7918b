// Containers and box records: the container line and keys of a row, the
// register of top containers (one box record per box), the per-box series
// lists and the only-these-top-containers setting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "labels/source_row.h"

namespace vellory {

struct RunContext;
struct RunValues;
struct SourceState;

// The container step of the row parser. True when the only-these-top-
// containers filter refuses the row; otherwise false with work.Accepted
// telling whether the row was taken.
bool BuildContainerFields(RunContext& run, SourceRow& row, bool filterActive, RowWorkValues& work);

// Registers a top container once per run, with its box record.
void AddTopContainer(RunContext& run, std::string_view type, int32_t boxTitleCount, std::string_view boxTitle1,
                     std::string_view boxTitle2, std::string_view boxTitle3, std::string_view indicator);

// Appends a box record (a copy of the template) to the run values unless
// the type is "Folder"; room is reserved once for as many records as the
// source has folder labels. Returns the new record's index, or 0 when none
// was added.
int32_t AddBoxRecord(RunValues& values, const SourceState& source, std::string_view type, std::string_view indicator,
                     bool isBlankNumberBox, std::string_view boxTitle1, std::string_view boxTitle2,
                     std::string_view boxTitle3);

// The form of a container indicator in sort keys: its leading number
// without leading zeros, filled on the left with "0" to `width` digits, then
// the rest as it stands ("2a" -> "00002a", "4-5" -> "00004-5"), so folders
// order by their number first and by the rest after it; a number longer than
// the width is preceded by one ":" per extra digit, so it sorts after every
// shorter one. An indicator without a leading number is filled with "0" as
// a whole ("b" -> "0000b").
void AppendIndicatorSortForm(std::string& out, std::string_view indicator, size_t width);
std::string IndicatorSortForm(std::string_view indicator, size_t width);

// Upper-cased type + ":" + the indicator's sort form (width 5) per level,
// levels joined by " ".
std::string ContainerSortKey(std::string_view type1, std::string_view number1, std::string_view type2,
                             std::string_view number2, std::string_view type3, std::string_view number3);

// The text, filled on the left to `width` with the pad's first character;
// never cut. Every container key pads its indicator this way, so two
// different boxes never share a key, however long their indicators.
std::string PadLeftTo(std::string_view text, int32_t width, std::string_view pad);

// The key of a top container in the run's registers (boxes, restrictions,
// series): type + ":" + indicator padded to 5 with "0".
std::string TopContainerKey(std::string_view type, std::string_view indicator);

// Parses the theme's AsOnlyTheseTopContainers into its lookup form
// (TAB-delimited) and the quoted SQL list; counts the entries.
void ParseTopContainerList(RunContext& run, bool& topContainerWalk, std::string& sqlList, int32_t& count);

}  // namespace vellory
