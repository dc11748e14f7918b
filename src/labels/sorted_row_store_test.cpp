#include "labels/sorted_row_store.h"

#include <gtest/gtest.h>

#include <string>

#include "labels/sorted_rows.h"

namespace vellory {
namespace {

SourceRow FullRow(std::string title, std::string own) {
  SourceRow r;
  r.SortKey = "BOX:00012 FOLDER:00003";
  r.TopContainerType = "Box";
  r.TopContainerIndicator = "12";
  r.ChildType = "Folder";
  r.ChildIndicator = "3";
  r.GrandchildType = "Item";
  r.GrandchildIndicator = "a";
  r.Title = std::move(title);
  r.OwnTitle = std::move(own);
  r.ComponentId = "MS-1-3";
  r.Restricted = true;
  return r;
}

void ExpectKeptFieldsEqual(const SourceRow& got, const SourceRow& want) {
  EXPECT_EQ(got.SortKey, want.SortKey);
  EXPECT_EQ(got.TopContainerType, want.TopContainerType);
  EXPECT_EQ(got.TopContainerIndicator, want.TopContainerIndicator);
  EXPECT_EQ(got.ChildType, want.ChildType);
  EXPECT_EQ(got.ChildIndicator, want.ChildIndicator);
  EXPECT_EQ(got.GrandchildType, want.GrandchildType);
  EXPECT_EQ(got.GrandchildIndicator, want.GrandchildIndicator);
  EXPECT_EQ(got.Title, want.Title);
  EXPECT_EQ(got.OwnTitle, want.OwnTitle);
  EXPECT_EQ(got.ComponentId, want.ComponentId);
  EXPECT_EQ(got.Restricted, want.Restricted);
}

TEST(SortedRowStore, KeepsTheSortedRowFieldsOfEveryRowWhateverTheirLength) {
  // Own titles at the end of the title and elsewhere; texts whose lengths
  // take one, two and three length octets; a row longer than a block.
  const std::string series = "Correspondence, 1950-1960 ";
  std::vector<SourceRow> rows = {
      FullRow(series + "Letters to Ann, 1951", "Letters to Ann, 1951"),
      FullRow("Letters to Ann, 1951", "Not the end"),
      FullRow("", ""),
      FullRow(std::string(200, 'x') + "\xC3\xA9", "\xC3\xA9"),
      FullRow(std::string(70000, 'y'), ""),
      FullRow(std::string(600000, 'z') + "own", "own"),
  };
  rows[2].Restricted = false;
  rows[3].Title.push_back('\0');  // a NUL is a text's octet, not its end
  rows[3].OwnTitle.clear();
  SortedRowStore store;
  for (const SourceRow& r : rows) store.push_back(r);
  // Fields the sorted rows do not keep are not carried.
  SourceRow extra = FullRow("t", "");
  extra.ContainerLine = "Box 12 / Folder 3";
  extra.ResourceName = "Papers";
  store.push_back(extra);
  ASSERT_EQ(store.size(), rows.size() + 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectKeptFieldsEqual(store[i], rows[i]);
    EXPECT_EQ(store.Text(i, SortedRowStore::kOwnTitle), rows[i].OwnTitle);
    EXPECT_EQ(store.Text(i, SortedRowStore::kComponentId), rows[i].ComponentId);
  }
  EXPECT_TRUE(store[rows.size()].ContainerLine.empty());
  EXPECT_TRUE(store[rows.size()].ResourceName.empty());

  // Loading into a row the caller keeps sets the kept fields, and the sort
  // key only when asked, leaving the rest.
  SourceRow into;
  into.SortKey = "mine";
  into.ContainerLine = "kept";
  store.Load(0, into, false);
  EXPECT_EQ(into.SortKey, "mine");
  EXPECT_EQ(into.ContainerLine, "kept");
  EXPECT_EQ(into.Title, rows[0].Title);

  // Copies are deep; a shrink drops the last rows.
  SortedRowStore copy = store;
  store.clear();
  EXPECT_TRUE(store.empty());
  ExpectKeptFieldsEqual(copy[5], rows[5]);
  copy.resize(2);
  EXPECT_EQ(copy.size(), 2u);
  ExpectKeptFieldsEqual(copy[1], rows[1]);
}

TEST(SortedRowStore, ReplacedRowsShrinkInPlaceAndGrowElsewhere) {
  SortedRowStore store = {FullRow("First title", "title"), FullRow("Second", "")};
  SourceRow r = store[0];
  r.Title = "First";
  r.OwnTitle.clear();
  store.Replace(0, r);
  ExpectKeptFieldsEqual(store[0], r);
  r.Title = std::string(1000, 'w');
  store.Replace(0, r);
  ExpectKeptFieldsEqual(store[0], r);
  ExpectKeptFieldsEqual(store[1], FullRow("Second", ""));
}

TEST(SortedRowStore, CleaningControlCharactersRewritesOnlyTheRowsThatHeldThem) {
  SortedRowStore store = {FullRow("Plain", "Plain"), FullRow("Tab\there\x01", "here\x01"),
                          FullRow("Own\x02gone", "Own\x02")};
  EXPECT_EQ(CleanSortedRows(store), 2);
  EXPECT_EQ(store[0].Title, "Plain");
  EXPECT_EQ(store[0].OwnTitle, "Plain");
  EXPECT_EQ(store[1].Title, "Tab here");
  EXPECT_EQ(store[1].OwnTitle, "here");
  // The cleaned own title is no longer the end of the title: it is let go.
  EXPECT_EQ(store[2].Title, "Owngone");
  EXPECT_EQ(store[2].OwnTitle, "");
}

}  // namespace
}  // namespace vellory
