// The kernel suite: each kernel under test (testing::kernelsUnderTest(), of
// the program this is built into) against the scalar one, and the scalar one
// against the table's own lookups. coder_test runs it on every kernel that
// the processor runs, avx512_emulated_test on the AVX-512 kernel compiled on
// SIMDe's portable instructions: the same checks, at edges worked out from
// each kernel's own block sizes (Kernel::lanes, Kernel::lookupsPerPass) and
// the coder's batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Coders.h"
#include "ExactBlock.h"
#include "coder/PairCodecWith.h"
#include "coder/PairTable.h"

namespace paircode {
namespace {

using detail::kLookupBatch;
using testing::ExactBlock;

// How a table of the tests is filled.
enum class Fill {
  // Distinct random pairs, the pair (NUL, NUL) among them where `withNul`.
  kRandom,
  // Entry k is the pair (k, 127 - k): no two share a first or a second
  // character, so that each entry has a pair that matches it in the first
  // character only and one in the second only. With `withNul` the last entry
  // is (NUL, NUL), the one pair that the empty slots after it match too.
  kDistinct,
};

struct TableCase {
  std::string name;
  int size;
  Fill fill;
  bool withNul;
};

Pair distinctEntry(int slot) {
  return {static_cast<unsigned char>(slot), static_cast<unsigned char>(127 - slot)};
}

PairTable tableOf(const TableCase& row, std::mt19937& random) {
  PairTable table;
  table.reset();
  std::uniform_int_distribution<int> character(0, 255);
  while (table.size() < row.size) {
    const int slot = table.size();
    Pair pair = distinctEntry(slot);
    if (row.fill == Fill::kRandom) {
      pair = {static_cast<unsigned char>(character(random)),
              static_cast<unsigned char>(character(random))};
      const bool nulHere = row.withNul && slot == row.size / 2;
      if (nulHere)
        pair = {0, 0};
      if ((pair == Pair{0, 0} && !nulHere) || table.findCode(pair.first, pair.second))
        continue;
    } else if (row.withNul && slot == row.size - 1) {
      pair = {0, 0};
    }
    table.add(pair.first, pair.second);
  }
  return table;
}

// Table sizes on either side of every multiple of the kernel's lanes, and
// the smallest: for a kernel of one lane, every size.
std::vector<int> tableSizes(const Kernel& kernel) {
  std::vector<int> sizes = {0, 1, 2};
  const int lanes = static_cast<int>(kernel.lanes);
  for (int edge = lanes; edge <= kCodeCount; edge += lanes) {
    for (const int size : {edge - 1, edge, edge + 1})
      sizes.push_back(size);
  }
  sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [](int n) { return n > kCodeCount; }),
              sizes.end());
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

// Every table the kernel is checked on: each size of tableSizes, filled each way.
std::vector<TableCase> tableCases(const Kernel& kernel) {
  std::vector<TableCase> cases;
  for (const int size : tableSizes(kernel)) {
    const std::string entries = std::to_string(size) + " entries";
    cases.push_back({entries + ", random", size, Fill::kRandom, false});
    cases.push_back({entries + ", distinct", size, Fill::kDistinct, false});
    if (size > 0) {
      cases.push_back({entries + ", random with (NUL, NUL)", size, Fill::kRandom, true});
      cases.push_back({entries + ", distinct, (NUL, NUL) last", size, Fill::kDistinct, true});
    }
  }
  return cases;
}

// Counts of lookups in one call: every count up to two of the kernel's
// passes over the slots, or two full tables' worth, and one more; and those
// around the coder's batch, the most that a call is given. Each count ends a
// pass, a register of lookups or the last few, looked up another way, at a
// different place.
std::vector<std::size_t> lookupCounts(const Kernel& kernel) {
  const std::size_t most =
      2 * std::max(kernel.lookupsPerPass, static_cast<std::size_t>(kCodeCount)) + 1;
  std::vector<std::size_t> counts;
  for (std::size_t count = 0; count <= most; ++count)
    counts.push_back(count);
  for (const std::size_t count : {kLookupBatch - 1, kLookupBatch, kLookupBatch + 1}) {
    if (count > most)
      counts.push_back(count);
  }
  return counts;
}

// Pairs to look up in `table`: (NUL, NUL); each entry's pair, reversed, and
// with one character changed, so that it matches the entry in the other
// character only; the same for every slot's distinct pair, so that slots past
// the table are met; and random pairs.
std::vector<unsigned char> pairsToLookUp(const PairTable& table, std::mt19937& random) {
  std::vector<unsigned char> pairs = {0, 0};
  const TableColumns columns = table.columns();
  const auto addNear = [&pairs](unsigned char first, unsigned char second) {
    for (const auto& [a, b] : {std::pair{first, second}, std::pair{second, first},
                               std::pair{first, static_cast<unsigned char>(second ^ 1)},
                               std::pair{static_cast<unsigned char>(first ^ 0x80), second}}) {
      pairs.push_back(a);
      pairs.push_back(b);
    }
  };
  for (int slot = 0; slot < table.size(); ++slot)
    addNear(columns.first[slot], columns.second[slot]);
  for (int slot = 0; slot < kCodeCount; ++slot)
    addNear(distinctEntry(slot).first, distinctEntry(slot).second);
  std::uniform_int_distribution<int> character(0, 255);
  for (int i = 0; i < 200; ++i)
    pairs.push_back(static_cast<unsigned char>(character(random)));
  return pairs;
}

// `count` lookups from `all` on, the `start`-th first and on round, in a
// block of exactly their size.
ExactBlock rotated(const std::vector<unsigned char>& all, std::size_t width, std::size_t start,
                   std::size_t count) {
  ExactBlock block(width * count);
  const std::size_t items = all.size() / width;
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t b = 0; b < width; ++b)
      block[width * i + b] = all[width * ((start + i) % items) + b];
  }
  return block;
}

// Every code, in the table or not, once each.
std::vector<unsigned char> everyCode() {
  std::vector<unsigned char> codes;
  for (int code = 0x80; code <= 0xFF; ++code)
    codes.push_back(static_cast<unsigned char>(code));
  return codes;
}

class EachKernel : public ::testing::TestWithParam<const Kernel*> {
 protected:
  const Kernel& kernel() const { return *GetParam(); }

  // Both lookups of `count` items, from the `pairStart`-th pair and the
  // `codeStart`-th code on, on the kernel and on the scalar one.
  void expectLookupsAsScalar(const PairTable& table, const std::vector<unsigned char>& pairs,
                             const std::vector<unsigned char>& codes, std::size_t pairStart,
                             std::size_t codeStart, std::size_t count) const {
    const ExactBlock pairBlock = rotated(pairs, 2, pairStart, count);
    ExactBlock expected(count), actual(count);
    kKernelScalar.codesOfPairs(table.columns(), pairBlock.data(), count, expected.data());
    kernel().codesOfPairs(table.columns(), pairBlock.data(), count, actual.data());
    EXPECT_EQ(actual.first(count), expected.first(count))
        << count << " pairs from pair " << pairStart;

    const ExactBlock codeBlock = rotated(codes, 1, codeStart, count);
    kKernelScalar.indexesOfCodes(table.columns(), codeBlock.data(), count, expected.data());
    kernel().indexesOfCodes(table.columns(), codeBlock.data(), count, actual.data());
    EXPECT_EQ(actual.first(count), expected.first(count))
        << count << " codes from code " << codeStart;
  }
};

TEST_P(EachKernel, FindsWhatTheScalarKernelFinds) {
  std::mt19937 random(7);
  for (const TableCase& row : tableCases(kernel())) {
    SCOPED_TRACE(row.name);
    const PairTable table = tableOf(row, random);
    const std::vector<unsigned char> pairs = pairsToLookUp(table, random);
    ASSERT_NO_FATAL_FAILURE(
        expectLookupsAsScalar(table, pairs, everyCode(), 0, 0, pairs.size() / 2));
  }
}

// Every count of lookupCounts on full tables, each call from the first
// lookup, the second, or the last slot's pair and code, so that slot 0's and
// the last slot's pairs and codes fall in the passes, in a single register
// and in the last few lookups.
TEST_P(EachKernel, LooksUpEveryCountOfLookupsAsTheScalarKernel) {
  std::mt19937 random(11);
  for (const TableCase& row :
       {TableCase{"full, random", kCodeCount, Fill::kRandom, false},
        TableCase{"full, distinct, (NUL, NUL) last", kCodeCount, Fill::kDistinct, true}}) {
    SCOPED_TRACE(row.name);
    const PairTable table = tableOf(row, random);
    const std::vector<unsigned char> pairs = pairsToLookUp(table, random);
    const std::vector<unsigned char> codes = everyCode();
    // pairsToLookUp: (NUL, NUL), then four for each entry, its own pair first.
    const std::size_t lastSlot = kCodeCount - 1;
    const std::pair<std::size_t, std::size_t> starts[] = {
        {0, 0}, {1, 1}, {1 + 4 * lastSlot, lastSlot}};
    for (const std::size_t count : lookupCounts(kernel())) {
      for (const auto& [pairStart, codeStart] : starts) {
        ASSERT_NO_FATAL_FAILURE(
            expectLookupsAsScalar(table, pairs, codes, pairStart, codeStart, count));
      }
    }
  }
}

TEST_P(EachKernel, SeesNothingOfWhatResetForgot) {
  PairTable table;
  table.reset();
  for (int n = 0; n < kCodeCount; ++n)
    table.add(static_cast<unsigned char>(n), static_cast<unsigned char>(n + 1));
  table.reset();
  table.add('a', 'b');
  const unsigned char pairs[] = {'a', 'b', 5, 6, 127, 128};
  unsigned char codes[3];
  kernel().codesOfPairs(table.columns(), pairs, 3, codes);
  EXPECT_EQ(codes[0], 0x80);
  EXPECT_EQ(codes[1], 0);
  EXPECT_EQ(codes[2], 0);
  const unsigned char lookups[] = {0x80, 0x81, 0xFF};
  unsigned char indexes[3];
  kernel().indexesOfCodes(table.columns(), lookups, 3, indexes);
  EXPECT_EQ(indexes[0], 0);
  EXPECT_EQ(indexes[1], kCodeCount);
  EXPECT_EQ(indexes[2], kCodeCount);
}

// The kernels load the columns as whole aligned vectors, wherever the table
// lies.
TEST_P(EachKernel, ColumnsAreAlignedForItsLoads) {
  PairTable onStack;
  struct AfterAByte {
    char byte;
    PairTable table;
  } afterAByte{};
  const auto onHeap = std::make_unique<PairTable>();
  for (const PairTable* table : {&onStack, &afterAByte.table, onHeap.get()}) {
    const TableColumns columns = table->columns();
    for (const unsigned char* column : {columns.first, columns.second, columns.code})
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(column) % kernel().lanes, 0u);
  }
}

// Every count of lookupCounts, and every share of pairs with a code, so that
// each block's shuffle and the last pairs are all met.
TEST_P(EachKernel, WritesTheItemsThatTheScalarWriterWrites) {
  std::mt19937 random(13);
  std::uniform_int_distribution<int> character(0, 0x7F);
  std::uniform_int_distribution<int> code(0x80, 0xFF);
  for (const std::size_t count : lookupCounts(kernel())) {
    for (const int codedInFour : {0, 1, 2, 3, 4}) {
      ExactBlock pairs(2 * count), codes(count);
      for (std::size_t k = 0; k < 2 * count; ++k)
        pairs[k] = static_cast<unsigned char>(character(random));
      for (std::size_t i = 0; i < count; ++i)
        codes[i] = static_cast<unsigned char>(
            static_cast<int>(random() % 4) < codedInFour ? code(random) : 0);
      ExactBlock expected(2 * count), actual(2 * count);
      const std::size_t expectedLength =
          writeItemsScalar(pairs.data(), codes.data(), count, expected.data());
      const std::size_t length =
          kernel().writeItems(pairs.data(), codes.data(), count, actual.data());
      ASSERT_EQ(length, expectedLength) << count << " pairs, " << codedInFour << " in four coded";
      EXPECT_EQ(actual.first(length), expected.first(length)) << count << " pairs";
    }
  }
}

TEST_P(EachKernel, GathersAndExpandsAsTheScalarOnes) {
  std::mt19937 random(17);
  std::uniform_int_distribution<int> byte(0, 0xFF);
  for (const std::size_t length : lookupCounts(kernel())) {
    for (const int codesInFour : {0, 1, 2, 4}) {
      ExactBlock bytes(length);
      for (std::size_t i = 0; i < length; ++i) {
        const auto value = static_cast<unsigned char>(byte(random));
        bytes[i] = static_cast<int>(random() % 4) < codesInFour ? (value | 0x80) : (value & 0x7F);
      }
      ExactBlock expectedCodes(length + kGatherSlack), codes(length + kGatherSlack);
      const std::size_t expectedCount =
          gatherCodesScalar(bytes.data(), length, expectedCodes.data());
      const std::size_t count = kernel().gatherCodes(bytes.data(), length, codes.data());
      ASSERT_EQ(count, expectedCount) << length;
      ASSERT_EQ(codes.first(count), expectedCodes.first(count)) << length;

      ExactBlock pairs(2 * length);
      for (std::size_t k = 0; k < 2 * length; ++k)
        pairs[k] = static_cast<unsigned char>(byte(random) & 0x7F);
      ExactBlock expected(length + count + kExpandSlack), actual(length + count + kExpandSlack);
      const std::size_t expectedLength =
          expandItemsScalar(bytes.data(), length, pairs.data(), expected.data());
      ASSERT_EQ(expectedLength, length + count);
      const std::size_t written =
          kernel().expandItems(bytes.data(), length, pairs.data(), actual.data());
      ASSERT_EQ(written, expectedLength) << length;
      EXPECT_EQ(actual.first(written), expected.first(written))
          << length << " bytes, " << codesInFour << " in four codes";
    }
  }
}

// Every count of lookupCounts, on a full table (every slot told apart by both
// of its characters) and one with empty slots; slot 0 and the last slot at
// the first and the last lane of each of the kernel's registers, and at each
// edge of the 16-byte shuffle tables, the other lanes random.
TEST_P(EachKernel, ReadsThePairsThatTheScalarReaderReads) {
  std::mt19937 random(19);
  const std::size_t lanes = kernel().lanes;
  for (const TableCase& row : {TableCase{"full", kCodeCount, Fill::kRandom, false},
                               TableCase{"40 entries", 40, Fill::kRandom, false}}) {
    const PairTable table = tableOf(row, random);
    std::uniform_int_distribution<int> slot(0, kCodeCount - 1);
    for (const std::size_t count : lookupCounts(kernel())) {
      ExactBlock indexes(count);
      for (std::size_t k = 0; k < count; ++k) {
        indexes[k] = static_cast<unsigned char>(slot(random));
        if (lanes > 2 && k % lanes == 0)
          indexes[k] = 0;
        if (lanes > 2 && k % lanes == lanes - 1)
          indexes[k] = kCodeCount - 1;
      }
      if (count > 3) {
        indexes[0] = 0;
        indexes[1] = kCodeCount - 1;
        indexes[2] = 15;
        indexes[3] = 16;
      }
      ExactBlock expected(2 * count), actual(2 * count);
      pairsAtScalar(table.columns(), indexes.data(), count, expected.data());
      kernel().pairsAt(table.columns(), indexes.data(), count, actual.data());
      EXPECT_EQ(actual.first(2 * count), expected.first(2 * count))
          << count << " indexes, table of " << row.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernel, EachKernel, ::testing::ValuesIn(testing::kernelsUnderTest()),
                         testing::kernelName);

TEST(ScalarPairReader, ReadsEachSlotsCharacters) {
  PairTable table;
  table.reset();
  table.add('a', 'b');
  table.add('c', 'd');
  const unsigned char indexes[] = {1, 0, 1, 2};
  unsigned char pairs[8];
  pairsAtScalar(table.columns(), indexes, 4, pairs);
  EXPECT_EQ(std::string(pairs, pairs + 8), std::string("cdabcd\0\0", 8));
}

TEST(ScalarExpander, LiteralsAsThemselvesAndCodesAsTheirPairs) {
  // Longer than two of its blocks, so that both its block walk and its last
  // bytes one at a time are met: "ab" then a code, over and over.
  std::vector<unsigned char> bytes;
  std::string expected;
  std::vector<unsigned char> pairs;
  for (int n = 0; n < 40; ++n) {
    bytes.insert(bytes.end(), {'a', 'b', static_cast<unsigned char>(0x80 + n)});
    pairs.push_back(static_cast<unsigned char>('A' + n % 26));
    pairs.push_back(static_cast<unsigned char>('0' + n % 10));
    expected += "ab";
    expected += static_cast<char>(pairs[pairs.size() - 2]);
    expected += static_cast<char>(pairs.back());
  }
  pairs.resize(2 * bytes.size());
  std::vector<unsigned char> out(2 * bytes.size() + kExpandSlack);
  const std::size_t written =
      expandItemsScalar(bytes.data(), bytes.size(), pairs.data(), out.data());
  EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(written)), expected);
  unsigned char codes[128];
  ASSERT_EQ(gatherCodesScalar(bytes.data(), bytes.size(), codes), 40u);
  EXPECT_EQ(codes[0], 0x80);
  EXPECT_EQ(codes[39], 0x80 + 39);
}

TEST(ScalarItemWriter, CodesForCodedPairsAndBothCharactersForTheRest) {
  const unsigned char pairs[] = {'a', 'b', 'c', 'd', 0, 0, 'e', 'f'};
  const unsigned char codes[] = {0x80, 0, 0xFF, 0};
  unsigned char out[8];
  ASSERT_EQ(writeItemsScalar(pairs, codes, 4, out), 6u);
  const unsigned char expected[] = {0x80, 'c', 'd', 0xFF, 'e', 'f'};
  EXPECT_TRUE(std::equal(out, out + 6, expected));
}

// The scalar kernel as the table's one-at-a-time lookups, which the reference
// coder uses, on every size of table.
TEST(ScalarKernel, FindsWhatTheTableFinds) {
  std::mt19937 random(11);
  for (const TableCase& row : tableCases(kKernelScalar)) {
    SCOPED_TRACE(row.name);
    const PairTable table = tableOf(row, random);
    const std::vector<unsigned char> pairs = pairsToLookUp(table, random);
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
      unsigned char code = 0xAA;
      kKernelScalar.codesOfPairs(table.columns(), &pairs[i], 1, &code);
      EXPECT_EQ(code, table.findCode(pairs[i], pairs[i + 1]).value_or(0));
    }
    for (int code = 0x80; code <= 0xFF; ++code) {
      const auto byte = static_cast<unsigned char>(code);
      unsigned char index = 0xAA;
      kKernelScalar.indexesOfCodes(table.columns(), &byte, 1, &index);
      const auto pair = table.findPair(byte);
      ASSERT_EQ(index < kCodeCount, pair.has_value());
      if (pair) {
        EXPECT_EQ((Pair{table.columns().first[index], table.columns().second[index]}), *pair);
      }
    }
  }
}

}  // namespace
}  // namespace paircode
