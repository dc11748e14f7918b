// Help: a page per topic, installed with the program under
// share/vellory/help, or a web address of the user's choosing followed by
// "#" and the topic. Web addresses are opened only as http and https with a
// host, local ones only as the help pages themselves (existing .html
// files); when the address is refused or nothing on the computer opens it,
// the user is told so with the address.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QUrl;

namespace vellory {

// The folder of the installed help pages as a file address ending in "/":
// the help folder of the installation folder (data/help in a build tree).
std::string DefaultDocumentationBaseAddress();

// DocumentationBaseAddress: [General] DocumentationBaseAddress of the master
// INI "Vellory.INI" in the settings folder, else the installed help folder.
std::string DocumentationBaseAddress();

// The page of a topic: under a file address the topic's own page (topic +
// ".html"; "index.html" for no topic), under a web address the base
// followed by the anchor, with one "#" between them (no "#" is added when
// the anchor starts with one). The anchor is not escaped.
std::string HelpAddress(std::string_view base, std::string_view anchor);

// True for an address the program will hand to the opener: an http or
// https address with a host, or a file address of an existing .html file.
bool IsOpenableHelpAddress(std::string_view address);

// Opens the help page of an anchor: the address built from
// DocumentationBaseAddress, handed to the opener when it is openable.
// Returns false when it is refused or the opener could not open it; then
// the user is told so, with the address.
bool OpenHelpPage(std::string_view anchor);

// What opens an address: the desktop's opener (xdg-open, whose failure,
// reported when it ends, is told too) unless replaced (tests record the
// address here). Returns false when it could not be started.
void SetHelpOpener(std::function<bool(const QUrl&)> opener);

// What tells the user that a help page could not be opened: a message box
// unless replaced (tests record the text).
void SetHelpTeller(std::function<void(const std::string&)> teller);

// The anchor of a main-window tab (0 to 4); "" for any other tab.
std::string MainWindowHelpAnchor(int tab);

// Every topic the window and its dialogs open, each a page of the
// installed help.
const std::vector<std::string>& HelpTopics();

}  // namespace vellory
