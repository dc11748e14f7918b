// The final full stop of a heading, title case and sentence case.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "marc/utf8_marc_record_class.h"
#include "testing/settings_folder.h"

namespace vellory {
namespace {

std::string Delimited(std::string s) {
  for (char& c : s)
    if (c == '$') c = '\x1F';
  return s;
}

class FullStopCaseTest : public ::testing::Test {
 protected:
  const testing::SettingsFolder settings_{"vellory-fullstop"};
  const std::filesystem::path dir_ = settings_.Path();
  Utf8MarcRecordClass r_;
};

TEST_F(FullStopCaseTest, FinalFullStopWithoutRecord) {
  const std::pair<std::string, int32_t> cases[] = {
      {"Tarrowmere University", 1},
      {"Smith, J.", 1},
      {"Washington, D.C.", 1},
      {"Press, 1999.", 2},
      {"Smith & Co.", 1},
      {"Brown Bros.", 1},
      {"A.", 3},
      {"$aSmith, John,$cJr.", 1},
      {"Smith, J.'", 1},
      {"Smith, J.\"'", 1},
      {"", 1},
      {"'\"", 1},
      {"Collected works.", 3},
      {"$aSmith$c", 1},
      {"$aSmith$cx.", 3},
  };
  for (const std::string set : {"M", "U"}) {
    r_.CharacterSetOut(set);
    for (const auto& [text, want] : cases)
      EXPECT_EQ(r_.IsTheFullStopAtTheEndProbablyIntegral(Delimited(text)), want) << set << " " << text;
  }
}

// UTF-8 mode reads the character before the full stop whole: a capital of
// any script after a blank is an initial, a digit of any script a number.
TEST_F(FullStopCaseTest, FinalFullStopInUtf8) {
  EXPECT_EQ(r_.IsTheFullStopAtTheEndProbablyIntegral("Ivanov, \xD0\x98."), 1);         // Cyrillic И
  EXPECT_EQ(r_.IsTheFullStopAtTheEndProbablyIntegral("Press, \xD9\xA1\xD9\xA9."), 2);  // Arabic-Indic digits
  EXPECT_EQ(r_.IsTheFullStopAtTheEndProbablyIntegral("\xC3\x89."), 1);                 // É, the first character
  r_.CharacterSetOut("M");
  EXPECT_EQ(r_.IsTheFullStopAtTheEndProbablyIntegral("Ivanov, \xD0\x98."), 3);
}

// The record is searched for the last word as written: used elsewhere
// before a comma, its full stop here is punctuation. The cursors stay.
TEST_F(FullStopCaseTest, FinalFullStopSearchesTheRecord) {
  r_.NewRecord("a", "m");
  r_.FldAdd("100", "1 ", Delimited("$aSmith, John,$eeditor."));
  r_.FldAdd("245", "10", Delimited("$aCollected works, 1900-1950 /$cedited by Smith."));
  r_.FldAdd("500", "  ", Delimited("$aCollected works and letters."));
  ASSERT_TRUE(r_.FldFindFirst("245", ""));
  ASSERT_TRUE(r_.SfdFindFirst("c", ""));
  const int64_t field = r_.FldPointer(), subfield = r_.SfdPointer();
  EXPECT_EQ(r_.IsTheFullStopAtTheEndProbablyIntegral("Life of Smith."), 2);
  EXPECT_EQ(r_.FldPointer(), field);
  EXPECT_EQ(r_.SfdPointer(), subfield);
  // "works" is followed by "," in the 245 and by " " in the 500.
  EXPECT_EQ(r_.IsTheFullStopAtTheEndProbablyIntegral("Collected works."), 2);
  // Its case as written: "SMITH" occurs nowhere.
  EXPECT_EQ(r_.IsTheFullStopAtTheEndProbablyIntegral("LIFE OF SMITH."), 3);
  // At the very end of a field text the word does not count.
  EXPECT_EQ(r_.IsTheFullStopAtTheEndProbablyIntegral("The editor."), 3);
  EXPECT_EQ(r_.FldPointer(), field);
  EXPECT_EQ(r_.SfdPointer(), subfield);
  r_.FldPointer(-1);
  EXPECT_EQ(r_.IsTheFullStopAtTheEndProbablyIntegral("Life of Smith."), 2);
  EXPECT_EQ(r_.FldPointer(), -1);
}

TEST_F(FullStopCaseTest, TitleAndSentenceCase) {
  for (const std::string set : {"U", "M"}) {
    r_.CharacterSetOut(set);
    EXPECT_EQ(r_.SafeTitleCase("THE history OF the WORLD", "*A*AN*THE*OF*"), "the History of the World") << set;
    EXPECT_EQ(r_.SafeTitleCase("l'histoire de france", "*DE*"), "L'Histoire de France") << set;
    EXPECT_EQ(r_.SafeTitleCase("l'histoire", "*L*"), "l'Histoire") << set;
    EXPECT_EQ(r_.SafeTitleCase("THE WORLD", ""), "THE WORLD");
    EXPECT_EQ(r_.SafeTitleCase("THE WORLD", "*"), "THE WORLD");
    EXPECT_EQ(r_.SafeTitleCase(Delimited("$aPARIS$bSTREETS"), "*XX*"), Delimited("$aParis$bStreets")) << set;
    EXPECT_EQ(r_.SafeTitleCase("  two  blanks ", "*XX*"), "  Two  Blanks ") << set;

    EXPECT_EQ(r_.SafeSentenceCase("THE END. THE BEGINNING."), "The end. The beginning.") << set;
    EXPECT_EQ(r_.SafeSentenceCase("one.  two"), "One. Two") << set;
    EXPECT_EQ(r_.SafeSentenceCase(" one "), " One ") << set;
    EXPECT_EQ(r_.SafeSentenceCase("... . x. y"), "... . X. Y") << set;
    EXPECT_EQ(r_.SafeSentenceCase(""), "");
  }
  r_.CharacterSetOut("U");
  EXPECT_EQ(r_.SafeTitleCase("\xC3\x89T\xC3\x89 \xC3\xA0 PARIS", "*A*"),
            "\xC3\x89t\xC3\xA9 \xC3\xA0 Paris");  // ÉTÉ à PARIS: "à" is "A"
}

// Each word's first letter comes up as UCaseFirstWord puts it, whatever
// ASCII character the word begins with.
TEST_F(FullStopCaseTest, TitleCaseWordsAgreeWithUCaseFirstWord) {
  for (const std::string set : {"U", "M"}) {
    r_.CharacterSetOut(set);
    for (int c = 0x21; c < 0x7F; ++c) {
      for (const std::string tail : {"abc", "-abc", "1abc", "\xC3\xA9t\xC3\xA9"}) {
        const std::string word = std::string(1, static_cast<char>(c)) + tail;
        const std::string want = r_.UCaseFirstWord(r_.SafeLCase(word), false);
        EXPECT_EQ(r_.SafeTitleCase(word, "*ZZ*"), want) << set << " " << word;
      }
    }
  }
}

}  // namespace
}  // namespace vellory
