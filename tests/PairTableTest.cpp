#include "coder/PairTable.h"

#include <gtest/gtest.h>

namespace paircode {
namespace {

class PairTableTest : public ::testing::Test {
 protected:
  void SetUp() override { table.reset(); }

  // The n-th pair that fill() adds: distinct for each n below 255, and
  // neither character 0, so that a slot that kept it after a reset shows.
  static Pair pairNumber(int n) {
    return Pair{static_cast<unsigned char>(n + 1), static_cast<unsigned char>(255 - n)};
  }

  // Adds pairNumber(size()), pairNumber(size() + 1), ... until the table
  // holds `count`.
  void fill(int count) {
    for (int i = table.size(); i < count; ++i) {
      ASSERT_TRUE(table.add(pairNumber(i).first, pairNumber(i).second));
    }
  }

  PairTable table;
};

TEST_F(PairTableTest, JustResetFindsNothing) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      ASSERT_FALSE(table.findCode(static_cast<unsigned char>(a), static_cast<unsigned char>(b)));
    }
  }
  for (int code = 0; code < 256; ++code) {
    EXPECT_FALSE(table.findPair(static_cast<unsigned char>(code))) << code;
  }
}

TEST_F(PairTableTest, FirstEntryIsCode80AndOrderMatters) {
  EXPECT_TRUE(table.add('a', 'b'));
  EXPECT_EQ(table.findCode('a', 'b'), 0x80);
  ASSERT_TRUE(table.findPair(0x80));
  EXPECT_EQ(*table.findPair(0x80), (Pair{'a', 'b'}));
  EXPECT_FALSE(table.findCode('b', 'a'));
  EXPECT_FALSE(table.findPair(0x81));
}

TEST_F(PairTableTest, CodesFollowTheOrderOfAdding) {
  fill(kCodeCount);
  EXPECT_EQ(table.findCode(pairNumber(1).first, pairNumber(1).second), 0x81);
  EXPECT_EQ(table.findCode(pairNumber(127).first, pairNumber(127).second), 0xFF);  // the 128th
  EXPECT_EQ(*table.findPair(0xFF), pairNumber(127));
}

TEST_F(PairTableTest, FindsTheOldestOfTwoEqualEntries) {
  // Only the decoder enters a pair twice; its first code is the one found.
  table.add('a', 'b');
  table.add('a', 'b');
  EXPECT_EQ(table.findCode('a', 'b'), 0x80);
  EXPECT_EQ(*table.findPair(0x81), (Pair{'a', 'b'}));
}

TEST_F(PairTableTest, NulIsACharacterLikeAnyOther) {
  table.add(0, 0);
  EXPECT_EQ(table.findCode(0, 0), 0x80);
  EXPECT_FALSE(table.findPair(0));  // a freshly zeroed slot is not an entry
}

TEST_F(PairTableTest, StopsGrowingOnceEveryCodeIsGivenOut) {
  fill(kCodeCount);
  EXPECT_FALSE(table.add('x', 'y'));
  EXPECT_EQ(table.size(), kCodeCount);
  EXPECT_FALSE(table.findCode('x', 'y'));
  // No code below 0x80 is ever given out, so none is found.
  for (int code = 0; code < 0x80; ++code) {
    EXPECT_FALSE(table.findPair(static_cast<unsigned char>(code))) << code;
  }
  // Adding many more changes nothing and writes nowhere.
  for (int i = 0; i < 2 * PairTable::kCapacity; ++i) {
    EXPECT_FALSE(table.add('x', static_cast<unsigned char>(i & 0x7F)));
  }
  EXPECT_EQ(*table.findPair(0x80), pairNumber(0));
  EXPECT_EQ(*table.findPair(0xFF), pairNumber(127));
}

TEST(Pair, BothCharactersInOrderMakeThePair) {
  EXPECT_EQ((Pair{'a', 'b'}), (Pair{'a', 'b'}));
  EXPECT_NE((Pair{'a', 'b'}), (Pair{'a', 'c'}));
  EXPECT_NE((Pair{'a', 'b'}), (Pair{'c', 'b'}));
  EXPECT_NE((Pair{'a', 'b'}), (Pair{'b', 'a'}));
}

TEST_F(PairTableTest, ResetZeroesEverySlotThatTheKernelsRead) {
  fill(kCodeCount);  // no column holds a 0 in any entry
  table.reset();
  const TableColumns columns = table.columns();
  for (int slot = 0; slot < kCodeCount; ++slot) {
    ASSERT_EQ(columns.first[slot], 0) << slot;
    ASSERT_EQ(columns.second[slot], 0) << slot;
    ASSERT_EQ(columns.code[slot], 0) << slot;
  }
}

TEST_F(PairTableTest, ResetForgetsEverything) {
  fill(kCodeCount);
  table.reset();
  EXPECT_EQ(table.size(), 0);
  EXPECT_FALSE(table.findCode(pairNumber(0).first, pairNumber(0).second));
  EXPECT_FALSE(table.findPair(0x80));
  table.add('q', 'r');
  EXPECT_EQ(table.findCode('q', 'r'), 0x80);
}

}  // namespace
}  // namespace paircode
