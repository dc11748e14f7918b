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
    title = std::string(piece);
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

std::string TypeValue(const std::string& value, const std::string& fallback, bool upper) {
  if (value.empty()) return fallback;
  if (upper) return UCaseFirstWordRtf(value);
  return value;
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
bool UseCommonValue(SourceRow& row, RowWorkValues& work, int16_t field, const std::string& value) {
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
void UseTextValue(RunContext& run, SourceRow& row, RowWorkValues& work, int16_t field, const std::string& value) {
  if (UseCommonValue(row, work, field, value)) return;
  const ThemeGeneralSettings& g = run.Theme.General;
  switch (field) {
    case FieldChildType:
      run.Rows.CurrentChildType = TypeValue(value, g.DefaultFolderCaption, g.FolderLabelUCase);
      break;
    case FieldChildIndicator:
      work.ChildColumnPresent = true;
      work.ChildIndicator = value;
      break;
    case FieldTopContainerType:
      run.Rows.CurrentTopContainerType = TypeValue(value, g.DefaultBoxCaption, g.BoxLabelUCase);
      break;
    case FieldTopContainerIndicator: work.TopIndicator = value; break;
    case FieldTitlePart1:
    case FieldTitlePart2: {
      std::string_view piece = TrimBlanks(value);
      if (!piece.empty()) JoinTitle(run.Theme.FolderLabels, row.Title, piece);
      break;
    }
    case FieldTitleExtension: work.TitleExtension = value; break;
    case FieldGrandchildIndicator:
      work.GrandchildColumnPresent = true;
      work.GrandchildIndicator = value;
      break;
    case FieldGrandchildType:
      run.Rows.CurrentGrandchildType = TypeValue(value, g.DefaultGrandchildCaption, g.GrandchildLabelUCase);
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

void TextStep(RunContext& run, SourceRow& row, RowWorkValues& work) {
  row.Title.clear();
  row.ContainerLine.clear();
  row.ResourceIdentifier.clear();
  row.ResourceName.clear();
  TextSourceFile& file = run.Source.TextSource;
  std::string line;
  for (;;) {
    if (!file.IsOpen() || file.AtEnd()) {
      row.EndOfData = true;
      return;
    }
    ++run.Source.CurrentRow;
    if (run.Source.CurrentRow > 5 && run.Source.CurrentRow % 50 == 0) {
      run.Caption("Folder " + std::to_string(run.Source.CurrentRow) + "/" + std::to_string(run.Source.LastDataRow));
    }
    std::string_view raw = file.NextLine();
    if (run.Source.RowsHaveResourceKey) {
      size_t tab = raw.find('\t');
      std::string key(raw.substr(0, tab));
      raw = tab == std::string_view::npos ? std::string_view{} : raw.substr(tab + 1);
      if (!key.empty()) {
        auto it = run.Rows.ResourceCaptions.find(key);
        if (it != run.Rows.ResourceCaptions.end()) {
          size_t t = it->second.find('\t');
          row.ResourceName = it->second.substr(0, t);
          row.ResourceIdentifier = t == std::string::npos ? std::string() : it->second.substr(t + 1);
        }
      }
    }
    line = MarkupToRtf(raw);
    if (line.find("&amp;") != std::string::npos) line = ReplaceAll(line, "&amp;", "&");
    if (line.size() >= 2 && line[0] == '%' && line[1] == '%') {
      size_t tab = line.find('\t');
      if (tab != std::string::npos) {
        std::string_view name(line.data(), tab);
        std::string value = line.substr(tab + 1);
        bool directive = true;
        if (name == "%%RESOURCE_NAME") {
          run.Source.DirectiveResourceName = value;
        } else if (name == "%%SERIES_NUMBER") {
          run.Source.DirectiveSeriesNumber = value;
          if (!run.Theme.General.SeriesNumber.empty() && run.Theme.General.SeriesNumber[0] == '%')
            run.Theme.General.SeriesNumber = value;
        } else if (name == "%%REPOSITORY_NAME") {
          run.Source.DirectiveRepositoryName = value;
        } else {
          directive = false;
        }
        if (directive) {
          if (file.AtEnd()) {
            row.EndOfData = true;
            return;
          }
          continue;
        }
      }
    }
    // The component identifier ends the line (directive lines, read above,
    // keep their whole value).
    if (run.ComponentIdInSeriesLine) {
      size_t tab = line.rfind('\t');
      if (tab != std::string::npos) {
        row.ComponentId = line.substr(tab + 1);
        line.resize(tab);
      }
    }
    if (run.Source.TextNumberColumnLow > 0 && run.Source.TextNumberColumnHigh > 0 &&
        IsBoxOnlyLine(run.Theme.General, run.Source.TextSourceTabbed, run, line, run.Source.TextTypeColumn,
                      run.Source.TextNumberColumnLow, run.Source.TextNumberColumnHigh)) {
      continue;
    }
    break;
  }

  if (run.Source.TextSourceKind == TextSourceAsDataFile) {
    std::string f[9];
    PackRowFields(2, line, f);
    run.Rows.CurrentTopContainerType = f[0];
    work.TopIndicator = f[1];
    run.Rows.CurrentChildType = f[2];
    work.ChildIndicator = f[3];
    run.Rows.CurrentGrandchildType = f[4];
    work.GrandchildIndicator = f[5];
    row.Title = f[6];
    // A component identifier in the ninth field; one already cut from the
    // end of the line stays when that field is empty.
    if (!f[8].empty() || !run.ComponentIdInSeriesLine) row.ComponentId = f[8];
    row.Restricted = !f[7].empty() && gMarcRecord().IsTrue(f[7]);
    row.ContainerKey = TopContainerKey(run.Rows.CurrentTopContainerType, work.TopIndicator);
    ContainerStep(run, row, work, false);
    return;
  }

  std::vector<std::string> fields;
  SplitSourceFields(line, run.Source.TextSourceTabbed, HighestMappedColumn(run.Values), fields);
  static const std::string kEmpty;
  for (int32_t i = 0; i <= run.Values.ColumnMapLast && i < kColumnMapSize; ++i) {
    const ColumnMapEntry& e = run.Values.ColumnMap[static_cast<size_t>(i)];
    const std::string& value = (e.ColumnNumber >= 1 && e.ColumnNumber <= static_cast<int32_t>(fields.size()))
                                   ? fields[static_cast<size_t>(e.ColumnNumber - 1)]
                                   : kEmpty;
    UseTextValue(run, row, work, e.DataField, value);
  }
  ContainerStep(run, row, work, false);
}

// Text of a cell of the map entry `index` in the current worksheet row.
bool EntryCell(RunContext& run, int index, std::string& text) {
  text.clear();
  const ColumnMapEntry& e = run.Values.ColumnMap[static_cast<size_t>(index)];
  if (e.ColumnLetter.empty() || run.Source.Worksheet == nullptr) return true;
  return run.Source.Worksheet->CellText(e.ColumnLetter, run.Source.CurrentRow, text);
}

// The hierarchy step of the export layout. False when the row is passed over.
bool HierarchyStep(RunContext& run, SourceRow& row, bool& datesConsumed, bool& rowIsSeriesFlag) {
  RowParserState& st = run.Source.RowParser;
  const FolderLabelSettings& f = run.Theme.FolderLabels;
  rowIsSeriesFlag = false;
  std::string depthText, piece, level, begin, end, expr;
  EntryCell(run, FieldHierarchyLevel, depthText);
  if (TrimBlanks(depthText).empty()) return false;
  char* stop = nullptr;
  std::string depthTrim(TrimBlanks(depthText));
  double depth = std::strtod(depthTrim.c_str(), &stop);
  double rounded = std::nearbyint(depth);
  if (stop == depthTrim.c_str() || !std::isfinite(depth) || rounded < 0 || rounded >= kExportLevelCount) {
    run.Trace("Row " + std::to_string(run.Source.CurrentRow) + " passed over: hierarchy depth >" + depthTrim +
              "< is outside 0 to " + std::to_string(kExportLevelCount - 1));
    return false;
  }
  st.CurrentLevel = static_cast<int32_t>(rounded);
  ExportLevel& lv = st.ExportLevels[static_cast<size_t>(st.CurrentLevel)];
  EntryCell(run, FieldTitlePart1, piece);
  piece = std::string(TrimBlanks(piece));
  EntryCell(run, FieldLevelOfDescription, level);
  std::string levelType = gMarcRecord().NormString(level, true, "V");
  if (levelType == "SERIES") {
    rowIsSeriesFlag = true;
    lv.Omit = f.CaptionOmitSeries;
  } else if (levelType == "SUBSERIES") {
    lv.Omit = f.CaptionOmitSubseries;
  } else {
    lv.Omit = false;
  }
  EntryCell(run, FieldDateBegin, begin);
  EntryCell(run, FieldDateEnd, end);
  EntryCell(run, FieldDateExpression, expr);
  const char* joiner = "";
  const char* between = "";
  bool style = DateRangeParts(f.DateRangeSeparator, joiner, between);
  std::string beginTrim(TrimBlanks(begin));
  std::string endTrim(TrimBlanks(end));
  std::string text;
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
  lv.Text = text;
  datesConsumed = true;
  if (st.CurrentLevel == 1) {
    if (rowIsSeriesFlag) {
      run.Rows.CleanTitle = run.As.CleanTitle ? run.As.CleanTitle(lv.Text) : lv.Text;
      run.Rows.RowIsSeries = true;
    } else {
      run.Rows.RowIsSeries = false;
    }
  }
  // Levels shown: from 1, or from the level that leaves exactly the most
  // levels allowed up to the current one.
  int32_t most = f.NoMoreThanThisManyLevels;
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
  row.Title.clear();
  for (int32_t k = first; k <= st.CurrentLevel; ++k) {
    const ExportLevel& e = st.ExportLevels[static_cast<size_t>(k)];
    if (!e.Omit) JoinTitle(run.Theme.FolderLabels, row.Title, e.Text);
  }
  row.Title = MarkupToRtf(row.Title);
  return true;
}

void WorksheetStep(RunContext& run, SourceRow& row, RowWorkValues& work) {
  const ThemeGeneralSettings& g = run.Theme.General;
  int lastIndicator = 0;  // 1 child, 2 grandchild indicator visited in this call
  for (;;) {
    row.Title.clear();
    run.Rows.CurrentTopContainerType.clear();
    run.Rows.CurrentChildType.clear();
    run.Rows.CurrentGrandchildType.clear();
    work.TopIndicator.clear();
    work.ChildIndicator.clear();
    work.GrandchildIndicator.clear();
    work.TitleExtension.clear();
    work.BoxTitleCount = 0;
    work.ChildColumnPresent = false;
    work.ChildNumberBlank = false;
    work.GrandchildNumberBlank = false;
    bool datesConsumed = false;
    std::string dateBegin, dateEnd, dateExpr;

    run.Yield();
    ++run.Source.CurrentRow;
    row.RowRef = std::to_string(run.Source.CurrentRow);
    if (run.Source.CurrentRow > run.Source.LastDataRow) {
      row.EndOfData = true;
      run.Source.SpreadsheetEnded = true;
      return;
    }
    if (run.Source.CurrentRow > 5 && run.Source.CurrentRow % 50 == 0) {
      run.Caption(run.Source.WorksheetDisplayName + ": Read " + std::to_string(run.Source.CurrentRow) + "/" +
                  std::to_string(run.Source.LastDataRow));
    }
    bool passOver = false;
    std::string value;
    for (int i = 0; i < kColumnMapSize && !passOver; ++i) {
      const ColumnMapEntry& e = run.Values.ColumnMap[static_cast<size_t>(i)];
      if (e.ColumnLetter.empty()) continue;
      if (run.Source.AsExportWorkbook && e.DataField == FieldTitlePart1) {
        bool series = false;
        if (!HierarchyStep(run, row, datesConsumed, series)) passOver = true;
        continue;
      }
      bool readable = run.Source.Worksheet != nullptr &&
                      run.Source.Worksheet->CellText(e.ColumnLetter, run.Source.CurrentRow, value);
      if (!readable) {
        value.clear();
        if (e.DataField == FieldChildIndicator || (lastIndicator == 1 && e.DataField != FieldGrandchildIndicator)) {
          work.ChildIndicator = "X";
          row.ChildIndicator = "X";
          work.ChildColumnPresent = true;
          if (e.DataField == FieldChildIndicator) lastIndicator = 1;
          continue;
        }
        if (e.DataField == FieldGrandchildIndicator || lastIndicator == 2) {
          work.GrandchildIndicator = "X";
          row.GrandchildIndicator = "X";
          work.GrandchildColumnPresent = true;
          lastIndicator = 2;
          continue;
        }
        continue;  // an unreadable cell before the indicator columns is taken as empty
      }
      if (UseCommonValue(row, work, e.DataField, value)) continue;
      switch (e.DataField) {
        case FieldChildType:
          run.Rows.CurrentChildType = value;
          row.ChildType = value;
          break;
        case FieldChildIndicator:
          work.ChildIndicator = value;
          row.ChildIndicator = value;
          work.ChildColumnPresent = true;
          lastIndicator = 1;
          break;
        case FieldTopContainerType:
          run.Rows.CurrentTopContainerType = value;
          row.TopContainerType = value;
          break;
        case FieldTopContainerIndicator:
          work.TopIndicator = value;
          row.TopContainerIndicator = value;
          break;
        case FieldTitlePart1:
        case FieldTitlePart2: {
          std::string piece = ReplaceAll(value, "&amp;", "&");
          if (!piece.empty()) JoinTitle(run.Theme.FolderLabels, row.Title, piece);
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
          run.Rows.CurrentGrandchildType = value;
          row.GrandchildType = value;
          break;
        case FieldDateBegin: dateBegin = value; break;
        case FieldDateEnd: dateEnd = value; break;
        case FieldDateExpression: dateExpr = value; break;
        default: break;
      }
    }
    if (passOver) continue;
    if (run.Rows.CurrentTopContainerType.empty()) run.Rows.CurrentTopContainerType = g.DefaultBoxCaption;
    if (run.Rows.CurrentChildType.empty()) run.Rows.CurrentChildType = g.DefaultFolderCaption;
    if (run.Rows.CurrentGrandchildType.empty()) run.Rows.CurrentGrandchildType = g.DefaultGrandchildCaption;
    if (!datesConsumed) {
      if (!dateExpr.empty()) {
        row.Title += ", " + dateExpr;
      } else if (!dateBegin.empty()) {
        const char* joiner = "";
        const char* between = "";
        if (dateEnd.empty()) {
          row.Title += ", " + dateBegin;
        } else if (DateRangeParts(run.Theme.FolderLabels.DateRangeSeparator, joiner, between)) {
          row.Title += joiner + dateBegin + between + dateEnd;
        }
      }
    }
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
  const SourceRow& s = run.Source.SortedRows[static_cast<size_t>(st.SortedRowIndex - 1)];
  row.TopContainerType = s.TopContainerType;
  row.TopContainerIndicator = s.TopContainerIndicator;
  row.ChildType = s.ChildType;
  row.ChildIndicator = s.ChildIndicator;
  row.GrandchildType = s.GrandchildType;
  row.GrandchildIndicator = s.GrandchildIndicator;
  row.Restricted = s.Restricted;
  row.ComponentId = s.ComponentId;
  row.Title = MarkupToRtf(s.Title);
  run.Rows.CurrentTopContainerType = s.TopContainerType;
  run.Rows.CurrentChildType = s.ChildType;
  run.Rows.CurrentGrandchildType = s.GrandchildType;
  work.TopIndicator = s.TopContainerIndicator;
  work.ChildIndicator = s.ChildIndicator;
  work.GrandchildIndicator = s.GrandchildIndicator;
  work.ChildColumnPresent = true;
  work.GrandchildColumnPresent = !s.GrandchildType.empty();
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
  fields.clear();
  if (maxFields <= 0) return 0;
  if (tabbed) {
    std::string_view rest = line;
    bool more = true;
    while (more && static_cast<int32_t>(fields.size()) < maxFields) {
      size_t tab = rest.find('\t');
      if (tab == std::string_view::npos) {
        fields.emplace_back(rest);
        more = false;
      } else {
        fields.emplace_back(rest.substr(0, tab));
        rest.remove_prefix(tab + 1);
      }
    }
    return static_cast<int32_t>(fields.size());
  }
  std::string rest(line);
  std::string field;
  bool first = true;
  while ((first || !rest.empty()) && static_cast<int32_t>(fields.size()) < maxFields) {
    first = false;
    NextCsvField(rest, field);
    fields.push_back(field);
  }
  return static_cast<int32_t>(fields.size());
}

bool IsBoxOnlyLine(const ThemeGeneralSettings& general, bool tabbed, RunPorts& ports, std::string_view line,
                   int32_t typeColumn, int32_t lowColumn, int32_t highColumn) {
  int32_t need = std::min(std::max({typeColumn, lowColumn, highColumn}), 26);
  std::string type;
  int32_t n = 0;
  bool lowFilled = false;
  std::string rest;
  std::string field;
  std::string_view view = line;
  bool csvStarted = false;
  bool ended = false;
  while (n < need && !ended) {
    ports.Yield();
    // Next field.
    if (tabbed) {
      size_t tab = view.find('\t');
      if (tab == std::string_view::npos) {
        field.assign(view);
        ended = true;
      } else {
        field.assign(view.substr(0, tab));
        view.remove_prefix(tab + 1);
      }
    } else {
      if (!csvStarted) {
        rest.assign(line);
        csvStarted = true;
      }
      NextCsvField(rest, field);
      if (rest.empty()) ended = true;
    }
    ++n;
    if (n == typeColumn) type = gMarcRecord().NormString(RtfEscapesToUtf8(field), true, "V");
    if (n == lowColumn && !field.empty()) lowFilled = true;
    if (n == highColumn) {
      if (!field.empty()) return false;
      if (lowFilled) {
        if (general.TopContainerIsAFolderOption &&
            general.TopContainerIsAFolderList.find(" " + type + " ") != std::string::npos)
          return false;
        return true;
      }
      return true;
    }
  }
  return true;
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
