// A production run set up for tests and benchmarks: a temporary output
// folder, the sample label catalog of data/ (or prototypes a test writes), a
// scripted window, the real text measurer, and a theme whose settings match
// the sample stocks. Header-only; used by the label writer tests, the
// end-to-end test and the benchmark.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "labels/run_context.h"
#include "labels/run_values.h"
#include "platform/text_measurer.h"
#include "testing/scratch_folder.h"
#include "testing/scripted_ui_port.h"

namespace vellory::testing {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteAll(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }

inline std::string SampleDataFolder() { return std::string(VELLORY_SOURCE_DIR) + "/data/"; }

// The two sample stocks as the catalog describes them.
inline LabelPrototype SampleFolderPrototype() {
  LabelPrototype p;
  p.DisplayName = "Folder 4x1 20up";
  p.FileBaseName = "Folder_4x1_20up";
  p.LabelsPerPage = 20;
  p.ColumnsPerPage = 2;
  p.AvailableLabelSpace = 1100;
  p.AvailableLabelSpaceForCaptionAtBottom = 1100;
  p.LinesAvailable = 2;
  p.LinesAvailableForCaptionAtBottom = 2;
  p.LineWidthDefault = 5472;
  p.LineWidthActual = 5472;
  p.LineWidthMinimum = 4377;
  p.LineWidthMaximum = 6566;
  p.FontName = "Calibri";
  p.FontSize = 10;
  p.CaptionFontName = "Calibri";
  p.CaptionFontSize = 11;
  return p;
}

inline LabelPrototype SampleBoxPrototype() {
  LabelPrototype p;
  p.DisplayName = "Box 4x3 6up";
  p.FileBaseName = "Box_4x3_6up";
  p.LabelsPerPage = 6;
  p.ColumnsPerPage = 2;
  p.LinesAvailable = 11;
  p.WarningLinePresent = true;
  p.LineWidthDefault = 5472;
  p.LineWidthActual = 5472;
  p.FontName = "Times New Roman";
  p.FontSize = 12;
  p.WarningLabelFontSize = 18;
  p.CaptionLinesMaximum = 2;
  return p;
}

// A run over the sample stocks with a text source "Inventory.txt" in the
// output folder (columns: box number, folder number, title).
struct LabelRun {
  ScratchFolder Out;
  ScriptedUiPort Ui;
  TextMeasurer Measurer;
  std::unique_ptr<RunContext> Run = std::make_unique<RunContext>();

  LabelRun() { Reset(); }
  // A run whose output folder is `folder`, an existing folder left in place.
  explicit LabelRun(const fs::path& folder) : Out(ScratchFolder::Existing{}, folder) { Reset(); }

  // A fresh run context with the default settings (the output folder stays).
  void Reset() {
    Run = std::make_unique<RunContext>();
    RunContext& r = *Run;
    r.Ui = &Ui;
    r.Measurer = &Measurer;
    r.Now = [] {
      std::tm t{};
      t.tm_year = 126;
      t.tm_mon = 0;
      t.tm_mday = 2;
      t.tm_hour = 3;
      return t;
    };
    ThemeSettings& th = r.Theme;
    th.General.ThemeName = "Test";
    th.General.Behavior = BehaviorSourceFile;
    th.General.SourceFile = Out.Folder() + "Inventory.txt";
    th.General.PrototypeFolder = SampleDataFolder();
    th.General.OutputFolder = Out.Folder();
    th.General.CollectionTitle = "Smith papers";
    th.General.GeneralCollectionName = "Smith papers";
    th.General.SeriesLabel = "Series ";
    th.General.SeriesLabelForBoxes = "Series";
    th.General.SeriesNumber = "MS 12";
    th.General.AsSourceEadIdentifier = "MS 12";
    th.General.RepositoryName = "Special Collections";
    th.General.BaseDataBold = "FFFFFFFFFFFFFF";
    th.General.BaseDataItalic = "FFFFFFFFFFFFFF";
    th.FolderLabels.FontName = "Calibri";
    th.FolderLabels.FontSize = 10;
    th.FolderLabels.PagesPerFile = 10;
    th.FolderLabels.FolderLabelsPerPage = 20;
    th.FolderLabels.SpacesBetween = 4;
    th.FolderLabels.LabelContents = "012";
    th.FolderLabels.TruncationOption = TruncateRight;
    th.BoxLabels.FontName = "Times New Roman";
    th.BoxLabels.FontSize = 12;
    th.BoxLabels.MaximumLineLength = 5472;
    th.BoxLabels.BoxLabelsPerPage = 6;
    th.BoxLabels.PagesPerFile = 5;
    th.BoxLabels.SpacesBetween = 1;
    th.BoxLabels.SpaceBetweenOptionBox = SeparateWithTab;
    th.BoxLabels.WarningLineCondition = WarningNever;

    RunValues& v = r.Values;
    AddColumn(v, FieldTopContainerIndicator, 'A');
    AddColumn(v, FieldChildIndicator, 'B');
    AddColumn(v, FieldTitlePart1, 'C');
    for (int k = 1; k <= 14; ++k) v.DataFieldStyles[static_cast<size_t>(k)] = MakeDataFieldStyle(false, false);
    v.RepositoryCaption = "Special Collections";
    BoxLabelRecord& tpl = v.BoxLabels[0];
    for (int i = 0; i < kBoxLineCount; ++i) {
      v.BoxLineSettings[static_cast<size_t>(i)].LineNumber = std::to_string(i + 1);
      tpl.Lines[static_cast<size_t>(i)] = BoxLabelLine{};
    }
    SetBoxLine(0, "%T%", true);
    tpl.Identifier = "MS 12";
    tpl.BoxTitleLines = 3;

    r.FolderPrototype = SampleFolderPrototype();
    r.BoxPrototype = SampleBoxPrototype();
  }

  // Box line n of the template (and the run-ready setting).
  void SetBoxLine(int n, std::string text, bool bold = false, bool italic = false) {
    BoxLabelLine& l = Run->Values.BoxLabels[0].Lines[static_cast<size_t>(n)];
    l.Text = text;
    l.Bold = bold;
    l.Italic = italic;
    BoxLineSetting& s = Run->Values.BoxLineSettings[static_cast<size_t>(n)];
    s.Bold = bold;
    s.Italic = italic;
    s.Text = text;
    if (!s.Text.empty() || bold) {
      if (bold) s.Text = "\\b " + s.Text + "\\b0 ";
      if (italic) s.Text = "\\i " + s.Text + "\\i0 ";
    }
  }

  // The warning line with a colour (red in the low byte).
  void SetWarning(std::string text, int32_t color, int16_t condition) {
    SetBoxLine(kWarningLine, text, true);
    BoxLabelLine& w = Run->Values.BoxLabels[0].Lines[kWarningLine];
    w.WarningColor = color;
    w.Color = color != 0 && !text.empty() ? color : 0;
    Run->Values.WarningColorUsed = w.Color != 0;
    Run->Theme.BoxLabels.WarningColor = color;
    Run->Theme.BoxLabels.WarningLineCondition = condition;
  }

  // Writes the inventory: one "box TAB folder TAB title" line per row.
  void WriteInventory(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    WriteAll(Run->Theme.General.SourceFile, text);
  }

  // n rows: box (i / perBox + 1), folder i + 1, "Folder title NNNN".
  void WriteNumberedInventory(int n, int perBox = 10) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      char title[64];
      std::snprintf(title, sizeof title, "Folder title %04d", i + 1);
      lines.push_back(std::to_string(i / perBox + 1) + "\t" + std::to_string(i + 1) + "\t" + title);
    }
    WriteInventory(lines);
  }

  std::string Output(const std::string& name) const { return ReadAll(Out.Path() / name); }
};

}  // namespace vellory::testing
