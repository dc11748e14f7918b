// Running a special routine for a host without a window (the command line):
// its own reader on the given connection, captions written as lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vellory {

class AsAssistant;

struct SpecialRoutineRequest {
  std::string dsn, user, password;
  std::string dump_folder, staff_url, public_url;
  std::string object_caption_resource_id;  // empty: the default
  // "Sql" COLUMNS FILE-ROOT [numbered] with the statement in `sql`, or a
  // keyword with up to three parameters and an optional "true" flag.
  std::string keyword;
  std::vector<std::string> parameters;
  bool flag = false;
  std::string sql;
  int columns = 0;
};

// Runs the request; false with a sentence in `error` when it could not
// connect or the routine failed. `line` receives captions and messages.
bool RunSpecialRoutine(const SpecialRoutineRequest& request, AsAssistant& as,
                       const std::function<void(const std::string&)>& line, std::string& error);

}  // namespace vellory
