// Notes as ArchivesSpace stores them: one JSON document per note. This
// reads a note's type, its text and the texts of its subnotes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellory {

struct ParsedNote {
  // The value of "type"; "bioghist" for a note whose "jsonmodel_type" is
  // "note_bioghist" (the later of the two keys wins).
  std::string Type;
  // The last "content" string of the note in document order: its own
  // "content" (the last string of a content array) or a subnote's.
  std::string Content;
  // The "content" strings of the entries of "subnotes", in order; entries
  // without one (lists, chronologies) add none.
  std::vector<std::string> Subnotes;
  // False when the text is not a JSON object; Error then says why, and
  // Content holds the stored text as it is, so nothing is lost.
  bool Valid = true;
  std::string Error;
};

// Parses one stored note. Texts are decoded JSON strings; with native they
// are given in their JSON-escaped form instead (a quote as backslash-quote).
// An empty text is a valid, empty note.
ParsedNote ParseNoteJson(std::string_view json, bool native);

// Cuts `mainThing` at its first comma outside a quoted string (quotes
// preceded by a backslash do not count): `piece` receives what precedes it
// and `mainThing` keeps what follows. Without such a comma the piece is the
// whole text and the text becomes empty.
void JsonBreakAtComma(std::string& mainThing, std::string& piece);

// Every backslash directly followed by a double quote removed.
std::string UnescapeJsonQuotes(std::string_view text);

}  // namespace vellory
