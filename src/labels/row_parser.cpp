#include "labels/row_parser.h"

#include <cmath>
#include <cstdlib>

#include "labels/caption_rtf.h"
#include "labels/containers.h"
#include "labels/run_context.h"
#include "marc/marc_record_global.h"
#include "platform/ascii.h"
#include "text/module_utils.h"
#include "text/percent.h"

namespace vellory {

namespace {

// The first TAB of `text` from `from` on, or npos. Fields are mostly short
// (container numbers): their first octets are looked at here, a longer field
// is searched by memchr.
size_t FindTab(std::string_view text, size_t from) {
  const size_t near = std::min(text.size(), from + 8);
  for (size_t i = from; i < near; ++i) {
    if (text[i] == '\t') return i;
  }
  return near < text.size() ? text.find('\t', near) : std::string_view::npos;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t pos = 0;
  size_t hit = text.find(from);
  if (hit == std::string_view::npos) return std::string(text);
  out.reserve(text.size());
  for (; hit != std::string_view::npos; hit = text.find(from, pos)) {
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// Joins a title piece to the row's title.
void JoinTitle(const FolderLabelSettings& f, std::string& title, std::string_view piece) {
  if (title.empty()) {
    title.assign(piece);
  } else if (f.TitlePart2IsSentence) {
    title = AppendSentence(title, piece) + f.TitlePart2Follow;
  } else {
    title += f.TitlePart2Lead;
    title += piece;
    title += f.TitlePart2Follow;
  }
}

// Joiner before the begin date and separator between begin and end.
bool DateRangeParts(int32_t style, const char*& joiner, const char*& between) {
  switch (style) {
    case DateRangeHyphen:
      joiner = ", ";
      between = "-";
      return true;
    case DateRangeSpacedHyphen:
      joiner = ", ";
      between = " - ";
      return true;
    case DateRangeSlash:
      joiner = ", ";
      between = "/";
      return true;
    case DateRangeSpacedSlash:
      joiner = ", ";
      between = " / ";
      return true;
    case DateRangeTo:
      joiner = ", ";
      between = " to ";
      return true;
    case DateRangeFromTo:
      joiner = ", from ";
      between = " to ";
      return true;
    default: return false;
  }
}

std::string TypeValue(std::string_view value, const std::string& fallback, bool upper) {
  if (value.empty()) return fallback;
  if (upper) return UCaseFirstWordRtf(value);
  return std::string(value);
}

// Highest column number among the map entries a text source uses.
int32_t HighestMappedColumn(const RunValues& values) {
  int32_t most = 0;
  for (int32_t i = 0; i <= values.ColumnMapLast && i < kColumnMapSize; ++i) {
    most = std::max<int32_t>(most, values.ColumnMap[static_cast<size_t>(i)].ColumnNumber);
  }
  return std::min(most, 27);
}

// The values the text and the worksheet steps take alike: values holding a
// container's type and number in one, box titles and the restriction flag.
// False for any other field.
bool UseCommonValue(SourceRow& row, RowWorkValues& work, int16_t field, std::string_view value) {
  switch (field) {
    case FieldChildCaptionPlusNumber: work.ChildCaptionPlusNumber = value; return true;
    case FieldTopContainerCaptionPlusNumber: work.TopCaptionPlusNumber = value; return true;
    case FieldGrandchildCaptionPlusNumber: work.GrandchildCaptionPlusNumber = value; return true;
    case FieldBoxTitle1:
      work.BoxTitle1 = value;
      ++work.BoxTitleCount;
      return true;
    case FieldBoxTitle2:
      work.BoxTitle2 = value;
      ++work.BoxTitleCount;
      return true;
    case FieldBoxTitle3:
      work.BoxTitle3 = value;
      ++work.BoxTitleCount;
      return true;
    case FieldRestrictionsFlag: row.Restricted = IsRestrictedFlag(value); return true;
    default: return false;
  }
}

// One value of a text-source row, by its data field.
void UseTextValue(const ThemeSettings& theme, RowsAndContainers& rows, SourceRow& row, RowWorkValues& work,
                  int16_t field, std::string_view value) {
  if (UseCommonValue(row, work, field, value)) return;
  const ThemeGeneralSettings& g = theme.General;
  switch (field) {
    case FieldChildType: rows.CurrentChildType = TypeValue(value, g.DefaultFolderCaption, g.FolderLabelUCase); break;
    case FieldChildIndicator:
      work.ChildColumnPresent = true;
      work.ChildIndicator = value;
      break;
    case FieldTopContainerType:
      rows.CurrentTopContainerType = TypeValue(value, g.DefaultBoxCaption, g.BoxLabelUCase);
      break;
    case FieldTopContainerIndicator: work.TopIndicator = value; break;
    case FieldTitlePart1:
    case FieldTitlePart2: {
      std::string_view piece = TrimBlanks(value);
      if (!piece.empty()) JoinTitle(theme.FolderLabels, row.Title, piece);
      break;
    }
    case FieldTitleExtension: work.TitleExtension = value; break;
    case FieldGrandchildIndicator:
      work.GrandchildColumnPresent = true;
      work.GrandchildIndicator = value;
      break;
    case FieldGrandchildType:
      rows.CurrentGrandchildType = TypeValue(value, g.DefaultGrandchildCaption, g.GrandchildLabelUCase);
      break;
    default: break;
  }
}

// The row and the container step's answer: true when the call is done
// (the row taken or, for text and sorted sources, refused).
bool ContainerStep(RunContext& run, SourceRow& row, RowWorkValues& work, bool worksheet) {
  bool refused = BuildContainerFields(run, row, run.Source.RowParser.FilterActive, work);
  if (!refused && work.Accepted) return true;
  if (worksheet) return false;
  row.EndOfData = true;
  return true;
}

void ExitStep(RowsAndContainers& rows, const SourceRow& row) {
  if (row.Restricted && !row.ContainerKey.empty() &&
      rows.RestrictedContainers.find(row.ContainerKey) == rows.RestrictedContainers.end()) {
    rows.RestrictedContainers.emplace(row.ContainerKey, 0);
  }
}

// A text-source row starts without title, container line and resource.
void ClearTextRow(SourceRow& row) {
  row.Title.clear();
  row.OwnTitle.clear();
  row.ContainerLine.clear();
  row.ResourceIdentifier.clear();
  row.ResourceName.clear();
}

// The resource key that begins a line of a top-container walk's data file:
// the row takes the name and identifier of its resource. Returns the rest of
// the line.
std::string_view TakeResourceKey(const RowsAndContainers& rows, std::string_view raw, SourceRow& row) {
  size_t tab = raw.find('\t');
  std::string key(raw.substr(0, tab));
  std::string_view rest = tab == std::string_view::npos ? std::string_view{} : raw.substr(tab + 1);
  if (!key.empty()) {
    auto it = rows.ResourceCaptions.find(key);
    if (it != rows.ResourceCaptions.end()) {
      size_t t = it->second.find('\t');
      row.ResourceName = it->second.substr(0, t);
      row.ResourceIdentifier = t == std::string::npos ? std::string() : it->second.substr(t + 1);
    }
  }
  return rest;
}

// A directive line ("%%RESOURCE_NAME", "%%SERIES_NUMBER" or
// "%%REPOSITORY_NAME", a TAB and its value) is kept in the source state; a
// series number also replaces the theme's series number when that is a
// "%" placeholder. False for any other line.
bool TakeDirective(ThemeGeneralSettings& general, SourceState& source, const std::string& line) {
  if (line.size() < 2 || line[0] != '%' || line[1] != '%') return false;
  size_t tab = line.find('\t');
  if (tab == std::string::npos) return false;
  std::string_view name(line.data(), tab);
  std::string value = line.substr(tab + 1);
  if (name == "%%RESOURCE_NAME") {
    source.DirectiveResourceName = value;
  } else if (name == "%%SERIES_NUMBER") {
    source.DirectiveSeriesNumber = value;
    if (!general.SeriesNumber.empty() && general.SeriesNumber[0] == '%') general.SeriesNumber = value;
  } else if (name == "%%REPOSITORY_NAME") {
    source.DirectiveRepositoryName = value;
  } else {
    return false;
  }
  return true;
}

// The component identifier ends the line (directive lines keep their whole
// value).
void CutComponentId(SourceRow& row, std::string& line) {
  size_t tab = line.rfind('\t');
  if (tab != std::string::npos) {
    row.ComponentId = line.substr(tab + 1);
    line.resize(tab);
  }
}

// Reads lines up to the next row of a text source, as RTF: directive lines
// are taken; box-only lines are passed over, except in a plain text source,
// where `boxOnly` says the line is one (its box is registered, it gives no
// folder label). False at the end of the data (row.EndOfData set). A
// series-number directive may change the theme's series number (`general`).
bool NextTextLine(ThemeGeneralSettings& general, ReaderParts p, SourceRow& row, std::string& line, bool& boxOnly) {
  boxOnly = false;
  SourceState& source = p.Source;
  TextSourceFile& file = source.TextSource;
  for (;;) {
    if (!file.IsOpen() || file.AtEnd()) {
      row.EndOfData = true;
      return false;
    }
    ++source.CurrentRow;
    if (source.CurrentRow > 5 && source.CurrentRow % 50 == 0) {
      p.Ports.Caption("Folder " + std::to_string(source.CurrentRow) + "/" + std::to_string(source.LastDataRow));
    }
    // The line is decoded straight into the kept line.
    bool signs = false;
    file.NextLineInto(line, signs);
    if (source.RowsHaveResourceKey) {
      const std::string_view rest = TakeResourceKey(p.Rows, line, row);
      if (rest.empty())
        line.clear();
      else
        line.erase(0, static_cast<size_t>(rest.data() - line.data()));
    }
    // A line without "{" and "<" holds no markup: it is its own RTF, kept
    // as it stands; one without "&" either holds no "&amp;". A line with
    // none of the three is not searched for them again.
    if (signs) {
      if (line.find('{') != std::string::npos || line.find('<') != std::string::npos) line = MarkupToRtf(line);
      if (line.find("&amp;") != std::string::npos) line = ReplaceAll(line, "&amp;", "&");
    }
    if (TakeDirective(general, source, line)) {
      if (file.AtEnd()) {
        row.EndOfData = true;
        return false;
      }
      continue;
    }
    if (p.Settings.ComponentIdInSeriesLine) CutComponentId(row, line);
    if (source.TextNumberColumnLow > 0 && source.TextNumberColumnHigh > 0 &&
        IsBoxOnlyLine(general, source.TextSourceTabbed, p.Ports, line, source.TextTypeColumn,
                      source.TextNumberColumnLow, source.TextNumberColumnHigh)) {
      if (source.TextSourceKind != TextSourcePlain) continue;
      boxOnly = true;
    }
    return true;
  }
}

// The fixed fields of a line of the ArchivesSpace data file: the three
// containers' types and numbers, the title, the restriction flag and the
// component identifier.
void TakeAsDataFields(RowsAndContainers& rows, bool componentIdInSeriesLine, std::string& line, SourceRow& row,
                      RowWorkValues& work) {
  std::string f[9];
  PackRowFields(2, line, f);
  rows.CurrentTopContainerType = f[0];
  work.TopIndicator = f[1];
  rows.CurrentChildType = f[2];
  work.ChildIndicator = f[3];
  rows.CurrentGrandchildType = f[4];
  work.GrandchildIndicator = f[5];
  row.Title = f[6];
  // The walk that wrote the line noted which end of its caption is the
  // object's own title.
  if (auto own = rows.OwnTitles.find(row.Title); own != rows.OwnTitles.end()) row.OwnTitle = own->second;
  // A component identifier in the ninth field; one already cut from the
  // end of the line stays when that field is empty.
  if (!f[8].empty() || !componentIdInSeriesLine) row.ComponentId = f[8];
  row.Restricted = !f[7].empty() && gMarcRecord().IsTrue(f[7]);
  row.ContainerKey = TopContainerKey(rows.CurrentTopContainerType, work.TopIndicator);
}

// The fields of a TAB-delimited line as SplitSourceFields gives them, as
// views of the line.
void SplitTabbedFieldViews(std::string_view line, int32_t maxFields, std::vector<std::string_view>& fields) {
  fields.clear();
  std::string_view rest = line;
  bool more = true;
  while (more && static_cast<int32_t>(fields.size()) < maxFields) {
    size_t tab = FindTab(rest, 0);
    if (tab == std::string_view::npos) {
      fields.push_back(rest);
      more = false;
    } else {
      fields.push_back(rest.substr(0, tab));
      rest.remove_prefix(tab + 1);
    }
  }
}

// The fields of a line by the theme's column map.
void TakeMappedFields(const RunSettings& settings, RowsAndContainers& rows, bool tabbed, const std::string& line,
                      SourceRow& row, RowWorkValues& work) {
  const RunValues& values = settings.Values;
  // Kept from row to row: TAB-delimited fields are views of the line;
  // comma-separated ones are unquoted into strings whose buffers are reused.
  thread_local std::vector<std::string> unquoted;
  thread_local std::vector<std::string_view> fields;
  const int32_t most = HighestMappedColumn(values);
  if (tabbed) {
    SplitTabbedFieldViews(line, most, fields);
  } else {
    SplitSourceFields(line, false, most, unquoted);
    fields.assign(unquoted.begin(), unquoted.end());
  }
  for (int32_t i = 0; i <= values.ColumnMapLast && i < kColumnMapSize; ++i) {
    const ColumnMapEntry& e = values.ColumnMap[static_cast<size_t>(i)];
    const std::string_view value = (e.ColumnNumber >= 1 && e.ColumnNumber <= static_cast<int32_t>(fields.size()))
                                       ? fields[static_cast<size_t>(e.ColumnNumber - 1)]
                                       : std::string_view{};
    UseTextValue(settings.Theme, rows, row, work, e.DataField, value);
  }
}

// The next row of a text source. It takes the run for the container step it
// ends with.
void TextStep(RunContext& run, SourceRow& row, RowWorkValues& work) {
  std::string& line = run.Source.RowParser.TextLine;
  for (;;) {
    ClearTextRow(row);
    bool boxOnly = false;
    if (!NextTextLine(run.Theme.General, run, row, line, boxOnly)) return;
    if (run.Source.TextSourceKind == TextSourceAsDataFile) {
      TakeAsDataFields(run.Rows, run.ComponentIdInSeriesLine, line, row, work);
    } else {
      TakeMappedFields(run, run.Rows, run.Source.TextSourceTabbed, line, row, work);
    }
    if (!boxOnly) {
      ContainerStep(run, row, work, false);
      return;
    }
    // A box-only line registers its box and gives no row: the parser goes
    // on with the next line. In an inventory of boxes only, whose rows give
    // no folder label at all, a row's title is its box's title where the
    // source maps no box title.
    if (work.BoxTitleCount == 0 && run.Source.FolderLabelCount == 0 &&
        run.Theme.General.Behavior == BehaviorSourceFile && !row.Title.empty()) {
      work.BoxTitle1 = row.Title;
      work.BoxTitleCount = 1;
    }
    ContainerStep(run, row, work, false);
    ExitStep(run.Rows, row);
    ClearSourceRow(row);
    work = RowWorkValues{};
  }
}

// Text of a cell of the map entry `index` in the current worksheet row.
bool EntryCell(const RunValues& values, const SourceState& source, int index, std::string& text) {
  text.clear();
  const ColumnMapEntry& e = values.ColumnMap[static_cast<size_t>(index)];
  if (e.ColumnLetter.empty() || source.Worksheet == nullptr) return true;
  return source.Worksheet->CellText(e.ColumnLetter, source.CurrentRow, text);
}

// The hierarchy depth of the current export row. False when its cell is
// empty, or (traced) when it holds no number from 0 to kExportLevelCount - 1:
// the row is passed over.
bool ReadHierarchyDepth(ReaderParts p, int32_t& depth) {
  std::string depthText;
  EntryCell(p.Settings.Values, p.Source, FieldHierarchyLevel, depthText);
  if (TrimBlanks(depthText).empty()) return false;
  char* stop = nullptr;
  std::string depthTrim(TrimBlanks(depthText));
  double value = std::strtod(depthTrim.c_str(), &stop);
  double rounded = std::nearbyint(value);
  if (stop == depthTrim.c_str() || !std::isfinite(value) || rounded < 0 || rounded >= kExportLevelCount) {
    p.Ports.Trace("Row " + std::to_string(p.Source.CurrentRow) + " passed over: hierarchy depth >" + depthTrim +
                  "< is outside 0 to " + std::to_string(kExportLevelCount - 1));
    return false;
  }
  depth = static_cast<int32_t>(rounded);
  return true;
}

// A level name compared without regard to case, hyphens and blanks, so the
// bulk-import sheet's "Sub-Series" is the level "Subseries".
std::string LevelNameKey(const std::string& levelOfDescription) {
  std::string key = gMarcRecord().NormString(levelOfDescription, true, "V");
  std::erase_if(key, [](char c) { return c == ' ' || c == '-'; });
  return key;
}

// Whether a level of description is left out of the titles (series and
// subseries, as the theme says); a series also sets `isSeries`.
bool LevelOmitted(const FolderLabelSettings& f, const std::string& levelOfDescription, bool& isSeries) {
  const std::string levelType = LevelNameKey(levelOfDescription);
  if (levelType == "SERIES") {
    isSeries = true;
    return f.CaptionOmitSeries;
  }
  if (levelType == "SUBSERIES") return f.CaptionOmitSubseries;
  return false;
}

// The text of one level: its title with its dates (the expression, or the
// begin and end dates in the theme's range style), or its dates alone. False
// when the row has neither a title nor a date.
bool LevelText(const FolderLabelSettings& f, const std::string& piece, const std::string& begin, const std::string& end,
               const std::string& expr, std::string& text) {
  const char* joiner = "";
  const char* between = "";
  bool style = DateRangeParts(f.DateRangeSeparator, joiner, between);
  std::string beginTrim(TrimBlanks(begin));
  std::string endTrim(TrimBlanks(end));
  if (!piece.empty()) {
    if (!expr.empty()) {
      text = piece + ", " + expr;
    } else if (!beginTrim.empty()) {
      if (end.empty()) {
        text = piece + ", " + beginTrim;
      } else if (style) {
        text = piece + joiner + beginTrim + between + end;
      } else {
        text = piece;
      }
    } else {
      text = piece;
    }
  } else {
    if (!begin.empty() && !endTrim.empty()) {
      if (f.DateRangeSeparator == DateRangeFromTo) {
        text = "From " + begin + " to " + endTrim;
      } else if (style) {
        text = begin + between + endTrim;
      } else {
        text = begin;
      }
    } else if (!begin.empty()) {
      text = begin;
    } else if (!expr.empty()) {
      text = expr;
    } else {
      return false;
    }
  }
  return true;
}

// A row on level 1 says whether the rows under it belong to a series, and a
// series keeps its title, cleaned of curly quotes, for the box titles.
void NoteSeriesRow(RowsAndContainers& rows, const ArchivesSpaceHooks& as, bool isSeries, const std::string& text) {
  if (isSeries) {
    rows.CleanTitle = as.CleanTitle ? as.CleanTitle(text) : text;
    rows.RowIsSeries = true;
  } else {
    rows.RowIsSeries = false;
  }
}

// The first level shown in a title: 1, or the level that leaves exactly the
// most levels allowed (not counting the omitted ones) up to the current one.
int32_t FirstShownLevel(const RowParserState& st, int32_t most) {
  int32_t first = 1;
  int32_t shown = 0;
  for (int32_t k = 1; k <= st.CurrentLevel; ++k) {
    if (!st.ExportLevels[static_cast<size_t>(k)].Omit) ++shown;
  }
  if (shown > most) {
    int32_t count = 0;
    first = st.CurrentLevel + 1;
    for (int32_t k = st.CurrentLevel; k >= 1 && count < std::max(most, 0); --k) {
      if (!st.ExportLevels[static_cast<size_t>(k)].Omit) ++count;
      first = k;
    }
    if (most <= 0) first = st.CurrentLevel + 1;
  }
  return first;
}

// The hierarchy step of the export layout: the current row's level, its
// text, and the row's title from the levels shown above and at it. False
// when the row is passed over.
bool HierarchyStep(ReaderParts p, const ArchivesSpaceHooks& as, SourceRow& row, bool& datesConsumed,
                   bool& rowIsSeriesFlag) {
  RowParserState& st = p.Source.RowParser;
  const FolderLabelSettings& f = p.Settings.Theme.FolderLabels;
  const RunValues& values = p.Settings.Values;
  rowIsSeriesFlag = false;
  int32_t depth = 0;
  if (!ReadHierarchyDepth(p, depth)) return false;
  st.CurrentLevel = depth;
  ExportLevel& lv = st.ExportLevels[static_cast<size_t>(st.CurrentLevel)];
  std::string piece, level, begin, end, expr;
  EntryCell(values, p.Source, FieldTitlePart1, piece);
  piece = std::string(TrimBlanks(piece));
  EntryCell(values, p.Source, FieldLevelOfDescription, level);
  lv.Omit = LevelOmitted(f, level, rowIsSeriesFlag);
  EntryCell(values, p.Source, FieldDateBegin, begin);
  EntryCell(values, p.Source, FieldDateEnd, end);
  EntryCell(values, p.Source, FieldDateExpression, expr);
  std::string text;
  if (!LevelText(f, piece, begin, end, expr, text)) return false;
  lv.Text = text;
  datesConsumed = true;
  if (st.CurrentLevel == 1) NoteSeriesRow(p.Rows, as, rowIsSeriesFlag, lv.Text);
  row.Title.clear();
  int32_t shown = 0;
  for (int32_t k = FirstShownLevel(st, f.NoMoreThanThisManyLevels); k <= st.CurrentLevel; ++k) {
    const ExportLevel& e = st.ExportLevels[static_cast<size_t>(k)];
    if (!e.Omit) {
      JoinTitle(f, row.Title, e.Text);
      ++shown;
    }
  }
  row.Title = MarkupToRtf(row.Title);
  // The row's own level at the end, when levels above it are shown.
  row.OwnTitle.clear();
  if (shown > 1 && !lv.Omit) {
    row.OwnTitle = MarkupToRtf(lv.Text);
    if (!row.Title.ends_with(row.OwnTitle)) row.OwnTitle.clear();
  }
  return true;
}

// The dates a worksheet row gives in columns of their own, and whether the
// hierarchy step has put them into the title already.
struct RowDates {
  std::string Begin;
  std::string End;
  std::string Expression;
  bool Consumed = false;
};

// A worksheet row starts without title, container types and numbers.
void ClearWorksheetRow(RowsAndContainers& rows, SourceRow& row, RowWorkValues& work) {
  row.Title.clear();
  rows.CurrentTopContainerType.clear();
  rows.CurrentChildType.clear();
  rows.CurrentGrandchildType.clear();
  work.TopIndicator.clear();
  work.ChildIndicator.clear();
  work.GrandchildIndicator.clear();
  work.TitleExtension.clear();
  work.BoxTitleCount = 0;
  work.ChildColumnPresent = false;
  work.ChildNumberBlank = false;
  work.GrandchildNumberBlank = false;
}

// Moves on to the next worksheet row, with its progress in the main window's
// caption. False at the end of the data (row.EndOfData set, the worksheet
// ended).
bool NextWorksheetRow(ReaderParts p, SourceRow& row) {
  SourceState& source = p.Source;
  p.Ports.Yield();
  ++source.CurrentRow;
  row.RowRef = std::to_string(source.CurrentRow);
  if (source.CurrentRow > source.LastDataRow) {
    row.EndOfData = true;
    source.SpreadsheetEnded = true;
    return false;
  }
  if (source.CurrentRow > 5 && source.CurrentRow % 50 == 0) {
    p.Ports.Caption(source.WorksheetDisplayName + ": Read " + std::to_string(source.CurrentRow) + "/" +
                    std::to_string(source.LastDataRow));
  }
  return true;
}

// A cell that cannot be read (an error value) in a container-number column
// is the number "X": the child's column or a column after it (up to the
// grandchild's), the grandchild's column or a column after it. A cell before
// those columns is taken as empty.
void UseUnreadableCell(int16_t field, int& lastIndicator, SourceRow& row, RowWorkValues& work) {
  if (field == FieldChildIndicator || (lastIndicator == 1 && field != FieldGrandchildIndicator)) {
    work.ChildIndicator = "X";
    row.ChildIndicator = "X";
    work.ChildColumnPresent = true;
    if (field == FieldChildIndicator) lastIndicator = 1;
    return;
  }
  if (field == FieldGrandchildIndicator || lastIndicator == 2) {
    work.GrandchildIndicator = "X";
    row.GrandchildIndicator = "X";
    work.GrandchildColumnPresent = true;
    lastIndicator = 2;
  }
}

// One value of a worksheet row, by its data field; the row also keeps the
// containers' types and numbers as the worksheet gives them. `lastIndicator`
// notes the child (1) or grandchild (2) number column last visited.
void UseWorksheetValue(const FolderLabelSettings& f, RowsAndContainers& rows, int16_t field, const std::string& value,
                       int& lastIndicator, RowDates& dates, SourceRow& row, RowWorkValues& work) {
  if (UseCommonValue(row, work, field, value)) return;
  switch (field) {
    case FieldChildType:
      rows.CurrentChildType = value;
      row.ChildType = value;
      break;
    case FieldChildIndicator:
      work.ChildIndicator = value;
      row.ChildIndicator = value;
      work.ChildColumnPresent = true;
      lastIndicator = 1;
      break;
    case FieldTopContainerType:
      rows.CurrentTopContainerType = value;
      row.TopContainerType = value;
      break;
    case FieldTopContainerIndicator:
      work.TopIndicator = value;
      row.TopContainerIndicator = value;
      break;
    case FieldTitlePart1:
    case FieldTitlePart2: {
      std::string piece = ReplaceAll(value, "&amp;", "&");
      if (!piece.empty()) JoinTitle(f, row.Title, piece);
      row.Title = MarkupToRtf(row.Title);
      break;
    }
    case FieldTitleExtension: work.TitleExtension = MarkupToRtf(value); break;
    case FieldGrandchildIndicator:
      work.GrandchildIndicator = value;
      row.GrandchildIndicator = value;
      work.GrandchildColumnPresent = true;
      lastIndicator = 2;
      break;
    case FieldGrandchildType:
      rows.CurrentGrandchildType = value;
      row.GrandchildType = value;
      break;
    case FieldDateBegin: dates.Begin = value; break;
    case FieldDateEnd: dates.End = value; break;
    case FieldDateExpression: dates.Expression = value; break;
    default: break;
  }
}

// The cells of the current row, column by column of the map; in the export
// layout the title column is the hierarchy step. False when the row is
// passed over.
bool ReadWorksheetCells(ReaderParts p, const ArchivesSpaceHooks& as, int& lastIndicator, RowDates& dates,
                        SourceRow& row, RowWorkValues& work) {
  const SourceState& source = p.Source;
  std::string value;
  for (int i = 0; i < kColumnMapSize; ++i) {
    const ColumnMapEntry& e = p.Settings.Values.ColumnMap[static_cast<size_t>(i)];
    if (e.ColumnLetter.empty()) continue;
    if (source.AsExportWorkbook && e.DataField == FieldTitlePart1) {
      bool series = false;
      if (!HierarchyStep(p, as, row, dates.Consumed, series)) return false;
      continue;
    }
    bool readable = source.Worksheet != nullptr && source.Worksheet->CellText(e.ColumnLetter, source.CurrentRow, value);
    if (!readable) {
      value.clear();
      UseUnreadableCell(e.DataField, lastIndicator, row, work);
      continue;
    }
    UseWorksheetValue(p.Settings.Theme.FolderLabels, p.Rows, e.DataField, value, lastIndicator, dates, row, work);
  }
  return true;
}

// Container types the row left empty take the theme's captions.
void TakeDefaultTypes(const ThemeGeneralSettings& g, RowsAndContainers& rows) {
  if (rows.CurrentTopContainerType.empty()) rows.CurrentTopContainerType = g.DefaultBoxCaption;
  if (rows.CurrentChildType.empty()) rows.CurrentChildType = g.DefaultFolderCaption;
  if (rows.CurrentGrandchildType.empty()) rows.CurrentGrandchildType = g.DefaultGrandchildCaption;
}

// Dates from columns of their own follow the title (the expression, or the
// begin and end dates in the theme's range style), unless the hierarchy step
// has used them.
void AppendRowDates(const FolderLabelSettings& f, const RowDates& dates, std::string& title) {
  if (dates.Consumed) return;
  if (!dates.Expression.empty()) {
    title += ", " + dates.Expression;
  } else if (!dates.Begin.empty()) {
    const char* joiner = "";
    const char* between = "";
    if (dates.End.empty()) {
      title += ", " + dates.Begin;
    } else if (DateRangeParts(f.DateRangeSeparator, joiner, between)) {
      title += joiner + dates.Begin + between + dates.End;
    }
  }
}

// The next worksheet row that gives a label (rows passed over and, in the
// export layout, rows without a top container are skipped). It takes the
// run for the container step.
void WorksheetStep(RunContext& run, SourceRow& row, RowWorkValues& work) {
  int lastIndicator = 0;  // 1 child, 2 grandchild indicator visited in this call
  for (;;) {
    ClearWorksheetRow(run.Rows, row, work);
    RowDates dates;
    if (!NextWorksheetRow(run, row)) return;
    if (!ReadWorksheetCells(run, run.As, lastIndicator, dates, row, work)) continue;
    TakeDefaultTypes(run.Theme.General, run.Rows);
    AppendRowDates(run.Theme.FolderLabels, dates, row.Title);
    if (run.Source.AsExportWorkbook && work.TopIndicator.empty()) continue;
    if (ContainerStep(run, row, work, true)) return;
  }
}

void SortedRowStep(RunContext& run, SourceRow& row, RowWorkValues& work) {
  RowParserState& st = run.Source.RowParser;
  const int64_t count = static_cast<int64_t>(run.Source.SortedRows.size());
  ++st.SortedRowIndex;
  if (st.SortedRowIndex > count) {
    row.EndOfData = true;
    return;
  }
  if (st.SortedRowIndex > 5) {
    std::string t = RoundedPercent(st.SortedRowIndex, count, 1).Text();
    size_t p = t.find('.');
    if (p == std::string::npos) {
      p = t.size();
      t += ".0";
    } else if (p == 0) {
      t = "0" + t;
      p = 1;
    }
    if (st.LastProgressText.empty() || st.LastProgressText != t) {
      st.LastProgressText = t;
      if (run.Ui != nullptr) run.Ui->ProgressLabel(2, t.substr(0, p));
    }
  }
  // The kept fields straight into the row (its sort key is the container
  // step's to make); the title and its own part become RTF.
  run.Source.SortedRows.Load(static_cast<size_t>(st.SortedRowIndex - 1), row, false);
  row.Title = MarkupToRtf(row.Title);
  if (!row.OwnTitle.empty()) {
    row.OwnTitle = MarkupToRtf(row.OwnTitle);
    if (!row.Title.ends_with(row.OwnTitle)) row.OwnTitle.clear();
  }
  run.Rows.CurrentTopContainerType = row.TopContainerType;
  run.Rows.CurrentChildType = row.ChildType;
  run.Rows.CurrentGrandchildType = row.GrandchildType;
  work.TopIndicator = row.TopContainerIndicator;
  work.ChildIndicator = row.ChildIndicator;
  work.GrandchildIndicator = row.GrandchildIndicator;
  work.ChildColumnPresent = true;
  work.GrandchildColumnPresent = !row.GrandchildType.empty();
  const ThemeGeneralSettings& g = run.Theme.General;
  if (run.Rows.CurrentTopContainerType.empty() && !work.TopIndicator.empty())
    run.Rows.CurrentTopContainerType = g.DefaultBoxCaption;
  if (run.Rows.CurrentChildType.empty() && !work.ChildIndicator.empty())
    run.Rows.CurrentChildType = g.DefaultFolderCaption;
  if (run.Rows.CurrentGrandchildType.empty() && !work.GrandchildIndicator.empty())
    run.Rows.CurrentGrandchildType = g.DefaultGrandchildCaption;
  ContainerStep(run, row, work, false);
}

}  // namespace

int32_t SplitSourceFields(std::string_view line, bool tabbed, int32_t maxFields, std::vector<std::string>& fields) {
  if (maxFields <= 0) {
    fields.clear();
    return 0;
  }
  // The strings already in `fields` are written over, so a vector kept from
  // row to row keeps their buffers instead of allocating each field again.
  int32_t n = 0;
  auto put = [&fields, &n](std::string_view value) {
    if (static_cast<size_t>(n) < fields.size())
      fields[static_cast<size_t>(n)].assign(value.data(), value.size());
    else
      fields.emplace_back(value);
    ++n;
  };
  if (tabbed) {
    std::string_view rest = line;
    bool more = true;
    while (more && n < maxFields) {
      size_t tab = rest.find('\t');
      if (tab == std::string_view::npos) {
        put(rest);
        more = false;
      } else {
        put(rest.substr(0, tab));
        rest.remove_prefix(tab + 1);
      }
    }
  } else {
    std::string rest(line);
    std::string field;
    bool first = true;
    while ((first || !rest.empty()) && n < maxFields) {
      first = false;
      NextCsvField(rest, field);
      put(field);
    }
  }
  fields.resize(static_cast<size_t>(n));
  return n;
}

namespace {

// Whether a box-only candidate's type is one the theme treats as a folder
// (then the line is a folder's row after all). Seldom asked: kept out of the
// line loops, whose calls then set up none of its strings.
[[gnu::noinline]] bool TypeIsAFolder(const ThemeGeneralSettings& general, bool typeSeen, std::string_view typeText) {
  const std::string type = typeSeen ? gMarcRecord().NormString(RtfEscapesToUtf8(typeText), true, "V") : std::string();
  return general.TopContainerIsAFolderList.find(" " + type + " ") != std::string::npos;
}

// IsBoxOnlyLine for a TAB-delimited line: the fields are looked at where
// they lie in the line, one turn of the window for each.
bool IsBoxOnlyTabbedLine(const ThemeGeneralSettings& general, RunPorts& ports, std::string_view line,
                         int32_t typeColumn, int32_t lowColumn, int32_t highColumn, int32_t need) {
  std::string_view typeText;
  bool typeSeen = false;
  bool lowFilled = false;
  size_t from = 0;
  for (int32_t n = 1; n <= need; ++n) {
    ports.Yield();
    const size_t tab = FindTab(line, from);
    const bool ended = tab == std::string_view::npos;
    const std::string_view field(line.data() + from, (ended ? line.size() : tab) - from);
    if (n == typeColumn) {
      typeSeen = true;
      typeText = field;
    }
    if (n == lowColumn && !field.empty()) lowFilled = true;
    if (n == highColumn) {
      if (!field.empty()) return false;
      return !(lowFilled && general.TopContainerIsAFolderOption && TypeIsAFolder(general, typeSeen, typeText));
    }
    if (ended) break;
    from = tab + 1;
  }
  return true;
}

// IsBoxOnlyLine for a comma-separated line: the fields are unquoted one by
// one; the type column's text, once passed, is kept as a copy. Kept out of
// IsBoxOnlyLine, so that the TAB-delimited lines' calls do not set up its
// strings.
[[gnu::noinline]] bool IsBoxOnlyCsvLine(const ThemeGeneralSettings& general, RunPorts& ports, std::string_view line,
                                        int32_t typeColumn, int32_t lowColumn, int32_t highColumn, int32_t need) {
  std::string typeCopy;
  bool typeSeen = false;
  int32_t n = 0;
  bool lowFilled = false;
  std::string rest(line);
  std::string field;
  bool ended = false;
  while (n < need && !ended) {
    ports.Yield();
    NextCsvField(rest, field);
    if (rest.empty()) ended = true;
    ++n;
    if (n == typeColumn) {
      typeSeen = true;
      typeCopy = field;
    }
    if (n == lowColumn && !field.empty()) lowFilled = true;
    if (n == highColumn) {
      if (!field.empty()) return false;
      return !(lowFilled && general.TopContainerIsAFolderOption && TypeIsAFolder(general, typeSeen, typeCopy));
    }
  }
  return true;
}

}  // namespace

bool IsBoxOnlyLine(const ThemeGeneralSettings& general, bool tabbed, RunPorts& ports, std::string_view line,
                   int32_t typeColumn, int32_t lowColumn, int32_t highColumn) {
  const int32_t need = std::min(std::max({typeColumn, lowColumn, highColumn}), 26);
  return tabbed ? IsBoxOnlyTabbedLine(general, ports, line, typeColumn, lowColumn, highColumn, need)
                : IsBoxOnlyCsvLine(general, ports, line, typeColumn, lowColumn, highColumn, need);
}

void PackRowFields(int mode, std::string& line, std::string (&f)[9]) {
  if (mode == 1) {
    line = f[0];
    for (int i = 1; i < 9; ++i) {
      line += '\t';
      line += f[i];
    }
  } else if (mode == 2) {
    for (int i = 0; i < 9; ++i) SplitOffHead(line, f[i], "\t");
  }
}

bool IsRestrictedFlag(std::string_view text) {
  if (text.empty()) return false;
  Utf8MarcRecordClass& m = gMarcRecord();
  if (m.IsTrue(text)) return true;
  std::string n = m.NormString(text, true, "V");
  return n.starts_with("REST");
}

void ReadNextSourceRow(RunContext& run, SourceRow& row) {
  RowParserState& st = run.Source.RowParser;
  if (!st.ListParsed) {
    st.ListParsed = true;
    ParseTopContainerList(run, st.TopContainerWalk, st.TopContainerSqlList, st.ListedTopContainerCount);
    if (st.ListedTopContainerCount > 0) st.FilterActive = true;
  }
  ClearSourceRow(row);
  RowWorkValues work;
  switch (run.Source.RowSource) {
    case RowSourceTextFile: TextStep(run, row, work); break;
    case RowSourceSpreadsheet: WorksheetStep(run, row, work); break;
    case RowSourceSortedRows: SortedRowStep(run, row, work); break;
    default: return;
  }
  ExitStep(run.Rows, row);
}

}  // namespace vellory
