#include "ui/online_help.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/folders.h"
#include "text/ini.h"
#include "ui/dialog_message_boxes.h"

namespace vellory {

namespace {

void MessageTeller(const std::string& text) {
  ShowMessageBox(QApplication::activeWindow(), text, "Help", MessageButtons::Ok, MessageIcon::Information);
}

// Returns a reference, so SetHelpTeller can assign through it. Being a local static, it is set to
// the message box on first use, whatever the order of static initialization elsewhere.
std::function<void(const std::string&)>& Teller() {
  static std::function<void(const std::string&)> teller = MessageTeller;
  return teller;
}

std::string CouldNotOpen(const QUrl& url) {
  return "No program on this computer opened the help page. It can be opened in a web browser at\n" +
         url.toString().toStdString();
}

// xdg-open in a process of its own, so that its end (a desktop without a
// browser ends it with a failure) can be told; without xdg-open, the
// desktop services of Qt.
bool DesktopOpener(const QUrl& url) {
  const QString xdgOpen = QStandardPaths::findExecutable("xdg-open");
  if (xdgOpen.isEmpty()) return QDesktopServices::openUrl(url);
  // The application object is the parent, so a process object still alive at shutdown is destroyed
  // with it.
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProgram(xdgOpen);
  process->setArguments({url.toString()});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  // `url` is captured by value because this runs after DesktopOpener has returned. Teller() is
  // looked up at that moment, so the teller then in place gets the message.
  QObject::connect(process, &QProcess::finished, process, [process, url](int code, QProcess::ExitStatus status) {
    if (status != QProcess::NormalExit || code != 0) Teller()(CouldNotOpen(url));
    process->deleteLater();
  });
  process->start();
  // A process that fails to start emits no finished signal, so it is released here. The wait
  // blocks the caller for at most five seconds.
  if (!process->waitForStarted(5000)) {
    process->deleteLater();
    return false;
  }
  return true;
}

std::function<bool(const QUrl&)>& Opener() {
  static std::function<bool(const QUrl&)> opener = DesktopOpener;
  return opener;
}

bool IsFileAddress(std::string_view address) {
  // The size test guards the read of five bytes; lowering the case lets "FILE:" count too.
  return address.size() >= 5 && QString::fromUtf8(address.data(), 5).toLower() == "file:";
}

}  // namespace

std::string DefaultDocumentationBaseAddress() {
  return QUrl::fromLocalFile(QString::fromStdString(FolderWithSlash(InstallationFolder() / "help")))
      .toString()
      .toStdString();
}

std::string DocumentationBaseAddress() {
  const std::string fallback = DefaultDocumentationBaseAddress();
  std::string v = ReadIniString("Vellory.INI", "General", "DocumentationBaseAddress", fallback, 1000);
  // A key that is present but blank also falls back to the installed pages.
  return v.empty() ? fallback : v;
}

// With a file base, "#divthemes" and "divthemes" both lead to "divthemes.html". With a web base an
// empty anchor still adds the "#", so the address ends in it.
std::string HelpAddress(std::string_view base, std::string_view anchor) {
  std::string address(base);
  if (IsFileAddress(base)) {
    if (!anchor.empty() && anchor.front() == '#') anchor.remove_prefix(1);
    if (!address.empty() && address.back() != '/') address.push_back('/');
    address.append(anchor.empty() ? std::string_view("index") : anchor);
    address.append(".html");
    return address;
  }
  if (anchor.empty() || anchor.front() != '#') address.push_back('#');
  address.append(anchor);
  return address;
}

bool IsOpenableHelpAddress(std::string_view address) {
  const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::TolerantMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == "file") {
    // Only a help page: an existing file whose name ends in ".html", never
    // a program or a folder.
    if (!url.host().isEmpty() || url.hasQuery() || url.hasFragment()) return false;
    const QFileInfo page(url.toLocalFile());
    return page.isFile() && page.suffix().toLower() == "html";
  }
  return (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

// Each failure is told once: refusals and failed starts here, a failure at the end of xdg-open by
// the handler in DesktopOpener.
bool OpenHelpPage(std::string_view anchor) {
  const std::string address = HelpAddress(DocumentationBaseAddress(), anchor);
  if (!IsOpenableHelpAddress(address)) {
    Teller()("The help page's address is not one this program opens:\n" + address +
             "\n\nThe address is made from DocumentationBaseAddress in Vellory.INI, which may name a web address "
             "(http or https) or the folder of the installed help pages.");
    return false;
  }
  const QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
  if (!Opener()(url)) {
    Teller()(CouldNotOpen(url));
    return false;
  }
  return true;
}

// An empty function restores the default, so the stored opener is always callable.
void SetHelpOpener(std::function<bool(const QUrl&)> opener) {
  Opener() = opener ? std::move(opener) : std::function<bool(const QUrl&)>(DesktopOpener);
}

void SetHelpTeller(std::function<void(const std::string&)> teller) {
  Teller() = teller ? std::move(teller) : std::function<void(const std::string&)>(MessageTeller);
}

std::string MainWindowHelpAnchor(int tab) {
  // The position in this array is the tab index, so reordering tabs means reordering it, and the
  // bound of 5 below must follow its length.
  static const char* anchors[] = {"divthemes", "settingsgetstarted", "settingsdatamapping", "settingsfolder",
                                  "settingsbox"};
  return tab >= 0 && tab < 5 ? anchors[tab] : "";
}

const std::vector<std::string>& HelpTopics() {
  static const std::vector<std::string> topics = {
      "divthemes",           "settingsgetstarted",    "settingsdatamapping",
      "settingsfolder",      "settingsbox",           "divblanknumbers",
      "divreviewingbox",     "installingodbc",        "firstpagestartatlabel",
      "folderstartinglabel", "boxreviewstartinglabel"};
  return topics;
}

}  // namespace vellory
