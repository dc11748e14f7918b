// The digital objects linked to the archival objects of one resource: one
// line per digital object of each instance, with the object's reference id.
// The objects with their instances and digital objects come in one
// statement (left joins, so every object counts for the progress figure).
#include <string>

#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/ascii.h"
#include "platform/yield_hook.h"
#include "text/comparison_form.h"
#include "text/percent.h"
#include "text/utf8_char_class.h"

namespace vellory {

void SpecialRoutines::ListDigitalObjects(CaptionLabel* step, CaptionLabel* percent,
                                         const std::string& sArchivesSpaceResourceID, const std::string& sEadID,
                                         const std::string& sOutputFolder) {
  if (sArchivesSpaceResourceID.empty() && sEadID.empty()) return;
  SetCaption(step, "Preparation");
  SetCaption(percent, "0");
  std::string resource_id = sArchivesSpaceResourceID;
  if (!sEadID.empty()) {
    Run(kFirst, "SELECT id FROM resource WHERE ead_id = ? ORDER BY id", {sEadID});
    resource_id = Fetch(kFirst) ? Col(kFirst, 1) : std::string();
    if (resource_id.empty()) {
      Message("There is no resource with the EAD identifier " + sEadID + ".");
      return;
    }
  }
  AtomicOutputStream out = OpenInFolder(sOutputFolder, "ArchivesSpace.DigitalObjects." + resource_id + ".txt");
  const int32_t total =
      CountOf(kFirst, "SELECT COUNT(id) FROM archival_object WHERE root_record_id = ?", {resource_id});
  SetCaption(step, "Examine objects");
  std::string object_id;
  int32_t objects = 0, lines = 0, shown = 0;
  const char* const instances =
      "SELECT ao.id, ao.ref_id, d.id, d.digital_object_id, hex(d.title), d.publish FROM archival_object ao "
      "LEFT JOIN instance i ON i.archival_object_id = ao.id "
      "LEFT JOIN instance_do_link_rlshp l ON l.instance_id = i.id "
      "LEFT JOIN digital_object d ON d.id = l.digital_object_id "
      "WHERE ao.root_record_id = ? ORDER BY ao.id, i.id, l.id";
  // The percentage counts objects, not rows: an object has a row per digital
  // object of its instances.
  ForEachRow(kSecond, instances, {resource_id}, {}, [&](int64_t) {
    std::string id = Col(kSecond, 1);
    if (id != object_id) {
      object_id = std::move(id);
      ++objects;
      const int32_t now = WholePercent(objects, total);
      if (now != shown) SetCaption(percent, std::to_string(now));
      shown = now;
    }
    if (Col(kSecond, 3).empty()) return;  // an object or instance without digital objects
    const std::string title = TabsAndLineBreaksAsBlanks(HexToText(Col(kSecond, 5)));
    out << Col(kSecond, 2) << '\t' << Col(kSecond, 3) << '\t' << Col(kSecond, 4) << '\t' << title << '\t'
        << (IsTrue(Col(kSecond, 6)) ? "True" : "False") << "\r\n";
    ++lines;
    if (lines % 50 == 0) SetCaption(step, std::to_string(lines) + " written so far");
  });
  for (Slot s : {kFirst, kSecond})
    if (sets_[s] > 0) reader_.ReleaseResultSet(sets_[s]);
  out.close();
  if (!out) throw SpecialRoutineError("The digital object list could not be written whole.");
}

}  // namespace vellory
