// OCLC numbers: the recogniser's standard forms under the switches, and
// the duplicate 035 rule of SfdAdd on a record read and written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "marc/utf8_marc_record_class.h"

namespace vellory {
namespace {

// Fixtures write '$' for the subfield delimiter 0x1F. Each '$' is replaced, so a literal dollar
// sign can't appear in a text passed through here.
std::string D(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '$') c = '\x1F';
  return out;
}

TEST(OclcNumbers, StandardForms) {
  // Only the "(OCoLC)" prefix is matched without regard to case, so "(ocolc)12345" is accepted and
  // "OCM12345" refused. After a bare "oc" or "on" the next character must be 1-9, which refuses
  // "on0123" and "online"; "oc" alone is accepted, "on" alone is not.
  struct Case {
    const char* text;
    bool zeroes;
    bool noPrefix;
    const char* form;  // nullptr: refused
  } cases[] = {
      {"(OCoLC)12345", false, false, "(OCoLC)ocm12345"},
      {"(ocolc)12345", false, false, "(OCoLC)ocm12345"},
      {"ocm00012345", false, false, "(OCoLC)ocm12345"},
      {"ocl12345", false, false, "(OCoLC)ocm12345"},
      {"(OCoLC)12345", true, false, "(OCoLC)ocm00012345"},
      {"(OCoLC)12345", true, true, "(OCoLC)00012345"},
      {"(OCoLC)ocm00012345", false, true, "(OCoLC)12345"},
      {"(OCoLC)123456789", false, false, "(OCoLC)ocn123456789"},
      {"(OCoLC)ocn123456789", false, false, "(OCoLC)ocn123456789"},
      {"(OCoLC)1234567890", false, false, "(OCoLC)on1234567890"},
      {"(OCoLC)on1234567890", true, false, "(OCoLC)on1234567890"},
      {"oc7123", false, false, "(OCoLC)ocm7123"},
      // "on", the prefix of the standard form above 999999999, read back.
      {"on1183349983", false, false, "(OCoLC)on1183349983"},
      {"on1183349983", false, true, "(OCoLC)1183349983"},
      {"on0123", false, false, nullptr},
      {"online", false, false, nullptr},
      {"on", false, false, nullptr},
      {"oc", false, false, "oc"},
      {"OCM12345", false, false, nullptr},
      {"12345", false, false, nullptr},
      {"(DLC)12345", false, false, nullptr},
      {"oc0123", false, false, nullptr},
      {"", false, false, nullptr},
  };
  for (const Case& c : cases) {
    // A new object for each case keeps the switches of one row from reaching the next.
    Utf8MarcRecordClass r;
    r.OclcNumbersHaveLeadingZeroes(c.zeroes);
    r.RemoveOclcAlphabeticPrefix(c.noPrefix);
    // The marker shows that a refused text leaves the output argument as it was.
    std::string form = "untouched";
    const bool accepted = r.NormalizeOclcNumber(c.text, form);
    EXPECT_EQ(accepted, c.form != nullptr) << c.text;
    EXPECT_EQ(form, c.form != nullptr ? c.form : "untouched") << c.text;
  }
}

// The first two 035 fields hold one number in two spellings; the third is no OCLC number and has
// to survive the duplicate rule.
std::string Record035s() {
  Utf8MarcRecordClass r;
  // A fixed clock keeps the record independent of the time of the run.
  r.NewRecordClock([] { return Utf8MarcRecordClass::LocalDateTime{2020, 1, 2, 3, 4, 5}; });
  r.NewRecord("a", "m");
  r.FldAdd("035", "  ", D("$a(ocolc)12345"));
  r.FldAdd("035", "  ", D("$aocm00012345"));
  r.FldAdd("035", "  ", D("$a(DLC)12345"));
  r.FldAdd("245", "10", D("$aA title."));
  r.FldAdd("650", " 0", D("$aEconomics."));
  r.FldAdd("650", " 0", D("$aHistory."));
  return r.MarcRecordOut();
}

// Returns the exit code, or -1 if the pipe can't be opened or the command didn't exit normally.
// Error output is merged into the same string.
int RunCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OclcNumbers, DuplicateDroppedOnRead) {
  const std::string record = Record035s();
  Utf8MarcRecordClass off;
  off.MarcRecordIn(record);
  EXPECT_EQ(off.MarcRecordOut(), record);

  Utf8MarcRecordClass on;
  on.RemoveDuplicateOclcNumbers(true);
  on.MarcRecordIn(record);
  const std::string written = on.MarcRecordOut();
  EXPECT_EQ(on.DuplicateOclcFieldsDropped(), 1);
  // Reading the written octets into another object checks what was output, not the state left in
  // the one that dropped the field.
  Utf8MarcRecordClass back;
  back.MarcRecordIn(written);
  std::vector<std::string> texts;
  for (bool found = back.FldFindFirst("035", ""); found; found = back.FldFindNext("", ""))
    texts.push_back(back.FldText());
  // Both spellings normalize to ocm12345, so this list doesn't depend on which of the two was
  // dropped.
  EXPECT_EQ(texts, (std::vector<std::string>{D("$a(OCoLC)ocm12345"), D("$a(DLC)12345")}));

  std::string out;
  if (RunCommand("command -v yaz-marcdump", out) != 0) GTEST_SKIP() << "yaz-marcdump is not installed";
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("vellory-oclc-" + std::to_string(getpid()) + ".mrc");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the command reads it.
  std::ofstream(file, std::ios::binary) << written;
  ASSERT_EQ(RunCommand("yaz-marcdump '" + file.string() + "'", out), 0);
  std::filesystem::remove(file);
  EXPECT_NE(out.find("035    $a (OCoLC)ocm12345\n035    $a (DLC)12345\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("ocm00012345"), std::string::npos) << out;
}

TEST(OclcNumbers, ACallersSearchSurvivesAnAddedNumber) {
  Utf8MarcRecordClass r;
  r.RemoveDuplicateOclcNumbers(true);
  r.MarcRecordIn(Record035s());
  // A loop over the 650 fields adds an 035 for each; the search goes on
  // over the 650 fields.
  int subjects = 0;
  for (bool found = r.FldFindFirst("650", ""); found; found = r.FldFindNext("", "")) {
    ++subjects;
    // FldAdd makes the added field current, so the position is saved here and put back before
    // FldFindNext goes on from the 650.
    const int64_t at = r.FldPointer();
    r.FldAdd("035", "  ", D("$aocm12345"));
    EXPECT_TRUE(r.FldDeleted());  // a duplicate of the first 035
    r.FldPointer(at);
    // Stops a search that keeps returning to the same fields from looping forever.
    ASSERT_LT(subjects, 10);
  }
  EXPECT_EQ(subjects, 2);
  // The duplicate check walks the 035 fields through its own view, so the caller's search tag
  // stays in place.
  EXPECT_EQ(r.FindTag(), "650");
  // One dropped while reading, plus one for each of the two 650 fields.
  EXPECT_EQ(r.DuplicateOclcFieldsDropped(), 3);
}

}  // namespace
}  // namespace vellory
