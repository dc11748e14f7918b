// Processing-information references: the finding aids of the
// special-collections repository whose EAD identifier is a series numeral
// (I to XXI), a hyphen and a number, beside every reference of that form
// found in the processing-information notes of those resources and of their
// archival objects, sorted so that each reference stands next to the finding
// aid it names.
//
// The sort key pads the numeral's value and the number part with zeros to
// the longest of the run (at least three places), so a number part of four
// digits keeps them all and still sorts after the shorter ones.
//
// The notes of the resources and of their objects are read in one statement
// each; the file is written only at the end, when every entry is known.
#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "archivesspace/note_json.h"
#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/ascii.h"
#include "platform/yield_hook.h"
#include "text/module_utils.h"
#include "text/percent.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

constexpr const char* kSeriesNumerals[] = {"I",   "II",   "III", "IV", "V",   "VI",   "VII",   "VIII", "IX", "X",  "XI",
                                           "XII", "XIII", "XIV", "XV", "XVI", "XVII", "XVIII", "XIX",  "XX", "XXI"};

bool IsSeriesNumeral(std::string_view text) {
  for (const char* n : kSeriesNumerals)
    if (text == n) return true;
  return false;
}

std::string ZeroPadded(std::string_view text, size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), '0');
  out.append(text);
  return out;
}

// One line of the list before its key is made.
struct Reference {
  int32_t Value = 0;
  std::string Number;  // the text after the hyphen
  std::string Word, Ead, ResourceId, ObjectId, Title;
};

// The texts of a note whose type is exactly "processinfo": its subnotes when
// it has any, else its own text.
void CollectProcessInfoReferences(const ParsedNote& note, std::vector<Reference>& entries, const std::string& ead,
                                  const std::string& resource_id, const std::string& object_id,
                                  const std::string& title) {
  if (note.Type != "processinfo") return;
  const bool subnotes = !note.Subnotes.empty();
  const std::vector<std::string> own = {note.Content};
  for (const std::string& text : subnotes ? note.Subnotes : own) {
    for (std::string& word : ProcessInfoReferenceWords(text, subnotes)) {
      const size_t hyphen = word.find('-');
      Reference r;
      r.Value = RomanToNumber(std::string_view(word).substr(0, hyphen));
      r.Number = word.substr(hyphen + 1);
      r.Word = std::move(word);
      r.Ead = ead;
      r.ResourceId = resource_id;
      r.ObjectId = object_id;
      r.Title = title;
      entries.push_back(std::move(r));
    }
  }
}

}  // namespace

std::vector<std::string> ProcessInfoReferenceWords(std::string_view text, bool subnote) {
  std::vector<std::string> words;
  std::string_view rest = text;
  bool more = !rest.empty();
  while (more) {
    more = rest.find(' ') != std::string_view::npos;
    std::string_view word = SplitOffHeadView(rest, " ");
    while (!word.empty() && !std::isdigit(static_cast<unsigned char>(word.back()))) word.remove_suffix(1);
    const size_t hyphen = word.find('-');
    if (hyphen == std::string_view::npos || hyphen == 0) continue;
    const std::string_view numeral = word.substr(0, hyphen);
    if (subnote ? !IsSeriesNumeral(numeral) : !IsRomanNumeral(numeral)) continue;
    words.emplace_back(word);
  }
  return words;
}

std::string ProcessInfoKey(int32_t numeral_value, std::string_view number_part, size_t numeral_width,
                           size_t number_width) {
  return ZeroPadded(std::to_string(numeral_value), std::max<size_t>(numeral_width, 3)) + "-" +
         ZeroPadded(number_part, std::max<size_t>(number_width, 3));
}

AtomicOutputStream SpecialRoutines::OpenInFolder(const std::string& folder, std::string_view file_name) {
  std::string path, error;
  if (!CheckedDumpPath(folder.empty() ? settings_.DumpFolder : folder, file_name, path, error))
    throw SpecialRoutineError(error);
  return OpenOutput(path, false);
}

std::string SpecialRoutines::SpecialCollectionsRepositoryID(Slot slot) {
  // Every repository is read and the code compared here, so the comparison
  // is exact whatever the column's collation.
  Run(slot, "SELECT id, repo_code FROM repository ORDER BY id");
  std::string id;
  while (id.empty() && Fetch(slot))
    if (Col(slot, 2) == settings_.SpecialCollectionsRepoCode) id = Col(slot, 1);
  if (sets_[slot] > 0) reader_.ReleaseResultSet(sets_[slot]);
  return id;
}

void SpecialRoutines::YYY_ProcessingInfoNotes(CaptionLabel* step, CaptionLabel* percent, const std::string&,
                                              const std::string&, const std::string& sOutputFolder) {
  auto show_percent = [percent](const std::string& text) {
    if (percent != nullptr && percent->Caption() != text) percent->Caption(text);
  };
  SetCaption(percent, "0");
  SetCaption(step, "Preliminary work");
  const std::string repository = SpecialCollectionsRepositoryID(kThird);
  if (repository.empty()) {
    Message("There is no repository coded \"" + settings_.SpecialCollectionsRepoCode +
            "\", so there are no processing-information references to list.");
    return;
  }

  SetCaption(step, "Find each Brantholm resource");
  const int32_t total = CountOf(kThird, "SELECT COUNT(id) FROM resource WHERE repo_id = ?", {repository});
  // The processing-information notes of the repository's resources, by resource.
  std::unordered_map<std::string, std::vector<ParsedNote>> resource_notes;
  ForEachRow(kFirst,
             "SELECT n.resource_id, hex(n.notes) FROM note n JOIN resource r ON r.id = n.resource_id "
             "WHERE r.repo_id = ? AND n.notes LIKE '%processinfo%' ORDER BY n.resource_id, n.id",
             {repository}, {}, [&](int64_t) {
               resource_notes[Col(kFirst, 1)].push_back(ParseNoteJson(HexToText(Col(kFirst, 2)), false));
             });

  std::vector<Reference> entries;
  std::unordered_map<std::string, std::string> listed;  // resource id -> EAD identifier
  const char* const resources = "SELECT id, identifier, ead_id, hex(title) FROM resource WHERE repo_id = ? ORDER BY id";
  ForEachRow(kThird, resources, {repository}, {}, [&](int64_t n) {
    show_percent(PercentWithDecimals(n, total, 0).Text());
    const std::string id = Col(kThird, 1);
    const std::string ead = Col(kThird, 3);
    const size_t hyphen = ead.find('-');
    if (hyphen == std::string::npos || !IsSeriesNumeral(std::string_view(ead).substr(0, hyphen))) return;
    const std::string caption = TabsAndLineBreaksAsBlanks(HexToText(Col(kThird, 4)));
    Reference r;
    r.Value = RomanToNumber(std::string_view(ead).substr(0, hyphen));
    r.Number = ead.substr(hyphen + 1);
    r.Ead = ead;
    r.ResourceId = id;
    r.ObjectId = "RESOURCE";
    r.Title = caption;
    entries.push_back(std::move(r));
    auto notes = resource_notes.find(id);
    if (notes != resource_notes.end())
      for (const ParsedNote& note : notes->second) {
        YieldToUi();
        CollectProcessInfoReferences(note, entries, ead, id, "", caption);
      }
    listed.emplace(id, ead);
  });

  // The archival objects of the listed resources, then their notes.
  struct Object {
    std::string Id, Ead, Title;
  };
  std::vector<Object> objects;
  std::unordered_map<std::string, std::vector<ParsedNote>> object_notes;
  if (!listed.empty()) {
    ForEachRow(
        kFirst,
        "SELECT ao.id, ao.root_record_id, hex(ao.title) FROM archival_object ao "
        "JOIN resource r ON r.id = ao.root_record_id WHERE r.repo_id = ? ORDER BY ao.root_record_id, ao.id",
        {repository}, {}, [&](int64_t) {
          auto it = listed.find(Col(kFirst, 2));
          if (it != listed.end())
            objects.push_back({Col(kFirst, 1), it->second, TabsAndLineBreaksAsBlanks(HexToText(Col(kFirst, 3)))});
        });
    ForEachRow(kFirst,
               "SELECT n.archival_object_id, hex(n.notes) FROM note n JOIN archival_object ao ON ao.id = "
               "n.archival_object_id JOIN resource r ON r.id = ao.root_record_id WHERE r.repo_id = ? AND n.notes "
               "LIKE '%processinfo%' ORDER BY n.archival_object_id, n.id",
               {repository}, {}, [&](int64_t) {
                 object_notes[Col(kFirst, 1)].push_back(ParseNoteJson(HexToText(Col(kFirst, 2)), false));
               });
  }
  SetCaption(step, "Examine " + std::to_string(objects.size()) + " associated archival objects");
  SetCaption(percent, "0");
  for (size_t j = 0; j < objects.size(); ++j) {
    YieldToUi();
    std::string shown = FormatPercent(static_cast<double>(j + 1), static_cast<double>(objects.size()), 0);
    shown.pop_back();  // the "%"
    show_percent(shown);
    auto notes = object_notes.find(objects[j].Id);
    if (notes == object_notes.end()) continue;
    for (const ParsedNote& note : notes->second)
      CollectProcessInfoReferences(note, entries, objects[j].Ead, "", objects[j].Id, objects[j].Title);
  }
  for (Slot s : {kFirst, kThird})
    if (sets_[s] > 0) reader_.ReleaseResultSet(sets_[s]);

  SetCaption(step, "Sort results, and output");
  SetCaption(percent, "0");
  size_t numeral_width = 0, number_width = 0;
  for (const Reference& r : entries) {
    numeral_width = std::max(numeral_width, std::to_string(r.Value).size());
    number_width = std::max(number_width, r.Number.size());
  }
  std::vector<std::string> lines;
  lines.reserve(entries.size());
  for (const Reference& r : entries) {
    std::string line = ProcessInfoKey(r.Value, r.Number, numeral_width, number_width);
    line.append("\t").append(r.Word).append("\t").append(r.Ead).append("\t").append(r.ResourceId);
    line.append("\t").append(r.ObjectId).append("\t").append(r.Title);
    lines.push_back(std::move(line));
  }
  YieldToUi();
  std::stable_sort(lines.begin(), lines.end());

  AtomicOutputStream out = OpenInFolder(sOutputFolder, "ProcessingInfoNotes.txt");
  for (const std::string& line : lines) {
    YieldToUi();
    out << line << "\r\n";
  }
  out.close();
  if (!out) throw SpecialRoutineError("The processing-information list could not be written whole.");
}

}  // namespace vellory
