// Fuzz target: reading ISO 2709 records from arbitrary octets. The input is
// split into records as a file would be; each is checked, read, written
// back and read again. Nothing may be read outside the text, a record that
// was written must read back, and it holds no end of record but its last.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static vellory::Utf8MarcRecordClass* record = new vellory::Utf8MarcRecordClass();
  vellory::Utf8MarcRecordClass& r = *record;
  // The same reads with every field stored through FldAdd must give the
  // same record.
  static vellory::Utf8MarcRecordClass* general = [] {
    auto* g = new vellory::Utf8MarcRecordClass();
    g->ReadThroughFldAdd(true);
    return g;
  }();
  vellory::Utf8MarcRecordClass& g = *general;
  const auto alike = [&r, &g] {
    return r.MarcRecordIn() == g.MarcRecordIn() && r.ReadAlterations() == g.ReadAlterations() &&
           r.MarcRecordModified() == g.MarcRecordModified() &&
           r.FldsWithSfdsOutOfOrder() == g.FldsWithSfdsOutOfOrder() && r.FieldCount() == g.FieldCount() &&
           r.MarcRecordOut() == g.MarcRecordOut();
  };

  // The text routines of the reading order over arbitrary octets, and
  // either form of double-width marks for the reads below.
  bool changed = false;
  (void)r.DecomposeUnicodeCharactersInString(input.substr(0, 4096), changed);
  r.UseDoubleWidthDiacritics(size % 2 == 1);
  g.UseDoubleWidthDiacritics(size % 2 == 1);
  (void)r.AdjustDoubleHalfDiacritics(input.substr(0, 4096));

  // The whole input as one record.
  r.MarcRecordIn(input);
  g.MarcRecordIn(input);
  if (!alike()) std::abort();
  (void)r.IsMarcErrorText();
  (void)r.ReadAlterationsText();

  vellory::MarcFileReader reader;
  reader.OpenText(input);
  std::string_view text;
  int64_t count = 0;
  while (reader.Next(text)) {
    if (text.empty() || text.size() > vellory::MarcFileReader::kMaxRecord) std::abort();
    // An oversize record is given by its first octets, which no check passes.
    if (reader.Oversize() && (text.size() != vellory::MarcFileReader::kMaxRecord ||
                              reader.RecordLength() <= static_cast<int64_t>(text.size()) || r.IsMarc(text)))
      std::abort();
    if (!reader.Oversize() && reader.RecordLength() != static_cast<int64_t>(text.size())) std::abort();
    if (++count > static_cast<int64_t>(size)) std::abort();  // every record consumes octets
    const bool passes = r.IsMarc(text);
    r.MarcRecordIn(text);
    if (passes != !r.MarcRecordIn().empty() && passes) std::abort();
    g.MarcRecordIn(text);
    if (!alike()) std::abort();
    if (r.MarcRecordIn().empty()) continue;
    for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true)) {
      (void)r.FldText();
      (void)r.FldDirectory();
      // The comparison forms, made on first use.
      for (bool sub = r.SfdMoveFirst(true); sub; sub = r.SfdMoveNext(true)) {
        (void)r.SfdNorm();
        (void)r.SfdNormNaco();
      }
    }
    const std::string out = r.MarcRecordOut();
    // A record written is one record: its only end of record is its last
    // octet.
    if (!out.empty() && out.find('\x1D') != out.size() - 1) std::abort();
    if (!out.empty() && r.FieldCount() > 0) {
      vellory::Utf8MarcRecordClass again;
      if (out.size() >= 50 && !again.IsMarc(out)) std::abort();
    }
  }
  return 0;
}
