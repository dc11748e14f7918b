// The ArchivesSpace routines in one table: the keywords of the special-routine
// dispatcher (SpecialRoutines::ProgrammerDefinedRoutine) and the commands of
// vellory-report, each with the member it runs and the words its parameters
// take. The dispatcher finds its routine here, vellory-report its commands
// and its usage text, and the tests walk it; a routine is added with one row.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vellory {

class AsAssistant;
class CaptionLabel;
class SpecialRoutines;

// What a routine of the table is given.
struct AsRoutineCall {
  // The dispatcher's routines: set for the rows with a keyword.
  SpecialRoutines* Routines = nullptr;
  // The access class, whose own members some rows run (the agents, shelf-list
  // and container reports).
  AsAssistant* Access = nullptr;
  // The caller's step and percentage captions (either may be null).
  CaptionLabel* Step = nullptr;
  CaptionLabel* Percent = nullptr;
  // The routine's own copies of the caller's texts and flag.
  std::array<std::string, 3> Parameters;
  bool Flag = false;
  // Where a routine that answers with a text puts it (ListBuildings).
  std::function<void(const std::string&)> Print;
};

struct AsRoutine {
  // The dispatcher's keyword, compared exactly; empty: a command only.
  std::string_view Keyword;
  // The vellory-report command; empty: reached as "Special KEYWORD" only.
  std::string_view Command;
  // The member the row runs.
  std::string_view Member;
  // Its parameters as vellory-report's usage shows them.
  std::string_view Usage;
  // Parameters a command must be given.
  size_t MinParameters = 0;
  // Runs the routine; false with a sentence in error when it failed.
  bool (*Run)(const AsRoutineCall& call, std::string& error) = nullptr;
};

// Every routine, the dispatcher's keywords first in the order they are
// tested, then the commands that have no keyword.
std::span<const AsRoutine> AsRoutines();

// The row of a dispatcher keyword or of a vellory-report command; null when
// none has it.
const AsRoutine* FindAsRoutineByKeyword(std::string_view keyword);
const AsRoutine* FindAsRoutineByCommand(std::string_view command);

}  // namespace vellory
