// vellory-marc and the files around it: an output onto its own input is
// refused in every mode, a pipe or a device as the output is written as a
// stream and never replaced, an input that is a pipe is read once, a
// record its own reader would refuse is not written, a folder run removes
// what killed runs left, and an input that yields nothing says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/command_output.h"
#include "testing/file_bytes.h"
#include "testing/marc_tool.h"
#include "testing/scratch_folder.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

using testing::Quoted;
using testing::ReadFile;
using testing::WriteFile;

const std::string kTool = testing::MarcToolPath();
const fs::path kWellFormed = testing::WellFormedRecordsFile();

// symlink_status looks at the node itself, so a regular file or a link put in the pipe's place
// gives false.
bool IsFifo(const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }
bool IsCharacterDevice(const fs::path& p) { return fs::is_character_file(fs::symlink_status(p)); }

class MarcToolFiles : public ::testing::Test {
 protected:
  void SetUp() override { records_ = ReadFile(kWellFormed); }
  // Runs a command line through bash (for <(...) and jobs); its status,
  // its output and error stream in `said`.
  int Bash(const std::string& script, std::string& said) {
    // The script goes through a file, so its quotes and $ signs need no second quoting. Each call
    // overwrites the last script.
    const fs::path file = root_ / "script.sh";
    WriteFile(file, script);
    return CommandStatus("bash " + Quoted(file), said);
  }
  // Must be declared before root_: members are initialised in order of declaration, and root_ is
  // taken from it.
  const testing::ScratchFolder scratch_{fs::temp_directory_path(), "vellory-marcfiles"};
  const fs::path root_ = scratch_.Path();
  std::string records_;
};

// Three inputs with the same octets are set up, then each case aims the output at one of them.
// Status 2 alone is not enough; all three must still hold those octets afterwards.
TEST_F(MarcToolFiles, AnOutputOntoItsInputIsRefusedInEveryMode) {
  const fs::path shown = root_ / "s";
  const fs::path documents = root_ / "d";
  fs::create_directories(shown);
  fs::create_directories(documents);
  const fs::path in = shown / "in.mrc";
  WriteFile(in, records_);
  // A folder run names its documents by number, so 1.rtf and 1.xml are what its first record would
  // be written to.
  WriteFile(shown / "1.rtf", records_);
  WriteFile(documents / "1.xml", records_);
  // The same file under another spelling, so that comparing the two paths as text would not find
  // the clash.
  const std::string spelled = (root_ / "s" / ".." / "s" / "." / "in.mrc").string();
  // Some cases give the input as "-" with a redirection, where the tool gets no path for its
  // input.
  const std::string cases[] = {
      "show -o " + Quoted(in) + " " + Quoted(in),
      "show -o " + Quoted(spelled) + " " + Quoted(in),
      "show --kind 10 -o " + Quoted(shown) + " " + Quoted(shown / "1.rtf"),
      "-q --to dc-rdf -o " + Quoted(documents) + " " + Quoted(documents / "1.xml"),
      "-q --to oai-dc -o " + Quoted(documents) + " - < " + Quoted(documents / "1.xml"),
      "-q -o " + Quoted(in) + " - < " + Quoted(in),
      "-q --to marcxml -o " + Quoted(spelled) + " " + Quoted(in),
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c);
    std::string said;
    EXPECT_EQ(CommandStatus(kTool + " " + c, said), 2);
    // Either wording will do: the output is the input file, or it is a folder that holds it.
    EXPECT_TRUE(said.find("is the input") != std::string::npos || said.find("holds the input") != std::string::npos)
        << said;
    EXPECT_EQ(ReadFile(in), records_);
    EXPECT_EQ(ReadFile(shown / "1.rtf"), records_);
    EXPECT_EQ(ReadFile(documents / "1.xml"), records_);
  }
  // A folder that holds the input under a name the run does not write is
  // used.
  std::string said;
  // This run may write 1.rtf, so only in.mrc is compared.
  EXPECT_EQ(CommandStatus(kTool + " show --kind 10 -o " + Quoted(shown) + " " + Quoted(in), said), 0) << said;
  EXPECT_EQ(ReadFile(in), records_);
}

TEST_F(MarcToolFiles, APipeOrADeviceAsTheOutputIsWrittenAsAStream) {
  const fs::path fifo = root_ / "fifo";
  const fs::path device = root_ / "null";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A node of the system's null device, made in the scratch folder.
  const bool canMakeDevices = ::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  std::string said;
  // Opening a FIFO waits for the other end, so cat must already be running in the background. The
  // script saves the tool's status in s, waits for cat so that "got" is complete, then exits with
  // s.
  EXPECT_EQ(Bash("cat " + Quoted(fifo) + " > " + Quoted(root_ / "got") + " & " + kTool + " -q -o " + Quoted(fifo) +
                     " " + Quoted(kWellFormed) + "; s=$?; wait; exit $s\n",
                 said),
            0)
      << said;
  // Still a FIFO: the tool wrote into it and did not rename a finished file over it.
  EXPECT_TRUE(IsFifo(fifo));
  EXPECT_EQ(ReadFile(root_ / "got"), records_);
  EXPECT_EQ(Bash("cat " + Quoted(fifo) + " > " + Quoted(root_ / "shown") + " & " + kTool + " show -o " + Quoted(fifo) +
                     " " + Quoted(kWellFormed) + "; s=$?; wait; exit $s\n",
                 said),
            0)
      << said;
  EXPECT_TRUE(IsFifo(fifo));
  EXPECT_NE(ReadFile(root_ / "shown").find(" 245:10: "), std::string::npos);
  // Through the name the system keeps for the descriptor.
  EXPECT_EQ(
      Bash(kTool + " -q -o /dev/stdout " + Quoted(kWellFormed) + " | cat > " + Quoted(root_ / "piped") + "\n", said), 0)
      << said;
  EXPECT_EQ(ReadFile(root_ / "piped"), records_);
  // Making a device node needs a privilege that an ordinary user lacks; without it this part is
  // passed over and the rest still counts.
  if (canMakeDevices) {
    for (const std::string mode : {"-q --to marcxml", "show"}) {
      EXPECT_EQ(CommandStatus(kTool + " " + mode + " -o " + Quoted(device) + " " + Quoted(kWellFormed), said), 0)
          << said;
      EXPECT_TRUE(IsCharacterDevice(device)) << mode;
    }
  }
  // Nothing else was left in the folder.
  for (const auto& e : fs::directory_iterator(root_))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// Compares runs fed by a pipe with runs that read the same octets from a file, since a pipe cannot
// be rewound once its first octets have been looked at.
TEST_F(MarcToolFiles, AnInputThatIsAPipeIsReadOnce) {
  const fs::path out = root_ / "out.mrc";
  const fs::path fifo = root_ / "in.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string xml = (root_ / "in.xml").string();
  std::string said;
  ASSERT_EQ(CommandStatus(kTool + " -q --to marcxml -o " + Quoted(xml) + " " + Quoted(kWellFormed), said), 0);
  // What each input gives read from its file.
  const fs::path fromIso = root_ / "from-iso.mrc", fromXml = root_ / "from-xml.mrc";
  // Two baselines, so that the test need not assume that a trip through MARCXML gives back the
  // same octets.
  ASSERT_EQ(CommandStatus(kTool + " -q -o " + Quoted(fromIso) + " " + Quoted(kWellFormed), said), 0);
  ASSERT_EQ(CommandStatus(kTool + " -q -o " + Quoted(fromXml) + " " + Quoted(xml), said), 0);
  struct Case {
    std::string Script;
    fs::path Want;
  };
  // A pipe arrives in three ways: as the path bash gives for <(...), as standard input under "-",
  // and as a named FIFO, whose writer must run in the background.
  const Case cases[] = {
      {kTool + " -q -o " + Quoted(out) + " <(cat " + Quoted(kWellFormed) + ")", fromIso},
      {"cat " + Quoted(kWellFormed) + " | " + kTool + " -q -o " + Quoted(out) + " -", fromIso},
      {"cat " + Quoted(kWellFormed) + " > " + Quoted(fifo) + " & " + kTool + " -q -o " + Quoted(out) + " " +
           Quoted(fifo) + "; s=$?; wait; exit $s",
       fromIso},
      // MARCXML is told from ISO 2709 by its first octets, read once.
      {kTool + " -q -o " + Quoted(out) + " <(cat " + Quoted(xml) + ")", fromXml},
      {"cat " + Quoted(xml) + " | " + kTool + " -q -o " + Quoted(out) + " -", fromXml},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    // Otherwise a run that wrote nothing could pass on the output of the case before.
    fs::remove(out);
    EXPECT_EQ(Bash(c.Script + "\n", said), 0) << said;
    EXPECT_NE(said.find("40 "), std::string::npos) << said;
    // Compared inside EXPECT_TRUE, so a failure does not print two whole files.
    EXPECT_TRUE(ReadFile(out) == ReadFile(c.Want));
  }
  // Many records through a pipe: every one arrives.
  const fs::path many = root_ / "many.mrc";
  ASSERT_EQ(std::system(("python3 '" + std::string(VELLORY_SOURCE_DIR) + "/tools/make_marc_records.py' 8000 " +
                         Quoted(many) + " --non-ascii 0.6")
                            .c_str()),
            0);
  const fs::path direct = root_ / "direct.mrc";
  ASSERT_EQ(CommandStatus(kTool + " -q -o " + Quoted(direct) + " " + Quoted(many), said), 0) << said;
  // Here the tool ends the pipeline, so the status is its own. The piped run also asks for four
  // jobs.
  EXPECT_EQ(Bash("cat " + Quoted(many) + " | " + kTool + " -q -j 4 -o " + Quoted(out) + " -\n", said), 0) << said;
  EXPECT_NE(said.find("8000 records read: 8000 accepted, 0 refused, 8000 written"), std::string::npos) << said;
  EXPECT_TRUE(ReadFile(out) == ReadFile(direct));
}

TEST_F(MarcToolFiles, ARecordItsReaderWouldRefuseIsNotWritten) {
  // A record of an empty 005 and 008 and nothing else, beside a sound one.
  const fs::path xml = root_ / "in.xml";
  // The first record passes the MARCXML reader but is held back at writing; the second goes
  // through. Hence 2 accepted, 1 written and 1 not written.
  WriteFile(xml,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection xmlns=\"http://www.loc.gov/MARC21/slim\">\n"
            "<record><leader>00000nam a2200000 a 4500</leader><controlfield tag=\"005\"></controlfield>"
            "<controlfield tag=\"008\"></controlfield></record>\n"
            "<record><leader>00000nam a2200000 a 4500</leader><controlfield tag=\"001\">x1</controlfield>"
            "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">Title</subfield></datafield>"
            "</record>\n</collection>\n");
  const fs::path out = root_ / "out.mrc";
  for (const std::string to : {"", "--out M"}) {
    SCOPED_TRACE(to);
    std::string said;
    // Status 1, not 2: the run went to its end, but a record was left out.
    EXPECT_EQ(CommandStatus(kTool + " -q " + to + " -o " + Quoted(out) + " " + Quoted(xml), said), 1) << said;
    EXPECT_NE(said.find("record 1 at offset "), std::string::npos) << said;
    EXPECT_NE(said.find("not written"), std::string::npos) << said;
    EXPECT_NE(said.find("2 MARCXML records read: 2 accepted, 0 refused, 1 written, 1 not written"), std::string::npos)
        << said;
    // What was written reads back whole.
    EXPECT_EQ(CommandStatus(kTool + " -q -n " + Quoted(out), said), 0) << said;
    EXPECT_NE(said.find("1 records read: 1 accepted, 0 refused"), std::string::npos) << said;
  }
}

TEST_F(MarcToolFiles, AFolderRunRemovesWhatKilledRunsLeft) {
  const fs::path folder = root_ / "d";
  fs::create_directories(folder);
  // A writer that is gone: a child that has ended.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit ends the child at once, without flushing its copies of the parent's buffers or running
  // exit handlers. Once the parent has waited for it, that process is gone.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // The name carries its writer's process number: for child 4242 it is
  // ".1.xml.tmp-4242-0123456789ab". That number is what sets this file apart from the next one.
  const fs::path left = folder / (".1.xml.tmp-" + std::to_string(child) + "-0123456789ab");
  // The test's own process is alive during the run, so this file must be spared.
  const fs::path running = folder / (".2.xml.tmp-" + std::to_string(::getpid()) + "-0123456789ab");
  WriteFile(left, "half a document");
  WriteFile(running, "a document being written");
  std::string said;
  EXPECT_EQ(CommandStatus(kTool + " -q --to dc-rdf -o " + Quoted(folder) + " " + Quoted(kWellFormed), said), 0) << said;
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(folder / "1.xml"));
}

// Each input here can be opened but has no record to give; the run must say so, end with status 2
// and leave an existing output as it was.
TEST_F(MarcToolFiles, AnInputThatYieldsNothingSaysWhy) {
  const fs::path xml = root_ / "in.xml";
  std::string said;
  ASSERT_EQ(CommandStatus(kTool + " -q --to marcxml -o " + Quoted(xml) + " " + Quoted(kWellFormed), said), 0);
  // Made by iconv from good MARCXML, so only the encoding stands in the way.
  const fs::path wide = root_ / "wide.xml";
  ASSERT_EQ(std::system(("iconv -f UTF-8 -t UTF-16 " + Quoted(xml) + " > " + Quoted(wide)).c_str()), 0);
  const fs::path empty = root_ / "empty.mrc";
  WriteFile(empty, "");
  const fs::path none = root_ / "none.xml";
  WriteFile(none, "<?xml version=\"1.0\"?>\n<mods xmlns=\"http://www.loc.gov/mods/v3\"/>\n");
  const fs::path out = root_ / "out.mrc";
  WriteFile(out, "an earlier output");
  struct Case {
    std::string Arguments;
    const char* Said;
  };
  // The empty file is tried twice, as the message depends on the form: with --from marcxml it
  // speaks of a MARCXML record.
  const Case kCases[] = {
      {Quoted(wide), "UTF-16"},
      {"--from marcxml " + Quoted(wide), "UTF-16"},
      {Quoted(empty), "holds no record"},
      {Quoted(none), "holds no MARCXML record"},
      {"--from marcxml " + Quoted(empty), "holds no MARCXML record"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Arguments);
    EXPECT_EQ(CommandStatus(kTool + " -q -o " + Quoted(out) + " " + c.Arguments, said), 2);
    EXPECT_NE(said.find(c.Said), std::string::npos) << said;
    EXPECT_EQ(ReadFile(out), "an earlier output");
  }
}

}  // namespace
}  // namespace vellory
