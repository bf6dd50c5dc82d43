// The AVX2 kernel: the pair and the code lookups 32 at a time against each
// slot, and the writers by shuffles.
//
// Each function is compiled for AVX2 by a target attribute, so that the rest
// of the program stays free of it and runs on processors that lack it; the
// kernel list calls these only where the processor has it.
//
// The pair lookups, four sets of 32 pairs at a time, and the code lookups,
// sets of 32 codes (as many as the registers hold) and then single sets,
// look at the slots up to the first empty one: a branch on how full the
// table is, not on the lookups. The last lookups of a call, too few for a
// set, look at all kCodeCount slots, as the SSE2 kernel does
// (coder/KernelSse2.cpp), with no branch on where or whether a match lies.
// Either way each matching slot gives a value and every other slot zero,
// which needs no first-match pick, because at most one slot matches
// (coder/Kernel.h).
#include "coder/Kernel.h"
#include "coder/KernelConditions.h"
#include "coder/ShuffleTables.h"

#if PAIRCODE_KERNEL_AVX2

#include <immintrin.h>

#include <cstdint>

#include "coder/X86Target.h"

// What its functions are compiled for, and so what it needs.
#define PAIRCODE_AVX2_TARGET "avx2"
#define PAIRCODE_AVX2 PAIRCODE_TARGET(PAIRCODE_AVX2_TARGET)

namespace paircode {
namespace {

constexpr int kAvx2Lanes = 32;
constexpr int kAvx2Steps = kCodeCount / kAvx2Lanes;
static_assert(kAvx2Steps * kAvx2Lanes == kCodeCount, "the scan covers whole vectors");

// Sets of 32 pairs that share each slot's loads in the pair lookups, so
// that the loads keep up with the compares.
constexpr std::size_t kAvx2Groups = 4;

// Sets of 32 codes that share each slot's broadcasts: as many as leave the
// answers, the slot's code and index and a compare's result in registers,
// sixteen of them in 64-bit programs and eight in 32-bit ones, where more
// sets would keep answers on the stack and wait on them there.
#if defined(__x86_64__)
constexpr std::size_t kCodeGroups = 8;
#else
constexpr std::size_t kCodeGroups = 4;
#endif

// The most lookups that one pass over the slots takes, pairs or codes.
constexpr std::size_t kAvx2LookupsPerPass =
    (kAvx2Groups > kCodeGroups ? kAvx2Groups : kCodeGroups) * kAvx2Lanes;

PAIRCODE_AVX2 PAIRCODE_INLINE __m256i load32(const unsigned char* slots, int step) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(slots + step * kAvx2Lanes));
}

PAIRCODE_AVX2 PAIRCODE_INLINE __m256i broadcast32(unsigned char byte) {
  return _mm256_set1_epi8(static_cast<char>(byte));
}

PAIRCODE_AVX2 PAIRCODE_INLINE int sumOfBytes(__m256i bytes) {
  const __m256i sums = _mm256_sad_epu8(bytes, _mm256_setzero_si256());  // four 64-bit parts
  const __m128i halves =
      _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return _mm_cvtsi128_si32(halves) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves));
}

PAIRCODE_AVX2 PAIRCODE_INLINE __m256i distancesFromEnd32(int step) {
  const __m256i lanes =
      _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  return _mm256_sub_epi8(_mm256_set1_epi8(static_cast<char>(kCodeCount - step * kAvx2Lanes)),
                         lanes);
}

// Stores the byte sums of `found[0..3]`, each at most 255, as four bytes.
// Adding up the bytes of a vector is the costly part of a lookup; done for
// four lookups at once, the last steps are shared: each vector's sums are
// shifted to a byte of their own before the four are added up together.
PAIRCODE_AVX2 PAIRCODE_INLINE void storeFourSums(const __m256i found[4], unsigned char* out) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i sums =
      _mm256_or_si256(_mm256_or_si256(_mm256_sad_epu8(found[0], zero),
                                      _mm256_slli_epi64(_mm256_sad_epu8(found[1], zero), 8)),
                      _mm256_or_si256(_mm256_slli_epi64(_mm256_sad_epu8(found[2], zero), 16),
                                      _mm256_slli_epi64(_mm256_sad_epu8(found[3], zero), 24)));
  // Each 64-bit part now holds one byte of each sum; at most one of the four
  // parts is non-zero per byte, so OR-ing them adds them up.
  __m128i halves = _mm_or_si128(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  halves = _mm_or_si128(halves, _mm_unpackhi_epi64(halves, halves));
  const auto four = static_cast<std::uint32_t>(_mm_cvtsi128_si32(halves));
  for (int k = 0; k < 4; ++k) {
    out[k] = static_cast<unsigned char>(four >> (8 * k));
  }
}

PAIRCODE_AVX2 void codesOfPairsAvx2(const TableColumns& table, const unsigned char* pairs,
                                    std::size_t count, unsigned char* codes) {
  // Thirty-two pairs at a time, turned on their side: their first characters
  // in one register and their second in another, each compared with one slot's
  // pair at a time, so that the answers for all 32 build up in a register of
  // codes. That costs four operations per slot for 32 pairs, and no adding
  // up of bytes at the end; one pair at a time against whole vectors of slots
  // costs half as much again. Only the slots up to the first empty one are
  // looked at: entries fill the table from slot 0, and the others are zero.
  alignas(32) __m256i slotFirst[kCodeCount];
  alignas(32) __m256i slotSecond[kCodeCount];
  alignas(32) __m256i slotCode[kCodeCount];
  int used = 0;
  for (; used < kCodeCount && table.code[used] != 0; ++used) {
    slotFirst[used] = broadcast32(table.first[used]);
    slotSecond[used] = broadcast32(table.second[used]);
    slotCode[used] = broadcast32(table.code[used]);
  }
  // Within each 16-byte half: the eight first characters, then the eight second.
  const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2,
                                         4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  // The first and the second characters of 32 pairs from `from` on.
  auto sideways = [&](const unsigned char* from, __m256i& firsts, __m256i& seconds) PAIRCODE_AVX2 {
    const __m256i low =
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), split);
    const __m256i high = _mm256_shuffle_epi8(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + kAvx2Lanes)), split);
    // 64-bit parts in the order of pairs 0-7, 16-23, 8-15, 24-31; put back in order.
    firsts = _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(low, high), 0xD8);
    seconds = _mm256_permute4x64_epi64(_mm256_unpackhi_epi64(low, high), 0xD8);
  };
  // Each slot's three vectors are loaded once for kAvx2Groups sets of 32 pairs.
  constexpr std::size_t kGroups = kAvx2Groups;
  std::size_t i = 0;
  for (; i + kGroups * kAvx2Lanes <= count; i += kGroups * kAvx2Lanes) {
    __m256i firsts[kGroups];
    __m256i seconds[kGroups];
    __m256i found[kGroups];
    for (std::size_t g = 0; g < kGroups; ++g) {
      sideways(pairs + 2 * (i + g * kAvx2Lanes), firsts[g], seconds[g]);
      found[g] = _mm256_setzero_si256();
    }
    for (int slot = 0; slot < used; ++slot) {
      for (std::size_t g = 0; g < kGroups; ++g) {
        const __m256i match = _mm256_and_si256(_mm256_cmpeq_epi8(firsts[g], slotFirst[slot]),
                                               _mm256_cmpeq_epi8(seconds[g], slotSecond[slot]));
        // A blend keeps the one matching slot's code (coder/Kernel.h):
        // one operation where AND and OR would take two (on AMD; two
        // either way on Intel).
        found[g] = _mm256_blendv_epi8(found[g], slotCode[slot], match);
      }
    }
    for (std::size_t g = 0; g < kGroups; ++g) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(codes + i + g * kAvx2Lanes), found[g]);
    }
  }

  // The last pairs, fewer than a whole set of groups: one at a time against whole vectors of
  // slots, each matching slot giving its code.
  for (; i < count; ++i) {
    const __m256i first = broadcast32(pairs[2 * i]);
    const __m256i second = broadcast32(pairs[2 * i + 1]);
    __m256i found = _mm256_setzero_si256();
    for (int step = 0; step < kAvx2Steps; ++step) {
      const __m256i match = _mm256_and_si256(_mm256_cmpeq_epi8(load32(table.first, step), first),
                                             _mm256_cmpeq_epi8(load32(table.second, step), second));
      found = _mm256_or_si256(found, _mm256_and_si256(match, load32(table.code, step)));
    }
    codes[i] = static_cast<unsigned char>(sumOfBytes(found));
  }
}

// Sets indexes[0 .. 32 * kGroupCount) for the codes from `codes` on, turned
// on their side as the pairs are: from the last slot in use down to slot 0,
// per set of 32 codes one compare with the slot's code and one blend of the
// slot's index, counted down in a register. A lower slot blended later wins,
// so each lane is left with the lowest matching slot; lanes that no slot
// matches keep kCodeCount, which is the answer for them. The codes are read
// again for each slot (a load beside the compare) so that the answers and
// the slot fit in the sixteen registers.
template <std::size_t kGroupCount>
PAIRCODE_AVX2 PAIRCODE_INLINE void indexesOfGroupsAvx2(const TableColumns& table, int used,
                                                       const unsigned char* codes,
                                                       unsigned char* indexes) {
  __m256i found[kGroupCount];
  for (std::size_t g = 0; g < kGroupCount; ++g) {
    found[g] = broadcast32(kCodeCount);
  }
  __m256i index = broadcast32(static_cast<unsigned char>(used));
  for (int slot = used - 1; slot >= 0; --slot) {
    const __m256i code = broadcast32(table.code[slot]);
    index = _mm256_sub_epi8(index, broadcast32(1));
    for (std::size_t g = 0; g < kGroupCount; ++g) {
      const __m256i wanted =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes + g * kAvx2Lanes));
      found[g] = _mm256_blendv_epi8(found[g], index, _mm256_cmpeq_epi8(wanted, code));
    }
  }
  for (std::size_t g = 0; g < kGroupCount; ++g) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(indexes + g * kAvx2Lanes), found[g]);
  }
}

PAIRCODE_AVX2 void indexesOfCodesAvx2(const TableColumns& table, const unsigned char* codes,
                                      std::size_t count, unsigned char* indexes) {
  std::size_t i = 0;
  if (count >= kAvx2Lanes) {
    int used = 0;
    while (used < kCodeCount && table.code[used] != 0) {
      ++used;
    }
    for (; i + kCodeGroups * kAvx2Lanes <= count; i += kCodeGroups * kAvx2Lanes) {
      indexesOfGroupsAvx2<kCodeGroups>(table, used, codes + i, indexes + i);
    }
    for (; i + kAvx2Lanes <= count; i += kAvx2Lanes) {
      indexesOfGroupsAvx2<1>(table, used, codes + i, indexes + i);
    }
  }
  // The last codes, fewer than 32: one at a time against the whole code
  // column in four registers.
  __m256i tableCodes[kAvx2Steps];
  __m256i distances[kAvx2Steps];
  for (int step = 0; step < kAvx2Steps; ++step) {
    tableCodes[step] = load32(table.code, step);
    distances[step] = distancesFromEnd32(step);
  }
  auto distanceOf = [&](std::size_t k) PAIRCODE_AVX2 {
    const __m256i code = broadcast32(codes[k]);
    __m256i found[kAvx2Steps];
    for (int step = 0; step < kAvx2Steps; ++step) {
      found[step] = _mm256_and_si256(_mm256_cmpeq_epi8(tableCodes[step], code), distances[step]);
    }
    return _mm256_or_si256(_mm256_or_si256(found[0], found[1]),
                           _mm256_or_si256(found[2], found[3]));
  };
  for (; i + 4 <= count; i += 4) {
    const __m256i found[4] = {distanceOf(i), distanceOf(i + 1), distanceOf(i + 2),
                              distanceOf(i + 3)};
    unsigned char distances4[4];
    storeFourSums(found, distances4);
    for (int k = 0; k < 4; ++k) {
      indexes[i + static_cast<std::size_t>(k)] =
          static_cast<unsigned char>(kCodeCount - distances4[k]);
    }
  }
  for (; i < count; ++i) {
    indexes[i] = static_cast<unsigned char>(kCodeCount - sumOfBytes(distanceOf(i)));
  }
}

// ---------------------------------------------------------------------------
// The encoder's items, eight pairs at a time: the pairs' sixteen bytes with each
// code in place of its pair's first character, then one shuffle that drops the
// second character of each pair that has a code (coder/ShuffleTables.h).

PAIRCODE_AVX2 std::size_t writeItemsAvx2(const unsigned char* pairs, const unsigned char* codes,
                                         std::size_t count, unsigned char* out) {
  unsigned char* write = out;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i pairBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 2 * i));
    const __m128i eightCodes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(codes + i));
    // A code has its top bit set and a first character not: the larger of
    // the two is the item's first byte, and a missing code (0) never wins.
    const __m128i items =
        _mm_max_epu8(pairBytes, _mm_unpacklo_epi8(eightCodes, _mm_setzero_si128()));
    const auto coded = static_cast<unsigned>(_mm_movemask_epi8(eightCodes));
    const __m128i from =
        _mm_load_si128(reinterpret_cast<const __m128i*>(kItemShuffles.from[coded]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(write), _mm_shuffle_epi8(items, from));
    write += kItemShuffles.length[coded];
  }
  write += writeItemsScalar(pairs + 2 * i, codes + i, count - i, write);
  return static_cast<std::size_t>(write - out);
}

// ---------------------------------------------------------------------------
// The decoder's halves, eight compressed bytes at a time, by the shuffles of
// coder/ShuffleTables.h (bit j of `codes` set where byte j is a code).

PAIRCODE_AVX2 PAIRCODE_INLINE __m128i shuffleFor(const unsigned char (&from)[256][16],
                                                 unsigned codes) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(from[codes]));
}

PAIRCODE_AVX2 std::size_t gatherCodesAvx2(const unsigned char* bytes, std::size_t length,
                                          unsigned char* codes) {
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i));
    const auto which = static_cast<unsigned>(_mm_movemask_epi8(eight));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(codes + count),
                     _mm_shuffle_epi8(eight, shuffleFor(kExpandShuffles.gather, which)));
    count += kExpandShuffles.codeCount[which];
  }
  return count + gatherCodesScalar(bytes + i, length - i, codes + count);
}

PAIRCODE_AVX2 std::size_t expandItemsAvx2(const unsigned char* bytes, std::size_t length,
                                          const unsigned char* pairs, unsigned char* out) {
  unsigned char* write = out;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i));
    const auto which = static_cast<unsigned>(_mm_movemask_epi8(eight));
    // The pairs of up to eight codes, sixteen bytes; a shuffle puts each
    // literal in its place, another each pair, and the two are OR-ed. Fewer
    // codes before byte i than bytes keep those sixteen within the
    // 2 * length bytes of pairs.
    const __m128i somePairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs));
    const __m128i items =
        _mm_or_si128(_mm_shuffle_epi8(eight, shuffleFor(kExpandShuffles.literals, which)),
                     _mm_shuffle_epi8(somePairs, shuffleFor(kExpandShuffles.pairs, which)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(write), items);
    write += 8 + kExpandShuffles.codeCount[which];
    pairs += 2 * kExpandShuffles.codeCount[which];
  }
  write += expandItemsScalar(bytes + i, length - i, pairs, write);
  return static_cast<std::size_t>(write - out);
}

// The pairs of 32 slots at a time, by shuffles: each column's 128 bytes are
// eight shuffle tables of sixteen, the low four bits of an index pick a byte
// of each, and its next three bits pick the table by a blend: a few
// operations per table for a whole vector of pairs, where reading them one
// at a time takes three loads and two stores for each, and the full table's
// decoding spends much of its time here (doc/kernels.md has the figures).
PAIRCODE_AVX2 void pairsAtAvx2(const TableColumns& table, const unsigned char* indexes,
                               std::size_t count, unsigned char* pairs) {
  constexpr int kTables = kCodeCount / 16;
  std::size_t k = 0;
  for (; k + kAvx2Lanes <= count; k += kAvx2Lanes) {
    const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(indexes + k));
    const __m256i whichTable = _mm256_and_si256(_mm256_srli_epi16(index, 4), broadcast32(0x0F));
    __m256i firsts = _mm256_setzero_si256();
    __m256i seconds = _mm256_setzero_si256();
    for (int t = 0; t < kTables; ++t) {
      const __m256i chosen =
          _mm256_cmpeq_epi8(whichTable, broadcast32(static_cast<unsigned char>(t)));
      const __m256i firstTable = _mm256_broadcastsi128_si256(
          _mm_load_si128(reinterpret_cast<const __m128i*>(table.first + 16 * t)));
      const __m256i secondTable = _mm256_broadcastsi128_si256(
          _mm_load_si128(reinterpret_cast<const __m128i*>(table.second + 16 * t)));
      firsts = _mm256_blendv_epi8(firsts, _mm256_shuffle_epi8(firstTable, index), chosen);
      seconds = _mm256_blendv_epi8(seconds, _mm256_shuffle_epi8(secondTable, index), chosen);
    }
    // Interleaved within each 16-byte half: pairs 0-7 and 16-23, then 8-15
    // and 24-31; put back in order.
    const __m256i low = _mm256_unpacklo_epi8(firsts, seconds);
    const __m256i high = _mm256_unpackhi_epi8(firsts, seconds);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + 2 * k),
                        _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + 2 * k + kAvx2Lanes),
                        _mm256_permute2x128_si256(low, high, 0x31));
  }
  pairsAtScalar(table, indexes + k, count - k, pairs + 2 * k);
}

}  // namespace

extern const Kernel kKernelAvx2 = {"avx2",           PAIRCODE_NEEDS(PAIRCODE_AVX2_TARGET),
                                   kAvx2Lanes,       kAvx2LookupsPerPass,
                                   codesOfPairsAvx2, indexesOfCodesAvx2,
                                   writeItemsAvx2,   gatherCodesAvx2,
                                   expandItemsAvx2,  pairsAtAvx2};

}  // namespace paircode

#endif  // PAIRCODE_KERNEL_AVX2
