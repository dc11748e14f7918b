// Date sorting forms of name headings ($d) and chronological subdivisions
// ($y), the month-and-day piece and the first year in a text, and the
// chronological order their keys give over generated dates.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "testing/command_output.h"
#include "testing/settings_folder.h"

namespace vellory {
namespace {

class DateSortTest : public ::testing::Test {
 protected:
  const testing::SettingsFolder settings_{"vellory-datesort"};
  const std::filesystem::path dir_ = settings_.Path();
};

struct KeyCase {
  const char* Text;
  const char* Want;
};

TEST_F(DateSortTest, NameDateKeys) {
  Utf8MarcRecordClass r;
  const KeyCase cases[] = {
      {"1900", "190000D809900"},
      {"1900-1980", "190000D801900"},
      {"1900-", "190000D999900"},
      {"-1980", "198000D801900"},
      {"ca. 1900", "190000D809900"},
      {"fl. 1900", "190000D809900"},
      {"active 1900", "190000D809900"},
      {"b. 1900", "190000D809900"},
      {"d. 1980", "198000D801900"},
      {"19th cent.", "180000D810000"},
      {"18th-19th century", "170000D810000"},
      {"1st cent.", "000100D990000"},
      {"1900 Jan. 15", "19000115D80990115"},
      {"1900 Jan. 15-1980 Dec. 3", "19000115D80191203"},
      // Something after the year that names no month: "0000", not "00".
      {"1900?", "190000D80990000"},
      {"500 B.C.", "00009949900D0000050000"},
      {"100 B.C.-50 A.D.", "00009989900C994900"},
      {"", "000100D999900"},
      // A B.C. range without an A.D. word: its end decides.
      {"500-400 B.C.", "00009949900D0000040000"},
      {"500-400 B. C.", "00009949900D0000040000"},
      {"500-400 BC", "00009949900D0000040000"},
      {"100 B.C.-50", "00009989900C994900"},
      // "B.C.E." names B.C. only.
      {"500 B.C.E.", "00009949900D0000050000"},
      {"100 B.C.E.-50 C.E.", "00009989900C994900"},
      {"500, B.C.", "00009949900D0000050000"},
      // A B.C. century runs from its 99 year down to its 00 year.
      {"5th cent. B.C.", "00009950000D0000040000"},
      // Numbers too large for their piece are clamped, never negative.
      {"0th cent.", "000100D990000"},
      {"99999999999999999999999", "99990000D00000000"},
      {"123rd century", "990000D000000"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(r.SfdSortingFormD(c.Text), c.Want) << c.Text;
}

TEST_F(DateSortTest, MonthAndDayPiece) {
  Utf8MarcRecordClass r;
  const KeyCase cases[] = {
      {"JAN. 15", "0115"}, {"SEPT", "0900"},       {"MAYO 5", "0505"}, {"15", "0000"}, {"", ""},
      {"DEC 123", "1223"}, {"December 3", "1203"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(r.SfdSortingFormDExtension(c.Text), c.Want) << c.Text;
}

TEST_F(DateSortTest, ChronologicalSubdivisionKeys) {
  Utf8MarcRecordClass r;
  const KeyCase cases[] = {
      {"1939-1945", "1939D8054"},
      {"1945-", "1945D0000"},
      {"1800s", "1800D8199"},
      {"20th century", "1900D8000"},
      {"21st century", "2000D7900"},
      {"1st century", "0001D9900"},
      {"19th-20th centuries", "1800D8000"},
      {"18th and 19th centuries", "1700D8100"},
      {"To 1500", "00000000C8499"},
      {"Ancient to 1500", "00000000C8499"},
      {"Before 1850", "00000000C8149"},
      {"-1850", "00009999C8149"},
      {"Early modern, 1500-1700", "1500D8299"},
      {"Medieval, 500-1500", "0500D8499"},
      {"Colonial period, ca. 1600-1775", "1600D8224"},
      {"Reign of Louis XIV, 1643-1715", "1643D8284"},
      {"1500 to 1600", "1500D8399"},
      {"1945 (May 8)", "1945E0508D8054"},
      {"1945, May 8", "1945E0508D8054"},
      {"May 8, 1945", "1945D8054"},
      {"1861-1865 (Civil War)", "1861D8134"},
      {"5th century B.C.", "00009500D00000400"},
      {"2nd century B.C.", "00009800D00000100"},
      {"1st century B.C.", "00009900D00000001"},
      {"To 221 B.C.", "00000000D00000221"},
      {"221 B.C.-220 A.D.", "00009778C9779"},
      {"Renaissance", "RENAISSANCE"},
      {"", ""},
      // The century after the hyphen when the part before it has no number.
      {"Early to mid-19th century", "1800D8100"},
      // B.C. periods with a hyphen: the end decides, as for name dates.
      {"500-400 B.C.", "00009499D00000400"},
      {"500-400 BC", "00009499D00000400"},
      {"500 B.C.-400", "00009499C9599"},
      // B.C. century ranges key as the B.C. years they span.
      {"5th-4th centuries B.C.", "00009500D00000300"},
      {"2nd and 1st centuries B.C.", "00009800D00000001"},
      {"Early 1900s to 1950", "00000000C8049"},
      {"Siege, 1870 (September 19)", "1870E0919D8129"},
      {"1945 (1946)", "19451946D8054"},
      // Arithmetic clamped: no minus sign for a start past 9999.
      {"123456 B.C.", "00000000D00001234"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(r.SfdSortingFormY(c.Text), c.Want) << c.Text;
}

TEST_F(DateSortTest, FirstYearInText) {
  const KeyCase cases[] = {
      {"abc 1999 x", "1999 x"},
      {"0123 1999", "1999"},
      {"x 12 y", "12 y"},
      {"ab12", "ab12"},
      {"a5", "a5"},
      {"", ""},
      {"1999", "1999"},
      {"no digits", "no digits"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(Utf8MarcRecordClass::FindDateInString(c.Text), c.Want) << c.Text;
}

// The keys reach vellory-marc map, and its --sort orders the lines by them.
TEST_F(DateSortTest, MapServesTheDateKeys) {
  EXPECT_EQ(RunMap(dir_, "SfdSortingFormY", "1945 (May 8)\nTo 1500\n221 B.C.-220 A.D.\n"),
            "1945E0508D8054\n00000000C8499\n00009778C9779\n");
  EXPECT_EQ(RunMap(dir_, "SfdSortingFormD", "1900-1980\n500 B.C.\n"), "190000D801900\n00009949900D0000050000\n");
  EXPECT_EQ(RunMap(dir_, "SfdSortingFormD --sort", "1900-\n1900\n19th cent.\n500 B.C.\n1899\n"),
            "500 B.C.\n19th cent.\n1899\n1900\n1900-\n");
  EXPECT_EQ(RunMap(dir_, "SfdSortingFormDExtension", "JAN. 15\n"), "0115\n");
  EXPECT_EQ(RunMap(dir_, "FindDateInString", "abc 1999 x\n"), "1999 x\n");
}

// Dates generated with their intended start and end (tools/gen_date_order
// _cases.py, its own computation): sorted by our keys, they come in
// chronological order. An item marked irregular (a listed irregularity of
// the keys) is left out of the comparison.
struct Dated {
  char Kind;  // 'd' or 'y'
  std::string Text;
  std::tuple<long, long, long> Start;
  long End = 0;  // larger is later; the open end already placed
  bool Irregular = false;
  std::string Key;
};

TEST_F(DateSortTest, KeysSortGeneratedDatesChronologically) {
  const std::string out = std::string(VELLORY_BINARY_DIR) + "/date_order_cases.tsv";
  const std::string command =
      "python3 " + std::string(VELLORY_SOURCE_DIR) + "/tools/gen_date_order_cases.py --count 10000 > " + out;
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out);
  std::vector<Dated> items;
  std::string line;
  Utf8MarcRecordClass r;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string kind, text, sy, sm, sd, end, irregular;
    ASSERT_TRUE(std::getline(row, kind, '\t') && std::getline(row, text, '\t') && std::getline(row, sy, '\t') &&
                std::getline(row, sm, '\t') && std::getline(row, sd, '\t') && std::getline(row, end, '\t') &&
                std::getline(row, irregular, '\t'))
        << line;
    Dated d;
    d.Kind = kind[0];
    d.Text = text;
    d.Start = {std::stol(sy), std::stol(sm), std::stol(sd)};
    d.End = std::stol(end);
    d.Irregular = irregular == "1";
    d.Key = d.Kind == 'd' ? r.SfdSortingFormD(text) : r.SfdSortingFormY(text);
    items.push_back(d);
  }
  ASSERT_EQ(items.size(), 10000u);
  for (const char kind : {'d', 'y'}) {
    std::vector<const Dated*> sorted;
    for (const Dated& d : items)
      if (d.Kind == kind && !d.Irregular) sorted.push_back(&d);
    ASSERT_GT(sorted.size(), 3000u);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Dated* a, const Dated* b) { return a->Key < b->Key; });
    // Chronological: start ascending, then the later end first.
    const auto before = [](const Dated* a, const Dated* b) {
      if (a->Start != b->Start) return a->Start < b->Start;
      return a->End > b->End;
    };
    int64_t inversions = 0;
    for (size_t i = 0; i + 1 < sorted.size(); ++i) {
      if (before(sorted[i + 1], sorted[i])) {
        if (++inversions <= 10)
          ADD_FAILURE() << kind << ": \"" << sorted[i]->Text << "\" (" << sorted[i]->Key << ") before \""
                        << sorted[i + 1]->Text << "\" (" << sorted[i + 1]->Key << ")";
      }
    }
    EXPECT_EQ(inversions, 0) << kind;
  }
}

}  // namespace
}  // namespace vellory
