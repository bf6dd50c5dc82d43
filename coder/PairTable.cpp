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

// Every code has a slot in the columns, and so has one slot more: the scans
// give back index kCodeCount for "no match", and codeAt() and pairAt() read
// that slot, which is never an entry and stays zero.
static_assert(PairTable::kCodeCount < PairTable::kCapacity,
              "every code and one more slot must fit in the columns");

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

// The distance from the end of each lane of the first step: kCodeCount - lane,
// in unsigned bytes.
__m128i firstDistances() {
  return _mm_sub_epi8(_mm_set1_epi8(static_cast<char>(PairTable::kCodeCount)),
                      _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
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
  __m128i distance = firstDistances();
  const __m128i stepBack = _mm_set1_epi8(kLanes);
  __m128i largestOf[kSteps];
  for (int step = 0; step < kSteps; ++step) {
    largestOf[step] = _mm_and_si128(equal(step), distance);
    distance = _mm_sub_epi8(distance, stepBack);
  }
  // The largest over all steps, by halving: a tree, not a chain, so that the
  // answer is ready a few operations after the last compare.
  for (int half = kSteps / 2; half > 0; half /= 2) {
    for (int step = 0; step < half; ++step) {
      largestOf[step] = _mm_max_epu8(largestOf[step], largestOf[step + half]);
    }
  }
  // The largest of the sixteen lanes, by halving again.
  __m128i largest = largestOf[0];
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
  // Every entry's code has its top bit set, and no two entries share a code:
  // add() gives out each of the kCodeCount codes once. So a byte below 0x80
  // is no entry's code, and for any other byte at most one slot matches,
  // which spares the search for the first of several.
  if (code < kFirstCode) {
    return kCodeCount;
  }
  const __m128i wantCode = _mm_set1_epi8(static_cast<char>(code));
  // Each matching lane gets its distance from the end, as in firstMatch; with
  // one match at most, or-ing the steps together and adding up the lanes
  // gives that match's distance, or 0 for none.
  __m128i distance = firstDistances();
  const __m128i stepBack = _mm_set1_epi8(kLanes);
  __m128i matchedIn[kSteps];
  for (int step = 0; step < kSteps; ++step) {
    matchedIn[step] = _mm_and_si128(_mm_cmpeq_epi8(column(code_, step), wantCode), distance);
    distance = _mm_sub_epi8(distance, stepBack);
  }
  for (int half = kSteps / 2; half > 0; half /= 2) {  // a tree, as in firstMatch
    for (int step = 0; step < half; ++step) {
      matchedIn[step] = _mm_or_si128(matchedIn[step], matchedIn[step + half]);
    }
  }
  const __m128i matched = matchedIn[0];
  const __m128i sums = _mm_sad_epu8(matched, _mm_setzero_si128());  // two 64-bit sums
  const int found = _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
  return kCodeCount - found;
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
