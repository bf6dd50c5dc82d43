// The codec's rules, run on both coders: the reference one, and the fast one
// on each kernel that this processor runs.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <tuple>

#include "Coders.h"
#include "ConsoleWords.h"
#include "DistinctPairs.h"
#include "Hex.h"
#include "coder/PairCodecWith.h"

namespace paircode {
namespace {

using testing::byteInWords;
using testing::Coder;
using testing::coderName;
using testing::consoleWords;
using testing::fromHex;
using testing::toHex;

const auto kBothCoders = ::testing::ValuesIn(testing::allCoders());

std::string padded(std::string phrase) {
  if (phrase.size() % 2 != 0)
    phrase += ' ';
  return phrase;
}

// Compresses, checks the compressed phrase is never longer than the padded
// phrase, and gives back what decoding it restores.
std::string roundTrip(const Coder& coder, const std::string& phrase,
                      std::string* compressedOut = nullptr) {
  const std::string compressed = coder.compress(phrase);
  EXPECT_LE(compressed.size(), padded(phrase).size());
  if (compressedOut)
    *compressedOut = compressed;
  return uncompressed(coder, compressed);
}

// A test name for each coder and row: "Fast_sse2_abababab". A row is named by
// what it holds, so that a row put in the middle of a table renames no other.
struct CoderAndRow {
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return std::get<0>(info.param).name() + "_" + std::get<1>(info.param).name;
  }
};

class EachCoder : public ::testing::TestWithParam<Coder> {
 protected:
  const Coder& coder() const { return GetParam(); }
};

// ---------------------------------------------------------------------------
// Phrases and their compressed bytes.

struct CodedCase {
  const char* name;
  const char* phrase;
  const char* compressedHex;
};

void PrintTo(const CodedCase& row, std::ostream* os) {
  *os << '"' << row.phrase << '"';
}

class CodedPhrase : public ::testing::TestWithParam<std::tuple<Coder, CodedCase>> {};

TEST_P(CodedPhrase, CompressesToTheseBytesAndRestoresThePaddedPhrase) {
  const auto& [coder, row] = GetParam();
  const std::string phrase = row.phrase;
  std::string compressed;
  EXPECT_EQ(roundTrip(coder, phrase, &compressed), padded(phrase)) << '"' << phrase << '"';
  EXPECT_EQ(toHex(compressed), toHex(fromHex(row.compressedHex))) << '"' << phrase << '"';
}

const CodedCase kCodedCases[] = {
    CodedCase{"Empty", "", ""},                                 //
    CodedCase{"OneCharPadded", "x", "78 20"},                   // padded with a space
    CodedCase{"ThreeNewPairs", "hello", "68 65 6C 6C 6F 20"},   // three new pairs
    CodedCase{"aaaa", "aaaa", "61 61 80"},                      //
    CodedCase{"abababab", "abababab", "61 62 80 80 80"},        //
    CodedCase{"abba", "abba", "61 62 62 61"},                   // (b, a) is not (a, b)
    CodedCase{"aab", "aab", "61 61 62 20"},                     // pairs never overlap
    CodedCase{"abcab", "abcab", "61 62 63 61 62 20"},           // the padded pair is new
    CodedCase{"abSpaceb", "ab b", "61 62 20 62"},               //
    CodedCase{"PaddedPairRepeats", "b abb", "62 20 61 62 80"},  // the padded pair repeats
    CodedCase{"abcabcabcabc", "abcabcabcabc", "61 62 63 61 62 63 80 81 82"},
    // "t " repeats as 83; the second "the" lies across other offsets.
    CodedCase{"TheCatSatOnTheMat", "the cat sat on the mat",
              "74 68 65 20 63 61 74 20 73 61 83 6F 6E 20 74 68 65 20 6D 61 74"},
    CodedCase{"BananaBanana", "banana banana", "62 61 6E 61 81 20 62 61 6E 83 61 20"},
    // A phrase that ends in a space keeps it, and only odd lengths are padded.
    CodedCase{"EndsInSpace", "a ", "61 20"},
    CodedCase{"TwoSpaces", "  ", "20 20"},
};

INSTANTIATE_TEST_SUITE_P(Table, CodedPhrase,
                         ::testing::Combine(kBothCoders, ::testing::ValuesIn(kCodedCases)),
                         CoderAndRow{});

// ---------------------------------------------------------------------------
// Byte strings the encoder never makes: decoded as far as they go.

struct DecodeCase {
  const char* name;
  const char* compressedHex;
  const char* decodedHex;
};

void PrintTo(const DecodeCase& row, std::ostream* os) {
  *os << row.compressedHex;
}

class MalformedDecode : public ::testing::TestWithParam<std::tuple<Coder, DecodeCase>> {};

TEST_P(MalformedDecode, DecodesAsFarAsItGoes) {
  const auto& [coder, row] = GetParam();
  EXPECT_EQ(toHex(uncompressed(coder, fromHex(row.compressedHex))), toHex(fromHex(row.decodedHex)))
      << row.compressedHex;
}

const DecodeCase kDecodeCases[] = {
    // 80: code not in the table yet: nothing.
    DecodeCase{"UnknownCodeAlone", "80", ""},
    // 61: opens (a.  80: unknown, the pair stays open.  62: closes (a, b) as 80.
    DecodeCase{"UnknownCodeInOpenPair", "61 80 62", "61 62"},
    // 61 62: (a, b) as 80.  63: opens (c.  80: ab, closes (c unentered.
    // 64: opens (d.  80: ab, closes (d unentered.
    DecodeCase{"CodeClosesOpenPair", "61 62 63 80 64 80", "61 62 63 61 62 64 61 62"},
    // 61 62: (a, b) as 80.  63: opens (c.  80: ab, closes (c unentered.
    // 64: opens (d.  81: not given out, since (c was never entered: nothing.
    DecodeCase{"CodeNeverGivenOut", "61 62 63 80 64 81", "61 62 63 61 62 64"},
    // 61 62: (a, b) as 80.  63: opens (c and is dropped at the end.
    DecodeCase{"EndsInOpenPair", "61 62 63", "61 62 63"},
    // 61 62: (a, b) as 80.  61 62: (a, b) again, as 81.  81: ab.
    DecodeCase{"PairEnteredTwice", "61 62 61 62 81", "61 62 61 62 61 62"},
    // 00: opens (NUL.  00: closes (NUL, NUL) as 80.  80: NUL NUL.
    DecodeCase{"NulPair", "00 00 80", "00 00 00 00"},
    // 00: opens (NUL.  61: closes (NUL, a) as 80.  80: NUL a.
    DecodeCase{"NulOpensPair", "00 61 80", "00 61 00 61"},
    // FF: unknown.  00: opens (NUL.  FF: unknown.  00: closes (NUL, NUL).
    DecodeCase{"UnknownCodesAroundNul", "FF 00 FF 00 80", "00 00 00 00"},
};

INSTANTIATE_TEST_SUITE_P(Table, MalformedDecode,
                         ::testing::Combine(kBothCoders, ::testing::ValuesIn(kDecodeCases)),
                         CoderAndRow{});

// ---------------------------------------------------------------------------
// NUL is a character like any other.

TEST_P(EachCoder, NulRoundTripsWherever) {
  using namespace std::string_literals;
  for (const std::string& phrase :
       {"\0"s, "\0\0"s, "\0\0\0\0"s, "a\0a\0"s, "\0a\0a"s, "ab\0\0ab\0\0\0"s}) {
    EXPECT_EQ(toHex(roundTrip(coder(), phrase)), toHex(padded(phrase)));
  }
  EXPECT_EQ(toHex(coder().compress("\0\0\0\0"s)), "00 00 80");
}

// ---------------------------------------------------------------------------
// Bytes 0x80 to 0xFF cannot be carried and are refused.

struct RefusedCase {
  const char* name;
  const char* phraseHex;
  std::size_t position;
  unsigned char value;
};

void PrintTo(const RefusedCase& row, std::ostream* os) {
  *os << row.phraseHex;
}

class RefusedPhrase : public ::testing::TestWithParam<std::tuple<Coder, RefusedCase>> {};

// Checks that the coder refuses `phrase` at the byte `value` at `position`,
// in the console's words.
void expectRefused(const Coder& coder, const std::string& phrase, std::size_t position,
                   unsigned char value) {
  try {
    (void)coder.compress(phrase);
    ADD_FAILURE() << "compressed a phrase holding " << toHex(phrase);
  } catch (const UncodableByte& refused) {
    EXPECT_EQ(refused.position(), position);
    EXPECT_EQ(refused.value(), value);
    EXPECT_EQ(refused.what(),
              consoleWords("cannotCodeByte",
                           {{"byte", byteInWords(value)}, {"position", std::to_string(position)}}));
  }
}

TEST_P(RefusedPhrase, NamesTheFirstByteThatCannotBeCoded) {
  const auto& [coder, row] = GetParam();
  expectRefused(coder, fromHex(row.phraseHex), row.position, row.value);
}

const RefusedCase kRefusedCases[] = {
    RefusedCase{"HighByteAlone", "80", 1, 0x80},                 // alone, before the pad
    RefusedCase{"SecondOfFirstPair", "61 FF", 2, 0xFF},          // second of the first pair
    RefusedCase{"Utf8AfterCode", "61 62 61 62 C3 A9", 5, 0xC3},  // after a code
    RefusedCase{"FirstOfTwo", "61 62 61 E9 61 E9", 4, 0xE9},     // first of two
    RefusedCase{"LastByte", "61 62 63 64 65 90", 6, 0x90},
};

INSTANTIATE_TEST_SUITE_P(Table, RefusedPhrase,
                         ::testing::Combine(kBothCoders, ::testing::ValuesIn(kRefusedCases)),
                         CoderAndRow{});

TEST_P(EachCoder, RefusesEvenWhenTheTableIsFull) {
  // 200 distinct pairs: past the 128th the table is full.
  const std::string phrase = testing::distinctPairs(200);
  expectRefused(coder(), phrase + "a\x80", 402, 0x80);       // second of a whole pair
  expectRefused(coder(), phrase + "\x80", 401, 0x80);        // first of the padded pair
  expectRefused(coder(), phrase + "00\xC3\xA9", 403, 0xC3);  // after a coded pair
}

// The fast coder checks a phrase a lookup batch at a time, so a refusal names
// a place that it works out from the batch's offset: the first and the last
// byte of the second and of a later batch, and the last byte of a phrase that
// ends inside a batch, in a whole pair and in the padded one.
TEST_P(EachCoder, RefusesPastTheFirstLookupBatch) {
  constexpr std::size_t kBatchBytes = 2 * detail::kLookupBatch;
  struct Case {
    std::size_t abs;      // "ab" this many times first
    const char* tailHex;  // then these bytes
    std::size_t position;
    unsigned char value;
  };
  const Case cases[] = {
      {kBatchBytes / 2 - 1, "61 80", kBatchBytes, 0x80},  // the last byte of the first batch
      {kBatchBytes / 2, "80 62", kBatchBytes + 1, 0x80},  // the first of the second
      {kBatchBytes / 2 + 100, "FF FF 63 64", kBatchBytes + 201, 0xFF},  // inside the second
      {kBatchBytes, "E9 62", 2 * kBatchBytes + 1, 0xE9},                // the first of the third
      {3 * kBatchBytes / 2 - 1, "61 C3", 3 * kBatchBytes, 0xC3},        // the last of the third
      // The phrase's last byte, inside the fourth batch: in a whole pair, and
      // in the padded one.
      {3 * kBatchBytes / 2 + 100, "63 90", 3 * kBatchBytes + 202, 0x90},
      {3 * kBatchBytes / 2 + 100, "63 64 C3", 3 * kBatchBytes + 203, 0xC3},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE("position " + std::to_string(row.position));
    std::string phrase;
    for (std::size_t i = 0; i < row.abs; ++i)
      phrase += "ab";
    expectRefused(coder(), phrase + fromHex(row.tailHex), row.position, row.value);
  }
}

// ---------------------------------------------------------------------------
// Past 128 distinct pairs every code still means its own pair, and a pair first
// seen after that stays literal wherever it occurs.

TEST_P(EachCoder, FullTableKeepsLaterPairsLiteralAndCodesTheirMeaning) {
  // 128 distinct pairs take every code, 0x80 to 0xFF.
  std::string phrase;
  std::string expected;
  for (int i = 0; i < 128; ++i) {
    const char pair[] = {static_cast<char>('A' + i / 16), static_cast<char>('a' + i % 16)};
    phrase.append(pair, 2);
    expected.append(pair, 2);
  }
  // A pair first seen now gets no code: literal, twice.
  phrase += "!!!!";
  expected += "!!!!";
  // The first and the last coded pair are still found.
  phrase += "AaHp";
  expected += "\x80\xFF";

  std::string compressed;
  EXPECT_EQ(roundTrip(coder(), phrase, &compressed), phrase);
  EXPECT_EQ(toHex(compressed), toHex(expected));
}

// ---------------------------------------------------------------------------
// Any phrase of 7-bit characters comes back as the padded phrase.

TEST_P(EachCoder, RandomPhrasesRoundTrip) {
  struct Alphabet {
    int size;  // characters 0 .. size - 1, NUL and controls included
    std::size_t maxLength;
  };
  const Alphabet alphabets[] = {
      {2, 64},      // nearly every pair repeats
      {32, 300},    // NUL, CR and the like
      {128, 5000},  // past 128 and 1000 distinct pairs
      {128, 3},
  };
  std::mt19937 random(20261222);
  for (const Alphabet& alphabet : alphabets) {
    std::uniform_int_distribution<int> character(0, alphabet.size - 1);
    std::uniform_int_distribution<std::size_t> length(0, alphabet.maxLength);
    for (int round = 0; round < 100; ++round) {
      std::string phrase(length(random), '\0');
      for (char& c : phrase)
        c = static_cast<char>(character(random));
      ASSERT_EQ(roundTrip(coder(), phrase), padded(phrase)) << toHex(phrase);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Coders, EachCoder, kBothCoders, coderName);

}  // namespace
}  // namespace paircode
