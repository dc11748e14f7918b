// Reproduction fixed data: the 533 $7 string and the 539 subfields each
// into the other, in octets, with UTF-8 characters never cut.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "marc/utf8_marc_record_class.h"
#include "testing/settings_folder.h"

namespace vellory {
namespace {

// "$" stands for the delimiter.
std::string Delimited(std::string s) {
  for (char& c : s)
    if (c == '$') c = '\x1F';
  return s;
}

class ReproductionTest : public ::testing::Test {
 protected:
  const testing::SettingsFolder settings_{"vellory-repro"};
  const std::filesystem::path dir_ = settings_.Path();
  Utf8MarcRecordClass r_;
};

TEST_F(ReproductionTest, StringTo539) {
  const std::pair<const char*, const char*> cases[] = {
      {"s1999    nyu  a", "$as$b1999$dnyu$ga"},
      {"$7s1999    nyu  a", "$as$b1999$dnyu$ga"},
      {"m19501960nyuaar", "$am$b1950$c1960$dnyu$ea$fa$gr"},
      {"s19uu    xx |||", "$as$b19uu$e|$f|$g|"},
      {"s199", "$as"},
      {"s1999", "$as$b1999"},
      {"", ""},
      {"$7", ""},
      {"$7s1999   ", "$as$b1999"},
      {" 1999", "$b1999"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(r_.Convert533Sfd7To539(Delimited(in)), Delimited(want)) << in;
}

TEST_F(ReproductionTest, FieldToString) {
  const std::pair<const char*, std::string> cases[] = {
      {"$am$b1950$c1960$dnyu$ea$fa$gr", "m19501960nyuaar"},
      {"$as$b99", "s99||" + std::string(10, ' ')},
      {"$as$b$c1999", "s||||1999" + std::string(6, ' ')},
      {"$as$b", "s" + std::string(14, ' ')},
      {"$as$b 1999x", "s 199" + std::string(10, ' ')},
      {"", "|" + std::string(14, ' ')},
      {"$hx", std::string(15, ' ')},
      {"s$b1999", "s1999" + std::string(10, ' ')},
      {"$ax$ay", "y" + std::string(14, ' ')},
      {"$a", std::string(15, ' ')},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(r_.Convert539To533Sfd7(Delimited(in)), want) << in;
}

// Octet widths: a character that does not fit whole is left to fill, and
// an element that begins or ends inside a character is not taken.
TEST_F(ReproductionTest, Utf8CharactersAreNeverCut) {
  const std::string e = "\xC3\xA9";  // é, two octets
  EXPECT_EQ(r_.Convert539To533Sfd7(Delimited("$as$dab" + e)), "s        ab|   ");
  EXPECT_EQ(r_.Convert539To533Sfd7(Delimited("$a" + e)), std::string("|") + std::string(14, ' '));
  EXPECT_EQ(r_.Convert539To533Sfd7(Delimited("$b" + e + e)), " " + e + e + std::string(10, ' '));
  EXPECT_EQ(r_.Convert539To533Sfd7(Delimited("$b1" + e + e)), " 1" + e + "|" + std::string(10, ' '));
  for (const std::string& field : {Delimited("$a" + e + "$g" + e), Delimited("$b\xE2\x82\xAC\xE2\x82\xAC")})
    EXPECT_EQ(r_.Convert539To533Sfd7(field).size(), 15u) << field;
  // An é across positions 9 and 10: date 2 ends inside it and the place
  // begins inside it, so both are left out.
  EXPECT_EQ(r_.Convert533Sfd7To539("s1999123" + e + "nyuaar"), Delimited("$as$b1999$eu$fa$ga"));
  // In the single-byte sets every octet is a character.
  r_.CharacterSetOut("M");
  EXPECT_EQ(r_.Convert539To533Sfd7(Delimited("$a\xC3\xA9")), std::string("\xC3") + std::string(14, ' '));
}

TEST_F(ReproductionTest, RoundTripOfGeneratedStrings) {
  std::mt19937 rng(50);
  const std::string codes = "abcdefghijklmnopqrstuvwxyz0123456789|";
  for (int i = 0; i < 10000; ++i) {
    std::string s;
    for (int k = 0; k < 15; ++k) s.push_back(codes[rng() % codes.size()]);
    const std::string field = r_.Convert533Sfd7To539(s);
    ASSERT_EQ(r_.Convert539To533Sfd7(field), s) << s << " " << field;
  }
}

}  // namespace
}  // namespace vellory
