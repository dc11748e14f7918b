/*
 * Exercises ValidateThemeMessages by starting from settings that give no message, changing a few
 * fields and comparing the entire returned list. Because the comparison is exact, an extra
 * message, a lost one, a changed order or a changed wording fails the test. Clean supplies the
 * starting point, so its values must stay free of problems or the cases built on it shift with
 * them.
 */
#include "ui/theme_validation.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

using Messages = std::vector<std::string>;

// Settings with no problem: source-file behaviour, every field filled, the
// three folder areas different, both prototypes chosen.
ValidationInput Clean() {
  ValidationInput in;
  // Entry 3 is avoided, as it would call for a repository name, which Clean leaves empty.
  in.Areas = {0, 1, 2};
  in.BoxCaption = "Box";
  in.FromBox = 1;
  in.ToBox = 2;
  in.CollectionName = "Papers";
  in.SeriesNumber = "MS 1";
  // Only emptiness is tested, so no such file has to exist.
  in.SourceFile = "/tmp/a.txt";
  in.Behavior = 0;
  in.Columns.fill(0);
  // One column of each pair is mapped and its partner (5, 2 and 7) stays 0, so a case can bring
  // out a message by clearing a single column.
  in.Columns[4] = 1;
  in.Columns[1] = 2;
  in.Columns[6] = 3;
  in.FolderPrototypeChosen = in.BoxPrototypeChosen = true;
  in.FolderLabelsPerPage = 20;
  in.FolderColumnsPerPage = 2;
  in.BoxLabelsPerPage = 6;
  in.BoxColumnsPerPage = 2;
  return in;
}

TEST(ThemeValidationTest, CleanThemeHasNoProblem) { EXPECT_TRUE(ValidateThemeMessages(Clean()).empty()); }

TEST(ThemeValidationTest, EmptySourceThemeInOrder) {
  ValidationInput in = Clean();
  in.CollectionName.clear();
  in.SeriesNumber.clear();
  in.SourceFile.clear();
  EXPECT_EQ(ValidateThemeMessages(in),
            (Messages{"Folder labels: Collection title is blank", "Get started: series number is blank",
                      "Get started: source file is blank"}));
  // Behaviours other than 0 need no source file, so the third message goes while the first two
  // stay.
  for (int behavior : {1, 2}) {
    in.Behavior = behavior;
    EXPECT_EQ(ValidateThemeMessages(in),
              (Messages{"Folder labels: Collection title is blank", "Get started: series number is blank"}));
  }
}

TEST(ThemeValidationTest, SingleConditions) {
  struct Case {
    const char* What;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*Edit)(ValidationInput&);
    Messages Expected;
  };
  const Case cases[] = {
      {"repository chosen, name empty",
       [](ValidationInput& in) {
         // The three lines still differ, so the missing name is the one problem.
         in.Areas = {0, 3, 2};
       },
       {"Folder labels: Repository name required"}},
      {"repository name one blank",
       [](ValidationInput& in) {
         in.Areas = {0, 3, 2};
         in.RepositoryName = " ";
       },
       {}},
      {"collection marked",
       [](ValidationInput& in) { in.CollectionTooLong = true; },
       {"Folder labels: Collection name is too long"}},
      {"repository marked but hidden", [](ValidationInput& in) { in.RepositoryTooLong = true; }, {}},
      {"repository marked and shown",
       [](ValidationInput& in) {
         // The mark counts only together with the shown flag; the case above sets the mark alone
         // and expects nothing.
         in.RepositoryTooLong = true;
         in.RepositoryShown = true;
       },
       {"Folder labels: Repository name is too long"}},
      {"box lines marked",
       [](ValidationInput& in) { in.BoxLineTooLong = true; },
       {"Box labels: Text for box line is too long"}},
      {"box caption of blanks",
       [](ValidationInput& in) { in.BoxCaption = "   "; },
       {"Get started: Caption for box labels is empty"}},
      {"collection name of blanks", [](ValidationInput& in) { in.CollectionName = "  "; }, {}},
      {"from 5 to 5", [](ValidationInput& in) { in.FromBox = in.ToBox = 5; }, {}},
      {"from 6 to 5",
       [](ValidationInput& in) {
         // 6 to 5 is reported, while the case above with 5 to 5 passes as a range of one box.
         in.FromBox = 6;
         in.ToBox = 5;
       },
       {"Get started: From box # higher than To box #"}},
      {"no box number column",
       [](ValidationInput& in) {
         in.Columns[4] = 0;
         in.Columns[5] = 0;
       },
       {"Data mapping: no column for box number"}},
      {"no box number column, blank number checked",
       [](ValidationInput& in) {
         in.Columns[4] = 0;
         in.BlankBoxNumber = true;
       },
       {}},
      {"box number from the combined column",
       [](ValidationInput& in) {
         in.Columns[4] = 0;
         // 26 is the highest entry that counts, and column 5 alone satisfies the pair.
         in.Columns[5] = 26;
       },
       {}},
      {"column index 27 is no column",
       [](ValidationInput& in) { in.Columns[4] = 27; },
       {"Data mapping: no column for box number"}},
      {"no folder number column",
       [](ValidationInput& in) { in.Columns[1] = -1; },
       {"Data mapping: no column for folder number"}},
      {"only title part 2",
       [](ValidationInput& in) {
         in.Columns[6] = 0;
         in.Columns[7] = 4;
       },
       {}},
      {"no folder title", [](ValidationInput& in) { in.Columns[6] = 0; }, {"Data mapping: no column for folder title"}},
      {"all three areas the same",
       [](ValidationInput& in) {
         in.Areas = {0, 0, 0};
       },
       {"Folder labels: line 2 selection repeats line 1", "Folder labels: line 3 selection repeats line 1"}},
      {"lines 2 and 3 the same",
       [](ValidationInput& in) {
         in.Areas = {0, 1, 1};
       },
       {"Folder labels: line 3 selection repeats line 2"}},
      {"no areas",
       [](ValidationInput& in) {
         // The entries are equal, yet no repeat is reported, since negative entries are caught
         // before lines are compared.
         in.Areas = {-1, -1, -1};
       },
       {"Folder labels: line 1 selection invalid", "Folder labels: line 2 selection invalid",
        "Folder labels: line 3 selection invalid"}},
      {"no folder prototype",
       [](ValidationInput& in) { in.FolderPrototypeChosen = false; },
       {"Folder labels: no label type chosen"}},
      {"no folder prototype, sequential boxes",
       [](ValidationInput& in) {
         in.FolderPrototypeChosen = false;
         // Behaviour 1 skips the folder prototype checks; the box prototype is still required.
         in.Behavior = 1;
       },
       {}},
      {"no box prototype",
       [](ValidationInput& in) { in.BoxPrototypeChosen = false; },
       {"Box labels: no label type chosen"}},
      {"folder prototype without columns",
       [](ValidationInput& in) { in.FolderColumnsPerPage = 0; },
       {"Folder labels: label type has fewer than 1 label per page or column"}},
      {"box prototype without labels",
       [](ValidationInput& in) { in.BoxLabelsPerPage = 0; },
       {"Box labels: label type has fewer than 1 label per page or column"}},
  };
  for (const Case& c : cases) {
    // Each case edits a fresh copy, so no change carries over to the next.
    ValidationInput in = Clean();
    c.Edit(in);
    // EXPECT_EQ lets the loop go on after a failure, and What tells which row failed.
    EXPECT_EQ(ValidateThemeMessages(in), c.Expected) << c.What;
  }
}

TEST(ThemeValidationTest, LineThreeEndsTheCheck) {
  ValidationInput in = Clean();
  in.Areas = {0, 1, -1};
  EXPECT_EQ(ValidateThemeMessages(in), (Messages{"Folder labels: line 3 selection invalid"}));
  in.Areas = {2, 1, 2};
  EXPECT_EQ(ValidateThemeMessages(in), (Messages{"Folder labels: line 3 selection repeats line 1"}));
}

}  // namespace
}  // namespace vellory
