// The two lists of the special-collections unit whose finding aids carry EAD
// identifiers of the form series numeral I to XXI, hyphen, number (II-15,
// XIV-3), all in one repository (a setting): the box and folder list of every
// container instance of their archival objects, with a sort key that puts the
// lines in box and folder order, and the list of those resources with their
// published state.
//
// The box and folder list reads the resources with every container row of
// their objects (the parent's title joined in) in one statement and the dates
// of all of them in another, so the number of statements does not grow with
// the number of objects or parents.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "archivesspace/report_text.h"
#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/yield_hook.h"
#include "text/percent.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

constexpr const char* kNumerals[] = {"I",   "II",   "III", "IV", "V",   "VI",   "VII",   "VIII", "IX", "X",  "XI",
                                     "XII", "XIII", "XIV", "XV", "XVI", "XVII", "XVIII", "XIX",  "XX", "XXI"};

// Zeros in front up to `width` characters; a longer text stays whole.
std::string PadWithZeros(std::string_view text, size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), '0');
  out.append(text);
  return out;
}

// The first date record of a resource or an object as shown: its
// expression, else begin "/" end (begin alone without an end), else nothing.
std::string DateDisplay(const std::string& expression, const std::string& begin, const std::string& end) {
  if (!expression.empty()) return expression;
  if (begin.empty()) return "";
  return end.empty() ? begin : begin + "/" + end;
}

bool PositiveNumber(const std::string& id) {
  if (id.empty()) return false;
  for (char c : id)
    if (c < '0' || c > '9') return false;
  return id.find_first_not_of('0') != std::string::npos;
}

}  // namespace

bool IsSeriesNumeralIdentifier(std::string_view ead_id) {
  const size_t hyphen = ead_id.find('-');
  if (hyphen == std::string_view::npos) return false;
  const std::string_view numeral = ead_id.substr(0, hyphen);
  for (const char* n : kNumerals)
    if (numeral == n) return true;
  return false;
}

std::string ContainerSortPart(std::string_view indicator) {
  const size_t blank = indicator.find(' ');
  const size_t hyphen = indicator.find('-');
  const size_t cut = std::min(blank, hyphen);
  if (cut == std::string_view::npos) return PadWithZeros(indicator, 5);
  // The part before the blank or hyphen gets five characters when shorter.
  std::string out;
  if (cut < 5) out.assign(5 - cut, '0');
  out.append(indicator);
  return out;
}

std::string ContainerSortKey(std::string_view ead_id, std::string_view i1, std::string_view i2, std::string_view i3) {
  if (i1.empty()) return "00000*00000*00000";
  std::string key(ead_id);
  key.append("*").append(ContainerSortPart(i1));
  if (i2.empty()) return key + "*00000*00000";
  key.append("*").append(ContainerSortPart(i2));
  if (i3.empty()) return key + "*00000";
  return key.append("*").append(ContainerSortPart(i3));
}

void SpecialRoutines::SpecBrantholmBoxFolder(CaptionLabel* step, CaptionLabel* percent,
                                             const std::string& sOutputFileName) {
  SetCaption(step, "Preparation");
  AtomicOutputStream out =
      OpenDump((sOutputFileName.empty() ? std::string("SpecBrantholmBoxFolder") : sOutputFileName) + ".txt");
  const std::string& repo = settings_.SpecialCollectionRepositoryId;
  SetCaption(step, "Submit count query");
  const int32_t total = CountOf(kFirst, "SELECT COUNT(id) FROM resource WHERE repo_id = ?", {repo});

  // The first date record (lowest id) of every resource of the repository,
  // of their objects and of those objects' parents.
  std::unordered_map<std::string, std::string> resource_dates, object_dates;
  const char* const dates =
      "SELECT d.resource_id, d.archival_object_id, hex(d.expression), d.`begin`, d.`end` FROM date d "
      "WHERE d.resource_id IN (SELECT r.id FROM resource r WHERE r.repo_id = ?) "
      "OR d.archival_object_id IN (SELECT ao.id FROM archival_object ao JOIN resource r ON r.id = ao.root_record_id "
      "WHERE r.repo_id = ?) "
      "OR d.archival_object_id IN (SELECT ao.parent_id FROM archival_object ao JOIN resource r "
      "ON r.id = ao.root_record_id WHERE r.repo_id = ?) ORDER BY d.id";
  ForEachRow(kThird, dates, {repo, repo, repo}, {}, [&](int64_t) {
    const std::string shown = DateDisplay(HexToText(Col(kThird, 3)), Col(kThird, 4), Col(kThird, 5));
    if (!Col(kThird, 1).empty()) resource_dates.emplace(Col(kThird, 1), shown);
    if (!Col(kThird, 2).empty()) object_dates.emplace(Col(kThird, 2), shown);
  });
  if (sets_[kThird] > 0) reader_.ReleaseResultSet(sets_[kThird]);

  SetCaption(step, "Submit main query");
  // Each resource's own row (empty object columns) followed by every
  // container row of its objects, with the parent's title joined in: one
  // scan, so nothing depends on two statements seeing the same resources.
  const char* const rows =
      "SELECT R.id, R.identifier, R.ead_id, hex(R.title), NULL AS oid, NULL AS instance_type_id, NULL AS type_id, "
      "NULL AS indicator, NULL AS type_2_id, NULL AS indicator_2, NULL AS type_3_id, NULL AS indicator_3, "
      "NULL AS title_hex, NULL AS parent_id, NULL AS parent_title_hex, NULL AS iid, NULL AS sid, NULL AS lid "
      "FROM resource R WHERE R.repo_id = ? "
      "UNION ALL SELECT R.id, R.identifier, R.ead_id, hex(R.title), T1.id, T2.instance_type_id, T5.type_id, "
      "T5.indicator, T3.type_2_id, T3.indicator_2, T3.type_3_id, T3.indicator_3, hex(T1.title), T1.parent_id, "
      "hex(P.title), T2.id, T3.id, T4.id "
      "FROM resource R JOIN archival_object T1 ON T1.root_record_id = R.id "
      "JOIN instance T2 ON T2.archival_object_id = T1.id JOIN sub_container T3 ON T3.instance_id = T2.id "
      "JOIN top_container_link_rlshp T4 ON T4.sub_container_id = T3.id "
      "JOIN top_container T5 ON T5.id = T4.top_container_id LEFT JOIN archival_object P ON P.id = T1.parent_id "
      "WHERE R.repo_id = ? ORDER BY 3, 1, 5, 16, 17, 18";
  SetCaption(step, "Process main query results");
  // Tags go before the shown form is made, so that the marks of a TAB or a
  // line break ("<**TAB**>") are not taken for tags themselves.
  const auto clean = [](const std::string& hex) { return AnalyseTextOddities(RemoveTags(HexToText(hex))).Shown; };
  const auto shown = [](const std::string& text) { return AnalyseTextOddities(text).Shown; };
  const auto date_of = [](const std::unordered_map<std::string, std::string>& dates, const std::string& id) {
    auto it = dates.find(id);
    return it == dates.end() ? std::string() : it->second;
  };
  int32_t count = 0;
  std::string line, resource_id, ead_id, identifier, title, date;
  bool unit = false;
  ForEachRow(kFirst, rows, {repo, repo}, {}, [&](int64_t) {
    if (count == 0 || Col(kFirst, 1) != resource_id) {
      // The first row of the next resource.
      ++count;
      if (count % 25 == 0) SetCaption(percent, std::to_string(WholePercent(count, total)));
      resource_id = Col(kFirst, 1);
      ead_id = Col(kFirst, 3);
      unit = IsSeriesNumeralIdentifier(ead_id);
      if (unit) {
        identifier = CleanIdentifier(Col(kFirst, 2));
        title = clean(Col(kFirst, 4));
        date = shown(date_of(resource_dates, resource_id));
      }
    }
    const std::string object_id = Col(kFirst, 5);
    if (!unit || object_id.empty()) return;
    const std::string i1 = Col(kFirst, 8), i2 = Col(kFirst, 10), i3 = Col(kFirst, 12);
    const std::string parent_id = Col(kFirst, 14);
    std::string parent_title, parent_date;
    if (PositiveNumber(parent_id)) {
      parent_title = clean(Col(kFirst, 15));
      parent_date = shown(date_of(object_dates, parent_id));
    }
    line = ContainerSortKey(ead_id, i1, i2, i3);
    line.append("\t").append(ead_id).append("*").append(i1).append("*").append(i2).append("*").append(i3);
    for (const std::string& field :
         {identifier, EnumerationValue(Col(kFirst, 6)), ead_id, EnumerationValue(Col(kFirst, 7)), i1,
          EnumerationValue(Col(kFirst, 9)), i2, EnumerationValue(Col(kFirst, 11)), i3, title, date, parent_title,
          parent_date, clean(Col(kFirst, 13)), shown(date_of(object_dates, object_id))})
      line.append("\t").append(field);
    line += "\r\n";
    out << line;
  });
  if (sets_[kFirst] > 0) reader_.ReleaseResultSet(sets_[kFirst]);
  out.close();
  if (!out) throw SpecialRoutineError("The box and folder list could not be written whole.");
}

void SpecialRoutines::YYY_SpecBrantholmCaptions(CaptionLabel* step, CaptionLabel* percent,
                                                const std::string& sOutputFileRoot) {
  // Six companion files are made empty beside the published list.
  for (const char* suffix :
       {".PersonalNames.txt", ".NotPersonalNames.txt", ".Dates.txt", ".Tags.txt", ".Ampersand.txt", ".FullStop.txt"}) {
    AtomicOutputStream empty = OpenDump(sOutputFileRoot + suffix);
    empty.close();
    if (!empty) throw SpecialRoutineError("The file \"" + sOutputFileRoot + suffix + "\" could not be written.");
  }
  AtomicOutputStream out = OpenDump(sOutputFileRoot + "Published.txt");
  const std::string& repo = settings_.SpecialCollectionRepositoryId;
  SetCaption(step, "Submit count query");
  const int32_t total = CountOf(kFirst, "SELECT COUNT(id) FROM resource WHERE repo_id = ?", {repo});
  SetCaption(step, "Submit main query");
  const char* const resources =
      "SELECT id, identifier, ead_id, repo_id, publish, hex(title) FROM resource WHERE repo_id = ? "
      "ORDER BY ead_id, id";
  ForEachRow(kFirst, resources, {repo}, {.Percent = percent, .Total = total, .Every = 25}, [&](int64_t) {
    const std::string ead_id = Col(kFirst, 3);
    if (!IsSeriesNumeralIdentifier(ead_id)) return;
    out << (Col(kFirst, 5) == "1" ? "Published" : "NOT") << '\t' << ead_id << '\t' << HexToText(Col(kFirst, 6))
        << "\r\n";
  });
  if (sets_[kFirst] > 0) reader_.ReleaseResultSet(sets_[kFirst]);
  out.close();
  if (!out) throw SpecialRoutineError("The published list could not be written whole.");
}

}  // namespace vellory
