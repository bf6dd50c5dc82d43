// The noted coder against its plain twins, on each kernel under test:
// compressPhraseInPlace leaves compressPhrase's bytes over the phrase, its
// marks and table are what a plain reading of those bytes gives, and its
// check restores the padded phrase with the reference decoder's table;
// restoreAndCompare (the same check) restores what uncompressPhrase does and
// tells bytes that differ by one from the restored ones. The edges are the
// batches', the marks' (a stride that is a whole number of batches, and
// strides that cut batches), the table's filling, and the padded last pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Coders.h"
#include "DistinctPairs.h"
#include "ExactBlock.h"
#include "Hex.h"
#include "coder/NotedCodec.h"
#include "coder/PairCodec.h"
#include "coder/PairCodecWith.h"
#include "coder/ReferenceCoder.h"

namespace paircode {
namespace {

using detail::kLookupBatch;
using testing::distinctPairs;
using testing::ExactBlock;
using testing::toHex;

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i)
    out += piece;
  return out;
}

// The marks and the table as a plain reading of the compressed bytes gives
// them: item by item, a code one byte, a literal pair two, the first
// kCodeCount literal pairs the entries.
CompressionNotes readNotes(const std::string& compressed, std::size_t pairCount,
                           std::size_t stride) {
  CompressionNotes notes;
  std::size_t at = 0;
  for (std::size_t pair = 0; pair < pairCount; ++pair) {
    if (pair % stride == 0)
      notes.marks.push_back(at);
    if (isCode(static_cast<unsigned char>(compressed[at]))) {
      ++at;
      continue;
    }
    if (notes.entries.size() < static_cast<std::size_t>(kCodeCount)) {
      notes.entries.push_back({Pair{static_cast<unsigned char>(compressed[at]),
                                    static_cast<unsigned char>(compressed[at + 1])},
                               pair});
    }
    at += 2;
  }
  return notes;
}

// The reference decoder's table over `compressed`, with each entry's closing
// literal and the codes that stood for it.
std::vector<RestoreComparison::Entry> referenceEntries(const std::string& compressed) {
  reference::Decoder decoder;
  std::vector<RestoreComparison::Entry> entries;
  std::string out;
  for (std::size_t at = 0; at < compressed.size(); ++at) {
    const reference::DecodedByte step =
        reference::decodeByte(decoder, static_cast<unsigned char>(compressed[at]), out);
    if (step.kind == reference::ByteKind::kClose && step.gotCode)
      entries.push_back({step.pair, at, 0});
    if (step.kind == reference::ByteKind::kCode)
      ++entries[static_cast<unsigned char>(compressed[at]) - kFirstCode].uses;
  }
  return entries;
}

std::string describe(const std::vector<RestoreComparison::Entry>& entries) {
  std::string out;
  for (const auto& e : entries) {
    out += toHex(std::string{static_cast<char>(e.pair.first), static_cast<char>(e.pair.second)}) +
           " at " + std::to_string(e.enteredAt) + " x" + std::to_string(e.uses) + "; ";
  }
  return out;
}

class NotedCoder : public ::testing::TestWithParam<const Kernel*> {
 protected:
  // The noted coder against the plain one on `phrase`, at `stride`.
  void expectAsThePlainCoder(const std::string& phrase, std::size_t stride) const {
    SCOPED_TRACE("phrase of " + std::to_string(phrase.size()) + " bytes, stride " +
                 std::to_string(stride));
    const std::string plain = detail::compressPhraseWith(*GetParam(), phrase);
    // The phrase and its pad's room, no more.
    ExactBlock block(phrase.size() + 1);
    std::copy(phrase.begin(), phrase.end(), block.data());
    CompressionNotes notes;
    RestoreComparison restored;
    const std::size_t size = detail::compressPhraseInPlaceWith(
        *GetParam(), block.data(), phrase.size(), stride, notes, restored);
    ASSERT_EQ(toHex(block.view().substr(0, size)), toHex(plain));
    const CompressionNotes expected = readNotes(plain, (phrase.size() + 1) / 2, stride);
    EXPECT_EQ(notes.marks, expected.marks);
    ASSERT_EQ(notes.entries.size(), expected.entries.size());
    for (std::size_t n = 0; n < expected.entries.size(); ++n) {
      EXPECT_EQ(notes.entries[n].pair, expected.entries[n].pair) << "entry " << n;
      EXPECT_EQ(notes.entries[n].firstPair, expected.entries[n].firstPair) << "entry " << n;
    }
    EXPECT_TRUE(restored.matches);
    EXPECT_EQ(restored.restoredSize, phrase.size() + phrase.size() % 2);
    EXPECT_EQ(describe(restored.entries), describe(referenceEntries(plain)));
  }

  // restoreAndCompare over `compressed` against the phrase it stands for,
  // and against that phrase with one byte changed, cut or added.
  void expectAsThePlainDecoder(const std::string& compressed) const {
    SCOPED_TRACE("compressed phrase of " + std::to_string(compressed.size()) + " bytes");
    std::string restored;
    detail::uncompressPhraseWith(*GetParam(), compressed, restored);
    const ExactBlock block = ExactBlock::copyOf(compressed);
    const RestoreComparison same =
        detail::restoreAndCompareWith(*GetParam(), block.view(), restored);
    EXPECT_TRUE(same.matches);
    EXPECT_EQ(same.restoredSize, restored.size());
    EXPECT_EQ(describe(same.entries), describe(referenceEntries(compressed)));

    if (restored.empty())
      return;
    // The first, last and a batch's worth of output in: each byte the
    // comparison must look at.
    for (const std::size_t at :
         {std::size_t{0}, restored.size() - 1, std::min(restored.size() - 1, 2 * kLookupBatch)}) {
      std::string changed = restored;
      changed[at] = static_cast<char>(changed[at] ^ 1);
      EXPECT_FALSE(detail::restoreAndCompareWith(*GetParam(), block.view(), changed).matches)
          << "byte " << at << " changed";
    }
    const std::string cut = restored.substr(0, restored.size() - 1);
    EXPECT_FALSE(detail::restoreAndCompareWith(*GetParam(), block.view(), cut).matches);
    EXPECT_FALSE(detail::restoreAndCompareWith(*GetParam(), block.view(), restored + "x").matches);
  }
};

// Strides that are a whole number of batches (the marks fall where the plain
// coder's batches start) and strides that cut batches.
const std::size_t kStrides[] = {
    1, 3, kLookupBatch - 1, kLookupBatch, kLookupBatch + 1, 2 * kLookupBatch};

// Pair counts at a batch's or a stride's edge.
std::vector<std::size_t> pairCountsAtEdges() {
  std::vector<std::size_t> counts;
  for (const std::size_t edge : {kLookupBatch, 2 * kLookupBatch, 3 * kLookupBatch + 1}) {
    counts.insert(counts.end(), {edge - 1, edge, edge + 1});
  }
  return counts;
}

TEST_P(NotedCoder, MarksAndTableAtBatchAndMarkEdges) {
  for (const std::size_t pairs : pairCountsAtEdges()) {
    // Codes, then new pairs that fill the table past a full table, so that
    // the marks fall among codes, literals that get codes, and literals that
    // do not.
    const std::string codes = repeated("ab", pairs);
    for (const std::size_t stride : kStrides) {
      expectAsThePlainCoder(codes, stride);
      expectAsThePlainCoder(codes + distinctPairs(kCodeCount + 20) + codes, stride);
      // The padded last pair right after an edge, new or a code.
      expectAsThePlainCoder(codes + "c", stride);
      expectAsThePlainCoder("b " + codes + "b", stride);
    }
  }
}

TEST_P(NotedCoder, TableFillsAtEitherSideOfAnEdge) {
  for (const std::size_t pairs : pairCountsAtEdges()) {
    // The last entry made by pair `pairs`: repeats of the first pair, then
    // kCodeCount - 1 new ones; then repeats of old and new pairs alike.
    std::string phrase = repeated("!!", pairs - (kCodeCount - 1)) + distinctPairs(kCodeCount);
    phrase.erase(2 * pairs);
    phrase += distinctPairs(kCodeCount + 40);
    for (const std::size_t stride : {std::size_t{1}, kLookupBatch, 2 * kLookupBatch}) {
      expectAsThePlainCoder(phrase, stride);
      expectAsThePlainCoder(phrase + "x", stride);
    }
  }
}

TEST_P(NotedCoder, SmallPhrases) {
  for (const std::string phrase : {"", "x", "ab", "abc", "abab", "the cat sat on the mat"}) {
    for (const std::size_t stride : {std::size_t{1}, std::size_t{2}, kLookupBatch}) {
      expectAsThePlainCoder(phrase, stride);
    }
  }
}

TEST_P(NotedCoder, RefusesAsThePlainCoder) {
  // A batch's first and last byte, and the last byte of an odd phrase, before
  // its pad.
  const std::size_t length = 2 * (kLookupBatch + 1) + 1;
  for (const std::size_t at :
       {std::size_t{0}, 2 * kLookupBatch - 1, 2 * kLookupBatch, 2 * kLookupBatch + 1, length - 1}) {
    std::string phrase = repeated("ab", kLookupBatch + 1) + "c";
    phrase[at] = '\xC3';
    ExactBlock block = ExactBlock::copyOf(phrase + " ");
    CompressionNotes notes;
    RestoreComparison restored;
    try {
      detail::compressPhraseInPlaceWith(*GetParam(), block.data(), phrase.size(), 3, notes,
                                        restored);
      ADD_FAILURE() << "not refused, byte at " << at;
    } catch (const UncodableByte& refused) {
      EXPECT_EQ(refused.position(), at + 1);
      EXPECT_EQ(refused.value(), 0xC3);
    }
  }
}

TEST_P(NotedCoder, RestoresAndComparesAsThePlainDecoder) {
  const std::string fullTable = distinctPairs(kCodeCount);
  // The encoder's own bytes: the table full within the first batch, never
  // full, full at a batch's edge of the compressed bytes.
  expectAsThePlainDecoder("");
  expectAsThePlainDecoder(compressPhrase("the cat sat on the mat"));
  expectAsThePlainDecoder(compressPhrase(repeated("ab", 3 * kLookupBatch) + "c"));
  expectAsThePlainDecoder(compressPhrase(fullTable + repeated(fullTable, 20)));
  for (const std::size_t before : {kLookupBatch - 2 * kCodeCount - 1, kLookupBatch - 2 * kCodeCount,
                                   kLookupBatch - 2 * kCodeCount + 1}) {
    expectAsThePlainDecoder(repeated("\x80", before) + fullTable + repeated("\x81q", kLookupBatch));
  }
  // Bytes the encoder never makes: unknown codes, a code that drops an open
  // pair, a pair entered twice, a pair open at the end.
  expectAsThePlainDecoder(
      "\x80"
      "ab"
      "c\x80"
      "ab\x81"
      "d");
  expectAsThePlainDecoder(repeated("a\x80", kLookupBatch) + "z");
}

// The noted decoder against the plain one and the reference decoder's state,
// mark by mark, on `compressed`, at each stride.
void expectAsTheReferenceDecoder(const Kernel& kernel, const std::string& compressed) {
  for (const std::size_t stride : kStrides) {
    SCOPED_TRACE("compressed phrase of " + std::to_string(compressed.size()) + " bytes, stride " +
                 std::to_string(stride));
    std::string plain;
    detail::uncompressPhraseWith(kernel, compressed, plain);
    DecodingNotes notes;
    const std::string noted = detail::uncompressPhraseNotedWith(
        kernel, ExactBlock::copyOf(compressed).view(), stride, notes);
    ASSERT_EQ(toHex(noted), toHex(plain));
    EXPECT_EQ(describe(notes.entries), describe(referenceEntries(compressed)));

    // The reference decoder's state before each stride-th byte and at the end.
    const auto stateOf = [](const reference::Decoder& d, const std::string& out) {
      return std::to_string(out.size()) + " bytes out, " + std::to_string(d.table.size()) +
             " entries, " + (d.pairOpen ? "open " + std::to_string(d.openFirst) : "none open");
    };
    const auto described = [](const DecodingNotes::State& state) {
      return std::to_string(state.out) + " bytes out, " + std::to_string(state.tableSize) +
             " entries, " +
             (state.pairOpen ? "open " + std::to_string(state.openFirst) : "none open");
    };
    reference::Decoder decoder;
    std::string out;
    std::vector<std::string> expected;
    for (std::size_t at = 0; at < compressed.size(); ++at) {
      if (at % stride == 0)
        expected.push_back(stateOf(decoder, out));
      reference::decodeByte(decoder, static_cast<unsigned char>(compressed[at]), out);
    }
    std::vector<std::string> got;
    for (const DecodingNotes::State& state : notes.marks)
      got.push_back(described(state));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(described(notes.end), stateOf(decoder, out)) << "at the end";
  }
}

TEST_P(NotedCoder, DecodesWithTheReferenceDecodersStateAtEachMark) {
  const std::string fullTable = distinctPairs(kCodeCount);
  const Kernel& kernel = *GetParam();
  expectAsTheReferenceDecoder(kernel, "");
  expectAsTheReferenceDecoder(kernel, compressPhrase("the cat sat on the mat"));
  // Unknown codes while the table grows, which leave an open pair open.
  expectAsTheReferenceDecoder(kernel,
                              "\x80"
                              "ab"
                              "c\x81"
                              "d\x80"
                              "e" +
                                  repeated("f\x90", 50));
  for (const std::size_t before : {kLookupBatch - 2 * kCodeCount - 1, kLookupBatch - 2 * kCodeCount,
                                   kLookupBatch - 2 * kCodeCount + 1}) {
    // The table full at either side of a batch's edge, then: codes and
    // literals mixed; literals alone, an odd run across several marks; a code
    // after a lone literal.
    const std::string start = repeated("\x80", before) + fullTable;
    expectAsTheReferenceDecoder(kernel, start + repeated("\x81q", kLookupBatch));
    expectAsTheReferenceDecoder(kernel, start + repeated("q", 2 * kLookupBatch + 1) + "\x82r");
    expectAsTheReferenceDecoder(kernel, start + repeated("qr\x83s", kLookupBatch));
  }
}

INSTANTIATE_TEST_SUITE_P(Kernel, NotedCoder, ::testing::ValuesIn(testing::kernelsUnderTest()),
                         testing::kernelName);

}  // namespace
}  // namespace paircode
