// Fuzz target: MARC-8 text to UTF-8. The first octets choose the G0 and G1
// sets, the tag, the format, the indicators and the right-to-left variant;
// the rest is field text, translated by TranslateMarc2Utf8Text and
// TranslateMarc2Utf8OneField, and then, as the 245 and an 880 of a record
// read in MARC-8, by MarcRecordIn. Every text that comes out must be
// well-formed UTF-8, and every failure listed must lie inside its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "testing/iso2709_record.h"

namespace {

constexpr const char* kSets[] = {"s",  "g",  "b",  "p",  "(2",  ")2",  "(N", ")N",  "(Q", ")Q", "(3", ")3",
                                 "(4", ")4", "(S", ")S", "(!E", ")!E", "$1", "$,1", "1",  "9",  "(B", "?"};
constexpr const char* kTags[] = {"245", "880", "130", "001", "500", "240"};
constexpr const char* kFormats[] = {"B", "A", "H"};

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vellory::IsValidUtf8;
  using vellory::Utf8MarcRecordClass;
  if (size < 4) return 0;
  constexpr size_t kSetCount = sizeof kSets / sizeof kSets[0];
  const std::string tag = kTags[data[2] % 6];
  const std::string format = kFormats[(data[2] / 6) % 3];
  std::string indicators = {static_cast<char>('0' + data[3] % 10), static_cast<char>('0' + (data[3] / 10) % 10)};
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);

  static Utf8MarcRecordClass* record = new Utf8MarcRecordClass();
  Utf8MarcRecordClass& r = *record;
  r.CharacterSetOut((data[3] & 0x80) != 0 ? "ULC" : "U");

  std::string g0 = kSets[data[0] % kSetCount], g1 = kSets[data[1] % kSetCount];
  std::string piece = text;
  bool changed = false, error = false;
  r.TranslateMarc2Utf8Text(g0, g1, tag, piece, changed, error);
  Check(IsValidUtf8(piece));
  for (const auto& f : r.TranslationFailures())
    Check(f.Position >= 1 &&
          f.Position + static_cast<int64_t>(f.Octets.size()) - 1 <= static_cast<int64_t>(text.size()));

  std::string field =
      "\x1F"
      "a" +
      text;
  std::string ind = indicators;
  error = false;
  r.TranslateMarc2Utf8OneField(format, tag, ind, field, changed, error);
  Check(IsValidUtf8(field));
  Check(ind.size() == 2);
  Check(error == !r.TranslationFailures().empty());
  std::string hex = field;
  r.TranslateMarc2Utf8HexNotation(hex);
  Check(IsValidUtf8(hex));
  const std::string pattern = r.TranslateMarc2Utf8OneFieldLcPattern("880", field);
  Check(IsValidUtf8(pattern));
  Check(r.TranslateMarc2Utf8OneFieldLcPattern("880", pattern) == pattern);

  // The same text as fields of a MARC-8 record. Record structure octets are
  // kept out of the field texts, as a directory would.
  std::string body = text;
  for (char& c : body)
    if (c == '\x1D' || c == '\x1E') c = ' ';
  r.CharacterSetIn("M");
  r.MarcRecordIn(vellory::testing::BuildRecord({{"001", "fz"},
                                                {"245", indicators +
                                                            "\x1F"
                                                            "a" +
                                                            body},
                                                {"880",
                                                 "  \x1F"
                                                 "6245-01\x1F"
                                                 "a" +
                                                     body}},
                                               "00000nam  2200000 a 4500"));
  if (!r.MarcRecordIn().empty()) {
    Check(r.CharacterSetOut() == "U");
    for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true)) Check(IsValidUtf8(r.FldText()));
  }
  return 0;
}
