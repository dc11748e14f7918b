// Call-number sorting forms, the call-number test of an 852 and the two
// sort-form pieces; shelf order against Debian's Library::CallNumber::LC.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "marc/normalize/record_number_samples.h"
#include "marc/utf8_marc_record_class.h"
#include "testing/golden_file.h"

namespace vellory {
namespace {

// Expected keys are written with "<n>" for a run of n blanks and "$" for
// the subfield delimiter; single blanks are written as themselves.
std::string K(std::string_view pattern) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '<') {
      const size_t close = pattern.find('>', i);
      out.append(std::stoul(std::string(pattern.substr(i + 1, close - i - 1))), ' ');
      i = close;
    } else if (pattern[i] == '$') {
      out.push_back('\x1F');
    } else {
      out.push_back(pattern[i]);
    }
  }
  return out;
}

struct KeyCase {
  const char* callNumber;
  const char* type;
  const char* key;
};

class CallNumberTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CallNumberTest, SortingForm) {
  Utf8MarcRecordClass r;
  const KeyCase& c = GetParam();
  EXPECT_EQ(r.NormalizeCallNumber(K(c.callNumber), c.type), K(c.key)) << c.callNumber << " type " << c.type;
}

const KeyCase kLcCases[] = {
    {"QA76.73.J38 1998", "0", "QA<3>7673<10>J 38<3>1998"},
    {"QA76.73.J38 1998.", "L", "QA<3>7673<10>J 38<3>1998"},
    {"QA 76.73 .J38 1998", "2", "QA<3>7673<10>J 38<3>1998"},
    {"qa76.73.j38 1998", "N", "QA<3>7673<10>J 38<3>1998"},
    // A delimiter and its code become one blank.
    {"$aQA76.73$b.J38 1998", "0", "QA<3>7673<10>J 38<3>1998"},
    {"PS3545.I345 Z5 1990", "0", "PS 3545<12>I 345<3>Z 5<3>1990"},
    {"KF 1234.5 .A2 1990-1995", "0", "KF 12345<11>A 2<3>1990 1995"},
    {"E 185.5 .A1 v. 1-2", "0", "E<2>1855<11>A 1<3>V<6>1<4>2"},
    {"QA76.73 2005", "0", "QA<3>7673<5>2005"},
    {"QA76 1234-5678", "0", "QA<3>76<12>1234<3>5678"},
    {"Q 1 .A1 1990-12345", "0", "Q<4>1<12>A 1<3>1990 12345"},
    {"Q11 .S3 v.12, no.3", "0", "Q<3>11<12>S 3<3>V .<2>12 ,<3>NO .<3>3"},
    // Volume, number and part numbers right-aligned in four places, with or
    // without a blank after the point, so that they compare by value.
    {"QA1 .A2 v.2", "0", "QA<4>1<12>A 2<3>V .<3>2"},
    {"QA1 .A2 v.10", "0", "QA<4>1<12>A 2<3>V .<2>10"},
    {"QA1 .A2 v. 2", "0", "QA<4>1<12>A 2<3>V<6>2"},
    {"QA1 .A2 v. 10", "0", "QA<4>1<12>A 2<3>V<5>10"},
    {"QA1 .A2 pt.3 no.12", "0", "QA<4>1<12>A 2<3>PT .<3>3<3>NO .<2>12"},
    {"QA1 .A2 v.1998", "0", "QA<4>1<12>A 2<3>V .1998"},
    {"QA1 .A2 v.2-3", "0", "QA<4>1<12>A 2<3>V .<3>2<4>3"},
    {"QA1 .A2 v.2A", "0", "QA<4>1<12>A 2<3>V .<3>2 A"},
    {"ABCDEFG12", "0", "ABCDE<17>FG 12"},
    {"123.4 .A1", "0", "1234<15>A 1"},
    {"QA76.123456789", "0", "QA<3>761234567<2>89"},
    {"", "0", ""},
    {"   ", "L", ""},
    // Digits too long for the room left in the class field go after it
    // instead of over the class number.
    {"QA76.123456789012345", "0", "QA<3>761234567 89012345"},
};
INSTANTIATE_TEST_SUITE_P(LcAndNlm, CallNumberTest, ::testing::ValuesIn(kLcCases));

const KeyCase kDeweyCases[] = {
    {"813.54 H23", "1", "813.54 H 23"},
    {"813.54 H23", "D", "813.54 H 23"},
    {"5.3", "1", "005.3"},
    {"92 B", "1", "092 B"},
    // The integer part is zero-filled whatever follows it, so these file
    // before 100.
    {"92", "1", "092"},
    {"16.1 SMI", "1", "016.1 SMI"},
    {"5.3 A", "1", "005.3 A"},
    // A prime mark between digits of the class number takes no part.
    {"025.3/16", "1", "025.316"},
    {"025.3'16", "1", "025.316"},
    {"025.3/16 S56", "1", "025.316 S 56"},
    {"813.54 H23/2", "1", "813.54 H 23 / 2"},
    {"341.7 (ed.)", "1", "341.7 ( ED )"},
    {"", "1", ""},
};
INSTANTIATE_TEST_SUITE_P(Dewey, CallNumberTest, ::testing::ValuesIn(kDeweyCases));

const KeyCase kDocumentCases[] = {
    {"Y 4.AG 8/1:103-45", "3", "Y<4>4<2>AG<4>8<5>1<2>$<2>103<3>45"},
    {"Y 4.AG 8/1:103-45", "S", "Y<4>4<2>AG<4>8<5>1<2>$<2>103<3>45"},
    {"A 1.1", "3", "A<4>1<5>1<2>$ "},
    {"HE 20.3152:P 94/2", "3", "HE<3>20<2>3152<2>$ P 94 2"},
    {"A 12345.1:", "3", "A 12345<5>1<2>$ "},
    {"C 3.223/5:990 CP-1-1", "3", "C<4>3<3>223<5>5<2>$ 990 CP<7>1<4>1"},
    {"", "3", "<2>$ "},
};
INSTANTIATE_TEST_SUITE_P(Documents, CallNumberTest, ::testing::ValuesIn(kDocumentCases));

const KeyCase kOtherCases[] = {
    {"abc  def ", "X", "ABC DEF"},
    // The type is case-sensitive: "d" is not Dewey.
    {"813.54 H23", "d", "813.54 H23"},
    {"813.54  h23", "", "813.54 H23"},
    {"QA76.73.J38", "l", "QA76.73.J38"},
};
INSTANTIATE_TEST_SUITE_P(OtherTypes, CallNumberTest, ::testing::ValuesIn(kOtherCases));

// Pairs of call numbers in shelf order: the first one's key sorts first.
TEST(CallNumberTest, KeysFileInShelfOrder) {
  struct Pair {
    const char* first;
    const char* second;
    const char* type;
  } pairs[] = {
      {"QA1 .A2 v.2", "QA1 .A2 v.10", "0"},
      {"QA1 .A2 v. 2", "QA1 .A2 v. 10", "0"},
      {"QA1 .A2 v.9", "QA1 .A2 v.100", "0"},
      {"QA1 .A2 no.2", "QA1 .A2 no.10", "0"},
      {"QA1 .A2 pt.9", "QA1 .A2 pt.12", "0"},
      {"QA1 .A2 v.2 no.5", "QA1 .A2 v.2 no.10", "0"},
      {"QA1 .A2 v.2", "QA1 .A2 v.2-3", "0"},
      {"025.31", "025.3/16", "1"},
      {"025.3/16", "025.32", "1"},
      {"025.3'1", "025.32", "1"},
  };
  Utf8MarcRecordClass r;
  for (const Pair& p : pairs)
    EXPECT_LT(r.NormalizeCallNumber(p.first, p.type), r.NormalizeCallNumber(p.second, p.type))
        << p.first << " before " << p.second;
}

TEST(CallNumberTest, RecognisesCallNumbersOfHoldings) {
  Utf8MarcRecordClass r;
  struct Case {
    const char* indicators;
    const char* field;
    const char* database;
    bool expected;
  } cases[] = {
      // A non-empty $i decides, whatever $h says, even without one.
      {"8 ", "$bMAIN$iA12", "KRVDB", true},
      {"8 ", "$bMAIN$hON ORDER$iA12", "KRVDB", true},
      {"8 ", "$bMAIN$i  ", "KRVDB", false},
      {"8 ", "$bMAIN", "KRVDB", false},
      {"8 ", "$bMAIN$h  ", "KRVDB", false},
      // Placeholder words count only for indicator 8 or blank and the
      // database named.
      {"0 ", "$bMAIN$hON ORDER", "KRVDB", true},
      {"8 ", "$bMAIN$hIn process 2003", "KRVDB", false},
      {"  ", "$bMAIN$hON ORDER", "KRVDB", false},
      {"", "$bMAIN$hyank", "krvdb", false},
      {"8 ", "$bMAIN$hON ORDER", "OTHERDB", true},
      {"  ", "$bMAIN$hQA76.73 .J38", "KRVDB", true},
      {"8 ", "$hInquire at desk", "KRVDB", false},
      {"8 ", "$hLanguage materials", "KRVDB", false},
      {"8 ", "$hApproval plan", "KRVDB", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(r.TestForCallNumber(c.indicators, K(c.field), c.database), c.expected) << c.field << " " << c.database;
  // The database is a setting.
  r.PlaceholderCallNumberDatabase("otherdb");
  EXPECT_FALSE(r.TestForCallNumber("8 ", K("$hON ORDER"), "OTHERDB"));
  EXPECT_TRUE(r.TestForCallNumber("8 ", K("$hON ORDER"), "KRVDB"));
}

TEST(CallNumberTest, LetterPart) {
  Utf8MarcRecordClass r;
  struct Case {
    const char* text;
    const char* letters;
    bool digitFollows;
    const char* rest;
  } cases[] = {
      {"QA76.73", "QA", false, "76.73"}, {"B/C12", "B<2>C", false, "12"},
      {"PN 1995", "PN", false, "1995"},  {"PN B12", "PNB", false, "12"},
      {"AB/12", "AB", true, "12"},       {"AB/.1", "AB", false, ".1"},
      {"A.5", "A ", false, "5"},         {"A.", "A ", false, ""},
      {"A.B", "A", false, "B"},          {"", "", false, ""},
      {"É1", "E", false, "1"},           {"a1", "", false, "1"},
  };
  for (const Case& c : cases) {
    std::string text = c.text, letters = "old";
    bool digitFollows = !c.digitFollows;
    r.SortFormLetterPart(text, letters, digitFollows);
    EXPECT_EQ(letters, K(c.letters)) << c.text;
    EXPECT_EQ(digitFollows, c.digitFollows) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(CallNumberTest, NumberPart) {
  Utf8MarcRecordClass r;
  struct Case {
    const char* text;
    bool wide;
    bool closeWithBlank;
    const char* numbers;
    const char* rest;
    const char* digits;
  } cases[] = {
      {"76.73", false, false, "<2>76<4>73", "", "73"},
      {"76.73", false, true, "<2>76<4>73 ", "", "73"},
      {"123456", false, false, "3456", "", "123456"},
      {"76", true, false, "<3>76", "", "76"},
      {"76.73 .A1", false, false, "<2>76<4>73<6>", "A1", ""},
      {"76. A1", false, false, "<2>76 ", " A1", ""},
      {"12 3", false, false, " 123", "", "123"},
      {"12.", false, false, "<2>12", "", ""},
      {"12. 5", false, false, "<2>12<5>5", "", "5"},
      {"12. A", false, false, "<2>12 ", " A", ""},
      {"12-34", false, false, "<2>12<4>34", "", "34"},
      {"12-", false, false, "<2>12", "", ""},
      {"12/", false, false, "<2>12 ", "", ""},
      {"12/ B", false, false, "<2>12 ", " B", ""},
      {"12A", false, false, "<2>12", "A", "12"},
      {"", false, true, "", "", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text, numbers, digits;
    r.SortFormNumberPart(text, numbers, c.wide, c.closeWithBlank, digits);
    EXPECT_EQ(numbers, K(c.numbers)) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
    EXPECT_EQ(digits, c.digits) << c.text;
  }
}

// ---- Shelf order against Library::CallNumber::LC ---------------------------

// The one kind of tail the two keys order differently: volumes written two
// ways. Both keys file volume numbers by value, but ours files a volume
// with a blank after "v." before one written right after the point
// ("v. 32" before "v.11"); theirs reads both alike. Ranges and dates after
// a cutter file alike in both.
bool BothHaveVolumes(const std::string& a, const std::string& b) {
  return a.find(" v.") != std::string::npos && b.find(" v.") != std::string::npos;
}

TEST(CallNumberTest, ShelfOrderAgreesWithLibraryCallNumberLc) {
  if (std::system("perl -MLibrary::CallNumber::LC -e 1 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Debian's liblibrary-callnumber-lc-perl is not installed";
  const std::vector<std::string> numbers = number_samples::LcCallNumbers(20000, 49);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vellory-lc-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream in(dir / "in.txt");
    for (const std::string& s : numbers) in << s << '\n';
  }
  const std::string command =
      "perl -MLibrary::CallNumber::LC -ne 'chomp; print Library::CallNumber::LC->new($_)->normalize, \"\\n\"' '" +
      (dir / "in.txt").string() + "' > '" + (dir / "out.txt").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> theirs;
  {
    std::ifstream out(dir / "out.txt");
    std::string line;
    while (std::getline(out, line)) theirs.push_back(line);
  }
  std::filesystem::remove_all(dir);
  ASSERT_EQ(theirs.size(), numbers.size());

  Utf8MarcRecordClass r;
  std::vector<std::string> ours;
  ours.reserve(numbers.size());
  for (const std::string& s : numbers) ours.push_back(r.NormalizeCallNumber(s, "0"));

  // Every pair of neighbours in their order must be in the same order in
  // ours (ties in their key allowed), unless both end in volumes.
  std::vector<size_t> order(numbers.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return theirs[a] < theirs[b]; });
  int64_t disagreements = 0, listed = 0;
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    const size_t a = order[i], b = order[i + 1];
    if (theirs[a] == theirs[b] || ours[a] <= ours[b]) continue;
    if (BothHaveVolumes(numbers[a], numbers[b])) {
      ++listed;
      continue;
    }
    if (++disagreements <= 10)
      ADD_FAILURE() << numbers[a] << " files before " << numbers[b] << "\n  theirs: " << theirs[a] << " | " << theirs[b]
                    << "\n  ours:   " << ours[a] << " | " << ours[b];
  }
  EXPECT_EQ(disagreements, 0);
  RecordProperty("VolumeDifferences", static_cast<int>(listed));
  EXPECT_GT(listed, 0) << "the list should let volumes meet";
}

// ---- Reach: vellory-marc map ------------------------------------------------

std::string RunTool(const std::string& arguments, int& status) {
  const std::string command = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc " + arguments + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (p != nullptr && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int raw = p != nullptr ? pclose(p) : -1;
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

const std::string kCallNumberData = std::string(VELLORY_TESTDATA_DIR) + "/marc/call_numbers/";

TEST(CallNumberTool, MapsTheCaseTable) {
  int status = 0;
  const std::string keys = RunTool("map NormalizeCallNumber '" + kCallNumberData + "cases.tsv'", status);
  EXPECT_EQ(status, 0);
  testing::ExpectGolden(keys, "marc/call_numbers/cases.keys");
  // The keys are the member's, "$" standing for the delimiter both ways.
  std::ifstream cases(kCallNumberData + "cases.tsv");
  std::istringstream lines(keys);
  Utf8MarcRecordClass r;
  std::string line, key;
  while (std::getline(cases, line) && std::getline(lines, key)) {
    const size_t tab = line.find('\t');
    std::string expected = r.NormalizeCallNumber(K(line.substr(0, tab)), line.substr(tab + 1));
    std::replace(expected.begin(), expected.end(), '\x1F', '$');
    EXPECT_EQ(key, expected) << line;
  }
}

TEST(CallNumberTool, SortsAShelfList) {
  int status = 0;
  const std::string sorted = RunTool("map NormalizeCallNumber --sort '" + kCallNumberData + "shelf_list.tsv'", status);
  EXPECT_EQ(status, 0);
  std::ifstream expected(kCallNumberData + "shelf_list.sorted");
  EXPECT_EQ(sorted, std::string(std::istreambuf_iterator<char>(expected), {}));
  // Equal keys keep their input order.
  const std::filesystem::path ties =
      std::filesystem::temp_directory_path() / ("vellory-ties-" + std::to_string(getpid()) + ".tsv");
  std::ofstream(ties) << "qa76 .j38\t0\nQA76.J38\t0\nP35\t0\nQA 76 .J38.\t0\n";
  EXPECT_EQ(RunTool("map NormalizeCallNumber --sort < '" + ties.string() + "'", status),
            "P35\t0\nqa76 .j38\t0\nQA76.J38\t0\nQA 76 .J38.\t0\n");
  std::filesystem::remove(ties);
}

TEST(CallNumberTool, ServesTheOtherMembers) {
  int status = 0;
  const std::filesystem::path in =
      std::filesystem::temp_directory_path() / ("vellory-map-" + std::to_string(getpid()) + ".tsv");
  std::ofstream(in) << "8 \t$bMAIN$hON ORDER\tKRVDB\n0 \t$hON ORDER\tKRVDB\n";
  EXPECT_EQ(RunTool("map TestForCallNumber '" + in.string() + "'", status), "False\nTrue\n");
  std::ofstream(in) << "B/C12\n";
  EXPECT_EQ(RunTool("map SortFormLetterPart '" + in.string() + "'", status), "B  C\tFalse\t12\n");
  std::ofstream(in) << "76.73\tfalse\tfalse\n";
  EXPECT_EQ(RunTool("map SortFormNumberPart '" + in.string() + "'", status), "  76    73\t\t73\n");
  std::ofstream(in) << "0-306-40615-2\n0 306 40615 2\n";
  EXPECT_EQ(RunTool("map CheckISXN '" + in.string() + "'", status), "True\nTrue\n");
  EXPECT_EQ(RunTool("map ConvertISBN10To13 '" + in.string() + "'", status), "9780306406157\n0 306 40615 2\n");
  std::ofstream(in) << "978-0-306-40615-7 (pbk.)\n";
  EXPECT_EQ(RunTool("map ConvertISBN13To10 '" + in.string() + "'", status), "0306406152 (pbk.)\n");
  std::ofstream(in) << "022\t0317-8471\n";
  EXPECT_EQ(RunTool("map NormalizeStandardNumber '" + in.string() + "'", status), "0317 8471\n");
  std::filesystem::remove(in);
  const std::string refused = RunTool("map NoSuchMember", status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(refused.find("no member NoSuchMember"), std::string::npos);
  EXPECT_NE(refused.find("NormalizeCallNumber: call number, type"), std::string::npos);
}

}  // namespace
}  // namespace vellory
