// The label walks on resource 7400 of the test server, which holds what real
// collections showed: a restricted folder, a suppressed one (with a folder
// under it), folders "2a", "4-5", "8" and "10" in one box, a title with a DEL
// and a TAB, and date expressions the date parser would cut.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "archivesspace/as_label_source.h"
#include "labels/produce_labels.h"
#include "testing/golden_file.h"
#include "testing/label_run_fixture.h"
#include "testing/scripted_ui_port.h"
#include "testing/test_database.h"

namespace vellory {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::Env;
using ::testing::HasSubstr;

// A label run of behaviour 2 on the test server's connection in slot 1, its
// box labels with a warning line on restricted boxes.
struct TrapRun {
  testing::LabelRun Lr;
  AsLabelSource As;
  RunContext& Run = *Lr.Run;
  explicit TrapRun(const std::string& list) {
    As.Connections[1] = {Env("VELLORY_TEST_DSN"), Env("VELLORY_TEST_DB_USER"), Env("VELLORY_TEST_DB_PASSWORD")};
    As.Install(Run);
    ThemeGeneralSettings& g = Run.Theme.General;
    g.Behavior = BehaviorArchivesSpace;
    g.UseThisOdbcConnection = 1;
    g.AsSourceIdentifier = "7400";
    g.AsSourceEadIdentifier = "";
    g.AsOnlyTheseTopContainers = list;
    // In an ArchivesSpace run the theme has no collection name of its own.
    g.GeneralCollectionName.clear();
    Run.Theme.FolderLabels.DateRangeSeparator = DateRangeHyphen;
    Run.Theme.FolderLabels.LabelFontBold = false;
    Run.Theme.FolderLabels.LabelFontItalic = false;
    Lr.SetWarning("RESTRICTED", 0, WarningIfRestricted);
  }
  std::string Trace() const {
    for (const std::string& name : Lr.Out.Names(".txt"))
      if (name.rfind("VelloryDebug.", 0) == 0) return testing::ReadAll(Lr.Out.Path() / name);
    return {};
  }
  std::vector<std::string> DataLines() const {
    const std::string data = testing::ReadAll(Lr.Out.Path() / "ArchivesSpaceData.7400.txt");
    std::vector<std::string> lines;
    for (size_t at = 0; at < data.size();) {
      size_t end = data.find("\r\n", at);
      if (end == std::string::npos) end = data.size();
      lines.push_back(data.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
};

// The box labels' RTF split into its labels: each begins with the
// collection name's line.
std::vector<std::string> BoxPieces(const std::string& rtf) {
  const std::string name = "\\b Marsh Family Papers\\b0 ";
  std::vector<std::string> pieces;
  for (size_t at = rtf.find(name); at != std::string::npos;) {
    const size_t next = rtf.find(name, at + 1);
    pieces.push_back(rtf.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return pieces;
}

// The restricted boxes' keys, upper-cased (a top-container walk keys its
// boxes by the stored type, "box").
std::vector<std::string> RestrictedKeys(const RunContext& run) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : run.Rows.RestrictedContainers) {
    std::string k = key;
    for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    keys.push_back(k);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// A top-container walk fills the collection-name line of its box labels
// before the boxes copy the template, and marks the box that holds a
// restricted folder with the warning line, as the tree walk does.
TEST(AsLabelWalkTraps, TopContainerBoxLabelsCarryTheNameAndTheRestrictedWarning) {
  REQUIRE_TEST_DB();
  TrapRun r("1 2 *");
  ASSERT_TRUE(ProduceLabels(r.Run)) << ::testing::PrintToString(r.Lr.Ui.Texts(ScriptedUiPort::Kind::Tell));
  EXPECT_TRUE(r.Run.Source.RowsHaveResourceKey);
  const std::string rtf = r.Lr.Output("ArchivesSpaceData.7400.Box.00001.rtf");
  EXPECT_EQ(rtf.find("%T%"), std::string::npos);
  EXPECT_NE(rtf.find("Marsh Family Papers"), std::string::npos);
  EXPECT_THAT(RestrictedKeys(r.Run), ElementsAre("BOX:00001"));
  const std::vector<std::string> labels = BoxPieces(rtf);
  ASSERT_EQ(labels.size(), 2u) << rtf;
  EXPECT_THAT(labels[0], HasSubstr("box 1}"));
  EXPECT_THAT(labels[0], HasSubstr("RESTRICTED"));
  EXPECT_THAT(labels[1], HasSubstr("box 2}"));
  EXPECT_EQ(labels[1].find("RESTRICTED"), std::string::npos);
  testing::ExpectGolden(rtf, "archivesspace/golden/ArchivesSpaceData.7400.Box.00001.rtf");
}

TEST(AsLabelWalkTraps, BothWalksMarkTheSameBoxesRestricted) {
  REQUIRE_TEST_DB();
  for (const char* list : {"1 2 *", ""}) {
    TrapRun r(list);
    ASSERT_TRUE(ProduceLabels(r.Run)) << list;
    EXPECT_THAT(RestrictedKeys(r.Run), ElementsAre("BOX:00001")) << list;
  }
}

// A suppressed folder, and the folder it holds, get no label in either walk;
// the trace counts the suppressed objects left out.
TEST(AsLabelWalkTraps, SuppressedObjectsGetNoLabel) {
  REQUIRE_TEST_DB();
  {
    TrapRun r("1 2 *");
    ASSERT_TRUE(ProduceLabels(r.Run));
    for (const std::string& line : r.DataLines()) EXPECT_EQ(line.find("Withdrawn"), std::string::npos) << line;
    EXPECT_THAT(r.Trace(), HasSubstr("Suppressed archival objects left out, with what they hold: 1\r\n"));
    EXPECT_EQ(r.Lr.Output("ArchivesSpaceData.7400.Folder.00001.rtf").find("Withdrawn"), std::string::npos);
  }
  {
    TrapRun r("");
    ASSERT_TRUE(ProduceLabels(r.Run));
    for (const SourceRow& row : r.Run.Source.SortedRows)
      EXPECT_EQ(row.Title.find("Withdrawn"), std::string::npos) << row.SortKey;
    EXPECT_EQ(r.Run.Source.SortedRows.size(), 7u);
    EXPECT_THAT(r.Trace(), HasSubstr("Suppressed archival objects left out, with what they hold: 1\r\n"));
  }
}

// Folders of a box in the order of their leading number: 2a, 4-5, 8, 10.
TEST(AsLabelWalkTraps, FoldersOrderByTheirLeadingNumber) {
  REQUIRE_TEST_DB();
  {
    TrapRun r("");
    ASSERT_TRUE(ProduceLabels(r.Run));
    std::vector<std::string> folders;
    for (const SourceRow& row : r.Run.Source.SortedRows)
      folders.push_back(row.TopContainerIndicator + "/" + row.ChildIndicator);
    EXPECT_THAT(folders, ElementsAre("1/2a", "1/4-5", "1/8", "1/10", "2/1", "2/2", "2/3"));
  }
  {
    TrapRun r("1 2 *");
    ASSERT_TRUE(ProduceLabels(r.Run));
    std::vector<std::string> folders;
    for (const std::string& line : r.DataLines()) {
      std::vector<std::string> f;
      for (size_t at = 0;;) {
        size_t tab = line.find('\t', at);
        f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
      }
      ASSERT_EQ(f.size(), 8u) << line;
      folders.push_back(f[2] + "/" + f[4]);
    }
    EXPECT_THAT(folders, ElementsAre("1/2a", "1/4-5", "1/8", "1/10", "2/1", "2/2", "2/3"));
  }
}

// A DEL in a title is dropped and a TAB becomes a blank, in the sorted rows
// and in the data file (where a TAB would start a field); the trace counts
// the rows.
TEST(AsLabelWalkTraps, ControlCharactersNeverReachTheLabels) {
  REQUIRE_TEST_DB();
  for (const char* list : {"", "1 2 *"}) {
    TrapRun r(list);
    ASSERT_TRUE(ProduceLabels(r.Run)) << list;
    EXPECT_THAT(r.Trace(), HasSubstr("Control characters dropped from 1 rows (a TAB, CR or LF became a blank)\r\n"))
        << list;
    for (const std::string& name : r.Lr.Out.Names(".rtf")) {
      const std::string rtf = r.Lr.Output(name);
      EXPECT_EQ(rtf.find('\x7F'), std::string::npos) << name;
      EXPECT_EQ(rtf.find('\t'), std::string::npos) << name;
      if (name.find(".Folder.") != std::string::npos)
        EXPECT_NE(rtf.find("Letters to family"), std::string::npos) << list;
    }
  }
}

// A date expression the parser would cut prints as it stands.
TEST(AsLabelWalkTraps, DatesThatTheParserWouldCutPrintAsTheyStand) {
  REQUIRE_TEST_DB();
  for (const char* list : {"", "1 2 *"}) {
    TrapRun r(list);
    ASSERT_TRUE(ProduceLabels(r.Run)) << list;
    std::string titles;
    if (*list == '\0') {
      for (const SourceRow& row : r.Run.Source.SortedRows) titles += row.Title + "\n";
    } else {
      for (const std::string& line : r.DataLines()) titles += line.substr(line.rfind('\t') + 1) + "\n";
    }
    EXPECT_THAT(titles, HasSubstr("Diaries, 1983-1984, 1999, 2004\n")) << list;
    EXPECT_THAT(titles, HasSubstr("Sketches, ca. 1978-1982\n")) << list;
    EXPECT_THAT(titles, HasSubstr("Minutes, 1957-1958, 1961\n")) << list;
    EXPECT_THAT(titles, HasSubstr("Letters to her mother, 1905-1912\n")) << list;
  }
}

// Two folders of a long-titled series that differ only in their dates: cut
// to the label, each keeps its own title and date, in both walks.
TEST(AsLabelWalkTraps, CutCaptionsKeepTheFoldersOwnTitleAndDate) {
  REQUIRE_TEST_DB();
  for (const char* list : {"", "1 2 *"}) {
    TrapRun r(list);
    r.Run.FolderPrototype.LineWidthActual = 2600;
    r.Run.Theme.FolderLabels.NoMoreThanThisManyLevels = 5;
    ASSERT_TRUE(ProduceLabels(r.Run)) << list;
    const std::string rtf = r.Lr.Output("ArchivesSpaceData.7400.Folder.00001.rtf");
    for (const char* dates : {"1905-1912", "1913-1920"}) {
      const size_t at = rtf.find(std::string("Harriet Marsh, ") + dates);
      ASSERT_NE(at, std::string::npos) << list << " " << dates << "\n" << rtf;
      // The label's caption gave way in the series title.
      const size_t start = rtf.rfind("YerLine", at) == std::string::npos ? 0 : rtf.rfind("YerLine", at);
      EXPECT_NE(rtf.substr(start, at - start).find("... Letters to her mother"), std::string::npos)
          << list << " " << dates;
    }
  }
}

}  // namespace
}  // namespace vellory
