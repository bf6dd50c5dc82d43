// The fast coder against the reference coder, byte for byte, on each kernel
// under test (testing::kernelsUnderTest()), where the fast one differs in how it works: the
// edges of its lookup batches for each kind of item, the table filling up
// within and across batches, and the padded last pair; then random phrases and
// random compressed phrases.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "Coders.h"
#include "ExactBlock.h"
#include "Hex.h"
#include "coder/PairCodecWith.h"

namespace paircode {
namespace {

using detail::kLookupBatch;
using testing::kReferenceCoder;
using testing::toHex;

using testing::ExactBlock;

// The fast coder on the kernel that is the test's parameter.
class OnEachKernel : public ::testing::TestWithParam<const Kernel*> {
 protected:
  std::string compress(std::string_view phrase) const {
    return detail::compressPhraseWith(*GetParam(), phrase);
  }
  std::string uncompress(std::string_view compressed) const {
    std::string restored;
    uncompressInto(compressed, restored);
    return restored;
  }
  void uncompressInto(std::string_view compressed, std::string& restored) const {
    detail::uncompressPhraseWith(*GetParam(), compressed, restored);
  }

  // Compresses `phrase` with both coders, expects the same bytes, then decodes
  // those bytes with both and expects the same phrase, the padded one.
  void expectSameAsReference(const std::string& phrase) const {
    const std::string expected = kReferenceCoder.compress(phrase);
    const std::string compressed = compress(ExactBlock::copyOf(phrase).view());
    ASSERT_EQ(toHex(compressed), toHex(expected)) << "phrase of " << phrase.size() << " bytes";
    const std::string restored = uncompress(ExactBlock::copyOf(compressed).view());
    ASSERT_EQ(restored, uncompressed(kReferenceCoder, compressed));
    ASSERT_EQ(restored.size(), phrase.size() + phrase.size() % 2);
  }

  void expectSameDecoding(const std::string& compressed) const {
    ASSERT_EQ(toHex(uncompress(ExactBlock::copyOf(compressed).view())),
              toHex(uncompressed(kReferenceCoder, compressed)))
        << "compressed phrase " << toHex(compressed);
  }
};

class FastCoderAtBatchEdges : public OnEachKernel {};
class FastCoder : public OnEachKernel {};
class FastCoderIntoAString : public OnEachKernel {};

// The pair numbered n (n < 128 * 128): distinct for distinct n, 7-bit.
std::string distinctPair(int n) {
  return {static_cast<char>(n / 128), static_cast<char>(n % 128)};
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i)
    out += piece;
  return out;
}

// Pair counts at which a batch ends or the next begins.
const std::size_t kPairCountsAtEdges[] = {1,
                                          kLookupBatch - 1,
                                          kLookupBatch,
                                          kLookupBatch + 1,
                                          2 * kLookupBatch - 1,
                                          2 * kLookupBatch,
                                          2 * kLookupBatch + 1};

TEST_P(FastCoderAtBatchEdges, CodesAndLiteralPairsOnEitherSide) {
  for (const std::size_t before : kPairCountsAtEdges) {
    SCOPED_TRACE("pairs before the edge " + std::to_string(before));
    const std::string codes = "ab" + repeated("ab", before - 1);  // every later pair a code
    // After a run of codes: codes, a new pair, distinct pairs past a full table.
    expectSameAsReference(codes + "ab");
    expectSameAsReference(codes + "cd" + "ab");
    std::string distinct;
    for (int n = 0; n < 150; ++n)
      distinct += distinctPair(n);
    expectSameAsReference(codes + distinct);
    expectSameAsReference(codes + distinct + codes);
    // Odd lengths: the padded pair right after the edge, new or a code.
    expectSameAsReference(codes + "c");
    expectSameAsReference("b " + codes.substr(2) + "b");
  }
}

TEST_P(FastCoderAtBatchEdges, TableFillsUpOnEitherSide) {
  for (const std::size_t before : kPairCountsAtEdges) {
    if (before < 128)
      continue;
    SCOPED_TRACE("the 128th new pair is pair " + std::to_string(before));
    // Repeats of the first pair, then 127 more new ones, so that the table is
    // full with pair `before`; then repeats of new and old pairs alike.
    std::string phrase = repeated("!!", before - 127);
    for (int n = 0; n < 127; ++n)
      phrase += distinctPair(n);
    for (int n = 0; n < 300; ++n)
      phrase += distinctPair((n * 7) % 260);
    expectSameAsReference(phrase);
    expectSameAsReference(phrase + "x");
  }
}

TEST_P(FastCoderAtBatchEdges, PairNewInABatchRepeatsInTheSameOrTheNext) {
  for (const std::size_t before : kPairCountsAtEdges) {
    SCOPED_TRACE("pairs before the edge " + std::to_string(before));
    const std::string filler = repeated("ab", before - 1);
    expectSameAsReference("ab" + filler + "cdcd");
    expectSameAsReference("ab" + filler + "cd" + repeated("ef", kLookupBatch) + "cd");
  }
}

// The inputs that once overran an output block or crashed, kept as they were.
TEST_P(FastCoderAtBatchEdges, EarlierFaults) {
  std::string distinct;
  for (int n = 0; n < 150; ++n)
    distinct += distinctPair(200 + n);
  expectSameAsReference(repeated("ab", 1920) + distinct);
  expectSameAsReference(repeated("ab", 4096) + "c");

  // 128 distinct literal pairs, literals up to 3839 in all, a code, 20 literals.
  std::string compressed;
  for (int n = 0; n < 128; ++n)
    compressed += distinctPair(300 + n);
  while (compressed.size() < 3839)
    compressed += static_cast<char>('a' + compressed.size() % 26);
  compressed += '\x80';
  compressed += repeated("x", 20);
  expectSameDecoding(compressed);
}

// Compressed phrases with a code or a literal at each place around a batch's
// end, once the table is full and while it still grows.
TEST_P(FastCoderAtBatchEdges, DecodingEachKindOfByteAtTheEdge) {
  std::string fullTable;
  for (int n = 0; n < 128; ++n)
    fullTable += distinctPair(n);
  // Fillers: codes and literals mixed, codes only (a batch's pairs at their
  // most), literals only.
  for (const int codesInThree : {1, 3, 0}) {
    for (const std::string& start : {fullTable, std::string("ab")}) {
      for (std::size_t length = kLookupBatch - 10; length <= 2 * kLookupBatch + 10; ++length) {
        for (const char last : {'\x80', '\xFF', 'z'}) {
          std::string compressed = start;
          while (compressed.size() + 1 < length)
            compressed += static_cast<int>(compressed.size() % 3) < codesInThree ? '\x81' : 'q';
          compressed += last;
          ASSERT_NO_FATAL_FAILURE(expectSameDecoding(compressed)) << "length " << length;
        }
      }
    }
  }
}

// The restored phrase is written over the string it is given, in its storage
// where that is large enough, and the string grows where not. The strings it
// is given: empty; the phrase's own size and capacity, as in the dialogue (the
// last batches then lack room for the kernels' slack past the output); one
// byte short; longer than the result, with bytes that must not be kept.
TEST_P(FastCoderIntoAString, SameBytesWhateverTheStringHeld) {
  std::string fullTable;
  for (int n = 0; n < 128; ++n)
    fullTable += distinctPair(n);
  // The table's pairs again, one whole batch of them: after the literals that
  // fill the table, a batch of nothing but codes, the most output a batch
  // makes, ending the phrase where a string of its exact size ends.
  std::string batchOfCodes;
  for (std::size_t n = 0; n < kLookupBatch; ++n)
    batchOfCodes += distinctPair(static_cast<int>(n % 128));
  const std::string phrases[] = {
      "",
      "hello",
      repeated("ab", 3 * kLookupBatch) + "c",
      fullTable + repeated("ab", 3 * kLookupBatch),
      fullTable + repeated(fullTable + "xy", 7),
      fullTable + batchOfCodes,
      fullTable + batchOfCodes + batchOfCodes,
  };
  for (const std::string& phrase : phrases) {
    const std::string compressed = kReferenceCoder.compress(phrase);
    const std::string expected = uncompressed(kReferenceCoder, compressed);
    const std::size_t length = expected.size();

    // Each makes the string in place: a copy would not keep its capacity.
    const std::pair<const char*, void (*)(std::string&, std::size_t)> held[] = {
        {"nothing", [](std::string&, std::size_t) {}},
        {"the result's length, in a block of that size",
         [](std::string& s, std::size_t n) {
           s.assign(n, '#');
           s.shrink_to_fit();
         }},
        {"one byte less", [](std::string& s, std::size_t n) { s.assign(n > 0 ? n - 1 : 0, '#'); }},
        {"nothing, in room for the result", [](std::string& s, std::size_t n) { s.reserve(n); }},
        {"twice the result's length",
         [](std::string& s, std::size_t n) { s.assign(2 * n + 40, '#'); }},
    };
    for (const auto& [what, make] : held) {
      SCOPED_TRACE(std::string("phrase of ") + std::to_string(phrase.size()) +
                   " bytes, into a string holding " + what);
      std::string restored;
      make(restored, length);
      uncompressInto(ExactBlock::copyOf(compressed).view(), restored);
      ASSERT_EQ(restored, expected);
    }
  }
  // A malformed compressed phrase, whose restored phrase is shorter than the
  // longest it could be.
  const std::string unknownCodes = "61 62 " + repeated("80 FF ", 3 * kLookupBatch) + "63";
  std::string restored(10 * kLookupBatch, '#');
  uncompressInto(testing::fromHex(unknownCodes), restored);
  EXPECT_EQ(toHex(restored), toHex(uncompressed(kReferenceCoder, testing::fromHex(unknownCodes))));
}

TEST_P(FastCoder, RandomPhrasesAsTheReference) {
  std::mt19937 random(1222);
  for (const int alphabet : {2, 5, 12, 40, 128}) {
    std::uniform_int_distribution<int> character(0, alphabet - 1);
    std::uniform_int_distribution<std::size_t> length(0, 3 * 2 * kLookupBatch);
    for (int round = 0; round < 40; ++round) {
      std::string phrase(length(random), '\0');
      for (char& c : phrase)
        c = static_cast<char>(character(random));
      ASSERT_NO_FATAL_FAILURE(expectSameAsReference(phrase)) << toHex(phrase);
    }
  }
}

TEST_P(FastCoder, RandomCompressedPhrasesAsTheReference) {
  std::mt19937 random(2212);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const int codesInTen : {0, 1, 3, 5, 9}) {
    std::uniform_int_distribution<int> tenth(0, 9);
    std::uniform_int_distribution<std::size_t> length(0, 3 * kLookupBatch);
    for (int round = 0; round < 40; ++round) {
      std::string compressed(length(random), '\0');
      for (char& c : compressed) {
        const int b = byte(random);
        c = static_cast<char>(tenth(random) < codesInTen ? (b | 0x80) : (b & 0x7F));
      }
      ASSERT_NO_FATAL_FAILURE(expectSameDecoding(compressed));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernel, FastCoderAtBatchEdges,
                         ::testing::ValuesIn(testing::kernelsUnderTest()), testing::kernelName);
INSTANTIATE_TEST_SUITE_P(Kernel, FastCoder, ::testing::ValuesIn(testing::kernelsUnderTest()),
                         testing::kernelName);
INSTANTIATE_TEST_SUITE_P(Kernel, FastCoderIntoAString,
                         ::testing::ValuesIn(testing::kernelsUnderTest()), testing::kernelName);

}  // namespace
}  // namespace paircode
