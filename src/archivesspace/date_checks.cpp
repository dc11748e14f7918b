// Date checks: dates whose free-text expression stands without a begin and
// an end ("funny" dates), or beside a begin (redundant expressions), listed
// with their record's titles and address; dates whose expression holds a
// line break or a TAB also go to a side file.
//
// One statement reads the dates with their archival object and resource
// (left joins, so a missing record still gives its date with placeholders),
// instead of a look-up per date.
#include <string>

#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/ascii.h"
#include "platform/yield_hook.h"
#include "text/percent.h"
#include "text/text_routines.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// Line feeds, TABs and carriage returns as blanks, runs of blanks as one.
std::string CleanTitle(const std::string& text) {
  // Keeps a title on one line and in one column of the TAB-separated listings: "Letters", CR, LF,
  // "1950" comes out as "Letters 1950". Nothing is trimmed here, so a leading or trailing break
  // stays as one blank.
  return RemoveRepeatedCharacters(TabsAndLineBreaksAsBlanks(text), " ");
}

std::string Trim(const std::string& s) { return std::string(TrimBlanks(s)); }

}  // namespace

void SpecialRoutines::FindResourcesWithFunnyDates(CaptionLabel* step, CaptionLabel* percent) {
  DateCheck(false, step, percent);
}

void SpecialRoutines::YYY_DatesWithRedundantExpressions(CaptionLabel* step, CaptionLabel* percent) {
  DateCheck(true, step, percent);
}

// Shared body of both checks; `redundant` picks the filter and the column order. Writes the legend
// first, then one line per date in order of its id, with a copy to the second file when the
// expression held a break or a TAB.
void SpecialRoutines::DateCheck(bool redundant, CaptionLabel* step, CaptionLabel* percent) {
  SetCaption(step, "Resources with funny dates");
  SetCaption(percent, "0");
  AtomicOutputStream out = OpenDump("AsThingsWithFunnyDates.txt");
  AtomicOutputStream bad = OpenDump("AsThingsWithBadExpressions.txt");

  // Legend: the values of the two enumerations the listing names by id.
  for (const char* name : {"date_certainty", "date_type"}) {
    YieldToUi();
    Run(kFourth, "SELECT id FROM enumeration WHERE name = ?", {name});
    // An enumeration the database lacks just leaves its legend lines out.
    if (!Fetch(kFourth)) continue;
    const std::string enumeration_id = Col(kFourth, 1);
    ForEachRow(kFifth, "SELECT id, hex(value) FROM enumeration_value WHERE enumeration_id = ? ORDER BY id",
               {enumeration_id}, {}, [&](int64_t) {
                 out << "PRELIMINARY\t" << name << '\t' << Col(kFifth, 1) << '\t' << HexToText(Col(kFifth, 2))
                     << "\r\n";
               });
  }

  // Either way the expression must be present and the date must belong to a resource or an
  // archival object. A date with an end but no begin matches neither filter, so neither listing
  // shows it.
  const std::string filter = redundant ? " WHERE (d.resource_id IS NOT NULL OR d.archival_object_id IS NOT NULL)"
                                         " AND d.expression IS NOT NULL AND d.begin IS NOT NULL"
                                       : " WHERE (d.resource_id IS NOT NULL OR d.archival_object_id IS NOT NULL)"
                                         " AND d.expression IS NOT NULL AND d.begin IS NULL AND d.end IS NULL";
  const int32_t total = CountOf(kFourth, "SELECT COUNT(d.id) FROM date d" + filter);
  // Texts travel as hexadecimal digits and HexToText turns them back, so line breaks and non-ASCII
  // octets survive until they are tested below. When a date names both an archival object and a
  // resource, the object's root record decides the resource. The row code reads columns by
  // position from 1, so a column added in the middle shifts the numbers there.
  const std::string sql =
      "SELECT d.id, d.resource_id, d.archival_object_id, hex(d.expression), d.date_type_id, d.begin, d.end, "
      "ao.id, ao.root_record_id, hex(ao.title), r.id, r.ead_id, hex(r.title), r.repo_id "
      "FROM date d LEFT JOIN archival_object ao ON ao.id = d.archival_object_id "
      "LEFT JOIN resource r ON r.id = CASE WHEN d.archival_object_id IS NULL THEN d.resource_id "
      "ELSE ao.root_record_id END" +
      filter + " ORDER BY d.id";
  ForEachRow(kFourth, sql, {}, {.Percent = percent, .Total = total, .Every = 10}, [&](int64_t) {
    const std::string date_id = Col(kFourth, 1);
    std::string resource_id = Col(kFourth, 2);
    const std::string object_id = Col(kFourth, 3);
    const std::string expression = HexToText(Col(kFourth, 4));
    const std::string date_type = EnumerationValue(Col(kFourth, 5));
    const std::string begin = Col(kFourth, 6);
    const std::string end = Col(kFourth, 7);

    std::string cleaned = TabsAndLineBreaksAsBlanks(expression);
    // Compared before runs of blanks are collapsed and the ends trimmed, so only breaks and TABs
    // count: "1950", TAB, "1960" is flagged, while "1950", two blanks, "1960" is merely tidied.
    const bool bad_expression = cleaned != expression;
    cleaned = Trim(RemoveRepeatedCharacters(cleaned, " "));

    std::string ead_id, resource_title, object_title, repository_id;
    bool resource_missing = false;
    if (!object_id.empty()) {
      // Column 8 is ao.id, empty when the join found no archival object. Its root record is then
      // unknown too, so every field gets a placeholder and the resource step below is skipped.
      if (Col(kFourth, 8).empty()) {
        resource_id = "0";
        ead_id = "???";
        resource_title = object_title = "FRAMMIS";
        repository_id = "0";
        resource_missing = true;
      } else {
        resource_id = Col(kFourth, 9);
        object_title = CleanTitle(HexToText(Col(kFourth, 10)));
      }
    }
    if (!resource_missing) {
      // Column 11 is r.id. With the resource gone, the object's own title and the resource id
      // already found are kept.
      if (Col(kFourth, 11).empty()) {
        ead_id = "???";
        resource_title = "FRAMMIS";
        repository_id = "0";
      } else {
        ead_id = Col(kFourth, 12);
        resource_title = CleanTitle(HexToText(Col(kFourth, 13)));
        repository_id = Col(kFourth, 14);
      }
    }
    const std::string url = BuildRecordUrl(resource_id, object_id, "");
    std::string line = cleaned;
    // Both layouts have nine columns, but from the second on they differ: begin and end here,
    // against object id and repository id at the end of the other.
    if (redundant) {
      line.append("\t").append(begin).append("\t").append(end);
      line.append("\t").append(date_type).append("\t").append(date_id).append("\t").append(ead_id);
      line.append("\t").append(resource_title).append("\t").append(object_title).append("\t").append(url);
    } else {
      line.append("\t").append(date_type).append("\t").append(date_id).append("\t").append(ead_id);
      line.append("\t").append(resource_title).append("\t").append(object_title).append("\t").append(url);
      line.append("\t").append(object_id).append("\t").append(repository_id);
    }
    out << line << "\r\n";
    if (bad_expression) {
      bad << cleaned << '\t' << ead_id << '\t' << resource_title << '\t' << resource_id << '\t' << object_id << '\t'
          << object_title << "\r\n";
      bad.flush();
    }
  });
  // Only slots that hold a result set are released.
  for (Slot s : {kFourth, kFifth})
    if (sets_[s] > 0) reader_.ReleaseResultSet(sets_[s]);
  // Closed before the test, because buffered text may fail to reach the disk only at this point.
  out.close();
  bad.close();
  if (!out || !bad) throw SpecialRoutineError("The date listings could not be written whole.");
}

}  // namespace vellory
