// The scalar kernel: one slot at a time, up to the first empty one, and the
// writers one item at a time but for the decoder's block walk. It is the twin
// that every other kernel is tested against, and the fallback for their last
// few items.
#include "coder/Kernel.h"

#include <cstdint>
#include <cstring>

namespace paircode {
namespace {

// Entries fill the columns from slot 0 with no gap, and every entry's code has
// its top bit set, so the first slot whose code is zero ends them.
void codesOfPairsScalar(const TableColumns& table, const unsigned char* pairs, std::size_t count,
                        unsigned char* codes) {
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char first = pairs[2 * i];
    const unsigned char second = pairs[2 * i + 1];
    unsigned char found = 0;
    for (int slot = 0; slot < kCodeCount && table.code[slot] != 0; ++slot) {
      if (table.first[slot] == first && table.second[slot] == second) {
        found = table.code[slot];
        break;
      }
    }
    codes[i] = found;
  }
}

void indexesOfCodesScalar(const TableColumns& table, const unsigned char* codes, std::size_t count,
                          unsigned char* indexes) {
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char found = kCodeCount;
    for (int slot = 0; slot < kCodeCount && table.code[slot] != 0; ++slot) {
      if (table.code[slot] == codes[i]) {
        found = static_cast<unsigned char>(slot);
        break;
      }
    }
    indexes[i] = found;
  }
}

// Bytes whose code bits expandItemsScalar reads at once.
constexpr std::size_t kBlockBytes = 32;
static_assert(kBlockBytes <= kExpandSlack, "a block copied whole stays within the slack");

// The top bit of each byte of a word: the bits that mark codes.
constexpr std::uint64_t kCodeBits = 0x8080808080808080u;

constexpr bool kBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

// The eight bytes from `bytes` on as a word, the first in the lowest bits, on
// machines of either byte order.
std::uint64_t littleEndianWord(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return kBigEndian ? __builtin_bswap64(word) : word;
}

// Bit k set where bytes[k] is a code, for the kBlockBytes bytes from `bytes`
// on. Per word, the code bits move to bits 0, 8, 16, ...; one multiply then
// sends bit 8k to bit 56 + k. The multiplier's bits are 56 - 7j, and
// 8k + 56 - 7j is a different bit for every k and j, so no two terms meet and
// nothing carries: the top byte is the eight code bits in order.
std::uint32_t codeMask(const unsigned char* bytes) {
  std::uint32_t mask = 0;
  for (std::size_t word = 0; word < kBlockBytes / 8; ++word) {
    const std::uint64_t bits = (littleEndianWord(bytes + 8 * word) & kCodeBits) >> 7;
    mask |= static_cast<std::uint32_t>((bits * 0x0102040810204080u) >> 56) << (8 * word);
  }
  return mask;
}

}  // namespace

extern const Kernel kKernelScalar = {"scalar", {}, 1, 1, codesOfPairsScalar, indexesOfCodesScalar};

std::size_t writeItemsScalar(const unsigned char* pairs, const unsigned char* codes,
                             std::size_t count, unsigned char* out) {
  // Both bytes are stored either way, and the second is overwritten by the
  // next item where only the code counts: no branch on what was found, which
  // for English is close to a coin toss. A code has its top bit set and a
  // first character not, so the larger of the two is the item's first byte.
  unsigned char* write = out;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char code = codes[i];
    const unsigned char first = pairs[2 * i];
    write[0] = code > first ? code : first;
    write[1] = pairs[2 * i + 1];
    write += code != 0 ? 1 : 2;
  }
  return static_cast<std::size_t>(write - out);
}

std::size_t gatherCodesScalar(const unsigned char* bytes, std::size_t length,
                              unsigned char* codes) {
  // Every byte is stored and only a code is counted, so that the next byte
  // overwrites a literal: no branch on which one it is.
  std::size_t count = 0;
  for (std::size_t i = 0; i < length; ++i) {
    codes[count] = bytes[i];
    count += bytes[i] >> 7;
  }
  return count;
}

void pairsAtScalar(const TableColumns& table, const unsigned char* indexes, std::size_t count,
                   unsigned char* pairs) {
  for (std::size_t k = 0; k < count; ++k) {
    pairs[2 * k] = table.first[indexes[k]];
    pairs[2 * k + 1] = table.second[indexes[k]];
  }
}

std::size_t expandItemsScalar(const unsigned char* bytes, std::size_t length,
                              const unsigned char* pairs, unsigned char* out) {
  // Literals and codes mix in no order that a branch on each byte could
  // follow. Instead a block's code bits are read at once, and the literals
  // between two codes are copied in one go: a whole block's worth is copied,
  // which costs no more than fewer bytes, and the next copy overwrites what
  // was too much. So a block reads up to a block past its end, and the last
  // bytes, too close to the end for that, go one at a time.
  unsigned char* write = out;
  std::size_t i = 0;
  for (; i + 2 * kBlockBytes <= length; i += kBlockBytes) {
    const unsigned char* block = bytes + i;
    std::uint32_t mask = codeMask(block);
    std::size_t next = 0;  // the first byte of the block not put yet
    while (mask != 0) {
      const auto code = static_cast<std::size_t>(__builtin_ctz(mask));
      std::memcpy(write, block + next, kBlockBytes);
      write += code - next;
      std::memcpy(write, pairs, 2);
      write += 2;
      pairs += 2;
      next = code + 1;
      mask &= mask - 1;
    }
    std::memcpy(write, block + next, kBlockBytes);
    write += kBlockBytes - next;
  }
  for (; i < length; ++i) {
    if ((bytes[i] & 0x80) == 0) {
      *write++ = bytes[i];
      continue;
    }
    *write++ = pairs[0];
    *write++ = pairs[1];
    pairs += 2;
  }
  return static_cast<std::size_t>(write - out);
}

}  // namespace paircode
