// The reference encoder pair by pair (reference::compressPhraseWatched), as
// the page's stepper shows it: what each pair was written as, the table
// before it, and the comparisons its lookup made, which the page works out
// without a scan by one rule: a code with index i costs i + 1, the n-th new
// pair (from 0) costs n, a pair written as it is once the table is full
// costs every entry.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "DistinctPairs.h"
#include "coder/ReferenceCoder.h"

namespace paircode {
namespace {

using reference::EncodedPair;
using reference::PairWritten;
using testing::distinctPairs;

constexpr std::size_t kFull = kCodeCount;

struct Watched {
  std::vector<EncodedPair> pairs;
  std::vector<std::vector<Pair>> tablesBefore;
  std::string bytes;
};

Watched watch(const std::string& phrase) {
  Watched w;
  w.bytes = reference::compressPhraseWatched(
      phrase, [&](const EncodedPair& step, const PairTable& before) {
        w.pairs.push_back(step);
        const TableColumns columns = before.columns();
        std::vector<Pair> entries;
        for (int i = 0; i < before.size(); ++i) {
          entries.push_back({columns.first[i], columns.second[i]});
        }
        w.tablesBefore.push_back(entries);
      });
  return w;
}

struct PhraseCase {
  const char* name;
  std::string phrase;
  bool fills;  // whether the table fills
};

void PrintTo(const PhraseCase& c, std::ostream* os) {
  *os << c.name;
}

const PhraseCase kPhrases[] = {
    {"NeverFull", "the cat sat on the mat, and the cat sat on the hat", false},
    // The pad makes the last pair "t ", a code.
    {"LastPairPadded", "the cat sat on the mat, the cat sat", false},
    // Full after 128 pairs of 200, then the first pairs again (codes) and the
    // pairs past the table again (literals).
    {"FullEarly", distinctPairs(200) + distinctPairs(200) + "!", true},
    {"FullAtTheLastPair", distinctPairs(static_cast<int>(kFull)), true},
    {"Empty", "", false},
};

class ReferenceEncoderSteps : public ::testing::TestWithParam<PhraseCase> {};

// Each pair's comparisons follow the rule, and what it was written as
// follows from the table before it; the watched coding gives the same bytes,
// which the steps spell out item by item.
TEST_P(ReferenceEncoderSteps, ComparisonsFollowTheRule) {
  const PhraseCase& c = GetParam();
  const Watched w = watch(c.phrase);
  ASSERT_EQ(w.bytes, reference::compressPhrase(c.phrase));
  ASSERT_EQ(w.pairs.size(), (c.phrase.size() + 1) / 2);

  std::string spelled;
  std::size_t newPairs = 0;
  for (std::size_t k = 0; k < w.pairs.size(); ++k) {
    SCOPED_TRACE("pair " + std::to_string(k));
    const EncodedPair& step = w.pairs[k];
    const std::vector<Pair>& table = w.tablesBefore[k];
    EXPECT_EQ(step.offset, 2 * k);
    EXPECT_EQ(table.size(), std::min(newPairs, kFull));
    std::size_t index = 0;
    while (index < table.size() && table[index] != step.pair) {
      ++index;
    }
    switch (step.written) {
      case PairWritten::kCode:
        ASSERT_LT(index, table.size());
        EXPECT_EQ(step.code, newPairCode(index));
        EXPECT_EQ(step.comparisons, index + 1);
        spelled += static_cast<char>(step.code);
        break;
      case PairWritten::kNewEntry:
        EXPECT_EQ(index, table.size());
        EXPECT_EQ(step.code, newPairCode(newPairs));
        EXPECT_EQ(step.comparisons, newPairs);
        ++newPairs;
        spelled += {static_cast<char>(step.pair.first), static_cast<char>(step.pair.second)};
        break;
      case PairWritten::kLiteralAfterFull:
        EXPECT_EQ(index, table.size());
        EXPECT_EQ(table.size(), kFull);
        EXPECT_EQ(step.comparisons, kFull);
        spelled += {static_cast<char>(step.pair.first), static_cast<char>(step.pair.second)};
        break;
    }
  }
  EXPECT_EQ(spelled, w.bytes);
  EXPECT_EQ(newPairs >= kFull, c.fills);
}

INSTANTIATE_TEST_SUITE_P(Phrases, ReferenceEncoderSteps, ::testing::ValuesIn(kPhrases),
                         [](const ::testing::TestParamInfo<PhraseCase>& row) {
                           return std::string(row.param.name);
                         });

// The counts of a phrase worked out by hand: "abcdab" + "ef" + "cd" + pad.
// ab new (0), cd new (1), ab code 80 (1), ef new (2), cd code 81 (2), "x " new
// (3).
TEST(ReferenceEncoderSteps, CountsOfAShortPhrase) {
  const Watched w = watch("abcdabefcdx");
  std::vector<std::size_t> comparisons;
  std::vector<PairWritten> written;
  for (const EncodedPair& step : w.pairs) {
    comparisons.push_back(step.comparisons);
    written.push_back(step.written);
  }
  EXPECT_EQ(comparisons, (std::vector<std::size_t>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(written, (std::vector<PairWritten>{PairWritten::kNewEntry, PairWritten::kNewEntry,
                                               PairWritten::kCode, PairWritten::kNewEntry,
                                               PairWritten::kCode, PairWritten::kNewEntry}));
}

}  // namespace
}  // namespace paircode
