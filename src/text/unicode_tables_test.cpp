// The generated Unicode tables: their sizes, the category of every BMP code
// point against the expectations worked out from UCD 3.2.0, telling rows of
// the case, decomposition and folding tables, and that the committed tables
// are what the generator makes today.
#include "text/unicode_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "text/utf8_char_class.h"

namespace vellory::unicode {
namespace {

// UTF-8 of a code point, surrogates included (three octets, ED A0 80 ...).
std::string Utf8Of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // Six payload bits go into each continuation octet and the rest into the first: U+00E9 gives
    // C0 | 3 = C3 and 80 | 29 = A9.
    s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // No check for D800 to DFFF here, because the sweep needs the octets of surrogates too.
    s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return s;
}

// The tables are keyed by the UTF-8 octets read as a number, not by code point, so U+00C9 has to
// be looked up as 0xC389.
int64_t ValueOf(uint32_t cp) { return CharacterValue(Utf8Of(cp)); }

std::string CategoryOfValue(int64_t value) { return std::string(CategoryName(GeneralCategory(value))); }
std::string CategoryOfCp(uint32_t cp) { return CategoryOfValue(ValueOf(cp)); }

// Concatenated UTF-8 of code points.
std::string U(std::initializer_list<uint32_t> cps) {
  std::string s;
  for (uint32_t cp : cps) s += Utf8Of(cp);
  return s;
}

TEST(UnicodeTables, CountsOfTheTables) {
  // Entry t - 1 belongs to table t, as CategoryTable counts from 1. The entries add up to the 3423
  // checked below.
  const std::vector<size_t> expected = {32, 274, 323, 245, 284, 389, 473, 358, 432, 389, 224};
  size_t ranges = 0, zz = 0, all = 0;
  for (int t = 1; t <= kCategoryTableCount; ++t) {
    auto tests = CategoryTable(t);
    EXPECT_EQ(tests.size(), expected[t - 1]) << "CategoryRange" << t;
    for (size_t i = 0; i < tests.size(); ++i) {
      ++all;
      if (tests[i].First != tests[i].Last) ++ranges;
      if (tests[i].Code == Cat::ZZ) {
        ++zz;
        // A compatibility character is always tested as a single value, never as part of a range.
        EXPECT_EQ(tests[i].First, tests[i].Last);
      }
      // Ordered, disjoint, and inside the table's own interval.
      if (i > 0) {
        // GeneralCategory looks at just one candidate, the last test starting at or before the
        // value. Tests out of order or overlapping would make it miss a match.
        EXPECT_GT(tests[i].First, tests[i - 1].Last);
      }
      // The table is chosen from the value before its tests are searched, so both ends of a test
      // must lie in the same interval; the part of a range beyond a bound would never be found.
      EXPECT_EQ(CategoryTableOf(tests[i].First), t);
      EXPECT_EQ(CategoryTableOf(tests[i].Last), t);
    }
  }
  EXPECT_EQ(all, 3423u);
  EXPECT_EQ(ranges, 253u);
  EXPECT_EQ(zz, 2172u);

  EXPECT_EQ(LowerCaseTable().size(), 696u);
  EXPECT_EQ(UpperCaseTable().size(), 706u);

  const std::vector<size_t> parts = {85, 294, 532, 272, 271, 320, 416};
  size_t rows = 0;
  for (int p = 1; p <= kDecomposeTableCount; ++p) {
    EXPECT_EQ(DecomposeTable(p).size(), parts[p - 1]) << "DecomposeRange" << p;
    // A row stored in the wrong part could not be found, since CompatibilityDecomposition searches
    // only the part that DecomposeTableOf names.
    for (const MappingRow& row : DecomposeTable(p)) EXPECT_EQ(DecomposeTableOf(row.Key), p);
    rows += DecomposeTable(p).size();
  }
  EXPECT_EQ(rows, 2190u);
}

// Every code point U+0000..U+FFFF (set on the class as its UTF-8 octets) and
// every value 0..FFFF (looked up as it is, so malformed two-octet values are
// covered) against the expectations the generator worked out from the UCD
// 3.2.0 entries around each value.
TEST(UnicodeTables, CategorySweepMatchesTheDatabase) {
  std::ifstream in(std::string(VELLORY_TESTDATA_DIR) + "/unicode_category_sweep.txt");
  ASSERT_TRUE(in) << "testdata/unicode_category_sweep.txt";
  std::string line;
  std::vector<std::string> by_cp(0x10000), by_value(0x10000);
  // An empty code is a valid expectation, so separate flags are needed to tell it from a value the
  // file does not list.
  std::vector<bool> seen_cp(0x10000), seen_value(0x10000);
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string section, first, last, code;
    // Each line holds a section, the first and last value in hexadecimal, and a code, parted by
    // blanks.
    fields >> section >> first >> last >> code;
    // The dash stands for the empty code, which could not be read as a blank-separated field.
    if (code == "-") code.clear();
    auto& target = section == "cp" ? by_cp : by_value;
    auto& seen = section == "cp" ? seen_cp : seen_value;
    // The range includes its last value. Values must stay within FFFF, since the vectors hold
    // 0x10000 entries and indexing does not check.
    for (unsigned long i = std::stoul(first, nullptr, 16); i <= std::stoul(last, nullptr, 16); ++i) {
      target[i] = code;
      seen[i] = true;
    }
  }
  // One object serves the whole sweep, so this also shows that each newly set character replaces
  // the category of the one before.
  Utf8CharClass c;
  int mismatches = 0;
  for (uint32_t cp = 0; cp < 0x10000; ++cp) {
    // A hole in the file ends the test here, as an unlisted value would otherwise be compared with
    // an empty code.
    ASSERT_TRUE(seen_cp[cp] && seen_value[cp]) << std::hex << cp;
    c.Utf8Char(Utf8Of(cp));
    // The counter goes up on each mismatch, but only the first 19, shared between both checks, are
    // printed. This keeps a badly wrong table from flooding the log.
    if (c.Utf8CharCategory() != by_cp[cp] && ++mismatches < 20) {
      ADD_FAILURE() << "U+" << std::hex << cp << ": " << c.Utf8CharCategory() << " expected " << by_cp[cp];
    }
    // Here the loop number is the lookup value itself: 0x80 is looked up as the lone octet 80,
    // while the check above looks up U+0080 as C280.
    if (CategoryOfValue(cp) != by_value[cp] && ++mismatches < 20) {
      ADD_FAILURE() << "value " << std::hex << cp << ": " << CategoryOfValue(cp) << " expected " << by_value[cp];
    }
  }
  // Fails the test for mismatches beyond the printed ones too.
  EXPECT_EQ(mismatches, 0);
}

TEST(UnicodeTables, TellingCategoryRows) {
  struct Row {
    int64_t Value;
    const char* Code;
  };
  // The lookup compares numbers and does not ask for well-formed UTF-8, so C8C0 has a category
  // although C0 is no continuation octet. The last two rows lie just outside the accepted range of
  // 0 to FFFFFFFF, on either side.
  const Row rows[] = {
      {0x80, ""},       {0xC3, ""},       {0xC27F, ""},     {0xC8C0, "Ll"},    // malformed
      {0xC8B3, "Ll"},   {0xCAAD, "Ll"},   {0xDEB1, "Mn"},   {0xEFA9AA, "Lo"},  // U+0233, U+02AD, U+07B1, U+FA6A
      {0xEFA9AB, ""},   {0xEDA080, "Cs"}, {0xEDBFBF, "Cs"}, {0, "Cc"},         // U+FA6B, surrogates, empty
      {0x7F, "Cc"},     {0xC280, "Cc"},   {0xF0908080, ""}, {0xF09F9880, ""},  // U+10000, U+1F600
      {0xF3B08080, ""}, {0xFFFFFFFF, ""}, {-1, ""},         {0x100000000, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(CategoryOfValue(r.Value), r.Code) << std::hex << r.Value;

  struct CpRow {
    uint32_t Cp;
    const char* Code;
  };
  // Ranges run over unassigned code points between their ends: U+0234 (C8B4) is expected as "Ll",
  // while U+0220 (C8A0) is covered by no test and has no code.
  const CpRow cps[] = {
      {0x41, "Lu"},
      {0x2E, "Po"},
      {0x2F, "Po"},
      {0xAD, "Pd"},
      {0xB7, "Po"},
      {0xC6, "Lu"},
      {0xD7, "Sm"},
      {0x2000, "Zs"},
      {0x2001, "Zs"},
      {0x200B, "Zs"},
      {0x2028, "Zl"},
      {0x2029, "Zp"},
      {0x20AC, "Sc"},
      {0x2118, "So"},
      {0x2126, "Lu"},
      {0x1E9B, "Ll"},
      {0xFEFF, "Cf"},
      {0xFD3E, "Ps"},
      {0x06DD, "Me"},
      {0x0B83, "Mc"},
      {0x16EE, "No"},
      {0x17D7, "Po"},
      {0x17DC, "Po"},
      {0x180B, "Cf"},
      {0x180E, "Cf"},
      {0x0BE6, "Nd"},
      {0x0BE7, "Nd"},
      {0x10D0, "Lo"},
      {0x13A0, "Lo"},
      {0xA3B2, "Lo"},
      {0xA3B3, "Lo"},
      {0xAC00, "Lo"},
      {0xE000, "Co"},
      {0xF8FF, "Co"},
      {0xFFFB, "Cf"},
      {0xFFFC, ""},
      {0xFFFD, ""},
      {0xFFFE, ""},
      {0x02B9, "Sk"},
      {0x02BA, "Sk"},
      {0x10A0, "Lu"},
      // Unassigned in Unicode 3.0, inside a range or not.
      {0x0234, "Ll"},
      {0x024F, "Ll"},
      {0x034F, "Mn"},
      {0x0358, "Mn"},
      {0x038B, "Lu"},
      {0x05EB, "Lo"},
      {0x05F5, "Po"},
      {0x0600, "Po"},
      {0x0800, "Mn"},
      {0x0900, "Mn"},
      {0x1EFA, "Ll"},
      {0x27D0, "So"},
      {0x2B50, "So"},
      {0x4DC0, "Lo"},
      {0x9FA6, "Lo"},
      {0xA4A2, "So"},
      {0xFA2E, "Lo"},
      {0xFB37, "Lo"},
      {0x0220, ""},
      {0x0221, ""},
      {0x02AE, ""},
      {0x0363, ""},
      {0x03F4, ""},
      {0x03F5, ""},
      {0x0904, ""},
      {0x0B84, ""},
      {0x18AA, ""},
      {0x1D00, ""},
      {0x1F16, ""},
      {0x2047, ""},
      {0x2EF4, ""},
      {0x3095, ""},
      {0x3251, ""},
      {0x32B1, ""},
      {0xD7A4, ""},
      {0xFDFC, ""},
      {0xFE00, ""},
      {0xFF5F, ""},
  };
  for (const CpRow& r : cps) EXPECT_EQ(CategoryOfCp(r.Cp), r.Code) << "U+" << std::hex << r.Cp;

  // Compatibility characters carry the class's own code, whatever their category.
  for (uint32_t cp : {0x00A0u, 0x00AAu, 0x00B2u, 0x00B5u, 0x01C4u, 0x01C5u, 0x02B0u, 0x03D0u, 0x0F0Cu,
                      0x1E9Au, 0x1FBFu, 0x2002u, 0x2011u, 0x2102u, 0x2153u, 0x2160u, 0x2460u, 0x2F00u,
                      0x3000u, 0x3280u, 0xFB01u, 0xFCFEu, 0xFCFFu, 0xFD00u, 0xFF01u, 0x2113u}) {
    // The code replaces the general category instead of adding to it: the letter U+00AA and the
    // space U+3000 both answer "ZZ", so callers cannot tell letters from spaces by it.
    EXPECT_EQ(CategoryOfCp(cp), "ZZ") << "U+" << std::hex << cp;
  }
}

TEST(UnicodeTables, CaseMappingRows) {
  struct Row {
    uint32_t Cp;
    int64_t Lower;  // -1: no entry
    int64_t Upper;
  };
  // Mappings need not lead back. U+03C2 goes up to U+03A3, which goes down to U+03C3, and U+212A
  // goes down to a plain "k". The title-case U+01C5 has an entry in both directions, while U+00DF
  // has none because no single character is given for it.
  const Row rows[] = {
      {0x41, 0x61, -1},      {0x61, -1, 0x41},     {0xC9, 0xE9, -1},      {0xE9, -1, 0xC9},     {0xFF, -1, 0x178},
      {0x178, 0xFF, -1},     {0xDF, -1, -1},       {0x1E9E, -1, -1},      {0x130, 0x69, -1},    {0x131, -1, 0x49},
      {0x17F, -1, 0x53},     {0x3A3, 0x3C3, -1},   {0x3C2, -1, 0x3A3},    {0x3F2, -1, 0x3A3},   {0x1C4, 0x1C6, -1},
      {0x1C5, 0x1C6, 0x1C4}, {0x1C6, -1, 0x1C4},   {0x1F2, 0x1F3, 0x1F1}, {0xB5, -1, 0x39C},    {0x39C, 0x3BC, -1},
      {0x2126, 0x3C9, -1},   {0x3C9, -1, 0x3A9},   {0x212A, 0x6B, -1},    {0x212B, 0xE5, -1},   {0x2160, 0x2170, -1},
      {0x2170, -1, 0x2160},  {0x24B6, 0x24D0, -1}, {0x24D0, -1, 0x24B6},  {0xFF21, 0xFF41, -1}, {0xFF41, -1, 0xFF21},
      {0x1F80, -1, 0x1F88},  {0x1F88, 0x1F80, -1}, {0x1FB3, -1, 0x1FBC},  {0x345, -1, 0x399},   {0x1FBE, -1, 0x399},
      {0x220, -1, -1},       {0x3F4, -1, -1},      {0x180, -1, -1},       {0x4C0, -1, -1},      {0x10A0, -1, -1},
      {0x13A0, -1, -1},      {0x10400, -1, -1},    {0xD7, -1, -1},        {0x4E00, -1, -1},
  };
  for (const Row& r : rows) {
    int64_t v = ValueOf(r.Cp);
    // A character without an entry gives an empty text, not itself, so a caller has to keep the
    // source character in that case.
    EXPECT_EQ(LowerCaseMapping(v), r.Lower < 0 ? "" : Utf8Of(static_cast<uint32_t>(r.Lower))) << std::hex << r.Cp;
    EXPECT_EQ(UpperCaseMapping(v), r.Upper < 0 ? "" : Utf8Of(static_cast<uint32_t>(r.Upper))) << std::hex << r.Cp;
  }
  // Keys are well-formed characters of one to three octets, results are
  // whole characters and never longer than their source.
  for (auto table : {LowerCaseTable(), UpperCaseTable()}) {
    for (const MappingRow& row : table) {
      // EFBFBF is U+FFFF, the largest three-octet character, so a four-octet key would fail here.
      EXPECT_LE(row.Key, 0xEFBFBFu);
      // The key's size follows from its magnitude: 0xC389 is above 0xFF but not above 0xFFFF, so
      // it has two octets.
      const size_t key_octets = row.Key > 0xFFFF ? 3 : row.Key > 0xFF ? 2 : 1;
      EXPECT_LE(row.Text.size(), key_octets) << std::hex << row.Key;
      // Utf8CharOctets reads the length from the first octet. Equality with the size shows that
      // the text is one character, neither cut short nor followed by another.
      EXPECT_EQ(row.Text.size(), Utf8CharClass().Utf8CharOctets(row.Text)) << std::hex << row.Key;
    }
  }
}

TEST(UnicodeTables, DecompositionRows) {
  struct Row {
    std::string In;
    std::string Out;
  };
  // A result is not taken apart further: U+01C4 gives "D" and U+017D, and U+017D keeps its caron.
  // Some letters are spelled out in ASCII, such as U+00C6 as "AE" and U+00DE as "TH". Rows whose
  // two sides are equal expect no table entry, since DecomposeUtf8Char then returns its input.
  const Row rows[] = {
      {U({0xBD}), "\x31\xE2\x81\x84\x32"},
      {U({0xA0}), " "},
      {U({0x1C4}), U({0x44, 0x17D})},
      {U({0xF79}), U({0xFB3, 0xF81})},
      {U({0xF77}), U({0xFB2, 0xF81})},
      {U({0xC0}), U({0xC0})},  // canonical: no row
      {U({0x1A0}), "O"},
      {U({0xC6}), "AE"},
      {U({0xF0}), "d"},
      {U({0x110}), "D"},
      {U({0xDE}), "TH"},
      {U({0x1B0}), "u"},
      {U({0x2E9F}), U({0x6BCD})},
      {U({0x32FE}), U({0x30F2})},
      {U({0x3300}), U({0x30A2, 0x30D1, 0x30FC, 0x30C8})},
      {U({0xFB4F}), U({0x5D0, 0x5DC})},
      {U({0xFB50}), U({0x671})},
      {U({0xFB51}), U({0x671})},
      {U({0xFC7F}), U({0x642, 0x64A})},
      {U({0xFC80}), U({0x643, 0x627})},
      {U({0xFE30}), U({0x2025})},
      {U({0xFFEE}), U({0x25CB})},
      {U({0xFFA1}), U({0x3131})},
      {U({0xFF21}), "A"},
      {U({0xA8}), U({0x20, 0x308})},
      {U({0xFE70}), U({0x20, 0x64B})},
      {U({0x3F4}), U({0x3F4})},  // assigned after 3.0
      {U({0xFF5F}), U({0xFF5F})},
      {U({0x1D400}), U({0x1D400})},  // four octets
      {"", ""},
      {"A", "A"},
  };
  // Failures show the input as hexadecimal octets, because many of these characters are hard to
  // tell apart in a log.
  for (const Row& r : rows) EXPECT_EQ(DecomposeUtf8Char(r.In), r.Out) << TextToHex(r.In);
  for (uint32_t cp = 0x2002; cp <= 0x200A; ++cp) EXPECT_EQ(DecomposeUtf8Char(Utf8Of(cp)), " ");
  // The longest result: U+FDFA, 18 code points in 33 octets.
  EXPECT_EQ(CompatibilityDecomposition(ValueOf(0xFDFA)).size(), 33u);
  for (uint32_t cp :
       {0x2047u, 0x2057u, 0x205Fu, 0x2071u, 0x213Du, 0x2145u, 0x2A0Cu, 0x309Fu, 0x30FFu, 0x3251u, 0x32B1u,
        0xFDFCu, 0xFF60u, 0x1D2Cu, 0x3377u, 0x33FFu, 0xFE47u, 0xFE10u, 0x32FFu, 0xF900u, 0xAC00u, 0x1E00u}) {
    // This asks the table directly, as DecomposeUtf8Char would return the character itself and
    // hide whether a row exists. U+1E00 and U+AC00 have canonical decompositions only, which get
    // no row.
    EXPECT_EQ(CompatibilityDecomposition(ValueOf(cp)), "") << "U+" << std::hex << cp;
  }
}

TEST(UnicodeTables, LetterFoldingRows) {
  struct Row {
    uint32_t Cp;
    // Chooses the table: FoldCapitalLetter when true, FoldSmallLetter when false.
    bool Capital;
    // Kept apart from Out because a row can exist with an empty text, as for U+01F6, which differs
    // from having no row, as for U+020F.
    bool HasRow;
    std::string Out;
  };
  // Small letters fold to capitals and most marks go: U+00E9 gives "E" and U+00DF gives "SS". The
  // result is not folded again: U+047D gives U+047C, although U+047C has its own row giving
  // U+0460. The two tables need not pair up either, since U+020E has a row and U+020F has none.
  const Row rows[] = {
      {0xC9, true, true, "E"},          {0xE9, false, true, "E"},         {0xFF, false, true, "Y"},
      {0xDF, false, true, "SS"},        {0x1E2, true, true, "AE"},        {0x1FD, false, true, "AE"},
      {0x195, false, true, "HV"},       {0x1F6, true, true, ""},          {0x14A, true, true, "NG"},
      {0x134, true, true, "J"},         {0x17E, false, true, "Z"},        {0x1EC, true, true, "O"},
      {0x1ED, false, true, "O"},        {0x218, true, true, "S"},         {0x219, false, true, "S"},
      {0x20E, true, true, "O"},         {0x20F, false, false, ""},        {0x186, true, true, "O"},
      {0x254, false, false, ""},        {0x1E00, true, true, ""},         {0x1E01, false, false, ""},
      {0x1F00, false, false, ""},       {0x3C3, false, true, U({0x3A3})}, {0x3C2, false, true, U({0x3A3})},
      {0x3DB, false, true, U({0x3A3})}, {0x3DA, true, true, U({0x3DA})},  {0x3AA, true, true, U({0x399})},
      {0x3CA, false, true, U({0x399})}, {0x390, false, true, U({0x399})}, {0x3D3, true, true, U({0x3A5})},
      {0x403, true, true, U({0x413})},  {0x453, false, true, U({0x413})}, {0x4C1, true, true, U({0x416})},
      {0x47C, true, true, U({0x460})},  {0x47D, false, true, U({0x47C})}, {0x4C8, false, true, U({0x4C7})},
      {0x451, false, true, U({0x415})}, {0x401, true, true, U({0x415})},  {0x457, false, true, U({0x406})},
      {0x561, false, true, U({0x531})}, {0x531, true, true, U({0x531})},  {0x10A0, true, true, ""},
      {0x2126, true, true, ""},         {0x131, false, true, "I"},        {0x1F0, false, true, "J"},
      {0x22A, true, true, ""},          {0x22B, false, false, ""},        {0x224, true, true, "Z"},
  };
  for (const Row& r : rows) {
    std::string_view out;
    bool found = r.Capital ? FoldCapitalLetter(ValueOf(r.Cp), out) : FoldSmallLetter(ValueOf(r.Cp), out);
    EXPECT_EQ(found, r.HasRow) << "U+" << std::hex << r.Cp;
    // Out means something only when a row was found; rows without one carry an empty filler.
    if (found) {
      EXPECT_EQ(out, r.Out) << "U+" << std::hex << r.Cp;
    }
  }
  // Every code point classed "Lu" has a folding row, except six unassigned
  // ones inside ranges.
  for (uint32_t cp = 0; cp < 0x10000; ++cp) {
    std::string_view out;
    if (GeneralCategory(ValueOf(cp)) != Cat::Lu) continue;
    // These are taken in by "Lu" ranges that run over gaps, such as U+03A2 between U+03A1 and
    // U+03A3, so they have a category but no letter to fold.
    const bool unassigned =
        cp == 0x038B || cp == 0x038D || cp == 0x03A2 || cp == 0x1F5A || cp == 0x1F5C || cp == 0x1F5E;
    // Only the flag is compared, as an empty folding text still counts as a row.
    EXPECT_EQ(FoldCapitalLetter(ValueOf(cp), out), !unassigned) << "U+" << std::hex << cp;
  }
}

// The committed tables are what the generator produces from the installed
// Unicode Character Database.
TEST(UnicodeTables, CommittedTablesMatchTheGenerator) {
  // The shell's test command exits with 0 when the file is executable; otherwise python3 is looked
  // up on the PATH.
  const std::string python = std::system("test -x /usr/bin/python3") == 0 ? "/usr/bin/python3" : "python3";
  // Standard error is redirected after standard output, so both end up in the log, which goes to
  // the build directory and leaves the source tree alone.
  const std::string command = python + " " + VELLORY_SOURCE_DIR + "/tools/gen_unicode_tables.py --check --source " +
                              VELLORY_SOURCE_DIR + " > " + VELLORY_BINARY_DIR + "/gen_unicode_tables.log 2>&1";
  int status = std::system(command.c_str());
  std::ifstream log(std::string(VELLORY_BINARY_DIR) + "/gen_unicode_tables.log");
  std::stringstream text;
  text << log.rdbuf();
  // Stops before the counts are searched for and shows the whole log, which holds the generator's
  // own account of the failure.
  ASSERT_EQ(status, 0) << text.str();
  // The generator prints the counts it built.
  for (const char* line : {"category tests: [32, 274, 323, 245, 284, 389, 473, 358, 432, 389, 224]",
                           "category ranges: 253", "category ZZ: 2172", "lower-case entries: 696",
                           "upper-case entries: 706", "decomposition rows: 2190", "entity names: 368"}) {
    // The lines are matched literally, so a change in the generator's wording fails here as well.
    // The numbers repeat those of CountsOfTheTables; when the tables change on purpose, both tests
    // have to be updated together.
    EXPECT_NE(text.str().find(line), std::string::npos) << line << "\n" << text.str();
  }
}

}  // namespace
}  // namespace vellory::unicode
