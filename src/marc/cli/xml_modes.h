// vellory-marc's XML forms: the names --to and --from take, and the run
// that reads MARCXML (a file of any size, record by record).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class Utf8MarcRecordClass;

// The output forms of --to. New forms add a row to the table in
// xml_modes.cpp.
enum class ToolOutputForm { kIso2709, kMarcXml, kDublinCoreRdf, kOaiDublinCore, kMads, kMods, kModsDigital };
// True for the forms written as one document per record into a folder.
inline bool ToolFormIsPerRecord(ToolOutputForm form) {
  return form == ToolOutputForm::kDublinCoreRdf || form == ToolOutputForm::kOaiDublinCore;
}
// True for the forms whose records share one collection: MADS, MODS and
// MODS of a digital collection.
inline bool ToolFormIsCollection(ToolOutputForm form) {
  return form == ToolOutputForm::kMads || form == ToolOutputForm::kMods || form == ToolOutputForm::kModsDigital;
}
bool ParseToolOutputForm(std::string_view name, ToolOutputForm& form);
// The names --to accepts, for messages.
std::string ToolOutputFormNames();

// True when the first octet of the file that is not a blank, a line end or
// a byte-order mark is "<" (a file that cannot be read: false).
bool LooksLikeXml(const std::string& path);

struct XmlInputRun {
  std::string InputPath;   // "-": standard input
  std::string OutputPath;  // "": nothing written; "-": standard output
  ToolOutputForm To = ToolOutputForm::kIso2709;
  bool Quiet = false;
};

// Reads every record of a MARCXML input through XmlRecordIn and writes it
// in the form asked for, atomically as the ISO 2709 run does; prints the
// summary (records read, written, refused, characters XML could not hold).
// `workers` threads read the records (0: the calling thread), worker i on
// records[i], each set up alike; the output is the same whatever their
// number. Exit status as vellory-marc's.
int RunMarcXmlInput(const XmlInputRun& run, const std::vector<Utf8MarcRecordClass*>& records, int workers);

}  // namespace vellory
