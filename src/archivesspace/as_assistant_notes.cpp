// The note getters, the notes dump switch, the JSON helpers of the notes
// and the quote cleaner.
#include <ostream>

#include "archivesspace/as_assistant.h"
#include "archivesspace/note_json.h"

namespace vellory {

namespace {

// The getters below go through this helper, so they agree on what an unselected note gives: a
// value-initialized result, which is an empty string or false. The result type follows from the
// field function.
template <class F>
auto NoteField(const SecondaryList<NoteRecord>& list, F field) -> decltype(field(std::declval<NoteRecord&>())) {
  const NoteRecord* n = list.Selected();
  using R = decltype(field(std::declval<NoteRecord&>()));
  return n == nullptr ? R() : field(*n);
}

}  // namespace

// The type "odd" is shown as "general" for objects only; ResourceNoteType returns the stored type
// unchanged.
std::string AsAssistant::ObjectNoteType() const {
  std::string type = NoteField(objectNotes_, [](const NoteRecord& n) { return n.NoteType; });
  return type == "odd" ? "general" : type;
}

std::string AsAssistant::ObjectNoteText() const {
  return NoteField(objectNotes_, [](const NoteRecord& n) { return NoteRecordText(n); });
}

bool AsAssistant::ObjectNotePublish() const {
  return NoteField(objectNotes_, [](const NoteRecord& n) { return n.Publish; });
}

std::string AsAssistant::ObjectNotePersistentID() const {
  return NoteField(objectNotes_, [](const NoteRecord& n) { return n.PersistentID; });
}

std::string AsAssistant::ObjectNoteLabel() const {
  return NoteField(objectNotes_, [](const NoteRecord& n) { return n.NoteLabel; });
}

std::string AsAssistant::ResourceNoteType() const {
  return NoteField(resourceNotes_, [](const NoteRecord& n) { return n.NoteType; });
}

std::string AsAssistant::ResourceNoteText() const {
  return NoteField(resourceNotes_, [](const NoteRecord& n) { return NoteRecordText(n); });
}

bool AsAssistant::ResourceNotePublish() const {
  return NoteField(resourceNotes_, [](const NoteRecord& n) { return n.Publish; });
}

std::string AsAssistant::Prv_16_Z_ProcessNoteText(std::string_view sText) { return UnescapeJsonQuotes(sText); }

// The first piece is moved out of sMainThing, which keeps what follows the comma, so repeated
// calls walk through a list.
void AsAssistant::Prv_19_JsonBreakAtComma(std::string& sMainThing, std::string& sPiece) {
  JsonBreakAtComma(sMainThing, sPiece);
}

// Returns whether the dump is now on. Switching it off therefore also returns false, with error
// left empty; only a failure fills error.
bool AsAssistant::DumpNotes(bool on, std::string& error) {
  error.clear();
  if (!on) {
    secondary_.Dump().Folder("");
    return false;
  }
  std::string path;
  // The path serves only as a check that the file can be placed. On failure the earlier dump
  // setting stays as it was.
  if (!DumpFilePath("DumpAsNotes.txt", path, error)) return false;
  secondary_.Dump().Folder(gDumpFolder);
  return true;
}

void AsAssistant::YYY_FancyQuotes_OneString(std::ostream* iOut, std::string_view sType, std::string& sRepository,
                                            std::string_view sResourceID, std::string_view sObjectID,
                                            std::string_view sIdentifier, std::string_view sEadID,
                                            std::string_view sTitle, std::string& sCleanTitle,
                                            bool bSkipAngleBracketTest) {
  // The replacement table must be built before Clean uses it.
  fancyQuotes_.Build();
  std::vector<FancyQuoteHit> hits;
  // Hits are collected only when there is a stream to report them to.
  sCleanTitle = fancyQuotes_.Clean(sTitle, bSkipAngleBracketTest, iOut != nullptr ? &hits : nullptr);
  if (iOut == nullptr || hits.empty()) return;
  // The address is the same for every hit in a title, so it is built once, and only if there is a
  // resource id to link to.
  const std::string address = sResourceID.empty() ? std::string() : BuildRecordUrl(sResourceID, sObjectID, "");
  for (const FancyQuoteHit& h : hits) {
    *iOut << sRepository << '\t' << sResourceID << '\t' << sObjectID << '\t' << sIdentifier << '\t' << sEadID << '\t'
          << sType << '\t' << h.Row->CharacterName << '\t' << h.Context << '\t' << address << "\r\n";
  }
}

}  // namespace vellory
