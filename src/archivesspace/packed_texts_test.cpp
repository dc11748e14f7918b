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

TEST(AsIds, OnlyTheDatabasesOwnFormIsANumber) {
  EXPECT_EQ(AsIdNumber("0"), 0);
  EXPECT_EQ(AsIdNumber("600001"), 600001);
  EXPECT_EQ(AsIdNumber("999999999999999999"), 999999999999999999);
  for (const char* text : {"", "0600001", "00", "12a", " 12", "-1", "+1", "1234567890123456789"})
    EXPECT_EQ(AsIdNumber(text), -1) << text;
}

}  // namespace
}  // namespace vellory
