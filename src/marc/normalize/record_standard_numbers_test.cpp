// Standard numbers: comparison forms, check digits and ISBN conversions,
// with Debian's python3-stdnum as the independent judge of check digits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "marc/normalize/record_number_samples.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {
namespace {

// The tag picks the form. Under 020 a hyphen vanishes, so "0-306-40615-2" closes up to 0306406152,
// while under 022 it becomes a blank and the two halves stay apart. An 035 loses its parenthesised
// prefix only when the parenthesis closes. Any tag without a rule of its own, the empty one
// included, gets trimming alone, so its letter case survives.
TEST(StandardNumbers, ComparisonForms) {
  Utf8MarcRecordClass r;
  struct Case {
    const char* tag;
    const char* text;
    const char* form;
  } cases[] = {
      {"020", "0-306-40615-2 (pbk.)", "0306406152 PBK"},
      {"020", "  0306406152  :  $25.00 ", "0306406152 2500"},
      {"010", "  n  79021164 ", "N 79021164"},
      {"022", "0317-8471", "0317 8471"},
      {"022", " 0317-8471 (print) ", "0317 8471 PRINT"},
      {"035", "(OCoLC)ocm12345678", "OCM12345678"},
      {"035", "  (OCoLC) ocm12345678 ", "OCM12345678"},
      {"035", " ocm12345678 ", "OCM12345678"},
      {"035", "(OCoLC ocm12345678", "(OCOLC OCM12345678"},
      {"024", "  abc-123  ", "abc-123"},
      {"", " x ", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(r.NormalizeStandardNumber(c.tag, c.text), c.form) << c.tag << " " << c.text;
}

// A valid row sums to a multiple of its modulus. For 0306406152 the weights 10 down to 1 give
// 27+42+24+24+3+10+2 = 132 = 12*11. For M060115615 the M gives 9 and the digits 51, together 60, a
// multiple of 10.
TEST(StandardNumbers, CheckDigits) {
  Utf8MarcRecordClass r;
  struct Case {
    const char* number;
    bool valid;
  } cases[] = {
      {"0-306-40615-2", true},
      {"0306406152", true},
      {"0-306-40615-3", false},
      {"978-0-306-40615-7", true},
      {"978-0-306-40615-8", false},
      {"0317-8471", true},
      {"2434-561x", true},
      {"2434-561X", true},
      {"030640611X", true},
      {"M-060-11561-5", true},
      {"m-060-11561-5", true},
      {"979-0-060-11561-5", true},
      {"M-060-11561-4", false},
      {"030640615", false},     // 9 characters
      {"978030640615", false},  // 12 characters
      // Blanks between the digits are separators, as hyphens are.
      {"0 306 40615 2", true},
      {"978 0 306 40615 7", true},
      {"M 060 11561 5", true},
      {"2434 561X", true},
      {"0 306  40615-2", true},
      {"0 306 40615 3", false},
      // A blank elsewhere is not one.
      {" 0306406152", false},
      {"0306406152 ", false},
      {"0306406152 (pbk.)", false},
      // Every position but the check character must be a digit.
      {"abcdefghijkl0", false},
      {"978030640615X", false},
      {"MAAAAAAAA1", false},
      {"M06011561X", false},
      {"M0601156151", false},  // an M form is ten characters
      {"M-060-115-5", false},
      {"03064X6152", false},
      {"0317847A", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(r.CheckISXN(c.number), c.valid) << c.number;
}

// Every input goes through both converters, so a row also pins what the direction that does not
// apply returns. The two differ there: ConvertISBN13To10 gives its input back with hyphens kept,
// ConvertISBN10To13 gives it back without them.
TEST(StandardNumbers, Conversions) {
  Utf8MarcRecordClass r;
  struct Case {
    const char* in;
    const char* to10;
    const char* to13;
  } cases[] = {
      {"978-0-306-40615-7", "0306406152", "9780306406157"},
      {"9780306406164", "0306406160", "9780306406164"},
      {"9780306406119", "030640611X", "9780306406119"},
      {"979-1-234-56789-7", "979-1-234-56789-7", "9791234567897"},
      {"0-306-40615-2 (pbk.)", "0-306-40615-2 (pbk.)", "9780306406157 (pbk.)"},
      {"978-0-306-40615-7 (pbk.)", "0306406152 (pbk.)", "9780306406157 (pbk.)"},
      {"306406152", "306406152", "9780306406157"},  // an SBN
      {"030640611x", "030640611x", "9780306406119"},
      {"12345", "12345", "12345"},
      // Invalid numbers are not converted.
      {"0-306-40615-3", "0-306-40615-3", "0306406153"},
      {"978-0-306-40615-8", "978-0-306-40615-8", "9780306406158"},
      {"97803064061570", "97803064061570", "97803064061570"},
      {"306406153", "306406153", "306406153"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.ConvertISBN13To10(c.in), c.to10) << c.in;
    EXPECT_EQ(r.ConvertISBN10To13(c.in), c.to13) << c.in;
  }
}

// ---- Against python3-stdnum ------------------------------------------------

using number_samples::StandardNumber;

// Puts both sides in one spelling before they are compared, since a converter that declines may
// return the hyphens it was given.
std::string Compact(std::string s) {
  std::string out;
  for (const char c : s)
    if (c != '-' && c != ' ') out.push_back(c);
  return out;
}

// Samples and verdicts are matched by position alone: sample i is line i of in.txt, and the script
// prints exactly one line for it, in the same order.
TEST(StandardNumbers, AgreeWithPythonStdnum) {
  if (std::system("/usr/bin/python3 -c 'import stdnum' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Debian's python3-stdnum is not installed";
  const std::vector<StandardNumber> samples = number_samples::StandardNumberSweep(60, 52);
  // The process id keeps test processes running at the same time out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vellory-stdnum-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    // The enclosing block closes both streams, which flushes them before the command reads the
    // files.
    std::ofstream in(dir / "in.txt");
    for (const StandardNumber& s : samples) in << s.Kind << '\t' << s.Number << '\n';
    std::ofstream script(dir / "judge.py");
    // Conversions are asked for only when the number is a valid ISBN; otherwise both fields are
    // empty. A conversion that raises prints ERROR, so the line still has three fields.
    script << "import sys\n"
              "from stdnum import isbn, issn, ismn\n"
              "mods = {'isbn': isbn, 'issn': issn, 'ismn': ismn}\n"
              "def conv(f, n):\n"
              "    try:\n"
              "        return isbn.compact(f(n))\n"
              "    except Exception:\n"
              "        return 'ERROR'\n"
              "for line in open(sys.argv[1]):\n"
              "    kind, n = line.rstrip('\\n').split('\\t')\n"
              "    ok = mods[kind].is_valid(n)\n"
              "    a = conv(isbn.to_isbn10, n) if kind == 'isbn' and ok else ''\n"
              "    b = conv(isbn.to_isbn13, n) if kind == 'isbn' and ok else ''\n"
              "    print('%s\\t%s\\t%s' % (ok, a, b))\n";
  }
  const std::string command = "/usr/bin/python3 '" + (dir / "judge.py").string() + "' '" + (dir / "in.txt").string() +
                              "' > '" + (dir / "out.txt").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> verdicts;
  {
    std::ifstream out(dir / "out.txt");
    std::string line;
    while (std::getline(out, line)) verdicts.push_back(line);
  }
  // The verdicts are in memory by now. Removing the directory before the next assertion means a
  // wrong line count leaves no files behind.
  std::filesystem::remove_all(dir);
  // The loop below indexes verdicts with the positions of samples, so a shorter list must stop the
  // test here.
  ASSERT_EQ(verdicts.size(), samples.size());

  Utf8MarcRecordClass r;
  std::map<std::string, int64_t> listed;
  int64_t compared = 0, unlisted = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const StandardNumber& s = samples[i];
    std::istringstream fields(verdicts[i]);
    std::string ok, to10, to13;
    std::getline(fields, ok, '\t');
    std::getline(fields, to10, '\t');
    std::getline(fields, to13, '\t');
    const bool theirs = ok == "True";
    const bool ours = r.CheckISXN(s.Number);
    ++compared;
    if (ours != theirs) {
      // Listed: a corruption may turn the number into a valid number of
      // another kind.
      std::string why;
      // Only a number accepted here and refused by stdnum can be excused; the opposite
      // disagreement always counts as unlisted.
      if (s.Variant && ours && Compact(s.Number).size() == 13) {
        // A transposition of digits five apart escapes the EAN check: in
        // the prefix it makes another EAN-13 (973..., 974...), which the
        // check accepts as any EAN-13; after 979 it turns an ISMN into
        // another 979 number or back.
        const std::string prefix = Compact(s.Number).substr(0, 3);
        // Swapping the 8 and 3 of 9783 gives 9738: 8*1 + 3*3 = 17 becomes 3*1 + 8*3 = 27, and the
        // same last digit keeps the check valid.
        if (prefix != "978" && prefix != "979") {
          why = "an EAN-13 that is no ISBN";
        } else if ((Compact(s.Number).substr(0, 4) == "9790") != (s.Kind == "ismn")) {
          // Reached when an ismn sample no longer begins with 9790, or a sample of another kind
          // now does.
          why = "corrupted into another kind";
        }
      }
      if (why.empty()) {
        // Messages stop after ten, but the count goes on and must be zero at the end.
        if (++unlisted <= 10) ADD_FAILURE() << s.Kind << " " << s.Number << ": ours " << ours << ", stdnum " << theirs;
      } else {
        ++listed[why];
      }
    }
    // Numbers with blanks are left out because the converters drop hyphens only: "0 306 40615 2"
    // would be cut at its first blank, leaving "0" as the number.
    if (s.Kind != "isbn" || !theirs || s.Number.find(' ') != std::string::npos) continue;
    const std::string our10 = Compact(r.ConvertISBN13To10(s.Number));
    const std::string our13 = Compact(r.ConvertISBN10To13(s.Number));
    if (to10 == "ERROR") {
      // stdnum has no ISBN-10 for a 979 number; ours gives it back.
      EXPECT_EQ(our10, Compact(s.Number));
      ++listed["979 has no ISBN-10"];
    } else {
      EXPECT_EQ(our10, to10) << s.Number;
    }
    EXPECT_EQ(our13, to13) << s.Number;
  }
  EXPECT_EQ(unlisted, 0);
  // Keeps the test from passing on a sweep that yields few or no samples.
  EXPECT_GT(compared, 10000);
  for (const auto& [why, count] : listed) RecordProperty(why, static_cast<int>(count));
}

}  // namespace
}  // namespace vellory
