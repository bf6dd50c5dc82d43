// The WebAssembly SIMD kernel (simd128): sixteen lookups at
// once against each slot, and the writers by swizzles. Its twin is the scalar
// kernel (coder/KernelScalar.cpp), which gives the same answers one at a time.
//
// WebAssembly has no way to ask the engine which instructions it runs: a
// module that holds a SIMD instruction fails to load at all where SIMD is
// missing. So this kernel is built only where the whole program is compiled
// for SIMD (-msimd128), and needs nothing at run time.
//
// Its vectors are 16 bytes, half the AVX2 kernel's, and the engine compiles
// them to at most sixteen registers, so where the AVX2 kernel compares 32
// lookups with each slot, this one compares 16 in each of a few groups. No
// lookup branches on where or whether its match lies: each matching slot gives
// a value, every other slot zero, and the values are OR-ed, which needs no
// first-match pick because at most one slot matches (coder/Kernel.h). The
// code lookups too few for a set of groups go one code at
// a time against the whole code column, as the AVX2 kernel's do, the lowest
// matching slot taken from a bit mask by a count of zeros, again with no
// branch.
#include "coder/Kernel.h"
#include "coder/KernelConditions.h"
#include "coder/ShuffleTables.h"

#if PAIRCODE_KERNEL_SIMD128

#include <wasm_simd128.h>

#include <algorithm>
#include <cstdint>

namespace paircode {
namespace {

constexpr int kLanes = 16;

inline v128_t loadu(const unsigned char* from) {
  return wasm_v128_load(from);
}

inline void storeu(unsigned char* to, v128_t bytes) {
  wasm_v128_store(to, bytes);
}

inline v128_t broadcast(unsigned char byte) {
  return wasm_i8x16_splat(static_cast<signed char>(byte));
}

// The first characters of 16 pairs from `from` on, and their second ones.
inline void sideways(const unsigned char* from, v128_t& firsts, v128_t& seconds) {
  const v128_t low = loadu(from);
  const v128_t high = loadu(from + kLanes);
  firsts = wasm_i8x16_shuffle(low, high, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  seconds =
      wasm_i8x16_shuffle(low, high, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
}

// One slot broadcast: its three vectors side by side, so that the scan walks
// one pointer and each vector is a load at a fixed offset from it, where
// three arrays would cost the engine an address computation for each.
struct PairSlot {
  v128_t first;
  v128_t second;
  v128_t code;
};

// Broadcasts the slots up to the first empty one, once per call; gives back
// how many there are.
int broadcastPairSlots(const TableColumns& table, PairSlot* out) {
  int used = 0;
  for (; used < kCodeCount && table.code[used] != 0; ++used) {
    out[used] = {broadcast(table.first[used]), broadcast(table.second[used]),
                 broadcast(table.code[used])};
  }
  return used;
}

// Lookups per group: each slot's vectors are loaded once for this many groups
// of 16 pairs, and the groups' pairs and answers stay in registers.
constexpr std::size_t kPairGroups = 3;

void codesOfPairsSimd128(const TableColumns& table, const unsigned char* pairs, std::size_t count,
                         unsigned char* codes) {
  PairSlot slots[kCodeCount];
  const PairSlot* const end = slots + broadcastPairSlots(table, slots);

  std::size_t i = 0;
  for (; i + kPairGroups * kLanes <= count; i += kPairGroups * kLanes) {
    v128_t firsts[kPairGroups];
    v128_t seconds[kPairGroups];
    v128_t found[kPairGroups];
    for (std::size_t g = 0; g < kPairGroups; ++g) {
      sideways(pairs + 2 * (i + g * kLanes), firsts[g], seconds[g]);
      found[g] = wasm_i8x16_splat(0);
    }
    for (const PairSlot* slot = slots; slot != end; ++slot) {
      const v128_t first = slot->first;
      const v128_t second = slot->second;
      const v128_t code = slot->code;
      for (std::size_t g = 0; g < kPairGroups; ++g) {
        const v128_t match =
            wasm_v128_and(wasm_i8x16_eq(firsts[g], first), wasm_i8x16_eq(seconds[g], second));
        found[g] = wasm_v128_or(found[g], wasm_v128_and(match, code));
      }
    }
    for (std::size_t g = 0; g < kPairGroups; ++g) {
      storeu(codes + i + g * kLanes, found[g]);
    }
  }

  // The last pairs, fewer than a whole set of groups: sixteen at a time from
  // a copy with room for them, the answers past `count` left out.
  for (; i < count; i += kLanes) {
    const std::size_t here = count - i < kLanes ? count - i : kLanes;
    unsigned char some[2 * kLanes] = {};
    for (std::size_t k = 0; k < 2 * here; ++k) {
      some[k] = pairs[2 * i + k];
    }
    v128_t firsts;
    v128_t seconds;
    sideways(some, firsts, seconds);
    v128_t found = wasm_i8x16_splat(0);
    for (const PairSlot* slot = slots; slot != end; ++slot) {
      const v128_t match =
          wasm_v128_and(wasm_i8x16_eq(firsts, slot->first), wasm_i8x16_eq(seconds, slot->second));
      found = wasm_v128_or(found, wasm_v128_and(match, slot->code));
    }
    unsigned char answers[kLanes];
    storeu(answers, found);
    for (std::size_t k = 0; k < here; ++k) {
      codes[i + k] = answers[k];
    }
  }
}

// Codes per group, as for the pairs.
constexpr std::size_t kCodeGroups = 6;

// One slot broadcast for the code lookups, as PairSlot is for the pairs: its
// code, and what it gives where it matches, kCodeCount - slot (at least 1),
// so that an index is kCodeCount less the OR of them, kCodeCount where none
// matches.
struct CodeSlot {
  v128_t code;
  v128_t distance;
};

// The slot of one code, against the whole code column: each sixteen slots'
// matches as sixteen bits, and the index is the number of slots before the
// first bit set, kCodeCount where none is. Costs little without the slots'
// broadcasting, so it serves the last codes of a call, and calls with too
// few codes for a set of groups.
inline unsigned char indexOfCode(const v128_t (&column)[kCodeCount / kLanes], unsigned char code) {
  const v128_t wanted = broadcast(code);
  std::uint64_t halves[2] = {0, 0};
  for (int part = 0; part < kCodeCount / kLanes; ++part) {
    const auto bits = static_cast<std::uint64_t>(
        static_cast<std::uint16_t>(wasm_i8x16_bitmask(wasm_i8x16_eq(column[part], wanted))));
    halves[part / 4] |= bits << (kLanes * (part % 4));
  }
  // Zeros below the lowest bit set, 64 where none is (the engine's count
  // gives that, with no branch).
  auto zeros = [](std::uint64_t bits) { return bits != 0 ? __builtin_ctzll(bits) : 64; };
  const int low = zeros(halves[0]);
  return static_cast<unsigned char>(low + (low == 64 ? zeros(halves[1]) : 0));
}
static_assert(kCodeCount == 128, "the code column is two halves of 64 bits");

void indexesOfCodesSimd128(const TableColumns& table, const unsigned char* codes, std::size_t count,
                           unsigned char* indexes) {
  std::size_t i = 0;
  if (count >= kCodeGroups * kLanes) {
    CodeSlot slots[kCodeCount];
    int used = 0;
    for (; used < kCodeCount && table.code[used] != 0; ++used) {
      slots[used] = {broadcast(table.code[used]),
                     broadcast(static_cast<unsigned char>(kCodeCount - used))};
    }
    const CodeSlot* const end = slots + used;
    const v128_t none = broadcast(kCodeCount);
    for (; i + kCodeGroups * kLanes <= count; i += kCodeGroups * kLanes) {
      v128_t wanted[kCodeGroups];
      v128_t found[kCodeGroups];
      for (std::size_t g = 0; g < kCodeGroups; ++g) {
        wanted[g] = loadu(codes + i + g * kLanes);
        found[g] = wasm_i8x16_splat(0);
      }
      for (const CodeSlot* slot = slots; slot != end; ++slot) {
        const v128_t code = slot->code;
        const v128_t distance = slot->distance;
        for (std::size_t g = 0; g < kCodeGroups; ++g) {
          found[g] =
              wasm_v128_or(found[g], wasm_v128_and(wasm_i8x16_eq(wanted[g], code), distance));
        }
      }
      for (std::size_t g = 0; g < kCodeGroups; ++g) {
        storeu(indexes + i + g * kLanes, wasm_i8x16_sub(none, found[g]));
      }
    }
  }
  v128_t column[kCodeCount / kLanes];
  for (int part = 0; part < kCodeCount / kLanes; ++part) {
    column[part] = loadu(table.code + kLanes * part);
  }
  for (; i < count; ++i) {
    indexes[i] = indexOfCode(column, codes[i]);
  }
}

// ---------------------------------------------------------------------------
// The writers, eight pairs or bytes at a time, by the AVX2 kernel's shuffles
// (coder/ShuffleTables.h) as swizzles, whose index of 16 or more gives a zero
// byte.

inline v128_t swizzleFor(const unsigned char (&from)[256][16], unsigned which) {
  return wasm_v128_load(from[which]);
}

std::size_t writeItemsSimd128(const unsigned char* pairs, const unsigned char* codes,
                              std::size_t count, unsigned char* out) {
  unsigned char* write = out;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const v128_t pairBytes = loadu(pairs + 2 * i);
    const v128_t eightCodes = wasm_v128_load64_zero(codes + i);
    // A code has its top bit set and a first character not: the larger of
    // the two is the item's first byte, and a missing code (0) never wins.
    const v128_t codeBytes = wasm_i8x16_shuffle(eightCodes, wasm_i8x16_splat(0), 0, 16, 1, 16, 2,
                                                16, 3, 16, 4, 16, 5, 16, 6, 16, 7, 16);
    const v128_t items = wasm_u8x16_max(pairBytes, codeBytes);
    const auto coded = static_cast<unsigned>(wasm_i8x16_bitmask(eightCodes));
    storeu(write, wasm_i8x16_swizzle(items, swizzleFor(kItemShuffles.from, coded)));
    write += kItemShuffles.length[coded];
  }
  write += writeItemsScalar(pairs + 2 * i, codes + i, count - i, write);
  return static_cast<std::size_t>(write - out);
}

std::size_t gatherCodesSimd128(const unsigned char* bytes, std::size_t length,
                               unsigned char* codes) {
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const v128_t eight = wasm_v128_load64_zero(bytes + i);
    const auto which = static_cast<unsigned>(wasm_i8x16_bitmask(eight));
    wasm_v128_store64_lane(codes + count,
                           wasm_i8x16_swizzle(eight, swizzleFor(kExpandShuffles.gather, which)), 0);
    count += kExpandShuffles.codeCount[which];
  }
  return count + gatherCodesScalar(bytes + i, length - i, codes + count);
}

std::size_t expandItemsSimd128(const unsigned char* bytes, std::size_t length,
                               const unsigned char* pairs, unsigned char* out) {
  unsigned char* write = out;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const v128_t eight = wasm_v128_load64_zero(bytes + i);
    const auto which = static_cast<unsigned>(wasm_i8x16_bitmask(eight));
    // The pairs of up to eight codes, sixteen bytes; one swizzle puts each
    // literal in its place, another each pair, and the two are OR-ed. Fewer
    // codes before byte i than bytes keep those sixteen within the
    // 2 * length bytes of pairs.
    const v128_t somePairs = loadu(pairs);
    const v128_t items =
        wasm_v128_or(wasm_i8x16_swizzle(eight, swizzleFor(kExpandShuffles.literals, which)),
                     wasm_i8x16_swizzle(somePairs, swizzleFor(kExpandShuffles.pairs, which)));
    storeu(write, items);
    write += 8 + kExpandShuffles.codeCount[which];
    pairs += 2 * kExpandShuffles.codeCount[which];
  }
  write += expandItemsScalar(bytes + i, length - i, pairs, write);
  return static_cast<std::size_t>(write - out);
}

// The pairs of 16 slots at a time: each column's 128 bytes are eight swizzle
// tables of sixteen; index - 16t picks from table t, and is 16 or more (a
// zero byte) for every index outside it, so OR-ing the eight gives each
// index's byte with no blend.
void pairsAtSimd128(const TableColumns& table, const unsigned char* indexes, std::size_t count,
                    unsigned char* pairs) {
  constexpr int kTables = kCodeCount / kLanes;
  v128_t firstTable[kTables];
  v128_t secondTable[kTables];
  for (int t = 0; t < kTables; ++t) {
    firstTable[t] = wasm_v128_load(table.first + kLanes * t);
    secondTable[t] = wasm_v128_load(table.second + kLanes * t);
  }
  std::size_t k = 0;
  for (; k + kLanes <= count; k += kLanes) {
    v128_t index = loadu(indexes + k);
    v128_t firsts = wasm_i8x16_splat(0);
    v128_t seconds = wasm_i8x16_splat(0);
    for (int t = 0; t < kTables; ++t) {
      firsts = wasm_v128_or(firsts, wasm_i8x16_swizzle(firstTable[t], index));
      seconds = wasm_v128_or(seconds, wasm_i8x16_swizzle(secondTable[t], index));
      index = wasm_i8x16_sub(index, broadcast(kLanes));
    }
    storeu(pairs + 2 * k, wasm_i8x16_shuffle(firsts, seconds, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5,
                                             21, 6, 22, 7, 23));
    storeu(pairs + 2 * k + kLanes, wasm_i8x16_shuffle(firsts, seconds, 8, 24, 9, 25, 10, 26, 11, 27,
                                                      12, 28, 13, 29, 14, 30, 15, 31));
  }
  pairsAtScalar(table, indexes + k, count - k, pairs + 2 * k);
}

}  // namespace

extern const Kernel kKernelSimd128 = {"simd128",
                                      {},
                                      kLanes,
                                      std::max(kPairGroups, kCodeGroups) * kLanes,
                                      codesOfPairsSimd128,
                                      indexesOfCodesSimd128,
                                      writeItemsSimd128,
                                      gatherCodesSimd128,
                                      expandItemsSimd128,
                                      pairsAtSimd128};

}  // namespace paircode

#endif  // PAIRCODE_KERNEL_SIMD128
