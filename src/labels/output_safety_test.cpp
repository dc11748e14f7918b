// The files a label run writes into the output folder, under hostile and
// careless conditions: links planted at their names, a full disk, and kills
// at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <set>

#include "labels/produce_labels.h"
#include "labels/spreadsheet_source.h"
#include "platform/output_file_set.h"
#include "testing/label_run_fixture.h"
#include "testing/small_filesystem.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
using testing::LabelRun;

constexpr const char* kTraceName = "VelloryDebug.20260102.030000.txt";

bool IsLabelFile(const std::string& n) { return n.size() > 4 && n.substr(n.size() - 4) == ".rtf"; }

bool AnyTemp(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    if (n.find(".tmp-") != std::string::npos || n.rfind(".vellory-commit-", 0) == 0) return true;
  }
  return false;
}

TEST(OutputSafety, TheTraceReplacesALinkAtItsNameAndNeverItsTarget) {
  LabelRun t;
  testing::ScratchFolder outside;
  const fs::path victim = outside.Path() / "precious.txt";
  testing::WriteAll(victim, "keep me");
  fs::create_symlink(victim, t.Out.Path() / kTraceName);
  t.WriteNumberedInventory(3);
  ASSERT_TRUE(ProduceLabels(*t.Run));
  EXPECT_EQ(testing::ReadAll(victim), "keep me");
  EXPECT_FALSE(fs::is_symlink(t.Out.Path() / kTraceName));
  EXPECT_EQ(testing::ReadAll(t.Out.Path() / kTraceName).rfind(std::string(37, '*') + "\r\n", 0), 0u);
  EXPECT_TRUE(fs::exists(t.Out.Path() / "Inventory.Folder.00001.rtf"));
}

TEST(OutputSafety, TheSortedRowDumpReplacesALinkAtItsNameAndNeverItsTarget) {
  LabelRun t;
  testing::ScratchFolder outside;
  const fs::path victim = outside.Path() / "precious.txt";
  testing::WriteAll(victim, "keep me");
  RunContext& r = *t.Run;
  r.Theme.General.SourceFile = t.Out.Folder() + "Export.xlsx";
  r.Source.AsExportWorkbook = true;
  for (int i = 1; i <= 3; ++i) {
    SourceRow row;
    row.TopContainerType = "Box";
    row.TopContainerIndicator = "1";
    row.ChildType = "Folder";
    row.ChildIndicator = std::to_string(i);
    row.Title = "Folder " + std::to_string(i);
    row.SortKey = std::string(9, '0') + std::to_string(i);
    r.Source.SortedRows.push_back(row);
  }
  fs::create_symlink(victim, t.Out.Path() / "Export.txt");
  ProduceFromSortedRows(r);
  EXPECT_EQ(testing::ReadAll(victim), "keep me");
  EXPECT_FALSE(fs::is_symlink(t.Out.Path() / "Export.txt"));
  EXPECT_NE(testing::ReadAll(t.Out.Path() / "Export.txt").find("Folder 2"), std::string::npos);
}

// The bytes of every label file in the folder, by name.
std::map<std::string, std::string> LabelFiles(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    if (IsLabelFile(n)) out[n] = testing::ReadAll(e.path());
  }
  return out;
}

// A full disk half-way through the folder labels: the run stops with a
// message, the previous folder and box labels stay as they were, and the
// cut trace is reported once at the end.
TEST(OutputSafety, AFullDiskDuringARunLeavesThePreviousLabels) {
  std::string message;
  auto result = testing::RunOnSmallFilesystem(
      640 * 1024,
      [](const fs::path& disk) -> std::string {
        LabelRun t;
        auto point = [&](RunContext& r) {
          r.Theme.General.OutputFolder = disk.string() + "/";
          r.Theme.General.SourceFile = disk.string() + "/Inventory.txt";
          r.Theme.FolderLabels.PagesPerFile = 1;
        };
        point(*t.Run);
        t.WriteNumberedInventory(60);
        if (!ProduceLabels(*t.Run) || t.Ui.CancelRequested()) return "the first run failed";
        const auto before = LabelFiles(disk);
        if (before.size() < 4) return "the first run wrote " + std::to_string(before.size()) + " files";
        // Fill the disk so that only two or three of ten new folder files fit,
        // then so that nothing fits.
        {
          std::string filler(16384, 'f');
          std::ofstream fill(disk / "filler", std::ios::binary);
          for (int i = 0; i < 1000 && fill; ++i) fill.write(filler.data(), static_cast<std::streamsize>(filler.size()));
        }
        const auto full = fs::file_size(disk / "filler");
        for (int phase = 0; phase < 2; ++phase) {
          LabelRun t;  // a fresh window too: no answer or cancel of the run before
          point(*t.Run);
          // The trace of the run before goes first (the run would replace it,
          // and the room it held would be room again).
          fs::remove(disk / kTraceName);
          // The inventory is written while there is room for it.
          if (phase == 0) fs::resize_file(disk / "filler", full - 100 * 1024 - 16 * 1024);
          t.WriteNumberedInventory(200);
          if (phase == 0) {
            fs::resize_file(disk / "filler", full - 100 * 1024);
          } else {
            // Whatever room is left is taken (a file grown by resizing would
            // take none).
            std::ofstream more(disk / "filler2", std::ios::binary);
            const std::string block(4096, 'g');
            while (more.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
          }
          ProduceLabels(*t.Run);
          const std::string at = phase == 0 ? "with a little room: " : "with no room: ";
          if (!t.Ui.CancelRequested()) return at + "the run on a full disk was not stopped";
          const auto after = LabelFiles(disk);
          if (after != before)
            return at + "the previous labels changed: " + std::to_string(after.size()) + " files now";
          if (AnyTemp(disk)) return at + "temporary files were left";
          int traceMessages = 0, writeMessages = 0;
          for (const auto& text : t.Ui.Texts(ScriptedUiPort::Kind::Tell)) {
            if (text.find("trace file") != std::string::npos) ++traceMessages;
            if (text.rfind("Error on writing output file", 0) == 0) ++writeMessages;
          }
          if (writeMessages != 1) return at + "messages about the label file: " + std::to_string(writeMessages);
          // With no room at all the trace is cut too, and said so once.
          if (traceMessages != (phase == 0 ? traceMessages : 1) || traceMessages > 1) {
            std::string all;
            for (const auto& text : t.Ui.Texts(ScriptedUiPort::Kind::Tell)) all += "\n[" + text + "]";
            return at + "messages about the cut trace: " + std::to_string(traceMessages) + all;
          }
        }
        return "";
      },
      message);
  if (result == testing::SmallFsResult::Unavailable) GTEST_SKIP() << "no small file system: " << message;
  EXPECT_EQ(result, testing::SmallFsResult::Passed) << message;
}

// The folder and box labels of a run are put in place by one commit (one
// sync). Box labels that cannot be made (their prototype is missing) leave
// the previous box labels, and the new folder labels are still committed.
TEST(OutputSafety, FolderAndBoxLabelsAreCommittedTogetherAndFolderLabelsOutliveAFailedBoxStep) {
  LabelRun t;
  t.Run->Theme.FolderLabels.PagesPerFile = 1;
  t.Run->Theme.BoxLabels.PagesPerFile = 1;
  auto inventory = [](int rows, const std::string& word) {
    std::vector<std::string> lines;
    for (int i = 0; i < rows; ++i)
      lines.push_back(std::to_string(i / 10 + 1) + "\t" + std::to_string(i + 1) + "\t" + word + " " +
                      std::to_string(i + 1));
    return lines;
  };
  t.WriteInventory(inventory(45, "First"));
  std::vector<size_t> renames;
  SetOutputSetHookForTesting([&renames](size_t renamed) { renames.push_back(renamed); });
  ASSERT_TRUE(ProduceLabels(*t.Run));
  SetOutputSetHookForTesting({});
  const auto first = LabelFiles(t.Out.Path());
  ASSERT_EQ(first.size(), 4u);  // three folder files, one box file
  // One commit: renames 0, 1, 2, 3 and the end of the renames (4).
  EXPECT_EQ(renames, (std::vector<size_t>{0, 1, 2, 3, 4}));

  t.Reset();
  t.Run->Theme.FolderLabels.PagesPerFile = 1;
  t.Run->Theme.BoxLabels.PagesPerFile = 1;
  t.Run->BoxPrototype.FileBaseName = "NoSuchBoxStock";
  t.WriteInventory(inventory(25, "Second"));
  ProduceLabels(*t.Run);
  const auto second = LabelFiles(t.Out.Path());
  int folders = 0;
  for (const auto& [name, bytes] : second) {
    if (name.find(".Folder.") != std::string::npos) {
      ++folders;
      EXPECT_NE(bytes.find("Second"), std::string::npos) << name << " is not of the second run";
    } else {
      EXPECT_EQ(bytes, first.at(name)) << name << " changed";
    }
  }
  EXPECT_EQ(folders, 2);
  EXPECT_EQ(second.size(), 3u);
  EXPECT_FALSE(AnyTemp(t.Out.Path()));
}

// Runs killed at random moments, over and over in one output folder with
// inventories of changing length: after the next run's recovery the label
// files are those of one whole run, none torn, none missing, the box labels
// of the same run as the folder labels (the two are committed together),
// and no temporary file stays.
TEST(OutputSafety, KilledRunsLeaveTheOldOrTheNewLabelsOfEachSet) {
  LabelRun t;
  auto rowsOf = [](int generation) { return 25 + (generation % 5) * 20; };  // 25 to 105 rows
  auto inventory = [&](int generation) {
    std::vector<std::string> lines;
    for (int i = 0; i < rowsOf(generation); ++i)
      lines.push_back(std::to_string(i / 10 + 1) + "\t" + std::to_string(i + 1) + "\tRun " +
                      std::to_string(generation) + " folder " + std::to_string(i + 1));
    return lines;
  };
  // How many box files each length of inventory gives (the box labels name
  // no run; their number tells the runs apart).
  std::map<int, int> boxFiles;
  for (int g = 4; g >= 0; --g) {
    t.Reset();
    t.Run->Theme.FolderLabels.PagesPerFile = 1;
    t.Run->Theme.BoxLabels.PagesPerFile = 1;
    t.WriteInventory(inventory(g));
    ASSERT_TRUE(ProduceLabels(*t.Run));
    for (const auto& [name, bytes] : LabelFiles(t.Out.Path()))
      boxFiles[rowsOf(g)] += name.find(".Box.") != std::string::npos;
  }
  ASSERT_NE(boxFiles[rowsOf(0)], boxFiles[rowsOf(4)]);
  std::mt19937 random(4242);
  // Kills come within `most` microseconds; on a slow machine (no run done
  // between kills) the time grows, so the kills still land all over the runs.
  int most = 60000, unchanged = 0;
  int generation = 0;
  std::set<int> seen;
  for (int round = 0; round < 150; ++round) {
    std::uniform_int_distribution<int> delay(0, most);
    pid_t c = fork();
    ASSERT_GE(c, 0);
    if (c == 0) {
      for (int g = generation + 1;; ++g) {
        t.Reset();
        t.Run->Theme.FolderLabels.PagesPerFile = 1;
        t.Run->Theme.BoxLabels.PagesPerFile = 1;
        t.WriteInventory(inventory(g));
        ProduceLabels(*t.Run);
      }
    }
    const long us = delay(random);
    timespec ts{us / 1000000, (us % 1000000) * 1000L};
    nanosleep(&ts, nullptr);
    kill(c, SIGKILL);
    int status = 0;
    waitpid(c, &status, 0);
    RecoverOutputFolder(t.Out.Path());
    ASSERT_FALSE(AnyTemp(t.Out.Path())) << "round " << round;
    // Which run each kind of label file comes from.
    std::map<std::string, std::set<int>> runs;
    std::map<std::string, int> counts;
    for (const auto& [name, bytes] : LabelFiles(t.Out.Path())) {
      ASSERT_EQ(bytes.substr(bytes.size() - 3), "}\r\n") << name << " is torn, round " << round;
      const std::string kind = name.find(".Folder.") != std::string::npos ? "folder" : "box";
      ++counts[kind];
      for (size_t at = bytes.find("Run "); at != std::string::npos; at = bytes.find("Run ", at + 4))
        runs[kind].insert(std::atoi(bytes.c_str() + at + 4));
    }
    ASSERT_EQ(runs["folder"].size(), 1u) << "folder labels of several runs, round " << round;
    const int g = *runs["folder"].begin();
    ASSERT_EQ(counts["folder"], (rowsOf(g) + 19) / 20) << "round " << round;
    ASSERT_EQ(counts["box"], boxFiles[rowsOf(g)])
        << "box labels of another run than the folder labels, round " << round;
    if (g == generation && ++unchanged >= 3 && most < 2000000) most *= 2, unchanged = 0;
    if (g != generation) unchanged = 0;
    seen.insert(g);
    generation = std::max(generation, g);
    // The inventory the child was writing may be cut: start again from a whole one.
    t.WriteInventory(inventory(generation));
  }
  EXPECT_GT(seen.size(), 3u);
}

}  // namespace
}  // namespace vellory
