// The reference decoder's single step (reference::decodeByte): what each byte
// did, as the page's byte-by-byte view shows it. Each row decodes its bytes
// from a new Decoder, after a number of distinct literal pairs that fill the
// table that far, and checks what the last byte did, what it wrote and which
// pair is open after it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Hex.h"
#include "coder/ReferenceCoder.h"

namespace paircode {
namespace {

using reference::ByteKind;
using reference::DecodedByte;
using reference::nameOf;
using testing::fromHex;
using testing::toHex;

constexpr int kFull = kCodeCount;
constexpr auto kLastCode = static_cast<unsigned char>(kFirstCode + kFull - 1);

// `count` distinct literal pairs, none of which holds x, y or z.
std::string distinctPairs(int count) {
  std::string bytes;
  for (int k = 0; k < count; ++k) {
    bytes += static_cast<char>('A' + k / 16);
    bytes += static_cast<char>('a' + k % 16);
  }
  return bytes;
}

std::string hexOf(Pair pair) {
  return toHex(std::string{static_cast<char>(pair.first), static_cast<char>(pair.second)});
}

struct StepCase {
  const char* name;
  int pairsBefore;    // distinct literal pairs decoded first
  const char* bytes;  // hex; the last one is the byte checked
  ByteKind kind;
  Pair pair;                   // kClose, kCode
  bool gotCode;                // kClose
  unsigned char code;          // kClose, where gotCode
  bool dropped;                // kCode
  unsigned char droppedFirst;  // kCode, where dropped
  const char* wrote;           // hex: what the last byte appended
  bool openAfter;
  unsigned char openFirstAfter;  // where openAfter
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr Pair kNoPair{0, 0};
constexpr Pair kAb{'a', 'b'};

// Rules D1 to D5 of coder/Format.h, byte by byte.
const StepCase kStepCases[] = {
    // D4: a literal opens a pair, a NUL as any other.
    {"LiteralOpensAPair", 0, "61", ByteKind::kOpen, kNoPair, false, 0, false, 0, "61", true, 'a'},
    {"NulOpensAPair", 0, "00", ByteKind::kOpen, kNoPair, false, 0, false, 0, "00", true, 0},
    // D4: the next literal closes it, and the pair gets the next code, looked
    // up or not: a pair closed twice gets two.
    {"LiteralClosesWithTheFirstCode", 0, "61 62", ByteKind::kClose, kAb, true, 0x80, false, 0, "62",
     false, 0},
    {"LiteralClosesWithTheNextCode",
     0,
     "61 62 63 64",
     ByteKind::kClose,
     {'c', 'd'},
     true,
     0x81,
     false,
     0,
     "64",
     false,
     0},
    {"PairClosedAgainGetsANewCode", 0, "61 62 61 62", ByteKind::kClose, kAb, true, 0x81, false, 0,
     "62", false, 0},
    {"LastCodeGivenOut",
     kFull - 1,
     "78 79",
     ByteKind::kClose,
     {'x', 'y'},
     true,
     kLastCode,
     false,
     0,
     "79",
     false,
     0},
    {"FullTableGivesNoCode",
     kFull,
     "78 79",
     ByteKind::kClose,
     {'x', 'y'},
     false,
     0,
     false,
     0,
     "79",
     false,
     0},
    // D2, D3: a code writes its pair and closes the open pair, whose character
    // is dropped, a NUL as any other.
    {"CodeWritesItsPair", 0, "61 62 80", ByteKind::kCode, kAb, false, 0, false, 0, "61 62", false,
     0},
    {"CodeDropsTheOpenCharacter", 0, "61 62 63 80", ByteKind::kCode, kAb, false, 0, true, 'c',
     "61 62", false, 0},
    {"CodeDropsAnOpenNul", 0, "61 62 00 80", ByteKind::kCode, kAb, false, 0, true, 0, "61 62",
     false, 0},
    {"LiteralAfterACodeOpensAPair", 0, "61 62 80 63", ByteKind::kOpen, kNoPair, false, 0, false, 0,
     "63", true, 'c'},
    // D2: a code not given out yet is skipped, and an open pair stays open.
    {"CodeNotGivenOutWritesNothing", 0, "80", ByteKind::kUnknown, kNoPair, false, 0, false, 0, "",
     false, 0},
    {"UnknownCodeLeavesThePairOpen", 0, "61 81", ByteKind::kUnknown, kNoPair, false, 0, false, 0,
     "", true, 'a'},
    {"PairClosedAcrossAnUnknownCode", 0, "61 81 62", ByteKind::kClose, kAb, true, 0x80, false, 0,
     "62", false, 0},
};

class DecodedStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(DecodedStep, SaysWhatTheLastByteDid) {
  const StepCase& c = GetParam();
  const std::string bytes = distinctPairs(c.pairsBefore) + fromHex(c.bytes);
  reference::Decoder decoder;
  std::string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    reference::decodeByte(decoder, static_cast<unsigned char>(bytes[i]), out);
  }
  const std::size_t before = out.size();
  const DecodedByte step =
      reference::decodeByte(decoder, static_cast<unsigned char>(bytes.back()), out);

  EXPECT_STREQ(nameOf(step.kind), nameOf(c.kind));
  EXPECT_EQ(toHex(out.substr(before)), toHex(fromHex(c.wrote)));
  if (c.kind == ByteKind::kClose || c.kind == ByteKind::kCode) {
    EXPECT_EQ(hexOf(step.pair), hexOf(c.pair));
  }
  if (c.kind == ByteKind::kClose) {
    EXPECT_EQ(step.gotCode, c.gotCode);
    if (c.gotCode) {
      EXPECT_EQ(int{step.code}, int{c.code});
    }
  }
  if (c.kind == ByteKind::kCode) {
    EXPECT_EQ(step.dropped, c.dropped);
    if (c.dropped) {
      EXPECT_EQ(int{step.droppedFirst}, int{c.droppedFirst});
    }
  }
  EXPECT_EQ(decoder.pairOpen, c.openAfter);
  if (c.openAfter) {
    EXPECT_EQ(int{decoder.openFirst}, int{c.openFirstAfter});
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DecodedStep, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace paircode
