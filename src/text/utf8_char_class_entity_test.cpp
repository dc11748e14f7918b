// Utf8CharClass::TranslateEntityReference: every name against the
// expectations worked out from html.entities, the dispatch, and numeric
// references.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "text/utf8_char_class.h"

namespace vellory {
namespace {

struct Result {
  bool Ok;
  std::string Text;
};

// Text starts as "junk" so that a refused reference passes only if TranslateEntityReference really
// clears its output. The cursor comes from the caller, who can look at it afterwards.
Result Translate(Utf8CharClass& c, const std::string& candidate) {
  Result r;
  r.Text = "junk";
  r.Ok = c.TranslateEntityReference(candidate, r.Text);
  return r;
}

// Uses a fresh cursor for each call, so no earlier candidate can affect the result.
Result Translate(const std::string& candidate) {
  Utf8CharClass c;
  return Translate(c, candidate);
}

// Each line of the expectation file: a name and its octets in hex ("-" for
// the empty text, "false" for an HTML 4.01 name that is not translated).
TEST(TranslateEntityReference, EveryNameAsHtmlGivesItWithTheDepartures) {
  std::ifstream in(std::string(VELLORY_TESTDATA_DIR) + "/unicode_entities_expected.txt");
  ASSERT_TRUE(in);
  std::string line;
  int names = 0, departures = 0, refused = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, hex, mark;
    // The third field is optional: when the line has two, the failed read leaves mark empty.
    fields >> name >> hex >> mark;
    Result r = Translate("&" + name + ";");
    if (hex == "false") {
      EXPECT_FALSE(r.Ok) << name;
      EXPECT_EQ(r.Text, "") << name;
      ++refused;
      // Refused names stay out of names, so the 368 below counts translated ones and the 6 is
      // separate.
      continue;
    }
    ++names;
    if (mark == "departure") ++departures;
    EXPECT_TRUE(r.Ok) << name;
    EXPECT_EQ(TextToHex(r.Text), hex == "-" ? "" : hex) << name;
    // Case matters: an all-capital spelling is another name (or none).
    std::string upper = name;
    // std::toupper is defined for unsigned char values and EOF, so a plain char that may be
    // negative is cast first.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // These four capital spellings are allowed to translate; ETH, for one, is a name of its own.
    // The first test skips names that are already all capitals.
    if (upper != name && upper != "ETH" && upper != "THORN" && upper != "REG" && upper != "ENG") {
      Result u = Translate("&" + upper + ";");
      if (u.Ok) ADD_FAILURE() << upper << " translated";
    }
  }
  // The totals catch an expectation file that has lost or gained lines, which the loop alone would
  // accept.
  EXPECT_EQ(names, 368);
  EXPECT_EQ(departures, 31);
  EXPECT_EQ(refused, 6);
}

TEST(TranslateEntityReference, NamedExamples) {
  const struct {
    const char* Candidate;
    bool Ok;
    const char* Text;
  } rows[] = {
      {"&eacute;", true, "e\xCC\x81"},
      {"&Eacute;", true, "E\xCC\x81"},
      {"&EACUTE;", false, ""},
      {"&alpha;", true, "\xCE\xB1"},
      {"&Alpha;", false, ""},
      {"&euro;", false, ""},
      {"&amp;", true, "&"},
      {"&quot;", true, "\""},
      {"&rsquo;", true, "\""},
      {"&rsaquo;", true, "'"},
      {"&mdash;", true, "--"},
      {"&frac12;", true, "1/2"},
      {"&nbsp;", true, " "},
      {"&shy;", true, ""},
      {"&kgreen;", true, ""},
      {"&ETH;", true, "\xC4\x90"},
      {"&eth;", true, "\xC3\xB0"},
      {"&Igrave;", true, "I\xCC\x80"},
      {"&igrave;", true, "i\xCC\x80"},
      {"&euml;", true, "e\xCC\x88"},
      {"&Idot;", true, "I\xCC\x87"},
      {"&scedil;", true, "s\xCC\xA7"},
      {"&Udblac;", true, "U\xCC\x8B"},
      {"&AElig;", true, "\xC3\x86"},
      {"&Lstrok;", true, "\xC5\x81"},
      {"&szlig;", true, "\xC3\x9F"},
      {"&lang;", true, "\xE2\x8C\xA9"},
      {"&apos;", true, "'"},
      {"&times;", true, "x"},
      {"&Lmidot;", true, "L\xC2\xB7"},
      {"&acute;", true, "\xCC\x81"},
      {"&xi;", true, "\xCE\xBE"},
      {"&Xi;", true, "\xCE\x9E"},
      {"&XI;", false, ""},
      {"&zwnj;", true, "\xE2\x80\x8C"},
      {"&yuml;", true, "y\xCC\x88"},
      {"", false, ""},
      {"&", false, ""},
      {"&;", false, ""},
      {"amp;", false, ""},
      {"&amp", false, ""},
      {"& amp;", false, ""},
      {"&amp;x;", false, ""},
      {"&\xC3\xA9;", false, ""},
      {"&_x;", false, ""},
  };
  for (const auto& r : rows) {
    Result got = Translate(r.Candidate);
    EXPECT_EQ(got.Ok, r.Ok) << r.Candidate;
    EXPECT_EQ(got.Text, r.Text) << r.Candidate;
  }
}

// Hex forms, with or without #, make the character current; decimal ones do not. Oversized values
// are held just above 10FFFF while the remaining digits are read, so a long run of nines cannot
// overflow. D83DDE00 is one number that is too big, not a surrogate pair.
TEST(TranslateEntityReference, NumericReferences) {
  const struct {
    const char* Candidate;
    bool Ok;
    const char* Text;
    bool MovesCursor;
  } rows[] = {
      {"&#233;", true, "\xC3\xA9", false},
      {"&#0233;", true, "\xC3\xA9", false},
      {"&#193;", true, "\xC3\x81", false},
      {"&#xE9;", true, "\xC3\xA9", true},
      {"&#Xe9;", true, "\xC3\xA9", true},
      {"&xE9;", true, "\xC3\xA9", true},
      {"&XE9;", true, "\xC3\xA9", true},
      {"&#x3B1;", true, "\xCE\xB1", true},
      {"&#x0000E9;", true, "\xC3\xA9", true},
      {"&#65;", true, "A", false},
      // Above U+FFFF: the real character.
      {"&#128512;", true, "\xF0\x9F\x98\x80", false},
      {"&#x1F600;", true, "\xF0\x9F\x98\x80", true},
      {"&#x10FFFF;", true, "\xF4\x8F\xBF\xBF", true},
      {"&#1114111;", true, "\xF4\x8F\xBF\xBF", false},
      {"&#65536;", true, "\xF0\x90\x80\x80", false},
      // Refused: no digits, not digits, surrogates, beyond U+10FFFF, too big to hold.
      {"&x;", false, "", false},
      {"&#x;", false, "", false},
      {"&#;", false, "", false},
      {"&#12a;", false, "", false},
      {"&#-5;", false, "", false},
      {"&# 65;", false, "", false},
      {"&#x1G;", false, "", false},
      {"&#xD800;", false, "", false},
      {"&#57343;", false, "", false},
      {"&#x110000;", false, "", false},
      {"&#1114112;", false, "", false},
      {"&#2147483648;", false, "", false},
      {"&#99999999999999999999;", false, "", false},
      {"&#xD83DDE00;", false, "", false},
      {"&#xFFFFFFFFFFFFFFFFFFFF;", false, "", false},
  };
  for (const auto& r : rows) {
    Utf8CharClass c;
    // No row gives Q, so a cursor that moved is always noticed.
    c.Utf8Char("Q");
    Result got = Translate(c, r.Candidate);
    EXPECT_EQ(got.Ok, r.Ok) << r.Candidate;
    EXPECT_EQ(got.Text, r.Text) << r.Candidate;
    if (r.MovesCursor) {
      EXPECT_EQ(c.Utf8Char(), r.Text) << r.Candidate;
      EXPECT_EQ(c.Utf8CharAsc(), Utf8CharClass::Utf8Asc(r.Text)) << r.Candidate;
      EXPECT_EQ(c.UcsChar(), Utf8CharClass::Utf82Ucs(r.Text)) << r.Candidate;
    } else {
      // Refused hex references come here too: their digits are checked before a setter is called.
      EXPECT_EQ(c.Utf8Char(), "Q") << r.Candidate;
    }
  }
  // A hex reference clears the cached category with the character.
  Utf8CharClass c;
  c.Utf8Char("A");
  // Reading the category here fills the cache; without it the last check would have no stale "Lu"
  // to find.
  EXPECT_EQ(c.Utf8CharCategory(), "Lu");
  std::string text;
  ASSERT_TRUE(c.TranslateEntityReference("&#x30;", text));
  EXPECT_EQ(c.Utf8CharCategory(), "Nd");
}

}  // namespace
}  // namespace vellory
