/*
 * Drives the line-length test labels from small RTF prototypes through to the written files and
 * searches those files as plain text. A TestRun puts the prototypes in a scratch folder and points
 * the run at them; a test then registers top containers and calls ProduceLineTestBoxLabels.
 * Settings must be complete before that call, because it consumes them: it empties the box line
 * texts and resets the starting offset.
 */
#include "labels/line_length_labels.h"

#include <gtest/gtest.h>

#include <cmath>

#include "labels/rtf_prototype.h"
#include "testing/label_run_fixture.h"

namespace vellory {
namespace {

using testing::LabelRun;
using testing::WriteAll;

std::string TestPrototype(int labels, bool colorTable) {
  std::string s = "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman{\\*\\panose 00}Times New Roman;}}\r\n";
  if (colorTable) s += "{\\colortbl;\\red0\\green0\\blue0;}\r\n";
  for (int k = 0; k < labels; ++k) {
    s += "{\\*\\lbl " + std::to_string(k + 1) + "}\r\n";
    // The first blank ends the control word and stays; the second belongs to the nine-character
    // marker " TopLineA". Neighbouring labels need different letters, since the filler begins a
    // new label only when the marker changes.
    s += "{\\insrsid1  TopLine" + std::string(1, static_cast<char>('A' + k % 26)) + "\\par}\r\n";
    // These ten markers take the five pairs of width line and letter run.
    for (int n = 2; n <= 11; ++n) s += "{\\insrsid1 YerLine" + std::to_string(n) + "\\par}\r\n";
    s += "{\\insrsid1 YerWarning\\par}\r\n{\\insrsid1 YerBottomLine\\par}\r\n";
  }
  return s + "}\r\n";
}

struct TestRun : LabelRun {
  testing::ScratchFolder Protos;
  explicit TestRun(bool colorTable = true) {
    // LL.01.rtf holds one page of 3 labels, LL.02.rtf two pages with 6.
    for (int pages = 1; pages <= 2; ++pages)
      WriteAll(Protos.Path() / ("LL.0" + std::to_string(pages) + ".rtf"), TestPrototype(pages * 3, colorTable));
    Run->Theme.General.PrototypeFolder = Protos.Folder();
    Run->BoxPrototype.FileBaseName = "LL";
    Run->Theme.BoxLabels.BoxLabelsPerPage = 3;
    Run->Theme.BoxLabels.PagesPerFile = 2;
    Run->Theme.General.SeriesNumber = "Test";
    Run->Output.OutputBaseName = "LineLengthTest.";
  }
  std::vector<std::string> Labels(const std::string& name) const {
    std::string rtf = Output(name);
    std::vector<std::string> out;
    // A piece runs up to the next label group, the last one to the end of the file; the header
    // before the first group is dropped.
    for (size_t at = rtf.find("{\\*\\lbl "); at != std::string::npos;) {
      size_t next = rtf.find("{\\*\\lbl ", at + 1);
      out.push_back(rtf.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = next;
    }
    return out;
  }
  // Repeats the font setup and rounding of the producer, so the result matches the printed digits.
  // It leaves the measurer set to that font.
  std::string Width(int letters) {
    Measurer.FontName(Run->Theme.BoxLabels.FontName);
    Measurer.FontSize(Run->Theme.BoxLabels.FontSize);
    Measurer.FontBold(true);
    Measurer.FontItalic(false);
    return std::to_string(
        static_cast<int64_t>(std::nearbyint(Measurer.TextWidth(std::string(static_cast<size_t>(letters), 'i')))));
  }
};

TEST(LineLengthLabels, RunsOfGrowingLengthWithTheirWidths) {
  TestRun t;
  t.Run->Rows.TopContainers["BOX 00000001"] = "Box 00000001";
  t.Run->Rows.TopContainers["BOX 00000002"] = "Box 00000002";
  ProduceLineTestBoxLabels(*t.Run);
  auto labels = t.Labels("LineLengthTest.Box.00001.rtf");
  ASSERT_EQ(labels.size(), 3u);
  // At this type size the base is 61, so the first label holds runs of 62 to 66 letters and the
  // second starts at 67.
  const std::string& a = labels[0];
  EXPECT_NE(a.find("{\\insrsid1 Line length test\\par}"), std::string::npos);
  EXPECT_NE(a.find("{\\insrsid1 LineWidthActual is " + t.Width(62) + "\\par}\r\n{\\insrsid1 " + std::string(62, 'i') +
                   "\\par}"),
            std::string::npos);
  EXPECT_NE(a.find("{\\insrsid1 " + std::string(66, 'i') + "\\par}"), std::string::npos);
  EXPECT_EQ(a.find(std::string(67, 'i')), std::string::npos);
  EXPECT_NE(a.find("{\\insrsid1 Series Test BOX 00000001\\par}"), std::string::npos);
  EXPECT_NE(labels[1].find(std::string(67, 'i') + "\\par"), std::string::npos);
  EXPECT_EQ(labels[2].find("Line length test"), std::string::npos);  // past the last entry
  EXPECT_EQ(t.Output("LineLengthTest.Box.00001.rtf").find("Yer"), std::string::npos);
}

TEST(LineLengthLabels, SmallerTypeStartsWithLongerRuns) {
  for (auto [size, first] : {std::pair<int16_t, int>{8, 82}, {10, 72}}) {
    TestRun t;
    t.Run->Theme.BoxLabels.FontSize = size;
    t.Run->Rows.TopContainers["K"] = "I";
    ProduceLineTestBoxLabels(*t.Run);
    std::string rtf = t.Output("LineLengthTest.Box.00001.rtf");
    EXPECT_NE(rtf.find(" " + std::string(static_cast<size_t>(first), 'i') + "\\par"), std::string::npos) << size;
    // The leading blank anchors the match to a whole run; without it the tail of a longer run
    // would match.
    EXPECT_EQ(rtf.find(" " + std::string(static_cast<size_t>(first - 1), 'i') + "\\par"), std::string::npos);
  }
}

TEST(LineLengthLabels, EntriesInItemOrderAfterTheStartingOffset) {
  TestRun t;
  t.Run->Rows.TopContainers["kb"] = "B";
  t.Run->Rows.TopContainers["ka"] = "A";
  t.Run->Rows.TopContainers["kc"] = "C";
  t.Run->Values.BoxFirstLabel = 2;
  ProduceLineTestBoxLabels(*t.Run);
  EXPECT_EQ(t.Run->Values.BoxFirstLabel, 0);
  // Two used positions plus three entries make 5, which leaves the sixth position empty.
  auto labels = t.Labels("LineLengthTest.Box.00001.rtf");  // 5 labels: two pages in one file
  ASSERT_EQ(labels.size(), 6u);
  for (int k = 0; k < 2; ++k) {  // the positions already used print nothing
    EXPECT_EQ(labels[static_cast<size_t>(k)].find("Line length test"), std::string::npos);
    EXPECT_EQ(labels[static_cast<size_t>(k)].find("Series"), std::string::npos);
  }
  EXPECT_NE(labels[2].find("Series Test ka\\par"), std::string::npos);
  EXPECT_NE(labels[3].find("Series Test kb\\par"), std::string::npos);
  EXPECT_NE(labels[4].find("Series Test kc\\par"), std::string::npos);
}

// Without a dialog answer or a registered container the producer returns before the file writer is
// reached, so the old file survives.
TEST(LineLengthLabels, NothingToTestWritesAndDeletesNothing) {
  TestRun t;
  WriteAll(t.Out.Path() / "LineLengthTest.Box.00001.rtf", "old");
  ProduceLineTestBoxLabels(*t.Run);
  EXPECT_EQ(t.Output("LineLengthTest.Box.00001.rtf"), "old");
}

TEST(LineLengthLabels, WarningColourOnlyWithAColourTable) {
  for (bool table : {true, false}) {
    TestRun t(table);
    t.SetWarning("RESTRICTED", 255, WarningAlways);
    t.Run->Values.WarningColorRtf = "\\red255\\green0\\blue0;";
    t.Run->Rows.TopContainers["K"] = "I";
    ProduceLineTestBoxLabels(*t.Run);
    // The file kind follows the warning settings, not the prototype, so the name is the same
    // without a colour table.
    ASSERT_EQ(t.Out.Names(".rtf"), std::vector<std::string>{"LineLengthTest.Box.Color.00001.rtf"});
    std::string rtf = t.Output("LineLengthTest.Box.Color.00001.rtf");
    // The warning text is emptied before filling, so only the colour switches remain. The table
    // already has one colour, which makes the added one number 2.
    EXPECT_EQ(rtf.find("{\\insrsid1 \\cf2 \\cf1 \\par}") != std::string::npos, table);
    EXPECT_EQ(rtf.find("\\red255\\green0\\blue0;") != std::string::npos, table);
  }
}

}  // namespace
}  // namespace vellory
