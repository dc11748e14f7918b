#include "archivesspace/packed_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archivesspace/as_ids.h"

namespace vellory {
namespace {

// Records of every size class come back as they went in: empty texts,
// lengths that need one, two and three length octets, a record larger than
// a block, and enough records to fill several blocks.
TEST(PackedTexts, RecordsComeBackAsTheyWentIn) {
  PackedTexts store;
  struct Kept {
    uint64_t At;
    std::string A, B, C;
  };
  std::vector<Kept> kept;
  const std::vector<size_t> sizes{0, 1, 127, 128, 300, 16383, 16384, 70000, 3u << 20};
  for (int i = 0; i < 3000; ++i) {
    Kept k;
    const size_t size = static_cast<size_t>(i) < sizes.size() ? sizes[static_cast<size_t>(i)] : i % 400u;
    k.A = std::string(size, static_cast<char>('a' + i % 26));
    k.B = std::to_string(i);
    k.C = i % 3 == 0 ? std::string() : std::string(static_cast<size_t>(i % 200), '\x80' + static_cast<char>(i % 7));
    k.At = store.Add({k.A, k.B, k.C});
    kept.push_back(std::move(k));
  }
  for (const Kept& k : kept) {
    PackedTexts::Reader r(store, k.At);
    EXPECT_EQ(r.Next(), k.A);
    EXPECT_EQ(r.Next(), k.B);
    EXPECT_EQ(r.Next(), k.C);
  }
  PackedTexts::Reader r(store, kept[5].At);
  r.Skip(1);
  EXPECT_EQ(r.Next(), "5");
}

// Records let go give their block back once none in it is kept; the others
// read as before, and records added afterwards go to a block of their own.
TEST(PackedTexts, BlocksGoBackOnceEveryRecordInThemIsLetGo) {
  PackedTexts store;
  std::vector<uint64_t> at;
  const std::string text(1000, 't');
  for (int i = 0; i < 2000; ++i) at.push_back(store.Add({text, std::to_string(i)}));
  const size_t blocks = store.BlocksHeld();
  ASSERT_GE(blocks, 7u);
  // Every other record: no block is wholly let go.
  for (size_t i = 0; i < at.size(); i += 2) store.Release(at[i]);
  EXPECT_EQ(store.BlocksHeld(), blocks);
  for (size_t i = 1; i < at.size(); i += 2) {
    PackedTexts::Reader r(store, at[i]);
    r.Skip(1);
    ASSERT_EQ(r.Next(), std::to_string(i));
  }
  // The rest of the first half: those blocks go, the second half stays.
  for (size_t i = 1; i < at.size() / 2; i += 2) store.Release(at[i]);
  EXPECT_LT(store.BlocksHeld(), blocks / 2 + 2);
  for (size_t i = at.size() / 2 + 1; i < at.size(); i += 2) {
    PackedTexts::Reader r(store, at[i]);
    EXPECT_EQ(r.Next(), text);
  }
  // All of it, the block being filled too; a record added then is kept.
  for (size_t i = at.size() / 2 + 1; i < at.size(); i += 2) store.Release(at[i]);
  EXPECT_EQ(store.BlocksHeld(), 0u);
  const uint64_t later = store.Add({"later"});
  EXPECT_EQ(PackedTexts::Reader(store, later).Next(), "later");
  EXPECT_EQ(store.BlocksHeld(), 1u);
}

TEST(AsIds, OnlyTheDatabasesOwnFormIsANumber) {
  EXPECT_EQ(AsIdNumber("0"), 0);
  EXPECT_EQ(AsIdNumber("600001"), 600001);
  EXPECT_EQ(AsIdNumber("999999999999999999"), 999999999999999999);
  for (const char* text : {"", "0600001", "00", "12a", " 12", "-1", "+1", "1234567890123456789"})
    EXPECT_EQ(AsIdNumber(text), -1) << text;
}

}  // namespace
}  // namespace vellory
