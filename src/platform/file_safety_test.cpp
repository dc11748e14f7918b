// Files written under hostile and careless conditions: links planted at the
// names, two processes saving one settings file, kills at random moments and
// a full disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/output_file_set.h"
#include "platform/trace_file.h"
#include "testing/small_filesystem.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::set<std::string> NamesIn(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

bool AnyTemp(const fs::path& dir) {
  for (const auto& n : NamesIn(dir))
    if (n.find(".tmp-") != std::string::npos || n.rfind(".vellory-commit-", 0) == 0) return true;
  return false;
}

class FileSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kill consistency is about what the page cache holds, so the loops
    // run on a memory file system where there is one (no disk waits).
    std::error_code ec;
    std::string base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/vellory-files-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl.c_str();
    outside_ = dir_ / "outside";
    fs::create_directory(outside_);
    ClearIniCache();
  }
  void TearDown() override {
    SetAtomicWriteHookForTesting({});
    SetOutputSetHookForTesting({});
    ClearIniCache();
    fs::remove_all(dir_);
  }
  fs::path dir_, outside_;
};

// ---------------------------------------------------------------- links

TEST_F(FileSafety, FilesInTheOutputFolderReplaceALinkAndNeverItsTarget) {
  const fs::path victim = outside_ / "precious.txt";
  Put(victim, "keep me");

  // A trace created in place.
  const fs::path trace = dir_ / "VelloryDebug.20260102.030000.txt";
  fs::create_symlink(victim, trace);
  TraceFile t;
  ASSERT_TRUE(t.Create(trace.string(), kOutputFileMode));
  t.Line("*****");
  t.Close();
  EXPECT_FALSE(fs::is_symlink(trace));
  EXPECT_EQ(Slurp(trace), "*****\r\n");
  EXPECT_EQ(Slurp(victim), "keep me");

  // Lines given together come out as given, among single lines, across the
  // pieces the trace is written in.
  {
    TraceFile lines;
    const fs::path path = dir_ / "VelloryDebug.lines.txt";
    ASSERT_TRUE(lines.Create(path.string(), kOutputFileMode));
    std::string want;
    for (int i = 0; i < 5000; ++i) {
      lines.Line("one");
      lines.Lines("two\r\nthree\r\n", 2);
      want += "one\r\ntwo\r\nthree\r\n";
    }
    lines.Close();
    EXPECT_EQ(Slurp(path), want);

    // Lines and pieces of every length, some far longer than the pieces,
    // come out whole and in order; the trace created again starts empty.
    ASSERT_TRUE(lines.Create(path.string(), kOutputFileMode));
    want.clear();
    for (size_t n : {0u, 1u, 65534u, 69630u, 69632u, 300000u, 3u, 0u, 140000u, 17u}) {
      const std::string text(n, static_cast<char>('a' + n % 26));
      lines.Line(text);
      lines.Append(text);
      lines.Lines(text + "\r\n", 1);
      lines.Line({text, "", "|", text.substr(0, n / 3)});
      want += text + "\r\n" + text + text + "\r\n" + text + "|" + text.substr(0, n / 3) + "\r\n";
    }
    lines.Close();
    EXPECT_EQ(Slurp(path), want);

    // A repeated line: a run of it is one line with its count, ended by any
    // other line, by a different repeated line, by a flush and by the close;
    // a trace created again forgets the run of the one before.
    ASSERT_TRUE(lines.Create(path.string(), kOutputFileMode));
    lines.Repeat("same");
    lines.Line("other");
    for (int i = 0; i < 3; ++i) lines.Repeat("same");
    lines.Repeat("else");
    lines.Repeat("else");
    lines.Lines("two\r\n", 1);
    for (int i = 0; i < 100000; ++i) lines.Repeat("same");
    lines.Append("bytes\r\n");
    lines.Repeat("same");
    lines.Flush();
    lines.Repeat("same");
    lines.Repeat("same");
    // A run counted at once joins the run it continues, and a count of
    // none traces nothing.
    lines.Repeat("many", 1234567890123);
    lines.Repeat("many", 0);
    lines.Repeat("many");
    lines.Repeat("one", 1);
    lines.Repeat("none", 0);
    lines.Close();
    EXPECT_EQ(Slurp(path),
              "same\r\nother\r\nsame (3 times)\r\nelse (2 times)\r\ntwo\r\nsame (100000 times)\r\nbytes\r\n"
              "same\r\nsame (2 times)\r\nmany (1234567890124 times)\r\none\r\n");
    ASSERT_TRUE(lines.Create(path.string(), kOutputFileMode));
    lines.Repeat("same");
    ASSERT_TRUE(lines.Create(path.string(), kOutputFileMode));
    lines.Line("fresh");
    lines.Close();
    EXPECT_EQ(Slurp(path), "fresh\r\n");
  }

  // A hard link at the name: the other name keeps its bytes.
  const fs::path hard = dir_ / "hard.txt";
  fs::create_hard_link(victim, hard);
  std::string error;
  int fd = CreateReplacingName(hard, kOutputFileMode, &error);
  ASSERT_GE(fd, 0) << error;
  ASSERT_EQ(::write(fd, "new", 3), 3);
  ::close(fd);
  EXPECT_EQ(Slurp(victim), "keep me");
  EXPECT_EQ(Slurp(hard), "new");

  // A pipe or a folder at the name is refused, not opened.
  const fs::path pipe = dir_ / "pipe.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(CreateReplacingName(pipe, kOutputFileMode, &error), -1);
  EXPECT_NE(error.find("not a plain file"), std::string::npos);
  EXPECT_EQ(CreateReplacingName(outside_, kOutputFileMode, &error), -1);

  // A log appended to: created when missing, added to after, and a link at
  // its name refused with its target left alone.
  const fs::path log = dir_ / "MarcRecordDebug.DumpArray.txt";
  ASSERT_TRUE(AppendToLog(log, "one\r\n", kOutputFileMode, &error)) << error;
  ASSERT_TRUE(AppendToLog(log, "two\r\n", kOutputFileMode, &error)) << error;
  EXPECT_EQ(Slurp(log), "one\r\ntwo\r\n");
  const fs::path linkedLog = dir_ / "linked-log.txt";
  fs::create_symlink(victim, linkedLog);
  EXPECT_FALSE(AppendToLog(linkedLog, "more", kOutputFileMode, &error));
  EXPECT_NE(error.find("Cannot open"), std::string::npos) << error;
  EXPECT_FALSE(AppendToLog(pipe, "more", kOutputFileMode, &error));
  EXPECT_EQ(Slurp(victim), "keep me");

  // A dump written atomically: the link is replaced.
  const fs::path dump = dir_ / "Inventory.txt";
  fs::create_symlink(victim, dump);
  ASSERT_TRUE(AtomicWriteFile(dump, "rows", kOutputFileMode, &error, LinkPolicy::ReplaceName)) << error;
  EXPECT_FALSE(fs::is_symlink(dump));
  EXPECT_EQ(Slurp(dump), "rows");
  EXPECT_EQ(Slurp(victim), "keep me");

  // A label file of a set.
  const fs::path label = dir_ / "Inventory.Folder.00001.rtf";
  fs::create_symlink(victim, label);
  OutputFileSet set(dir_, [](std::string_view) { return false; });
  ASSERT_TRUE(set.Open(label.filename().string()));
  ASSERT_TRUE(set.Write("{\\rtf1}"));
  ASSERT_TRUE(set.Close());
  ASSERT_TRUE(set.Commit()) << set.Error();
  EXPECT_FALSE(fs::is_symlink(label));
  EXPECT_EQ(Slurp(label), "{\\rtf1}");
  EXPECT_EQ(Slurp(victim), "keep me");

  // Settings files keep following theirs.
  const fs::path realIni = outside_ / "real.ini", linkIni = dir_ / "link.ini";
  Put(realIni, "[A]\nk=1\n");
  fs::create_symlink(realIni, linkIni);
  ASSERT_TRUE(IniFileSetValue(linkIni.string(), "A", "k", "2", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(linkIni));
  EXPECT_EQ(Slurp(realIni), "[A]\nk=2\n");
  EXPECT_FALSE(AnyTemp(dir_));
  EXPECT_FALSE(AnyTemp(outside_));
}

// ---------------------------------------------------------------- two writers

// A pipe or a device at an output's name is never replaced by a regular
// file: refused, or (when asked for) written as a stream in place.
TEST_F(FileSafety, APipeOrADeviceAtTheNameIsNeverReplaced) {
  const fs::path fifo = dir_ / "out.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path device = dir_ / "out.null";
  const bool canMakeDevices = ::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  const auto isFifo = [&] { return fs::is_fifo(fs::symlink_status(fifo)); };
  for (const LinkPolicy links : {LinkPolicy::ReplaceName, LinkPolicy::FollowLinks}) {
    AtomicFileWriter w;
    EXPECT_FALSE(w.Open(fifo, kOutputFileMode, links));
    EXPECT_NE(w.Error().find("is a pipe or a device"), std::string::npos) << w.Error();
    EXPECT_TRUE(isFifo());
    std::string error;
    EXPECT_FALSE(AtomicWriteFile(fifo, "x", kOutputFileMode, &error, links));
    EXPECT_TRUE(isFifo());
    if (canMakeDevices) {
      EXPECT_FALSE(w.Open(device, kOutputFileMode, links));
      EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device)));
    }
  }
  // A label set never writes one either.
  OutputFileSet set(dir_, nullptr);
  EXPECT_FALSE(set.Open("out.fifo"));
  EXPECT_TRUE(isFifo());
  // As a stream: opened in place (its reader takes the octets), no
  // temporary file, the pipe left a pipe.
  const pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    const int in = ::open(fifo.c_str(), O_RDONLY);
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
    ::_exit(got == "through the pipe" ? 0 : 1);
  }
  AtomicFileWriter w;
  ASSERT_TRUE(w.Open(fifo, kOutputFileMode, LinkPolicy::ReplaceName, TempFile::Unnamed, SpecialFiles::Stream))
      << w.Error();
  EXPECT_TRUE(w.IsStream());
  EXPECT_TRUE(w.Write("through the pipe"));
  EXPECT_TRUE(w.Commit()) << w.Error();
  int status = 0;
  ::waitpid(reader, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(isFifo());
  EXPECT_FALSE(AnyTemp(dir_));
  if (canMakeDevices) {
    ASSERT_TRUE(w.Open(device, kOutputFileMode, LinkPolicy::ReplaceName, TempFile::Unnamed, SpecialFiles::Stream));
    EXPECT_TRUE(w.Write("gone"));
    EXPECT_TRUE(w.Commit());
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device)));
  }
  // A link planted at the name is replaced as ever, never followed to a
  // pipe.
  const fs::path planted = dir_ / "planted";
  fs::create_symlink(fifo, planted);
  ASSERT_TRUE(w.Open(planted, kOutputFileMode, LinkPolicy::ReplaceName, TempFile::Unnamed, SpecialFiles::Stream));
  EXPECT_FALSE(w.IsStream());
  EXPECT_TRUE(w.Write("a file"));
  EXPECT_TRUE(w.Commit());
  EXPECT_EQ(Slurp(planted), "a file");
  EXPECT_TRUE(isFifo());
}

TEST_F(FileSafety, TwoProcessesSavingOneSettingsFileLoseNoSave) {
  const std::string file = (dir_ / "shared.ini").string();
  constexpr int kProcesses = 4, kKeys = 40;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t c = fork();
    ASSERT_GE(c, 0);
    if (c == 0) {
      int lost = 0;
      for (int k = 0; k < kKeys; ++k)
        if (!IniFileSetValue(file, "Keys", "p" + std::to_string(p) + "k" + std::to_string(k), "v")) ++lost;
      _exit(lost);
    }
    children.push_back(c);
  }
  for (pid_t c : children) {
    int status = 0;
    ASSERT_EQ(waitpid(c, &status, 0), c);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that returned false";
  }
  ClearIniCache();
  auto keys = IniFileSection(file, "Keys");
  EXPECT_EQ(keys.size(), static_cast<size_t>(kProcesses * kKeys));
  for (int p = 0; p < kProcesses; ++p)
    for (int k = 0; k < kKeys; ++k)
      EXPECT_EQ(IniFileValue(file, "Keys", "p" + std::to_string(p) + "k" + std::to_string(k)), "v") << p << " " << k;
}

// A caller holding the settings folder's lock around several saves: the
// saves take it again at once, and another process waits until the last
// holder lets go.
TEST_F(FileSafety, TheFolderLockIsReentrantWithinAProcessOnly) {
  const std::string file = (dir_ / "nested.ini").string();
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  {
    FolderLock outer;
    ASSERT_TRUE(outer.Lock(dir_));
    ASSERT_TRUE(IniFileSetValue(file, "A", "k", "1"));  // would wait for ever if not re-entrant
    {
      FolderLock inner;
      ASSERT_TRUE(inner.Lock(dir_));
    }
    pid_t c = fork();
    ASSERT_GE(c, 0);
    if (c == 0) {
      // A process of its own: this needs the parent to let go first.
      FolderLock other;
      char byte = 0;
      if (::write(ready[1], "r", 1) != 1) _exit(2);
      bool got = other.Lock(dir_);
      if (::read(release[0], &byte, 1) != 1) _exit(3);  // the parent let go before
      _exit(got && byte == 'u' ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    timespec ts{0, 50 * 1000 * 1000};
    nanosleep(&ts, nullptr);
    int status = 0;
    EXPECT_EQ(waitpid(c, &status, WNOHANG), 0) << "the other process did not wait";
    ASSERT_EQ(::write(release[1], "u", 1), 1);
    outer.Unlock();
    ASSERT_EQ(waitpid(c, &status, 0), c);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  EXPECT_EQ(IniFileValue(file, "A", "k"), "1");
}

// ---------------------------------------------------------------- kills

// Settings saves killed at random moments: the file is always one whole
// version, and the next save leaves no temporary file behind.
TEST_F(FileSafety, KilledSettingsSavesLeaveNoTornFileAndNoLeftovers) {
  const std::string file = (dir_ / "big.ini").string();
  // Each version holds one value repeated, so a torn file shows.
  auto version = [](int v) { return std::string(50000, static_cast<char>('a' + v % 26)); };
  ASSERT_TRUE(IniFileSetValue(file, "S", "k", version(0)));
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delay(0, 4000);
  for (int round = 0; round < 200; ++round) {
    pid_t c = fork();
    ASSERT_GE(c, 0);
    if (c == 0) {
      for (int v = 1;; ++v) IniFileSetValue(file, "S", "k", version(v));
    }
    const long us = delay(random);
    timespec ts{us / 1000000, (us % 1000000) * 1000L};
    nanosleep(&ts, nullptr);
    kill(c, SIGKILL);
    int status = 0;
    waitpid(c, &status, 0);
    const std::string text = Slurp(file);
    ASSERT_EQ(text.size(), 50000u + 7u) << "round " << round;
    const char letter = text[7];
    ASSERT_EQ(text, "[S]\nk=" + std::string(50000, letter) + "\n") << "round " << round;
  }
  ClearIniCache();
  ASSERT_TRUE(IniFileSetValue(file, "S", "k", "last"));
  EXPECT_FALSE(AnyTemp(dir_)) << "temporary files of killed writers stayed";
}

// ---------------------------------------------------------------- folders

TEST_F(FileSafety, EveryMissingFolderOfTheSettingsPathIsPrivate) {
  const char* old = std::getenv("VELLORY_CONFIG_DIR");
  std::string kept = old ? old : "";
  const fs::path deep = dir_ / "a" / "b" / "vellory";
  setenv("VELLORY_CONFIG_DIR", deep.c_str(), 1);
  ::umask(022);
  ASSERT_TRUE(EnsureSettingsFolder());
  for (const fs::path& p : {dir_ / "a", dir_ / "a" / "b", deep}) {
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
  }
  struct stat st {};
  ASSERT_EQ(::stat(dir_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // mkdtemp's, untouched
  if (old)
    setenv("VELLORY_CONFIG_DIR", kept.c_str(), 1);
  else
    unsetenv("VELLORY_CONFIG_DIR");
}

// ---------------------------------------------------------------- sets

std::function<bool(std::string_view)> LabelFilesOf(std::string prefix) {
  return [prefix](std::string_view name) {
    return name.size() == prefix.size() + 9 && name.substr(0, prefix.size()) == prefix &&
           name.substr(name.size() - 4) == ".rtf";
  };
}

// Writes a set of `files` files whose every byte is `mark`.
bool WriteSet(const fs::path& dir, int files, char mark, size_t size, std::string* error = nullptr) {
  OutputFileSet set(dir, LabelFilesOf("Run.Folder."));
  for (int i = 1; i <= files; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "Run.Folder.%05d.rtf", i);
    if (!set.Open(name) || !set.Write(std::string(size, mark)) || !set.Close()) {
      if (error) *error = set.Error();
      return false;
    }
  }
  bool ok = set.Commit();
  if (!ok && error) *error = set.Error();
  return ok;
}

// The label files of the folder: their count and the one mark they all
// carry ('?' for a mix, '!' for a torn file).
std::pair<int, char> SetState(const fs::path& dir, size_t size) {
  int count = 0;
  char mark = 0;
  for (const auto& n : NamesIn(dir)) {
    if (!LabelFilesOf("Run.Folder.")(n)) continue;
    ++count;
    std::string bytes = Slurp(dir / n);
    if (bytes.size() != size || bytes.find_first_not_of(bytes[0]) != std::string::npos) return {count, '!'};
    if (mark == 0)
      mark = bytes[0];
    else if (mark != bytes[0])
      return {count, '?'};
  }
  return {count, mark};
}

TEST_F(FileSafety, ASetReplacesTheOldSetWholeOrNotAtAll) {
  ASSERT_TRUE(WriteSet(dir_, 5, 'a', 100));
  Put(dir_ / "Run.Folder.notes.txt", "mine");  // not an output name: stays
  EXPECT_EQ(SetState(dir_, 100), std::make_pair(5, 'a'));
  // A smaller set: the old files it does not write again go.
  ASSERT_TRUE(WriteSet(dir_, 3, 'b', 100));
  EXPECT_EQ(SetState(dir_, 100), std::make_pair(3, 'b'));
  EXPECT_TRUE(fs::exists(dir_ / "Run.Folder.notes.txt"));
  EXPECT_FALSE(AnyTemp(dir_));
  {  // Abandoned half-way: the previous set stays, nothing is left over.
    OutputFileSet set(dir_, LabelFilesOf("Run.Folder."));
    ASSERT_TRUE(set.Open("Run.Folder.00001.rtf") && set.Write(std::string(100, 'c')) && set.Close());
    ASSERT_TRUE(set.Open("Run.Folder.00002.rtf") && set.Write("half"));
  }
  EXPECT_EQ(SetState(dir_, 100), std::make_pair(3, 'b'));
  EXPECT_FALSE(AnyTemp(dir_));
  // An empty set removes the old outputs.
  ASSERT_TRUE(WriteSet(dir_, 0, 'd', 100));
  EXPECT_EQ(SetState(dir_, 100).first, 0);
}

// A set that takes in a set of another kind commits both at once: the new
// files of both in place, the old outputs of each kind that its new set does
// not write again deleted, other names untouched; the set taken in is left
// empty, and a set of another folder is not taken.
TEST_F(FileSafety, ASetTakingInAnotherCommitsBothKindsTogether) {
  auto writeKind = [](OutputFileSet& set, const std::string& prefix, int files, char mark) {
    for (int i = 1; i <= files; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "%s%05d.rtf", prefix.c_str(), i);
      if (!set.Open(name) || !set.Write(std::string(50, mark)) || !set.Close()) return false;
    }
    return true;
  };
  {
    OutputFileSet folders(dir_, LabelFilesOf("Run.Folder."));
    OutputFileSet boxes(dir_, LabelFilesOf("Run.Box."));
    ASSERT_TRUE(writeKind(folders, "Run.Folder.", 4, 'a') && writeKind(boxes, "Run.Box.", 3, 'a'));
    ASSERT_TRUE(folders.Commit() && boxes.Commit());
  }
  Put(dir_ / "Run.Other.00001.rtf", "not of either kind");
  OutputFileSet folders(dir_ / ".." / dir_.filename(), LabelFilesOf("Run.Folder."));
  OutputFileSet boxes(dir_, LabelFilesOf("Run.Box."));
  ASSERT_TRUE(writeKind(folders, "Run.Folder.", 2, 'b') && writeKind(boxes, "Run.Box.", 1, 'b'));
  ASSERT_TRUE(boxes.Open("Run.Box.00002.rtf") && boxes.Write("open when taken in"));
  ASSERT_TRUE(folders.Absorb(boxes));
  EXPECT_TRUE(boxes.Names().empty());
  EXPECT_FALSE(boxes.IsOpen());
  OutputFileSet elsewhere(dir_ / "sub", LabelFilesOf("Run.Box."));
  EXPECT_FALSE(folders.Absorb(elsewhere));
  EXPECT_EQ(folders.Names(),
            (std::vector<std::string>{"Run.Folder.00001.rtf", "Run.Folder.00002.rtf", "Run.Box.00001.rtf"}));
  // Nothing changes before the commit.
  auto files = [this] {
    std::vector<std::string> out;
    for (const auto& n : NamesIn(dir_))
      if (fs::is_regular_file(dir_ / n) && n[0] != '.') out.push_back(n + "=" + Slurp(dir_ / n).substr(0, 1));
    return out;
  };
  EXPECT_EQ(files().size(), 8u);
  ASSERT_TRUE(folders.Commit()) << folders.Error();
  EXPECT_FALSE(AnyTemp(dir_));
  EXPECT_EQ(files(), (std::vector<std::string>{"Run.Box.00001.rtf=b", "Run.Folder.00001.rtf=b",
                                               "Run.Folder.00002.rtf=b", "Run.Other.00001.rtf=n"}));
  // The emptied set commits nothing and deletes nothing.
  EXPECT_TRUE(boxes.Commit());
  EXPECT_EQ(files().size(), 4u);
}

// A commit stopped between two renames (the process killed there) is
// finished by the next one that looks at the folder.
TEST_F(FileSafety, ACommitKilledBetweenRenamesIsFinishedByTheNextRun) {
  ASSERT_TRUE(WriteSet(dir_, 6, 'a', 64));
  for (size_t stopAt : {0u, 1u, 3u, 4u}) {
    pid_t c = fork();
    ASSERT_GE(c, 0);
    if (c == 0) {
      SetOutputSetHookForTesting([stopAt](size_t renamed) {
        if (renamed == stopAt) kill(getpid(), SIGKILL);
      });
      WriteSet(dir_, 4, 'b', 64);
      _exit(0);
    }
    int status = 0;
    waitpid(c, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    RecoverOutputFolder(dir_);
    EXPECT_EQ(SetState(dir_, 64), std::make_pair(4, 'b')) << stopAt;
    EXPECT_FALSE(AnyTemp(dir_)) << stopAt;
    ASSERT_TRUE(WriteSet(dir_, 6, 'a', 64));
  }
}

// Label sets killed at random moments while a process commits one set after
// another: after the next run's recovery the folder holds one whole set (its
// file count tells which), and no temporary file.
TEST_F(FileSafety, KilledSetCommitsLeaveTheOldOrTheNewSet) {
  constexpr size_t kSize = 3000;
  auto filesOf = [](char mark) { return 5 + (mark - 'a') % 6; };
  std::mt19937 random(777);
  // Kills come within `most` microseconds; on a slow machine (no commit
  // done between kills) the time grows.
  int most = 3000, unchanged = 0;
  ASSERT_TRUE(WriteSet(dir_, filesOf('a'), 'a', kSize));
  std::set<char> seen;
  for (int round = 0; round < 300; ++round) {
    std::uniform_int_distribution<int> delay(0, most);
    const char start = SetState(dir_, kSize).second;
    pid_t c = fork();
    ASSERT_GE(c, 0);
    if (c == 0) {
      for (char mark = start;;) {
        mark = mark == 'z' ? 'a' : static_cast<char>(mark + 1);
        WriteSet(dir_, filesOf(mark), mark, kSize);
      }
    }
    const long us = delay(random);
    timespec ts{us / 1000000, (us % 1000000) * 1000L};
    nanosleep(&ts, nullptr);
    kill(c, SIGKILL);
    int status = 0;
    waitpid(c, &status, 0);
    RecoverOutputFolder(dir_);
    const auto after = SetState(dir_, kSize);
    ASSERT_TRUE(after.second >= 'a' && after.second <= 'z') << "round " << round << ": " << after.second;
    ASSERT_EQ(after.first, filesOf(after.second)) << "round " << round;
    ASSERT_FALSE(AnyTemp(dir_)) << "round " << round;
    if (after.second == start && ++unchanged >= 3 && most < 1000000) most *= 2, unchanged = 0;
    if (after.second != start) unchanged = 0;
    seen.insert(after.second);
  }
  EXPECT_GT(seen.size(), 5u);  // the kills landed at many points of many commits
}

// ---------------------------------------------------------------- full disk

TEST_F(FileSafety, AFullDiskLeavesThePreviousSetAndReportsTheTrace) {
  std::string message;
  auto result = testing::RunOnSmallFilesystem(
      256 * 1024,
      [](const fs::path& disk) -> std::string {
        if (!WriteSet(disk, 4, 'a', 20000)) return "the first set did not fit";
        std::string error;
        // Ten files of 30,000 bytes do not fit beside the old ones.
        if (WriteSet(disk, 10, 'b', 30000, &error)) return "a set larger than the disk was committed";
        if (error.empty()) return "no reason for the failure";
        if (SetState(disk, 20000) != std::make_pair(4, 'a')) return "the previous set was not kept";
        if (AnyTemp(disk)) return "temporary files were left on the full disk";

        // A settings save on the full disk: refused, old file whole.
        const std::string ini = (disk / "s.ini").string();
        if (!IniFileSetValue(ini, "A", "k", "1")) return "a small settings file did not fit";
        if (IniFileSetValue(ini, "A", "k", std::string(400000, 'x'))) return "a save beyond the disk returned true";
        if (Slurp(ini) != "[A]\nk=1\n") return "the settings file changed";

        // The trace: the failure is remembered with its reason.
        TraceFile t;
        if (!t.Create((disk / "VelloryDebug.trace.txt").string(), kOutputFileMode)) return "no trace";
        for (int i = 0; i < 20000 && !t.Failed(); ++i) t.Line(std::string(100, 't'));
        t.Close();
        if (!t.Failed()) return "the cut trace was not noticed";
        if (t.FailureReason().empty()) return "no reason for the cut trace";
        return "";
      },
      message);
  if (result == testing::SmallFsResult::Unavailable) GTEST_SKIP() << "no small file system: " << message;
  EXPECT_EQ(result, testing::SmallFsResult::Passed) << message;
}

}  // namespace
}  // namespace vellory
