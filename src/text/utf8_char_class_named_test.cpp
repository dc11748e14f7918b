// The MARC control characters and the named characters, checked against the
// table in testdata/utf8_named_characters.tsv (name, code point, UTF-8,
// MARC-8, octet in set "V", octet in set "O"; "-" where there is none).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "text/utf8_char_class.h"

namespace vellory {
namespace {

using C = Utf8CharClass;

// One entry of the getter map. The macros below fill at most one of the two MARC-8 pointers, and
// the table test chooses its checks by which one is set; both null means the character has a UTF-8
// form only. Plain function pointers suffice because the getters are static members.
struct Getters {
  // The table test calls this without a null check, so an entry has to set it.
  std::string (*Utf8)() = nullptr;
  std::string (*Marc8)() = nullptr;                     // MARC-8 getter without a set
  std::string (*Marc8Set)(std::string_view) = nullptr;  // MARC-8 getter taking the set
};

// The stringized name becomes the map key and must equal the name column of the table, letter for
// letter.
#define U(n)                              \
  {                                       \
#n, { &C::Utf8##n, nullptr, nullptr } \
  }
// Using this for a getter that takes a set does not compile, since the pointer types differ; the
// same holds the other way round for S.
#define M(n)                                   \
  {                                            \
#n, { &C::Utf8##n, &C::Marc8##n, nullptr } \
  }
#define S(n)                                   \
  {                                            \
#n, { &C::Utf8##n, nullptr, &C::Marc8##n } \
  }
// Built on the first call and kept for the whole run, so references into it stay valid. A new
// character needs an entry here, a row in the table and new totals in the test below. A key
// entered twice would be dropped silently by the map.
const std::map<std::string, Getters>& AllGetters() {
  static const std::map<std::string, Getters> getters = {
      M(Umlaut),
      M(Circumflex),
      M(Hacek),
      M(OEUpper),
      M(AEUpper),
      M(Grave),
      M(MiagkiiZnak),
      M(Tilde),
      M(OELower),
      M(AELower),
      S(ExclamationInverted),
      S(QuestionInverted),
      M(Macron),
      M(Breve),
      M(DotAbove),
      M(LigatureLeft),
      M(LigatureRight),
      M(CommaHighOffCenter),
      M(AcuteDouble),
      M(Candrabindu),
      M(HookRight),
      M(BritishPound),
      M(DSlashUpper),
      M(ThornUpper),
      S(Copyright),
      M(Registered),
      M(OSlashUpper),
      M(OSlashLower),
      M(Eth),
      M(ThornLower),
      S(Degree),
      M(PlusMinus),
      M(Acute),
      M(Angstrom),
      M(Cedilla),
      M(LSlashUpper),
      M(LSlashLower),
      M(Flat),
      M(DotMiddle),
      M(OHookUpper),
      M(OHookLower),
      M(UHookLower),
      M(UHookUpper),
      M(Alif),
      M(Ayn),
      M(IDotless),
      S(LScript),
      S(Pressing),
      S(Sharp),
      M(QuestionPseudo),
      M(DotBelow),
      M(DotBelowDouble),
      M(CircleBelow),
      M(UnderscoreDouble),
      M(Underscore),
      M(HookLeft),
      M(CedillaRight),
      M(Upadhmaniya),
      M(TildeDoubleLeft),
      M(TildeDoubleRight),
      M(CommaHighCentered),
      M(JoinerZeroWidth),
      M(NonJoinerZeroWidth),
      M(DSlashLower),
      S(Alpha),
      S(Beta),
      S(Gamma),
      S(Superscript0),
      S(Superscript1),
      S(Superscript2),
      S(Superscript3),
      S(Superscript4),
      S(Superscript5),
      S(Superscript6),
      S(Superscript7),
      S(Superscript8),
      S(Superscript9),
      S(SuperscriptPlus),
      S(SuperscriptMinus),
      S(SuperscriptParensLeft),
      S(SuperscriptParensRight),
      S(Subscript0),
      S(Subscript1),
      S(Subscript2),
      S(Subscript3),
      S(Subscript4),
      S(Subscript5),
      S(Subscript6),
      S(Subscript7),
      S(Subscript8),
      S(Subscript9),
      S(SubscriptPlus),
      S(SubscriptMinus),
      S(SubscriptParensLeft),
      S(SubscriptParensRight),
      M(TvyerdiZnak),
      U(RightToLeftMarker),
      U(LeftToRightMarker),
      U(LeftToRightEmbedding),
      U(PopDirectionalFormatting),
      U(ZeroWidthJoiner),
      U(ZeroWidthNonJoiner),
      U(RightToLeftEmbedding),
      U(LeftToRightOverride),
      U(RightToLeftOverride),
      M(SpacingUnderscore),
      U(CircumflexBelow),
      U(TildeBelow),
      U(SLong),
      U(DoubleWidthLigature),
      U(DoubleWidthTilde),
  };
  return getters;
}
#undef U
#undef M
#undef S

// Turns pairs of hex digits into octets: "CC88" gives the two octets CC and 88. The bound i + 1 <
// size() also handles an empty string, where size() - 1 would wrap around.
std::string FromHex(const std::string& hex) {
  // A missing form and an empty cell both come out as "", so the test compares the raw cell with
  // "-" where absence itself matters.
  if (hex == "-") return "";
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// The members stand in the column order of the file. Apart from the name they hold hex text, not
// octets, until FromHex decodes them.
struct Row {
  std::string Name, CodePoint, Utf8, Marc8, SetV, SetO;
};

// A file that cannot be opened yields no rows rather than an error here; the row count asserted by
// the test catches that.
std::vector<Row> ReadTable() {
  std::ifstream in(std::string(VELLORY_TESTDATA_DIR) + "/utf8_named_characters.tsv");
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream cells(line);
    // Declared inside the loop so that a line with too few cells leaves the remaining fields empty
    // instead of keeping those of the previous row.
    Row r;
    std::getline(cells, r.Name, '\t');
    std::getline(cells, r.CodePoint, '\t');
    std::getline(cells, r.Utf8, '\t');
    std::getline(cells, r.Marc8, '\t');
    std::getline(cells, r.SetV, '\t');
    std::getline(cells, r.SetO, '\t');
    rows.push_back(r);
  }
  return rows;
}

TEST(Utf8CharClassNamed, EveryNamedCharacterMatchesTheTable) {
  const std::vector<Row> rows = ReadTable();
  // Fatal, because with no rows the loop below would check nothing.
  ASSERT_EQ(rows.size(), 111u) << "the table of named characters is incomplete";
  const auto& getters = AllGetters();

  // The getters and the table name the same characters.
  std::set<std::string> names;
  // A set hides repeated names, but the row count is fixed above: a repeated row among the 111
  // would leave a getter name unmatched and fail the comparison.
  for (const Row& r : rows) names.insert(r.Name);
  std::set<std::string> getter_names;
  for (const auto& [name, g] : getters) getter_names.insert(name);
  EXPECT_EQ(names, getter_names);

  // An object holding U+00E9 while the getters run; it is read again at the end to show that they
  // leave its state alone.
  Utf8CharClass cursor;
  cursor.Utf8Char("\xC3\xA9");
  int with_marc8 = 0, with_set = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    auto it = getters.find(r.Name);
    // Fatal, since the next line dereferences the iterator.
    ASSERT_NE(it, getters.end());
    const Getters& g = it->second;

    const std::string utf8 = FromHex(r.Utf8);
    EXPECT_EQ(g.Utf8(), utf8);
    EXPECT_EQ(C::UcsHex2Utf8(r.CodePoint), utf8);
    // The code point cell is decoded as octets too: for "0308" the expected value is the two
    // octets 03 08, high octet first, not the hex text.
    EXPECT_EQ(C::Utf82Ucs(utf8), FromHex(r.CodePoint));

    const std::string marc8 = FromHex(r.Marc8);
    if (g.Marc8) {
      ++with_marc8;
      EXPECT_EQ(g.Marc8(), marc8);
      EXPECT_EQ(r.SetV, "-");
    } else if (g.Marc8Set) {
      ++with_marc8;
      ++with_set;
      // Without an octet of its own for "O", the character must give its default form there, which
      // for Alpha is the whole escape sequence.
      const std::string o = r.SetO == "-" ? marc8 : FromHex(r.SetO);
      EXPECT_EQ(g.Marc8Set("V"), FromHex(r.SetV));
      EXPECT_EQ(g.Marc8Set("O"), o);
      // Only the exact text "V" selects the legacy set.
      for (const char* other : {"", "M", "U", "L", "v", " V", "V ", "VV"}) {
        EXPECT_EQ(g.Marc8Set(other), marc8) << '"' << other << '"';
      }
    } else {
      // Reached for entries made with U: the table must agree that there is no MARC-8 form.
      EXPECT_EQ(r.Marc8, "-");
    }
  }
  // 59 entries made with M plus 38 made with S; the other 14 of the 111 have UTF-8 only. The
  // totals fail if an entry loses its MARC-8 getter and the table is changed to match.
  EXPECT_EQ(with_marc8, 97);
  EXPECT_EQ(with_set, 38);
  // None of the getters touches the cursor.
  EXPECT_EQ(cursor.Utf8Char(), "\xC3\xA9");
  EXPECT_EQ(cursor.UcsHex(), "00E9");
}

TEST(Utf8CharClassNamed, ControlCharacters) {
  Utf8CharClass c;
  EXPECT_EQ(c.MarcDelimiter(), "\x1F");
  EXPECT_EQ(c.MarcEndOfField(), "\x1E");
  EXPECT_EQ(c.MarcEndOfRecord(), "\x1D");
  EXPECT_EQ(c.MarcFill(), "|");
  EXPECT_EQ(c.MarcEscape(), "\x1B");
  EXPECT_EQ(c.MarcNonSortBegin(), "\x88");
  EXPECT_EQ(c.MarcNonSortBegin(), "\x88");
  EXPECT_EQ(c.MarcNonSortEnd(), "\x89");
  // Spelled out as octets because this pair is converted from code points, while the five UTF-8
  // getters below are compared with their MARC counterparts.
  EXPECT_EQ(c.Utf8NonSortBegin(), "\xC2\x98");
  EXPECT_EQ(c.Utf8NonSortEnd(), "\xC2\x9C");
  EXPECT_EQ(c.Utf8Delimiter(), c.MarcDelimiter());
  EXPECT_EQ(c.Utf8EndOfField(), c.MarcEndOfField());
  EXPECT_EQ(c.Utf8EndOfRecord(), c.MarcEndOfRecord());
  EXPECT_EQ(c.Utf8Escape(), c.MarcEscape());
  EXPECT_EQ(c.Utf8Fill(), c.MarcFill());
}

TEST(Utf8CharClassNamed, SameOctetDifferentCharacterInEachSet) {
  // Beta in "V" and the script l in "O" share an octet; superscript one in
  // "V" is the MARC-8 script l.
  EXPECT_EQ(C::Marc8Beta("V"), C::Marc8LScript("O"));
  // "M" stands for any set other than "V" and "O", where the script l is 0xC1.
  EXPECT_EQ(C::Marc8Superscript1("V"), C::Marc8LScript("M"));
  // A hex escape in a literal runs on over every following hex digit; "g" and "s" are not hex
  // digits, so both escapes end after 1B.
  EXPECT_EQ(C::Marc8Alpha("O"), "\x1Bga\x1Bs");
  // Two names for U+200D, and below for U+200C. The getters are defined separately, so a change to
  // one code point must be made in both.
  EXPECT_EQ(C::Utf8JoinerZeroWidth(), C::Utf8ZeroWidthJoiner());
  EXPECT_EQ(C::Utf8NonJoinerZeroWidth(), C::Utf8ZeroWidthNonJoiner());
}

}  // namespace
}  // namespace vellory
