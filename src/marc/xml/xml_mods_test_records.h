// Test support of the XML output tests: a record made with a fixed clock,
// and the elements of one kind cut out of a MODS document.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_output.h"
#include "testing/label_run_fixture.h"

namespace vellory::mods_test {

inline const std::string D(1, '\x1F');

inline Utf8MarcRecordClass::LocalDateTime FixedClock() {
  Utf8MarcRecordClass::LocalDateTime t;
  t.Year = 2024;
  t.Month = 5;
  t.Day = 17;
  t.Hour = 9;
  t.Minute = 30;
  return t;
}

// A new record of the given leader/06 and /07, made at FixedClock's time.
inline void NewRecord(Utf8MarcRecordClass& r, std::string_view type, std::string_view level) {
  r.NewRecordClock(FixedClock);
  r.NewRecord(type, level);
}

// A field of a test record: tag, indicators, text (subfields joined by D).
struct Field {
  std::string Tag;
  std::string Ind;
  std::string Text;
};

// A new record of the given leader/06 and /07 holding the fields, added in
// order. A field tagged "008" changes the record's own 008 from the
// position its indicators give in decimal ({"008", "24", "ib  "} writes
// 008/24-27); tagged "-008" it deletes the 008.
inline void BuildRecord(Utf8MarcRecordClass& r, std::string_view type, std::string_view level,
                        const std::vector<Field>& fields) {
  r.NewRecordClock(FixedClock);
  r.NewRecord(type, level);
  for (const Field& f : fields) {
    if (f.Tag == "008") {
      r.Change008Value(std::stoll(f.Ind), f.Text);
      continue;
    }
    if (f.Tag == "-008") {
      if (r.FldFindFirst("008", "")) r.FldDelete();
      continue;
    }
    r.FldAdd(f.Tag, f.Ind, f.Text);
  }
}

// The elements of a document that begin with start (such as "<name") at
// the head of a line, up to their end tag, one a line ("\n" between
// them); an element inside another on its line (a name in a subject) is
// not one of them.
inline std::string ElementsOf(const std::string& doc, std::string_view start, std::string_view end) {
  std::string lines;
  for (size_t at = doc.find(start); at != std::string::npos; at = doc.find(start, at + 1)) {
    const char after = at + start.size() < doc.size() ? doc[at + start.size()] : '\0';
    if (after != ' ' && after != '>') continue;  // "<name" is not "<namePart"
    if (at == 0 || doc[at - 1] != '\t') continue;
    const size_t close = doc.find(end, at);
    if (close == std::string::npos) break;
    if (!lines.empty()) lines.push_back('\n');
    lines.append(doc, at, close + end.size() - at);
  }
  return lines;
}

#ifdef VELLORY_BINARY_DIR
// The exit status of xmllint checking the document against mods-3-2.xsd
// (0 when it is well-formed and valid); name names the file it is written
// to in the build tree.
inline int ValidateAgainstMods32(const std::string& doc, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(VELLORY_BINARY_DIR) / "xml_mods_test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / (name + ".xml");
  testing::WriteAll(file, doc);
  const std::string schema = std::string(VELLORY_TESTDATA_DIR) + "/xml-schemas/mods-3-2.xsd";
  const std::string command = "xmllint --noout --nonet --schema '" + schema + "' '" + file.string() + "' 2>&1";
  return std::system(command.c_str());
}
#endif  // VELLORY_BINARY_DIR

}  // namespace vellory::mods_test
