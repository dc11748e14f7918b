#include "ui/theme_validation.h"

#include "platform/ascii.h"
#include "platform/yield_hook.h"

namespace vellory {

namespace {

// Entry 0 is "-- NONE --" and 1 to 26 are A to Z, so -1 and 0 both count as unmapped.
bool Mapped(int selected) { return selected > 0 && selected < 27; }

std::string Trimmed(const std::string& s) { return std::string(TrimBlanks(s)); }

}  // namespace

std::vector<std::string> ValidateThemeMessages(const ValidationInput& in) {
  std::vector<std::string> out;
  auto add = [&out](const char* m) { out.emplace_back(m); };
  if (in.DefaultTheme) add(kDefaultThemeProblem);
  const bool repositoryChosen = in.Areas[0] == 3 || in.Areas[1] == 3 || in.Areas[2] == 3;
  if (repositoryChosen && in.RepositoryName.empty()) add("Folder labels: Repository name required");
  if (in.CollectionTooLong) add("Folder labels: Collection name is too long");
  if (in.RepositoryShown && in.RepositoryTooLong) add("Folder labels: Repository name is too long");
  if (in.BoxLineTooLong) add("Box labels: Text for box line is too long");
  // Trimmed first, so a caption of blanks counts as empty, unlike the other texts.
  if (Trimmed(in.BoxCaption).empty()) add("Get started: Caption for box labels is empty");
  if (in.FromBox > in.ToBox) add("Get started: From box # higher than To box #");

  // A number left blank by option needs no column; the title has no such option. Either column of
  // a pair is enough: entries 0 and 3 in columns 4 and 5 make boxNumber true.
  bool boxNumber = in.BlankBoxNumber;
  bool folderNumber = in.BlankChildNumber;
  bool folderTitle = false;
  for (size_t j = 0; j < in.Columns.size(); ++j) {
    YieldToUi();
    const bool m = Mapped(in.Columns[j]);
    if (j == 4 || j == 5) boxNumber = boxNumber || m;
    if (j == 1 || j == 2) folderNumber = folderNumber || m;
    if (j == 6 || j == 7) folderTitle = folderTitle || m;
  }

  if (in.CollectionName.empty()) add("Folder labels: Collection title is blank");
  if (in.SeriesNumber.empty()) add("Get started: series number is blank");
  if (in.SourceFile.empty() && in.Behavior == 0) add("Get started: source file is blank");
  if (!boxNumber) add("Data mapping: no column for box number");
  if (!folderNumber) add("Data mapping: no column for folder number");
  if (!folderTitle) add("Data mapping: no column for folder title");

  // The engine and the run dialogs divide by a prototype's labels per page
  // and columns: a theme needs a chosen prototype of each kind it prints
  // (sequential box labels print no folder labels) with at least one of each.
  if (in.Behavior != 1) {
    if (!in.FolderPrototypeChosen)
      add("Folder labels: no label type chosen");
    else if (in.FolderLabelsPerPage < 1 || in.FolderColumnsPerPage < 1)
      add("Folder labels: label type has fewer than 1 label per page or column");
  }
  // The counts are tested only for a chosen prototype, so their default 0 adds no second message.
  if (!in.BoxPrototypeChosen)
    add("Box labels: no label type chosen");
  else if (in.BoxLabelsPerPage < 1 || in.BoxColumnsPerPage < 1)
    add("Box labels: label type has fewer than 1 label per page or column");

  const int top = in.Areas[0], middle = in.Areas[1], bottom = in.Areas[2];
  if (top < 0) add("Folder labels: line 1 selection invalid");
  if (middle < 0)
    add("Folder labels: line 2 selection invalid");
  else if (top == middle)
    add("Folder labels: line 2 selection repeats line 1");
  if (bottom < 0) {
    add("Folder labels: line 3 selection invalid");
    return out;
  }
  if (top == bottom) {
    add("Folder labels: line 3 selection repeats line 1");
    return out;
  }
  if (middle == bottom) add("Folder labels: line 3 selection repeats line 2");
  return out;
}

}  // namespace vellory
