/*
 * Keeps the worksheet list and the data mapping tab in step with the source path.
 * SourceFileChanged fills the list from the names stored in the theme or hands over to Inspect,
 * which reads the file through InspectWorkbookFile and reports back through exportFound and keep.
 * SourceFileWorksheetStatus in the theme links the runs: it decides whether stored names suffice
 * or the file must be read again. InspectWorkbookFile itself touches neither window nor theme.
 */
#include "ui/dialog_workbook_inspection.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <filesystem>
#include <system_error>

#include "labels/theme_settings.h"
#include "platform/workbook.h"
#include "platform/yield_hook.h"
#include "text/comparison_form.h"
#include "ui/dialog_message_boxes.h"
#include "ui/dialog_support.h"
#include "ui/main_window.h"
#include "ui/window_state.h"

namespace vellory {

// The behaviour decides the data mapping tab and the warning choices: a
// source file that a theme reading from ArchivesSpace still names (as one
// made "New from" a text theme does) is kept for a switch back to it, and
// arranges neither while the theme reads from ArchivesSpace.
namespace {
// A missing button counts as "not ArchivesSpace", so the mapping is then arranged.
bool SourceArrangesTheMapping(const MainWindow& w) {
  QRadioButton* archivesSpace = w.optBehavior(2);
  return archivesSpace == nullptr || !archivesSpace->isChecked();
}
}  // namespace

namespace {

// The name is compared first, so cells are read only from a sheet called "Data".
bool IsExportLayout(Workbook& book, size_t sheet) {
  return book.Sheets()[sheet].Name == "Data" && book.Cell(sheet, "B4") == "collection_id" &&
         book.Cell(sheet, "C4") == "ead" && book.Cell(sheet, "G4") == "hierarchy";
}

// Created on first use and owned by the main window; later inspections find the same hidden window
// by its object name.
LoadingWindow& Loading(MainWindow& w) {
  auto* loading = w.findChild<LoadingWindow*>("frmLoading");
  if (loading == nullptr) loading = new LoadingWindow(&w);
  return *loading;
}

// The inspection proper. False when it ended early (no file, or a workbook
// that cannot be read), so that the closing steps are skipped.
bool Inspect(MainWindow& w, const std::string& path, bool first, bool& exportFound, int& keep) {
  auto& g = gTheme.General;
  QListWidget* list = w.lstGeneric(0);
  // Set before anything can fail, so it records the attempt, while the status below records
  // success.
  gWorkbookInspected = true;
  // Recorded as inspected only once the workbook was read; a failed
  // inspection leaves it not inspected.
  g.SourceFileWorksheetStatus = InspectionNone;
  LoadingWindow& loading = Loading(w);
  loading.show();
  CenterForm(&loading);
  loading.raise();
  SetBusyCursor(true);
  auto endEarly = [&] {
    SetBusyCursor(false);
    loading.hide();
    return false;
  };
  std::error_code ec;
  // With the error code given, a failing lookup returns false instead of throwing and ends the
  // inspection like a missing file.
  if (!std::filesystem::exists(std::filesystem::u8path(path), ec)) return endEarly();
  // On a repeat inspection the list holds the stored names. Clearing only after the check above
  // leaves them in place when the file is gone.
  if (!first) list->clear();
  const WorkbookInspection found = InspectWorkbookFile(path);
  if (found.Outcome == WorkbookInspection::Outcome::Missing) return endEarly();
  if (found.Outcome == WorkbookInspection::Outcome::Unreadable) {
    // Runs before the message box, so that the box does not appear under the hourglass and the
    // loading window.
    endEarly();
    ShowMessageBox(&w, found.Error, "", MessageButtons::Ok, MessageIcon::Exclamation);
    return false;
  }
  g.SourceFileWorksheetStatus = InspectionWorkbook;
  for (size_t i = 0; i < found.Sheets.size(); ++i) {
    YieldToUi();
    list->addItem(ToQ(found.Sheets[i]));
    QListWidgetItem* added = list->item(list->count() - 1);
    // ExportSheet is -1 when there is no export sheet, which no index equals.
    if (static_cast<int32_t>(i) == found.ExportSheet) {
      g.SourceFileWorksheetStatus = InspectionAsExport;
      w.txtGeneric(1)->setText(ToQ(found.EadIdentifier));
      // keep is the list row of the export sheet: for sheets "Notes" and "Data" it becomes 1. A
      // first inspection selects every sheet further down; a repeat selects just this row.
      if (first) {
        keep = list->count() - 1;
      } else {
        for (int k = 0; k < list->count(); ++k) {
          if (list->item(k)->text() == QLatin1String("Data")) {
            keep = k;
            list->item(k)->setSelected(true);
            break;
          }
        }
      }
      exportFound = true;
      if (SourceArrangesTheMapping(w)) w.ShowAsDataMapping();
    }
    if (first) added->setSelected(true);
  }
  return true;
}

}  // namespace

// The result starts as Missing and becomes Read only after the last sheet, so an exception midway
// gives Unreadable with no half-filled sheet list. Check Outcome before using the other fields.
WorkbookInspection InspectWorkbookFile(const std::string& path) {
  WorkbookInspection r;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::u8path(path), ec)) return r;
  try {
    Workbook book = Workbook::Open(std::filesystem::u8path(path));
    const auto& sheets = book.Sheets();
    for (size_t i = 0; i < sheets.size(); ++i) {
      r.Sheets.push_back(sheets[i].Name);
      // The first match wins; later sheets are only listed.
      if (r.ExportSheet < 0 && IsExportLayout(book, i)) {
        r.ExportSheet = static_cast<int32_t>(i);
        r.EadIdentifier = book.Cell(i, "C6");
      }
    }
    r.Outcome = WorkbookInspection::Outcome::Read;
  } catch (const WorkbookError& e) {
    r.Outcome = WorkbookInspection::Outcome::Unreadable;
    r.Error = e.what();
    r.Sheets.clear();
  } catch (const std::exception& e) {
    r.Outcome = WorkbookInspection::Outcome::Unreadable;
    r.Error = "The workbook \"" + path + "\" cannot be read: " + e.what();
    r.Sheets.clear();
  }
  return r;
}

// "*A*B*" gives A and B: each turn cuts at the next star, and the loop ends once nothing follows
// the last one. "*A*B" gives the same through the branch without a star. "**" gives one empty
// name.
std::vector<std::string> StoredWorksheetNames(std::string_view all) {
  std::vector<std::string> names;
  if (all.empty() || all.front() != '*') return names;
  std::string_view rest = all.substr(1);
  while (!rest.empty()) {
    const size_t star = rest.find('*');
    if (star == std::string_view::npos) {
      names.emplace_back(rest);
      break;
    }
    names.emplace_back(rest.substr(0, star));
    rest = rest.substr(star + 1);
  }
  return names;
}

bool StoredWorksheetSelected(std::string_view name, std::string_view selectedForms) {
  // The stars on both sides force a whole-name match: a form "A" is not found inside "*AB*".
  const std::string form = "*" + NormString(name, true, "V") + "*";
  return selectedForms.find(form) != std::string_view::npos;
}

LoadingWindow::LoadingWindow(QWidget* parent) : QWidget(parent, kNoControlBoxFlags) {
  // Loading and SourceFileChanged look the window up by this name, so it must change in all three
  // places.
  setObjectName("frmLoading");
  setWindowTitle("Vellory");
  // Comes to 189 by 86 pixels.
  SizeTwips(this, 2835, 1290);
  auto* label = new QLabel("Inspecting spreadsheet ...", this);
  label->setObjectName("Label1_0");
  PlaceTwips(label, 360, 360, 2055, 495);
}

void SourceFileChanged(MainWindow& w) {
  auto& g = gTheme.General;
  const std::string path = FromQ(w.txtGeneric(2)->text());
  QListWidget* list = w.lstGeneric(0);
  // The length test must come first, since size() - 5 would wrap around for a shorter path. The
  // comparison is case-sensitive.
  if (path.size() >= 5 && path.compare(path.size() - 5, 5, ".xlsx") == 0) {
    // SetBusyCursor processes events while the list is being filled, so the box can change again
    // meanwhile; the flag turns such a nested call away.
    if (w.Inspecting) return;
    w.Inspecting = true;
    list->clear();
    bool exportFound = false;
    int keep = 0;
    bool closing = true;
    if (g.SourceFileWorksheetsAll.empty()) {
      closing = Inspect(w, path, true, exportFound, keep);
    } else {
      for (const std::string& name : StoredWorksheetNames(g.SourceFileWorksheetsAll)) {
        YieldToUi();
        list->addItem(ToQ(name));
        if (StoredWorksheetSelected(name, g.SourceFileWorksheets)) list->item(list->count() - 1)->setSelected(true);
      }
      // With status None the file is read again and its sheets replace the names just restored. A
      // stored export arranges the tab without opening the file, and any other status leaves the
      // restored list as it is.
      switch (g.SourceFileWorksheetStatus) {
        case InspectionNone: closing = Inspect(w, path, false, exportFound, keep); break;
        case InspectionAsExport:
          if (SourceArrangesTheMapping(w)) w.ShowAsDataMapping();
          exportFound = true;
          keep = 0;
          break;
        default: break;
      }
    }
    // Inspect has already reset the cursor and hidden its window, so the list's visibility and the
    // tab stay as they were.
    if (!closing) return;
    if (SourceArrangesTheMapping(w)) {
      w.OfferRestrictionsOption(g.SourceFileWorksheetStatus == InspectionAsExport);
      w.ArrangeDataMappingTab(exportFound, false, keep);
    }
    list->setVisible(true);
    if (QLabel* caption = w.Label1(72)) caption->setVisible(true);
    SetBusyCursor(false);
    // Looked up rather than made through Loading, because a list restored from the theme may never
    // have needed the window.
    if (auto* loading = w.findChild<LoadingWindow*>("frmLoading")) loading->hide();
    return;
  }
  // An emptied box leaves the list and the mapping tab untouched.
  if (path.empty()) return;
  if (SourceArrangesTheMapping(w)) {
    w.OfferRestrictionsOption(false);
    w.ArrangeDataMappingTab(false, false, 0);
  }
  list->setVisible(false);
  if (QLabel* caption = w.Label1(72)) caption->setVisible(false);
}

}  // namespace vellory
