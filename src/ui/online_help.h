// Online help: the documentation address plus "#" and a topic anchor, opened
// in the user's browser. Only http and https addresses are opened; anything
// else (file:, javascript:, a bare path) is refused and nothing happens.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>

class QUrl;

namespace vellory {

// The built-in documentation address, used when the setting is missing.
inline constexpr std::string_view kDefaultDocumentationBaseAddress =
    "https://vellory.example.org/public/Vellory/documentation/";

// DocumentationBaseAddress: [General] DocumentationBaseAddress of the master
// INI "Vellory.INI" in the settings folder, else the built-in address.
std::string DocumentationBaseAddress();

// The base followed by the anchor, with one "#" between them (no "#" is
// added when the anchor starts with one). The anchor is not escaped.
std::string HelpAddress(std::string_view base, std::string_view anchor);

// True for an address the program will hand to the browser: an http or
// https address with a host.
bool IsOpenableHelpAddress(std::string_view address);

// Opens the help page of an anchor: the address built from
// DocumentationBaseAddress, handed to the opener when it is openable.
// Returns false (and opens nothing) when it is refused. The shell's result
// is not examined and nothing is reported to the user.
bool OpenHelpPage(std::string_view anchor);

// What opens an address; QDesktopServices::openUrl unless replaced (tests
// record the address here). Returns the opener's own result.
void SetHelpOpener(std::function<bool(const QUrl&)> opener);

// The anchor of a main-window tab (0 to 4); "" for any other tab.
std::string MainWindowHelpAnchor(int tab);

}  // namespace vellory
