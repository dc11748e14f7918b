// Conversions between the single-byte sets: the translation tables, the
// field translator under each of them, 880 pieces, whole records in both
// directions and vellory-marc --out O and --out V.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "marc/record/record_view.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/yield_hook.h"
#include "testing/command_output.h"
#include "testing/file_bytes.h"
#include "testing/iso2709_record.h"
#include "testing/octet_text.h"

namespace vellory {
namespace {

using testing::HexOf;

// An ISO 2709 record with leader/09 blank: not UTF-8.
std::string BuildRecord(const std::vector<std::pair<std::string, std::string>>& fields) {
  return testing::BuildRecord(fields, "00000nam  2200000 a 4500");
}

constexpr int32_t kM2O = 0, kM2V = 1, kO2M = 2, kO2V = 3, kV2M = 4, kV2O = 5;

std::string Esc(const std::string& rest) { return "\x1B" + rest; }

TEST(TranslationTables, Facts) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.TranslationId(), "");
  EXPECT_EQ(r.TranslationTableSize(), 0);
  EXPECT_EQ(r.TranslationTable(), nullptr);

  int32_t id = kV2M;
  r.SetUpTranslation(id);
  EXPECT_EQ(id, kV2M);
  EXPECT_EQ(r.TranslationId(), "V2M");
  EXPECT_EQ(r.TranslationTableSize(), 255);
  const Utf8MarcRecordClass::TranslationEntry* t = r.TranslationTable();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t[195].Replacement, Esc("p3") + Esc("s"));
  EXPECT_EQ(t[190].Replacement, Esc("gb") + Esc("s"));
  EXPECT_EQ(t[191].Replacement, Esc("gc") + Esc("s"));
  EXPECT_EQ(t[160].Replacement, "\xC1");
  EXPECT_EQ(t[221].Replacement, Esc("b)") + Esc("s"));
  EXPECT_FALSE(t[0].Present);
  EXPECT_FALSE(t[145].Present);
  EXPECT_FALSE(t[206].Present);

  // The same id again keeps the table held; a value outside 0 to 5 changes
  // nothing.
  r.SetUpTranslation(id);
  EXPECT_EQ(r.TranslationTable(), t);
  int32_t bad = 6;
  r.SetUpTranslation(bad);
  EXPECT_EQ(r.TranslationId(), "V2M");
  bad = -1;
  r.SetUpTranslation(bad);
  EXPECT_EQ(r.TranslationTable(), t);

  // V2O differs from V2M only in the script small l.
  id = kV2O;
  r.SetUpTranslation(id);
  const Utf8MarcRecordClass::TranslationEntry* v2o = r.TranslationTable();
  for (int o = 0; o < 256; ++o) {
    if (o == 160) continue;
    EXPECT_EQ(v2o[o].Present, t[o].Present) << o;
    EXPECT_EQ(v2o[o].Replacement, t[o].Replacement) << o;
  }
  EXPECT_EQ(v2o[160].Replacement, "\xBE");

  // M2V moves all seven specials; O2V all but 193 (not the script l of
  // "O"), which it finds at 190.
  id = kM2V;
  r.SetUpTranslation(id);
  for (int o = 192; o <= 198; ++o) EXPECT_TRUE(r.TranslationTable()[o].Present) << o;
  id = kO2V;
  r.SetUpTranslation(id);
  EXPECT_TRUE(r.TranslationTable()[190].Present);
  EXPECT_FALSE(r.TranslationTable()[193].Present);
  for (int o : {192, 194, 195, 196, 197, 198}) EXPECT_TRUE(r.TranslationTable()[o].Present) << o;
  // M2O and O2M exchange the script small l and nothing else.
  for (const auto& [which, from, to] : {std::tuple{kM2O, 193, "\xBE"}, std::tuple{kO2M, 190, "\xC1"}}) {
    int32_t w = which;
    r.SetUpTranslation(w);
    for (int o = 0; o < 256; ++o) EXPECT_EQ(r.TranslationTable()[o].Present, o == from) << which << " " << o;
    EXPECT_EQ(r.TranslationTable()[from].Replacement, to);
  }
}

struct FieldCase {
  const char* Name;
  int32_t Table;
  std::string In;
  std::string Out;  // equal to In: the text is left and changed stays false
};

// Each case's text through `translate` with the case's table set up: the
// text it gives, and whether it says it changed it.
void ExpectTranslated(const std::vector<FieldCase>& cases,
                      void (Utf8MarcRecordClass::*translate)(std::string&, bool&)) {
  Utf8MarcRecordClass r;
  for (const FieldCase& c : cases) {
    int32_t id = c.Table;
    r.SetUpTranslation(id);
    std::string text = c.In;
    bool changed = false;
    (r.*translate)(text, changed);
    EXPECT_EQ(HexOf(text), HexOf(c.Out)) << c.Name;
    EXPECT_EQ(changed, c.In != c.Out) << c.Name;
  }
}

TEST(TranslateFieldTextLegacy, Cases) {
  const std::string d = "\x1F";
  const std::string s = Esc("s");
  const std::vector<FieldCase> cases = {
      {"subscript 2 to M", kV2M, d + "aH\xD2O", d + "aH" + Esc("b2") + s + "O"},
      {"and back to V", kM2V, d + "aH" + Esc("b2") + s + "O", d + "aH\xD2O"},
      {"degree sign to V", kM2V,
       d + "a\xC0"
           "C",
       d + "a\x90"
           "C"},
      {"a sharp before an escape as after it", kM2V, d + "a\xC4 " + Esc("p2") + s + " \xC4", d + "a\x94 \xC2 \x94"},
      {"only Greek letters of a Greek run", kM2V, Esc("gad") + s, "\xAF"},
      {"an empty superscript run writes nothing", kM2V, Esc("p") + s + "x\xC0", "x\x90"},
      {"an empty run alone changes nothing", kM2V, Esc("p") + s + "x", Esc("p") + s + "x"},
      {"a run ends at a delimiter", kM2V, d + "a" + Esc("p2") + d + "b2", d + "a\xC2" + d + "b2"},
      {"two superscripts", kM2V, "x" + Esc("p23") + s, "x\xC2\xC3"},
      {"subscript signs", kM2V, Esc("b+-()") + s, "\xDA\xDB\xDC\xDD"},
      // Other scripts stay with their escapes, and the escape back to Latin
      // after them stays too; the Latin text around them is translated.
      {"a Cyrillic run stays", kM2V, "\xC0" + Esc("(N") + "abc" + Esc("(B") + "\xC0",
       "\x90" + Esc("(N") + "abc" + Esc("(B") + "\x90"},
      {"an East Asian run stays", kM2V, "\xC3" + Esc("$1") + "!0!" + Esc("(B") + "x",
       "\x93" + Esc("$1") + "!0!" + Esc("(B") + "x"},
      {"a G1 Hebrew run stays, octets above 0x80 included", kM2V, Esc(")2") + "\xC0\xC1" + Esc("(B") + "\xC0",
       Esc(")2") + "\xC0\xC1" + Esc("(B") + "\x90"},
      {"superscripts inside another script stay", kM2V, Esc("(N") + "ab" + Esc("p2") + s + "\xC0",
       Esc("(N") + "ab" + Esc("p2") + s + "\x90"},
      {"extended Latin as G1 ends a G1 run", kM2V, Esc(")2") + "\xC0" + Esc(")!E") + "\xC0",
       Esc(")2") + "\xC0" + Esc(")!E") + "\x90"},
      {"another script ends at a delimiter", kM2V, Esc("(N") + "ab\xC0" + d + "b\xC0",
       Esc("(N") + "ab\xC0" + d + "b\x90"},
      {"sharp s and euro sign to V", kM2V,
       "Stra\xC7"
       "e \xC8"
       "5",
       "Stra&#x00df;e &#x20ac;5"},
      {"and back to M", kV2M, "Stra&#x00df;e &#x20ac;5",
       "Stra\xC7"
       "e \xC8"
       "5"},
      {"sharp s and euro sign from O", kO2V, "\xC7\xC8", "&#x00df;&#x20ac;"},
      {"other references stay", kV2M, "&#x00DF;&#x41;", "&#x00DF;&#x41;"},
      {"superscripts of V joined in one run", kV2M, "x\xC2\xC3y", "x" + Esc("p23") + s + "y"},
      {"runs of two kinds stay apart", kV2M, "\xD2\xC3", Esc("b2") + s + Esc("p3") + s},
      {"runs apart in the text stay apart", kV2M, "\xC2 \xC3", Esc("p2") + s + " " + Esc("p3") + s},
      {"Greek of V", kV2M, "\xAF\xBE\xBF", Esc("gabc") + s},
      {"V specials to M", kV2M, "\x90\x92\x93\x94\x95\x96\xA0", "\xC0\xC2\xC3\xC4\xC5\xC6\xC1"},
      {"V specials to O", kV2O, "\x90\xA0", "\xC0\xBE"},
      {"V2M leaves another script's run", kV2M, Esc(")Q") + "\xC2" + Esc("(B") + "\xC2",
       Esc(")Q") + "\xC2" + Esc("(B") + Esc("p2") + s},
      {"script l to O", kM2O, "\xC1", "\xBE"},
      {"script l to M", kO2M, "\xBE", "\xC1"},
      {"O's script l to V", kO2V, "\xBE\xC0", "\xA0\x90"},
      {"M's script l to V", kM2V, "\xC1", "\xA0"},
      {"ASCII only", kM2V, d + "aplain" + d + "btext", d + "aplain" + d + "btext"},
      {"ASCII only in V", kV2M, d + "aplain & simple", d + "aplain & simple"},
      {"an octet with no entry", kV2M, "\x91\xCE", "\x91\xCE"},
  };
  ExpectTranslated(cases, &Utf8MarcRecordClass::TranslateFieldTextLegacy);
}

TEST(TranslateFieldTextLegacy, Fields880) {
  const std::string d = "\x1F";
  const std::string s = Esc("s");
  const std::vector<FieldCase> cases = {
      // A piece after ESC "(" stays as it is, but for the Latin after
      // ESC "(B", whose specials have octets of their own in "V".
      {"Hebrew and Latin after (", kM2V, d + "6245-01/(2" + d + "a" + Esc("(2") + "\xC0xyz" + Esc("(B") + "abc",
       d + "6245-01/(2" + d + "a" + Esc("(2") + "\xC0xyz" + Esc("(B") + "abc"},
      {"a degree sign after ESC (B", kM2V, Esc("(2") + "\xC0" + Esc("(B") + "\xC0",
       Esc("(2") + "\xC0" + Esc("(B") + "\x90"},
      {"and back", kV2M, Esc("(2") + "\xC0" + Esc("(B") + "\x90\xC2",
       Esc("(2") + "\xC0" + Esc("(B") + "\xC0" + Esc("p2") + s},
      {"Cyrillic after ( stays", kM2V, Esc("(N") + "\xC0", Esc("(N") + "\xC0"},
      {"the text before the first escape is translated", kM2V, "\xC0" + Esc("(2") + "\xC0",
       "\x90" + Esc("(2") + "\xC0"},
      {"a piece after ESC s is translated", kM2V, Esc("(2") + "\xC0" + s + "\xC0", Esc("(2") + "\xC0" + s + "\x90"},
      {"a superscript piece keeps its escape", kM2V, "x" + Esc("p2") + s + "\xC4", "x" + Esc("p2") + s + "\x94"},
      {"V to M after ESC s", kV2M, Esc("(N") + "ab" + s + "\xD2", Esc("(N") + "ab" + s + Esc("b2") + s},
      {"nothing to translate", kV2M, Esc("(N") + "ab" + Esc("(B") + "cd", Esc("(N") + "ab" + Esc("(B") + "cd"},
      {"an escape at the end", kM2V, "\xC0" + Esc(""), "\x90" + Esc("")},
  };
  ExpectTranslated(cases, &Utf8MarcRecordClass::Translate880FieldTextLegacy);
}

// The 245 $a of the record held.
std::string Field(Utf8MarcRecordClass& r, const std::string& tag) {
  for (const MarcFieldView f : r.RecordView().Fields()) {
    if (f.Tag() != tag) continue;
    std::string text;
    for (const MarcSubfieldView s : f.Subfields()) text += "\x1F" + std::string(s.Code()) + std::string(s.Text());
    return text;
  }
  return "(none)";
}

TEST(ConvertRecordSingleByte, ReadRecordVToMAndBack) {
  Utf8MarcRecordClass r;
  r.CharacterSetIn("V");
  r.CharacterSetOut("V");
  r.MarcRecordIn(BuildRecord({{"001", "ocm\xD2"},
                              {"008", "\xC0"},
                              {"245",
                               "10\x1F"
                               "aH\xD2O"},
                              {"500",
                               "  \x1F"
                               "aplain"}}));
  EXPECT_EQ(r.CharacterSetOut(), "V");
  EXPECT_FALSE(r.MarcRecordTranslated());
  r.CharacterSetOut("M");
  EXPECT_TRUE(r.MarcRecordTranslated());
  EXPECT_EQ(r.TranslationId(), "V2M");
  EXPECT_EQ(HexOf(Field(r, "245")), HexOf("\x1F"
                                          "aH" +
                                          Esc("b2") + Esc("s") + "O"));
  EXPECT_EQ(Field(r, "500"),
            "\x1F"
            "aplain");
  // Control fields are never changed.
  EXPECT_EQ(r.FldPointer(), -1);
  r.CharacterSetOut("V");
  EXPECT_TRUE(r.MarcRecordTranslated());
  EXPECT_EQ(HexOf(Field(r, "245")), HexOf("\x1F"
                                          "aH\xD2O"));
  // The leader is not touched, and nothing was converted in 001.
  const std::string out = r.MarcRecordOut();
  EXPECT_NE(out.find("ocm\xD2"), std::string::npos);
  EXPECT_EQ(out[9], ' ');
  // A conversion that changes no field leaves MarcRecordTranslated false.
  r.MarcRecordIn(BuildRecord({{"001", "ocm2"},
                              {"245",
                               "10\x1F"
                               "aplain"}}));
  r.CharacterSetOut("M");
  EXPECT_FALSE(r.MarcRecordTranslated());
}

TEST(ConvertRecordSingleByte, DeletedFieldsStay) {
  Utf8MarcRecordClass r;
  r.CharacterSetIn("V");
  r.CharacterSetOut("V");
  r.MarcRecordIn(BuildRecord({{"001", "ocm4"},
                              {"245",
                               "10\x1F"
                               "a\xD2"},
                              {"500",
                               "  \x1F"
                               "a\xD2"}}));
  int64_t slot = -1;
  for (const MarcFieldView f : r.RecordView().Fields())
    if (f.Tag() == "500") slot = f.Slot();
  r.FldPointer(slot);
  r.FldDelete();
  r.CharacterSetOut("M");
  r.FldPointer(slot);
  EXPECT_EQ(HexOf(r.FldText()), HexOf("\x1F"
                                      "a\xD2"));
}

TEST(ConvertRecordSingleByte, CreatedRecordVToM) {
  // A record made by NewRecord and never read converts like a read one.
  Utf8MarcRecordClass r;
  r.NewRecord("a", "m");
  r.CharacterSetOut("V");
  r.FldAdd("245", "10",
           "\x1F"
           "aH\xD2O");
  r.CharacterSetOut("M");
  EXPECT_TRUE(r.MarcRecordTranslated());
  EXPECT_EQ(HexOf(Field(r, "245")), HexOf("\x1F"
                                          "aH" +
                                          Esc("b2") + Esc("s") + "O"));
}

TEST(ConvertRecordSingleByte, WindowsCodePageToEachSet) {
  // The degree sign and the copyright sign take the octets of the set.
  for (const auto& [set, specials] :
       {std::pair{"M", "\xC0\xC3"}, std::pair{"O", "\xC0\xC3"}, std::pair{"V", "\x90\x93"}}) {
    Utf8MarcRecordClass r;
    r.CharacterSetIn("L");
    r.CharacterSetOut("L");
    r.MarcRecordIn(BuildRecord({{"001", "ocm3"},
                                {"245",
                                 "10\x1F"
                                 "aCaf\xE9 \xB0\xA9"}}));
    r.CharacterSetOut(set);
    EXPECT_TRUE(r.MarcRecordTranslated()) << set;
    EXPECT_EQ(r.TranslationId(), "L2M");
    EXPECT_EQ(HexOf(Field(r, "245")), HexOf(std::string("\x1F"
                                                        "aCaf\xE2"
                                                        "e ") +
                                            specials))
        << set;
  }
}

// A corpus of MARC-8 records with Greek, sub- and superscript runs, the
// specials, the sharp s, the euro sign and a Cyrillic 245, each field
// written as a cataloguer's program writes it (one run per character kind,
// closed before the next).
std::vector<std::string> Marc8Corpus() {
  const std::string s = Esc("s");
  const std::vector<std::string> pieces = {
      "plain ",
      "H" + Esc("b2") + s + "O",
      "E=mc" + Esc("p2") + s,
      Esc("gabc") + s,
      "\xC0"
      "C",
      "\xC1",
      "\xC2"
      "1998",
      "\xC3"
      "2001",
      "F\xC4",
      "\xC5"
      "Qu\xE9?",
      "\xC6"
      "Hola!",
      "Stra\xC7"
      "e",
      "\xC8"
      "12",
      "\xE2"
      "ecole",
      "x" + Esc("p(+)") + s,
      "y" + Esc("b-9") + s,
      "\xA1\xB1\xBA",
      " & ",
  };
  std::mt19937 random(48);
  std::vector<std::string> records;
  for (int k = 0; k < 60; ++k) {
    std::vector<std::pair<std::string, std::string>> fields = {{"001", "ocm" + std::to_string(k)},
                                                               {"008", "981231s1998    xx            000 0 eng d"}};
    std::string title =
        "10\x1F"
        "a";
    if (k % 3 == 0) title += Esc("(N") + "Kniga" + Esc("(B") + " ";
    // Pieces apart by blanks: runs of one kind that touch are one run.
    for (int p = 0; p < 4; ++p) title += pieces[random() % pieces.size()] + " ";
    title +=
        "\x1F"
        "b" +
        pieces[random() % pieces.size()];
    fields.emplace_back("245", title);
    for (const char* tag : {"500", "650"}) {
      std::string text =
          "  \x1F"
          "a";
      for (int p = 0; p < 3; ++p) text += pieces[random() % pieces.size()] + " ";
      fields.emplace_back(tag, text);
    }
    if (k % 4 == 0)
      fields.emplace_back("880",
                          "10\x1F"
                          "6245-01/(N\x1F"
                          "a" +
                              Esc("(N") + "Kniga" + Esc("(B") + " \xC0" + Esc("p2") + s);
    records.push_back(BuildRecord(fields));
  }
  return records;
}

TEST(ConvertRecordSingleByte, CorpusRoundTrips) {
  for (const char* via : {"V", "O"}) {
    Utf8MarcRecordClass r;
    r.CharacterSetIn("M");
    r.CharacterSetOut("M");
    int converted = 0;
    for (const std::string& record : Marc8Corpus()) {
      r.MarcRecordIn(record);
      const std::string before = r.MarcRecordOut();
      r.CharacterSetOut(via);
      converted += r.MarcRecordTranslated();
      r.CharacterSetOut("M");
      EXPECT_EQ(HexOf(r.MarcRecordOut()), HexOf(before)) << via;
    }
    // Every record has a special or a run "V" writes otherwise; far fewer
    // hold the one octet "O" moves.
    EXPECT_GT(converted, std::string(via) == "V" ? 50 : 10) << via;
  }
}

TEST(ConvertRecordSingleByte, VHoldsSingleOctets) {
  // In "V" the corpus holds no Greek, superscript or subscript escape run
  // outside 880s, and reads back to the same UTF-8 as the MARC-8 record.
  for (const std::string& record : Marc8Corpus()) {
    Utf8MarcRecordClass m, v;
    m.CharacterSetIn("M");
    m.MarcRecordIn(record);  // to UTF-8
    v.CharacterSetIn("M");
    v.CharacterSetOut("V");
    v.MarcRecordIn(record);
    for (const MarcFieldView f : v.RecordView().Fields()) {
      if (f.Tag() == "880") continue;
      for (const MarcSubfieldView s : f.Subfields()) {
        const std::string text(s.Text());
        EXPECT_EQ(text.find(Esc("p")), std::string::npos) << HexOf(text);
        EXPECT_EQ(text.find(Esc("b")), std::string::npos) << HexOf(text);
        EXPECT_EQ(text.find(Esc("g")), std::string::npos) << HexOf(text);
      }
    }
    Utf8MarcRecordClass u;
    u.CharacterSetIn("V");
    u.MarcRecordIn(v.MarcRecordOut());
    EXPECT_EQ(HexOf(u.MarcRecordOut()), HexOf(m.MarcRecordOut()));
  }
}

// Record text of a single-byte set as the one-pass translation gives it.
std::string SegmentUtf8(const char* set, const std::string& text, bool* changedOut = nullptr) {
  Utf8MarcRecordClass r;
  r.CharacterSetOut(set);
  std::string t = text;
  bool changed = false;
  r.TranslateMarc8SegmentToUtf8(t, changed);
  if (changedOut != nullptr) *changedOut = changed;
  return t;
}

// The field translation of MARC-8 text to UTF-8 that a record conversion
// runs, for text of one subfield.
std::string FieldUtf8(const std::string& text) {
  Utf8MarcRecordClass r;
  r.CharacterSetIn("M");
  r.CharacterSetOut("M");
  r.MarcRecordIn(BuildRecord({{"001", "1"},
                              {"500",
                               "  \x1F"
                               "a" +
                                   text}}));
  r.CharacterSetOut("U");
  const std::string f = Field(r, "500");
  return f.substr(2);
}

TEST(TranslateMarc8SegmentToUtf8, Cases) {
  const std::string s = Esc("s");
  struct Case {
    const char* Name;
    const char* Set;
    std::string In, Out;
  };
  const std::vector<Case> cases = {
      {"marks move behind their letters", "M",
       "e\xE2t\xE8"
       "e",
       "et\xCC\x81"
       "e\xCC\x88"},
      {"superscript zero of V", "V", "\xC0", "\xE2\x81\xB0"},
      {"degree sign of M", "M", "\xC0", "\xC2\xB0"},
      {"degree sign of O", "O", "\xC0", "\xC2\xB0"},
      {"an empty superscript run writes nothing", "M", Esc("p") + s + "x\xB1", "x\xC5\x82"},
      {"a mark at the end stays at the end", "M", "ab\xE2", "ab\xCC\x81"},
      {"two marks keep their order", "M",
       "\xE2\xE8"
       "e",
       "e\xCC\x81\xCC\x88"},
      {"a middle dot takes the marks", "M", "\xE2\xA8", "\xC2\xB7\xCC\x81"},
      {"ASCII only", "M", "<a href=\"x\">plain</a>", "<a href=\"x\">plain</a>"},
      // ESC "(B" returns to Latin: the text after it is kept.
      {"Latin after ESC (B is kept", "M", Esc("(B") + "abc" + s + "d\xB1", "abcd\xC5\x82"},
      {"ESC (B alone", "M", Esc("(B") + "abc", "abc"},
      {"the markup after a Latin escape stays", "M", "<a>" + Esc("(B") + "x</a><b>\xB1</b>", "<a>x</a><b>\xC5\x82</b>"},
      {"sharp s and euro sign of M", "M",
       "Stra\xC7"
       "e \xC8",
       "Stra\xC3\x9F"
       "e \xE2\x82\xAC"},
      {"sharp s and euro sign of O", "O", "\xC7\xC8", "\xC3\x9F\xE2\x82\xAC"},
      {"superscript seven and eight of V", "V", "\xC7\xC8", "\xE2\x81\xB7\xE2\x81\xB8"},
      {"the references V holds them as", "V", "&#x00df;&#x20ac;", "\xC3\x9F\xE2\x82\xAC"},
      {"script l of O", "O", "\xBE", "\xE2\x84\x93"},
      {"script l of V", "V", "\xA0", "\xE2\x84\x93"},
      {"beta of V", "V", "\xBE\xAF\xBF", "\xCE\xB2\xCE\xB1\xCE\xB3"},
      {"V's Greek octets mean nothing in M", "M",
       "a\xBE\xAF\xBF"
       "b",
       "ab"},
      {"V's specials mean nothing in M", "M",
       "a\x90\x92\xA0"
       "b",
       "ab"},
      {"V's specials", "V", "\x90\x92\x93\x94\x95\x96", "\xC2\xB0\xE2\x84\x97\xC2\xA9\xE2\x99\xAF\xC2\xBF\xC2\xA1"},
      {"subscripts of V", "V", "H\xD2O\xDA", "H\xE2\x82\x82O\xE2\x82\x8A"},
      {"what no set defines is dropped", "M",
       "a\x80\x87\xBB\xCF\xDE"
       "b",
       "ab"},
      {"non-sorting marks and joiners", "M", "\x88x\x89\x8D\x8E", "\xC2\x98x\xC2\x9C\xE2\x80\x8D\xE2\x80\x8C"},
      {"252, 253 and 255 pass, the marks held", "M",
       "\xE2\xFC\xFD\xFF"
       "e",
       "e\xCC\x81"},
      {"Greek run", "M", Esc("gabcz") + s, "\xCE\xB1\xCE\xB2\xCE\xB3"},
      {"subscript run", "M", "H" + Esc("b2") + s + "O", "H\xE2\x82\x82O"},
      {"subscript run in O", "O", "H" + Esc("b2") + s + "O", "H\xE2\x82\x82O"},
      {"subscript run in V", "V", "H" + Esc("b2") + s + "O", "H\xE2\x82\x82O"},
      {"superscript run", "M", "x" + Esc("p(+1)") + s, "x\xE2\x81\xBD\xE2\x81\xBA\xC2\xB9\xE2\x81\xBE"},
  };
  for (const Case& c : cases) {
    bool changed = false;
    EXPECT_EQ(HexOf(SegmentUtf8(c.Set, c.In, &changed)), HexOf(c.Out)) << c.Name;
    EXPECT_EQ(changed, c.In != c.Out) << c.Name;
  }
}

TEST(TranslateMarc8SegmentToUtf8, OtherScriptsAsTheFieldTranslation) {
  // Runs of the other sets are read as the record conversion reads them,
  // and Latin text after them is kept.
  const std::vector<std::string> texts = {
      Esc("(2") + "`abc" + Esc("(B") + " and Latin \xB1",
      Esc("(N") + "Kniga" + Esc("(B") + " x",
      Esc(")2") + "\xE0\xE1" + Esc(")!E") + " tail",
      Esc("$1") + "!0!" + Esc("(B") + " and more",
      Esc("(3") + "ABC" + Esc("(B") +
          "\xE2"
          "e",
  };
  for (const std::string& t : texts) {
    const std::string got = SegmentUtf8("M", t);
    EXPECT_EQ(HexOf(got), HexOf(FieldUtf8(t))) << HexOf(t);
    EXPECT_EQ(got.find('\x1B'), std::string::npos) << HexOf(t);
  }
}

TEST(OclcScreenFont, Cases) {
  const std::string d = "\x1F";
  struct Case {
    const char* Name;
    const char* Set;
    std::string Marc, Screen;
    std::string Back;  // what the screen text reads back as ("": the text given)
  };
  const std::string s = Esc("s");
  const std::vector<Case> cases = {
      {"the delimiter and a mark behind its letter", "M",
       d + "a\xE2"
           "e",
       "\xDF"
       "ae\xE2",
       ""},
      {"subscript two", "V", "\xD2", "\x92", ""},
      {"beta as a substitute", "V", "\xBE", "[beta]", "[beta]"},
      {"the inverted question mark as a substitute", "V", "\x95", "?", "?"},
      {"the degree sign of M to screen 128", "M", "\xC0", "\x80", Esc("p0") + s},
      // Marks keep the order the screen shows them in on the way back, and
      // before a letter of ASCII the other group comes first.
      {"two above marks behind the letter, turned", "V",
       "\xE2\xE1"
       "e",
       "e\xE1\xE2",
       "\xE1\xE2"
       "e"},
      {"the above mark before the other", "V",
       "\xF0\xE2"
       "c",
       "c\xE2\xF0",
       "\xF0\xE2"
       "c"},
      {"and the other way round", "V",
       "\xE2\xF0"
       "c",
       "c\xE2\xF0",
       "\xF0\xE2"
       "c"},
      {"before a special the above group first", "V", "\xF0\xE2\xA2", "\xA2\xE2\xF0", "\xE2\xF0\xA2"},
      {"Greek of M by its substitutes", "M", Esc("gab") + s, "[alpha][beta]", "[alpha][beta]"},
      {"superscripts of O", "O", "x" + Esc("p12") + s, "x\x81\x82", "x" + Esc("p12") + s},
      {"script l of O", "O", "\xBE", "\xBE", ""},
      {"ASCII other than the delimiter stays", "V", "a|b", "a|b", ""},
      {"marks before a special", "M", "\xE2\xA2", "\xA2\xE2", ""},
      {"a mark with no letter", "V", "\xE2", "\xE2", ""},
  };
  for (const Case& c : cases) {
    Utf8MarcRecordClass r;
    r.CharacterSetOut(c.Set);
    const std::string screen = r.Marc2OclcScreenFont(c.Marc);
    EXPECT_EQ(HexOf(screen), HexOf(c.Screen)) << c.Name;
    EXPECT_EQ(HexOf(r.OclcScreenFont2Marc(screen)), HexOf(c.Back.empty() ? c.Marc : c.Back)) << c.Name;
  }
}

TEST(OclcScreenFont, ScreenToRecordText) {
  struct Case {
    const char* Set;
    std::string Screen, Marc;
  };
  const std::vector<Case> cases = {
      {"V", "\xBE", "\xA0"},  // screen 190 is the script small l
      {"M", "\xBE", "\xC1"},
      {"O", "\xBE", "\xBE"},
      {"V", "\xC2", "\xBE"},  // screen 194 is beta
      {"M", "\xC2", Esc("gb") + Esc("s")},
      {"V",
       "\xE2"
       "ab",
       "\xE2"
       "ab"},                 // a mark at the start stays there
      {"V", "\x02", "\xAE"},  // octet 2 is the alif
      {"V", "a\xE2\x02",
       "\xE2"
       "a\xAE"},                      // the alif passes the marks by
      {"U", "\xC2\xDF", "\xBE\x1F"},  // another set stays in "V" octets
  };
  for (const Case& c : cases) {
    Utf8MarcRecordClass r;
    r.CharacterSetOut(c.Set);
    EXPECT_EQ(HexOf(r.OclcScreenFont2Marc(c.Screen)), HexOf(c.Marc)) << c.Set << " " << HexOf(c.Screen);
  }
  // The output sets of no single-byte screen: the text comes back as given.
  for (const char* set : {"U", "L"}) {
    Utf8MarcRecordClass r;
    r.CharacterSetOut(set);
    EXPECT_EQ(r.Marc2OclcScreenFont("\xE2"
                                    "e\xC0"),
              "\xE2"
              "e\xC0")
        << set;
  }
}

int gYields = 0;
void CountYield() { ++gYields; }

TEST(OclcScreenFont, TheWalkToTheScreenYields) {
  Utf8MarcRecordClass r;
  r.CharacterSetOut("V");
  gYields = 0;
  SetYieldHook(&CountYield);
  r.OclcScreenFont2Marc("abc");
  EXPECT_EQ(gYields, 0);
  r.Marc2OclcScreenFont("abc");
  EXPECT_GE(gYields, 1);  // the hook itself runs at most once in 20 ms
  SetYieldHook(nullptr);
}

using testing::ReadFile;

TEST(SingleByteSetsTool, OutOAndOutV) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vellory-legacy-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::vector<std::string> corpus = Marc8Corpus();
  std::string all;
  for (const std::string& record : corpus) all += record;
  {
    std::ofstream out(dir / "m.mrc", std::ios::binary);
    out << all;
  }
  const std::string tool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc -q ";
  std::string output;
  for (const char* set : {"V", "O"}) {
    const std::string held = dir / (std::string(set) + ".mrc");
    const std::string back = dir / (std::string(set) + "-m.mrc");
    ASSERT_EQ(
        CommandStatus(tool + "--in M --out " + set + " -o '" + held + "' '" + (dir / "m.mrc").string() + "'", output),
        0)
        << output;
    const std::string heldText = ReadFile(held);
    EXPECT_NE(heldText, all) << set;
    ASSERT_EQ(CommandStatus(tool + "--in " + set + " --out M -o '" + back + "' '" + held + "'", output), 0) << output;
    // vellory-marc writes each record again: compare what a read and write
    // without conversion gives.
    Utf8MarcRecordClass r;
    r.CharacterSetIn("M");
    r.CharacterSetOut("M");
    std::string expected;
    for (const std::string& record : corpus) {
      r.MarcRecordIn(record);
      expected += r.MarcRecordOut();
    }
    EXPECT_EQ(ReadFile(back), expected) << set;
  }
  // The first record in "V" holds the single octets.
  Utf8MarcRecordClass v;
  v.CharacterSetIn("M");
  v.CharacterSetOut("V");
  v.MarcRecordIn(corpus[0]);
  EXPECT_EQ(ReadFile(dir / "V.mrc").substr(0, v.MarcRecordOut().size()), v.MarcRecordOut());
  fs::remove_all(dir);
}

// Every line of a document but the leaders, whose record lengths count the
// octets of the record as it is held.
std::string WithoutLeaders(const std::string& xml) {
  std::string out;
  size_t at = 0;
  while (at < xml.size()) {
    size_t end = xml.find('\n', at);
    end = end == std::string::npos ? xml.size() : end + 1;
    const std::string line = xml.substr(at, end - at);
    if (line.find("<marc:leader>") == std::string::npos) out += line;
    at = end;
  }
  return out;
}

TEST(SingleByteSetsTool, MarcXmlOfMarc8RecordsIsTheirUtf8) {
  // MARC-8 records written as MARCXML while they are held in MARC-8 give
  // the document that their conversion to UTF-8 gives: Latin text after
  // ESC "(B" is kept, Hebrew and East Asian runs are read, markup stays.
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vellory-legacy-xml-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string s = Esc("s");
  std::string all;
  for (int k = 0; k < 12; ++k) {
    all += BuildRecord({
        {"001", "rec" + std::to_string(k)},
        {"245",
         "10\x1F"
         "a" +
             Esc("(B") + "Title <" + std::to_string(k) +
             "> & \xE2"
             "ecole" +
             Esc("(B") + " \xB1\xC0"},
        {"500",
         "  \x1F"
         "a" +
             Esc("(2") + "`abc" + Esc("(B") + " after Hebrew, " + Esc("$1") + "!0!" + Esc("(B") +
             " after CJK \x1F"
             "bH" +
             Esc("b2") + s + "O, E=mc" + Esc("p2") + s + " " + Esc("gab") + s},
        {"880",
         "10\x1F"
         "6245-01/(N\x1F"
         "a" +
             Esc("(N") + "Kniga" + Esc("(B") + " \xC7\xC8"},
    });
  }
  {
    std::ofstream out(dir / "m.mrc", std::ios::binary);
    out << all;
  }
  const std::string tool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc -q --to marcxml --in M ";
  const std::string input = " '" + (dir / "m.mrc").string() + "'";
  std::string said;
  ASSERT_EQ(CommandStatus(tool + "--out U -o '" + (dir / "u.xml").string() + "'" + input, said), 0) << said;
  const std::string utf8 = WithoutLeaders(ReadFile(dir / "u.xml"));
  const std::string schema = std::string(VELLORY_TESTDATA_DIR) + "/xml-schemas/MARC21slim.xsd";
  // Held in "O" or "V" the texts are read in the set they are held in, not
  // in the set they were read in.
  for (const char* set : {"M", "O", "V"}) {
    const std::string xml = (dir / (std::string(set) + ".xml")).string();
    ASSERT_EQ(CommandStatus(tool + "--out " + set + " -o '" + xml + "'" + input, said), 0) << said;
    const std::string held = ReadFile(xml);
    EXPECT_EQ(WithoutLeaders(held), utf8) << set;
    EXPECT_NE(held.find("Title &lt;3&gt; &amp; e\xCC\x81"
                        "cole \xC5\x82\xC2\xB0"),
              std::string::npos)
        << set;
    EXPECT_EQ(CommandStatus("xmllint --noout --nonet --schema '" + schema + "' '" + xml + "'", said), 0) << said;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vellory
