#include "ui/theme_capture.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <system_error>

#include "labels/caption_rtf.h"
#include "labels/ui_port.h"
#include "marc/marc_record_global.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/text_measurer.h"
#include "text/module_utils.h"
#include "ui/master_ini.h"
#include "ui/theme_file.h"
#include "ui/theme_window.h"

namespace vellory {

namespace fs = std::filesystem;

namespace {

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

std::string Replace(std::string s, char from, char to) {
  for (char& c : s)
    if (c == from) c = to;
  return s;
}

// A folder as typed, with "/" appended unless empty or already last.
std::string FolderText(std::string_view typed) {
  std::string f = Trim(typed);
  if (!f.empty() && f.back() != '/') f += '/';
  return f;
}

int16_t RoundedFontSize(double size) { return static_cast<int16_t>(std::nearbyint(size)); }

// The key writes of one file, in the order they are made.
struct KeyWrites {
  struct Write {
    std::string Section, Key, Value;
  };
  std::vector<Write> Writes;
  void Put(std::string_view section, std::string_view key, std::string value) {
    Writes.push_back({std::string(section), std::string(key), std::move(value)});
  }
  void Flag(std::string_view section, std::string_view key, bool value) { Put(section, key, FlagText(value)); }
  void Number(std::string_view section, std::string_view key, int64_t value) {
    Put(section, key, std::to_string(value));
  }
};

// Parses a token of digits; false when it holds anything else or its value
// does not fit 32 bits. An empty token is 0.
bool DigitsValue(std::string_view s, int64_t& value) {
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return false;
  }
  return true;
}

void SetFixedColumnMap(RunValues& v, int16_t secondColumn, int16_t thirdColumn) {
  // Top-container indicator in A, child indicator and title part 1 in the
  // given columns; the map ends with them, so no entry of the window's own
  // mapping is read after them.
  v.ColumnMap = {};
  v.ColumnMapLast = -1;
  AddColumn(v, FieldTopContainerIndicator, 'A');
  AddColumn(v, FieldChildIndicator, static_cast<char>('A' + secondColumn - 1));
  AddColumn(v, FieldTitlePart1, static_cast<char>('A' + thirdColumn - 1));
}

// The private folder for temporary sources, made once (mode 0700).
bool EnsureTemporaryFolder(ThemeState& state, std::string* error) {
  std::error_code ec;
  if (!state.TemporaryFolder.empty() && fs::is_directory(state.TemporaryFolder, ec)) return true;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string tmpl = (base / "vellory-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    if (error) *error = "No private temporary folder could be made in " + base.string() + ".";
    return false;
  }
  state.TemporaryFolder = tmpl;
  return true;
}

bool WriteTemporarySource(ThemeState& state, const char* name, const std::vector<std::string>& lines,
                          std::string* error) {
  if (!EnsureTemporaryFolder(state, error)) return false;
  std::string text;
  size_t size = 0;
  for (const auto& l : lines) size += l.size() + 2;
  text.reserve(size);
  for (const auto& l : lines) {
    text += l;
    text += "\r\n";
  }
  fs::path path = state.TemporaryFolder / name;
  state.TemporarySource = path;
  state.Theme.General.SourceFile = path.string();
  return AtomicWriteFile(path, text, kPrivateFileMode, error);
}

// The first n (1 to 600) whose n letters "i" are wider than `width`; 0 when
// none is.
int32_t FirstCountWiderThan(TextMeasurer& m, double width, ThemeWindow& window) {
  static const std::string kLetters(600, 'i');
  std::vector<double> prefix;
  m.PrefixWidths(kLetters, prefix);
  for (int32_t n = 1; n <= 600; ++n) {
    window.Yield();
    if (prefix[static_cast<size_t>(n)] > width) return n;
  }
  return 0;
}

}  // namespace

void ExpandContainerList(std::string& list, std::vector<std::string>* problems) {
  std::string text = Replace(Trim(list), ',', ' ');
  text = gMarcRecord().RemoveRepeatedCharacters(text, " ");
  text = Trim(text);
  std::string result;
  auto append = [&](std::string_view item) {
    if (!result.empty()) result += ' ';
    result += item;
  };
  std::string_view rest = text;
  while (!rest.empty()) {
    std::string_view token = SplitOffHeadView(rest, " ");
    size_t dash = token.find('-');
    int64_t head = 0, tail = 0;
    if (dash != std::string_view::npos && DigitsValue(token.substr(0, dash), head) &&
        DigitsValue(token.substr(dash + 1), tail) && head != 0 && tail != 0 && tail >= head) {
      if (tail - head + 1 > kMaxContainerRange) {
        if (problems)
          problems->push_back("Get started: the range of top containers " + std::string(token) +
                              " holds more than 10,000 numbers");
        append(token);
        continue;
      }
      for (int64_t n = head; n <= tail; ++n) append(std::to_string(n));
    } else {
      append(token);
    }
  }
  list = std::move(result);
}

std::vector<std::string> LineLengthTestLines(int32_t lower, int32_t upper) {
  int32_t start = lower;
  if (lower >= 101)
    start -= 20;
  else if (lower >= 81)
    start -= 15;
  else if (lower >= 61)
    start -= 10;
  else if (lower >= 41)
    start -= 5;
  int32_t end;
  if (upper >= 101)
    end = upper + 25;
  else if (upper >= 81)
    end = upper + 20;
  else if (upper >= 61)
    end = upper + 15;
  else if (upper >= 41)
    end = upper + 10;
  else
    end = 50;
  std::vector<std::string> lines{"Box\tFolder\tCaption"};
  int32_t box = 1, folder = 0;
  for (int32_t n = start; n <= end; ++n) {
    if (++folder > 4) {
      folder = 1;
      ++box;
    }
    lines.push_back(std::to_string(box) + "\t" + std::to_string(folder) + "\t" +
                    std::string(static_cast<size_t>(std::max(n, 0)), 'i'));
  }
  return lines;
}

void DeleteTemporarySource(ThemeState& state) {
  std::error_code ec;
  if (!state.TemporarySource.empty()) fs::remove(state.TemporarySource, ec);
  state.TemporarySource.clear();
  if (!state.TemporaryFolder.empty() && fs::is_empty(state.TemporaryFolder, ec) && !ec) {
    fs::remove(state.TemporaryFolder, ec);
    state.TemporaryFolder.clear();
  }
}

bool SaveTheme(ThemeState& state, ThemeWindow& w, std::string_view themeFile, MessagePort* ui, std::string* error,
               bool freshFile) {
  Utf8MarcRecordClass& marc = gMarcRecord();
  ThemeGeneralSettings& g = state.Theme.General;
  FolderLabelSettings& f = state.Theme.FolderLabels;
  BoxLabelSettings& b = state.Theme.BoxLabels;
  RunValues& v = state.Values;
  KeyWrites file;
  state.CaptureProblems.clear();

  // 1. Behaviour.
  g.Behavior = w.Checked("optBehavior", 1)   ? BehaviorSequentialBoxes
               : w.Checked("optBehavior", 2) ? BehaviorArchivesSpace
                                             : BehaviorSourceFile;
  const bool archivesSpace = g.Behavior == BehaviorArchivesSpace;

  // 3. The run values are made anew: box records, box lines, the whole
  // column map.
  v.BoxLabels = std::vector<BoxLabelRecord>(26);
  v.BoxLabelCount = 0;
  v.BoxLineSettings = {};
  v.ColumnMap = {};
  v.ColumnMapLast = -1;
  v.BoxText1Used = false;

  // 4. The theme's name.
  g.ThemeName = state.CurrentTheme >= 0 && state.CurrentTheme < static_cast<int32_t>(state.Themes.size())
                    ? state.Themes[static_cast<size_t>(state.CurrentTheme)].Name
                    : std::string("Default");
  file.Put("General", "ThemeName", g.ThemeName);

  // 5. General settings.
  g.ComponentIdentifierOption = ComponentIdIgnore;
  if (w.Visible("Frame1", 3))
    for (int i = 1; i <= 3; ++i)
      if (w.Checked("optComponentID", i)) g.ComponentIdentifierOption = i;
  g.BaseDataBold.clear();
  g.BaseDataItalic.clear();
  for (int k = 0; k < 14; ++k) {
    g.BaseDataBold += w.Checked("chkBaseBold", k) ? 'T' : 'F';
    g.BaseDataItalic += w.Checked("chkBaseItalic", k) ? 'T' : 'F';
  }
  auto seriesCaption = [&](int index) {
    int32_t pos = w.ListIndex("cmbSeriesLabel", index);
    if (pos < 0) return std::string("Series");
    std::string text = Trim(w.ListText("cmbSeriesLabel", index, pos));
    return text == "NONE" ? std::string() : text;
  };
  g.SeriesLabel = seriesCaption(0);
  g.SeriesLabelForBoxes = seriesCaption(1);
  g.BoxLabelBlankSpace = static_cast<int16_t>(w.Value("updUpDown", 10));
  g.BoxNumberBlank = w.Checked("chkLeaveBlank", 0);
  g.FolderNumberBlank = w.Checked("chkLeaveBlank", 1);
  g.GrandchildNumberBlank = w.Checked("chkLeaveBlank", 2);
  g.BoxLabelUCase = w.Checked("chkUCaseLabel", 0);
  g.FolderLabelUCase = w.Checked("chkUCaseLabel", 1);
  g.GrandchildLabelUCase = w.Checked("chkUCaseLabel", 2);
  f.TruncationOption = w.Checked("optTruncateCaption", 1) ? TruncateRight : TruncateLeft;

  bool boxTitleMapped = false;
  g.SourceColumns.clear();
  for (int16_t k = 0; k < 16; ++k) {
    w.Yield();
    int32_t pos = w.ListIndex("cmbColumn", k);
    char letter = 0;
    if (pos >= 1 && pos <= 26) {
      std::string text = w.ListText("cmbColumn", k, pos);
      letter = text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z' ? text[0] : static_cast<char>('A' + pos - 1);
    }
    if (k > 0) g.SourceColumns += ' ';
    if (letter == 0) {
      g.SourceColumns += '0';
      continue;
    }
    g.SourceColumns += letter;
    bool left =
        (k == FieldChildIndicator && g.FolderNumberBlank) || (k == FieldTopContainerIndicator && g.BoxNumberBlank);
    if (!left) AddColumn(v, k, letter);
    if (k == FieldBoxTitle1 || k == FieldBoxTitle2) boxTitleMapped = true;
  }
  g.BoxLabelsOnlyCaption = Trim(w.Text("txtGeneric", 11));
  g.ComponentIdentifierCaption = Trim(w.Text("txtGeneric", 22));
  int32_t echoPosition = w.ListIndex("cmbGeneric", 0);
  if (echoPosition < 0) {
    echoPosition = 16;
    g.CollectionEchoLine = 16;
  } else if (w.ListText("cmbGeneric", 0, echoPosition) == "NONE") {
    g.CollectionEchoLine = -1;
  } else {
    g.CollectionEchoLine = StoredNumber(w.ListText("cmbGeneric", 0, echoPosition), 32) - 1;
  }
  f.SpacesBetween = static_cast<int16_t>(w.Value("updUpDown", 13));
  b.SpacesBetween = static_cast<int16_t>(w.Value("updUpDown", 14));
  g.FolderBlankProduceOnlyBoxLabel = w.Enabled("chkGeneric", 3) && w.Checked("chkGeneric", 3);
  g.TopContainerIsAFolderOption = w.Checked("chkGeneric", 4);
  g.TopContainerIsAFolderList = marc.NormString(w.Text("txtGeneric", 17), true, "V");
  w.SetText("txtGeneric", 17, g.TopContainerIsAFolderList);

  // 6. Collection fields.
  if (archivesSpace) {
    g.CollectionTitle.clear();
    v.BoxResourceName.clear();
    g.SeriesNumber.clear();
  } else {
    g.CollectionTitle = Trim(w.Text("txtGeneric", 0));
    v.BoxResourceName = g.CollectionTitle;
    g.SeriesNumber = Trim(w.Text("txtGeneric", 1));
  }
  v.AsResourceIdentifier = g.SeriesNumber;

  // 7. Source, fonts, ArchivesSpace fields.
  g.SourceFile = Trim(w.Text("txtGeneric", 2));
  f.FontName = w.FontName("txtGeneric", 3);
  f.FontSize = RoundedFontSize(w.FontSize("txtGeneric", 3));
  f.LabelFontBold = w.Checked("chkBoldFolder", -1);
  f.LabelFontItalic = w.Checked("chkItalicFolder", -1);
  g.AsSourceURL.clear();
  if (archivesSpace) {
    g.AsSourceIdentifier = w.Text("txtGeneric", 18);
    g.AsSourceEadIdentifier = w.Text("txtGeneric", 19);
    if (g.AsSourceEadIdentifier.empty() || g.AsSourceEadIdentifier == "Text1") g.AsSourceEadIdentifier = g.SeriesNumber;
  } else {
    g.AsSourceEadIdentifier = g.SeriesNumber;
  }
  g.AsOnlyTheseTopContainers = g.Behavior == BehaviorSourceFile ? Trim(w.Text("txtGeneric", 21))
                               : archivesSpace                  ? Trim(w.Text("txtGeneric", 20))
                                                                : std::string();
  b.FontName = w.FontName("txtGeneric", 6);
  b.FontSize = RoundedFontSize(w.FontSize("txtGeneric", 6));

  // 8. The measuring window takes the folder font.
  if (TextMeasurer* m = w.Measurer()) {
    m->FontName(f.FontName);
    m->FontSize(f.FontSize);
    m->FontBold(false);
    m->FontItalic(false);
  }

  // 9. Captions, folders, numbers.
  g.DefaultBoxCaption = Trim(w.Text("txtGeneric", 7));
  if (g.DefaultBoxCaption.empty()) g.DefaultBoxCaption = "Box";
  g.DefaultFolderCaption = Trim(w.Text("txtGeneric", 8));
  if (g.DefaultFolderCaption.empty()) g.DefaultFolderCaption = "Folder";
  g.DefaultGrandchildCaption = Trim(w.Text("txtGeneric", 16));
  if (g.DefaultGrandchildCaption.empty()) g.DefaultGrandchildCaption = "Item";
  g.PrototypeFolder = FolderText(w.Text("txtGeneric", 4));
  g.OutputFolder = FolderText(w.Text("txtGeneric", 5));
  g.BoxLabelsFrom = static_cast<int16_t>(w.Value("updUpDown", 11));
  g.BoxLabelsTo = static_cast<int16_t>(w.Value("updUpDown", 12));
  f.PagesPerFile = static_cast<int16_t>(w.Value("updUpDown", 1));
  f.MaximumLineLength = static_cast<int16_t>(w.Value("updUpDown", 2));
  f.WindowSize = static_cast<int16_t>(w.Value("updUpDown", 3));
  b.PagesPerFile = static_cast<int16_t>(w.Value("updUpDown", 5));
  b.MaximumLineLength = static_cast<int16_t>(w.Value("updUpDown", 6));
  b.WindowSize = static_cast<int16_t>(w.Value("updUpDown", 7));
  f.IncludeFolderLength = w.Checked("chkGeneric", 0);
  b.ReviewBoxLabels = w.Checked("chkGeneric", 1);
  const LabelPrototype* folderPrototype = w.FolderPrototype();
  const LabelPrototype* boxPrototype = w.BoxPrototype();
  if (folderPrototype) f.FolderLabelsPerPage = folderPrototype->LabelsPerPage;
  if (boxPrototype) b.BoxLabelsPerPage = boxPrototype->LabelsPerPage;

  // 10. Warning colour.
  v.WarningColorUsed = false;
  b.WarningColor = w.ForeColor("txtBoxLabel", kWarningLine);
  if (b.WarningColor != 0) {
    v.WarningColorRtf = RtfColorTableEntry(b.WarningColor);
    v.WarningColorUsed = true;
  } else {
    v.LineCodeBefore.clear();
    v.LineCodeAfter.clear();
  }

  // 11. [General] up to ComponentIdentifierCaption; the list of top
  // containers is expanded only after it is written as typed.
  file.Put("General", "CollectionTitle", g.CollectionTitle);
  file.Put("General", "SeriesLabel", g.SeriesLabel);
  file.Put("General", "SeriesLabelForBoxes", g.SeriesLabelForBoxes);
  file.Put("General", "SeriesNumber", g.SeriesNumber);
  file.Put("General", "SourceFile", g.SourceFile);
  file.Put("General", "AsSourceURL", g.AsSourceURL);
  file.Put("General", "AsSourceIdentifier", g.AsSourceIdentifier);
  file.Put("General", "AsSourceEadIdentifier", g.AsSourceEadIdentifier);
  file.Put("General", "AsOnlyTheseTopContainers", g.AsOnlyTheseTopContainers);
  file.Put("General", "ComponentIdentifierCaption", g.ComponentIdentifierCaption);
  ExpandContainerList(g.AsOnlyTheseTopContainers, &state.CaptureProblems);

  // 12. The rest of [General].
  file.Flag("General", "BoxLabelUCase", g.BoxLabelUCase);
  file.Flag("General", "FolderLabelUCase", g.FolderLabelUCase);
  file.Flag("General", "GrandchildLabelUCase", g.GrandchildLabelUCase);
  file.Put("General", "BoxLabelsOnlyCaption", g.BoxLabelsOnlyCaption);
  g.SourceFileWorksheets = "*";
  g.SourceFileWorksheetsAll = "*";
  if (g.SourceFile.size() >= 5 && g.SourceFile.compare(g.SourceFile.size() - 5, 5, ".xlsx") == 0) {
    int32_t n = w.ListCount("lstGeneric", 0);
    for (int32_t i = 0; i < n; ++i) {
      std::string sheet = w.ListText("lstGeneric", 0, i);
      g.SourceFileWorksheetsAll += sheet + "*";
      if (w.ListSelected("lstGeneric", 0, i)) g.SourceFileWorksheets += marc.NormString(sheet, true, "V") + "*";
    }
  }
  file.Put("General", "SourceFileWorksheets", g.SourceFileWorksheets);
  file.Put("General", "SourceFileWorksheetsAll", g.SourceFileWorksheetsAll);
  file.Number("General", "SourceFileWorksheetStatus", g.SourceFileWorksheetStatus);
  file.Put("General", "PrototypeFolder", g.PrototypeFolder);
  file.Put("General", "OutputFolder", g.OutputFolder);
  file.Put("General", "SourceColumns", g.SourceColumns);
  file.Flag("General", "FolderNumberBlank", g.FolderNumberBlank);
  file.Flag("General", "BoxNumberBlank", g.BoxNumberBlank);
  file.Flag("General", "GrandchildNumberBlank", g.GrandchildNumberBlank);
  file.Number("General", "BoxLabelBlankSpace", g.BoxLabelBlankSpace);
  file.Put("General", "BaseDataBold", g.BaseDataBold);
  file.Put("General", "BaseDataItalic", g.BaseDataItalic);
  file.Put("General", "DefaultBoxCaption", g.DefaultBoxCaption);
  file.Put("General", "DefaultFolderCaption", g.DefaultFolderCaption);
  file.Put("General", "DefaultGrandchildCaption", g.DefaultGrandchildCaption);
  file.Flag("General", "FolderBlankProduceOnlyBoxLabel", g.FolderBlankProduceOnlyBoxLabel);
  file.Number("General", "UseThisOdbcConnection", g.UseThisOdbcConnection);
  file.Number("General", "ComponentIdentifierOption", g.ComponentIdentifierOption);
  file.Flag("General", "TopContainerIsAFolderOption", g.TopContainerIsAFolderOption);
  file.Put("General", "TopContainerIsAFolderList", g.TopContainerIsAFolderList);
  g.TopContainerIsAFolderList = " " + g.TopContainerIsAFolderList + " ";
  if (archivesSpace) {
    file.Put("General", "GeneralCollectionName", "");
  } else {
    g.GeneralCollectionName = Trim(w.Text("txtGeneric", 9));
    file.Put("General", "GeneralCollectionName", g.GeneralCollectionName);
  }
  file.Number("General", "Behavior", g.Behavior);
  file.Number("General", "BoxLabelsFrom", g.BoxLabelsFrom);
  file.Number("General", "BoxLabelsTo", g.BoxLabelsTo);
  file.Number("General", "GeneralCollectionBoxReflectionLine", echoPosition);

  // 13. [FolderLabels].
  {
    int32_t pos = w.ListIndex("cmbGeneric", 4);
    std::string text = pos >= 0 ? w.ListText("cmbGeneric", 4, pos) : std::string();
    f.DateRangeSeparator = pos < 0                          ? DateRangeTo
                           : text == "Hyphen"               ? DateRangeHyphen
                           : text == "Space, hyphen, space" ? DateRangeSpacedHyphen
                           : text == "Slash"                ? DateRangeSlash
                           : text == "Space, slash, space"  ? DateRangeSpacedSlash
                           : text == "From ... to ..."      ? DateRangeFromTo
                                                            : DateRangeTo;
  }
  file.Number("FolderLabels", "DateRangeSeparator", f.DateRangeSeparator);
  file.Number("FolderLabels", "TruncationOption", f.TruncationOption);
  f.NoMoreThanThisManyLevels = w.Visible("Frame2", 1) ? w.Value("updUpDown", 15) : w.Max("updUpDown", 15);
  file.Number("FolderLabels", "NoMoreThanThisManyLevels", f.NoMoreThanThisManyLevels);
  f.CaptionOmitSeries = w.Checked("chkGeneric", 5);
  f.CaptionOmitSubseries = w.Checked("chkGeneric", 6);
  file.Flag("FolderLabels", "CaptionOmitSeries", f.CaptionOmitSeries);
  file.Flag("FolderLabels", "CaptionOmitSubseries", f.CaptionOmitSubseries);
  g.RepositoryName = Trim(w.Text("txtGeneric", 23));
  if (archivesSpace && state.ResourceTexts.Known &&
      (g.RepositoryName == "Repository taken from ArchivesSpace" ||
       g.RepositoryName == "Repository taken from ArchnivesSpace"))  // as themes saved before held it
    g.RepositoryName = state.ResourceTexts.RepositoryName;  // the placeholder is no repository name
  file.Put("General", "RepositoryName", g.RepositoryName);
  if (w.Visible("txtGeneric", 23)) v.RepositoryCaption = g.RepositoryName;
  f.SpaceBetweenOptionFolder = w.Checked("optSeparateFolder", 1) ? SeparateWithTab : SeparateWithBlanks;
  file.Number("FolderLabels", "SpaceBetweenOptionFolder", f.SpaceBetweenOptionFolder);
  f.BoxFolderSeparator = Replace(w.Text("txtGeneric", 10), ' ', '#');
  if (f.BoxFolderSeparator.empty()) f.BoxFolderSeparator = "#";
  file.Put("FolderLabels", "BoxFolderSeparator", f.BoxFolderSeparator);
  f.TitleExtensionLead = Trim(w.Text("txtGeneric", 12));
  if (f.TitleExtensionLead.empty()) f.TitleExtensionLead = "#(";
  f.TitleExtensionFollow = Trim(w.Text("txtGeneric", 13));
  f.TitlePart2Lead = w.Text("txtGeneric", 14);
  if (f.TitlePart2Lead.empty()) f.TitlePart2Lead = ".#";
  f.TitlePart2Follow = w.Text("txtGeneric", 15);
  file.Put("FolderLabels", "TitleExtensionLead", f.TitleExtensionLead);
  file.Put("FolderLabels", "TitleExtensionFollow", f.TitleExtensionFollow);
  file.Put("FolderLabels", "TitlePart2Lead", f.TitlePart2Lead);
  file.Put("FolderLabels", "TitlePart2Follow", f.TitlePart2Follow);
  f.TitlePart2IsSentence = f.TitlePart2Lead == ".#";
  f.TitleExtensionLead = Replace(f.TitleExtensionLead, '#', ' ');
  f.TitleExtensionFollow = Replace(f.TitleExtensionFollow, '#', ' ');
  f.TitlePart2Lead = Replace(f.TitlePart2Lead, '#', ' ');
  f.TitlePart2Follow = Replace(f.TitlePart2Follow, '#', ' ');
  file.Put("FolderLabels", "FontName", f.FontName);
  file.Number("FolderLabels", "FontSize", f.FontSize);
  file.Number("FolderLabels", "PagesPerFile", f.PagesPerFile);
  file.Number("FolderLabels", "WindowSize", f.WindowSize);
  file.Number("FolderLabels", "MaximumLineLength", f.MaximumLineLength);
  file.Flag("FolderLabels", "IncludeFolderLength", f.IncludeFolderLength);
  file.Flag("FolderLabels", "LabelFontBold", f.LabelFontBold);
  file.Flag("FolderLabels", "LabelFontItalic", f.LabelFontItalic);
  file.Number("FolderLabels", "FolderLabelsPerPage", f.FolderLabelsPerPage);
  if (folderPrototype) {
    f.TemplateSelection = folderPrototype->DisplayName;
    file.Put("FolderLabels", "TemplateSelection", f.TemplateSelection);
  }
  f.LabelContents.clear();
  for (int i = 1; i <= 3; ++i) f.LabelContents += std::to_string(w.ListIndex("cmbGeneric", i));
  file.Put("FolderLabels", "LabelContents", f.LabelContents);
  file.Number("FolderLabels", "SpacesBetween", f.SpacesBetween);

  // 14. [BoxLabels].
  b.SpaceBetweenOptionBox = w.Checked("optSeparateBox", 1) ? SeparateWithTab : SeparateWithBlanks;
  file.Number("BoxLabels", "SpaceBetweenOptionBox", b.SpaceBetweenOptionBox);
  file.Put("BoxLabels", "FontName", b.FontName);
  file.Number("BoxLabels", "FontSize", b.FontSize);
  file.Put("BoxLabels", "VerticalSpace", "0");  // no control sets it; the run does not read it
  file.Number("BoxLabels", "PagesPerFile", b.PagesPerFile);
  file.Number("BoxLabels", "WindowSize", b.WindowSize);
  file.Number("BoxLabels", "MaximumLineLength", b.MaximumLineLength);
  file.Number("BoxLabels", "BoxLabelsPerPage", b.BoxLabelsPerPage);
  file.Flag("BoxLabels", "ReviewBoxLabels", b.ReviewBoxLabels);
  file.Number("BoxLabels", "WarningColor", b.WarningColor);
  if (boxPrototype) {
    b.TemplateSelection = boxPrototype->DisplayName;
    file.Put("BoxLabels", "TemplateSelection", b.TemplateSelection);
  }
  file.Number("BoxLabels", "SpacesBetween", b.SpacesBetween);

  // 15. Styles of the data elements.
  for (size_t k = 1; k <= 14; ++k)
    v.DataFieldStyles[k] = MakeDataFieldStyle(g.BaseDataBold[k - 1] == 'T', g.BaseDataItalic[k - 1] == 'T');

  // 16. Box lines.
  int16_t chosenCondition = WarningNever;
  for (int i = 0; i <= 2; ++i)
    if (w.Checked("optApplyWarningLine", i)) chosenCondition = static_cast<int16_t>(i);
  int16_t runCondition = chosenCondition;
  BoxLabelRecord& tpl = v.BoxLabels[0];
  std::string boldFlags, italicFlags;
  for (int n = 0; n < kBoxLineCount; ++n) {
    BoxLineSetting& s = v.BoxLineSettings[static_cast<size_t>(n)];
    BoxLabelLine& line = tpl.Lines[static_cast<size_t>(n)];
    s.LineNumber = std::to_string(n + 1);
    s.Bold = w.Checked("chkBold", n);
    s.Italic = w.Checked("chkItalic", n);
    std::string text = w.Text("txtBoxLabel", n);
    if (text == "%1%") {
      v.BoxText1Used = true;
      tpl.BoxTitle1Line = n;
    } else if (text == "%2%") {
      tpl.BoxTitle2Line = n;
    } else if (text == "%3%") {
      tpl.BoxTitle3Line = n;
    }
    line.Text = text;
    file.Put("BoxLabels", "BoxLabelLine" + std::to_string(n), text);
    s.Text = EntitiesToRtf(text);
    line.Bold = s.Bold;
    if (s.Bold) s.Text = "\\b " + s.Text + "\\b0 ";
    boldFlags += s.Bold ? 'Y' : 'N';
    line.Italic = s.Italic;
    if (s.Italic) s.Text = "\\i " + s.Text + "\\i0 ";
    italicFlags += s.Italic ? 'Y' : 'N';
    line.Color = 0;
    if (n == kWarningLine) {
      line.WarningColor = b.WarningColor;
      if (v.WarningColorUsed && s.Text.empty()) {
        v.WarningColorUsed = false;
        runCondition = WarningNever;
      } else if (v.WarningColorUsed) {
        line.Color = b.WarningColor;
      }
    }
  }
  file.Number("BoxLabels", "WarningLineCondition", chosenCondition);
  b.WarningLineCondition = runCondition;
  file.Put("BoxLabels", "BoxLabelBold", boldFlags);
  file.Put("BoxLabels", "BoxLabelItalic", italicFlags);

  // 17. Template fields.
  tpl.TopContainerType.clear();
  tpl.TopContainerIndicator.clear();
  tpl.SortKey.clear();
  tpl.Deleted = false;
  tpl.Identifier = g.SeriesNumber;

  // 18 - 22. Run-ready forms.
  if (boxTitleMapped) b.ReviewBoxLabels = true;
  f.BoxFolderSeparator = Replace(f.BoxFolderSeparator, '#', ' ');
  g.CollectionTitle = EntitiesToRtf(g.CollectionTitle);
  g.SeriesNumber = EntitiesToRtf(g.SeriesNumber);
  if (g.PrototypeFolder.empty()) g.PrototypeFolder = FolderWithSlash(InstallationFolder());
  if (g.OutputFolder.empty()) g.OutputFolder = FolderWithSlash(DocumentsFolder());
  if (f.LabelFontBold) g.CollectionTitle = "\\b " + g.CollectionTitle + "\\b0 ";
  if (f.LabelFontItalic) g.CollectionTitle = "\\i " + g.CollectionTitle + "\\i0 ";

  // The files: the theme file first, then the master INI's connections, each
  // in one write.
  std::string why;
  bool written = IniFileEdit(
      themeFile,
      [&](IniDocument& doc) {
        if (freshFile) doc = IniDocument{};
        for (const auto& k : file.Writes)
          if (!doc.SetValue(k.Section, k.Key, k.Value)) return false;
        return true;
      },
      &why);
  if (written) written = WriteOdbcConnections(state, &why);

  // 23. Temporary source.
  std::string sourceWhy;
  bool sourceWritten = true;
  if (g.Behavior == BehaviorSequentialBoxes) {
    std::vector<std::string> lines{g.BoxLabelsOnlyCaption + "\t" + g.DefaultFolderCaption + "\tCaption"};
    for (int32_t n = g.BoxLabelsFrom; n <= g.BoxLabelsTo; ++n) {
      w.Yield();
      lines.push_back(std::to_string(n) + "\tFrammis\t");
    }
    sourceWritten = WriteTemporarySource(state, kBoxLabelsOnlySource, lines, &sourceWhy);
    SetFixedColumnMap(v, 3, 2);
    g.FolderBlankProduceOnlyBoxLabel = true;
  } else if (g.Behavior == BehaviorSourceFile && f.IncludeFolderLength) {
    const LabelPrototype* F = folderPrototype ? folderPrototype : boxPrototype;
    const LabelPrototype* B = boxPrototype ? boxPrototype : folderPrototype;
    std::vector<std::string> lines{"Box\tFolder\tCaption"};
    if (F && B) {
      const LabelPrototype* S = F->FontSize < B->FontSize ? F : B;
      const LabelPrototype* L = S == B ? F : B;
      int64_t lowerWidth = SmallerNonZero(F->LineWidthMinimum, B->LineWidthMinimum);
      int64_t upperWidth = LargerNonZero(F->LineWidthMaximum, B->LineWidthMaximum);
      TextMeasurer own;
      TextMeasurer& m = w.Measurer() ? *w.Measurer() : own;
      m.FontBold(false);
      m.FontItalic(false);
      m.FontName(S->FontName);
      m.FontSize(S->FontSize);
      int32_t lower = FirstCountWiderThan(m, static_cast<double>(lowerWidth), w);
      m.FontName(L->FontName);
      m.FontSize(L->FontSize);
      int32_t upper = FirstCountWiderThan(m, static_cast<double>(upperWidth), w);
      lines = LineLengthTestLines(lower, upper);
    }
    sourceWritten = WriteTemporarySource(state, kLineLengthTestSource, lines, &sourceWhy);
    SetFixedColumnMap(v, 2, 3);
    g.CollectionTitle = "LineWidthActual is";
    g.SeriesLabel = "Series";
    g.SeriesNumber = "Test";
  }

  // 24. Validation, with what the capture itself could not use.
  w.ValidateTheme();
  for (const auto& p : state.CaptureProblems) w.AddListItem("lstErrors", -1, p);

  // 25. Series captions are followed by a blank.
  if (!g.SeriesLabel.empty()) g.SeriesLabel += ' ';
  if (!g.SeriesLabelForBoxes.empty()) g.SeriesLabelForBoxes += ' ';

  // 26. Saved.
  if (written) state.ThemeChanged = false;
  if (!written || !sourceWritten) {
    std::string message =
        !written ? "The theme could not be saved in " + ResolveSettingsPath(themeFile).string() + "." + "\n\n" + why
                 : "The temporary source file could not be written." + std::string("\n\n") + sourceWhy;
    if (ui) ui->Tell(message, kProgramTitle, MessageIcon::Exclamation);
    if (error) *error = message;
  }
  return written && sourceWritten;
}

}  // namespace vellory
