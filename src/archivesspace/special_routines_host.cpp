#include "archivesspace/special_routines_host.h"

#include <exception>

#include "archivesspace/as_assistant.h"
#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"

namespace vellory {

namespace {

// A caption that writes each new text as a line.
class LineCaption : public CaptionLabel {
 public:
  LineCaption(std::string prefix, const std::function<void(const std::string&)>& line)
      : prefix_(std::move(prefix)), line_(line) {}
  void Caption(std::string_view text) override {
    if (text == text_) return;
    text_ = text;
    line_(prefix_ + text_);
  }
  std::string Caption() const override { return text_; }

 private:
  std::string prefix_, text_;
  const std::function<void(const std::string&)>& line_;
};

}  // namespace

bool SetSpecialRoutineSetting(SpecialRoutineSettings& settings, std::string_view name, std::string value) {
  std::string SpecialRoutineSettings::*const field =
      name == "object_caption_resource_id"         ? &SpecialRoutineSettings::object_caption_resource_id
      : name == "special_collections_repo_code"    ? &SpecialRoutineSettings::special_collections_repo_code
      : name == "speeches_series"                  ? &SpecialRoutineSettings::speeches_series
      : name == "speeches_nested_series"           ? &SpecialRoutineSettings::speeches_nested_series
      : name == "barcode_location_id"              ? &SpecialRoutineSettings::barcode_location_id
      : name == "item_barcode_prefix"              ? &SpecialRoutineSettings::item_barcode_prefix
      : name == "barcode_list_path"                ? &SpecialRoutineSettings::barcode_list_path
      : name == "special_collection_repository_id" ? &SpecialRoutineSettings::special_collection_repository_id
      : name == "access_note_repository_yes"       ? &SpecialRoutineSettings::access_note_repository_yes
      : name == "access_note_repository_no"        ? &SpecialRoutineSettings::access_note_repository_no
                                                   : nullptr;
  if (field == nullptr) return false;
  settings.*field = std::move(value);
  return true;
}

bool RunSpecialRoutine(const SpecialRoutineRequest& request, AsAssistant& as,
                       const std::function<void(const std::string&)>& line, std::string& error) {
  VgerReaderDllClass6 reader;
  reader.DSN(request.dsn);
  reader.uID(request.user);
  reader.PWD(request.password);
  SpecialRoutineSettings settings;
  settings.dump_folder = request.dump_folder;
  settings.staff_interface_base_url = request.staff_url;
  settings.public_interface_base_url = request.public_url;
  if (!request.object_caption_resource_id.empty())
    settings.object_caption_resource_id = request.object_caption_resource_id;
  for (const auto& [name, value] : request.settings)
    if (!SetSpecialRoutineSetting(settings, name, value)) {
      error = "There is no special-routine setting named \"" + name + "\".";
      return false;
    }
  bool connected = false;
  SpecialRoutineHooks hooks;
  hooks.ensure_connected = [&] {
    if (!connected) connected = reader.ConnectToVoyager();
    return connected;
  };
  hooks.clean_identifier = [&as](std::string_view stored) {
    std::string adjusted;
    return as.CleanUpResourceIdentifier(stored, "\"", false, adjusted);
  };
  std::string message;
  hooks.message_box = [&](std::string_view text) {
    message = text;
    line(std::string(text));
  };
  size_t answered = 0;
  hooks.ask = [&](std::string_view question) {
    const bool yes =
        answered < request.answers.size() && (request.answers[answered] == 'y' || request.answers[answered] == 'Y');
    ++answered;
    line(std::string(question) + (yes ? " Yes" : " No"));
    return yes;
  };
  SpecialRoutines routines(reader, settings, hooks);
  LineCaption step("", line), pct("% ", line);
  const auto p = [&](size_t i) { return i < request.parameters.size() ? request.parameters[i] : std::string(); };
  try {
    if (request.keyword == "Sql")
      routines.ProgrammerDefinedRoutine(request.sql, static_cast<int16_t>(request.columns), "", &step, &pct, p(0), "",
                                        "", request.flag);
    else
      routines.ProgrammerDefinedRoutine("", 0, request.keyword, &step, &pct, p(0), p(1), p(2), request.flag);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  if (!connected) {
    error = "No connection to the database: " + reader.LastErrorText();
    return false;
  }
  if (message.rfind("Your special routine ", 0) == 0 || message == "Frammis!" ||
      message.rfind("There is no ", 0) == 0) {
    error = message;
    return false;
  }
  return true;
}

}  // namespace vellory
