#include "coder/PairTable.h"

#include <cstring>

// The scans compare sixteen entries in one SSE2 instruction where the target
// has SSE2 (every x86-64, and 32-bit x86 built with -msse2); elsewhere, and in
// the reference build, they compare one entry at a time.
#if !defined(PAIRCODE_PLAIN_SCAN) && \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define PAIRCODE_SSE2_SCAN 1
#include <emmintrin.h>
#endif

#if defined(PAIRCODE_SSE2_SCAN) && defined(_MSC_VER)
#include <intrin.h>
#endif

namespace paircode {

static_assert(PairTable::kCodeCount <= PairTable::kCapacity,
              "every code must have a slot in the columns");

#if defined(PAIRCODE_SSE2_SCAN)
namespace {

// Entries compared in one vector step: one byte of each column per lane.
constexpr int kLanes = 16;
// Vector steps that cover every entry a table can hold.
constexpr int kSteps = PairTable::kCodeCount / kLanes;
static_assert(kSteps * kLanes == PairTable::kCodeCount, "the scan covers whole steps");

// Sixteen slots of a column, from slot `step` * kLanes on. Columns start on a
// 16-byte boundary (see PairTable.h).
__m128i column(const unsigned char* slots, int step) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(slots + step * kLanes));
}

// Gives back the index of the first of the kCodeCount slots for which `equal`
// marks a match (lanes of all ones), or kCodeCount if none matches. Every step
// is compared and the first match is picked with vector operations alone, with
// no branch, so the time spent does not depend on where the match lies: each
// matching lane is given its distance from the end (kCodeCount - index, 1 or
// more; 0 for a lane that does not match), and the largest distance is the
// first match.
template <typename Equal>
int firstMatch(Equal equal) {
  // kCodeCount - lane, in unsigned bytes.
  __m128i distance =
      _mm_sub_epi8(_mm_set1_epi8(static_cast<char>(PairTable::kCodeCount)),
                   _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  const __m128i stepBack = _mm_set1_epi8(kLanes);
  __m128i largest = _mm_setzero_si128();
  for (int step = 0; step < kSteps; ++step) {
    largest = _mm_max_epu8(largest, _mm_and_si128(equal(step), distance));
    distance = _mm_sub_epi8(distance, stepBack);
  }
  // The largest of the sixteen lanes, by halving.
  largest = _mm_max_epu8(largest, _mm_srli_si128(largest, 8));
  largest = _mm_max_epu8(largest, _mm_srli_si128(largest, 4));
  largest = _mm_max_epu8(largest, _mm_srli_si128(largest, 2));
  largest = _mm_max_epu8(largest, _mm_srli_si128(largest, 1));
  return PairTable::kCodeCount - (_mm_cvtsi128_si32(largest) & 0xFF);
}

}  // namespace
#endif

void PairTable::reset() {
  std::memset(first_, 0, sizeof first_);
  std::memset(second_, 0, sizeof second_);
  std::memset(code_, 0, sizeof code_);
  count_ = 0;
  nextCode_ = kFirstCode;
}

#if defined(PAIRCODE_SSE2_SCAN)

// The vector scans look at all kCodeCount slots, used or not. A slot at count_
// or above is still zero from reset(), so it can match only a search for zero
// bytes; every entry in use lies below it, so the first match is an entry
// exactly when it lies below count_. No match at all gives kCodeCount.

int PairTable::indexOfPair(unsigned char first, unsigned char second) const {
  const __m128i wantFirst = _mm_set1_epi8(static_cast<char>(first));
  const __m128i wantSecond = _mm_set1_epi8(static_cast<char>(second));
  return firstMatch([&](int step) {
    return _mm_and_si128(_mm_cmpeq_epi8(column(first_, step), wantFirst),
                         _mm_cmpeq_epi8(column(second_, step), wantSecond));
  });
}

int PairTable::indexOfCode(unsigned char code) const {
  const __m128i wantCode = _mm_set1_epi8(static_cast<char>(code));
  return firstMatch([&](int step) { return _mm_cmpeq_epi8(column(code_, step), wantCode); });
}

#else

int PairTable::indexOfPair(unsigned char first, unsigned char second) const {
  for (std::int32_t i = 0; i < count_; ++i) {
    if (first_[i] == first && second_[i] == second) {
      return i;
    }
  }
  return count_;
}

int PairTable::indexOfCode(unsigned char code) const {
  for (std::int32_t i = 0; i < count_; ++i) {
    if (code_[i] == code) {
      return i;
    }
  }
  return count_;
}

#endif

bool PairTable::add(unsigned char first, unsigned char second) {
  if (count_ >= kCodeCount) {
    return false;
  }
  first_[count_] = first;
  second_[count_] = second;
  code_[count_] = static_cast<unsigned char>(nextCode_ & 0xFF);
  ++count_;
  ++nextCode_;
  return true;
}

}  // namespace paircode
