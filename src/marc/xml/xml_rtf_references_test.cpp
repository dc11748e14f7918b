// XmlUnconditionTextForRTF: the edge cases, every HTML 4.01 name against
// Python's html.entities, and the committed table against its generator.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "testing/label_run_fixture.h"

namespace vellory {
namespace {

// Compares translated references with expected UTF-8 texts that U builds from code points. One
// test walks a fixed list of cases, one loops over names printed by Python and works out each
// expected text from a few rule sets, and one regenerates the table and compares it as a whole.
// The Python tests run python3 through RunPython and check that it printed something usable, so a
// missing interpreter fails them.
std::string U(char32_t cp) {
  std::string s;
  AppendUtf8(s, cp);
  return s;
}

struct Case {
  std::string In;
  bool Numeric;
  std::string Out;
};

TEST(XmlUnconditionTextForRTF, EdgeCases) {
  Utf8MarcRecordClass r;
  // Accented letters are expected as base letter plus combining mark. In "&amp;lt;" the walk from
  // the end has already passed "lt;" when it meets the "&", so the result "&lt;" is not translated
  // again. A reference ended by a blank keeps that blank and gains another, hence two after
  // "&amp"; nbsp gains none. The long zero-padded reference shows that the limit on name length
  // does not apply to numeric names.
  const Case cases[] = {
      {"Caf&eacute;", false, "Cafe" + U(0x301)},
      {"Caf&#233;", false, "Cafe" + U(0x301)},
      {"&Igrave;", false, "I" + U(0x300)},
      {"&euml;", false, "e" + U(0x308)},
      {"&bull;", false, U(0x2022)},
      {"&prime;", false, U(0x2032)},
      {"&hellip;", false, U(0x2026)},
      {"Smith &amp Jones", false, "Smith &  Jones"},
      {"x&nbsp;y", false, "x y"},
      {"x&nbsp y", false, "x  y"},  // no extra blank after a blank entity
      {"x&thinsp y", false, "x   y"},
      {"a&shy;b", false, "ab"},
      {"&euro;", false, "&euro;"},
      {"&euro;", true, "&euro;"},
      {"&#8364;", false, "&#8364;"},
      {"&#8364;", true, U(0x20AC)},
      {"&#x20AC;", false, "&#x20AC;"},
      {"&#x20AC;", true, U(0x20AC)},
      {"&x20AC;", true, U(0x20AC)},
      {"&#xE9;", true, "e" + U(0x301)},  // a code the table has gives the table's result
      {"AT&T", true, "AT&T"},
      {"&lsquo;quoted&rsquo;", false, "\"quoted\""},
      {"ends &amp", false, "ends &"},
      {"line one\r\nline two", false, "line oneline two"},
      {"&#128512;", true, U(0x1F600)},
      {"&#x1F600;", true, U(0x1F600)},
      {"&#x10FFFF;", true, U(0x10FFFF)},
      {"&#xD800;", true, "&#xD800;"},
      {"&#x110000;", true, "&#x110000;"},
      {"&#0;", true, "&#0;"},
      {"&#8773;", false, U(0x2245)},  // cong
      {"&amp;lt;", false, "&lt;"},
      {"&&amp;", false, "&&"},
      {"&apos;&quot;&mdash;&times;&frac34;", false, "'\"--x3/4"},
      {"&ETH;&macr;", false, U(0x110) + U(0x304)},
      {"&#00000000000000000065;", true, "A"},
      {std::string(40, '&'), true, std::string(40, '&')},
  };
  for (const Case& c : cases)
    EXPECT_EQ(r.XmlUnconditionTextForRTF(c.In, c.Numeric), c.Out) << c.In << (c.Numeric ? " (numeric)" : "");
}

TEST(XmlUnconditionTextForRTF, OutsideUtf8ModeUnchanged) {
  Utf8MarcRecordClass r;
  // Leaves UTF-8 mode, where even CR and LF stay, although numeric references are asked for.
  r.CharacterSetOut("M");
  EXPECT_EQ(r.XmlUnconditionTextForRTF("Caf&eacute;\r\n", true), "Caf&eacute;\r\n");
}

// A command that cannot be started gives an empty text, and the exit status is not passed on, so
// callers judge by the output.
std::string RunPython(const std::string& command) {
  std::string out;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

// Every HTML 4.01 name gives the character html.entities gives it, but
// for the names the table leaves out and the departures written here.
TEST(XmlUnconditionTextForRTF, EveryHtmlNameAgainstPython) {
  // The \n is a real line break inside the quoted program: Python does not accept a for statement
  // after an import on the same line.
  const std::string dump =
      RunPython("python3 -c 'import html.entities as h\nfor k, v in sorted(h.name2codepoint.items()): print(k, v)'");
  std::istringstream lines(dump);
  std::map<std::string, char32_t> names;
  std::string name;
  long cp = 0;
  while (lines >> name >> cp) names[name] = static_cast<char32_t>(cp);
  // Stops here on a short or empty dump; the loop below would otherwise pass without checking
  // anything.
  ASSERT_EQ(names.size(), 252u);

  // These names have no entry, so their references must come back as written.
  const std::set<std::string> leftOut = {"Alpha", "Prime", "Scaron", "scaron", "Yuml",
                                         "yuml",  "circ",  "tilde",  "euro",   "weierp"};
  const std::map<std::string, std::string> marks = {{"acute", U(0x301)}, {"circ", U(0x302)},  {"grave", U(0x300)},
                                                    {"ring", U(0x30A)},  {"tilde", U(0x303)}, {"uml", U(0x308)},
                                                    {"cedil", U(0x327)}};
  std::map<std::string, std::string> departures = {
      {"acute", U(0x301)}, {"cedil", U(0x327)}, {"uml", U(0x308)}, {"macr", U(0x304)}, {"ETH", U(0x110)},
      {"lsaquo", "'"},     {"rsaquo", "'"},     {"mdash", "--"},   {"ndash", "-"},     {"minus", "-"},
      {"frasl", "/"},      {"frac12", "1/2"},   {"frac14", "1/4"}, {"frac34", "3/4"},  {"times", "x"},
      {"nbsp", " "},       {"ensp", " "},       {"emsp", " "},     {"thinsp", " "},    {"shy", ""},
  };
  for (const char* q : {"quot", "laquo", "raquo", "ldquo", "rdquo", "lsquo", "rsquo", "sbquo", "bdquo"})
    departures[q] = "\"";
  // Names whose decimal reference the table does not know, although it knows the name: "&#38;"
  // stays as written, while "&#233;" gives e and the acute mark.
  const std::set<std::string> noNumeric = {
      "amp",  "apos",   "brvbar", "bull",  "cent",   "curren", "deg",  "divide", "frac12", "frac14", "frac34",
      "ge",   "gt",     "hellip", "iexcl", "iquest", "lt",     "macr", "mdash",  "micro",  "middot", "nbsp",
      "para", "permil", "plusmn", "pound", "prime",  "quot",   "reg",  "sect",   "sim",    "sup1",   "sup2",
      "sup3", "szlig",  "THORN",  "times", "trade",  "uml",    "Uuml", "yen"};
  // Catches an entry lost or doubled when the set is edited.
  ASSERT_EQ(noNumeric.size(), 41u);

  Utf8MarcRecordClass r;
  int accented = 0;
  for (const auto& [n, code] : names) {
    const std::string ref = "&" + n + ";";
    if (leftOut.count(n) != 0) {
      EXPECT_EQ(r.XmlUnconditionTextForRTF(ref, false), ref) << n;
      continue;
    }
    std::string expected = U(code);
    if (auto d = departures.find(n); d != departures.end()) {
      expected = d->second;
    } else if (n.size() > 1 && marks.count(n.substr(1)) != 0 && code >= 0xC0 && code <= 0xFF) {
      // "eacute" splits into "e" and "acute", giving e and U+0301. The departures were looked up
      // first, so they win over this rule.
      expected = n.substr(0, 1) + marks.at(n.substr(1));
      ++accented;
    }
    EXPECT_EQ(r.XmlUnconditionTextForRTF(ref, false), expected) << n;
    const std::string numeric = "&#" + std::to_string(code) + ";";
    if (noNumeric.count(n) == 0) {
      EXPECT_EQ(r.XmlUnconditionTextForRTF(numeric, false), expected) << numeric;
    } else {
      EXPECT_EQ(r.XmlUnconditionTextForRTF(numeric, false), numeric) << numeric;
    }
  }
  EXPECT_EQ(accented, 52);
  EXPECT_EQ(r.XmlUnconditionTextForRTF("&apos;", false), "'");
}

TEST(XmlUnconditionTextForRTF, CommittedTableMatchesItsGenerator) {
  const std::string source = VELLORY_SOURCE_DIR;
  // The single quotes keep a source path with blanks as one argument.
  const std::string generated = RunPython("python3 '" + source + "/tools/entity_names.py' rtf-table");
  // Tested apart, because two empty texts would compare as equal below.
  EXPECT_FALSE(generated.empty());
  // The comparison is exact, so a table edited by hand fails; change the generator and write the
  // table anew.
  EXPECT_EQ(generated, testing::ReadAll(source + "/src/marc/xml/entity_rtf_table.inc"));
}

}  // namespace
}  // namespace vellory
