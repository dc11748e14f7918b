// Identifier matching: the rows of a workbook that name a digital object
// with its box and folder are matched with the archival objects of one
// resource that sit in that box and folder, and written, with the object's
// ref_id, into a copy of a template workbook. Rows without a match and
// box/folder pairs used by more than one row go to a scratch file.
//
// The box/folder map of the resource is read in one statement; each input
// row then costs one look-up in memory.
#include <filesystem>
#include <string>
#include <unordered_map>

#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/atomic_stream.h"
#include "platform/workbook.h"
#include "platform/workbook_writer.h"
#include "platform/yield_hook.h"
#include "text/percent.h"

namespace vellory {

namespace {

// A box or folder number padded on the left with zeros to five characters;
// a longer number is kept whole, so two boxes never share a key.
std::string PadIndicator(std::string_view s) {
  std::string out;
  if (s.size() < 5) out.assign(5 - s.size(), '0');
  out.append(s);
  return out;
}

}  // namespace

std::string BoxFolderKey(std::string_view box, std::string_view folder) {
  return PadIndicator(box) + "/" + PadIndicator(folder);
}

void SpecialRoutines::YYY_FindIdentifier(CaptionLabel* step, CaptionLabel* percent, const std::string& sEadID,
                                         const std::string& sSourceSpreadsheet,
                                         const std::string& sSpreadsheetTemplate) {
  SetCaption(step, "Preparation");
  const size_t slash = sSourceSpreadsheet.find_last_of("/\\");
  if (slash == std::string::npos)
    throw SpecialRoutineError("The source workbook \"" + sSourceSpreadsheet +
                              "\" must be given with its folder, which receives the output workbook.");
  const std::string folder = sSourceSpreadsheet.substr(0, slash + 1);
  std::string output_path, scratch_path, error;
  if (!CheckedDumpPath(folder, sEadID + ".xlsx", output_path, error) ||
      !CheckedDumpPath(folder, sEadID + ".Scratch.txt", scratch_path, error))
    throw SpecialRoutineError(error);
  // The scratch file replaces its name (never writing through a link) and
  // takes its place only once it is written whole.
  AtomicOutputStream scratch;
  if (!scratch.Open(scratch_path, kOutputFileMode, LinkPolicy::ReplaceName))
    throw SpecialRoutineError("The file \"" + scratch_path + "\" cannot be written.");

  SetCaption(step, "Find resource ID from EAD ID");
  Run(kFirst, "SELECT id FROM resource WHERE ead_id = ?", {sEadID});
  const std::string resource_id = Fetch(kFirst) ? Col(kFirst, 1) : std::string();
  if (resource_id.empty()) {
    Message("Frammis!");
    return;
  }

  SetCaption(step, "Submit count query");
  const int32_t total =
      CountOf(kFirst, "SELECT COUNT(id) FROM archival_object WHERE root_record_id = ?", {resource_id});
  SetCaption(step, "Submit main query");
  const char* const containers =
      "SELECT ao.id, ao.ref_id, tc.indicator, sc.indicator_2 FROM archival_object ao "
      "JOIN instance i ON i.archival_object_id = ao.id JOIN sub_container sc ON sc.instance_id = i.id "
      "JOIN top_container_link_rlshp l ON l.sub_container_id = sc.id JOIN top_container tc ON tc.id = "
      "l.top_container_id "
      "WHERE ao.root_record_id = ? ORDER BY ao.id, i.id, sc.id";
  std::unordered_map<std::string, std::string> objects;  // key -> ref_id of the first object
  std::string last_object;
  int32_t count = 0;
  SetCaption(step, "Build dictionary");
  // The percentage counts objects, not rows: an object has a row per
  // container.
  ForEachRow(kFirst, containers, {resource_id}, {}, [&](int64_t) {
    const std::string object_id = Col(kFirst, 1);
    if (object_id != last_object) {
      last_object = object_id;
      ++count;
      if (count % 10 == 0) SetCaption(percent, std::to_string(WholePercent(count, total)));
    }
    objects.emplace(BoxFolderKey(Col(kFirst, 3), Col(kFirst, 4)), Col(kFirst, 2));
  });
  if (sets_[kFirst] > 0) reader_.ReleaseResultSet(sets_[kFirst]);

  SetCaption(step, "Process spreadsheet");
  SetCaption(percent, "0");
  Workbook input = Workbook::Open(sSourceSpreadsheet);
  if (input.Sheets().empty())
    throw SpecialRoutineError("The workbook \"" + sSourceSpreadsheet + "\" holds no worksheet.");
  const Worksheet sheet = input.ReadSheet(0);
  YieldToUi();

  // Extent: the last row of column A before a run of more than ten empty cells.
  int64_t last_row = 0;
  for (int64_t row = 1, empty = 0; empty <= 10; ++row) {
    YieldToUi();
    if (sheet.Cell(row, 1).empty()) {
      ++empty;
    } else {
      last_row = row;
      empty = 0;
    }
  }

  std::vector<CellValue> cells;
  std::unordered_map<std::string, std::string> used;  // key -> column A of the first row that used it
  int64_t output_row = 5;
  for (int64_t row = 2, empty = 0;; ++row) {
    YieldToUi();
    if (row % 10 == 0) SetCaption(percent, std::to_string(WholePercent(row, last_row)));
    const std::string a(sheet.Cell(row, 1));
    if (a.empty()) {
      if (++empty > 10) break;
      continue;
    }
    empty = 0;
    const std::string c(sheet.Cell(row, 3));
    const std::string f(sheet.Cell(row, 6));
    const std::string key = BoxFolderKey(sheet.Cell(row, 4), sheet.Cell(row, 5));
    auto match = objects.find(key);
    if (match == objects.end()) {
      scratch << "No B/F for " << key << '\t' << c << "\r\n";
      continue;
    }
    ++output_row;
    auto seen = used.find(key);
    if (seen != used.end()) {
      scratch << "B/F " << key << " used multiple times; title " << c << "\r\n";
      if (seen->second == a) scratch << "SAME DIGITIAL OBJECT IDENTIFIER!!!\r\n";
    } else {
      used.emplace(key, a);
    }
    const std::string r = std::to_string(output_row);
    cells.push_back({"B" + r, resource_id, CellType::Number});
    cells.push_back({"C" + r, sEadID, CellType::Text});
    cells.push_back({"E" + r, match->second, CellType::Text});
    cells.push_back({"F" + r, a, CellType::Text});
    cells.push_back({"G" + r, c, CellType::Text});
    cells.push_back({"H" + r, "TRUE", CellType::Boolean});
    cells.push_back({"I" + r, f, CellType::Text});
    cells.push_back({"J" + r, f, CellType::Text});
  }
  if (!scratch.Commit()) throw SpecialRoutineError("The file \"" + scratch_path + "\" could not be written whole.");
  WriteWorkbookFromTemplate(sSpreadsheetTemplate, output_path, "Data", cells);
}

}  // namespace vellory
