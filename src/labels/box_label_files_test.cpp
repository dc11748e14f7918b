/*
 * GoogleTest cases that run box-label production on small prototypes or sample stock and compare
 * the RTF files it leaves in a scratch folder. A test puts its state straight into the run (top
 * containers, box lines, warning, blank-number answer), queues scripted answers for the review and
 * the questions, calls the producer and then cuts the output into labels at their "{\*\lbl N}"
 * groups. The queued answers must be in place before the call, because they are used while it
 * runs. Files with the content "old" stand for an earlier run and show whether a path deletes
 * output before it stops. The last two tests call the review layout and line styling functions
 * directly, without a run.
 */
#include "labels/box_label_files.h"

#include <gtest/gtest.h>

#include "labels/box_label_review.h"
#include "labels/containers.h"
#include "labels/line_length_labels.h"
#include "labels/produce_labels.h"
#include "labels/rtf_prototype.h"
#include "testing/label_run_fixture.h"

namespace vellory {
namespace {

using testing::LabelRun;
using testing::ReadAll;
using testing::WriteAll;

// A box prototype of `labels` labels, each opened by "{\*\lbl N}", with a
// colour table of the automatic colour and black.
std::string TinyBoxPrototype(int labels) {
  std::string s = "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman{\\*\\panose 00}Times New Roman;}}\r\n";
  s += "{\\colortbl;\r\n\\red0\\green0\\blue0;}\r\n";
  // Each part of a label has its own line because the file writer decides line by line what goes
  // to the filler. Top-line letters follow the label, A for the first and B for the second, and
  // would start again at A with label 27; the largest prototype here has 18 labels.
  for (int k = 0; k < labels; ++k) {
    s += "{\\*\\lbl " + std::to_string(k + 1) + "}\r\n";
    s += "{\\b\\insrsid1  TopLine" + std::string(1, static_cast<char>('A' + k % 26)) + "\\par}\r\n";
    s += "{\\insrsid1 YerLine2\\par}\r\n{\\insrsid1 YerLine3\\par}\r\n";
    s += "{\\b\\fs36\\insrsid1 YerWarning\\par}\r\n";
    s += "{\\insrsid1 YerBottomLine\\par}\r\n";
  }
  s += "}\r\n";
  return s;
}

// Adds to LabelRun a prototype folder of its own, so a test can replace one prototype without
// touching the others. Constructing it leaves the run ready for ProduceBoxLabels except for the
// boxes themselves.
struct BoxRun : LabelRun {
  testing::ScratchFolder Protos;
  // Tiny prototypes of `perPage` labels for 1 to 3 pages.
  explicit BoxRun(int perPage = 3) {
    // The prototype for a page count holds all labels of those pages: with perPage 6,
    // TinyBox.02.rtf has 12. The loop ends at 3 to match PagesPerFile below; a file of more pages
    // would find no prototype.
    for (int pages = 1; pages <= 3; ++pages)
      WriteAll(Protos.Path() / ("TinyBox.0" + std::to_string(pages) + ".rtf"), TinyBoxPrototype(pages * perPage));
    Run->Theme.General.PrototypeFolder = Protos.Folder();
    Run->BoxPrototype.FileBaseName = "TinyBox";
    Run->Theme.BoxLabels.BoxLabelsPerPage = static_cast<int16_t>(perPage);
    Run->Theme.BoxLabels.PagesPerFile = 3;
    Run->Output.OutputBaseName = "Inv.";
  }
  void Box(std::string indicator) { AddTopContainer(*Run, "Box", 0, "", "", "", std::move(indicator)); }
  // The labels of an output file: the text after each "{\*\lbl N}".
  std::vector<std::string> Labels(const std::string& name) const {
    // Each slice starts with its own marker group and runs up to the next one, so the last slice
    // also holds the closing brace of the file. Surplus labels are counted too: the size is that
    // of the prototypes used, not the number of boxes.
    std::string rtf = Output(name);
    std::vector<std::string> out;
    size_t at = rtf.find("{\\*\\lbl ");
    while (at != std::string::npos) {
      // Searching from at + 1 keeps the marker just found from being found again, which would loop
      // forever.
      size_t next = rtf.find("{\\*\\lbl ", at + 1);
      out.push_back(rtf.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = next;
    }
    return out;
  }
};

// Only the lines that hold a marker stem, a top-line marker or the colour
// table reach the filler; the others are written as the prototype has them.
TEST(BoxLabelFiles, LinesWithoutAnythingToFillAreWrittenWithoutTheFiller) {
  BoxRun t;
  // The added lines are near misses: a top-line name directly after a backslash, a colour table
  // group without a semicolon, a broken marker stem and an empty line. None of them may reach the
  // filler. The last line has no line end, which is why the output is expected to be the prototype
  // plus one "\r\n".
  const std::string proto = TinyBoxPrototype(3) + "{\\b\\TopLineA}\r\n{\\colortbl}\r\nYe r\r\n\r\nlast";
  WriteAll(t.Protos.Path() / "TinyBox.01.rtf", proto);
  std::vector<std::string> seen;
  // One label needs one page, hence TinyBox.01.rtf. The filler only records what it is given, so
  // any difference in the output would come from the writer itself.
  WriteBoxLabelFiles(*t.Run, 1, kBoxKind, [&seen](std::string& line, PrototypeReader&) { seen.push_back(line); });
  ASSERT_EQ(t.Out.Names(".rtf"), std::vector<std::string>{"Inv.Box.00001.rtf"});
  EXPECT_EQ(t.Output("Inv.Box.00001.rtf"), proto + "\r\n");
  // Lines arrive in file order and without their "\r\n": the opening line of the colour table,
  // then five lines for each of the three labels, 16 in all. The label marker lines are not among
  // them.
  std::vector<std::string> expected{"{\\colortbl;"};
  for (char c : {'A', 'B', 'C'})
    for (std::string l :
         {"{\\b\\insrsid1  TopLine" + std::string(1, c) + "\\par}", std::string("{\\insrsid1 YerLine2\\par}"),
          std::string("{\\insrsid1 YerLine3\\par}"), std::string("{\\b\\fs36\\insrsid1 YerWarning\\par}"),
          std::string("{\\insrsid1 YerBottomLine\\par}")})
      expected.push_back(l);
  EXPECT_EQ(seen, expected);
}

// A box text that holds marker text (or completes one with the prototype's
// bytes) is put in before the later markers are replaced, and they replace
// it too; the box after it is filled from its own texts.
TEST(BoxLabelFiles, BoxTextHoldingMarkerTextIsReplacedByTheLaterMarkers) {
  struct Case {
    const char* What;
    std::string FirstBoxLine1;
    std::string Warning;
    std::string ExtraLine;  // put after each label's line 3 in the prototype
    std::string FirstBox;   // label 1 from its line 1 to its bottom line
    std::string SecondBox;  // label 2 likewise
  };
  const std::string two = "{\\insrsid1 two\\par}\r\n{\\insrsid1 three\\par}\r\n";
  const std::string bottom1 = "{\\insrsid1 Series MS 12\\tab Box 1\\par}\r\n";
  const std::string bottom2 = "{\\insrsid1 Series MS 12\\tab Box 2\\par}\r\n";
  const std::string warning = "{\\b\\fs36\\insrsid1 \\par}\r\n";
  // YerLine2 takes Lines[1] and YerLine3 takes Lines[2]. In the third case "YerLine2rLine3"
  // becomes "YerLine3" once "Ye" is put in, and the next replacement turns that into "three". For
  // the second box the same line gives "tworLine3", which completes no marker and stays. The
  // expected texts therefore depend on the order of replacement: numbered lines first, then the
  // warning, then the bottom line.
  const Case cases[] = {
      {"a later numbered marker", "see YerLine3", "", "",
       "{\\insrsid1 see three\\par}\r\n{\\insrsid1 three\\par}\r\n" + warning + bottom1, two + warning + bottom2},
      {"the bottom marker in the warning text", "one", "Ask YerBottomLine", "",
       "{\\insrsid1 one\\par}\r\n{\\insrsid1 three\\par}\r\n{\\b\\fs36\\insrsid1 Ask Series MS 12\\tab Box "
       "1\\par}\r\n" +
           bottom1,
       two + "{\\b\\fs36\\insrsid1 Ask Series MS 12\\tab Box 2\\par}\r\n" + bottom2},
      {"a text completing a marker with the bytes after it", "Ye", "", "{\\insrsid1 YerLine2rLine3\\par}\r\n",
       "{\\insrsid1 Ye\\par}\r\n{\\insrsid1 three\\par}\r\n{\\insrsid1 three\\par}\r\n" + warning + bottom1,
       two + "{\\insrsid1 tworLine3\\par}\r\n" + warning + bottom2},
  };
  for (const Case& c : cases) {
    BoxRun t;
    if (!c.ExtraLine.empty()) {
      std::string proto = TinyBoxPrototype(3);
      const std::string line3 = "{\\insrsid1 YerLine3\\par}\r\n";
      // The insertion moves the rest of the text, so the search resumes behind the line just
      // handled and does not find it twice.
      for (size_t at = proto.find(line3); at != std::string::npos; at = proto.find(line3, at + line3.size() + 1))
        proto.insert(at + line3.size(), c.ExtraLine);
      WriteAll(t.Protos.Path() / "TinyBox.01.rtf", proto);
    }
    t.SetBoxLine(2, "three");
    if (!c.Warning.empty()) t.SetWarning(c.Warning, 0, WarningAlways);
    t.Box("1");
    t.Box("2");
    // Edits made in the review reach the output, so this is how the two boxes get different texts.
    // The boxes sit in Records from index 1. Capturing c by reference is sound because the answer
    // is used within this pass of the loop.
    t.Ui.ReviewAnswers.push_back([&c](BoxReviewSession& s) {
      (*s.Records)[1].Lines[1].Text = c.FirstBoxLine1;
      (*s.Records)[2].Lines[1].Text = "two";
      return true;
    });
    ProduceBoxLabels(*t.Run, true);
    auto labels = t.Labels("Inv.Box.00001.rtf");
    ASSERT_EQ(labels.size(), 3u) << c.What;
    for (size_t k = 0; k < 2; ++k) {
      const std::string& label = labels[k];
      const size_t from = label.find("{\\insrsid1 ");
      ASSERT_NE(from, std::string::npos) << c.What;
      EXPECT_EQ(label.substr(from), k == 0 ? c.FirstBox : c.SecondBox) << c.What;
    }
  }
}

TEST(BoxLabelFiles, BlankNumberAnswerGivesItsBoxesInOrder) {
  BoxRun t(6);
  t.Box("7");  // a registered box is not printed in blank-number mode
  // Three labels for Box and one for Carton fill indices 0 to 3 of a six-label page; index 4 is
  // surplus and must not show the series identifier.
  t.Run->Output.DialogAnswer = "Box\t3 labels\nCarton\t1 label";
  ProduceBoxLabels(*t.Run, false);
  auto labels = t.Labels("Inv.Box.00001.rtf");
  ASSERT_EQ(labels.size(), 6u);
  const std::string blank = " \\u160?\\u160?\\u160?";
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(labels[static_cast<size_t>(i)].find("{\\insrsid1 Series MS 12\\tab Box " + blank + "\\par}"),
              std::string::npos)
        << labels[static_cast<size_t>(i)];
  EXPECT_NE(labels[3].find("\\tab Carton " + blank), std::string::npos);
  EXPECT_EQ(labels[4].find("Series"), std::string::npos);
  EXPECT_EQ(labels[0].find("Box 7"), std::string::npos);
  // The run uses the answer up, so it cannot be applied a second time.
  EXPECT_EQ(t.Run->Output.DialogAnswer, "");
}

TEST(BoxLabelFiles, RedWarningAddsItsColourTableEntryAndCfRuns) {
  BoxRun t;
  t.SetWarning("RESTRICTED", 255, WarningAlways);
  t.Box("1");
  ProduceBoxLabels(*t.Run, false);
  ASSERT_EQ(t.Out.Names(".rtf"), std::vector<std::string>{"Inv.Box.Color.00001.rtf"});
  std::string rtf = t.Output("Inv.Box.Color.00001.rtf");
  // The prototype spreads its colour table over two lines, and the output has it joined into one.
  // The automatic colour is entry 0 and black entry 1, so the added red becomes entry 2; the
  // warning switches to \cf2 and back to \cf1. The colour value 255 comes out as pure red, which
  // puts red in the low byte.
  EXPECT_NE(rtf.find("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"), std::string::npos);
  EXPECT_NE(rtf.find("{\\b\\fs36\\insrsid1 \\cf2 \\b RESTRICTED\\b0 \\cf1 \\par}"), std::string::npos);
  // The surplus labels of the page lose their markers; their bottom line is one blank.
  auto labels = t.Labels("Inv.Box.Color.00001.rtf");
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[1].find("Yer"), std::string::npos);
  EXPECT_NE(labels[1].find("{\\insrsid1 \\par}"), std::string::npos);
}

TEST(BoxLabelFiles, ColourAlreadyInTheTableIsReused) {
  LabelRun t;  // the sample stock's table holds red as entry 6
  t.SetWarning("RESTRICTED", 255, WarningAlways);
  t.Run->Output.OutputBaseName = "Inv.";
  AddTopContainer(*t.Run, "Box", 0, "", "", "", "1");
  ProduceBoxLabels(*t.Run, false);
  std::string rtf = t.Output("Inv.Box.Color.00001.rtf");
  EXPECT_NE(rtf.find("\\cf6 \\b RESTRICTED\\b0 \\cf1 "), std::string::npos);
  // Finding the entry once and then not again proves that red was not added a second time; \cf6
  // above shows that the existing entry is the one referred to.
  size_t first = rtf.find("\\red255\\green0\\blue0;");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(rtf.find("\\red255\\green0\\blue0;", first + 1), std::string::npos);
}

TEST(BoxLabelFiles, StartingOffsetOfTwoWithFiveRecordsFillsPositionsThreeToSeven) {
  BoxRun t(6);
  // Box labels only, no registered box: the theme's run of numbers.
  t.Run->Theme.General.Behavior = BehaviorSequentialBoxes;
  t.Run->Theme.General.BoxLabelsFrom = 1;
  t.Run->Theme.General.BoxLabelsTo = 5;
  // The value counts the labels left empty at the start. Two skipped plus five boxes make seven,
  // one more than a page holds, so the two-page prototype with 12 labels is used. Box k lands at
  // index k + 1: box 1 at 2, box 5 at 6, and index 7 is the first surplus label.
  t.Run->Values.BoxFirstLabel = 2;
  ProduceBoxLabels(*t.Run, false);
  ASSERT_EQ(t.Out.Names(".rtf"), std::vector<std::string>{"Inv.Box.00001.rtf"});
  auto labels = t.Labels("Inv.Box.00001.rtf");  // two pages in one file
  ASSERT_EQ(labels.size(), 12u);
  EXPECT_EQ(labels[0].find("Series"), std::string::npos);
  EXPECT_EQ(labels[1].find("Series"), std::string::npos);
  for (int k = 1; k <= 5; ++k)
    EXPECT_NE(labels[static_cast<size_t>(k + 1)].find("\\tab Box " + std::to_string(k) + "\\par}"), std::string::npos)
        << k;
  EXPECT_EQ(labels[7].find("Series"), std::string::npos);
}

TEST(BoxLabelFiles, RecordsAreSortedByKeyAndOldFilesGoByWholeName) {
  BoxRun t;
  // Compared as plain text "10" would come before "2"; the keys pad the number, as in "Box:00002",
  // which puts box 2 first.
  t.Box("10");
  t.Box("2");
  // The Color file belongs to the box set and has to go, although this run writes no coloured
  // output. "Inv.Box.X.Box.00001.rtf" only resembles a box file, and the folder file is of another
  // kind; both must stay.
  for (const char* n :
       {"Inv.Box.00001.rtf", "Inv.Box.Color.00004.rtf", "Inv.Box.X.Box.00001.rtf", "Inv.Folder.00001.rtf"})
    WriteAll(t.Out.Path() / n, "old");
  ProduceBoxLabels(*t.Run, false);
  EXPECT_EQ(t.Out.Names(".rtf"),
            (std::vector<std::string>{"Inv.Box.00001.rtf", "Inv.Box.X.Box.00001.rtf", "Inv.Folder.00001.rtf"}));
  auto labels = t.Labels("Inv.Box.00001.rtf");
  EXPECT_NE(labels[0].find("Box 2\\par"), std::string::npos);
  EXPECT_NE(labels[1].find("Box 10\\par"), std::string::npos);
}

// Boxes out of order are put in order of their keys; boxes of equal keys keep
// the order they came in.
TEST(BoxLabelFiles, RecordsOfEqualKeysKeepTheOrderTheyCameIn) {
  BoxRun t(6);
  // With a few records an unstable sort may keep equal keys in order by chance; with 200 a change
  // of order is likely to show.
  for (int k = 1; k <= 200; ++k) t.Box(std::to_string(k));
  // Boxes 1 to 200 with the keys "B", "A", "B", "A", ... in turn.
  for (int k = 1; k <= 200; ++k) t.Run->Values.BoxLabels[static_cast<size_t>(k)].SortKey = k % 2 == 1 ? "B" : "A";
  ProduceBoxLabels(*t.Run, false);
  std::vector<std::string> labels;
  // A file holds at most 3 pages of 6 labels, so 200 boxes are spread over 12 files. Their labels
  // are joined in the order of the file names, which the position check below relies on.
  for (const std::string& name : t.Out.Names(".rtf"))
    for (std::string& l : t.Labels(name)) labels.push_back(std::move(l));
  ASSERT_GE(labels.size(), 200u);
  for (int i = 0; i < 200; ++i) {
    // Key "A" belongs to the even boxes, so indices 0 to 99 hold boxes 2, 4 up to 200, and indices
    // 100 to 199 hold boxes 1, 3 up to 199.
    const int box = i < 100 ? 2 * (i + 1) : 2 * (i - 100) + 1;
    EXPECT_NE(labels[static_cast<size_t>(i)].find("\\tab Box " + std::to_string(box) + "\\par}"), std::string::npos)
        << i << labels[static_cast<size_t>(i)];
  }
}

TEST(BoxLabelFiles, RefusingToPrintInTheReviewWritesAndDeletesNothing) {
  BoxRun t;
  t.Box("1");
  WriteAll(t.Out.Path() / "Inv.Box.00001.rtf", "old");
  t.Ui.ReviewAnswers.push_back([](BoxReviewSession& s) {
    (*s.Records)[1].Lines[1].Text = "edited";
    return false;
  });
  ProduceBoxLabels(*t.Run, true);
  // Refusal cancels the run. The old file survives because earlier output is deleted only after
  // the review has been accepted.
  EXPECT_TRUE(t.Ui.CancelRequested());
  EXPECT_EQ(t.Output("Inv.Box.00001.rtf"), "old");
}

TEST(BoxLabelFiles, ReviewEditsAreEscapedAndDeletedRecordsSkipped) {
  BoxRun t;
  t.Box("1");
  t.Box("2");
  t.Ui.ReviewAnswers.push_back([](BoxReviewSession& s) {
    // Count covers the two boxes only; index 0 of Records is not a box.
    EXPECT_EQ(s.Count, 2);
    (*s.Records)[1].Lines[1].Text = "{\\par} \\u233? caf\xC3\xA9";
    (*s.Records)[2].Deleted = true;
    return true;
  });
  ProduceBoxLabels(*t.Run, true);
  auto labels = t.Labels("Inv.Box.00001.rtf");
  EXPECT_NE(labels[0].find("{\\insrsid1 \\u123?\\u92?par\\u125? \\u233? caf\\u233?\\par}"), std::string::npos)
      << labels[0];
  EXPECT_EQ(labels[1].find("Series"), std::string::npos);
}

TEST(BoxLabelFiles, AllRecordsDeletedWritesNothing) {
  BoxRun t;
  t.Box("1");
  WriteAll(t.Out.Path() / "Inv.Box.00001.rtf", "old");
  t.Ui.ReviewAnswers.push_back([](BoxReviewSession& s) {
    (*s.Records)[1].Deleted = true;
    return true;
  });
  ProduceBoxLabels(*t.Run, true);
  // Unlike a refusal, deleting all records does not cancel the run, yet the earlier file is kept
  // here too.
  EXPECT_FALSE(t.Ui.CancelRequested());
  EXPECT_EQ(t.Output("Inv.Box.00001.rtf"), "old");
}

TEST(BoxLabelFiles, NoRecordAtAllWritesAndDeletesNothing) {
  BoxRun t;
  // A range from 3 to 2 is empty, and no container is registered, so there is nothing to print.
  t.Run->Theme.General.BoxLabelsFrom = 3;
  t.Run->Theme.General.BoxLabelsTo = 2;
  WriteAll(t.Out.Path() / "Inv.Box.00001.rtf", "old");
  ProduceBoxLabels(*t.Run, false);
  EXPECT_EQ(t.Output("Inv.Box.00001.rtf"), "old");
}

TEST(BoxLabelFiles, WarningIfRestrictedKeepsTheLineOnRestrictedBoxesOnly) {
  BoxRun t;
  t.SetWarning("RESTRICTED", 0, WarningIfRestricted);
  t.Box("12");
  t.Box("13");
  // Indicators longer than the padding are keyed whole, as the row parser
  // registers them: "2024-117" must not be confused with "4-117".
  t.Box("2024-117");
  t.Box("4-117");
  // The restriction is looked up by container key, so the entry has to be built with
  // TopContainerKey from the same type and indicator as the box.
  t.Run->Rows.RestrictedContainers[TopContainerKey("Box", "12")] = 1;
  t.Run->Rows.RestrictedContainers[TopContainerKey("Box", "2024-117")] = 1;
  ProduceBoxLabels(*t.Run, false);
  auto labels = t.Labels("Inv.Box.00001.rtf");
  ASSERT_GE(labels.size(), 4u);
  EXPECT_NE(labels[0].find("RESTRICTED"), std::string::npos);
  EXPECT_EQ(labels[1].find("RESTRICTED"), std::string::npos);
  // The two long indicators are found by their text, not by position. The count makes the test
  // fail if either label is missing, since the checks inside the loop would then be skipped
  // silently. "Box 4-117" does not occur within "Box 2024-117", so the searches cannot mix them
  // up.
  int seen = 0;
  for (const auto& label : labels) {
    bool restricted = label.find("RESTRICTED") != std::string::npos;
    if (label.find("Box 2024-117") != std::string::npos) {
      EXPECT_TRUE(restricted) << label;
      ++seen;
    }
    if (label.find("Box 4-117") != std::string::npos) {
      EXPECT_FALSE(restricted) << label;
      ++seen;
    }
  }
  EXPECT_EQ(seen, 2);
}

TEST(BoxLabelFiles, WarningConditionAppliesToBlankNumberBoxes) {
  for (int16_t condition : {WarningNever, WarningAlways}) {
    BoxRun t;
    t.SetWarning("RESTRICTED", 0, condition);
    t.Run->Output.DialogAnswer = "Box\t1 label";
    ProduceBoxLabels(*t.Run, false);
    auto labels = t.Labels("Inv.Box.00001.rtf");
    // One expectation serves both conditions: the text must be there for WarningAlways and absent
    // for WarningNever.
    EXPECT_EQ(labels[0].find("RESTRICTED") != std::string::npos, condition == WarningAlways);
  }
}

TEST(BoxLabelFiles, TitleMarkersTakeTheBoxTitlesAndTheCollectionLineIsEscaped) {
  BoxRun t;
  t.SetBoxLine(0, "Smith {and} Jones", true, true);
  t.SetBoxLine(1, "%2%");
  AddTopContainer(*t.Run, "Box", 2, "Series A", "Letters", "", "1");
  ProduceBoxLabels(*t.Run, false);
  auto labels = t.Labels("Inv.Box.00001.rtf");
  EXPECT_NE(labels[0].find("\\i \\b Smith \\u123?and\\u125? Jones\\b0 \\i0 "), std::string::npos) << labels[0];
  EXPECT_NE(labels[0].find("{\\insrsid1 Letters\\par}"), std::string::npos);
}

TEST(BoxLabelFiles, WithSeriesTitlesInTitleOneTheOtherTitleMarkersStillTakeTheirTitles) {
  BoxRun t;
  t.SetBoxLine(1, "%1%");
  t.SetBoxLine(2, "%2%");
  t.Run->Values.BoxText1Used = true;
  t.Run->Values.BoxLabels[0].BoxTitle1Line = 1;
  AddTopContainer(*t.Run, "Box", 2, "Series A", "Letters", "", "1");  // no series titles registered
  AddTopContainer(*t.Run, "Box", 2, "Minutes", "Drafts", "", "2");
  ContainerSeriesList series;
  series.SeriesTitles = {std::string("Board papers"), std::string("Staff papers")};
  // The key has to be the same here, in the index and for the box with indicator "2"; with another
  // key the box would fall back to its own title "Minutes".
  series.ContainerKey = "Box:00002";
  t.Run->Rows.ContainerSeries.push_back(series);
  t.Run->Rows.ContainerSeriesIndex.emplace("Box:00002", 1);
  ProduceBoxLabels(*t.Run, false);
  auto labels = t.Labels("Inv.Box.00001.rtf");
  ASSERT_GE(labels.size(), 2u);
  // A box without series titles shows its own box title 1; a box with
  // series shows their titles instead.
  EXPECT_NE(labels[0].find("{\\insrsid1 Series A\\par}\r\n{\\insrsid1 Letters\\par}"), std::string::npos) << labels[0];
  EXPECT_NE(labels[1].find("{\\insrsid1 Board papers. Staff papers\\par}\r\n{\\insrsid1 Drafts\\par}"),
            std::string::npos)
      << labels[1];
  // The surplus label is checked as well, so no title marker may remain anywhere on the page.
  for (const std::string& label : labels) {
    EXPECT_EQ(label.find("%1%"), std::string::npos);
    EXPECT_EQ(label.find("%2%"), std::string::npos);
  }
}

TEST(BoxLabelFiles, ThreeFailuresToOpenEndAfterTwoQuestions) {
  BoxRun t;
  t.Box("1");
  // The folder does not exist, so every attempt to open the output file fails.
  t.Run->Theme.General.OutputFolder = t.Out.Folder() + "missing/";
  // Three answers are queued but only two are used, which shows that the third failure ends the
  // attempts by itself and not for want of an answer.
  t.Ui.AskAnswers = {MessageAnswer::Yes, MessageAnswer::Yes, MessageAnswer::Yes};
  ProduceBoxLabels(*t.Run, false);
  EXPECT_EQ(t.Ui.Texts(ScriptedUiPort::Kind::Ask).size(), 2u);
  EXPECT_TRUE(t.Ui.CancelRequested());
}

TEST(BoxLabelRun, CancelledQuestionsLeaveThePreviousLabels) {
  // Cancelling the blank-box question: no set of the source is touched.
  {
    LabelRun t;
    t.Run->Theme.General.BoxNumberBlank = true;
    t.Ui.BlankBoxAnswers = {"CANCEL"};
    t.WriteNumberedInventory(5);
    WriteAll(t.Out.Path() / "Inventory.Folder.00001.rtf", "old");
    WriteAll(t.Out.Path() / "Inventory.Box.00001.rtf", "old");
    // The result is true although the user cancelled. The folder labels are untouched too, so the
    // question comes before any output of the source is deleted.
    EXPECT_TRUE(ProduceLabels(*t.Run));
    EXPECT_EQ(t.Output("Inventory.Folder.00001.rtf"), "old");
    EXPECT_EQ(t.Output("Inventory.Box.00001.rtf"), "old");
  }
  // Refusing to print in the review: the earlier box labels stay.
  {
    LabelRun t;
    t.Run->Theme.BoxLabels.ReviewBoxLabels = true;
    t.Ui.ReviewAnswers.push_back([](BoxReviewSession&) { return false; });
    t.WriteNumberedInventory(5);
    WriteAll(t.Out.Path() / "Inventory.Box.00001.rtf", "old");
    EXPECT_TRUE(ProduceLabels(*t.Run));
    EXPECT_TRUE(t.Ui.CancelRequested());
    EXPECT_EQ(t.Output("Inventory.Box.00001.rtf"), "old");
    // The folder labels were written despite the refusal; only the box set is held back by its
    // review.
    EXPECT_NE(t.Output("Inventory.Folder.00001.rtf").find("Folder title 0005"), std::string::npos);
  }
}

TEST(BoxReview, CaptionAndLayout) {
  EXPECT_EQ(FirstPageStartCaption(3), "First page start at label 4");
  // The argument is the number of labels skipped, so the caption shows one more; a negative value
  // is treated as none skipped.
  EXPECT_EQ(FirstPageStartCaption(-1), "First page start at label 1");
  LabelPrototype p;
  p.WarningLinePresent = true;
  p.WarningLabelFontSize = 18;
  p.LinesAvailable = 11;
  BoxReviewLayout l = ComputeBoxReviewLayout(p);
  // Rows count from 0, so 11 lines are rows 0 to 10. Row 14 is the warning row and stays visible
  // as long as the prototype has a warning line.
  EXPECT_TRUE(l.RowVisible[10]);
  EXPECT_FALSE(l.RowVisible[11]);
  EXPECT_FALSE(l.RowVisible[13]);
  EXPECT_TRUE(l.RowVisible[14]);
  EXPECT_EQ(l.WarningLabelTop, 5110 + 100);
  EXPECT_EQ(l.WarningFontSize, 18);
  p.LinesAvailable = 14;
  EXPECT_EQ(ComputeBoxReviewLayout(p).WarningLabelTop, 6600);
  // Without a warning line, the warning row serves as the fifteenth text line, with its own
  // caption and in black. With 10 lines it has no use and is hidden, as is row 10.
  p.WarningLinePresent = false;
  p.LinesAvailable = 15;
  l = ComputeBoxReviewLayout(p);
  EXPECT_EQ(l.WarningLabel, "Line 15:");
  EXPECT_EQ(l.WarningTop, 6360);
  EXPECT_TRUE(l.WarningBlack);
  p.LinesAvailable = 10;
  l = ComputeBoxReviewLayout(p);
  EXPECT_FALSE(l.RowVisible[10]);
  EXPECT_FALSE(l.RowVisible[14]);
}

TEST(StyleLinePiece, BoldThenItalicAroundTheEscapedText) {
  BoxLabelLine l;
  l.Text = "a\\b";
  EXPECT_EQ(StyleLinePiece(l), "a\\u92?b");
  l.Bold = l.Italic = true;
  EXPECT_EQ(StyleLinePiece(l), "\\i \\b a\\u92?b\\b0 \\i0 ");
}

}  // namespace
}  // namespace vellory
