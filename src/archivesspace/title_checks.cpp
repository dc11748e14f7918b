// Title checks: titles of archival objects and resources that hold line
// breaks or TABs, superscript markup, formatting tags or bare ampersands;
// resources whose EAD location is set; resources whose finding-aid filing
// title and title do not hold the same words.
//
// Each check reads its rows with their resource and repository in one
// statement (left joins), so a missing resource or repository still gives
// its row with placeholders and no look-up runs per row.
#include <string>
#include <unordered_set>

#include "archivesspace/report_text.h"
#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/ascii.h"
#include "platform/yield_hook.h"
#include "text/comparison_form.h"
#include "text/module_utils.h"
#include "text/percent.h"
#include "text/text_routines.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// Turns TABs and line breaks into blanks first, then shrinks the runs of blanks this can leave, so
// a title takes up a single cell of a tab-separated listing row.
std::string CleanTitle(const std::string& text) {
  return RemoveRepeatedCharacters(TabsAndLineBreaksAsBlanks(text), " ");
}

// Builds the tag list of one title. Each tag brings its own trailing blank and the last one is cut
// off, so a TAB and an ampersand finding give "TAB AMP". An empty result means nothing to report,
// and the callers test for exactly that.
std::string FindingsText(const TextOddities& t) {
  std::string words;
  if (!t.Unchanged) words += "TAB ";
  if (t.Superscript) words += "SUP ";
  if (t.BareAmpersand) words += "AMP ";
  if (t.Formatting) words += "FMT ";
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

std::string Trim(const std::string& s) { return std::string(TrimBlanks(s)); }

}  // namespace

// Goes through the archival objects in id order and writes up to two lines for each: one for its
// resource, one for the object itself. A title without findings writes nothing.
void SpecialRoutines::FindResourcesWithBadTitles(CaptionLabel* step, CaptionLabel* percent) {
  SetCaption(step, "Resources with bad characters in titles");
  SetCaption(percent, "0");
  AtomicOutputStream out = OpenDump("AsThingsWithBadTitles.txt");
  const int32_t total = CountOf(kFourth, "SELECT COUNT(id) FROM archival_object");
  std::unordered_set<std::string> seen_resources;
  // Titles are fetched as hex and decoded by HexToText, so TABs and line breaks in them reach the
  // checks as data. Col counts the selected columns from 1: 3 is the object's title, 4 the joined
  // resource's id, 8 the joined repository's id.
  const char* const objects =
      "SELECT ao.id, ao.root_record_id, hex(ao.title), r.id, r.ead_id, hex(r.title), r.repo_id, rp.id, "
      "rp.repo_code FROM archival_object ao LEFT JOIN resource r ON r.id = ao.root_record_id "
      "LEFT JOIN repository rp ON rp.id = r.repo_id ORDER BY ao.id";
  ForEachRow(kFourth, objects, {}, {.Percent = percent, .Total = total, .Every = 10}, [&](int64_t) {
    const std::string object_id = Col(kFourth, 1);
    std::string resource_id = Col(kFourth, 2);
    const TextOddities object = AnalyseTextOddities(HexToText(Col(kFourth, 3)));
    std::string ead_id, shown_title, code, resource_findings;
    // The object names no resource: "0" stands in for the id in the links, and the other columns
    // take placeholders.
    if (resource_id.empty()) {
      resource_id = "0";
      ead_id = "???";
      shown_title = "FRAMMIS";
      code = "???";
    } else if (Col(kFourth, 4).empty()) {
      // The object names a resource that the join did not find. Its id is kept, so the link still
      // shows which one was meant.
      ead_id = "???";
      shown_title = "FRAMMIS";
      code = "???";
    } else {
      ead_id = Col(kFourth, 5);
      const TextOddities resource = AnalyseTextOddities(CleanTitle(HexToText(Col(kFourth, 6))));
      shown_title = resource.Shown;
      if (Col(kFourth, 7) == "0")
        code = "???";
      else if (Col(kFourth, 8).empty())
        code = "frammis";
      else
        code = Col(kFourth, 9).empty() ? "frammis" : Col(kFourth, 9);
      // A resource is reported once, in the row of its first object.
      if (seen_resources.insert(resource_id).second) resource_findings = FindingsText(resource);
    }
    if (!resource_findings.empty())
      out << "RESOURCE " << resource_findings << '\t' << code << '\t' << BuildRecordUrl(resource_id, "", "") << '\t'
          << ead_id << '\t' << shown_title << "\r\n";
    const std::string object_findings = FindingsText(object);
    if (!object_findings.empty())
      out << "OBJECT " << object_findings << '\t' << code << '\t' << BuildRecordUrl(resource_id, object_id, "") << '\t'
          << ead_id << '\t' << object.Shown << "\r\n";
  });
  if (sets_[kFourth] > 0) reader_.ReleaseResultSet(sets_[kFourth]);
  out.close();
  // Tested after close, so a failure while the last data is written out is noticed too.
  if (!out) throw SpecialRoutineError("The title listing could not be written whole.");
}

void SpecialRoutines::ListResourcesWithEadLocation(CaptionLabel* step, CaptionLabel* percent) {
  SetCaption(step, "Resources with EAD location");
  SetCaption(percent, "0");
  AtomicOutputStream out = OpenDump("AsThingsWithEadLocation.txt");
  // Only NULL is filtered out, so a location holding an empty text is listed as well.
  const char* const resources =
      "SELECT r.id, r.ead_id, hex(r.title), r.repo_id, hex(r.ead_location), rp.id, rp.repo_code "
      "FROM resource r LEFT JOIN repository rp ON rp.id = r.repo_id "
      "WHERE r.ead_location IS NOT NULL ORDER BY r.id";
  ForEachRow(kFourth, resources, {}, {}, [&](int64_t) {
    const std::string resource_id = Col(kFourth, 1);
    const std::string code =
        Col(kFourth, 6).empty() || Col(kFourth, 7).empty() ? std::string("frammis") : Col(kFourth, 7);
    const TextOddities title = AnalyseTextOddities(CleanTitle(HexToText(Col(kFourth, 3))));
    out << code << '\t' << HexToText(Col(kFourth, 5)) << '\t' << BuildRecordUrl(resource_id, "", "") << '\t'
        << Col(kFourth, 2) << '\t' << title.Shown << "\r\n";
  });
  if (sets_[kFourth] > 0) reader_.ReleaseResultSet(sets_[kFourth]);
  out.close();
  if (!out) throw SpecialRoutineError("The EAD location listing could not be written whole.");
}

// Compares the two titles as collections of words: order does not matter, but repeats count. Words
// found on one side only are reported.
void SpecialRoutines::YYY_FilingTitleDiscrepancy(CaptionLabel* step, CaptionLabel* percent) {
  SetCaption(step, "Filing title discrepancies");
  AtomicOutputStream out = OpenDump("FilingTitleDiscrepancy.txt");
  const int32_t total = CountOf(kFirst, "SELECT COUNT(id) FROM resource");
  const char* const resources =
      "SELECT r.id, r.identifier, r.ead_id, hex(r.title), hex(r.finding_aid_filing_title), r.repo_id, rp.id, "
      "rp.repo_code FROM resource r LEFT JOIN repository rp ON rp.id = r.repo_id ORDER BY r.repo_id, r.id";
  const ListProgress progress{.Percent = percent, .Total = total, .Every = 25, .Cancellable = true};
  ForEachRow(kFirst, resources, {}, progress, [&](int64_t) {
    const std::string identifier = CleanIdentifier(Col(kFirst, 2));
    const std::string ead_id = Col(kFirst, 3);
    const std::string shown_title = RemoveTags(AnalyseTextOddities(HexToText(Col(kFirst, 4))).Shown);
    // The blanks at both ends let the first and last word match the " word " search below, which
    // finds whole words only.
    std::string title_words = " " + NormString(shown_title, true, "V") + " ";
    const std::string shown_filing = RemoveTags(AnalyseTextOddities(HexToText(Col(kFirst, 5))).Shown);
    std::string filing_words = NormString(shown_filing, true, "V");
    const std::string code = Col(kFirst, 7).empty() || Col(kFirst, 8).empty() ? std::string("frammis") : Col(kFirst, 8);

    std::string missing, word;
    while (!filing_words.empty()) {
      YieldToUi();
      SplitOffHead(filing_words, word, " ");
      // Doubled blanks give empty words; without this skip they would be searched for and could be
      // listed as missing.
      if (word.empty()) continue;
      const size_t at = title_words.find(" " + word + " ");
      if (at != std::string::npos) {
        // Erases one occurrence and keeps the blanks around it, so the neighbouring words can
        // still be found. Title words "a b a" against filing words "a b" leave one "a" over.
        title_words.erase(at + 1, word.size());
      } else {
        if (!missing.empty()) missing += " / ";
        missing += word;
      }
    }
    // Erased words leave runs of blanks, and the loop below turns each blank into " / ", so they
    // are reduced to one first.
    std::string remaining = Trim(RemoveRepeatedCharacters(title_words, " "));
    std::string joined;
    for (char c : remaining) {
      if (c == ' ')
        joined += " / ";
      else
        joined += c;
    }
    // Leaves only this row's callback; the listing goes on with the next resource.
    if (missing.empty() && joined.empty()) return;
    // Words found only in the title come first, also as hex, which tells apart characters that
    // look alike. Words found only in the filing title stand just before that title.
    out << code << '\t' << identifier << '\t' << ead_id << '\t' << joined << '\t' << TextToHex(joined) << '\t'
        << shown_title << '\t' << missing << '\t' << shown_filing << "\r\n";
  });
  if (sets_[kFirst] > 0) reader_.ReleaseResultSet(sets_[kFirst]);
  out.close();
  if (!out) throw SpecialRoutineError("The filing title listing could not be written whole.");
}

}  // namespace vellory
