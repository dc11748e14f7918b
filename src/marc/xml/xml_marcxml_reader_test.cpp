// MARCXML input: the reader table, and the round trip through form 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_marcxml_scanner.h"
#include "marc/xml/xml_output.h"
#include "testing/file_bytes.h"
#include "testing/generated_marc_file.h"

namespace vellory {
namespace {

const std::string D(1, '\x1F');

// The record as lines "tag [ind] $a text", control fields as "tag text";
// the 005 shown only as "005".
std::string Show(const Utf8MarcRecordClass& r) {
  std::string out;
  for (const MarcFieldView f : r.RecordView().Fields()) {
    if (f.HasControlTag()) {
      const SubfieldEntry* s = f.FirstSubfield();
      out += f.Tag() == "005" ? std::string("005") : f.Tag() + " " + (s == nullptr ? "" : s->Text);
    } else {
      out += f.Tag() + " [" + f.Indicators() + "]";
      for (const MarcSubfieldView s : f.Subfields()) out += " $" + s.Code() + s.Text();
    }
    out += "\n";
  }
  return out;
}

const std::string kLeader = "01234cam a2200313 i 4500";
const std::string k008 = "240517s2024    xx            000 0 eng d";

std::string Doc(const std::string& prefix, const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<" + prefix + "collection><" + prefix + "record><" + prefix + "leader>" + kLeader +
         "</" + prefix + "leader>" + body + "</" + prefix + "record></" + prefix + "collection>";
}

struct ReaderCase {
  const char* Name;
  std::string Text;
  std::string Fields;  // Show() after XmlRecordIn
};

TEST(XmlRecordIn, ReaderTable) {
  const std::string c008 = "<marc:controlfield tag=\"008\">" + k008 + "</marc:controlfield>";
  const std::string shown008 = "008 " + k008 + "\n";
  const ReaderCase cases[] = {
      {"marc prefix",
       Doc("marc:", c008 + "<marc:datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><marc:subfield "
                           "code=\"a\">Title</marc:subfield></marc:datafield>"),
       "005\n" + shown008 + "245 [10] $aTitle\n"},
      {"marcxml prefix",
       Doc("marcxml:",
           "<marcxml:datafield tag=\"245\" ind1=\"0\" ind2=\"0\"><marcxml:subfield "
           "code=\"a\">T</marcxml:subfield></marcxml:datafield>"),
       "245 [00] $aT\n"},
      {"no prefix",
       Doc("",
           "<controlfield tag=\"001\">id1</controlfield><datafield tag=\"500\" ind1=\" \" ind2=\" \"><subfield "
           "code=\"a\">Note</subfield></datafield>"),
       "001 id1\n500 [  ] $aNote\n"},
      {"marc prefix wins over unprefixed elements",
       Doc("marc:",
           "<datafield tag=\"500\"><subfield code=\"a\">plain</subfield></datafield><marc:datafield "
           "tag=\"520\"><marc:subfield code=\"a\">marc</marc:subfield></marc:datafield>"),
       "520 [  ] $amarc\n"},
      {"FMT skipped with its subfields",
       Doc("marc:",
           "<marc:datafield tag=\"100\" ind1=\"1\" ind2=\" \"><marc:subfield "
           "code=\"a\">Before</marc:subfield></marc:datafield><marc:datafield tag=\"FMT\" ind1=\" \" ind2=\" "
           "\"><marc:subfield code=\"a\">BK</marc:subfield></marc:datafield><marc:datafield tag=\"245\" ind1=\"0\" "
           "ind2=\"0\"><marc:subfield code=\"a\">After</marc:subfield></marc:datafield>"),
       "100 [1 ] $aBefore\n245 [00] $aAfter\n"},
      {"line breaks removed from subfields",
       Doc("marc:",
           "<marc:datafield tag=\"500\" ind1=\" \" ind2=\" \"><marc:subfield code=\"a\">Part one\nPart "
           "two\r\n</marc:subfield></marc:datafield>"),
       "500 [  ] $aPart onePart two\n"},
      {"a comment is passed over",
       Doc("marc:",
           "<!-- <marc:datafield tag=\"999\"><marc:subfield code=\"a\">no</marc:subfield></marc:datafield> "
           "--><marc:datafield tag=\"500\" ind1=\" \" ind2=\" \"><marc:subfield "
           "code=\"a\">yes</marc:subfield></marc:datafield>"),
       "500 [  ] $ayes\n"},
      {"CDATA is text",
       Doc("marc:",
           "<marc:datafield tag=\"500\" ind1=\" \" ind2=\" \"><marc:subfield code=\"a\">x <![CDATA[A&amp;<b>]]> "
           "y</marc:subfield></marc:datafield>"),
       "500 [  ] $ax A&amp;<b> y\n"},
      {"empty subfield element",
       Doc("marc:",
           "<marc:datafield tag=\"500\" ind1=\" \" ind2=\" \"><marc:subfield code=\"a\"/><marc:subfield "
           "code=\"b\">after</marc:subfield></marc:datafield>"),
       "500 [  ] $a $bafter\n"},
      {"blanks around = and single quotes",
       Doc("marc:",
           "<marc:datafield tag = '650' ind1 =' ' ind2= \"0\" ><marc:subfield  code = 'a' "
           ">Cats</marc:subfield></marc:datafield>"),
       "650 [ 0] $aCats\n"},
      {"A&amp;B in a 001 and references in a subfield",
       Doc("marc:",
           "<marc:controlfield tag=\"001\">A&amp;B</marc:controlfield><marc:datafield tag=\"245\" ind1=\"0\" "
           "ind2=\"0\"><marc:subfield code=\"a\">Smith &amp; Jones &#xE9;t&#233; "
           "&eacute;</marc:subfield></marc:datafield>"),
       "001 A&B\n245 [00] $aSmith & Jones e\xCC\x81te\xCC\x81 e\xCC\x81\n"},
      {"two records: only the first is read",
       "<collection><record><leader>" + kLeader +
           "</leader><datafield tag=\"245\" ind1=\"0\" ind2=\"0\"><subfield "
           "code=\"a\">First</subfield></datafield></record>"
           "<record><leader>00000nz  a2200000n  4500</leader><controlfield tag=\"008\">second</controlfield><datafield "
           "tag=\"100\" ind1=\"1\" ind2=\" \"><subfield code=\"a\">Second</subfield></datafield></record></collection>",
       "245 [00] $aFirst\n"},
      {"data field without subfields not added",
       Doc("marc:",
           "<marc:datafield tag=\"500\" ind1=\" \" ind2=\" \"></marc:datafield><marc:datafield tag=\"520\" ind1=\" \" "
           "ind2=\" \"><marc:subfield code=\"a\">kept</marc:subfield></marc:datafield>"),
       "520 [  ] $akept\n"},
      {"a reference to a delimiter does not become one",
       Doc("marc:",
           "<marc:datafield tag=\"500\" ind1=\" \" ind2=\" \"><marc:subfield "
           "code=\"a\">a&#31;bno</marc:subfield></marc:datafield>"),
       "500 [  ] $aa\xEF\xBF\xBD"
       "bno\n"},
      {"no DTD read and no entity of its own expanded",
       "<!DOCTYPE record [<!ENTITY boom \"BOOM\"><!ENTITY ext SYSTEM \"file:///etc/passwd\">]>"
       "<record><leader>" +
           kLeader +
           "</leader><datafield tag=\"500\" ind1=\" \" ind2=\" \"><subfield code=\"a\">&boom; "
           "&ext;</subfield></datafield></record>",
       "500 [  ] $a&boom; &ext;\n"},
      {"past sixteen octets: a delimiter, a break, a letter to decompose",
       Doc("marc:",
           "<marc:datafield tag=\"500\" ind1=\" \" ind2=\" \"><marc:subfield "
           "code=\"a\">0123456789abcdef\x1Fz</marc:subfield>"
           "<marc:subfield code=\"b\">0123456789abcdef\nM\xC3\xBCller "
           "0123456789abcdef</marc:subfield></marc:datafield>"),
       "500 [  ] $a0123456789abcdef\xEF\xBF\xBDz $b0123456789abcdefMu\xCC\x88ller 0123456789abcdef\n"},
      {"an attribute given twice counts once, references decoded",
       Doc("marc:",
           "<marc:datafield tag=\"2&#52;5\" ind1=\"1\" tag=\"100\" ind1=\"2\" ind2=\"&#48;\"><marc:subfield "
           "code=\"&#97;\" code=\"b\">T</marc:subfield></marc:datafield>"),
       "245 [10] $aT\n"},
      {"no leader: empty record",
       "<record><datafield tag=\"245\"><subfield code=\"a\">x</subfield></datafield></record>", ""},
  };
  Utf8MarcRecordClass r;
  size_t i = 0;
  for (const ReaderCase& c : cases) {
    r.XmlRecordIn(c.Text);
    std::string shown = Show(r);
    // The 005 and the new 008 are the reader's own unless the text has
    // them; they are left out of the comparison.
    std::string fields;
    size_t from = 0;
    while (from < shown.size()) {
      const size_t end = shown.find('\n', from);
      const std::string line = shown.substr(from, end - from + 1);
      from = end + 1;
      if (line == "005\n" && i != 0) continue;
      if (line.rfind("008 ", 0) == 0 && i != 0) continue;
      fields += line;
    }
    EXPECT_EQ(fields, c.Fields) << c.Name;
    ++i;
  }
}

TEST(XmlRecordIn, LeaderPositionsByFormat) {
  Utf8MarcRecordClass r;
  r.XmlRecordIn("<record><leader>01234dam a2200313Ii 4500</leader></record>");
  EXPECT_EQ(r.Leader().substr(5, 4), "dam ");
  EXPECT_EQ(r.Leader().substr(17, 3), "Ii ");
  r.XmlRecordIn("<record><leader>01234cz  a2200313n  4500</leader></record>");
  EXPECT_EQ(r.MarcRecordFormat(), "A");
  EXPECT_EQ(r.Leader().substr(17, 3), "n  ");
  r.XmlRecordIn("<record><leader>01234cmm a2200313Iab4500</leader></record>");
  EXPECT_EQ(r.Leader().substr(17, 3), "Iab");
  r.XmlRecordIn("<record><leader>01234cam a22003133i 4500</leader></record>");
  EXPECT_EQ(r.Leader().substr(9, 1), "a");  // UTF-8 mode
}

TEST(XmlRecordIn, ScrewyStyles) {
  Utf8MarcRecordClass r;
  auto first500 = [&r](const std::string& text, int style) {
    r.XmlRecordInWithScrewyDiacritics(
        "<record><leader>" + kLeader + "</leader><datafield tag=\"500\" ind1=\" \" ind2=\" \"><subfield code=\"a\">" +
            text + "</subfield></datafield></record>",
        style);
    if (!r.FldFindFirst("500", "")) return std::string("(none)");
    r.SfdMoveFirst(true);
    return r.SfdText();
  };
  // Windows-1252 spacing acute after "e"; UTF-8 "ô" (C3 B4) and "ø" (C3 B8)
  // hold the octets 180 and 184 and stay as they are.
  EXPECT_EQ(first500("e\xB4 t\xC3\xB4t \xC3\xB8", 1), "e\xCC\x81 to\xCC\x82t \xC3\xB8");
  EXPECT_EQ(first500("n\x98 u\xA8 c\xB8", 1), "n\xCC\x83 u\xCC\x88 c\xCC\xA7");
  EXPECT_EQ(first500("t\xC3\xB4t", 2), "to\xCC\x82t");
  // Without a repair style the stray octet is still read as Windows-1252 by
  // the decomposition, so the text stays well-formed UTF-8.
  EXPECT_EQ(first500("e\xB4", 3), "e\xCC\x81");
  EXPECT_EQ(first500("e\xB4", 0), "e\xCC\x81");
}

TEST(XmlRecordIn, FormZeroReadsBack) {
  Utf8MarcRecordClass w;
  w.NewRecord("a", "m");
  w.FldAdd("001", "", "A&B <1>");
  w.FldAdd("245", "14", D + "aThe <best> & \"worst\" it's" + D + "bcafe\xCC\x81\tlabel");
  w.FldAdd("650", " 0", D + "aCats" + D + "xHistory");
  const std::string doc = w.XMLRecordOut(XmlOutMarcXml);
  Utf8MarcRecordClass r;
  r.XmlRecordIn(doc);
  // A tab in a subfield text survives the round trip.
  EXPECT_EQ(Show(r), Show(w));
  EXPECT_EQ(r.Leader().substr(6, 2), w.Leader().substr(6, 2));
}

// What a read leaves in the record and its cursor, for comparing two reads.
std::string State(Utf8MarcRecordClass& r) {
  return Show(r) + r.MarcRecordOut() + "|" + std::to_string(r.MarcRecordModified()) +
         std::to_string(r.SubfieldsOutOfOrder()) + std::to_string(r.SfdOrderChanged()) + r.FldsWithSfdsOutOfOrder() +
         "|" + std::to_string(r.FldPointer()) + "," + std::to_string(r.SfdPointer()) + "," +
         std::to_string(r.SfdAtTop()) + std::to_string(r.SfdAtBottom()) + std::to_string(r.SfdWasFound());
}

// A data field is stored straight away as FldAdd stores it, and its
// subfields as SfdAdd stores them: the record, its flags and its cursor are
// those of a read through FldAdd and SfdAdd, for generated records, for
// the subfields SfdAdd treats in a way of its own and for the tags and
// indicators FldAdd treats so.
TEST(XmlRecordIn, SubfieldsStoredAsSfdAddStoresThem) {
  const Utf8MarcRecordClass::LocalClock clock = [] {
    return Utf8MarcRecordClass::LocalDateTime{2024, 5, 17, 9, 30, 0};
  };
  const auto sf = [](const std::string& code, const std::string& text) {
    return "<marc:subfield code=\"" + code + "\">" + text + "</marc:subfield>";
  };
  const auto df = [](const std::string& tag, const std::string& subfields) {
    return "<marc:datafield tag=\"" + tag + "\" ind1=\"1\" ind2=\"0\">" + subfields + "</marc:datafield>";
  };
  std::vector<std::string> docs = {
      Doc("marc:", df("245", sf("c", " Smith. ") + sf("a", "  Title  ") + sf("b", "   ") + sf("h", "") + sf("n", "2"))),
      Doc("marc:", df("700", sf("a", "Name") + sf("t", "Work") + sf("n", "1") + sf("a", "again") + sf("p", "Part"))),
      Doc("marc:",
          df("650", sf("a", "A") + sf("6", "880-01") + sf("x", "B")) + df("880", sf("6", "650-01") + sf("a", "C"))),
      Doc("marc:", df("500", sf("", "no code") + sf(" ", "blank code") + sf("a", "after")) +
                       df("520", sf("\xC3\xA9", "two octets") + sf("b", "after"))),
      Doc("marc:",
          df("853", sf("8", "1") + sf("a", "") + sf("b", "no")) + df("010", sf("a", "  85012345 ") + sf("z", " x "))),
      Doc("marc:", df("035", sf("a", "(OCoLC)12345")) + df("035", sf("a", "ocm00012345") + sf("z", "old"))),
      Doc("marc:", df("008", sf("a", "data field 008")) + df("005", sf("a", "data field 005")) +
                       df("880", sf("a", "no link")) + df("500", sf("a", "last"))),
      Doc("marc:",
          "<marc:datafield tag=\"650\" ind1=\"x\" ind2=\"\"><marc:subfield code=\"a\">odd</marc:subfield>"
          "</marc:datafield><marc:datafield tag=\"245\" ind1=\"1\"><marc:subfield code=\"a\">one"
          "</marc:subfield></marc:datafield>"),
      "<record><leader>00000nz  a2200000n  4500</leader>"
      "<datafield tag=\"100\" ind1=\"1\" ind2=\" \"><subfield code=\"a\">Name</subfield><subfield code=\"0\"> (DLC)n1 "
      "</subfield>"
      "<subfield code=\"5\">DLC</subfield><subfield code=\"d\">1900-</subfield></datafield></record>",
  };
  // Generated records, written as MARCXML by the class.
  namespace fs = std::filesystem;
  const fs::path file = fs::path(VELLORY_BINARY_DIR) / "xml_marcxml_reader_test_records.mrc";
  ASSERT_EQ(std::system(("python3 '" + std::string(VELLORY_SOURCE_DIR) + "/tools/make_marc_records.py' 300 '" +
                         file.string() +
                         "' --non-ascii 0.6 --linked 0.3 --unordered 0.45 --thesis 0.1 --oclc 0.2 > /dev/null")
                            .c_str()),
            0);
  std::ifstream in(file, std::ios::binary);
  const std::string records((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  MarcFileReader reader;
  reader.OpenText(records);
  Utf8MarcRecordClass w;
  std::string_view one;
  while (reader.Next(one)) {
    w.MarcRecordIn(one);
    docs.push_back(w.XMLRecordOut(XmlOutMarcXml));
  }
  ASSERT_EQ(docs.size(), 309u);
  for (const bool oclc : {false, true}) {
    Utf8MarcRecordClass direct, through;
    for (Utf8MarcRecordClass* r : {&direct, &through}) {
      r->NewRecordClock(clock);
      r->RemoveDuplicateOclcNumbers(oclc);
    }
    through.ReadThroughFldAdd(true);
    for (const std::string& doc : docs) {
      direct.XmlRecordIn(doc);
      through.XmlRecordIn(doc);
      ASSERT_EQ(State(direct), State(through)) << doc;
    }
  }
}

// MARCXML of an ISO 2709 record as it stands: its fields and subfields in
// the record's own order, leader and texts as they are ("&", "<" and ">"
// escaped).
std::string MarcXmlAsWritten(std::string_view iso) {
  const auto escaped = [](std::string_view text) {
    std::string out;
    for (const char c : text) {
      if (c == '&')
        out += "&amp;";
      else if (c == '<')
        out += "&lt;";
      else if (c == '>')
        out += "&gt;";
      else
        out.push_back(c);
    }
    return out;
  };
  std::string out = "<record><leader>" + escaped(iso.substr(0, 24)) + "</leader>";
  const size_t base = static_cast<size_t>(std::stoul(std::string(iso.substr(12, 5))));
  for (size_t e = 24; e + 12 < base; e += 12) {
    const std::string tag(iso.substr(e, 3));
    const size_t length = std::stoul(std::string(iso.substr(e + 3, 4)));
    const size_t start = std::stoul(std::string(iso.substr(e + 7, 5)));
    const std::string_view text = iso.substr(base + start, length - 1);
    if (tag < "010") {
      out += "<controlfield tag=\"" + tag + "\">" + escaped(text) + "</controlfield>";
      continue;
    }
    out += "<datafield tag=\"" + tag + "\" ind1=\"" + std::string(text.substr(0, 1)) + "\" ind2=\"" +
           std::string(text.substr(1, 1)) + "\">";
    for (size_t at = text.find('\x1F'); at != std::string_view::npos;) {
      const size_t next = text.find('\x1F', at + 1);
      const std::string_view sub = text.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
      out += "<subfield code=\"" + escaped(sub.substr(0, 1)) + "\">" + escaped(sub.substr(1)) + "</subfield>";
      at = next;
    }
    out += "</datafield>";
  }
  return out + "</record>";
}

// The lines of a Show() text but the one of the control field `tag`.
std::string WithoutField(const std::string& shown, const std::string& tag) {
  std::string out;
  for (size_t at = 0; at < shown.size();) {
    const size_t end = shown.find('\n', at) + 1;
    const std::string_view line = std::string_view(shown).substr(at, end - at);
    if (line != tag + "\n" && line.substr(0, 4) != tag + " ") out.append(line);
    at = end;
  }
  return out;
}

// A record read from MARCXML is the record read from ISO 2709: the same
// fields with the same subfields in the same order, the same flags, and the
// same output, whether the MARCXML holds the record's fields as they stand
// in the ISO 2709 text or as the class wrote them after reading it. Each
// reading object reads the whole file, as vellory-marc does, so the order
// tables of every format group are used after one another.
TEST(XmlRecordIn, ReadsAsIso2709Reads) {
  const Utf8MarcRecordClass::LocalClock clock = [] {
    return Utf8MarcRecordClass::LocalDateTime{2024, 5, 17, 9, 30, 0};
  };
  const std::string generated = testing::GeneratedMarcFile(
      3000, "xml-reading", "--mods 0.5 --linked 0.3 --unordered 0.45 --precomposed 0.5 --thesis 0.1 --oclc 0.2");
  ASSERT_FALSE(generated.empty());
  const std::string data = std::string(VELLORY_TESTDATA_DIR) + "/marc/";
  std::vector<std::string> files = {generated, data + "well_formed.mrc", data + "marc8.mrc",
                                    data + "series_policies/records.mrc"};
  // Larger files to compare as well, named by VELLORY_MARC_CORPUS (paths
  // joined by ":"), for a run by hand.
  if (const char* more = std::getenv("VELLORY_MARC_CORPUS")) {
    for (std::string_view list = more; !list.empty();) {
      const size_t colon = list.find(':');
      files.emplace_back(list.substr(0, colon));
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
  }
  for (const std::string& file : files) {
    const std::string records = testing::ReadFile(file);
    ASSERT_FALSE(records.empty()) << file;
    MarcFileReader reader;
    reader.OpenText(records);
    Utf8MarcRecordClass iso, asWritten, asRead;
    for (Utf8MarcRecordClass* r : {&iso, &asWritten, &asRead}) r->NewRecordClock(clock);
    std::string_view one;
    int64_t number = 0, compared = 0, differing = 0;
    const auto same = [&](Utf8MarcRecordClass& xml, const std::string& expected, const char* how) {
      std::string got = Show(xml);
      // A record without a 005 or an 008 gets one from MARCXML, as a new
      // record does.
      for (const char* tag : {"005", "008"})
        if (!iso.FldFindFirst(tag, "")) got = WithoutField(got, tag);
      if (got == expected && xml.SubfieldsOutOfOrder() == iso.SubfieldsOutOfOrder()) return;
      // The first few in full; the count says how many.
      if (++differing <= 3)
        ADD_FAILURE() << file << " record " << number << " from MARCXML " << how << ":\n"
                      << got << "read from ISO 2709:\n"
                      << expected;
    };
    while (reader.Next(one)) {
      ++number;
      iso.MarcRecordIn(one);
      if (iso.MarcRecordIn().empty()) continue;
      const std::string expected = Show(iso);
      asRead.XmlRecordIn(iso.XMLRecordOut(XmlOutMarcXml));
      same(asRead, expected, "as the class wrote it");
      // A MARCXML record is UTF-8: the record's own text goes into one as it
      // stands only when it is (or is ASCII, the same in every set).
      if (one[9] == 'a' || std::all_of(one.begin(), one.end(), [](char c) { return (c & 0x80) == 0; })) {
        asWritten.XmlRecordIn(MarcXmlAsWritten(one));
        same(asWritten, expected, "as it stands");
        ++compared;
      }
    }
    EXPECT_EQ(differing, 0) << file << ": records read otherwise from MARCXML";
    EXPECT_GT(number, 0) << file;
    // Of the generated records, those marked UTF-8 and those in ASCII.
    if (file == generated) {
      EXPECT_GT(compared, 2000);
    }
  }
}

// The records of a text fed in blocks of `block` octets, then Finish.
std::vector<std::string> ScanInBlocks(MarcXmlRecordScanner& scanner, std::string_view text, size_t block) {
  std::vector<std::string> records;
  std::string_view record;
  for (size_t at = 0; at < text.size(); at += block) {
    scanner.Feed(text.substr(at, block));
    while (scanner.Next(record)) records.emplace_back(record);
  }
  scanner.Finish();
  while (scanner.Next(record)) records.emplace_back(record);
  return records;
}

TEST(MarcXmlRecordScanner, RecordsWholeWhateverTheBlocks) {
  const std::string text =
      "<?xml version=\"1.0\"?><!-- <record> --><mx:collection>"
      "<mx:record a='>'><mx:leader>one</mx:leader><!-- </mx:record> --><![CDATA[</mx:record>]]></mx:record >"
      "<mx:records>not a record</mx:records><mx:record/>"
      "<mx:record><mx:recordx/>two</mx:record></mx:collection>";
  for (const size_t block : {size_t{1}, size_t{3}, size_t{7}, text.size()}) {
    MarcXmlRecordScanner scanner;
    const std::vector<std::string> records = ScanInBlocks(scanner, text, block);
    ASSERT_EQ(records.size(), 2u) << block;
    EXPECT_EQ(records[0],
              "<mx:record a='>'><mx:leader>one</mx:leader><!-- </mx:record> --><![CDATA[</mx:record>]]></mx:record >");
    EXPECT_EQ(records[1], "<mx:record><mx:recordx/>two</mx:record>");
  }
}

// A construct whose end comes blocks later is still passed over whole, its
// search going on where it stopped: an internal subset, a processing
// instruction and an attribute value with markup in them, cut at every
// octet.
TEST(MarcXmlRecordScanner, ConstructsCutByBlocksEndWhereTheyEnd) {
  const std::string text =
      "<!DOCTYPE c [ <!ENTITY e \"<record>\"> ]><?pi <record> ?><c>"
      "<record q=\"</record> '\" r='\"'><?pi </record>?><leader>one</leader></record>"
      "<!-- -- <record> - -><record>two</record>--></c>";
  for (const size_t block : {size_t{1}, size_t{2}, size_t{5}, text.size()}) {
    MarcXmlRecordScanner scanner;
    const std::vector<std::string> records = ScanInBlocks(scanner, text, block);
    ASSERT_EQ(records.size(), 1u) << block;
    EXPECT_EQ(records[0], "<record q=\"</record> '\" r='\"'><?pi </record>?><leader>one</leader></record>");
    EXPECT_FALSE(scanner.Failed());
  }
}

// A comment, CDATA section, processing instruction, declaration or tag
// longer than the longest record read stops the scan with a message, open
// or closed, inside a record or outside; nothing fed after it is kept.
TEST(MarcXmlRecordScanner, AConstructLongerThanARecordIsAnError) {
  constexpr size_t kMax = MarcXmlRecordScanner::kMaxRecordText;
  const std::string filler(kMax, 'x');
  const std::string before = "<c><record><leader>one</leader></record>";
  struct Case {
    std::string Opening, Closing, Kind;
    bool InRecord;
  };
  const std::vector<Case> cases = {
      {"<!--", "", "a comment", false},
      {"<![CDATA[", "", "a CDATA section", true},
      {"<?pi ", "?>", "a processing instruction", false},
      {"<!DOCTYPE c [", "", "a declaration", false},
      {"<!ENTITY e ", ">", "a declaration", true},
      {"<record a=\"", "", "a tag", false},
      {"<other a='>", "'>", "a tag", false},
  };
  for (const Case& c : cases) {
    for (const size_t block : {size_t{1} << 20, kMax * 2}) {
      SCOPED_TRACE(c.Kind + " " + std::to_string(block));
      const std::string open = c.InRecord ? "<record><leader>two</leader>" : "";
      const std::string text = before + open + c.Opening + filler + c.Closing + "</record></c>";
      MarcXmlRecordScanner scanner;
      const std::vector<std::string> records = ScanInBlocks(scanner, text, block);
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(records[0], "<record><leader>one</leader></record>");
      ASSERT_TRUE(scanner.Failed());
      EXPECT_EQ(scanner.ErrorText(), c.Kind + " at offset " + std::to_string(before.size() + open.size()) +
                                         " is longer than the longest record read (16777216 octets)");
      std::string_view record;
      scanner.Feed("<record></record>");
      EXPECT_FALSE(scanner.Next(record));
      EXPECT_EQ(scanner.Fed(), static_cast<int64_t>(text.size() + 17));
    }
  }
  // A construct just within the bound is passed over.
  MarcXmlRecordScanner scanner;
  const std::string within = "<!--" + std::string(kMax - 7, 'x') + "--><record>three</record>";
  EXPECT_EQ(ScanInBlocks(scanner, within, size_t{1} << 20), (std::vector<std::string>{"<record>three</record>"}));
  EXPECT_FALSE(scanner.Failed());
}

}  // namespace
}  // namespace vellory
