/*
 * Takes over what the theme window shows into the theme's settings, the values a run uses and the
 * theme file. SaveTheme drives it: one ThemeCapture works through its steps in a fixed order,
 * changing ThemeState directly and gathering the texts for the file in a KeyWrites table. Several
 * values are put into that table in their stored form and only afterwards changed for the run,
 * such as lists expanded, "#" turned into blanks or text turned into RTF, so moving such a change
 * ahead of its Put alters the saved theme. The disk is touched only after the steps are done:
 * theme file, connections, then a temporary source for the behaviours that need one. Validation
 * comes last.
 */
#include "ui/theme_capture.h"

#include <stdlib.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "labels/caption_rtf.h"
#include "labels/ui_port.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/text_measurer.h"
#include "text/comparison_form.h"
#include "text/module_utils.h"
#include "text/text_routines.h"
#include "ui/master_ini.h"
#include "ui/theme_file.h"
#include "ui/theme_keys.h"
#include "ui/theme_window.h"

namespace vellory {

namespace fs = std::filesystem;

namespace {

// Only blanks and tabs are trimmed; line breaks stay. A text of nothing but blanks gives an empty
// string, because b then runs up to e.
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

// nearbyint follows the current rounding mode, which by default takes a half to the even number:
// 10.5 gives 10 and 11.5 gives 12.
int16_t RoundedFontSize(double size) { return static_cast<int16_t>(std::nearbyint(size)); }

// The stored text of each key a capture writes, by key; written into the
// file in the order of the key table.
struct KeyWrites {
  // The key's number is the index here. An entry without a value means the capture did not set
  // that key, and WriteInto leaves the document's own entry alone; an empty string is a real value
  // and is written.
  std::array<std::optional<std::string>, kThemeKeyCount> Values;
  void Put(ThemeKey key, std::string value) { Values[static_cast<size_t>(key)] = std::move(value); }
  void Flag(ThemeKey key, bool value) { Put(key, FlagText(value)); }
  void Number(ThemeKey key, int64_t value) { Put(key, std::to_string(value)); }
  // Sets every stored key in the document; false when one cannot be set.
  bool WriteInto(IniDocument& doc) const {
    for (const ThemeKeyRow& row : ThemeKeys()) {
      const std::optional<std::string>& value = Values[static_cast<size_t>(row.Id)];
      // A refusal ends the loop with the earlier keys already set in the document, so the caller
      // has to pass the false on.
      if (value && !doc.SetValue(row.Section, row.Key, *value)) return false;
    }
    return true;
  }
};

// Parses a token of digits; false when it holds anything else or its value
// does not fit 32 bits. An empty token is 0.
bool DigitsValue(std::string_view s, int64_t& value) {
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Testing after each digit keeps the number far below the 64-bit limit however long the token
    // is: 2147483647 passes and 2147483648 is refused.
    if (value > INT32_MAX) return false;
  }
  return true;
}

// Columns are counted from 1, so 3 gives 'A' + 3 - 1 = 'C'. The child indicator comes first in the
// arguments: (3, 2) puts it in C and the title in B, (2, 3) the other way round.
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
  // A folder kept from an earlier save is used again only while it still exists on the disk;
  // otherwise a new one is made.
  if (!state.TemporaryFolder.empty() && fs::is_directory(state.TemporaryFolder, ec)) return true;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string tmpl = (base / "vellory-XXXXXX").string();
  // mkdtemp replaces the X letters inside tmpl itself, so the string holds the real folder name
  // only after this call.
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
  // The 2 stands for the CR LF after each line, so the text fits the reserved space without
  // growing.
  for (const auto& l : lines) size += l.size() + 2;
  text.reserve(size);
  for (const auto& l : lines) {
    text += l;
    text += "\r\n";
  }
  fs::path path = state.TemporaryFolder / name;
  // The path is noted before the write, so DeleteTemporarySource also finds a file whose write
  // failed. SourceFile now names the temporary file for the run; SaveTheme has gathered and
  // written the typed path earlier, so the theme file is not affected.
  state.TemporarySource = path;
  state.Theme.General.SourceFile = path.string();
  return AtomicWriteFile(path, text, kPrivateFileMode, error);
}

// The first n (1 to 600) whose n letters "i" are wider than `width`; 0 when
// none is.
int32_t FirstCountWiderThan(TextMeasurer& m, double width, ThemeWindow& window) {
  static const std::string kLetters(600, 'i');
  std::vector<double> prefix;
  // The entry at n is taken as the width of the first n letters, so the list needs entries 0 to
  // 600. The caller must have set the font before. If each letter were 50 wide, a width of 4377
  // would give 88, since 87 letters take 4350 and 88 take 4400.
  m.PrefixWidths(kLetters, prefix);
  for (int32_t n = 1; n <= 600; ++n) {
    window.Yield();
    if (prefix[static_cast<size_t>(n)] > width) return n;
  }
  return 0;
}

}  // namespace

// Commas count as blanks, and each token is either a range to write out or is kept as typed: "3-5,
// 8" becomes "3 4 5 8". Tokens such as "A-12", "5-3" or "1-2-3" are no ranges and stay unchanged.
// Order and duplicates are kept. The problems list may be null, in which case an oversized range
// is kept without a report.
void ExpandContainerList(std::string& list, std::vector<std::string>* problems) {
  std::string text = Replace(Trim(list), ',', ' ');
  text = RemoveRepeatedCharacters(text, " ");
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
    // An empty side of the dash is read as 0, so the tests against 0 also keep "-7" and "7-" from
    // being taken as ranges.
    if (dash != std::string_view::npos && DigitsValue(token.substr(0, dash), head) &&
        DigitsValue(token.substr(dash + 1), tail) && head != 0 && tail != 0 && tail >= head) {
      // Both ends count, so 5-7 holds three numbers. The size is tested before the loop because a
      // short text such as 1-2000000000 would otherwise build an enormous list.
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

// Makes captions of growing length around the two counts, with a margin that widens as the counts
// grow. A lower count of 88 and an upper count of 130 give captions from 73 to 155 letters. Counts
// up to 40, including the 0 for "none found", start at the lower count itself and end at 50. If
// the start lies beyond the end, as with 80 and 0 (70 against 50), only the heading line comes
// back.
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
    // Four folders go to a box: the fifth line is box 2, folder 1.
    if (++folder > 4) {
      folder = 1;
      ++box;
    }
    // A negative count turned into size_t would ask for a gigantic string, so it is raised to 0
    // first.
    lines.push_back(std::to_string(box) + "\t" + std::to_string(folder) + "\t" +
                    std::string(static_cast<size_t>(std::max(n, 0)), 'i'));
  }
  return lines;
}

// The error-code forms are used so that a failed removal does not throw. If the file cannot be
// removed, the folder is not empty and stays remembered, and a later save can use it again.
void DeleteTemporarySource(ThemeState& state) {
  std::error_code ec;
  if (!state.TemporarySource.empty()) fs::remove(state.TemporarySource, ec);
  state.TemporarySource.clear();
  if (!state.TemporaryFolder.empty() && fs::is_empty(state.TemporaryFolder, ec) && !ec) {
    fs::remove(state.TemporaryFolder, ec);
    state.TemporaryFolder.clear();
  }
}

namespace {

// One capture of the window into the theme, its run values and the theme
// file's keys: the steps of SaveTheme, each a member, taken in this order.
struct ThemeCapture {
  // The short names refer to parts of ThemeState itself, so the steps change the live theme at
  // once and a failed write afterwards does not undo them. The state and the window must outlive
  // the capture.
  ThemeCapture(ThemeState& s, ThemeWindow& window)
      : state(s), w(window), g(s.Theme.General), f(s.Theme.FolderLabels), b(s.Theme.BoxLabels), v(s.Values) {}

  // The behaviour the options show.
  void Behaviour();
  // The run values are made anew: box records, box lines, the whole
  // column map.
  void FreshRunValues();
  // The theme's name, from the theme list.
  void StoreThemeName();
  // The general settings: component option, base styles, series captions,
  // blank numbers and upper case, truncation, the column map, the echo line
  // and the folder-like top containers.
  void GeneralSettings();
  // The collection's title and series number (none in the ArchivesSpace
  // behaviour).
  void CollectionFields();
  // The source file, the fonts and the ArchivesSpace resource fields.
  void SourceFontsAndResource();
  // The measuring window takes the folder font.
  void MeasuringFont();
  // The default captions, the folders and the spinners' numbers.
  void CaptionsFoldersAndNumbers();
  // The warning line's colour and its colour-table entry.
  void WarningColour();
  // The keys of [General] up to ComponentIdentifierCaption; the list of
  // top containers is expanded only after it is stored as typed.
  void StoreGeneralUpToCaption();
  // The rest of [General], with the chosen worksheets.
  void StoreRestOfGeneral();
  // [FolderLabels]: date ranges, levels, separators and title marks (their
  // "#" blanks once stored), fonts and numbers, the prototype, the areas.
  void StoreFolderLabels();
  // [BoxLabels] up to the box lines.
  void StoreBoxLabels();
  // The RTF styles of the data elements.
  void DataFieldStyles();
  // The box lines: their keys, the template record's lines and title
  // markers, their RTF, and the warning condition.
  void BoxLines();
  // The template record's own fields.
  void TemplateFields();
  // The run-ready forms of what was stored: separators with blanks, RTF
  // texts, the default folders.
  void RunReadyForms();
  // The temporary source of the sequential box labels or of the line-length
  // test; false, with the reason, when it cannot be written.
  bool TemporarySource(std::string& why);
  // Validation, with what the capture itself could not use; the series
  // captions are then followed by a blank.
  void Finish();

  ThemeState& state;
  ThemeWindow& w;
  ThemeGeneralSettings& g;
  FolderLabelSettings& f;
  BoxLabelSettings& b;
  RunValues& v;
  // Holds the texts for the theme file until SaveTheme hands them to IniFileEdit.
  KeyWrites file;
  bool archivesSpace = false;
  bool boxTitleMapped = false;  // a box title column is mapped: the boxes are reviewed
  int32_t echoPosition = 0;     // the entry of the echo-line list, as stored
  // Both prototypes are borrowed from the window and may be null. The theme then keeps its earlier
  // labels per page and template name.
  const LabelPrototype* folderPrototype = nullptr;
  const LabelPrototype* boxPrototype = nullptr;
};

void ThemeCapture::Behaviour() {
  // With neither option checked the source-file behaviour applies. Later steps depend on
  // g.Behavior and archivesSpace, so this step has to come first.
  g.Behavior = w.Checked("optBehavior", 1)   ? BehaviorSequentialBoxes
               : w.Checked("optBehavior", 2) ? BehaviorArchivesSpace
                                             : BehaviorSourceFile;
  archivesSpace = g.Behavior == BehaviorArchivesSpace;
}

void ThemeCapture::FreshRunValues() {
  // Entry 0 is the template record, which BoxLines and TemplateFields fill through a reference, so
  // the list must have been made before them. The template is not counted in BoxLabelCount.
  v.BoxLabels = std::vector<BoxLabelRecord>(26);
  v.BoxLabelCount = 0;
  v.BoxLineSettings = {};
  v.ColumnMap = {};
  v.ColumnMapLast = -1;
  v.BoxText1Used = false;
}

void ThemeCapture::StoreThemeName() {
  // An index outside the theme list, such as -1, gives the name "Default".
  g.ThemeName = state.CurrentTheme >= 0 && state.CurrentTheme < static_cast<int32_t>(state.Themes.size())
                    ? state.Themes[static_cast<size_t>(state.CurrentTheme)].Name
                    : std::string("Default");
  file.Put(ThemeKey::ThemeName, g.ThemeName);
}

void ThemeCapture::GeneralSettings() {
  g.ComponentIdentifierOption = ComponentIdIgnore;
  // While the frame is hidden its options are not read, and the identifiers are ignored.
  if (w.Visible("Frame1", 3))
    for (int i = 1; i <= 3; ++i)
      if (w.Checked("optComponentID", i)) g.ComponentIdentifierOption = i;
  g.BaseDataBold.clear();
  g.BaseDataItalic.clear();
  // Each string gets 14 letters of T or F. DataFieldStyles reads position k - 1 for style k, so
  // the two loops have to agree on the length.
  for (int k = 0; k < 14; ++k) {
    g.BaseDataBold += w.Checked("chkBaseBold", k) ? 'T' : 'F';
    g.BaseDataItalic += w.Checked("chkBaseItalic", k) ? 'T' : 'F';
  }
  // Nothing selected gives "Series", while a chosen "NONE" gives an empty caption.
  auto seriesCaption = [&](int index) {
    int32_t pos = w.ListIndex("cmbSeriesLabel", index);
    if (pos < 0) return std::string("Series");
    std::string text = Trim(w.ListText("cmbSeriesLabel", index, pos));
    return text == "NONE" ? std::string() : text;
  };
  g.SeriesLabel = seriesCaption(0);
  g.SeriesLabelForBoxes = seriesCaption(1);
  g.BoxLabelBlankSpace = static_cast<int16_t>(w.Value(ThemeKey::BoxLabelBlankSpace));
  g.BoxNumberBlank = w.Checked(ThemeKey::BoxNumberBlank);
  g.FolderNumberBlank = w.Checked(ThemeKey::FolderNumberBlank);
  g.GrandchildNumberBlank = w.Checked(ThemeKey::GrandchildNumberBlank);
  g.BoxLabelUCase = w.Checked(ThemeKey::BoxLabelUCase);
  g.FolderLabelUCase = w.Checked(ThemeKey::FolderLabelUCase);
  g.GrandchildLabelUCase = w.Checked(ThemeKey::GrandchildLabelUCase);
  f.TruncationOption = w.Checked("optTruncateCaption", 1) ? TruncateRight : TruncateLeft;

  boxTitleMapped = false;
  g.SourceColumns.clear();
  for (int16_t k = 0; k < 16; ++k) {
    w.Yield();
    int32_t pos = w.ListIndex("cmbColumn", k);
    char letter = 0;
    if (pos >= 1 && pos <= 26) {
      std::string text = w.ListText("cmbColumn", k, pos);
      // Position 0 and no selection both mean an unmapped column. The entry's own text is
      // preferred when it is a single capital letter; otherwise the position decides, so 3 gives
      // 'C'.
      letter = text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z' ? text[0] : static_cast<char>('A' + pos - 1);
    }
    // The text always has 16 entries, unmapped ones as 0. With only columns 1, 4 and 6 mapped to
    // B, A and C it begins "0 B 0 0 A 0 C 0".
    if (k > 0) g.SourceColumns += ' ';
    if (letter == 0) {
      g.SourceColumns += '0';
      continue;
    }
    g.SourceColumns += letter;
    // A number that is to stay blank keeps its letter in SourceColumns, so the theme remembers the
    // choice, but its column is left out of the map the run reads.
    bool left =
        (k == FieldChildIndicator && g.FolderNumberBlank) || (k == FieldTopContainerIndicator && g.BoxNumberBlank);
    if (!left) AddColumn(v, k, letter);
    if (k == FieldBoxTitle1 || k == FieldBoxTitle2) boxTitleMapped = true;
  }
  g.BoxLabelsOnlyCaption = Trim(w.Text(ThemeKey::BoxLabelsOnlyCaption));
  g.ComponentIdentifierCaption = Trim(w.Text(ThemeKey::ComponentIdentifierCaption));
  // Two values come from this list: the position, which goes into the theme file, and the line the
  // run uses, which is one less than the number shown, or -1 for "NONE". Without a selection both
  // are 16.
  echoPosition = w.ListIndex("cmbGeneric", 0);
  if (echoPosition < 0) {
    echoPosition = 16;
    g.CollectionEchoLine = 16;
  } else if (w.ListText("cmbGeneric", 0, echoPosition) == "NONE") {
    g.CollectionEchoLine = -1;
  } else {
    g.CollectionEchoLine = StoredNumber(w.ListText("cmbGeneric", 0, echoPosition), 32) - 1;
  }
  f.SpacesBetween = static_cast<int16_t>(w.Value(ThemeKey::FolderSpacesBetween));
  b.SpacesBetween = static_cast<int16_t>(w.Value(ThemeKey::BoxSpacesBetween));
  // A disabled box counts as off even when its check mark is still set.
  g.FolderBlankProduceOnlyBoxLabel = w.Enabled("chkGeneric", 3) && w.Checked("chkGeneric", 3);
  g.TopContainerIsAFolderOption = w.Checked(ThemeKey::TopContainerIsAFolderOption);
  g.TopContainerIsAFolderList = NormString(w.Text(ThemeKey::TopContainerIsAFolderList), true, "V");
  // The normalized list goes back into the window, so the user sees the same text that is saved.
  w.SetText(ThemeKey::TopContainerIsAFolderList, g.TopContainerIsAFolderList);
}

void ThemeCapture::CollectionFields() {
  if (archivesSpace) {
    g.CollectionTitle.clear();
    v.BoxResourceName.clear();
    g.SeriesNumber.clear();
  } else {
    g.CollectionTitle = Trim(w.Text(ThemeKey::CollectionTitle));
    v.BoxResourceName = g.CollectionTitle;
    g.SeriesNumber = Trim(w.Text(ThemeKey::SeriesNumber));
  }
  // Set for both branches, so the ArchivesSpace behaviour empties the identifier instead of
  // keeping one from an earlier capture. The copy is taken before RunReadyForms turns the series
  // number into RTF.
  v.AsResourceIdentifier = g.SeriesNumber;
}

void ThemeCapture::SourceFontsAndResource() {
  g.SourceFile = Trim(w.Text(ThemeKey::SourceFile));
  f.FontName = w.FontName("txtGeneric", 3);
  f.FontSize = RoundedFontSize(w.FontSize("txtGeneric", 3));
  f.LabelFontBold = w.Checked(ThemeKey::LabelFontBold);
  f.LabelFontItalic = w.Checked(ThemeKey::LabelFontItalic);
  g.AsSourceURL.clear();
  // In the other behaviours AsSourceIdentifier keeps its earlier value and the EAD identifier
  // follows the series number, which is why CollectionFields has to run before this step.
  if (archivesSpace) {
    g.AsSourceIdentifier = w.Text(ThemeKey::AsSourceIdentifier);
    g.AsSourceEadIdentifier = w.Text(ThemeKey::AsSourceEadIdentifier);
    // A field that still reads "Text1" is treated as empty. CollectionFields has cleared the
    // series number for this behaviour, so the identifier ends up empty too.
    if (g.AsSourceEadIdentifier.empty() || g.AsSourceEadIdentifier == "Text1") g.AsSourceEadIdentifier = g.SeriesNumber;
  } else {
    g.AsSourceEadIdentifier = g.SeriesNumber;
  }
  // Two different text boxes feed this list, depending on the behaviour; sequential box labels use
  // no list.
  g.AsOnlyTheseTopContainers = g.Behavior == BehaviorSourceFile ? Trim(w.Text(ThemeKey::AsOnlyTheseTopContainers))
                               : archivesSpace                  ? Trim(w.Text("txtGeneric", 20))
                                                                : std::string();
  b.FontName = w.FontName("txtGeneric", 6);
  b.FontSize = RoundedFontSize(w.FontSize("txtGeneric", 6));
}

void ThemeCapture::MeasuringFont() {
  // A window may have no measurer. Bold and italic are switched off so that widths are those of
  // the plain face.
  if (TextMeasurer* m = w.Measurer()) {
    m->FontName(f.FontName);
    m->FontSize(f.FontSize);
    m->FontBold(false);
    m->FontItalic(false);
  }
}

void ThemeCapture::CaptionsFoldersAndNumbers() {
  g.DefaultBoxCaption = Trim(w.Text(ThemeKey::DefaultBoxCaption));
  // The fallback is applied before the keys are gathered, so the theme file gets the word "Box"
  // and not an empty caption; the two captions below work the same way.
  if (g.DefaultBoxCaption.empty()) g.DefaultBoxCaption = "Box";
  g.DefaultFolderCaption = Trim(w.Text(ThemeKey::DefaultFolderCaption));
  if (g.DefaultFolderCaption.empty()) g.DefaultFolderCaption = "Folder";
  g.DefaultGrandchildCaption = Trim(w.Text(ThemeKey::DefaultGrandchildCaption));
  if (g.DefaultGrandchildCaption.empty()) g.DefaultGrandchildCaption = "Item";
  // An empty folder stays empty here and in the theme file. RunReadyForms fills in the default
  // folders later, for the run alone.
  g.PrototypeFolder = FolderText(w.Text(ThemeKey::PrototypeFolder));
  g.OutputFolder = FolderText(w.Text(ThemeKey::OutputFolder));
  g.BoxLabelsFrom = static_cast<int16_t>(w.Value(ThemeKey::BoxLabelsFrom));
  g.BoxLabelsTo = static_cast<int16_t>(w.Value(ThemeKey::BoxLabelsTo));
  f.PagesPerFile = static_cast<int16_t>(w.Value(ThemeKey::FolderPagesPerFile));
  f.MaximumLineLength = static_cast<int16_t>(w.Value(ThemeKey::FolderMaximumLineLength));
  f.WindowSize = static_cast<int16_t>(w.Value(ThemeKey::FolderWindowSize));
  b.PagesPerFile = static_cast<int16_t>(w.Value(ThemeKey::BoxPagesPerFile));
  b.MaximumLineLength = static_cast<int16_t>(w.Value(ThemeKey::BoxMaximumLineLength));
  b.WindowSize = static_cast<int16_t>(w.Value(ThemeKey::BoxWindowSize));
  f.IncludeFolderLength = w.Checked(ThemeKey::IncludeFolderLength);
  b.ReviewBoxLabels = w.Checked(ThemeKey::ReviewBoxLabels);
  // The pointers are fetched here because the storing steps and TemporarySource use them
  // afterwards.
  folderPrototype = w.FolderPrototype();
  boxPrototype = w.BoxPrototype();
  if (folderPrototype) f.FolderLabelsPerPage = folderPrototype->LabelsPerPage;
  if (boxPrototype) b.BoxLabelsPerPage = boxPrototype->LabelsPerPage;
}

void ThemeCapture::WarningColour() {
  v.WarningColorUsed = false;
  b.WarningColor = w.ForeColor("txtBoxLabel", kWarningLine);
  // A colour of 0 means that no warning colour is set. This runs before BoxLines, which reads
  // WarningColorUsed and may still switch it off.
  if (b.WarningColor != 0) {
    v.WarningColorRtf = RtfColorTableEntry(b.WarningColor);
    v.WarningColorUsed = true;
  } else {
    v.LineCodeBefore.clear();
    v.LineCodeAfter.clear();
  }
}

void ThemeCapture::StoreGeneralUpToCaption() {
  file.Put(ThemeKey::CollectionTitle, g.CollectionTitle);
  file.Put(ThemeKey::SeriesLabel, g.SeriesLabel);
  file.Put(ThemeKey::SeriesLabelForBoxes, g.SeriesLabelForBoxes);
  file.Put(ThemeKey::SeriesNumber, g.SeriesNumber);
  file.Put(ThemeKey::SourceFile, g.SourceFile);
  file.Put(ThemeKey::AsSourceURL, g.AsSourceURL);
  file.Put(ThemeKey::AsSourceIdentifier, g.AsSourceIdentifier);
  file.Put(ThemeKey::AsSourceEadIdentifier, g.AsSourceEadIdentifier);
  file.Put(ThemeKey::AsOnlyTheseTopContainers, g.AsOnlyTheseTopContainers);
  file.Put(ThemeKey::ComponentIdentifierCaption, g.ComponentIdentifierCaption);
  // A typed "1-3" is thus saved as it stands while the run gets "1 2 3". Ranges that are too long
  // land in CaptureProblems, which Finish shows in the error list.
  ExpandContainerList(g.AsOnlyTheseTopContainers, &state.CaptureProblems);
}

void ThemeCapture::StoreRestOfGeneral() {
  file.Flag(ThemeKey::BoxLabelUCase, g.BoxLabelUCase);
  file.Flag(ThemeKey::FolderLabelUCase, g.FolderLabelUCase);
  file.Flag(ThemeKey::GrandchildLabelUCase, g.GrandchildLabelUCase);
  file.Put(ThemeKey::BoxLabelsOnlyCaption, g.BoxLabelsOnlyCaption);
  // A lone "*" stands for no listed worksheet, as with any source that is not an .xlsx file. Each
  // name is followed by a star, so two sheets give "*Sheet1*Sheet2*" in the full list.
  g.SourceFileWorksheets = "*";
  g.SourceFileWorksheetsAll = "*";
  // The length is tested first, because for a shorter name the subtraction would wrap around and
  // compare would throw.
  if (g.SourceFile.size() >= 5 && g.SourceFile.compare(g.SourceFile.size() - 5, 5, ".xlsx") == 0) {
    int32_t n = w.ListCount("lstGeneric", 0);
    for (int32_t i = 0; i < n; ++i) {
      std::string sheet = w.ListText("lstGeneric", 0, i);
      g.SourceFileWorksheetsAll += sheet + "*";
      // Chosen worksheets are stored in their NormString form, while the full list keeps the names
      // as shown; a comparison between the two has to allow for that.
      if (w.ListSelected("lstGeneric", 0, i)) g.SourceFileWorksheets += NormString(sheet, true, "V") + "*";
    }
  }
  file.Put(ThemeKey::SourceFileWorksheets, g.SourceFileWorksheets);
  file.Put(ThemeKey::SourceFileWorksheetsAll, g.SourceFileWorksheetsAll);
  file.Number(ThemeKey::SourceFileWorksheetStatus, g.SourceFileWorksheetStatus);
  file.Put(ThemeKey::PrototypeFolder, g.PrototypeFolder);
  file.Put(ThemeKey::OutputFolder, g.OutputFolder);
  file.Put(ThemeKey::SourceColumns, g.SourceColumns);
  file.Flag(ThemeKey::FolderNumberBlank, g.FolderNumberBlank);
  file.Flag(ThemeKey::BoxNumberBlank, g.BoxNumberBlank);
  file.Flag(ThemeKey::GrandchildNumberBlank, g.GrandchildNumberBlank);
  file.Number(ThemeKey::BoxLabelBlankSpace, g.BoxLabelBlankSpace);
  file.Put(ThemeKey::BaseDataBold, g.BaseDataBold);
  file.Put(ThemeKey::BaseDataItalic, g.BaseDataItalic);
  file.Put(ThemeKey::DefaultBoxCaption, g.DefaultBoxCaption);
  file.Put(ThemeKey::DefaultFolderCaption, g.DefaultFolderCaption);
  file.Put(ThemeKey::DefaultGrandchildCaption, g.DefaultGrandchildCaption);
  file.Flag(ThemeKey::FolderBlankProduceOnlyBoxLabel, g.FolderBlankProduceOnlyBoxLabel);
  file.Number(ThemeKey::UseThisOdbcConnection, g.UseThisOdbcConnection);
  file.Number(ThemeKey::ComponentIdentifierOption, g.ComponentIdentifierOption);
  file.Flag(ThemeKey::TopContainerIsAFolderOption, g.TopContainerIsAFolderOption);
  file.Put(ThemeKey::TopContainerIsAFolderList, g.TopContainerIsAFolderList);
  // The outer blanks are added after the list is stored, for the run only: "3 7" becomes " 3 7 ",
  // so the first and last items also have a blank on both sides.
  g.TopContainerIsAFolderList = " " + g.TopContainerIsAFolderList + " ";
  if (archivesSpace) {
    // The key is emptied in the file, but the setting in memory keeps its earlier value.
    file.Put(ThemeKey::GeneralCollectionName, "");
  } else {
    g.GeneralCollectionName = Trim(w.Text(ThemeKey::GeneralCollectionName));
    file.Put(ThemeKey::GeneralCollectionName, g.GeneralCollectionName);
  }
  file.Number(ThemeKey::Behavior, g.Behavior);
  file.Number(ThemeKey::BoxLabelsFrom, g.BoxLabelsFrom);
  file.Number(ThemeKey::BoxLabelsTo, g.BoxLabelsTo);
  // The file holds the position in the list, not the line number in CollectionEchoLine.
  file.Number(ThemeKey::GeneralCollectionBoxReflectionLine, echoPosition);
}

void ThemeCapture::StoreFolderLabels() {
  {
    int32_t pos = w.ListIndex("cmbGeneric", 4);
    std::string text = pos >= 0 ? w.ListText("cmbGeneric", 4, pos) : std::string();
    // The texts have to match the list's entries exactly; no selection or an unknown text gives
    // DateRangeTo.
    f.DateRangeSeparator = pos < 0                          ? DateRangeTo
                           : text == "Hyphen"               ? DateRangeHyphen
                           : text == "Space, hyphen, space" ? DateRangeSpacedHyphen
                           : text == "Slash"                ? DateRangeSlash
                           : text == "Space, slash, space"  ? DateRangeSpacedSlash
                           : text == "From ... to ..."      ? DateRangeFromTo
                                                            : DateRangeTo;
  }
  file.Number(ThemeKey::DateRangeSeparator, f.DateRangeSeparator);
  file.Number(ThemeKey::TruncationOption, f.TruncationOption);
  // With the frame hidden the control's highest value is used, so a number left in it does not
  // limit the levels.
  f.NoMoreThanThisManyLevels =
      w.Visible("Frame2", 1) ? w.Value(ThemeKey::NoMoreThanThisManyLevels) : w.Max(ThemeKey::NoMoreThanThisManyLevels);
  file.Number(ThemeKey::NoMoreThanThisManyLevels, f.NoMoreThanThisManyLevels);
  f.CaptionOmitSeries = w.Checked(ThemeKey::CaptionOmitSeries);
  f.CaptionOmitSubseries = w.Checked(ThemeKey::CaptionOmitSubseries);
  file.Flag(ThemeKey::CaptionOmitSeries, f.CaptionOmitSeries);
  file.Flag(ThemeKey::CaptionOmitSubseries, f.CaptionOmitSubseries);
  g.RepositoryName = Trim(w.Text(ThemeKey::RepositoryName));
  // The placeholder gives way to the real name only once the resource texts are known; until then
  // it is stored as shown.
  if (archivesSpace && state.ResourceTexts.Known &&
      (g.RepositoryName == "Repository taken from ArchivesSpace" ||
       g.RepositoryName == "Repository taken from ArchnivesSpace"))  // as themes saved before held it
    g.RepositoryName = state.ResourceTexts.RepositoryName;           // the placeholder is no repository name
  file.Put(ThemeKey::RepositoryName, g.RepositoryName);
  // FreshRunValues does not reset this caption, so while the field is hidden it keeps its earlier
  // value.
  if (w.Visible("txtGeneric", 23)) v.RepositoryCaption = g.RepositoryName;
  f.SpaceBetweenOptionFolder = w.Checked("optSeparateFolder", 1) ? SeparateWithTab : SeparateWithBlanks;
  file.Number(ThemeKey::SpaceBetweenOptionFolder, f.SpaceBetweenOptionFolder);
  // Blanks are stored as "#", which makes them visible in the file: a comma and a blank become
  // ",#". An empty separator becomes a single "#", that is, one blank. RunReadyForms turns the
  // marks back after storing.
  f.BoxFolderSeparator = Replace(w.Text(ThemeKey::BoxFolderSeparator), ' ', '#');
  if (f.BoxFolderSeparator.empty()) f.BoxFolderSeparator = "#";
  file.Put(ThemeKey::BoxFolderSeparator, f.BoxFolderSeparator);
  // The extension marks are trimmed but the marks of title part 2 are not, so an outer blank in an
  // extension mark has to be typed as "#". The fallback "#(" reaches the run as a blank and an
  // opening parenthesis.
  f.TitleExtensionLead = Trim(w.Text(ThemeKey::TitleExtensionLead));
  if (f.TitleExtensionLead.empty()) f.TitleExtensionLead = "#(";
  f.TitleExtensionFollow = Trim(w.Text(ThemeKey::TitleExtensionFollow));
  f.TitlePart2Lead = w.Text(ThemeKey::TitlePart2Lead);
  if (f.TitlePart2Lead.empty()) f.TitlePart2Lead = ".#";
  f.TitlePart2Follow = w.Text(ThemeKey::TitlePart2Follow);
  file.Put(ThemeKey::TitleExtensionLead, f.TitleExtensionLead);
  file.Put(ThemeKey::TitleExtensionFollow, f.TitleExtensionFollow);
  file.Put(ThemeKey::TitlePart2Lead, f.TitlePart2Lead);
  file.Put(ThemeKey::TitlePart2Follow, f.TitlePart2Follow);
  // This must be tested while the lead still holds its "#"; after the replacement below it would
  // read as a point and a blank and would not match.
  f.TitlePart2IsSentence = f.TitlePart2Lead == ".#";
  f.TitleExtensionLead = Replace(f.TitleExtensionLead, '#', ' ');
  f.TitleExtensionFollow = Replace(f.TitleExtensionFollow, '#', ' ');
  f.TitlePart2Lead = Replace(f.TitlePart2Lead, '#', ' ');
  f.TitlePart2Follow = Replace(f.TitlePart2Follow, '#', ' ');
  file.Put(ThemeKey::FolderFontName, f.FontName);
  file.Number(ThemeKey::FolderFontSize, f.FontSize);
  file.Number(ThemeKey::FolderPagesPerFile, f.PagesPerFile);
  file.Number(ThemeKey::FolderWindowSize, f.WindowSize);
  file.Number(ThemeKey::FolderMaximumLineLength, f.MaximumLineLength);
  file.Flag(ThemeKey::IncludeFolderLength, f.IncludeFolderLength);
  file.Flag(ThemeKey::LabelFontBold, f.LabelFontBold);
  file.Flag(ThemeKey::LabelFontItalic, f.LabelFontItalic);
  file.Number(ThemeKey::FolderLabelsPerPage, f.FolderLabelsPerPage);
  if (folderPrototype) {
    f.TemplateSelection = folderPrototype->DisplayName;
    file.Put(ThemeKey::FolderTemplateSelection, f.TemplateSelection);
  }
  f.LabelContents.clear();
  // The three list positions are joined without a separator, so 2, 0 and 1 give "201".
  for (int i = 1; i <= 3; ++i) f.LabelContents += std::to_string(w.ListIndex("cmbGeneric", i));
  file.Put(ThemeKey::LabelContents, f.LabelContents);
  file.Number(ThemeKey::FolderSpacesBetween, f.SpacesBetween);
}

void ThemeCapture::StoreBoxLabels() {
  b.SpaceBetweenOptionBox = w.Checked("optSeparateBox", 1) ? SeparateWithTab : SeparateWithBlanks;
  file.Number(ThemeKey::SpaceBetweenOptionBox, b.SpaceBetweenOptionBox);
  file.Put(ThemeKey::BoxFontName, b.FontName);
  file.Number(ThemeKey::BoxFontSize, b.FontSize);
  file.Put(ThemeKey::VerticalSpace, "0");  // no control sets it; the run does not read it
  file.Number(ThemeKey::BoxPagesPerFile, b.PagesPerFile);
  file.Number(ThemeKey::BoxWindowSize, b.WindowSize);
  file.Number(ThemeKey::BoxMaximumLineLength, b.MaximumLineLength);
  file.Number(ThemeKey::BoxLabelsPerPage, b.BoxLabelsPerPage);
  // This stores the check box as shown. RunReadyForms may still turn the review on for the run
  // when a box title column is mapped, and that does not reach the file.
  file.Flag(ThemeKey::ReviewBoxLabels, b.ReviewBoxLabels);
  file.Number(ThemeKey::WarningColor, b.WarningColor);
  if (boxPrototype) {
    b.TemplateSelection = boxPrototype->DisplayName;
    file.Put(ThemeKey::BoxTemplateSelection, b.TemplateSelection);
  }
  file.Number(ThemeKey::BoxSpacesBetween, b.SpacesBetween);
}

void ThemeCapture::DataFieldStyles() {
  // Styles count from 1 and the flag strings from 0, hence the k - 1; style 0 is not set here.
  for (size_t k = 1; k <= 14; ++k)
    v.DataFieldStyles[k] = MakeDataFieldStyle(g.BaseDataBold[k - 1] == 'T', g.BaseDataItalic[k - 1] == 'T');
}

void ThemeCapture::BoxLines() {
  int16_t chosenCondition = WarningNever;
  for (int i = 0; i <= 2; ++i)
    if (w.Checked("optApplyWarningLine", i)) chosenCondition = static_cast<int16_t>(i);
  // Two conditions are kept: the chosen one goes into the theme file, and the run's own may drop
  // to WarningNever when the warning line turns out empty.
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
    // A placeholder counts only when it is the whole text of the line. If two lines hold the same
    // one, the later line is recorded.
    if (text == "%1%") {
      v.BoxText1Used = true;
      tpl.BoxTitle1Line = n;
    } else if (text == "%2%") {
      tpl.BoxTitle2Line = n;
    } else if (text == "%3%") {
      tpl.BoxTitle3Line = n;
    }
    // The template line and the theme file take the text as typed; only s.Text is converted to
    // RTF.
    line.Text = text;
    file.Put(BoxLabelLineKey(n), text);
    s.Text = EntitiesToRtf(text);
    line.Bold = s.Bold;
    // The control words are added after EntitiesToRtf, so it does not see them. Bold goes inside
    // and italic outside: "Box" with both becomes "\i \b Box\b0 \i0 ".
    if (s.Bold) s.Text = "\\b " + s.Text + "\\b0 ";
    // Box lines use Y and N, unlike the T and F of the base styles.
    boldFlags += s.Bold ? 'Y' : 'N';
    line.Italic = s.Italic;
    if (s.Italic) s.Text = "\\i " + s.Text + "\\i0 ";
    italicFlags += s.Italic ? 'Y' : 'N';
    line.Color = 0;
    if (n == kWarningLine) {
      line.WarningColor = b.WarningColor;
      // With nothing to colour, the run gives up both the colour and the condition. The colour has
      // already been put into the file's table, and the chosen condition is stored after the loop.
      if (v.WarningColorUsed && s.Text.empty()) {
        v.WarningColorUsed = false;
        runCondition = WarningNever;
      } else if (v.WarningColorUsed) {
        line.Color = b.WarningColor;
      }
    }
  }
  file.Number(ThemeKey::WarningLineCondition, chosenCondition);
  b.WarningLineCondition = runCondition;
  file.Put(ThemeKey::BoxLabelBold, boldFlags);
  file.Put(ThemeKey::BoxLabelItalic, italicFlags);
}

void ThemeCapture::TemplateFields() {
  BoxLabelRecord& tpl = v.BoxLabels[0];
  tpl.TopContainerType.clear();
  tpl.TopContainerIndicator.clear();
  tpl.SortKey.clear();
  tpl.Deleted = false;
  // The template takes the series number before RunReadyForms converts it, so it holds the text as
  // typed.
  tpl.Identifier = g.SeriesNumber;
}

// The file's texts have been gathered by now, so the changes made here serve the run and are not
// saved.
void ThemeCapture::RunReadyForms() {
  if (boxTitleMapped) b.ReviewBoxLabels = true;
  f.BoxFolderSeparator = Replace(f.BoxFolderSeparator, '#', ' ');
  g.CollectionTitle = EntitiesToRtf(g.CollectionTitle);
  g.SeriesNumber = EntitiesToRtf(g.SeriesNumber);
  if (g.PrototypeFolder.empty()) g.PrototypeFolder = FolderWithSlash(InstallationFolder());
  if (g.OutputFolder.empty()) g.OutputFolder = FolderWithSlash(DocumentsFolder());
  // The title has to be converted before it is wrapped, so that the control words are not taken
  // for text. BoxResourceName was copied earlier and keeps the plain title.
  if (f.LabelFontBold) g.CollectionTitle = "\\b " + g.CollectionTitle + "\\b0 ";
  if (f.LabelFontItalic) g.CollectionTitle = "\\i " + g.CollectionTitle + "\\i0 ";
}

// Behaviours that need no temporary source write nothing and return true.
bool ThemeCapture::TemporarySource(std::string& why) {
  bool written = true;
  if (g.Behavior == BehaviorSequentialBoxes) {
    std::vector<std::string> lines{g.BoxLabelsOnlyCaption + "\t" + g.DefaultFolderCaption + "\tCaption"};
    // The range includes both ends: 3 to 5 gives the heading and three lines. A start above the
    // end leaves only the heading.
    for (int32_t n = g.BoxLabelsFrom; n <= g.BoxLabelsTo; ++n) {
      w.Yield();
      lines.push_back(std::to_string(n) + "\tFrammis\t");
    }
    written = WriteTemporarySource(state, kBoxLabelsOnlySource, lines, &why);
    // This map reads the title from B, which holds the filler word, and the folder number from C,
    // which is empty. The blank folder number together with the option set below makes each line a
    // box label only.
    SetFixedColumnMap(v, 3, 2);
    g.FolderBlankProduceOnlyBoxLabel = true;
  } else if (g.Behavior == BehaviorSourceFile && f.IncludeFolderLength) {
    // When one prototype is missing the other takes its place. With neither, only the heading line
    // is written.
    const LabelPrototype* F = folderPrototype ? folderPrototype : boxPrototype;
    const LabelPrototype* B = boxPrototype ? boxPrototype : folderPrototype;
    std::vector<std::string> lines{"Box\tFolder\tCaption"};
    if (F && B) {
      // S has the smaller font and L the larger; at equal sizes S is the box prototype and L the
      // folder prototype. The lower count is measured with S against the lower width and the upper
      // count with L against the upper width.
      const LabelPrototype* S = F->FontSize < B->FontSize ? F : B;
      const LabelPrototype* L = S == B ? F : B;
      int64_t lowerWidth = SmallerNonZero(F->LineWidthMinimum, B->LineWidthMinimum);
      int64_t upperWidth = LargerNonZero(F->LineWidthMaximum, B->LineWidthMaximum);
      TextMeasurer own;
      // The local measurer serves only when the window has none. The plain face is set first
      // because both counts are taken without bold or italic.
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
    written = WriteTemporarySource(state, kLineLengthTestSource, lines, &why);
    SetFixedColumnMap(v, 2, 3);
    // Fixed texts replace the captured ones in memory for the test labels; the theme file has its
    // texts already.
    g.CollectionTitle = "LineWidthActual is";
    g.SeriesLabel = "Series";
    g.SeriesNumber = "Test";
  }
  return written;
}

void ThemeCapture::Finish() {
  w.ValidateTheme();
  for (const auto& p : state.CaptureProblems) w.AddListItem("lstErrors", -1, p);
  // The blank separates the caption from what follows it. An empty caption, as "NONE" gives, stays
  // empty and does not become a lone blank.
  if (!g.SeriesLabel.empty()) g.SeriesLabel += ' ';
  if (!g.SeriesLabelForBoxes.empty()) g.SeriesLabelForBoxes += ' ';
}

}  // namespace

// Returns true only when the theme file, the connections and any temporary source were all
// written. Both ui and error may be null; each one given receives the same message. The order of
// the steps matters, because later ones read what earlier ones set and the run forms must come
// after the stored ones.
bool SaveTheme(ThemeState& state, ThemeWindow& w, std::string_view themeFile, MessagePort* ui, std::string* error,
               bool freshFile) {
  // Emptied first, so that problems of an earlier capture are not listed again.
  state.CaptureProblems.clear();
  ThemeCapture c(state, w);
  c.Behaviour();
  c.FreshRunValues();
  c.StoreThemeName();
  c.GeneralSettings();
  c.CollectionFields();
  c.SourceFontsAndResource();
  c.MeasuringFont();
  c.CaptionsFoldersAndNumbers();
  c.WarningColour();
  c.StoreGeneralUpToCaption();
  c.StoreRestOfGeneral();
  c.StoreFolderLabels();
  c.StoreBoxLabels();
  c.DataFieldStyles();
  c.BoxLines();
  c.TemplateFields();
  c.RunReadyForms();

  // The files: the theme file first, then the master INI's connections, each
  // in one write.
  std::string why;
  bool written = IniFileEdit(
      themeFile,
      [&](IniDocument& doc) {
        // A fresh file starts from an empty document. Otherwise, entries for which the capture
        // holds no value stay in the file as they were.
        if (freshFile) doc = IniDocument{};
        return c.file.WriteInto(doc);
      },
      &why);
  // The connections are written only after the theme file succeeded, so the reason in why belongs
  // to the first failure.
  if (written) written = WriteOdbcConnections(state, &why);
  std::string sourceWhy;
  // This and Finish run even when saving failed, so the run values and the error list are complete
  // either way.
  const bool sourceWritten = c.TemporarySource(sourceWhy);
  c.Finish();

  // Only the saved files decide this flag; a failed temporary source does not mark the theme as
  // unsaved.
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
