#include "ui/theme_load.h"

#include <filesystem>
#include <system_error>

#include "marc/marc_record_global.h"
#include "text/module_utils.h"
#include "ui/theme_file.h"
#include "ui/theme_window.h"

namespace vellory {

namespace fs = std::filesystem;

namespace {

// Octet length of the first `count` UTF-8 characters of s.
size_t CharactersPrefix(std::string_view s, size_t count) {
  size_t i = 0;
  for (size_t n = 0; n < count && i < s.size(); ++n) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

size_t CharacterCount(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void SetFlagRow(ThemeWindow& w, std::string_view array, int count, std::string_view flags) {
  for (int i = 0; i < count; ++i) w.SetChecked(array, i, StoredFlagAt(flags, static_cast<size_t>(i)));
}

void ChoosePrototype(ThemeWindow& w, int kind, const std::string& stored) {
  int32_t n = w.ListCount("cmbLabelType", kind);
  if (n == 0) return;
  w.SetListIndex("cmbLabelType", kind, 0);
  if (stored.empty()) return;
  for (int32_t i = 0; i < n; ++i) {
    if (w.ListText("cmbLabelType", kind, i) == stored) {
      w.SetListIndex("cmbLabelType", kind, i);
      return;
    }
  }
}

void SelectEqualEntry(ThemeWindow& w, std::string_view name, int index, std::string_view text) {
  int32_t n = w.ListCount(name, index);
  for (int32_t i = 0; i < n; ++i) {
    if (w.ListText(name, index, i) == text) {
      w.SetListIndex(name, index, i);
      return;
    }
  }
}

bool InRange(ThemeWindow& w, int index, int32_t v) {
  return v >= w.Min("updUpDown", index) && v <= w.Max("updUpDown", index);
}

void Spin(ThemeWindow& w, int index, int32_t v) { w.SetValue("updUpDown", index, v); }

}  // namespace

std::string QuotedThemeName(std::string_view name, size_t limit) {
  std::string shown = CharacterCount(name) <= limit
                          ? std::string(name)
                          : std::string(name.substr(0, CharactersPrefix(name, limit - 1))) + " ...";
  return "\"" + shown + "\"";
}

void FillChoiceLists(ThemeState& state, ThemeWindow& w) {
  for (int i = 0; i < 2; ++i) {
    w.ClearList("cmbSeriesLabel", i);
    for (const char* s : {"Series", "Acc. #", "NONE"}) w.AddListItem("cmbSeriesLabel", i, s);
  }
  w.ClearList("cmbGeneric", 0);
  for (int i = 1; i <= 14; ++i) w.AddListItem("cmbGeneric", 0, std::to_string(i));
  w.AddListItem("cmbGeneric", 0, "NONE");
  w.SetListIndex("cmbGeneric", 0, 14);
  for (int k = 0; k < 16; ++k) {
    w.Yield();
    w.ClearList("cmbColumn", k);
    w.AddListItem("cmbColumn", k, "-- NONE --");
    for (char c = 'A'; c <= 'Z'; ++c) {
      w.Yield();
      w.AddListItem("cmbColumn", k, std::string(1, c));
    }
    w.SetListIndex("cmbColumn", k, 0);
  }
  state.ThemeChanged = false;
}

void SetResourceFieldsEditable(ThemeState& state, ThemeWindow& w, bool editable) {
  ResourceTexts& kept = state.ResourceTexts;
  if (!editable) {
    // Keep what the user typed before the placeholders cover it.
    if (w.Enabled("txtGeneric", 9)) kept.CollectionName = w.Text("txtGeneric", 9);
    if (w.Enabled("txtGeneric", 0)) kept.CollectionTitle = w.Text("txtGeneric", 0);
    if (w.Enabled("txtGeneric", 1)) kept.SeriesNumber = w.Text("txtGeneric", 1);
    if (w.Enabled("txtGeneric", 23)) kept.RepositoryName = w.Text("txtGeneric", 23);
    kept.Known = true;
  }
  auto lockOrFree = [&](int index, const char* placeholder, const std::string& userText, bool alwaysPlaceholder) {
    if (editable) {
      if (!w.Enabled("txtGeneric", index) && (alwaysPlaceholder || w.Text("txtGeneric", index) == placeholder))
        w.SetText("txtGeneric", index, kept.Known ? userText : std::string());
    } else if (alwaysPlaceholder) {
      w.SetText("txtGeneric", index, placeholder);
    }
    w.SetEnabled("txtGeneric", index, editable);
  };
  lockOrFree(9, kCaptionPlaceholder, kept.CollectionName, true);
  lockOrFree(1, kIdentifierPlaceholder, kept.SeriesNumber, true);
  lockOrFree(23, kRepositoryPlaceholder, kept.RepositoryName, false);
  for (int k = 0; k < 16; ++k) w.SetVisible("cmbColumn", k, editable);
  for (int label : {13, 15, 17, 39, 40, 41, 52, 53, 54, 58}) w.SetVisible("Label1", label, editable);
  lockOrFree(0, kCaptionPlaceholder, kept.CollectionTitle, false);
}

void ShowWarningLineOption(const ThemeState& state, ThemeWindow& w) {
  int16_t condition = state.Theme.BoxLabels.WarningLineCondition;
  if (condition < -1 || condition > 2) condition = -1;  // names no option: as if none were stored
  int choice;
  if (w.Visible("Frame1", 6))
    choice = condition == -1 ? (w.Text("txtBoxLabel", 14).empty() ? 2 : 0) : condition;
  else
    choice = condition == -1 ? 2 : condition;
  w.SetChecked("optApplyWarningLine", choice, true);
}

void LoadTheme(ThemeState& state, ThemeWindow& w, std::string_view themeFile, bool checkSourceFile) {
  ThemeFileReader r{std::string(themeFile)};
  Utf8MarcRecordClass& marc = gMarcRecord();
  ThemeGeneralSettings& g = state.Theme.General;
  BoxLabelSettings& bx = state.Theme.BoxLabels;
  constexpr const char* G = "General";
  constexpr const char* F = "FolderLabels";
  constexpr const char* B = "BoxLabels";

  // [General]
  state.WorkbookInspected = false;                                            // 1
  int32_t component = r.Number(G, "ComponentIdentifierOption", "0", 15, 32);  // 2
  w.SetChecked("optComponentID", component >= 1 && component <= 3 ? component : 0, true);
  int32_t b = r.Number(G, "Behavior", "0", 10, 16);  // 3
  std::string name = r.Text(G, "ThemeName", "Default", 100);
  g.UseThisOdbcConnection = static_cast<int16_t>(r.Number(G, "UseThisOdbcConnection", "0", 10, 16));
  w.SetChecked("optBehavior", b == 1 ? 1 : b == 2 ? 2 : 0, true);  // 4
  if (b == 2) SetResourceFieldsEditable(state, w, false);
  w.SetText("frmVelloryMain", -1, "Print Vellory - " + name);  // 5
  w.SetText("cmdTheme", 0, "New from " + QuotedThemeName(name, 24));
  w.SetText("txtGeneric", 4, r.TextOrEmpty(G, "PrototypeFolder", 1000));  // 6
  w.LoadPrototypeCatalog();
  if (w.ListCount("cmbColumn", 0) == 0) FillChoiceLists(state, w);  // 7
  {                                                                 // 8
    int32_t v = r.Number(G, "BoxLabelBlankSpace", "3", 10, 32);
    Spin(w, 10, InRange(w, 10, v) ? v : 3);
  }
  SetFlagRow(w, "chkBaseBold", 14, r.Text(G, "BaseDataBold", "TFTFFTFFFFFFFFFFFFFF", 25));  // 9
  SetFlagRow(w, "chkBaseItalic", 14, r.Text(G, "BaseDataItalic", "FFFFFFFFFFFFFFFFFFF", 25));
  if (b == 2) {  // 10
    // The stored texts are kept for the moment the behaviour is left.
    ResourceTexts& kept = state.ResourceTexts;
    kept.CollectionName = r.TextOrEmpty(G, "GeneralCollectionName", 200);
    kept.CollectionTitle = r.TextOrEmpty(G, "CollectionTitle", 200);
    kept.SeriesNumber = r.TextOrEmpty(G, "SeriesNumber", 200);
    kept.RepositoryName = r.TextOrEmpty(G, "RepositoryName", 100);
    kept.Known = true;
    w.SetText("txtGeneric", 9, kCaptionPlaceholder);
    w.SetText("txtGeneric", 0, kCaptionPlaceholder);
    w.SetText("txtGeneric", 1, kIdentifierPlaceholder);
    w.SetText("txtGeneric", 23, kRepositoryPlaceholder);
  } else {
    w.SetText("txtGeneric", 9, r.TextOrEmpty(G, "GeneralCollectionName", 200));
    w.SetText("txtGeneric", 0, r.TextOrEmpty(G, "CollectionTitle", 200));
    w.SetText("txtGeneric", 1, r.TextOrEmpty(G, "SeriesNumber", 200));
    w.SetText("txtGeneric", 23, r.TextOrEmpty(G, "RepositoryName", 100));
  }
  w.SetText("txtGeneric", 22, r.TextOrEmpty(G, "ComponentIdentifierCaption", 200));  // 11
  int32_t echoLine = 0;                                                              // 12
  if (w.ListCount("cmbGeneric", 0) > 1) {
    w.SetListIndex("cmbGeneric", 0, 0);
    echoLine = r.Number(G, "GeneralCollectionBoxReflectionLine", "6", 15, 16);
  }
  g.AsSourceURL = r.TextOrEmpty(G, "AsSourceURL", 1000);  // 13
  g.AsSourceIdentifier = r.TextOrEmpty(G, "AsSourceIdentifier", 1000);
  g.AsSourceEadIdentifier = r.TextOrEmpty(G, "AsSourceEadIdentifier", 1000);
  if (g.AsSourceEadIdentifier.empty() || g.AsSourceEadIdentifier == "Text1")
    g.AsSourceEadIdentifier = b == 2 ? std::string() : w.Text("txtGeneric", 1);
  g.SourceFileWorksheetsAll = r.TextOrEmpty(G, "SourceFileWorksheetsAll", 1000);  // 14
  int32_t status = r.Number(G, "SourceFileWorksheetStatus", "0", 15, 32);
  g.SourceFileWorksheetStatus = status == 2 ? InspectionAsExport : status == 1 ? InspectionWorkbook : InspectionNone;
  g.SourceFileWorksheets = r.TextOrEmpty(G, "SourceFileWorksheets", 1000);
  if (b == 0 || b == 2) {  // 15
    std::string only = r.TextOrEmpty(G, "AsOnlyTheseTopContainers", 1000);
    if (only == "Text1") only.clear();
    g.AsOnlyTheseTopContainers = only;
    w.SetText("txtGeneric", b == 0 ? 21 : 20, only);
  } else {
    g.AsOnlyTheseTopContainers.clear();
  }
  // The box of the other behaviour starts empty, never with the design's
  // "Text1" or another theme's list.
  if (b != 0) w.SetText("txtGeneric", 21, "");
  if (b != 2) w.SetText("txtGeneric", 20, "");
  if (!g.AsSourceIdentifier.empty())  // 16
    w.SetText("txtGeneric", 18, g.AsSourceIdentifier == "Text1" ? std::string() : g.AsSourceIdentifier);
  else
    w.SetText("txtGeneric", 18, g.AsSourceURL);
  w.SetText("txtGeneric", 19, g.AsSourceEadIdentifier);
  {  // 17
    std::string source = r.TextOrEmpty(G, "SourceFile", 1000);
    if (checkSourceFile && !source.empty()) {
      std::error_code ec;
      if (!fs::exists(source, ec)) source.clear();
    }
    w.SetText("txtGeneric", 2, source);
  }
  {  // 18
    std::string source = w.Text("txtGeneric", 2);
    if (source.size() >= 5 && source.compare(source.size() - 5, 5, ".xlsx") == 0) {
      g.SourceFileWorksheets = r.TextOrEmpty(G, "SourceFileWorksheets", 1000);
      if (!g.SourceFileWorksheets.empty()) {
        int32_t n = w.ListCount("lstGeneric", 0);
        for (int32_t i = 0; i < n; ++i) {
          std::string form = "*" + marc.NormString(w.ListText("lstGeneric", 0, i), true, "V") + "*";
          if (g.SourceFileWorksheets.find(form) == std::string::npos) w.SetListSelected("lstGeneric", 0, i, false);
        }
      }
    }
  }
  w.SetText("txtGeneric", 5, r.TextOrEmpty(G, "OutputFolder", 1000));  // 19
  w.SetText("txtGeneric", 17, r.TextOrEmpty(G, "TopContainerIsAFolderList", 1000));
  {  // 20
    int32_t from = r.Number(G, "BoxLabelsFrom", "1", 10, 16);
    Spin(w, 11, InRange(w, 11, from) ? from : w.Min("updUpDown", 11));
    int32_t to = r.Number(G, "BoxLabelsTo", "15", 10, 16);
    Spin(w, 12, InRange(w, 12, to) ? to : w.Min("updUpDown", 12));
    if (w.Value("updUpDown", 12) < w.Value("updUpDown", 11)) Spin(w, 12, w.Value("updUpDown", 11));
  }
  {  // 21
    std::string caption = r.Text(G, "BoxLabelsOnlyCaption", "Box", 25);
    w.SetText("txtGeneric", 11, caption == "Text1" ? std::string() : caption);
  }
  w.LoadSeriesCaptions(w.Text("txtGeneric", 4));  // 22
  {                                               // 23
    std::string series = r.Text(G, "SeriesLabel", "Series", 15);
    SelectEqualEntry(w, "cmbSeriesLabel", 0, series);
    SelectEqualEntry(w, "cmbSeriesLabel", 1, r.Text(G, "SeriesLabelForBoxes", series, 15));
  }
  {  // 24
    auto caption = [&](const char* key, const char* fallback, int index) {
      std::string text = r.Text(G, key, fallback, 100);
      w.SetText("txtGeneric", index, text == "Text1" ? std::string(fallback) : text);
    };
    caption("DefaultBoxCaption", "Box", 7);
    caption("DefaultFolderCaption", "Folder", 8);
    caption("DefaultGrandchildCaption", "Item", 16);
  }
  {  // 25
    std::string columns =
        r.Text(G, "SourceColumns", "0 B 0 0 A 0 C 0 0 0 0 0 0 0 0 0 0 0 0 0", 50) + " 0 0 0 0 0 0 0 0 0 0 0 0";
    std::string_view rest = columns;
    for (int k = 0; k < 16 && !rest.empty(); ++k) {
      w.Yield();
      std::string_view token = SplitOffHeadView(rest, " ");
      int32_t entry = token >= std::string_view("A") && token <= std::string_view("Z") ? token[0] - 64 : 0;
      w.SetListIndex("cmbColumn", k, entry);
    }
  }
  // 26
  if (w.Enabled("chkGeneric", 3))
    w.SetChecked("chkGeneric", 3, r.Flag(G, "FolderBlankProduceOnlyBoxLabel", "F", 10));
  else
    w.SetChecked("chkGeneric", 3, false);
  w.SetChecked("chkGeneric", 4, r.Flag(G, "TopContainerIsAFolderOption", "F", 10));
  w.SetChecked("chkLeaveBlank", 0, r.Flag(G, "BoxNumberBlank", "F", 10));
  w.SetChecked("chkLeaveBlank", 1, r.Flag(G, "FolderNumberBlank", "F", 10));
  w.SetChecked("chkLeaveBlank", 2, r.Flag(G, "GrandchildNumberBlank", "F", 10));
  w.SetChecked("chkUCaseLabel", 0, r.Flag(G, "BoxLabelUCase", "T", 10));
  w.SetChecked("chkUCaseLabel", 1, r.Flag(G, "FolderLabelUCase", "T", 10));
  w.SetChecked("chkUCaseLabel", 2, r.Flag(G, "GrandchildLabelUCase", "T", 10));

  // [FolderLabels]
  ChoosePrototype(w, 0, r.TextOrEmpty(F, "TemplateSelection", 100));  // 27
  {                                                                   // 28
    int32_t v = r.Number(F, "NoMoreThanThisManyLevels", "5", 15, 16);
    Spin(w, 15, InRange(w, 15, v) ? v : 5);
  }
  {  // 29
    int32_t v = r.Number(F, "DateRangeSeparator", "5", 15, 32);
    const char* text = v == 1   ? "Hyphen"
                       : v == 2 ? "Space, hyphen, space"
                       : v == 3 ? "Slash"
                       : v == 4 ? "Space, slash, space"
                       : v == 6 ? "From ... to ..."
                                : "... to ...";
    SelectEqualEntry(w, "cmbGeneric", 4, text);
  }
  w.CheckRepositoryWidth();                                                                                    // 30
  w.SetChecked("optSeparateFolder", r.Number(F, "SpaceBetweenOptionFolder", "0", 15, 32) == 1 ? 1 : 0, true);  // 31
  w.SetText("txtGeneric", 10, r.Text(F, "BoxFolderSeparator", "#/#", 15));                                     // 32
  w.SetText("txtGeneric", 12, r.Text(F, "TitleExtensionLead", "#(", 15));
  w.SetText("txtGeneric", 13, r.Text(F, "TitleExtensionFollow", ")", 15));
  w.SetText("txtGeneric", 14, r.Text(F, "TitlePart2Lead", ".#", 15));
  w.SetText("txtGeneric", 15, r.TextOrEmpty(F, "TitlePart2Follow", 15));
  w.SetChecked("optTruncateCaption", r.Number(F, "TruncationOption", "1", 10, 32) != 0 ? 1 : 0, true);  // 33
  {                                                                                                     // 34
    int32_t v = r.Number(F, "SpacesBetween", "1", 10, 32);
    Spin(w, 13, v <= 0 ? 1 : v > w.Max("updUpDown", 13) ? w.Max("updUpDown", 13) : v);
    v = r.Number(F, "PagesPerFile", "10", 10, 32);
    Spin(w, 1, v > 0 && v <= w.Max("updUpDown", 1) ? v : w.Max("updUpDown", 1));
    if (const LabelPrototype* p = w.FolderPrototype()) {
      v = r.Number(F, "MaximumLineLength", std::to_string(p->LineWidthDefault), 10, 32);
      if (v < w.Min("updUpDown", 2)) {
        Spin(w, 2, p->LineWidthDefault);
      } else {
        if (v > w.Max("updUpDown", 2)) w.SetMax("updUpDown", 2, v);
        Spin(w, 2, v);
      }
    }
    v = r.Number(F, "FolderLabelsPerPage", "20", 15, 16);
    Spin(w, 8, v >= 1 && v <= w.Max("updUpDown", 8) ? v : 20);
    v = r.Number(F, "WindowSize", "1000", 10, 32);
    Spin(w, 3, InRange(w, 3, v) ? v : 1000);
  }
  w.SetChecked("chkGeneric", 0, r.Flag(F, "IncludeFolderLength", "F", 10));  // 35
  w.SetChecked("chkGeneric", 5, r.Flag(F, "CaptionOmitSeries", "T", 10));
  w.SetChecked("chkGeneric", 6, r.Flag(F, "CaptionOmitSubseries", "T", 10));
  w.SetChecked("chkBoldFolder", -1, r.Flag(F, "LabelFontBold", "T", 25));
  w.SetChecked("chkItalicFolder", -1, r.Flag(F, "LabelFontItalic", "T", 25));
  {  // 36
    std::string areas = r.Text(F, "LabelContents", "012", 15) + "012";
    for (int i = 0; i < 3; ++i) {
      char c = areas[static_cast<size_t>(i)];
      w.SetListIndex("cmbGeneric", i + 1, c >= '0' && c <= '9' ? c - '0' : 0);
    }
  }

  // [BoxLabels]
  bx.WarningLineCondition = static_cast<int16_t>(r.Number(B, "WarningLineCondition", "-1", 10, 16));     // 37
  w.SetChecked("optSeparateBox", r.Number(B, "SpaceBetweenOptionBox", "0", 15, 32) == 1 ? 1 : 0, true);  // 38
  {                                                                                                      // 39
    int32_t v = r.Number(B, "SpacesBetween", "1", 10, 32);
    Spin(w, 14, v <= 0 ? 1 : v > w.Max("updUpDown", 14) ? w.Max("updUpDown", 14) : v);
    if (const LabelPrototype* p = w.BoxPrototype()) {
      v = r.Number(B, "MaximumLineLength", std::to_string(p->LineWidthDefault), 15, 16);
      Spin(w, 6, InRange(w, 6, v) ? v : p->LineWidthDefault);
    }
  }
  {  // 40
    std::string bold = r.Text(B, "BoxLabelBold", std::string(24, 'Y'), 100);
    bool collectionMarker = false;
    for (int i = 0; i < 15; ++i) {
      std::string line = r.TextOrEmpty(B, "BoxLabelLine" + std::to_string(i), 100);
      if (line == "%T%") collectionMarker = true;
      w.SetText("txtBoxLabel", i, line);
      w.SetChecked("chkBold", i, StoredFlagAt(bold, static_cast<size_t>(i)));
    }
    if (!collectionMarker && echoLine >= 0 && echoLine <= 14) w.SetText("txtBoxLabel", echoLine, "%T%");
  }
  w.SetChecked("chkGeneric", 1, r.Flag(B, "ReviewBoxLabels", "F", 15));         // 41
  w.SetForeColor("txtBoxLabel", 14, r.Number(B, "WarningColor", "0", 15, 32));  // 42
  bx.WarningColor = w.ForeColor("txtBoxLabel", 14);
  {  // 43
    SetFlagRow(w, "chkItalic", 15, r.Text(B, "BoxLabelItalic", std::string(24, 'N'), 100));
    int32_t v = r.Number(B, "BoxLabelsPerPage", "6", 15, 16);
    Spin(w, 9, v >= 1 && v <= w.Max("updUpDown", 9) ? v : 20);
    v = r.Number(B, "VerticalSpace", "30", 10, 32);
    Spin(w, 4, v > 0 && v <= w.Max("updUpDown", 4) ? v : 30);
    v = r.Number(B, "PagesPerFile", "5", 10, 32);
    Spin(w, 5, v > 0 && v <= w.Max("updUpDown", 5) ? v : w.Max("updUpDown", 5));
    v = r.Number(B, "WindowSize", "1000", 10, 32);
    Spin(w, 7, InRange(w, 7, v) ? v : 1000);
    ChoosePrototype(w, 1, r.TextOrEmpty(B, "TemplateSelection", 100));
  }
  ShowWarningLineOption(state, w);   // 44
  w.SetText("lblTwipCount", 0, "");  // 45
  w.SetText("lblTwipCount", 1, "");
  state.ThemeChanged = false;  // 46
}

}  // namespace vellory
