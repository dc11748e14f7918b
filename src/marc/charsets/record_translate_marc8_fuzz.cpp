// Fuzz target: UTF-8 field text to MARC-8. The first octet chooses the
// output set and the tag; the rest is taken twice. As it stands, it is
// written in MARC-8, alone and as fields of a record: the output may hold
// only the escape sequences the writer knows and as many delimiters as the
// input. Read octet by octet as choices from a small alphabet of letters,
// marks, digits, signs and delimiters of several scripts, it makes a
// well-formed text that written in MARC-8 and read back gives the text
// again, its marks in the order of their classes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "testing/iso2709_record.h"

namespace {

using vellory::Utf8MarcRecordClass;

void Check(bool ok) {
  if (!ok) std::abort();
}

constexpr const char* kSets[] = {"M", "O", "V"};
constexpr const char* kTags[] = {"500", "880", "245", "100"};

// Every escape sequence is one the writer designates with. (A subfield
// code is written as it stands, whatever it is.)
void CheckEscapes(std::string_view out) {
  static constexpr std::string_view kKnown[] = {"(B", "(2",  "(N", "(3", "(S", "$1", ")Q",
                                                ")4", ")!E", "s",  "p",  "b",  "g"};
  for (size_t at = out.find('\x1B'); at != std::string_view::npos; at = out.find('\x1B', at + 1)) {
    if (at > 0 && out[at - 1] == '\x1F') continue;
    const std::string_view rest = out.substr(at + 1);
    bool known = false;
    for (const std::string_view k : kKnown)
      if (rest.substr(0, k.size()) == k) known = true;
    Check(known);
  }
}

// The alphabet of the round trip: base characters, and marks (flagged).
struct Token {
  const char* Text;
  bool Mark;
};
constexpr Token kAlphabet[] = {
    {"a", false},
    {"Z", false},
    {" ", false},
    {"1", false},
    {",", false},
    {"-", false},
    {"&", false},
    {"&#x41;", false},
    {"\xC5\x82", false},
    {"\xC3\xA9", false},
    {"\xC3\x9F", false},
    {"\xE2\x98\xBA", false},
    {"\xD0\x81", false},
    {"\xD0\xB0", false},
    {"\xD1\x96", false},
    {"\xD0\xAA", false},
    {"\xD7\x90", false},
    {"\xD7\xA9", false},
    {"\xD8\xA7", false},
    {"\xD9\xA1", false},
    {"\xDA\xA4", false},
    {"\xCE\xB1", false},
    {"\xE4\xB8\x80", false},
    {"\xF0\xA1\x8B\x84", false},
    {"\xF0\x9F\x98\x80", false},
    {"\xC2\xB2", false},
    {"O", false},
    {"u", false},
    {"\xCC\x81", true},
    {"\xCC\x80", true},
    {"\xCC\xA7", true},
    {"\xCC\xA3", true},
    {"\xCC\x88", true},
    {"\xCC\x84", true},
    {"\xD6\xB8", true},
    {"\xD6\xBC", true},
    {"\xD9\x8E", true},
    {"\xD9\x91", true},
    {"\x1F"
     "a",
     false},
    {"\x1F"
     "b",
     false},
};
constexpr size_t kAlphabetSize = sizeof kAlphabet / sizeof kAlphabet[0];

// The class the mark buffer gives a UTF-8 mark: its entry in the class
// table, 230 when it has none.
int MarkClass(const std::string& table, std::string_view mark) {
  const size_t at = table.find(mark);
  if (at == std::string::npos || at + mark.size() + 3 > table.size()) return 230;
  return std::stoi(table.substr(at + mark.size(), 3));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static Utf8MarcRecordClass* writer = new Utf8MarcRecordClass();
  static Utf8MarcRecordClass* reader = new Utf8MarcRecordClass();
  Utf8MarcRecordClass& w = *writer;
  const std::string set = kSets[data[0] % 3];
  const std::string tag = kTags[(data[0] / 3) % 4];
  const std::string_view raw(reinterpret_cast<const char*>(data + 1), size - 1);

  // The octets as they stand.
  w.CharacterSetOut(set);
  std::string text(raw), sets;
  bool changed = false, error = false;
  w.TranslateUtf82MarcOneField(sets, tag, text, changed, error);
  CheckEscapes(text);
  Check(std::count(text.begin(), text.end(), '\x1F') == std::count(raw.begin(), raw.end(), '\x1F'));
  Check(error == !w.TranslationFailures().empty());
  for (const auto& f : w.TranslationFailures())
    Check(f.WrittenAsReference && f.Position >= 1 &&
          f.Position + static_cast<int64_t>(f.Octets.size()) - 1 <= static_cast<int64_t>(raw.size()));

  // As fields of a UTF-8 record, converted whole.
  std::string body(raw);
  for (char& c : body)
    if (c == '\x1D' || c == '\x1E') c = ' ';
  w.MarcRecordIn(vellory::testing::BuildRecord({{"001", "fz"},
                                                {tag,
                                                 "  \x1F"
                                                 "a" +
                                                     body},
                                                {"880",
                                                 "  \x1F"
                                                 "6245-01\x1F"
                                                 "a" +
                                                     body}},
                                               "00000nam a2200000 a 4500"));
  if (!w.MarcRecordIn().empty() && w.CharacterSetIn() == "U") {
    Check(w.CharacterSetOut() == set);
    for (bool more = w.FldMoveFirst(true); more; more = w.FldMoveNext(true)) CheckEscapes(w.FldText());
    Check(!w.MarcRecordOut().empty());
  }

  // The well-formed text made from the alphabet, in MARC-8 and back.
  const std::string& table = w.Utf8MarkCombiningClasses();
  std::string made, want;
  std::vector<std::pair<int, std::string>> marks;  // the marks after the last base, with their classes
  bool base = false;
  auto flush = [&] {
    std::stable_sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& m : marks) want += m.second;
    marks.clear();
  };
  for (size_t i = 1; i < size; ++i) {
    const Token& t = kAlphabet[data[i] % kAlphabetSize];
    if (t.Mark) {
      // A mark needs a letter before it in its subfield.
      if (!base) continue;
      made += t.Text;
      marks.emplace_back(MarkClass(table, t.Text), t.Text);
      continue;
    }
    flush();
    base = t.Text[0] != '\x1F';
    made += t.Text;
    want += t.Text;
  }
  flush();
  w.CharacterSetOut("M");
  std::string marc8 = made;
  sets.clear();
  changed = error = false;
  w.TranslateUtf82MarcOneField(sets, "500", marc8, changed, error);
  CheckEscapes(marc8);
  Utf8MarcRecordClass& r = *reader;
  std::string indicators = "  ";
  bool readChanged = false, readError = false;
  r.TranslateMarc2Utf8OneField("B", "500", indicators, marc8, readChanged, readError);
  Check(!readError);
  Check(vellory::IsValidUtf8(marc8));
  Check(marc8 == want);
  return 0;
}
