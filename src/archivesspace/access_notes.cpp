// The access-restriction notes of every resource of one of two repositories
// (settings; the user chooses by answering a question), one line per note.
// All notes of the repository's resources come in one statement, in
// resource order and, within a resource, in note order.
#include <string>

#include "archivesspace/note_json.h"
#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/yield_hook.h"
#include "text/utf8_char_class.h"

namespace vellory {

void SpecialRoutines::YYY_SpecialListsForPilko() {
  const std::string repo =
      Ask("Is this for Corvandel?") ? settings_.AccessNoteRepositoryYes : settings_.AccessNoteRepositoryNo;
  AtomicOutputStream out = OpenDump("ResourcesWithAccessNotes." + repo + ".txt");
  ForEachRow(kFirst,
             "SELECT r.id, n.id, (SELECT MIN(p.persistent_id) FROM note_persistent_id p WHERE p.note_id = n.id), "
             "hex(n.notes) FROM resource r JOIN note n ON n.resource_id = r.id WHERE r.repo_id = ? "
             "ORDER BY r.id, n.id",
             {repo}, {}, [&](int64_t) {
               // Note texts as stored (their JSON escapes kept).
               const ParsedNote note = ParseNoteJson(HexToText(Col(kFirst, 4)), true);
               if (note.Type.find("accessrest") == std::string::npos) return;
               out << repo << '\t' << Col(kFirst, 1) << '\t' << note.Type << '\t' << Col(kFirst, 3) << '\t'
                   << note.Content << "\r\n";
             });
  if (sets_[kFirst] > 0) reader_.ReleaseResultSet(sets_[kFirst]);
  out.close();
  if (!out) throw SpecialRoutineError("The access-note list could not be written whole.");
}

}  // namespace vellory
