// The AVX-512 kernel: 64 lookups per compare, each compare giving a mask
// register rather than a vector.
//
// The lookups are turned on their side, as in the AVX2 kernel: 64 pairs, or
// 64 codes, in a register, compared with one slot at a time, the slot's code
// (or index) blended into the lanes that match. The slots are visited from
// the last used one down to slot 0, so that a lane is left holding the
// lowest matching slot's: the answer of a scan from slot 0 that stops at the
// first match, even where a pair or a code were held twice.
//
// It needs AVX-512BW (byte compares and tests into masks, byte blends), VBMI
// (byte permutes across the whole register: splitting pairs, column
// lookups), VBMI2 (byte compress and expand for the writers), VL for the
// 256-bit forms, and BMI1/BMI2/POPCNT for the mask arithmetic. VBMI2 is also
// what keeps it off the processors whose clock drops under 512-bit work,
// which have BW but neither VBMI nor VBMI2: they keep the AVX2 kernel.
//
// Built in 64-bit x86 programs only: the 32-bit ones keep SSE2 and AVX2. Each
// function is compiled for these features by a target attribute, and the
// kernel list calls them only where the processor has them all. With
// PAIRCODE_AVX512_EMULATED the same functions are compiled on SIMDe's
// portable versions of the instructions, for any processor, so that the
// tests can run them where no AVX-512 processor is at hand.
#include "coder/Kernel.h"
#include "coder/KernelConditions.h"

#if PAIRCODE_KERNEL_AVX512 || defined(PAIRCODE_AVX512_EMULATED)

// What its functions are compiled for, and so what it needs.
#define PAIRCODE_AVX512_TARGET "avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt"

#include <cstdint>
#include <cstdlib>

#include "coder/X86Target.h"

#if defined(PAIRCODE_AVX512_EMULATED)

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

// SIMDe's 512-bit type is a plain vector type, passed in memory where the
// processor has no 512-bit registers; no function of this build is called
// from code compiled otherwise.
#pragma GCC diagnostic ignored "-Wpsabi"

#define PAIRCODE_AVX512
using __mmask64 = simde__mmask64;

// Instructions that SIMDe (0.7) lacks, by their definitions, one element at a
// time; and the aligned loads, checked, since SIMDe's do not fault as the
// processor's do.
namespace paircode::emulated {

inline std::uint64_t pdep64(std::uint64_t source, std::uint64_t mask) {
  std::uint64_t result = 0;
  for (std::uint64_t bit = 1; mask != 0; bit <<= 1, mask &= mask - 1) {
    if ((source & bit) != 0) {
      result |= mask & (0 - mask);
    }
  }
  return result;
}

inline std::uint64_t pext64(std::uint64_t source, std::uint64_t mask) {
  std::uint64_t result = 0;
  for (std::uint64_t bit = 1; mask != 0; bit <<= 1, mask &= mask - 1) {
    if ((source & mask & (0 - mask)) != 0) {
      result |= bit;
    }
  }
  return result;
}

inline __m512i compressBytes(__mmask64 keep, __m512i from) {
  alignas(64) unsigned char in[64];
  alignas(64) unsigned char out[64] = {};
  _mm512_store_si512(in, from);
  int next = 0;
  for (int j = 0; j < 64; ++j) {
    if ((keep >> j & 1) != 0) {
      out[next++] = in[j];
    }
  }
  return _mm512_load_si512(out);
}

inline __m512i expandBytes(__m512i into, __mmask64 where, __m512i from) {
  alignas(64) unsigned char in[64];
  alignas(64) unsigned char out[64];
  _mm512_store_si512(in, from);
  _mm512_store_si512(out, into);
  int next = 0;
  for (int j = 0; j < 64; ++j) {
    if ((where >> j & 1) != 0) {
      out[j] = in[next++];
    }
  }
  return _mm512_load_si512(out);
}

inline __mmask64 testnBytes(__m512i a, __m512i b) {
  alignas(64) unsigned char left[64];
  alignas(64) unsigned char right[64];
  _mm512_store_si512(left, a);
  _mm512_store_si512(right, b);
  __mmask64 zero = 0;
  for (int j = 0; j < 64; ++j) {
    if ((left[j] & right[j]) == 0) {
      zero |= __mmask64{1} << j;
    }
  }
  return zero;
}

inline void requireAligned(const void* address) {
  if (reinterpret_cast<std::uintptr_t>(address) % 64 != 0) {
    std::abort();
  }
}

}  // namespace paircode::emulated

#define _pdep_u64(source, mask) paircode::emulated::pdep64(source, mask)
#define _pext_u64(source, mask) paircode::emulated::pext64(source, mask)
#ifndef _mm512_maskz_compress_epi8
#define _mm512_maskz_compress_epi8(keep, from) paircode::emulated::compressBytes(keep, from)
#endif
#ifndef _mm512_mask_expand_epi8
#define _mm512_mask_expand_epi8(into, where, from) \
  paircode::emulated::expandBytes(into, where, from)
#define _mm512_maskz_expand_epi8(where, from) \
  paircode::emulated::expandBytes(_mm512_setzero_si512(), where, from)
#endif
#ifndef _mm512_testn_epi8_mask
#define _mm512_testn_epi8_mask(a, b) paircode::emulated::testnBytes(a, b)
#endif
#define PAIRCODE_REQUIRE_ALIGNED(address) paircode::emulated::requireAligned(address)

#else

#include <immintrin.h>

#define PAIRCODE_AVX512 PAIRCODE_TARGET(PAIRCODE_AVX512_TARGET)
#define PAIRCODE_REQUIRE_ALIGNED(address) static_cast<void>(address)

#endif

// The emulated kernel lives beside the real one in a test program.
#if defined(PAIRCODE_AVX512_EMULATED)
namespace paircode::emulated {
extern const Kernel kKernelAvx512;
#else
namespace paircode {
#endif
namespace {

// Lanes of a register, and registers in a column's kCodeCount slots.
constexpr int kLanes = 64;
constexpr int kSteps = kCodeCount / kLanes;
static_assert(kSteps == 2, "a column is two registers, and a slot index fits in seven bits");

// Sets of 64 lookups that share each slot's broadcasts: enough that the
// broadcasts and the loop cost little beside the compares, few enough that
// the lookups, the answers and the slot being compared stay in the 32
// registers without spills.
constexpr std::size_t kGroups = 8;

PAIRCODE_AVX512 PAIRCODE_INLINE __m512i load64(const unsigned char* column, int step) {
  PAIRCODE_REQUIRE_ALIGNED(column);
  return _mm512_load_si512(reinterpret_cast<const void*>(column + step * kLanes));
}

PAIRCODE_AVX512 PAIRCODE_INLINE __m512i loadu64(const unsigned char* from) {
  return _mm512_loadu_si512(reinterpret_cast<const void*>(from));
}

PAIRCODE_AVX512 PAIRCODE_INLINE void storeu64(unsigned char* to, __m512i bytes) {
  _mm512_storeu_si512(reinterpret_cast<void*>(to), bytes);
}

PAIRCODE_AVX512 PAIRCODE_INLINE __m512i broadcast64(unsigned char byte) {
  return _mm512_set1_epi8(static_cast<char>(byte));
}

// Byte j of the result is byteAt(j): the index vectors of the byte permutes,
// built once per call.
template <typename ByteAt>
PAIRCODE_AVX512 PAIRCODE_INLINE __m512i indexVector(ByteAt byteAt) {
  alignas(64) unsigned char bytes[kLanes];
  for (int j = 0; j < kLanes; ++j) {
    bytes[j] = static_cast<unsigned char>(byteAt(j));
  }
  return _mm512_load_si512(reinterpret_cast<const void*>(bytes));
}

// The lowest slot in two masks of 64 slots each, kCodeCount for none, with
// no branch: a trailing zero count of an empty mask is 64.
PAIRCODE_AVX512 PAIRCODE_INLINE int lowestSlot(std::uint64_t low, std::uint64_t high) {
  const int inLow = low != 0 ? __builtin_ctzll(low) : kLanes;
  const int inHigh = high != 0 ? __builtin_ctzll(high) : kLanes;
  return inLow + (inLow / kLanes) * inHigh;
}

// The slots in use: entries fill the columns from slot 0, and every entry's
// code is non-zero.
PAIRCODE_AVX512 PAIRCODE_INLINE int usedSlots(const TableColumns& table) {
  const __m512i zero = _mm512_setzero_si512();
  return lowestSlot(_mm512_cmpeq_epi8_mask(load64(table.code, 0), zero),
                    _mm512_cmpeq_epi8_mask(load64(table.code, 1), zero));
}

// ---------------------------------------------------------------------------
// The lookups
//
// A compare into a mask register costs several plain vector operations'
// issue slots on the processors that have these instructions, so the loops
// are written for one mask-writing instruction per 64 lookups and slot, and
// take each slot's bytes straight from the columns, broadcast by the load.

// Byte k is k, for k below kCodeCount: the slot indexes, for the code lookups
// to broadcast from as they do the slots' codes.
struct SlotIndexes {
  alignas(64) unsigned char at[kCodeCount];
};

constexpr SlotIndexes slotIndexes() {
  SlotIndexes indexes{};
  for (int slot = 0; slot < kCodeCount; ++slot) {
    indexes.at[slot] = static_cast<unsigned char>(slot);
  }
  return indexes;
}

constexpr SlotIndexes kSlotIndexes = slotIndexes();

// `bytes`, held in a register. GCC folds a broadcast that feeds the blends of
// several sets into each of them, a masked broadcast from memory per set,
// which takes a load and a shuffle each time and of which a core starts
// fewer in a cycle than of blends between registers; held in a register, the
// slot's byte is broadcast once and each set's blend is one operation, as
// Clang writes it anyway (doc/avx512.md has the measurements).
PAIRCODE_AVX512 PAIRCODE_INLINE __m512i inRegister(__m512i bytes) {
#if !defined(PAIRCODE_AVX512_EMULATED)
  asm("" : "+v"(bytes));
#endif
  return bytes;
}

// a | (b ^ c), the immediate of the three-input logic instruction: bit
// (a << 2 | b << 1 | c) of it is the result for those bits of a, b and c.
constexpr int kOrOfXor = 0xF6;

// Sets codes[0 .. 64 * kGroupCount) for the pairs from `pairs` on. Each set of
// 64 pairs is split by two permutes into a register of first and one of
// second characters. Then, from the last slot in use down to slot 0, per set:
// the first characters XOR the slot's first, OR-ed with the second
// characters XOR the slot's second (one three-input logic instruction), is
// zero exactly where both match; one test of it for zero bytes gives the
// set's mask, and the slot's code is blended in there. A lower slot blended
// later wins, so each lane is left with the lowest matching slot's code, or
// the 0 it started with.
template <std::size_t kGroupCount>
PAIRCODE_AVX512 PAIRCODE_INLINE void codesOfGroups(const TableColumns& table, int used,
                                                   __m512i evens, __m512i odds,
                                                   const unsigned char* pairs,
                                                   unsigned char* codes) {
  __m512i firsts[kGroupCount];
  __m512i seconds[kGroupCount];
  __m512i found[kGroupCount];
  for (std::size_t g = 0; g < kGroupCount; ++g) {
    const __m512i low = loadu64(pairs + 2 * kLanes * g);
    const __m512i high = loadu64(pairs + 2 * kLanes * g + kLanes);
    firsts[g] = _mm512_permutex2var_epi8(low, evens, high);
    seconds[g] = _mm512_permutex2var_epi8(low, odds, high);
    found[g] = _mm512_setzero_si512();
  }
  for (int slot = used - 1; slot >= 0; --slot) {
    const __m512i first = broadcast64(table.first[slot]);
    const __m512i second = broadcast64(table.second[slot]);
    const __m512i code = inRegister(broadcast64(table.code[slot]));
    for (std::size_t g = 0; g < kGroupCount; ++g) {
      const __m512i differ = _mm512_ternarylogic_epi32(_mm512_xor_si512(firsts[g], first),
                                                       seconds[g], second, kOrOfXor);
      found[g] = _mm512_mask_mov_epi8(found[g], _mm512_testn_epi8_mask(differ, differ), code);
    }
  }
  for (std::size_t g = 0; g < kGroupCount; ++g) {
    storeu64(codes + kLanes * g, found[g]);
  }
}

PAIRCODE_AVX512 void codesOfPairsAvx512(const TableColumns& table, const unsigned char* pairs,
                                        std::size_t count, unsigned char* codes) {
  std::size_t i = 0;
  if (count >= kLanes) {
    const int used = usedSlots(table);
    const __m512i evens = indexVector([](int j) { return 2 * j; });
    const __m512i odds = indexVector([](int j) { return 2 * j + 1; });
    for (; i + kGroups * kLanes <= count; i += kGroups * kLanes) {
      codesOfGroups<kGroups>(table, used, evens, odds, pairs + 2 * i, codes + i);
    }
    for (; i + kLanes <= count; i += kLanes) {
      codesOfGroups<1>(table, used, evens, odds, pairs + 2 * i, codes + i);
    }
  }
  // The last pairs, fewer than 64: one at a time against all kCodeCount
  // slots, two registers per column, and the lowest match taken from the
  // masks. An empty slot matches only the pair (0, 0), and gives the code 0
  // that a pair not held has.
  const __m512i firstLow = load64(table.first, 0);
  const __m512i firstHigh = load64(table.first, 1);
  const __m512i secondLow = load64(table.second, 0);
  const __m512i secondHigh = load64(table.second, 1);
  for (; i < count; ++i) {
    const __m512i first = broadcast64(pairs[2 * i]);
    const __m512i second = broadcast64(pairs[2 * i + 1]);
    const int slot = lowestSlot(
        _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(firstLow, first), secondLow, second),
        _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(firstHigh, first), secondHigh, second));
    const auto none = static_cast<unsigned char>(slot / kCodeCount);  // 1 for no match
    codes[i] = static_cast<unsigned char>(table.code[slot & (kCodeCount - 1)] & (none - 1));
  }
}

// Sets indexes[0 .. 64 * kGroupCount) for the codes from `codes` on: from the
// last slot in use down to slot 0, per set of 64 codes one compare with the
// slot's code and one blend of the slot's index, as in codesOfGroups. Lanes
// that no slot matches keep kCodeCount, which is the answer for them.
template <std::size_t kGroupCount>
PAIRCODE_AVX512 PAIRCODE_INLINE void indexesOfGroups(const TableColumns& table, int used,
                                                     const unsigned char* codes,
                                                     unsigned char* indexes) {
  __m512i wanted[kGroupCount];
  __m512i found[kGroupCount];
  for (std::size_t g = 0; g < kGroupCount; ++g) {
    wanted[g] = loadu64(codes + kLanes * g);
    found[g] = broadcast64(kCodeCount);
  }
  for (int slot = used - 1; slot >= 0; --slot) {
    const __m512i code = broadcast64(table.code[slot]);
    const __m512i index = inRegister(broadcast64(kSlotIndexes.at[slot]));
    for (std::size_t g = 0; g < kGroupCount; ++g) {
      found[g] = _mm512_mask_mov_epi8(found[g], _mm512_cmpeq_epi8_mask(wanted[g], code), index);
    }
  }
  for (std::size_t g = 0; g < kGroupCount; ++g) {
    storeu64(indexes + kLanes * g, found[g]);
  }
}

PAIRCODE_AVX512 void indexesOfCodesAvx512(const TableColumns& table, const unsigned char* codes,
                                          std::size_t count, unsigned char* indexes) {
  std::size_t i = 0;
  if (count >= kLanes) {
    const int used = usedSlots(table);
    for (; i + kGroups * kLanes <= count; i += kGroups * kLanes) {
      indexesOfGroups<kGroups>(table, used, codes + i, indexes + i);
    }
    for (; i + kLanes <= count; i += kLanes) {
      indexesOfGroups<1>(table, used, codes + i, indexes + i);
    }
  }
  // The last codes, fewer than 64: one at a time against the whole column in
  // two registers. An empty slot's zero is no code, so it matches none.
  const __m512i codeLow = load64(table.code, 0);
  const __m512i codeHigh = load64(table.code, 1);
  for (; i < count; ++i) {
    const __m512i code = broadcast64(codes[i]);
    indexes[i] = static_cast<unsigned char>(
        lowestSlot(_mm512_cmpeq_epi8_mask(codeLow, code), _mm512_cmpeq_epi8_mask(codeHigh, code)));
  }
}

// ---------------------------------------------------------------------------
// The writers

// Mask bits of even and odd bytes.
constexpr std::uint64_t kEvenBits = 0x5555555555555555u;

// Thirty-two pairs at a time: each code put at its pair's first byte, the
// larger of it and the first character kept (a code has its top bit set, a
// character not, a missing code is 0), and the second byte of each coded
// pair dropped by one compress.
PAIRCODE_AVX512 std::size_t writeItemsAvx512(const unsigned char* pairs, const unsigned char* codes,
                                             std::size_t count, unsigned char* out) {
  constexpr std::size_t kPairs = kLanes / 2;
  const __m512i toPairs = indexVector([](int j) { return j / 2; });
  unsigned char* write = out;
  std::size_t i = 0;
  for (; i + kPairs <= count; i += kPairs) {
    const __m512i pairBytes = loadu64(pairs + 2 * i);
    const __m512i someCodes =
        _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes + i)));
    const __m512i codesAtFirst = _mm512_maskz_permutexvar_epi8(kEvenBits, toPairs, someCodes);
    const __m512i items = _mm512_max_epu8(pairBytes, codesAtFirst);
    const std::uint64_t coded = _mm512_movepi8_mask(codesAtFirst);
    const std::uint64_t keep = ~(coded << 1);
    storeu64(write, _mm512_maskz_compress_epi8(keep, items));
    write += __builtin_popcountll(keep);
  }
  write += writeItemsScalar(pairs + 2 * i, codes + i, count - i, write);
  return static_cast<std::size_t>(write - out);
}

// Sixty-four bytes at a time: the codes among them compressed to the front
// and stored whole; the next store starts where they end. The codes written
// never run ahead of the bytes read, so the stores stay within `length`.
PAIRCODE_AVX512 std::size_t gatherCodesAvx512(const unsigned char* bytes, std::size_t length,
                                              unsigned char* codes) {
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + kLanes <= length; i += kLanes) {
    const __m512i some = loadu64(bytes + i);
    const std::uint64_t which = _mm512_movepi8_mask(some);
    storeu64(codes + count, _mm512_maskz_compress_epi8(which, some));
    count += static_cast<std::size_t>(__builtin_popcountll(which));
  }
  return count + gatherCodesScalar(bytes + i, length - i, codes + count);
}

// Thirty-two bytes at a time, which stand for 32 to 64. Where each goes is
// worked out on the masks: with bit 2j standing for byte j and bit 2j + 1
// for the second byte of a code's pair, the bits kept (`spots`) are the
// output bytes in order, and a parallel bit extract on them gives which
// output bytes are literals and which are pair bytes. The literals are
// compressed out of the block and expanded into their places, the pairs'
// bytes expanded into theirs from the pairs read so far.
PAIRCODE_AVX512 std::size_t expandItemsAvx512(const unsigned char* bytes, std::size_t length,
                                              const unsigned char* pairs, unsigned char* out) {
  constexpr std::size_t kBlock = kLanes / 2;
  unsigned char* write = out;
  std::size_t i = 0;
  for (; i + kBlock <= length; i += kBlock) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    const std::uint64_t codeBytes = static_cast<std::uint32_t>(_mm256_movepi8_mask(block));
    const std::uint64_t literalBytes = ~codeBytes & 0xFFFFFFFFu;
    const std::uint64_t codeAt = _pdep_u64(codeBytes, kEvenBits);
    const std::uint64_t spots = kEvenBits | codeAt << 1;
    const std::uint64_t literalsOut = _pext_u64(kEvenBits & ~codeAt, spots);
    const std::uint64_t pairsOut = _pext_u64(codeAt | codeAt << 1, spots);
    const __m512i literals =
        _mm512_maskz_compress_epi8(literalBytes, _mm512_castsi256_si512(block));
    const __m512i items = _mm512_mask_expand_epi8(_mm512_maskz_expand_epi8(literalsOut, literals),
                                                  pairsOut, loadu64(pairs));
    storeu64(write, items);
    const auto codeCount = static_cast<std::size_t>(__builtin_popcountll(codeBytes));
    write += kBlock + codeCount;
    pairs += 2 * codeCount;
  }
  write += expandItemsScalar(bytes + i, length - i, pairs, write);
  return static_cast<std::size_t>(write - out);
}

// Sixty-four indexes at a time: each column's kCodeCount bytes are the two
// tables of one byte permute, and a third permute interleaves the first and
// second characters into pairs.
PAIRCODE_AVX512 void pairsAtAvx512(const TableColumns& table, const unsigned char* indexes,
                                   std::size_t count, unsigned char* pairs) {
  const __m512i firstLow = load64(table.first, 0);
  const __m512i firstHigh = load64(table.first, 1);
  const __m512i secondLow = load64(table.second, 0);
  const __m512i secondHigh = load64(table.second, 1);
  // Byte 2k from the first register's byte k, byte 2k + 1 from the second's.
  const __m512i interleaveLow =
      indexVector([](int j) { return j / 2 + ((j & 1) != 0 ? kLanes : 0); });
  const __m512i interleaveHigh =
      indexVector([](int j) { return kLanes / 2 + j / 2 + ((j & 1) != 0 ? kLanes : 0); });
  std::size_t k = 0;
  for (; k + kLanes <= count; k += kLanes) {
    const __m512i index = loadu64(indexes + k);
    const __m512i firsts = _mm512_permutex2var_epi8(firstLow, index, firstHigh);
    const __m512i seconds = _mm512_permutex2var_epi8(secondLow, index, secondHigh);
    storeu64(pairs + 2 * k, _mm512_permutex2var_epi8(firsts, interleaveLow, seconds));
    storeu64(pairs + 2 * k + kLanes, _mm512_permutex2var_epi8(firsts, interleaveHigh, seconds));
  }
  pairsAtScalar(table, indexes + k, count - k, pairs + 2 * k);
}

}  // namespace

extern const Kernel kKernelAvx512 = {"avx512",
                                     PAIRCODE_NEEDS(PAIRCODE_AVX512_TARGET),
                                     kLanes,
                                     kGroups* kLanes,
                                     codesOfPairsAvx512,
                                     indexesOfCodesAvx512,
                                     writeItemsAvx512,
                                     gatherCodesAvx512,
                                     expandItemsAvx512,
                                     pairsAtAvx512};

}  // namespace paircode, or paircode::emulated

#endif  // PAIRCODE_KERNEL_AVX512, or PAIRCODE_AVX512_EMULATED
