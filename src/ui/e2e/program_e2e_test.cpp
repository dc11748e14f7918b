// The real program, end to end, under xvfb-run: a fresh settings folder, a
// theme made from "Default", a fixture inventory, Produce labels, the box
// review with a starting label, and the end of the program with exit code
// 0. The label files it wrote are converted to PDF by the office suite and
// read back with pdftotext. The clicks and texts come from the script
// plugin (script_plugin.cpp) inside the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/label_run_fixture.h"
#include "testing/office_harness.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

std::string AllText(const std::string& pdf) {
  std::string all;
  for (const std::string& page : testing::PdfPageTexts(pdf)) all += page + "\f";
  return all;
}

// Blanks (line breaks and runs of blanks) as one blank, for searching
// text that a label may wrap.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\f' || c == '\t';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

const std::string kInventory = std::string(VELLORY_TESTDATA_DIR) + "/labels/tab_header.txt";

#define REQUIRE_TOOLS()                                                               \
  do {                                                                                \
    for (const char* tool : {"xvfb-run", "soffice", "pdftotext"})                     \
      if (!testing::ToolAvailable(tool)) GTEST_SKIP() << tool << " is not installed"; \
  } while (0)

// Runs the program under xvfb-run with the script plugin; `cancel` presses
// Cancel during the review; `scenario` is another run of the script
// ("plain": no review, "sequential": sequential box labels).
testing::CommandResult RunProgram(const ScratchFolder& settings, const ScratchFolder& out, bool cancel,
                                  const std::string& scenario = "review", const std::string& inventory = kInventory) {
  // The program's own leak check must not fail it for caches of the font
  // and display libraries it starts.
  const fs::path suppressions = out.Path() / "leaks.supp";
  testing::WriteAll(suppressions,
                    "leak:libfontconfig.so\nleak:libxcb\nleak:libX11\nleak:libdbus\nleak:libglib\n"
                    "leak:libQt6DBus\nleak:libQt6XcbQpa\n");
  testing::CommandResult run = testing::RunCommand(
      {"xvfb-run", "-a", "-s", "-screen 0 1600x1200x24", "env", "-u", "QT_QPA_PLATFORM",
       "VELLORY_CONFIG_DIR=" + settings.Path().string(), "QT_PLUGIN_PATH=" + std::string(VELLORY_SCRIPT_PLUGINS),
       "QT_QPA_GENERIC_PLUGINS=velloryscript", "VELLORY_E2E_INVENTORY=" + inventory,
       "VELLORY_E2E_OUTPUT=" + out.Folder(), std::string("VELLORY_E2E_CANCEL=") + (cancel ? "1" : "0"),
       "VELLORY_E2E_SCENARIO=" + scenario, "LSAN_OPTIONS=suppressions=" + suppressions.string(), VELLORY_PROGRAM},
      180);
  fs::remove(suppressions);
  return run;
}

TEST(ProgramEndToEnd, ThemeFromDefaultProduceReviewStartingLabelAndExit) {
  REQUIRE_TOOLS();
  ScratchFolder settings, out, pdfs, profile;
  const testing::CommandResult run = RunProgram(settings, out, false);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find("e2e: the review shows the starting label"), std::string::npos) << run.Output;

  // A fresh settings folder now holds the master INI and two themes.
  EXPECT_TRUE(fs::exists(settings.Path() / "Vellory.INI"));
  EXPECT_EQ(settings.Names(".INI").size(), 3u) << ::testing::PrintToString(settings.Names());

  const std::vector<std::string> rtf = out.Names(".rtf");
  ASSERT_EQ(rtf, (std::vector<std::string>{"tab_header.Box.00001.rtf", "tab_header.Folder.00001.rtf"}));
  std::vector<std::string> paths;
  for (const auto& n : rtf) paths.push_back((out.Path() / n).string());
  ASSERT_TRUE(testing::ConvertToPdf(paths, pdfs.Path().string(), profile.Path().string()));

  const std::string folders = Squeezed(AllText((pdfs.Path() / "tab_header.Folder.00001.pdf").string()));
  EXPECT_NE(folders.find("Correspondence"), std::string::npos) << folders;
  EXPECT_NE(folders.find("Minutes {draft}"), std::string::npos) << folders;
  EXPECT_NE(folders.find("Smith papers"), std::string::npos) << folders;

  const std::string boxes = Squeezed(AllText((pdfs.Path() / "tab_header.Box.00001.pdf").string()));
  EXPECT_NE(boxes.find("Smith papers reviewed"), std::string::npos) << boxes;
}

TEST(ProgramEndToEnd, CancelDuringTheReviewEndsTheProgramWithExitCodeZero) {
  REQUIRE_TOOLS();
  ScratchFolder settings, out;
  const testing::CommandResult run = RunProgram(settings, out, true);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find("e2e: Cancel reads &Cancel"), std::string::npos) << run.Output;
  // The folder labels, written whole before the review, are kept; no box labels follow.
  EXPECT_EQ(out.Names(".rtf"), std::vector<std::string>{"tab_header.Folder.00001.rtf"});
}

// An inventory of boxes only (box numbers, no folder numbers): the box
// labels, one per box, and no folder labels.
TEST(ProgramEndToEnd, BoxOnlyInventoryGivesItsBoxLabels) {
  REQUIRE_TOOLS();
  ScratchFolder settings, out, pdfs, profile;
  const testing::CommandResult run =
      RunProgram(settings, out, false, "plain", std::string(VELLORY_TESTDATA_DIR) + "/labels/box_only.txt");
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  const std::vector<std::string> rtf = out.Names(".rtf");
  ASSERT_EQ(rtf, std::vector<std::string>{"box_only.Box.00001.rtf"}) << run.Output;
  ASSERT_TRUE(testing::ConvertToPdf({(out.Path() / rtf[0]).string()}, pdfs.Path().string(), profile.Path().string()));
  const std::string boxes = Squeezed(AllText((pdfs.Path() / "box_only.Box.00001.pdf").string()));
  for (const char* text : {"Box 1", "Box 2", "Box 3", "Smith papers"})
    EXPECT_NE(boxes.find(text), std::string::npos) << text << " in " << boxes;
}

// Sequential box labels with the caption "Carton": the window says so, and
// the labels read "Carton 110" to "Carton 112".
TEST(ProgramEndToEnd, SequentialCartonsReadCarton110) {
  REQUIRE_TOOLS();
  ScratchFolder settings, out, pdfs, profile;
  const testing::CommandResult run = RunProgram(settings, out, false, "sequential");
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find("e2e: the first number reads From carton #:"), std::string::npos) << run.Output;
  const std::vector<std::string> rtf = out.Names(".rtf");
  ASSERT_EQ(rtf, std::vector<std::string>{"BoxLabelsOnly.Box.00001.rtf"}) << run.Output;
  ASSERT_TRUE(testing::ConvertToPdf({(out.Path() / rtf[0]).string()}, pdfs.Path().string(), profile.Path().string()));
  const std::string boxes = Squeezed(AllText((pdfs.Path() / "BoxLabelsOnly.Box.00001.pdf").string()));
  for (const char* text : {"Carton 110", "Carton 111", "Carton 112"})
    EXPECT_NE(boxes.find(text), std::string::npos) << text << " in " << boxes;
  EXPECT_EQ(boxes.find("Box 11"), std::string::npos) << boxes;
}

}  // namespace
}  // namespace vellory
