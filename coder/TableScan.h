// The table's scans as kernels: many lookups in one call, each one a scan of
// the table's columns from the oldest entry on, as PairTable::findCode and
// PairTable::findPair do one at a time.
//
// A kernel compares whole vectors of slots, or of lookups, at once, so it may
// read any of the kCodeCount slots, used or not, and relies on the zeros that
// reset() leaves past the last entry. All kernels give the same answers; they
// differ only in the instructions they use. The scalar one, scalarTableScan(),
// is in every build and is the twin the others are tested against; the others
// are built where the compiler can emit them and are used only where the
// processor runs them, chosen once at run time.
//
// Naming: every function of a kernel that needs a processor feature ends in
// its kernel's name, capitalised (codesOfPairsSse2, writeItemsAvx2), and a
// helper of one that does not is always inlined into them; the scalar
// kernel's entries end in Scalar alike. Each kernel is k<Name>TableScan.
// tests/CheckVectorCode.cmake relies on it: in the 32-bit x86 program only the
// functions of a kernel that needs a feature (a row of kTableScans, in
// TableScan.cpp, with a feature) may touch a vector register.
//
// A new kernel touches:
//   - its family's source (coder/TableScanX86.cpp, coder/TableScanNeon.cpp,
//     or a new coder/TableScan<Family>.cpp): its functions and its
//     `const TableScan`, within the family's macro below (a new family: a new
//     macro, with its reason);
//   - this header: its extern declaration, and a CpuFeatures field if it
//     needs a feature that none has;
//   - coder/TableScan.cpp: its row in kTableScans, widest first, and the test
//     for a new feature in cpuFeatures();
//   - CMakeLists.txt: a new source file in the coder library;
//   - tests/TableScanTest.cpp: the kernels each set of features runs
//     (KernelChoice), and tests/KernelReportTest.cpp: which /proc/cpuinfo
//     flag shows a new feature;
//   - README.md: the table of which kernel each machine gets.
// Its tests then run by themselves: every kernel-parameterised test runs on
// each of runnableTableScans().
#pragma once

#include <cstddef>
#include <vector>

#include "coder/PairTable.h"

// Instruction sets, decided here and nowhere else.
//
// x86, 32- and 64-bit (GCC and Clang): SSE2 and AVX2 kernels are built into
// every program, each function compiled for its own instruction set by a
// target attribute, and chosen by what the processor reports. The 32-bit
// Windows program is built for processors that lack SSE2 and must still run
// on one; where the processor has SSE2 (every x86 since about 2001) or AVX2 it
// gets the wide scan all the same.
#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)
#define PAIRCODE_HAVE_X86_SCANS 1
#else
#define PAIRCODE_HAVE_X86_SCANS 0
#endif

// 64-bit ARM (aarch64): NEON is part of the architecture, so every aarch64
// processor runs the NEON kernel and it is chosen when the program is built,
// with no look at the processor. Its across-vector sum (ADDV) is an aarch64
// instruction; 32-bit ARM, where NEON is optional and lacks it, stays scalar.
#if defined(__aarch64__) && defined(__ARM_NEON)
#define PAIRCODE_HAVE_NEON_SCAN 1
#else
#define PAIRCODE_HAVE_NEON_SCAN 0
#endif

namespace paircode {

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

struct TableScan {
  // What the kernel uses, for tests and benchmarks: "scalar", "sse2", ...
  const char* name;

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

  // As writeItemsScalar, which is what a kernel without a faster way uses.
  // Kept with the scans, since the same instruction sets speed it up.
  std::size_t (*writeItems)(const unsigned char* pairs, const unsigned char* codes,
                            std::size_t count, unsigned char* out) = writeItemsScalar;
  // As gatherCodesScalar, pairsAtScalar and expandItemsScalar.
  std::size_t (*gatherCodes)(const unsigned char* bytes, std::size_t length,
                             unsigned char* codes) = gatherCodesScalar;
  std::size_t (*expandItems)(const unsigned char* bytes, std::size_t length,
                             const unsigned char* pairs, unsigned char* out) = expandItemsScalar;
  void (*pairsAt)(const TableColumns& table, const unsigned char* indexes, std::size_t count,
                  unsigned char* pairs) = pairsAtScalar;
};

// One slot at a time, up to the first empty one. Runs everywhere.
const TableScan& scalarTableScan();

#if PAIRCODE_HAVE_X86_SCANS
// SSE2: sixteen slots per compare; needs a processor with SSE2. AVX2:
// thirty-two lookups at once against each slot, and the writers by shuffles;
// needs a processor with AVX2.
extern const TableScan kSse2TableScan;
extern const TableScan kAvx2TableScan;
#endif

#if PAIRCODE_HAVE_NEON_SCAN
// Sixteen slots per compare; runs on every processor of the build's target.
extern const TableScan kNeonTableScan;
#endif

// What the processor offers the kernels.
struct CpuFeatures {
  bool sse2 = false;
  bool avx2 = false;
};

// The features of the processor this runs on (none but on x86).
CpuFeatures cpuFeatures();

// A kernel of this build and the feature it needs, if any: nullptr for a
// kernel that every processor of the build's target runs.
struct TableScanEntry {
  const TableScan* scan;
  bool CpuFeatures::*needs;
};

// Every kernel of this build, the widest first and the scalar one last.
const std::vector<TableScanEntry>& tableScans();

// The first kernel of tableScans() that a processor with `features` runs.
const TableScan& chooseTableScan(const CpuFeatures& features);

// chooseTableScan(cpuFeatures()), decided on the first call.
const TableScan& chosenTableScan();

// The kernels of tableScans() that a processor with `features` runs, in the
// same order: the first is the one chooseTableScan picks, the last the scalar.
std::vector<const TableScan*> runnableTableScans(const CpuFeatures& features);

// runnableTableScans(cpuFeatures()): every kernel that this processor runs.
std::vector<const TableScan*> runnableTableScans();

}  // namespace paircode
