// Resources whose archival objects are partly unpublished, with the address
// of every unpublished object. An object counts as published only when its
// publish value is 1; NULL and any other value count as unpublished, in the
// counts and in the list alike.
#include <string>

#include "archivesspace/report_text.h"
#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/ascii.h"
#include "platform/yield_hook.h"
#include "text/percent.h"
#include "text/text_routines.h"
#include "text/utf8_char_class.h"

namespace vellory {

void SpecialRoutines::YYY_PublishedAndNotPublished(CaptionLabel* step, CaptionLabel* percent) {
  SetCaption(step, "Published and not published");
  SetCaption(percent, "0");
  AtomicOutputStream out = OpenDump("ResourcesWithPublishedAndNotPublished.txt");
  const int32_t total = CountOf(kFourth, "SELECT COUNT(id) FROM resource");
  // Each resource with its two counts, and (in the same order) every
  // unpublished object: two statements for the whole database.
  Run(kThird,
      "SELECT ao.root_record_id, ao.id FROM archival_object ao JOIN resource r ON r.id = ao.root_record_id "
      "WHERE COALESCE(ao.publish, 0) <> 1 ORDER BY r.repo_id, r.id, ao.id");
  bool object_pending = Fetch(kThird);
  bool written = false;
  const char* const resources =
      "SELECT r.id, hex(r.title), r.repo_id, r.ead_id, rp.id, rp.repo_code, COUNT(ao.id), "
      "COALESCE(SUM(COALESCE(ao.publish, 0) = 1), 0) FROM resource r "
      "LEFT JOIN repository rp ON rp.id = r.repo_id LEFT JOIN archival_object ao ON ao.root_record_id = r.id "
      "GROUP BY r.id, r.title, r.repo_id, r.ead_id, rp.id, rp.repo_code ORDER BY r.repo_id, r.id";
  ForEachRow(kFourth, resources, {}, {.Percent = percent, .Total = total, .Every = 10}, [&](int64_t) {
    const std::string id = Col(kFourth, 1);
    const std::string all = Col(kFourth, 7);
    const std::string published = Col(kFourth, 8);
    const bool mixed = all != published;
    if (mixed) {
      const std::string title =
          AnalyseTextOddities(RemoveRepeatedCharacters(TabsAndLineBreaksAsBlanks(HexToText(Col(kFourth, 2))), " "))
              .Shown;
      const std::string repo = Col(kFourth, 3);
      const std::string code = repo == "0"                                          ? std::string("???")
                               : Col(kFourth, 5).empty() || Col(kFourth, 6).empty() ? std::string("frammis")
                                                                                    : Col(kFourth, 6);
      if (written) out << "\r\n";
      written = true;
      out << code << '\t' << id << '\t' << Col(kFourth, 4) << '\t' << all << '\t' << published << '\t' << title
          << "\r\n";
      if (published == "0") out << "\tNONE of this is published\r\n";
    }
    while (object_pending && Col(kThird, 1) == id) {
      if (mixed && published != "0")
        out << '\t' << settings_.StaffInterfaceBaseUrl << "/resources/" << id << "/edit#tree::archival_object_"
            << Col(kThird, 2) << "\r\n";
      object_pending = Fetch(kThird);
    }
  });
  for (Slot s : {kThird, kFourth})
    if (sets_[s] > 0) reader_.ReleaseResultSet(sets_[s]);
  out.close();
  if (!out) throw SpecialRoutineError("The publication listing could not be written whole.");
}

void SpecialRoutines::YYY_PublishedAndNotPublished_Children(const std::string& sIdOfParent, bool& bPublished,
                                                            bool& bNotPublished) {
  // Every object below the parent, at any depth, in one statement. UNION
  // (not UNION ALL) keeps each object once, so a chain of parents that loops
  // back on itself ends instead of running for ever. Only publish 0 counts as
  // unpublished here; any other value, NULL included, as published.
  Run(kThird,
      "WITH RECURSIVE below (id, publish) AS ("
      "SELECT ao.id, ao.publish FROM archival_object ao WHERE ao.parent_id = ? "
      "UNION SELECT ao.id, ao.publish FROM archival_object ao JOIN below b ON ao.parent_id = b.id) "
      "SELECT COALESCE(MAX(publish IS NULL OR publish <> 0), 0), COALESCE(MAX(publish = 0), 0) FROM below",
      {sIdOfParent});
  YieldToUi();
  if (Fetch(kThird)) {
    if (Col(kThird, 1) == "1") bPublished = true;
    if (Col(kThird, 2) == "1") bNotPublished = true;
  }
  if (sets_[kThird] > 0) reader_.ReleaseResultSet(sets_[kThird]);
}

}  // namespace vellory
