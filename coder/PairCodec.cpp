#include "coder/PairCodec.h"

#include "coder/PairTable.h"

#include <cstdint>
#include <cstring>

namespace paircode {
#if defined(PAIRCODE_PLAIN_SCAN)
inline namespace plain {
#endif
namespace {

// A byte with this bit set is a code; with it clear, a literal character.
constexpr unsigned char kCodeBit = 0x80;

#if !defined(PAIRCODE_PLAIN_SCAN)
// Bytes looked at in one step when the decoder looks for the next code: as
// many as a 64-bit word holds.
constexpr std::size_t kWordBytes = 8;
#endif

bool isCode(unsigned char byte) {
  return (byte & kCodeBit) != 0;
}

std::string describeUncodable(std::size_t position, unsigned char value) {
  static const char kHex[] = "0123456789abcdef";
  std::string text = "cannot code byte 0x";
  text += kHex[value >> 4];
  text += kHex[value & 0x0F];
  text += " at position " + std::to_string(position);
  text += ": only 7-bit characters (0x00 to 0x7f) can be coded";
  return text;
}

// The pair at `offset` of the phrase padded to even length.
Pair pairAt(std::string_view phrase, std::size_t offset) {
  const auto first = static_cast<unsigned char>(phrase[offset]);
  const auto second = offset + 1 < phrase.size() ? static_cast<unsigned char>(phrase[offset + 1])
                                                 : static_cast<unsigned char>(kPadCharacter);
  return Pair{first, second};
}

// A pair is written as literals only if both its characters are 7-bit:
// otherwise the decoder would read them as codes. The refusal is kept out of
// line, so that the test is all the coding loops carry.
[[noreturn]] void refusePair(Pair pair, std::size_t offset) {
  if (isCode(pair.first)) {
    throw UncodableByte(offset + 1, pair.first);
  }
  throw UncodableByte(offset + 2, pair.second);
}

void requireLiteralPair(Pair pair, std::size_t offset) {
  if (isCode(static_cast<unsigned char>(pair.first | pair.second))) {
    refusePair(pair, offset);
  }
}

// Appends bytes to a string. The fast build gathers them in a block on the
// stack and appends whole blocks, so that the string's length and capacity are
// looked at once per block instead of once per byte; the reference build
// appends each byte as it comes. Either way the string grows only by what is
// written, so no part of it is filled before it is needed.
class ByteSink {
 public:
#if defined(PAIRCODE_PLAIN_SCAN)
  struct Block {};
#else
  // Small enough to stay in the first-level cache, large enough that a
  // block's append costs little per byte.
  static constexpr std::size_t kBlockSize = 4096;
  // Where the bytes gather. It is the caller's, not part of the sink, so that
  // storing a byte into it cannot be taken to change the sink's count: the
  // count can then stay in a register from one byte to the next.
  struct Block {
    char bytes[kBlockSize];
  };
#endif

  ByteSink(std::string& out, [[maybe_unused]] Block& block)
      : out_(out)
#if !defined(PAIRCODE_PLAIN_SCAN)
        ,
        block_(block.bytes)
#endif
  {
  }
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;

#if defined(PAIRCODE_PLAIN_SCAN)
  void put(unsigned char byte) {
    out_.push_back(static_cast<char>(byte));
  }
  void put(unsigned char first, unsigned char second) {
    put(first);
    put(second);
  }
  void finish() {}
#else
  void put(unsigned char byte) {
    if (used_ == kBlockSize) {
      flush();
    }
    block_[used_++] = static_cast<char>(byte);
  }
  void put(unsigned char first, unsigned char second) {
    putOneOrTwo(first, second, 0);
  }
  // Puts `first` and `second` if `keepOnlyFirst` is 0, only `first` if it is 1.
  void putOneOrTwo(unsigned char first, unsigned char second, unsigned keepOnlyFirst) {
    if (used_ + 2 > kBlockSize) {
      flush();
    }
    block_[used_] = static_cast<char>(first);
    block_[used_ + 1] = static_cast<char>(second);
    used_ += 2 - keepOnlyFirst;
  }
  // Requires `count` <= kWordBytes and kWordBytes bytes readable at `bytes`.
  // Puts the first `count` of them. All are copied, which costs no more than
  // fewer would.
  void putLiterals(const char* bytes, std::size_t count) {
    if (used_ + kWordBytes > kBlockSize) {
      flush();
    }
    std::memcpy(block_ + used_, bytes, kWordBytes);
    used_ += count;
  }
  // Appends what is still in the block. Must be called once all is put.
  void finish() {
    flush();
  }
#endif

 private:
  std::string& out_;
#if !defined(PAIRCODE_PLAIN_SCAN)
  void flush() {
    out_.append(block_, used_);
    used_ = 0;
  }

  char* block_;
  std::size_t used_ = 0;
#endif
};

// Puts a pair of the phrase once the table is full: its code if the table has
// one, else its two characters.
void putPairOfFullTable(ByteSink& sink, const PairTable& table, Pair pair) {
#if defined(PAIRCODE_PLAIN_SCAN)
  if (const auto code = table.findCode(pair.first, pair.second)) {
    sink.put(*code);
  } else {
    sink.put(pair.first, pair.second);
  }
#else
  // Whether a pair of English has a code is close to a coin toss, so the two
  // outcomes are picked with masks, not a branch. Found is an index below the
  // table's size: with both at most kCodeCount, the difference then wraps
  // and its top bit is set.
  const int index = table.indexOfPair(pair.first, pair.second);
  const unsigned found = (static_cast<unsigned>(index) - static_cast<unsigned>(table.size())) >> 31;
  const unsigned mask = 0u - found;
  const unsigned first = (table.codeAt(index) & mask) | (pair.first & ~mask);
  sink.putOneOrTwo(static_cast<unsigned char>(first), pair.second, found);
#endif
}

// Puts what one compressed byte stands for once the table is full: a literal
// is itself, a code its pair if the table has one, else nothing.
void putByteOfFullTable(ByteSink& sink, const PairTable& table, unsigned char byte) {
  if (!isCode(byte)) {
    sink.put(byte);
  } else if (const auto pair = table.findPair(byte)) {
    sink.put(pair->first, pair->second);
  }
}

#if !defined(PAIRCODE_PLAIN_SCAN)
// The top bit of each byte of a word: the bits that mark codes.
constexpr std::uint64_t kCodeBits = 0x8080808080808080u;

// The kWordBytes bytes from `bytes` on, the first in the lowest bits.
std::uint64_t wordAt(const char* bytes) {
  std::uint64_t word = 0;
  for (std::size_t k = 0; k < kWordBytes; ++k) {
    word |= std::uint64_t{static_cast<unsigned char>(bytes[k])} << (8 * k);
  }
  return word;
}

// Index of the lowest set bit of a non-zero word.
int lowestSetBit(std::uint64_t word) {
#if defined(__GNUC__)
  return __builtin_ctzll(word);
#else
  int index = 0;
  while ((word & 1) == 0) {
    word >>= 1;
    ++index;
  }
  return index;
#endif
}
#endif

// Puts what the compressed bytes stand for once the table is full.
void putBytesOfFullTable(ByteSink& sink, const PairTable& table, std::string_view bytes) {
  std::size_t at = 0;
#if !defined(PAIRCODE_PLAIN_SCAN)
  // Literals and codes mix in no foreseeable order, so a branch on which one
  // each byte is would often go wrong. Instead each step finds the next code
  // among the next kWordBytes bytes by their top bits, copies the literals
  // before it in one go, and then puts the code.
  while (bytes.size() - at >= kWordBytes) {
    const std::uint64_t codes = wordAt(bytes.data() + at) & kCodeBits;
    const std::size_t literals =
        codes == 0 ? kWordBytes : static_cast<std::size_t>(lowestSetBit(codes)) / 8;
    sink.putLiterals(bytes.data() + at, literals);
    at += literals;
    if (literals < kWordBytes) {
      // A code: its pair, if the table has one. Found and read by index, which
      // keeps the pair in registers.
      const int index = table.indexOfCode(static_cast<unsigned char>(bytes[at]));
      if (index < table.size()) {
        const Pair pair = table.pairAt(index);
        sink.put(pair.first, pair.second);
      }
      ++at;
    }
  }
#endif
  for (; at < bytes.size(); ++at) {
    putByteOfFullTable(sink, table, static_cast<unsigned char>(bytes[at]));
  }
}

}  // namespace

UncodableByte::UncodableByte(std::size_t position, unsigned char value)
    : std::invalid_argument(describeUncodable(position, value)),
      position_(position),
      value_(value) {}

std::string compressPhrase(std::string_view phrase) {
  // Rule: a phrase of odd length is coded as if one pad character followed it.
  const std::size_t paddedLength = phrase.size() + phrase.size() % 2;

  PairTable table;
  table.reset();
  std::string out;
  out.reserve(paddedLength);
  ByteSink::Block block;
  ByteSink sink(out, block);

  // Rule: pairs are taken at even offsets and never overlap.
  std::size_t offset = 0;
  for (; offset < paddedLength && table.size() < PairTable::kCodeCount; offset += 2) {
    const Pair pair = pairAt(phrase, offset);

    // Rule: a pair seen before is written as its code.
    if (const auto code = table.findCode(pair.first, pair.second)) {
      sink.put(*code);
      continue;
    }

    // Rule: a new pair is entered under the next code (if the table has room)
    // and written as its two literal characters. Only 7-bit pairs ever enter
    // the table, so a found pair needs no check, and the first pair holding a
    // byte of 0x80 or above always lands here.
    requireLiteralPair(pair, offset);
    table.add(pair.first, pair.second);
    sink.put(pair.first, pair.second);
  }

  // The table is full and no longer changes: each pair is its code if it has
  // one, else its two characters. A pair with a byte that cannot be coded has
  // no code, so checking every pair refuses the same byte as above.
  // The pairs that lie wholly in the phrase first, then the padded one, if any.
  for (; offset + 2 <= phrase.size(); offset += 2) {
    const Pair pair{static_cast<unsigned char>(phrase[offset]),
                    static_cast<unsigned char>(phrase[offset + 1])};
    requireLiteralPair(pair, offset);
    putPairOfFullTable(sink, table, pair);
  }
  if (offset < paddedLength) {
    const Pair pair = pairAt(phrase, offset);
    requireLiteralPair(pair, offset);
    putPairOfFullTable(sink, table, pair);
  }
  sink.finish();
  return out;
}

std::string uncompressPhrase(std::string_view compressed) {
  PairTable table;
  table.reset();
  std::string out;
  out.reserve(2 * compressed.size());
  ByteSink::Block block;
  ByteSink sink(out, block);

  // The first character of a literal pair whose second has not been read yet.
  bool pairOpen = false;
  unsigned char openFirst = 0;

  std::size_t at = 0;
  for (; at < compressed.size() && table.size() < PairTable::kCodeCount; ++at) {
    const auto byte = static_cast<unsigned char>(compressed[at]);

    // Rule: a code is written out as its pair. A code not in the table yet
    // stands for nothing and is skipped.
    if (isCode(byte)) {
      if (const auto pair = table.findPair(byte)) {
        sink.put(pair->first, pair->second);
        pairOpen = false;
      }
      continue;
    }

    // Rule: literals come in pairs; each closed literal pair is entered under
    // the next code (if the table has room), just as the encoder entered it.
    sink.put(byte);
    if (!pairOpen) {
      openFirst = byte;
      pairOpen = true;
    } else {
      table.add(openFirst, byte);
      pairOpen = false;
    }
  }

  // The table is full and no longer changes, so the pairs that literals make
  // matter no more: a literal is itself, a code its pair if it has one.
  putBytesOfFullTable(sink, table, compressed.substr(at));
  // A pair still open at the end is dropped; its character stays in the output.
  sink.finish();
  return out;
}

#if defined(PAIRCODE_PLAIN_SCAN)
}  // namespace plain
#endif
}  // namespace paircode
