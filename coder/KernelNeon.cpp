// The NEON kernel on aarch64: sixteen slots per compare, and the scalar
// writers.
//
// The design is the SSE2 kernel's (coder/KernelSse2.cpp): every lookup looks at
// all kCodeCount slots with no branch on where or whether a match lies, each
// matching slot gives a value and every other slot zero, and the bytes of
// the OR of all of them are added up. At most one slot matches
// (coder/Kernel.h), so the sum is that one value and needs no first-match
// pick.
//
// The whole table is loaded once per call, as the AVX2 kernel's code lookups
// load the code column: eight vectors each of first characters, second
// characters and codes are 24 of the 32 vector registers. With the lookup's own the encoder needs a
// few more than that, so g++ keeps one table vector on the stack: one load per lookup.
#include "coder/Kernel.h"
#include "coder/KernelConditions.h"

#if PAIRCODE_KERNEL_NEON

#include <arm_neon.h>

namespace paircode {
namespace {

constexpr int kLanes = 16;
constexpr int kSteps = kCodeCount / kLanes;
static_assert(kSteps * kLanes == kCodeCount, "the scan covers whole vectors");
static_assert(kSteps == 8, "the OR trees below take eight vectors");

inline uint8x16_t load16(const unsigned char* slots, int step) {
  return vld1q_u8(slots + step * kLanes);
}

// kCodeCount - slot in each lane of vector `step`, 1 to kCodeCount: a match
// at slot 0 still adds something, and every distance fits in a byte.
inline uint8x16_t distancesFromEnd16(int step) {
  static const unsigned char kLaneNumbers[kLanes] = {0, 1, 2,  3,  4,  5,  6,  7,
                                                     8, 9, 10, 11, 12, 13, 14, 15};
  return vsubq_u8(vdupq_n_u8(static_cast<unsigned char>(kCodeCount - step * kLanes)),
                  vld1q_u8(kLaneNumbers));
}

// The OR of eight vectors as a tree, not a chain, so that the answer is ready
// soon after the compares.
inline uint8x16_t orOfEight(const uint8x16_t (&parts)[kSteps]) {
  const uint8x16_t quarter0 = vorrq_u8(parts[0], parts[1]);
  const uint8x16_t quarter1 = vorrq_u8(parts[2], parts[3]);
  const uint8x16_t quarter2 = vorrq_u8(parts[4], parts[5]);
  const uint8x16_t quarter3 = vorrq_u8(parts[6], parts[7]);
  return vorrq_u8(vorrq_u8(quarter0, quarter1), vorrq_u8(quarter2, quarter3));
}

void codesOfPairsNeon(const TableColumns& table, const unsigned char* pairs, std::size_t count,
                      unsigned char* codes) {
  uint8x16_t firsts[kSteps];
  uint8x16_t seconds[kSteps];
  uint8x16_t tableCodes[kSteps];
  for (int step = 0; step < kSteps; ++step) {
    firsts[step] = load16(table.first, step);
    seconds[step] = load16(table.second, step);
    tableCodes[step] = load16(table.code, step);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const uint8x16_t first = vdupq_n_u8(pairs[2 * i]);
    const uint8x16_t second = vdupq_n_u8(pairs[2 * i + 1]);
    uint8x16_t found[kSteps];
    for (int step = 0; step < kSteps; ++step) {
      const uint8x16_t match =
          vandq_u8(vceqq_u8(firsts[step], first), vceqq_u8(seconds[step], second));
      found[step] = vandq_u8(match, tableCodes[step]);
    }
    // One lane at most is not zero, so the byte-wide sum cannot wrap.
    codes[i] = vaddvq_u8(orOfEight(found));
  }
}

void indexesOfCodesNeon(const TableColumns& table, const unsigned char* codes, std::size_t count,
                        unsigned char* indexes) {
  uint8x16_t tableCodes[kSteps];
  uint8x16_t distances[kSteps];
  for (int step = 0; step < kSteps; ++step) {
    tableCodes[step] = load16(table.code, step);
    distances[step] = distancesFromEnd16(step);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const uint8x16_t code = vdupq_n_u8(codes[i]);
    uint8x16_t found[kSteps];
    for (int step = 0; step < kSteps; ++step) {
      found[step] = vandq_u8(vceqq_u8(tableCodes[step], code), distances[step]);
    }
    indexes[i] = static_cast<unsigned char>(kCodeCount - vaddvq_u8(orOfEight(found)));
  }
}

}  // namespace

extern const Kernel kKernelNeon = {"neon", {}, kLanes, 1, codesOfPairsNeon, indexesOfCodesNeon};

}  // namespace paircode

#endif  // PAIRCODE_KERNEL_NEON
