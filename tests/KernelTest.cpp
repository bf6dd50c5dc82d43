// Each kernel that this processor runs against the scalar one, and the scalar
// one against the table's own lookups, on tables of every fill; and the kernel
// list's rule and choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Coders.h"
#include "coder/KernelList.h"
#include "coder/PairTable.h"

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

class EachKernel : public ::testing::TestWithParam<const Kernel*> {};

TEST_P(EachKernel, FindsWhatTheScalarKernelFinds) {
  const Kernel& kernel = *GetParam();
  const Kernel& scalar = kKernelScalar;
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
      kernel.codesOfPairs(table.columns(), pairs.data(), count, actual.data());
      EXPECT_EQ(actual, expected);

      std::vector<unsigned char> codes;
      for (int code = 0x80; code <= 0xFF; ++code)
        codes.push_back(static_cast<unsigned char>(code));
      std::vector<unsigned char> expectedIndexes(codes.size()), actualIndexes(codes.size());
      scalar.indexesOfCodes(table.columns(), codes.data(), codes.size(), expectedIndexes.data());
      kernel.indexesOfCodes(table.columns(), codes.data(), codes.size(), actualIndexes.data());
      EXPECT_EQ(actualIndexes, expectedIndexes);
    }
  }
}

// Every count of lookups in one call up to four full tables' worth and one
// more, on a full table: the kernels take lookups in groups of their own
// sizes, the largest as many as four tables have slots (the AVX-512 kernel's
// set of registers), and look the last ones of a call, too few for a group,
// up another way. Each count ends a group or a tail at a different place.
TEST_P(EachKernel, LooksUpEveryCountOfLookupsAsTheScalarKernel) {
  const Kernel& kernel = *GetParam();
  const Kernel& scalar = kKernelScalar;
  std::mt19937 random(11);
  const PairTable table = tableOf(kCodeCount, false, random);
  const std::vector<unsigned char> pairs = pairsToLookUp(table, random);
  std::vector<unsigned char> codes;
  std::uniform_int_distribution<int> code(0x80, 0xFF);
  for (std::size_t i = 0; i < pairs.size() / 2; ++i)
    codes.push_back(static_cast<unsigned char>(code(random)));
  const std::size_t mostLookups = 4 * static_cast<std::size_t>(kCodeCount) + 1;
  ASSERT_LE(mostLookups, codes.size());
  for (std::size_t count = 0; count <= mostLookups; ++count) {
    std::vector<unsigned char> expected(count), actual(count);
    scalar.codesOfPairs(table.columns(), pairs.data(), count, expected.data());
    kernel.codesOfPairs(table.columns(), pairs.data(), count, actual.data());
    EXPECT_EQ(actual, expected) << count << " pairs";
    scalar.indexesOfCodes(table.columns(), codes.data(), count, expected.data());
    kernel.indexesOfCodes(table.columns(), codes.data(), count, actual.data());
    EXPECT_EQ(actual, expected) << count << " codes";
  }
}

TEST_P(EachKernel, SeesNothingOfWhatResetForgot) {
  const Kernel& kernel = *GetParam();
  PairTable table;
  table.reset();
  for (int n = 0; n < kCodeCount; ++n)
    table.add(static_cast<unsigned char>(n), static_cast<unsigned char>(n + 1));
  table.reset();
  table.add('a', 'b');
  const unsigned char pairs[] = {'a', 'b', 5, 6, 127, 128};
  unsigned char codes[3];
  kernel.codesOfPairs(table.columns(), pairs, 3, codes);
  EXPECT_EQ(codes[0], 0x80);
  EXPECT_EQ(codes[1], 0);
  EXPECT_EQ(codes[2], 0);
  const unsigned char lookups[] = {0x80, 0x81, 0xFF};
  unsigned char indexes[3];
  kernel.indexesOfCodes(table.columns(), lookups, 3, indexes);
  EXPECT_EQ(indexes[0], 0);
  EXPECT_EQ(indexes[1], kCodeCount);
  EXPECT_EQ(indexes[2], kCodeCount);
}

TEST_P(EachKernel, WritesTheItemsThatTheScalarWriterWrites) {
  const Kernel& kernel = *GetParam();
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
      const std::size_t length = kernel.writeItems(pairs.data(), codes.data(), count, actual.get());
      ASSERT_EQ(length, expectedLength) << count << " pairs";
      EXPECT_TRUE(std::equal(actual.get(), actual.get() + length, expected.get())) << count;
    }
  }
}

TEST_P(EachKernel, GathersAndExpandsAsTheScalarOnes) {
  const Kernel& kernel = *GetParam();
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
      const std::size_t count = kernel.gatherCodes(bytes.data(), length, codes.get());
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
      const std::size_t written =
          kernel.expandItems(bytes.data(), length, pairs.get(), actual.get());
      ASSERT_EQ(written, expectedLength) << length;
      EXPECT_TRUE(std::equal(actual.get(), actual.get() + written, expected.get())) << length;
    }
  }
}

TEST_P(EachKernel, ReadsThePairsThatTheScalarReaderReads) {
  const Kernel& kernel = *GetParam();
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
      kernel.pairsAt(table.columns(), indexes.data(), count, actual.get());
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

INSTANTIATE_TEST_SUITE_P(Kernel, EachKernel, ::testing::ValuesIn(runnableKernels()),
                         testing::kernelName);

std::string namesOf(const std::vector<const Kernel*>& list) {
  std::string names;
  for (const Kernel* kernel : list)
    names += std::string(names.empty() ? "" : " ") + kernel->name;
  return names;
}

std::vector<std::string> needsOf(const Kernel& kernel) {
  std::vector<std::string> needs;
  for (const char* feature : kernel.needs) {
    if (feature != nullptr)
      needs.emplace_back(feature);
  }
  return needs;
}

// The list's own promises: names by the rule of coder/Kernel.h, every
// function there, only features that the build can ask about, and the scalar
// kernel last.
TEST(KernelList, KernelsFollowTheRules) {
  const std::vector<const Kernel*>& all = kernels();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back(), &kKernelScalar);
  EXPECT_TRUE(needsOf(kKernelScalar).empty());
  const std::set<std::string> checked(checkedFeatures().begin(), checkedFeatures().end());
  for (const Kernel* kernel : all) {
    const std::string name = kernel->name;
    SCOPED_TRACE(name);
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(name[0] >= 'a' && name[0] <= 'z');
    for (const char c : name)
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << c;
    for (const Kernel* other : all) {
      const std::string otherName = other->name;
      if (other != kernel && otherName.size() >= name.size()) {
        EXPECT_NE(otherName.compare(otherName.size() - name.size(), name.size(), name), 0)
            << otherName << " ends in it";
      }
    }
    EXPECT_TRUE(kernel->codesOfPairs && kernel->indexesOfCodes && kernel->writeItems &&
                kernel->gatherCodes && kernel->expandItems && kernel->pairsAt);
    for (const std::string& feature : needsOf(*kernel))
      EXPECT_EQ(checked.count(feature), 1u) << feature << " is never asked of the processor";
  }
}

// A kernel of several needs, made up here since the list may hold none.
TEST(KernelChoice, AKernelRunsOnlyWithAllItNeeds) {
  const Kernel needsThree = {
      "three", {"one", "two", "three"}, kKernelScalar.codesOfPairs, kKernelScalar.indexesOfCodes};
  const struct {
    const char* name;
    CpuFeatures features;
    bool runs;
  } cases[] = {
      {"AllThree", {"one", "two", "three"}, true},
      {"AllThreeAndMore", {"one", "two", "three", "four"}, true},
      {"WithoutTheFirst", {"two", "three"}, false},
      {"WithoutTheSecond", {"one", "three"}, false},
      {"WithoutTheLast", {"one", "two"}, false},
      {"None", {}, false},
  };
  for (const auto& row : cases)
    EXPECT_EQ(runs(needsThree, row.features), row.runs) << row.name;
  EXPECT_TRUE(runs(kKernelScalar, {}));
}

// The choice and the runnable list for the features of each kernel, for none
// and for all: a kernel runs where the processor has every feature it needs,
// and not where it lacks any one of them, and the choice is the first that
// runs.
TEST(KernelChoice, FirstOfTheListThatTheFeaturesRun) {
  struct Case {
    std::string name;
    CpuFeatures features;
  };
  std::vector<Case> cases = {{"none", {}}};
  CpuFeatures all(checkedFeatures().begin(), checkedFeatures().end());
  for (const Kernel* kernel : kernels()) {
    const std::vector<std::string> needs = needsOf(*kernel);
    cases.push_back({std::string("needs of ") + kernel->name, {needs.begin(), needs.end()}});
    all.insert(needs.begin(), needs.end());
  }
  cases.push_back({"all", all});

  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const std::vector<const Kernel*> runnable = runnableKernels(row.features);
    ASSERT_FALSE(runnable.empty());
    EXPECT_EQ(runnable.back(), &kKernelScalar);
    EXPECT_EQ(&chooseKernel(row.features), runnable.front());
    for (const Kernel* kernel : kernels()) {
      const std::vector<std::string> needs = needsOf(*kernel);
      bool hasAll = true;
      for (const std::string& feature : needs)
        hasAll = hasAll && row.features.count(feature) != 0;
      EXPECT_EQ(runs(*kernel, row.features), hasAll) << kernel->name;
    }
  }
  EXPECT_EQ(namesOf(runnableKernels(all)), namesOf(kernels()));

  // Each kernel with one of its needs taken away: it no longer runs.
  for (const Kernel* kernel : kernels()) {
    const std::vector<std::string> needs = needsOf(*kernel);
    for (const std::string& missing : needs) {
      CpuFeatures features = all;
      features.erase(missing);
      EXPECT_FALSE(runs(*kernel, features)) << kernel->name << " without " << missing;
      const std::vector<const Kernel*> runnable = runnableKernels(features);
      EXPECT_EQ(std::count(runnable.begin(), runnable.end(), kernel), 0) << kernel->name;
    }
  }
  EXPECT_EQ(&chosenKernel(), runnableKernels().front());
}

}  // namespace
}  // namespace paircode
