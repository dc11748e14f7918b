// Workbook inspection: when the source-file box names a workbook (".xlsx"),
// the worksheet list of the main window shows its worksheets, restored from
// the theme when the theme holds them, otherwise read from the workbook
// itself while a small "Inspecting spreadsheet ..." window is up. A
// worksheet "Data" with "collection_id", "ead" and "hierarchy" in B4, C4 and
// G4 is a resource exported from ArchivesSpace: its C6 (the EAD identifier)
// goes into the identifier box and the Data mapping tab takes the
// ArchivesSpace layout. Any other source hides the worksheet list.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class MainWindow;

// What a workbook holds, read through the platform workbook reader.
struct WorkbookInspection {
  enum class Outcome { Missing, Unreadable, Read };
  Outcome Outcome = Outcome::Missing;
  std::string Error;                // Unreadable: the reader's message, fit to show
  std::vector<std::string> Sheets;  // in workbook order
  int32_t ExportSheet = -1;         // index of the export-layout "Data" sheet
  std::string EadIdentifier;        // its C6
};

WorkbookInspection InspectWorkbookFile(const std::string& path);

// The names of a stored worksheet list ("*" + name + "*" + ...): none when
// it does not begin with "*"; a last name without its closing "*" counts.
std::vector<std::string> StoredWorksheetNames(std::string_view all);
// True when "*" + the name's comparison form + "*" is among the stored
// selected forms.
bool StoredWorksheetSelected(std::string_view name, std::string_view selectedForms);

// "Inspecting spreadsheet ...": shown while a workbook is opened.
class LoadingWindow : public QWidget {
  Q_OBJECT
 public:
  explicit LoadingWindow(QWidget* parent = nullptr);
};

// The source-file change of the main window (after it marked the theme
// changed, before its common exit validates): lists the worksheets of a
// workbook, or hides the list for any other source.
void SourceFileChanged(MainWindow& window);

}  // namespace vellory
