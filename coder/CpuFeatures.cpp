#include "coder/CpuFeatures.h"

namespace paircode {

static_assert(
    [] {
      for (std::size_t i = 0; i < kCpuFeatureCount; ++i) {
        if (static_cast<std::size_t>(kCpuFeatureRows[i].feature) != i)
          return false;
      }
      return true;
    }(),
    "rowOf finds a feature's row at its enumerator");

std::optional<CpuFeature> cpuFeatureNamed(std::string_view name) {
  for (const CpuFeatureRow& row : kCpuFeatureRows) {
    if (name == row.cpuinfoName)
      return row.feature;
  }
  return std::nullopt;
}

std::string cpuinfoNames(CpuFeatures features) {
  std::string names;
  for (const CpuFeatureRow& row : kCpuFeatureRows) {
    if (features.has(row.feature))
      names += (names.empty() ? "" : " ") + std::string(row.cpuinfoName);
  }
  return names;
}

CpuFeatures checkedFeatures() {
  return PAIRCODE_CPU_FEATURE_TESTS ? CpuFeatures::all() : CpuFeatures();
}

// GCC's and Clang's __builtin_cpu_supports reads CPUID, and takes only a
// string literal: each row's compiler name, as the row gives it. The AVX
// features are reported only where the system also saves the wide registers
// across task switches, the AVX-512 ones only where it saves the mask and
// 512-bit registers too.
CpuFeatures cpuFeatures() {
  CpuFeatures features;
#if PAIRCODE_CPU_FEATURE_TESTS
  __builtin_cpu_init();
#define PAIRCODE_FEATURE_TEST(id, cpuinfo, compiler) \
  if (__builtin_cpu_supports(compiler) != 0)         \
    features.add(CpuFeature::id);
  PAIRCODE_CPU_FEATURE_ROWS(PAIRCODE_FEATURE_TEST)
#undef PAIRCODE_FEATURE_TEST
#endif
  return features;
}

}  // namespace paircode
