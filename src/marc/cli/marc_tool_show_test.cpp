// vellory-marc show: the record display of every record of a file, plain to
// one output or as one RTF document per record, with the trace of the rules
// file on the error stream.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "testing/file_bytes.h"
#include "testing/iso2709_record.h"
#include "testing/marc_tool.h"
#include "testing/scratch_folder.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

using testing::Quoted;
using testing::ReadFile;

const std::string kTool = testing::MarcToolPath();
const fs::path kWellFormed = testing::WellFormedRecordsFile();

// Runs the tool; its standard output in `out`, its error stream in `said`.
int RunTool(const std::string& arguments, const fs::path& errFile, std::string& out, std::string& said) {
  // Callers pass the same strings to several runs, and output is appended below, so what an
  // earlier run left must go first.
  out.clear();
  // popen gives a pipe for standard output alone, so the shell sends the error stream to a file.
  // The redirection truncates that file, so each run's messages stand alone. The single quotes let
  // the path hold spaces, but not a single quote.
  FILE* p = popen((kTool + " " + arguments + " 2>'" + errFile.string() + "'").c_str(), "r");
  if (p == nullptr) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose waits for the tool to end, so the error file is read only after it is complete.
  const int status = pclose(p);
  said = ReadFile(errFile);
  // A tool ended by a signal gives -1, which matches no status the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The expected text is made by TextFormatted at run time, so the tests hold no stored copy of a
// display and compare how the tool picks kind, style and tags and frames the results.
class MarcToolShow : public ::testing::Test {
 protected:
  // The displays of every record of the file, made in process.
  std::vector<std::string> Displays(const fs::path& file, int32_t kind, int32_t style, std::string_view tags) {
    std::vector<std::string> out;
    const std::string text = ReadFile(file);
    MarcFileReader reader;
    reader.OpenText(text);
    Utf8MarcRecordClass r;
    for (std::string_view one; reader.Next(one);) {
      r.MarcRecordIn(one);
      // A record that leaves nothing in MarcRecordIn() adds no entry, so positions in the result
      // count displays, not records read.
      if (!r.MarcRecordIn().empty()) out.push_back(r.TextFormatted(kind, style, tags, true, 10, 0));
    }
    return out;
  }
  // Members are initialised in this order: root_ needs scratch_, and err_ needs root_.
  const testing::ScratchFolder scratch_{fs::temp_directory_path(), "vellory-marcshow"};
  const fs::path root_ = scratch_.Path();
  const fs::path err_ = root_ / "err.txt";
};

TEST_F(MarcToolShow, PlainDisplaysFollowEachOtherWithAnEmptyLineBetween) {
  struct Case {
    const char* Arguments;
    int32_t Kind;
    int32_t Style;
    const char* Tags;
  };
  // The rows without a kind or style pin the defaults: no options must equal kind 3, style 1, and
  // --kind 0 alone keeps style 1. --raw must equal kind 3, style 2.
  const Case kCases[] = {
      {"", 3, 1, ""},
      {"--kind 0", 0, 1, ""},
      {"--kind 12 --style 0", 12, 0, ""},
      {"--kind 0 --style 2 --tags '008 245'", 0, 2, "008 245"},
      {"--raw", 3, 2, ""},
  };
  for (const Case& c : kCases) {
    std::string want;
    // Each display ends its own line, and each after the first has an empty line before it: A and
    // B give A\r\n\r\nB\r\n.
    for (const std::string& one : Displays(kWellFormed, c.Kind, c.Style, c.Tags))
      want += (want.empty() ? "" : "\r\n") + one + "\r\n";
    // Without this, a file giving no displays would let an empty output pass as correct.
    ASSERT_FALSE(want.empty());
    std::string out, said;
    EXPECT_EQ(RunTool(std::string("show ") + c.Arguments + " " + Quoted(kWellFormed), err_, out, said), 0) << said;
    EXPECT_EQ(out, want) << c.Arguments;
    // The summary is looked for on the error stream, since standard output must equal the displays
    // octet for octet.
    EXPECT_NE(said.find(" records read: "), std::string::npos) << said;
    // The same into a file.
    const fs::path file = root_ / "shown.txt";
    // Every case writes to the same file, so a run must replace the previous case's text and not
    // add to it.
    EXPECT_EQ(RunTool(std::string("show ") + c.Arguments + " -o " + Quoted(file) + " " + Quoted(kWellFormed), err_, out,
                      said),
              0)
        << said;
    EXPECT_EQ(out, "");
    EXPECT_EQ(ReadFile(file), want) << c.Arguments;
  }
}

TEST_F(MarcToolShow, RtfKindsWriteOneDocumentPerRecord) {
  const std::vector<std::string> want = Displays(kWellFormed, 10, 0, "");
  const fs::path folder = root_ / "rtf";
  std::string out, said;
  // The test does not create the folder; the tool has to.
  EXPECT_EQ(RunTool("show --kind 10 --style 0 -o " + Quoted(folder) + " " + Quoted(kWellFormed), err_, out, said), 0)
      << said;
  // Files are numbered from 1 and the vector from 0, so want[0] is compared with 1.rtf.
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(ReadFile(folder / (std::to_string(i + 1) + ".rtf")), want[i]) << i + 1;
  // The loop above looks only at the names it expects; the count catches a file too many.
  int64_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, static_cast<int64_t>(want.size()));
  // Without a folder nothing is written, and the run says why.
  EXPECT_EQ(RunTool("show --kind 13 " + Quoted(kWellFormed), err_, out, said), 2);
  EXPECT_NE(said.find("name a folder with -o"), std::string::npos) << said;
}

TEST_F(MarcToolShow, TheRulesFileHighlightsAndReportsTheLinesItPassesOver) {
  const fs::path rules = root_ / "rules";
  fs::create_directories(rules);
  std::ofstream(rules / "FfdEdit.cfg", std::ios::binary) << "Rules\t008/10\tY\t\tacz\r\n"
                                                            "Broken\t008/xy\tY\t\tz\r\n";
  // The subfield delimiter is kept apart from the text after it: in a literal, the a of aTwain
  // would be read as another hexadecimal digit of \x1F.
  const std::string D(1, '\x1F');
  const fs::path input = root_ / "authority.mrc";
  // The z at leader position 6 makes this an authority record. Counted from 0, position 10 of its
  // 008 is q, which is not among the rule's acz, and that q is what the display must highlight.
  std::ofstream(input, std::ios::binary) << testing::BuildRecord(
      {{"001", "n1"}, {"008", "850103n| aqannaabn          |a aaa     c"}, {"100", "1 " + D + "aTwain, Mark"}},
      "00000nz  a2200000n  4500");
  const fs::path folder = root_ / "out";
  std::string out, said;
  EXPECT_EQ(RunTool("show --kind 10 --style 2 --rules " + Quoted(rules) + " -o " + Quoted(folder) + " " + Quoted(input),
                    err_, out, said),
            0)
      << said;
  const std::string doc = ReadFile(folder / "1.rtf");
  // The default highlight is the table's yellow, entry 7.
  EXPECT_NE(doc.find(" Rules:   \\highlight7  q \\highlight0 "), std::string::npos) << doc;
  // The broken line is quoted with its number, yet the run still ended with 0 and applied the good
  // rule.
  EXPECT_NE(said.find("Broken\t008/xy"), std::string::npos) << said;
  EXPECT_NE(said.find("line 2"), std::string::npos) << said;
  // A folder without the file: said once, nothing highlighted.
  const fs::path empty = root_ / "empty";
  fs::create_directories(empty);
  // The same output folder is used again, so 1.rtf, which held a highlight after the first run,
  // must be written anew.
  EXPECT_EQ(RunTool("show --kind 10 --style 2 --rules " + Quoted(empty) + " -o " + Quoted(folder) + " " + Quoted(input),
                    err_, out, said),
            0);
  EXPECT_NE(said.find("no FfdEdit.cfg"), std::string::npos) << said;
  EXPECT_EQ(ReadFile(folder / "1.rtf").find("\\highlight7"), std::string::npos);
}

TEST_F(MarcToolShow, RunsThatShowNothingSayWhy) {
  const fs::path none = root_ / "none.mrc";
  // Opening the stream creates the file, so this input exists, unlike missing.mrc in the last
  // case.
  std::ofstream(none, std::ios::binary) << "";
  struct Case {
    std::string Arguments;
    int Status;
    const char* Said;
  };
  // Only the input without records ends with 0; wrong options and missing paths end with 2. For
  // --kind, x is no number at all, while 99 is a number outside 0 to 15.
  const Case kCases[] = {
      {"show " + Quoted(none), 0, "nothing shown: the input holds no record"},
      {"show --highlight red " + Quoted(kWellFormed), 2, "--highlight takes one colour-table entry"},
      {"show --kind x " + Quoted(kWellFormed), 2, "--kind takes a whole number"},
      {"show --kind 99 " + Quoted(kWellFormed), 2, "--kind takes a whole number from 0 to 15"},
      {"show --font-size 40000 " + Quoted(kWellFormed), 2, "--font-size takes a whole number"},
      {"show --rules " + Quoted(root_ / "missing") + " " + Quoted(kWellFormed), 2, "--rules needs a folder"},
      {"show " + Quoted(root_ / "missing.mrc"), 2, "missing.mrc"},
  };
  for (const Case& c : kCases) {
    std::string out, said;
    EXPECT_EQ(RunTool(c.Arguments, err_, out, said), c.Status) << c.Arguments;
    EXPECT_NE(said.find(c.Said), std::string::npos) << c.Arguments << "\n" << said;
  }
}

}  // namespace
}  // namespace vellory
