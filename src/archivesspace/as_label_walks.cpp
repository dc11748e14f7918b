// The ArchivesSpace label run: the resource summary, the walk of the
// resource's tree of archival objects, and the hand-over of the rows to the
// production engine.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "archivesspace/as_label_captions.h"
#include "archivesspace/as_label_source.h"
#include "archivesspace/as_text_rtf.h"
#include "archivesspace/fancy_quotes.h"
#include "labels/caption_fitting.h"
#include "labels/containers.h"
#include "labels/sorted_rows.h"
#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/heap_settings.h"
#include "text/character_references.h"
#include "text/module_utils.h"
#include "text/percent.h"
#include "text/text_case.h"

namespace vellory {

namespace {

const FancyQuoteTable& Quotes() {
  static FancyQuoteTable table = [] {
    FancyQuoteTable t;
    t.Build();
    return t;
  }();
  return table;
}

std::string CleanQuotes(std::string_view title) { return Quotes().Clean(title, true, nullptr); }

void Tell(RunContext& run, const std::string& text) {
  if (run.Ui != nullptr) run.Ui->Tell(text, kAsMessageTitle);
}

void Progress(RunContext& run, int index, std::string_view text) {
  if (run.Ui != nullptr) run.Ui->ProgressLabel(index, text);
}

// The run is refused after its message: the engine writes nothing, the
// previous labels stay and the window is usable again.
void Refuse(RunContext& run, const std::string& text) {
  Tell(run, text);
  run.Trace(text);
  run.Source.AsRunRefused = true;
}

std::string Styled(const std::string& title, bool bold, bool italic) {
  std::string t = title;
  if (bold && t.find("\\b") == std::string::npos) t = "\\b " + t + "\\b0 ";
  if (italic && t.find("\\i") == std::string::npos) t = "\\i " + t + "\\i0 ";
  return t;
}

std::string LevelKey(const std::string& type, const std::string& indicator) {
  return type + ":" + PadLeftTo(indicator, 5, "0");
}

// One level of a row's sort key: folders order by their leading number,
// then by the rest ("2a" and "4-5" before "8").
std::string SortLevelKey(const std::string& type, const std::string& indicator) {
  return type + ":" + IndicatorSortForm(indicator, 5);
}

// A name the user declined to shorten: the run is cancelled, and the trace
// says why.
bool StopForCaption(RunContext& run, const std::string& what) {
  if (run.Ui != nullptr) run.Ui->RequestCancel();
  run.Trace("The " + what + " does not fit its label; the run is cancelled");
  return false;
}

// True when one of the three folder-label areas shows the repository.
bool ShowsRepository(const FolderLabelSettings& f) {
  for (int area = 0; area < 3; ++area)
    if (LabelArea(f, area) == AreaRepository) return true;
  return false;
}

// The resource name for box labels by the theme's echo line: below the third
// line (or none chosen) the folder-fitted name; on a box stock with several
// caption lines the cleaned title wrapped into the template from the echo
// line on; on a one-line stock the name fitted to the box line, keeping the
// mark of omission the folder fitting left. False when the user declined to
// shorten it.
bool FitBoxResourceName(RunContext& run, const std::string& cleaned, const std::string& folder_fitted) {
  const int32_t c = run.Theme.General.CollectionEchoLine;
  if (c < 2 || c >= kBoxLineCount) {
    run.Values.BoxResourceName = folder_fitted;
    return true;
  }
  const BoxLineSetting& s = run.Values.BoxLineSettings[static_cast<size_t>(c)];
  if (run.BoxPrototype.CaptionLinesMaximum != 1) {
    // The template's caption lines carry the name; the box resource name
    // stays as it was.
    WrapResourceCaption(run, cleaned, s.Bold, s.Italic);
    if (!run.Values.BoxLabels.empty()) PlaceResourceCaptionLines(run, run.Captions);
    return true;
  }
  std::string name = folder_fitted;
  bool omission = false;
  if (folder_fitted != cleaned && name.size() >= 3 && name.compare(name.size() - 3, 3, "...") == 0) {
    name.resize(name.size() - 3);
    name = std::string(TrimBlanks(name));
    omission = true;
  }
  if (!FitCaptionToLabel(run, name, "box resource name", "box", s.Bold, s.Italic, false)) return false;
  if (omission && name.find("...") == std::string::npos) name += " ...";
  run.Values.BoxResourceName = name;
  return true;
}

// A suppressed (withdrawn) archival object gets no label, nor does what it
// holds.
bool Suppressed(const AsAssistant& a) {
  const std::string s = a.ObjectSuppressed();
  return !s.empty() && s != "0";
}

// The trace line of the objects a walk left out for their suppression.
void TraceSuppressed(RunContext& run, int64_t count) {
  run.Trace("Suppressed archival objects left out, with what they hold: " + std::to_string(count));
}

// The template's collection-name markers ("%T%" lines) take the resource's
// name for box labels, before any walk copies the template into the box
// records: on a one-line stock the name fitted to the box line, otherwise
// the cleaned title (a line the caption lines took holds no marker now).
void FillResourceNameMarkers(RunContext& run, const std::string& cleaned) {
  if (run.Values.BoxLabels.empty()) return;
  const std::string& name = run.BoxPrototype.CaptionLinesMaximum == 1 && !run.Values.BoxResourceName.empty()
                                ? run.Values.BoxResourceName
                                : cleaned;
  for (BoxLabelLine& line : run.Values.BoxLabels[0].Lines)
    if (line.Text == "%T%") line.Text = name;
}

}  // namespace

// ---------------------------------------------------------------------------
// Resource summary

bool FetchResourceSummary(RunContext& run, AsLabelSource& as, std::string& ead_id, std::string& resource_name,
                          int32_t& list_count, int32_t& child_objects, bool& restricted, bool& walk,
                          const std::string& list) {
  AsAssistant& a = as.Assistant;
  a.NoSuchCaptionLabel("$$NO SUCH CAPTION$$");
  a.SkipAgentsFetch(true);
  a.SkipDatesFetch(false);
  a.SkipDigitalObjectsFetch(true);
  a.SkipExtentsFetch(true);
  a.SkipInstancesFetch(false);
  a.SkipNotesFetch(true);
  a.SkipSubjectsFetch(true);
  const std::string& id = run.Source.AsResourceId;
  if (a.DescribeResource(id, false)) {
    Refuse(run, "The ArchivesSpace resource " + id + " could not be read: " + a.LastConnectionError());
    return false;
  }
  if (a.ResourceCaption().empty() && a.ResourceEadID().empty()) {
    Refuse(run, "Can't find the resource " + id + " in ArchivesSpace");
    return false;
  }
  ThemeGeneralSettings& g = run.Theme.General;
  FolderLabelSettings& f = run.Theme.FolderLabels;
  ead_id = a.ResourceEadID();
  g.SeriesNumber = ead_id;
  run.Values.RepositoryCaption = a.ResourceRepositoryName();
  restricted = a.ResourceRestrictions();
  as.ResourceRestricted = restricted;

  std::string cleaned = CleanQuotes(Utf8TextToRtf(StripTagsAndUnescape(a.ResourceCaption())));
  resource_name = cleaned;
  g.CollectionTitle = Styled(cleaned, f.LabelFontBold, f.LabelFontItalic);
  if (!FitCaptionToLabel(run, resource_name, "resource name", "folder", f.LabelFontBold, f.LabelFontItalic, true))
    return StopForCaption(run, "resource name");
  if (!FitBoxResourceName(run, cleaned, resource_name)) return StopForCaption(run, "box resource name");
  FillResourceNameMarkers(run, cleaned);
  if (ShowsRepository(f)) {
    const DataFieldStyle& s6 = run.Values.DataFieldStyles[6];
    const bool bold = s6.StyleOn.find("\\b") != std::string::npos || f.LabelFontBold;
    const bool italic = s6.StyleOn.find("\\i") != std::string::npos || f.LabelFontItalic;
    if (!FitCaptionToLabel(run, run.Values.RepositoryCaption, "repository name", "folder", bold, italic, true))
      return StopForCaption(run, "repository name");
  }

  if (run.Rows.TopContainerListSet) {
    const int32_t n = a.ResourceListTopContainers(id, list);
    if (walk || (n > 0 && static_cast<double>(list_count) / n < 20)) {
      walk = true;
      list_count = n;
      return true;
    }
  }
  if (!run.Values.BoxLabels.empty()) run.Values.BoxLabels[0].Identifier = ead_id;
  // The labels show the stored identifier; the template keeps the EAD
  // identifier.
  run.Values.AsResourceIdentifier = LabelIdentifierOfResource(a.ResourceIdentifierStored(), ead_id);
  child_objects = a.ResourceChildObjects();

  for (int64_t i = 1; i <= a.ResourceInstanceCount(); ++i) {
    a.ResourceInstanceIndex(i);
    run.Yield();
    const std::string type1 = a.ResourceInstanceLevel1Type();
    if (type1.empty()) continue;
    const std::string ind1 = a.ResourceInstanceLevel1Number();
    if (run.Rows.TopContainerListSet && g.AsOnlyTheseTopContainers.find("\t" + ind1 + "\t") == std::string::npos) {
      run.Trace("Item for top container " + ind1 + " is excluded");
      continue;
    }
    if (restricted) run.Rows.RestrictedContainers.emplace(LevelKey(type1, ind1), 1);
    std::string key = SortLevelKey(type1, ind1);
    const std::string type2 = a.ResourceInstanceLevel2Type(), type3 = a.ResourceInstanceLevel3Type();
    if (!type2.empty()) {
      key += " " + SortLevelKey(type2, a.ResourceInstanceLevel2Number());
      if (!type3.empty()) key += " " + SortLevelKey(type3, a.ResourceInstanceLevel3Number());
    }
    run.Trace("Ready to create new element for >" + key + "<");
    SourceRow row;
    row.SortKey = key;
    row.TopContainerType = type1;
    row.TopContainerIndicator = ind1;
    row.ChildType = type2;
    row.ChildIndicator = a.ResourceInstanceLevel2Number();
    row.GrandchildType = type3;
    row.GrandchildIndicator = a.ResourceInstanceLevel3Number();
    // The resource's title as the labels show it (the stored text would
    // put its markup and non-ASCII octets into the RTF).
    row.Title = cleaned;
    run.Source.SortedRows.push_back(row);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Object-tree walk

namespace {

struct TreeWalk {
  int32_t Depth = 0;
  int64_t Visited = 0;
  int64_t Total = 0;
  std::string LastProgress;
  std::vector<std::string> Captions;  // level L at [L - 1]
  std::string SeriesTitle;
  bool RowIsSeries = false;
  int64_t Suppressed = 0;  // suppressed objects left out with their subtrees
};

std::string Separator(int32_t style) {
  switch (style) {
    case DateRangeHyphen: return "-";
    case DateRangeSpacedHyphen: return " - ";
    case DateRangeSlash: return "/";
    case DateRangeSpacedSlash: return " / ";
    default: return " to ";
  }
}

std::string LevelCaption(RunContext& run, AsAssistant& a) {
  const int32_t style = run.Theme.FolderLabels.DateRangeSeparator;
  std::string expression, begin, end, certainty;
  const bool has_dates = a.ObjectFirstDate(expression, begin, end, certainty);
  const std::string title = a.ObjectTitle();
  std::string caption;
  if (!title.empty()) {
    caption = CleanQuotes(DecodeCharacterReferences(UCaseFirstWord(title, false)));
    if (has_dates) {
      if (!expression.empty()) {
        caption += ", " + expression;
      } else if (!begin.empty()) {
        std::string prefix, suffix;
        std::string lower = certainty;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("question") != std::string::npos)
          suffix = "?";
        else if (lower.find("approx") != std::string::npos)
          prefix = "approximately ";
        if (end.empty())
          caption += ", " + prefix + begin + suffix;
        else if (style == DateRangeFromTo)
          caption += ", from " + begin + suffix + " to " + end + suffix;
        else
          caption += ", " + begin + suffix + Separator(style) + end + suffix;
      }
    }
  } else if (has_dates) {
    if (!expression.empty())
      caption = expression;
    else if (!begin.empty())
      caption = end.empty()
                    ? begin
                    : (style == DateRangeFromTo ? "From " + begin + " to " + end : begin + Separator(style) + end);
  } else {
    // No title and no date: the level says so instead of keeping the caption
    // of the object before it.
    caption = "Caption missing";
  }
  const std::string component = a.ObjectComponentID();
  const int32_t option = run.Theme.General.ComponentIdentifierOption;
  if (!component.empty() && (!title.empty() || has_dates)) {
    if (option == ComponentIdBeforeCaption) caption = "(" + component + ") " + caption;
    if (option == ComponentIdAfterCaption) caption += " (" + component + ")";
  }
  return caption;
}

void FetchObjectTree(RunContext& run, AsLabelSource& as, TreeWalk& w, const std::string& object_id,
                     const std::string& parent_id, bool restricted) {
  AsAssistant& a = as.Assistant;
  ThemeGeneralSettings& g = run.Theme.General;
  run.Trace("ENTRY into FetchData_31_ for object " + object_id + " (attached to: " + parent_id + ")");
  if (run.Rows.TopContainerListSet) {
    std::string shown;
    for (char c : g.AsOnlyTheseTopContainers) shown += c == '\t' ? std::string("<TAB>") : std::string(1, c);
    run.Trace("Limited to these top containers: " + shown);
  } else {
    run.Trace("All top containers are included");
  }
  ++w.Depth;
  ++w.Visited;
  if (a.ListChildren(object_id, parent_id.empty())) {
    --w.Depth;
    return;
  }
  std::vector<std::string> children;
  children.reserve(static_cast<size_t>(a.ChildCount()));
  for (int64_t i = 1; i <= a.ChildCount(); ++i) {
    a.ChildIndex(i);
    children.push_back(a.ChildID());
  }
  if (run.CancelRequested()) {
    --w.Depth;
    return;
  }
  w.Captions.emplace_back();
  const size_t level = w.Captions.size();
  const int64_t n_levels = std::max<int64_t>(1, run.Theme.FolderLabels.NoMoreThanThisManyLevels);
  for (const std::string& child : children) {
    run.Yield();
    if (run.CancelRequested()) break;
    a.DescribeObject(child);
    if (Suppressed(a)) {
      run.Trace("Archival object " + child + " is suppressed: no label for it or what it holds");
      ++w.Suppressed;
      continue;
    }
    if (run.Values.BoxText1Used && w.Depth == 1) {
      // RTF-ready, as the box title it becomes.
      w.SeriesTitle = Utf8TextToRtf(CleanQuotes(a.ObjectTitle()));
      std::string level_name = a.ObjectLevelName();
      for (char& c : level_name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      w.RowIsSeries = level_name == "SERIES";
      run.Rows.RowIsSeries = w.RowIsSeries;
    }
    FixedDecimal p = RoundedPercent(w.Visited, std::max<int64_t>(w.Total, 1), 1);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", p.ToDouble());
    if (w.LastProgress != text) {
      w.LastProgress = text;
      std::string whole = text;
      whole.resize(whole.find('.'));
      Progress(run, 2, whole);
      Progress(run, 0, a.ObjectTitle());
    }
    w.Captions[level - 1] = LevelCaption(run, a);
    std::string caption;
    for (size_t l = static_cast<size_t>(std::max<int64_t>(1, static_cast<int64_t>(level) - n_levels + 1)); l <= level;
         ++l)
      caption = caption.empty() ? w.Captions[l - 1] : AppendSentence(caption, w.Captions[l - 1]);
    const std::string title = Utf8TextToRtf(caption);
    // The object's own caption at the end of a caption that joins its
    // ancestors' before it.
    std::string own_title;
    if (caption.size() > w.Captions[level - 1].size()) {
      own_title = Utf8TextToRtf(w.Captions[level - 1]);
      if (!title.ends_with(own_title)) own_title.clear();
    }
    const bool object_restricted = a.ObjectRestrictionsApply();
    for (int64_t i = 1; i <= a.ObjectInstanceCount(); ++i) {
      a.ObjectInstanceIndex(i);
      const std::string type1 = a.ObjectInstanceTopContainerType();
      if (type1.empty()) continue;
      const std::string ind1 = a.ObjectInstanceTopContainerNumber();
      if (run.Rows.TopContainerListSet && g.AsOnlyTheseTopContainers.find("\t" + ind1 + "\t") == std::string::npos) {
        run.Trace("Item for top container " + ind1 + " is excluded");
        continue;
      }
      std::string key = LevelKey(type1, ind1);
      if (run.Values.BoxText1Used && w.RowIsSeries) {
        auto [it, added] =
            run.Rows.ContainerSeriesIndex.emplace(key, static_cast<int32_t>(run.Rows.ContainerSeries.size() + 1));
        if (added) {
          run.Rows.ContainerSeries.emplace_back();
          run.Rows.ContainerSeries.back().ContainerKey = key;
        }
        auto& titles = run.Rows.ContainerSeries[static_cast<size_t>(it->second - 1)].SeriesTitles;
        if (std::find(titles.begin(), titles.end(), w.SeriesTitle) == titles.end()) titles.push_back(w.SeriesTitle);
      }
      if (restricted || object_restricted) run.Rows.RestrictedContainers.emplace(key, 1);
      key = SortLevelKey(type1, ind1);
      SourceRow row;
      row.TopContainerType = type1;
      row.TopContainerIndicator = ind1;
      row.ChildType = a.ObjectInstanceChildType();
      row.ChildIndicator = a.ObjectInstanceChildNumber();
      row.GrandchildType = a.ObjectInstanceGrandchildType();
      row.GrandchildIndicator = a.ObjectInstanceGrandchildNumber();
      if (!row.ChildType.empty()) {
        key += " " + SortLevelKey(row.ChildType, row.ChildIndicator);
        if (!row.GrandchildType.empty()) key += " " + SortLevelKey(row.GrandchildType, row.GrandchildIndicator);
      }
      run.Trace("Ready to create new element for >" + key + "<");
      row.SortKey = key;
      row.Title = title;
      row.OwnTitle = own_title;
      row.Restricted = object_restricted;
      row.ComponentId = a.ObjectComponentID();
      run.Source.SortedRows.push_back(row);
    }
    FetchObjectTree(run, as, w, child, object_id, restricted || object_restricted);
  }
  w.Captions.pop_back();
  --w.Depth;
}

}  // namespace

// ---------------------------------------------------------------------------
// Top-container walk

namespace {

struct ContainerEntry {
  bool IsResource = false;
  std::string Caption, Hierarchy, ObjectId, ParentId, RootId, ResourceTitle, ResourceEadId;
  std::string Type1, Indicator1, Type2, Indicator2, Type3, Indicator3;
  std::string BoxKey;       // the top container's key in the run's registers
  bool Restricted = false;  // the object, an ancestor or its resource carries restrictions
  bool Dropped = false;     // an ancestor is suppressed
};

// What the climb keeps of a described ancestor.
struct Ancestor {
  std::string Caption, Parent;
  bool Restricted = false, Suppressed = false;
};

// A resource's title for the labels: tags removed, RTF-ready, styled and
// fitted to folder labels.
std::string ResourceTitle(RunContext& run, AsAssistant& a) {
  const FolderLabelSettings& f = run.Theme.FolderLabels;
  std::string title =
      Styled(Utf8TextToRtf(StripTagsAndUnescape(a.ResourceCaption())), f.LabelFontBold, f.LabelFontItalic);
  FitCaptionToLabel(run, title, "resource title", "folder", f.LabelFontBold, f.LabelFontItalic, true);
  return title;
}

std::string ObjectCaption(AsAssistant& a) {
  std::string expression, begin, end, certainty;
  const bool has_dates = a.ObjectFirstDate(expression, begin, end, certainty);
  return CaptionWithDates(a.ObjectTitle(), has_dates, expression, begin, end, certainty);
}

// Appends a copy of `entry` for each instance 1..count that in_box (which
// selects it) finds in the top container, its container fields filled by
// fill; true when it appended any.
template <typename InBox, typename Fill>
bool AddEntryPerInstance(std::vector<ContainerEntry>& entries, const ContainerEntry& entry, int64_t count, InBox in_box,
                         Fill fill) {
  bool any = false;
  for (int64_t i = 1; i <= count; ++i) {
    if (!in_box(i)) continue;
    fill(entries.emplace_back(entry));
    any = true;
  }
  return any;
}

// The things of each top container of the resource, in the order listed:
// an archival object with each of its instances in that container, or a
// resource with each of its own instances there (one entry with empty
// container fields when none matches). Suppressed objects are left out (and
// noted).
std::vector<ContainerEntry> CollectContainerEntries(RunContext& run, AsAssistant& a, const std::string& ead_id,
                                                    std::unordered_set<std::string>& suppressed) {
  std::vector<ContainerEntry> entries;
  const int64_t n = a.ResourceTopContainerCount();
  for (int64_t e = 1; e <= n; ++e) {
    run.Yield();
    a.ResourceTopContainerIndex(e);
    const std::string type = a.ResourceTopContainerType();
    const std::string indicator = a.ResourceTopContainerIndicator();
    const std::string tc = a.ResourceTopContainerID();
    run.Rows.CurrentTopContainerType = type;
    std::string status = "Fetching data for " + UCaseFirstWord(type, false) + " " + indicator;
    if (n != 1) status += " (top container " + std::to_string(e) + " of " + std::to_string(n) + ")";
    Progress(run, 0, status);
    Progress(run, 2, "0");
    const int32_t before = run.Values.BoxLabelCount;
    AddTopContainer(run, type, 0, "", "", "", indicator);
    if (run.Values.BoxLabelCount > before)
      run.Values.BoxLabels[static_cast<size_t>(run.Values.BoxLabelCount)].Identifier = ead_id;
    const std::string box_key = LevelKey(type, indicator);
    const int32_t things = a.TopContainerListObjects(tc);
    // The lists below describe objects and resources; the things of this
    // container are kept first.
    std::vector<std::pair<std::string, std::string>> listed;  // object id, resource id
    for (int32_t v = 1; v <= things; ++v) {
      a.TopContainerObjectIndex(v);
      listed.emplace_back(a.TopContainerArchivalObjectID(), a.TopContainerResourceID());
    }
    for (size_t v = 0; v < listed.size(); ++v) {
      Progress(run, 2, std::to_string(WholePercent(static_cast<int64_t>(v + 1), static_cast<int64_t>(listed.size()))));
      const auto& [object_id, resource] = listed[v];
      ContainerEntry entry;
      entry.BoxKey = box_key;
      if (!object_id.empty()) {
        a.DescribeObject(object_id);
        if (Suppressed(a)) {
          run.Trace("Archival object " + object_id + " is suppressed: no label for it");
          suppressed.insert(object_id);
          continue;
        }
        entry.Restricted = a.ObjectRestrictionsApply();
        entry.Caption = ObjectCaption(a);
        entry.ObjectId = object_id;
        entry.ParentId = a.ObjectParentID();
        entry.RootId = a.ObjectRootRecordID();
        // An entry for each of its instances in this very top container
        // (matched by its id, so two boxes without barcodes never share
        // fields): two folders of one object in one box are two labels.
        const bool placed = AddEntryPerInstance(
            entries, entry, a.ObjectInstanceCount(),
            [&](int64_t i) {
              a.ObjectInstanceIndex(i);
              return a.ObjectInstanceTopContainerID() == tc;
            },
            [&](ContainerEntry& in) {
              in.Type1 = a.ObjectInstanceTopContainerType();
              in.Indicator1 = a.ObjectInstanceTopContainerNumber();
              in.Type2 = a.ObjectInstanceChildType();
              in.Indicator2 = a.ObjectInstanceChildNumber();
              in.Type3 = a.ObjectInstanceGrandchildType();
              in.Indicator3 = a.ObjectInstanceGrandchildNumber();
            });
        if (placed) continue;
      } else if (!resource.empty()) {
        a.DescribeResource(resource, false);
        std::string title = ResourceTitle(run, a);
        if (title.empty()) {
          title = "No caption for this resource";
        } else {
          std::string expression, begin, end, certainty;
          if (a.ResourceFirstDate(expression, begin, end, certainty)) {
            std::string d = DateRangeText(expression, begin, end, certainty);
            if (!d.empty()) title += ", " + Utf8TextToRtf(d);
          }
        }
        entry.IsResource = true;
        entry.Restricted = a.ResourceRestrictions();
        entry.ResourceTitle = title;
        entry.ResourceEadId = a.ResourceEadID();
        entry.Caption = "$$NO SUCH CAPTION$$";
        const bool placed = AddEntryPerInstance(
            entries, entry, a.ResourceInstanceCount(),
            [&](int64_t i) {
              a.ResourceInstanceIndex(i);
              return a.ResourceInstanceTopContainerID() == tc;
            },
            [&](ContainerEntry& in) {
              in.Type1 = a.ResourceInstanceLevel1Type();
              in.Indicator1 = a.ResourceInstanceLevel1Number();
              in.Type2 = a.ResourceInstanceLevel2Type();
              in.Indicator2 = a.ResourceInstanceLevel2Number();
              in.Type3 = a.ResourceInstanceLevel3Type();
              in.Indicator3 = a.ResourceInstanceLevel3Number();
            });
        if (placed) continue;
      } else {
        continue;
      }
      entries.push_back(std::move(entry));
    }
  }

  return entries;
}

// Each entry's resource title and EAD identifier, its restrictions (its
// resource's and its ancestors') and the captions of its ancestors; an entry
// held by a suppressed object is dropped.
void BuildEntryCaptions(RunContext& run, AsLabelSource& as, const std::string& resource_id,
                        std::vector<ContainerEntry>& entries, std::unordered_set<std::string>& suppressed) {
  AsAssistant& a = as.Assistant;
  Progress(run, 0, "Building captions");
  Progress(run, 2, "0");
  std::unordered_map<std::string, Ancestor> ancestors;
  // Whether each resource met carries restrictions (the run's own from the
  // summary).
  std::unordered_map<std::string, bool> resource_restricted{{resource_id, as.ResourceRestricted}};
  for (size_t k = 0; k < entries.size(); ++k) {
    run.Yield();
    Progress(run, 2, std::to_string(WholePercent(static_cast<int64_t>(k + 1), static_cast<int64_t>(entries.size()))));
    ContainerEntry& entry = entries[k];
    if (!entry.RootId.empty()) {
      auto it = run.Rows.ResourceCaptions.find(entry.RootId);
      if (it == run.Rows.ResourceCaptions.end()) {
        a.DescribeResource(entry.RootId, false);
        entry.ResourceTitle = ResourceTitle(run, a);
        entry.ResourceEadId = a.ResourceEadID();
        run.Rows.ResourceCaptions.emplace(entry.RootId, entry.ResourceTitle + "\t" + entry.ResourceEadId);
        resource_restricted.emplace(entry.RootId, a.ResourceRestrictions());
      } else {
        std::string rest = it->second;
        SplitOffHead(rest, entry.ResourceTitle, "\t");
        entry.ResourceEadId = rest;
      }
    }
    if (!entry.RootId.empty()) {
      auto r = resource_restricted.find(entry.RootId);
      if (r == resource_restricted.end()) {
        // A resource whose title was known before this walk.
        a.DescribeResource(entry.RootId, false);
        r = resource_restricted.emplace(entry.RootId, a.ResourceRestrictions()).first;
      }
      if (r->second) entry.Restricted = true;
    }
    std::string id = entry.ParentId;
    while (!id.empty()) {
      auto known = ancestors.find(id);
      if (known == ancestors.end()) {
        a.DescribeObject(id);
        Ancestor up;
        up.Caption = ObjectCaption(a);
        up.Parent = a.ObjectParentID();
        up.Restricted = a.ObjectRestrictionsApply();
        up.Suppressed = Suppressed(a);
        if (up.Parent == "0" || up.Parent == resource_id || up.Parent == a.ObjectRootRecordID()) up.Parent.clear();
        known = ancestors.emplace(id, std::move(up)).first;
      }
      const Ancestor& up = known->second;
      if (up.Suppressed && !entry.Dropped) {
        run.Trace("Archival object " + entry.ObjectId + " is held by suppressed object " + id + ": no label for it");
        suppressed.insert(id);
        entry.Dropped = true;
      }
      if (up.Restricted) entry.Restricted = true;
      entry.Hierarchy = entry.Hierarchy.empty() ? up.Caption : AppendSentence(up.Caption, entry.Hierarchy);
      id = up.Parent;
    }
  }
}

// The rows of the data file, one per entry kept, with the box marks of
// restricted things and the container-to-resource register.
void MakeSortableRows(RunContext& run, AsLabelSource& as, std::vector<ContainerEntry>& entries) {
  Progress(run, 0, "Generate sortable list");
  Progress(run, 2, "0");
  as.Rows.clear();
  as.Rows.reserve(entries.size());
  run.Rows.OwnTitles.clear();
  int64_t cleaned = 0;
  for (size_t l = 0; l < entries.size(); ++l) {
    Progress(run, 2, std::to_string(WholePercent(static_cast<int64_t>(l + 1), static_cast<int64_t>(entries.size()))));
    ContainerEntry& e = entries[l];
    if (e.Dropped) continue;
    // A box holding anything restricted is marked, as the tree walk marks it.
    if (e.Restricted) run.Rows.RestrictedContainers.emplace(e.BoxKey, 1);
    std::string caption = e.Hierarchy.empty() ? e.Caption : AppendSentence(e.Hierarchy, e.Caption);
    // A control character never reaches the data file: a TAB would start a
    // field of its own.
    bool any = CleanControlCharacters(caption);
    for (std::string* field : {&e.Type1, &e.Indicator1, &e.Type2, &e.Indicator2, &e.Type3, &e.Indicator3})
      any = CleanControlCharacters(*field) || any;
    if (any) ++cleaned;
    if (!e.Hierarchy.empty() && !e.IsResource) {
      // The reader of the data file learns which end of the caption is the
      // object's own title.
      std::string own = e.Caption;
      CleanControlCharacters(own);
      std::string written = Utf8TextToRtf(caption), own_written = Utf8TextToRtf(own);
      if (written.size() > own_written.size() && written.ends_with(own_written))
        run.Rows.OwnTitles.emplace(std::move(written), std::move(own_written));
    }
    const std::string key = ContainerSortKey(e.Type1, e.Indicator1, e.Type2, e.Indicator2, e.Type3, e.Indicator3);
    run.Rows.ContainerResources.emplace(key, e.ResourceEadId + "\t" + e.ResourceTitle);
    as.Rows.push_back(key + "\t" + e.RootId + "\t" + e.Type1 + "\t" + e.Indicator1 + "\t" + e.Type2 + "\t" +
                      e.Indicator2 + "\t" + e.Type3 + "\t" + e.Indicator3 + "\t" + caption);
  }
  if (cleaned > 0)
    run.Trace("Control characters dropped from " + std::to_string(cleaned) + " rows (a TAB, CR or LF became a blank)");
}

}  // namespace

void FetchByTopContainers(RunContext& run, AsLabelSource& as, const std::string& resource_id, const std::string& ead_id,
                          const std::string& resource_name) {
  AsAssistant& a = as.Assistant;
  ThemeGeneralSettings& g = run.Theme.General;
  const FolderLabelSettings& f = run.Theme.FolderLabels;
  g.SeriesNumber = ead_id;
  run.Values.BoxResourceName = resource_name;
  run.Rows.ResourceCaptions.emplace(resource_id,
                                    Styled(resource_name, f.LabelFontBold, f.LabelFontItalic) + "\t" + ead_id);
  if (!run.Values.AsResourceIdentifier.empty()) g.SeriesNumber = run.Values.AsResourceIdentifier;
  g.CollectionTitle = Styled(resource_name, f.LabelFontBold, f.LabelFontItalic);
  if (run.Ui != nullptr) {
    run.Ui->ProgressWindowVisible(true);
    run.Ui->MainWindowVisible(false);
  }
  Progress(run, 2, "0");

  std::unordered_set<std::string> suppressed;  // suppressed objects left out
  std::vector<ContainerEntry> entries = CollectContainerEntries(run, a, ead_id, suppressed);
  BuildEntryCaptions(run, as, resource_id, entries, suppressed);
  TraceSuppressed(run, static_cast<int64_t>(suppressed.size()));
  MakeSortableRows(run, as, entries);
}

// The ArchivesSpace data file from the rows of the top-container walk,
// sorted; false (after a message) when it cannot be written.
bool WriteAsDataFile(RunContext& run, AsLabelSource& as, const std::string& path) {
  std::stable_sort(as.Rows.begin(), as.Rows.end());
  std::string bytes;
  for (const std::string& row : as.Rows) {
    std::string rest = row, head;
    SplitOffHead(rest, head, "\t");
    bytes += Utf8TextToRtf(rest);
    bytes += "\r\n";
  }
  std::string error;
  if (!AtomicWriteFile(path, bytes, 0644, &error, LinkPolicy::ReplaceName)) {
    Refuse(run, "The ArchivesSpace data file " + path + " could not be written: " + error);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The run

void FetchAsLabelData(RunContext& run, AsLabelSource& as, bool& walk) {
  ThemeGeneralSettings& g = run.Theme.General;
  const int16_t kept_first_label = run.Values.FolderFirstLabel;
  run.Source.TextSourceKind = TextSourceAsDataFile;
  std::string list;
  int32_t count = 0;
  ParseTopContainerList(run, walk, list, count);
  gDumpFolder = g.OutputFolder;
  run.Trace(std::string(41, '*'));
  run.Trace("Entry into FetchData_30_BoxAndFolderLabels");
  run.Trace(std::string(41, '*'));
  run.Trace("");
  run.Trace("ResourceID: >" + run.Source.AsResourceId + "<");
  run.Source.AsDataFile.clear();
  run.Trace("Objects created, container types listed, etc.");

  std::string ead_id, resource_name;
  int32_t child_objects = 0;
  bool restricted = false;
  if (!FetchResourceSummary(run, as, ead_id, resource_name, count, child_objects, restricted, walk, list)) {
    walk = false;
    return;
  }
  if (run.Ui != nullptr) {
    run.Ui->ProgressWindowVisible(true);
    run.Ui->MainWindowVisible(false);
  }
  run.Yield();
  if (walk) {
    FetchByTopContainers(run, as, run.Source.AsResourceId, ead_id, resource_name);
    run.Source.RowsHaveResourceKey = true;
    run.Trace("On return from _31_, we have " + std::to_string(as.Rows.size()) + " items in the box/folder file");
    if (run.Ui != nullptr) {
      run.Ui->ProgressBarVisible(false);
      run.Ui->ProgressLabelVisible(1, false);
    }
    Progress(run, 0, "Sort raw data into production order");
    run.Yield();
    run.Yield();
    run.Output.OutputBaseName = "ArchivesSpaceData." + run.Source.AsResourceId + ".";
    const std::string path = g.OutputFolder + run.Output.OutputBaseName + "txt";
    run.Source.AsDataFile = path;
    g.SourceFile = path;
    if (!WriteAsDataFile(run, as, path)) {
      walk = false;
      return;
    }
    if (as.Rows.empty()) {
      walk = false;
      Refuse(run, "The listed top containers of the ArchivesSpace resource " + run.Source.AsResourceId +
                      " hold nothing to make labels from");
      return;
    }
    g.Behavior = BehaviorSourceFile;
    run.Values.FolderFirstLabel = kept_first_label;
    return;
  }
  // The whole resource in a fixed handful of queries, then the walk from
  // memory.
  // The walk describes each object once: its texts are let go as it passes.
  as.Assistant.PrefetchResource(run.Source.AsResourceId, AsPrefetchKeeps::LabelFieldsUntilDescribed);
  as.Assistant.DescribeResource(run.Source.AsResourceId, true);
  // Room for a row per instance at once: a growing array of row entries
  // would hold its old copy beside the new one as it moves.
  run.Source.SortedRows.reserve(run.Source.SortedRows.size() +
                                static_cast<size_t>(as.Assistant.PrefetchedInstanceCount()));
  TreeWalk w;
  w.Total = child_objects + 1;
  FetchObjectTree(run, as, w, run.Source.AsResourceId, "", restricted);
  TraceSuppressed(run, w.Suppressed);
  // The rows hold all the labels need: the prefetched resource is let go
  // before they are produced, so the two are never in memory together, and
  // the memory it took goes back to the system rather than staying beside
  // what the label files need.
  as.Assistant.ForgetPrefetch();
  GiveFreedMemoryBack();
  run.Trace("On return from _31_, we have 0 items in the box/folder file");
  if (run.Source.SortedRows.empty() && !run.CancelRequested()) {
    Refuse(run, "The ArchivesSpace resource " + run.Source.AsResourceId +
                    (run.Rows.TopContainerListSet ? " has none of the listed top containers to make labels from"
                                                  : " has no containers to make labels from"));
    return;
  }
  if (run.Ui != nullptr) {
    run.Ui->ProgressBarVisible(false);
    run.Ui->ProgressLabelVisible(1, false);
  }
  Progress(run, 0, "Sort raw data into production order");
  run.Yield();
  run.Yield();
  run.Output.OutputBaseName = "ArchivesSpaceData." + run.Source.AsResourceId + ".";
  Progress(run, 0, "Produce folder labels");
  if (run.Ui != nullptr) run.Ui->ProgressLabelVisible(0, true);
  Progress(run, 2, "0");
  g.Behavior = BehaviorSortedRows;
  run.Rows.TopContainers.clear();
  run.Values.BoxLabelCount = 0;
  g.SourceFile = g.OutputFolder + "ArchivesSpaceData." + run.Source.AsResourceId + ".txt";
  run.Values.FolderFirstLabel = kept_first_label;
  if (run.CancelRequested()) return;
  run.Source.AsSortedRowsReady = true;
}

}  // namespace vellory
