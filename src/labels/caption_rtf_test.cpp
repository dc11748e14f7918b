/*
 * Checks four of the caption conversions against tables of input and expected output. Each test
 * walks its own table and calls one function directly, so the rows share no state and their order
 * does not matter. The expected strings pin down which malformed input is kept, replaced or cut.
 */
#include "labels/caption_rtf.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

struct Case {
  const char* In;
  const char* Out;
};

// The conversion walks from the end and never looks at a replacement again, so "&amp;lt;" stops at
// "&lt;". A blank ends a reference but stays in the text, while ";" is consumed. "&#162;" stays
// because that character's row is matched by name only.
TEST(CaptionRtfTest, EntitiesToRtf) {
  const Case cases[] = {
      {"", ""},
      {"a{b}c", "a\\u123?b\\u125?c"},
      {"one\r\ntwo\nthree", "onetwothree"},
      {"back\\slash \\b1 bold", "back\\slash \\b1 bold"},
      {"Smith&amp;Jones", "Smith&Jones"},
      {"A & B", "A & B"},
      {"A &nosuch; B", "A &nosuch; B"},
      {"Caf&eacute;", "Caf\\u233?"},
      {"Caf&#233;", "Caf\\u233?"},
      {"Caf&eacute", "Caf\\u233?"},
      {"Caf&eacute au lait", "Caf\\u233? au lait"},
      {"&euml;&#235;&#254;&#218;&#250;", "\\u235?\\u235?\\u254?\\u218?\\u250?"},
      {"&Eacute;&EACUTE;", "\\u201?&EACUTE;"},
      {"it&rsquo;s &rsaquo;x&shy;y &times; 2", "it\"s 'xy x 2"},
      {"a&mdash;b&ndash;c&nbsp;d", "a--b-c d"},
      {"&xE9;", "\\u233?"},
      {"&x41 B", "\\u65? B"},
      {"&x;", "\\u0?"},
      {"&#xE9; &#8364; &#162;", "&#xE9; &#8364; &#162;"},
      {"&amp;lt;", "&lt;"},
      {"&laquo;Q&raquo;", "\"Q\""},
      // Beyond the basic plane: a surrogate pair, signed 16-bit values.
      {"&x1F600;", "\\u-10179?\\u-8704?"},
      {"&xFFFD;", "\\u-3?"},
      // No such character: left as it is.
      {"&x110000;", "&x110000;"},
      {"&x123456789ABCDEF0;", "&x123456789ABCDEF0;"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the streamed input tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(EntitiesToRtf(c.In), c.Out) << c.In;
}

// Closing tags take their codes from a stack, so nested bold and italic end in reverse order; with
// the stack empty, "</b>" is kept. Bold is tested before italic, so "bold italic" gives bold
// alone.
TEST(CaptionRtfTest, MarkupToRtf) {
  const Case cases[] = {
      {"", ""},
      {"{i1}Title{i0} and {b1}x{b0}", "\\i1 Title\\i0  and \\b1 x\\b0 "},
      {"<emph render=\"italic\">word</emph>", "\\i1 word\\i0 "},
      {"<emph render=\"bold\"><emph render=\"italic\">w</emph></emph>", "\\b1 \\i1 w\\i0 \\b0 "},
      {"<title><emph render='italic'>w</emph></title>", "\\i1 w\\i0 "},
      {"<emph render=\"underline\">w</emph>", "w"},
      {"a</b> c", "a</b> c"},
      {"a <emph render='bold'>b <lb/>c</emph> d", "a \\b1 b c d"},
      {"x < y <emph render='bold'>z", "x z"},
      {"x <no end", "x <no end"},
      {"<emph render='bold italic'>w</emph>", "\\b1 w\\b0 "},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkupToRtf(c.In), c.Out) << c.In;
}

TEST(CaptionRtfTest, TextForMeasuring) {
  // A hexadecimal escape in a literal takes in every hex digit after it, so a new row needs a
  // split literal where a digit or a letter from a to f follows one.
  const Case cases[] = {
      {"", ""},
      {"{a}", "{a}"},
      {"&eacute;&eacute;&eacute;&eacute;&eacute;x", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x"},
      {"Caf\\u233? au lait", "Caf\xC3\xA9 au lait"},
      {"Negative \\u-3? too", "Negative \xEF\xBF\xBD too"},
      {"\\u20013?\\u25991?", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"\\u-10179?\\u-8704? pair", "\xF0\x9F\x98\x80 pair"},
      {"\\u-10179? lone, \\u-8704? low", "k lone, k low"},
      {"\\u7? bell, \\u65536? big, \\ul under", "k bell, k big, kunder"},
      {"cut \\uend", "cut "},
      {"\\b1 Bold\\b0 ", "\\b1 Bold\\b0 "},
  };
  for (const Case& c : cases) EXPECT_EQ(TextForMeasuring(c.In), c.Out) << c.In;
}

TEST(CaptionRtfTest, RtfEscapesToUtf8) {
  const Case cases[] = {
      {"Bo\\u238?te", "Bo\xC3\xAEte"},
      {"\\u8364? and \\u-10179?\\u-8704?", "\xE2\x82\xAC and \xF0\x9F\x98\x80"},
      {"\\u-10179? lone, \\u12 open, \\b1 code", "\\u-10179? lone, \\u12 open, \\b1 code"},
  };
  for (const Case& c : cases) EXPECT_EQ(RtfEscapesToUtf8(c.In), c.Out) << c.In;
}

}  // namespace
}  // namespace vellory
