// MARC-8 records read by the record class beside yaz-marcdump's reading of
// the same file (-f MARC-8 -t UTF-8 -o marcxml), field by field. The corpus
// comes from tools/make_marc8_corpus.py (Latin with marks, Greek, Cyrillic,
// sub- and superscripts, 880s in Hebrew, Arabic, Greek, Cyrillic and East
// Asian script). Only the differences listed here may remain.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "testing/command_output.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

// One field as "tag indicators text", the text with its delimiters.
using Fields = std::vector<std::string>;

// U+0345 has class 220 in the mark table, so behind a letter it comes before
// the marks above (class 230) that stood before it in MARC-8; yaz keeps the
// MARC-8 order. The two orders are canonically equivalent. This puts ours
// back into the MARC-8 order for the comparison.
std::string YpogegrammeniLast(std::string text) {
  const std::string ypo = "\xCD\x85";
  const std::vector<std::string> above = {"\xCC\x80", "\xCC\x81", "\xCC\x88", "\xCC\x93", "\xCC\x94", "\xCD\x82"};
  for (size_t at = text.find(ypo); at != std::string::npos; at = text.find(ypo, at + 2)) {
    size_t end = at + 2;
    for (bool more = true; more;) {
      more = false;
      for (const std::string& m : above)
        if (text.compare(end, m.size(), m) == 0) {
          end += m.size();
          more = true;
        }
    }
    if (end == at + 2) continue;
    text.erase(at, 2);
    text.insert(end - 2, ypo);
    at = end - 2;
  }
  return text;
}

TEST(Marc8Corpus, FieldByFieldBesideYaz) {
  std::string out;
  if (RunForOutput("command -v yaz-marcdump", out) != 0) GTEST_SKIP() << "yaz-marcdump not installed";
  const fs::path dir = fs::temp_directory_path() / ("vellory-marc8-corpus-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "corpus.mrc";
  ASSERT_EQ(RunForOutput("python3 '" + std::string(VELLORY_SOURCE_DIR) + "/tools/make_marc8_corpus.py' '" +
                             file.string() + "' 80",
                         out),
            0);
  std::string xml;
  ASSERT_EQ(RunForOutput("yaz-marcdump -i marc -o marcxml -f MARC-8 -t UTF-8 '" + file.string() + "'", xml), 0);

  // yaz's fields, by record number.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
  std::vector<Fields> theirs;
  for (pugi::xml_node rec : doc.child("collection").children("record")) {
    Fields f;
    for (pugi::xml_node n : rec.children()) {
      const std::string name = n.name();
      if (name == "controlfield") {
        f.push_back(std::string(n.attribute("tag").value()) + " " + n.text().get());
      } else if (name == "datafield") {
        std::string text =
            std::string(n.attribute("tag").value()) + " " + n.attribute("ind1").value() + n.attribute("ind2").value();
        for (pugi::xml_node s : n.children("subfield"))
          text += std::string("\x1F") + s.attribute("code").value() + s.text().get();
        f.push_back(text);
      }
    }
    theirs.push_back(std::move(f));
  }

  // Ours, read through the class as MARC-8 and held in UTF-8.
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  MarcFileReader reader;
  reader.OpenText(bytes);
  std::vector<Fields> ours;
  std::vector<std::string> ids;
  Utf8MarcRecordClass r;
  r.CharacterSetIn("M");
  std::string_view one;
  while (reader.Next(one)) {
    r.MarcRecordIn(one);
    EXPECT_EQ(r.CharacterSetIn(), "M");
    Fields f;
    for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true)) {
      const std::string text = YpogegrammeniLast(r.FldText());
      EXPECT_TRUE(IsValidUtf8(text));
      f.push_back(r.FldTag() + " " + r.FldInd() + text);
    }
    ids.push_back(r.FldFindFirst("001", "") ? r.FldText() : std::string());
    ours.push_back(std::move(f));
  }
  ASSERT_EQ(ours.size(), 80u);
  ASSERT_EQ(theirs.size(), ours.size());

  // The deliberate differences: (001, our field, yaz's field); "" where one
  // side has no such field.
  const std::string D = "\x1F";
  const std::set<std::tuple<std::string, std::string, std::string>> expected = {
      // The nonfiling count leaves out the acute that belongs to the "e".
      {"mc-nonfiling", "245 04" + D + "aThe e\xCC\x81lan of the river." + D + "c\xC5\x81ukasz Nowak.",
       "245 05" + D + "aThe e\xCC\x81lan of the river." + D + "c\xC5\x81ukasz Nowak."},
      // UTF-8 records list no character sets.
      {"mc-066", "", "066   " + D + "c(2"},
      // References become the characters they name.
      {"mc-reference", "500   " + D + "aA face \xF0\x9F\x98\x80 and \xF0\x9F\x98\x80 and \xE4\xB8\x80.",
       "500   " + D + "aA face &#x1F600; and &#xd83dde00; and &#x4E00;."},
      // An undefined octet stays visible; yaz drops it.
      {"mc-undefined", "500   " + D + "aBefore [MARC+FC]after.", "500   " + D + "aBefore after."},
      // The system's own table rows: D2 is subscript two.
      {"mc-ownrow", "500   " + D + "aWater H\xE2\x82\x82O.", "500   " + D + "aWater HO."},
      // Half marks around the two letters where yaz writes U+0361.
      {"mc-ligature",
       "100 1 " + D +
           "aLit\xEF\xB8\xA0s\xEF\xB8\xA1"
           "a, Ivan.",
       "100 1 " + D + "aLit\xCD\xA1sa, Ivan."},
  };
  std::set<std::tuple<std::string, std::string, std::string>> found;
  for (size_t i = 0; i < ours.size(); ++i) {
    const std::multiset<std::string> a(ours[i].begin(), ours[i].end()), b(theirs[i].begin(), theirs[i].end());
    std::vector<std::string> onlyOurs, onlyTheirs;
    for (const std::string& f : a)
      if (b.count(f) < a.count(f) && std::find(onlyOurs.begin(), onlyOurs.end(), f) == onlyOurs.end())
        onlyOurs.push_back(f);
    for (const std::string& f : b)
      if (a.count(f) < b.count(f) && std::find(onlyTheirs.begin(), onlyTheirs.end(), f) == onlyTheirs.end())
        onlyTheirs.push_back(f);
    if (onlyOurs.size() > 1 || onlyTheirs.size() > 1) {
      ADD_FAILURE() << ids[i] << ": several fields differ";
      continue;
    }
    if (onlyOurs.empty() && onlyTheirs.empty()) continue;
    found.emplace(ids[i], onlyOurs.empty() ? "" : onlyOurs[0], onlyTheirs.empty() ? "" : onlyTheirs[0]);
  }
  EXPECT_EQ(found, expected);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vellory
