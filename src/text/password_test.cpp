/*
 * Checks that scrambling can be undone, that successive calls differ, and that texts of another
 * form come back as they were. Two tests reset the shared counter first, because it keeps its
 * value between tests in one process. OnlyNumbersAndMarker checks the shape of the output
 * separately from the round trip.
 */
#include "text/password.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

bool OnlyNumbersAndMarker(const std::string& s) {
  std::string body = s;
  if (body.size() > 3 && body.compare(body.size() - 3, 3, " Qv") == 0) body.resize(body.size() - 3);
  if (body.empty() || body.front() == ' ' || body.back() == ' ') return false;
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    // body[i + 1] stays in range because a trailing blank was refused above.
    if (c == ' ' && body[i + 1] == ' ') return false;
    if (!(c == ' ' || c == '-' || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

TEST(Password, RoundTripsEveryLengthWithBlanksAtTheEnds) {
  ResetPasswordScrambleCounter();
  const std::string letters = "Kx9#mQ^w&Lz~pR4!vT%yB*nC(eH)jF_aG+dS=uJ{iM}oN[qP]rV|sW:tY;";
  // Lengths 9, 10 and 11 surround the two limits: filler is added up to 9 octets, and the marker
  // from 11.
  for (size_t len : {1, 9, 10, 11, 30, 200}) {
    std::string core;
    for (size_t i = 0; i < len; ++i) core.push_back(letters[(i * 7) % letters.size()]);
    for (const std::string& pw : {core, " " + core, core + "  ", " " + core + " "}) {
      for (int round = 0; round < 3; ++round) {  // different fillers
        std::string s = ScramblePassword(pw);
        EXPECT_EQ(UnscramblePassword(s), pw) << "length " << pw.size();
        EXPECT_EQ(s.find(pw), std::string::npos) << s;
        if (pw.size() > 1) {
          EXPECT_EQ(s.find(core), std::string::npos) << s;
        }
        EXPECT_TRUE(OnlyNumbersAndMarker(s)) << s;
        EXPECT_EQ(s.ends_with(" Qv"), pw.size() > 10) << s;
      }
    }
  }
  EXPECT_EQ(ScramblePassword(""), "");
  EXPECT_EQ(UnscramblePassword(""), "");
  // Blanks only, and every octet value.
  EXPECT_EQ(UnscramblePassword(ScramblePassword("   ")), "   ");
  std::string all;
  // Octets below 13 at odd positions come out as negative numbers, so this covers the minus sign
  // too.
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(UnscramblePassword(ScramblePassword(all)), all);
}

TEST(Password, TwoScramblesInARowDiffer) {
  ResetPasswordScrambleCounter();
  // Sixty calls take the counter through its 14 values more than four times.
  for (int i = 0; i < 30; ++i) {
    std::string a = ScramblePassword("secret"), b = ScramblePassword("secret");
    EXPECT_NE(a, b);
    EXPECT_EQ(UnscramblePassword(a), "secret");
    EXPECT_EQ(UnscramblePassword(b), "secret");
  }
}

TEST(Password, TextsNotInTheScrambledFormComeBackUnchanged) {
  // The last text has enough numbers, but its fifth, 5, gives a length of 5 - 41, which is below
  // 1.
  for (const char* s :
       {"plaintext", "12345", "x 12 34", "12 34 x", "12 ab 34", "1 2 3", "1 2 3 4 5 6 7 8 9 10 11 12 13"}) {
    EXPECT_EQ(UnscramblePassword(s), s) << s;
  }
  // A form cut short (as by a read into too small a buffer) is not decoded
  // into a wrong password.
  std::string s = ScramblePassword(std::string(30, 'k'));
  std::string cut = s.substr(0, 60);
  while (!cut.empty() && (cut.back() == ' ')) cut.pop_back();
  EXPECT_EQ(UnscramblePassword(cut), cut);
  // All 31 numbers are still there; just the missing marker contradicts the length of 30.
  std::string unmarked = s.substr(0, s.size() - 3);
  EXPECT_EQ(UnscramblePassword(unmarked), unmarked);
  // Blanks around a stored form are ignored.
  std::string t = ScramblePassword("abc");
  EXPECT_EQ(UnscramblePassword("  " + t + " "), "abc");
}

}  // namespace
}  // namespace vellory
