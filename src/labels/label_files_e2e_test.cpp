// End to end: labels produced from a fixture inventory into the sample stocks,
// converted to PDF by the word processor, and read back: every label's text
// must stand, in order, on the page the run planned for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "labels/produce_labels.h"
#include "labels/rtf_prototype.h"
#include "testing/label_run_fixture.h"
#include "testing/office_harness.h"

namespace vellory {
namespace {

using testing::LabelRun;
namespace fs = std::filesystem;

std::string Four(int n) {
  std::string s = std::to_string(n);
  return std::string(4 - s.size(), '0') + s;
}

class LabelFilesEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"soffice", "pdftotext", "pdfinfo"})
      ASSERT_TRUE(testing::ToolAvailable(tool))
          << tool << " is missing: scripts/setup installs libreoffice-writer-nogui and poppler-utils";
  }

  // Converts the run's .rtf files; returns the page texts of each, by name.
  std::map<std::string, std::vector<std::string>> Convert(LabelRun& t, const std::vector<std::string>& names) {
    fs::path pdfDir = t.Out.Path() / "pdf";
    fs::create_directories(pdfDir);
    std::vector<std::string> paths;
    for (const auto& n : names) paths.push_back((t.Out.Path() / n).string());
    EXPECT_TRUE(testing::ConvertToPdf(paths, pdfDir.string(), (t.Out.Path() / "profile").string()));
    std::map<std::string, std::vector<std::string>> texts;
    for (const auto& n : names) {
      std::string pdf = (pdfDir / fs::path(n).replace_extension(".pdf")).string();
      auto pages = testing::PdfPageTexts(pdf);
      EXPECT_EQ(testing::PdfPageCount(pdf), static_cast<int64_t>(pages.size())) << n;
      texts[n] = std::move(pages);
    }
    // VELLORY_E2E_KEEP=<folder> keeps the RTF and PDF files for a look.
    if (const char* keep = std::getenv("VELLORY_E2E_KEEP")) {
      std::error_code ec;
      fs::create_directories(keep, ec);
      for (const auto& n : names) {
        fs::copy_file(t.Out.Path() / n, fs::path(keep) / n, fs::copy_options::overwrite_existing, ec);
        fs::path pdf = fs::path(n).replace_extension(".pdf");
        fs::copy_file(pdfDir / pdf, fs::path(keep) / pdf, fs::copy_options::overwrite_existing, ec);
      }
    }
    return texts;
  }

  // True when the texts stand in the page in this order.
  static ::testing::AssertionResult InOrder(const std::string& page, const std::vector<std::string>& texts) {
    size_t from = 0;
    for (const auto& t : texts) {
      size_t at = page.find(t, from);
      if (at == std::string::npos)
        return ::testing::AssertionFailure() << "\"" << t << "\" missing after offset " << from << " in\n" << page;
      from = at + t.size();
    }
    return ::testing::AssertionSuccess();
  }

  static int64_t Count(const std::string& page, const std::string& what) {
    int64_t n = 0;
    for (size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + what.size())) ++n;
    return n;
  }
};

TEST_F(LabelFilesEndToEnd, FolderLabelsStandOnTheirPlannedPages) {
  LabelRun t;
  t.Run->Theme.FolderLabels.PagesPerFile = 2;
  const int rows = 45;  // 3 pages of 20: a file of 2 pages and one of 1
  t.WriteNumberedInventory(rows);
  ASSERT_TRUE(ProduceLabels(*t.Run));
  ASSERT_FALSE(t.Ui.CancelRequested());
  const std::vector<std::string> files = {"Inventory.Folder.00001.rtf", "Inventory.Folder.00002.rtf"};
  for (const auto& f : files) ASSERT_TRUE(fs::exists(t.Out.Path() / f)) << f;
  ASSERT_FALSE(fs::exists(t.Out.Path() / "Inventory.Folder.00003.rtf"));
  auto texts = Convert(t, files);
  ASSERT_EQ(texts[files[0]].size(), 2u);
  ASSERT_EQ(texts[files[1]].size(), 1u);
  int label = 1;
  for (const auto& f : files) {
    for (const auto& page : texts[f]) {
      std::vector<std::string> captions, lines;
      int onPage = 0;
      for (int k = 0; k < 20 && label <= rows; ++k, ++label, ++onPage) {
        captions.push_back("Folder title " + Four(label));
        lines.push_back("Box " + std::to_string((label - 1) / 10 + 1) + " / Folder " + std::to_string(label));
      }
      EXPECT_TRUE(InOrder(page, captions)) << f;
      EXPECT_TRUE(InOrder(page, lines)) << f;
      EXPECT_EQ(Count(page, "Smith papers"), onPage) << f;
      EXPECT_EQ(Count(page, "Folder title"), onPage) << f;
      EXPECT_EQ(Count(page, "Series MS 12"), onPage) << f;
    }
  }
  EXPECT_EQ(label, rows + 1);
}

TEST_F(LabelFilesEndToEnd, LongCaptionsWrapWithinTheLabel) {
  LabelRun t;
  std::vector<std::string> lines;
  const int rows = 20;
  for (int i = 1; i <= rows; ++i) {
    std::string title =
        "Correspondence with the printers about volume " + std::to_string(i) + ", with drafts and proofs";
    if (i % 2 == 0) title += " and the estimates for the second and the third editions of the work";
    lines.push_back("1\t" + std::to_string(i) + "\t" + title);
  }
  t.WriteInventory(lines);
  ASSERT_TRUE(ProduceLabels(*t.Run));
  std::string rtf = t.Output("Inventory.Folder.00001.rtf");
  EXPECT_NE(rtf.find("\\line "), std::string::npos);  // captions wrapped to two lines
  auto texts = Convert(t, {"Inventory.Folder.00001.rtf"});
  ASSERT_EQ(texts["Inventory.Folder.00001.rtf"].size(), 1u);
  const std::string& page = texts["Inventory.Folder.00001.rtf"][0];
  // Every label keeps its top and bottom lines: nothing is pushed out of the label.
  EXPECT_EQ(Count(page, "Smith papers"), rows);
  EXPECT_EQ(Count(page, "Series MS 12"), rows);
  EXPECT_EQ(Count(page, "printers"), rows);
  EXPECT_EQ(Count(page, "..."), rows / 2);  // the long ones are cut with "..."
  std::vector<std::string> order;
  for (int i = 1; i <= rows; ++i) order.push_back("Box 1 / Folder " + std::to_string(i));
  EXPECT_TRUE(InOrder(page, order));
}

TEST_F(LabelFilesEndToEnd, BoxLabelsWithAWarningLineStandOnTheirPlannedPages) {
  LabelRun t;
  t.SetWarning("RESTRICTED", 255, WarningAlways);  // red
  t.SetBoxLine(1, "Correspondence and papers");
  t.Run->Theme.BoxLabels.PagesPerFile = 2;
  const int boxes = 14;  // 3 pages of 6: a file of 2 pages and one of 1
  t.WriteNumberedInventory(boxes * 3, 3);
  ASSERT_TRUE(ProduceLabels(*t.Run));
  const std::vector<std::string> files = {"Inventory.Box.Color.00001.rtf", "Inventory.Box.Color.00002.rtf"};
  for (const auto& f : files) ASSERT_TRUE(fs::exists(t.Out.Path() / f)) << f;
  EXPECT_NE(t.Output(files[0]).find("\\cf6 \\b RESTRICTED\\b0 \\cf1 "), std::string::npos);
  auto texts = Convert(t, files);
  ASSERT_EQ(texts[files[0]].size(), 2u);
  ASSERT_EQ(texts[files[1]].size(), 1u);
  int box = 1;
  for (const auto& f : files) {
    for (const auto& page : texts[f]) {
      std::vector<std::string> order;
      int onPage = 0;
      for (int k = 0; k < 6 && box <= boxes; ++k, ++box, ++onPage) order.push_back("Box " + std::to_string(box));
      // Two labels side by side share their text lines: each row's pair in order.
      EXPECT_TRUE(InOrder(page, order)) << f;
      EXPECT_EQ(Count(page, "RESTRICTED"), onPage) << f;
      EXPECT_EQ(Count(page, "Smith papers"), onPage) << f;
      EXPECT_EQ(Count(page, "Correspondence and papers"), onPage) << f;
      EXPECT_EQ(Count(page, "Series MS 12"), onPage) << f;
    }
  }
  EXPECT_EQ(box, boxes + 1);
}

}  // namespace
}  // namespace vellory
