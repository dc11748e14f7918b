/*
 * Turns a request of plain values into one run of the routine dispatcher and reduces its outcome
 * to true, or false with a sentence. The reader and the settings are filled first, then hooks
 * answer for the dialogs a window would show, and captions, messages and questions all leave
 * through the one `line` callback. The outcome is judged after the run, because the connection is
 * opened by a hook during it and some refusals arrive only as message text. The hooks hold
 * references to locals of the run, so they must not be used after it returns.
 */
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
  // The callback is held by reference, so it must outlive the caption.
  LineCaption(std::string prefix, const std::function<void(const std::string&)>& line)
      : prefix_(std::move(prefix)), line_(line) {}
  void Caption(std::string_view text) override {
    // A text equal to the last one writes nothing. As the stored text starts empty, an empty first
    // caption writes nothing either.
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
  // A null member pointer marks an unknown name. The dump folder and the two base URLs are not in
  // the chain, so they are refused here.
  std::string SpecialRoutineSettings::*const field =
      name == "object_caption_resource_id"         ? &SpecialRoutineSettings::ObjectCaptionResourceId
      : name == "special_collections_repo_code"    ? &SpecialRoutineSettings::SpecialCollectionsRepoCode
      : name == "speeches_series"                  ? &SpecialRoutineSettings::SpeechesSeries
      : name == "speeches_nested_series"           ? &SpecialRoutineSettings::SpeechesNestedSeries
      : name == "barcode_location_id"              ? &SpecialRoutineSettings::BarcodeLocationId
      : name == "item_barcode_prefix"              ? &SpecialRoutineSettings::ItemBarcodePrefix
      : name == "barcode_list_path"                ? &SpecialRoutineSettings::BarcodeListPath
      : name == "special_collection_repository_id" ? &SpecialRoutineSettings::SpecialCollectionRepositoryId
      : name == "access_note_repository_yes"       ? &SpecialRoutineSettings::AccessNoteRepositoryYes
      : name == "access_note_repository_no"        ? &SpecialRoutineSettings::AccessNoteRepositoryNo
                                                   : nullptr;
  if (field == nullptr) return false;
  settings.*field = std::move(value);
  return true;
}

bool RunSpecialRoutine(const SpecialRoutineRequest& request, AsAssistant& as,
                       const std::function<void(const std::string&)>& line, std::string& error) {
  VgerReaderDllClass6 reader;
  reader.DSN(request.Dsn);
  reader.uID(request.User);
  reader.PWD(request.Password);
  reader.LoginTimeout(request.LoginTimeout);
  reader.QueryTimeout(request.QueryTimeout);
  SpecialRoutineSettings settings;
  settings.DumpFolder = request.DumpFolder;
  settings.StaffInterfaceBaseUrl = request.StaffUrl;
  settings.PublicInterfaceBaseUrl = request.PublicUrl;
  if (!request.ObjectCaptionResourceId.empty()) settings.ObjectCaptionResourceId = request.ObjectCaptionResourceId;
  // These come after the request's own fields, so an object_caption_resource_id entry replaces the
  // value set just above, and the later of two equal names wins.
  for (const auto& [name, value] : request.Settings)
    if (!SetSpecialRoutineSetting(settings, name, value)) {
      error = "There is no special-routine setting named \"" + name + "\".";
      return false;
    }
  bool connected = false;
  SpecialRoutineHooks hooks;
  // A success is remembered and a failure is tried again at the next call. The flag is read once
  // more after the run.
  hooks.EnsureConnected = [&] {
    if (!connected) connected = reader.ConnectToVoyager();
    return connected;
  };
  hooks.CleanIdentifier = [&as](std::string_view stored) {
    std::string adjusted;
    return as.CleanUpResourceIdentifier(stored, "\"", false, adjusted);
  };
  std::string message;
  // Each message is written out, but only the last one is kept for the check at the end.
  hooks.MessageBox = [&](std::string_view text) {
    message = text;
    line(std::string(text));
  };
  // Answers are used up by position: with "yn" the first question gets Yes, the second No, and a
  // third No because the text has run out.
  size_t answered = 0;
  hooks.Ask = [&](std::string_view question) {
    const bool yes =
        answered < request.Answers.size() && (request.Answers[answered] == 'y' || request.Answers[answered] == 'Y');
    ++answered;
    line(std::string(question) + (yes ? " Yes" : " No"));
    return yes;
  };
  hooks.CancelRequested = request.CancelRequested;
  hooks.Access = &as;
  SpecialRoutines routines(reader, settings, hooks);
  LineCaption step("", line), pct("% ", line);
  // Parameters that were not given reach the routine as empty text.
  const auto p = [&](size_t i) { return i < request.Parameters.size() ? request.Parameters[i] : std::string(); };
  try {
    if (request.Keyword == "Sql")
      routines.ProgrammerDefinedRoutine(request.Sql, static_cast<int16_t>(request.Columns), "", &step, &pct, p(0), "",
                                        "", request.Flag);
    else
      routines.ProgrammerDefinedRoutine("", 0, request.Keyword, &step, &pct, p(0), p(1), p(2), request.Flag);
  } catch (const VgerReadError& e) {
    error = "The database gave an error: " + e.Description();
    return false;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  if (!routines.DumpFailure().empty()) {
    error = routines.DumpFailure();
    return false;
  }
  if (!connected) {
    error = "No connection to the database: " + reader.LastErrorText();
    return false;
  }
  // A routine stopped by a cancel can return normally, so the request is asked again here.
  if (request.CancelRequested && request.CancelRequested()) {
    error = "The routine " + request.Keyword + " was cancelled: its files hold what it wrote before the cancel.";
    return false;
  }
  // The dispatcher returns normally after these refusals, so the start of the last message is the
  // only sign of them.
  if (message.rfind("Your special routine ", 0) == 0 || message == "Frammis!" ||
      message.rfind("There is no ", 0) == 0) {
    error = message;
    return false;
  }
  return true;
}

}  // namespace vellory
