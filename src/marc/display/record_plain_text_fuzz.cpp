// Fuzz target: Marc2PlainText and Marc2SacoProposal on arbitrary octets in
// UTF-8 mode and in the single-byte sets (the first octet chooses the set).
// Plain text is ASCII; proposal text is ASCII and the four Windows-1252
// characters (as UTF-8 in UTF-8 mode). Neither begins or ends with a blank
// or holds two blanks together, and the mark buffer is left empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

namespace {

void CheckBlanks(const std::string& s) {
  if (!s.empty() && (s.front() == ' ' || s.back() == ' ')) std::abort();
  if (s.find("  ") != std::string::npos) std::abort();
}

bool ProposalCharacter(char32_t c) { return c < 0x80 || c == 0xA9 || c == 0xBF || c == 0xA1 || c == 0xB1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kSets[] = {"U", "M", "V", "O"};
  static vellory::Utf8MarcRecordClass records[4];
  static bool ready = false;
  if (!ready) {
    for (int i = 1; i < 4; ++i) records[i].CharacterSetOut(kSets[i]);
    ready = true;
  }
  const int which = data[0] % 4;
  vellory::Utf8MarcRecordClass& r = records[which];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string plain = r.Marc2PlainText(text);
  for (unsigned char c : plain)
    if (c >= 0x80) std::abort();
  CheckBlanks(plain);

  const std::string proposal = r.Marc2SacoProposal(text);
  CheckBlanks(proposal);
  if (which == 0) {
    for (size_t i = 0; i < proposal.size();) {
      char32_t cp = 0;
      const size_t n = vellory::Utf8SequenceAt(proposal, i, cp);
      if (n == 0 || !ProposalCharacter(cp)) std::abort();
      i += n;
    }
  } else {
    for (unsigned char c : proposal)
      if (!ProposalCharacter(c)) std::abort();
  }
  if (r.CombiningMarkCount() != 0) std::abort();
  return 0;
}
