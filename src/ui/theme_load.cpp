#include "ui/theme_load.h"

#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "text/comparison_form.h"
#include "text/module_utils.h"
#include "ui/theme_file.h"
#include "ui/theme_keys.h"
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

// Shows settings in their controls exactly as the file stores them, in the
// order given (a control's handler may read the ones shown before it).
void ShowAsStored(ThemeWindow& w, const ThemeFileReader& r, std::initializer_list<ThemeKey> keys) {
  for (ThemeKey key : keys) {
    if (ThemeKeyOf(key).Kind == ThemeKeyKind::Flag)
      w.SetChecked(key, ReadThemeFlag(r, key));
    else
      w.SetText(key, ReadThemeText(r, key));
  }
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

// The spinner rules of the load. A setting's spinner takes a stored value
// within its range, else the rule's fallback (SpinInRangeOr); from 1 to its
// highest value, else the fallback (SpinUpToMaxOr); or the value brought into
// 1 to its highest value (SpinClamped).
void Spin(ThemeWindow& w, ThemeKey key, int32_t v) { w.SetValue(key, v); }

bool InRange(ThemeWindow& w, ThemeKey key, int32_t v) { return v >= w.Min(key) && v <= w.Max(key); }

void SpinInRangeOr(ThemeWindow& w, ThemeKey key, int32_t v, int32_t fallback) {
  Spin(w, key, InRange(w, key, v) ? v : fallback);
}

void SpinUpToMaxOr(ThemeWindow& w, ThemeKey key, int32_t v, int32_t fallback) {
  Spin(w, key, v > 0 && v <= w.Max(key) ? v : fallback);
}

void SpinClamped(ThemeWindow& w, ThemeKey key, int32_t v) {
  Spin(w, key, v <= 0 ? 1 : v > w.Max(key) ? w.Max(key) : v);
}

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
    if (w.Enabled(ThemeKey::GeneralCollectionName)) kept.CollectionName = w.Text(ThemeKey::GeneralCollectionName);
    if (w.Enabled(ThemeKey::CollectionTitle)) kept.CollectionTitle = w.Text(ThemeKey::CollectionTitle);
    if (w.Enabled(ThemeKey::SeriesNumber)) kept.SeriesNumber = w.Text(ThemeKey::SeriesNumber);
    if (w.Enabled(ThemeKey::RepositoryName)) kept.RepositoryName = w.Text(ThemeKey::RepositoryName);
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
    choice = condition == -1 ? (w.Text(ThemeKey::BoxLabelLine14).empty() ? 2 : 0) : condition;
  else
    choice = condition == -1 ? 2 : condition;
  w.SetChecked("optApplyWarningLine", choice, true);
}

namespace {

// The behaviour, the component option, the theme's name in the captions and
// the prototype catalog of its folder; the choice lists when still empty.
// Gives the stored behaviour.
int32_t ShowBehaviourAndName(ThemeState& state, ThemeWindow& w, const ThemeFileReader& r) {
  ThemeGeneralSettings& g = state.Theme.General;
  state.WorkbookInspected = false;
  int32_t component = ReadThemeNumber(r, ThemeKey::ComponentIdentifierOption);
  w.SetChecked("optComponentID", component >= 1 && component <= 3 ? component : 0, true);
  int32_t b = ReadThemeNumber(r, ThemeKey::Behavior);
  std::string name = ReadThemeText(r, ThemeKey::ThemeName);
  g.UseThisOdbcConnection = static_cast<int16_t>(ReadThemeNumber(r, ThemeKey::UseThisOdbcConnection));
  w.SetChecked("optBehavior", b == 1 ? 1 : b == 2 ? 2 : 0, true);
  if (b == 2) SetResourceFieldsEditable(state, w, false);
  w.SetText("frmVelloryMain", -1, "Print Vellory - " + name);
  w.SetText("cmdTheme", 0, "New from " + QuotedThemeName(name, 24));
  ShowAsStored(w, r, {ThemeKey::PrototypeFolder});
  w.LoadPrototypeCatalog();
  if (w.ListCount("cmbColumn", 0) == 0) FillChoiceLists(state, w);
  return b;
}

// The blank space for box numbers, the base data styles and the collection's
// texts; in the ArchivesSpace behaviour the texts are kept for the moment the
// behaviour is left and the fields show their placeholders.
void ShowCollectionTexts(ThemeState& state, ThemeWindow& w, const ThemeFileReader& r, int32_t behavior) {
  int32_t v = ReadThemeNumber(r, ThemeKey::BoxLabelBlankSpace);
  SpinInRangeOr(w, ThemeKey::BoxLabelBlankSpace, v, 3);
  SetFlagRow(w, "chkBaseBold", 14, ReadThemeText(r, ThemeKey::BaseDataBold));
  SetFlagRow(w, "chkBaseItalic", 14, ReadThemeText(r, ThemeKey::BaseDataItalic));
  if (behavior == 2) {
    ResourceTexts& kept = state.ResourceTexts;
    kept.CollectionName = ReadThemeText(r, ThemeKey::GeneralCollectionName);
    kept.CollectionTitle = ReadThemeText(r, ThemeKey::CollectionTitle);
    kept.SeriesNumber = ReadThemeText(r, ThemeKey::SeriesNumber);
    kept.RepositoryName = ReadThemeText(r, ThemeKey::RepositoryName);
    kept.Known = true;
    w.SetText(ThemeKey::GeneralCollectionName, kCaptionPlaceholder);
    w.SetText(ThemeKey::CollectionTitle, kCaptionPlaceholder);
    w.SetText(ThemeKey::SeriesNumber, kIdentifierPlaceholder);
    w.SetText(ThemeKey::RepositoryName, kRepositoryPlaceholder);
  } else {
    ShowAsStored(
        w, r,
        {ThemeKey::GeneralCollectionName, ThemeKey::CollectionTitle, ThemeKey::SeriesNumber, ThemeKey::RepositoryName});
  }
  ShowAsStored(w, r, {ThemeKey::ComponentIdentifierCaption});
}

// The box line that echoes the collection name: the stored line when the
// line list is filled, else 0 (the list is set to its first entry first).
int32_t ReadEchoLine(ThemeWindow& w, const ThemeFileReader& r) {
  if (w.ListCount("cmbGeneric", 0) <= 1) return 0;
  w.SetListIndex("cmbGeneric", 0, 0);
  return ReadThemeNumber(r, ThemeKey::GeneralCollectionBoxReflectionLine);
}

// The ArchivesSpace resource, the worksheets of the source and the list of
// top containers ("Text1", an unset field of old themes, counts as empty).
void ShowArchivesSpaceSource(ThemeState& state, ThemeWindow& w, const ThemeFileReader& r, int32_t behavior) {
  ThemeGeneralSettings& g = state.Theme.General;
  g.AsSourceURL = ReadThemeText(r, ThemeKey::AsSourceURL);
  g.AsSourceIdentifier = ReadThemeText(r, ThemeKey::AsSourceIdentifier);
  g.AsSourceEadIdentifier = ReadThemeText(r, ThemeKey::AsSourceEadIdentifier);
  if (g.AsSourceEadIdentifier.empty() || g.AsSourceEadIdentifier == "Text1")
    g.AsSourceEadIdentifier = behavior == 2 ? std::string() : w.Text(ThemeKey::SeriesNumber);
  g.SourceFileWorksheetsAll = ReadThemeText(r, ThemeKey::SourceFileWorksheetsAll);
  int32_t status = ReadThemeNumber(r, ThemeKey::SourceFileWorksheetStatus);
  g.SourceFileWorksheetStatus = status == 2 ? InspectionAsExport : status == 1 ? InspectionWorkbook : InspectionNone;
  g.SourceFileWorksheets = ReadThemeText(r, ThemeKey::SourceFileWorksheets);
  if (behavior == 0 || behavior == 2) {
    std::string only = ReadThemeText(r, ThemeKey::AsOnlyTheseTopContainers);
    if (only == "Text1") only.clear();
    g.AsOnlyTheseTopContainers = only;
    w.SetText("txtGeneric", behavior == 0 ? 21 : 20, only);
  } else {
    g.AsOnlyTheseTopContainers.clear();
  }
  // The box of the other behaviour starts empty, never with the design's
  // "Text1" or another theme's list.
  if (behavior != 0) w.SetText(ThemeKey::AsOnlyTheseTopContainers, "");
  if (behavior != 2) w.SetText("txtGeneric", 20, "");
  if (!g.AsSourceIdentifier.empty())
    w.SetText(ThemeKey::AsSourceIdentifier, g.AsSourceIdentifier == "Text1" ? std::string() : g.AsSourceIdentifier);
  else
    w.SetText(ThemeKey::AsSourceIdentifier, g.AsSourceURL);
  w.SetText(ThemeKey::AsSourceEadIdentifier, g.AsSourceEadIdentifier);
}

// The source file (left empty when checked and missing) and, for a
// workbook, the worksheets chosen in it.
void ShowSourceFile(ThemeState& state, ThemeWindow& w, const ThemeFileReader& r, bool checkSourceFile) {
  ThemeGeneralSettings& g = state.Theme.General;
  std::string source = ReadThemeText(r, ThemeKey::SourceFile);
  if (checkSourceFile && !source.empty()) {
    std::error_code ec;
    if (!fs::exists(source, ec)) source.clear();
  }
  w.SetText(ThemeKey::SourceFile, source);
  source = w.Text(ThemeKey::SourceFile);
  if (source.size() < 5 || source.compare(source.size() - 5, 5, ".xlsx") != 0) return;
  g.SourceFileWorksheets = ReadThemeText(r, ThemeKey::SourceFileWorksheets);
  if (g.SourceFileWorksheets.empty()) return;
  int32_t n = w.ListCount("lstGeneric", 0);
  for (int32_t i = 0; i < n; ++i) {
    std::string form = "*" + NormString(w.ListText("lstGeneric", 0, i), true, "V") + "*";
    if (g.SourceFileWorksheets.find(form) == std::string::npos) w.SetListSelected("lstGeneric", 0, i, false);
  }
}

// The output folder, the folder-like top containers, the range of
// sequential box numbers and their caption.
void ShowFoldersAndBoxRange(ThemeWindow& w, const ThemeFileReader& r) {
  ShowAsStored(w, r, {ThemeKey::OutputFolder, ThemeKey::TopContainerIsAFolderList});
  int32_t from = ReadThemeNumber(r, ThemeKey::BoxLabelsFrom);
  SpinInRangeOr(w, ThemeKey::BoxLabelsFrom, from, w.Min(ThemeKey::BoxLabelsFrom));
  int32_t to = ReadThemeNumber(r, ThemeKey::BoxLabelsTo);
  SpinInRangeOr(w, ThemeKey::BoxLabelsTo, to, w.Min(ThemeKey::BoxLabelsTo));
  if (w.Value(ThemeKey::BoxLabelsTo) < w.Value(ThemeKey::BoxLabelsFrom))
    Spin(w, ThemeKey::BoxLabelsTo, w.Value(ThemeKey::BoxLabelsFrom));
  std::string caption = ReadThemeText(r, ThemeKey::BoxLabelsOnlyCaption);
  w.SetText(ThemeKey::BoxLabelsOnlyCaption, caption == "Text1" ? std::string() : caption);
}

// The series captions of the prototype folder, the default container
// captions and the column map.
void ShowCaptionsAndColumns(ThemeWindow& w, const ThemeFileReader& r) {
  w.LoadSeriesCaptions(w.Text(ThemeKey::PrototypeFolder));
  std::string series = ReadThemeText(r, ThemeKey::SeriesLabel);
  SelectEqualEntry(w, "cmbSeriesLabel", 0, series);
  SelectEqualEntry(w, "cmbSeriesLabel", 1, ReadThemeText(r, ThemeKey::SeriesLabelForBoxes, series));
  auto caption = [&](ThemeKey key, const char* fallback, int index) {
    std::string text = ReadThemeText(r, key);
    w.SetText("txtGeneric", index, text == "Text1" ? std::string(fallback) : text);
  };
  caption(ThemeKey::DefaultBoxCaption, "Box", 7);
  caption(ThemeKey::DefaultFolderCaption, "Folder", 8);
  caption(ThemeKey::DefaultGrandchildCaption, "Item", 16);
  std::string columns = ReadThemeText(r, ThemeKey::SourceColumns) + " 0 0 0 0 0 0 0 0 0 0 0 0";
  std::string_view rest = columns;
  for (int k = 0; k < 16 && !rest.empty(); ++k) {
    w.Yield();
    std::string_view token = SplitOffHeadView(rest, " ");
    int32_t entry = token >= std::string_view("A") && token <= std::string_view("Z") ? token[0] - 64 : 0;
    w.SetListIndex("cmbColumn", k, entry);
  }
}

// The flags of [General]: box-only labels (only where the option is open),
// folder-like top containers, blank numbers and upper-case captions.
void ShowGeneralFlags(ThemeWindow& w, const ThemeFileReader& r) {
  if (w.Enabled("chkGeneric", 3))
    w.SetChecked("chkGeneric", 3, ReadThemeFlag(r, ThemeKey::FolderBlankProduceOnlyBoxLabel));
  else
    w.SetChecked("chkGeneric", 3, false);
  ShowAsStored(w, r,
               {ThemeKey::TopContainerIsAFolderOption, ThemeKey::BoxNumberBlank, ThemeKey::FolderNumberBlank,
                ThemeKey::GrandchildNumberBlank, ThemeKey::BoxLabelUCase, ThemeKey::FolderLabelUCase,
                ThemeKey::GrandchildLabelUCase});
}

// [FolderLabels]: the prototype, the caption's levels and date ranges, the
// repository width check, separators and title marks, the numbers (a stored
// line length above the spinner's range widens the range) and the flags,
// and what the three areas show.
void ShowFolderLabels(ThemeWindow& w, const ThemeFileReader& r) {
  ChoosePrototype(w, 0, ReadThemeText(r, ThemeKey::FolderTemplateSelection));
  int32_t v = ReadThemeNumber(r, ThemeKey::NoMoreThanThisManyLevels);
  SpinInRangeOr(w, ThemeKey::NoMoreThanThisManyLevels, v, 5);
  v = ReadThemeNumber(r, ThemeKey::DateRangeSeparator);
  const char* range = v == 1   ? "Hyphen"
                      : v == 2 ? "Space, hyphen, space"
                      : v == 3 ? "Slash"
                      : v == 4 ? "Space, slash, space"
                      : v == 6 ? "From ... to ..."
                               : "... to ...";
  SelectEqualEntry(w, "cmbGeneric", 4, range);
  w.CheckRepositoryWidth();
  w.SetChecked("optSeparateFolder", ReadThemeNumber(r, ThemeKey::SpaceBetweenOptionFolder) == 1 ? 1 : 0, true);
  ShowAsStored(w, r,
               {ThemeKey::BoxFolderSeparator, ThemeKey::TitleExtensionLead, ThemeKey::TitleExtensionFollow,
                ThemeKey::TitlePart2Lead, ThemeKey::TitlePart2Follow});
  w.SetChecked("optTruncateCaption", ReadThemeNumber(r, ThemeKey::TruncationOption) != 0 ? 1 : 0, true);
  v = ReadThemeNumber(r, ThemeKey::FolderSpacesBetween);
  SpinClamped(w, ThemeKey::FolderSpacesBetween, v);
  v = ReadThemeNumber(r, ThemeKey::FolderPagesPerFile);
  SpinUpToMaxOr(w, ThemeKey::FolderPagesPerFile, v, w.Max(ThemeKey::FolderPagesPerFile));
  if (const LabelPrototype* p = w.FolderPrototype()) {
    v = ReadThemeNumber(r, ThemeKey::FolderMaximumLineLength, std::to_string(p->LineWidthDefault));
    if (v < w.Min(ThemeKey::FolderMaximumLineLength)) {
      Spin(w, ThemeKey::FolderMaximumLineLength, p->LineWidthDefault);
    } else {
      if (v > w.Max(ThemeKey::FolderMaximumLineLength)) w.SetMax(ThemeKey::FolderMaximumLineLength, v);
      Spin(w, ThemeKey::FolderMaximumLineLength, v);
    }
  }
  v = ReadThemeNumber(r, ThemeKey::FolderLabelsPerPage);
  SpinUpToMaxOr(w, ThemeKey::FolderLabelsPerPage, v, 20);
  v = ReadThemeNumber(r, ThemeKey::FolderWindowSize);
  SpinInRangeOr(w, ThemeKey::FolderWindowSize, v, 1000);
  ShowAsStored(w, r,
               {ThemeKey::IncludeFolderLength, ThemeKey::CaptionOmitSeries, ThemeKey::CaptionOmitSubseries,
                ThemeKey::LabelFontBold, ThemeKey::LabelFontItalic});
  std::string areas = ReadThemeText(r, ThemeKey::LabelContents) + "012";
  for (int i = 0; i < 3; ++i) {
    char c = areas[static_cast<size_t>(i)];
    w.SetListIndex("cmbGeneric", i + 1, c >= '0' && c <= '9' ? c - '0' : 0);
  }
}

// [BoxLabels]: the warning condition, separators and numbers, the fifteen
// box lines with their styles (the collection marker on the echo line when
// no line holds it), review, the warning colour and the prototype.
void ShowBoxLabels(ThemeState& state, ThemeWindow& w, const ThemeFileReader& r, int32_t echoLine) {
  BoxLabelSettings& bx = state.Theme.BoxLabels;
  bx.WarningLineCondition = static_cast<int16_t>(ReadThemeNumber(r, ThemeKey::WarningLineCondition));
  w.SetChecked("optSeparateBox", ReadThemeNumber(r, ThemeKey::SpaceBetweenOptionBox) == 1 ? 1 : 0, true);
  int32_t v = ReadThemeNumber(r, ThemeKey::BoxSpacesBetween);
  SpinClamped(w, ThemeKey::BoxSpacesBetween, v);
  if (const LabelPrototype* p = w.BoxPrototype()) {
    v = ReadThemeNumber(r, ThemeKey::BoxMaximumLineLength, std::to_string(p->LineWidthDefault));
    SpinInRangeOr(w, ThemeKey::BoxMaximumLineLength, v, p->LineWidthDefault);
  }
  std::string bold = ReadThemeText(r, ThemeKey::BoxLabelBold);
  bool collectionMarker = false;
  for (int i = 0; i < 15; ++i) {
    std::string line = ReadThemeText(r, BoxLabelLineKey(i));
    if (line == "%T%") collectionMarker = true;
    w.SetText("txtBoxLabel", i, line);
    w.SetChecked("chkBold", i, StoredFlagAt(bold, static_cast<size_t>(i)));
  }
  if (!collectionMarker && echoLine >= 0 && echoLine <= 14) w.SetText("txtBoxLabel", echoLine, "%T%");
  ShowAsStored(w, r, {ThemeKey::ReviewBoxLabels});
  w.SetForeColor("txtBoxLabel", 14, ReadThemeNumber(r, ThemeKey::WarningColor));
  bx.WarningColor = w.ForeColor("txtBoxLabel", 14);
  SetFlagRow(w, "chkItalic", 15, ReadThemeText(r, ThemeKey::BoxLabelItalic));
  v = ReadThemeNumber(r, ThemeKey::BoxLabelsPerPage);
  SpinUpToMaxOr(w, ThemeKey::BoxLabelsPerPage, v, 20);
  v = ReadThemeNumber(r, ThemeKey::VerticalSpace);
  SpinUpToMaxOr(w, ThemeKey::VerticalSpace, v, 30);
  v = ReadThemeNumber(r, ThemeKey::BoxPagesPerFile);
  SpinUpToMaxOr(w, ThemeKey::BoxPagesPerFile, v, w.Max(ThemeKey::BoxPagesPerFile));
  v = ReadThemeNumber(r, ThemeKey::BoxWindowSize);
  SpinInRangeOr(w, ThemeKey::BoxWindowSize, v, 1000);
  ChoosePrototype(w, 1, ReadThemeText(r, ThemeKey::BoxTemplateSelection));
}

}  // namespace

void LoadTheme(ThemeState& state, ThemeWindow& w, std::string_view themeFile, bool checkSourceFile) {
  const ThemeFileReader r{std::string(themeFile)};
  const int32_t behavior = ShowBehaviourAndName(state, w, r);
  ShowCollectionTexts(state, w, r, behavior);
  const int32_t echoLine = ReadEchoLine(w, r);
  ShowArchivesSpaceSource(state, w, r, behavior);
  ShowSourceFile(state, w, r, checkSourceFile);
  ShowFoldersAndBoxRange(w, r);
  ShowCaptionsAndColumns(w, r);
  ShowGeneralFlags(w, r);
  ShowFolderLabels(w, r);
  ShowBoxLabels(state, w, r, echoLine);
  ShowWarningLineOption(state, w);
  w.SetText("lblTwipCount", 0, "");
  w.SetText("lblTwipCount", 1, "");
  state.ThemeChanged = false;
}

}  // namespace vellory
