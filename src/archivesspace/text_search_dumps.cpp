// Text-search dumps: records whose text holds a given text, and the scan for
// typographic punctuation (dashes, curly quotes, the ellipsis) in titles and
// notes that carry markup. The searched text never becomes part of a
// statement: the routines read the texts and search them themselves.
//
// Titles are read as hex() of the stored octets, so what is searched is what
// the database holds whatever character set the driver hands text out in.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "archivesspace/as_secondary_lists.h"
#include "archivesspace/fancy_quotes.h"
#include "archivesspace/report_text.h"
#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/yield_hook.h"
#include "text/comparison_form.h"
#include "text/percent.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// Plain containment: an empty search text finds every non-empty text.
bool Holds(const std::string& text, const std::string& find) {
  // std::string::find reports an empty search text at position 0 even in an empty text, so without
  // this check a blank title would count as a hit.
  if (text.empty()) return false;
  return text.find(find) != std::string::npos;
}

}  // namespace

// Searches the titles of one resource's archival objects, the resource being named by a setting.
// The statement selects by resource id alone; the match is made here, with regard to case, on the
// Shown form of the title. A hit gives one line: repository code, identifier, EAD id, title.
void SpecialRoutines::FindObjectCaptionText(CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind,
                                            const std::string& sFileNameExtension) {
  const std::string caption = "Resources with certain caption text";
  SetCaption(step, caption);
  SetCaption(percent, "0");
  AtomicOutputStream out = OpenDump("AsThingsWithCaptionText." + sFileNameExtension + ".txt");
  const std::string& resource = settings_.ObjectCaptionResourceId;
  // The count feeds the step caption and the percentage; the scan below does not depend on it to
  // know where to end.
  const int32_t total = CountOf(kFirst, "SELECT COUNT(id) FROM archival_object WHERE root_record_id = ?", {resource});
  SetCaption(step, caption + " (" + std::to_string(total) + " total)");
  // The cleaned identifier of the last hit and the stored value it came from. The objects share
  // one resource, so CleanIdentifier normally runs for the first hit and its result is reused
  // afterwards.
  std::string identifier, identifier_stored;
  const char* const objects =
      "SELECT T1.id, hex(T1.title), T2.identifier, T2.ead_id, T2.repo_id, rp.repo_code "
      "FROM archival_object T1 JOIN resource T2 ON T2.id = T1.root_record_id "
      "LEFT JOIN repository rp ON rp.id = T2.repo_id WHERE T1.root_record_id = ? ORDER BY T1.id";
  const ListProgress progress{.Percent = percent, .Total = total, .Every = 10, .Cancellable = true};
  ForEachRow(kFirst, objects, {resource}, progress, [&](int64_t) {
    const TextOddities title = AnalyseTextOddities(HexToText(Col(kFirst, 2)));
    if (!Holds(title.Shown, sTextToFind)) return;
    // The test for an empty identifier makes the first hit compute it even when the stored value
    // is itself empty and so equals the initial identifier_stored.
    if (Col(kFirst, 3) != identifier_stored || identifier.empty()) {
      identifier_stored = Col(kFirst, 3);
      identifier = CleanIdentifier(identifier_stored);
    }
    // The LEFT JOIN keeps objects whose repository row is absent; they are listed under this
    // placeholder instead of being dropped.
    const std::string code = Col(kFirst, 6).empty() ? std::string("frammis") : Col(kFirst, 6);
    out << code << '\t' << identifier << '\t' << Col(kFirst, 4) << '\t' << title.Shown << "\r\n";
  });
  if (sets_[kFirst] > 0) reader_.ReleaseResultSet(sets_[kFirst]);
  // The stream is closed before its state is tested, so that a write that fails as late as the
  // close still ends in the exception.
  out.close();
  if (!out) throw SpecialRoutineError("The caption listing could not be written whole.");
}

// Lists typographic punctuation in three passes: resource titles, object titles, resource notes.
// The first pass fills `resources`, from which the other two take the repository, identifier and
// EAD id, so it has to run first. sTextToFind is not searched for here; it merely becomes part of
// the file name when it is not empty.
void SpecialRoutines::FindFancyQuotes(CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind) {
  AtomicOutputStream out = OpenDump(sTextToFind.empty() ? std::string("AsThingsWithFancyQuotes.txt")
                                                        : "AsThingsWithFancyQuotes." + sTextToFind + ".txt");
  FancyQuoteTable table;
  table.Build();
  struct Resource {
    std::string Repository, Identifier, EadId;
  };
  // Keyed by resource id as text, exactly as Col returns it, since the later passes look up with
  // ids read the same way.
  std::unordered_map<std::string, Resource> resources;
  // Shared by the calls of `report` to save an allocation per text; `report` empties it before
  // use, or hits of an earlier text would be written again.
  std::vector<FancyQuoteHit> hits;
  // Writes one line per hit, so a title with two curly quotes that the table reports separately
  // gives two lines differing in character name or context. object_id is empty for resource titles
  // and for notes.
  auto report = [&](const Resource& r, const std::string& resource_id, const std::string& object_id,
                    const std::string& type, const std::string& text) {
    hits.clear();
    // Clean is called for the hits it collects; its return value is not used, and nothing is
    // written back to the database.
    table.Clean(text, false, &hits);
    const std::string url = BuildRecordUrl(resource_id, object_id, "");
    for (const FancyQuoteHit& h : hits)
      out << r.Repository << '\t' << resource_id << '\t' << object_id << '\t' << r.Identifier << '\t' << r.EadId << '\t'
          << type << '\t' << h.Row->CharacterName << '\t' << h.Context << '\t' << url << "\r\n";
  };

  // Resources first.
  SetCaption(step, "1 of 3. Resources with fancy quotes");
  SetCaption(percent, "0");
  YieldToUi();
  const int32_t resource_total = CountOf(kFirst, "SELECT COUNT(id) FROM resource");
  const char* const resource_rows =
      "SELECT r.id, r.identifier, r.ead_id, r.repo_id, hex(r.title), rp.repo_code FROM resource r "
      "LEFT JOIN repository rp ON rp.id = r.repo_id ORDER BY r.id";
  ForEachRow(kFirst, resource_rows, {}, {.Percent = percent, .Total = resource_total, .Every = 25}, [&](int64_t) {
    Resource r;
    r.Identifier = CleanIdentifier(Col(kFirst, 2));
    r.EadId = Col(kFirst, 3);
    r.Repository = Col(kFirst, 6).empty() ? std::string("frammis") : Col(kFirst, 6);
    const std::string id = Col(kFirst, 1);
    report(r, id, "", "resource", AnalyseTextOddities(HexToText(Col(kFirst, 5))).Shown);
    // `r` is moved from here, so `report`, which reads it, has to come before this line.
    resources.emplace(id, std::move(r));
  });

  // Then the archival objects of the resources seen.
  SetCaption(step, "2 of 3. Objects with fancy quotes");
  SetCaption(percent, "0");
  YieldToUi();
  const int32_t object_total = CountOf(kFirst, "SELECT COUNT(id) FROM archival_object");
  // The object scan carries just the resource id; the descriptive columns come from the map, which
  // spares a join to the resource on a large table.
  ForEachRow(kFirst, "SELECT id, root_record_id, hex(title) FROM archival_object ORDER BY root_record_id, id", {},
             {.Percent = percent, .Total = object_total, .Every = 25}, [&](int64_t) {
               const std::string resource_id = Col(kFirst, 2);
               auto it = resources.find(resource_id);
               // An object whose resource was not read in the first pass, for instance one created
               // since, has no descriptive columns to print and is passed over.
               if (it == resources.end()) return;
               report(it->second, resource_id, Col(kFirst, 1), "resource",
                      AnalyseTextOddities(HexToText(Col(kFirst, 3))).Shown);
             });

  // Then the notes of each resource.
  SetCaption(step, "3 of 3. Notes with fancy quotes");
  SetCaption(percent, "0");
  YieldToUi();
  // The fetcher runs its statements on this object's reader and shares its result-set slots, while
  // the resource scan below is still open in kFirst. Enumeration ids are resolved through
  // EnumerationValue.
  SecondaryFetcher fetcher([this]() -> VgerReaderDllClass6& { return reader_; }, sets_,
                           [this](const std::string& id) { return EnumerationValue(id); });
  SecondaryList<NoteRecord> notes;
  // The total is the one counted for the first pass, as this scan also goes through the resource
  // table once. It is marked Cancellable because it sends note lookups per resource.
  const ListProgress note_progress{.Percent = percent, .Total = resource_total, .Every = 10, .Cancellable = true};
  ForEachRow(kFirst, "SELECT id FROM resource ORDER BY id", {}, note_progress, [&](int64_t) {
    const std::string resource_id = Col(kFirst, 1);
    auto it = resources.find(resource_id);
    if (it == resources.end()) return;
    fetcher.FetchNotes("resource_id", resource_id, notes);
    // SecondaryList is counted from 1, so the loop runs to Count() inclusive.
    for (int64_t n = 1; n <= notes.Count(); ++n) {
      YieldToUi();
      // The note text goes in as the fetcher delivers it, without the AnalyseTextOddities step
      // that titles take. The type column holds the note's own type.
      report(it->second, resource_id, "", notes.At(n).NoteType, notes.At(n).NoteText);
    }
  });
  if (sets_[kFirst] > 0) reader_.ReleaseResultSet(sets_[kFirst]);
  out.close();
  if (!out) throw SpecialRoutineError("The fancy punctuation listing could not be written whole.");
}

}  // namespace vellory

namespace vellory {

namespace {

// Folds the 26 ASCII letters alone. The octets of multi-octet UTF-8 characters lie above that
// range and stay as they are, so an accented capital and its small letter do not match each other.
char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Position (0-based) of `find` in `text`, letters A to Z compared without
// regard to case when `ignore_case`; npos when absent or `text` is empty.
size_t FindIn(const std::string& text, const std::string& find, bool ignore_case) {
  if (text.empty()) return std::string::npos;
  // An empty search text is found at 0 here; the folding loop below gives the same answer, because
  // k equals find.size() at once.
  if (!ignore_case) return text.find(find);
  if (find.size() > text.size()) return std::string::npos;
  // The bound keeps text[i + k] inside the text. Looking for "ab" in "xAB", i runs from 0 to 1: at
  // 0 the x differs, at 1 both letters match after folding, and 1 is returned.
  for (size_t i = 0; i + find.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < find.size() && Fold(text[i + k]) == Fold(find[k])) ++k;
    if (k == find.size()) return i;
  }
  return std::string::npos;
}

// 30 octets from six before the occurrence at 0-based `at` (from the start
// when it lies within the first seven), kept to whole UTF-8 characters.
std::string Excerpt(const std::string& text, size_t at) {
  // With at = 7 the excerpt begins at 1, with at = 6 or less at 0, so the subtraction cannot wrap
  // below zero. An octet of the form 10xxxxxx continues a character, so the loop below steps back
  // to the octet that starts it.
  size_t begin = at + 1 >= 8 ? at - 6 : 0;
  while (begin > 0 && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
  // Measured from the adjusted begin: a hit at 20 in a plain ASCII text of 100 octets gives octets
  // 14 to 43. If the cut falls inside a character, the loop below moves the end forward past its
  // remaining octets, so the excerpt can be slightly longer than 30.
  size_t end = std::min(text.size(), begin + 30);
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(begin, end - begin);
}

std::string CodeOf(const std::string& repo_id, const std::string& found_id, const std::string& code) {
  if (repo_id == "0") return "???";
  return found_id.empty() || code.empty() ? std::string("frammis") : code;
}

}  // namespace

// Searches the notes attached to resources, not those of archival objects. A note with several
// occurrences gives one line, with the excerpt taken around the first. The extension names the
// output file and has no part in the search.
void SpecialRoutines::FindNoteText(CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind,
                                   const std::string& sFileNameExtension, bool bIgnoreCase) {
  SetCaption(step, "Resources with certain note text");
  SetCaption(percent, "0");
  AtomicOutputStream out = OpenDump("AsThingsWithBadNoteText." + sFileNameExtension + ".txt");
  const int32_t total = CountOf(kFirst, "SELECT COUNT(id) FROM resource");
  SecondaryFetcher fetcher([this]() -> VgerReaderDllClass6& { return reader_; }, sets_,
                           [this](const std::string& id) { return EnumerationValue(id); });
  // Every resource's notes in one statement, looked up per resource below.
  fetcher.PrefetchResourceNotes();
  SecondaryList<NoteRecord> notes;
  const char* const resources =
      "SELECT r.id, r.ead_id, hex(r.title), r.repo_id, rp.id, rp.repo_code FROM resource r "
      "LEFT JOIN repository rp ON rp.id = r.repo_id ORDER BY r.id";
  const ListProgress progress{.Percent = percent, .Total = total, .Every = 10, .Cancellable = true};
  ForEachRow(kFirst, resources, {}, progress, [&](int64_t) {
    const std::string id = Col(kFirst, 1);
    const std::string ead_id = Col(kFirst, 2);
    const std::string title = AnalyseTextOddities(HexToText(Col(kFirst, 3))).Shown;
    const std::string code = CodeOf(Col(kFirst, 4), Col(kFirst, 5), Col(kFirst, 6));
    fetcher.FetchNotes("resource_id", id, notes);
    for (int64_t n = 1; n <= notes.Count(); ++n) {
      YieldToUi();
      const NoteRecord& note = notes.At(n);
      // A position is needed here, not just a yes or no, because Excerpt cuts around it. It is an
      // octet offset into the unfolded note text, valid for both ways of comparing.
      const size_t at = FindIn(note.NoteText, sTextToFind, bIgnoreCase);
      if (at == std::string::npos) continue;
      out << ead_id << '\t' << code << '\t' << BuildRecordUrl(id, "", "") << '\t' << note.NoteType << '\t'
          << Excerpt(note.NoteText, at) << '\t' << title << "\r\n";
    }
  });
  if (sets_[kFirst] > 0) reader_.ReleaseResultSet(sets_[kFirst]);
  out.close();
  if (!out) throw SpecialRoutineError("The note text listing could not be written whole.");
}

// Searches resource titles and the titles of their objects by merging two sorted scans: kFirst
// holds the current resource, kSecond the next object not yet handled. Both ORDER BY clauses must
// go on sorting by r.repo_id and r.id alike, or objects would be missed.
void SpecialRoutines::FindCaptionText(CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind,
                                      const std::string& sFileNameExtension, bool bIgnoreCase) {
  SetCaption(step, "Resources with certain caption text");
  SetCaption(percent, "0");
  AtomicOutputStream out = OpenDump("AsThingsWithBadCaptionText." + sFileNameExtension + ".txt");
  const int32_t total = CountOf(kFirst, "SELECT COUNT(id) FROM resource");
  // The resources and, in the same order, their archival objects: the two
  // scans advance together, one statement each.
  Run(kSecond,
      "SELECT ao.root_record_id, ao.id, hex(ao.title) FROM archival_object ao JOIN resource r "
      "ON r.id = ao.root_record_id ORDER BY r.repo_id, r.id, ao.id");
  // Reads one object ahead. While object_pending is true, the current row of kSecond is an object
  // still to be examined.
  bool object_pending = Fetch(kSecond);
  const char* const resources =
      "SELECT r.id, r.ead_id, hex(r.title), r.repo_id, r.identifier, rp.id, rp.repo_code FROM resource r "
      "LEFT JOIN repository rp ON rp.id = r.repo_id ORDER BY r.repo_id, r.id";
  const ListProgress progress{.Percent = percent, .Total = total, .Every = 10, .Cancellable = true};
  ForEachRow(kFirst, resources, {}, progress, [&](int64_t) {
    const std::string id = Col(kFirst, 1);
    const std::string ead_id = Col(kFirst, 2);
    const std::string title = AnalyseTextOddities(HexToText(Col(kFirst, 3))).Shown;
    const std::string code = CodeOf(Col(kFirst, 4), Col(kFirst, 6), Col(kFirst, 7));
    const std::string identifier = CleanIdentifier(Col(kFirst, 5));
    // A resource without a hit must not return early, since its objects still have to be consumed
    // below. The object id and object title columns stay empty here, which keeps the same eight
    // columns as an object's line.
    if (FindIn(title, sTextToFind, bIgnoreCase) != std::string::npos)
      out << code << '\t' << id << "\t\t" << identifier << '\t' << ead_id << '\t' << BuildRecordUrl(id, "", "") << '\t'
          << title << "\t\r\n";
    // Takes the objects of this resource and stops on the first row of a later one, which waits
    // for its turn. With resources 1, 2, 3 and objects of 1, 1, 3, the loop runs twice, not at
    // all, then once. The join in the object statement leaves out objects without a resource,
    // which would otherwise block the scan here.
    while (object_pending && Col(kSecond, 1) == id) {
      YieldToUi();
      const std::string object_id = Col(kSecond, 2);
      const std::string object_title = HexToText(Col(kSecond, 3));
      if (FindIn(object_title, sTextToFind, bIgnoreCase) != std::string::npos)
        out << code << '\t' << id << '\t' << object_id << '\t' << identifier << '\t' << ead_id << '\t'
            << BuildRecordUrl(id, object_id, "") << '\t' << title << '\t' << object_title << "\r\n";
      // Advancing is outside the match test, so an object without a hit is passed too; otherwise
      // the loop would not end.
      object_pending = Fetch(kSecond);
    }
  });
  for (Slot s : {kFirst, kSecond})
    if (sets_[s] > 0) reader_.ReleaseResultSet(sets_[s]);
  out.close();
  if (!out) throw SpecialRoutineError("The caption text listing could not be written whole.");
}

// Turns the search text into the form titles are compared in. A "#" at the front or the end asks
// for a blank at that place: "#war#" becomes the normalised "war" with one blank on either side.
std::string SpecialRoutines::PrepareTitleSearch(const std::string& sTextToFind) {
  std::string text = sTextToFind;
  bool leading = false, trailing = false;
  if (!text.empty() && text.front() == '#') {
    text.erase(0, 1);
    // After a leading "#" the blanks at both ends go, so "# war# " leaves "war#" and the closing
    // "#" is still recognised below. Blanks alone leave an empty text. Without a leading "#"
    // nothing is trimmed at this point.
    const size_t b = text.find_first_not_of(' ');
    text = b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of(' ') - b + 1);
    leading = true;
  }
  // Tested on what the first step left, so a lone "#" counts as leading and not as trailing as
  // well.
  if (!text.empty() && text.back() == '#') {
    text.pop_back();
    trailing = true;
  }
  // The marks are taken off before normalising and the blanks put on after it, so NormString sees
  // neither. Its arguments must match those TitleSearch uses for the titles, or the two forms
  // would not be comparable.
  text = NormString(text, true, "V");
  if (leading) text.insert(text.begin(), ' ');
  if (trailing) text.push_back(' ');
  return text;
}

// Shared by the two public title searches; `filing` chooses the caption, the file name and the
// column read. The chosen finding aid title is searched, while the resource's own title is just
// printed in the last column.
void SpecialRoutines::TitleSearch(bool filing, CaptionLabel* step, CaptionLabel* percent,
                                  const std::string& sTextToFind, const std::string& sFileNameExtension,
                                  bool bLiteralMatch) {
  SetCaption(step, filing ? "Finding aid filing title" : "Finding aid title");
  AtomicOutputStream out =
      OpenDump((filing ? "FindingAidFilingTitle." : "FindingAidTitle.") + sFileNameExtension + ".txt");
  // A literal search compares the text as given, including any "#", with the title as shown.
  // Otherwise both sides are normalised.
  const std::string search = bLiteralMatch ? sTextToFind : PrepareTitleSearch(sTextToFind);
  const int32_t total = CountOf(kFirst, "SELECT COUNT(id) FROM resource");
  // The column name spliced in is one of two fixed literals; the searched text does not enter the
  // statement.
  const std::string resources =
      std::string("SELECT r.id, r.identifier, r.ead_id, hex(r.title), hex(r.") +
      (filing ? "finding_aid_filing_title" : "finding_aid_title") +
      "), r.repo_id, rp.id, rp.repo_code FROM resource r LEFT JOIN repository rp ON rp.id = r.repo_id ORDER BY r.id";
  const ListProgress progress{.Percent = percent, .Total = total, .Every = 25, .Cancellable = true};
  ForEachRow(kFirst, resources, {}, progress, [&](int64_t) {
    const std::string shown = AnalyseTextOddities(HexToText(Col(kFirst, 5))).Shown;
    const std::string searched = bLiteralMatch ? shown : NormString(shown, true, "V");
    // Resources without the title are passed over explicitly, as an empty search text would
    // otherwise find them.
    if (searched.empty() || searched.find(search) == std::string::npos) return;
    const std::string code = Col(kFirst, 7).empty() || Col(kFirst, 8).empty() ? std::string("frammis") : Col(kFirst, 8);
    // The line starts with the search text in its prepared form and gives the title in the form
    // that was compared, so for a search that is not literal both appear normalised.
    out << search << '\t' << code << '\t' << CleanIdentifier(Col(kFirst, 2)) << '\t' << Col(kFirst, 3) << '\t'
        << searched << '\t' << AnalyseTextOddities(HexToText(Col(kFirst, 4))).Shown << "\r\n";
  });
  if (sets_[kFirst] > 0) reader_.ReleaseResultSet(sets_[kFirst]);
  out.close();
  if (!out) throw SpecialRoutineError("The finding aid title listing could not be written whole.");
}

void SpecialRoutines::YYY_FindingAidTitle(CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind,
                                          const std::string& sFileNameExtension, bool bLiteralMatch) {
  TitleSearch(false, step, percent, sTextToFind, sFileNameExtension, bLiteralMatch);
}

void SpecialRoutines::DumpFindingAidFilingTitles(CaptionLabel* step, CaptionLabel* percent,
                                                 const std::string& sTextToFind, const std::string& sFileNameExtension,
                                                 bool bLiteralMatch) {
  TitleSearch(true, step, percent, sTextToFind, sFileNameExtension, bLiteralMatch);
}

// Lists processing notes from two places, the repository_processing_note column and notes of type
// "processinfo", first for resources and then for archival objects. The first field tells the four
// kinds of line apart: Res, NoteRes, Obj, NoteObj. The two Note kinds carry the note type as an
// additional second field.
void SpecialRoutines::YYY_ProcessingNoteDump(CaptionLabel* step, CaptionLabel* percent) {
  SetCaption(step, "Resources");
  SetCaption(percent, "0");
  AtomicOutputStream out = OpenDump("AsProcessingNotes.txt");
  SecondaryFetcher fetcher([this]() -> VgerReaderDllClass6& { return reader_; }, sets_,
                           [this](const std::string& id) { return EnumerationValue(id); });
  SecondaryList<NoteRecord> notes;
  auto code_of = [](const std::string& found, const std::string& code) {
    return found.empty() || code.empty() ? std::string("frammis") : code;
  };

  const int32_t resource_total = CountOf(kFirst, "SELECT COUNT(T1.id) FROM resource T1");
  SetCaption(step, "Resources (" + std::to_string(resource_total) + " total)");
  // EAD ids by resource id, kept for the object pass, which prints them without selecting them
  // again.
  std::unordered_map<std::string, std::string> ead_ids;
  const char* const resources =
      "SELECT T1.id, hex(T1.repository_processing_note), T1.repo_id, T1.ead_id, rp.id, rp.repo_code "
      "FROM resource T1 LEFT JOIN repository rp ON rp.id = T1.repo_id ORDER BY T1.id";
  const ListProgress resource_progress{.Percent = percent, .Total = resource_total, .Every = 10, .OnlyChanges = true};
  ForEachRow(kFirst, resources, {}, resource_progress, [&](int64_t) {
    const std::string id = Col(kFirst, 1);
    const std::string ead_id = Col(kFirst, 4);
    const std::string code = code_of(Col(kFirst, 5), Col(kFirst, 6));
    // Stored before the note is looked at, so that objects of a resource without a processing note
    // are still found in the second pass.
    ead_ids[id] = ead_id;
    const std::string url = BuildRecordUrl(id, "", "");
    const std::string note = HexToText(Col(kFirst, 2));
    if (!note.empty())
      out << "Res\t" << code << '\t' << ead_id << '\t' << url << '\t' << AnalyseTextOddities(note).Shown << "\r\n";
    fetcher.FetchNotes("resource_id", id, notes);
    for (int64_t n = 1; n <= notes.Count(); ++n)
      if (notes.At(n).NoteType == "processinfo")
        out << "NoteRes\t" << notes.At(n).NoteType << '\t' << code << '\t' << ead_id << '\t' << url << '\t'
            << AnalyseTextOddities(notes.At(n).NoteText).Shown << "\r\n";
  });

  SetCaption(step, "Objects");
  SetCaption(percent, "0");
  YieldToUi();
  // With no resource read, no object could be matched to an EAD id, so the second pass and its
  // statements are skipped.
  if (!ead_ids.empty()) {
    // The objects of the resources just read: a join, not a list of ids.
    const int32_t object_total =
        CountOf(kFirst, "SELECT COUNT(T1.id) FROM archival_object T1 JOIN resource T2 ON T2.id = T1.root_record_id");
    SetCaption(step, "Objects (" + std::to_string(object_total) + " total)");
    // The resource whose object notes the fetcher holds; empty at the start, so the first object
    // sets off a prefetch.
    std::string prefetched;
    const char* const objects =
        "SELECT T1.id, hex(T1.repository_processing_note), T1.repo_id, T1.root_record_id, rp.id, rp.repo_code "
        "FROM archival_object T1 JOIN resource T2 ON T2.id = T1.root_record_id "
        "LEFT JOIN repository rp ON rp.id = T1.repo_id ORDER BY T1.root_record_id, T1.id";
    const ListProgress object_progress{
        .Percent = percent, .Total = object_total, .Every = 10, .Decimals = true, .OnlyChanges = true};
    ForEachRow(kFirst, objects, {}, object_progress, [&](int64_t) {
      const std::string id = Col(kFirst, 1);
      const std::string resource_id = Col(kFirst, 4);
      auto it = ead_ids.find(resource_id);
      if (it == ead_ids.end()) return;
      // The rows are sorted by root_record_id, so a resource's objects stand together and this
      // happens once per resource: objects of 5, 5, 8 cause two prefetches. Without that order the
      // same notes could be loaded repeatedly.
      if (resource_id != prefetched) {
        // Every object's notes of the resource in one statement.
        fetcher.PrefetchObjectsOf(resource_id);
        prefetched = resource_id;
      }
      const std::string code = code_of(Col(kFirst, 5), Col(kFirst, 6));
      const std::string url = BuildRecordUrl(resource_id, id, "");
      const std::string note = HexToText(Col(kFirst, 2));
      if (!note.empty())
        out << "Obj\t" << code << '\t' << it->second << '\t' << url << '\t' << AnalyseTextOddities(note).Shown
            << "\r\n";
      // Has to come after the prefetch for this object's resource, which is what lets the notes be
      // looked up without a statement per object.
      fetcher.FetchNotes("archival_object_id", id, notes);
      for (int64_t n = 1; n <= notes.Count(); ++n)
        if (notes.At(n).NoteType == "processinfo")
          out << "NoteObj\t" << notes.At(n).NoteType << '\t' << code << '\t' << it->second << '\t' << url << '\t'
              << AnalyseTextOddities(notes.At(n).NoteText).Shown << "\r\n";
    });
    // Drops the notes of the last resource once the scan is over.
    fetcher.ForgetPrefetch();
  }
  if (sets_[kFirst] > 0) reader_.ReleaseResultSet(sets_[kFirst]);
  out.close();
  if (!out) throw SpecialRoutineError("The processing note listing could not be written whole.");
}

}  // namespace vellory
