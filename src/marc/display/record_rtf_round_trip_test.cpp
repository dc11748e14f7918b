// MARC text to RTF and back: every field of generated records, the field
// display documents read back, and the documents opened by the office
// suite's word processor.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "testing/office_harness.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

const std::string D(1, '\x1F');
constexpr std::string_view kAllCodes = "0123456789abcdefghijklmnopqrstuvwxyz";

// A folder of its own for the test, removed at the end.
class RtfRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vellory-rtf-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    setenv("VELLORY_CONFIG_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("VELLORY_CONFIG_DIR");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// Texts that the escapes of the RTF form must carry: delimiters,
// backslashes, braces, marks and a character beyond the Basic Multilingual
// Plane (written as a pair of UTF-16 units).
const std::vector<std::string> kHardTexts = {
    D + "aback\\slash " + D + "b{braces} and \\{escaped\\}",
    D + "aCaf\xC3\xA9 " + D + "xe\xCC\x81t\xC3\xA9 \xF0\x9F\x98\x80 smile",
    D + "a\\u233? written out " + D + "b\\'e9 too",
    D + "a\xD7\x90\xD7\x91 \xD0\x96 \xE6\x97\xA5\xE6\x9C\xAC",
};

TEST_F(RtfRoundTripTest, EveryFieldOfGeneratedRecordsReadsBack) {
  const fs::path file = dir_ / "records.mrc";
  const std::string command = "python3 '" + std::string(VELLORY_SOURCE_DIR) + "/tools/make_marc_records.py' 400 '" +
                              file.string() + "' --non-ascii 0.6 --linked 0.3 > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(file, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  MarcFileReader reader;
  reader.OpenText(data);
  Utf8MarcRecordClass record;
  std::string_view one;
  int64_t fields = 0;
  int64_t wide = 0;
  while (reader.Next(one)) {
    record.MarcRecordIn(one);
    for (const std::string& text : kHardTexts) record.FldAdd("500", "  ", text);
    for (bool more = record.FldMoveFirst(true); more; more = record.FldMoveNext(true)) {
      const std::string text = record.FldText();
      ++fields;
      wide += text.find("\xF0") != std::string::npos;
      const std::string rtf = record.TranslateMarc2RTF(text, true, 10, true, true, false);
      ASSERT_EQ(record.TranslateRTF2Marc(rtf, 0), TrimBlanks(text)) << record.FldTag() << " " << rtf;
      if (record.FldTag().compare(0, 2, "00") == 0) continue;
      // The field display's document reads back as its selected text.
      const std::string selected =
          record.AddSpacesAroundDelimiters(record.FldTextWithOnlyCertainSubfields(kAllCodes, ""));
      ASSERT_EQ(record.TranslateRTF2Marc(record.FldTextFormatted(10, true, 10, kAllCodes, ""), 0), TrimBlanks(selected))
          << record.FldTag();
    }
  }
  EXPECT_EQ(reader.RecordNumber(), 400);
  EXPECT_GT(fields, 400 * 10);
  EXPECT_GE(wide, 400);
}

TEST_F(RtfRoundTripTest, DoubleDaggerReadsAsTheDelimiter) {
  Utf8MarcRecordClass r;
  // U+2021 and the delimiter have the one escape.
  const std::string dagger = "a \xE2\x80\xA1 b";
  EXPECT_EQ(r.TranslateRTF2Marc(r.TranslateMarc2RTF(dagger, true, 10, true, true, false), 0), "a " + D + " b");
}

// The display documents of kinds 10 and 11 as the office suite's word
// processor reads them: the field text, and its marks spelled as labels.
TEST_F(RtfRoundTripTest, OfficeSuiteReadsTheFieldDocuments) {
  if (!testing::ToolAvailable("soffice")) GTEST_SKIP() << "no soffice";
  Utf8MarcRecordClass r;
  r.Leader("00000nam a2200000 i 4500");
  r.PrepareOrderTablesForRead("B");
  r.FldAdd("650", " 0", D + "aCafe\xCC\x81s {Paris}" + D + "xHistory \\ 1900");
  std::vector<std::string> paths;
  for (const int kind : {10, 11}) {
    const fs::path rtf = dir_ / ("kind" + std::to_string(kind) + ".rtf");
    std::string error;
    ASSERT_TRUE(AtomicWriteFile(rtf, r.FldTextFormatted(kind, true, 12, kAllCodes, ""), 0644, &error)) << error;
    paths.push_back(rtf.string());
  }
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  std::vector<std::string> argv = {"soffice",      "-env:UserInstallation=file://" + (dir_ / "profile").string(),
                                   "--headless",   "--norestore",
                                   "--convert-to", "txt:Text (encoded):UTF8",
                                   "--outdir",     out.string()};
  argv.insert(argv.end(), paths.begin(), paths.end());
  testing::RunCommand(argv, 240);
  const auto text_of = [&](const char* name) {
    std::ifstream in(out / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string kind10 = text_of("kind10.txt");
  const std::string kind11 = text_of("kind11.txt");
  EXPECT_NE(kind10.find("\xE2\x80\xA1"
                        "a Cafe\xCC\x81s {Paris} \xE2\x80\xA1x History \\ 1900"),
            std::string::npos)
      << kind10;
  const std::string labelled = r.TranslateDiacriticsIntoLabels("Cafe\xCC\x81s");
  ASSERT_NE(labelled.find("<-"), std::string::npos) << labelled;
  EXPECT_NE(kind11.find(labelled + " {Paris}"), std::string::npos) << kind11 << " / " << labelled;
  EXPECT_NE(kind11.find("\xE2\x80\xA1x History"), std::string::npos) << kind11;
}

}  // namespace
}  // namespace vellory
