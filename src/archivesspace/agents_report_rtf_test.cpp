/*
 * Checks agent entries by substring, marked text by exact result, and a whole document by
 * converting it to PDF and reading its text back. Entry supplies the data, with a non-ASCII
 * letter, an emph element, braces, TAB, LF and an author tail in its texts. Braces are checked on
 * start, entry and end together, because the start and the end do not balance alone. The PDF test
 * skips itself when its tools are not installed.
 */
#include "archivesspace/agents_report_rtf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testing/office_harness.h"

namespace vellory {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Keeps to the limits of AgentReportEntry: Entry(15) counts 15 resources, stores 14 and sets
// Truncated at the fifteenth.
AgentReportEntry Entry(int resources) {
  AgentReportEntry e;
  e.AgentID = "41";
  e.Kind = "person";
  e.SortName = "\xC3\x98stergaard, <emph render=\"italic\">Ingrid</emph> {1870}";
  for (int i = 1; i <= resources; ++i) {
    ++e.ResourceCount;
    if (e.ResourceCount >= 15) {
      e.Truncated = true;
      continue;
    }
    e.Resources.push_back({"[\"MS\",\"" + std::to_string(100 + i) + "\",null,null]", "spc-ms" + std::to_string(i),
                           "Records \xE2\x80\x94 part " + std::to_string(i), "SPC", "creator"});
  }
  NoteRecord n;
  n.NoteText = "Born 1870.\tKept minutes.\nDied 1951. [\"Author: someone\"]";
  e.Notes.push_back(n);
  return e;
}

// Braces balance (escaped ones aside) and every octet is ASCII.
void ExpectWellFormed(const std::string& rtf) {
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(rtf[i]), 0x80);
    // The character after a backslash is skipped, so an escaped brace does not change the depth.
    if (rtf[i] == '\\') {
      ++i;
      continue;
    }
    if (rtf[i] == '{') ++depth;
    if (rtf[i] == '}') --depth;
    // Checked at each step, since "}{" would also end at depth 0.
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
}

TEST(AgentEntryRtf, HeadingResourcesAndNotes) {
  const std::string rtf = AgentEntryRtf(Entry(2), true);
  // Two blanks follow \i0: the first ends the control word, the second is the name's own. 216 is
  // the letter's code point, 123 and 125 those of the braces.
  EXPECT_THAT(
      rtf,
      HasSubstr("\\b1 \\u216?stergaard, \\i1 Ingrid\\i0  \\u123?1870\\u125? [person; appears in 2 resources]\\b0 "));
  EXPECT_THAT(rtf, HasSubstr("SPC ID: MS,101 EAD: spc-ms1 creator in: Records \\u8212? part 1\\par }"));
  EXPECT_THAT(rtf, HasSubstr("Born 1870.\\tab Kept minutes.\\line Died 1951. \\par }"));  // cut at the author
  EXPECT_THAT(rtf, Not(HasSubstr("Author")));
  EXPECT_THAT(AgentEntryRtf(Entry(1), false), HasSubstr("; appears in 1 resource]"));
  EXPECT_THAT(AgentEntryRtf(Entry(0), false), HasSubstr("; appears in 0 resources]"));
  // Without notes: no note paragraphs at all.
  EXPECT_THAT(AgentEntryRtf(Entry(1), false), Not(HasSubstr("\\fs20\\insrsid16200954")));
  ExpectWellFormed(AgentReportRtfStart() + "\r\n" + rtf + AgentReportRtfEnd() + "\r\n");
}

TEST(AgentEntryRtf, FourteenResourcesShowAllFifteenShowTenAndMore) {
  const std::string fourteen = AgentEntryRtf(Entry(14), false);
  EXPECT_THAT(fourteen, HasSubstr("part 14\\par }"));
  EXPECT_THAT(fourteen, Not(HasSubstr("more")));
  const std::string fifteen = AgentEntryRtf(Entry(15), false);
  EXPECT_THAT(fifteen, HasSubstr("appears in 15 resources]"));
  EXPECT_THAT(fifteen, HasSubstr("part 10\\par }"));
  // The \par in the pattern ties the number to the end of the line.
  EXPECT_THAT(fifteen, Not(HasSubstr("part 11\\par }")));
  EXPECT_THAT(fifteen, HasSubstr("And 5 more\\par }"));
}

TEST(MarkedTextToRtf, DataNeverWritesControlWords) {
  EXPECT_EQ(MarkedTextToRtf("a\\b1 b {i1}T{i0}", false), "a\\u92?b1 b \\i T\\i0 ");
  EXPECT_EQ(MarkedTextToRtf("x\x03y\tz", false), "xy\tz");
  EXPECT_EQ(MarkedTextToRtf("x\r\ny\tz", true), "x\\line y\\tab z");
}

TEST(AgentEntryRtf, OpensInTheWordProcessor) {
  if (!testing::ToolAvailable("soffice") || !testing::ToolAvailable("pdftotext"))
    GTEST_SKIP() << "soffice or pdftotext is not installed";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vellory-agents-rtf-" + std::to_string(::getpid()));
  // An assertion that fails below returns before the last cleanup, so a directory with this
  // process number may remain from an earlier run.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "ArchiveSpaceAgentDump.person.Notes.rtf").string();
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before the conversion reads it.
  std::ofstream(path, std::ios::binary) << AgentReportRtfStart() << "\r\n"
                                        << AgentEntryRtf(Entry(15), true) << AgentReportRtfEnd() << "\r\n";
  ASSERT_TRUE(testing::ConvertToPdf({path}, dir.string(), (dir / "profile").string()));
  std::string text;
  for (const std::string& page : testing::PdfPageTexts((dir / "ArchiveSpaceAgentDump.person.Notes.pdf").string()))
    text += page;
  EXPECT_THAT(text, HasSubstr("\xC3\x98stergaard, Ingrid {1870} [person; appears in 15 resources]"));
  EXPECT_THAT(text, HasSubstr("And 5 more"));
  EXPECT_THAT(text, HasSubstr("Records \xE2\x80\x94 part 3"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vellory
