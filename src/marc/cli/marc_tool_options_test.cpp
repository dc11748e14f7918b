// vellory-marc's command line: --version gives the project's version,
// --help lists every option and output form on standard output, a refused
// command line gets a message and exit status 2 and writes nothing, and the
// spellings of one option (-j4, --jobs=4, --kind=3, grouped -qv) do what
// the spaced ones do. show with no --kind shows the record readably, every
// script as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "marc/cli/output_forms.h"
#include "testing/command_output.h"
#include "testing/file_bytes.h"
#include "testing/marc_tool.h"
#include "testing/project_version.h"
#include "testing/scratch_folder.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

using testing::Quoted;
using testing::ReadFile;

const std::string kTool = testing::MarcToolPath();
const fs::path kWellFormed = testing::WellFormedRecordsFile();

class MarcToolOptions : public ::testing::Test {
 protected:
  const testing::ScratchFolder scratch_{fs::temp_directory_path(), "vellory-marcopts"};
  const fs::path root_ = scratch_.Path();
};

TEST_F(MarcToolOptions, VersionAndHelpAnswerOnStandardOutput) {
  // With an empty version the comparison below would pass on a bare program name, so that case is
  // ruled out first.
  ASSERT_FALSE(testing::ProjectVersion().empty());
  std::string out;
  // The error stream is thrown away, so whatever is found in out came on standard output.
  EXPECT_EQ(RunForOutput(kTool + " --version 2>/dev/null", out), 0);
  EXPECT_EQ(out, "vellory-marc " + testing::ProjectVersion() + "\n");
  EXPECT_EQ(RunForOutput(kTool + " --help 2>/dev/null", out), 0);
  // Each option is looked for with two blanks before it and one after, so "-n" is not met inside
  // "--nuc CODES".
  for (const char* option : {"-o OUTPUT",
                             "-n",
                             "-v",
                             "-q",
                             "-j,--jobs N",
                             "--sort-keys",
                             "--in SET",
                             "--out SET",
                             "--series-policies",
                             "--nuc CODES",
                             "--handle-base TEXT",
                             "--field TAG",
                             "--kind N",
                             "--detect",
                             "--strict",
                             "--to FORM",
                             "--from FORM",
                             "--set NAME=true|false",
                             "--version",
                             "--style N",
                             "--tags LIST",
                             "--raw",
                             "--rules FOLDER",
                             "--highlight ENTRY",
                             "--naco",
                             "--font-size N",
                             "--fixed-font-size N",
                             "--sort"})
    EXPECT_NE(out.find(std::string("  ") + option + " "), std::string::npos) << option << "\n" << out;
  // Every form of the table, with what it writes.
  for (const OutputForm& form : OutputForms())
    EXPECT_NE(out.find(std::string(form.Name) + ": " + std::string(form.Help.substr(0, 20))), std::string::npos)
        << form.Name;
  // The blanks are part of the text, so a change of the help's column width breaks this check.
  EXPECT_NE(out.find("--kind N                the display kind: 3 (the default)"), std::string::npos) << out;
  // The modes' own help.
  EXPECT_EQ(RunForOutput(kTool + " show --help 2>/dev/null", out), 0);
  EXPECT_NE(out.find("usage: vellory-marc show"), std::string::npos) << out;
  EXPECT_EQ(RunForOutput(kTool + " map --help 2>/dev/null", out), 0);
  // This is an entry of the map table word for word; rewording its arguments in BuildMembers needs
  // the same change here.
  EXPECT_NE(out.find("NormalizeCallNumber: call number, type"), std::string::npos) << out;
}

TEST_F(MarcToolOptions, ARefusedCommandLineSaysWhyAndWritesNothing) {
  const fs::path output = root_ / "out.mrc";
  struct Case {
    std::string Arguments;
    const char* Said;
  };
  // Each entry is added to a command line that is sound without it, so the entry alone causes the
  // refusal. Two numbers sit just outside their ranges: 0 for jobs from 1 to 64, and 16 for kinds
  // from 0 to 15. "-j" comes last on the line, so no value follows it.
  const Case kCases[] = {
      {"--no-such-option", "--no-such-option"},
      {"-x", "-x"},
      {"--jobs=0", "--jobs takes a number from 1 to 64, not 0"},
      {"-jx", "--jobs takes a number from 1 to 64, not x"},
      {"--kind=16 --field 245", "--kind takes a number from 0 to 15, not 16"},
      {"--to=yaml", "--to takes one of iso2709, marcxml"},
      {"--set Nothing", "--set needs NAME=true or NAME=false"},
      {"-j", "--jobs"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Arguments);
    std::string said;
    EXPECT_EQ(CommandStatus(kTool + " -o " + Quoted(output) + " " + Quoted(kWellFormed) + " " + c.Arguments, said), 2);
    EXPECT_NE(said.find(std::string("vellory-marc: ")), std::string::npos) << said;
    EXPECT_NE(said.find(c.Said), std::string::npos) << said;
    EXPECT_NE(said.find("usage: vellory-marc"), std::string::npos) << said;
    // The refusal must come before the output is opened; even an empty file would fail here.
    EXPECT_FALSE(fs::exists(output));
  }
  std::string said;
  // A mode's refusal shows the mode's own usage line.
  EXPECT_EQ(CommandStatus(kTool + " show --bogus " + Quoted(kWellFormed), said), 2);
  EXPECT_NE(said.find("usage: vellory-marc show"), std::string::npos) << said;
}

TEST_F(MarcToolOptions, EverySpellingOfAnOptionDoesTheSame) {
  struct Pair {
    const char* Spaced;
    const char* Joined;
  };
  const Pair kPairs[] = {
      {"-j 4", "-j4"},
      {"--jobs 4", "--jobs=4"},
      {"--field 245 --kind 0", "--field=245 --kind=0"},
      {"-q -v --out M", "-qv --out=M"},
      {"-v -n", "-vn"},
      {"--to marcxml", "--to=marcxml"},
  };
  for (const Pair& p : kPairs) {
    SCOPED_TRACE(p.Joined);
    std::string spaced, joined;
    const fs::path a = root_ / "a.out", b = root_ / "b.out";
    // The spaced run sets the standard: its status may be 0 or 1, and the joined one must match
    // it.
    const int status =
        CommandStatus(kTool + " -q " + p.Spaced + " -o " + Quoted(a) + " " + Quoted(kWellFormed), spaced);
    EXPECT_EQ(CommandStatus(kTool + " -q " + p.Joined + " -o " + Quoted(b) + " " + Quoted(kWellFormed), joined),
              status);
    EXPECT_LE(status, 1) << spaced;
    // The two runs write to different files, so a report that named its output would differ here.
    EXPECT_EQ(joined, spaced);
    // With -n no file is written; an absent file counts as empty text on both sides.
    EXPECT_EQ(fs::exists(b) ? ReadFile(b) : "", fs::exists(a) ? ReadFile(a) : "");
    // Without this the -n pair would compare files left by the pair before it.
    fs::remove(a);
    fs::remove(b);
  }
  std::string spaced, joined;
  EXPECT_EQ(CommandStatus(kTool + " show --kind 0 --style 2 " + Quoted(kWellFormed), spaced), 0);
  EXPECT_EQ(CommandStatus(kTool + " show --kind=0 --style=2 " + Quoted(kWellFormed), joined), 0);
  EXPECT_EQ(joined, spaced);
}

TEST_F(MarcToolOptions, ShowWithNoKindShowsEveryScriptAsItIs) {
  std::string out;
  ASSERT_EQ(RunForOutput(kTool + " show " + Quoted(kWellFormed) + " 2>/dev/null", out), 0);
  // A Cyrillic, a Chinese and a Japanese word of the records, and a mark
  // that combines with its letter.
  EXPECT_NE(out.find("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"), std::string::npos);  // Москва
  EXPECT_NE(out.find("\xE5\x8C\x97\xE4\xBA\xAC"), std::string::npos);                          // 北京
  // A plain u followed by U+0308, the combining diaeresis; the composed letter (C3 BC) in the
  // output would not match.
  EXPECT_NE(out.find("Mu\xCC\x88ller"), std::string::npos);
  // \&H opens each octet of the hex display, so its absence shows that no text was turned into
  // hex.
  EXPECT_EQ(out.find("\\&H"), std::string::npos);
  EXPECT_NE(out.find(" 245:10: |a "), std::string::npos);
  // The hex display is a kind to ask for.
  ASSERT_EQ(RunForOutput(kTool + " show --kind 0 " + Quoted(kWellFormed) + " 2>/dev/null", out), 0);
  // Octets D0 9C D0 BE, the first two letters of the Cyrillic word above, each shown as \&H and
  // two hex digits.
  EXPECT_NE(out.find("\\&HD0\\&H9C\\&HD0\\&HBE"), std::string::npos);
}

}  // namespace
}  // namespace vellory
