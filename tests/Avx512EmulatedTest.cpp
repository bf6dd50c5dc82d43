// The AVX-512 kernel compiled on SIMDe's portable instructions
// (PAIRCODE_AVX512_EMULATED), so that it is checked on processors without
// AVX-512: its six functions against the scalar kernel at the edges of its
// blocks, and the fast coder through it against the reference coder. Where
// the processor has AVX-512, coder_test runs the same source compiled for it,
// as it runs every kernel of the list that the processor runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "coder/Kernel.h"
#include "coder/PairCodecWith.h"
#include "coder/PairTable.h"
#include "coder/ReferenceCoder.h"

namespace paircode::emulated {
extern const Kernel kKernelAvx512;
extern const std::size_t kAvx512Lanes;
extern const std::size_t kAvx512Groups;
}  // namespace paircode::emulated

namespace paircode {
namespace {

using detail::kLookupBatch;
using emulated::kAvx512Groups;
using emulated::kAvx512Lanes;
constexpr int kCodeCount = PairTable::kCodeCount;

const Kernel& avx512() {
  return emulated::kKernelAvx512;
}

// A block of exactly `size` bytes, so that the address sanitizer reports a
// read or a write past what a contract gives.
using Block = std::unique_ptr<unsigned char[]>;
Block blockOf(std::size_t size) {
  return Block(new unsigned char[size == 0 ? 1 : size]);
}

// Lengths on either side of each edge of the kernel's blocks (`block` and its
// double, a set of registers and one register more) and of the coder's batch.
std::vector<std::size_t> lengthsAround(std::size_t block) {
  std::vector<std::size_t> lengths = {0, 1, 2};
  const std::size_t set = kAvx512Lanes * kAvx512Groups;
  for (const std::size_t edge : {block, 2 * block, set, set + kAvx512Lanes, kLookupBatch}) {
    for (const std::size_t length : {edge - 1, edge, edge + 1}) {
      if (length <= kLookupBatch && (lengths.empty() || length > lengths.back()))
        lengths.push_back(length);
    }
  }
  return lengths;
}

// Entry k of a table is the pair (k, 127 - k): no two share a first or a
// second character, so that each entry has a pair that matches it only in
// the first and one that matches it only in the second. `nulLast` makes the
// last entry (NUL, NUL), the one pair that the empty slots after it match.
struct TableCase {
  const char* name;
  int size;
  bool nulLast;
};

void PrintTo(const TableCase& row, std::ostream* os) {
  *os << row.name;
}

Pair entryPair(int slot) {
  return {static_cast<unsigned char>(slot), static_cast<unsigned char>(127 - slot)};
}

PairTable tableOf(const TableCase& row) {
  PairTable table;
  table.reset();
  for (int slot = 0; slot < row.size; ++slot) {
    const Pair pair = row.nulLast && slot == row.size - 1 ? Pair{0, 0} : entryPair(slot);
    table.add(pair.first, pair.second);
  }
  return table;
}

const TableCase kTables[] = {
    {"Empty", 0, false},
    {"OneEntry", 1, false},
    {"OneEntryNul", 1, true},
    {"OneRegisterShort", static_cast<int>(kAvx512Lanes) - 1, false},
    {"OneRegister", static_cast<int>(kAvx512Lanes), true},
    {"OneRegisterAndOne", static_cast<int>(kAvx512Lanes) + 1, false},
    {"FullButOne", kCodeCount - 1, true},
    {"Full", kCodeCount, false},
    {"FullNulLast", kCodeCount, true},
};

// Pairs to look up: for every slot, its entry's pair, a pair that matches it
// only in the first character, one only in the second, and the two reversed;
// so slot 0 and the last slot are met, and slots past the table. And (NUL,
// NUL).
std::vector<Pair> probePairs() {
  std::vector<Pair> pairs = {{0, 0}};
  for (int slot = 0; slot < kCodeCount; ++slot) {
    const Pair pair = entryPair(slot);
    pairs.push_back(pair);
    pairs.push_back({pair.first, static_cast<unsigned char>(pair.second ^ 1)});
    pairs.push_back({static_cast<unsigned char>(pair.first ^ 1), pair.second});
    pairs.push_back({pair.second, pair.first});
  }
  return pairs;
}

// The `length` pairs from `probes`, the `start`-th first and on round, as
// bytes.
std::vector<unsigned char> batchOf(const std::vector<Pair>& probes, std::size_t start,
                                   std::size_t length) {
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i < length; ++i) {
    const Pair pair = probes[(start + i) % probes.size()];
    bytes.push_back(pair.first);
    bytes.push_back(pair.second);
  }
  return bytes;
}

class Avx512Lookups : public ::testing::TestWithParam<TableCase> {};

TEST_P(Avx512Lookups, CodesOfPairsAsTheScalarKernel) {
  const PairTable table = tableOf(GetParam());
  const std::vector<Pair> probes = probePairs();
  // Each batch starts at a different probe, so that every probe, slot 0's
  // and the last slot's among them, falls in the sets of registers, in a
  // single register and in the last pairs one at a time.
  for (const std::size_t length : lengthsAround(kAvx512Lanes)) {
    for (const std::size_t start : {std::size_t{0}, std::size_t{1}, probes.size() - 1}) {
      const std::vector<unsigned char> bytes = batchOf(probes, start, length);
      Block pairs = blockOf(2 * length);
      std::copy(bytes.begin(), bytes.end(), pairs.get());
      std::vector<unsigned char> expected(length);
      Block actual = blockOf(length);
      kKernelScalar.codesOfPairs(table.columns(), pairs.get(), length, expected.data());
      avx512().codesOfPairs(table.columns(), pairs.get(), length, actual.get());
      ASSERT_TRUE(std::equal(expected.begin(), expected.end(), actual.get()))
          << length << " pairs from probe " << start;
    }
  }
}

TEST_P(Avx512Lookups, IndexesOfCodesAsTheScalarKernel) {
  const PairTable table = tableOf(GetParam());
  // Every code, in the table or not, the first and the last slot's among them.
  for (const std::size_t length : lengthsAround(kAvx512Lanes)) {
    for (const int start : {0, 1, kCodeCount - 1}) {
      Block codes = blockOf(length);
      for (std::size_t i = 0; i < length; ++i)
        codes[i] = static_cast<unsigned char>(0x80 + (start + static_cast<int>(i)) % kCodeCount);
      std::vector<unsigned char> expected(length);
      Block actual = blockOf(length);
      kKernelScalar.indexesOfCodes(table.columns(), codes.get(), length, expected.data());
      avx512().indexesOfCodes(table.columns(), codes.get(), length, actual.get());
      ASSERT_TRUE(std::equal(expected.begin(), expected.end(), actual.get()))
          << length << " codes from " << start;
    }
  }
}

std::string tableName(const ::testing::TestParamInfo<TableCase>& row) {
  return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Avx512Lookups, ::testing::ValuesIn(kTables), tableName);

TEST(Avx512Kernel, ColumnsAreAlignedForItsLoads) {
  PairTable onStack;
  struct AfterAByte {
    char byte;
    PairTable table;
  } afterAByte{};
  const auto onHeap = std::make_unique<PairTable>();
  for (const PairTable* table : {&onStack, &afterAByte.table, onHeap.get()}) {
    const TableColumns columns = table->columns();
    for (const unsigned char* column : {columns.first, columns.second, columns.code})
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(column) % kAvx512Lanes, 0u);
  }
}

// Batches of every share of coded pairs (none, one in four, half, all), the
// slots' first and last lanes coded or not.
TEST(Avx512Kernel, WritesTheItemsThatTheScalarWriterWrites) {
  std::mt19937 random(23);
  for (const std::size_t count : lengthsAround(kAvx512Lanes / 2)) {
    for (const unsigned codedInFour : {0u, 1u, 2u, 4u}) {
      Block pairs = blockOf(2 * count);
      std::vector<unsigned char> codes(count);
      for (std::size_t i = 0; i < count; ++i) {
        pairs[2 * i] = static_cast<unsigned char>(random() & 0x7F);
        pairs[2 * i + 1] = static_cast<unsigned char>(random() & 0x7F);
        codes[i] = random() % 4 < codedInFour ? static_cast<unsigned char>(random() | 0x80) : 0;
      }
      std::vector<unsigned char> expected(2 * count);
      Block actual = blockOf(2 * count);
      const std::size_t length =
          writeItemsScalar(pairs.get(), codes.data(), count, expected.data());
      ASSERT_EQ(avx512().writeItems(pairs.get(), codes.data(), count, actual.get()), length)
          << count << " pairs, " << codedInFour << " in four coded";
      EXPECT_TRUE(
          std::equal(expected.begin(), expected.begin() + static_cast<long>(length), actual.get()))
          << count << " pairs, " << codedInFour << " in four coded";
    }
  }
}

TEST(Avx512Kernel, GathersAndExpandsAsTheScalarOnes) {
  std::mt19937 random(29);
  std::vector<std::size_t> lengths = lengthsAround(kAvx512Lanes / 2);
  for (const std::size_t length : lengthsAround(kAvx512Lanes))
    lengths.push_back(length);
  for (const std::size_t length : lengths) {
    for (const unsigned codesInFour : {0u, 1u, 2u, 4u}) {
      Block bytes = blockOf(length);
      for (std::size_t i = 0; i < length; ++i) {
        const auto value = static_cast<unsigned char>(random());
        bytes[i] = random() % 4 < codesInFour ? (value | 0x80) : (value & 0x7F);
      }
      std::vector<unsigned char> expectedCodes(length + kGatherSlack);
      Block codes = blockOf(length + kGatherSlack);
      const std::size_t count = gatherCodesScalar(bytes.get(), length, expectedCodes.data());
      ASSERT_EQ(avx512().gatherCodes(bytes.get(), length, codes.get()), count) << length;
      ASSERT_TRUE(std::equal(expectedCodes.begin(),
                             expectedCodes.begin() + static_cast<long>(count), codes.get()))
          << length;

      Block pairs = blockOf(2 * length);
      for (std::size_t k = 0; k < 2 * length; ++k)
        pairs[k] = static_cast<unsigned char>(random() & 0x7F);
      std::vector<unsigned char> expected(length + count + kExpandSlack);
      Block actual = blockOf(length + count + kExpandSlack);
      const std::size_t written =
          expandItemsScalar(bytes.get(), length, pairs.get(), expected.data());
      ASSERT_EQ(avx512().expandItems(bytes.get(), length, pairs.get(), actual.get()), written)
          << length;
      EXPECT_TRUE(
          std::equal(expected.begin(), expected.begin() + static_cast<long>(written), actual.get()))
          << length << " bytes, " << codesInFour << " in four codes";
    }
  }
}

// On a full table, the first and the last slot at each register's first and
// last lane, the other lanes random.
TEST(Avx512Kernel, ReadsThePairsThatTheScalarReaderReads) {
  std::mt19937 random(31);
  const PairTable table = tableOf({"Full", kCodeCount, false});
  for (const std::size_t count : lengthsAround(kAvx512Lanes)) {
    Block indexes = blockOf(count);
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t lane = k % kAvx512Lanes;
      indexes[k] = lane == 0                  ? 0
                   : lane == kAvx512Lanes - 1 ? kCodeCount - 1
                                              : static_cast<unsigned char>(random() % kCodeCount);
    }
    std::vector<unsigned char> expected(2 * count);
    Block actual = blockOf(2 * count);
    pairsAtScalar(table.columns(), indexes.get(), count, expected.data());
    avx512().pairsAt(table.columns(), indexes.get(), count, actual.get());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), actual.get())) << count;
  }
}

// The whole fast coder on the kernel: phrases long enough for many batches,
// whose pairs fill the table early (few characters) or late (many).
struct PhraseCase {
  const char* name;
  std::size_t length;
  int alphabet;  // characters from '!' on
};

const PhraseCase kPhrases[] = {
    {"TwoCharacters", 2, 2},
    {"FewCharactersManyBatches", 5 * 2 * kLookupBatch + 3, 12},
    {"ManyCharactersManyBatches", 5 * 2 * kLookupBatch + 1, 90},
    {"OneBatchAndOnePair", 2 * kLookupBatch + 2, 30},
};

void PrintTo(const PhraseCase& row, std::ostream* os) {
  *os << row.name;
}

class Avx512Coder : public ::testing::TestWithParam<PhraseCase> {};

TEST_P(Avx512Coder, CodesAndRestoresAsTheReference) {
  const PhraseCase& row = GetParam();
  std::mt19937 random(37);
  std::string phrase;
  for (std::size_t i = 0; i < row.length; ++i)
    phrase +=
        static_cast<char>('!' + static_cast<int>(random() % static_cast<unsigned>(row.alphabet)));
  const std::string compressed = reference::compressPhrase(phrase);
  ASSERT_EQ(detail::compressPhraseWith(avx512(), phrase), compressed);
  if (row.length > 2 * kLookupBatch) {  // the table was filled
    ASSERT_NE(compressed.find('\xFF'), std::string::npos);
  }
  // The phrase, padded to whole pairs.
  const std::string expected = reference::uncompressPhrase(compressed);
  ASSERT_EQ(expected.compare(0, phrase.size(), phrase), 0);
  std::string restored;
  detail::uncompressPhraseWith(avx512(), compressed, restored);
  ASSERT_EQ(restored.size(), expected.size());
  const auto differ = std::mismatch(restored.begin(), restored.end(), expected.begin());
  EXPECT_TRUE(differ.first == restored.end())
      << "restored differs from byte " << differ.first - restored.begin() << " on";
}

std::string phraseName(const ::testing::TestParamInfo<PhraseCase>& row) {
  return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Phrase, Avx512Coder, ::testing::ValuesIn(kPhrases), phraseName);

}  // namespace
}  // namespace paircode
