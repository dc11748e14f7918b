#include "labels/sorted_row_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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

// Rows as a tree walk makes them: the folders of a box and the items of a
// file one after another, so most sort keys and titles begin as the row's
// before them. Some own titles run into the shared beginning of the title.
std::vector<SourceRow> WalkRows(int count) {
  std::vector<SourceRow> rows;
  for (int n = 0; n < count; ++n) {
    const int box = n / 67 + 1, item = n + 1, file = n / 10 + 1;
    SourceRow r;
    char key[64];
    std::snprintf(key, sizeof key, "Box:%05d Folder:%05d", box, item);
    r.SortKey = key;
    r.TopContainerType = "Box";
    r.TopContainerIndicator = std::to_string(box);
    r.ChildType = "Folder";
    r.ChildIndicator = std::to_string(item);
    const std::string own = "Item " + std::to_string(item);
    r.Title = "Series " + std::to_string(file / 200 + 1) + ". Subseries " + std::to_string(file / 20 + 1) + ". File " +
              std::to_string(file) + " \\u8211? Kj\\u248?benhavn. " + own;
    r.OwnTitle = n % 7 == 3 ? "n. " + own : own;
    if (n % 11 == 5) r.OwnTitle = "Not its end";
    r.ComponentId = n % 5 == 0 ? "C-" + std::to_string(n) : "";
    r.Restricted = n % 13 == 0;
    rows.push_back(std::move(r));
  }
  return rows;
}

void ExpectStoreHolds(const SortedRowStore& store, const std::vector<SourceRow>& rows) {
  ASSERT_EQ(store.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    SourceRow want = rows[i];
    // An own title that is not the end of the title is kept as given.
    ExpectKeptFieldsEqual(store[i], want);
    EXPECT_EQ(store.Text(i, SortedRowStore::kTitle), want.Title);
    EXPECT_EQ(store.Text(i, SortedRowStore::kSortKey), want.SortKey);
    EXPECT_EQ(store.Text(i, SortedRowStore::kOwnTitle), want.OwnTitle);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(SortedRowStore, RowsSharingTheBeginningsOfTheirTextsReadBackWholeThroughChanges) {
  // Enough rows to fill several blocks: a row never shares with a text in
  // another block.
  std::vector<SourceRow> rows = WalkRows(20000);
  SortedRowStore store;
  store.reserve(rows.size());
  size_t plain = 0;
  for (const SourceRow& r : rows) {
    store.push_back(r);
    plain += r.SortKey.size() + r.Title.size() + r.TopContainerType.size() + r.ChildType.size() +
             r.TopContainerIndicator.size() + r.ChildIndicator.size() + r.ComponentId.size() + 10;
  }
  ExpectStoreHolds(store, rows);
  // The shared beginnings are kept once.
  EXPECT_LT(store.Bytes() * 2, plain);

  // A row others share from, replaced by shorter texts, moves: theirs stay.
  // A row nobody shares from shrinks in its own room.
  for (size_t i : {size_t{0}, size_t{1}, size_t{2}, size_t{9999}, size_t{19999}}) {
    rows[i].Title = "Short";
    rows[i].OwnTitle = "";
    rows[i].SortKey = "Box:00001 Folder:0000";
    store.Replace(i, rows[i]);
  }
  ExpectStoreHolds(store, rows);
  // Rows added after a replacement share from the texts as they now are.
  for (SourceRow r : WalkRows(30)) {
    r.SortKey += " again";
    rows.push_back(r);
    store.push_back(r);
  }
  ExpectStoreHolds(store, rows);

  // Sorting by key orders the texts octet by octet, equal keys in their
  // order; rows added and replaced afterwards keep everyone's texts.
  SortedRowStore sorted = store;
  sorted.SortByKey();
  std::vector<SourceRow> model = rows;
  std::stable_sort(model.begin(), model.end(),
                   [](const SourceRow& a, const SourceRow& b) { return a.SortKey < b.SortKey; });
  ExpectStoreHolds(sorted, model);
  for (SourceRow r : WalkRows(100)) {
    model.push_back(r);
    sorted.push_back(r);
  }
  model[5].Title = "Replaced after the sort";
  sorted.Replace(5, model[5]);
  ExpectStoreHolds(sorted, model);
  sorted.resize(40);
  model.resize(40);
  for (SourceRow r : WalkRows(50)) {
    model.push_back(r);
    sorted.push_back(r);
  }
  ExpectStoreHolds(sorted, model);
  // The copy taken before the sort is untouched.
  ExpectStoreHolds(store, rows);
}

TEST(SortedRowStore, SortKeysCompareAsUnsignedOctetsWhateverTheyShare) {
  // Keys that share a beginning with the row before them, others that do
  // not, octets above 0x7F, one key the beginning of another.
  const std::vector<std::string> keys = {
      "Box:00002 Folder:00010", "Box:00002 Folder:00001", "Box:00002 Folder:0000",  "Box:00002 Folder:\xC3\xA9",
      "Box:00002 Folder:00001", "Box:00001 Folder:00099", "Box:00002 Folder:00001a"};
  SortedRowStore store;
  std::vector<SourceRow> model;
  for (size_t i = 0; i < keys.size(); ++i) {
    SourceRow r = FullRow("Title " + std::to_string(i), "");
    r.SortKey = keys[i];
    model.push_back(r);
    store.push_back(r);
  }
  store.SortByKey();
  std::stable_sort(model.begin(), model.end(),
                   [](const SourceRow& a, const SourceRow& b) { return a.SortKey < b.SortKey; });
  ExpectStoreHolds(store, model);
  EXPECT_EQ(store.Text(keys.size() - 1, SortedRowStore::kSortKey), "Box:00002 Folder:\xC3\xA9");
}

}  // namespace
}  // namespace vellory
