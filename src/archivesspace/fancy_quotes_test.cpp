/*
 * Checks the quote table against literal UTF-8 octets: its rows, the replacements in a title, the
 * angle-bracket test, and the order and extent of the reported contexts.
 */
#include "archivesspace/fancy_quotes.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(FancyQuoteTable, FourteenRowsOfThreeOctets) {
  FancyQuoteTable t;
  t.Build();
  // The second call must add nothing, or the count below would be 28.
  t.Build();
  ASSERT_EQ(t.Rows().size(), 14u);
  for (const FancyQuoteRow& r : t.Rows()) EXPECT_EQ(r.Utf8Length, 3) << r.CharacterName;
  EXPECT_EQ(t.Rows()[4].Utf8Form, "\xE2\x80\x94");
  EXPECT_EQ(t.Rows()[4].Replacement, "--");
  EXPECT_EQ(t.Rows()[13].CharacterName, "horizontal ellipsis");
}

TEST(FancyQuoteTable, Clean) {
  FancyQuoteTable t;
  t.Build();
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {
      {"1952\xE2\x80\x94"
       "1960",
       "1952--1960"},
      {"Wait\xE2\x80\xA6", "Wait..."},
      {"\xE2\x80\x9CSunday\xE2\x80\x9D series", "\"Sunday\" series"},
      {"O\xE2\x80\x99"
       "Brien \xE2\x80\x93 \xE2\x80\x9E"
       "x",
       "O'Brien - \"x"},
      {"a\xC2\xA0"
       "b\xE2\x80\xA2",
       "a\xC2\xA0"
       "b\xE2\x80\xA2"},  // outside the table
      {"", ""},
      {"x", "x"},
      {"\xE2\x80\x94", "--"},
  };
  // No case holds a "<", so without the skip each title would come back unchanged.
  for (const Case& c : cases) EXPECT_EQ(t.Clean(c.In, true, nullptr), c.Out) << c.In;
}

TEST(FancyQuoteTable, AngleBracketTestAndHits) {
  FancyQuoteTable t;
  t.Build();
  std::vector<FancyQuoteHit> hits;
  const std::string curly = "\xE2\x80\x9Cword\xE2\x80\x9D";
  EXPECT_EQ(t.Clean(curly, false, &hits), curly);
  EXPECT_TRUE(hits.empty());
  const std::string tagged = "<emph>" + curly + "</emph>";
  // The closing quote lands at offset 11 of the 19 cleaned octets, so its context is the 8 that
  // remain, under the limit of 40.
  EXPECT_EQ(t.Clean(tagged, false, &hits), "<emph>\"word\"</emph>");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].Row->CharacterName, "right double quote");  // the later position first
  EXPECT_EQ(hits[0].Context, "\"</emph>");
  EXPECT_EQ(hits[1].Row->CharacterName, "left double quote");
  EXPECT_EQ(hits[1].Context, "\"word\"</emph>");
}

TEST(FancyQuoteTable, ContextKeepsWholeCharacters) {
  FancyQuoteTable t;
  t.Build();
  std::vector<FancyQuoteHit> hits;
  // The dash becomes two octets, so with the 38 letters the limit of 40 falls exactly before the
  // two-octet character and the context needs no shortening.
  std::string title = "\xE2\x80\x94" + std::string(38, 'a') + "\xC3\xA9z";
  t.Clean(title, true, &hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Context, "--" + std::string(38, 'a'));
}

}  // namespace
}  // namespace vellory
