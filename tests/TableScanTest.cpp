// Each table scan kernel that this processor runs against the scalar one, and
// the scalar one against the table's own lookups, on tables of every fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Coders.h"
#include "coder/PairTable.h"
#include "coder/TableScan.h"

namespace paircode {
namespace {

constexpr int kCodeCount = PairTable::kCodeCount;

// A table of `count` distinct random pairs, the pair (NUL, NUL) among them
// where `withNulPair`: the one pair that also matches the empty slots.
PairTable tableOf(int count, bool withNulPair, std::mt19937& random) {
  PairTable table;
  table.reset();
  std::uniform_int_distribution<int> character(0, 255);
  while (table.size() < count) {
    unsigned char first = static_cast<unsigned char>(character(random));
    unsigned char second = static_cast<unsigned char>(character(random));
    if (withNulPair && table.size() == count / 2)
      first = second = 0;
    if ((first != 0 || second != 0 || withNulPair) && !table.findCode(first, second))
      table.add(first, second);
  }
  return table;
}

// Pairs to look up: every pair of the table, near misses of each (one
// character or the order changed), (NUL, NUL), and random pairs.
std::vector<unsigned char> pairsToLookUp(const PairTable& table, std::mt19937& random) {
  std::vector<unsigned char> pairs = {0, 0};
  const TableColumns columns = table.columns();
  for (int slot = 0; slot < table.size(); ++slot) {
    const unsigned char first = columns.first[slot];
    const unsigned char second = columns.second[slot];
    for (const auto& [a, b] : {std::pair{first, second}, std::pair{second, first},
                               std::pair{first, static_cast<unsigned char>(second ^ 1)},
                               std::pair{static_cast<unsigned char>(first ^ 0x80), second}}) {
      pairs.push_back(a);
      pairs.push_back(b);
    }
  }
  std::uniform_int_distribution<int> character(0, 255);
  for (int i = 0; i < 200; ++i)
    pairs.push_back(static_cast<unsigned char>(character(random)));
  return pairs;
}

// Table sizes at and around each vector's edge.
const int kSizes[] = {0, 1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 96, 127, 128};

class EachKernel : public ::testing::TestWithParam<const TableScan*> {};

TEST_P(EachKernel, FindsWhatTheScalarKernelFinds) {
  const TableScan& scan = *GetParam();
  const TableScan& scalar = scalarTableScan();
  std::mt19937 random(7);
  for (const int size : kSizes) {
    for (const bool withNulPair : {false, true}) {
      if (withNulPair && size == 0)
        continue;
      SCOPED_TRACE(std::to_string(size) + " entries" + (withNulPair ? " with (NUL, NUL)" : ""));
      const PairTable table = tableOf(size, withNulPair, random);

      const std::vector<unsigned char> pairs = pairsToLookUp(table, random);
      const std::size_t count = pairs.size() / 2;
      std::vector<unsigned char> expected(count), actual(count);
      scalar.codesOfPairs(table.columns(), pairs.data(), count, expected.data());
      scan.codesOfPairs(table.columns(), pairs.data(), count, actual.data());
      EXPECT_EQ(actual, expected);

      std::vector<unsigned char> codes;
      for (int code = 0x80; code <= 0xFF; ++code)
        codes.push_back(static_cast<unsigned char>(code));
      std::vector<unsigned char> expectedIndexes(codes.size()), actualIndexes(codes.size());
      scalar.indexesOfCodes(table.columns(), codes.data(), codes.size(), expectedIndexes.data());
      scan.indexesOfCodes(table.columns(), codes.data(), codes.size(), actualIndexes.data());
      EXPECT_EQ(actualIndexes, expectedIndexes);
    }
  }
}

TEST_P(EachKernel, SeesNothingOfWhatResetForgot) {
  const TableScan& scan = *GetParam();
  PairTable table;
  table.reset();
  for (int n = 0; n < kCodeCount; ++n)
    table.add(static_cast<unsigned char>(n), static_cast<unsigned char>(n + 1));
  table.reset();
  table.add('a', 'b');
  const unsigned char pairs[] = {'a', 'b', 5, 6, 127, 128};
  unsigned char codes[3];
  scan.codesOfPairs(table.columns(), pairs, 3, codes);
  EXPECT_EQ(codes[0], 0x80);
  EXPECT_EQ(codes[1], 0);
  EXPECT_EQ(codes[2], 0);
  const unsigned char lookups[] = {0x80, 0x81, 0xFF};
  unsigned char indexes[3];
  scan.indexesOfCodes(table.columns(), lookups, 3, indexes);
  EXPECT_EQ(indexes[0], 0);
  EXPECT_EQ(indexes[1], kCodeCount);
  EXPECT_EQ(indexes[2], kCodeCount);
}

TEST_P(EachKernel, WritesTheItemsThatTheScalarWriterWrites) {
  const TableScan& scan = *GetParam();
  std::mt19937 random(13);
  std::uniform_int_distribution<int> character(0, 0x7F);
  std::uniform_int_distribution<int> code(0x80, 0xFF);
  // Every count up to a few groups of eight, and every share of pairs with a
  // code, so that each group's shuffle and the last pairs are all met.
  for (std::size_t count = 0; count <= 40; ++count) {
    for (const int codedInFour : {0, 1, 2, 3, 4}) {
      std::vector<unsigned char> pairs(2 * count), codes(count);
      for (unsigned char& c : pairs)
        c = static_cast<unsigned char>(character(random));
      for (unsigned char& c : codes)
        c = static_cast<unsigned char>(static_cast<int>(random() % 4) < codedInFour ? code(random)
                                                                                    : 0);
      // Blocks of exactly the room the contract gives, so that a write past it
      // is one that the address sanitizer reports.
      std::unique_ptr<unsigned char[]> expected(new unsigned char[2 * count]);
      std::unique_ptr<unsigned char[]> actual(new unsigned char[2 * count]);
      const std::size_t expectedLength =
          writeItemsScalar(pairs.data(), codes.data(), count, expected.get());
      const std::size_t length = scan.writeItems(pairs.data(), codes.data(), count, actual.get());
      ASSERT_EQ(length, expectedLength) << count << " pairs";
      EXPECT_TRUE(std::equal(actual.get(), actual.get() + length, expected.get())) << count;
    }
  }
}

TEST_P(EachKernel, GathersAndExpandsAsTheScalarOnes) {
  const TableScan& scan = *GetParam();
  std::mt19937 random(17);
  std::uniform_int_distribution<int> byte(0, 0xFF);
  for (std::size_t length = 0; length <= 100; ++length) {
    for (const int codesInFour : {0, 1, 2, 4}) {
      std::vector<unsigned char> bytes(length);
      for (unsigned char& b : bytes) {
        const auto value = static_cast<unsigned char>(byte(random));
        b = static_cast<int>(random() % 4) < codesInFour ? (value | 0x80) : (value & 0x7F);
      }
      // Blocks of exactly the room that the contracts give.
      std::unique_ptr<unsigned char[]> expectedCodes(new unsigned char[length + kGatherSlack]);
      std::unique_ptr<unsigned char[]> codes(new unsigned char[length + kGatherSlack]);
      const std::size_t expectedCount =
          gatherCodesScalar(bytes.data(), length, expectedCodes.get());
      const std::size_t count = scan.gatherCodes(bytes.data(), length, codes.get());
      ASSERT_EQ(count, expectedCount) << length;
      ASSERT_TRUE(std::equal(codes.get(), codes.get() + count, expectedCodes.get())) << length;

      std::unique_ptr<unsigned char[]> pairs(new unsigned char[2 * length]);
      for (std::size_t k = 0; k < 2 * length; ++k)
        pairs[k] = static_cast<unsigned char>(byte(random) & 0x7F);
      std::unique_ptr<unsigned char[]> expected(new unsigned char[2 * length + kExpandSlack]);
      std::unique_ptr<unsigned char[]> actual(new unsigned char[2 * length + kExpandSlack]);
      const std::size_t expectedLength =
          expandItemsScalar(bytes.data(), length, pairs.get(), expected.get());
      ASSERT_EQ(expectedLength, length + count);
      const std::size_t written = scan.expandItems(bytes.data(), length, pairs.get(), actual.get());
      ASSERT_EQ(written, expectedLength) << length;
      EXPECT_TRUE(std::equal(actual.get(), actual.get() + written, expected.get())) << length;
    }
  }
}

TEST_P(EachKernel, ReadsThePairsThatTheScalarReaderReads) {
  const TableScan& scan = *GetParam();
  std::mt19937 random(19);
  // Every count up to a few vectors of indexes, so that whole vectors and the
  // last indexes are met, on a full table (every slot told apart by both of
  // its characters) and a table with empty slots.
  for (const int size : {kCodeCount, 40}) {
    const PairTable table = tableOf(size, false, random);
    std::uniform_int_distribution<int> slot(0, kCodeCount - 1);
    for (std::size_t count = 0; count <= 100; ++count) {
      std::vector<unsigned char> indexes(count);
      for (unsigned char& index : indexes)
        index = static_cast<unsigned char>(slot(random));
      if (count > 3) {  // the first and the last slot of each shuffle table
        indexes[0] = 0;
        indexes[1] = kCodeCount - 1;
        indexes[2] = 15;
        indexes[3] = 16;
      }
      // Blocks of exactly the room the contract gives.
      std::unique_ptr<unsigned char[]> expected(new unsigned char[2 * count]);
      std::unique_ptr<unsigned char[]> actual(new unsigned char[2 * count]);
      pairsAtScalar(table.columns(), indexes.data(), count, expected.get());
      scan.pairsAt(table.columns(), indexes.data(), count, actual.get());
      EXPECT_TRUE(std::equal(actual.get(), actual.get() + 2 * count, expected.get()))
          << count << " indexes, table of " << size;
    }
  }
}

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
// coder uses.
TEST(ScalarKernel, FindsWhatTheTableFinds) {
  std::mt19937 random(11);
  for (const int size : kSizes) {
    const PairTable table = tableOf(size, size > 0, random);
    const std::vector<unsigned char> pairs = pairsToLookUp(table, random);
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
      unsigned char code = 0xAA;
      scalarTableScan().codesOfPairs(table.columns(), &pairs[i], 1, &code);
      EXPECT_EQ(code, table.findCode(pairs[i], pairs[i + 1]).value_or(0));
    }
    for (int code = 0x80; code <= 0xFF; ++code) {
      const auto byte = static_cast<unsigned char>(code);
      unsigned char index = 0xAA;
      scalarTableScan().indexesOfCodes(table.columns(), &byte, 1, &index);
      const auto pair = table.findPair(byte);
      ASSERT_EQ(index < kCodeCount, pair.has_value());
      if (pair) {
        EXPECT_EQ((Pair{table.columns().first[index], table.columns().second[index]}), *pair);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernel, EachKernel, ::testing::ValuesIn(runnableTableScans()),
                         testing::kernelName);

std::string namesOf(const std::vector<const TableScan*>& scans) {
  std::string names;
  for (const TableScan* scan : scans)
    names += std::string(names.empty() ? "" : " ") + scan->name;
  return names;
}

// The choice and the runnable list for each set of features: on x86 the first
// of AVX2, SSE2 and scalar that the features allow; on aarch64 always NEON.
// The architecture is asked of the compiler, not of TableScan.h, so that a
// switch that leaves a kernel out fails here.
TEST(KernelChoice, FirstOfTheTableThatTheFeaturesRun) {
  struct Case {
    CpuFeatures features;
    const char* runnable;  // the chosen one first
  };
#if defined(__i386__) || defined(__x86_64__)
  const Case cases[] = {
      {{false, false}, "scalar"},
      {{true, false}, "sse2 scalar"},
      {{true, true}, "avx2 sse2 scalar"},
      {{false, true}, "avx2 scalar"},  // no such processor; the table still holds
  };
#elif defined(__aarch64__)
  const Case cases[] = {{{false, false}, "neon scalar"}, {{true, true}, "neon scalar"}};
#elif defined(__wasm_simd128__)
  const Case cases[] = {{{false, false}, "simd128 scalar"}, {{true, true}, "simd128 scalar"}};
#else
  const Case cases[] = {{{false, false}, "scalar"}, {{true, true}, "scalar"}};
#endif
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string("sse2 ") + (row.features.sse2 ? "yes" : "no") + ", avx2 " +
                 (row.features.avx2 ? "yes" : "no"));
    const std::vector<const TableScan*> runnable = runnableTableScans(row.features);
    EXPECT_EQ(namesOf(runnable), row.runnable);
    EXPECT_EQ(&chooseTableScan(row.features), runnable.front());
  }
  EXPECT_EQ(tableScans().back().scan, &scalarTableScan());
  EXPECT_EQ(&chosenTableScan(), runnableTableScans().front());
}

}  // namespace
}  // namespace paircode
