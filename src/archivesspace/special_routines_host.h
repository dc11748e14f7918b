// Running a special routine for a host without a window (the command line):
// its own reader on the given connection, captions written as lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellory {

class AsAssistant;
struct SpecialRoutineSettings;

struct SpecialRoutineRequest {
  std::string Dsn, User, Password;
  std::string DumpFolder, StaffUrl, PublicUrl;
  std::string ObjectCaptionResourceId;  // empty: the default
  // Further settings of the routines by name (see SetSpecialRoutineSetting).
  std::vector<std::pair<std::string, std::string>> Settings;
  // "Sql" COLUMNS FILE-ROOT [numbered] with the statement in `sql`, or a
  // keyword with up to three parameters and an optional "true" flag.
  std::string Keyword;
  std::vector<std::string> Parameters;
  bool Flag = false;
  // Answers to the routine's Yes/No questions in order ("y"/"Y" is Yes);
  // a question past them is answered No.
  std::string Answers;
  std::string Sql;
  int Columns = 0;
  // Set when the user asked the running routine to stop (polled by the
  // routines that stop on a cancel); none: never.
  std::function<bool()> CancelRequested;
  // Seconds the connection and each statement may take (0: no limit).
  int64_t LoginTimeout = 5;
  int64_t QueryTimeout = 60;
};

// Sets the routine setting of that name (a field of SpecialRoutineSettings,
// named in lower case with underscores: barcode_location_id sets
// BarcodeLocationId, item_barcode_prefix ItemBarcodePrefix, ...); false for a
// name that is no such setting, and for the dump folder, which has its own
// option.
bool SetSpecialRoutineSetting(SpecialRoutineSettings& settings, std::string_view name, std::string value);

// Runs the request (the keywords of the access class's own reports on `as`);
// false with a sentence in `error` when it could not connect, the routine
// failed or it was cancelled. `line` receives captions and messages.
bool RunSpecialRoutine(const SpecialRoutineRequest& request, AsAssistant& as,
                       const std::function<void(const std::string&)>& line, std::string& error);

}  // namespace vellory
