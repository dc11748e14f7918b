#include "archivesspace/as_text_rtf.h"

#include <gtest/gtest.h>

#include <string>

namespace vellory {
namespace {

struct RtfCase {
  const char* In;
  const char* Out;
};

TEST(Utf8TextToRtf, Table) {
  const RtfCase cases[] = {
      {"plain Title 12", "plain Title 12"},
      {"caf\xC3\xA9", "caf\\u233?"},  // two octets
      {"1952\xE2\x80\x94"
       "1960",
       "1952\\u8212?1960"},                      // three octets
      {"&#x00E9;t\xC3\xA9", "\\u233?t\\u233?"},  // hexadecimal reference
      {"&amp;lt;", "&lt;"},                      // one level only
      {"&amp; &lt;b&gt;", "& <b>"},
      {"Smith & Sons", "Smith & Sons"},                        // ampersand and blank
      {"A&B", "A&B"},                                          // no semicolon after it
      {"&#233; &eacute; &#x00E9", "&#233; &eacute; &#x00E9"},  // other references stay
      {"&#xD800;", "&#xD800;"},                                // a surrogate is no character
      {"<p>One</p><p>Two</p>", "One\\line Two\\line "},
      {"a\tb", "a\tb"},                             // TAB kept for the data file
      {"say \\\"hi\\\"", "say \"hi\""},             // escaped quotes
      {"{b}", "\\u123?b\\u125?"},                   // braces escaped
      {"C:\\temp\\new", "C:\\u92?temp\\u92?new"},   // backslashes escaped
      {"\\par", "\\u92?par"},                       // no control word from data
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},  // emoji: surrogate pair
      {"\xE4\xB8\xAD", "\\u20013?"},
      {"\xEF\xBC\xA1", "\\u-223?"},  // above 32767: signed
      // An octet that is no UTF-8 is the replacement character U+FFFD.
      {"x\x80y", "x\\u-3?y"},    // lone continuation octet
      {"end\xC3", "end\\u-3?"},  // lead octet at the end
      {"\xC3(", "\\u-3?("},      // lead without continuation
  };
  for (const RtfCase& c : cases) EXPECT_EQ(Utf8TextToRtf(c.In), c.Out) << c.In;
}

TEST(Utf8TextToRtf, NoOctetAboveAsciiReachesTheRtf) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  all += "\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80\xED\xA0\x80";
  for (char c : Utf8TextToRtf(all)) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

TEST(EmphTagsToRtf, Table) {
  const RtfCase cases[] = {
      {"The <emph render=\"italic\">Times</emph> index", "The \\i1 Times\\i0  index"},
      {"<emph render=\"bold\">A</emph>", "\\b1 A\\b0 "},
      {"<emph render=\"underline\">A</emph>", "\\b1 A\\b0 "},
      {"<emph>A</emph> and <emph render=\"italic\">B</emph>", "\\b1 A\\b0  and \\i1 B\\i0 "},
      {"{i1}Title{i0}", "\\i Title\\i0 "},
      {"<emph render=\"italic\">open", "\\i1 open"},
      {"<emph render=\"italic\"", "<emph render=\"italic\""},
      {"no tags", "no tags"},
  };
  for (const RtfCase& c : cases) EXPECT_EQ(EmphTagsToRtf(c.In), c.Out) << c.In;
}

TEST(EmphTagsToRtf, AfterUtf8TextToRtfGivesItalicRtf) {
  EXPECT_EQ(EmphTagsToRtf(Utf8TextToRtf("<emph render=\"italic\">Caf\xC3\xA9</emph> {1}")),
            "\\i1 Caf\\u233?\\i0  \\u123?1\\u125?");
}

}  // namespace
}  // namespace vellory
