// The character set of a record: detection, the two set properties, their
// error, the dispatch of a whole-record conversion and the bidirectional
// controls.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "testing/command_output.h"
#include "testing/iso2709_record.h"

namespace vellory {
namespace {

using testing::BuildRecord;

// A record with leader/09 blank whose 245 holds `data`.
std::string RecordWith(const std::string& data, char leader09 = ' ') {
  std::string leader = "00000nam a2200000 a 4500";
  leader[9] = leader09;
  return BuildRecord({{"001", "ocm1"},
                      {"245",
                       "10\x1F"
                       "a" +
                           data}},
                     leader);
}

TEST(CharacterizeCharacterSet, Table) {
  struct Case {
    const char* Name;
    std::string Data;
    char Leader09;
    std::string Expected;
  };
  const std::vector<Case> cases = {
      {"superscript and escape", "a\xC2x\x1Bp2\x1Bs", ' ', "O"},
      {"superscript and a legacy-only octet", "a\xC2x\xD0y", ' ', "V"},
      {"superscript alone", "a\xC2x", ' ', "Y"},
      {"script l alone", "a\xBEx", ' ', "X"},
      {"script l and escape", "a\xBEx\x1B(B", ' ', "O"},
      {"legacy-only octet and escape", "a\xD0x\x1B(B", ' ', "X"},
      {"legacy-only octet alone", "a\xD0x", ' ', "V"},
      {"plain ASCII", "The harbour", ' ', "M"},
      {"carriage return and line feed", "line\r\nnext", ' ', "M Illegal character(s): 10 13"},
      {"octets 29 to 31 are MARC's own", "x\x1Dy\x1Ez", ' ', "M"},
      // The sharp s (199) and the euro sign (200) of MARC-8.
      {"sharp s",
       "Stra\xC7"
       "e",
       ' ', "M"},
      {"euro sign",
       "\xC8"
       "5",
       ' ', "M"},
      {"non-sort marks and joiners", "\x88The\x89 x\x8D\x8E", ' ', "M"},
      {"illegal octets listed in order", "\x7F\x91\xFF\xCE", ' ', "M Illegal character(s): 127 145 206 255"},
      {"UTF-8 under a blank leader/09",
       "Kj\xC3\xB8"
       "benhavn",
       ' ', "U"},
      {"leader/09 a", "a\xC2x", 'a', "U"},
      // MARC-8's marks stand before their letters: not UTF-8.
      {"MARC-8 marks",
       "\xE2"
       "ete",
       ' ', "M"},
  };
  Utf8MarcRecordClass r;
  for (const Case& c : cases)
    EXPECT_EQ(r.CharacterizeCharacterSet(RecordWith(c.Data, c.Leader09)), c.Expected) << c.Name;
}

TEST(CharacterizeCharacterSet, EveryOctetCountsWhereverItStands) {
  // Each octet value among plain text, at every place of a text long enough
  // to be read sixteen octets at a time and then one by one: it gives the
  // same answer as at the start, and the octets 29 to 126 the answer of
  // plain ASCII.
  Utf8MarcRecordClass r;
  const std::string plain(45, 'w');
  for (int v = 1; v < 256; ++v) {
    std::string first = plain;
    first[0] = static_cast<char>(v);
    const std::string expected = r.CharacterizeCharacterSet(RecordWith(first));
    if (v >= 29 && v <= 126) EXPECT_EQ(expected, "M") << v;
    for (size_t at = 1; at < plain.size(); ++at) {
      std::string text = plain;
      text[at] = static_cast<char>(v);
      ASSERT_EQ(r.CharacterizeCharacterSet(RecordWith(text)), expected) << "octet " << v << " at " << at;
    }
  }
}

TEST(CharacterizeCharacterSet, EmptyArgumentLooksAtTheRecordRead) {
  Utf8MarcRecordClass r;
  r.MarcRecordIn(RecordWith("plain", 'a'));
  EXPECT_EQ(r.CharacterizeCharacterSet(""), "U");
  r.MarcRecordIn(RecordWith("plain"));
  EXPECT_EQ(r.CharacterizeCharacterSet(""), "M");
}

TEST(CharacterSetProperties, LetsAndTheirError) {
  Utf8MarcRecordClass r;
  try {
    r.CharacterSetIn("m");
    FAIL() << "no error";
  } catch (const MarcClassError& e) {
    EXPECT_EQ(e.Number(), 380);
    EXPECT_EQ(e.Source(), "MarcClass");
    EXPECT_EQ(e.Description(), "Invalid value for CharacterSetIn property");
  }
  EXPECT_EQ(r.CharacterSetInDefault(), "U");
  for (const char* bad : {"", " U"}) EXPECT_THROW(r.CharacterSetIn(bad), MarcClassError) << bad;
  try {
    r.CharacterSetOut("");
    FAIL() << "no error";
  } catch (const MarcClassError& e) {
    EXPECT_EQ(e.Number(), 380);
    EXPECT_EQ(e.Description(), "Invalid value for CharacterSetOut property: ");
  }
  EXPECT_EQ(r.CharacterSetOut(), "U");

  r.CharacterSetOut("y");
  EXPECT_EQ(r.CharacterSetOut(), "M");
  EXPECT_FALSE(r.Utf8Mode());
  r.CharacterSetOut("ULC");
  EXPECT_TRUE(r.UlcVariant());
  EXPECT_TRUE(r.Utf8Mode());
  r.CharacterSetOut("M");  // another set keeps the variant
  EXPECT_TRUE(r.UlcVariant());
  r.CharacterSetOut("ulc");
  EXPECT_FALSE(r.UlcVariant());
  r.CharacterSetOut("ULC");
  r.CharacterSetOut(" ULC");
  EXPECT_EQ(r.CharacterSetOut(), "U");
  EXPECT_FALSE(r.UlcVariant());
  // Before any record, "L" is only a setting.
  r.CharacterSetOut("L");
  EXPECT_EQ(r.CharacterSetOut(), "L");
  r.CharacterSetOut("U");
}

TEST(CharacterSetProperties, WindowsCodePageIsRefusedForARecordHeldInAnotherSet) {
  Utf8MarcRecordClass r;
  r.MarcRecordIn(
      RecordWith("Kj\xC3\xB8"
                 "benhavn",
                 'a'));
  const std::string before = r.MarcRecordOut();
  try {
    r.CharacterSetOut("L");
    FAIL() << "no error";
  } catch (const MarcClassError& e) {
    EXPECT_EQ(e.Description(), "Invalid value for CharacterSetOut property: L");
  }
  EXPECT_EQ(r.CharacterSetOut(), "U");
  EXPECT_EQ(r.MarcRecordOut(), before);
  r.NewRecord("a", "m");
  EXPECT_THROW(r.CharacterSetOut("L"), MarcClassError);
}

TEST(CharacterSetProperties, ReadingOrder) {
  Utf8MarcRecordClass r;
  // Leader/09 "a" wins over the configured input set.
  r.CharacterSetIn("V");
  r.MarcRecordIn(RecordWith("plain", 'a'));
  EXPECT_EQ(r.CharacterSetIn(), "U");
  EXPECT_EQ(r.CharacterEncodingScheme(), "a");
  // A configured set is taken without detection.
  r.MarcRecordIn(RecordWith("a\xC2x"));
  EXPECT_EQ(r.CharacterSetIn(), "V");
  // "U" asks for detection.
  r.CharacterSetIn("U");
  r.MarcRecordIn(RecordWith("a\xC2x\x1Bp2\x1Bs"));
  EXPECT_EQ(r.CharacterSetIn(), "O");
  r.MarcRecordIn(RecordWith("a\xBEx"));
  EXPECT_EQ(r.CharacterSetIn(), "V");  // "X" is read as "V"
  r.MarcRecordIn(RecordWith("a\xC2x"));
  EXPECT_EQ(r.CharacterSetIn(), "M");  // "Y" is read as "M"
  r.MarcRecordIn(
      RecordWith("Kj\xC3\xB8"
                 "benhavn"));
  EXPECT_EQ(r.CharacterSetIn(), "U");
  // The wanted output set is kept across reads, the variant too.
  r.CharacterSetOut("ULC");
  r.MarcRecordIn(RecordWith("plain", 'a'));
  EXPECT_EQ(r.CharacterSetOut(), "U");
  EXPECT_TRUE(r.UlcVariant());
  // A refused record leaves the set it found.
  r.MarcRecordIn(RecordWith("a\xC2x"));
  const std::string set = r.CharacterSetIn();
  r.MarcRecordIn("not a record");
  EXPECT_EQ(r.CharacterSetIn(), set);
}

TEST(CharacterSetProperties, AnUnchangedSetConvertsNothing) {
  Utf8MarcRecordClass r;
  r.MarcRecordIn(
      RecordWith("Kj\xC3\xB8"
                 "benhavn",
                 'a'));
  const std::string before = r.MarcRecordOut();
  r.CharacterSetOut("U");
  EXPECT_FALSE(r.MarcRecordTranslated());
  EXPECT_EQ(r.MarcRecordOut(), before);
  // A pair whose conversion changes no field leaves MarcRecordTranslated
  // false; one that changes a field sets it.
  r.MarcRecordIn(RecordWith("plain", 'a'));
  r.CharacterSetOut("M");
  EXPECT_FALSE(r.MarcRecordTranslated());
  r.CharacterSetOut("U");
  r.MarcRecordIn(
      RecordWith("Kj\xC3\xB8"
                 "benhavn",
                 'a'));
  r.CharacterSetOut("M");
  EXPECT_TRUE(r.MarcRecordTranslated());
}

TEST(BidirectionalControls, FollowTheMode) {
  Utf8MarcRecordClass r;
  using Getter = std::string (Utf8MarcRecordClass::*)() const;
  const struct {
    Getter Get;
    const char* Octets;
  } controls[] = {
      {&Utf8MarcRecordClass::MarcRightToLeftMarker, "\xE2\x80\x8F"},
      {&Utf8MarcRecordClass::MarcLeftToRightMarker, "\xE2\x80\x8E"},
      {&Utf8MarcRecordClass::MarcLeftToRightEmbedding, "\xE2\x80\xAA"},
      {&Utf8MarcRecordClass::MarcRightToLeftEmbedding, "\xE2\x80\xAB"},
      {&Utf8MarcRecordClass::MarcPopDirectionalFormatting, "\xE2\x80\xAC"},
      {&Utf8MarcRecordClass::MarcLeftToRightOverride, "\xE2\x80\xAD"},
      {&Utf8MarcRecordClass::MarcRightToLeftOverride, "\xE2\x80\xAE"},
  };
  for (const char* set : {"U", "M", "O", "V", "L", "U"}) {
    r.CharacterSetOut(set);
    for (const auto& c : controls) EXPECT_EQ((r.*c.Get)(), r.Utf8Mode() ? c.Octets : "") << set;
  }
}

TEST(CharacterSetTool, DetectInAndOut) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vellory-charset-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "three.mrc";
  {
    std::ofstream out(file, std::ios::binary);
    out << RecordWith("plain") << RecordWith("a\xC2x\x1Bp2\x1Bs")
        << RecordWith(
               "Kj\xC3\xB8"
               "benhavn",
               'a');
  }
  const std::string tool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc -q ";
  std::string output;
  EXPECT_EQ(CommandStatus(tool + "-n --detect '" + file.string() + "'", output), 0);
  EXPECT_EQ(output, "record 1: M\nrecord 2: O\nrecord 3: U\n3 records read: 3 accepted, 0 refused\n");
  EXPECT_EQ(CommandStatus(tool + "--in m '" + file.string() + "'", output), 2);
  EXPECT_EQ(output, "vellory-marc: Invalid value for CharacterSetIn property\n");
  EXPECT_EQ(CommandStatus(tool + "--out L '" + file.string() + "'", output), 2);
  EXPECT_EQ(output, "vellory-marc: Invalid value for CharacterSetOut property: L\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vellory
