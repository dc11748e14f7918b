// The finding-aid lists of the special-collections repository (the one coded
// "spec"), whose EAD identifiers are a Roman series numeral, a hyphen and a
// number (III-12, XI-4B): a sorted list of the identifiers with publication
// state and, on request, finding-aid data or the buildings that hold the
// material; a plain list of identifiers; a dump list the caller also gets
// back through GeneralReturnParameterString01; and the titles list.
//
// Each list reads the repository's resources in one statement; the agent
// counts come joined into it and the buildings of all resources in two more
// statements, never one statement per resource.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/ascii.h"
#include "platform/yield_hook.h"
#include "text/module_utils.h"
#include "text/percent.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// Zeros in front up to `width` characters; a longer text stays whole, so a
// long number is never cut to its last digits.
std::string PadWithZeros(std::string_view text, size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), '0');
  out.append(text);
  return out;
}

std::string PadNumber(int64_t value, size_t width) { return PadWithZeros(std::to_string(value), width); }

size_t FirstNonDigit(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsAsciiDigit(text[i])) ++i;
  return i;
}

}  // namespace

void SpecialRoutines::NoSpecialCollections() {
  Message("There is no repository coded \"" + settings_.SpecialCollectionsRepoCode +
          "\", so there are no finding aids to list.");
}

std::string FindingAidListKey(std::string_view numeral, std::string_view rest) {
  const size_t split = FirstNonDigit(rest);
  const std::string_view digits = rest.substr(0, split);
  std::string suffix(rest.substr(split));
  if (suffix.size() == 2 && suffix[0] == '-')
    suffix = std::string("-0") + suffix[1];
  else if (suffix == "-2B")
    suffix = "-02B";
  if (!suffix.empty()) suffix.insert(0, ":");
  return PadNumber(RomanNumberValue(numeral), 3) + "-" + PadWithZeros(digits, 4) + suffix;
}

std::string FindingAidDumpKey(std::string_view numeral, std::string_view rest) {
  const std::string value = PadNumber(RomanToNumber(numeral), 3);
  if (rest.empty() || rest[0] < '1' || rest[0] > '9') return value + "-" + std::string(rest);
  const size_t blank = rest.find(' ');
  const size_t hyphen = rest.find('-');
  const size_t cut = std::min(blank, hyphen);
  if (cut != std::string_view::npos) {
    // The whole number before the blank or hyphen (its leading digits).
    const std::string_view before = rest.substr(0, cut);
    return value + "-" + PadWithZeros(before.substr(0, FirstNonDigit(before)), 3) + std::string(rest.substr(cut));
  }
  const size_t split = FirstNonDigit(rest);
  return value + "-" + PadWithZeros(rest.substr(0, split), 3) + std::string(rest.substr(split));
}

void SpecialRoutines::SpecBrantholmAids(CaptionLabel* step, CaptionLabel* percent, const std::string& sOutputFolder,
                                        bool bBooleanParm) {
  // Without the repository there is nothing to list, and no file is made.
  const std::string repo = SpecialCollectionsRepositoryID(kFirst);
  if (repo.empty()) return NoSpecialCollections();
  AtomicOutputStream out;
  if (!sOutputFolder.empty()) out = OpenInFolder(sOutputFolder, "AllSpecBrantholmAids.txt");
  if (bBooleanParm) {
    out.close();
    YYY_AllSpecBrantholmAids_TitlesOnly(step, percent);
    return;
  }
  const bool id_list = Ask("Do you want just a list of the IDs (as opposed to a full dump of each resource)?");
  bool finding_aid_data = false, locations = false, identifiers_only = false;
  if (id_list) {
    finding_aid_data = Ask("Do you want to include finding aid information?");
    locations = Ask("Include summary of locations?");
  } else {
    identifiers_only = Ask("Do you want a 'standard' file for each resource?");
  }
  const bool dump_list = !id_list && !identifiers_only;
  const bool buildings = id_list && !finding_aid_data && locations;
  if (!out.is_open()) out = OpenDump(id_list ? "AllSpecBrantholmAids.txt" : "AllSpecBrantholmAids.$$$");
  SetCaption(step, "All Brantholm finding aids");
  SetCaption(percent, "0");
  YieldToUi();

  // The buildings of every resource: those of its objects' containers, or,
  // when they have none, those of the resource's own containers.
  std::map<std::string, std::string> object_buildings, own_buildings;
  if (buildings) {
    const char* const kChain =
        "JOIN sub_container T3 ON T3.instance_id = T2.id JOIN top_container_link_rlshp T4 ON T4.sub_container_id = "
        "T3.id JOIN top_container_housed_at_rlshp T5 ON T5.top_container_id = T4.top_container_id "
        "JOIN location T6 ON T6.id = T5.location_id ";
    const auto read = [&](const std::string& sql, std::map<std::string, std::string>& into) {
      Run(kSecond, sql, {repo});
      while (Fetch(kSecond)) {
        std::string& list = into[Col(kSecond, 1)];
        if (!list.empty()) list += "; ";
        list += HexToText(Col(kSecond, 2));
      }
      if (sets_[kSecond] > 0) reader_.ReleaseResultSet(sets_[kSecond]);
    };
    read(std::string("SELECT DISTINCT T1.root_record_id, hex(T6.building) FROM resource R JOIN archival_object T1 "
                     "ON T1.root_record_id = R.id JOIN instance T2 ON T2.archival_object_id = T1.id ") +
             kChain + "WHERE R.repo_id = ? ORDER BY T1.root_record_id, hex(T6.building)",
         object_buildings);
    read(std::string("SELECT DISTINCT T2.resource_id, hex(T6.building) FROM resource R JOIN instance T2 "
                     "ON T2.resource_id = R.id ") +
             kChain + "WHERE R.repo_id = ? ORDER BY T2.resource_id, hex(T6.building)",
         own_buildings);
  }

  std::vector<std::string> entries;
  entries.reserve(50);
  const char* const resources =
      "SELECT T1.id, T1.identifier, T1.ead_id, hex(T1.title), T1.publish, hex(T1.finding_aid_title), "
      "hex(T1.finding_aid_filing_title), hex(T1.finding_aid_date), COALESCE(A.n, 0) FROM resource T1 "
      "LEFT JOIN (SELECT resource_id, COUNT(id) AS n FROM linked_agents_rlshp WHERE resource_id IS NOT NULL "
      "GROUP BY resource_id) A ON A.resource_id = T1.id WHERE T1.repo_id = ? ORDER BY T1.id";
  ForEachRow(kFirst, resources, {repo}, {}, [&](int64_t) {
    const std::string id = Col(kFirst, 1);
    const std::string ead = UpperAscii(TrimBlanks(Col(kFirst, 3)));
    const size_t hyphen = ead.find('-');
    if (hyphen == std::string::npos) return;
    const std::string numeral = ead.substr(0, hyphen);
    if (!IsRomanNumeral(numeral)) return;
    const std::string rest = ead.substr(hyphen + 1);
    const std::string title = HexToText(Col(kFirst, 4));
    if (identifiers_only) {
      entries.push_back(ead);
    } else if (id_list) {
      const std::string publish = UpperAscii(Col(kFirst, 5));
      std::string entry = FindingAidListKey(numeral, rest) + "\t" + ead + "\t" +
                          (publish == "1" || publish == "TRUE" ? "Publ" : "NotPub") + "\t";
      if (finding_aid_data) {
        entry += title + "\r\n\t" + HexToText(Col(kFirst, 6)) + "\r\n\t" + HexToText(Col(kFirst, 7)) + "\t" +
                 HexToText(Col(kFirst, 8)) + "\tAgents: " + Col(kFirst, 9);
      } else if (buildings) {
        std::string list;
        if (auto it = object_buildings.find(id); it != object_buildings.end())
          list = it->second;
        else if (auto own = own_buildings.find(id); own != own_buildings.end())
          list = own->second;
        entry += list + "\t" + title;
      } else {
        entry += title;
      }
      entries.push_back(std::move(entry));
    } else if (dump_list) {
      if (!generalReturn01_.empty()) generalReturn01_ += '\n';
      generalReturn01_.append(id).append("\t").append(Col(kFirst, 3));
      out << ead << '\t' << FindingAidDumpKey(numeral, rest) << "\t\t" << title << "\r\n";
    }
  });
  if (sets_[kFirst] > 0) reader_.ReleaseResultSet(sets_[kFirst]);
  // Whole entries in ascending order of their octets; equal entries keep
  // the order of the rows.
  if (id_list) std::stable_sort(entries.begin(), entries.end());
  for (const std::string& e : entries) {
    out << e << "\r\n";
    if (finding_aid_data) out << "\r\n";
  }
  out.close();
  if (!out) throw SpecialRoutineError("The finding-aid list could not be written whole.");
}

void SpecialRoutines::YYY_AllSpecBrantholmAids_TitlesOnly(CaptionLabel* step, CaptionLabel* percent) {
  const std::string repo = SpecialCollectionsRepositoryID(kFifth);
  if (repo.empty()) return NoSpecialCollections();
  AtomicOutputStream out = OpenDump("Brantholm.TitleInformation.txt");
  SetCaption(step, "All Brantholm finding aids (titles)");
  SetCaption(percent, "0");
  YieldToUi();
  const int32_t total = CountOf(kFifth, "SELECT COUNT(id) FROM resource WHERE repo_id = ?", {repo});
  const char* const resources =
      "SELECT id, identifier, ead_id, hex(title), hex(finding_aid_title), hex(finding_aid_filing_title) "
      "FROM resource WHERE repo_id = ? ORDER BY id";
  const ListProgress progress{.Percent = percent, .Total = total, .Decimals = true, .OnlyChanges = true};
  ForEachRow(kFifth, resources, {repo}, progress, [&](int64_t) {
    const std::string ead_id = Col(kFifth, 3);
    const size_t hyphen = ead_id.find('-');
    if (hyphen == std::string::npos || !IsRomanNumeral(ead_id.substr(0, hyphen))) return;
    out << CleanIdentifier(Col(kFifth, 2)) << '\t' << ead_id << '\t' << HexToText(Col(kFifth, 4)) << '\t'
        << HexToText(Col(kFifth, 5)) << '\t' << HexToText(Col(kFifth, 6)) << "\r\n";
  });
  if (sets_[kFifth] > 0) reader_.ReleaseResultSet(sets_[kFifth]);
  out.close();
  if (!out) throw SpecialRoutineError("The finding-aid titles list could not be written whole.");
}

}  // namespace vellory
