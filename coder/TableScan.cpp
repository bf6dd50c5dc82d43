#include "coder/TableScan.h"

namespace paircode {
namespace {

constexpr int kCodeCount = PairTable::kCodeCount;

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

const TableScan kScalarTableScan = {"scalar", codesOfPairsScalar, indexesOfCodesScalar};

}  // namespace

std::size_t writeItemsPlain(const unsigned char* pairs, const unsigned char* codes,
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

const TableScan& scalarTableScan() {
  return kScalarTableScan;
}

CpuFeatures cpuFeatures() {
  CpuFeatures features;
#if PAIRCODE_HAVE_X86_SCANS
  // GCC's and Clang's CPUID reading; "avx2" is reported only where the system
  // also saves the wide registers across task switches.
  __builtin_cpu_init();
  features.sse2 = __builtin_cpu_supports("sse2") != 0;
  features.avx2 = __builtin_cpu_supports("avx2") != 0;
#endif
  return features;
}

const TableScan& chooseTableScan([[maybe_unused]] const CpuFeatures& features) {
#if PAIRCODE_HAVE_NEON_SCAN
  return kNeonTableScan;
#endif
#if PAIRCODE_HAVE_X86_SCANS
  if (features.avx2) {
    return kAvx2TableScan;
  }
  if (features.sse2) {
    return kSse2TableScan;
  }
#endif
  return kScalarTableScan;
}

const TableScan& chosenTableScan() {
  static const TableScan& chosen = chooseTableScan(cpuFeatures());
  return chosen;
}

std::vector<const TableScan*> runnableTableScans() {
  std::vector<const TableScan*> scans = {&kScalarTableScan};
#if PAIRCODE_HAVE_X86_SCANS
  const CpuFeatures features = cpuFeatures();
  if (features.sse2) {
    scans.push_back(&kSse2TableScan);
  }
  if (features.avx2) {
    scans.push_back(&kAvx2TableScan);
  }
#endif
#if PAIRCODE_HAVE_NEON_SCAN
  scans.push_back(&kNeonTableScan);
#endif
  return scans;
}

}  // namespace paircode
