// Text-search dumps: records whose text holds a given text, and the scan for
// typographic punctuation (dashes, curly quotes, the ellipsis) in titles and
// notes that carry markup. The searched text never becomes part of a
// statement: the routines read the texts and search them themselves.
//
// Titles are read as hex() of the stored octets, so what is searched is what
// the database holds whatever character set the driver hands text out in.
#include <string>
#include <unordered_map>

#include "archivesspace/as_secondary_lists.h"
#include "archivesspace/fancy_quotes.h"
#include "archivesspace/report_text.h"
#include "archivesspace/special_routines.h"
#include "marc/utf8_marc_record_class.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/yield_hook.h"
#include "text/percent.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// Plain containment: an empty search text finds every non-empty text.
bool Holds(const std::string& text, const std::string& find) {
  if (text.empty()) return false;
  return text.find(find) != std::string::npos;
}

}  // namespace

void SpecialRoutines::FindObjectCaptionText(CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind,
                                            const std::string& sFileNameExtension) {
  const std::string caption = "Resources with certain caption text";
  SetCaption(step, caption);
  SetCaption(percent, "0");
  std::ofstream out = OpenDump("AsThingsWithCaptionText." + sFileNameExtension + ".txt");
  const std::string& resource = settings_.object_caption_resource_id;
  const int32_t total = CountOf(kFirst, "SELECT COUNT(id) FROM archival_object WHERE root_record_id = ?", {resource});
  SetCaption(step, caption + " (" + std::to_string(total) + " total)");
  Run(kFirst,
      "SELECT T1.id, hex(T1.title), T2.identifier, T2.ead_id, T2.repo_id, rp.repo_code "
      "FROM archival_object T1 JOIN resource T2 ON T2.id = T1.root_record_id "
      "LEFT JOIN repository rp ON rp.id = T2.repo_id WHERE T1.root_record_id = ? ORDER BY T1.id",
      {resource});
  Utf8MarcRecordClass& rec = Record();
  std::string identifier, identifier_stored;
  int32_t count = 0;
  while (true) {
    YieldToUi();
    if (!Fetch(kFirst)) break;
    if (Cancelled()) break;
    ++count;
    if (count % 10 == 0) SetCaption(percent, std::to_string(WholePercent(count, total)));
    const TextOddities title = AnalyseTextOddities(rec, HexToText(Col(kFirst, 2)));
    if (!Holds(title.Shown, sTextToFind)) continue;
    if (Col(kFirst, 3) != identifier_stored || identifier.empty()) {
      identifier_stored = Col(kFirst, 3);
      identifier = CleanIdentifier(identifier_stored);
    }
    const std::string code = Col(kFirst, 6).empty() ? std::string("frammis") : Col(kFirst, 6);
    out << code << '\t' << identifier << '\t' << Col(kFirst, 4) << '\t' << title.Shown << "\r\n";
  }
  if (sets_[kFirst] > 0) reader_.ReleaseResultSet(sets_[kFirst]);
  out.close();
  if (!out) throw SpecialRoutineError("The caption listing could not be written whole.");
}

void SpecialRoutines::FindFancyQuotes(CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind) {
  std::ofstream out = OpenDump(sTextToFind.empty() ? std::string("AsThingsWithFancyQuotes.txt")
                                                   : "AsThingsWithFancyQuotes." + sTextToFind + ".txt");
  FancyQuoteTable table;
  table.Build();
  Utf8MarcRecordClass& rec = Record();
  struct Resource {
    std::string repository, identifier, ead_id;
  };
  std::unordered_map<std::string, Resource> resources;
  std::vector<FancyQuoteHit> hits;
  auto report = [&](const Resource& r, const std::string& resource_id, const std::string& object_id,
                    const std::string& type, const std::string& text) {
    hits.clear();
    table.Clean(text, false, &hits);
    const std::string url = BuildRecordUrl(resource_id, object_id, "");
    for (const FancyQuoteHit& h : hits)
      out << r.repository << '\t' << resource_id << '\t' << object_id << '\t' << r.identifier << '\t' << r.ead_id
          << '\t' << type << '\t' << h.Row->CharacterName << '\t' << h.Context << '\t' << url << "\r\n";
  };

  // Pass 1: resources.
  SetCaption(step, "1 of 3. Resources with fancy quotes");
  SetCaption(percent, "0");
  YieldToUi();
  const int32_t resource_total = CountOf(kFirst, "SELECT COUNT(id) FROM resource");
  Run(kFirst,
      "SELECT r.id, r.identifier, r.ead_id, r.repo_id, hex(r.title), rp.repo_code FROM resource r "
      "LEFT JOIN repository rp ON rp.id = r.repo_id ORDER BY r.id");
  int32_t count = 0;
  while (true) {
    YieldToUi();
    if (!Fetch(kFirst)) break;
    ++count;
    if (count % 25 == 0) SetCaption(percent, std::to_string(WholePercent(count, resource_total)));
    Resource r;
    r.identifier = CleanIdentifier(Col(kFirst, 2));
    r.ead_id = Col(kFirst, 3);
    r.repository = Col(kFirst, 6).empty() ? std::string("frammis") : Col(kFirst, 6);
    const std::string id = Col(kFirst, 1);
    report(r, id, "", "resource", AnalyseTextOddities(rec, HexToText(Col(kFirst, 5))).Shown);
    resources.emplace(id, std::move(r));
  }

  // Pass 2: archival objects of the resources seen.
  SetCaption(step, "2 of 3. Objects with fancy quotes");
  SetCaption(percent, "0");
  YieldToUi();
  const int32_t object_total = CountOf(kFirst, "SELECT COUNT(id) FROM archival_object");
  Run(kFirst, "SELECT id, root_record_id, hex(title) FROM archival_object ORDER BY root_record_id, id");
  count = 0;
  while (true) {
    YieldToUi();
    if (!Fetch(kFirst)) break;
    ++count;
    if (count % 25 == 0) SetCaption(percent, std::to_string(WholePercent(count, object_total)));
    const std::string resource_id = Col(kFirst, 2);
    auto it = resources.find(resource_id);
    if (it == resources.end()) continue;
    report(it->second, resource_id, Col(kFirst, 1), "resource",
           AnalyseTextOddities(rec, HexToText(Col(kFirst, 3))).Shown);
  }

  // Pass 3: the notes of each resource.
  SetCaption(step, "3 of 3. Notes with fancy quotes");
  SetCaption(percent, "0");
  YieldToUi();
  Run(kFirst, "SELECT id FROM resource ORDER BY id");
  SecondaryFetcher fetcher([this]() -> VgerReaderDllClass6& { return reader_; }, sets_,
                           [this](const std::string& id) { return EnumerationValue(id); });
  SecondaryList<NoteRecord> notes;
  count = 0;
  while (true) {
    YieldToUi();
    if (Cancelled()) break;
    if (!Fetch(kFirst)) break;
    ++count;
    if (count % 10 == 0) SetCaption(percent, std::to_string(WholePercent(count, resource_total)));
    const std::string resource_id = Col(kFirst, 1);
    auto it = resources.find(resource_id);
    if (it == resources.end()) continue;
    fetcher.FetchNotes("resource_id", resource_id, notes);
    for (int64_t n = 1; n <= notes.Count(); ++n) {
      YieldToUi();
      report(it->second, resource_id, "", notes.At(n).NoteType, notes.At(n).NoteText);
    }
  }
  if (sets_[kFirst] > 0) reader_.ReleaseResultSet(sets_[kFirst]);
  out.close();
  if (!out) throw SpecialRoutineError("The fancy punctuation listing could not be written whole.");
}

}  // namespace vellory
