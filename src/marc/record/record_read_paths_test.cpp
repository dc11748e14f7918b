// The reader stores the fields of a record that arrive in order itself and
// hands every other field to FldAdd. Both ways must give the same record:
// these tests read a corpus once each way and compare everything the object
// holds afterwards, slot by slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "testing/iso2709_record.h"
#include "testing/list_files.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
const std::string D(1, '\x1F');
const std::string FT(1, '\x1E');
const std::string RT(1, '\x1D');

using testing::ReadFile;

std::vector<std::string> SplitFile(const std::string& text) {
  MarcFileReader reader;
  reader.OpenText(text);
  std::vector<std::string> out;
  std::string_view r;
  while (reader.Next(r)) out.emplace_back(r);
  return out;
}

using testing::BuildRecord;

// Everything the object holds of the record: the record-level state, then
// every field slot in use (deleted ones too) and every subfield slot, with
// links, keys, rule groups and the stored or pending comparison forms.
std::string Dump(const Utf8MarcRecordClass& r) {
  std::string out;
  const auto flag = [&out](const char* name, bool value) {
    out += name;
    out += value ? "=1 " : "=0 ";
  };
  out += "in=" + r.MarcRecordIn() + "\nerror=" + r.IsMarcErrorText() + "\nleader=" + r.Leader() +
         "\nalterations=" + std::to_string(r.ReadAlterations()) + "\n";
  flag("modified", r.MarcRecordModified());
  flag("fldsOut", r.FldsOutOfOrder());
  flag("sfdsOut", r.SubfieldsOutOfOrder());
  flag("fldChanged", r.FldOrderChanged());
  flag("sfdChanged", r.SfdOrderChanged());
  flag("decomposed", r.CharactersDecomposed());
  out += "tags=" + r.FldsWithSfdsOutOfOrder() + " len008=" + std::to_string(r.Fld008Length()) +
         " fld=" + std::to_string(r.FldPointer()) + " sfd=" + std::to_string(r.SfdPointer()) + "\n";
  const MarcRecordStore& s = r.Store();
  out += "count=" + std::to_string(s.FieldCount()) + " first=" + std::to_string(s.FirstFieldIndex()) +
         " last=" + std::to_string(s.LastFieldIndex()) + " 008=" + std::to_string(s.Field008Index()) + "\n";
  for (int64_t i = 0; i < s.FieldCount(); ++i) {
    const FieldEntry& f = *s.Field(i);
    out += "F" + std::to_string(i) + " [" + f.Tag + "][" + f.Indicators + "] key[" + f.SortKey + "][" + f.LinkKey +
           "] dir[" + f.DirectoryEntry + "] ";
    flag("control", f.IsControl);
    flag("changed", f.Changed);
    flag("deleted", f.Deleted);
    flag("b1", f.Boolean1);
    flag("b2", f.Boolean2);
    out += "next=" + std::to_string(f.NextIndex) + " prev=" + std::to_string(f.PrevIndex) +
           " sfirst=" + std::to_string(f.FirstSubfield) + " slast=" + std::to_string(f.LastSubfield) +
           " cap=" + std::to_string(f.SubfieldCapacity) + " n=" + std::to_string(f.SubfieldCount) + "\n";
    for (int64_t k = 0; k <= f.SubfieldCount; ++k) {
      const SubfieldEntry& e = *s.Subfield(i, k);
      out += "  S" + std::to_string(k) + " [" + e.Code + "][" + e.Text + "] norm[" + e.NormForm + "] naco[" +
             e.NacoForm + "] tag[" + e.FormTag + "] ctx=" + std::to_string(e.FormContext) + " ";
      flag("pending", e.FormsPending);
      flag("plain", e.FormNacoPlain);
      flag("deleted", e.Deleted);
      flag("b1", e.Boolean1);
      flag("b2", e.Boolean2);
      out += "group=" + std::to_string(e.OrderGroup) + "/" + std::to_string(e.OrderGroupType) + "[" +
             std::string(e.OrderGroupLetters) + "] next=" + std::to_string(e.NextIndex) +
             " prev=" + std::to_string(e.PrevIndex) + "\n";
    }
  }
  return out;
}

// What a caller gets from the record afterwards: the record written back,
// and every subfield's comparison forms (made now where still pending).
std::string Observed(Utf8MarcRecordClass& r) {
  std::string out = r.MarcRecordOut() + "\nout error=" + r.MarcRecordOutErrorText() + "\n";
  for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true)) {
    out += r.FldTag() + " " + r.FldInd() + " " + r.FldText() + "\n";
    for (bool sub = r.SfdMoveFirst(true); sub; sub = r.SfdMoveNext(true))
      out += "  " + r.SfdCode() + " [" + r.SfdNorm() + "][" + r.SfdNormNaco() + "]\n";
  }
  return out;
}

// Reads every record into two objects set up alike, one storing in-order
// fields itself and one through FldAdd, and compares them after each read.
void ExpectBothWaysAlike(const std::vector<std::string>& records,
                         const std::function<void(Utf8MarcRecordClass&)>& setUp, const std::string& what) {
  Utf8MarcRecordClass own;
  Utf8MarcRecordClass general;
  setUp(own);
  setUp(general);
  general.ReadThroughFldAdd(true);
  for (size_t n = 0; n < records.size(); ++n) {
    own.MarcRecordIn(records[n]);
    general.MarcRecordIn(records[n]);
    const std::string a = Dump(own);
    const std::string b = Dump(general);
    EXPECT_EQ(a, b) << what << ": record " << n + 1;
    if (a != b) return;  // one report per corpus is enough to go on
    const std::string oa = Observed(own);
    const std::string ob = Observed(general);
    EXPECT_EQ(oa, ob) << what << ": record " << n + 1;
    if (oa != ob) return;
    EXPECT_EQ(Dump(own), Dump(general)) << what << ": record " << n + 1 << ", forms made";
  }
}

// Records made to meet every case of the storing path: fields out of tag
// order, repeated subfields and codes out of rule order, a $t before a
// repeated letter, nonfiling indicators and non-sort marks, an 035 equal
// to the 001, OCLC numbers, empty subfields, blank codes and texts, text
// before the first delimiter, delimiters where a code should be, non-numeric
// tags, a second 008, subfielded 007s, linked fields and 880s, characters the
// reading decomposes or adjusts, and leaders of every format group.
std::vector<std::string> GeneratedRecords(int count) {
  std::mt19937 rng(2709);
  const auto pick = [&rng](const std::vector<std::string>& from) -> const std::string& {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
  };
  const auto chance = [&rng](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
  const std::vector<std::string> tags = {"010", "020", "035", "040", "041", "100", "110", "130", "240", "245",
                                         "246", "250", "260", "300", "400", "430", "440", "490", "500", "505",
                                         "520", "530", "600", "610", "630", "650", "651", "653", "655", "700",
                                         "710", "730", "740", "800", "830", "852", "853", "856", "880", "948"};
  const std::vector<std::string> odd = {"0AB", "abc", "00A", "9 9"};
  const std::vector<std::string> codes = {"a", "a", "a", "b", "c", "d", "e", "h", "k", "k", "n", "p", "q", "t",
                                          "v", "w", "x", "y", "z", "0", "2", "3", "4", "5", "8", "9", " "};
  const std::vector<std::string> words = {"papers",
                                          "The letters",
                                          " padded ",
                                          "",
                                          " ",
                                          "Smith, John",
                                          "M\xC3\xBCller",  // precomposed
                                          "Mu\xCC\x88ller",
                                          "\xC2\x98The \xC2\x9C"
                                          "archive",
                                          "a\xCA\xBE"
                                          "b",
                                          "t\xCD\xA1s",
                                          "\xEF\xB8\xA0t\xEF\xB8\xA1s",
                                          "(OCoLC)ocm00012345",
                                          "ocm12345",
                                          "vel00000001",
                                          "lcsh",
                                          "mesh",
                                          "1.2",
                                          "\xE6\x97\xA5\xE6\x9C\xAC",
                                          "\x88x\x89y",
                                          "1999"};
  const std::vector<std::string> leaders = {
      "00000nam a2200000 a 4500", "00000nam  2200000 a 4500", "00000nz  a2200000n  4500", "00000nx  a2200000n  4500",
      "00000nu  a2200000n  4500", "00000nqm a2200000 a 4500", "00000nwm a2200000 a 4500", "00000ncm a2200000 a 4500"};
  std::vector<std::string> out;
  for (int n = 0; n < count; ++n) {
    std::vector<std::pair<std::string, std::string>> fields;
    const std::string id = chance(50) ? "vel00000001" : "ocm12345";
    fields.emplace_back("001", id);
    if (chance(50)) fields.emplace_back("003", "OCoLC");
    if (chance(30)) fields.emplace_back("007", chance(50) ? D + "aa" + D + "bd" + D + "dc" : std::string("cr un"));
    fields.emplace_back("008", chance(80) ? "240101s1999    xxu                 eng d" : "2401");
    if (chance(15)) fields.emplace_back("008", "991231s2000");
    if (chance(15)) fields.emplace_back("006", D + "am");
    if (chance(30)) fields.emplace_back("035", D + "a" + (chance(50) ? id : std::string("(OCoLC)12345")));
    const int many = std::uniform_int_distribution<int>(1, 14)(rng);
    std::vector<std::string> chosen;
    for (int i = 0; i < many; ++i) chosen.push_back(chance(4) ? pick(odd) : pick(tags));
    if (!chance(25)) std::sort(chosen.begin(), chosen.end());
    for (const std::string& tag : chosen) {
      std::string indicators = chance(80) ? std::string("  ") : std::string();
      if (indicators.empty()) {
        const std::string set = " 0123456789x";
        indicators.push_back(set[std::uniform_int_distribution<size_t>(0, set.size() - 1)(rng)]);
        indicators.push_back(set[std::uniform_int_distribution<size_t>(0, set.size() - 1)(rng)]);
      } else if (chance(30)) {
        indicators = tag == "245" || tag == "240" ? "04" : "40";
      }
      std::string text = indicators;
      if (chance(8)) text += pick(words);  // text before the first delimiter
      const int subfields = std::uniform_int_distribution<int>(0, 6)(rng);
      for (int k = 0; k < subfields; ++k) {
        text += D;
        if (chance(3)) text += D;  // a delimiter where the code should be
        if (chance(6)) {
          text += "6" + std::string(chance(50) ? tag : std::string("245")) + "-0" + std::to_string(k) + "/$1";
          continue;
        }
        text += pick(codes);
        text += pick(words);
      }
      if (chance(5)) text += D;
      if (chance(3)) text += D + "b";
      fields.emplace_back(tag, text);
    }
    out.push_back(BuildRecord(fields, pick(leaders)));
  }
  // And the rare cases by hand: an empty $a after the first subfield of an
  // 853 (kept), a repeated letter of the 700 rule after a $t, a blank code,
  // a nonfiling count, a $6 naming its own tag.
  out.push_back(BuildRecord({{"001", "x1"},
                             {"245", "04" + D + "aThe title /" + D + "cby me."},
                             {"700", "1 " + D + "aSmith," + D + "tWorks." + D + "kSelections." + D + "kOther"},
                             {"853", "20" + D + "81" + D + "a" + D + "bno."},
                             {"853", "20" + D + "82" + D + "a " + D + "i(year)"},
                             {"500", "  " + D + " blank code" + D + "aNote"},
                             {"650", " 0" + D + "6650-01" + D + "aLinked"}},
                            "00000nam a2200000 a 4500"));
  // Codes of one plain group out of the group's order, and in it.
  out.push_back(BuildRecord({{"001", "x2"},
                             {"100", "1 " + D + "aSmith, John," + D + "ee1" + D + "ee2" + D + "4aut" + D + "edir."},
                             {"110", "2 " + D + "aSociety." + D + "4aut" + D + "uDept."}},
                            "00000nam a2200000 a 4500"));
  return out;
}

std::vector<std::string> FixtureRecords() {
  std::vector<std::string> records = SplitFile(ReadFile(fs::path(VELLORY_TESTDATA_DIR) / "marc" / "well_formed.mrc"));
  const std::vector<fs::path> folders = {fs::path(VELLORY_TESTDATA_DIR) / "marc" / "damaged",
                                         fs::path(VELLORY_TESTDATA_DIR) / "fuzz" / "record_read_fuzz"};
  for (const fs::path& folder : folders) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ".mrc") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
      const std::string text = ReadFile(p);
      records.push_back(text);  // the whole file as one text, as the fuzz target reads it
      for (std::string& r : SplitFile(text)) records.push_back(std::move(r));
    }
  }
  return records;
}

struct Setting {
  const char* Name;
  std::function<void(Utf8MarcRecordClass&)> SetUp;
};

const std::vector<Setting>& Settings() {
  static const std::vector<Setting> settings = {
      {"defaults", [](Utf8MarcRecordClass&) {}},
      {"subfield order not tested", [](Utf8MarcRecordClass& r) { r.TestSubfieldOrder(false); }},
      {"no change", [](Utf8MarcRecordClass& r) { r.MakeNoChange(true); }},
      {"subfield order ignored", [](Utf8MarcRecordClass& r) { r.IgnoreSfdOrder(true); }},
      {"field order not tested", [](Utf8MarcRecordClass& r) { r.TestFieldOrder(false); }},
      {"duplicate OCLC numbers removed", [](Utf8MarcRecordClass& r) { r.RemoveDuplicateOclcNumbers(true); }},
      {"035 kept, indicators kept",
       [](Utf8MarcRecordClass& r) {
         r.RemoveDuplicative035Fields(false);
         r.ForceInvalidIndicatorValues(false);
       }},
      {"double-width marks", [](Utf8MarcRecordClass& r) { r.UseDoubleWidthDiacritics(true); }},
      {"no decomposition", [](Utf8MarcRecordClass& r) { r.DisableUtf8Decomposition(true); }},
      {"MARC-8 output", [](Utf8MarcRecordClass& r) { r.CharacterSetOut("M"); }},
  };
  return settings;
}

// Each setting twice: with the field-order tables the object starts with
// (fields stay where they are read) and with the built-in orders of every
// format group.
void ExpectBothWaysAlikeInEverySetting(const std::vector<std::string>& records) {
  for (const Setting& s : Settings()) {
    ExpectBothWaysAlike(records, s.SetUp, s.Name);
    ExpectBothWaysAlike(
        records,
        [&s](Utf8MarcRecordClass& r) {
          for (const char* group : {"A", "B", "H", "O"}) {
            r.ClearFldOrder(group);
            r.PrepareFieldOrderTable(group);
          }
          s.SetUp(r);
        },
        std::string(s.Name) + ", field orders");
  }
}

TEST(RecordReadPathsTest, FixtureAndFuzzCorporaReadAlikeBothWays) {
  const std::vector<std::string> records = FixtureRecords();
  ASSERT_GT(records.size(), 60u);
  ExpectBothWaysAlikeInEverySetting(records);
}

TEST(RecordReadPathsTest, GeneratedRecordsReadAlikeBothWays) {
  const std::vector<std::string> records = GeneratedRecords(400);
  // The generated records reach both ways of storing: most fields in order,
  // some handed to FldAdd, and records whose fields or subfields the rules
  // move.
  Utf8MarcRecordClass probe;
  for (const char* group : {"A", "B", "H", "O"}) probe.PrepareFieldOrderTable(group);
  int fieldsMoved = 0, subfieldsMoved = 0, refused = 0;
  for (const std::string& r : records) {
    probe.MarcRecordIn(r);
    if (probe.MarcRecordIn().empty()) ++refused;
    if (probe.FldOrderChanged()) ++fieldsMoved;
    if (probe.SfdOrderChanged()) ++subfieldsMoved;
  }
  EXPECT_EQ(refused, 0);
  EXPECT_GT(fieldsMoved, 20) << fieldsMoved;
  EXPECT_GT(subfieldsMoved, 20) << subfieldsMoved;
  EXPECT_LT(fieldsMoved + subfieldsMoved, 700);
  ExpectBothWaysAlikeInEverySetting(records);
}

TEST(RecordReadPathsTest, FieldOrdersOfEveryMethodReadAlikeBothWays) {
  // Own field-order tables give every sort method its tags (the reader
  // builds the keys of some methods itself and leaves the others to the
  // general computation), in every format group.
  std::vector<std::string> records = GeneratedRecords(200);
  for (std::string& r : FixtureRecords()) records.push_back(std::move(r));
  const auto ownOrders = [](Utf8MarcRecordClass& r) {
    static const struct {
      const char* Begin;
      const char* End;
      int64_t Method;
    } kRules[] = {{"001", "009", 6},  {"010", "099", 9}, {"100", "199", 11}, {"200", "299", 1},
                  {"300", "399", 12}, {"400", "499", 4}, {"500", "549", 5},  {"550", "599", 7},
                  {"600", "652", 3},  {"653", "654", 3}, {"655", "699", 13}, {"700", "740", 1},
                  {"741", "799", 14}, {"800", "849", 2}, {"850", "899", 3},  {"900", "999", 6}};
    for (const char* group : {"A", "B", "H", "O"}) {
      r.ClearFldOrder(group);
      for (const auto& rule : kRules) r.SetFldOrder(group, rule.Begin, rule.End, rule.Method);
    }
  };
  ExpectBothWaysAlike(records, ownOrders, "own field orders");
  ExpectBothWaysAlike(
      records,
      [&ownOrders](Utf8MarcRecordClass& r) {
        ownOrders(r);
        r.MakeNoChange(true);
      },
      "own field orders, no change");
}

// UTF-8 of a code point.
std::string Utf8(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

// Records whose fields the reading decomposes: every character of the Basic
// Multilingual Plane (surrogates aside) and some beyond it, each between
// letters, in fields of every kind the decomposition meets (a linked 245
// with a nonfiling count, its 880, a heading, a note, an 035, an 010
// whose text keeps its blanks), then texts at the edges of storing: a
// replacement first or last in a subfield, blanks a replacement leaves at
// an edge or in a run, a run of blanks in a subfield that no replacement
// touches, a subfield left empty, double-width marks, stray Windows-1252
// letters, cut sequences, and an authority record with a $5.
std::vector<std::string> DecomposingRecords() {
  std::vector<uint32_t> points;
  for (uint32_t cp = 0x80; cp < 0x10000; ++cp)
    if (cp < 0xD800 || cp >= 0xE000) points.push_back(cp);
  for (uint32_t cp : {0x10000u, 0x1D11Eu, 0x1F600u, 0x10FFFDu}) points.push_back(cp);
  const std::vector<std::pair<std::string, std::string>> shapes = {
      {"245", "04" + D + "6880-01" + D + "a"},
      {"880", "04" + D + "6245-01/(N" + D + "a"},
      {"100", "1 " + D + "aName, " + D + "d"},
      {"500", "  " + D + "a"},
      {"650", " 0" + D + "aTopic" + D + "x"},
      {"035", "  " + D + "a(OCoLC)"},
      {"010", "  " + D + "a  "},
  };
  std::vector<std::string> out;
  const size_t perSubfield = 24, perRecord = 24 * 3 * 7;
  for (size_t at = 0; at < points.size(); at += perRecord) {
    std::vector<std::pair<std::string, std::string>> fields = {{"001", "dec" + std::to_string(at)},
                                                               {"008", "240101s1999    xxu                 eng d"}};
    size_t next = at;
    for (const auto& [tag, head] : shapes) {
      std::string text = head;
      for (int sub = 0; sub < 3 && next < points.size(); ++sub) {
        if (sub > 0) text += D + (sub == 1 ? "b" : "c");
        for (size_t k = 0; k < perSubfield && next < points.size(); ++k) text += "w" + Utf8(points[next++]) + "w ";
        text += "end";
      }
      fields.emplace_back(tag, text);
    }
    out.push_back(BuildRecord(fields, "00000nam a2200000 a 4500"));
  }
  const std::string u = "u\xCC\x88";  // decomposed
  const std::string ue = "\xC3\xBC";  // precomposed
  const std::string nbsp = "\xC2\xA0", dash = "\xE2\x80\x93", dots = "\xE2\x80\xA6";
  const std::vector<std::string> texts = {
      ue + "ber",
      "M" + ue,
      "M" + ue + "ller  and  " + u,
      nbsp + "M" + ue + "ller",
      "M" + ue + "ller" + nbsp,
      "M" + ue + "ller" + nbsp + " next",
      "a " + dash + " b " + dots,
      "\xEE\xA2\xB1 private use",
      "t\xCD\xA1s M" + ue,
      "M" + ue + "ller \xE9t\xE9",
      "M" + ue + "ller \xC3",
      "\x80 M" + ue,
      "M" + ue + "ller \xED\xA0\x80",
      "M" + ue + "ller \xE0\x80\x80",
      "\xE2\x84\xA2",
      nbsp,
      // Blank runs and control octets on either side of a sixteenth octet.
      std::string(15, 'a') + "  " + ue,
      ue + std::string(13, 'b') + "  x",
      ue + std::string(14, 'c') + " \t " + std::string(20, 'd') + "  e",
      std::string(31, 'f') + ue + "  ",
  };
  for (const std::string& t : texts) {
    out.push_back(BuildRecord({{"001", "edge"},
                               {"008", "240101s1999    xxu                 eng d"},
                               {"010", "  " + D + "a   " + t + " "},
                               {"035", "  " + D + "a" + t},
                               {"100", "1 " + D + "a" + t + D + "d1900-"},
                               {"245", "10" + D + "6880-01" + D + "a" + t + D + "cby  two  blanks"},
                               {"245", "04" + D + "aThe " + t},
                               {"500", "  " + D + "aA  plain  note" + D + "b" + t},
                               {"650", " 0" + D + "a" + t + D + "xHistory."},
                               {"880", "10" + D + "6245-01/(N" + D + "a" + t}},
                              "00000nam a2200000 a 4500"));
    out.push_back(BuildRecord({{"001", "auth"},
                               {"008", "240101n| azannaabn          |a aaa      "},
                               {"100", "1 " + D + "a" + t + D + "5DLC"},
                               {"670", "  " + D + "a" + t + D + "bp. 1"}},
                              "00000nz  a2200000n  4500"));
  }
  return out;
}

TEST(RecordReadPathsTest, DecomposedFieldsReadAlikeBothWays) {
  // The reader decomposes most fields in their subfields' own texts; read
  // through FldAdd, every field is stored again from its decomposed text.
  // Both must give the same record for every character and edge.
  const std::vector<std::string> records = DecomposingRecords();
  Utf8MarcRecordClass probe;
  int decomposed = 0;
  for (const std::string& r : records) {
    probe.MarcRecordIn(r);
    ASSERT_FALSE(probe.MarcRecordIn().empty());
    if (probe.CharactersDecomposed()) ++decomposed;
  }
  EXPECT_GT(decomposed, 30);
  ExpectBothWaysAlikeInEverySetting(records);
}

TEST(RecordReadPathsTest, FieldsDecomposedAsTheyLoadReadAlikeBothWays) {
  // The reader stores most fields of a record it decomposes with their
  // texts decomposed as they load. Beside them here: a later field whose
  // subfields the rule moves (or notes out of order), a field handed to
  // FldAdd between two stored decomposed, a thesaurus code the
  // decomposition changes (and with it the sort key), a $t before a
  // repeated letter, a nonfiling count, blank runs a replacement makes or
  // meets, and characters cut by the sixteenth octet. Both ways must give
  // the same record and the same notes in the same order.
  const std::string ue = "\xC3\xBC", e = "\xC3\xA9", nbsp = "\xC2\xA0";
  const std::string fixed = "240101s1999    xxu                 eng d";
  const std::vector<std::vector<std::pair<std::string, std::string>>> shapes = {
      {{"100", "1 " + D + "aM" + ue + "ller, J." + D + "d1900-"},
       {"245", "10" + D + "aStudien " + ue + "ber" + D + "cM" + ue + "ller."},
       {"700", "1 " + D + "aSmith, John," + D + "ee1" + D + "4aut" + D + "edir " + ue + "."},
       {"710", "2 " + D + "aSoci" + e + "t" + e + "." + D + "4aut" + D + "uDept."}},
      {{"245", "10" + D + "aTitre " + e + "crit"},
       {"100", "1 " + D + "aDupr" + e + ", Ren" + e + "."},
       {"650", " 0" + D + "aHistoire " + e + "." + D + "xSoci" + e + "t" + e + "."}},
      {{"650", " 7" + D + "aTopic " + ue + D + "2m" + e + "sh"},
       {"654", "  " + D + "aTerm " + ue + D + "2r" + e + "vm"},
       {"655", " 7" + D + "aGenre" + D + "2lcsh"}},
      {{"700", "1 " + D + "aName " + ue + "," + D + "tWorks " + e + "." + D + "kSelections." + D + "k" + e + "tudes."}},
      {{"245", "04" + D + "aThe M" + ue + "ller papers" + D + "cby " + e + "."},
       {"245", "14" + D + "a" + e + "tude " + ue}},
      {{"500", "  " + D + "aA  note  with runs " + ue + D + "bplain  one"},
       {"500", "  " + D + "aNo-break" + nbsp + " space " + ue},
       {"500", "  " + D + "a" + std::string(14, 'x') + ue + std::string(15, 'y') + e + std::string(13, 'z') + ue}},
  };
  std::vector<std::string> records;
  for (const auto& shape : shapes) {
    std::vector<std::pair<std::string, std::string>> fields = {{"001", "load"}, {"008", fixed}};
    fields.insert(fields.end(), shape.begin(), shape.end());
    records.push_back(BuildRecord(fields, "00000nam a2200000 a 4500"));
  }
  ExpectBothWaysAlikeInEverySetting(records);
  for (const Setting& setting : Settings()) {
    Utf8MarcRecordClass own, general;
    setting.SetUp(own);
    setting.SetUp(general);
    general.ReadThroughFldAdd(true);
    for (size_t n = 0; n < records.size(); ++n) {
      own.MarcRecordIn(records[n]);
      general.MarcRecordIn(records[n]);
      EXPECT_EQ(own.ReadAlterationsText(), general.ReadAlterationsText()) << setting.Name << ": record " << n + 1;
    }
  }
}

// The record as the writer must give it, built field by field with plain
// string appends: fields in chain order, deleted ones and those without text
// left out, an end of field added unless the text ends with one.
std::string WrittenPlainly(const Utf8MarcRecordClass& r) {
  const MarcRecordStore& s = r.Store();
  std::string directory, data;
  for (int64_t i = s.FirstFieldIndex(); const FieldEntry* f = s.Field(i); i = f->NextIndex) {
    if (f->Deleted) continue;
    const size_t start = data.size();
    if (f->IsControl) {
      const SubfieldEntry* e = s.Subfield(i, f->FirstSubfield);
      if (e == nullptr || e->Text.empty()) continue;
      data += e->Text;
    } else {
      std::string text;
      for (int64_t k = f->FirstSubfield; const SubfieldEntry* e = s.Subfield(i, k); k = e->NextIndex)
        if (!e->Deleted) text += D + e->Code + e->Text;
      if (text.empty()) continue;
      data += f->Indicators + text;
    }
    if (data.back() != FT[0]) data += FT;
    char entry[16];
    std::snprintf(entry, sizeof entry, "%.3s%04zu%05zu", f->Tag.c_str(), data.size() - start, start);
    directory += entry;
  }
  // In UTF-8 text U+02BE is written as U+02BC; a record of another set,
  // kept as read, keeps those octets.
  if (!r.ReadKeptUnconverted())
    for (size_t at = data.find("\xCA\xBE"); at != std::string::npos; at = data.find("\xCA\xBE", at + 2))
      data[at + 1] = '\xBC';
  std::string leader = r.Leader().size() == 24 ? r.Leader() : r.DefaultLeader();
  leader.replace(22, 2, "00");
  char digits[8];
  std::snprintf(digits, sizeof digits, "%05zu", 24 + directory.size() + 1 + data.size() + 1);
  leader.replace(0, 5, digits);
  std::snprintf(digits, sizeof digits, "%05zu", 24 + directory.size() + 1);
  leader.replace(12, 5, digits);
  return leader + directory + FT + data + RT;
}

TEST(RecordReadPathsTest, WriterGivesEveryFieldAsStored) {
  std::vector<std::string> records = FixtureRecords();
  for (std::string& r : GeneratedRecords(200)) records.push_back(std::move(r));
  Utf8MarcRecordClass r;
  int written = 0;
  for (size_t n = 0; n < records.size(); ++n) {
    r.MarcRecordIn(records[n]);
    if (r.FieldCount() == 0) continue;
    // Every third record edited: a field deleted, a subfield deleted, a
    // field added whose text ends with an end of field, an empty field.
    if (n % 3 == 1) {
      r.FldMoveLast(true);
      r.FldDelete();
      if (r.FldMoveFirst(true) && r.FldMoveNext(true) && r.SfdMoveFirst(true)) r.SfdDelete(false);
      r.FldAdd("500", "  ", D + "aEnds with its own end of field" + FT, false);
      r.FldAdd("520", "  ", "", false);
      r.FldAdd("009", "", "\xCA\xBE", false);
    }
    // Every fifth a field longer than the text read: the output grows.
    if (n % 5 == 2) r.FldAdd("590", "  ", D + "a" + std::string(3000 + n, 'w'), false);
    const std::string out = r.MarcRecordOut();
    EXPECT_EQ(out, WrittenPlainly(r)) << "record " << n + 1;
    if (!out.empty()) ++written;
    // Appended to what the output already holds.
    std::string appended = "earlier records";
    EXPECT_EQ(r.MarcRecordOutInto(appended), !out.empty());
    EXPECT_EQ(appended, "earlier records" + out) << "record " << n + 1;
  }
  EXPECT_GT(written, 250);
}

TEST(RecordReadPathsTest, WellFormedCorpusIsStoredByTheReaderItself) {
  // The records of the corpus arrive in order: reading them back gives the
  // same text, and neither way reports a change.
  for (const std::string& r : SplitFile(ReadFile(fs::path(VELLORY_TESTDATA_DIR) / "marc" / "well_formed.mrc"))) {
    Utf8MarcRecordClass own;
    own.MarcRecordIn(r);
    EXPECT_EQ(own.ReadAlterations(), 0u);
    EXPECT_FALSE(own.MarcRecordModified());
    EXPECT_EQ(own.MarcRecordOut(), r);
    EXPECT_EQ(own.Store().CheckInvariants(), "");
  }
}

}  // namespace
}  // namespace vellory
