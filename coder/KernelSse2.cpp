// The SSE2 kernel: sixteen slots per compare.
//
// Each function is compiled for SSE2 by a target attribute, so that the rest
// of the program stays free of it and runs on processors that lack it; the
// kernel list calls these only where the processor has it.
//
// Every lookup looks at all kCodeCount slots, with no branch on where or
// whether a match lies: which lookups of English find their pair follows no
// order that a branch predictor could learn. Each matching slot gives a
// value, every other slot zero, and the values of all slots are added up.
// That needs no first-match pick: at most one slot matches (coder/Kernel.h).
// The writers are the scalar ones.
#include "coder/Kernel.h"
#include "coder/KernelConditions.h"

#if PAIRCODE_KERNEL_SSE2

#include <immintrin.h>

#include "coder/X86Target.h"

// What its functions are compiled for, and so what it needs.
#define PAIRCODE_SSE2_TARGET "sse2"
#define PAIRCODE_SSE2 PAIRCODE_TARGET(PAIRCODE_SSE2_TARGET)

namespace paircode {
namespace {

constexpr int kSse2Lanes = 16;
constexpr int kSse2Steps = kCodeCount / kSse2Lanes;
static_assert(kSse2Steps * kSse2Lanes == kCodeCount, "the scan covers whole vectors");

PAIRCODE_SSE2 PAIRCODE_INLINE __m128i load16(const unsigned char* slots, int step) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(slots + step * kSse2Lanes));
}

PAIRCODE_SSE2 PAIRCODE_INLINE __m128i broadcast16(unsigned char byte) {
  return _mm_set1_epi8(static_cast<char>(byte));
}

// The sum of the sixteen bytes, 0 to 16 * 255.
PAIRCODE_SSE2 PAIRCODE_INLINE int sumOfBytes(__m128i bytes) {
  const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());  // two 64-bit halves
  return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
}

// kCodeCount - slot in each lane of vector `step`: 1 or more for every slot,
// so that a match at slot 0 still adds something.
PAIRCODE_SSE2 PAIRCODE_INLINE __m128i distancesFromEnd16(int step) {
  const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm_sub_epi8(_mm_set1_epi8(static_cast<char>(kCodeCount - step * kSse2Lanes)), lanes);
}

PAIRCODE_SSE2 void codesOfPairsSse2(const TableColumns& table, const unsigned char* pairs,
                                    std::size_t count, unsigned char* codes) {
  for (std::size_t i = 0; i < count; ++i) {
    const __m128i first = broadcast16(pairs[2 * i]);
    const __m128i second = broadcast16(pairs[2 * i + 1]);
    __m128i found = _mm_setzero_si128();
    for (int step = 0; step < kSse2Steps; ++step) {
      const __m128i match = _mm_and_si128(_mm_cmpeq_epi8(load16(table.first, step), first),
                                          _mm_cmpeq_epi8(load16(table.second, step), second));
      found = _mm_or_si128(found, _mm_and_si128(match, load16(table.code, step)));
    }
    codes[i] = static_cast<unsigned char>(sumOfBytes(found));
  }
}

PAIRCODE_SSE2 void indexesOfCodesSse2(const TableColumns& table, const unsigned char* codes,
                                      std::size_t count, unsigned char* indexes) {
  for (std::size_t i = 0; i < count; ++i) {
    const __m128i code = broadcast16(codes[i]);
    __m128i found = _mm_setzero_si128();
    for (int step = 0; step < kSse2Steps; ++step) {
      const __m128i match = _mm_cmpeq_epi8(load16(table.code, step), code);
      found = _mm_or_si128(found, _mm_and_si128(match, distancesFromEnd16(step)));
    }
    indexes[i] = static_cast<unsigned char>(kCodeCount - sumOfBytes(found));
  }
}

}  // namespace

extern const Kernel kKernelSse2 = {"sse2",           PAIRCODE_NEEDS(PAIRCODE_SSE2_TARGET),
                                   kSse2Lanes,       1,
                                   codesOfPairsSse2, indexesOfCodesSse2};

}  // namespace paircode

#endif  // PAIRCODE_KERNEL_SSE2
