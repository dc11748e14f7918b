#include "labels/containers.h"

#include <algorithm>
#include <cstring>

#include "labels/caption_rtf.h"
#include "labels/run_context.h"
#include "marc/marc_record_global.h"
#include "platform/ascii.h"
#include "text/module_utils.h"

namespace vellory {

namespace {

constexpr const char* kNbsp = "\\u160?";
constexpr const char* kThreeNbsp = "\\u160?\\u160?\\u160?";
// The most blanks a blank box number is given (the window allows far fewer).
constexpr int32_t kMostBlankSpaces = 100;

std::string Styled(const RunValues& values, int entry, std::string_view text) {
  const DataFieldStyle& st = values.DataFieldStyles[static_cast<size_t>(entry)];
  std::string out;
  out.reserve(st.StyleOn.size() + text.size() + st.StyleOff.size());
  out += st.StyleOn;
  out += text;
  out += st.StyleOff;
  return out;
}

// The same, appended to `out` (which must not hold `text`): container lines
// are built in place, with no string made per piece.
void AppendStyled(std::string& out, const RunValues& values, int entry, std::string_view text) {
  const DataFieldStyle& st = values.DataFieldStyles[static_cast<size_t>(entry)];
  if (!st.StyleOn.empty()) out.append(st.StyleOn);
  out.append(text);
  if (!st.StyleOff.empty()) out.append(st.StyleOff);
}

// Splits a container type and number given in one value. False (and the
// value left whole) when it does not end in a digit or holds no type part.
bool SplitCaptionPlusNumber(std::string& combined, std::string& type, std::string& indicator) {
  if (combined.empty()) return false;
  char last = combined.back();
  if (last < '0' || last > '9') return false;
  size_t p = combined.find_last_not_of("0123456789 ./:");
  if (p == std::string::npos) return false;
  type = combined.substr(0, p + 1);
  indicator = combined.substr(p + 1);
  combined.clear();
  return true;
}

void AddSeriesTitle(RunContext& run, const std::string& type, const std::string& indicator) {
  std::string key = TopContainerKey(type, indicator);
  auto it = run.Rows.ContainerSeriesIndex.find(key);
  int32_t index;
  if (it == run.Rows.ContainerSeriesIndex.end()) {
    run.Rows.ContainerSeries.push_back(ContainerSeriesList{{}, key});
    index = static_cast<int32_t>(run.Rows.ContainerSeries.size());
    run.Rows.ContainerSeriesIndex.emplace(key, index);
  } else {
    index = it->second;
  }
  if (index < 1 || index > static_cast<int32_t>(run.Rows.ContainerSeries.size())) return;
  std::vector<std::string>& titles = run.Rows.ContainerSeries[static_cast<size_t>(index - 1)].SeriesTitles;
  for (const std::string& t : titles) {
    run.Yield();
    if (t == run.Rows.CleanTitle) return;
  }
  titles.push_back(run.Rows.CleanTitle);
}

}  // namespace

namespace {

// The text appended to `out`, filled on the left with "0" to `width`
// characters (never cut), as PadLeftTo(text, width, "0") gives it.
void AppendZeroPadded(std::string& out, std::string_view text, size_t width) {
  if (text.size() < width) out.append(width - text.size(), '0');
  out.append(text);
}

// TopContainerKey written into `key` in place, so a key kept from row to row
// keeps its buffer: its size set once, the pieces copied into place. Neither
// view may point into `key`.
void AssignTopContainerKey(std::string& key, std::string_view type, std::string_view indicator) {
  const size_t zeros = indicator.size() < 5 ? 5 - indicator.size() : 0;
  key.resize(type.size() + 1 + zeros + indicator.size());
  char* w = key.data();
  if (!type.empty()) std::memcpy(w, type.data(), type.size());
  w += type.size();
  *w++ = ':';
  std::memset(w, '0', zeros);
  if (!indicator.empty()) std::memcpy(w + zeros, indicator.data(), indicator.size());
}

}  // namespace

std::string TopContainerKey(std::string_view type, std::string_view indicator) {
  std::string key;
  AssignTopContainerKey(key, type, indicator);
  return key;
}

std::string PadLeftTo(std::string_view text, int32_t width, std::string_view pad) {
  if (static_cast<int64_t>(text.size()) >= width || pad.empty()) return std::string(text);
  std::string out(static_cast<size_t>(width) - text.size(), pad[0]);
  out += text;
  return out;
}

void AppendIndicatorSortForm(std::string& out, std::string_view indicator, size_t width) {
  size_t digits = 0;
  while (digits < indicator.size() && indicator[digits] >= '0' && indicator[digits] <= '9') ++digits;
  if (digits == 0) {
    // No leading number: the indicator as a whole, filled with "0".
    AppendZeroPadded(out, indicator, width);
    return;
  }
  size_t first = 0;
  while (first + 1 < digits && indicator[first] == '0') ++first;
  const std::string_view number = indicator.substr(first, digits - first);
  // A number longer than the width sorts after every shorter one: one ":"
  // (after "9") for each digit past the width, then its digits.
  if (number.size() > width) out.append(number.size() - width, ':');
  AppendZeroPadded(out, number, width);
  out.append(indicator.substr(digits));
}

std::string IndicatorSortForm(std::string_view indicator, size_t width) {
  std::string out;
  AppendIndicatorSortForm(out, indicator, width);
  return out;
}

namespace {

// One level of a sort key appended to `key`: the upper-cased type, ":", the
// indicator's sort form (its leading number filled to 5 digits).
void AppendSortKeyLevel(std::string& key, std::string_view type, std::string_view number) {
  const size_t at = key.size();
  key.append(type);
  for (size_t i = at; i < key.size(); ++i) key[i] = UpperAscii(key[i]);
  key += ':';
  AppendIndicatorSortForm(key, number, 5);
}

// The sort key written into `key` in place, so a key kept from row to row
// keeps its buffer. None of the views may point into `key`.
void AssignContainerSortKey(std::string& key, std::string_view type1, std::string_view number1, std::string_view type2,
                            std::string_view number2, std::string_view type3, std::string_view number3) {
  key.clear();
  AppendSortKeyLevel(key, type1, number1);
  if (!type2.empty()) {
    key += ' ';
    AppendSortKeyLevel(key, type2, number2);
    if (!type3.empty()) {
      key += ' ';
      AppendSortKeyLevel(key, type3, number3);
    }
  }
}

}  // namespace

std::string ContainerSortKey(std::string_view type1, std::string_view number1, std::string_view type2,
                             std::string_view number2, std::string_view type3, std::string_view number3) {
  std::string key;
  AssignContainerSortKey(key, type1, number1, type2, number2, type3, number3);
  return key;
}

int32_t AddBoxRecord(RunValues& values, const SourceState& source, std::string_view type, std::string_view indicator,
                     bool isBlankNumberBox, std::string_view boxTitle1, std::string_view boxTitle2,
                     std::string_view boxTitle3) {
  if (type == "Folder") return 0;
  std::vector<BoxLabelRecord>& boxes = values.BoxLabels;
  if (boxes.empty()) boxes.resize(26);  // the template and 25 records
  ++values.BoxLabelCount;
  if (values.BoxLabelCount >= static_cast<int32_t>(boxes.size())) {
    // The records grow 25 at a time. Room for them is reserved once for as
    // many boxes as the source has rows (the pre-scan counted them; at most
    // 262,144): a reservation the records do not use costs address space,
    // not memory, and the records are never moved. Beyond it room grows by
    // half.
    if (boxes.capacity() < boxes.size() + 25) {
      size_t room = boxes.size() + 25 + boxes.size() / 2;
      const size_t rows = static_cast<size_t>(std::clamp<int64_t>(source.FolderLabelCount, 0, 1 << 18)) + 26;
      boxes.reserve(std::max(room, rows));
    }
    boxes.resize(boxes.size() + 25);
  }
  BoxLabelRecord& r = boxes[static_cast<size_t>(values.BoxLabelCount)];
  boxes[0].Lines.Share();  // the box shares the template's lines until it changes one
  r = boxes[0];
  r.TopContainerType = std::string(type);
  r.TopContainerIndicator = std::string(indicator);
  r.IsBlankNumberBox = isBlankNumberBox;
  r.BoxTitle1 = std::string(boxTitle1);
  r.BoxTitle2 = std::string(boxTitle2);
  r.BoxTitle3 = std::string(boxTitle3);
  return values.BoxLabelCount;
}

void AddTopContainer(RunContext& run, std::string_view type, int32_t boxTitleCount, std::string_view boxTitle1,
                     std::string_view boxTitle2, std::string_view boxTitle3, std::string_view indicator) {
  if (TrimBlanks(indicator).empty()) return;
  RowsAndContainers& rows = run.Rows;
  type = TrimBlanks(type);
  // The current type is trimmed too; `type` is often that very string, so
  // it is kept as a copy of its own before the current type changes.
  std::string typeKept;
  const std::string_view current = TrimBlanks(rows.CurrentTopContainerType);
  if (current.size() != rows.CurrentTopContainerType.size()) {
    typeKept.assign(type);
    type = typeKept;
    rows.CurrentTopContainerType = std::string(current);
  }
  // Escaped letters are compared as letters, so "Bo\\u238?te" and
  // "BO\\u206?TE" name one box as "Box" and "BOX" do.
  TopContainerKeyMemo& memo = rows.LastTopContainerKey;
  if (memo.Key.empty() || memo.Type != type || memo.Indicator != indicator) {
    memo.Type.assign(type);
    memo.Indicator.assign(indicator);
    gMarcRecord().NormStringInto(RtfEscapesToUtf8(type), true, "V", memo.Key);
    memo.Key += ' ';
    AppendZeroPadded(memo.Key, indicator, 8);
  }
  const std::string& key = memo.Key;
  if (rows.TopContainers.find(key) != rows.TopContainers.end()) return;
  if (boxTitleCount == 2 && boxTitle1.empty() && !boxTitle2.empty()) boxTitle1 = rows.LastBoxText1;
  if (boxTitle1.data() != rows.LastBoxText1.data()) rows.LastBoxText1.assign(boxTitle1);
  std::string shown(type);
  shown += ' ';
  AppendZeroPadded(shown, indicator, 8);
  rows.TopContainers.emplace(key, shown);
  int32_t added = AddBoxRecord(run.Values, run.Source, type, indicator, false, boxTitle1, boxTitle2, boxTitle3);
  if (added > 0) {
    BoxLabelRecord& r = run.Values.BoxLabels[static_cast<size_t>(added)];
    r.SortKey = std::move(shown);
    AssignTopContainerKey(r.ContainerKey, type, indicator);
  }
}

namespace {

// A row without a container number (or without a title and box titles)
// counts as empty; after five of them the parser takes the row anyway.
bool CountEmptyRow(RowWorkValues& work) {
  ++work.EmptyRowCount;
  if (work.EmptyRowCount > 5) work.Accepted = true;
  return false;
}

// The theme's blank numbers: a blank folder or item number is three
// no-break spaces, a blank box number the theme's count of them; a number
// given as "0", or missing from a column that is there, is a blank number.
void ApplyBlankNumbers(RunContext& run, SourceRow& row, RowWorkValues& work) {
  ThemeGeneralSettings& g = run.Theme.General;
  // Compared as views: the sizes first, then the octets.
  const bool topIsFolder = std::string_view(run.Rows.CurrentTopContainerType) == "Folder";
  if (g.GrandchildNumberBlank) {
    work.GrandchildIndicator = kThreeNbsp;
  } else if (std::string_view(work.GrandchildIndicator) == "0" ||
             (work.GrandchildIndicator.empty() && work.GrandchildColumnPresent && !topIsFolder)) {
    work.GrandchildNumberBlank = true;
  }
  if (g.FolderNumberBlank) {
    work.ChildIndicator = kThreeNbsp;
  } else if (std::string_view(work.ChildIndicator) == "0" ||
             (work.ChildIndicator.empty() && work.ChildColumnPresent && !topIsFolder)) {
    work.ChildNumberBlank = true;
    if (g.FolderBlankProduceOnlyBoxLabel) row.BoxOnly = true;
  }
  if (g.BoxNumberBlank) {
    int32_t n = std::clamp<int32_t>(g.BoxLabelBlankSpace, 0, kMostBlankSpaces);
    if (n != g.BoxLabelBlankSpace && !run.Captions.TracedOversizedBlankSpace) {
      run.Captions.TracedOversizedBlankSpace = true;
      run.Trace("Blanks for a blank box number: " + std::to_string(g.BoxLabelBlankSpace) + " is outside 0 to " +
                std::to_string(kMostBlankSpaces) + "; " + std::to_string(n) + " used");
    }
    work.TopIndicator.clear();
    for (int32_t i = 0; i < n; ++i) work.TopIndicator += kNbsp;
  }
}

// The container types and numbers of values that give both in one, and the
// box number carried from the row before when the row gives only a folder
// number. False when the row has no box and no folder number.
bool SplitContainerValues(RowsAndContainers& rows, RowWorkValues& work) {
  if (!work.TopCaptionPlusNumber.empty()) {
    SplitCaptionPlusNumber(work.TopCaptionPlusNumber, rows.CurrentTopContainerType, work.TopIndicator);
  } else if (!work.TopIndicator.empty()) {
    rows.LastTopContainerNumber = work.TopIndicator;
  } else if (!work.ChildIndicator.empty()) {
    work.TopIndicator = rows.LastTopContainerNumber;
  } else {
    return false;
  }
  SplitCaptionPlusNumber(work.GrandchildCaptionPlusNumber, rows.CurrentGrandchildType, work.GrandchildIndicator);
  SplitCaptionPlusNumber(work.ChildCaptionPlusNumber, rows.CurrentChildType, work.ChildIndicator);
  return true;
}

// The row's top container is a folder when the theme lists its type and the
// row has no folder number; any other top container is registered as a box.
void RegisterTopContainer(RunContext& run, const RowWorkValues& work) {
  const ThemeGeneralSettings& g = run.Theme.General;
  if (g.TopContainerIsAFolderOption && work.ChildIndicator.empty() &&
      g.TopContainerIsAFolderList.find(
          " " + gMarcRecord().NormString(RtfEscapesToUtf8(run.Rows.CurrentTopContainerType), true, "V") + " ") !=
          std::string::npos) {
    run.Rows.RowTopContainerIsFolder = true;
  } else {
    AddTopContainer(run, run.Rows.CurrentTopContainerType, work.BoxTitleCount, work.BoxTitle1, work.BoxTitle2,
                    work.BoxTitle3, work.TopIndicator);
  }
}

// The title extension in its lead and follow; an empty "()" at the end goes.
void ExtendTitle(const FolderLabelSettings& f, const RowWorkValues& work, std::string& title) {
  if (!work.TitleExtension.empty()) {
    title += f.TitleExtensionLead;
    title += work.TitleExtension;
    title += f.TitleExtensionFollow;
  }
  if (title.ends_with("()")) {
    title.resize(title.size() >= 3 ? title.size() - 3 : 0);
  }
}

// A container of another resource (in a resource walk) shows its series, and
// the series number and collection title become that resource's.
void ApplyContainerResource(RunContext& run, RowWorkValues& work) {
  ThemeGeneralSettings& g = run.Theme.General;
  auto res = run.Rows.ContainerResources.find(work.ContainerLookupKey);
  if (res == run.Rows.ContainerResources.end()) return;
  size_t tab = res->second.find('\t');
  std::string id = res->second.substr(0, tab);
  std::string name = tab == std::string::npos ? std::string() : res->second.substr(tab + 1);
  if (id != g.SeriesNumber) {
    work.TopIndicator += " (series " + g.AsSourceEadIdentifier + ")";
    g.SeriesNumber = id;
    g.CollectionTitle = name;
  }
}

// The container line of an export workbook's row ("Box 3, Folder 12"), and
// its sort key.
void ExportContainerLine(const RunValues& values, const RowsAndContainers& rows, SourceRow& row,
                         const RowWorkValues& work) {
  Utf8MarcRecordClass& m = gMarcRecord();
  std::string& line = row.ContainerLine;
  line = Styled(values, 1, UCaseFirstWordRtf(rows.CurrentTopContainerType)) + " " + work.TopIndicator;
  row.SortKey = m.NormString(rows.CurrentTopContainerType, true, "V") + " " + IndicatorSortForm(work.TopIndicator, 10);
  if (!work.ChildIndicator.empty() || !work.GrandchildIndicator.empty()) {
    line += ", " + Styled(values, 3, UCaseFirstWordRtf(rows.CurrentChildType)) + " " + work.ChildIndicator;
    row.SortKey +=
        " " + m.NormString(rows.CurrentChildType, true, "V") + " " + IndicatorSortForm(work.ChildIndicator, 10);
  }
  if (!work.GrandchildIndicator.empty()) {
    line += ", " + Styled(values, 8, UCaseFirstWordRtf(rows.CurrentGrandchildType)) + " " + work.GrandchildIndicator;
    row.SortKey += " " + m.NormString(rows.CurrentGrandchildType, true, "V") + " " +
                   IndicatorSortForm(work.GrandchildIndicator, 10);
  }
}

// Copies a piece to w and returns the end of the copy (nothing for an
// empty piece).
char* PutPiece(char* w, std::string_view piece) {
  if (piece.empty()) return w;
  std::memcpy(w, piece.data(), piece.size());
  return w + piece.size();
}

// One part of a container line: the type and the number, each in its field
// style, with a blank between.
struct StyledPart {
  const DataFieldStyle& Type;
  std::string_view TypeText;
  const DataFieldStyle& Number;
  std::string_view NumberText;

  size_t Size() const {
    return Type.StyleOn.size() + TypeText.size() + Type.StyleOff.size() + 1 + Number.StyleOn.size() +
           NumberText.size() + Number.StyleOff.size();
  }
  char* Put(char* w) const {
    w = PutPiece(PutPiece(PutPiece(w, Type.StyleOn), TypeText), Type.StyleOff);
    *w++ = ' ';
    return PutPiece(PutPiece(PutPiece(w, Number.StyleOn), NumberText), Number.StyleOff);
  }
};

// The container line from separate type and number values: each part in its
// field style, blank numbers leaving out their part. The line's size is set
// once and its pieces copied into place.
void StyledContainerLine(const RunValues& values, const RowsAndContainers& rows, const std::string& sep,
                         std::string& line, const RowWorkValues& work) {
  const auto& styles = values.DataFieldStyles;
  const StyledPart top{styles[1], rows.CurrentTopContainerType, styles[2], work.TopIndicator};
  const StyledPart child{styles[3], rows.CurrentChildType, styles[4], work.ChildIndicator};
  const StyledPart grand{styles[8], rows.CurrentGrandchildType, styles[9], work.GrandchildIndicator};
  const bool withChild = !(work.ChildIndicator.empty() || work.ChildNumberBlank);
  const bool withGrand = withChild && !(work.GrandchildIndicator.empty() || work.GrandchildNumberBlank);
  size_t size = top.Size();
  if (withChild) size += sep.size() + child.Size();
  if (withGrand) size += sep.size() + grand.Size();
  line.resize(size);
  char* w = top.Put(line.data());
  if (withChild) w = child.Put(PutPiece(w, sep));
  if (withGrand) grand.Put(PutPiece(w, sep));
}

// The row's container line: the combined values joined by the separator, or
// a line built from the types and numbers (then also the series title of the
// box, the container's resource, the row's container key and sort key).
void ComposeContainerLine(RunContext& run, SourceRow& row, RowWorkValues& work) {
  const RunValues& values = run.Values;
  const std::string& sep = run.Theme.FolderLabels.BoxFolderSeparator;
  const std::string& top = work.TopCaptionPlusNumber;
  const std::string& child = work.ChildCaptionPlusNumber;
  const std::string& grand = work.GrandchildCaptionPlusNumber;
  std::string& line = row.ContainerLine;
  if (!top.empty() && !child.empty()) {
    line.assign(top).append(sep).append(child);
    if (!grand.empty()) line.append(sep).append(grand);
  } else if (!top.empty()) {
    line.assign(top).append(sep);
    AppendStyled(line, values, 3, run.Rows.CurrentChildType);
    line += ' ';
    AppendStyled(line, values, 4, work.ChildIndicator);
  } else if (!child.empty()) {
    line.clear();
    AppendStyled(line, values, 1, run.Rows.CurrentTopContainerType);
    line += ' ';
    AppendStyled(line, values, 2, work.TopIndicator);
    line.append(sep).append(child);
  } else {
    if (run.Values.BoxText1Used && run.Rows.RowIsSeries)
      AddSeriesTitle(run, run.Rows.CurrentTopContainerType, work.TopIndicator);
    // The lookup key is made only when there are containers of other
    // resources to look it up among (a resource walk's).
    if (!run.Rows.ContainerResources.empty()) {
      AssignContainerSortKey(work.ContainerLookupKey, run.Rows.CurrentTopContainerType, work.TopIndicator,
                             run.Rows.CurrentChildType, work.ChildIndicator, run.Rows.CurrentGrandchildType,
                             work.GrandchildIndicator);
      ApplyContainerResource(run, work);
    }
    AssignTopContainerKey(row.ContainerKey, run.Rows.CurrentTopContainerType, work.TopIndicator);
    if (run.Source.AsExportWorkbook)
      ExportContainerLine(values, run.Rows, row, work);
    else
      StyledContainerLine(values, run.Rows, sep, line, work);
  }
}

// A line that ends in a child type without a number loses its child part.
// Whether the text is blank once its character references are converted:
// without "&" that text only loses its line ends and turns braces into
// escapes, so the text is looked at as it stands.
bool BlankAfterEntities(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return text.find_first_not_of(" \r\n") == std::string_view::npos;
  return TrimBlanks(EntitiesToRtf(text)).empty();
}

void DropNumberlessChildPart(const std::string& childType, std::string& line) {
  if (childType.empty()) return;
  const size_t slash = line.find('/');
  if (slash == std::string::npos) return;
  // A short type is looked for directly; a long one by Rat, whose search
  // stays linear in the line.
  size_t at;
  if (childType.size() <= 16) {
    // Without "&" after the slash, the text after the type can be blank
    // only when the line, its blanks and line ends left off, ends in the
    // type's last octet: a line that does not is kept as it is, unsearched.
    size_t end = line.size();
    while (end > slash + 1 && (line[end - 1] == ' ' || line[end - 1] == '\r' || line[end - 1] == '\n')) --end;
    if (line[end - 1] != childType.back() && line.find('&', slash) == std::string::npos) return;
    at = line.rfind(childType);
    if (at == std::string::npos) return;
  } else {
    const int64_t p = gMarcRecord().Rat(line, childType);
    if (p <= 0) return;
    at = static_cast<size_t>(p - 1);
  }
  std::string_view after = std::string_view(line).substr(at + childType.size());
  if (BlankAfterEntities(after)) {
    line.resize(slash);
    if (line.ends_with("  ")) line.pop_back();
  }
}

}  // namespace

bool BuildContainerFields(RunContext& run, SourceRow& row, bool filterActive, RowWorkValues& work) {
  work.Accepted = false;
  if (filterActive &&
      run.Theme.General.AsOnlyTheseTopContainers.find("\t" + work.TopIndicator + "\t") == std::string::npos)
    return true;
  run.Rows.RowTopContainerIsFolder = false;
  row.BoxOnly = false;

  ApplyBlankNumbers(run, row, work);
  if (!SplitContainerValues(run.Rows, work)) return CountEmptyRow(work);
  if (row.Title.empty()) {
    if (work.BoxTitleCount > 0) {
      AddTopContainer(run, run.Rows.CurrentTopContainerType, work.BoxTitleCount, work.BoxTitle1, work.BoxTitle2,
                      work.BoxTitle3, work.TopIndicator);
      return false;
    }
    return CountEmptyRow(work);
  }
  RegisterTopContainer(run, work);
  ExtendTitle(run.Theme.FolderLabels, work, row.Title);
  ComposeContainerLine(run, row, work);
  DropNumberlessChildPart(run.Rows.CurrentChildType, row.ContainerLine);
  work.Accepted = true;
  return false;
}

void ParseTopContainerList(RunContext& run, bool& topContainerWalk, std::string& sqlList, int32_t& count) {
  Utf8MarcRecordClass& m = gMarcRecord();
  if (m.NormString(sqlList, true, "V") == "TEXT1") sqlList.clear();
  std::string& setting = run.Theme.General.AsOnlyTheseTopContainers;
  // The list box's stock text "Text1" (a box the user never filled) names
  // no container: taken as a list it would leave every container out.
  if (m.NormString(setting, true, "V") == "TEXT1") setting.clear();
  if (setting.empty()) return;
  run.Rows.TopContainerListSet = true;
  std::string lookup;
  if (setting[0] == '\t') {
    // Already in its lookup form (the ArchivesSpace fetch parsed it first):
    // count its entries and keep it, so blanks inside entries survive.
    std::string_view rest(setting);
    rest.remove_prefix(1);
    while (!rest.empty()) {
      run.Yield();
      size_t tab = rest.find('\t');
      if (tab == std::string_view::npos) break;
      ++count;
      rest.remove_prefix(tab + 1);
    }
    lookup = setting;
  } else {
    if (setting[0] == '*' || setting.find(" *") != std::string::npos) topContainerWalk = true;
    std::string text = m.RemoveRepeatedCharacters(setting, " ");
    text = std::string(TrimBlanks(text));
    text.erase(std::remove(text.begin(), text.end(), '*'), text.end());
    std::string rest = text;
    std::string head;
    while (!rest.empty()) {
      run.Yield();
      SplitOffHead(rest, head, " ");
      ++count;
    }
    lookup = "\t";
    for (char c : text) lookup += (c == ' ') ? '\t' : c;
    lookup += '\t';
    std::replace(lookup.begin(), lookup.end(), '_', ' ');
    setting = lookup;
  }
  // The quoted list: 'a', 'b', 'c'.
  std::string inner = lookup.substr(1, lookup.size() >= 2 ? lookup.size() - 2 : 0);
  std::string quoted = "'";
  for (char c : inner) {
    if (c == '\t') {
      quoted += "', '";
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  sqlList = quoted;
}

}  // namespace vellory
