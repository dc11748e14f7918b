// The text source read in pieces gives the same lines as the whole file
// decoded at once, whatever the size of the pieces: characters, CR LF pairs
// and the byte-order mark cut by a piece's end included.
#include "labels/text_source_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "labels/rtf_prototype.h"
#include "platform/encoding.h"
#include "testing/label_run_fixture.h"
#include "text/rtf_escapes.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

// The whole text decoded, then split into lines.
std::vector<std::string> WholeLines(std::string_view octets) {
  std::string text = DecodeToRtfAscii(octets, DetectTextEncoding(octets));
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

// The octets in hexadecimal, for messages.
std::string Hex(std::string_view octets) {
  std::string out;
  for (char c : octets) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 0xF];
    out += ' ';
  }
  return out;
}

std::vector<std::string> StreamedLines(TextSourceFile& f) {
  std::vector<std::string> lines;
  while (!f.AtEnd()) lines.emplace_back(f.NextLine());
  EXPECT_EQ(f.NextLine(), "");
  return lines;
}

TEST(TextSourceFile, PiecesGiveTheLinesOfTheWholeFile) {
  testing::ScratchFolder dir;
  std::vector<std::string> sources = {
      "",
      "one line without an end",
      "a\r\nb\r\n",
      "a\rb\nc\r\n\r\nd",
      "\xEF\xBB\xBF"
      "Caf\xC3\xA9\tM\xC3\xBCller\r\n\xF0\x9F\x93\xA6 box\r\n",  // UTF-8 with a mark
      "Caf\xE9\r\nna\xEFve\r",                                   // Windows-1252
      "ascii first\r\n" + std::string(100, 'x') + "\r\n\xC3\xA9 late\r\n",
      "\r\n\r\n\r\n",
  };
  for (const std::string& file : {std::string("accents_utf8.txt"), std::string("accents_cp1252.txt"),
                                  std::string("directives.txt"), std::string("tab_header.txt")}) {
    std::ifstream in(fs::path(VELLORY_TESTDATA_DIR) / "labels" / file, std::ios::binary);
    sources.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (size_t s = 0; s < sources.size(); ++s) {
    const fs::path path = dir.Path() / ("source" + std::to_string(s) + ".txt");
    testing::WriteAll(path, sources[s]);
    const auto want = WholeLines(sources[s]);
    for (size_t piece : {1u, 2u, 3u, 5u, 7u, 64u, 0u}) {
      TextSourceFile::SetPieceSizeForTesting(piece);
      TextSourceFile f;
      ASSERT_TRUE(f.Open(path.string()));
      EXPECT_EQ(f.Encoding(), DetectTextEncoding(sources[s])) << s << " " << piece;
      EXPECT_EQ(StreamedLines(f), want) << "source " << s << ", pieces of " << piece;
      // Again from the start, passing over the second line.
      f.Rewind();
      f.SkipLineNumber(2);
      auto skipped = want;
      if (skipped.size() >= 2) skipped.erase(skipped.begin() + 1);
      // When the passed-over line is the last, the read before the end
      // finds nothing more and gives "".
      if (want.size() == 2) skipped.push_back("");
      EXPECT_EQ(StreamedLines(f), skipped) << "source " << s << ", pieces of " << piece;
      TextSourceFile m;
      m.OpenFromOctets(sources[s]);
      EXPECT_EQ(StreamedLines(m), want) << "source " << s;
    }
  }
  TextSourceFile::SetPieceSizeForTesting(0);
  TextSourceFile missing;
  EXPECT_FALSE(missing.Open((dir.Path() / "missing.txt").string()));
  EXPECT_FALSE(missing.Open(dir.Path().string()));  // a folder
}

// A line read into the caller's string is the line NextLine gives, and it
// tells whether it holds "{", "<" or "&": a sign anywhere in lines of every
// length to 34, with or without an accent before or after it, read in
// pieces that cut it anywhere; a sign on the next line, or on a line passed
// over, is not the line's.
TEST(TextSourceFile, LinesReadIntoTheCallersStringTellWhetherTheyHoldMarkupSigns) {
  testing::ScratchFolder dir;
  const fs::path path = dir.Path() / "signs.txt";
  for (const char sign : {'{', '<', '&'}) {
    for (const std::string& accent : {std::string(), std::string("\xC3\xA9"), std::string("\x01")}) {
      for (size_t length = 0; length <= 34; ++length) {
        for (size_t at = 0; at <= length; at += (length > 20 ? 3 : 1)) {
          const std::string head(at, 'x'), tail(length - at, 'y');
          const std::string signed_ = head + sign + tail;
          const std::string octets = "skipped " + std::string(1, sign) + "\n" + tail + accent + "\r\n" + accent +
                                     signed_ + "\r" + signed_ + accent + "\n" + head + "\n" + std::string(1, sign);
          testing::WriteAll(path, octets);
          for (size_t piece : {0u, 3u, 16u}) {
            TextSourceFile::SetPieceSizeForTesting(piece);
            TextSourceFile plain, into;
            ASSERT_TRUE(plain.Open(path.string()));
            ASSERT_TRUE(into.Open(path.string()));
            plain.SkipLineNumber(1);
            into.SkipLineNumber(1);
            std::string line = "left from before";
            for (const bool want : {false, true, true, false, true}) {
              const std::string expected(plain.NextLine());
              bool signs = !want;
              into.NextLineInto(line, signs);
              EXPECT_EQ(line, expected) << Hex(octets) << " in pieces of " << piece;
              EXPECT_EQ(signs, want) << Hex(octets) << " line " << expected << " in pieces of " << piece;
            }
            EXPECT_TRUE(into.AtEnd());
            bool signs = true;
            into.NextLineInto(line, signs);
            EXPECT_EQ(line, "");
            EXPECT_FALSE(signs);
          }
        }
      }
    }
  }
  TextSourceFile::SetPieceSizeForTesting(0);
}

// The encoding found piece by piece is that of the whole file wherever a
// piece's end cuts a character: characters of two to four octets, a lead
// octet without its continuation, a continuation without its lead, several
// characters in a row, each at every place around the ends of pieces of 1
// to 9 octets, followed by nothing, ASCII or another character.
TEST(TextSourceFile, EncodingIsThatOfTheWholeWhereverAPieceEndCutsACharacter) {
  testing::ScratchFolder dir;
  const std::string characters[] = {
      "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x93\xA6", "\xC3", "\xA9", "\xE2\x82", "\xC3\xA9\xE2\x82\xAC\xC3\xBC"};
  const std::string tails[] = {"", "x", "xyz", "\xC3\xA9", "\xE2\x82\xAC tail"};
  const fs::path path = dir.Path() / "source.txt";
  for (const std::string& ch : characters) {
    for (size_t at = 0; at <= 12; ++at) {
      for (const std::string& tail : tails) {
        const std::string octets = std::string(at, 'a') + ch + tail;
        testing::WriteAll(path, octets);
        for (size_t piece = 1; piece <= 9; ++piece) {
          TextSourceFile::SetPieceSizeForTesting(piece);
          TextSourceFile f;
          ASSERT_TRUE(f.Open(path.string()));
          EXPECT_EQ(f.Encoding(), DetectTextEncoding(octets)) << Hex(octets) << ", pieces of " << piece;
        }
      }
    }
  }
  TextSourceFile::SetPieceSizeForTesting(0);
}

// A workbook (zip signature) or binary data (a NUL octet) chosen as a text
// file is recognised whatever the size of the pieces it is read in; control
// characters other than TAB never reach a line, and the lines that held
// them are counted.
TEST(TextSourceFile, WorkbooksBinaryDataAndControlCharacters) {
  testing::ScratchFolder dir;
  const struct {
    std::string Octets;
    TextSourceContent Content;
  } cases[] = {
      {std::string("PK\x03\x04\x14\0\x02\0rest", 12), TextSourceContent::Workbook},
      {std::string("PK\x05\x06", 4) + std::string(18, '\0'), TextSourceContent::Workbook},
      {std::string("1\t1\tLetters\r\n\x01\x02\0\xFF", 17), TextSourceContent::Binary},
      {"PK is a text\r\n", TextSourceContent::Text},
      {"PK\x03", TextSourceContent::Text},
      {"1\t1\tLet\x01ters\x7F\r\n1\t2\tMinutes\r\n\x0C\x1B[0m1\t3\tDiaries\x1A", TextSourceContent::Text},
  };
  for (const auto& c : cases) {
    const fs::path path = dir.Path() / "source.txt";
    testing::WriteAll(path, c.Octets);
    for (size_t piece : {1u, 3u, 0u}) {
      TextSourceFile::SetPieceSizeForTesting(piece);
      TextSourceFile f;
      ASSERT_TRUE(f.Open(path.string()));
      EXPECT_EQ(f.Content(), c.Content) << c.Octets << " in pieces of " << piece;
      TextSourceFile m;
      m.OpenFromOctets(c.Octets);
      EXPECT_EQ(m.Content(), c.Content) << c.Octets;
    }
  }
  TextSourceFile::SetPieceSizeForTesting(0);
  TextSourceFile f;
  f.OpenFromOctets(cases[5].Octets);
  EXPECT_EQ(StreamedLines(f), (std::vector<std::string>{"1\t1\tLetters", "1\t2\tMinutes", "[0m1\t3\tDiaries"}));
  EXPECT_EQ(f.LinesWithControlCharacters(), 2);
  f.Rewind();
  EXPECT_EQ(f.LinesWithControlCharacters(), 0);
}

// Lines are read in runs of plain octets: a control code, DEL, a non-ASCII
// character or a TAB anywhere in a long line (before, across and after each
// run of 16 octets) gives the same line as decoding the whole and leaving
// the control codes out.
TEST(TextSourceFile, OctetsThatStopAPlainRunAnywhereInALongLine) {
  const struct {
    std::string Octets, Text;  // what stands in the file, what the line holds
    bool Control;
  } specials[] = {{"\x01", "", true},
                  {"\x7F", "", true},
                  {"\x1F", "", true},
                  {"\t", "\t", false},
                  {"\xC3\xA9", "\\u233?", false},
                  {"\xE2\x82\xAC", "\\u8364?", false},
                  {"\x0B\xC3\xA9", "\\u233?", true}};
  for (const auto& sp : specials) {
    for (size_t at = 0; at <= 40; ++at) {
      const std::string head(at, 'x'), tail(40 - at, 'y');
      const std::string octets = "first\r\n" + head + sp.Octets + tail + "\r\n" + head + tail;
      for (size_t piece : {0u, 7u}) {
        TextSourceFile::SetPieceSizeForTesting(piece);
        TextSourceFile f;
        f.OpenFromOctets(octets);
        EXPECT_EQ(StreamedLines(f), (std::vector<std::string>{"first", head + sp.Text + tail, head + tail}))
            << sp.Octets << " at " << at;
        EXPECT_EQ(f.LinesWithControlCharacters(), sp.Control ? 1 : 0);
      }
    }
  }
  TextSourceFile::SetPieceSizeForTesting(0);
}

// Every character of two UTF-8 octets and every Windows-1252 octet from
// 0x80 becomes the escape AppendRtfUnicodeEscape writes for it.
TEST(TextSourceFile, EachNonAsciiCharacterBecomesItsEscape) {
  for (char32_t cp = 0x80; cp < 0x800; ++cp) {
    const std::string octets = {'a', static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 'b'};
    std::string want = "a";
    AppendRtfUnicodeEscape(want, cp);
    want += 'b';
    TextSourceFile f;
    f.OpenFromOctets(octets);
    ASSERT_EQ(f.Encoding(), TextEncoding::Utf8);
    EXPECT_EQ(f.NextLine(), want) << static_cast<uint32_t>(cp);
  }
  for (int c = 0x80; c <= 0xFF; ++c) {
    const std::string octets = {'a', static_cast<char>(c), 'b'};
    std::string want = "a";
    AppendRtfUnicodeEscape(want, Windows1252ToUnicode(static_cast<unsigned char>(c)));
    want += 'b';
    TextSourceFile f;
    f.OpenFromOctets(octets);
    ASSERT_EQ(f.Encoding(), TextEncoding::Windows1252);
    EXPECT_EQ(f.NextLine(), want) << c;
  }
}

// Short lines and the last octets of a line (fewer than 16 after a stop)
// are read like the rest: a special octet anywhere in lines of every length
// up to 34, each line ending in a non-ASCII character, and a file whose
// first non-ASCII octet stands anywhere up to 40.
TEST(TextSourceFile, StopsInShortLinesAndNearTheEnd) {
  const struct {
    std::string Octets, Text;
    bool Control;
  } specials[] = {{"\x01", "", true},
                  {"\xC3\xA9", "\\u233?", false},
                  {"\xE2\x82\xAC", "\\u8364?", false},
                  {"\xF0\x9F\x93\xA6", "\\u-10179?\\u-8986?", false}};
  for (const auto& sp : specials) {
    for (size_t length = 0; length <= 34; ++length) {
      for (size_t at = 0; at <= length; ++at) {
        const std::string head(at, 'x'), tail(length - at, 'y');
        const std::string octets = head + sp.Octets + tail + "\xC3\xBC\n" + tail + "\xC3\xA9";
        TextSourceFile f;
        f.OpenFromOctets(octets);
        EXPECT_EQ(StreamedLines(f), (std::vector<std::string>{head + sp.Text + tail + "\\u252?", tail + "\\u233?"}))
            << sp.Octets << " at " << at << " of " << length;
        EXPECT_EQ(f.LinesWithControlCharacters(), sp.Control ? 1 : 0);
      }
    }
  }
  testing::ScratchFolder dir;
  const fs::path path = dir.Path() / "late.txt";
  for (size_t at = 0; at <= 40; ++at) {
    for (const std::string& bad : {std::string("\xC3\xA9"), std::string("\xC3("), std::string("\xE9")}) {
      const std::string octets = std::string(at, 'x') + bad + "\r\n" + std::string(40 - at, 'y');
      testing::WriteAll(path, octets);
      for (size_t piece : {0u, 5u, 16u}) {
        TextSourceFile::SetPieceSizeForTesting(piece);
        TextSourceFile f;
        ASSERT_TRUE(f.Open(path.string()));
        EXPECT_EQ(f.Encoding(), DetectTextEncoding(octets)) << at << " in pieces of " << piece;
        EXPECT_EQ(f.Encoding(), bad == "\xC3\xA9" ? TextEncoding::Utf8 : TextEncoding::Windows1252);
      }
    }
  }
  TextSourceFile::SetPieceSizeForTesting(0);
}

// A line without control codes is given as its octets stand; a line with
// them is decoded and counted, as NextLine gives it. Pieces of every size
// cut the lines anywhere.
TEST(TextSourceFile, LineOctetsStandAsTheyAreUnlessControlCodesAreLeftOut) {
  testing::ScratchFolder dir;
  const std::string octets = "Caf\xC3\xA9\tM\xC3\xBCller\r\nplain line\r\n\x01\xC3\xA9t\xC3\xA9\r\n\r\n" +
                             std::string(40, 'x') + "\xF0\x9F\x93\xA6\n\xC3\xA9\x7F\rlast \xC3\xBC";
  const std::vector<std::string> want = {"Caf\xC3\xA9\tM\xC3\xBCller",
                                         "plain line",
                                         "\\u233?t\\u233?",
                                         "",
                                         std::string(40, 'x') + "\xF0\x9F\x93\xA6",
                                         "\\u233?",
                                         "last \xC3\xBC"};
  const fs::path path = dir.Path() / "octets.txt";
  testing::WriteAll(path, octets);
  for (size_t piece : {1u, 2u, 3u, 5u, 7u, 16u, 64u, 0u}) {
    TextSourceFile::SetPieceSizeForTesting(piece);
    TextSourceFile f;
    ASSERT_TRUE(f.Open(path.string()));
    std::vector<std::string> lines;
    while (!f.AtEnd()) lines.emplace_back(f.NextLineOctets());
    EXPECT_EQ(lines, want) << "pieces of " << piece;
    EXPECT_EQ(f.LinesWithControlCharacters(), 2);
    // NextLine decodes them all, with the same lines counted.
    f.Rewind();
    EXPECT_EQ(StreamedLines(f),
              (std::vector<std::string>{"Caf\\u233?\tM\\u252?ller", "plain line", "\\u233?t\\u233?", "",
                                        std::string(40, 'x') + "\\u-10179?\\u-8986?", "\\u233?", "last \\u252?"}))
        << "pieces of " << piece;
    EXPECT_EQ(f.LinesWithControlCharacters(), 2);
  }
  TextSourceFile::SetPieceSizeForTesting(0);
}

}  // namespace
}  // namespace vellory
