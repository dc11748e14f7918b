// The folders the program keeps its files in.
#pragma once

#include <filesystem>
#include <string>

namespace vellory {

// The per-user settings folder: $VELLORY_CONFIG_DIR, else
// $XDG_CONFIG_HOME/vellory, else ~/.config/vellory. Only resolves the name;
// nothing is created. Empty environment values count as unset, and so do
// relative XDG_CONFIG_HOME values (as the XDG rules ask).
std::filesystem::path SettingsFolder();

// Creates the settings folder (and missing parents) when it does not exist;
// a folder this creates gets mode 0700. False, with a reason in *error, when
// it cannot be created or is not a folder.
bool EnsureSettingsFolder(std::string* error = nullptr);

// The user's documents folder: $XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR
// line of user-dirs.dirs, else ~/Documents when it exists, else the home
// folder.
std::filesystem::path DocumentsFolder();

// The folder the program's data/ is installed to: $VELLORY_DATA_DIR when set,
// else <prefix>/share/vellory beside the running program's bin/ folder when
// that exists, else (a build tree) the source tree's data/.
std::filesystem::path InstallationFolder();

// The user's home folder: $HOME, else the password database's entry.
std::filesystem::path HomeFolder();

// The folder as text ending in "/", ready for a file name to be appended.
std::string FolderWithSlash(const std::filesystem::path& folder);

}  // namespace vellory
