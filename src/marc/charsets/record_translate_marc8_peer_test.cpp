// UTF-8 records written in MARC-8 by the record class and read back twice:
// by yaz-iconv (-f marc8 -t utf8) and by the class itself. Both readings
// must give back the input, compared in NFC, but for the differences listed
// here. Latin-only text must also be what yaz-iconv -f utf8 -t marc8 writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "testing/command_output.h"
#include "testing/iso2709_record.h"
#include "testing/marc_tool.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

const std::string D = "\x1F";

class Marc8PeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string out;
    if (RunForOutput("command -v yaz-iconv", out) != 0) GTEST_SKIP() << "yaz-iconv not installed";
    dir_ = fs::temp_directory_path() / ("vellory-marc8-peer-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // The texts (none holding a line end) through a command reading them
  // from a file, one a line, and writing them so.
  std::vector<std::string> Through(const std::string& command, const std::vector<std::string>& texts) {
    const fs::path file = dir_ / "texts";
    {
      std::ofstream f(file, std::ios::binary);
      for (const std::string& t : texts) f << t << '\n';
    }
    std::string out;
    EXPECT_EQ(RunForOutput(command + " '" + file.string() + "'", out), 0) << command;
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t nl = out.find('\n'); nl != std::string::npos; nl = out.find('\n', at)) {
      lines.push_back(out.substr(at, nl - at));
      at = nl + 1;
    }
    EXPECT_EQ(lines.size(), texts.size()) << command;
    lines.resize(texts.size());
    return lines;
  }
  // The texts through a command run once on each text's file.
  std::vector<std::string> EachThrough(const std::string& command, const std::vector<std::string>& texts) {
    const fs::path file = dir_ / "text";
    std::vector<std::string> results;
    for (const std::string& t : texts) {
      {
        std::ofstream f(file, std::ios::binary);
        f << t;
      }
      std::string out;
      EXPECT_EQ(RunForOutput(command + " '" + file.string() + "'", out), 0) << command;
      results.push_back(out);
    }
    return results;
  }
  std::vector<std::string> Normalized(const char* form, const std::vector<std::string>& texts) {
    return Through(std::string("python3 -c 'import sys,unicodedata; "
                               "sys.stdout.write(unicodedata.normalize(\"") +
                       form + "\", open(sys.argv[1], encoding=\"utf-8\").read()))'",
                   texts);
  }

  fs::path dir_;
};

TEST_F(Marc8PeerTest, RoundTripThroughYazAndBack) {
  // Field texts as they would be typed; each record holds one, in NFD.
  const std::vector<std::pair<std::string, std::string>> typed = {
      {"245", D + "aNg\u1EBF An Th\u1EE5y, Ni\u00F1o y \u0141\u00F3d\u017A" + D + "b\u0301ab" + D + "c\u00C7a\u0327"},
      {"500", D + "a\u0401\u043B\u043A\u0430, \u042A\u0435\u0440, \u0456\u043C\u044F \u0407"},
      {"880", D + "6245-01" + D + "a\u05D1\u05BC\u05B8\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA 12"},
      {"880", D + "6245-02" + D +
                  "a\u0627\u0644\u0652\u0643\u0650\u062A\u064E\u0627\u0628\u064F \u0661\u0669 12, "
                  "\u0643\u0651"},
      {"500", D + "a\u1F08\u03B8\u1FC6\u03BD\u03B1\u03B9 \u03AC\u03CA"},
      {"880", D + "6245-03" + D + "a\u4E00\u4E8C\u4E09 \U000212C4"},
      {"500", D + "aA face \U0001F600 here."},
  };
  std::vector<std::string> texts;
  for (const auto& t : typed) texts.push_back(t.second);
  const std::vector<std::string> input = Normalized("NFD", texts);

  // Ours: each record written in MARC-8.
  std::vector<std::string> marc8Records, marc8Texts;
  Utf8MarcRecordClass w;
  w.CharacterSetOut("M");
  for (size_t i = 0; i < typed.size(); ++i) {
    w.MarcRecordIn(testing::BuildRecord({{"001", "r" + std::to_string(i)}, {typed[i].first, "  " + input[i]}},
                                        "00000nam a2200000 a 4500"));
    ASSERT_EQ(w.CharacterSetOut(), "M");
    ASSERT_TRUE(w.FldFindFirst(typed[i].first, ""));
    marc8Texts.push_back(w.FldText());
    marc8Records.push_back(w.MarcRecordOut());
  }

  // yaz's reading, and ours.
  const std::vector<std::string> theirs = Normalized("NFC", EachThrough("yaz-iconv -f marc8 -t utf8", marc8Texts));
  std::vector<std::string> ours;
  Utf8MarcRecordClass r;
  r.CharacterSetIn("M");
  for (size_t i = 0; i < typed.size(); ++i) {
    r.MarcRecordIn(marc8Records[i]);
    ASSERT_TRUE(r.FldFindFirst(typed[i].first, ""));
    ours.push_back(r.FldText());
    EXPECT_FALSE(r.FldFindFirst("066", "")) << i;
  }
  ours = Normalized("NFC", ours);
  const std::vector<std::string> want = Normalized("NFC", input);

  // The differences: a mark with no letter before it in its subfield goes
  // on the first letter of the subfield; the 880s gain the script part of
  // $6; a comma folded into an Arabic run is read as the Arabic comma; yaz
  // leaves the character references as they are written.
  std::map<size_t, std::string> differences = {
      {0, D + "aNg\u1EBF An Th\u1EE5y, Ni\u00F1o y \u0141\u00F3d\u017A" + D + "b\u00E1b" + D + "c\u00C7a\u0327"},
      {2, D + "6245-01/(2/r" + want[2].substr(8)},
      {3, D + "6245-02/(3/r" + want[3].substr(8, want[3].size() - 8 - 6) + "\u060C \u0643\u0651"},
      {5, D + "6245-03/$1" + want[5].substr(8)},
  };
  differences = [&] {
    std::vector<std::string> v;
    for (const auto& [k, t] : differences) v.push_back(t);
    v = Normalized("NFC", v);
    std::map<size_t, std::string> m;
    size_t j = 0;
    for (const auto& [k, t] : differences) m[k] = v[j++];
    return m;
  }();
  for (size_t i = 0; i < typed.size(); ++i) {
    const std::string expected = differences.count(i) ? differences[i] : want[i];
    EXPECT_EQ(ours[i], expected) << "ours, field " << i;
    const std::string yazExpected = i == 6 ? D + "aA face &#x1f600; here." : expected;
    EXPECT_EQ(theirs[i], yazExpected) << "yaz, field " << i;
  }
}

// Generated records (tools/make_marc_records.py: Latin with marks, Greek,
// Cyrillic, East Asian) through vellory-marc --out M: yaz-marcdump reads
// the same fields from them as from the UTF-8 input, and so does
// vellory-marc --in M --out U. Only the leaders and the 066s differ.
TEST_F(Marc8PeerTest, GeneratedRecordsReadAlikeByYazMarcdump) {
  const fs::path in = dir_ / "utf8.mrc", marc8 = dir_ / "marc8.mrc", back = dir_ / "back.mrc";
  std::string out;
  ASSERT_EQ(RunForOutput("python3 '" + std::string(VELLORY_SOURCE_DIR) + "/tools/make_marc_records.py' 400 '" +
                             in.string() + "' --non-ascii 0.6",
                         out),
            0);
  const std::string tool = testing::MarcToolPath() + " -q ";
  ASSERT_EQ(RunForOutput(tool + "--out M -o '" + marc8.string() + "' '" + in.string() + "' 2>&1", out), 0) << out;
  ASSERT_EQ(RunForOutput(tool + "--in M --out U -o '" + back.string() + "' '" + marc8.string() + "' 2>&1", out), 0)
      << out;
  // The fields as yaz-marcdump lists them, in NFC, without leaders and 066s.
  auto listed = [&](const fs::path& file, const char* set) {
    std::string lines;
    EXPECT_EQ(RunForOutput(std::string("yaz-marcdump -i marc -o line -f ") + set + " -t UTF-8 '" + file.string() +
                               "' | python3 -c 'import sys,unicodedata; "
                               "sys.stdout.write(unicodedata.normalize(\"NFC\", sys.stdin.read()))'",
                           lines),
              0);
    std::vector<std::string> kept;
    size_t at = 0;
    for (size_t nl = lines.find('\n'); nl != std::string::npos; nl = lines.find('\n', at)) {
      const std::string line = lines.substr(at, nl - at);
      at = nl + 1;
      const bool leader = line.size() == 24 && line.find_first_not_of("0123456789") == 5;
      if (!leader && line.compare(0, 4, "066 ") != 0) kept.push_back(line);
    }
    return kept;
  };
  const std::vector<std::string> input = listed(in, "UTF-8");
  ASSERT_GT(input.size(), 4000u);
  EXPECT_EQ(listed(marc8, "MARC-8"), input);
  EXPECT_EQ(listed(back, "UTF-8"), input);
}

TEST_F(Marc8PeerTest, LatinTextIsWhatYazWrites) {
  const std::vector<std::string> typed = {
      "Plain ASCII text, 1999 [sic] / A. Smith.",
      "Ng\u1EBF An Th\u1EE5y, Ni\u00F1o, \u0141\u00F3d\u017A, \u00C7a\u0327, \u00D8resund, \u00C6gir",
      "\u0110\u00F0\u00DE\u00FE\u0131 \u0153\u00E6 \u02BB\u02BC \u00A3\u00A9\u00AE\u00B1",
      "\u1E63\u0323\u0304a q\u0307\u0323 e\u0306\u0301 \u0169\u0323",
      // yaz drops the horn of a decomposed letter; it is kept here in the
      // letters with horn that MARC-8 has.
      "\u01A0\u01B0 \u1EDD\u1EF1",
  };
  const std::vector<std::string> input = Normalized("NFD", typed);
  const std::vector<std::string> theirs = EachThrough("yaz-iconv -f utf8 -t marc8", input);
  Utf8MarcRecordClass w;
  w.CharacterSetOut("M");
  for (size_t i = 0; i < input.size(); ++i) {
    std::string text = input[i], sets;
    bool changed = false, error = false;
    w.TranslateUtf82MarcOneField(sets, "500", text, changed, error);
    if (i == 4)
      EXPECT_EQ(text, "\xAC\xBD \xE1\xBC\xF2\xBD") << i;
    else
      EXPECT_EQ(text, theirs[i]) << i;
    EXPECT_FALSE(error) << i;
    EXPECT_EQ(sets, "") << i;
  }
}

}  // namespace
}  // namespace vellory
