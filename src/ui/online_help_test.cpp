// Help as installed: a page for every topic the window opens, the default
// address the installed folder, and a message with the address when the
// desktop's opener fails (an xdg-open on PATH that ends as a desktop without
// a browser ends it).
#include "ui/online_help.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/folders.h"
#include "testing/label_run_fixture.h"
#include "ui/testing/dialog_driver.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

TEST(InstalledHelp, EveryTopicHasAPageInTheDefaultFolder) {
  const std::string base = DefaultDocumentationBaseAddress();
  EXPECT_EQ(base, QUrl::fromLocalFile(QString::fromStdString((InstallationFolder() / "help").string() + "/"))
                      .toString()
                      .toStdString());
  for (const std::string& topic : HelpTopics()) {
    const std::string address = HelpAddress(base, topic);
    EXPECT_EQ(address, base + topic + ".html");
    EXPECT_TRUE(IsOpenableHelpAddress(address)) << address;
    const std::string page = testing::ReadAll(QUrl(QString::fromStdString(address)).toLocalFile().toStdString());
    EXPECT_NE(page.find("<h1>"), std::string::npos) << topic;
  }
  // Local addresses open only help pages: no folder, no other file, no
  // page that is not there.
  const std::string folder = (InstallationFolder() / "help").string();
  EXPECT_FALSE(IsOpenableHelpAddress("file://" + folder + "/"));
  EXPECT_FALSE(IsOpenableHelpAddress("file://" + folder + "/nosuchtopic.html"));
  EXPECT_FALSE(IsOpenableHelpAddress("file://" + (InstallationFolder() / "Vellory.Local.txt").string()));
  EXPECT_EQ(HelpAddress("file:///opt/help", "#divthemes"), "file:///opt/help/divthemes.html");
  EXPECT_EQ(HelpAddress("file:///opt/help/", ""), "file:///opt/help/index.html");
}

TEST(InstalledHelp, AFailingOpenerIsToldWithTheAddress) {
  testing::TestApp();
  testing::ScratchFolder bin;
  const fs::path opener = bin.Path() / "xdg-open";
  std::ofstream(opener) << "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
  fs::permissions(opener, fs::perms::owner_all);
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin.Path().string() + ":" + oldPath).c_str(), 1);
  std::vector<std::string> told;
  SetHelpTeller([&told](const std::string& text) { told.push_back(text); });
  SetHelpOpener(nullptr);                        // the desktop's opener
  EXPECT_TRUE(OpenHelpPage("divreviewingbox"));  // started
  QElapsedTimer clock;
  clock.start();
  while (told.empty() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  setenv("PATH", oldPath.c_str(), 1);
  SetHelpTeller(nullptr);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(HelpAddress(DocumentationBaseAddress(), "divreviewingbox")), std::string::npos) << told[0];

  // An opener that cannot start is told at once.
  told.clear();
  SetHelpTeller([&told](const std::string& text) { told.push_back(text); });
  SetHelpOpener([](const QUrl&) { return false; });
  EXPECT_FALSE(OpenHelpPage("installingodbc"));
  SetHelpOpener(nullptr);
  SetHelpTeller(nullptr);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("installingodbc.html"), std::string::npos) << told[0];
}

}  // namespace
}  // namespace vellory
