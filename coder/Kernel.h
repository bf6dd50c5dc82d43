// A kernel: the fast coder's hot path for one instruction set. It looks up
// many pairs or codes in one call, each lookup a scan of the table's columns
// from the oldest entry on, as PairTable::findCode and PairTable::findPair do
// one at a time, and writes the encoder's items and the decoder's halves
// around those lookups.
//
// A kernel may compare whole vectors of slots, or of lookups, at once, so it
// may read any of the kCodeCount slots, used or not, and relies on the zeros
// that reset() leaves past the last entry. All kernels give the same answers;
// they differ only in the instructions they use. The scalar kernel
// (coder/KernelScalar.cpp) is in every build and is the twin the others are
// tested against; the others are built where the compiler can emit them and
// are used only where the processor runs them: coder/KernelList.cpp holds
// them all in the order of choice and takes the first that runs.
//
// Naming. A kernel's name is lower case letters and digits, a letter first,
// no `_` (the tests' names join a kernel's name to others with `_`), and ends
// no other kernel's name (a function's ending tells whose it is). Everything
// of a kernel ends in that name capitalised: each of its functions
// (codesOfPairsAvx2, writeItemsScalar), its entry, kKernel<Name>
// (kKernelAvx2), and its file, coder/Kernel<Name>.cpp; a helper named
// otherwise is always inlined into them. tests/CheckVectorCode.cmake relies
// on it: in the 32-bit x86 program only the functions of a kernel that needs
// a processor feature may touch a vector register.
//
// A new kernel is its file, which defines its functions and its entry
// (`extern const Kernel kKernel<Name> = {...}`) within its build condition,
// PAIRCODE_KERNEL_<NAME>; that condition in coder/KernelConditions.h and its
// entry in the list of coder/KernelList.cpp, in its place in the order of
// choice; its source among the coder library's in CMakeLists.txt; and its
// row in the table of doc/kernels.md, which shows the lines. Its tests then run by themselves:
// every kernel test runs on each kernel that the processor runs.
//
// At most one slot matches. No pair is held twice in a table that the
// encoder looks up in (the contract of codesOfPairs below), no code is given
// out twice, and the empty slots past the last entry hold zeros, which are
// no entry's code: so at most one slot gives a lookup anything but zero (an
// empty slot that the pair (NUL, NUL) matches gives the code 0). A kernel
// that adds up or ORs what every slot gives needs no pick of the first of
// several matches. Only the decoder may enter a pair twice, and it looks up
// codes, never pairs.
#pragma once

#include <cstddef>

#include "coder/CpuFeatures.h"
#include "coder/PairTable.h"

namespace paircode {

// The scalar twins of the writers, which a kernel without a faster way uses
// and a faster one falls back to for its last few items.

// The encoder's items for `count` pairs (2 * count bytes at `pairs`) once their
// codes are known (codes[i], 0 for a pair without one): each pair with a code
// as the code, each other pair as its two characters. Requires 2 * count
// bytes of room at `out`, all of which may be written. Gives back how many
// bytes the items take. One pair at a time; runs everywhere.
std::size_t writeItemsScalar(const unsigned char* pairs, const unsigned char* codes,
                             std::size_t count, unsigned char* out);

// The decoder's halves once the table is full, around the lookup of the codes.
//
// Bytes past its codes that gatherCodesScalar and its kernels may write: the
// AVX2 one stores eight bytes at once for every eight it reads.
inline constexpr std::size_t kGatherSlack = 8;

// Sets codes[0..n) to those of the `length` bytes at `bytes` that are codes
// (top bit set), in order, and gives back n. Requires room for
// length + kGatherSlack bytes at `codes`, all of which may be written.
std::size_t gatherCodesScalar(const unsigned char* bytes, std::size_t length, unsigned char* codes);

// Sets pairs[2k] and pairs[2k + 1] to the first and the second character of
// the entry in slot indexes[k], for each of the `count` indexes, each below
// kCodeCount: the codes' pairs, once indexesOfCodes has found their slots.
// Requires 2 * count bytes of room at `pairs`.
void pairsAtScalar(const TableColumns& table, const unsigned char* indexes, std::size_t count,
                   unsigned char* pairs);

// Bytes past its items that expandItemsScalar and its kernels may write.
inline constexpr std::size_t kExpandSlack = 32;

// Writes what the `length` bytes at `bytes` stand for: each literal itself and
// each code its pair, the k-th code's pair being pairs[2k] and pairs[2k + 1].
// Requires room at `out` for the bytes they stand for (one for each literal,
// two for each code) and kExpandSlack more, all of which may be written: no
// store starts past the end of what is written so far. Requires 2 * length
// readable bytes at `pairs`, the first of them the pairs. Gives back how many
// bytes it stands for.
std::size_t expandItemsScalar(const unsigned char* bytes, std::size_t length,
                              const unsigned char* pairs, unsigned char* out);

struct Kernel {
  // What the kernel is called, by the naming rule above: "scalar", "sse2", ...
  const char* name;

  // The processor features it needs, all of them: PAIRCODE_NEEDS of its
  // target attribute's string; none for a kernel that every processor of the
  // build's target runs.
  CpuFeatures needs;

  // The sizes of its blocks, around which the kernel tests put their edges:
  // the lanes of its vectors (the slots, or the lookups, that one compare
  // takes), and the most lookups that one pass over the slots takes; 1 for
  // one at a time.
  std::size_t lanes;
  std::size_t lookupsPerPass;

  // Requires a table in which no pair is held twice (true of every table the
  // encoder builds; only the decoder may enter a pair twice), and 2 * count
  // bytes at `pairs`: the pairs, first then second. Sets codes[i] to the code
  // of the entry that holds pair i, or to 0 if none does.
  void (*codesOfPairs)(const TableColumns& table, const unsigned char* pairs, std::size_t count,
                       unsigned char* codes);

  // Requires `count` bytes at `codes`, each 0x80 or above. Sets indexes[i] to
  // the index of the entry whose code is codes[i], or to kCodeCount if none
  // has it.
  void (*indexesOfCodes)(const TableColumns& table, const unsigned char* codes, std::size_t count,
                         unsigned char* indexes);

  // As writeItemsScalar, gatherCodesScalar, expandItemsScalar and
  // pairsAtScalar, which are what a kernel without a faster way uses.
  std::size_t (*writeItems)(const unsigned char* pairs, const unsigned char* codes,
                            std::size_t count, unsigned char* out) = writeItemsScalar;
  std::size_t (*gatherCodes)(const unsigned char* bytes, std::size_t length,
                             unsigned char* codes) = gatherCodesScalar;
  std::size_t (*expandItems)(const unsigned char* bytes, std::size_t length,
                             const unsigned char* pairs, unsigned char* out) = expandItemsScalar;
  void (*pairsAt)(const TableColumns& table, const unsigned char* indexes, std::size_t count,
                  unsigned char* pairs) = pairsAtScalar;
};

// One slot at a time, up to the first empty one; needs nothing, runs
// everywhere, and is the last of the order of choice.
extern const Kernel kKernelScalar;

}  // namespace paircode
