#include "platform/font_match_cache.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fontconfig_library.h"
#include "platform/text_measurer.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

class Scratch {
 public:
  Scratch() {
    std::string tmpl = (fs::temp_directory_path() / "vellory-fontmatch-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// File times move in ticks of a few milliseconds: a change made in the same
// tick as the state was taken would look like no change (to fontconfig's own
// caches too).
void NextTick() { std::this_thread::sleep_for(std::chrono::milliseconds(25)); }

struct Request {
  const char* Name;
  bool Bold, Italic;
};

struct Measured {
  std::string Face;
  double Width = 0, Height = 0;
  bool operator==(const Measured&) const = default;
};

std::vector<Measured> MeasureAll(TextMeasurer& m, const std::vector<Request>& requests) {
  std::vector<Measured> out;
  for (const auto& r : requests) {
    m.FontName(r.Name);
    m.FontSize(11);
    m.FontBold(r.Bold);
    m.FontItalic(r.Italic);
    out.push_back({m.FaceUsed(), m.TextWidth("Caf\xC3\xA9 M\xC3\xBCller, 1950-1960"), m.TextHeight("x")});
  }
  return out;
}

// The remembered text with another state for the fontconfig library's file
// (a new version of the library).
std::string OtherLibraryState(const std::string& text) {
  const std::string line = "\npath " + FontconfigLibraryFile() + "\t";
  size_t at = text.find(line);
  if (FontconfigLibraryFile().empty() || at == std::string::npos) return "no library line";
  at += line.size();
  return text.substr(0, at) + "1 2 3 4.5 6.7" + text.substr(text.find('\n', at));
}

// A process whose fonts were answered before measures exactly as one that
// asks fontconfig, without loading its configuration.
TEST(FontMatchCache, RememberedAnswersMeasureAsFontconfigDoes) {
  Scratch s;
  const fs::path cache = s.Path() / "cache" / "font-matches";
  const std::vector<Request> requests = {{"Calibri", false, false},        {"Calibri", true, false},
                                         {"Times New Roman", false, true}, {"Arial", true, true},
                                         {"Courier New", false, false},    {"No Such Family 42", false, false}};
  TextMeasurer plain(TextMeasurer::Mode::Screen96, fs::path());
  const std::vector<Measured> expected = MeasureAll(plain, requests);
  EXPECT_FALSE(fs::exists(cache));

  TextMeasurer first(TextMeasurer::Mode::Screen96, cache);
  EXPECT_EQ(MeasureAll(first, requests), expected);
  EXPECT_TRUE(first.ConfigurationLoaded());
  ASSERT_TRUE(fs::exists(cache));
  EXPECT_EQ(fs::status(cache).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_NE(Read(cache).find("\nmatch\tTimes New Roman\t0\t1\t"), std::string::npos);

  TextMeasurer second(TextMeasurer::Mode::Screen96, cache);
  EXPECT_EQ(MeasureAll(second, requests), expected);
  EXPECT_FALSE(second.ConfigurationLoaded());
  // A request not answered before loads the configuration and is added.
  second.FontName("DejaVu Sans");
  EXPECT_NE(second.FaceUsed(), "");
  EXPECT_TRUE(second.ConfigurationLoaded());
  EXPECT_NE(Read(cache).find("\nmatch\tDejaVu Sans\t0\t0\t"), std::string::npos);
  EXPECT_NE(Read(cache).find("\nmatch\tCalibri\t1\t0\t"), std::string::npos);
}

// A private fontconfig setup whose answer for "Test Face" each step changes
// in one of the ways the cache must notice.
class FontSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = getenv("FONTCONFIG_FILE");
    hadFile_ = old != nullptr;
    if (hadFile_) oldFile_ = old;
    fs::create_directories(s_.Path() / "fonts");
    fs::create_directories(s_.Path() / "conf.d");
    // The cache's own folder apart from the watched configuration folder.
    fs::create_directories(s_.Path() / "cache");
    Conf("Liberation Serif", "Carlito");
    Font("/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf");
    setenv("FONTCONFIG_FILE", (s_.Path() / "fonts.conf").c_str(), 1);
  }
  void TearDown() override {
    if (hadFile_)
      setenv("FONTCONFIG_FILE", oldFile_.c_str(), 1);
    else
      unsetenv("FONTCONFIG_FILE");
  }
  // fonts.conf: one font folder, its own font cache, "Test Face" preferring
  // `first` then `second`, and includes of a missing file and of conf.d.
  void Conf(const std::string& first, const std::string& second) {
    const std::string dir = s_.Path().string();
    Write(s_.Path() / "fonts.conf",
          "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
          "  <dir>" +
              dir + "/fonts</dir>\n  <cachedir>" + dir +
              "/fccache</cachedir>\n"
              "  <include ignore_missing=\"yes\">" +
              dir +
              "/extra.conf</include>\n"
              "  <include ignore_missing=\"yes\">" +
              dir +
              "/conf.d</include>\n"
              "  <alias binding=\"same\"><family>Test Face</family><prefer><family>" +
              first + "</family><family>" + second + "</family></prefer></alias>\n</fontconfig>\n");
  }
  void Font(const fs::path& from) { fs::copy_file(from, s_.Path() / "fonts" / from.filename()); }
  std::string Answer() {
    TextMeasurer m(TextMeasurer::Mode::Screen96, s_.Path() / "cache" / "font-matches");
    m.FontName("Test Face");
    std::string used = m.FaceUsed();
    loaded_ = m.ConfigurationLoaded();
    return used.substr(0, used.find(" ("));
  }
  std::string Fresh() {
    TextMeasurer m(TextMeasurer::Mode::Screen96, fs::path());
    m.FontName("Test Face");
    std::string used = m.FaceUsed();
    return used.substr(0, used.find(" ("));
  }
  Scratch s_;
  bool loaded_ = false;
  bool hadFile_ = false;
  std::string oldFile_;
};

TEST_F(FontSetup, ChangedFontsConfigurationOrEnvironmentAreAnsweredAfresh) {
  EXPECT_EQ(Answer(), "Carlito Regular");
  EXPECT_TRUE(loaded_);
  EXPECT_EQ(Answer(), "Carlito Regular");
  EXPECT_FALSE(loaded_);

  // A font added to a font folder.
  NextTick();
  Font("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf");
  EXPECT_EQ(Fresh(), "Liberation Serif Regular");
  EXPECT_EQ(Answer(), "Liberation Serif Regular");
  EXPECT_TRUE(loaded_);
  EXPECT_EQ(Answer(), "Liberation Serif Regular");
  EXPECT_FALSE(loaded_);

  // The configuration file edited.
  NextTick();
  Conf("Carlito", "Liberation Serif");
  EXPECT_EQ(Answer(), "Carlito Regular");
  EXPECT_TRUE(loaded_);

  // A file that an include names appears (it was missing).
  NextTick();
  Write(s_.Path() / "extra.conf",
        "<?xml version=\"1.0\"?>\n<fontconfig><alias binding=\"strong\"><family>Test Face</family>"
        "<prefer><family>Liberation Serif</family></prefer></alias></fontconfig>\n");
  EXPECT_EQ(Fresh(), "Liberation Serif Regular");
  EXPECT_EQ(Answer(), "Liberation Serif Regular");
  EXPECT_TRUE(loaded_);

  // A file added to an included folder.
  NextTick();
  fs::remove(s_.Path() / "extra.conf");
  EXPECT_EQ(Answer(), "Carlito Regular");
  NextTick();
  Write(s_.Path() / "conf.d" / "10-serif.conf",
        "<?xml version=\"1.0\"?>\n<fontconfig><alias binding=\"strong\"><family>Test Face</family>"
        "<prefer><family>Liberation Serif</family></prefer></alias></fontconfig>\n");
  EXPECT_EQ(Fresh(), "Liberation Serif Regular");
  EXPECT_EQ(Answer(), "Liberation Serif Regular");
  EXPECT_TRUE(loaded_);
  EXPECT_EQ(Answer(), "Liberation Serif Regular");
  EXPECT_FALSE(loaded_);

  // A linked configuration file whose target is edited (only the target
  // changes, not the folder of the link).
  NextTick();
  fs::create_directories(s_.Path() / "avail");
  Write(s_.Path() / "avail" / "10-face.conf",
        "<?xml version=\"1.0\"?>\n<fontconfig><alias binding=\"strong\"><family>Test Face</family>"
        "<prefer><family>Carlito</family></prefer></alias></fontconfig>\n");
  fs::remove(s_.Path() / "conf.d" / "10-serif.conf");
  fs::create_symlink(s_.Path() / "avail" / "10-face.conf", s_.Path() / "conf.d" / "10-face.conf");
  EXPECT_EQ(Answer(), "Carlito Regular");
  EXPECT_EQ(Answer(), "Carlito Regular");
  EXPECT_FALSE(loaded_);
  NextTick();
  Write(s_.Path() / "avail" / "10-face.conf",
        "<?xml version=\"1.0\"?>\n<fontconfig><alias binding=\"strong\"><family>Test Face</family>"
        "<prefer><family>Liberation Serif</family></prefer></alias></fontconfig>\n");
  EXPECT_EQ(Fresh(), "Liberation Serif Regular");
  EXPECT_EQ(Answer(), "Liberation Serif Regular");
  EXPECT_TRUE(loaded_);

  // Another configuration through the environment: the system's.
  unsetenv("FONTCONFIG_FILE");
  EXPECT_EQ(Answer(), Fresh());
  EXPECT_TRUE(loaded_);
}

// A file cut short, altered or of another kind is not used, and is replaced.
TEST(FontMatchCache, DamagedFilesAreIgnored) {
  Scratch s;
  const fs::path cache = s.Path() / "font-matches";
  {
    TextMeasurer m(TextMeasurer::Mode::Screen96, cache);
    m.FontName("Calibri");
    ASSERT_NE(m.FaceUsed(), "");
  }
  const std::string good = Read(cache);
  ASSERT_EQ(good.substr(good.size() - 4), "end\n");
  const std::string lie =
      "match\tCalibri\t0\t0\t0\t/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf\n";
  size_t answers = good.find("answers\n") + 8;
  const std::vector<std::string> damaged = {
      good.substr(0, good.size() - 4),                                       // no end line
      good.substr(0, answers) + lie,                                         // cut after an answer
      "something else\n" + good.substr(good.find('\n') + 1),                 // another header
      OtherLibraryState(good),                                               // library
      good.substr(0, answers) + "match\tCalibri\tyes\t0\t0\t/x.ttf\nend\n",  // bad field
      "",
  };
  // More damage: the state cut before its answers, a place without its
  // state, a process line after the places, answers of five and seven
  // fields, an index too long or signed, an answer without its file. The
  // answers name a face that is there but not Calibri's, so one taken in
  // would show.
  const std::string serif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
  const size_t firstPath = good.find("\npath ") + 1;
  const std::string head = good.substr(0, firstPath), places = good.substr(firstPath, answers - firstPath);
  const std::vector<std::string> moreDamaged = {
      good.substr(0, answers - 8),
      head + "path /etc/fonts\n" + places + good.substr(answers),
      head + places.substr(0, places.size() - 8) + "env LANG=C\nanswers\n" + good.substr(answers),
      good.substr(0, answers) + "match\tCalibri\t0\t0\t" + serif + "\nend\n",
      good.substr(0, answers) + "match\tCalibri\t0\t0\t0\t" + serif + "\textra\nend\n",
      good.substr(0, answers) + "match\tCalibri\t0\t0\t0000000\t" + serif + "\nend\n",
      good.substr(0, answers) + "match\tCalibri\t0\t0\t+0\t" + serif + "\nend\n",
      good.substr(0, answers) + "match\tCalibri\t0\t0\t0\t\nend\n",
  };
  ASSERT_EQ(places.substr(places.size() - 8), "answers\n");
  for (const auto& text : moreDamaged) {
    Write(cache, text);
    TextMeasurer m(TextMeasurer::Mode::Screen96, cache);
    m.FontName("Calibri");
    EXPECT_NE(m.FaceUsed().find("Carlito"), std::string::npos);
    EXPECT_TRUE(m.ConfigurationLoaded()) << text.substr(text.size() > 80 ? text.size() - 80 : 0);
  }
  {  // Whole but for the end line's LF: still remembered.
    Write(cache, good.substr(0, good.size() - 1));
    TextMeasurer m(TextMeasurer::Mode::Screen96, cache);
    m.FontName("Calibri");
    EXPECT_NE(m.FaceUsed().find("Carlito"), std::string::npos);
    EXPECT_FALSE(m.ConfigurationLoaded());
  }
  for (const auto& text : damaged) {
    Write(cache, text);
    TextMeasurer m(TextMeasurer::Mode::Screen96, cache);
    m.FontName("Calibri");
    EXPECT_NE(m.FaceUsed().find("Carlito"), std::string::npos);
    EXPECT_TRUE(m.ConfigurationLoaded());
    EXPECT_EQ(Read(cache).substr(Read(cache).size() - 4), "end\n");
  }
  // A remembered file that is gone: fontconfig is asked again.
  Write(cache, good.substr(0, answers) + "match\tCalibri\t0\t0\t0\t" + (s.Path() / "gone.ttf").string() + "\nend\n");
  TextMeasurer m(TextMeasurer::Mode::Screen96, cache);
  m.FontName("Calibri");
  EXPECT_NE(m.FaceUsed().find("Carlito"), std::string::npos);
  EXPECT_TRUE(m.ConfigurationLoaded());
}

const std::vector<Request> kKnownFamilies = {
    {"Calibri", false, false}, {"Calibri", true, false}, {"Times New Roman", false, true}};

// A new process whose fonts were all answered before does not load the
// fontconfig library at all: this test program, started again to run only
// the test after this one in a process of its own.
TEST(FontMatchCache, RememberedAnswersLeaveFontconfigUnloaded) {
  Scratch s;
  const fs::path cache = s.Path() / "font-matches";
  {
    TextMeasurer first(TextMeasurer::Mode::Screen96, cache);
    MeasureAll(first, kKnownFamilies);
  }
  EXPECT_TRUE(FontconfigLoaded());
  std::string filter = "--gtest_filter=FontMatchCache.AnsweredProcessMeasures";
  std::string self = "/proc/self/exe";
  char* argv[] = {self.data(), filter.data(), nullptr};
  std::vector<std::string> envText{"VELLORY_FONT_MATCH_CHILD=" + cache.string()};
  for (char** e = environ; *e != nullptr; ++e) envText.emplace_back(*e);
  std::vector<char*> env;
  for (auto& e : envText) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, env.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The process the test above starts (skipped when run on its own).
TEST(FontMatchCache, AnsweredProcessMeasures) {
  const char* cache = getenv("VELLORY_FONT_MATCH_CHILD");
  if (cache == nullptr) GTEST_SKIP() << "run by RememberedAnswersLeaveFontconfigUnloaded";
  TextMeasurer m(TextMeasurer::Mode::Screen96, cache);
  for (const auto& got : MeasureAll(m, kKnownFamilies)) EXPECT_GT(got.Width, 0);
  EXPECT_FALSE(m.ConfigurationLoaded());
  EXPECT_FALSE(FontconfigLoaded());
}

TEST(FontMatchCache, DefaultFileFollowsTheCacheFolder) {
  const char* old = getenv("XDG_CACHE_HOME");
  std::string saved = old != nullptr ? old : "";
  setenv("XDG_CACHE_HOME", "/some/cache", 1);
  EXPECT_EQ(DefaultFontMatchCacheFile(), fs::path("/some/cache/vellory/font-matches"));
  setenv("XDG_CACHE_HOME", "relative", 1);
  EXPECT_EQ(DefaultFontMatchCacheFile().filename(), "font-matches");
  EXPECT_EQ(DefaultFontMatchCacheFile().parent_path().parent_path().filename(), ".cache");
  if (old != nullptr)
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace vellory
