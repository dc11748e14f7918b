/*
 * Feeds literal JSON to the note parser and its two text helpers and compares what comes back.
 * Parsed notes are checked for type, subnote texts, last content and validity, with escapes
 * decoded or left as written. The comma cutter is called repeatedly on one string, since each call
 * shortens its input.
 */
#include "archivesspace/note_json.h"

#include <gtest/gtest.h>

#include <string>

namespace vellory {
namespace {

TEST(ParseNoteJson, MultipartWithSubnotes) {
  const char* json =
      R"({"jsonmodel_type":"note_multipart","type":"scopecontent","persistent_id":"p1",)"
      R"("publish":true,"subnotes":[{"jsonmodel_type":"note_text","content":"One \"quoted\"","publish":true},)"
      R"({"jsonmodel_type":"note_orderedlist","enumeration":"arabic","items":["a","b"]},)"
      R"({"jsonmodel_type":"note_text","content":"Two","publish":true},)"
      R"({"jsonmodel_type":"note_text","publish":true,"content":"Three\nlines"}]})";
  ParsedNote n = ParseNoteJson(json, false);
  EXPECT_TRUE(n.Valid);
  EXPECT_EQ(n.Type, "scopecontent");
  ASSERT_EQ(n.Subnotes.size(), 3u);  // the list has no content
  EXPECT_EQ(n.Subnotes[0], "One \"quoted\"");
  EXPECT_EQ(n.Subnotes[2], "Three\nlines");  // content as the last key counts too
  // Content holds the last text read, not a joined text: "Two" and the first text are overwritten.
  EXPECT_EQ(n.Content, "Three\nlines");
  // With true the escapes stay as written, so \n remains a backslash and an n.
  ParsedNote native = ParseNoteJson(json, true);
  EXPECT_EQ(native.Subnotes[0], "One \\\"quoted\\\"");
  EXPECT_EQ(native.Subnotes[2], "Three\\nlines");
}

TEST(ParseNoteJson, SinglepartBioghistAndOdd) {
  ParsedNote single = ParseNoteJson(
      R"({"jsonmodel_type":"note_singlepart","type":"abstract","content":["First","Second"],"publish":false})", false);
  EXPECT_EQ(single.Type, "abstract");
  EXPECT_EQ(single.Content, "Second");
  EXPECT_TRUE(single.Subnotes.empty());

  ParsedNote bio = ParseNoteJson(
      R"({"jsonmodel_type":"note_bioghist","label":"Biography","subnotes":[)"
      R"({"jsonmodel_type":"note_text","content":"Born in Fjordhaven."},)"
      R"({"jsonmodel_type":"note_chronology","title":"Life","items":[{"event_date":"1865","events":["Born"]}]}]})",
      false);
  // This note has no "type" key; the type comes from "note_bioghist" without its prefix.
  EXPECT_EQ(bio.Type, "bioghist");
  ASSERT_EQ(bio.Subnotes.size(), 1u);
  EXPECT_EQ(bio.Content, "Born in Fjordhaven.");

  // A "}]" before the subnotes, and keys after a value that is no string.
  ParsedNote odd =
      ParseNoteJson(R"({"label":"x}]","publish":true,"type":"odd","subnotes":[{"content":"\u00e9t\u00e9"}]})", false);
  EXPECT_EQ(odd.Type, "odd");
  ASSERT_EQ(odd.Subnotes.size(), 1u);
  EXPECT_EQ(odd.Subnotes[0], "\xC3\xA9t\xC3\xA9");
}

TEST(ParseNoteJson, EmptyAndBrokenNotes) {
  // Empty input counts as a valid note without content, unlike the cut-off text below.
  ParsedNote empty = ParseNoteJson("", false);
  EXPECT_TRUE(empty.Valid);
  EXPECT_EQ(empty.Type, "");
  EXPECT_EQ(empty.Content, "");

  ParsedNote broken = ParseNoteJson(R"({"type":"odd","content":"cut off)", false);
  EXPECT_FALSE(broken.Valid);
  EXPECT_FALSE(broken.Error.empty());
  EXPECT_EQ(broken.Content, R"({"type":"odd","content":"cut off)");  // nothing lost

  // Well-formed JSON is still invalid here when its top level is an array.
  ParsedNote array = ParseNoteJson(R"(["a"])", false);
  EXPECT_FALSE(array.Valid);
}

TEST(JsonBreakAtComma, CutsOutsideQuotes) {
  std::string text = R"("a,b":"c\",d",rest,more)";
  std::string piece;
  // The commas in "a,b" and after the escaped quote are passed over; the cutting comma lands in
  // neither string.
  JsonBreakAtComma(text, piece);
  EXPECT_EQ(piece, R"("a,b":"c\",d")");
  EXPECT_EQ(text, "rest,more");
  JsonBreakAtComma(text, piece);
  EXPECT_EQ(piece, "rest");
  // With no comma left, the whole rest becomes the piece and the text ends empty.
  JsonBreakAtComma(text, piece);
  EXPECT_EQ(piece, "more");
  EXPECT_EQ(text, "");
  text = "[1,2]";
  JsonBreakAtComma(text, piece);
  EXPECT_EQ(piece, "[1");  // brackets never cut
}

TEST(UnescapeJsonQuotes, OnlyQuotes) { EXPECT_EQ(UnescapeJsonQuotes(R"(a \"b\" \n \r \\)"), R"(a "b" \n \r \\)"); }

}  // namespace
}  // namespace vellory
