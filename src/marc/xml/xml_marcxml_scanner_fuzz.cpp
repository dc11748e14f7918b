// Fuzz target: the MARCXML record scanner. The same text fed whole and fed
// in blocks of a few octets must give the same records at the same
// offsets, each within the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_marcxml_scanner.h"

namespace {

// Scan drives one scanner over a text at a given block size and copies each record it gives into a
// Found. The entry point does this twice over the same octets, once in a single block, and aborts
// at the first mismatch. Records that agree then go to XmlRecordIn on one object reused across
// inputs.
struct Found {
  std::string Text;
  int64_t Offset;
  bool Oversize;
};

std::vector<Found> Scan(std::string_view text, size_t block) {
  vellory::MarcXmlRecordScanner scanner;
  std::vector<Found> out;
  std::string_view record;
  for (size_t at = 0; at < text.size(); at += block) {
    // Next is drained after each block and its view copied, because the next Feed or Next
    // invalidates it.
    scanner.Feed(text.substr(at, block));
    while (scanner.Next(record)) out.push_back({std::string(record), scanner.RecordOffset(), scanner.Oversize()});
  }
  scanner.Finish();
  while (scanner.Next(record)) out.push_back({std::string(record), scanner.RecordOffset(), scanner.Oversize()});
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first octet picks a block size from 1 to 13: 27 gives 1 + 27 % 13 = 2.
  const size_t block = 1 + data[0] % 13;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<Found> whole = Scan(text, text.size() + 1);
  const std::vector<Found> pieces = Scan(text, block);
  if (whole.size() != pieces.size()) std::abort();
  static vellory::Utf8MarcRecordClass* record = new vellory::Utf8MarcRecordClass();
  for (size_t i = 0; i < whole.size(); ++i) {
    const Found& a = whole[i];
    if (a.Text != pieces[i].Text || a.Offset != pieces[i].Offset || a.Oversize != pieces[i].Oversize) std::abort();
    if (a.Offset < 0 || static_cast<size_t>(a.Offset) + a.Text.size() > text.size()) std::abort();
    if (text.substr(static_cast<size_t>(a.Offset), a.Text.size()) != a.Text) std::abort();
    record->XmlRecordIn(a.Text);
  }
  return 0;
}
