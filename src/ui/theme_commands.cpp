/*
 * Keeps the themes in state_.Themes and the entries of the list control in step by index, and
 * carries out the commands that add, rename, move, delete, import and export themes. A command
 * that switches themes changes both lists, writes the catalog and ends in SelectTheme, which leads
 * to lstThemes_Click, where the chosen theme is loaded into the window. Saving goes the other way:
 * SaveTheme reads the window's controls, so the window must still show the settings to be kept.
 * While quiet_ or switching_ is set the click handler returns at once, so the code can alter the
 * list without loading a theme.
 */
#include "ui/theme_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "text/comparison_form.h"
#include "text/ini.h"
#include "ui/master_ini.h"
#include "ui/theme_capture.h"
#include "ui/theme_file.h"
#include "ui/theme_load.h"
#include "ui/theme_window.h"

namespace vellory {

namespace fs = std::filesystem;

namespace {
constexpr const char* kPrintVellory = "Print Vellory";
constexpr const char* kPrintLabels = "Print labels";
constexpr const char* kList = "lstThemes";

// Strips blanks and tabs from both ends and keeps those inside, so " a b\t" gives "a b" and a text
// of blanks gives "".
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// Two names count as the same theme when these forms are equal. A name that is not empty may still
// have an empty form, which NewTheme and RenameTheme refuse.
std::string ComparisonForm(std::string_view name) { return NormString(name, true, "V"); }

// Why a settings file that exists gives no settings ("" when it gives
// them or does not exist yet): one that cannot be read (a pipe, a device, a
// file too large or without permission), or a theme file with no theme in
// it. Either reads as the defaults, which the user is told.
std::string SettingsFileProblem(const std::string& file, bool theme) {
  std::string problem = IniFileReadProblem(file);
  if (!problem.empty()) return problem;
  if (!theme) return "";
  std::error_code ec;
  const fs::path path = ResolveSettingsPath(file);
  // On failure file_size returns the largest value, not 0, so ec is tested as well. A missing or
  // empty file is no problem to report.
  if (path.empty() || fs::file_size(path, ec) == 0 || ec) return "";
  for (const std::string& section : IniFileSectionNames(file)) {
    // Section names compare without regard to the case of ASCII letters.
    bool general = section.size() == 7;
    // Setting bit 0x20 turns an ASCII capital into its small letter: 'G' (0x47) becomes 'g'
    // (0x67).
    for (size_t k = 0; general && k < 7; ++k) general = (section[k] | 0x20) == "general"[k];
    if (general) return "";
  }
  return "The theme file " + path.string() + " holds no theme settings.";
}
}  // namespace

// CurrentTheme must be a valid index here; the callers test for -1 first.
MessageAnswer ThemeCatalog::AskUnsavedChanges() {
  const std::string& name = state_.Themes[static_cast<size_t>(state_.CurrentTheme)].Name;
  return ui_.Ask("You have made changes to the " + name + " theme.\n\nDo you wish to save those changes?",
                 kProgramTitle, MessageButtons::YesNoCancel, MessageIcon::None);
}

bool ThemeCatalog::SaveCurrentTheme() {
  if (state_.CurrentTheme < 0 || state_.CurrentTheme >= static_cast<int32_t>(state_.Themes.size())) return false;
  return SaveTheme(state_, window_, state_.Themes[static_cast<size_t>(state_.CurrentTheme)].FileName, &ui_);
}

// Returns false when the user cancels, and the calling command must then stop before it touches
// the window or the lists.
bool ThemeCatalog::SettleUnsavedChanges() {
  // A workbook inspection counts as a change: the user is asked rather than
  // the theme being saved behind their back.
  if (state_.CurrentTheme < 0 || !(state_.ThemeChanged || state_.WorkbookInspected)) return true;
  MessageAnswer a = AskUnsavedChanges();
  if (a == MessageAnswer::Cancel) return false;
  if (a == MessageAnswer::Yes) SaveCurrentTheme();
  return true;
}

// Choosing the entry that is already selected moves nothing in the list, so the handler is called
// directly and the theme is still loaded.
void ThemeCatalog::SelectTheme(int32_t k) {
  if (window_.ListIndex(kList, -1) == k)
    lstThemes_Click();
  else
    window_.SetListIndex(kList, -1, k);
}

// `except` is the index of an entry to leave out, so a theme can be renamed to another spelling of
// its own name; -1 compares with the whole list.
bool ThemeCatalog::IsDuplicate(const std::string& name, int32_t except) const {
  std::string form = ComparisonForm(name);
  int32_t n = window_.ListCount(kList, -1);
  for (int32_t i = 0; i < n; ++i)
    if (i != except && ComparisonForm(window_.ListText(kList, -1, i)) == form) return true;
  return false;
}

// Extends state_.Themes alone; the caller must add the matching list item. The new entry becomes
// current at once, so that a save or question that follows concerns it.
void ThemeCatalog::AppendTheme(ThemeEntry entry) {
  state_.Themes.push_back(std::move(entry));
  state_.CurrentTheme = state_.ThemeLast();
}

void ThemeCatalog::LoadThemeCatalog() {
  ReadOdbcConnections(state_);
  if (const std::string problem = SettingsFileProblem(kMasterIni, false); !problem.empty())
    ui_.Tell(problem + "\n\nThe program starts with no themes or connections from it.", kProgramTitle,
             MessageIcon::Exclamation);
  quiet_ = true;
  window_.ClearList(kList, -1);
  ReadThemeList(state_);
  for (const ThemeEntry& e : state_.Themes) {
    window_.Yield();
    window_.AddListItem(kList, -1, e.Name);
  }
  bool created = false;
  if (state_.Themes.empty()) {
    std::string why;
    std::string id = NextThemeId(state_, &why);
    if (id.empty()) {
      ui_.Tell("The first theme could not be made.\n\n" + why, kProgramTitle, MessageIcon::Exclamation);
      // The steps below need an entry 0 to select and save, so a fixed id is used when none could
      // be made.
      id = "AAA0001";
    }
    state_.Themes.push_back({"Default", ThemeFileName(id)});
    window_.AddListItem(kList, -1, "Default");
    created = true;
  }
  quiet_ = false;
  int32_t current = ReadLabelThemeCurrent();
  // With no current theme, the click set off by SelectTheme has nothing to ask about. quiet_ must
  // be off by now, or that click would load nothing.
  state_.CurrentTheme = -1;
  state_.ThemeChanged = false;
  // A stored index outside the list falls back to the first theme: 5 with three themes gives 0.
  SelectTheme(current < 0 || current >= window_.ListCount(kList, -1) ? 0 : current);
  if (created) {
    // The new Default theme is saved after SelectTheme, because SaveTheme takes its values from
    // the controls that the load has just filled.
    SaveTheme(state_, window_, state_.Themes[0].FileName, &ui_);
    SaveThemeCatalog(state_);
  }
}

void ThemeCatalog::lstThemes_Click() {
  if (switching_ || quiet_) return;
  int32_t s = window_.ListIndex(kList, -1);
  if (s < 0 || s >= static_cast<int32_t>(state_.Themes.size())) return;
  switching_ = true;
  if (state_.CurrentTheme >= 0 && (state_.ThemeChanged || state_.WorkbookInspected)) {
    MessageAnswer a = AskUnsavedChanges();
    if (a == MessageAnswer::Cancel) {
      // Puts the selection back on the theme still shown. switching_ is still set, so a click
      // caused by this does not ask again.
      window_.SetListIndex(kList, -1, state_.CurrentTheme);
      switching_ = false;
      return;
    }
    // Must come before CurrentTheme changes and the new theme loads: the file name comes from the
    // old index and the settings from the old controls.
    if (a == MessageAnswer::Yes) SaveCurrentTheme();
  }
  switching_ = false;
  // Entry 0 can be neither renamed nor deleted; RenameTheme and DeleteTheme refuse it too.
  bool notDefault = s != 0;
  window_.SetEnabled("Command1", 1, notDefault);
  window_.SetEnabled("cmdTheme", 1, notDefault);
  window_.SetEnabled("cmdTheme", 2, notDefault);
  state_.CurrentTheme = s;
  WriteLabelThemeCurrent(s);
  state_.LoadingWindow = true;
  LoadTheme(state_, window_, state_.Themes[static_cast<size_t>(s)].FileName, false);
  // Cleared after the load, so that a mark set while the controls were being filled does not
  // remain.
  state_.ThemeChanged = false;
  state_.LoadingWindow = false;
  if (const std::string problem = SettingsFileProblem(state_.Themes[static_cast<size_t>(s)].FileName, true);
      !problem.empty())
    ui_.Tell(problem + "\n\nThe theme " + state_.Themes[static_cast<size_t>(s)].Name + " shows the default settings.",
             kProgramTitle, MessageIcon::Exclamation);
  window_.SetEnabled("Command1", 7, false);
  window_.ValidateTheme();
}

// Index 0 moves the entry up and 1 moves it down, while entry 0 keeps its place. With four themes,
// entry 1 can only go down and entry 3 only up; no selection (-1) does nothing.
void ThemeCatalog::cmdUpDown_Click(int index) {
  int32_t k = window_.ListIndex(kList, -1);
  int32_t other;
  if (index == 0 && k >= 2)
    other = k - 1;
  else if (index == 1 && k >= 1 && k < state_.ThemeLast())
    other = k + 1;
  else
    return;
  std::swap(state_.Themes[static_cast<size_t>(k)], state_.Themes[static_cast<size_t>(other)]);
  window_.SetListText(kList, -1, k, state_.Themes[static_cast<size_t>(k)].Name);
  window_.SetListText(kList, -1, other, state_.Themes[static_cast<size_t>(other)].Name);
  SaveThemeCatalog(state_);
  // The moved theme stays current under its new index, so a question or save in the click that
  // follows concerns it and not its neighbour.
  state_.CurrentTheme = other;
  SelectTheme(other);
}

void ThemeCatalog::cmdTheme_Click(int index) {
  switch (index) {
    case 0: NewTheme(); break;
    case 1: RenameTheme(); break;
    case 2: DeleteTheme(); break;
    case 3: SaveThemeToFile(); break;
    case 4: AddThemeFromFile(); break;
    default: break;
  }
}

// The new theme starts as a copy of the settings in the window: they are saved under the new file
// name, then loaded back by SelectTheme.
void ThemeCatalog::NewTheme() {
  if (!SettleUnsavedChanges()) return;
  std::string name = Trim(ui_.Input("What is the name for your new theme", kPrintVellory, ""));
  if (name.empty()) return;
  if (ComparisonForm(name).empty()) {
    ui_.Tell("Your theme name needs to have some characters in it.", kPrintLabels, MessageIcon::None);
    return;
  }
  if (IsDuplicate(name, -1)) {
    ui_.Tell("Your theme name duplicates an existing theme name.\n\nPlease try again.", kPrintLabels,
             MessageIcon::None);
    return;
  }
  if (static_cast<int32_t>(state_.Themes.size()) >= kMaxThemes) {
    ui_.Tell("The theme list is full.", kPrintLabels, MessageIcon::None);
    return;
  }
  std::string why;
  std::string id = NextThemeId(state_, &why);
  if (id.empty()) {
    ui_.Tell("No new theme could be made.\n\n" + why, kPrintLabels, MessageIcon::Exclamation);
    return;
  }
  AppendTheme({name, ThemeFileName(id)});
  quiet_ = true;
  window_.AddListItem(kList, -1, name);
  quiet_ = false;
  SaveTheme(state_, window_, state_.Themes.back().FileName, &ui_);
  SaveThemeCatalog(state_);
  SelectTheme(state_.ThemeLast());
  window_.ValidateTheme();
}

void ThemeCatalog::RenameTheme() {
  // Covers both no current theme (-1) and the first theme (0).
  if (state_.CurrentTheme <= 0) return;
  ThemeEntry& entry = state_.Themes[static_cast<size_t>(state_.CurrentTheme)];
  std::string name = Trim(ui_.Input("What is the new name for the theme \"" + entry.Name + "\"?", kPrintVellory, ""));
  if (name.empty()) return;
  if (ComparisonForm(name).empty()) {
    ui_.Tell("Your theme name needs to have some characters in it.", kPrintLabels, MessageIcon::None);
    return;
  }
  if (IsDuplicate(name, state_.CurrentTheme)) {
    ui_.Tell("Your new theme name duplicates an existing theme name.\n\nPlease try again.", kPrintLabels,
             MessageIcon::None);
    return;
  }
  window_.SetListText(kList, -1, state_.CurrentTheme, name);
  // Writes just the name into the theme's file, which keeps its file name; other changes in the
  // window stay unsaved.
  WriteIniString(entry.FileName, "General", "ThemeName", name);
  entry.Name = name;
  window_.SetText("frmVelloryMain", -1, "Print Vellory - " + name);
  std::string shown = QuotedThemeName(name, 14);
  window_.SetText("cmdTheme", 0, "New from " + shown);
  window_.SetText("cmdTheme", 1, "Rename " + shown);
  window_.SetText("cmdTheme", 2, "Delete " + shown);
  SaveThemeCatalog(state_);
}

void ThemeCatalog::DeleteTheme() {
  if (state_.CurrentTheme <= 0) return;
  int32_t k = state_.CurrentTheme;
  // A reference into the vector, valid only until the erase below.
  const std::string& name = state_.Themes[static_cast<size_t>(k)].Name;
  if (ui_.Ask("Are you sure you want to delete the \"" + name + "\" theme?", kPrintVellory, MessageButtons::YesNo,
              MessageIcon::None) != MessageAnswer::Yes)
    return;
  state_.Themes.erase(state_.Themes.begin() + k);
  SaveThemeCatalog(state_);
  // Without this the click could ask about the entry that moved into place k, or index past the
  // end if the last theme was deleted.
  state_.CurrentTheme = -1;  // the deleted theme is no longer current
  quiet_ = true;
  window_.RemoveListItem(kList, -1, k);
  quiet_ = false;
  SelectTheme(0);
}

namespace {

// Whether an INI text gives any key named like a password a value.
bool HoldsPassword(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string value = Trim(line.substr(eq + 1));
    // "DBPassword = x" counts, while an empty value or a bare pair of quotes does not.
    if (key.find("password") != std::string::npos && !value.empty() && value != "\"\"") return true;
  }
  return false;
}

// The process umask as it is now, read without changing it.
mode_t UmaskNow() {
  std::ifstream in("/proc/self/status");
  std::string line;
  // "Umask:" has six characters, and strtoul skips the blank space after it and reads octal, so
  // "0022" gives 022.
  while (std::getline(in, line))
    if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  // umask() reports the old mask only by setting a new one, so the old one is put back at once.
  const mode_t old = ::umask(022);
  ::umask(old);
  return old;
}

// A theme file saved for sharing is readable by others (0644 less the
// umask), unless it holds a password: then it keeps the 0600 of the
// settings files it was written as. A name that is a link is left as the
// write left it.
void MakeShareable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // A file that could not be opened keeps its mode, since its text could not be searched for a
  // password.
  if (!in.good() && !in.eof()) return;
  if (HoldsPassword(text.str())) return;
  // O_NOFOLLOW makes the open fail on a link, and the mode is then set through the descriptor, on
  // the very file opened. A umask of 022 leaves 0644, and 077 leaves 0600.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fchmod(fd, kSharedFileMode & ~UmaskNow());
  ::close(fd);
}

}  // namespace

void ThemeCatalog::SaveThemeToFile() {
  std::string path;
  if (!FileDialog || !FileDialog(true, path) || path.empty()) return;
  // SaveTheme takes a bare name as a file in the settings folder, so the name is first made a path
  // from the working directory.
  if (path.find('/') == std::string::npos) path = fs::absolute(path).string();
  std::error_code ec;
  if (fs::exists(path, ec)) {
    if (ui_.Ask("The file " + path + " already exists.\n\nDo you want to replace it?", "Save theme to file",
                MessageButtons::YesNo, MessageIcon::None) != MessageAnswer::Yes)
      return;
  }
  // Writing the file anew leaves no keys from the file being replaced, and the mode is widened
  // only after a successful save.
  if (SaveTheme(state_, window_, path, &ui_, nullptr, true)) MakeShareable(path);
}

void ThemeCatalog::AddThemeFromFile() {
  if (!SettleUnsavedChanges()) return;
  std::string path;
  if (!FileDialog || !FileDialog(false, path) || path.empty()) return;
  if (path.find('/') == std::string::npos) path = fs::absolute(path).string();
  // Returned by ReadIniString when the key is missing, which tells a file without a theme name
  // from a theme file.
  constexpr const char* kNoName = "#!N0-Theme!#";
  std::string name = ReadIniString(path, "General", "ThemeName", kNoName, 100);
  if (name == kNoName) {
    ui_.Tell("This file does not appear to have the proper structure.\n\nSorry.", kPrintVellory, MessageIcon::None);
    return;
  }
  while (IsDuplicate(name, -1)) {
    name = ui_.Input("The name of this theme duplicates an existing theme name. Please give a new name",
                     "Add theme from file", name);
    if (name.empty()) return;
  }
  // Tested before LoadTheme, so a full list leaves the window as it was.
  if (static_cast<int32_t>(state_.Themes.size()) >= kMaxThemes) {
    ui_.Tell("The theme list is full.", kPrintLabels, MessageIcon::None);
    return;
  }
  // The window carries the settings across: the chosen file is loaded into the controls, and
  // SaveTheme below writes them to the new theme's own file.
  LoadTheme(state_, window_, path, true);
  std::string why;
  std::string id = NextThemeId(state_, &why);
  if (id.empty()) {
    // The window now shows the file's settings for the current theme: leave
    // them marked as changed so that nothing is lost unasked.
    state_.ThemeChanged = true;
    ui_.Tell("No new theme could be made.\n\n" + why, kPrintLabels, MessageIcon::Exclamation);
    return;
  }
  AppendTheme({name, ThemeFileName(id)});
  const std::string file = state_.Themes.back().FileName;
  SaveTheme(state_, window_, file, &ui_);
  quiet_ = true;
  window_.AddListItem(kList, -1, name);
  quiet_ = false;
  SaveThemeCatalog(state_);
  SelectTheme(state_.ThemeLast());
  // Leaves the name chosen here in the new file, which may differ from the one in the imported
  // file if that was a duplicate.
  WriteIniString(file, "General", "ThemeName", name);
  window_.ValidateTheme();
}

}  // namespace vellory
