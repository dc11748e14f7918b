#include "ui/online_help.h"

#include <QDesktopServices>
#include <QUrl>

#include "text/ini.h"

namespace vellory {

namespace {
std::function<bool(const QUrl&)>& Opener() {
  static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return opener;
}
}  // namespace

std::string DocumentationBaseAddress() {
  std::string v =
      ReadIniString("Vellory.INI", "General", "DocumentationBaseAddress", kDefaultDocumentationBaseAddress, 1000);
  return v.empty() ? std::string(kDefaultDocumentationBaseAddress) : v;
}

std::string HelpAddress(std::string_view base, std::string_view anchor) {
  std::string address(base);
  if (anchor.empty() || anchor.front() != '#') address.push_back('#');
  address.append(anchor);
  return address;
}

bool IsOpenableHelpAddress(std::string_view address) {
  const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::TolerantMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  return (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

bool OpenHelpPage(std::string_view anchor) {
  const std::string address = HelpAddress(DocumentationBaseAddress(), anchor);
  if (!IsOpenableHelpAddress(address)) return false;
  (void)Opener()(QUrl(QString::fromStdString(address), QUrl::TolerantMode));
  return true;
}

void SetHelpOpener(std::function<bool(const QUrl&)> opener) {
  Opener() = opener ? std::move(opener)
                    : std::function<bool(const QUrl&)>([](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

std::string MainWindowHelpAnchor(int tab) {
  static const char* anchors[] = {"divthemes", "settingsgetstarted", "settingsdatamapping", "settingsfolder",
                                  "settingsbox"};
  return tab >= 0 && tab < 5 ? anchors[tab] : "";
}

}  // namespace vellory
