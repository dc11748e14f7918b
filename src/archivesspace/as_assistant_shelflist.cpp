// The shelf list: the locations of a building in shelf order, what each
// holds, and the problems met on the way from a container to its owner.
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "archivesspace/as_assistant.h"
#include "archivesspace/report_text.h"
#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/yield_hook.h"
#include "text/comparison_form.h"
#include "text/percent.h"
#include "text/text_routines.h"

namespace vellory {

namespace {

// The result owns its text, so it may outlive the argument, which is often a temporary built by
// joining a label and an indicator.
std::string Trim(std::string_view s) { return std::string(TrimBlanks(s)); }

// Left-padded with "0" to four characters; a longer text is kept whole, so
// that indicators never sort by their last digits only.
std::string Pad4(const std::string& s) { return s.size() >= 4 ? s : std::string(4 - s.size(), '0') + s; }

struct ShelfLocation {
  // DisplayName is shown to the reader; SortKey puts the locations in shelf order as plain text,
  // so its numbers are padded with zeros.
  std::string DisplayName, SortKey, LocationID;
  // The owner identifiers met here by the compressed layout. The next location consults them to
  // tell whether a collection runs on from this shelf.
  std::unordered_set<std::string> IdentifiersSeen;
};

// One container housed at a location, with the chain to its owner.
struct ShelfContainer {
  // TypeName holds the enumeration id while the rows are read and the type's value afterwards.
  // SortKey can be made only after that change.
  std::string TopContainerID, TypeName, Indicator, SortKey;
  bool Linked = false;  // has a link row
  std::string InstanceID, AccessionID, ObjectID, ResourceID;
  bool AccessionFound = false, ObjectFound = false, ResourceFound = false;
  std::string OwnerIdentifier, OwnerTitle, OwnerRepoID, OwnerRepoCode;
  bool OwnerIsAccession = false;
};

// One row of the compressed inventory: all containers of one owner at one location. It is held
// back for one location, because its ContinuationMark may still change when the next shelf turns
// out to hold the same owner.
struct HoldingsEntry {
  std::string LocationName, Identifier, Holdings, Title, RepoCode, LocationSortKey, IdentifierSortKey, ContinuationMark;
};

// Turns a building's name into the first part of a file name by dropping characters, not replacing
// them: "Main Hall/2" gives "MainHall2", and "a..b" gives "a.b".
std::string FileNamePart(const std::string& building) {
  std::string out;
  for (char c : building) {
    // Where char is signed, the bytes of a UTF-8 letter are negative and would pass as less than
    // 0x20. The cast keeps such letters in the name.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == ' ' || c == '/' || c == '\\' || u < 0x20 || u == 0x7F || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|')
      continue;
    out.push_back(c);
  }
  while (out.find("..") != std::string::npos) out.erase(out.find(".."), 1);
  // The limit counts bytes. With the longest suffix, ".Inventory.Problems.txt" of 23, the file
  // name comes to at most 173.
  if (out.size() > 150) out.resize(150);
  return out;
}

// Applied to a finished row before Line adds its own ending, so that a title holding a line break
// still gives one line, even inside a quoted CSV field.
std::string NoLineEnds(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }), s.end());
  return s;
}

// The inventory and problems texts of a shelf list: the text layout, or a
// spreadsheet layout (comma- or TAB-separated) with its problems.
struct ShelfListWriter {
  ShelfListWriter(AsAssistant& as, bool csv) : As(as), Csv(csv) {}

  static void Line(std::string& file, const std::string& text) { file += text + "\r\n"; }
  // A row: CSV fields quoted as RFC 4180 says; TAB fields with any TAB inside
  // them turned into a blank.
  std::string Row(const std::vector<std::string>& fields) const {
    // An empty field still gets its separator, which keeps later fields in their columns: "a", ""
    // and "b" give "a,,b" in CSV.
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) out += Csv ? "," : "\t";
      if (Csv) {
        out += CsvField(fields[i]);
      } else {
        std::string f = fields[i];
        std::replace(f.begin(), f.end(), '\t', ' ');
        out += f;
      }
    }
    return out;
  }
  // With an empty indicator the text ends in a blank, which the spreadsheet rows trim off.
  static std::string ContainerText(const ShelfContainer& c) { return c.TypeName + " " + c.Indicator; }
  void Problem(const ShelfLocation& l, const std::string& message) {
    // The location's name is repeated above each message, so every problem can be read by itself.
    Line(Problems, l.DisplayName);
    Line(Problems, "\t" + message);
  }
  // An owner whose repository gave no code is shown by the repository's id, for instance "Unknown
  // 7".
  static std::string RepoCode(const ShelfContainer& c) {
    if (!c.OwnerRepoCode.empty()) return c.OwnerRepoCode;
    return "Unknown " + c.OwnerRepoID;
  }
  void Holdings(const std::vector<HoldingsEntry>& list) {
    for (const HoldingsEntry& h : list) {
      // The row of an empty location. Its sort key ends in two blanks, and a blank sorts before
      // the "%" that opens a mark. The tests of Holdings and Title let an owner that is really
      // called "Empty" through as an ordinary row.
      if (h.Identifier == "Empty" && h.Holdings.empty() && h.Title.empty())
        Line(Inventory, Row({h.LocationName, "Empty", "", "", h.LocationSortKey + "  ", "", ""}));
      else
        Line(Inventory, NoLineEnds(Row({h.LocationName, h.Identifier, h.Holdings, h.Title,
                                        h.LocationSortKey + " " + h.ContinuationMark + " " + h.IdentifierSortKey,
                                        h.RepoCode, h.IdentifierSortKey})));
    }
  }

  // The text layout: each location, then what it holds, one line each.
  void TextLayout(const std::vector<ShelfLocation>& locations,
                  std::unordered_map<std::string, std::vector<ShelfContainer>>& byLocation);
  // The spreadsheet layouts, location by location in shelf order until the
  // access class is cancelled; true when it was.
  bool SpreadsheetLayout(std::vector<ShelfLocation>& locations,
                         std::unordered_map<std::string, std::vector<ShelfContainer>>& byLocation, bool compressed,
                         const std::function<void(const std::string&)>& step,
                         const std::function<void(const std::string&)>& percent);

  AsAssistant& As;
  const bool Csv;
  // Both texts grow in memory, and Shelflist writes them to disk after the layout has ended, also
  // after a cancel.
  std::string Inventory, Problems;
};

// The callbacks are optional, and calling an empty std::function would throw.
void Tell(const std::function<void(const std::string&)>& f, const std::string& text) {
  if (f) f(text);
}

// This layout has no problems file: a broken link is reported on the line where its container
// would stand. Containers come in the order of their housed-at rows.
void ShelfListWriter::TextLayout(const std::vector<ShelfLocation>& locations,
                                 std::unordered_map<std::string, std::vector<ShelfContainer>>& byLocation) {
  for (const ShelfLocation& l : locations) {
    YieldToUi();
    Line(Inventory, l.DisplayName);
    bool content = false;
    // The look-up by [] adds an empty list for a location that houses nothing, which is why the
    // map is not const.
    for (const ShelfContainer& c : byLocation[l.LocationID]) {
      if (!c.Linked) continue;
      const std::string text = ContainerText(c);
      if (!c.AccessionID.empty()) {
        content = true;
        if (!c.AccessionFound) {
          Line(Inventory, "\tAccession? " + c.AccessionID + ": " + text);
          continue;
        }
      } else if (!c.ObjectID.empty() && !c.ObjectFound) {
        Line(Inventory, "\t" + text + " for object " + c.ObjectID);
        continue;
      } else if (c.ObjectID.empty() && c.ResourceID.empty()) {
        content = true;
        Line(Inventory, "\t" + text + " NOT LINKED");
        continue;
      } else {
        content = true;
        if (!c.ResourceFound) {
          Line(Inventory, "\tResource? " + c.ResourceID + ": " + text);
          continue;
        }
      }
      // The call needs a place for the sorting form, but this layout does not use it.
      std::string adjusted;
      Line(Inventory, "\t" + As.CleanUpResourceIdentifier(c.OwnerIdentifier, "\"", false, adjusted) + " " +
                          c.OwnerTitle + ": " + text);
    }
    if (!content) Line(Inventory, "\tEmpty");
  }
}

// Uncompressed, each container's row is written as it is met. Compressed, the containers of one
// owner are merged into an entry, and the entries of a location wait in "previous" until the next
// location has been worked through, as that may change their marks.
bool ShelfListWriter::SpreadsheetLayout(std::vector<ShelfLocation>& locations,
                                        std::unordered_map<std::string, std::vector<ShelfContainer>>& byLocation,
                                        bool compressed, const std::function<void(const std::string&)>& step,
                                        const std::function<void(const std::string&)>& percent) {
  Line(Inventory, Row({"Location", "Identifier", "Top container", "Title", "Sort by location", "Repository",
                       "Sort by identifier"}));
  std::vector<HoldingsEntry> previous, current;
  // Points into "locations", which must therefore not grow or be reordered during the loop.
  const ShelfLocation* previousLocation = nullptr;
  const int64_t count = static_cast<int64_t>(locations.size());
  bool cancelled = false;
  for (int64_t m = 1; m <= count; ++m) {
    // The test stands between locations, so a cancelled list never ends in the middle of one.
    if (As.Cancelled()) {
      cancelled = true;
      break;
    }
    ShelfLocation& l = locations[static_cast<size_t>(m - 1)];
    if (m % 5 == 0) Tell(step, "Prepare inventory for location #" + std::to_string(m) + " of " + std::to_string(count));
    Tell(percent, std::to_string(WholePercent(m, count)));
    YieldToUi();
    bool content = false;
    current.clear();
    for (const ShelfContainer& c : byLocation[l.LocationID]) {
      if (!c.Linked) continue;
      const std::string text = ContainerText(c);
      // The accession is tried first, then the archival object, then the resource. Setting content
      // before the found test keeps a location with a broken accession link from being listed as
      // empty.
      if (!c.AccessionID.empty()) {
        content = true;
        if (!c.AccessionFound) {
          Problem(l, "Accession? " + c.AccessionID + ": " + text);
          continue;
        }
      } else if (!c.ObjectID.empty() && !c.ObjectFound) {
        Problem(l, text + " for object " + c.ObjectID);
        continue;
      } else if (c.ObjectID.empty() && c.ResourceID.empty()) {
        content = true;
        Problem(l, text + " NOT LINKED");
        continue;
      } else {
        content = true;
        if (!c.ResourceFound) {
          Problem(l, "Resource? " + c.ResourceID + ": " + text);
          continue;
        }
      }
      std::string adjusted;
      const std::string identifier =
          As.CleanUpResourceIdentifier(c.OwnerIdentifier, "\"", c.OwnerIsAccession, adjusted);
      // An example: the adjusted form "/MS (123)" with box 10 gives "/MS (123) box 0010". The
      // width is never below the indicator's own length, so a long indicator is not asked to fit
      // into four places.
      const std::string identifierSortKey =
          adjusted + " " + Trim(c.TypeName + " " + LeftPad(c.Indicator, std::max<int64_t>(4, c.Indicator.size()), "0"));
      if (!compressed) {
        Line(Inventory, NoLineEnds(Row({l.DisplayName, identifier, Trim(text), c.OwnerTitle,
                                        l.SortKey + " " + identifierSortKey, RepoCode(c), identifierSortKey})));
        continue;
      }
      l.IdentifiersSeen.insert(identifier);
      // A later container of the same owner only extends Holdings. The title, repository and sort
      // key stay those of its first container, which has the lowest sort key because the list was
      // sorted before.
      auto same = std::find_if(current.begin(), current.end(),
                               [&](const HoldingsEntry& h) { return h.Identifier == identifier; });
      if (same != current.end()) {
        same->Holdings = CompressContainers(same->Holdings, c.TypeName, c.Indicator);
        continue;
      }
      // The fields are filled by position, in the order in which HoldingsEntry declares them.
      HoldingsEntry h{l.DisplayName, identifier, Trim(text),        c.OwnerTitle,
                      RepoCode(c),   l.SortKey,  identifierSortKey, ""};
      // The marks stand in the sort key after the location, so within a shelf "%0%" (runs on from
      // the shelf before) sorts first, "%1%" next and "%2%" (runs on to the next shelf) last. An
      // owner not seen on the previous shelf starts with "%1%".
      if (m == 1 || previousLocation == nullptr || previousLocation->IdentifiersSeen.count(identifier) == 0) {
        h.ContinuationMark = "%1%";
      } else {
        auto before = std::find_if(previous.begin(), previous.end(),
                                   [&](const HoldingsEntry& p) { return p.Identifier == identifier; });
        // The owner began on the previous shelf and goes on here, so its earlier entry moves to
        // the end of that shelf and this one to the start of its own. This works because the
        // earlier entry has not been written yet.
        if (before != previous.end() && before->ContinuationMark.rfind("%1%", 0) == 0) {
          before->ContinuationMark = "%2%";
          h.ContinuationMark = "%0%";
        } else if (before != previous.end() && before->ContinuationMark.rfind("%0%", 0) == 0 && previous.size() == 1) {
          // An owner that fills the whole previous shelf stays in its run. Alone on three shelves
          // in turn, it gets "%2%", "%0%" and "%0%".
          h.ContinuationMark = "%0%";
        } else {
          // The earlier entry already stands first on a shelf it shares with others and cannot
          // also be moved last there, so a new run starts here.
          h.ContinuationMark = "%1%";
        }
      }
      current.push_back(std::move(h));
    }
    // This must come after the container loop, which may change marks in "previous". From here on
    // nothing does, so the entries can be written.
    if (compressed) {
      Holdings(previous);
      previous.clear();
    }
    // A location can have content and yet no entry, for instance when its one accession was not
    // found. It then gets no row, not even an empty one.
    if (content) {
      if (compressed) previous = current;
    } else if (!compressed) {
      Line(Inventory, Row({l.DisplayName, "EMPTY", "", "", l.SortKey, ""}));
    } else {
      // The placeholder goes through the same delay as real entries, which keeps the rows in shelf
      // order.
      previous = {HoldingsEntry{l.DisplayName, "Empty", "", "", "", l.SortKey, "", ""}};
    }
    previousLocation = &l;
  }
  // The last location has no successor to push it out. After a cancel this writes the entries
  // still held back.
  if (compressed) Holdings(previous);
  return cancelled;
}

}  // namespace

// Format 0 is the text layout, 1 is CSV and 2 is TAB-separated. Returns false with a message in
// error when the connection, a file path or a write fails, and also after a cancel, although the
// files are then written.
bool AsAssistant::Shelflist(const std::string& sBuildingName, int32_t lSpreadsheetFormat, bool bCompressedHoldings,
                            const std::function<void(const std::string&)>& step,
                            const std::function<void(const std::string&)>& percent, std::string& error) {
  error.clear();
  if (!EnsureConnected()) {
    error = LastConnectionError();
    return false;
  }
  auto tell = [](const std::function<void(const std::string&)>& f, const std::string& t) {
    if (f) f(t);
  };
  tell(step, "Listing locations");
  tell(percent, "0");

  // The locations of the building.
  std::vector<ShelfLocation> locations;
  ForEachRow(rs_[0],
             "SELECT id, coordinate_1_label, coordinate_1_indicator, coordinate_2_label, coordinate_2_indicator, "
             "coordinate_3_label, coordinate_3_indicator, room, area FROM location WHERE building = ? ORDER BY id",
             {sBuildingName}, [&](int64_t) {
               std::string c[10];
               // Element 0 stays unused, so that the indexes match the columns, which count from
               // 1: 2 to 7 are the coordinates, 8 the room and 9 the area.
               for (int k = 1; k <= 9; ++k) c[k] = Col(rs_[0], k);
               std::string prefix;
               if (!c[8].empty()) prefix = c[8] + " ";
               if (!c[9].empty()) prefix += c[9] + " ";
               ShelfLocation l;
               l.DisplayName = prefix + Trim(c[2] + " " + c[3]);
               // Room "Annex" with label "Range" and indicator "12" shows as "Annex Range 12", and
               // its key ends in " 0012", so that range 2 comes before range 12.
               l.SortKey = NormString(prefix + c[2], true, "V") + " " + Pad4(c[3]);
               // The third coordinate is looked at only when the second has a label.
               if (!c[4].empty()) {
                 l.DisplayName += ", " + Trim(c[4] + " " + c[5]);
                 l.SortKey += " " + NormString(c[4], true, "V") + " " + Pad4(c[5]);
                 if (!c[6].empty()) {
                   l.DisplayName += ", " + Trim(c[6] + " " + c[7]);
                   l.SortKey += " " + NormString(c[6], true, "V") + " " + Pad4(c[7]);
                 }
               }
               if (Trim(l.DisplayName).empty()) l.DisplayName = "No display name for location " + c[1];
               l.LocationID = c[1];
               locations.push_back(std::move(l));
             });
  tell(step, "Sorting locations");
  // Locations with equal keys keep the order of their ids, in which the query gave them.
  std::stable_sort(locations.begin(), locations.end(),
                   [](const ShelfLocation& a, const ShelfLocation& b) { return a.SortKey < b.SortKey; });
  // Any other format ends here successfully: the locations were read and sorted, but no file is
  // written.
  if (lSpreadsheetFormat < 0 || lSpreadsheetFormat > 2) return true;

  // Every container of the building with its first link, its instance and
  // the instance's owner, in one statement.
  const char* const containersOfBuilding =
      "SELECT H.location_id, T.id, T.type_id, T.indicator, FL.id, I.id, I.accession_id, I.archival_object_id, "
      "I.resource_id, ACC.id, ACC.identifier, ACC.title, ACC.repo_id, AO.id, AO.root_record_id, R.id, R.identifier, "
      "R.title, R.repo_id, PA.repo_code, PR.repo_code "
      "FROM top_container_housed_at_rlshp H JOIN location LOC ON LOC.id = H.location_id AND LOC.building = ? "
      "JOIN top_container T ON T.id = H.top_container_id "
      "LEFT JOIN top_container_link_rlshp FL ON FL.id = "
      "(SELECT MIN(L2.id) FROM top_container_link_rlshp L2 WHERE L2.top_container_id = T.id) "
      "LEFT JOIN sub_container S ON S.id = FL.sub_container_id "
      "LEFT JOIN instance I ON I.id = S.instance_id "
      "LEFT JOIN accession ACC ON ACC.id = I.accession_id "
      "LEFT JOIN archival_object AO ON AO.id = I.archival_object_id "
      "LEFT JOIN resource R ON R.id = IF(I.archival_object_id IS NOT NULL, AO.root_record_id, I.resource_id) "
      "LEFT JOIN repository PA ON PA.id = ACC.repo_id LEFT JOIN repository PR ON PR.id = R.repo_id "
      "ORDER BY H.location_id, H.id";
  // Keyed by the location's id as text, the same form as ShelfLocation::LocationID, by which the
  // layouts look it up.
  std::unordered_map<std::string, std::vector<ShelfContainer>> byLocation;
  std::vector<std::pair<std::string, std::string>> typeIds;  // filled after the rows are read
  ForEachRow(rs_[0], containersOfBuilding, {sBuildingName}, [&](int64_t) {
    ShelfContainer c;
    c.TopContainerID = Col(rs_[0], 2);
    c.TypeName = Col(rs_[0], 3);  // the id for now
    c.Indicator = Col(rs_[0], 4);
    // True only when the link also leads to an instance. The layouts pass over other containers,
    // so a shelf holding nothing else counts as empty. The statement joins just the link with the
    // lowest id, so a container shared by several owners appears under one of them.
    c.Linked = !Col(rs_[0], 5).empty() && !Col(rs_[0], 6).empty();
    c.InstanceID = Col(rs_[0], 6);
    c.AccessionID = Col(rs_[0], 7);
    c.ObjectID = Col(rs_[0], 8);
    c.ResourceID = Col(rs_[0], 9);
    c.AccessionFound = !Col(rs_[0], 10).empty();
    c.ObjectFound = !Col(rs_[0], 14).empty();
    if (!c.AccessionID.empty()) {
      c.OwnerIsAccession = true;
      c.OwnerIdentifier = Col(rs_[0], 11);
      c.OwnerTitle = Col(rs_[0], 12);
      c.OwnerRepoID = Col(rs_[0], 13);
      c.OwnerRepoCode = Col(rs_[0], 20);
    } else {
      // An object's resource is its root record; an instance attached directly to a resource keeps
      // the resource_id of its own row.
      if (c.ObjectFound) c.ResourceID = Col(rs_[0], 15);
      c.ResourceFound = !Col(rs_[0], 16).empty();
      c.OwnerIdentifier = Col(rs_[0], 17);
      c.OwnerTitle = Col(rs_[0], 18);
      c.OwnerRepoID = Col(rs_[0], 19);
      c.OwnerRepoCode = Col(rs_[0], 21);
    }
    byLocation[Col(rs_[0], 1)].push_back(std::move(c));
  });
  // Done after the rows have been read, since looking up an enumeration value may run a statement
  // of its own.
  for (auto& [loc, list] : byLocation) {
    for (ShelfContainer& c : list) {
      c.TypeName = EnumerationValue(c.TypeName);
      if (lSpreadsheetFormat != 0) c.Indicator = Trim(c.Indicator);
      // Needs the type's value set two lines above. The key ignores blanks around the indicator,
      // also in the text layout, which keeps them for display.
      c.SortKey = TypeAndIndicatorKey(c.TypeName, Trim(c.Indicator));
    }
    // Containers with equal keys stay in housed-at order.
    if (lSpreadsheetFormat != 0)
      std::stable_sort(list.begin(), list.end(),
                       [](const ShelfContainer& a, const ShelfContainer& b) { return a.SortKey < b.SortKey; });
  }

  // The paths are settled before the layout is made, so an unusable dump folder is reported
  // without that work.
  const std::string name = FileNamePart(sBuildingName);
  std::string inventoryPath, problemsPath;
  if (!DumpFilePath(name + (lSpreadsheetFormat == 1 ? ".Inventory.csv" : ".Inventory.txt"), inventoryPath, error))
    return false;
  if (lSpreadsheetFormat != 0 && !DumpFilePath(name + ".Inventory.Problems.txt", problemsPath, error)) return false;
  ShelfListWriter out(*this, lSpreadsheetFormat == 1);
  if (lSpreadsheetFormat == 0) {
    out.TextLayout(locations, byLocation);
    std::string writeError;
    if (!AtomicWriteFile(inventoryPath, out.Inventory, kOutputFileMode, &writeError, LinkPolicy::ReplaceName)) {
      error = writeError;
      return false;
    }
    return true;
  }
  tell(step, "Prepare inventory");
  const bool cancelled = out.SpreadsheetLayout(locations, byLocation, bCompressedHoldings, step, percent);
  std::string writeError;
  // The problems file is written even when it is empty, which replaces the one of an earlier run.
  // If the inventory cannot be written, the problems file is not tried.
  if (!AtomicWriteFile(inventoryPath, out.Inventory, kOutputFileMode, &writeError, LinkPolicy::ReplaceName) ||
      !AtomicWriteFile(problemsPath, out.Problems, kOutputFileMode, &writeError, LinkPolicy::ReplaceName)) {
    error = writeError;
    return false;
  }
  // Tested after the writes, so that the part listed so far is on disk when the caller gets false.
  if (cancelled) {
    error = "The shelf list was cancelled: its files hold the locations listed before the cancel.";
    return false;
  }
  return true;
}

}  // namespace vellory
