// Heading sorting forms: the markers of each code in personal-name and
// other headings, the subfield forms, and the cursor and remembered
// searches left as they were.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "testing/settings_folder.h"

namespace vellory {
namespace {

const std::string D = "\x1F";

class HeadingSortTest : public ::testing::Test {
 protected:
  void SetUp() override { r_.NewRecord("a", "m"); }
  // Adds a field from "$a...$d..." ("$" standing for the delimiter) and
  // leaves it current.
  void Add(const std::string& tag, std::string text) {
    for (char& c : text)
      if (c == '$') c = D[0];
    r_.FldAdd(tag, "1 ", text);
  }
  // The markers of a key in order (the texts between them dropped).
  static std::vector<std::string> Markers(const std::string& key) {
    std::vector<std::string> out;
    for (size_t i = key.find('$'); i != std::string::npos; i = key.find('$', i + 1)) {
      size_t start = i;
      while (start > 0 && key[start - 1] == ' ') --start;
      out.push_back(key.substr(start, i + 2 - start));
    }
    // The key is trimmed: its first marker lost its blank.
    if (!out.empty() && out[0][0] == '$') out[0] = " " + out[0];
    return out;
  }
  const testing::SettingsFolder settings_{"vellory-headsort"};
  const std::filesystem::path dir_ = settings_.Path();
  Utf8MarcRecordClass r_;
};

struct MarkerCase {
  const char* Tag;
  const char* Text;
  bool IncludeC;
  std::vector<std::string> Want;
};

TEST_F(HeadingSortTest, MarkersByCode) {
  const MarkerCase cases[] = {
      {"100", "$aSmith, John$q(John Quincy)$d1900-1980", false, {" $a", " $d", " $q"}},
      {"100", "$aSmith, John$cSir$d1900-1980", false, {" $a", " $d"}},
      {"100", "$aSmith, John$cSir$d1900-1980", true, {" $a", " $d", " $c"}},
      {"100", "$aSmith, John$q(John Quincy)", false, {" $a", "  $q"}},
      {"100", "$aSmith, John$cSir", false, {" $a", "  $c"}},
      {"100", "$aSmith, John$cSir", true, {" $a", "  $c"}},
      {"600", "$aSmith, John$d1900-1980$tWorks$kSelections", false, {" $a", " $d", "  $t", " $k"}},
      {"110", "$aUnited States$kSelections", false, {" $a", "  $k"}},
      {"110", "$aUnited States$bCongress", false, {" $a", " $b"}},
      {"611", "$aOlympic Games$qWinter", false, {" $a", " $q"}},
      {"610", "$aUnited States$cWashington", false, {" $a", "  $c"}},
      {"650", "$aWorld War, 1939-1945$yHistory", false, {" $a", " $y"}},
      // A $q or $c after the last $d keeps its place at the end.
      {"100", "$aSmith, John$d1900-1980$q(John Quincy)", false, {" $a", " $d", " $q"}},
      {"100", "$aSmith, John$d1900-1980$cSir", true, {" $a", " $d", " $c"}},
      {"100", "$aSmith, John$d1900-1980$cSir", false, {" $a", " $d"}},
      // A held $q goes behind the $d that follows it, the next one after.
      {"700", "$aSmith, John$qJ.$d1900-$tWorks$qJ.Q.", false, {" $a", " $d", " $q", "  $t", " $q"}},
      // A code that does not take part is left out (650 takes a b c d).
      {"650", "$aArt$eillustrator$xHistory", false, {" $a", " $x"}},
  };
  for (const MarkerCase& c : cases) {
    Add(c.Tag, c.Text);
    EXPECT_EQ(Markers(r_.FldSortingForm(c.IncludeC)), c.Want) << c.Tag << " " << c.Text << " " << c.IncludeC;
  }
}

TEST_F(HeadingSortTest, WholeKeys) {
  Add("100", "$aVan Buren, Martin,$d1782-1862.");
  EXPECT_EQ(r_.FldSortingForm(false), "$aVANBUREN, MARTIN $d178200D813700");
  Add("100", "$aSmith, John,$cSir,$q(John Quincy),$d1900-1980.");
  EXPECT_EQ(r_.FldSortingForm(false), "$aSMITH, JOHN $d190000D801900 $qJOHN QUINCY");
  EXPECT_EQ(r_.FldSortingForm(true), "$aSMITH, JOHN $d190000D801900 $qJOHN QUINCY $cSIR");
  Add("650", "$aWorld War, 1939-1945$zFrance$yOccupation, 1940-1945.");
  EXPECT_EQ(r_.FldSortingForm(false), "$aWORLD WAR, 1939 1945 $zFRANCE $y1940D8054");
  Add("651", "$aParis (France)$xHistory");
  EXPECT_EQ(r_.FldSortingForm(false), "$aPARIS (FRANCE $xHISTORY");
}

TEST_F(HeadingSortTest, SubfieldForms) {
  Add("100", "$aVan Buren, Martin$d1782-1862");
  ASSERT_TRUE(r_.SfdMoveFirst(true));
  ASSERT_EQ(r_.SfdNormNaco(), "VAN BUREN, MARTIN");
  EXPECT_EQ(r_.SfdSortingForm(true), "VANBUREN, MARTIN");
  EXPECT_EQ(r_.SfdSortingForm(false), "VAN BUREN, MARTIN");
  ASSERT_TRUE(r_.SfdMoveNext(true));
  EXPECT_EQ(r_.SfdSortingForm(true), r_.SfdSortingFormD("1782-1862"));
  EXPECT_FALSE(r_.SfdMoveNext(true));
  EXPECT_EQ(r_.SfdSortingForm(true), "");

  Add("651", "$aParis (France)$yTo 1500");
  ASSERT_TRUE(r_.SfdMoveFirst(true));
  EXPECT_EQ(r_.SfdSortingForm(false), "PARIS (FRANCE");
  ASSERT_TRUE(r_.SfdMoveNext(true));
  EXPECT_EQ(r_.SfdSortingForm(false), "00000000C8499");

  r_.FldPointer(-1);
  EXPECT_EQ(r_.SfdSortingForm(true), "");
  EXPECT_EQ(r_.FldSortingForm(true), "");
}

// After every call the field and subfield cursor and the remembered
// subfield search are as before, with the cursor on a subfield, before
// the first one and on none.
TEST_F(HeadingSortTest, CursorAndSearchStay) {
  Add("100", "$aSmith, John$q(John Quincy)$cSir$d1900-1980$tWorks");
  const int64_t field = r_.FldPointer();
  ASSERT_TRUE(r_.SfdFindFirst("t", ""));
  const int64_t onT = r_.SfdPointer();
  for (int state = 0; state < 3; ++state) {
    ASSERT_TRUE(r_.SfdFindFirst("t", ""));
    if (state == 1) {
      ASSERT_TRUE(r_.SfdMoveTop());
    }
    if (state == 2) r_.SfdPointer(-1);
    const int64_t sfd = r_.SfdPointer();
    const bool atTop = r_.SfdAtTop();
    const bool found = r_.SfdWasFound();
    for (const bool c : {false, true}) {
      const std::string key = r_.FldSortingForm(c);
      EXPECT_NE(key.find("$q"), std::string::npos);
      EXPECT_EQ(r_.FldPointer(), field);
      EXPECT_EQ(r_.SfdPointer(), sfd) << state;
      EXPECT_EQ(r_.SfdAtTop(), atTop) << state;
      EXPECT_EQ(r_.SfdWasFound(), found) << state;
      EXPECT_EQ(r_.SfdFindCode(), "t");
    }
    (void)r_.SfdSortingForm(true);
    EXPECT_EQ(r_.SfdPointer(), sfd);
  }
  // The remembered search goes on from where it was.
  ASSERT_TRUE(r_.SfdFindFirst("t", ""));
  EXPECT_EQ(r_.SfdPointer(), onT);
  (void)r_.FldSortingForm(true);
  EXPECT_FALSE(r_.SfdFindNext("", ""));
  ASSERT_TRUE(r_.SfdFindFirst("", ""));
  EXPECT_EQ(r_.SfdCode(), "t");
}

// The record-file mode lists each heading field's key with its tag and slot.
TEST_F(HeadingSortTest, ToolListsSortKeys) {
  const std::string tool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc";
  ASSERT_TRUE(std::filesystem::exists(tool));
  Add("100", "$aVan Buren, Martin,$d1782-1862.");
  Add("245", "$aLetters.");
  Add("650", "$aPresidents$zUnited States$yTo 1900.");
  std::string expected;
  for (bool more = r_.FldMoveFirst(true); more; more = r_.FldMoveNext(true)) {
    const std::string tag = r_.FldTag();
    if (tag == "100" || tag == "650")
      expected += "1\t" + tag + "\t" + std::to_string(r_.FldPointer()) + "\t" + r_.FldSortingForm(false) + "\n";
  }
  ASSERT_NE(expected.find("$aVANBUREN, MARTIN $d178200D813700"), std::string::npos);
  const std::filesystem::path file = dir_ / "headings.mrc";
  std::ofstream(file, std::ios::binary) << r_.MarcRecordOut();
  FILE* p = ::popen((tool + " -q --sort-keys '" + file.string() + "'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) output.append(buffer, n);
  EXPECT_EQ(::pclose(p), 0);
  EXPECT_EQ(output, expected + "1 records read: 1 accepted, 0 refused\n");
}

}  // namespace
}  // namespace vellory
