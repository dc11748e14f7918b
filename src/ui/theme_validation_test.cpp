#include "ui/theme_validation.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

using Messages = std::vector<std::string>;

// Settings with no problem: source-file behaviour, every field filled, the
// three folder areas different, both prototypes chosen.
ValidationInput Clean() {
  ValidationInput in;
  in.areas = {0, 1, 2};
  in.boxCaption = "Box";
  in.fromBox = 1;
  in.toBox = 2;
  in.collectionName = "Papers";
  in.seriesNumber = "MS 1";
  in.sourceFile = "/tmp/a.txt";
  in.behavior = 0;
  in.columns.fill(0);
  in.columns[4] = 1;
  in.columns[1] = 2;
  in.columns[6] = 3;
  in.folderPrototypeChosen = in.boxPrototypeChosen = true;
  in.folderLabelsPerPage = 20;
  in.folderColumnsPerPage = 2;
  in.boxLabelsPerPage = 6;
  in.boxColumnsPerPage = 2;
  return in;
}

TEST(ThemeValidationTest, CleanThemeHasNoProblem) { EXPECT_TRUE(ValidateThemeMessages(Clean()).empty()); }

TEST(ThemeValidationTest, EmptySourceThemeInOrder) {
  ValidationInput in = Clean();
  in.collectionName.clear();
  in.seriesNumber.clear();
  in.sourceFile.clear();
  EXPECT_EQ(ValidateThemeMessages(in),
            (Messages{"Folder labels: Collection title is blank", "Get sarted: series number is blank",
                      "Get started: source file is blank"}));
  for (int behavior : {1, 2}) {
    in.behavior = behavior;
    EXPECT_EQ(ValidateThemeMessages(in),
              (Messages{"Folder labels: Collection title is blank", "Get sarted: series number is blank"}));
  }
}

TEST(ThemeValidationTest, SingleConditions) {
  struct Case {
    const char* what;
    void (*edit)(ValidationInput&);
    Messages expected;
  };
  const Case cases[] = {
      {"repository chosen, name empty",
       [](ValidationInput& in) {
         in.areas = {0, 3, 2};
       },
       {"Folder labels: Repository name required"}},
      {"repository name one blank",
       [](ValidationInput& in) {
         in.areas = {0, 3, 2};
         in.repositoryName = " ";
       },
       {}},
      {"collection marked",
       [](ValidationInput& in) { in.collectionTooLong = true; },
       {"Folder labels: Collection name is too long"}},
      {"repository marked but hidden", [](ValidationInput& in) { in.repositoryTooLong = true; }, {}},
      {"repository marked and shown",
       [](ValidationInput& in) {
         in.repositoryTooLong = true;
         in.repositoryShown = true;
       },
       {"Folder labels: Repository name is too long"}},
      {"box lines marked",
       [](ValidationInput& in) { in.boxLineTooLong = true; },
       {"Box labels: Text for box line is too long"}},
      {"box caption of blanks",
       [](ValidationInput& in) { in.boxCaption = "   "; },
       {"Get started: Caption for box labels is empty"}},
      {"collection name of blanks", [](ValidationInput& in) { in.collectionName = "  "; }, {}},
      {"from 5 to 5", [](ValidationInput& in) { in.fromBox = in.toBox = 5; }, {}},
      {"from 6 to 5",
       [](ValidationInput& in) {
         in.fromBox = 6;
         in.toBox = 5;
       },
       {"Get started: From box # higher than To box #"}},
      {"no box number column",
       [](ValidationInput& in) {
         in.columns[4] = 0;
         in.columns[5] = 0;
       },
       {"Data mapping: no column for box number"}},
      {"no box number column, blank number checked",
       [](ValidationInput& in) {
         in.columns[4] = 0;
         in.blankBoxNumber = true;
       },
       {}},
      {"box number from the combined column",
       [](ValidationInput& in) {
         in.columns[4] = 0;
         in.columns[5] = 26;
       },
       {}},
      {"column index 27 is no column",
       [](ValidationInput& in) { in.columns[4] = 27; },
       {"Data mapping: no column for box number"}},
      {"no folder number column",
       [](ValidationInput& in) { in.columns[1] = -1; },
       {"Data mapping: no column for folder number"}},
      {"only title part 2",
       [](ValidationInput& in) {
         in.columns[6] = 0;
         in.columns[7] = 4;
       },
       {}},
      {"no folder title", [](ValidationInput& in) { in.columns[6] = 0; }, {"Data mapping: no column for folder title"}},
      {"all three areas the same",
       [](ValidationInput& in) {
         in.areas = {0, 0, 0};
       },
       {"Folder labels: line 2 selection repeats line 1", "Folder labels: line 3 selection repeats line 1"}},
      {"lines 2 and 3 the same",
       [](ValidationInput& in) {
         in.areas = {0, 1, 1};
       },
       {"Folder labels: line 3 selection repeats line 2"}},
      {"no areas",
       [](ValidationInput& in) {
         in.areas = {-1, -1, -1};
       },
       {"Folder labels: line 1 selection invalid", "Folder labels: line 2 selection invalid",
        "Folder labels: line 3 selection invalid"}},
      {"no folder prototype",
       [](ValidationInput& in) { in.folderPrototypeChosen = false; },
       {"Folder labels: no label type chosen"}},
      {"no folder prototype, sequential boxes",
       [](ValidationInput& in) {
         in.folderPrototypeChosen = false;
         in.behavior = 1;
       },
       {}},
      {"no box prototype",
       [](ValidationInput& in) { in.boxPrototypeChosen = false; },
       {"Box labels: no label type chosen"}},
      {"folder prototype without columns",
       [](ValidationInput& in) { in.folderColumnsPerPage = 0; },
       {"Folder labels: label type has fewer than 1 label per page or column"}},
      {"box prototype without labels",
       [](ValidationInput& in) { in.boxLabelsPerPage = 0; },
       {"Box labels: label type has fewer than 1 label per page or column"}},
  };
  for (const Case& c : cases) {
    ValidationInput in = Clean();
    c.edit(in);
    EXPECT_EQ(ValidateThemeMessages(in), c.expected) << c.what;
  }
}

TEST(ThemeValidationTest, LineThreeEndsTheCheck) {
  ValidationInput in = Clean();
  in.areas = {0, 1, -1};
  EXPECT_EQ(ValidateThemeMessages(in), (Messages{"Folder labels: line 3 selection invalid"}));
  in.areas = {2, 1, 2};
  EXPECT_EQ(ValidateThemeMessages(in), (Messages{"Folder labels: line 3 selection repeats line 1"}));
}

}  // namespace
}  // namespace vellory
