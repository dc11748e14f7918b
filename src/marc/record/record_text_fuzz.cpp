// Fuzz target: the record class's text routines on arbitrary octets. The
// first octet chooses the output character set and the numeric arguments;
// the rest is the text. Every routine must stay inside its text and answer.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "text/utf8_char_class.h"

// Splits one fuzz input into a control octet and a text, then runs the text routines over the text
// and pieces of it on a fresh record. Results are thrown away: a run fails only by crashing, by a
// sanitizer report or by an exception that gets out. The record is used by one call after another,
// so state left by one routine is there for the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vellory::Utf8MarcRecordClass;
  // The fuzzer may pass an empty input, which has no control octet to read.
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string_view half = text.substr(0, text.size() / 2);
  // With an odd size the extra octet goes here: 5 octets split into 2 and 3. The cut may fall
  // inside a character.
  const std::string_view other = text.substr(text.size() / 2);
  // Gives -3 to 13, and b gives -3 to 12, so negative, zero and too large arguments all occur.
  // Control 255 gives a = -3 and b = 12.
  const int64_t a = static_cast<int64_t>(control % 17) - 3;
  const int64_t b = static_cast<int64_t>(control / 17) - 3;

  Utf8MarcRecordClass r;
  static const char* const kSets[] = {"U", "M", "V", "O", "L"};
  r.CharacterSetOut(kSets[control % 5]);

  (void)r.SafeStuff(text, a, b, half);
  (void)r.SafeMid(text, a, b, (control & 1) != 0);
  (void)r.SafeMid(text, b, -1, (control & 2) != 0);
  (void)r.SafeRight(text, b);
  (void)r.Rat(text, other.substr(0, 3));
  (void)r.LengthInCharacters(text);
  (void)r.CLCL(half, other, 5000);
  (void)r.ReplaceCharacters(text, other.substr(0, 2), half.substr(0, 3), (control & 4) != 0);
  (void)r.RemoveRepeatedCharacters(text, other.substr(0, 2));
  (void)r.RemoveLeadingCharacter(text, half.substr(0, 2));
  (void)r.RemoveTrailingCharacter(text, half.substr(0, 2));
  // A negative b makes LeftPad throw, which is a proper answer here; another exception type would
  // still end the run.
  try {
    (void)r.LeftPad(text, b, "0");
  } catch (const std::invalid_argument&) {
  }
  (void)r.SafeUCase(text);
  (void)r.SafeLCase(text);
  (void)r.UCaseFirstWord(text, (control & 8) != 0);
  (void)r.LCaseFirstWord(text);
  (void)r.NormString(text, (control & 16) != 0, (control & 32) ? "P" : "V");
  (void)r.IsTrue(text);
  std::string from(text);
  (void)r.RemoveTextFromFront(half, from, (control & 64) != 0);
  (void)r.AddSpacesAroundDelimiters(text);
  (void)r.RemoveSpacesAroundDelimiters(text);
  (void)r.RemoveDelimiters(text, half.substr(0, 1), "");
  std::string sub;
  (void)r.ExtractSubfield(text, other.substr(0, 1), sub, 1 + (control % 4));
  (void)r.XmlUnconditionText(text, (control & 128) != 0);
  (void)r.TranslateMarc2RTF(text, (control & 1) != 0, 10, (control & 2) != 0, true, (control & 4) != 0);
  vellory::Utf8CharClass cc;
  (void)vellory::DecodeCharacterReferences(text, cc, r);
  return 0;
}
